// Result texts prepared for the host: ASCII and Latin-1 text as bytes, other well-formed UTF-8 as
// UTF-16, and anything not well-formed left as UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/js_text.h"

namespace zeq {
namespace {

// The result is the index of the first byte with its high bit set, or the text's size when there
// is none. The positions sit at and beside multiples of 32 and 64, where a scan in wide steps
// would go from one block to the next.
TEST(JsText, AsciiPrefixFindsTheFirstHighByteAcrossWordBoundaries) {
  for (size_t at : {0u, 1u, 7u, 31u, 32u, 33u, 63u, 64u, 100u, 127u, 128u, 129u}) {
    std::string text(130, 'a');
    // 0x80 is the lowest byte that is not ASCII, so a bound that is off by one would miss it.
    text[at] = char(0x80);
    EXPECT_EQ(ascii_prefix(text), at) << at;
  }
  EXPECT_EQ(ascii_prefix(std::string(130, 'a')), 130u);
  EXPECT_EQ(ascii_prefix(""), 0u);
}

// One input and its expected result. A row fills either `bytes` or `units` according to `form`;
// the other stays empty and is not compared.
struct Row {
  const char* what;
  std::string in;
  TextForm form;
  std::string bytes;           // the text afterwards (Latin-1 or UTF-8 forms)
  std::u16string units;        // the UTF-16 form
};

TEST(JsText, WellFormedTextIsPreparedAndTheRestLeftAsItWas) {
  const std::vector<Row> rows = {
      {"empty", "", TextForm::Latin1, "", u""},
      {"ASCII", "x = 1;\n", TextForm::Latin1, "x = 1;\n", u""},
      {"two-byte after a long ASCII run", std::string(40, 'a') + "\xC3\xA9", TextForm::Latin1,
       std::string(40, 'a') + "\xE9", u""},
      {"the ends of Latin-1", "\xC2\x80-\xC3\xBF", TextForm::Latin1, "\x80-\xFF", u""},
      {"three-byte", "a\xE4\xB8\xAD" "b", TextForm::Utf16, "", u"a\u4E2Db"},
      {"Latin-1 beside three-byte", "\xC3\xA9\xE4\xB8\xAD", TextForm::Utf16, "", u"\u00E9\u4E2D"},
      {"replacement character", "\xEF\xBF\xBD", TextForm::Utf16, "", u"\uFFFD"},
      {"astral", "\xF0\x9F\x98\x80!", TextForm::Utf16, "", u"\xD83D\xDE00!"},
      {"the last code point", "\xF4\x8F\xBF\xBF", TextForm::Utf16, "", u"\xDBFF\xDFFF"},
      {"lowest of each length", "\xE0\xA0\x80\xF0\x90\x80\x80", TextForm::Utf16, "", u"\u0800\xD800\xDC00"},
      {"overlong two", "a\xC0\x80", TextForm::Utf8, "a\xC0\x80", u""},
      {"overlong two, C1", "\xC1\xBF", TextForm::Utf8, "\xC1\xBF", u""},
      {"overlong three", "\xE0\x9F\xBF", TextForm::Utf8, "\xE0\x9F\xBF", u""},
      {"encoded surrogate", "\xED\xA0\x80", TextForm::Utf8, "\xED\xA0\x80", u""},
      {"overlong four", "\xF0\x8F\xBF\xBF", TextForm::Utf8, "\xF0\x8F\xBF\xBF", u""},
      {"past U+10FFFF", "\xF4\x90\x80\x80", TextForm::Utf8, "\xF4\x90\x80\x80", u""},
      {"F5 lead", "\xF5\x80\x80\x80", TextForm::Utf8, "\xF5\x80\x80\x80", u""},
      {"lone continuation", "\x80", TextForm::Utf8, "\x80", u""},
      {"cut two", "\xC3", TextForm::Utf8, "\xC3", u""},
      {"cut three", "\xE4\xB8", TextForm::Utf8, "\xE4\xB8", u""},
      {"cut four", "\xF0\x9F\x98", TextForm::Utf8, "\xF0\x9F\x98", u""},
      {"bad continuation", "\xC3(", TextForm::Utf8, "\xC3(", u""},
      {"invalid after valid wide text", "\xE4\xB8\xAD\xFF", TextForm::Utf8, "\xE4\xB8\xAD\xFF", u""},
  };
  for (const Row& row : rows) {
    // prepare_text changes the string it is given, so it gets a copy and the row keeps its input.
    std::string text = row.in;
    JsText out;
    prepare_text(text, out);
    EXPECT_EQ(out.form, row.form) << row.what;
    // The result lives in one of two places. UTF-16 units go to `out.wide`, with their count in
    // `wide_size`, and the text is emptied; in the other forms the text itself holds the result
    // and `wide` stays null.
    if (row.form == TextForm::Utf16) {
      EXPECT_EQ(std::u16string(out.wide.get(), out.wide_size), row.units) << row.what;
      EXPECT_TRUE(text.empty()) << row.what;
    } else {
      EXPECT_EQ(text, row.bytes) << row.what;
      EXPECT_EQ(out.wide, nullptr) << row.what;
    }
  }
}

// ASCII runs of every length around the word-sized steps of the decoder, between and after wide
// and Latin-1 characters, come out unit for unit.
TEST(JsText, AsciiRunsOfEveryLengthBetweenWideCharacters) {
  // Run 0 puts the wide characters side by side; longer runs move them through each offset of a
  // word-sized step.
  for (size_t run = 0; run < 72; ++run) {
    for (const char* wide : {"\xE4\xB8\xAD", "\xC3\xA9"}) {
      std::string text, latin1;
      std::u16string units;
      for (int i = 0; i < 3; ++i) {
        for (size_t k = 0; k < run; ++k) {
          // The letters shift by one with each `i`, the first run starting at `a` and the second
          // at `b`, so a run copied from the wrong place does not match.
          char c = char('a' + (k + i) % 26);
          text += c;
          latin1 += c;
          units += char16_t(c);
        }
        text += wide;
        latin1 += '\xE9';
        units += wide[0] == '\xE4' ? u'\u4E2D' : u'\u00E9';
      }
      text += "end";
      latin1 += "end";
      units += u"end";
      JsText out;
      prepare_text(text, out);
      // The form is asserted, not just expected, so the test stops before it reads `out.wide` in a
      // case where that was not filled.
      if (wide[0] == '\xE4') {
        ASSERT_EQ(out.form, TextForm::Utf16) << run;
        EXPECT_EQ(std::u16string(out.wide.get(), out.wide_size), units) << run;
      } else {
        ASSERT_EQ(out.form, TextForm::Latin1) << run;
        EXPECT_EQ(text, latin1) << run;
      }
    }
  }
}

// Sources reach the worker as UTF-16 units: lone surrogates become U+FFFD as the host's own
// encoding makes them, and ASCII runs cross the 16-unit steps at every length.
TEST(JsText, Utf16ToUtf8) {
  // [units, UTF-8]
  const std::vector<std::pair<std::u16string, std::string>> rows = {
      {u"", ""},
      {u"x = 1;", "x = 1;"},
      {u"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
      {u"a\xD800", "a\xEF\xBF\xBD"},
      {u"\xD800" u"b", "\xEF\xBF\xBD" "b"},
      {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {u"\xDBFF\xDBFF\xDC00", "\xEF\xBF\xBD\xF4\x8F\xB0\x80"},
      {u"\xD83D\xDE00\xD83D", "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
  };
  for (const auto& [units, utf8] : rows) {
    // One unit takes at most three bytes, and a surrogate pair takes four for its two units, so
    // three per unit is enough. The extra byte keeps the buffer from being empty for empty input.
    // The returned length then cuts it down: a pair and a lone surrogate, three units, get ten
    // bytes and use seven.
    std::string out(units.size() * 3 + 1, '\0');
    out.resize(utf16_to_utf8(units.data(), units.size(), out.data()));
    EXPECT_EQ(out, utf8);
  }
  for (size_t run = 0; run < 72; ++run) {
    std::u16string units;
    std::string utf8;
    for (int i = 0; i < 3; ++i) {
      for (size_t k = 0; k < run; ++k) {
        units += char16_t('a' + (k + i) % 26);
        utf8 += char('a' + (k + i) % 26);
      }
      // The middle character is a surrogate pair, which must not be split at a step. With run 15
      // its halves are units 31 and 32, on either side of a 16-unit boundary.
      units += i == 1 ? u"\xD83D\xDE00" : u"\u00E9";
      utf8 += i == 1 ? "\xF0\x9F\x98\x80" : "\xC3\xA9";
    }
    std::string out(units.size() * 3 + 1, '\0');
    out.resize(utf16_to_utf8(units.data(), units.size(), out.data()));
    EXPECT_EQ(out, utf8) << run;
  }
}

}  // namespace
}  // namespace zeq
