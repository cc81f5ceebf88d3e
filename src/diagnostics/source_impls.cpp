#include "diagnostics/source_impls.h"

#include <algorithm>
#include <cstring>

namespace zeq {
namespace {

// Offset of the first CR or LF at or after `pos`, or the text's size.
size_t find_line_end(std::string_view text, size_t pos) {
  const char* data = text.data();
  size_t size = text.size();
  if (pos >= size) return size;
  // memchr for LF keeps long lines cheap; a CR can only come first in the stretch before it.
  const void* lf = std::memchr(data + pos, '\n', size - pos);
  size_t stop = lf ? size_t(static_cast<const char*>(lf) - data) : size;
  const void* cr = std::memchr(data + pos, '\r', stop - pos);
  return cr ? size_t(static_cast<const char*>(cr) - data) : stop;
}

// Finds the next line start after scanned_to; false once the text is exhausted.
bool scan_next_line(SourceReader& r) {
  if (r.scanned_all) return false;
  size_t size = r.text.size();
  size_t p = find_line_end(r.text, r.scanned_to);
  if (p >= size) {
    r.scanned_all = true;
    r.scanned_to = uint32_t(size);
    return false;
  }
  size_t next = p + 1;
  if (r.text[p] == '\r' && next < size && r.text[next] == '\n') ++next;
  r.line_starts.push_back(uint32_t(next));
  r.scanned_to = uint32_t(next);
  return true;
}

void init(SourceReader& r) {
  if (r.line_starts.empty()) {
    if (r.text.size() > UINT32_MAX) r.text = r.text.substr(0, UINT32_MAX);
    r.line_starts.push_back(0);
    r.scanned_to = 0;
    r.scanned_all = false;
  }
}

bool line_exists(SourceReader& r, size_t index) {
  while (r.line_starts.size() <= index) {
    if (!scan_next_line(r)) return false;
  }
  return true;
}

// Index of the line holding `pos`, a line end belonging to the line it closes.
size_t line_of(SourceReader& r, size_t pos) {
  while (r.line_starts.back() <= pos) {
    if (!scan_next_line(r)) break;
  }
  auto it = std::upper_bound(r.line_starts.begin(), r.line_starts.end(), uint32_t(pos));
  return size_t(it - r.line_starts.begin()) - 1;
}

struct LineInfo {
  size_t start;
  size_t end_first;   // first byte of the line end (the text's size without one)
  size_t next_start;  // just after the line end
  bool has_end;
};

LineInfo line_info(SourceReader& r, size_t index) {
  LineInfo info;
  info.start = r.line_starts[index];
  if (line_exists(r, index + 1)) {
    size_t next = r.line_starts[index + 1];
    info.next_start = next;
    info.has_end = true;
    bool crlf = next >= info.start + 2 && r.text[next - 2] == '\r' && r.text[next - 1] == '\n';
    info.end_first = crlf ? next - 2 : next - 1;
  } else {
    info.next_start = r.text.size();
    info.end_first = r.text.size();
    info.has_end = false;
  }
  return info;
}

}  // namespace

size_t count_lf(std::string_view text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

std::optional<SpanContext> read_span_lines(SourceReader& r, uint32_t start, uint32_t end) {
  init(r);
  const size_t size = r.text.size();
  if (end < start) return std::nullopt;
  // The span's last byte; an empty span looks at the byte before it.
  size_t last;
  if (end != start) {
    if (end > size) return std::nullopt;
    last = size_t(end) - 1;
  } else {
    if (start > size) return std::nullopt;
    last = start == 0 ? 0 : size_t(start) - 1;
  }

  const size_t first_line = line_of(r, start);
  // The line holding the last byte, where a line end counts as part of the following line.
  size_t last_line = line_of(r, last);
  LineInfo holder = line_info(r, last_line);
  if (holder.has_end && last >= holder.end_first) ++last_line;

  const size_t before = std::min<size_t>(first_line, r.lines_before);
  const size_t top_line = first_line - before;
  size_t walked = last_line;
  for (uint32_t i = 0; i < r.lines_after && line_exists(r, walked + 1); ++i) ++walked;
  LineInfo bottom = line_info(r, walked);

  SpanContext context;
  size_t context_start = r.lines_before == 0 ? size_t(start) : size_t(r.line_starts[top_line]);
  size_t context_end = bottom.has_end ? bottom.next_start : size;
  context.text = r.text.substr(context_start, context_end - context_start);
  context.start = uint32_t(context_start);
  context.end = uint32_t(context_end);
  context.line = uint32_t(top_line);
  context.column = r.lines_before == 0 ? uint32_t(start - r.line_starts[first_line]) : 0;
  context.line_count = uint32_t(walked + (bottom.has_end ? 1 : 0));
  return context;
}

std::optional<LineColumn> offset_to_line_column(const SpanContext& context, uint32_t offset) {
  std::string_view text = context.text;
  size_t pos = offset >= context.start ? size_t(offset - context.start) : 0;
  if (pos > text.size()) return std::nullopt;
  // An offset on the LF of a CR LF counts as the CR.
  if (offset > context.start && pos < text.size() && text[pos - 1] == '\r' && text[pos] == '\n') {
    --pos;
  }
  uint32_t lines = 0;
  size_t after_last_end = 0;
  bool any_end = false;
  for (size_t i = 0; i < pos; ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < pos && text[i + 1] == '\n') ++i;
      ++lines;
      after_last_end = i + 1;
      any_end = true;
    }
  }
  LineColumn result;
  result.line = context.line + lines;
  result.column = any_end ? uint32_t(pos - after_last_end) : uint32_t(context.column + pos);
  return result;
}

}  // namespace zeq
