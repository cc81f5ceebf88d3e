// A version 3 source map: the record the printer builds and its encoded form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zeq {

inline constexpr uint32_t kNoSourceMapIndex = 0xFFFFFFFFu;

struct SourceMapToken {
  uint32_t generated_line = 0;
  uint32_t generated_column = 0;  // UTF-16 code units from the line start
  uint32_t source_line = 0;
  uint32_t source_column = 0;  // UTF-16 code units from the line start
  uint32_t source_index = kNoSourceMapIndex;
  uint32_t name_index = kNoSourceMapIndex;

  friend bool operator==(const SourceMapToken&, const SourceMapToken&) = default;
};

// A run of tokens encoded from a saved state instead of zeros.
struct SourceMapTokenChunk {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t prev_generated_line = 0;
  uint32_t prev_generated_column = 0;
  uint32_t prev_source_line = 0;
  uint32_t prev_source_column = 0;
  uint32_t prev_source_index = 0;
  uint32_t prev_name_index = 0;
};

struct SourceMap {
  std::vector<std::string> names;
  std::vector<std::string> sources;
  std::vector<std::optional<std::string>> sources_content;
  std::vector<SourceMapToken> tokens;
  std::optional<std::string> file;
  std::optional<std::string> source_root;
  std::optional<std::vector<uint32_t>> ignore_list;
  std::optional<std::vector<SourceMapTokenChunk>> token_chunks;
};

struct SourceMapJson {
  std::string mappings;
  std::vector<std::string> names;
  std::vector<std::string> sources;
  std::optional<std::string> file;
  std::optional<std::string> source_root;
  std::optional<std::vector<std::optional<std::string>>> sources_content;
  std::optional<std::vector<uint32_t>> ignore_list;
  uint32_t version = 3;
};

SourceMapJson encode_source_map(const SourceMap& map);

// Appends the base64 VLQ text of one signed value.
void append_base64_vlq(std::string& out, int64_t value);

}  // namespace zeq
