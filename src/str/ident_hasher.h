// Identifier names with their 32-bit hash, computed once and used as the key of name maps.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "allocator/arena_str.h"

namespace zeq {

namespace ident_hash_detail {
inline uint32_t read_u32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}
inline uint32_t fold(uint64_t x) { return uint32_t(x >> 32) ^ uint32_t(x); }
inline constexpr uint32_t K1 = 0x9E3779B9u;
inline constexpr uint32_t K2 = 0x85EBCA6Bu;
}  // namespace ident_hash_detail

// Reads at most four words whatever the length: constant time.
inline uint32_t hash_identifier(std::string_view s) {
  using namespace ident_hash_detail;
  const size_t n = s.size();
  const char* p = s.data();
  if (n == 0) return 0;
  if (n < 4) {
    uint32_t b = uint32_t(uint8_t(p[0])) << 16 | uint32_t(uint8_t(p[n / 2])) << 8 | uint32_t(uint8_t(p[n - 1]));
    return fold(uint64_t(b ^ K1) * uint64_t(b ^ K2));
  }
  if (n <= 8) return fold(uint64_t(read_u32(p + n - 4) ^ K2) * uint64_t(read_u32(p) ^ K1));
  if (n <= 16)
    return fold(uint64_t(read_u32(p + n - 4) ^ K2) * uint64_t(read_u32(p) ^ read_u32(p + n / 2 - 2) ^ K1));
  return fold(uint64_t(read_u32(p + n - 4) ^ read_u32(p + (2 * n) / 3) ^ K2) *
              uint64_t(read_u32(p) ^ read_u32(p + n / 3) ^ K1));
}

struct HashedName {
  // The hash sits in the text's tail padding: names are in every identifier node and symbol,
  // and this keeps them at two words.
  [[no_unique_address]] ArenaStr text;
  uint32_t hash = 0;

  static HashedName make(ArenaStr text) { return {text, hash_identifier(text.view())}; }
  std::string_view view() const { return text.view(); }
};

static_assert(sizeof(HashedName) == 2 * sizeof(void*) || sizeof(void*) < 8, "HashedName packs its hash into the text's padding");

inline bool is_same_identifier(const HashedName& a, const HashedName& b) {
  return a.text.len == b.text.len && a.hash == b.hash &&
         (a.text.len == 0 || std::memcmp(a.text.ptr, b.text.ptr, a.text.len) == 0);
}

}  // namespace zeq
