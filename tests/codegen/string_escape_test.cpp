/*
 * Compares the exact text that the string printing functions write into a CodeBuffer with tables
 * of expected output. Most tests go through one helper that prints a value with given settings
 * into a fresh buffer; the quote choice and the two functions that add no quotes are called
 * directly. Expected texts are C++ literals of JavaScript source, so a backslash in the output
 * appears doubled here. No state passes from one case to the next.
 */
#include "codegen/string_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace zeq {
namespace {

std::string escaped(std::string_view value, StringPrintSettings s = {}) {
  CodeBuffer out;
  print_quoted_string(out, value, s);
  return out.take();
}

// The value is a std::string so that it can hold a NUL byte. The expected text can be a plain C
// string because NUL is printed as an escape.
struct Case {
  std::string value;
  const char* printed;
};

TEST(StringEscape, DoubleQuoteTable) {
  // NUL is printed as \0 unless a digit follows: "\0" then "1" gives \x001, as \01 would read as
  // an octal escape. Values with NUL pass their length, since the constructor would otherwise stop
  // at it. Some literals are split because a C++ hex escape takes in following hex digits, such as
  // the b after \xA8.
  const Case cases[] = {
      {"abc", "\"abc\""},
      {"a\"b", "\"a\\\"b\""},
      {"it's", "\"it's\""},
      {"a`b${c}", "\"a`b${c}\""},
      {std::string("\0" "1", 2), "\"\\x001\""},
      {std::string("\0" "a", 2), "\"\\0a\""},
      {std::string("\0", 1), "\"\\0\""},
      {"\a\b\v\f\n\r\x1b", "\"\\x07\\b\\v\\f\\n\\r\\x1B\""},
      {"\t\x01\x7f", "\"\t\x01\x7f\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"</script>", "\"<\\/script>\""},
      {"</SCRIPT>", "\"<\\/SCRIPT>\""},
      {"</ScRiPt", "\"<\\/ScRiPt\""},
      {"</scrip", "\"</scrip\""},
      {"<div>", "\"<div>\""},
      {"a\xE2\x80\xA8" "b\xE2\x80\xA9", "\"a\\u2028b\\u2029\""},
      {"\xE2\x82\xAC", "\"\xE2\x82\xAC\""},
      {"\xC2\xA0" "x\xC2\xA9", "\"\\xA0x\xC2\xA9\""},
      {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped(c.value), c.printed) << c.printed;
}

TEST(StringEscape, OneSpecialByteAtEveryPositionOfShortValues) {
  // Values of 0 to 19 letters with one byte put at each position in turn: the bytes that need
  // an escape get it wherever they sit, the others are copied.
  struct Byte {
    char byte;
    const char* printed;
  };
  // The less-than sign is copied here because only the letter x can follow it, so it never starts
  // a closing script tag.
  const Byte bytes[] = {{'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\'', "'"}, {'<', "<"},
                        {'\t', "\t"},    {'\x01', "\x01"},    {'$', "$"},        {'`', "`"}};
  // Lengths run past 8 and 16 bytes, so an implementation that reads several bytes at a time meets
  // the special byte both inside a block and in the remainder.
  for (size_t n = 0; n < 20; ++n) {
    std::string letters(n, 'x');
    EXPECT_EQ(escaped(letters), "\"" + letters + "\"");
    for (size_t k = 0; k < n; ++k) {
      for (const Byte& b : bytes) {
        std::string value = letters;
        value[k] = b.byte;
        // With n = 5, k = 2 and a double quote, the expected text is xx\"xx inside quotes. At k =
        // n - 1 the last substr starts at the end of the string, which is allowed and gives an
        // empty tail.
        std::string expected = "\"" + letters.substr(0, k) + b.printed + letters.substr(k + 1) + "\"";
        EXPECT_EQ(escaped(value), expected) << n << " " << k << " " << int(b.byte);
      }
    }
  }
}

TEST(StringEscape, SingleQuote) {
  StringPrintSettings s;
  s.quote = '\'';
  EXPECT_EQ(escaped("a\"b", s), "'a\"b'");
  EXPECT_EQ(escaped("it's", s), "'it\\'s'");
  // Starts at 1 because value[n - 1] needs at least one character.
  for (size_t n = 1; n < 20; ++n) {
    std::string value(n, 'y');
    value[n / 2] = '\'';
    value[n - 1] = '"';
    // For n = 1 and n = 2 both writes hit the same index, so the double quote replaces the single
    // quote and nothing is escaped. For n = 4 the value is yy'" and only the single quote gets a
    // backslash.
    std::string expected = "'" + value.substr(0, n / 2) + (n / 2 == n - 1 ? "\"" : "\\'") + value.substr(n / 2 + 1) + "'";
    EXPECT_EQ(escaped(value, s), expected) << n;
  }
}

TEST(StringEscape, BacktickQuote) {
  StringPrintSettings s;
  s.quote = '`';
  // A line break stays raw in a template literal. A dollar sign is escaped only before an opening
  // brace, so $e is copied.
  EXPECT_EQ(escaped("a\nb`c${d}$e", s), "`a\nb\\`c\\${d}$e`");
}

TEST(StringEscape, EscapeNonAscii) {
  StringPrintSettings s;
  s.escape_non_ascii = true;
  EXPECT_EQ(escaped("\xC3\xA9\xE2\x80\xA8\xC2\xA0\xF0\x9F\x98\x80\xEF\xBC\x81", s),
            "\"\\u00E9\\u2028\\u00A0\\u{1F600}\\uFF01\"");
}

TEST(StringEscape, LoneSurrogateMarkers) {
  StringPrintSettings s;
  s.lone_surrogates = true;
  // A lone high surrogate and a genuine U+FFFD.
  EXPECT_EQ(escaped("a\xEF\xBF\xBD" "d800b\xEF\xBF\xBD" "fffd", s), "\"a\\ud800b\xEF\xBF\xBD\"");
  s.escape_non_ascii = true;
  EXPECT_EQ(escaped("\xEF\xBF\xBD" "fffd\xEF\xBF\xBD" "dc00", s), "\"\\uFFFD\\udc00\"");
  // Without the flag the replacement character and what follows are plain text.
  EXPECT_EQ(escaped("\xEF\xBF\xBD" "d800"), "\"\xEF\xBF\xBD" "d800\"");
}

TEST(StringEscape, CompactQuoteChoice) {
  StringPrintSettings no_template;
  // A quote of 0 asks the printer to choose the quote itself.
  no_template.quote = 0;
  EXPECT_EQ(escaped("a\"b\"c", no_template), "'a\"b\"c'");
  EXPECT_EQ(escaped("abc", no_template), "\"abc\"");
  EXPECT_EQ(escaped("a'b", no_template), "\"a'b\"");
  StringPrintSettings with_template = no_template;
  with_template.allow_template = true;
  EXPECT_EQ(escaped("abc", with_template), "`abc`");
  EXPECT_EQ(escaped("a\nb", with_template), "`a\nb`");
  EXPECT_EQ(escaped("a`b", with_template), "\"a`b\"");
  EXPECT_EQ(escaped("a`b\"", with_template), "'a`b\"'");
  EXPECT_EQ(escaped("a'b", with_template), "`a'b`");
  // The quote is chosen at the first escaping byte (the backslash), counting the rest of the value.
  EXPECT_EQ(escaped("x\\\"\"'", no_template), "'x\\\\\"\"\\''");
}

TEST(StringEscape, ChooseQuoteTable) {
  // The expected quote is the one needing the fewest escapes. On a tie the backtick wins if
  // allowed, then the double quote. A line break counts against both plain quotes, so a backtick
  // plus a line break costs one each way and gives the backtick.
  const struct {
    const char* rest;
    bool allow_template;
    char quote;
  } cases[] = {
      {"", false, '"'},      {"\"", false, '\''},  {"'\"", false, '"'},   {"", true, '`'},
      {"${", true, '"'},    {"${'", true, '"'},   {"`\n", true, '`'},    {"\"\"`'", true, '`'},
      {"\"`", true, '\''},    {"\"``", true, '\''}, {"\"``''", true, '"'},
  };
  for (auto& c : cases) EXPECT_EQ(choose_quote(c.rest, c.allow_template), uint8_t(c.quote)) << c.rest;
}

TEST(StringEscape, ScriptTagEscaper) {
  const struct {
    const char* text;
    const char* printed;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a</script>b</Script", "a<\\/script>b<\\/Script"},
      {"0123456789abcdef0123456789abcdef</script", "0123456789abcdef0123456789abcdef<\\/script"},
      {"<<//script", "<<//script"},
      {"<</script", "<<\\/script"},
  };
  for (auto& c : cases) {
    CodeBuffer out;
    print_str_escaping_script_tag(out, c.text);
    EXPECT_EQ(out.view(), c.printed) << c.text;
  }
}

TEST(StringEscape, NonAsciiEscaperModes) {
  const struct {
    const char* text;
    NonAsciiMode mode;
    const char* printed;
  } cases[] = {
      {"a\xC3\xA9", NonAsciiMode::Identifier, "a\\u00E9"},
      {"\\\xC3\xA9", NonAsciiMode::Identifier, "\\\\u00E9"},
      {"\\\xC3\xA9", NonAsciiMode::Template, "\\u00E9"},
      {"\\\\\xC3\xA9", NonAsciiMode::Template, "\\\\\\u00E9"},
      {"a\\\xE2\x80\xA8" "b", NonAsciiMode::Template, "a\\\nb"},
      {"a\\\xE2\x80\xA9", NonAsciiMode::Directive, "a\\\n"},
      {"a\xE2\x80\xA8", NonAsciiMode::Template, "a\\u2028"},
      {"\xF0\x9F\x98\x80", NonAsciiMode::RegExp, "\\uD83D\\uDE00"},
      {"\xF0\x9F\x98\x80", NonAsciiMode::Identifier, "\\u{1F600}"},
      {"</script\xC3\xA9", NonAsciiMode::Template, "<\\/script\\u00E9"},
      {"</script\xC3\xA9", NonAsciiMode::Directive, "</script\\u00E9"},
  };
  for (auto& c : cases) {
    CodeBuffer out;
    print_str_escaping_non_ascii(out, c.text, c.mode);
    EXPECT_EQ(out.view(), c.printed) << c.text;
  }
}

}  // namespace
}  // namespace zeq
