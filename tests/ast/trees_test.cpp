// Small trees built by hand, walked by the generated visit in declared field order.
#include <gtest/gtest.h>

#include "tree_util.h"

namespace zeq {
namespace {

using testing::list_of;
using testing::Numberer;
using testing::Recorder;
using Entries = std::vector<std::string>;

// Byte offsets into a test's `src`, with `end` one past the last byte, because Recorder cuts `end
// - start` characters from `start`. In the function source below, sp(23, 24) is the single
// character `a` and sp(0, 27) the whole text.
Span sp(uint32_t start, uint32_t end) { return {start, end}; }

// The tree is built from the leaves up, since a parent's slots hold pointers to nodes that must
// exist first. It is then walked twice: Recorder reads spans and fields, then Numberer writes ids
// into the same nodes. The checks on untouched id cells therefore stand between the two walks.
TEST(Trees, Function) {
  constexpr std::string_view src = "function f(a) { return a; }";
  Arena arena;
  auto* ref = new_identifier_reference(arena, sp(23, 24), make_name("a"));
  // The statement's span ends at 25 and so takes in the semicolon, while the body's runs from
  // brace to brace, 14 to 27.
  auto* ret = new_node(arena, ReturnStatement{.span = sp(16, 25), .argument = Expression::from(ref)});
  auto* body = new_node(arena, FunctionBody{.span = sp(14, 27),
                                            .directives = ArenaVec<Directive>(arena),
                                            .statements = list_of(arena, {Statement::from(ret)})});
  auto* a = new_binding_identifier(arena, sp(11, 12), make_name("a"));
  // A plain value that list_of copies into the list, so the walk reaches the copy and not this
  // local. Both hold the same pointer to `a`, which is why `a->symbol_id` can be read directly
  // later.
  FormalParameter param{.span = sp(11, 12), .pattern = BindingPattern::from(a)};
  auto* params = new_node(arena, FormalParameters{.span = sp(10, 13), .parameters = list_of(arena, {param})});
  // The name is stored inside the Function, not behind a pointer. The walk still visits it as a
  // node of its own, ahead of the parameters and the body.
  auto* fn = new_node(arena, Function{.span = sp(0, 27),
                                      .id = BindingIdentifier{.span = sp(9, 10), .name = make_name("f")},
                                      .params = params,
                                      .body = body,
                                      .form = FunctionForm::FunctionDeclaration});
  Program program{.span = sp(0, 27), .source_text = src, .body = list_of(arena, {Statement::from(fn)})};
  // The tag tells what the node is in this slot; the node kind that Recorder prints for the same
  // node is plain `Function`.
  EXPECT_EQ(program.body[0].tag, Statement::FunctionDeclaration);

  Recorder r{src};
  r.visit_node(program);
  // An entry is pushed before the children are visited, so a parent comes ahead of its contents.
  // The text is cut from the source by span, not taken from the names given to the nodes, so a
  // wrong offset above shows up here as a wrong snippet.
  EXPECT_EQ(r.entries, (Entries{
                           "Program `function f(a) { return a; }`",
                           "Function `function f(a) { return a; }`",
                           "BindingIdentifier `f`",
                           "FormalParameters `(a)`",
                           "FormalParameter `a`",
                           "BindingIdentifier `a`",
                           "FunctionBody `{ return a; }`",
                           "ReturnStatement `return a;`",
                           "IdentifierReference `a`",
                       }));
  // Child fields entered, nested: Program 1-3, Function 106-111 with FormalParameters 112-113,
  // FormalParameter 114-117, FunctionBody 121-122 and ReturnStatement 80 inside.
  EXPECT_EQ(r.fields, (std::vector<uint16_t>{1, 2, 3, 106, 107, 108, 109, 112, 114, 115, 116, 117, 113, 110, 111,
                                             121, 122, 80}));

  // Made with node id index 0, empty scope, symbol and reference cells.
  EXPECT_EQ(fn->node_id.stored, 0xFFFFFFFFu);
  // Holds only until the numbering walk, which fills these cells: scope 1 for the function, symbol
  // 1 for `a` and reference 0 for `ref`.
  EXPECT_TRUE(fn->scope_id.is_none() && a->symbol_id.is_none() && ref->reference_id.is_none());
  Numberer n;
  n.visit_node(program);
  // One id for each node reached, so the count equals the nine entries recorded above and the ids
  // run from 0 to 8.
  EXPECT_EQ(n.nodes, 9u);
  EXPECT_EQ(program.node_id.index(), 0u);
  EXPECT_EQ(program.scope_id.index(), 0u);
  // Index 0 is stored as all ones, the same pattern a fresh node id shows above. An empty scope
  // cell must hold something else, or is_none() could not tell it from index 0.
  EXPECT_EQ(program.scope_id.stored, 0xFFFFFFFFu);
  EXPECT_EQ(fn->node_id.index(), 1u);
  EXPECT_EQ(fn->scope_id.index(), 1u);
  // Symbols are counted apart from nodes. `f` is the third node reached but the first
  // BindingIdentifier, so it gets symbol 0, and the parameter, reached later, gets 1.
  EXPECT_EQ(fn->id->symbol_id.index(), 0u);
  EXPECT_EQ(a->symbol_id.index(), 1u);
  EXPECT_EQ(ref->node_id.index(), 8u);
  EXPECT_EQ(ref->reference_id.index(), 0u);
  // Both helpers take the slot and look through it to the function: the id is the 1 that the walk
  // wrote there, not a number of the slot's own.
  EXPECT_EQ(get_node_id_cell(program.body[0]).index(), 1u);
  EXPECT_EQ(get_span(program.body[0]), sp(0, 27));
}

// A static private field and a method, so that two kinds of class element share one list and two
// kinds of key share one slot type. The walks start at the Class, with no Program around it, so
// the class itself gets node id 0.
TEST(Trees, Class) {
  constexpr std::string_view src = "class A extends B { static #x = 1; m() {} }";
  Arena arena;
  auto* one = new_node(arena, NumericLiteral{.span = sp(32, 33), .notation = NumberNotation::Decimal,
                                             .raw = ArenaStr("1"), .value = 1});
  // The name is held without its `#`, but the span 27 to 29 covers it, so Recorder, which reads
  // the source, prints `#x`.
  auto* x = new_node(arena, PrivateIdentifier{.span = sp(27, 29), .name = make_name("x")});
  auto* field = new_node(arena, PropertyDefinition{.span = sp(20, 34),
                                                   .static_ = true,
                                                   .key = PropertyKey::from(x),
                                                   .value = Expression::from(one)});
  auto* m = new_node(arena, IdentifierName{.span = sp(35, 36), .name = make_name("m")});
  // No parameters are given here and no statements in the body below, so the walk records these
  // two nodes and nothing beneath them.
  auto* params = new_node(arena, FormalParameters{.span = sp(36, 38), .kind = ParameterListKind::MethodParameters});
  auto* body = new_node(arena, FunctionBody{.span = sp(39, 41)});
  // The function starts at the opening parenthesis, offset 36; the `m` at 35 belongs to the
  // MethodDefinition alone. Hence the entries `m() {}` for the method and `() {}` for its
  // function.
  auto* value = new_node(arena, Function{.span = sp(36, 41), .params = params, .body = body,
                                         .form = FunctionForm::FunctionExpression});
  auto* method = new_node(arena, MethodDefinition{.span = sp(35, 41),
                                                  .kind = MethodKind::Method,
                                                  .key = PropertyKey::from(m),
                                                  .value = value});
  auto* class_body = new_node(arena, ClassBody{.span = sp(18, 43),
                                               .body = list_of(arena, {ClassElement::from(field),
                                                                       ClassElement::from(method)})});
  auto* b = new_identifier_reference(arena, sp(16, 17), make_name("B"));
  auto* cls = new_node(arena, Class{.span = sp(0, 43),
                                    .id = BindingIdentifier{.span = sp(6, 7), .name = make_name("A")},
                                    .super_class = Expression::from(b),
                                    .body = class_body,
                                    .form = ClassForm::ClassDeclaration});
  Statement stmt = Statement::from(cls);
  // Raw tag numbers are compared, not enumerator names, so a renumbering of a slot type's members
  // fails here. They do not follow list order: the field comes first with tag 2, the method second
  // with tag 1.
  EXPECT_EQ(uint8_t(stmt.tag), 34);
  EXPECT_EQ(uint8_t(class_body->body[0].tag), 2);
  EXPECT_EQ(uint8_t(class_body->body[1].tag), 1);
  // Both keys sit in the same slot type, and the tag tells the private name (65) from the ordinary
  // one (64).
  EXPECT_EQ(uint8_t(field->key.tag), 65);
  EXPECT_EQ(uint8_t(method->key.tag), 64);

  Recorder r{src};
  r.visit_node(*cls);
  EXPECT_EQ(r.entries, (Entries{
                           "Class `class A extends B { static #x = 1; m() {} }`",
                           "BindingIdentifier `A`",
                           "IdentifierReference `B`",
                           "ClassBody `{ static #x = 1; m() {} }`",
                           "PropertyDefinition `static #x = 1;`",
                           "PrivateIdentifier `#x`",
                           "NumericLiteral `1`",
                           "MethodDefinition `m() {}`",
                           "IdentifierName `m`",
                           "Function `() {}`",
                           "FormalParameters `()`",
                           "FunctionBody `{}`",
                       }));
  // Compares just the first three fields entered, and the iterator range needs at least that many.
  // Fields entered deeper in the class body have no bearing on it.
  EXPECT_EQ(std::vector<uint16_t>(r.fields.begin(), r.fields.begin() + 3), (std::vector<uint16_t>{128, 129, 130}));

  Numberer n;
  n.visit_node(*cls);
  // The class takes the first scope and the method's function the next. The class body and the
  // field are visited between them and take none, or the function would not get 1.
  EXPECT_EQ(cls->scope_id.index(), 0u);
  EXPECT_EQ(value->scope_id.index(), 1u);
  EXPECT_EQ(cls->id->symbol_id.index(), 0u);
  EXPECT_EQ(b->reference_id.index(), 0u);
  // Counting down the entries above: Class 0, `A` 1, `B` 2, ClassBody 3, PropertyDefinition 4,
  // `#x` 5, so the literal gets 6.
  EXPECT_EQ(one->node_id.index(), 6u);
}

TEST(Trees, Import) {
  constexpr std::string_view src = R"(import { y as z, "s" as t } from "m" with { type: "json" };)";
  Arena arena;
  // `value` is the text without quotes and `raw` the text with them. The span covers the quotes
  // too, so its length equals that of `raw`: 17 to 20 is three bytes for "s". Callers pass string
  // literals, which outlive the tree, so the views stay valid.
  auto str = [&](uint32_t s, uint32_t e, std::string_view value, std::string_view raw) {
    return StringLiteral{.span = sp(s, e), .value = value, .raw = ArenaStr(raw)};
  };
  // `of` is given the name by value, where `from` is given a pointer: the imported name lives
  // inside the specifier and needs no arena node of its own. The second specifier puts a string in
  // the same kind of slot.
  auto* first = new_node(arena, ImportSpecifier{
                                    .span = sp(9, 15),
                                    .imported = ModuleExportName::of(IdentifierName{.span = sp(9, 10), .name = make_name("y")}),
                                    .local = BindingIdentifier{.span = sp(14, 15), .name = make_name("z")}});
  auto* second = new_node(arena, ImportSpecifier{.span = sp(17, 25),
                                                 .imported = ModuleExportName::of(str(17, 20, "s", "\"s\"")),
                                                 .local = BindingIdentifier{.span = sp(24, 25), .name = make_name("t")}});
  ImportAttribute attribute{.span = sp(44, 56),
                            .key = AttributeKey::of(IdentifierName{.span = sp(44, 48), .name = make_name("type")}),
                            .value = str(50, 56, "json", "\"json\"")};
  // list_of copies `attribute`, so ids written by a walk land in the copy held by the WithClause.
  // The last check of this test reads with_entries[0] for that reason.
  auto* with = new_node(arena, WithClause{.span = sp(37, 58), .with_entries = list_of(arena, {attribute})});
  auto* import = new_node(arena, ImportDeclaration{
                                     .span = sp(0, 59),
                                     .specifiers = list_of(arena, {ImportClauseItem::from(first), ImportClauseItem::from(second)}),
                                     .source = str(33, 36, "m", "\"m\""),
                                     .with_clause = with});
  EXPECT_EQ(import->phase, ImportPhase::None);
  EXPECT_EQ(uint8_t(Statement::from(import).tag), 64);
  EXPECT_EQ(first->imported.tag, ModuleExportName::IdentifierName);
  EXPECT_EQ(second->imported.tag, ModuleExportName::StringLiteral);
  // The span comes from whichever alternative is held, here the string literal with its quotes.
  EXPECT_EQ(second->imported.span(), sp(17, 20));

  Recorder r{src};
  r.visit_node(*import);
  EXPECT_EQ(r.entries, (Entries{
                           R"(ImportDeclaration `import { y as z, "s" as t } from "m" with { type: "json" };`)",
                           "ImportSpecifier `y as z`",
                           "IdentifierName `y`",
                           "BindingIdentifier `z`",
                           R"(ImportSpecifier `"s" as t`)",
                           R"(StringLiteral `"s"`)",
                           "BindingIdentifier `t`",
                           R"(StringLiteral `"m"`)",
                           R"(WithClause `with { type: "json" }`)",
                           R"(ImportAttribute `type: "json"`)",
                           "IdentifierName `type`",
                           R"(StringLiteral `"json"`)",
                       }));

  // `import "m"` has no specifier list at all.
  ImportDeclaration bare{.span = sp(0, 10), .source = str(7, 10, "m", "\"m\"")};
  // Needs its own Recorder: the first one views `src` and keeps its entries, while the spans of
  // `bare` are offsets into this ten-byte text.
  Recorder r2{R"(import "m")"};
  r2.visit_node(bare);
  EXPECT_EQ(r2.entries, (Entries{R"(ImportDeclaration `import "m"`)", R"(StringLiteral `"m"`)"}));
  // No list at all, as distinct from a list with no items in it.
  EXPECT_FALSE(bare.specifiers.has_value());

  Numberer n;
  n.visit_node(*import);
  // The imported names `y` and "s" are not BindingIdentifiers and take no symbol, so the local
  // names `z` and `t` get 0 and 1.
  EXPECT_EQ(first->local.symbol_id.index(), 0u);
  EXPECT_EQ(second->local.symbol_id.index(), 1u);
  // Twelve nodes are reached and this literal is the last of them.
  EXPECT_EQ(with->with_entries[0].value.node_id.index(), 11u);
}

TEST(Trees, JsxElement) {
  constexpr std::string_view src = R"(<Foo bar="1">{x}</Foo>;)";
  Arena arena;
  // The opening and closing names are separate nodes with the same text. Each gets a reference id,
  // so one pair of tags counts as two references to `Foo`.
  auto* foo_open = new_identifier_reference(arena, sp(1, 4), make_name("Foo"));
  auto* foo_close = new_identifier_reference(arena, sp(18, 21), make_name("Foo"));
  auto* bar = new_node(arena, JSXIdentifier{.span = sp(5, 8), .name = ArenaStr("bar")});
  auto* one = new_node(arena, StringLiteral{.span = sp(9, 12), .value = ArenaStr("1"), .raw = ArenaStr("\"1\"")});
  auto* attribute = new_node(arena, JSXAttribute{.span = sp(5, 12),
                                                 .name = JSXAttributeName::from(bar),
                                                 .value = JSXAttributeValue::from(one)});
  auto* opening = new_node(arena, JSXOpeningElement{.span = sp(0, 13),
                                                    .name = JSXElementName::from(foo_open),
                                                    .attributes = list_of(arena, {JSXAttributeOrSpread::from(attribute)})});
  auto* x = new_identifier_reference(arena, sp(14, 15), make_name("x"));
  auto* container = new_node(arena, JSXExpressionContainer{.span = sp(13, 16),
                                                           .expression = Expression::from(x)});
  auto* closing = new_node(arena, JSXClosingElement{.span = sp(16, 22), .name = JSXElementName::from(foo_close)});
  auto* element = new_node(arena, JSXElement{.span = sp(0, 22),
                                             .opening_element = opening,
                                             .children = list_of(arena, {JSXChild::from(container)}),
                                             .closing_element = closing});
  auto* stmt = new_node(arena, ExpressionStatement{.span = sp(0, 23), .expression = Expression::from(element)});
  EXPECT_EQ(uint8_t(stmt->expression.tag), 33);
  EXPECT_EQ(uint8_t(opening->name.tag), 1);
  EXPECT_EQ(uint8_t(container->expression.tag), 7);  // an Expression slot widened for free

  Recorder r{src};
  r.visit_node(*stmt);
  // The children come between the opening and closing elements. The field check that follows skips
  // fields[0], entered by the statement for its expression. It then expects 174 and straight after
  // it 177, because the walk goes down into the opening element before it turns to the element's
  // next field.
  EXPECT_EQ(r.entries, (Entries{
                           R"(ExpressionStatement `<Foo bar="1">{x}</Foo>;`)",
                           R"(JSXElement `<Foo bar="1">{x}</Foo>`)",
                           R"(JSXOpeningElement `<Foo bar="1">`)",
                           "IdentifierReference `Foo`",
                           R"(JSXAttribute `bar="1"`)",
                           "JSXIdentifier `bar`",
                           R"(StringLiteral `"1"`)",
                           "JSXExpressionContainer `{x}`",
                           "IdentifierReference `x`",
                           "JSXClosingElement `</Foo>`",
                           "IdentifierReference `Foo`",
                       }));
  // JSXElement's fields are the first JSX field numbers.
  EXPECT_EQ(std::vector<uint16_t>(r.fields.begin() + 1, r.fields.begin() + 5),
            (std::vector<uint16_t>{174, 177, 178, 179}));

  Numberer n;
  n.visit_node(*stmt);
  // References are numbered in the order reached, which here is source order: opening name, `x`,
  // closing name.
  EXPECT_EQ(foo_open->reference_id.index(), 0u);
  EXPECT_EQ(x->reference_id.index(), 1u);
  EXPECT_EQ(foo_close->reference_id.index(), 2u);
  EXPECT_EQ(foo_close->node_id.index(), 10u);
}

TEST(Trees, TypeAlias) {
  constexpr std::string_view src = "type T<U> = U[] | null;";
  Arena arena;
  // The parameter and its name cover the same byte, 7 to 8, so two nodes in a row are recorded as
  // `U`. The list takes a copy of `u`, so ids must be read from params[0] later.
  TSTypeParameter u{.span = sp(7, 8), .name = BindingIdentifier{.span = sp(7, 8), .name = make_name("U")}};
  auto* type_params = new_node(arena, TSTypeParameterDeclaration{.span = sp(6, 9), .params = list_of(arena, {u})});
  auto* u_ref = new_identifier_reference(arena, sp(12, 13), make_name("U"));
  // Nothing is recorded for the null last argument: after this reference's name, the next entry is
  // the null keyword.
  auto* reference = new_ts_type_reference(arena, sp(12, 13), TSEntityName::from(u_ref), nullptr);
  auto* array = new_node(arena, TSArrayType{.span = sp(12, 15), .element_type = TSType::from(reference)});
  auto* null = new_span_node<TSNullKeyword>(arena, sp(18, 22));
  auto* type_union = new_node(arena, TSUnionType{.span = sp(12, 22),
                                                 .types = list_of(arena, {TSType::from(array), TSType::from(null)})});
  auto* alias = new_node(arena, TSTypeAliasDeclaration{.span = sp(0, 23),
                                                       .id = BindingIdentifier{.span = sp(5, 6), .name = make_name("T")},
                                                       .type_parameters = type_params,
                                                       .type_annotation = TSType::from(type_union)});
  Declaration decl = Declaration::from(alias);
  Statement stmt = decl;  // a Declaration slot is a Statement slot as it stands
  EXPECT_EQ(uint8_t(stmt.tag), 35);
  // Compares addresses: widening the slot leaves it pointing at the same node, not at a copy.
  EXPECT_EQ(stmt.node, alias);
  EXPECT_EQ(uint8_t(type_union->types[1].tag), 5);

  Recorder r{src};
  r.visit_node(*alias);
  EXPECT_EQ(r.entries, (Entries{
                           "TSTypeAliasDeclaration `type T<U> = U[] | null;`",
                           "BindingIdentifier `T`",
                           "TSTypeParameterDeclaration `<U>`",
                           "TSTypeParameter `U`",
                           "BindingIdentifier `U`",
                           "TSUnionType `U[] | null`",
                           "TSArrayType `U[]`",
                           "TSTypeReference `U`",
                           "IdentifierReference `U`",
                           "TSNullKeyword `null`",
                       }));

  Numberer n;
  n.visit_node(*alias);
  EXPECT_EQ(alias->scope_id.index(), 0u);
  EXPECT_EQ(alias->id.symbol_id.index(), 0u);
  // The `U` in angle brackets declares a name and takes symbol 1, after `T` with 0. The `U` before
  // the brackets is a use and takes reference 0 instead.
  EXPECT_EQ(type_params->params[0].name.symbol_id.index(), 1u);
  EXPECT_EQ(u_ref->reference_id.index(), 0u);
  EXPECT_EQ(null->node_id.index(), 9u);
}

// Absent optional slots and list holes are not visited; their fields still get entered.
TEST(Trees, HolesAndAbsentParts) {
  constexpr std::string_view src = "[a, , b] = c";
  Arena arena;
  auto* a = new_identifier_reference(arena, sp(1, 2), make_name("a"));
  auto* b = new_identifier_reference(arena, sp(6, 7), make_name("b"));
  auto* c = new_identifier_reference(arena, sp(11, 12), make_name("c"));
  // The default-made element stands for the hole and keeps its place in the list, so `b` stays at
  // index 2. `rest` is left unset on purpose for the fields check at the end.
  auto* pattern = new_node(arena, ArrayAssignmentPattern{
                                      .span = sp(0, 8),
                                      .elements = list_of(arena, {AssignmentElement::from(a), AssignmentElement(),
                                                                  AssignmentElement::from(b)})});
  auto* assign = new_node(arena, AssignmentExpression{.span = sp(0, 12),
                                                      .left = AssignmentTarget::from(pattern),
                                                      .right = Expression::from(c)});
  // 255 is the tag of a slot that holds no node.
  EXPECT_EQ(uint8_t(pattern->elements[1].tag), 255);
  EXPECT_EQ(uint8_t(assign->left.tag), 8);
  Recorder r{src};
  r.visit_node(*assign);
  // Three list elements give two entries: the hole leaves no trace here, while the absent rest
  // element shows only in the fields below.
  EXPECT_EQ(r.entries, (Entries{
                           "AssignmentExpression `[a, , b] = c`",
                           "ArrayAssignmentPattern `[a, , b]`",
                           "IdentifierReference `a`",
                           "IdentifierReference `b`",
                           "IdentifierReference `c`",
                       }));
  // left 37, elements 39, rest 40 (absent), right 38.
  EXPECT_EQ(r.fields, (std::vector<uint16_t>{37, 39, 40, 38}));
}

}  // namespace
}  // namespace zeq
