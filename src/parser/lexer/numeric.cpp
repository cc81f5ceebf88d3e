// Numeric literals: scanning, separators, legacy octal, and their values.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "parser/lexer/lexer_internal.h"

namespace zeq {

using namespace lex;

namespace lex {

namespace {

enum class DigitsResult : uint8_t { Ok, Failed };

inline bool at(const Lexer& L, uint8_t c) { return L.cur < L.source_end && *L.cur == c; }

// A separator not followed by a valid digit: "Unexpected end of file" at the source end, else
// "Invalid Character" with the character, over the empty span at it.
void separator_error(Lexer& L) {
  uint32_t pos = L.offset();
  if (L.cur == L.source_end) {
    push_error(L, ParseErrorKind::UnexpectedEnd, Span{pos, pos});
    return;
  }
  invalid_character_at(L, L.cur, Span{pos, pos});
}

// Decimal digits with separators, after a first digit.
DigitsResult decimal_digits(Lexer& L) {
  const uint8_t* end = L.source_end;
  for (;;) {
    while (L.cur < end && is_digit(*L.cur)) ++L.cur;
    if (L.cur < end && *L.cur == '_') {
      L.token_flags |= kTokenFlagSeparator;
      ++L.cur;
      if (L.cur < end && is_digit(*L.cur)) continue;
      separator_error(L);
      return DigitsResult::Failed;
    }
    return DigitsResult::Ok;
  }
}

// After `e`/`E` and an optional sign.
DigitsResult exponent_digits(Lexer& L) {
  if (L.cur == L.source_end || !is_digit(*L.cur)) {
    separator_error(L);
    return DigitsResult::Failed;
  }
  ++L.cur;
  return decimal_digits(L);
}

// An identifier character directly after a number ends lexing.
TokenKind end_check(Lexer& L, TokenKind kind) {
  const uint8_t* end = L.source_end;
  if (L.cur == end) return kind;
  uint8_t b = *L.cur;
  uint32_t len = 1;
  bool bad;
  if (b < 0x80) {
    bad = ascii_id_part(b);
  } else {
    bad = cp_id_start(decode_utf8(L.cur, end, &len));
  }
  if (!bad) return kind;
  const uint8_t* p = L.cur + len;
  while (p < end) {
    if (*p < 0x80) {
      if (!ascii_id_start(*p)) break;
      ++p;
    } else {
      uint32_t n;
      if (!cp_id_start(decode_utf8(p, end, &n))) break;
      p += n;
    }
  }
  push_error(L, ParseErrorKind::InvalidNumberEnd, Span{L.offset(), L.offset(p)});
  L.cur = end;
  return TokenKind::Eof;
}

TokenKind exponent(Lexer& L, TokenKind kind_if_plain) {
  // The cursor is on `e`/`E`.
  ++L.cur;
  TokenKind kind = kind_if_plain;
  if (at(L, '-')) {
    ++L.cur;
    if (kind == TokenKind::PositiveExponential) kind = TokenKind::NegativeExponential;
  } else if (at(L, '+')) {
    ++L.cur;
  }
  if (exponent_digits(L) == DigitsResult::Failed) return kind;
  return end_check(L, kind);
}

inline bool at_exponent(const Lexer& L) { return at(L, 'e') || at(L, 'E'); }

constexpr bool is_base_digit(uint8_t c, uint32_t base) {
  switch (base) {
    case 2:
      return c == '0' || c == '1';
    case 8:
      return c >= '0' && c <= '7';
    default:
      return is_hex_digit(c);
  }
}

// The cursor is on the prefix letter.
TokenKind prefixed_integer(Lexer& L, uint32_t base, TokenKind kind, TokenKind big_kind) {
  const uint8_t* end = L.source_end;
  ++L.cur;
  auto fail = [&] {
    if (L.cur == end) push_error(L, ParseErrorKind::UnexpectedEnd, Span{L.offset(), L.offset()});
    else invalid_character_at(L, L.cur);
    L.cur = end;
    return TokenKind::Eof;
  };
  if (L.cur == end || !is_base_digit(*L.cur, base)) return fail();
  for (;;) {
    while (L.cur < end && is_base_digit(*L.cur, base)) ++L.cur;
    if (L.cur < end && *L.cur == '_') {
      L.token_flags |= kTokenFlagSeparator;
      ++L.cur;
      if (L.cur < end && is_base_digit(*L.cur, base)) continue;
      return fail();
    }
    break;
  }
  if (at(L, 'n')) {
    ++L.cur;
    return end_check(L, big_kind);
  }
  return end_check(L, kind);
}

TokenKind legacy_octal_or_decimal(Lexer& L) {
  const uint8_t* end = L.source_end;
  TokenKind kind = TokenKind::Octal;
  while (L.cur < end && is_digit(*L.cur)) {
    if (*L.cur >= '8') kind = TokenKind::Decimal;
    ++L.cur;
  }
  if (kind == TokenKind::Decimal) {
    if (at(L, '.')) {
      ++L.cur;
      return read_fraction(L);
    }
    if (at_exponent(L)) return exponent(L, TokenKind::PositiveExponential);
  }
  return end_check(L, kind);
}

}  // namespace

TokenKind read_fraction(Lexer& L) {
  if (L.cur < L.source_end && is_digit(*L.cur)) {
    ++L.cur;
    if (decimal_digits(L) == DigitsResult::Failed) return TokenKind::Float;
  }
  if (at_exponent(L)) return exponent(L, TokenKind::Float);
  return end_check(L, TokenKind::Float);
}

[[gnu::always_inline]] inline TokenKind scan_decimal(Lexer& L) {
  ++L.cur;
  if (decimal_digits(L) == DigitsResult::Failed) return TokenKind::Decimal;
  if (L.cur == L.source_end) return TokenKind::Decimal;
  switch (*L.cur) {
    case 'n':
      ++L.cur;
      return end_check(L, TokenKind::DecimalBigInt);
    case '.':
      ++L.cur;
      return read_fraction(L);
    case 'e':
    case 'E':
      return exponent(L, TokenKind::PositiveExponential);
    default:
      return end_check(L, TokenKind::Decimal);
  }
}

[[gnu::always_inline]] inline TokenKind scan_zero(Lexer& L) {
  ++L.cur;
  if (L.cur == L.source_end) return TokenKind::Decimal;
  switch (*L.cur) {
    case 'b':
    case 'B':
      return prefixed_integer(L, 2, TokenKind::Binary, TokenKind::BinaryBigInt);
    case 'o':
    case 'O':
      return prefixed_integer(L, 8, TokenKind::Octal, TokenKind::OctalBigInt);
    case 'x':
    case 'X':
      return prefixed_integer(L, 16, TokenKind::Hex, TokenKind::HexBigInt);
    case 'e':
    case 'E':
      return exponent(L, TokenKind::PositiveExponential);
    case 'n':
      ++L.cur;
      return end_check(L, TokenKind::DecimalBigInt);
    case '.':
      ++L.cur;
      return read_fraction(L);
    default:
      if (is_digit(*L.cur)) return legacy_octal_or_decimal(L);
      return end_check(L, TokenKind::Decimal);
  }
}

namespace {

// Bytes after the digits of an integer that need the general reading: a fraction, an exponent,
// `n`, a separator, a prefix letter, and anything else that may continue a name.
constexpr ByteClass kIntegerEndCheck = make_class([](int c) { return ascii_id_part(c) || c == '.' || c >= 0x80; });

// From the token start, the number in full.
[[gnu::noinline]] TokenWords read_number_general(Lexer& L) {
  return finish_words(L, *L.cur == '0' ? scan_zero(L) : scan_decimal(L));
}

// Bytes after the digits of a fraction that need the general reading: an exponent, a separator,
// and anything else that may continue a name.
constexpr ByteClass kFractionEndCheck = make_class([](int c) { return ascii_id_part(c) || c >= 0x80; });

// The number whose integer digits end at p (before the end): most are integers or short
// fractions followed by punctuation, read here from one block each.
[[gnu::always_inline]] inline TokenWords read_number_after_digits(Lexer& L, const uint8_t* p) {
  if (!kIntegerEndCheck[*p]) [[likely]] {
    L.cur = p;
    return finish_words(L, TokenKind::Decimal);
  }
  const uint8_t* fraction = p + 1;
  if (*p != '.' || L.source_end - fraction < kBlockBytes) return read_number_general(L);
  const uint32_t stops = scan::digit_stops(scan::load_block(fraction));
  if (stops == 0) return read_number_general(L);
  const uint8_t* q = fraction + __builtin_ctz(stops);
  if (kFractionEndCheck[*q]) return read_number_general(L);
  L.cur = q;
  return finish_words(L, TokenKind::Float);
}

}  // namespace

TokenWords read_decimal_token(Lexer& L) {
  const uint8_t* start = L.cur;
  if (L.source_end - start < kBlockBytes) [[unlikely]]
    return read_number_general(L);
  const uint32_t stops = scan::digit_stops(scan::load_block(start));
  if (stops == 0) [[unlikely]]
    return read_number_general(L);
  return read_number_after_digits(L, start + __builtin_ctz(stops));
}

TokenWords read_zero_token(Lexer& L) {
  const uint8_t* p = L.cur + 1;
  if (p == L.source_end || is_digit(*p)) [[unlikely]]
    return read_number_general(L);
  return read_number_after_digits(L, p);
}

}  // namespace lex

namespace {

constexpr uint32_t digit_value(char c) { return hex_value(uint8_t(c)); }

// Accumulates into 64 bits; the caller guarantees the digits fit.
uint64_t accumulate(std::string_view digits, uint32_t base) {
  uint64_t v = 0;
  for (char c : digits) {
    if (c == '_') continue;
    v = v * base + digit_value(c);
  }
  return v;
}

// Long power-of-two-radix digit strings: at most 55 significant bits are kept, the rest go
// into a sticky bit, so the one conversion to double rounds correctly.
double long_radix_value(std::string_view digits, uint32_t bits_per_digit) {
  uint64_t value = 0;
  uint32_t scale = 0;
  uint64_t sticky = 0;
  constexpr uint64_t kLimit = uint64_t(1) << 54;
  for (char c : digits) {
    if (c == '_') continue;
    uint32_t d = digit_value(c);
    for (int i = int(bits_per_digit) - 1; i >= 0; --i) {
      uint64_t bit = (d >> i) & 1;
      if (value < kLimit) {
        value = (value << 1) | bit;
      } else {
        ++scale;
        sticky |= bit;
      }
    }
    if (scale >= 1024) return std::numeric_limits<double>::infinity();
  }
  return std::ldexp(double(value | sticky), int(scale));
}

std::string_view strip_separators(std::string_view text, char* buffer) {
  size_t n = 0;
  for (char c : text)
    if (c != '_') buffer[n++] = c;
  return {buffer, n};
}

// from_chars reports a range error for magnitudes beyond the double range; such text denotes
// Infinity when its leading digit sits at or above 10^0 after the exponent, else 0.
double out_of_range_value(std::string_view text) {
  int64_t first_digit_pos = 0;  // power of ten of the first non-zero digit
  bool seen_point = false;
  bool found = false;
  int64_t int_digits = 0;
  int64_t zeros_after_point = 0;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      seen_point = true;
      continue;
    }
    if (c == 'e' || c == 'E') break;
    if (!found) {
      if (c != '0') {
        found = true;
        if (!seen_point) int_digits = 1;
      } else if (seen_point) {
        ++zeros_after_point;
      }
    } else if (!seen_point) {
      ++int_digits;
    }
  }
  first_digit_pos = found ? (int_digits > 0 ? int_digits - 1 : -(zeros_after_point + 1)) : 0;
  int64_t exp = 0;
  bool negative = false;
  if (i < text.size()) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < text.size(); ++i) {
      if (exp < 100000000) exp = exp * 10 + (text[i] - '0');
    }
  }
  if (negative) exp = -exp;
  return first_digit_pos + exp >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Digits with an optional fraction and exponent whose digits form an integer below 2^53 and whose
