// The source lines of a snippet block and the display width of their text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "diagnostics/small_vec.h"
#include "diagnostics/source_impls.h"

namespace zeq {

struct SourceLine {
  std::string_view text;  // without its line end
  uint32_t number = 0;    // 1-based
  uint32_t offset = 0;    // of the line's start in the whole source
  uint32_t length = 0;    // bytes including the line end
};

using SourceLines = SmallVec<SourceLine, 3>;

// Splits a context at every LF (a CR before it is dropped from the text, not from the length).
void split_context_lines(const SpanContext& context, SourceLines& lines);

enum class WidthDirection : uint8_t { Down, Up };

// Display columns of a line's text: tabs to stops of 4, ESC ... m invisible, otherwise the
// display width of each grapheme cluster.
size_t text_width(std::string_view text);

// Columns of the line's text before `offset`; past the text (inside the line end) it is the
// width of the whole text plus 1. `offset` must lie within the line.
size_t visual_width_at(const SourceLine& line, uint64_t offset, WidthDirection direction);

struct WidthQuery {
  uint64_t offset;
  WidthDirection direction;
};

// visual_width_at for every query, in one walk over the line's text whatever their number and
// order: out[i] answers queries[i].
void visual_widths_at(const SourceLine& line, std::span<const WidthQuery> queries, std::span<size_t> out);

// Writes a line's text with each tab replaced by spaces up to the next stop of 4.
void write_line_text(std::string& out, std::string_view text);

}  // namespace zeq
