/*
 * Checks printer output where small details change the meaning: literals that need parentheses,
 * spaces that keep tokens apart, operators, decorators, module and JSX forms, optional chains and
 * very deep trees. The tests build trees with a TreeBuilder and send them through print, or
 * through print_expr, which first wraps an expression in a one-statement program. Many trees are
 * printed both normally and with compact options, to show which characters are optional and which
 * must stay. Nodes belong to the builder's arena, so it must live until printing ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "codegen/printer.h"
#include "codegen/tree_builder.h"

namespace zeq {
namespace {

using test::TreeBuilder;
using BO = BinaryOperator;

// Creates a printer, applies the options and hands it over to generate by move, so each call
// starts from a clean state. The unnamed namespace keeps this helper apart from one with the same
// name in another test file.
std::string print(const Program& program, PrintOptions options = {}) {
  CodePrinter p = new_code_printer();
  apply_options(p, std::move(options));
  return generate(std::move(p), program).code;
}

// Changes a single option and leaves the others at their defaults, so a difference from normal
// output is due to compact mode alone.
PrintOptions compact() {
  PrintOptions o;
  o.compact_output = true;
  return o;
}

// The expression becomes a whole statement, so results end in a semicolon, and parentheses may
// appear that depend on standing at the start of a statement.
std::string print_expr(TreeBuilder& t, Expression e, PrintOptions o = {}) {
  return print(t.program({t.expr_stmt(e)}), std::move(o));
}

TEST(PrinterEdges, Literals) {
  TreeBuilder t;
  PrintOptions single;
  single.prefer_single_quote = true;
  // The double quote inside the text needs no backslash once single quotes enclose it.
  EXPECT_EQ(print_expr(t, t.assign(t.ident("x"), t.str("a\"b")), single), "x = 'a\"b';\n");
  // Compact output writes infinity as 1/0, which is a division and must be treated as one. Without
  // parentheses a*1/0 would group as (a*1)/0.
  EXPECT_EQ(print_expr(t, t.bin(BO::Multiplication, t.ident("a"), t.num(INFINITY)), compact()), "a*(1/0);");
  // As the left operand of a plus the division binds tighter already, so no parentheses are added.
  EXPECT_EQ(print_expr(t, t.bin(BO::Addition, t.num(INFINITY), t.ident("a")), compact()), "1/0+a;");
  EXPECT_EQ(print_expr(t, t.assign(t.ident("x"), t.num(INFINITY))), "x = Infinity;\n");
  // JavaScript rejects a unary minus directly before the ** operator, so a negative base has to be
  // enclosed.
  EXPECT_EQ(print_expr(t, t.bin(BO::Exponential, t.num(-INFINITY), t.num(2))), "(-Infinity) ** 2;\n");
  // Without the space the text would contain </script, which ends a script element when the code
  // is embedded in HTML. The next case, scrip, falls one letter short and gets no space.
  EXPECT_EQ(print_expr(t, t.bin(BO::LessThan, t.ident("a"), t.regexp("script", 0)), compact()), "a< /script/;");
  EXPECT_EQ(print_expr(t, t.bin(BO::LessThan, t.ident("a"), t.regexp("scrip", 0)), compact()), "a</scrip/;");
  EXPECT_EQ(print_expr(t, t.assign(t.ident("x"), t.num(std::nan(""))), compact()), "x=NaN;");
  // The tree holds a number, but its printed form is a global name, and delete treats a name
  // differently from a value. The comma expression keeps the operand a value.
  EXPECT_EQ(print_expr(t, t.unary(UnaryOperator::Delete, t.num(INFINITY))), "delete (0, Infinity);\n");
  // Operators spelled as words need their space even in compact mode, unlike the signs above.
  EXPECT_EQ(print_expr(t, t.unary(UnaryOperator::Void, t.num(0)), compact()), "void 0;");
  EXPECT_EQ(print_expr(t, t.bin(BO::Instanceof, t.ident("a"), t.ident("b")), compact()), "a instanceof b;");
}

TEST(PrinterEdges, NamesOfEveryLengthAfterWordsAndPunctuation) {
  // Names of 1 to 40 bytes: after a keyword they are separated by one space, after a dot or an
  // operator by none, in normal and compact output and with non-ASCII escaping on.
  PrintOptions escaping;
  escaping.escape_non_ascii = true;
  for (size_t n = 1; n <= 40; ++n) {
    TreeBuilder t;
    std::string name(n, 'n');
    name[0] = 'N';
    // The last byte alternates between an underscore and a digit, both of which continue a name.
    // At length 1 this overwrites the N, but 1 is odd, so the name is an underscore and never
    // starts with a digit. Length 2 gives N9, length 3 gives Nn_.
    name[n - 1] = n % 2 ? '_' : '9';
    // A member access on the number 1 needs a space before the dot, because 1. would be read as a
    // decimal number. Compact output keeps that space too.
    Statement s = t.var(VariableKind::Let, name, t.member(t.num(1), name));
    Statement r = t.expr_stmt(t.call(t.member(t.ident(name), name), {t.ident(name)}));
    Program program = t.program({s, r});
    const std::string normal = "let " + name + " = 1 ." + name + ";\n" + name + "." + name + "(" + name + ");\n";
    EXPECT_EQ(print(program), normal) << n;
    // These names are pure ASCII, so switching escaping on must not change a byte.
    EXPECT_EQ(print(program, escaping), normal) << n;
    EXPECT_EQ(print(program, compact()), "let " + name + "=1 ." + name + ";" + name + "." + name + "(" + name + ");")
        << n;
  }
  // A non-ASCII name is escaped only when asked; a word after it is still separated.
  TreeBuilder t;
  // Identifiers may contain Unicode escapes in JavaScript, so the escaped form names the same
  // variable. The hex digits are printed in upper case.
  Statement s = t.var(VariableKind::Var, "caf\u00e9", t.ident("caf\u00e9"));
  EXPECT_EQ(print(t.program({s})), "var caf\u00e9 = caf\u00e9;\n");
  EXPECT_EQ(print(t.program({s}), escaping), "var caf\\u00E9 = caf\\u00E9;\n");
}

TEST(PrinterEdges, EveryAssignmentOperator) {
  using AO = AssignmentOperator;
  // Pairs an operator with the text expected for it.
  struct Case {
    AO op;
    const char* text;
  };
  const Case cases[] = {{AO::Assign, "="},         {AO::Addition, "+="},         {AO::Subtraction, "-="},
                        {AO::Multiplication, "*="}, {AO::Division, "/="},         {AO::Remainder, "%="},
                        {AO::Exponential, "**="},   {AO::ShiftLeft, "<<="},       {AO::ShiftRight, ">>="},
                        {AO::ShiftRightZeroFill, ">>>="}, {AO::BitwiseOR, "|="},  {AO::BitwiseXOR, "^="},
                        {AO::BitwiseAnd, "&="},     {AO::LogicalOr, "||="},       {AO::LogicalAnd, "&&="},
                        {AO::LogicalNullish, "?\?="}};
  // The same tree is printed in both modes: the operator has a space on either side in normal
  // output and none in compact output. The trailing text names the failing operator.
  for (const Case& c : cases) {
    TreeBuilder t;
    Expression e = t.assign(t.ident("a"), t.ident("b"), c.op);
    EXPECT_EQ(print_expr(t, e), std::string("a ") + c.text + " b;\n") << c.text;
    EXPECT_EQ(print_expr(t, e, compact()), std::string("a") + c.text + "b;") << c.text;
  }
}

// In an object literal, __proto__: value sets the prototype, while the shorthand __proto__ creates
// an ordinary property. The printer therefore must not shorten this key merely because key and
// value have the same name.
TEST(PrinterEdges, ProtoKeepsItsKey) {
  TreeBuilder t;
  Expression o = t.object({t.prop("__proto__", t.ident("__proto__"))});
  EXPECT_EQ(print_expr(t, t.assign(t.ident("x"), o)), "x = { __proto__: __proto__ };\n");
  ObjectLiteralElement shorthand = t.prop("__proto__", t.ident("__proto__"));
  // Here the flag says the source really used the shorthand, so the short form is the faithful
  // one.
  shorthand.as<Property>()->shorthand = true;
  EXPECT_EQ(print_expr(t, t.assign(t.ident("x"), t.object({shorthand}))), "x = { __proto__ };\n");
  // A renamed value keeps its key.
  EXPECT_EQ(print_expr(t, t.assign(t.ident("x"), t.object({t.prop("a", t.ident("b"))}))), "x = { a: b };\n");
}

// Decorator syntax allows a dotted name, with or without a call, directly after the at sign. Other
// expressions must be put in parentheses.
TEST(PrinterEdges, Decorators) {
  TreeBuilder t;
  auto decorated = [&](Expression d) {
    // The class body is empty and the decorator list has one entry, so the expected strings differ
    // only in the decorator's own text.
    Class c{.decorators = t.list({Decorator{.expression = d}}), .id = t.binding_id("A"),
            .implements = ArenaVec<TSClassImplements>(t.arena),
            .body = new_node(t.arena, ClassBody{.body = ArenaVec<ClassElement>(t.arena)})};
    return Statement(Statement::ClassDeclaration, new_node(t.arena, c));
  };
  EXPECT_EQ(print(t.program({decorated(t.ident("dec"))})), "@dec class A {}\n");
  // An index access is not part of the bare decorator grammar, so it is enclosed, while the dotted
  // call in the next case is not.
  EXPECT_EQ(print(t.program({decorated(t.index(t.ident("a"), t.num(0)))})), "@(a[0]) class A {}\n");
  EXPECT_EQ(print(t.program({decorated(t.call(t.member(t.ident("a"), "b")))})), "@a.b() class A {}\n");
  EXPECT_EQ(print(t.program({decorated(t.logical(LogicalOperator::Or, t.ident("x"), t.ident("y")))})),
            "@(x || y) class A {}\n");
}

// A semicolon between two fields separates them and must stay, but the one before the closing
// brace can go. Normal output keeps both.
TEST(PrinterEdges, CompactClassDropsLastMemberSemicolon) {
  TreeBuilder t;
  auto field = [&](std::string_view n) {
    return ClassElement::from(new_node(
        t.arena, PropertyDefinition{.decorators = ArenaVec<Decorator>(t.arena),
                                    .key = PropertyKey::from(new_node(t.arena, t.id_name(n)))}));
  };
  Class c{.decorators = ArenaVec<Decorator>(t.arena), .id = t.binding_id("A"),
          .implements = ArenaVec<TSClassImplements>(t.arena),
          .body = new_node(t.arena, ClassBody{.body = t.list({field("x"), field("y")})})};
  Statement s(Statement::ClassDeclaration, new_node(t.arena, c));
  EXPECT_EQ(print(t.program({s}), compact()), "class A{x;y}");
  EXPECT_EQ(print(t.program({s})), "class A {\n\tx;\n\ty;\n}\n");
}

TEST(PrinterEdges, AbstractMethodWithoutBody) {
  TreeBuilder t;
  // The function is built directly, with its body left unset and a form that says it has none. The
  // printer then ends the method with a semicolon in place of braces.
  Function* f = new_node(t.arena, Function{.params = t.params({}, ParameterListKind::MethodParameters),
                                           .form = FunctionForm::TSEmptyBodyFunctionExpression});
  // The word abstract on the method comes from this form, and the one on the class comes from the
  // class's own flag, so both have to be set.
  MethodDefinition* m = new_node(
      t.arena, MethodDefinition{.form = MethodDefinitionForm::TSAbstractMethodDefinition, .kind = MethodKind::Method,
                                .decorators = ArenaVec<Decorator>(t.arena),
                                .key = PropertyKey::from(new_node(t.arena, t.id_name("run"))), .value = f});
  Class c{.decorators = ArenaVec<Decorator>(t.arena), .id = t.binding_id("A"),
          .implements = ArenaVec<TSClassImplements>(t.arena),
          .body = new_node(t.arena, ClassBody{.body = t.list({ClassElement::from(m)})}), .abstract = true};
  EXPECT_EQ(print(t.program({Statement(Statement::ClassDeclaration, new_node(t.arena, c))})),
            "abstract class A {\n\tabstract run();\n}\n");
}

TEST(PrinterEdges, ModuleForms) {
  TreeBuilder t;
  // export { "x" as "x" };
  Statement list = new_slot<Statement>(
      t.arena, ExportListDeclaration{.specifiers = t.list({ExportSpecifier{
                                         .local = ModuleExportName::of(t.string_lit("x")),
                                         .exported = ModuleExportName::of(t.string_lit("x"))}})});
  EXPECT_EQ(print(t.program({list})), "export { \"x\" };\n");
  // import x from "m" with { type: "json" };  ... assert { ... }
  auto with_import = [&](AttributesKeyword keyword) {
    // The keyword is kept in the tree, so with and assert each print as they were given; the
    // printer does not convert one into the other.
    WithClause* w = new_node(
        t.arena, WithClause{.keyword = keyword,
                            .with_entries = t.list({ImportAttribute{.key = AttributeKey::of(t.id_name("type")),
                                                                    .value = t.string_lit("json")}})});
    ImportDeclaration d{.specifiers = t.list({new_slot<ImportClauseItem>(
                            t.arena, ImportDefaultSpecifier{.local = t.binding_id("x")})}),
                        .source = t.string_lit("m"),
                        .with_clause = w};
    return Statement::from(new_node(t.arena, d));
  };
  EXPECT_EQ(print(t.program({with_import(AttributesKeyword::With)})),
            "import x from \"m\" with { type: \"json\" };\n");
  EXPECT_EQ(print(t.program({with_import(AttributesKeyword::Assert)})),
            "import x from \"m\" assert { type: \"json\" };\n");
  // Compact: export*as ns from"m"; import*as ns from"m";
  Statement all_as = new_slot<Statement>(
      t.arena, ExportAllDeclaration{.exported = ModuleExportName::of(t.id_name("ns")), .source = t.string_lit("m")});
  // The star needs no space on either side, but as, ns and from are words in a row and must stay
  // separated. The quote then ends the last word without a space.
  EXPECT_EQ(print(t.program({all_as}), compact()), "export*as ns from\"m\";");
  ImportDeclaration ns{.specifiers = t.list({new_slot<ImportClauseItem>(
                           t.arena, ImportNamespaceSpecifier{.local = t.binding_id("ns")})}),
                       .source = t.string_lit("m")};
  EXPECT_EQ(print(t.program({Statement::from(new_node(t.arena, ns))}), compact()), "import*as ns from\"m\";");
  // export type { T };  import type { T } from "m";
  Statement type_list = new_slot<Statement>(
      t.arena, ExportListDeclaration{.export_kind = ValueOrType::Type,
                                     .specifiers = t.list({ExportSpecifier{
                                         .local = ModuleExportName::of(t.ident_ref("T")),
                                         .exported = ModuleExportName::of(t.id_name("T"))}})});
  EXPECT_EQ(print(t.program({type_list})), "export type { T };\n");
  ImportDeclaration type_import{
      .import_kind = ValueOrType::Type,
      .specifiers = t.list({new_slot<ImportClauseItem>(
          t.arena, ImportSpecifier{.imported = ModuleExportName::of(t.id_name("T")), .local = t.binding_id("T")})}),
      .source = t.string_lit("m")};
  EXPECT_EQ(print(t.program({Statement::from(new_node(t.arena, type_import))})), "import type { T } from \"m\";\n");
  // The phase is printed between import and the star.
  ImportDeclaration deferred{.phase = ImportPhase::Defer,
                             .specifiers = t.list({new_slot<ImportClauseItem>(
                                 t.arena, ImportNamespaceSpecifier{.local = t.binding_id("ns")})}),
                             .source = t.string_lit("m")};
  EXPECT_EQ(print(t.program({Statement::from(new_node(t.arena, deferred))})), "import defer * as ns from \"m\";\n");
}

TEST(PrinterEdges, JsxNamesAndEmptyExpression) {
  TreeBuilder t;
  // The comment node carries offsets and no text, so its words have to come from this source. The
  // offsets used below count from the start of this string.
  t.source = "<div>{/* note */}</div>";
  auto jsx_id = [&](std::string_view n) { return JSXIdentifier{.name = arena_copy_str(t.arena, n)}; };
  JSXElementName div = JSXElementName::from(new_node(t.arena, jsx_id("div")));
  // The closing brace is at offset 16. The empty expression thus spans 6 to 16, exactly the ten
  // characters of the comment.
  uint32_t empty_end = uint32_t(t.source.find("}"));
  JSXEmptyExpression* empty = new_node(t.arena, JSXEmptyExpression{.span = {6, empty_end}});
  JSXChild container = JSXChild::from(
      new_node(t.arena, JSXExpressionContainer{.expression = JSXContainedExpression::from(empty)}));
  JSXElement* e = new_node(t.arena, JSXElement{.opening_element = new_node(t.arena, JSXOpeningElement{.name = div}),
                                               .children = t.list({container}),
                                               .closing_element = new_node(t.arena, JSXClosingElement{.name = div})});
  // The comment is attached to the end of the empty expression, offset 16, and not to its start.
  // That position has to match the span above for the comment to be printed inside the braces.
  Comment note{.start = 6, .end = 16, .attached_to = empty_end, .kind = CommentKind::Block,
               .position = CommentPosition::Leading};
  EXPECT_EQ(print(t.program({t.expr_stmt(Expression::from(e))}, {note})), "<div>{/* note */}</div>;\n");

  // <a.b.c />  and  <this.x />
  JSXMemberExpression* ab = new_node(
      t.arena, JSXMemberExpression{.object = JSXMemberBase::from(new_identifier_reference(t.arena, {}, t.name("a"))),
                                   .property = jsx_id("b")});
  JSXMemberExpression* abc =
      new_node(t.arena, JSXMemberExpression{.object = JSXMemberBase::from(ab), .property = jsx_id("c")});
  JSXElement* e2 = new_node(t.arena, JSXElement{.opening_element = new_node(
                                                    t.arena, JSXOpeningElement{.name = JSXElementName::from(abc)})});
  // A second builder makes programs without the source text and comment of the first. The nodes
  // printed through it still live in the first builder's arena, so both must stay alive.
  TreeBuilder u;
  EXPECT_EQ(print(u.program({u.expr_stmt(Expression::from(e2))})), "<a.b.c />;\n");
  JSXMemberExpression* tx = new_node(
      t.arena, JSXMemberExpression{.object = JSXMemberBase::from(new_node(t.arena, ThisExpression{})),
                                   .property = jsx_id("x")});
  JSXElement* e3 = new_node(t.arena, JSXElement{.opening_element = new_node(
                                                    t.arena, JSXOpeningElement{.name = JSXElementName::from(tx)})});
  EXPECT_EQ(print(u.program({u.expr_stmt(Expression::from(e3))})), "<this.x />;\n");
}

