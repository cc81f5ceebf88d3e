#include "binding/js_text.h"

#include <cstdint>
#include <cstring>

namespace zeq {

namespace {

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
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    uint64_t w[4];
    std::memcpy(w, p + i, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) & kHigh) break;
  }
  while (i < n && uint8_t(p[i]) < 0x80) ++i;
  return i;
}

void prepare_text(std::string& text, bool decode, JsText& out) {
  size_t i = ascii_prefix(text);
  size_t n = text.size();
  if (i == n) {
    out.form = TextForm::Latin1;
    return;
  }
  if (!decode) return;
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t units = i;
  char32_t max = 0;
  for (size_t k = i; k < n;) {
    if (p[k] < 0x80) {
      ++k;
      ++units;
      continue;
    }
    char32_t cp = 0;
    size_t len = decode_sequence(p + k, n - k, cp);
    if (len == 0) return;
    k += len;
    units += cp >= 0x10000 ? 2 : 1;
    if (cp > max) max = cp;
  }
  if (max <= 0xFF) {
    // Every sequence is two bytes that become one: written over the text from the front.
    char* w = text.data() + i;
    for (size_t k = i; k < n;) {
      if (p[k] < 0x80) {
        *w++ = char(p[k++]);
      } else {
        *w++ = char(uint8_t((p[k] & 0x1F) << 6 | (p[k + 1] & 0x3F)));
        k += 2;
      }
    }
    text.resize(size_t(w - text.data()));
    out.form = TextForm::Latin1;
    return;
  }
  out.wide = std::make_unique_for_overwrite<char16_t[]>(units);
  char16_t* w = out.wide.get();
  for (size_t k = 0; k < i; ++k) *w++ = char16_t(p[k]);
  for (size_t k = i; k < n;) {
    if (p[k] < 0x80) {
      *w++ = char16_t(p[k++]);
      continue;
    }
    char32_t cp = 0;
    k += decode_sequence(p + k, n - k, cp);
    if (cp >= 0x10000) {
      *w++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
      *w++ = char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      *w++ = char16_t(cp);
    }
  }
  out.wide_size = units;
  out.form = TextForm::Utf16;
  std::string().swap(text);  // no longer read
}

}  // namespace zeq