// power of ten is at most 22: both are exact doubles, so one multiplication or division rounds
// correctly. Most literals in real code are of this form; the rest go to the full conversion.
bool simple_decimal_value(std::string_view text, double* out) {
  static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = text.data();
  const char* end = p + text.size();
  uint64_t mantissa = 0;
  int digits = 0;  // significant digits taken into the mantissa
  int exp10 = 0;
  bool any = false;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    any = true;
    if (mantissa == 0 && *p == '0') continue;
    if (++digits > 19) return false;
    mantissa = mantissa * 10 + uint64_t(*p - '0');
  }
  if (p < end && *p == '.') {
    for (++p; p < end && *p >= '0' && *p <= '9'; ++p) {
      any = true;
      --exp10;
      if (mantissa == 0 && *p == '0') continue;
      if (++digits > 19) return false;
      mantissa = mantissa * 10 + uint64_t(*p - '0');
    }
  }
  if (!any) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end) return false;
    int e = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      if (e > 10000) return false;
      e = e * 10 + (*p - '0');
    }
    exp10 += negative ? -e : e;
  }
  if (p != end) return false;
  if (mantissa == 0) {
    *out = 0.0;
    return true;
  }
  if (mantissa > (uint64_t(1) << 53) || exp10 < -22 || exp10 > 22) return false;
  double m = double(mantissa);
  *out = exp10 < 0 ? m / kPow10[-exp10] : m * kPow10[exp10];
  return true;
}