TEST(PrinterEdges, TemplatesAndTags) {
  TreeBuilder t;
  // The first part is the raw text, with its backslash. Normal output keeps the backslash; compact
  // output drops it, since a dollar sign needs escaping only before a brace. The slash in the
  // closing script tag is escaped in both modes, which leaves the value unchanged but keeps HTML
  // from ending the script.
  Expression tpl = t.template_lit({"a\\$b", "</script>"}, {t.ident("x")});
  EXPECT_EQ(print_expr(t, tpl), "`a\\$b${x}<\\/script>`;\n");
  EXPECT_EQ(print_expr(t, tpl, compact()), "`a$b${x}<\\/script>`;");
  // The template literal is stored by value inside the tagged node, hence the dereference.
  Expression tagged = new_slot<Expression>(
      t.arena, TaggedTemplateExpression{.tag = t.ident("graphql"),
                                        .quasi = *t.template_lit({"query Q { a }"}, {}).as<TemplateLiteral>()});
  EXPECT_EQ(print_expr(t, tagged), "graphql`query Q { a }`;\n");
}

TEST(PrinterEdges, YieldAwaitAndSpread) {
  TreeBuilder t;
  Expression y = new_slot<Expression>(t.arena, YieldExpression{.delegate = true, .argument = t.ident("g")});
  EXPECT_EQ(print_expr(t, y), "yield* g;\n");
  // A yield binds more loosely than a plus, so as an operand it needs parentheses; without them
  // the plus would become part of the yielded value.
  EXPECT_EQ(print_expr(t, t.bin(BO::Addition, y, t.num(1))), "(yield* g) + 1;\n");
  ArenaVec<Argument> args(t.arena);
  args.push(Argument::from(new_node(t.arena, SpreadElement{.argument = t.ident("xs")})));
  Expression call = new_slot<Expression>(t.arena, CallExpression{.callee = t.ident("f"), .arguments = args});
  EXPECT_EQ(print_expr(t, call), "f(...xs);\n");
  Expression chain = new_slot<Expression>(
      t.arena, ChainExpression{.expression = ChainElement::from(new_named_member_expression(
                                   t.arena, {}, t.ident("a"), t.id_name("b"), true))});
  EXPECT_EQ(print_expr(t, chain), "a?.b;\n");
  // The parentheses limit how far the optional chain reaches. In a?.b.c a missing a skips the read
  // of c as well, while (a?.b).c still attempts it.
  EXPECT_EQ(print_expr(t, t.member(chain, "c")), "(a?.b).c;\n");
}

}  // namespace
}  // namespace zeq

