// The printer's output bytes with indentation helpers. Single bytes must be ASCII; whole texts
// are appended as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal.h"

namespace zeq {

[[noreturn]] void code_buffer_non_ascii(uint8_t byte);

struct CodeBuffer {
  std::string bytes;
  uint32_t indent_width = 1;
  char indent_char = '\t';

  void print_ascii_byte(uint8_t b) {
    if (b >= 0x80) [[unlikely]] code_buffer_non_ascii(b);
    bytes.push_back(char(b));
  }
  void print_str(std::string_view s) { bytes.append(s); }
  void print_indent_chars(size_t count) { bytes.append(count, indent_char); }
  size_t len() const { return bytes.size(); }
  bool empty() const { return bytes.empty(); }
  uint8_t last_byte() const { return bytes.empty() ? 0 : uint8_t(bytes.back()); }
  std::string take() { return std::move(bytes); }
};

}  // namespace zeq
