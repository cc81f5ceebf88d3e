// Line-break opportunities (Unicode Standard Annex #14, default rules).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zeq {

struct LineBreakOpportunity {
  size_t offset;   // a line may end before this byte
  bool mandatory;  // after a hard line end (BK, CR, LF, NL), and at the end of the text
};

// Appends to `out` every opportunity of `text` in ascending order: offsets in (0, size], the end
// of a non-empty text always included. A byte that is not part of well-formed UTF-8 is taken as
// an alphabetic character of its own.
void find_line_breaks(std::string_view text, std::vector<LineBreakOpportunity>& out);

}  // namespace zeq
