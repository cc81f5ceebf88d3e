/*
 * Compares number-to-text conversion, the digit writers and the double-to-int32 conversion with
 * fixed rows. Runtime text and source literals have separate tables because they follow different
 * rules: 1000 stays "1000" as a converted value but becomes "1e3" as a literal.
 */
#include "ecmascript/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zeq {
namespace {

std::string ecma(double v) {
  // The longest row fills this exactly: a sign, "0.", five zeros and 17 digits make 25 bytes. No
  // room is left for a terminator, so the length comes from the returned end pointer.
  char buf[25];
  char* end = write_ecmascript_number(v, buf);
  return std::string(buf, size_t(end - buf));
}

struct TextCase {
  double value;
  const char* text;
};

// Rows sit on both sides of each switch to exponent form: 1e20 and 0.000001 are written out, 1e21
// and 1e-7 are not. Negative zero loses its sign.
TEST(EcmascriptNumber, Texts) {
  const TextCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-1.5, "-1.5"},
      {123.456, "123.456"},
      {1000, "1000"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e-7, "1e-7"},
      {0.000001, "0.000001"},
      {0.0000015, "0.0000015"},
      {123e-20, "1.23e-18"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-2.5e-300, "-2.5e-300"},
      {-0.0000012345678901234567, "-0.0000012345678901234567"},
      {0.1 + 0.2, "0.30000000000000004"},
      {4294967295.0, "4294967295"},
      {1.5e300, "1.5e+300"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(ecma(c.value), c.text) << c.text;
}

TEST(EcmascriptNumber, ConvertSpecials) {
  EXPECT_EQ(convert_number_to_string(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(convert_number_to_string(INFINITY), "Infinity");
  EXPECT_EQ(convert_number_to_string(-INFINITY), "-Infinity");
  EXPECT_EQ(convert_number_to_string(-2.5), "-2.5");
}

// A tie keeps the plain form: 12300 is as long as 123e2, while 123000 gives way to 123e3. 1e12 is
// expected in hex, 12 bytes against 13 plain digits.
TEST(NumberLiteral, ShortestForms) {
  const TextCase cases[] = {
      {0.0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1e3"},
      {0.5, ".5"},
      {0.001, ".001"},
      {0.0001, "1e-4"},
      {0.000001, "1e-6"},
      {1e-7, "1e-7"},
      {1.5e-7, "15e-8"},
      {123e-20, "123e-20"},
      {1e11, "1e11"},
      {1e12, "0xe8d4a51000"},
      {4294967295.0, "4294967295"},
      {1099511627775.0, "0xffffffffff"},
      {1e21, "1e21"},
      {1.7976931348623157e308, "17976931348623157e292"},
      {255, "255"},
      {1.5, "1.5"},
      {5e-324, "5e-324"},
      {1e100, "1e100"},
      {12300, "12300"},
      {123000, "123e3"},
      {0.12, ".12"},
      {2.5e-5, "25e-6"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(format_number_literal(c.value).view(), c.text) << c.text;
}

TEST(NumberLiteral, HexAboveSixtyFourBits) {
  // 2^64 is 18446744073709551616 (20 bytes); 0x1 and sixteen zeros has 19.
  EXPECT_EQ(format_number_literal(18446744073709551616.0).view(), "0x10000000000000000");
  // 2^70 + 2^60: hex digits built from the significand shifted into place.
  EXPECT_EQ(format_number_literal(std::ldexp(1.0, 70) + std::ldexp(1.0, 60)).view(),
            "0x401000000000000000");
}

TEST(NumberLiteral, Specials) {
  EXPECT_EQ(format_number_literal(std::numeric_limits<double>::quiet_NaN()).view(), "NaN");
  EXPECT_EQ(format_number_literal(INFINITY).view(), "Infinity");
  EXPECT_EQ(format_number_literal(-INFINITY).view(), "-Infinity");
  EXPECT_EQ(format_number_literal(-1000).view(), "-1e3");
}

// Digits are right-aligned in five bytes and the result is the index of the first: 120 gives 2,
// with its digits in buf[2] to buf[4].
TEST(DigitWriters, U16) {
  char buf[5];
  EXPECT_EQ(format_u16_digits(7, buf), 4u);
  EXPECT_EQ(buf[4], '7');
  EXPECT_EQ(format_u16_digits(65535, buf), 0u);
  EXPECT_EQ(std::string(buf, 5), "65535");
  EXPECT_EQ(format_u16_digits(0, buf), 4u);
  EXPECT_EQ(buf[4], '0');
  EXPECT_EQ(format_u16_digits(120, buf), 2u);
  EXPECT_EQ(std::string(buf + 2, 3), "120");
}

TEST(DigitWriters, U32) {
  const struct {
    uint32_t v;
    const char* text;
  } cases[] = {{0, "0"}, {9, "9"}, {10, "10"}, {305, "305"}, {4096, "4096"}, {999999999, "999999999"},
               {100000000, "100000000"}};
  for (auto& c : cases) {
    // Nine bytes fit the widest rows. Unlike the u16 writer, this one starts at the front and
    // returns a count.
    char buf[9];
    uint32_t n = write_u32_digits(c.v, buf);
    EXPECT_EQ(std::string(buf, n), c.text);
  }
}

// The fraction is dropped toward zero, then the value wraps modulo 2^32 into the signed range, so
// 4294967295 becomes -1. At 2^84 the lowest significand bit is worth 2^32, so nothing remains;
// 2^83 + 2^31 keeps just the 2^31 bit, which reads as the minimum.
TEST(ToInt32, Values) {
  const struct {
    double v;
    int32_t r;
  } cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {0.0, 0},
      {-0.0, 0},
      {INFINITY, 0},
      {-INFINITY, 0},
      {4294967296.5, 0},
      {2147483648.0, -2147483647 - 1},
      {-1.9, -1},
      {1.9, 1},
      {0.5, 0},
      {2147483647.0, 2147483647},
      {-2147483648.0, -2147483647 - 1},
      {4294967295.0, -1},
      {-4294967297.0, -1},
      {std::ldexp(1.0, 84), 0},
      {std::ldexp(1.0, 83) + std::ldexp(1.0, 31), -2147483647 - 1},
      {5e-324, 0},
  };
  for (auto& c : cases) EXPECT_EQ(to_int32(c.v), c.r) << c.v;
}

}  // namespace
}  // namespace zeq
