// Text wrapping for diagnostics: words at line-break opportunities, optimal fit per paragraph.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zeq {

struct WrapOptions {
  size_t width;
  std::string_view initial_indent;     // starts the first line
  std::string_view subsequent_indent;  // starts every other line, also after a LF
};

// Appends `text` wrapped to `options.width` columns to `out`. A LF in the text ends a
// paragraph; lines are joined with "\n", lose their trailing whitespace, and the last one has
// no line end. Any bytes are accepted (invalid UTF-8 counts one column per byte).
void wrap_text(std::string& out, std::string_view text, const WrapOptions& options);

}  // namespace zeq
