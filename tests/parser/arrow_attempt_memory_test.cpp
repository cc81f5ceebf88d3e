// Failed arrow-function attempts give their memory back: nested parenthesised patterns, each of
// which is first tried as an arrow head, stay linear in memory; and what the lexer decoded in a
// failed attempt is read again correctly by the ordinary parse.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "ast/visit.h"
#include "tree_dump.h"

namespace zeq::test {
namespace {

std::string nested_patterns(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "({a = ";
  s += "0";
  for (int i = 0; i < n; ++i) s += "} = b)";
  return s + ";";
}

size_t arena_bytes_for(const std::string& source) {
  Parsed p;
  parse_into(p, source, js_source(ModuleKind::Script), false);
  EXPECT_TRUE(p.errors.empty()) << p.errors[0];
  return p.arena.allocated_bytes();
}

TEST(SpeculationMemory, NestedFailedArrowAttemptsStayLinear) {
  // Every `(` here is tried as an arrow head that only fails at its end. Keeping each failed
  // attempt's tree made 1000 levels take about 256 MiB; a tree this size needs well under 256
  // bytes per source byte.
  std::string big = nested_patterns(1000);
  size_t bytes = arena_bytes_for(big);
  EXPECT_LT(bytes, 256 * big.size());
  // Doubling the nesting roughly doubles the memory (quadratic growth would quadruple it).
  std::string half = nested_patterns(500);
  EXPECT_LT(bytes, 3 * arena_bytes_for(half));
}

TEST(SpeculationMemory, NestedHeadsAreSettledByOneReading) {
  // Read to its `)`, the outermost head shows that none of the heads inside it can be an arrow
  // head either, so no level is tried again (tried level by level, 10,000 levels took half a
  // minute). The tree is the ordinary one.
  std::string deep = "x = " + nested_patterns(10000), shallow = "x = " + nested_patterns(2);
  Parsed p;
  parse_into(p, deep, js_source(ModuleKind::Script), false);
  EXPECT_TRUE(p.errors.empty());
  Parsed small;
  parse_into(small, shallow, js_source(ModuleKind::Script));
  EXPECT_EQ(small.tree, "(= x paren((= {a=paren((= {a=0} b))} b)))");
}

struct LiteralCollector {
  std::vector<std::string> strings;
  std::vector<std::string> cooked;
  template <typename T>
  void visit_node(const T& node) {
    if constexpr (std::is_same_v<T, StringLiteral>) strings.emplace_back(node.value.view());
    if constexpr (std::is_same_v<T, TemplateElement>) cooked.emplace_back(node.cooked ? node.cooked->view() : "?");
    visit_children(node, *this);
  }
};

struct DecodedCase {
  const char* source;
  std::vector<std::string> strings;
  std::vector<std::string> cooked;
};

class SpeculationDecoded : public ::testing::TestWithParam<DecodedCase> {};

TEST_P(SpeculationDecoded, FailedAttemptsLeaveDecodedTextIntact) {
  const DecodedCase& c = GetParam();
  Parsed p;
  parse_into(p, c.source, js_source(ModuleKind::Script), false);
  ASSERT_TRUE(p.errors.empty()) << p.errors[0];
  LiteralCollector collect;
  visit_children(p.result.program, collect);
  EXPECT_EQ(collect.strings, c.strings);
  EXPECT_EQ(collect.cooked, c.cooked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeculationDecoded,
    ::testing::Values(
        DecodedCase{"x = (a, '\\x41\\u0042', b);", {"AB"}, {}},
        DecodedCase{"x = ({a = '\\x41'} = ({b = \"\\u{43}\"} = c));", {"A", "C"}, {}},
        DecodedCase{"x = (a, `\\x41${'\\x42'}\\u0043`, /* c */ b);", {"B"}, {"A", "C"}},
        DecodedCase{"x = ((a, '\\x61'), ('\\x62', b)) + '\\x63';", {"a", "b", "c"}, {}},
        DecodedCase{"f((a = '\\x41', b) => a, (c, '\\x42'));", {"A", "B"}, {}},
        // The lexer's tables already exist when the attempt starts, so the attempt's memory is
        // handed back while their entries for its tokens still point into it.
        DecodedCase{"'\\x30'; `\\x31`; x = (a, '\\x41\\u0042', `\\x43`, b); y = '\\x44';",
                    {"0", "AB", "D"}, {"1", "C"}},
        DecodedCase{"'\\x30'; x = (a, (b, '\\x41'), '\\x42', c);", {"0", "A", "B"}, {}}));

TEST(SpeculationMemory, CommentsAndErrorsInFailedAttemptsSurvive) {
  // A comment met inside a failed attempt stays recorded once; an error of the ordinary parse
  // after it still reports.
  Parsed p;
  parse_into(p, "x = (a, /* one */ b, `${c}`); y = (d, e) => d; (f, g) = 1;", js_source(ModuleKind::Script),
             false);
  ASSERT_EQ(p.result.program.comments.size(), 1u);
  EXPECT_EQ(p.result.program.comments[0].start, 8u);
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0], "Cannot assign to this expression");
}

}  // namespace
}  // namespace zeq::test
