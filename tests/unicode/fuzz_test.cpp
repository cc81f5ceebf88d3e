// Random byte strings through every function: no crash, no out-of-bounds read (run under the
// sanitizer build), and the invariants that hold for any input.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "str/identifier.h"
#include "unicode/grapheme.h"
#include "unicode/line_break.h"
#include "unicode/unicode.h"
#include "unicode/width.h"
#include "unicode/wrap.h"

namespace zeq {
namespace {

// Chunks that make the interesting cases likely: marks, joiners, jamo, emoji parts, regional
// indicators, conjunct parts, quotes, hyphens, spaces, line ends, and broken sequences.
const char* const kChunks[] = {
    "a", "Z", "1", " ", "  ", "-", ",", ".", "!", "(", ")", "\"", "'", "$", "%", "\t", "\n",
    "\r", "\r\n", "\u0301", "\u200D", "\u200B", "\u00A0", "\u4E2D", "\u3002", "\u3041",
    "\u1100", "\u1161", "\u11A8", "\uAC00", "\U0001F468", "\U0001F3FD", "\U0001F1EB",
    "\u2764", "\uFE0F", "\u0915", "\u094D", "\u093F", "\u0600", "\u201C", "\u201D", "\u2010",
    "\uFF11", "\u25CC", "\xFF", "\x80", "\xC3", "\xE4\xB8", "\xF0\x9F", "\xED\xA0\x80",
    "\xF4\x90\x80\x80", "\xC0\xAF",
};

std::string random_text(std::mt19937& rng) {
  std::string s;
  const size_t parts = rng() % 24;
  for (size_t k = 0; k < parts; ++k) {
    if (rng() % 4 == 0) {
      s.push_back(char(rng() & 0xFF));
    } else {
      s += kChunks[rng() % (sizeof(kChunks) / sizeof(kChunks[0]))];
    }
  }
  return s;
}

bool is_space_byte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}

std::string without_spaces(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (!is_space_byte(c)) out.push_back(c);
  }
  return out;
}

TEST(UnicodeFuzz, RandomBytes) {
  std::mt19937 rng(12345);
  std::vector<LineBreakOpportunity> breaks;
  for (int round = 0; round < 4000; ++round) {
    const std::string text = random_text(rng);

    // Clusters cover the text, each non-empty.
    size_t clusters = 0;
    size_t sum = 0;
    for (size_t i = 0; i < text.size();) {
      const size_t end = next_grapheme_boundary(text, i);
      ASSERT_GT(end, i);
      ASSERT_LE(end, text.size());
      const uint32_t w = cluster_display_width(std::string_view(text).substr(i, end - i));
      ASSERT_LE(w, 2u);
      sum += w;
      ++clusters;
      i = end;
    }
    EXPECT_EQ(display_width(text), sum);
    EXPECT_LE(sum, 2 * clusters);

    breaks.clear();
    find_line_breaks(text, breaks);
    size_t prev = 0;
    for (const LineBreakOpportunity& b : breaks) {
      ASSERT_GT(b.offset, prev);
      ASSERT_LE(b.offset, text.size());
      prev = b.offset;
    }
    if (!text.empty()) {
      ASSERT_FALSE(breaks.empty());
      EXPECT_EQ(breaks.back().offset, text.size());
    }

    // Wrapping keeps every visible byte in order; each line starts with its indent.
    const size_t width = 1 + rng() % 12;
    std::string out;
    wrap_text(out, text, WrapOptions{width, "> ", "| "});
    std::string body;
    size_t line_start = 0;
    bool first = true;
    while (true) {
      const size_t lf = out.find('\n', line_start);
      const std::string_view line =
          std::string_view(out).substr(line_start, lf == std::string::npos ? std::string::npos
                                                                           : lf - line_start);
      const std::string_view indent = first ? ">" : "|";
      ASSERT_EQ(line.substr(0, 1), indent) << out;
      body += line.substr(1);
      first = false;
      if (lf == std::string::npos) break;
      line_start = lf + 1;
    }
    EXPECT_EQ(without_spaces(body), without_spaces(text));
  }
}

TEST(UnicodeFuzz, EveryCodePointClassifies) {
  // All lookups answer for every code point and beyond, and agree with each other.
  for (uint32_t cp = 0; cp < 0x110010; cp += 7) {
    if (is_id_start(cp)) {
      EXPECT_TRUE(is_id_continue(cp)) << cp;
    }
    if (is_id_continue(cp)) {
      EXPECT_TRUE(is_identifier_part(cp)) << cp;
    }
  }
}

}  // namespace
}  // namespace zeq
