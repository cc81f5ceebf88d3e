#include "binding/js_text.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "str/utf8.h"

namespace zeq {

namespace {

// Blocks of 16 bytes or 16 units, with SSE2 where the machine has it (every x86-64) and plain
// words elsewhere.
#if defined(__SSE2__)
// Bit k set where byte k of the block at `p` is at or above 0x80.
inline unsigned high_bytes(const char* p) {
  return unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}
// Whether any of the 64 bytes at `p` is at or above 0x80: four blocks, one mask.
inline bool any_high_in_64(const char* p) {
  const auto* v = reinterpret_cast<const __m128i*>(p);
  __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                             _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
  return _mm_movemask_epi8(any) != 0;
}
inline void widen_block(const uint8_t* p, char16_t* w) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(v, zero));
}
// Writes the 16 units at `u` as bytes when all of them are ASCII.
inline bool narrow_ascii_block(const char16_t* u, char* w) {
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + 8));
  __m128i high = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(int16_t(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_packus_epi16(a, b));
  return true;
}
// The same for 32 units, with one test for all of them.
inline bool narrow_ascii_block32(const char16_t* u, char* w) {
  const auto* v = reinterpret_cast<const __m128i*>(u);
  __m128i a = _mm_loadu_si128(v), b = _mm_loadu_si128(v + 1), c = _mm_loadu_si128(v + 2), d = _mm_loadu_si128(v + 3);
  __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
  __m128i high = _mm_and_si128(any, _mm_set1_epi16(int16_t(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_packus_epi16(a, b));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 16), _mm_packus_epi16(c, d));
  return true;
}
#else
inline unsigned high_bytes(const char* p) {
  unsigned bits = 0;
  for (unsigned k = 0; k < 16; ++k) bits |= unsigned(uint8_t(p[k]) >> 7) << k;
  return bits;
}
inline bool any_high_in_64(const char* p) {
  uint64_t any = 0;
  for (unsigned k = 0; k < 64; k += 8) {
    uint64_t w;
    std::memcpy(&w, p + k, 8);
    any |= w;
  }
  return (any & 0x8080808080808080u) != 0;
}
inline void widen_block(const uint8_t* p, char16_t* w) {
  for (size_t k = 0; k < 16; ++k) w[k] = char16_t(p[k]);
}
inline bool narrow_ascii_block(const char16_t* u, char* w) {
  char16_t any = 0;
  for (size_t k = 0; k < 16; ++k) any |= u[k];
  if (any >= 0x80) return false;
  for (size_t k = 0; k < 16; ++k) w[k] = char(u[k]);
  return true;
}
inline bool narrow_ascii_block32(const char16_t* u, char* w) {
  return narrow_ascii_block(u, w) && narrow_ascii_block(u + 16, w + 16);
}
#endif

// Decodes one well-formed UTF-8 sequence at `p` (of at most `left` bytes, the first at or above
// 0x80); returns its length, or 0 when it is not well-formed (the host then replaces it, so such
// text goes to the host as UTF-8).
size_t decode_sequence(const uint8_t* p, size_t left, char32_t& cp) {
  uint8_t b0 = p[0];
  auto cont = [&](size_t k, uint8_t lo = 0x80, uint8_t hi = 0xBF) { return k < left && p[k] >= lo && p[k] <= hi; };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (!cont(1)) return 0;
    cp = char32_t(b0 & 0x1F) << 6 | (p[1] & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    if (!cont(1, lo, hi) || !cont(2)) return 0;
    cp = char32_t(b0 & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (!cont(1, lo, hi) || !cont(2) || !cont(3)) return 0;
    cp = char32_t(b0 & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    return 4;
  }
  return 0;
}

}  // namespace

size_t ascii_prefix(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  size_t i = 0;
  // Output is mostly ASCII through and through: 64 bytes a round, then the block that holds the
  // first high byte.
  while (i + 64 <= n && !any_high_in_64(p + i)) i += 64;
  for (; i + 16 <= n; i += 16) {
    if (unsigned high = high_bytes(p + i)) return i + size_t(__builtin_ctz(high));
  }
  while (i < n && uint8_t(p[i]) < 0x80) ++i;
  return i;
}

size_t utf16_to_utf8(const char16_t* units, size_t count, char* out) {
  char* w = out;
  size_t i = 0;
  while (i < count) {
    // Source text is mostly ASCII: 32 units at a time while they all are, then sixteen.
    while (i + 32 <= count && narrow_ascii_block32(units + i, w)) {
      w += 32;
      i += 32;
    }
    while (i + 16 <= count && narrow_ascii_block(units + i, w)) {
      w += 16;
      i += 16;
    }
    if (i == count) break;
    char32_t c = units[i++];
    if (c >= 0xD800 && c <= 0xDFFF) {
      // A pair makes one code point; a lone surrogate becomes U+FFFD.
      if (c <= 0xDBFF && i < count && units[i] >= 0xDC00 && units[i] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (units[i++] - 0xDC00);
      } else {
        c = 0xFFFD;
      }
    }
    w += write_utf8(c, w);
  }
  return size_t(w - out);
}

namespace {

// Writes the ASCII bytes [p, p + n) as UTF-16 units.
void widen_ascii(const uint8_t* p, size_t n, char16_t* w) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) widen_block(p + i, w + i);
  for (; i < n; ++i) w[i] = char16_t(p[i]);
}

}  // namespace

void prepare_text(std::string& text, JsText& out) {
  size_t n = text.size();
  size_t i = ascii_prefix(text);
  if (i == n) {
    out.form = TextForm::Latin1;
    return;
  }
  // One pass decodes into UTF-16 (never more units than bytes), ASCII runs a word at a time; the
  // text itself is only rewritten once all of it is known to be well-formed.
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  auto wide = std::make_unique_for_overwrite<char16_t[]>(n);
  char16_t* w = wide.get();
  widen_ascii(p, i, w);
  w += i;
  char32_t max = 0;
  for (size_t k = i; k < n;) {
    size_t run = ascii_prefix(std::string_view(text).substr(k));
    widen_ascii(p + k, run, w);
    w += run;
    k += run;
    if (k == n) break;
    char32_t cp = 0;
    size_t len = decode_sequence(p + k, n - k, cp);
    if (len == 0) return;
    k += len;
    if (cp >= 0x10000) {
      *w++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
      *w++ = char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      *w++ = char16_t(cp);
    }
    if (cp > max) max = cp;
  }
  size_t units = size_t(w - wide.get());
  if (max <= 0xFF) {
    // Every unit fits a byte: the text becomes its Latin-1 bytes, written over it from the front.
    for (size_t k = i; k < units; ++k) text[k] = char(uint8_t(wide[k]));
    text.resize(units);
    out.form = TextForm::Latin1;
    return;
  }
  out.wide = std::move(wide);
  out.wide_size = units;
  out.form = TextForm::Utf16;
  std::string().swap(text);  // no longer read
}

}  // namespace zeq
