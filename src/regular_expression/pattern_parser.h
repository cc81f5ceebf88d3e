// The pattern parser's state and the productions its files share. A production returns its node,
// or null for "not this production" (the caller tries the next one); after any call the caller
// checks `failed`, since the first error ends the parse.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "allocator/arena.h"
#include "diagnostics/diagnostic.h"
#include "parser/stack_runner.h"
#include "regular_expression/ast.h"
#include "regular_expression/errors.h"
#include "regular_expression/reader.h"

namespace zeq::regular_expression {

// Deepest nesting of groups, lookarounds and classes a pattern may have; the parser's own limit.
inline constexpr uint32_t kMaxPatternNesting = 65536;

// Returned by `unit_at` past the last unit.
inline constexpr uint32_t kNoUnit = 0xFFFFFFFF;

struct PatternParser {
  Arena& arena;
  std::string_view text;
  const CodePointUnit* units = nullptr;
  uint32_t count = 0;
  uint32_t pos = 0;            // unit index
  uint32_t source_offset = 0;  // added to every span
  bool unicode = false;
  bool unicode_sets = false;
  bool named_groups = false;
  uint32_t group_count = 0;
  // Capturing-group names: in order of first appearance, and as a set.
  std::vector<std::string_view> group_names;
  std::unordered_map<std::string_view, uint32_t> group_name_index;
  uint32_t depth = 0;
  StackBudget stack{};
  ZeqDiagnostic error;  // the first failure

  PatternParser(Arena& a, std::string_view t) : arena(a), text(t) {}
};

inline bool failed(const PatternParser& p) { return p.error.inner != nullptr; }

inline uint32_t unit_at(const PatternParser& p, uint32_t index) {
  return index < p.count ? p.units[index].value : kNoUnit;
}
inline uint32_t peek(const PatternParser& p, uint32_t ahead = 0) {
  return p.pos + ahead < p.count ? p.units[p.pos + ahead].value : kNoUnit;
}
inline bool at_end(const PatternParser& p) { return p.pos >= p.count; }
inline bool eat(PatternParser& p, uint32_t c) {
  if (peek(p) != c) return false;
  ++p.pos;
  return true;
}

// Byte offset (within the text) where unit `index` starts; the text's end past the last unit.
inline uint32_t unit_offset(const PatternParser& p, uint32_t index) {
  return index < p.count ? p.units[index].start : uint32_t(p.text.size());
}
// Absolute span of the units [from, to).
inline Span units_span(const PatternParser& p, uint32_t from, uint32_t to) {
  uint32_t start = unit_offset(p, from);
  uint32_t end = to > from ? p.units[to - 1].end : start;
  return Span{p.source_offset + start, p.source_offset + end};
}
// Absolute span from unit `from` to the current position.
inline Span span_from(const PatternParser& p, uint32_t from) { return units_span(p, from, p.pos); }

inline void fail(PatternParser& p, ZeqDiagnostic diagnostic) {
  if (!failed(p)) p.error = std::move(diagnostic);
}
inline void fail(PatternParser& p, PatternError kind, Span span, std::string_view arg = {}) {
  if (!failed(p)) p.error = pattern_error(kind, span, arg);
}

template <typename T>
T* new_node(PatternParser& p) {
  return arena_new<T>(p.arena);
}

inline bool is_decimal_digit(uint32_t c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_letter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline int hex_value(uint32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}
// The value of the four hex digits at unit `index`, or -1.
inline int hex4_at(const PatternParser& p, uint32_t index) {
  int v = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    int h = hex_value(unit_at(p, index + k));
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}
inline bool is_high_surrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool is_low_surrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline uint32_t join_surrogates(uint32_t high, uint32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// ---------------------------------------------------------------- pattern_parser.cpp

// The whole pattern over the state's units and modes: the tree, or null with `error` set.
const Pattern* parse_regexp_pattern(PatternParser& p);

// A disjunction up to (not including) ")" or the end.
void parse_disjunction(PatternParser& p, Disjunction& out);

// After a backslash (at `backslash`; `p.pos` at the unit after it): a character escape, written
// into `out`; false when the text is none (the position is then unchanged).
bool parse_character_escape(PatternParser& p, uint32_t backslash, Character& out);

// After a backslash, at one of d D s S w W: the class escape; null (position unchanged) otherwise.
const CharacterClassEscape* parse_class_escape(PatternParser& p, uint32_t backslash);

// Enters one level of nesting at the unit `opening`; false (with the error) past the limit.
bool enter_nesting(PatternParser& p, uint32_t opening);

// ---------------------------------------------------------------- group_names.cpp

// How a group name reads from the unit after "<".
struct GroupNameScan {
  enum Status : uint8_t { Ok, Empty, Unterminated, BadEscape, BadSurrogatePair } status;
  uint32_t name_start;  // unit index of the name's first unit
  uint32_t name_end;    // unit index just past the name
  uint32_t stop;        // Ok: the unit after ">"; otherwise the unit just past the offending text
  bool escaped;         // the name holds \u escapes
};
GroupNameScan scan_group_name(const PatternParser& p, uint32_t after_angle);

// The name's text with its escapes resolved (a slice of the pattern text when it has none).
std::string_view group_name_text(PatternParser& p, const GroupNameScan& scan);

// Counts the capturing groups, collects their names and refuses names that two groups of one
// match could both take.
void scan_capturing_groups(PatternParser& p);

// ---------------------------------------------------------------- character_class.cpp

// At "[": a character class in the form the mode asks for.
const CharacterClass* parse_character_class(PatternParser& p);

// ---------------------------------------------------------------- unicode_property.cpp

// After a backslash, at p or P: the property escape; null when it is none (outside unicode
// mode, position unchanged) or on an error.
const UnicodePropertyEscape* parse_unicode_property_escape(PatternParser& p, uint32_t backslash);

}  // namespace zeq::regular_expression
