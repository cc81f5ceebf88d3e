#include "unicode/properties.h"

#include <algorithm>
#include <cstddef>

#include "unicode/tables.inc"

namespace zeq {

namespace {

template <size_t N>
bool in_toggles(const uint32_t (&table)[N], uint32_t cp) {
  // Members are the code points with an odd number of toggles at or below them.
  const auto it = std::upper_bound(table, table + N, cp);
  return ((it - table) & 1) != 0;
}

template <size_t N>
uint8_t run_value(const uint32_t (&table)[N], uint32_t cp) {
  if (cp > 0x10FFFF) return 0;
  // The first entry starts at U+0000, so the found position is never the first.
  const auto it = std::upper_bound(table, table + N, (cp << 8) | 0xFF);
  return uint8_t(it[-1] & 0xFF);
}

static_assert(unicode_tables::width_runs[0] >> 8 == 0);
static_assert(unicode_tables::grapheme_runs[0] >> 8 == 0);
static_assert(unicode_tables::line_break_runs[0] >> 8 == 0);

}  // namespace

bool unicode_id_start(uint32_t cp) { return in_toggles(unicode_tables::id_start_toggles, cp); }

bool unicode_id_continue(uint32_t cp) {
  return in_toggles(unicode_tables::id_continue_toggles, cp);
}

WidthClass width_class(uint32_t cp) {
  return WidthClass(run_value(unicode_tables::width_runs, cp) & 3);
}

GraphemeProps grapheme_props(uint32_t cp) {
  const uint8_t v = run_value(unicode_tables::grapheme_runs, cp);
  return {GraphemeBreak(v & 0x0F), IndicConjunct((v >> 4) & 3), (v & 0x40) != 0};
}

LineBreakProps line_break_props(uint32_t cp) {
  if (cp > 0x10FFFF) return {LineBreakClass::AL, false, false};
  const uint8_t v = run_value(unicode_tables::line_break_runs, cp);
  return {LineBreakClass(v & 0x3F), (v & 0x40) != 0, (v & 0x80) != 0};
}

}  // namespace zeq
