// Unicode property escapes: \p{...} and \P{...}, checked against the names and values that the
// Unicode data lists (names only; no character data is kept).
#include <algorithm>
#include <span>

#include "regular_expression/pattern_parser.h"
#include "regular_expression/unicode_property.h"

#include "regular_expression/property_names.inc"

namespace zeq::regular_expression {

namespace {

// A binary search, so the tables passed in must stay sorted in string_view order; a misplaced
// entry could be missed.
bool contains(std::span<const std::string_view> sorted, std::string_view name) {
  return std::binary_search(sorted.begin(), sorted.end(), name);
}

bool is_name_character(uint32_t c) { return is_ascii_letter(c) || c == '_'; }
bool is_value_character(uint32_t c) { return is_ascii_letter(c) || is_decimal_digit(c) || c == '_'; }

// The text of the units [from, to), all ASCII.
std::string_view units_text(const PatternParser& p, uint32_t from, uint32_t to) {
  uint32_t start = unit_offset(p, from);
  // `unit_offset` gives the text's end when `to` is past the last unit, so a run reaching the end
  // of the pattern can be sliced too.
  return p.text.substr(start, unit_offset(p, to) - start);
}

}  // namespace

bool is_general_category_value(std::string_view value) {
  return contains(property_names::kGeneralCategoryValues, value);
}
bool is_script_value(std::string_view value) { return contains(property_names::kScriptValues, value); }
bool is_binary_property(std::string_view name) { return contains(property_names::kBinaryProperties, name); }
bool is_property_of_strings(std::string_view name) { return contains(property_names::kStringProperties, name); }

bool is_valid_property_pair(std::string_view name, std::string_view value) {
  if (name == "General_Category" || name == "gc") return is_general_category_value(value);
  // Script_Extensions takes the Script values; the data lists no further ones.
  if (name == "Script" || name == "sc" || name == "Script_Extensions" || name == "scx") return is_script_value(value);
  return false;
}

// Tries name=value first, then falls back to a lone name or value. On success the position is just
// past "}"; on an error it stays where reading stopped, as the parse ends there.
const UnicodePropertyEscape* parse_unicode_property_escape(PatternParser& p, uint32_t backslash) {
  // Must come before the position moves: null without an error sends the caller on to other
  // readings.
  if (!p.unicode) return nullptr;
  auto* node = new_node<UnicodePropertyEscape>(p);
  node->negative = peek(p) == 'P';
  node->strings = false;
  node->has_value = false;
  ++p.pos;
  if (!eat(p, '{')) {
    fail(p, PatternError::Unterminated, span_from(p, backslash), "unicode property escape");
    return nullptr;
  }
  uint32_t name_start = p.pos;
  while (is_name_character(peek(p))) ++p.pos;
  uint32_t name_end = p.pos;
  bool read = false;
  if (name_end > name_start && peek(p) == '=') {
    ++p.pos;
    uint32_t value_start = p.pos;
    while (is_value_character(peek(p))) ++p.pos;
    // With \p{Lu=} no value follows "=", so `read` stays false. The lone reading then accepts Lu
    // and fails at "=", where "}" is required.
    if (p.pos > value_start) {
      std::string_view name = units_text(p, name_start, name_end);
      std::string_view value = units_text(p, value_start, p.pos);
      if (!is_valid_property_pair(name, value)) {
        fail(p, PatternError::InvalidUnicodeProperty, units_span(p, name_start, p.pos), "name");
        return nullptr;
      }
      node->name = name;
      node->value = value;
      node->has_value = true;
      read = true;
    }
  }
  if (!read) {
    // A lone name or value, read again from just after "{".
    p.pos = name_start;
    while (is_value_character(peek(p))) ++p.pos;
    if (p.pos == name_start) {
      fail(p, PatternError::Unterminated, span_from(p, backslash), "unicode property escape");
      return nullptr;
    }
    std::string_view lone = units_text(p, name_start, p.pos);
    Span lone_span = units_span(p, name_start, p.pos);
    // A lone Lu is stored as General_Category with value Lu, so it reads like the written-out
    // pair. An explicit gc=Lu keeps gc as its name.
    if (is_general_category_value(lone)) {
      node->name = std::string_view("General_Category");
      node->value = lone;
      node->has_value = true;
    } else if (is_binary_property(lone)) {
      node->name = lone;
    } else if (is_property_of_strings(lone)) {
      // The name is known, but properties of strings are accepted only in `unicode_sets` mode; a
      // separate error kind tells this from an unknown name.
      if (!p.unicode_sets) {
        fail(p, PatternError::InvalidUnicodePropertyOfStrings, lone_span, lone);
        return nullptr;
      }
      node->name = lone;
      node->strings = true;
    } else {
      fail(p, PatternError::InvalidUnicodeProperty, lone_span, "name and/or value");
      return nullptr;
    }
  }
  if (!eat(p, '}')) {
    fail(p, PatternError::Unterminated, span_from(p, backslash), "unicode property escape");
    return nullptr;
  }
  node->span = span_from(p, backslash);
  // A property of strings can match several characters at once, so it has no complement and \P is
  // refused. Testing after "}" lets a missing brace be reported first, and `p.pos - 1` keeps the
  // brace out of the span.
  if (node->negative && node->strings) {
    fail(p, PatternError::PropertyNameNotAllowed, units_span(p, name_start, p.pos - 1), node->name.view());
    return nullptr;
  }
  return node;
}

}  // namespace zeq::regular_expression
