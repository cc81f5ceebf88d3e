// Labels as a snippet block sees them, and how they relate to one source line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "diagnostics/handlers/graphical/line.h"
#include "diagnostics/handlers/graphical/theme.h"

namespace zeq {

struct BlockLabel {
  std::optional<std::string_view> text;
  uint32_t start = 0;
  uint32_t end = 0;
  bool primary = false;

  // An empty label still covers one column.
  uint64_t effective_end() const { return uint64_t(start) + (end > start ? end - start : 1); }
};

struct LineRange {
  uint64_t start;  // the line's offset
  uint64_t end;    // offset + length (after the line end)
};

inline LineRange line_range(const SourceLine& line) {
  return {line.offset, uint64_t(line.offset) + line.length};
}

// Lies entirely within the line (its line end included).
inline bool label_inside(const BlockLabel& l, LineRange r) { return l.start >= r.start && l.end <= r.end; }

// Enters the line from above, or leaves it below.
inline bool label_crosses(const BlockLabel& l, LineRange r) {
  return (l.start < r.start && l.effective_end() > r.start) ||
         (r.start <= l.start && l.start < r.end && l.end > r.end);
}

inline bool label_touches(const BlockLabel& l, LineRange r) {
  uint64_t f = l.effective_end();
  return (r.start <= l.start && l.start < r.end) || (l.start < r.start && f > r.end) ||
         (r.start < f && f <= r.end);
}

inline bool label_ends_on(const BlockLabel& l, LineRange r) { return r.start <= l.end && l.end <= r.end; }

enum class GutterMode : uint8_t { Single, FirstOfMany, Rest };

// The gutter of a row without a line number: bars for labels passing the line, the end of a
// label that ends on it. `widest` is the block's widest gutter.
void render_gutter(std::string& out, uint32_t widest, const SourceLine& line,
                   std::span<const BlockLabel> labels, GutterMode mode);

// The gutter of a source row: bars, and an arm at the first label that starts or ends here.
void render_source_gutter(std::string& out, uint32_t widest, const SourceLine& line,
                          std::span<const BlockLabel> labels);

// The rows under a line for the labels inside it: underline row then one row per text line.
void render_single_line_labels(std::string& out, uint32_t number_width, uint32_t widest,
                               const SourceLine& line, std::span<const BlockLabel> labels,
                               std::span<const BlockLabel* const> single);

// The text rows of a multi-line label that ends on this line.
void render_multi_line_text(std::string& out, uint32_t number_width, uint32_t widest,
                            const SourceLine& line, std::span<const BlockLabel> labels,
                            std::string_view text);

// w + 2 spaces, the break bar and a space: the start of every row without a line number.
void render_row_prefix(std::string& out, uint32_t number_width);

}  // namespace zeq
