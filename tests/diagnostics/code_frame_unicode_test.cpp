// Code frames over wide, combining and zero-width characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/handlers/graphical/code_frame.h"
#include "diagnostics/handlers/graphical/line.h"

namespace zeq {
namespace {

// The span is in bytes and may cut a character. A null label attaches the span without text.
std::string frame(std::string_view source, const char* label, Span span) {
  ZeqDiagnostic d = new_error("m");
  d = add_label(std::move(d), label ? labeled_span(label, span) : labeled_span(span));
  DiagnosticWithSource pair{make_diagnostic_source(std::string(source), "a.js"), std::move(d)};
  return render_code_frame(renderable(pair));
}

struct Case {
  const char* name;
  const char* source;
  const char* label;
  Span span;
  const char* expected;
};

// Each ideograph here is three bytes and two columns. For the label after CJK, byte 9 gives the
// location 1:10, while the caret stands in column 8: four columns of ideographs, three of " = ",
// then the digit. A label that starts inside a character is drawn from that character's first
// column, and one on a combining mark gets a column of its own after the letter.
TEST(CodeFrameUnicode, Widths) {
  // The zero width space literals are split before the b because a hex escape would otherwise take
  // that letter in as another digit.
  const Case cases[] = {
      {"label over CJK", "let \xE4\xB8\xAD\xE6\x96\x87 = 1;\n", "cjk", {4, 10},
       "\n  x m\n   ,-[a.js:1:5]\n 1 | let \xE4\xB8\xAD\xE6\x96\x87 = 1;\n   :     ^^|^\n"
       "   :       `-- cjk\n   `----\n"},
      {"label after CJK", "\xE4\xB8\xAD\xE6\x96\x87 = 1;\n", "one", {9, 10},
       "\n  x m\n   ,-[a.js:1:10]\n 1 | \xE4\xB8\xAD\xE6\x96\x87 = 1;\n   :        |\n"
       "   :        `-- one\n   `----\n"},
      {"label after a combining mark", "e\xCC\x81 = x;\n", "x", {6, 7},
       "\n  x m\n   ,-[a.js:1:7]\n 1 | e\xCC\x81 = x;\n   :     |\n   :     `-- x\n   `----\n"},
      {"label on the combining mark", "e\xCC\x81 = x;\n", "mark", {1, 3},
       "\n  x m\n   ,-[a.js:1:2]\n 1 | e\xCC\x81 = x;\n   :  |\n   :  `-- mark\n   `----\n"},
      {"label starting inside a UTF-8 sequence", "\xE4\xB8\xADx\n", nullptr, {1, 4},
       "\n  x m\n   ,-[a.js:1:2]\n 1 | \xE4\xB8\xADx\n   : ^^^\n   `----\n"},
      {"tab after a wide character", "\xE4\xB8\xAD\tx\n", "t", {4, 5},
       "\n  x m\n   ,-[a.js:1:5]\n 1 | \xE4\xB8\xAD  x\n   :     |\n   :     `-- t\n   `----\n"},
      {"emoji", "\xF0\x9F\x98\x80 x\n", "e", {5, 6},
       "\n  x m\n   ,-[a.js:1:6]\n 1 | \xF0\x9F\x98\x80 x\n   :    |\n   :    `-- e\n   `----\n"},
      {"zero width space", "a\xE2\x80\x8B" "b\n", "b", {4, 5},
       "\n  x m\n   ,-[a.js:1:5]\n 1 | a\xE2\x80\x8B" "b\n   :  |\n   :  `-- b\n   `----\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame(c.source, c.label, c.span), c.expected) << c.name;
  }
}

// Columns of four labels on one line: a wide character, a tab to the next stop, a letter with
// a combining mark (one column), and what follows.
TEST(CodeFrameUnicode, SeveralLabelsOnOneLine) {
  ZeqDiagnostic d = new_error("m");
  // Added out of order. The offsets 0, 4, 6 and 10 land on columns 0, 4, 6 and 8: the tab runs
  // from column 2 to 4, and the three bytes of the accented letter take one column.
  for (Span span : {Span{6, 9}, Span{0, 3}, Span{10, 11}, Span{4, 5}}) d = add_label(std::move(d), labeled_span(span));
  DiagnosticWithSource pair{make_diagnostic_source("\xE4\xB8\xAD\tx e\xCC\x81 y\n", "a.js"), std::move(d)};
  EXPECT_EQ(render_code_frame(renderable(pair)),
            "\n  x m\n   ,-[a.js:1:1]\n 1 | \xE4\xB8\xAD  x e\xCC\x81 y\n   : ^^  ^ ^ ^\n   `----\n");
}

// The columns of many offsets taken in one walk are those taken one at a time, whatever the mix
// of tabs, escapes, controls, wide characters and clusters that a prefix may cut.
TEST(CodeFrameUnicode, WidthsInOneWalkMatchWidthsOneByOne) {
  const char* units[] = {"a", " ", "\t", "\x1b[31m", "m", "\x01", "\r", "\xE4\xB8\xAD", "e\xCC\x81", "\xCC\x81",
                         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", "\xF0\x9F\x87\xA6",
                         "\xE1\x84\x80\xE1\x85\xA1", "\xE2\x80\x8B", "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7"};
  // A fixed seed gives the same texts on each run, so a reported round can be reproduced.
  uint32_t seed = 12345;
  auto next = [&](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    // Uses the high half of the state, since the low bits of such a generator repeat after short
    // periods.
    return (seed >> 16) % bound;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const uint32_t count = next(12);
    const bool ascii = round % 4 == 0;
    // The first seven units are the ASCII ones. One round in four draws from them alone, so lines
    // without any multi-byte character are covered too.
    for (uint32_t i = 0; i < count; ++i) text += units[next(ascii ? 7 : std::size(units))];
    // The line starts at source offset 100, so offsets have to be made relative to the text. Its
    // length is one more than the text, for the line end.
    SourceLine line{text, 1, 100, uint32_t(text.size() + 1)};
    std::vector<WidthQuery> queries;
    // Runs up to and including 100 + length, past the end of the text; even an empty text gives
    // offsets 100 and 101.
    for (uint64_t offset = 100; offset <= 100 + line.length; ++offset) {
      queries.push_back(WidthQuery{offset, WidthDirection::Down});
      queries.push_back(WidthQuery{offset, WidthDirection::Up});
    }
    // Shuffles the queries, so the single walk may not count on rising offsets and must put each
    // answer at the index of its query.
    for (size_t i = queries.size(); i > 1; --i) std::swap(queries[i - 1], queries[next(uint32_t(i))]);
    std::vector<size_t> together(queries.size());
    visual_widths_at(line, queries, together);
    for (size_t i = 0; i < queries.size(); ++i) {
      ASSERT_EQ(together[i], visual_width_at(line, queries[i].offset, queries[i].direction))
          << "text of " << text.size() << " bytes, round " << round << ", offset " << queries[i].offset;
    }
  }
}

// 60 columns fit in the 74 that a message may take, whereas a count of its 90 bytes would wrap it.
TEST(CodeFrameUnicode, WideHeaderFitsByDisplayWidth) {
  std::string message;
  for (int i = 0; i < 30; ++i) message += "\xE4\xB8\xAD";  // 90 bytes, 60 columns
  DiagnosticWithSource pair{make_diagnostic_source("", "a.js"), new_error_owned(message)};
  EXPECT_EQ(render_code_frame(renderable(pair)), "\n  x " + message + "\n");
}

std::string repeat(std::string_view unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// An empty help string means no help. Without labels the empty source draws no snippet, so the
// result is header and footer alone.
std::string header_and_help(std::string message, std::string help) {
  ZeqDiagnostic d = new_error_owned(std::move(message));
  if (!help.empty()) d = set_help_owned(std::move(d), std::move(help));
  DiagnosticWithSource pair{make_diagnostic_source("", "a.js"), std::move(d)};
  return render_code_frame(renderable(pair));
}

TEST(CodeFrameUnicode, Wrapping) {
  const std::string han = "\xE4\xB8\xAD";
  struct WrapCase {
    const char* name;
    std::string message;
    std::string help;
    std::string expected;
  };
  // In the last case 37 ideographs fill the 74 columns exactly; one more would need 76, so three
  // move to the next row.
  const WrapCase cases[] = {
      // Ideographs break anywhere: 34 of them (68 columns) fill the first help line exactly.
      {"wide help", "m", repeat(han, 40),
       "\n  x m\n  help: " + repeat(han, 34) + "\n        " + repeat(han, 6) + "\n"},
      // Splitting after the hyphen (gap 2, two penalties of 25) beats a gap of 14 on line one.
      {"hyphen split", repeat("x", 60) + " abcdefghij-klmnopqrst", "",
       "\n  x " + repeat("x", 60) + " abcdefghij-\n  | klmnopqrst\n"},
      // A wide message wraps at 74 columns after the indent.
      {"wide header", repeat(han, 40), "",
       "\n  x " + repeat(han, 37) + "\n  | " + repeat(han, 3) + "\n"},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(header_and_help(c.message, c.help), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zeq
