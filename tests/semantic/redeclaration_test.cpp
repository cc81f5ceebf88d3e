// Redeclaration errors over hand-built trees: which sources pass, which report, and the exact
// message and labels (UTF-8 byte offsets) of each report.
#include <gtest/gtest.h>

#include <functional>

#include "semantic/builder.h"
#include "semantic_test_util.h"

namespace zeq::test {
namespace {

using VK = VariableKind;

struct Label {
  std::string text;
  Span span;
};

// Checks one report in full: severity, message, both labels with their order, and the absence of
// extras. The spans are byte offsets with an exclusive end, the earlier declaration first.
void expect_redeclaration(const ZeqDiagnostic& d, std::string_view name, Span first, Span second) {
  const ZeqDiagnosticInner& in = *d.inner;
  EXPECT_EQ(in.severity, Severity::Error);
  EXPECT_EQ(in.message.view(), "Identifier `" + std::string(name) + "` has already been declared");
  // The labels are indexed below, so a wrong count has to end this helper. It returns to the
  // calling test, which continues.
  ASSERT_EQ(in.labels.size(), 2u);
  EXPECT_EQ(in.labels[0].label.value_or(""), "`" + std::string(name) + "` has already been declared here");
  EXPECT_EQ(in.labels[0].span, first);
  // Neither label is marked as primary; the two differ only in their order and text.
  EXPECT_FALSE(in.labels[0].primary);
  EXPECT_EQ(in.labels[1].label.value_or(""), "It can not be redeclared here");
  EXPECT_EQ(in.labels[1].span, second);
  EXPECT_FALSE(in.labels[1].primary);
  EXPECT_FALSE(in.help.has_value());
  EXPECT_FALSE(in.note.has_value());
  EXPECT_FALSE(in.code.scope.has_value());
}

TEST(Redeclaration, LetTwice) {
  // The builder calls carry no offsets, while the expected spans count bytes in this string. The
  // string and the tree below it therefore have to describe the same program and be edited
  // together.
  Tree t("let x; let x;");
  Program p = t.program(script(), {t.let("x"), t.let("x")});
  Analysis a = analyse(p);
  ASSERT_EQ(a.result.errors.size(), 1u);
  expect_redeclaration(a.result.errors[0], "x", {4, 5}, {11, 12});
  // The second name reuses the first symbol, which records both declarations.
  const BindingIdentifier& second = *p.body[1].as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>();
  const BindingIdentifier& first = *p.body[0].as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>();
  // The analysis writes a symbol into each binding identifier of the tree. The repeated
  // declaration is reported but does not get a symbol of its own.
  EXPECT_EQ(first.symbol_id, second.symbol_id);
  const ArenaVec<Redeclaration>* list = symbol_redeclarations(a.result.scoping, first.symbol_id);
  // Checked as a pointer first, because the size is read through it on the next line.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->size(), 2u);
}

TEST(Redeclaration, LabelsCountUtf8Bytes) {
  Tree t("let \xC3\xA9; let \xC3\xA9;");
  Program p = t.program(script(), {t.let("\xC3\xA9"), t.let("\xC3\xA9")});
  Analysis a = analyse(p);
  ASSERT_EQ(a.result.errors.size(), 1u);
  // The letter takes two bytes in UTF-8, so the first name covers 4 to 6 and the second begins at
  // 12, one byte later than with a one-byte name.
  expect_redeclaration(a.result.errors[0], "\xC3\xA9", {4, 6}, {12, 14});
}

TEST(Redeclaration, ThirdDeclarationPointsAtTheFirst) {
  Tree t("let a; let a; let a;");
  Program p = t.program(script(), {t.let("a"), t.let("a"), t.let("a")});
  Analysis a = analyse(p);
  // Each declaration after the first gives one report, so three declarations make two.
  ASSERT_EQ(a.result.errors.size(), 2u);
  expect_redeclaration(a.result.errors[0], "a", {4, 5}, {11, 12});
  expect_redeclaration(a.result.errors[1], "a", {4, 5}, {18, 19});
  SymbolId s = p.body[0].as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id;
  // The list includes the first declaration as well as the two reported ones, hence 3 entries
  // beside 2 errors.
  EXPECT_EQ(symbol_redeclarations(a.result.scoping, s)->size(), 3u);
}

// One case per line: the source, the tree, and the reports expected (name, first, second).
struct Case {
  // Names the row in the failure trace, which helps where two rows share a source.
  const char* label;
  std::string source;
  // Called later with a tree made from `source`, so each run of a row gets a tree of its own.
  std::function<Program(Tree&)> build;
  // In the order in which the analysis must give them; empty when the source has to pass.
  std::vector<std::tuple<std::string, Span, Span>> reports;
};

// Builds the whole table anew on each call. Several rows share their source with another row and
// change only the language or the kind of program, so a differing result comes from that setting
// alone.
std::vector<Case> cases() {
  return {
      {"var twice", "var x; var x;", [](Tree& t) { return t.program(script(), {t.var("x"), t.var("x")}); }, {}},
      {"var then let", "var x; let x;", [](Tree& t) { return t.program(script(), {t.var("x"), t.let("x")}); },
       {{"x", {4, 5}, {11, 12}}}},
      {"let then var", "let x; var x;", [](Tree& t) { return t.program(script(), {t.let("x"), t.var("x")}); },
       {{"x", {4, 5}, {11, 12}}}},
      {"const then const", "const x = 1; const x = 2;",
       [](Tree& t) { return t.program(script(), {t.const_("x", t.num()), t.const_("x", t.num())}); },
       {{"x", {6, 7}, {19, 20}}}},
      {"duplicate params sloppy", "function f(a, a){}",
       [](Tree& t) {
         // A sloppy function with a plain parameter list is the one form here in which a parameter
         // name may repeat.
         return t.program(script(), {t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "f",
                                                                      t.params({t.bind("a"), t.bind("a")}), t.body({})))});
       },
       {}},
      {"duplicate params after use strict", "\"use strict\"; function f(a, a){}",
       [](Tree& t) {
         // The directive is given as the last argument, apart from the statements. In the source
         // it takes 14 bytes with its semicolon and space, which moves the spans from 11 and 14 to
         // 25 and 28.
         return t.program(script(),
                          {t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "f",
                                                           t.params({t.bind("a"), t.bind("a")}), t.body({})))},
                          {"use strict"});
       },
       {{"a", {25, 26}, {28, 29}}}},
      {"duplicate params in a module", "function f(a, a){}",
       [](Tree& t) {
         // No directive is needed, because module code is strict by itself; the spans are those of
         // the bare source.
         return t.program(module(), {t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "f",
                                                                      t.params({t.bind("a"), t.bind("a")}), t.body({})))});
       },
       {{"a", {11, 12}, {14, 15}}}},
      {"duplicate params in a function body with use strict", "function f(a, a){ \"use strict\" }",
       [](Tree& t) {
         // The directive comes after the parameters but applies to them too, so their names can be
         // judged only once the body's directives are known.
         return t.program(script(),
                          {t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "f",
                                                           t.params({t.bind("a"), t.bind("a")}), t.body({}, {"use strict"})))});
       },
       {{"a", {11, 12}, {14, 15}}}},
      {"duplicate params with a default", "function f(a, a = 1){}",
       [](Tree& t) {
         // A default value makes the list non-simple, and JavaScript then forbids repeated names
         // even in sloppy code.
         return t.program(script(), {t.function_decl(t.function_node(
                                        FunctionForm::FunctionDeclaration, "f",
                                        t.params({t.bind("a"), t.with_default(t.bind("a"), t.num())}), t.body({})))});
       },
       {{"a", {11, 12}, {14, 15}}}},
      {"duplicate params in a class method", "class C { m(a, a){} }",
       [](Tree& t) {
         // A class body is strict in a script as well, so its methods reject repeated names
         // without a directive.
         Class* c = t.class_node(ClassForm::ClassDeclaration, "C");
         c->body->body = t.list({t.method("m", MethodKind::Method, t.params({t.bind("a"), t.bind("a")}), t.body({}))});
         return t.program(script(), {Statement::from<Class>(c)});
       },
       {{"a", {12, 13}, {15, 16}}}},
      {"duplicate params in an arrow", "(a, a) => {};",
       [](Tree& t) {
         // Arrow functions reject repeated names in sloppy code too. The list therefore has to be
         // marked as arrow parameters, or it would look like the sloppy function that passes.
         return t.program(script(),
                          {t.expr(t.arrow(t.params({t.bind("a"), t.bind("a")}, ParameterListKind::ArrowParameters), t.body({})))});
       },
       {{"a", {1, 2}, {4, 5}}}},
      {"functions twice in JavaScript", "function f(){} function f(){}",
       [](Tree& t) {
         // Functions at the top level of a script behave like `var`, so the later one replaces the
         // earlier one without an error.
         return t.program(script(), {t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "f", t.params({}), t.body({}))),
                                     t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "f", t.params({}), t.body({})))});
       },
       {}},
      {"var then function in TypeScript", "var f; function f(){}",
       [](Tree& t) {
         // TypeScript does not let a variable and a function share a name in one scope, although
         // both could be hoisted.
         return t.program(ts_module(), {t.var("f"), t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "f",
                                                                                    t.params({}), t.body({})))});
       },
       {{"f", {4, 5}, {16, 17}}}},
      {"var then function in JavaScript", "var f; function f(){}",
       [](Tree& t) {
         // The same source as a JavaScript script: `var` and a top-level function may share the
         // name, so nothing is reported.
         return t.program(script(), {t.var("f"), t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "f",
                                                                                 t.params({}), t.body({})))});
       },
       {}},
      {"hoisted var meets a later let", "{ var x; } let x;",
       [](Tree& t) { return t.program(script(), {t.block({t.var("x")}), t.let("x")}); }, {{"x", {6, 7}, {15, 16}}}},
      {"var and let in one block", "{ var x; let x; }",
       [](Tree& t) { return t.program(script(), {t.block({t.var("x"), t.let("x")})}); }, {{"x", {6, 7}, {13, 14}}}},
      {"var shadows a function expression's own name", "(function f(){ var f; });",
       [](Tree& t) {
         // The name of a function expression is visible inside it but does not occupy the body's
         // variable scope, so `var f` may shadow it.
         return t.program(script(), {t.expr(t.function_expr(t.function_node(FunctionForm::FunctionExpression, "f",
                                                                            t.params({}), t.body({t.var("f")}))))});
       },
       {}},
      {"catch identifier and var", "try {} catch (e) { var e; }",
       [](Tree& t) {
         // JavaScript makes an exception for a plain catch parameter, which a `var` in the block
         // may repeat.
         return t.program(script(), {t.try_catch(t.block_node({}), t.bind("e"), t.block_node({t.var("e")}))});
       },
       {}},
      {"catch pattern and let", "try {} catch ([e]) { let e; }",
       [](Tree& t) {
         // Here the parameter is a pattern and the block uses `let`, which gets no such exception.
         // The first span, {15, 16}, is the name inside the brackets, not the whole pattern.
         return t.program(script(), {t.try_catch(t.block_node({}), t.array_pattern({t.bind("e")}), t.block_node({t.let("e")}))});
       },
       {{"e", {15, 16}, {25, 26}}}},
      {"import does not collide with let", "import { x } from \"m\"; let x;",
       [](Tree& t) { return t.program(module(), {t.import_named({"x"}), t.let("x")}); }, {}},
      {"function then class", "function C(){} class C {}",
       [](Tree& t) {
         return t.program(script(), {t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "C", t.params({}), t.body({}))),
                                     Statement::from<Class>(t.class_node(ClassForm::ClassDeclaration, "C"))});
       },
       {}},
      {"class then let", "class C {} let C;",
       [](Tree& t) {
         // A class is a lexical declaration like `let`, so the two cannot share a scope.
         return t.program(script(), {Statement::from<Class>(t.class_node(ClassForm::ClassDeclaration, "C")), t.let("C")});
       },
       {{"C", {6, 7}, {15, 16}}}},
      {"enums merge", "enum E { A } enum E { B }",
       [](Tree& t) { return t.program(ts_module(), {t.enum_decl("E", {"A"}), t.enum_decl("E", {"B"})}); }, {}},
      {"enum member twice", "enum E { A, A }",
       [](Tree& t) { return t.program(ts_module(), {t.enum_decl("E", {"A", "A"})}); }, {{"A", {9, 10}, {12, 13}}}},
      {"namespaces merge", "namespace N {} namespace N {}",
       [](Tree& t) { return t.program(ts_module(), {t.namespace_("N", {}), t.namespace_("N", {})}); }, {}},
      {"class merges with an instantiated namespace", "class C {} namespace C { export const x = 1 }",
       [](Tree& t) {
         // The exported const gives the namespace a value at run time. It may still merge, because
         // TypeScript lets a namespace extend a class declared before it.
         return t.program(ts_module(), {Statement::from<Class>(t.class_node(ClassForm::ClassDeclaration, "C")),
                                        t.namespace_("C", {t.exported(t.const_("x", t.num()))})});
       },
       {}},
      {"const collides with an instantiated namespace", "const C = 1; namespace C { export const x = 1 }",
       [](Tree& t) {
         // The namespace is the same as in the row above, but a const cannot be extended by it, so
         // both claim the value C.
         return t.program(ts_module(), {t.const_("C", t.num()), t.namespace_("C", {t.exported(t.const_("x", t.num()))})});
       },
       {{"C", {6, 7}, {23, 24}}}},
      {"interface twice merges", "interface I {} interface I {}",
       [](Tree& t) { return t.program(ts_module(), {t.interface("I"), t.interface("I")}); }, {}},
      {"type alias twice", "type T = 1; type T = 1;",
       [](Tree& t) {
         // Unlike interfaces, which merge in the row above, type aliases may be declared only
         // once, even when both sides are equal.
         return t.program(ts_module(), {t.type_alias("T", t.literal_type()), t.type_alias("T", t.literal_type())});
       },
       {{"T", {5, 6}, {17, 18}}}},
      // Annex B hoisting moves g to the function scope, where the let then finds it (kept
      // conservative: reported).
      {"sloppy block function then let", "{ function g(){} } let g;",
       [](Tree& t) {
         return t.program(script(), {t.block({t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "g",
                                                                              t.params({}), t.body({})))}),
                                     t.let("g")});
       },
       {{"g", {11, 12}, {23, 24}}}},
      {"strict block function and let", "{ function g(){} } let g;",
       [](Tree& t) {
         // In strict code the function stays inside its block, so the outer `let g` meets no other
         // g. The source is that of the row above, and only the module type differs.
         return t.program(module(), {t.block({t.function_decl(t.function_node(FunctionForm::FunctionDeclaration, "g",
                                                                              t.params({}), t.body({})))}),
                                     t.let("g")});
       },
       {}},
  };
}

TEST(Redeclaration, Table) {
  // Each row runs once without and once with the node table, and both runs must give the same
  // reports and keep the invariants.
  for (bool table : {false, true})
  for (Case& c : cases()) {
    SCOPED_TRACE(c.label);
    SCOPED_TRACE(table ? "node table" : "ancestry stack");
    // The tree is made anew for each run, because the analysis stores its symbols in the nodes.
    Tree t(c.source);
    Program p = c.build(t);
    Analysis a = analyse(p, table);
    EXPECT_EQ(a.invariants, "");
    // Ends the test when the counts differ, since the loop below indexes both lists; the rows
    // after this one are then not run.
    ASSERT_EQ(a.result.errors.size(), c.reports.size());
    for (size_t i = 0; i < c.reports.size(); ++i) {
      auto& [name, first, second] = c.reports[i];
      expect_redeclaration(a.result.errors[i], name, first, second);
    }
  }
}

}  // namespace
}  // namespace zeq::test
