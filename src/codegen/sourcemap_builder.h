// Records mappings from output positions to source positions while the printer writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sourcemap/source_map.h"

namespace zeq {

struct SourceLine {
  uint32_t start = 0;         // byte offset of the line's first byte
  uint32_t column_table = 0;  // inverted index into column_tables; 0 = the line is ASCII
};

struct ColumnTable {
  std::vector<uint32_t> columns;  // UTF-16 column of each byte from first_non_ascii on
  uint32_t first_non_ascii = 0;   // byte offset within the line
};

struct SourcemapBuilder {
  bool has_last = false;
  uint32_t last_source_offset = 0;
  std::string source_path;
  std::vector<std::string> names;
  std::unordered_map<std::string, uint32_t> name_index;
  std::vector<SourceMapToken> tokens;
  std::vector<SourceLine> lines;
  std::vector<ColumnTable> column_tables;
  std::string_view source_text;
  // Generated-position scan state.
  uint32_t scanned_to = 0;
  uint32_t generated_line = 0;
  uint32_t generated_column = 0;
  uint32_t line_cache = 0;
};

SourcemapBuilder new_sourcemap_builder(std::string_view path, std::string_view source_text);

// Records a mapping for `source_offset` at the end of `output` (the code written so far).
void sourcemap_add_mapping(SourcemapBuilder& b, std::string_view output, uint32_t source_offset,
                           std::optional<std::string_view> name);

// The source line and UTF-16 column of a byte offset.
struct SourcePosition {
  uint32_t line;
  uint32_t column;
};
SourcePosition sourcemap_source_position(SourcemapBuilder& b, uint32_t offset);

SourceMap into_source_map(SourcemapBuilder&& b);

// Lossy UTF-8: invalid sequences become U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace zeq