bool decimal_text_value(std::string_view text, double* out) {
  if (simple_decimal_value(text, out)) return true;
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range && r.ptr == text.data() + text.size()) {
    *out = out_of_range_value(text);
    return true;
  }
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  *out = v;
  return true;
}

// Decimal text without separators, in a stack buffer for short text and the heap otherwise.
template <typename Fn>
auto with_stripped(std::string_view text, bool has_separator, Fn fn) {
  if (!has_separator) return fn(text);
  char small[128];
  if (text.size() <= sizeof(small)) return fn(strip_separators(text, small));
  std::string big(text.size(), '\0');
  return fn(strip_separators(text, big.data()));
}

}  // namespace

double number_value(std::string_view text, TokenKind kind, bool has_separator) {
  switch (kind) {
    case TokenKind::Decimal: {
      if (text.size() <= 19) return double(accumulate(text, 10));
      double v = 0;
      bool ok = with_stripped(text, has_separator, [&](std::string_view t) { return decimal_text_value(t, &v); });
      ZEQ_ASSERT(ok, "decimal literal text does not convert");
      return v;
    }
    case TokenKind::Binary:
    case TokenKind::Octal:
    case TokenKind::Hex: {
      uint32_t base = kind == TokenKind::Binary ? 2 : kind == TokenKind::Octal ? 8 : 16;
      uint32_t bits = kind == TokenKind::Binary ? 1 : kind == TokenKind::Octal ? 3 : 4;
      uint32_t limit = kind == TokenKind::Binary ? 64 : kind == TokenKind::Octal ? 21 : 16;
      ZEQ_ASSERT(text.size() >= 2 && text[0] == '0', "prefixed literal text");
      bool legacy = kind == TokenKind::Octal && text[1] != 'o' && text[1] != 'O';
      std::string_view digits = text.substr(legacy ? 1 : 2);
      if (digits.size() <= limit) return double(accumulate(digits, base));
      return long_radix_value(digits, bits);
    }
    default:
      fatal("number_value called for a non-integer token kind");
  }
}

