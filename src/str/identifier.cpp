/*
 * Tests ASCII by unsigned subtraction, where values below a range wrap to huge numbers, before the
 * Unicode lookup.
 */
#include "str/identifier.h"

#include "unicode/unicode.h"

namespace zeq {

bool is_identifier_part(uint32_t cp) {
  if (cp < 0x80) return (cp | 0x20) - 'a' < 26 || cp - '0' < 10 || cp == '$' || cp == '_';
  if (cp == 0x200C || cp == 0x200D) return true;
  return is_id_continue(cp);
}

}  // namespace zeq
