// The printer's output bytes with indentation helpers. Single bytes must be ASCII; whole texts
// are appended as UTF-8.
//
// Appends are on the printer's hottest path, so the buffer keeps its own length inside a string
// sized to the capacity: the common case is one compare and one store, with no call.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/fatal.h"

namespace zeq {

[[noreturn]] void code_buffer_non_ascii(uint8_t byte);

struct CodeBuffer {
  // storage.size() is the capacity; only the first `length` bytes are output.
  std::string storage;
  size_t length = 0;
  uint32_t indent_width = 1;
  char indent_char = '\t';

  void print_ascii_byte(uint8_t b) {
    if (b >= 0x80) [[unlikely]] code_buffer_non_ascii(b);
    if (length == storage.size()) [[unlikely]] grow(1);
    storage.data()[length++] = char(b);
  }
  void print_str(std::string_view s) {
    size_t n = s.size();
    if (storage.size() - length < n) [[unlikely]] grow(n);
    char* dst = storage.data() + length;
    const char* src = s.data();
    // Names and punctuation are short: fixed-size overlapping copies avoid a library call.
    // Literal texts have a known size, and the compiler copies those inline by itself.
    if (__builtin_constant_p(n)) {
      std::memcpy(dst, src, n);
    } else if (n >= 8 && n <= 16) {
      std::memcpy(dst, src, 8);
      std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(dst, src, 4);
      std::memcpy(dst + n - 4, src + n - 4, 4);
    } else if (n >= 2 && n < 4) {
      std::memcpy(dst, src, 2);
      std::memcpy(dst + n - 2, src + n - 2, 2);
    } else if (n == 1) {
      dst[0] = src[0];
    } else if (n != 0) {
      std::memcpy(dst, src, n);
    }
    length += n;
  }
  void print_indent_chars(size_t count) {
    if (storage.size() - length < count) [[unlikely]] grow(count);
    char* dst = storage.data() + length;
    for (size_t i = 0; i < count; ++i) dst[i] = indent_char;
    length += count;
  }
  size_t len() const { return length; }
  bool empty() const { return length == 0; }
  uint8_t last_byte() const { return length == 0 ? 0 : uint8_t(storage[length - 1]); }
  std::string_view view() const { return {storage.data(), length}; }
  void clear() { length = 0; }
  void reserve(size_t n) {
    if (storage.size() < n) storage.resize(n);
  }
  std::string take() {
    storage.resize(length);
    length = 0;
    return std::move(storage);
  }
  void grow(size_t extra);
};

}  // namespace zeq
