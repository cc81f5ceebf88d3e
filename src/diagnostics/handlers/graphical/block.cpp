/*
 * Draws one snippet block as text: a top line with the location, the numbered source lines with
 * their gutter and label rows, and a closing line. LineLabels walks the lines in order and hands
 * out the labels that touch each one. The block makes two such walks, the first to find the widest
 * gutter and the second to draw, because each row needs that width before it is written.
 * Everything is appended to the caller's string, which keeps what was written when drawing stops
 * early.
 */
#include "diagnostics/handlers/graphical/block.h"

#include <algorithm>
#include <vector>

namespace zeq {
namespace {

uint32_t decimal_digits(uint32_t n) {
  uint32_t digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

void append_decimal(std::string& out, uint64_t n) { out += std::to_string(n); }

}  // namespace

void render_location(std::string& out, std::string_view file_name, uint32_t line, uint32_t column) {
  out += '[';
  out += file_name;
  out += ':';
  append_decimal(out, line);
  out += ':';
  append_decimal(out, column);
  out += "]\n";
}

namespace {

// The labels that touch each line in turn, in label order: those begun on an earlier line that
// reach into this one, then those that begin on it. Each line costs the labels it shows, not all
// labels of the diagnostic.
struct LineLabels {
  std::span<const BlockLabel> labels;  // all, sorted by start
  size_t next = 0;                     // first label not yet begun
  std::vector<BlockLabel> open;        // begun before the current line and reaching into it
  std::vector<BlockLabel> touching;    // the current line's

  LineLabels(std::span<const BlockLabel> all, uint64_t first_line_start) : labels(all) {
    while (next < labels.size() && labels[next].start < first_line_start) {
      // A label that ends exactly where the first line starts does not reach into it: with a line
      // start of 10, 3..10 is dropped and 3..11 is kept.
      if (labels[next].effective_end() > first_line_start) open.push_back(labels[next]);
      ++next;
    }
  }

  // Lines must come in order, each starting where the previous one ends.
  std::span<const BlockLabel> on(LineRange range) {
    // The copy lets `open` be rebuilt from `touching` below. The returned span views `touching`,
    // so it holds only until the next call.
    touching.assign(open.begin(), open.end());
    for (; next < labels.size() && labels[next].start < range.end; ++next) touching.push_back(labels[next]);
    open.clear();
    for (const BlockLabel& label : touching) {
      if (label.effective_end() > range.end) open.push_back(label);
    }
    return touching;
  }
};

}  // namespace

bool render_context_block(std::string& out, Span group, const SpanContext& context,
                          std::span<const BlockLabel> labels, std::string_view file_name) {
  const FrameTheme& t = kFrameTheme;
  SourceLines lines;
  split_context_lines(context, lines);
  // Numbers rise down the block, so the last one is the widest and the padding of the others
  // cannot go below zero.
  const uint32_t number_width = lines.empty() ? 1 : decimal_digits(lines.back().number);
  const uint64_t first_line_start = lines.empty() ? 0 : lines[0].offset;

  uint32_t widest = 0;
  {
    LineLabels walk(labels, first_line_start);
    for (const SourceLine& line : lines) {
      const LineRange range = line_range(line);
      uint32_t crossing = 0;
      for (const BlockLabel& label : walk.on(range)) crossing += label_crosses(label, range);
      widest = std::max(widest, crossing);
    }
  }

  // The first primary label inside the group wins, else the first label inside it; with neither,
  // the context's own start is named.
  const BlockLabel* location = nullptr;
  for (const BlockLabel& label : labels) {
    if (label.start >= group.start && label.end <= group.end) {
      if (label.primary) {
        location = &label;
        break;
      }
      if (!location) location = &label;
    }
  }

  append_run(out, ' ', size_t(number_width) + 2);
  out += t.corner_top;
  out += t.horizontal;
  if (location) {
    std::optional<LineColumn> at = offset_to_line_column(context, location->start);
    if (!at) return false;
    render_location(out, file_name, at->line + 1, at->column + 1);
  } else {
    render_location(out, file_name, context.line + 1, context.column + 1);
  }

  LineLabels walk(labels, first_line_start);
  SmallVec<const BlockLabel*, 2> single;
  for (const SourceLine& line : lines) {
    const LineRange range = line_range(line);
    const std::span<const BlockLabel> touching = walk.on(range);
    out += ' ';
    std::string number = std::to_string(line.number);
    append_run(out, ' ', number_width - number.size());
    out += number;
    out += ' ';
    out += t.vertical;
    out += ' ';
    render_source_gutter(out, widest, line, touching);
    write_line_text(out, line.text);
    out += '\n';

    // These point into the walk's current labels, so they must be used before the next line is
    // asked for.
    single.clear();
    for (const BlockLabel& label : touching) {
      if (label_touches(label, range) && label_inside(label, range)) single.push_back(&label);
    }
    if (!single.empty()) {
      render_single_line_labels(out, number_width, widest, line, touching,
                                std::span<const BlockLabel* const>(single.data(), single.size()));
    }
    for (const BlockLabel& label : touching) {
      if (!label_touches(label, range) || label_inside(label, range)) continue;
      // The text is drawn once, under the line the label ends on. A label that ends exactly at the
      // line's end counts as ending here, and the walk no longer offers it on the next line.
      if (label.text && label.start < range.start && label_ends_on(label, range)) {
        render_multi_line_text(out, number_width, widest, line, touching, *label.text);
      }
    }
  }

  append_run(out, ' ', size_t(number_width) + 2);
  out += t.corner_bottom;
  append_run(out, t.horizontal, 4);
  out += '\n';
  return true;
}

}  // namespace zeq
