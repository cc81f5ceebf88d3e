/*
 * Converts doubles to ECMAScript number text, to compact source literals and to 32-bit integers.
 * Both text forms start from the shortest round-trip digits, which write_ecmascript_number lays
 * out as plain or exponent notation. The literal path then tries other spellings of that text and
 * takes one only when it is strictly shorter. The integer conversion is separate and works
 * directly on the bits of the double.
 */
#include "ecmascript/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/fatal.h"

namespace zeq {

namespace {

// The shortest round-trip digits of a positive finite value and the decimal point position n,
// so that value = 0.d1...dk x 10^n.
struct ShortestDigits {
  char digits[20];
  uint32_t count;
  int32_t point;
};

// For 123.45 the text is "1.2345e+02", giving digits 12345 and point 3, that is 0.12345 x 10^3.
ShortestDigits shortest_digits(double magnitude) {
  // Scientific form without a precision gives the shortest digits that read back as the value,
  // the nearest of them, ties to even.
  char text[40];
  auto res = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  ZEQ_ASSERT(res.ec == std::errc(), "number text does not fit");
  ShortestDigits out{};
  const char* p = text;
  const char* end = res.ptr;
  while (p < end && *p != 'e') {
    if (*p != '.') out.digits[out.count++] = *p;
    ++p;
  }
  ZEQ_ASSERT(p < end && out.count > 0 && out.count <= 17, "unexpected number text");
  ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int32_t exponent = 0;
  while (p < end) exponent = exponent * 10 + (*p++ - '0');
  if (negative) exponent = -exponent;
  // Trailing zeros never belong to the shortest digits, but keep the invariant anyway.
  while (out.count > 1 && out.digits[out.count - 1] == '0') --out.count;
  // The scientific form has one digit before its point, while the stored form has none, so the
  // exponent goes up by one.
  out.point = exponent + 1;
  return out;
}

char* write_small_decimal(uint32_t value, char* out) {
  char tmp[10];
  uint32_t n = write_u32_digits(value, tmp);
  std::memcpy(out, tmp, n);
  return out + n;
}

constexpr uint32_t decimal_length(uint32_t v) {
  uint32_t n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// Working text of format_number_literal; bigger than the result so candidates can be built.
struct Candidate {
  char bytes[48];
  uint32_t len = 0;
  std::string_view view() const { return {bytes, len}; }
  void append(std::string_view s) {
    ZEQ_ASSERT(len + s.size() <= sizeof bytes, "number literal candidate overflow");
    std::memcpy(bytes + len, s.data(), s.size());
    len += uint32_t(s.size());
  }
  void append_decimal(uint32_t v) {
    char tmp[10];
    uint32_t n = write_u32_digits(v, tmp);
    append({tmp, n});
  }
  void append_signed(int32_t v) {
    if (v < 0) {
      append("-");
      // Widened before negating, because the lowest int32_t has no positive counterpart in 32
      // bits.
      append_decimal(uint32_t(-int64_t(v)));
    } else {
      append_decimal(uint32_t(v));
    }
  }
};

constexpr char kHexDigits[] = "0123456789abcdef";

// Number of hex digits of an integer value read as an unsigned 128-bit integer (saturating).
// Fills `out` with the hex digits when they fit.
uint32_t integer_hex_digits(double value, char* out, uint32_t out_cap) {
  // Below 2^64 the cast is exact, and the do-while still yields one digit for zero.
  if (value < 18446744073709551616.0) {
    uint64_t u = uint64_t(value);
    char tmp[16];
    uint32_t n = 0;
    do {
      tmp[n++] = kHexDigits[u & 15];
      u >>= 4;
    } while (u != 0);
    if (n <= out_cap)
      for (uint32_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    return n;
  }
  if (value >= 340282366920938463463374607431768211456.0) {
    // Saturated to 2^128 - 1.
    if (32 <= out_cap) std::memset(out, 'f', 32);
    // 32 digits plus "0x" exceed any decimal text of such a value (at most 22 characters), so
    // shortest_literal never picks the saturated digits.
    return 32;
  }
  int exp = 0;
  double frac = std::frexp(value, &exp);  // value = frac * 2^exp, 0.5 <= frac < 1
  uint64_t mantissa = uint64_t(std::ldexp(frac, 53));
  int shift = exp - 53;  // value = mantissa << shift, shift >= 11 here
  // Splitting the shift leaves whole hex zeros to append; the remainder is at most 3, so head
  // stays within 56 bits. For 2^64 the shift is 12: head has 14 digits and 3 zeros follow, 17 in
  // total.
  uint64_t head = mantissa << (shift % 4);
  uint32_t zeros = uint32_t(shift / 4);
  char tmp[16];
  uint32_t n = 0;
  while (head != 0) {
    tmp[n++] = kHexDigits[head & 15];
    head >>= 4;
  }
  uint32_t total = n + zeros;
  if (total <= out_cap) {
    for (uint32_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    std::memset(out + n, '0', zeros);
  }
  return total;
}

}  // namespace

// Fills the buffer from its end and returns the index of the first digit: 42 gives 3, with the
// digits in buf[3] and buf[4].
uint32_t format_u16_digits(uint16_t value, char (&buf)[5]) {
  uint32_t i = 5;
  uint32_t v = value;
  do {
    buf[--i] = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return i;
}

uint32_t write_u32_digits(uint32_t value, char* buf) {
  ZEQ_ASSERT(value < 1000000000u, "value has more than nine digits");
  uint32_t n = decimal_length(value);
  write_decimal_digits_before(value, buf + n);
  return n;
}

// Returns the end of the text and writes no terminator. The longest result is 25 characters: a
// sign, "0.", five zeros and 17 digits.
char* write_ecmascript_number(double value, char* out) {
  ZEQ_ASSERT(std::isfinite(value), "number text of a non-finite value");
  // Also catches negative zero, which is written without a sign and so must be handled before the
  // signbit test.
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  if (std::signbit(value)) {
    *out++ = '-';
    value = -value;
  }
  ShortestDigits d = shortest_digits(value);
  const int32_t k = int32_t(d.count);
  const int32_t n = d.point;
  // Integers of up to 21 digits: 1e20 is padded with zeros, while 1e21 has n = 22 and becomes
  // "1e+21".
  if (k <= n && n <= 21) {
    std::memcpy(out, d.digits, size_t(k));
    out += k;
    std::memset(out, '0', size_t(n - k));
    return out + (n - k);
  }
  // Here k > n, so at least one digit follows the point: 12.5 has k = 3 and n = 2.
  if (0 < n && n <= 21) {
    std::memcpy(out, d.digits, size_t(n));
    out += n;
    *out++ = '.';
    std::memcpy(out, d.digits + n, size_t(k - n));
    return out + (k - n);
  }
  // Covers values down to 0.000001 (n = -5); 1e-7 has n = -6 and falls through to the exponent
  // form.
  if (-5 <= n && n <= 0) {
    *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', size_t(-n));
    out += -n;
    std::memcpy(out, d.digits, size_t(k));
    return out + k;
  }
  *out++ = d.digits[0];
  if (k > 1) {
    *out++ = '.';
    std::memcpy(out, d.digits + 1, size_t(k - 1));
    out += k - 1;
  }
  *out++ = 'e';
  *out++ = n >= 1 ? '+' : '-';
  int32_t e = n - 1;
  return write_small_decimal(uint32_t(e < 0 ? -e : e), out);
}

std::string convert_number_to_string(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  char* end = write_ecmascript_number(value, buf);
  return std::string(buf, size_t(end - buf));
}

namespace {

// format_number_literal for a non-negative finite value.
Candidate shortest_literal(double value) {
  Candidate t;
  {
    char buf[32];
    char* end = write_ecmascript_number(value, buf);
    std::string_view s(buf, size_t(end - buf));
    // "0.5" becomes ".5"; a lone "0" is too short to match.
    if (s.size() >= 2 && s[0] == '0' && s[1] == '.') s.remove_prefix(1);
    size_t plus = s.find("e+");
    if (plus != std::string_view::npos) {
      t.append(s.substr(0, plus + 1));
      t.append(s.substr(plus + 2));
    } else {
      t.append(s);
    }
  }

  bool skip_trailing_zeros = false;
  if (std::trunc(value) == value) {
    char hex[40];
    uint32_t n = integer_hex_digits(value, hex, sizeof hex);
    if (2 + n < t.len) {
      t.len = 0;
      t.append("0x");
      t.append({hex, n});
      // Zeros at the end of a hex literal are not factors of ten, so the step below must not strip
      // them.
      skip_trailing_zeros = true;
    }
  } else if (t.len > 2 && t.bytes[0] == '.' && t.bytes[1] == '0') {
    // Moves the point behind the last digit: ".0001" has z = 3 and one digit left, giving "1e-4".
    // ".001" stays, as "1e-3" is no shorter.
    std::string_view s = t.view();
    uint32_t z = 0;
    while (1 + z < s.size() && s[1 + z] == '0') ++z;
    std::string_view r = s.substr(1 + z);
    Candidate c;
    c.append(r);
    c.append("e-");
    c.append_decimal(uint32_t(r.size()) + z);
    if (c.len < t.len) t = c;
  }

  if (!skip_trailing_zeros && t.len > 0 && t.bytes[t.len - 1] == '0') {
    std::string_view s = t.view();
    // "1000" becomes "1e3". A gain needs at least three zeros, which also protects "0" and texts
    // such as "1e100", whose zeros belong to the exponent.
    uint32_t k = 0;
    while (k < s.size() && s[s.size() - 1 - k] == '0') ++k;
    Candidate c;
    c.append(s.substr(0, s.size() - k));
    c.append("e");
    c.append_decimal(k);
    if (c.len < t.len) t = c;
  }

  {
    std::string_view s = t.view();
    size_t dot = s.find('.');
    size_t e = s.find('e');
    // Requiring a point also keeps out hex literals, where an 'e' may be a digit.
    if (dot != std::string_view::npos && e != std::string_view::npos && dot < e) {
      std::string_view i = s.substr(0, dot);
      std::string_view f = s.substr(dot + 1, e - dot - 1);
      std::string_view x = s.substr(e + 1);
      bool neg = !x.empty() && x[0] == '-';
      if (neg) x.remove_prefix(1);
      int32_t xv = 0;
      for (char ch : x) xv = xv * 10 + (ch - '0');
      if (neg) xv = -xv;
      Candidate c;
      c.append(i);
      c.append(f);
      c.append("e");
      // Dropping the point scales the digits up by their fraction length, so the exponent falls by
      // as much: "1.5e-7" becomes "15e-8".
      c.append_signed(xv - int32_t(f.size()));
      if (c.len < t.len) t = c;
    }
  }
  return t;
}

}  // namespace

NumberLiteralText format_number_literal(double value) {
  NumberLiteralText out;
  auto put = [&](std::string_view s) {
    ZEQ_ASSERT(out.len + s.size() <= NumberLiteralText::kCapacity, "number literal too long");
    for (char c : s) ZEQ_ASSERT(uint8_t(c) < 0x80, "non-ASCII byte in a number text");
    std::memcpy(out.bytes + out.len, s.data(), s.size());
    out.len = uint8_t(out.len + s.size());
  };
  if (std::isnan(value)) {
    put("NaN");
    return out;
  }
  if (std::isinf(value)) {
    put(value > 0 ? "Infinity" : "-Infinity");
    return out;
  }
  // The printer only passes non-negative values; a negative one gets the form of its magnitude,
  // since the unsigned hexadecimal form of a negative integer would be wrong.
  if (std::signbit(value) && value != 0) {
    put("-");
    value = -value;
  }
  Candidate t = shortest_literal(value == 0 ? 0.0 : value);
  put(t.view());
  return out;
}

// Truncates toward zero and keeps the result modulo 2^32, read as signed: 4294967301 gives 5, and
// 2147483648 gives -2147483648.
int32_t to_int32(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int32_t biased = int32_t((bits >> 52) & 0x7FF);
  if (biased == 0x7FF) return 0;  // NaN, infinities
  uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
  if (biased == 0) return 0;  // zero and subnormals (all below 1)
  mantissa |= uint64_t(1) << 52;
  const int32_t e = biased - 1075;  // value = mantissa * 2^e
  uint32_t low;
  if (e >= 32) {
    low = 0;  // 2^84 and above: every bit of the low word is zero
  } else if (e >= 0) {
    // Bits shifted out at the top are multiples of 2^32 and do not affect the low word.
    low = uint32_t(mantissa << e);
  } else if (e > -53) {
    low = uint32_t(mantissa >> -e);
  } else {
    // The magnitude is below 1 here; the separate case also keeps the shift count above under 64.
    low = 0;
  }
  // Negating as unsigned wraps instead of overflowing: -1.5 has low = 1, which becomes 0xFFFFFFFF,
  // or -1.
  if (negative) low = uint32_t(0) - low;
  return int32_t(low);
}

}  // namespace zeq
