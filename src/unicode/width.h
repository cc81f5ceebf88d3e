// Display width in terminal columns, by East Asian width with zero-width marks, counted per
// extended grapheme cluster. Tabs and escape sequences are the caller's business: a control
// character is worth 0 here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeq {

// The width of one extended grapheme cluster: 0, 1 or 2. An invalid UTF-8 byte is worth 1 (it
// shows as a replacement character).
uint32_t cluster_display_width(std::string_view cluster);

// The sum of the widths of the text's clusters.
size_t display_width(std::string_view text);

}  // namespace zeq
