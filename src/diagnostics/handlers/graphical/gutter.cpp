/*
 * Draws the gutter left of the source text, where labels that span several lines show as bars,
 * corners and arms. Both functions go through the line's labels in order, draw bars until one
 * label takes up the rest of the row, and size the row from `widest` so that what follows lines
 * up. render_source_gutter serves the numbered source rows, render_gutter the label rows beneath
 * them.
 */
#include "diagnostics/handlers/graphical/label.h"

namespace zeq {

void render_gutter(std::string& out, uint32_t widest, const SourceLine& line,
                   std::span<const BlockLabel> labels, GutterMode mode) {
  if (widest == 0) return;
  const FrameTheme& t = kFrameTheme;
  const LineRange range = line_range(line);
  uint64_t columns = 0;
  for (const BlockLabel& label : labels) {
    if (!label_crosses(label, range)) continue;
    if (label_inside(label, range) || label.end < range.start || label.end > range.end) {
      out += t.vertical;
      columns += 1;
      continue;
    }
    uint64_t n = widest > columns ? widest - columns : 0;
    switch (mode) {
      // With widest 3 and one bar drawn, n is 2: Single fills 5 columns, up to widest + 3 in all.
      // The other two modes stop one column short, which puts the branch of the first text row
      // right above the bars of the rest.
      case GutterMode::Single:
        out += t.corner_bottom;
        append_run(out, t.horizontal, n + 2);
        break;
      case GutterMode::FirstOfMany:
        out += t.corner_bottom;
        append_run(out, t.horizontal, n + 1);
        break;
      case GutterMode::Rest:
        append_run(out, ' ', n + 2);
        break;
    }
    columns += n + 3;
    break;
  }
  if (uint64_t(widest) + 3 > columns) append_run(out, ' ', widest + 3 - columns);
}

void render_source_gutter(std::string& out, uint32_t widest, const SourceLine& line,
                          std::span<const BlockLabel> labels) {
  if (widest == 0) return;
  const FrameTheme& t = kFrameTheme;
  const LineRange range = line_range(line);
  uint64_t met = 0;
  uint64_t columns = 0;
  bool arm = false;
  for (const BlockLabel& label : labels) {
    if (!label_crosses(label, range)) continue;
    if (label.start >= range.start || label_ends_on(label, range)) {
      char head = label.start >= range.start ? t.corner_top
                  : label.text               ? t.labelled_end
                                             : t.corner_bottom;
      uint64_t dashes = widest > met ? widest - met : 0;
      out += head;
      append_run(out, t.horizontal, dashes);
      out += t.arrow_right;
      columns += dashes + 2;
      arm = true;
      break;
    }
    out += label.end > range.end ? t.vertical : ' ';
    columns += 1;
    met += 1;
  }
  // Either way the row is widest + 3 columns wide: for widest 2, that is 4 + 1 with an arm, or 1 +
  // 4 with a single bar.
  uint64_t pad = arm ? 1 : 3;
  if (widest > columns) pad += widest - columns;
  append_run(out, ' ', pad);
}

}  // namespace zeq
