// Lookups into the generated Unicode property tables (tables.inc).
#pragma once

#include <cstdint>

#include "unicode/tables.h"

namespace zeq {

bool unicode_id_start(uint32_t cp);     // table lookup, any code point
bool unicode_id_continue(uint32_t cp);  // table lookup, any code point

WidthClass width_class(uint32_t cp);

struct GraphemeProps {
  GraphemeBreak gcb;
  IndicConjunct incb;
  bool extended_pictographic;
};
GraphemeProps grapheme_props(uint32_t cp);

struct LineBreakProps {
  LineBreakClass cls;
  bool east_asian;           // East Asian width F, W or H
  bool pictographic_unassigned;  // Extended_Pictographic and unassigned
};
LineBreakProps line_break_props(uint32_t cp);

}  // namespace zeq