namespace zeq {
namespace {

TEST(PrinterEdges, CompactStatements) {
  TreeBuilder t;
  PrintOptions c = compact();
  // The semicolon before else must stay because the branch is not a block. Else also needs a space
  // before a word, but not before a brace, as the next case shows.
  EXPECT_EQ(print(t.program({t.if_stmt(t.ident("a"), t.expr_stmt(t.ident("b")), t.expr_stmt(t.ident("c")))}), c),
            "if(a)b;else c;");
  EXPECT_EQ(print(t.program({t.if_stmt(t.ident("a"), t.block({t.ret(t.ident("b"))}), t.block({}))}), c),
            "if(a){return b}else{}");
  // The semicolon at the end of the program stays, though the one before a closing brace was
  // dropped in the block above.
  EXPECT_EQ(print(t.program({t.var(VariableKind::Let, "a", t.num(1)), t.ret(t.unary(UnaryOperator::Typeof, t.ident("a")))}), c),
            "let a=1;return typeof a;");
  // A property whose key equals its identifier value shortens to b, without a flag being set. The
  // value 1 cannot be shortened, so a keeps its colon.
  EXPECT_EQ(print(t.program({t.expr_stmt(t.assign(t.ident("x"), t.object({t.prop("a", t.num(1)), t.prop("b", t.ident("b"))})))}), c),
            "x={a:1,b};");
  EXPECT_EQ(print(t.program({t.expr_stmt(t.assign(t.ident("f"), t.arrow({"x"}, t.ident("x"))))}), c), "f=x=>x;");
  EXPECT_EQ(print(t.program({t.expr_stmt(t.new_expr(t.ident("A")))}), c), "new A;");
  // The empty argument list can be dropped from new A, but not when a member follows: new A.b
  // would construct A.b instead.
  EXPECT_EQ(print(t.program({t.expr_stmt(t.member(t.new_expr(t.ident("A")), "b"))}), c), "new A().b;");
  // A quoted string opening a program would be read as a directive. Backticks make it a plain
  // expression, and the next case gets them after another statement too.
  EXPECT_EQ(print(t.program({t.expr_stmt(t.str("a"))}), c), "`a`;");
  EXPECT_EQ(print(t.program({t.expr_stmt(t.ident("x")), t.expr_stmt(t.str("a"))}), c), "x;`a`;");
}

}  // namespace
}  // namespace zeq

