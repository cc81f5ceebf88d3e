// Extended grapheme clusters (Unicode Standard Annex #29).
#pragma once

#include <cstddef>
#include <string_view>

namespace zeq {

// The end of the extended grapheme cluster that starts at byte `pos` (pos < text.size()).
// A byte that is not part of well-formed UTF-8 is a cluster of its own.
size_t next_grapheme_boundary(std::string_view text, size_t pos);

}  // namespace zeq
