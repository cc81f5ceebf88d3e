// The units the pattern parser walks: one per character of the literal's text, or two (a
// surrogate pair) for a character past U+FFFF outside unicode mode.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zeq::regular_expression {

struct CodePointUnit {
  uint32_t start;  // byte offset of the character's first byte within the text
  uint32_t end;    // byte offset just after the character
  uint32_t value;  // code point, or one UTF-16 code unit
  uint8_t kind;    // 0: written as itself (all that pattern and flag text produce)
};

inline constexpr bool is_scalar_value(uint32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

// Reads UTF-8 text into units: code points with `unicode`, UTF-16 units otherwise. A byte that
// starts no well-formed sequence is one unit of U+FFFD.
void read_literal_code_points(std::string_view text, bool unicode, std::vector<CodePointUnit>& out);

}  // namespace zeq::regular_expression
