/*
 * Turns the flag letters of a regular expression into the two parsing modes, or into one
 * diagnostic. Each code point maps to a single bit, and a running set of those bits catches
 * repeats and the clash of u with v. The first refused letter ends the walk, so the modes then
 * reflect only the letters before it.
 */
#include "regular_expression/flags.h"

#include <string_view>

#include "regular_expression/errors.h"

namespace zeq::regular_expression {

PatternFlags pattern_flag_bit(uint32_t letter) {
  switch (letter) {
    case 'd': return kPatternFlagD;
    case 'g': return kPatternFlagG;
    case 'i': return kPatternFlagI;
    case 'm': return kPatternFlagM;
    case 's': return kPatternFlagS;
    case 'u': return kPatternFlagU;
    case 'v': return kPatternFlagV;
    case 'y': return kPatternFlagY;
    default: return 0;
  }
}

FlagsResult parse_regexp_flags(std::string_view text, std::span<const CodePointUnit> units, uint32_t flags_start) {
  FlagsResult out;
  PatternFlags seen = 0;
  uint32_t previous_end = 0;
  for (const CodePointUnit& unit : units) {
    Span span{flags_start + previous_end, flags_start + unit.end};
    // A unit that is no scalar value skips the lookup and counts as unknown, like a letter without
    // a bit.
    PatternFlags bit = is_scalar_value(unit.value) ? pattern_flag_bit(unit.value) : 0;
    if (bit == 0) {
      out.error = pattern_error(PatternError::UnknownFlag, span, text.substr(unit.start, unit.end - unit.start));
      return out;
    }
    if (seen & bit) {
      out.error = pattern_error(PatternError::DuplicatedFlag, span, text.substr(unit.start, unit.end - unit.start));
      return out;
    }
    if ((bit == kPatternFlagU && (seen & kPatternFlagV)) || (bit == kPatternFlagV && (seen & kPatternFlagU))) {
      out.error = pattern_error(PatternError::InvalidUnicodeFlags, span);
      return out;
    }
    seen |= bit;
    if (bit == kPatternFlagU) out.modes.unicode = true;
    // v implies unicode, so unicode_sets is never true while unicode is false.
    if (bit == kPatternFlagV) out.modes.unicode = out.modes.unicode_sets = true;
    previous_end = unit.end;
  }
  return out;
}

}  // namespace zeq::regular_expression
