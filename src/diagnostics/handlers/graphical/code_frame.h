// Renders a diagnostic as a plain-text code frame: header, snippet blocks, help and note.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "diagnostics/diagnostic.h"
#include "diagnostics/source_impls.h"

namespace zeq {

struct WrapSettings {
  size_t width;
  std::string_view initial_indent;
  std::string_view continuation_indent;
};

// The frame of one diagnostic. Never fails: a frame that cannot be completed is returned as far
// as it was written.
std::string render_code_frame(const RenderableDiagnostic& diagnostic);

// The frames of one call, all over one source. They share one reader of that source, so every
// line start is found once however many labels ask and in whatever order. Once the frames written
// so far together pass `budget` bytes, every later frame is cut after its header (the form of a
// frame whose labels cannot be shown): many errors far apart in a large file would otherwise make
// the frames of one call grow with the square of the file's size.
struct FrameSeries {
  SourceReader reader;
  size_t budget = 0;
  size_t written = 0;

  FrameSeries(const DiagnosticSource& source, size_t frame_budget)
      : reader(source.text()), budget(frame_budget) {}
};

// The next frame of the series; a diagnostic over another source is read on its own.
std::string render_code_frame(const RenderableDiagnostic& diagnostic, FrameSeries& series);

// Writes `text` with the initial indent on its first line and the continuation indent on the
// others, wrapping it when it does not fit; no final line end.
void wrap_into(std::string& out, std::string_view text, const WrapSettings& settings);

// Display width ignoring ANSI escape sequences (CSI ... final byte, OSC ... BEL or ESC \).
size_t ansi_display_width(std::string_view text);

}  // namespace zeq
