// Block scanners of the lexer: each looks at 16 bytes at once and answers with one bit per byte.
// Every scanner has a portable form and, where the machine has a vector unit the compiler
// targets, a vector form; the lexer uses the best one the build allows (ZEQ_LEXER_PORTABLE forces
// the portable one), and the tests hold the two to the same answers.
//
// A block is only ever loaded where 16 bytes of the source are there to read: callers check the
// distance to the end first and copy a shorter tail into a zero-filled block.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(ZEQ_LEXER_PORTABLE)
#define ZEQ_LEXER_SSE2 1
#include <emmintrin.h>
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
#else
namespace scan = portable;
#endif

}  // namespace zeq::lex
