// The printer's output bytes with indentation helpers. Single bytes must be ASCII; whole texts
// are appended as UTF-8.
//
// Appends are on the printer's hottest path, so the buffer keeps its own length and capacity over
// storage cleared only when it grows: the common case is one compare and one store, with no call.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "str/short_copy.h"

namespace zeq {

[[noreturn]] void code_buffer_non_ascii(uint8_t byte);

struct CodeBuffer {
  // Only the first `length` of the `capacity` bytes hold output. The storage is the string the
  // output is finally taken as, sized to its capacity, so that taking it copies nothing. Once
  // grown it holds at least 64 bytes, on the heap, so that moving the string keeps `bytes` valid.
  std::string storage;
  char* bytes = nullptr;  // storage.data(), read on every append
  size_t capacity = 0;
  size_t length = 0;
  uint32_t indent_width = 1;
  char indent_char = '\t';

  void print_ascii_byte(uint8_t b) {
    if (b >= 0x80) [[unlikely]] code_buffer_non_ascii(b);
    if (length == capacity) [[unlikely]] grow(1);
    bytes[length++] = char(b);
  }
  void print_str(std::string_view s) {
    size_t n = s.size();
    if (capacity - length < n) [[unlikely]] grow(n);
    char* dst = bytes + length;
    const char* src = s.data();
    // Literal texts have a known size, and the compiler copies those inline by itself.
    if (__builtin_constant_p(n))
      std::memcpy(dst, src, n);
    else
      copy_short_bytes(dst, src, n);
    length += n;
  }
  void print_indent_chars(size_t count) {
    // Indentation is rarely deeper than 16: two 8-byte stores write it, the bytes past `count`
    // stay in the spare capacity.
    size_t room = count < 16 ? 16 : count;
    if (capacity - length < room) [[unlikely]] grow(room);
    char* dst = bytes + length;
    if (count <= 16) {
      uint64_t fill = uint64_t(uint8_t(indent_char)) * 0x0101010101010101u;
      std::memcpy(dst, &fill, 8);
      std::memcpy(dst + 8, &fill, 8);
    } else {
      std::memset(dst, indent_char, count);
    }
    length += count;
  }
  size_t len() const { return length; }
  bool empty() const { return length == 0; }
  uint8_t last_byte() const { return length == 0 ? 0 : uint8_t(bytes[length - 1]); }
  std::string_view view() const { return {bytes, length}; }
  char* data() { return bytes; }
  void clear() { length = 0; }
  void reserve(size_t n) {
    if (capacity < n) grow(n - length);
  }
  // The output as a string; the buffer is left empty.
  std::string take() {
    storage.resize(length);
    std::string out = std::move(storage);
    storage = std::string();
    bytes = nullptr;
    capacity = length = 0;
    return out;
  }
  void grow(size_t extra);
};

}  // namespace zeq