bool float_value(std::string_view text, bool has_separator, double* out) {
  return with_stripped(text, has_separator, [&](std::string_view t) { return decimal_text_value(t, out); });
}

namespace {

// Arbitrary-precision magnitude in base 2^32 limbs, least significant first.
struct BigMagnitude {
  std::vector<uint32_t> limbs;

  void mul_add(uint32_t mul, uint32_t add) {
    uint64_t carry = add;
    for (uint32_t& limb : limbs) {
      uint64_t v = uint64_t(limb) * mul + carry;
      limb = uint32_t(v);
      carry = v >> 32;
    }
    if (carry) limbs.push_back(uint32_t(carry));
  }
  // Divides in place; returns the remainder.
  uint32_t div_small(uint32_t d) {
    uint64_t rem = 0;
    for (size_t i = limbs.size(); i-- > 0;) {
      uint64_t cur = (rem << 32) | limbs[i];
      limbs[i] = uint32_t(cur / d);
      rem = cur % d;
    }
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    return uint32_t(rem);
  }
};

}  // namespace

ArenaStr bigint_literal_value(std::string_view text, TokenKind base_kind, bool has_separator, Arena& arena) {
  uint32_t base;
  switch (base_kind) {
    case TokenKind::Decimal:
    case TokenKind::DecimalBigInt:
      if (!has_separator) return ArenaStr(text);
      {
        StringBuilder sb = StringBuilder::with_capacity(arena, text.size());
        for (char c : text)
          if (c != '_') sb.push_byte(c);
        return sb.finish();
      }
    case TokenKind::Binary:
    case TokenKind::BinaryBigInt:
      base = 2;
      break;
    case TokenKind::Octal:
    case TokenKind::OctalBigInt:
      base = 8;
      break;
    case TokenKind::Hex:
    case TokenKind::HexBigInt:
      base = 16;
      break;
    default:
      fatal("bigint_literal_value called for a non-integer token kind");
  }
  ZEQ_ASSERT(text.size() >= 3, "big integer text without digits");
  BigMagnitude m;
  for (char c : text.substr(2)) {
    if (c == '_') continue;
    uint8_t b = uint8_t(c);
    ZEQ_ASSERT(is_base_digit(b, base), "big integer digit outside its radix");
    m.mul_add(base, digit_value(c));
  }
  // Groups of nine decimal digits, least significant first.
  std::vector<uint32_t> groups;
  while (!m.limbs.empty()) groups.push_back(m.div_small(1000000000u));
  if (groups.empty()) return ArenaStr("0");
  StringBuilder sb = StringBuilder::with_capacity(arena, groups.size() * 9);
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof(buf), groups.back());
  sb.append_text(std::string_view(buf, size_t(r.ptr - buf)));
  for (size_t i = groups.size() - 1; i-- > 0;) {
    auto r2 = std::to_chars(buf, buf + sizeof(buf), groups[i]);
    size_t n = size_t(r2.ptr - buf);
    for (size_t z = n; z < 9; ++z) sb.push_byte('0');
    sb.append_text(std::string_view(buf, n));
  }
  return sb.finish();
}

}  // namespace zeq
