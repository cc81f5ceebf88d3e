#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "unicode/line_break.h"

namespace zeq {
namespace {

// The text with '|' at each break opportunity and '!' at each mandatory break.
std::string marked(std::string_view text) {
  std::vector<LineBreakOpportunity> breaks;
  find_line_breaks(text, breaks);
  std::string out;
  size_t pos = 0;
  for (const LineBreakOpportunity& b : breaks) {
    EXPECT_GT(b.offset, pos);
    out.append(text.substr(pos, b.offset - pos));
    out += b.mandatory ? '!' : '|';
    pos = b.offset;
  }
  EXPECT_EQ(pos, text.size());
  return out;
}

struct BreakCase {
  const char* text;
  const char* expected;
};

TEST(LineBreaks, Opportunities) {
  const BreakCase cases[] = {
      {"", ""},
      {"a", "a!"},
      {"hello world", "hello |world!"},
      {"a  b", "a  |b!"},                        // spaces stay with the word before
      {"Hello, world!", "Hello, |world!!"},      // no break before ',' or '!'
      {"what?!", "what?!!"},
      {"foo-bar", "foo-|bar!"},                  // after a hyphen, never before it
      {"-5 x-1", "-5 |x-1!"},                     // hyphen before a number binds
      {"(a) [b]", "(a) |[b]!"},                  // after opening, before closing brackets
      {"say \"hi\" now", "say |\"hi\" |now!"},
      {"\u4E2D\u6587\u5B57", "\u4E2D|\u6587|\u5B57!"},  // ideographs break between each other
      {"\u4E2D\u6587\u3002\u5B57", "\u4E2D|\u6587\u3002|\u5B57!"},  // not before 。
      {"\u3042\u3041", "\u3042\u3041!"},         // small kana is a non-starter
      {"a\u00A0b", "a\u00A0b!"},                 // no-break space glues
      {"a\u200Bb", "a\u200B|b!"},                // zero width space allows a break
      {"a\u2060b", "a\u2060b!"},                 // word joiner
      {"e.g. 1,234.5%", "e.g. |1,234.5%!"},
      {"$100 costs", "$100 |costs!"},
      {"a\nb", "a\n!b!"},
      {"a\r\nb", "a\r\n!b!"},
      {"a\u0301b c", "a\u0301b |c!"},            // marks stay with their base
      {"\U0001F600\U0001F600", "\U0001F600|\U0001F600!"},
      {"\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FD!"},  // emoji base and modifier
      {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7|\U0001F1E9\U0001F1EA!"},
      {"\xFF\xFE", "\xFF\xFE!"},                  // invalid bytes are alphabetic
  };
  for (const BreakCase& c : cases) EXPECT_EQ(marked(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace zeq
