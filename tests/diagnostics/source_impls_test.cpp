#include "diagnostics/source_impls.h"

#include <gtest/gtest.h>

#include <string>

namespace zeq {
namespace {

constexpr std::string_view kFourLines = "abc\ndef\nghi\njkl\n";

struct ContextCase {
  std::string_view source;
  uint32_t start, end;
  bool found;
  uint32_t ctx_start, ctx_end, line, line_count;
};

TEST(ReadSpanLines, Table) {
  const ContextCase cases[] = {
      // inside the second line: first three lines
      {kFourLines, 5, 6, true, 0, 12, 0, 3},
      // inside the fourth line: third and fourth lines (the empty rest adds no line end)
      {kFourLines, 13, 14, true, 8, 16, 2, 4},
      // the second line with its LF: the third line becomes the last span line
      {kFourLines, 4, 8, true, 0, 16, 0, 4},
      {kFourLines, 4, 7, true, 0, 12, 0, 3},
      // first line: nothing before it
      {kFourLines, 0, 1, true, 0, 8, 0, 2},
      // empty span at the very end
      {kFourLines, 16, 16, true, 12, 16, 3, 4},
      // empty span on a LF stays on the line that LF closes
      {kFourLines, 3, 3, true, 0, 8, 0, 2},
      // empty span at a line start
      {kFourLines, 4, 4, true, 0, 12, 0, 3},
      // whole text
      {kFourLines, 0, 16, true, 0, 16, 0, 4},
      // beyond the text, also by one byte
      {kFourLines, 10, 17, false, 0, 0, 0, 0},
      {kFourLines, 16, 17, false, 0, 0, 0, 0},
      {kFourLines, 17, 17, false, 0, 0, 0, 0},
      {kFourLines, 9, 5, false, 0, 0, 0, 0},
      // only the first of two lines has a line end
      {"abc\ndef", 5, 6, true, 0, 7, 0, 1},
      {"abc\ndef", 7, 7, true, 0, 7, 0, 1},
      // CR LF and lone CR end lines
      {"a\r\nb\r\nc\r\nd", 3, 4, true, 0, 9, 0, 3},
      {"a\r\nb\r\nc\r\nd", 6, 7, true, 3, 10, 1, 3},
      {"a\rb\rc\rd", 4, 5, true, 2, 7, 1, 3},
      // span starting on the LF of a CR LF starts on the line it closes
      {"a\r\nb\r\nc", 2, 3, true, 0, 7, 0, 2},
      // the empty text
      {"", 0, 0, true, 0, 0, 0, 0},
      {"", 0, 1, false, 0, 0, 0, 0},
      // an empty first line
      {"\nabc\n", 0, 0, true, 0, 5, 0, 2},
  };
  for (const ContextCase& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.start) + ".." + std::to_string(c.end));
    SourceReader reader(c.source);
    std::optional<SpanContext> got = read_span_lines(reader, c.start, c.end);
    ASSERT_EQ(got.has_value(), c.found);
    if (!got) continue;
    EXPECT_EQ(got->start, c.ctx_start);
    EXPECT_EQ(got->end, c.ctx_end);
    EXPECT_EQ(got->line, c.line);
    EXPECT_EQ(got->line_count, c.line_count);
    EXPECT_EQ(got->column, 0u);
    EXPECT_EQ(got->text, c.source.substr(c.ctx_start, c.ctx_end - c.ctx_start));
  }
}

TEST(ReadSpanLines, CachedReadsMatchFreshReads) {
  std::string source;
  for (int i = 0; i < 60; ++i) source += (i % 7 == 3 ? "x\r\n" : (i % 11 == 5 ? "yy\r" : "line\n"));
  SourceReader shared(source);
  for (uint32_t start = 0; start <= source.size(); start += 3) {
    for (uint32_t len : {0u, 1u, 6u}) {
      uint32_t end = start + len;
      SourceReader fresh(source);
      auto a = read_span_lines(shared, start, end);
      auto b = read_span_lines(fresh, start, end);
      ASSERT_EQ(a.has_value(), b.has_value());
      if (!a) continue;
      EXPECT_EQ(a->start, b->start);
      EXPECT_EQ(a->end, b->end);
      EXPECT_EQ(a->line, b->line);
      EXPECT_EQ(a->line_count, b->line_count);
    }
  }
  // Going backwards over a warm cache gives the same answers.
  SourceReader fresh(source);
  auto late = read_span_lines(shared, 2, 3);
  auto early = read_span_lines(fresh, 2, 3);
  ASSERT_TRUE(late && early);
  EXPECT_EQ(late->end, early->end);
}

TEST(ReadSpanLines, NoContextBefore) {
  SourceReader reader(kFourLines, 0, 1);
  auto got = read_span_lines(reader, 5, 6);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->start, 5u);
  EXPECT_EQ(got->end, 12u);
  EXPECT_EQ(got->line, 1u);
  EXPECT_EQ(got->column, 1u);
  EXPECT_EQ(offset_to_line_column(*got, 6), (LineColumn{1, 2}));
}

struct PositionCase {
  std::string_view text;
  uint32_t offset;
  bool found;
  uint32_t line, column;
};

TEST(OffsetToLineColumn, Table) {
  const PositionCase cases[] = {
      {"a\r\nb\rc", 3, true, 1, 0},
      {"a\r\nb\rc", 5, true, 2, 0},
      {"a\r\nb\rc", 6, true, 2, 1},
      {"a\r\nb", 2, true, 0, 1},  // the LF of CR LF counts as the CR
      {"a\r\nb", 1, true, 0, 1},
      {"abc\ndef\n", 0, true, 0, 0},
      {"abc\ndef\n", 8, true, 2, 0},
      {"abc\ndef\n", 9, false, 0, 0},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.offset);
    SpanContext context{c.text, 0, uint32_t(c.text.size()), 0, 0, 0};
    auto got = offset_to_line_column(context, c.offset);
    ASSERT_EQ(got.has_value(), c.found);
    if (got) {
      EXPECT_EQ(*got, (LineColumn{c.line, c.column}));
    }
  }
}

TEST(OffsetToLineColumn, RelativeToContext) {
  SourceReader reader(kFourLines);
  auto context = read_span_lines(reader, 13, 14);
  ASSERT_TRUE(context);
  EXPECT_EQ(offset_to_line_column(*context, 13), (LineColumn{3, 1}));
  EXPECT_EQ(offset_to_line_column(*context, 8), (LineColumn{2, 0}));
  // Before the context counts as its start.
  EXPECT_EQ(offset_to_line_column(*context, 2), (LineColumn{2, 0}));
  EXPECT_FALSE(offset_to_line_column(*context, 17));
}

TEST(CountLf, Counts) {
  EXPECT_EQ(count_lf(""), 0u);
  EXPECT_EQ(count_lf("a\nb\r\n\n"), 3u);
}

}  // namespace
}  // namespace zeq