namespace zeq {
namespace {

// Builds two trees nested 200000 levels to the left. A printer that called itself once per level
// would risk exhausting the stack, so reaching the comparisons is already part of the test.
TEST(PrinterEdges, DeepLeftLeaningChainsDoNotRecurse) {
  TreeBuilder t;
  Expression sum = t.ident("a");
  Expression either = t.ident("a");
  constexpr int kDepth = 200000;
  for (int i = 0; i < kDepth; ++i) {
    sum = t.bin(BO::Addition, sum, t.ident("a"));
    // Even steps add && and odd steps add ||, so the last step, 199999, puts an || at the top.
    either = t.logical(i % 2 ? LogicalOperator::Or : LogicalOperator::And, either, t.ident("a"));
  }
  std::string out = print(t.program({t.expr_stmt(sum), t.expr_stmt(either)}));
  std::string expected_sum = "a";
  for (int i = 0; i < kDepth; ++i) expected_sum += " + a";
  // The two extra characters are the semicolon and the line break that end the first statement.
  EXPECT_EQ(out.substr(0, expected_sum.size() + 2), expected_sum + ";\n");
  // Alternating && and || nest: every && under an || needs no parentheses, every || under an &&
  // does, so the text opens with one parenthesis per || level.
  size_t parens = 0;
  for (size_t i = expected_sum.size() + 2; i < out.size() && out[i] == '('; ++i) ++parens;
  // Half of the levels are ||, but the outermost one has no && above it and needs no parentheses,
  // hence the minus one. With a depth of 4 the text is (a && a || a) && a || a, which opens with 4
  // / 2 - 1 = 1. The formula needs an even depth.
  EXPECT_EQ(parens, size_t(kDepth / 2 - 1));
}

}  // namespace
}  // namespace zeq
