/*
 * Drives the binder's declaration functions directly on a small scope chain, with no syntax tree
 * behind it. Each test declares names through declare_symbol or declare_var and then reads back
 * the bindings, the owning scope and the redeclaration reports. All tests build their own Tables,
 * so no state passes between them. Within a test the order of declarations is the point, because a
 * clash reuses the symbol that came first.
 */
#include <gtest/gtest.h>

#include "semantic/binder.h"

namespace zeq {
namespace {

using S = SymbolFlags;
using K = DeclarationKind;

HashedName nm(std::string_view t) { return HashedName::make(t); }

// The scopes nest as root, fn, block, inner. A var declared in inner therefore has two block
// levels to climb before it reaches fn, the nearest scope that can hold it.
struct Tables {
  BinderState b;
  ScopeId root, fn, block, inner;
  Tables() {
    root = add_scope(b.scoping, ScopeId::none(), NodeId::from_index(0), ScopeFlags::Top);
    fn = add_scope(b.scoping, root, NodeId::from_index(1), ScopeFlags::Function);
    block = add_scope(b.scoping, fn, NodeId::from_index(2), ScopeFlags::None);
    inner = add_scope(b.scoping, block, NodeId::from_index(3), ScopeFlags::None);
  }
  SymbolId let(ScopeId scope, Span span, uint32_t node) {
    return declare_symbol(b, scope, span, nm("x"), declaration_flags(K::Let), declaration_excludes(K::Let, {}),
                          NodeId::from_index(node));
  }
  // Unlike let, this goes through declare_var, which chooses the scope itself; the one passed in
  // is just where the walk upwards starts.
  SymbolId var(ScopeId scope, Span span, uint32_t node) {
    return declare_var(b, scope, span, nm("x"), declaration_flags(K::Var), NodeId::from_index(node));
  }
};

TEST(Binder, LetTwiceReportsAndReuses) {
  Tables t;
  SymbolId first = t.let(t.root, {4, 5}, 10);
  SymbolId second = t.let(t.root, {11, 12}, 11);
  EXPECT_EQ(first, second);
  ASSERT_EQ(t.b.redeclaration_reports.size(), 1u);
  EXPECT_EQ(t.b.redeclaration_reports[0].name, "x");
  EXPECT_EQ(t.b.redeclaration_reports[0].first, (Span{4, 5}));
  EXPECT_EQ(t.b.redeclaration_reports[0].second, (Span{11, 12}));
  ASSERT_NE(symbol_redeclarations(t.b.scoping, first), nullptr);
  // The list holds the first declaration as well as the second, hence two entries after one clash.
  EXPECT_EQ(symbol_redeclarations(t.b.scoping, first)->size(), 2u);
}

TEST(Binder, VarHoistsThroughBlocksAndLaterLetSeesIt) {
  Tables t;
  SymbolId v = t.var(t.inner, {10, 11}, 10);
  EXPECT_EQ(symbol_scope_id(t.b.scoping, v), t.fn);
  EXPECT_TRUE(has_binding(t.b.scoping, t.fn, nm("x")));
  EXPECT_FALSE(has_binding(t.b.scoping, t.inner, nm("x")));
  EXPECT_TRUE(t.b.redeclaration_reports.empty());
  // { { var x; } let x; } in the same function: the block remembers the hoisted var.
  SymbolId l = t.let(t.block, {20, 21}, 11);
  EXPECT_EQ(l, v);
  ASSERT_EQ(t.b.redeclaration_reports.size(), 1u);
  EXPECT_EQ(t.b.redeclaration_reports[0].first, (Span{10, 11}));
}

TEST(Binder, VarMeetingLetInABlockMovesIt) {
  Tables t;
  SymbolId l = t.let(t.block, {4, 5}, 10);
  // On its way from inner to fn the var meets the let in block. It reports the clash, takes over
  // that symbol and moves the binding to fn, so block no longer holds the name.
  SymbolId v = t.var(t.inner, {14, 15}, 11);
  EXPECT_EQ(l, v);
  ASSERT_EQ(t.b.redeclaration_reports.size(), 1u);
  EXPECT_EQ(symbol_scope_id(t.b.scoping, v), t.fn);
  EXPECT_TRUE(has_binding(t.b.scoping, t.fn, nm("x")));
  EXPECT_FALSE(has_binding(t.b.scoping, t.block, nm("x")));
  EXPECT_EQ(symbol_flags(t.b.scoping, v), S::BlockScopedVariable);  // the intermediate symbol keeps its flags
}

TEST(Binder, VarTwiceAndFunctionExpressionName) {
  Tables t;
  SymbolId a = t.var(t.fn, {1, 2}, 10);
  SymbolId b = t.var(t.fn, {3, 4}, 11);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(t.b.redeclaration_reports.empty());
  // (function x(){ var x; }): a new symbol shadows the expression's own name.
  ScopeId fe = add_scope(t.b.scoping, t.root, NodeId::from_index(5), ScopeFlags::Function);
  // The expression's own name sits in the function's scope, where the var also lands. It must give
  // way without a report, so the binding then points to the new symbol.
  SymbolId own = declare_symbol(t.b, fe, {10, 11}, nm("x"), declaration_flags(K::FunctionExpressionName),
                                declaration_excludes(K::FunctionExpressionName, {}), NodeId::from_index(5));
  SymbolId shadow = t.var(fe, {20, 21}, 12);
  EXPECT_NE(own, shadow);
  EXPECT_EQ(get_binding(t.b.scoping, fe, nm("x")), shadow);
  EXPECT_TRUE(t.b.redeclaration_reports.empty());
}

TEST(Binder, BlockFunctionHoisting) {
  Tables t;
  SymbolId g = declare_symbol(t.b, t.block, {0, 1}, nm("g"), S::Function, declaration_excludes(K::FunctionDeclaration, {}),
                              NodeId::from_index(9));
  // Hoisting moves the symbol itself: the id stays the same, while both its scope and its binding
  // go from block to fn.
  hoist_block_function(t.b, t.block, g);
  EXPECT_EQ(get_binding(t.b.scoping, t.fn, nm("g")), g);
  EXPECT_FALSE(has_binding(t.b.scoping, t.block, nm("g")));
  EXPECT_EQ(symbol_scope_id(t.b.scoping, g), t.fn);
  // A later let g in the same block is still found through the hoisting map.
  declare_symbol(t.b, t.block, {5, 6}, nm("g"), S::BlockScopedVariable, declaration_excludes(K::Let, {}), NodeId::from_index(10));
  EXPECT_EQ(t.b.redeclaration_reports.size(), 1u);
}

}  // namespace
}  // namespace zeq
