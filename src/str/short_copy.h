// Copying the short texts that names and punctuation are made of.
#pragma once

#include <cstddef>
#include <cstring>

namespace zeq {

// Copies n bytes from src to dst (not overlapping). Up to 32 bytes go as at most two fixed-size
// moves that overlap each other, reading and writing only inside both texts, without a library
// call; longer texts through memcpy.
//
// Inlined where the source is a small local buffer, GCC checks size classes the length cannot
// reach against that buffer and warns; every move stays inside [src, src + n).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
inline void copy_short_bytes(char* dst, const char* src, size_t n) {
  if (n > 32) [[unlikely]] {
    std::memcpy(dst, src, n);
  } else if (n > 16) {
    std::memcpy(dst, src, 16);
    std::memcpy(dst + n - 16, src + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(dst, src, 2);
    std::memcpy(dst + n - 2, src + n - 2, 2);
  } else if (n == 1) {
    dst[0] = src[0];
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace zeq
