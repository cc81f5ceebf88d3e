// The tree questions: key names, regexp flags, "use strict", shapes through wrappers, require().
#include <gtest/gtest.h>

#include <cmath>

#include "ast/helpers.h"
#include "tree_util.h"

namespace zeq {
namespace {

using testing::list_of;

// Small expression builders over one arena.
struct Make {
  // Every node the builders make lives here, so a Make must outlive each slot taken from it.
  Arena arena;

  // Each call makes a new node, so two refs to the same name are equal in text but not in address.
  // A test that compares pointers must keep the one Expression, as the get_identifier_reference
  // check against require.node does.
  Expression ref(std::string_view name) { return Expression::from(new_identifier_reference(arena, {}, make_name(name))); }
  Expression str(std::string_view value) { return new_slot<Expression>(arena, StringLiteral{.value = value}); }
  Expression num(double value) { return new_slot<Expression>(arena, NumericLiteral{.value = value}); }
  Expression parens(Expression e) { return new_slot<Expression>(arena, ParenthesizedExpression{.expression = e}); }
  // The placeholder type is a TSAnyKeyword, so the node really has the shape of `e as any`.
  Expression as_any(Expression e) {
    return new_slot<Expression>(arena, TSAsExpression{.expression = e, .type_annotation = new_placeholder_ts_type(arena)});
  }
  Expression satisfies(Expression e) {
    return new_slot<Expression>(arena,
                                TSSatisfiesExpression{.expression = e, .type_annotation = new_placeholder_ts_type(arena)});
  }
  Expression non_null(Expression e) { return new_slot<Expression>(arena, TSNonNullExpression{.expression = e}); }
  Expression assertion(Expression e) {
    return new_slot<Expression>(arena, TSTypeAssertion{.type_annotation = new_placeholder_ts_type(arena), .expression = e});
  }
  Expression instantiation(Expression e) {
    // The type argument list is empty but tied to the arena; the tests look through this wrapper
    // and never at its arguments.
    auto* args = new_node(arena, TSTypeParameterInstantiation{.params = ArenaVec<TSType>(arena)});
    return new_slot<Expression>(arena, TSInstantiationExpression{.expression = e, .type_arguments = args});
  }
  // One quasi marked as the tail and no expressions is the shape of a template without
  // substitutions. The literal is returned by value, so a caller keeps it in a local and passes
  // its address; that local must live as long as the slots that point at it.
  TemplateLiteral template_text(std::string_view cooked) {
    return TemplateLiteral{.quasis = list_of(arena, {TemplateElement{.tail = true, .raw = cooked, .cooked = ArenaStr(cooked)}}),
                           .expressions = ArenaVec<Expression>(arena)};
  }
  Expression dot(Expression object, std::string_view property) {
    return Expression::from(
        new_named_member_expression(arena, {}, object, IdentifierName{.name = make_name(property)}, false));
  }
  Expression bracket(Expression object, Expression property) {
    return new_slot<Expression>(arena, BracketMemberExpression{.object = object, .expression = property});
  }
  // The conversion result is dereferenced unchecked, so member must be something a chain can hold,
  // such as a member access or a call.
  Expression chain(Expression member) {
    return new_slot<Expression>(arena, ChainExpression{.expression = *chain_element_from_expression(member)});
  }
  // The call comes back by value, which suits get_require_call_argument. A test that needs it in a
  // slot copies it into the arena with new_node first, as the `a.b?.()` case does.
  CallExpression call(Expression callee, std::initializer_list<Argument> args) {
    return CallExpression{.callee = callee, .arguments = list_of(arena, args)};
  }
  // The raw text is left unset, so a key name has to be put together from pattern and flags: "b"
  // with G gives /b/g.
  RegExpLiteral* regexp(std::string_view pattern, uint8_t flags) {
    return new_node(arena, RegExpLiteral{.pattern = pattern, .flags = RegExpFlags{flags}});
  }
};

std::string key_name(PropertyKey key) {
  auto name = get_static_key_name(key);
  return name ? std::string(name->view()) : std::string("<none>");
}

TEST(KeyNames, StaticNames) {
  Make m;
  TemplateLiteral one_quasi = m.template_text("tpl");
  // This is `a${x}b`: the text depends on x, so no static name exists even though both quasis have
  // cooked text.
  TemplateLiteral with_substitution{
      .quasis = list_of(m.arena, {TemplateElement{.cooked = ArenaStr("a")}, TemplateElement{.tail = true, .cooked = ArenaStr("b")}}),
      .expressions = list_of(m.arena, {m.ref("x")})};
  // Numbers are expected in plain decimal without an exponent: 1e21 is a 1 with 21 zeros and 5e-7
  // is 0.0000005. A template gives its cooked text when it has no substitution, and a regular
  // expression gives its whole literal with slashes and flags.
  struct Case {
    PropertyKey key;
    const char* expected;
  } cases[] = {
      {PropertyKey::from(new_node(m.arena, IdentifierName{.name = make_name("foo")})), "foo"},
      {m.str("a b"), "a b"},
      {new_slot<PropertyKey>(m.arena, BigIntLiteral{.value = ArenaStr("123")}), "123"},
      {new_slot<PropertyKey>(m.arena, NullLiteral{}), "null"},
      {m.num(1e21), "1000000000000000000000"},
      {m.num(0.1), "0.1"},
      {m.num(1.5), "1.5"},
      {m.num(100), "100"},
      {m.num(5e-7), "0.0000005"},
      {m.num(INFINITY), "Infinity"},
      {PropertyKey::from(m.regexp("a", RegExpFlags::G | RegExpFlags::I)), "/a/gi"},
      {PropertyKey::from(&one_quasi), "tpl"},
      {PropertyKey::from(&with_substitution), "<none>"},
      {m.ref("x"), "<none>"},  // a computed key `[x]`
      {PropertyKey::from(new_node(m.arena, PrivateIdentifier{.name = make_name("p")})), "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_name(c.key), c.expected) << c.expected;

  // A private name is no static key, so get_static_key_name gives nothing for it in the table
  // above. get_property_key_name does answer, with the bare name and no leading #, and for a
  // string key it returns the string's value.
  auto private_key = PropertyKey::from(new_node(m.arena, PrivateIdentifier{.name = make_name("p")}));
  EXPECT_EQ(get_property_key_name(private_key)->view(), "p");
  EXPECT_EQ(get_property_key_name(m.str("s"))->view(), "s");
}

// The letters come out in alphabetical order however the bits are combined: V | D | G gives "dgv".
// 0xFF sets all eight bits and so yields each letter once.
TEST(KeyNames, RegExpFlagOrder) {
  struct Case {
    uint8_t flags;
    const char* expected;
  } cases[] = {
      {RegExpFlags::V | RegExpFlags::D | RegExpFlags::G, "dgv"},
      {0xFF, "dgimsuvy"},
      {0, ""},
      {RegExpFlags::Y | RegExpFlags::U, "uy"},
      {RegExpFlags::S | RegExpFlags::M | RegExpFlags::I, "ims"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_regexp_flags(RegExpFlags{c.flags}).view(), c.expected);
    // Starting from text that is already there shows that append_regexp_flags adds to the end and
    // keeps what precedes. With flags 0 the string stays "/x/".
    std::string appended = "/x/";
    append_regexp_flags(RegExpFlags{c.flags}, appended);
    EXPECT_EQ(appended, std::string("/x/") + c.expected);
  }
}

// Source text wins when it is present: 0x10 stays "0x10" although its value is 16. Without raw the
// text is made from the value, giving "16".
TEST(KeyNames, NumericLiteralText) {
  EXPECT_EQ(get_numeric_literal_text(NumericLiteral{.raw = ArenaStr("0x10"), .value = 16}).view(), "0x10");
  EXPECT_EQ(get_numeric_literal_text(NumericLiteral{.value = 16}).view(), "16");
  EXPECT_EQ(get_numeric_literal_text(NumericLiteral{.value = 0.25}).view(), "0.25");
}

TEST(KeyNames, EnumMemberNames) {
  Make m;
  TemplateLiteral tpl = m.template_text("t");
  EXPECT_EQ(get_enum_member_name(new_slot<TSEnumMemberName>(m.arena, IdentifierName{.name = make_name("A")})), "A");
  // The tag is passed outright to pick the computed form, `["c"]`. Its name is still the plain
  // string value, without brackets or quotes.
  EXPECT_EQ(get_enum_member_name(TSEnumMemberName(TSEnumMemberName::ComputedString,
                                                  new_node(m.arena, StringLiteral{.value = ArenaStr("c")}))),
            "c");
  EXPECT_EQ(get_enum_member_name(TSEnumMemberName::from(&tpl)), "t");
}

// A template member name must be free of substitutions, and breaking that ends the process instead
// of returning an empty name. EXPECT_DEATH runs the call in a child process and matches the text
// as a regular expression against its stderr, so rewording the message breaks this test.
TEST(KeyNamesDeathTest, TemplateMemberWithSubstitution) {
  Make m;
  TemplateLiteral tpl{.quasis = list_of(m.arena, {TemplateElement{.cooked = ArenaStr("a")}, TemplateElement{.tail = true}}),
                      .expressions = list_of(m.arena, {m.ref("x")})};
  EXPECT_DEATH(get_enum_member_name(TSEnumMemberName::from(&tpl)),
               "`TSEnumMemberName::TemplateString` should have no substitution and at least one quasi");
}

TEST(KeyNames, ExportNamesAndPropertyNames) {
  Make m;
  // The display form puts quotes around a string name and leaves identifiers bare, while the value
  // form gives the text alone: "c d" with quotes against c d without.
  EXPECT_EQ(module_export_name_display(ModuleExportName::of(IdentifierName{.name = make_name("a")})), "a");
  EXPECT_EQ(module_export_name_display(ModuleExportName::of(IdentifierReference{.name = make_name("b")})), "b");
  EXPECT_EQ(module_export_name_display(ModuleExportName::of(StringLiteral{.value = ArenaStr("c d")})), "\"c d\"");
  EXPECT_EQ(module_export_name_value(ModuleExportName::of(StringLiteral{.value = ArenaStr("c d")})), "c d");

  // The key covers 1 to 10, the nine characters of __proto__, and the property 1 to 13, which adds
  // `: 1`. The different ends prove that the returned span is the key's and not the whole
  // property's.
  auto* key = new_node(m.arena, IdentifierName{.span = {1, 10}, .name = make_name("__proto__")});
  auto plain = ObjectLiteralElement::from(new_init_property(m.arena, {1, 13}, PropertyKey::from(key), m.num(1), false));
  auto got = get_property_name_and_span(plain);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->first, "__proto__");
  EXPECT_EQ(got->second, (Span{1, 10}));
  // The last argument marks the key as computed, `["__proto__"]: 1`. No name is given even though
  // the string is known, which agrees with the language: a computed __proto__ makes an ordinary
  // property and doesn't set the prototype.
  auto computed = ObjectLiteralElement::from(new_init_property(m.arena, {}, m.str("__proto__"), m.num(1), true));
  EXPECT_FALSE(get_property_name_and_span(computed));
  // The single true flag makes this the shorthand `{ __proto__ }`, which in JavaScript also
  // defines an ordinary property, so it yields no name either.
  auto shorthand = ObjectLiteralElement::from(
      new_property(m.arena, {}, PropertyKind::Init, false, true, false, PropertyKey::from(key), m.ref("__proto__")));
  EXPECT_FALSE(get_property_name_and_span(shorthand));
  EXPECT_EQ(get_property_name_and_span(ObjectLiteralElement::from(new_init_property(m.arena, {}, m.str("s"), m.num(1), false)))->first,
            "s");
  // A spread element has no key at all, so the answer is empty rather than a failure.
  EXPECT_FALSE(get_property_name_and_span(new_slot<ObjectLiteralElement>(m.arena, SpreadElement{.argument = m.ref("x")})));
}

// The texts go in as raw directive text, without quotes and with escapes left as written. The list
// grows in the given arena, which must outlive it.
ArenaVec<Directive> directives(Arena& arena, std::initializer_list<std::string_view> raw_texts) {
  ArenaVec<Directive> list(arena);
  for (std::string_view raw : raw_texts) list.push(Directive{.directive = raw});
  return list;
}

TEST(UseStrict, RawTextOnly) {
  Arena arena;
  // Each braced list is kept alive by the cases array it initializes. A Case copied out of the
  // array would not extend that lifetime, so the loop takes references.
  struct Case {
    std::initializer_list<std::string_view> texts;
    bool strict;
  } cases[] = {
      {{"use strict"}, true},
      {{"use asm", "use strict"}, true},
      {{"use\\x20strict"}, false},  // escapes are not processed
      {{"use strict "}, false},
      {{"Use strict"}, false},
      {{}, false},
  };
  // The same texts are checked as a program's and as a function body's directives, so the two
  // functions can't drift apart. The match is exact in case and spacing, and the whole list is
  // searched: "use strict" counts after "use asm" too.
  for (const Case& c : cases) {
    Program program{.directives = directives(arena, c.texts)};
    EXPECT_EQ(has_use_strict_program(program), c.strict);
    FunctionBody body{.directives = directives(arena, c.texts)};
    EXPECT_EQ(has_use_strict_body(body), c.strict);
  }
}

TEST(UseStrict, HoldersOfDirectives) {
  Arena arena;
  auto* strict_body = new_node(arena, FunctionBody{.directives = directives(arena, {"use strict"})});
  auto* params = new_node(arena, FormalParameters{});
  EXPECT_TRUE(has_use_strict_function(Function{.params = params, .body = strict_body}));
  // A function without a body has nowhere to hold directives, so the null body must give false.
  EXPECT_FALSE(has_use_strict_function(Function{.params = params}));
  EXPECT_TRUE(has_use_strict_arrow(ArrowFunctionExpression{.params = params, .body = ConciseBody::from(strict_body)}));
  // The body of `() => "use strict"` is an expression, the value the arrow returns. The same text
  // is a directive only inside a braced body.
  EXPECT_FALSE(has_use_strict_arrow(
      ArrowFunctionExpression{.params = params, .body = new_slot<ConciseBody>(arena, StringLiteral{.value = ArenaStr("use strict")})}));

  auto* strict_block = new_node(arena, TSModuleBlock{.directives = directives(arena, {"use strict"})});
  auto* plain_block = new_node(arena, TSModuleBlock{.directives = directives(arena, {"use asm"})});
  EXPECT_TRUE(has_use_strict_ambient_module(TSAmbientModuleDeclaration{.body = strict_block}));
  EXPECT_FALSE(has_use_strict_ambient_module(TSAmbientModuleDeclaration{}));  // `declare module "x";`
  EXPECT_TRUE(has_use_strict_namespace(TSNamespaceDeclaration{.body = TSNamespaceBody::from(strict_block)}));
  EXPECT_FALSE(has_use_strict_namespace(TSNamespaceDeclaration{.body = TSNamespaceBody::from(plain_block)}));
  // `namespace A.B { "use strict" }`: the outer body is the nested declaration, not a block.
  auto* inner = new_node(arena, TSNamespaceDeclaration{.body = TSNamespaceBody::from(strict_block)});
  // The search stops at the nested declaration and doesn't descend into it. A caller that wants
  // the answer for B has to ask with B's own body, as the next check does.
  EXPECT_FALSE(has_use_strict_namespace_body(TSNamespaceBody::from(inner)));
  EXPECT_TRUE(has_use_strict_namespace_body(inner->body));
}

// Parentheses, `as`, `satisfies`, `!`, `<T>` assertions and type instantiations are peeled off,
// also when stacked. What remains must be an identifier whose full name matches: "requir" fails as
// a mere prefix, and a string or member access isn't a wrapper.
TEST(Shapes, IdentifiersThroughWrappers) {
  Make m;
  Expression require = m.ref("require");
  EXPECT_TRUE(is_identifier_named(require, "require"));
  EXPECT_TRUE(is_identifier_named(m.parens(m.parens(m.as_any(require))), "require"));  // ((require as any))
  EXPECT_TRUE(is_identifier_named(m.satisfies(m.non_null(require)), "require"));
  EXPECT_TRUE(is_identifier_named(m.assertion(m.instantiation(require)), "require"));
  EXPECT_FALSE(is_identifier_named(require, "requir"));
  EXPECT_FALSE(is_identifier_named(m.str("require"), "require"));
  EXPECT_FALSE(is_identifier_named(m.dot(require, "x"), "require"));
  // The pointer returned is the identifier node inside the parentheses, not the wrapper or a copy.
  EXPECT_EQ(get_identifier_reference(m.parens(require)), require.node);
  EXPECT_EQ(get_identifier_reference(m.num(1)), nullptr);
}

TEST(Shapes, RequireCalls) {
  Make m;
  Expression require = m.ref("require");
  Argument a = m.str("a");
  CallExpression good = m.call(require, {a});
  // ASSERT_NE ends the test on null, before the next line would dereference the result.
  ASSERT_NE(get_require_call_argument(good), nullptr);
  EXPECT_EQ(get_require_call_argument(good)->value, "a");
  // Wrappers are ignored around the callee but not around the argument: `(require as any)("a")` is
  // accepted, while `require(("a"))` further down is refused.
  EXPECT_NE(get_require_call_argument(m.call(m.parens(m.as_any(require)), {a})), nullptr);
  EXPECT_EQ(get_require_call_argument(m.call(require, {a, m.str("b")})), nullptr);  // require("a", "b")
  EXPECT_EQ(get_require_call_argument(m.call(require, {m.ref("x")})), nullptr);     // require(x)
  EXPECT_EQ(get_require_call_argument(m.call(require, {})), nullptr);
  EXPECT_EQ(get_require_call_argument(m.call(require, {m.parens(m.str("a"))})), nullptr);
  EXPECT_EQ(get_require_call_argument(m.call(m.ref("load"), {a})), nullptr);
  // In `require(...["a"])` style calls the argument count is one, yet a spread doesn't supply a
  // string literal directly, so the count alone is not enough.
  auto* spread = new_node(m.arena, SpreadElement{.argument = m.str("a")});
  EXPECT_EQ(get_require_call_argument(m.call(require, {Argument::from(spread)})), nullptr);
}

TEST(Shapes, MemberAccess) {
  Make m;
  TemplateLiteral tpl = m.template_text("b");
  // The object may be wrapped and the access may sit in parentheses or a chain, but the property
  // has to be known from the tree: `a["b"]` matches and `a[b]` doesn't. `a[/b/]` has the key text
  // "/b/", not "b". A private name never equals a public one, and in `a.b?.()` the chain holds a
  // call rather than the access.
  struct Case {
    Expression e;
    bool expected;
    const char* what;
  } cases[] = {
      {m.dot(m.ref("a"), "b"), true, "a.b"},
      {m.dot(m.parens(m.ref("a")), "b"), true, "(a).b"},
      {m.parens(m.dot(m.as_any(m.ref("a")), "b")), true, "((a as any).b)"},
      {m.chain(m.dot(m.ref("a"), "b")), true, "a?.b"},
      {m.bracket(m.ref("a"), m.str("b")), true, "a[\"b\"]"},
      {m.bracket(m.ref("a"), Expression::from(&tpl)), true, "a[`b`]"},
      {m.bracket(m.ref("a"), Expression::from(m.regexp("b", 0))), false, "a[/b/]"},
      {m.bracket(m.ref("a"), m.ref("b")), false, "a[b]"},
      {m.dot(m.ref("x"), "b"), false, "x.b"},
      {m.dot(m.ref("a"), "c"), false, "a.c"},
      {Expression::from(new_named_member_expression(m.arena, {}, m.ref("a"), PrivateIdentifier{.name = make_name("b")},
                                                    false)),
       false, "a.#b"},
      {m.chain(Expression::from(new_node(m.arena, m.call(m.dot(m.ref("a"), "b"), {})))), false, "a.b?.()"},
  };
  for (const Case& c : cases) EXPECT_EQ(is_member_access_of(c.e, "a", "b"), c.expected) << c.what;
  // A regular expression key compares by its raw text.
  auto* raw = new_node(m.arena, RegExpLiteral{.pattern = ArenaStr("b"), .raw = ArenaStr("/b/")});
  EXPECT_TRUE(is_member_access_of(m.bracket(m.ref("a"), Expression::from(raw)), "a", "/b/"));
  // With no raw text the key is built from the parts, pattern "b" and flag G, giving "/b/g".
  EXPECT_TRUE(is_member_access_of(m.bracket(m.ref("a"), Expression::from(m.regexp("b", RegExpFlags::G))), "a", "/b/g"));
}

TEST(Shapes, PatternsAndParameters) {
  Make m;
  auto* x = new_binding_identifier(m.arena, {}, make_name("x"));
  BindingPattern id = BindingPattern::from(x);
  BindingPattern with_default = new_slot<BindingPattern>(m.arena, AssignmentPattern{.left = id, .right = m.num(1)});
  // A default nested in a default has to be followed through both left sides to reach x; peeling a
  // single layer would stop at with_default.
  BindingPattern nested = new_slot<BindingPattern>(m.arena, AssignmentPattern{.left = with_default, .right = m.num(2)});
  BindingPattern object = new_slot<BindingPattern>(m.arena, ObjectPattern{});
  EXPECT_EQ(get_binding_identifier(id), x);
  EXPECT_EQ(get_binding_identifier(with_default), x);
  EXPECT_EQ(get_binding_identifier(nested), x);
  // An object or array pattern has no single identifier, so the result is null even when the
  // pattern is empty.
  EXPECT_EQ(get_binding_identifier(object), nullptr);
  EXPECT_EQ(get_binding_identifier(new_slot<BindingPattern>(m.arena, ArrayPattern{})), nullptr);

  FormalParameter plain{.pattern = id};
  // A parameter keeps its default in initializer and leaves pattern a plain identifier, so
  // checking the pattern alone would wrongly call this one simple.
  FormalParameter defaulted{.pattern = id, .initializer = m.num(1)};
  FormalParameter destructured{.pattern = object};
  // The rest parameter is stored apart from the parameters list. It counts as one more, so one
  // plain parameter plus rest gives 2, and it makes the list not simple even when it stands alone.
  auto* rest = new_node(m.arena, FunctionRestParameter{.rest = BindingRestElement{.argument = id}});
  struct Case {
    FormalParameters params;
    bool simple;
    uint32_t count;
  } cases[] = {
      {FormalParameters{}, true, 0},
      {FormalParameters{.parameters = list_of(m.arena, {plain, plain})}, true, 2},
      {FormalParameters{.parameters = list_of(m.arena, {plain, defaulted})}, false, 2},
      {FormalParameters{.parameters = list_of(m.arena, {destructured})}, false, 1},
      {FormalParameters{.parameters = list_of(m.arena, {plain}), .rest = rest}, false, 2},
      {FormalParameters{.rest = rest}, false, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_simple_parameter_list(c.params), c.simple);
    EXPECT_EQ(count_parameters(c.params), c.count);
  }
}

TEST(Shapes, Declarations) {
  Make m;
  VariableDeclarator bare{.id = new_placeholder_identifier<BindingPattern>(m.arena)};
  VariableDeclarator init{.id = bare.id, .init = m.num(0)};
  // One initializer among the declarators is enough for true, wherever it stands; an empty
  // declaration gives false.
  EXPECT_FALSE(has_declarator_initializer(VariableDeclaration{.declarations = list_of(m.arena, {bare, bare})}));
  EXPECT_TRUE(has_declarator_initializer(VariableDeclaration{.declarations = list_of(m.arena, {bare, init})}));
  EXPECT_FALSE(has_declarator_initializer(VariableDeclaration{}));

  auto* body = new_node(m.arena, FunctionBody{});
  auto* params = new_node(m.arena, FormalParameters{});
  auto* class_body = new_node(m.arena, ClassBody{});
  // The tag is spelled out because a Function or Class node alone doesn't say whether it is a
  // declaration or an expression. The lambdas copy their argument into the arena, so temporaries
  // can be passed.
  auto fn = [&](Function f) { return ExportDefaultValue(ExportDefaultValue::FunctionDeclaration, new_node(m.arena, f)); };
  auto cls = [&](Class c) { return ExportDefaultValue(ExportDefaultValue::ClassDeclaration, new_node(m.arena, c)); };
  // A function is type-only when it lacks a body, is marked declare or has the TSDeclareFunction
  // form, each sufficient alone. A class needs declare or abstract. The class expression case sets
  // declare and still expects false, so the slot's tag matters as well as the node's flags.
  struct Case {
    ExportDefaultValue value;
    bool type_only;
    const char* what;
  } cases[] = {
      {new_slot<ExportDefaultValue>(m.arena, TSInterfaceDeclaration{.body = new_node(m.arena, TSInterfaceBody{})}), true,
       "interface"},
      {cls(Class{.body = class_body}), false, "class"},
      {cls(Class{.body = class_body, .declare = true}), true, "declare class"},
      {cls(Class{.body = class_body, .abstract = true}), true, "abstract class"},
      {fn(Function{.params = params, .body = body}), false, "function"},
      {fn(Function{.params = params}), true, "function without body"},
      {fn(Function{.params = params, .body = body, .form = FunctionForm::TSDeclareFunction}), true, "declare form"},
      {fn(Function{.params = params, .body = body, .declare = true}), true, "declare function"},
      {ExportDefaultValue(ExportDefaultValue::ClassExpression, new_node(m.arena, Class{.body = class_body, .declare = true})),
       false, "class expression"},
      {m.num(1), false, "expression"},
  };
  for (const Case& c : cases) EXPECT_EQ(is_type_only_default_export(c.value), c.type_only) << c.what;
}

TEST(Shapes, TransparentKinds) {
  // The loop covers the whole kind range, so a newly added kind is expected to be opaque until
  // this test says otherwise.
  for (uint32_t k = 0; k < kNodeKindCount; ++k) {
    // Exactly eight kinds are transparent, and they are given by number. Renumbering NodeKind
    // therefore breaks this check even when is_transparent_node_kind itself stays the same.
    bool expected = k == 84 || (k >= 90 && k <= 94) || k == 186 || k == 187;
    EXPECT_EQ(is_transparent_node_kind(NodeKind(k)), expected) << node_kind_name(NodeKind(k));
  }
}

}  // namespace
}  // namespace zeq
