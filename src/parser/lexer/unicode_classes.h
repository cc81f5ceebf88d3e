// Identifier classes of code points for the lexer.
#pragma once

#include <cstdint>

#include "unicode/unicode.h"

namespace zeq::lex {

constexpr bool cp_ascii_id_start(uint32_t c) {
  return c == '$' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool cp_id_start(uint32_t c) { return c < 128 ? cp_ascii_id_start(c) : is_id_start(c); }
// ID_Continue plus ZWNJ and ZWJ.
inline bool cp_id_continue(uint32_t c) {
  if (c < 128) return cp_ascii_id_start(c) || (c >= '0' && c <= '9');
  return c == 0x200C || c == 0x200D || is_id_continue(c);
}

}  // namespace zeq::lex
