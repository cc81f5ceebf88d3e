/*
 * Draws the rows under a source line that tie label texts to the code. For labels inside the line,
 * it first writes an underline row and records each mark's column, then uses those columns to hang
 * the texts below, last label first. For a label that started on an earlier line and ends here,
 * the text is joined to the gutter instead. Each row begins with the same prefix and a gutter.
 */
#include "diagnostics/handlers/graphical/label.h"

#include <algorithm>

#include "diagnostics/small_vec.h"

namespace zeq {
namespace {

struct Marked {
  const BlockLabel* label;
  size_t mid;  // column of the label's mark after the gutter
};

// Calls visit(line, index, count) for each LF-separated line of a label text; a final LF gives
// an empty last line.
template <typename Visit>
void for_each_text_line(std::string_view text, Visit&& visit) {
  // Counted up front because the visitors draw the first row differently when more follow. "a\n"
  // gives a count of 2: "a" and an empty line.
  size_t count = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
  size_t pos = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t lf = text.find('\n', pos);
    size_t stop = lf == std::string_view::npos ? text.size() : lf;
    visit(text.substr(pos, stop - pos), i, count);
    pos = stop + 1;
  }
}

// Compares by value, so two identical labels match each other and the texts of both hang from the
// leftmost mark.
bool same_label(const BlockLabel& a, const BlockLabel& b) {
  return a.text == b.text && a.start == b.start && a.end == b.end;
}

}  // namespace

void render_row_prefix(std::string& out, uint32_t number_width) {
  append_run(out, ' ', size_t(number_width) + 2);
  out += kFrameTheme.vertical_break;
  out += ' ';
}

void render_single_line_labels(std::string& out, uint32_t number_width, uint32_t widest,
                               const SourceLine& line, std::span<const BlockLabel> labels,
                               std::span<const BlockLabel* const> single) {
  const FrameTheme& t = kFrameTheme;
  SmallVec<Marked, 2> marked;

  // The columns of every start and end at once: one walk over the line, however many labels.
  SmallVec<WidthQuery, 4> queries;
  // Two entries per label: the start at 2k, the end at 2k + 1. Rounding the start down and the end
  // up underlines a partly covered character in full. Both offsets must lie on the line, or
  // visual_widths_at asserts.
  for (const BlockLabel* label : single) {
    queries.push_back(WidthQuery{label->start, WidthDirection::Down});
    queries.push_back(WidthQuery{label->end, WidthDirection::Up});
  }
  SmallVec<size_t, 4> columns;
  for (uint32_t i = 0; i < queries.size(); ++i) columns.push_back(0);
  visual_widths_at(line, std::span<const WidthQuery>(queries.data(), queries.size()),
                   std::span<size_t>(columns.data(), columns.size()));

  render_row_prefix(out, number_width);
  render_gutter(out, widest, line, labels, GutterMode::Single);
  size_t prev = 0;
  for (uint32_t k = 0; k < single.size(); ++k) {
    const BlockLabel* label = single[k];
    // Marks never overlap: after a label on columns 4 to 10, one on 6 to 8 is pushed to column 10
    // and shrinks to a single mark.
    size_t start = std::max(columns[2 * k], prev);
    size_t end = start + 1;
    if (label->end != label->start) end = std::max(start + 1, columns[2 * k + 1]);
    append_run(out, ' ', std::min<size_t>(start - prev, 65535));
    // Start 4 and end 9 put the mark at 6, with two underlines on each side.
    size_t mid = (start + end) / 2;
    append_run(out, t.underline, mid - start);
    out += label->end == label->start ? t.empty_marker
           : label->text              ? t.label_marker
                                      : t.underline;
    append_run(out, t.underline, end - mid - 1);
    marked.push_back(Marked{label, mid});
    prev = std::max(prev, end);
  }
  out += '\n';

  // Going from right to left leaves bars for the marks further left, so their texts can still be
  // joined to them in later rows.
  for (uint32_t k = marked.size(); k-- > 0;) {
    const BlockLabel& current = *marked[k].label;
    if (!current.text) continue;
    for_each_text_line(*current.text, [&](std::string_view segment, size_t index, size_t count) {
      render_row_prefix(out, number_width);
      render_gutter(out, widest, line, labels, GutterMode::Single);
      size_t column = 0;
      for (const Marked& m : marked) {
        if (column < m.mid) {
          append_run(out, ' ', m.mid - column);
          column = m.mid;
        }
        if (!same_label(*m.label, current)) {
          out += t.vertical;
          column += 1;
          continue;
        }
        if (index == 0) {
          out += t.corner_bottom;
          out += t.horizontal;
          out += count == 1 ? t.horizontal : t.text_branch;
          out += ' ';
        } else {
          // Puts the bar under the branch of the first row, the third column counted from the
          // mark.
          out += "  ";
          out += t.vertical;
          out += ' ';
        }
        out += segment;
        break;
      }
      out += '\n';
    });
  }
}

void render_multi_line_text(std::string& out, uint32_t number_width, uint32_t widest,
                            const SourceLine& line, std::span<const BlockLabel> labels,
                            std::string_view text) {
  const FrameTheme& t = kFrameTheme;
  for_each_text_line(text, [&](std::string_view segment, size_t index, size_t count) {
    render_row_prefix(out, number_width);
    char lead;
    // The lead continues what the gutter drew: a lone text row carries the horizontal line on,
    // while several rows hang from a branch with bars below it.
    if (index == 0) {
      render_gutter(out, widest, line, labels, count > 1 ? GutterMode::FirstOfMany : GutterMode::Single);
      lead = count > 1 ? t.text_branch : t.horizontal;
    } else {
      render_gutter(out, widest, line, labels, GutterMode::Rest);
      lead = t.vertical;
    }
    out += lead;
    out += ' ';
    out += segment;
    out += '\n';
  });
}

}  // namespace zeq
