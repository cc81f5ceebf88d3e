// The flags of a regular-expression literal as the pattern validator reads them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "diagnostics/diagnostic.h"
#include "regular_expression/reader.h"

namespace zeq::regular_expression {

// One bit per flag letter (the lexer's RegExpFlags orders the bits otherwise).
using PatternFlags = uint8_t;
inline constexpr PatternFlags kPatternFlagD = 1;
inline constexpr PatternFlags kPatternFlagG = 2;
inline constexpr PatternFlags kPatternFlagI = 4;
inline constexpr PatternFlags kPatternFlagM = 8;
inline constexpr PatternFlags kPatternFlagS = 16;
inline constexpr PatternFlags kPatternFlagU = 32;
inline constexpr PatternFlags kPatternFlagV = 64;
inline constexpr PatternFlags kPatternFlagY = 128;

// The bit of a flag letter, 0 for any other code point.
PatternFlags pattern_flag_bit(uint32_t letter);

// The two modes the flags decide.
struct PatternModes {
  bool unicode = false;       // u or v
  bool unicode_sets = false;  // v
};

struct FlagsResult {
  PatternModes modes;
  ZeqDiagnostic error;  // set when the flags are refused
};

// Walks the flag units (read from `text`) left to right; the first unknown, repeated or
// conflicting letter is the error, labelled from the end of the previous letter to the end of
// this one.
FlagsResult parse_regexp_flags(std::string_view text, std::span<const CodePointUnit> units, uint32_t flags_start);

}  // namespace zeq::regular_expression
