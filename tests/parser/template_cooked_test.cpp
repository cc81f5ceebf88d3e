/*
 * Parses short template literals as scripts and checks the cooked text held by each quasi together
 * with the number of errors. Each case goes through parse_into with dumping off; CookedCollector
 * then walks the program and gathers cooked values in visiting order, and the test compares them
 * by index with the expected list. A separate test pins the message given for a bad escape without
 * a tag.
 */
#include <gtest/gtest.h>

#include <optional>
#include <type_traits>
#include <vector>

#include "ast/visit.h"

#include "tree_dump.h"

namespace zeq::test {
namespace {

struct CookedCollector {
  std::vector<std::optional<ArenaStr>> cooked;
  template <typename T>
  void visit_node(const T& node) {
    // The type test runs at compile time, so other node types need no cooked member. Children are
    // visited either way.
    if constexpr (std::is_same_v<T, TemplateElement>) cooked.push_back(node.cooked);
    visit_children(node, *this);
  }
};

// `nullptr` in `cooked` stands for an absent cooked text.
struct CookedCase {
  const char* source;
  std::vector<const char*> cooked;
  size_t errors;
};

class TemplateCooked : public ::testing::TestWithParam<CookedCase> {};

TEST_P(TemplateCooked, AbsentAfterInvalidEscapeOtherwiseText) {
  const CookedCase& c = GetParam();
  Parsed p;
  parse_into(p, c.source, js_source(ModuleKind::Script), false);
  EXPECT_EQ(p.errors.size(), c.errors);
  CookedCollector collect;
  visit_children(p.result.program, collect);
  // Equal sizes must hold before the loop indexes both lists.
  ASSERT_EQ(collect.cooked.size(), c.cooked.size());
  for (size_t i = 0; i < c.cooked.size(); ++i) {
    if (c.cooked[i] == nullptr) {
      EXPECT_FALSE(collect.cooked[i].has_value()) << "quasi " << i;
      continue;
    }
    // An assertion, because the next lines dereference the optional.
    ASSERT_TRUE(collect.cooked[i].has_value()) << "quasi " << i;
    // Empty cooked text is still present: "" needs a non-null pointer, unlike an absent text.
    EXPECT_NE(collect.cooked[i]->ptr, nullptr) << "quasi " << i;
    EXPECT_EQ(collect.cooked[i]->view(), c.cooked[i]) << "quasi " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateCooked,
    ::testing::Values(CookedCase{"tag`\\unicode`;", {nullptr}, 0}, CookedCase{"tag`\\01`;", {nullptr}, 0},
                      CookedCase{"tag`a\\u{110000}${x}\\x41`;", {nullptr, "A"}, 0},
                      CookedCase{"tag`\\x4${x}\\xg${y}`;", {nullptr, nullptr, ""}, 0},
                      CookedCase{"`\\unicode`;", {nullptr}, 1}, CookedCase{"`\\\n`;", {""}, 0},
                      CookedCase{"tag``;", {""}, 0}, CookedCase{"`a\r\nb`;", {"a\nb"}, 0}));

TEST(TemplateCooked, UntaggedInvalidEscapeNamesTheText) {
  Parsed p;
  parse_into(p, "x = `a\\u{zz}b`;", js_source(ModuleKind::Script), false);
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0], "Bad escape sequence in untagged template literal");
}

}  // namespace
}  // namespace zeq::test
