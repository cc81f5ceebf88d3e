// One snippet block of a code frame: the lines of one context with their labels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "diagnostics/handlers/graphical/label.h"
#include "diagnostics/source_impls.h"
#include "span/span.h"

namespace zeq {

// "[{file}:{line}:{column}]\n" with 1-based line and column.
void render_location(std::string& out, std::string_view file_name, uint32_t line, uint32_t column);

// Draws the block of `context`; `group` selects the label named in the top line, and `labels`
// are all labels of the diagnostic sorted by start. False when the location cannot be found:
// the output then stops after the top line's corner.
bool render_context_block(std::string& out, Span group, const SpanContext& context,
                          std::span<const BlockLabel> labels, std::string_view file_name);

}  // namespace zeq
