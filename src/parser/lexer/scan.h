// Block scanners of the lexer: each looks at 16 bytes at once and answers with one bit per byte.
// Every scanner has a portable form and, where the compiler targets a vector unit, a vector form
// (ZEQ_LEXER_PORTABLE forces the portable ones); some have a further form for a later instruction
// set, which the lexer takes when the machine it runs on has it. The tests hold every form to the
// same answers.
//
// A block is only ever loaded where 16 bytes of the source are there to read: callers check the
// distance to the end first and copy a shorter tail into a zero-filled block.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(ZEQ_LEXER_PORTABLE)
#define ZEQ_LEXER_SSE2 1
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>
#endif

namespace zeq::lex {

inline constexpr uint32_t kBlockBytes = 16;
inline constexpr uint32_t kBlockAll = 0xFFFFu;

constexpr bool is_name_byte(uint8_t c) {
  return c == '$' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

namespace portable {

// 16 bytes of the source held for the scanners below.
struct Block {
  uint8_t bytes[kBlockBytes];
};

inline Block load_block(const uint8_t* p) {
  Block b;
  std::memcpy(b.bytes, p, kBlockBytes);
  return b;
}

// Bit i set when byte i is not `$`, `_`, an ASCII letter or digit.
inline uint32_t name_stops(const Block& b) {
  uint32_t m = 0;
  for (uint32_t i = 0; i < kBlockBytes; ++i) m |= uint32_t(!is_name_byte(b.bytes[i])) << i;
  return m;
}

// Bit i set when byte i is not a decimal digit.
inline uint32_t digit_stops(const Block& b) {
  uint32_t m = 0;
  for (uint32_t i = 0; i < kBlockBytes; ++i) m |= uint32_t(b.bytes[i] < '0' || b.bytes[i] > '9') << i;
  return m;
}

// Bit i set when byte i equals byte i of `text` (16 bytes).
inline uint32_t equal_bytes(const Block& b, const char* text) {
  uint32_t m = 0;
  for (uint32_t i = 0; i < kBlockBytes; ++i) m |= uint32_t(b.bytes[i] == uint8_t(text[i])) << i;
  return m;
}

}  // namespace portable

#if ZEQ_LEXER_SSE2
namespace sse2 {

struct Block {
  __m128i v;
};

inline Block load_block(const uint8_t* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }

// Ranges by signed comparison: adding 0x80 - lo moves [lo, lo + n) to the n smallest signed
// values, so one compare tests the range.
inline __m128i in_range(__m128i v, uint8_t lo, uint8_t n) {
  __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(char(0x80 - lo)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(char(0x80 + n)));
}

inline uint32_t name_stops(const Block& b) {
  __m128i letter = in_range(_mm_or_si128(b.v, _mm_set1_epi8(0x20)), 'a', 26);
  __m128i digit = in_range(b.v, '0', 10);
  __m128i other = _mm_or_si128(_mm_cmpeq_epi8(b.v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(b.v, _mm_set1_epi8('$')));
  __m128i name = _mm_or_si128(_mm_or_si128(letter, digit), other);
  return uint32_t(_mm_movemask_epi8(name)) ^ kBlockAll;
}

inline uint32_t digit_stops(const Block& b) {
  return uint32_t(_mm_movemask_epi8(in_range(b.v, '0', 10))) ^ kBlockAll;
}

inline uint32_t equal_bytes(const Block& b, const char* text) {
  __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b.v, t)));
}

}  // namespace sse2
namespace scan = sse2;

// Scanners for machines with SSSE3 (chosen once per lexer, see `lexer_init`): a byte shuffle
// classifies 16 bytes by their two nibbles in fewer steps.
#define ZEQ_LEXER_SSSE3 1
namespace ssse3 {

// Class bits by low nibble and by high nibble; a byte is a name byte when the two share a bit:
// 1 `$` (0x24), 2 digits (0x30-0x39), 4 0x41-0x4F and 0x61-0x6F, 8 0x50-0x5A and 0x70-0x7A,
// 16 `_` (0x5F). A byte of 0x80 or more shuffles to 0, so it never is one.
[[gnu::target("ssse3")]] inline uint32_t name_stops(const sse2::Block& b) {
  const __m128i by_low = _mm_setr_epi8(10, 14, 14, 14, 15, 14, 14, 14, 14, 14, 12, 4, 4, 4, 4, 20);
  const __m128i by_high = _mm_setr_epi8(0, 0, 1, 2, 4, 24, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0);
  __m128i low = _mm_shuffle_epi8(by_low, b.v);
  __m128i high = _mm_shuffle_epi8(by_high, _mm_and_si128(_mm_srli_epi16(b.v, 4), _mm_set1_epi8(0x0F)));
  return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(low, high), _mm_setzero_si128())));
}

// A set of up to four bytes below 0x80 with different low nibbles, as a shuffle table: each
// member at the index of its low nibble, 0xFF elsewhere. Shuffling the table by a block puts
// beside each byte the member with its low nibble, and the two are equal only for a member (a
// byte of 0x80 or more shuffles to 0).
struct MemberTable {
  uint8_t bytes[kBlockBytes];
};

constexpr MemberTable member_table(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  MemberTable t{};
  for (uint8_t& x : t.bytes) x = 0xFF;
  for (uint8_t m : {a, b, c, d}) {
    if (m >= 0x80 || (t.bytes[m & 0xF] != 0xFF && t.bytes[m & 0xF] != m)) throw "members must be ASCII with different low nibbles";
    t.bytes[m & 0xF] = m;
  }
  return t;
}

// Bit i set when byte i is a member of the set.
[[gnu::target("ssse3")]] inline uint32_t members(const sse2::Block& b, const MemberTable& set) {
  const __m128i table = _mm_loadu_si128(reinterpret_cast<const __m128i*>(set.bytes));
  return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_shuffle_epi8(table, b.v), b.v)));
}

}  // namespace ssse3
#else
namespace scan = portable;
#endif

}  // namespace zeq::lex
