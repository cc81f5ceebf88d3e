/*
 * Classifies ASCII by arithmetic and everything else by table lookup.
 */
#include "unicode/unicode.h"

#include "unicode/properties.h"

namespace zeq {

bool is_id_start(uint32_t cp) {
  // Unsigned wraparound rejects values below 'a': '@' gives 0x60 - 0x61, a huge number.
  if (cp < 0x80) return (cp | 0x20) - 'a' < 26;
  return unicode_id_start(cp);
}

bool is_id_continue(uint32_t cp) {
  if (cp < 0x80) return (cp | 0x20) - 'a' < 26 || cp - '0' < 10 || cp == '_';
  return unicode_id_continue(cp);
}

}  // namespace zeq
