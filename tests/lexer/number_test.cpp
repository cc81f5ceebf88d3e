/*
 * Checks that numeric literals get the right token kind, span and separator flag, and that their
 * text converts to the exact value. Sources are lexed first; the token's text then goes to
 * number_value, float_value or bigint_literal_value according to its kind, though some tests pass
 * literal text straight to a converter. Conversions receive the text as written, with prefix and
 * separators, and need the separator flag to match it. Doubles are compared for equality, so a
 * result one rounding step off fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <limits>

#include "lex_util.h"

namespace zeq {
namespace {

using test::lex_all;

// Chooses the conversion by kind: literals with a dot or an exponent go to float_value, which
// reports success and writes through a pointer, and the others to number_value.
double value_of(const test::Lexed& l, const Token& t) {
  std::string_view text = l.text(t);
  if (t.kind == TokenKind::Float || t.kind == TokenKind::PositiveExponential ||
      t.kind == TokenKind::NegativeExponential) {
    // A start value that no literal can have, since a literal carries no sign, so a result that
    // was not written does not pass for 0.
    double v = -1;
    EXPECT_TRUE(float_value(text, t.has_separator, &v)) << text;
    return v;
  }
  return number_value(text, t.kind, t.has_separator);
}

TEST(Numbers, KindsAndValues) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* source;
    // A dot decides the kind before the exponent does: "1e-7" is NegativeExponential, but
    // "0.0000001e-5" is Float. A leading zero means octal unless an 8 or 9 follows: "017" is 15,
    // while "0189" is decimal 189.
    TokenKind kind;
    // Too large a value becomes infinity and too small a one 0. 2e-324 is below half of the
    // smallest subnormal double, about 4.9e-324, and so rounds to 0.
    double value;
    bool separator;
  } const cases[] = {
      {"0", TokenKind::Decimal, 0, false},
      {"42", TokenKind::Decimal, 42, false},
      {"0x10", TokenKind::Hex, 16, false},
      {"0XfF", TokenKind::Hex, 255, false},
      {"0b101", TokenKind::Binary, 5, false},
      {"0o17", TokenKind::Octal, 15, false},
      {"017", TokenKind::Octal, 15, false},
      {"08", TokenKind::Decimal, 8, false},
      {"0189", TokenKind::Decimal, 189, false},
      {"09.5", TokenKind::Float, 9.5, false},
      {"08E5", TokenKind::PositiveExponential, 800000, false},
      {"1_000", TokenKind::Decimal, 1000, true},
      {"0x1_0", TokenKind::Hex, 16, true},
      {"1.5", TokenKind::Float, 1.5, false},
      {".5", TokenKind::Float, 0.5, false},
      {"1.", TokenKind::Float, 1, false},
      {"1.5e3", TokenKind::Float, 1500, false},
      {"1e3", TokenKind::PositiveExponential, 1000, false},
      {"1e+3", TokenKind::PositiveExponential, 1000, false},
      {"0E5", TokenKind::PositiveExponential, 0, false},
      {"1e-3", TokenKind::NegativeExponential, 0.001, false},
      {"1e-7", TokenKind::NegativeExponential, 1e-7, false},
      {"0.0000001e-5", TokenKind::Float, 1e-12, false},
      {"1e400", TokenKind::PositiveExponential, inf, false},
      {"1e-400", TokenKind::NegativeExponential, 0, false},
      {"2e-324", TokenKind::NegativeExponential, 0, false},
      {"0.00001e-320", TokenKind::Float, 0, false},
      {"123.4e307", TokenKind::Float, inf, false},
      {"1_0.2_5e1_0", TokenKind::Float, 10.25e10, true},
      // 19 digits through the 64-bit integer, 20 through the decimal conversion.
      {"9007199254740993123", TokenKind::Decimal, 9007199254740993123.0, false},
      {"90071992547409931234", TokenKind::Decimal, 90071992547409931234.0, false},
      // 17 hex digits F: the nearest double to 16^17 - 1 is 16^17.
      {"0xFFFFFFFFFFFFFFFFF", TokenKind::Hex, 295147905179352825856.0, false},
      // 2^53 + 1 in 54 binary digits rounds to even (2^53); 2^53 + 3 rounds up.
      {"0b100000000000000000000000000000000000000000000000000001", TokenKind::Binary, 9007199254740992.0, false},
      {"0b100000000000000000000000000000000000000000000000000011", TokenKind::Binary, 9007199254740996.0, false},
      // 2^64 + 2^11 + 1 in 65 binary digits: just above the halfway point, rounds up.
      {"0b10000000000000000000000000000000000000000000000000000100000000001", TokenKind::Binary,
       18446744073709555712.0, false},
      // The same without the last bit: halfway, ties to even (down).
      {"0b10000000000000000000000000000000000000000000000000000100000000000", TokenKind::Binary,
       18446744073709551616.0, false},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    ASSERT_EQ(l->tokens.size(), 2u) << c.source;
    const Token& t = l->tokens[0];
    EXPECT_EQ(t.kind, c.kind) << c.source;
    EXPECT_EQ(t.end, std::string_view(c.source).size()) << c.source;
    EXPECT_EQ(t.has_separator, c.separator) << c.source;
    // Compared without tolerance, because the halfway rows differ from a wrong rounding by just
    // one step of the double.
    EXPECT_EQ(value_of(*l, t), c.value) << c.source;
    EXPECT_TRUE(l->lexer.errors.empty()) << c.source;
  }
}

TEST(Numbers, FractionsRoundToNearest) {
  // Texts at the edges of the short exact form (at most 19 digits below 2^53, powers of ten up
  // to 22) and just past them, where the full conversion takes over; the C library's conversion
  // is the reference for the correctly rounded value.
  const char* const texts[] = {
      "0.1", "0.3", "1.7976931348623157", "123456789012345.6", "9007199254740992.5", "9007199254740993.5",
      "4503599627370497.5", "0.000001", "1e22", "1e23", "9e22", "9007199254740991e22", "9007199254740993e1",
      "1e-22", "1e-23", "3.14159265358979323", "2.2250738585072014e-308", "0.1e-21", "12345678901234567890.5",
      "1234567890123456789e-5", "7.0e-10", "0.00000000000000000000000000001", "00000.5", "5.e-3", "1_0.5e-2",
  };
  for (const char* text : texts) {
    std::string plain;
    // The C library's strtod does not accept separators, so the reference text drops them. The
    // difference in length also supplies the flag for float_value: "1_0.5e-2" has 8 bytes against
    // 7, which gives true.
    for (const char* c = text; *c; ++c)
      if (*c != '_') plain += *c;
    double v = -1;
    ASSERT_TRUE(float_value(text, plain.size() != std::string_view(text).size(), &v)) << text;
    EXPECT_EQ(v, std::strtod(plain.c_str(), nullptr)) << text;
  }
}

TEST(Numbers, LongHexIsInfinity) {
  // 300 digits F stand for 16^300 - 1, nearly 2^1200, well beyond the double range that ends just
  // below 2^1024.
  std::string hex = "0x" + std::string(300, 'F');
  auto l = lex_all(hex);
  ASSERT_EQ(l->tokens[0].kind, TokenKind::Hex);
  EXPECT_EQ(number_value(l->text(l->tokens[0]), TokenKind::Hex, false), std::numeric_limits<double>::infinity());
  // 2^1023 exactly, as 256 hex digits: 8 then 255 zeros.
  std::string big = "0x8" + std::string(255, '0');
  // The digit 8 is 2^3 and each zero adds four bits, so the exponent is 3 + 4 * 255 = 1023, the
  // largest power of two a double can hold.
  EXPECT_EQ(number_value(big, TokenKind::Hex, false), std::ldexp(1.0, 1023));
}

// Shows where a number stops. The octal form "07" takes no fraction, so ".5" starts a new literal,
// while in "1..toString" the first dot belongs to the number and the second is the member access.
TEST(Numbers, TokenSequences) {
  struct Case {
    const char* source;
    const char* tokens;
  } const cases[] = {
      {"07.5", "Octal 0-2 Float 2-4"},
      {"1..toString", "Float 0-2 Dot 2-3 Ident 3-11"},
      {"0.5.x", "Float 0-3 Dot 3-4 Ident 4-5"},
      {"1 .5", "Decimal 0-1 Float 2-4"},
  };
  for (const Case& c : cases) EXPECT_EQ(test::spans_of(c.source), c.tokens) << c.source;
}

TEST(Numbers, BigIntegers) {
  struct Case {
    const char* source;
    TokenKind kind;
    // The value is decimal text, whatever the literal's base, so it can exceed 64 bits: twenty
    // digits F give 2^80 - 1.
    const char* value;
  } const cases[] = {
      {"0n", TokenKind::DecimalBigInt, "0"},
      {"12n", TokenKind::DecimalBigInt, "12"},
      {"1_2n", TokenKind::DecimalBigInt, "12"},
      {"0x10n", TokenKind::HexBigInt, "16"},
      {"0x1_0n", TokenKind::HexBigInt, "16"},
      {"0b1n", TokenKind::BinaryBigInt, "1"},
      {"0o7n", TokenKind::OctalBigInt, "7"},
      {"0xFn", TokenKind::HexBigInt, "15"},
      {"0x0n", TokenKind::HexBigInt, "0"},
      {"0xFFFFFFFFFFFFFFFFFFFFn", TokenKind::HexBigInt, "1208925819614629174706175"},
      {"0x1000000000000000000000000n", TokenKind::HexBigInt, "79228162514264337593543950336"},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    const Token& t = l->tokens[0];
    EXPECT_EQ(t.kind, c.kind) << c.source;
    std::string_view text = l->text(t);
    // Fatal, because removing the suffix from a text that lacks it would drop a digit and compare
    // the wrong number.
    ASSERT_EQ(text.back(), 'n');
    text.remove_suffix(1);
    EXPECT_EQ(std::string_view(bigint_literal_value(text, t.kind, t.has_separator, l->arena)), c.value) << c.source;
  }
}

TEST(Numbers, Errors) {
  struct Case {
    const char* source;
    // After some errors the number survives as a token, as with "1_" and "1e"; after others lexing
    // ends at once and the list is empty, as with "0x" and "3in x".
    const char* tokens;
    // The span points at the offending part: in "0b12" it is the digit 2, at 3-4, and in "3in x"
    // the whole run of name characters after the digit, 1-3. A literal cut off by the end of the
    // source gets an empty span there.
    const char* errors;  // kind@span[:code point]
  } const cases[] = {
      // Second `_`: "Invalid Character" with `_` (95) at the empty span.
      {"1__0", "Decimal 0-2 Ident 2-4", "17@2-2:_"},
      {"1_", "Decimal 0-2", "23@2-2"},
      {"0x", "", "23@2-2"},
      {"0xg", "", "17@2-3:g"},
      {"0b12", "", "18@3-4"},
      {"0x1_", "", "23@4-4"},
      {"0x1_g", "", "17@4-5:g"},
      {"3in x", "", "18@1-3"},
      {"3x1", "", "18@1-2"},
      {"1nx", "", "18@2-3"},
      {"1e", "PositiveExponential 0-2", "23@2-2"},
      {"1e+x", "PositiveExponential 0-3 Ident 3-4", "17@3-3:x"},
      {"08_1", "", "18@2-3"},
      {"0_1", "", "18@1-2"},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    EXPECT_EQ(test::describe(*l), c.tokens) << c.source;
    EXPECT_EQ(test::errors_of(l->lexer), c.errors) << c.source;
  }
}

}  // namespace
}  // namespace zeq
