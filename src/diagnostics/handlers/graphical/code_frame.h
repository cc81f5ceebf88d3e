// Renders a diagnostic as a plain-text code frame: header, snippet blocks, help and note.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "diagnostics/diagnostic.h"

namespace zeq {

struct WrapSettings {
  size_t width;
  std::string_view initial_indent;
  std::string_view continuation_indent;
};

// The frame of one diagnostic. Never fails: a frame that cannot be completed is returned as far
// as it was written.
std::string render_code_frame(const RenderableDiagnostic& diagnostic);

// Writes `text` with the initial indent on its first line and the continuation indent on the
// others, wrapping it when it does not fit; no final line end.
void wrap_into(std::string& out, std::string_view text, const WrapSettings& settings);

// Display width ignoring ANSI escape sequences (CSI ... final byte, OSC ... BEL or ESC \).
size_t ansi_display_width(std::string_view text);

}  // namespace zeq
