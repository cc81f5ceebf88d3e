// Conversions between doubles and JavaScript number text: the Number::toString text, the
// printer's shortest source form, small decimal digit writers and ToInt32.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zeq {

// Inline text of a number literal; never longer than its capacity.
struct NumberLiteralText {
  static constexpr uint32_t kCapacity = 31;
  char bytes[kCapacity] = {};
  uint8_t len = 0;

  std::string_view view() const { return {bytes, len}; }
};

// The ECMAScript Number::toString (radix 10) text of a finite value. `out` must hold at least 25
// bytes; returns the end of the written text.
char* write_ecmascript_number(double value, char* out);

// "NaN", "Infinity", "-Infinity", or the text of write_ecmascript_number.
std::string convert_number_to_string(double value);

// The shortest JavaScript source text of the value (decimal, hexadecimal or exponent form).
NumberLiteralText format_number_literal(double value);

// Writes the decimal digits right-aligned into `buf` and returns the index of the first one.
uint32_t format_u16_digits(uint16_t value, char (&buf)[5]);

// Writes the 1 to 9 digits of a value below 10^9 from the start of `buf`; returns their count.
uint32_t write_u32_digits(uint32_t value, char* buf);

// "00" to "99": two decimal digits per lookup.
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `value` so that they end just before `end`, two at a time;
// returns where they begin. The caller provides room for all of them.
template <typename Unsigned>
inline char* write_decimal_digits_before(Unsigned value, char* end) {
  char* p = end;
  while (value >= 100) {
    unsigned pair = unsigned(value % 100) * 2;
    value /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (value >= 10) {
    *--p = kDigitPairs[unsigned(value) * 2 + 1];
    *--p = kDigitPairs[unsigned(value) * 2];
  } else {
    *--p = char('0' + unsigned(value));
  }
  return p;
}

// ECMAScript ToInt32.
int32_t to_int32(double value);

}  // namespace zeq
