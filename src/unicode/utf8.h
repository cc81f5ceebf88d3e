// Lenient UTF-8 decoding for the segmentation and width code: every byte that does not start a
// well-formed sequence (overlong forms, surrogates and values past U+10FFFF included) decodes on
// its own as an invalid unit, so any byte string can be walked without reading out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeq {

struct Utf8Unit {
  uint32_t cp;   // the code point, or the byte itself when !valid
  uint32_t len;  // bytes taken: 1 to 4
  bool valid;
};

// Decodes the unit at `pos` (pos < text.size()).
inline Utf8Unit decode_utf8(std::string_view text, size_t pos) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  const uint32_t b0 = s[pos];
  if (b0 < 0x80) return {b0, 1, true};
  const Utf8Unit bad{b0, 1, false};
  auto cont = [&](size_t i) -> int {
    return (pos + i < n && (s[pos + i] & 0xC0) == 0x80) ? int(s[pos + i] & 0x3F) : -1;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    const int c1 = cont(1);
    if (c1 < 0) return bad;
    return {((b0 & 0x1F) << 6) | uint32_t(c1), 2, true};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    const int c1 = cont(1);
    if (c1 < 0) return bad;
    if (b0 == 0xE0 && c1 < 0x20) return bad;   // overlong
    if (b0 == 0xED && c1 >= 0x20) return bad;  // surrogate
    const int c2 = cont(2);
    if (c2 < 0) return bad;
    return {((b0 & 0x0F) << 12) | (uint32_t(c1) << 6) | uint32_t(c2), 3, true};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const int c1 = cont(1);
    if (c1 < 0) return bad;
    if (b0 == 0xF0 && c1 < 0x10) return bad;   // overlong
    if (b0 == 0xF4 && c1 >= 0x10) return bad;  // past U+10FFFF
    const int c2 = cont(2);
    if (c2 < 0) return bad;
    const int c3 = cont(3);
    if (c3 < 0) return bad;
    return {((b0 & 0x07) << 18) | (uint32_t(c1) << 12) | (uint32_t(c2) << 6) | uint32_t(c3), 4,
            true};
  }
  return bad;
}

}  // namespace zeq
