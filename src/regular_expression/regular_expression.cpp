/*
 * Parses the flags first, because the modes they yield decide how the pattern is cut into units,
 * then the pattern; the first stage to fail ends the work with its own diagnostic.
 */
#include "regular_expression/regular_expression.h"

#include <vector>

#include "regular_expression/flags.h"
#include "regular_expression/pattern_parser.h"
#include "regular_expression/reader.h"

namespace zeq::regular_expression {

namespace {

// The empty pattern reads as "(?:)", an empty non-capturing group; its units take no text.
constexpr CodePointUnit kEmptyPattern[4] = {{0, 0, '(', 0}, {0, 0, '?', 0}, {0, 0, ':', 0}, {0, 0, ')', 0}};

}  // namespace

RegExpLiteralResult parse_regexp_literal(Arena& arena, std::string_view pattern, uint32_t pattern_start,
                                         std::optional<std::string_view> flags, uint32_t flags_start) {
  RegExpLiteralResult out;
  std::vector<CodePointUnit> units;
  PatternModes modes;
  if (flags) {
    read_literal_code_points(*flags, true, units);
    FlagsResult f = parse_regexp_flags(*flags, units, flags_start);
    if (f.error.inner) {
      out.error = std::move(f.error);
      return out;
    }
    modes = f.modes;
  }
  PatternParser p(arena, pattern);
  if (pattern.empty()) {
    // All offsets are zero, so spans built from these units collapse to the pattern's start.
    p.units = kEmptyPattern;
    p.count = 4;
  } else {
    // The flags' units are overwritten here, after the modes were copied out. The parser borrows
    // this storage, so the vector must stay unchanged until parsing returns.
    read_literal_code_points(pattern, modes.unicode, units);
    p.units = units.data();
    p.count = uint32_t(units.size());
  }
  p.source_offset = pattern_start;
  p.unicode = modes.unicode;
  p.unicode_sets = modes.unicode_sets;
  const Pattern* tree = parse_regexp_pattern(p);
  if (tree == nullptr) {
    out.error = std::move(p.error);
    return out;
  }
  out.pattern = tree;
  return out;
}

}  // namespace zeq::regular_expression
