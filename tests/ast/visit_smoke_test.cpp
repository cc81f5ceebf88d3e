/*
 * Builds a small `if` statement by hand and checks that the generated visit reaches its parts in
 * declared order. The visitor logs a node's kind and then hands the node back to visit_children,
 * which calls the visitor again for the children.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ast/visit.h"

namespace zeq {
namespace {

// Records every node reached, in order, recursing through the generated visit.
struct Recorder {
  std::vector<NodeKind> kinds;
  template <typename T>
  void visit_node(T& node) {
    // Logged before the recursion, so a parent precedes its children.
    kinds.push_back(node_kind_of<T>);
    visit_children(node, *this);
  }
};

// No source text is needed, since the visitor reads kinds and not spans.
TEST(VisitSmoke, IfStatementInDeclaredOrder) {
  Arena arena;
  auto* test = arena_new<IdentifierReference>(arena, IdentifierReference{.span = {4, 5}, .name = HashedName::make(std::string_view("a"))});
  auto* empty = arena_new<EmptyStatement>(arena, EmptyStatement{.span = {7, 8}});
  auto* dbg = arena_new<DebuggerStatement>(arena, DebuggerStatement{.span = {14, 23}});
  IfStatement stmt{.span = {0, 23},
                   .test = Expression::from(test),
                   .consequent = Statement::from(empty),
                   .alternate = Statement::from(dbg)};
  Recorder r;
  r.visit_node(stmt);
  std::vector<NodeKind> expected{NodeKind::IfStatement, NodeKind::IdentifierReference, NodeKind::EmptyStatement,
                                 NodeKind::DebuggerStatement};
  EXPECT_EQ(r.kinds, expected);
}

}  // namespace
}  // namespace zeq
