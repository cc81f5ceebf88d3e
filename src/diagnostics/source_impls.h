// Reading the lines around a labelled span, and turning offsets into lines and columns.
// Lines end at LF, CR or CR LF (one line end). Lines and columns are 0-based byte counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zeq {

// Whole lines of the source around a span (see read_span_lines).
struct SpanContext {
  std::string_view text;
  uint32_t start = 0;       // offset of text's first byte in the source
  uint32_t end = 0;         // offset just after text's last byte
  uint32_t line = 0;        // 0-based index of the first line of text
  uint32_t column = 0;      // 0 when context lines are wanted before the span
  uint32_t line_count = 0;  // line ends from the start of the source through `end`
};

struct LineColumn {
  uint32_t line = 0;
  uint32_t column = 0;
  friend bool operator==(LineColumn, LineColumn) = default;
};

// Reads one source for any number of labels, of one diagnostic or of all the diagnostics of a
// call: every line start found stays and serves the later labels, in whatever order they come,
// and a line is found by binary search over them.
struct SourceReader {
  std::string_view text;
  std::vector<uint32_t> line_starts;  // every line start found so far, ascending; [0] is 0
  uint32_t scanned_to = 0;            // line ends before this offset are in line_starts
  bool scanned_all = false;
  uint32_t lines_before = 1;
  uint32_t lines_after = 1;

  explicit SourceReader(std::string_view source_text, uint32_t before = 1, uint32_t after = 1)
      : text(source_text), lines_before(before), lines_after(after) {}
};

// The span's lines with up to lines_before lines above and lines_after lines below, each with its
// line end. None when the span reaches beyond the text (or ends before it starts).
std::optional<SpanContext> read_span_lines(SourceReader& reader, uint32_t start, uint32_t end);

// Line and byte column of a source offset inside the context; none beyond the context.
std::optional<LineColumn> offset_to_line_column(const SpanContext& context, uint32_t offset);

// Number of LF bytes in the text.
size_t count_lf(std::string_view text);

}  // namespace zeq
