// Shapes the parser builds for a few constructs, as the tree represents them.
#include <gtest/gtest.h>

#include "ast/helpers.h"
#include "tree_util.h"

namespace zeq {
namespace {

using testing::list_of;

TEST(EdgeCases, ForHeads) {
  Arena arena;
  auto* let = new_node(arena, VariableDeclaration{.kind = VariableKind::Let});
  // for (let i = 0;;): init is the declaration under 64, no test or update.
  ForStatement for_stmt{.init = ForInit::from(let), .body = new_placeholder_statement(arena)};
  EXPECT_EQ(uint8_t(for_stmt.init.tag), 64);
  EXPECT_TRUE(for_stmt.test.is_absent() && for_stmt.update.is_absent());
  // for (x of y) holds an identifier target under 0; for (const x of y) the declaration under 16.
  auto* x = new_identifier_reference(arena, {}, make_name("x"));
  EXPECT_EQ(uint8_t(ForInOfLeft::from(x).tag), 0);
  EXPECT_EQ(uint8_t(ForInOfLeft::from(let).tag), 16);
  // The same declaration as a statement has tag 32.
  EXPECT_EQ(uint8_t(Statement::from(let).tag), 32);
}

TEST(EdgeCases, ArraysChainsAndTemplates) {
  Arena arena;
  // [1, , 2]
  ArrayExpression array{.elements = list_of(arena, {new_slot<ArrayLiteralElement>(arena, NumericLiteral{.value = 1}),
                                                    new_slot<ArrayLiteralElement>(arena, Elision{}),
                                                    new_slot<ArrayLiteralElement>(arena, NumericLiteral{.value = 2})})};
  EXPECT_EQ(array.elements.size(), 3u);
  EXPECT_EQ(uint8_t(array.elements[1].tag), 65);
  EXPECT_EQ(array.elements[0].kind(), NodeKind::NumericLiteral);

  // a?.b(): one ChainExpression whose element is the call under 0, not 14.
  auto* call = new_node(arena, CallExpression{.callee = new_placeholder_expression(arena)});
  ChainElement element = *chain_element_from_expression(Expression::from(call));
  EXPECT_EQ(uint8_t(element.tag), 0);
  EXPECT_EQ(element.as<CallExpression>(), call);

  // `a${b}c${d}e`: two substitutions, three quasis, the last one the tail.
  TemplateLiteral tpl{.quasis = list_of(arena, {TemplateElement{}, TemplateElement{}, TemplateElement{.tail = true}}),
                      .expressions = list_of(arena, {new_placeholder_expression(arena), new_placeholder_expression(arena)})};
  TaggedTemplateExpression tagged{.tag = new_placeholder_expression(arena), .quasi = tpl};
  EXPECT_EQ(tagged.quasi.quasis.size(), tagged.quasi.expressions.size() + 1);
  EXPECT_TRUE(tagged.quasi.quasis.back().tail);
}

TEST(EdgeCases, ModulesAndJsx) {
  Arena arena;
  // export default function () {} holds 64; export default (1) the parenthesized expression, 23.
  auto* fn = new_placeholder_function(arena);
  ExportDefaultValue declaration(ExportDefaultValue::FunctionDeclaration, fn);
  EXPECT_EQ(uint8_t(declaration.tag), 64);
  EXPECT_EQ(declaration.kind(), NodeKind::Function);
  auto* parens = new_node(arena, ParenthesizedExpression{.expression = new_placeholder_expression(arena)});
  ExportDefaultValue value = Expression::from(parens);
  EXPECT_EQ(uint8_t(value.tag), 23);
  EXPECT_TRUE(fits_slot<Expression>(value));
  EXPECT_FALSE(fits_slot<Expression>(declaration));
  EXPECT_EQ(narrow_slot<Expression>(value).node, parens);
  // import x, * as ns from "m": tags 1 then 2, in source order.
  ImportDeclaration import{.specifiers = list_of(arena, {new_slot<ImportClauseItem>(arena, ImportDefaultSpecifier{}),
                                                         new_slot<ImportClauseItem>(arena, ImportNamespaceSpecifier{})})};
  EXPECT_EQ(uint8_t((*import.specifiers)[0].tag), 1);
  EXPECT_EQ(uint8_t((*import.specifiers)[1].tag), 2);
  // <Foo.Bar />: a member name over an identifier reference, no closing element.
  auto* foo = new_identifier_reference(arena, {}, make_name("Foo"));
  auto* name = new_node(arena, JSXMemberExpression{.object = JSXMemberBase::from(foo),
                                                   .property = JSXIdentifier{.name = ArenaStr("Bar")}});
  auto* opening = new_node(arena, JSXOpeningElement{.name = JSXElementName::from(name)});
  JSXElement element{.opening_element = opening};
  EXPECT_EQ(uint8_t(element.opening_element->name.tag), 3);
  EXPECT_EQ(uint8_t(name->object.tag), 0);
  EXPECT_EQ(element.closing_element, nullptr);
}

TEST(EdgeCases, TypeScript) {
  Arena arena;
  // namespace A.B { }: A's body is the declaration of B (tag 0), whose body is the block (tag 1).
  auto* block = new_node(arena, TSModuleBlock{});
  auto* b = new_node(arena, TSNamespaceDeclaration{.body = TSNamespaceBody::from(block)});
  TSNamespaceDeclaration a{.body = TSNamespaceBody::from(b), .keyword = TSNamespaceKeyword::Namespace};
  EXPECT_EQ(uint8_t(a.body.tag), 0);
  EXPECT_EQ(uint8_t(a.body.as<TSNamespaceDeclaration>()->body.tag), 1);
  // type T = -1: a literal type over a unary expression, tag 5.
  auto* minus_one = new_node(arena, UnaryExpression{.operator_ = UnaryOperator::UnaryNegation,
                                                    .argument = new_slot<Expression>(arena, NumericLiteral{.value = 1})});
  auto* literal = new_ts_literal_type(arena, {}, TSLiteralTypeValue::from(minus_one));
  EXPECT_EQ(uint8_t(literal->literal.tag), 5);
  // declare module "x"; has no body.
  TSAmbientModuleDeclaration ambient{.declare = true};
  EXPECT_EQ(ambient.body, nullptr);
  // A keyword type holds only its span and node id.
  static_assert(sizeof(TSAnyKeyword) == sizeof(Span) + sizeof(NodeId));
}

TEST(EdgeCases, DispatchByKind) {
  Arena arena;
  auto* block = new_node(arena, BlockStatement{.span = {3, 9}});
  Span seen{};
  NodeKind kind = dispatch_node(NodeKind::BlockStatement, block, [&](auto& node) {
    seen = node.span;
    return node_kind_of<std::remove_reference_t<decltype(node)>>;
  });
  EXPECT_EQ(kind, NodeKind::BlockStatement);
  EXPECT_EQ(seen, (Span{3, 9}));
  EXPECT_TRUE(node_has_scope(NodeKind::BlockStatement));
  EXPECT_TRUE(node_has_scope(NodeKind::TSConditionalType));
  EXPECT_FALSE(node_has_scope(NodeKind::IfStatement));
  EXPECT_FALSE(node_has_scope(NodeKind::TSTypeParameter));
}

}  // namespace
}  // namespace zeq
