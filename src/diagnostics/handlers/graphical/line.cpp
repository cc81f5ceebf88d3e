#include "diagnostics/handlers/graphical/line.h"

#include <algorithm>

#include "base/fatal.h"
#include "unicode/grapheme.h"
#include "unicode/width.h"

namespace zeq {
namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool is_valid_utf8(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(text[i + k]);
      if (!is_continuation(d)) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
      return false;
    }
    i += len;
  }
  return true;
}

size_t char_length(std::string_view text, size_t i) {
  size_t n = i + 1;
  while (n < text.size() && is_continuation(static_cast<unsigned char>(text[n]))) ++n;
  return n - i;
}

struct NoClusterHook {
  void operator()(size_t, size_t) const {}
};

// Calls visit(position, byte length, columns) for every character of the text, and, with high
// bytes, cluster(start, end) for every grapheme cluster measured, before the visit of its start.
template <typename Visit, typename Cluster = NoClusterHook>
void walk_widths(std::string_view text, bool has_high_bytes, Visit&& visit, Cluster&& cluster = {}) {
  size_t column = 0;
  bool in_escape = false;
  size_t boundary = 0;  // next grapheme cluster start at or after the current position
  for (size_t i = 0; i < text.size();) {
    size_t n = char_length(text, i);
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t w = 0;
    if (in_escape) {
      if (c == 'm') in_escape = false;
    } else if (c == '\t') {
      w = 4 - column % 4;
    } else if (c == 0x1B) {
      in_escape = true;
    } else if (!has_high_bytes) {
      w = 1;
    } else {
      while (boundary < i) boundary = next_grapheme_boundary(text, boundary);
      if (boundary == i) {
        size_t cluster_end = next_grapheme_boundary(text, i);
        cluster(i, cluster_end);
        w = cluster_display_width(text.substr(i, cluster_end - i));
        boundary = cluster_end;
      }
    }
    visit(i, n, w);
    column += w;
    i += n;
  }
}

struct TextKind {
  bool high = false;
  bool tab = false;
  bool escape = false;
};

TextKind classify(std::string_view text) {
  TextKind kind;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    kind.high |= c >= 0x80;
    kind.tab |= c == '\t';
    kind.escape |= c == 0x1B;
  }
  return kind;
}

}  // namespace

void split_context_lines(const SpanContext& context, SourceLines& lines) {
  std::string_view text = context.text;
  if (!is_valid_utf8(text)) fatal("Bad utf8 detected");
  uint32_t number = context.line + 1;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) {
      lines.push_back(SourceLine{text.substr(pos), number, uint32_t(context.start + pos),
                                 uint32_t(text.size() - pos)});
      break;
    }
    size_t text_end = lf > pos && text[lf - 1] == '\r' ? lf - 1 : lf;
    lines.push_back(SourceLine{text.substr(pos, text_end - pos), number,
                               uint32_t(context.start + pos), uint32_t(lf + 1 - pos)});
    ++number;
    pos = lf + 1;
  }
}

size_t text_width(std::string_view text) {
  TextKind kind = classify(text);
  if (!kind.high && !kind.tab && !kind.escape) return text.size();
  size_t width = 0;
  walk_widths(text, kind.high, [&](size_t, size_t, size_t w) { width += w; });
  return width;
}

namespace {

// The end of the text a width is asked for: the offset relative to the line moved to a character
// boundary, or the text's size with `beyond` set for an offset inside the line end.
struct WidthEnd {
  size_t r;
  bool beyond;
};

WidthEnd width_end(const SourceLine& line, uint64_t offset, WidthDirection direction) {
  ZEQ_ASSERT(offset >= line.offset && offset <= uint64_t(line.offset) + line.length,
             "assertion failed: line_range.contains(&offset)");
  size_t r = size_t(offset - line.offset);
  std::string_view text = line.text;
  if (r > text.size()) return {text.size(), true};
  if (direction == WidthDirection::Down) {
    while (r > 0 && r < text.size() && is_continuation(static_cast<unsigned char>(text[r]))) --r;
  } else {
    while (r < text.size() && is_continuation(static_cast<unsigned char>(text[r]))) ++r;
  }
  return {r, false};
}

struct PendingWidth {
  size_t r;
  uint32_t index;
};

// text_width of text.substr(0, r) for each pending end (sorted by r), into out[index].
//
// Before the first byte of 0x80 or above, prefixes are measured byte by byte. Past it, the
// clusters of a prefix are those of the whole text except the last one, which the prefix may cut:
// a prefix ending inside a cluster counts the cut part where the cluster starts.
void prefix_widths(std::string_view text, std::span<const PendingWidth> ends, std::span<size_t> out) {
  size_t high = 0;
  while (high < text.size() && static_cast<unsigned char>(text[high]) < 0x80) ++high;
  size_t q = 0;
  size_t column = 0;
  auto settle = [&](size_t upto) {
    for (; q < ends.size() && ends[q].r <= upto; ++q) out[ends[q].index] = column;
  };
  settle(0);
  walk_widths(text.substr(0, high), false, [&](size_t i, size_t n, size_t w) {
    column += w;
    settle(i + n);
  });
  if (q == ends.size()) return;
  column = 0;
  walk_widths(
      text, true,
      [&](size_t i, size_t n, size_t w) {
        column += w;
        settle(i + n);
      },
      [&](size_t start, size_t end) {
        for (; q < ends.size() && ends[q].r < end; ++q) {
          out[ends[q].index] = column + cluster_display_width(text.substr(start, ends[q].r - start));
        }
      });
}

}  // namespace

size_t visual_width_at(const SourceLine& line, uint64_t offset, WidthDirection direction) {
  WidthEnd end = width_end(line, offset, direction);
  return text_width(line.text.substr(0, end.r)) + (end.beyond ? 1 : 0);
}

void visual_widths_at(const SourceLine& line, std::span<const WidthQuery> queries, std::span<size_t> out) {
  SmallVec<PendingWidth, 4> ends;
  SmallVec<uint8_t, 4> beyond;
  for (uint32_t i = 0; i < queries.size(); ++i) {
    WidthEnd end = width_end(line, queries[i].offset, queries[i].direction);
    ends.push_back(PendingWidth{end.r, i});
    beyond.push_back(end.beyond ? 1 : 0);
  }
  TextKind kind = classify(line.text);
  if (!kind.high && !kind.tab && !kind.escape) {
    for (const PendingWidth& e : ends) out[e.index] = e.r;
  } else {
    std::stable_sort(ends.begin(), ends.end(), [](const PendingWidth& a, const PendingWidth& b) { return a.r < b.r; });
    prefix_widths(line.text, std::span<const PendingWidth>(ends.data(), ends.size()), out);
  }
  for (uint32_t i = 0; i < queries.size(); ++i) out[i] += beyond[i];
}

void write_line_text(std::string& out, std::string_view text) {
  TextKind kind = classify(text);
  if (!kind.tab) {
    out.append(text);
    return;
  }
  walk_widths(text, kind.high, [&](size_t i, size_t n, size_t w) {
    if (text[i] == '\t') {
      out.append(w, ' ');
    } else {
      out.append(text.substr(i, n));
    }
  });
}

}  // namespace zeq
