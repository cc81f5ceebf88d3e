#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
      // A word wider than a line is cut into chunks that fill lines.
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

namespace zeq {
namespace {

// Every layout of a few plain words, costed by the rules directly: the wrapper must pick a
// cheapest one, and among those the one whose last line is shortest, then the line before it,
// and so on (more text on earlier lines).
TEST(WrapText, OptimalAgainstExhaustiveSearch) {
  uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 400; ++round) {
    const size_t words = 1 + next() % 8;
    const size_t width = 3 + next() % 10;
    // Words no wider than the narrower target: none is broken.
    const size_t longest = std::min<size_t>(6, width - 2);
    std::vector<size_t> lengths;
    std::string text;
    for (size_t k = 0; k < words; ++k) {
      lengths.push_back(1 + next() % longest);
      if (k) text += ' ';
      text.append(lengths.back(), char('a' + k));
    }
    const size_t first_target = width - 2;  // initial indent "> "
    const size_t rest_target = width;       // no continuation indent

    uint64_t best_cost = UINT64_MAX;
    std::vector<size_t> best_ends;
    for (uint32_t mask = 0; mask < (1u << (words - 1)); ++mask) {
      std::vector<size_t> ends;  // line ends, in words
      for (size_t k = 1; k < words; ++k) {
        if (mask & (1u << (k - 1))) ends.push_back(k);
      }
      ends.push_back(words);
      uint64_t cost = 0;
      size_t start = 0;
      for (size_t end : ends) {
        size_t w = end - start - 1;  // the spaces between the words
        for (size_t k = start; k < end; ++k) w += lengths[k];
        const size_t target = start == 0 ? first_target : rest_target;
        cost += 1000;
        if (w > target) {
          cost += 2500 * (w - target);
        } else if (end != words) {
          cost += (target - w) * (target - w);
        } else if (end - start == 1 && 4 * w < target) {
          cost += 25;
        }
        start = end;
      }
      // Ties: compare line ends from the last break backwards; later breaks win.
      const bool better =
          cost < best_cost ||
          (cost == best_cost && std::lexicographical_compare(best_ends.rbegin(), best_ends.rend(),
                                                             ends.rbegin(), ends.rend()));
      if (better) {
        best_cost = cost;
        best_ends = ends;
      }
    }
    std::string expected = "> ";
    size_t start = 0;
    for (size_t end : best_ends) {
      if (start) expected += '\n';
      for (size_t k = start; k < end; ++k) {
        if (k > start) expected += ' ';
        expected.append(lengths[k], char('a' + k));
      }
      start = end;
    }
    EXPECT_EQ(wrap(text, width, "> ", ""), expected) << text << " at " << width;
  }
}

}  // namespace
}  // namespace zeq
