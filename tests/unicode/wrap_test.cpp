#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "unicode/wrap.h"

namespace zeq {
namespace {

std::string wrap(std::string_view text, size_t width, std::string_view initial = "",
                 std::string_view subsequent = "") {
  std::string out;
  wrap_text(out, text, WrapOptions{width, initial, subsequent});
  return out;
}

struct WrapCase {
  const char* text;
  size_t width;
  const char* initial;
  const char* subsequent;
  const char* expected;
};

TEST(WrapText, Layouts) {
  const WrapCase cases[] = {
      // Targets 16 on every line; gaps 1, 2, 0, 3, last: 1 + 4 + 0 + 9 = 14 over five lines.
      // Four lines cannot hold the 68 columns, and "keeps running far" would overflow.
      {"The quick brown fox jumps over the lazy dog and keeps running far away.", 20, "  x ",
       "  | ",
       "  x The quick brown\n  | fox jumps over\n  | the lazy dog and\n  | keeps running\n"
       "  | far away."},
      // A LF starts a new paragraph with the continuation indent (target 10).
      {"first line\nsecond paragraph here", 12, "> ", "  ",
       "> first line\n  second\n  paragraph\n  here"},
      {"a\n\nb", 10, "> ", "  ", "> a\n\n  b"},  // an empty paragraph keeps its line
      {"one\n", 10, "", ". ", "one\n."},
      // A word wider than a line is cut into pieces that fill lines.
      {"supercalifragilisticexpialidocious", 10, "", "",
       "supercalif\nragilistic\nexpialidoc\nious"},
      // Cut at the narrower of the two targets (6): "x abcdef" fills the first line's 8.
      {"x abcdefghijkl", 8, "", "  ", "x abcdef\n  ghijkl"},
      // Greedy fills "aaa bb" and leaves "cc" alone (gaps 0 + 4² = 16); balanced costs 3² + 1².
      {"aaa bb cc ddddd", 6, "", "", "aaa\nbb cc\nddddd"},
      // Hyphen split: "well-known" (gap 1), "self-" (gap 6² + 25), "evident" costs 3062;
      // "self-evident" would overflow by one (2500).
      {"well-known self-evident", 11, "", "", "well-known\nself-\nevident"},
      // A hyphen split where line breaking alone allows none: "ab-" (gap 1, + 25) then "12";
      // "ab-12" on one line overflows by one.
      {"ab-12", 4, "", "", "ab-\n12"},
      // Combining marks take no column: both spellings of "café" are 4 wide, so 9 columns hold
      // them; "x" alone on the last line (+25) still beats an overflow.
      {"caf\u00E9 cafe\u0301 x", 9, "", "", "caf\u00E9 cafe\u0301\nx"},
      // A single short last word costs 25: "aaaaa|bbb c" (25 + 0) beats "aaaaa bbb|c" (1 + 25).
      {"aaaaa bbb c", 10, "", "", "aaaaa\nbbb c"},
      // Equal cost (3004) for "aa b|cc|dd" and "aa|b cc|dd": more text on earlier lines wins.
      {"aa b cc dd", 4, "", "", "aa b\ncc\ndd"},
      // Trailing whitespace of each line goes, also in the middle of the text.
      {"aaaa   bbbb   ", 6, "", "", "aaaa\nbbbb"},
      {"", 10, "  x ", "  | ", "  x"},
      // Wide characters: ideographs take two columns each, target 8 gives four per line.
      {"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D", 8, "", "",
       "\u4E00\u4E8C\u4E09\u56DB\n\u4E94\u516D"},
      // An indent wider than the width leaves a target of 1: every word is cut to one column.
      {"ab cd", 3, "    ", "    ", "    a\n    b\n    c\n    d"},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(wrap(c.text, c.width, c.initial, c.subsequent), c.expected) << c.text;
  }
}

TEST(WrapText, AppendsToOutput) {
  std::string out = "head:";
  wrap_text(out, "a b", WrapOptions{80, " ", " "});
  EXPECT_EQ(out, "head: a b");
}

}  // namespace
}  // namespace zeq
