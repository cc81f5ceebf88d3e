/*
 * Feeds short sources to the parser and compares the outcome with expected text. Shape tests hand
 * a source and its compact tree to expect_shape; error tests parse into a fresh Parsed and compare
 * the strings made by describe_error. The remaining tests read the module record, the resolved
 * module kind or the annotation state of comments straight from the parse result. The
 * parameterised tests share one body per suite, so a new case is one more entry in a table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree_dump.h"

namespace zeq::test {
namespace {

class ModuleShape : public ::testing::TestWithParam<ShapeCase> {};

// The module goal matters to this table: `import`, `export` and the top-level `await x` depend on
// it, and a source parsed as a script reports its `export` as an error instead.
TEST_P(ModuleShape, ParsesToTree) {
  expect_shape(GetParam(), js_source(ModuleKind::Module));
}

// In the trees, `default:a` is a default import and `*:ns` a namespace import. `source` is a plain
// binding in `import source from 'm'` but a phase once another binding follows, so `import source
// from from 'm'` binds the name `from`. Names in a local export print as `ref:a:b`, while the same
// clause with `from` prints `a:default`, since it refers to nothing in this module. The newline in
// `async\nfunction f() {}` ends the export at the identifier `async` and leaves f a separate plain
// function. Decorators do not show in the tree.
INSTANTIATE_TEST_SUITE_P(
    ImportExport, ModuleShape,
    ::testing::Values(
        ShapeCase{"import 'm';", "import m"}, ShapeCase{"import {} from 'm';", "import {} m"},
        ShapeCase{"import a, * as ns from \"m\";", "import {default:a,*:ns} m"},
        ShapeCase{"import a, { b as c, d } from 'm';", "import {default:a,b:c,d:d} m"},
        ShapeCase{"import { 'x y' as z } from 'm';", "import {'x y':z} m"},
        ShapeCase{"import source from 'm';", "import {default:source} m"},
        ShapeCase{"import source x from 'm';", "import source {default:x} m"},
        ShapeCase{"import source from from 'm';", "import source {default:from} m"},
        ShapeCase{"import defer * as ns from 'm';", "import defer {*:ns} m"},
        ShapeCase{"import a from 'm' with { type: 'json' };", "import {default:a} m with1"},
        ShapeCase{"export * from 'm';", "export * m"}, ShapeCase{"export * as x from 'm';", "export * as x m"},
        ShapeCase{"export * as 'x y' from 'm';", "export * as 'x y' m"},
        ShapeCase{"let a, c; export { a as b, c };", "let a,c; export {ref:a:b,ref:c:c}"},
        ShapeCase{"export { a as default } from 'm';", "export {a:default} m"},
        ShapeCase{"export { 'a' } from 'm';", "export {'a':'a'} m"},
        ShapeCase{"export default function () {}", "export default function(){}"},
        ShapeCase{"export default function* g() {}", "export default function* g(){}"},
        ShapeCase{"export default async function f() {}", "export default async function f(){}"},
        ShapeCase{"export default class {}", "export default class{}"},
        ShapeCase{"export default (1);", "export default paren(1)"},
        ShapeCase{"export default async\nfunction f() {}", "export default async; function f(){}"},
        ShapeCase{"export const a = 1, b = 2;", "export const a=1,b=2"},
        ShapeCase{"export function f() {}", "export function f(){}"},
        ShapeCase{"export class A {}", "export class A{}"},
        ShapeCase{"@dec export class A {}", "export class A{}"},
        ShapeCase{"import.meta.url;", "import.meta.url"}, ShapeCase{"await x;", "(await x)"}));

class ClassShape : public ::testing::TestWithParam<ShapeCase> {};

// The dump leaves out method bodies, so a case with code in a body, such as `this.#x` or `#x in
// this`, shows that the body parses but not what it parsed to.
TEST_P(ClassShape, ParsesToTree) {
  expect_shape(GetParam(), js_source(ModuleKind::Module));
}

// Many cases turn on whether a word is a modifier or a name. `get` followed by a name is a getter
// even across a newline, but `get` followed by `(` is a method called get; `static` and `async`
// behave the same before `(`. A quoted `'constructor'` is still the constructor, while the
// computed `['constructor']` is an ordinary method. In `x = 1\n y = 2` the newline separates the
// fields, and stray semicolons leave no element. `async *gen` prints as a plain method, because
// the dump shows neither mark.
INSTANTIATE_TEST_SUITE_P(
    Elements, ClassShape,
    ::testing::Values(
        ShapeCase{"class A extends B { constructor(a) { super(a); } }", "class A extends B{ctor constructor(a)}"},
        ShapeCase{"class A { static {} }", "class A{static{}}"}, ShapeCase{"class A { static\n{} }", "class A{static{}}"},
        ShapeCase{"class A { static x }", "class A{static field x}"},
        ShapeCase{"class A { get\nx() {} }", "class A{get x()}"}, ShapeCase{"class A { get() {} }", "class A{method get()}"},
        ShapeCase{"class A { set x(v) {} static get y() {} }", "class A{set x(v); static get y()}"},
        ShapeCase{"class A { 'constructor'() {} }", "class A{ctor 'constructor'()}"},
        ShapeCase{"class A { ['constructor']() {} }", "class A{method ['constructor']()}"},
        ShapeCase{"class A { x = 1\n y = 2 }", "class A{field x=1; field y=2}"},
        ShapeCase{"class A { #x = 1; #m() { return this.#x; } }", "class A{field #x=1; method #m()}"},
        ShapeCase{"class A { static async *gen() {} 'a'() {} 1() {} [k] = v; }",
                  "class A{static method gen(); method 'a'(); method 1(); field [k]=v}"},
        ShapeCase{"class A { accessor x = 1; static accessor #y; }", "class A{accessor x=1; static accessor #y}"},
        ShapeCase{"class A { ;; m() {}; }", "class A{method m()}"},
        ShapeCase{"class A { static() {} async() {} get\n() {} }", "class A{method static(); method async(); method get()}"},
        ShapeCase{"class A { m() { return #x in this; } #x; }", "class A{method m(); field #x}"},
        ShapeCase{"@a.b class X {}", "class X{}"},
        ShapeCase{"class implements {}", "class implements{}"}));

class JsxShape : public ::testing::TestWithParam<ShapeCase> {};

// The second argument switches JSX on. Without it the `<` that opens these sources would not start
// an element.
TEST_P(JsxShape, ParsesToTree) {
  expect_shape(GetParam(), js_source(ModuleKind::Module, true));
}

// The prefix tells how a tag name resolves. A lower-case or hyphenated name is an intrinsic
// element, printed `jsx:`, while a name starting with an upper-case letter, `_` or `$` is a
// reference to a variable, printed `ref:`. A dotted name is a reference whatever its case, so
// `<a.b>` gives `ref:a.b` although `<a>` gives `jsx:a`. `this` and namespaced names such as `x:y`
// carry no prefix.
INSTANTIATE_TEST_SUITE_P(
    Names, JsxShape,
    ::testing::Values(ShapeCase{"<div />;", "<jsx:div/>"}, ShapeCase{"<Foo />;", "<ref:Foo/>"},
                      ShapeCase{"<_foo />;", "<ref:_foo/>"}, ShapeCase{"<$x />;", "<ref:$x/>"},
                      ShapeCase{"<this />;", "<this/>"}, ShapeCase{"<this.props.C />;", "<this.props.C/>"},
                      ShapeCase{"<a-b />;", "<jsx:a-b/>"}, ShapeCase{"<Foo.Bar />;", "<ref:Foo.Bar/>"},
                      ShapeCase{"<a.b></a.b>;", "<ref:a.b></ref:a.b>"}, ShapeCase{"<x:y></x:y>;", "<x:y></x:y>"},
                      ShapeCase{"<></>;", "<></>"}, ShapeCase{"<>a<b/></>;", "<>'a'<jsx:b/></>"}));

// Whitespace in text is kept: `text {b} {...c}` yields 'text ' with its trailing space and a text
// child of one space between the containers. An empty container is a valid child, and one holding
// just a comment gives the same tree. The sequence in `{(x, y)}` is accepted because of its
// parentheses; the error table below has the bare form `{x, y}`, which is refused.
INSTANTIATE_TEST_SUITE_P(
    AttributesAndChildren, JsxShape,
    ::testing::Values(ShapeCase{"<a {...b} c='d' e={f} g=<h/> i />;", "<jsx:a {...b} c='d' e={f} g=<jsx:h/> i/>"},
                      ShapeCase{"<a x:y=\"z\" />;", "<jsx:a x:y=\"z\"/>"},
                      ShapeCase{"<a>text {b} {...c}</a>;", "<jsx:a>'text '{b}' '{...c}</jsx:a>"},
                      ShapeCase{"<a>{}</a>;", "<jsx:a>{}</jsx:a>"}, ShapeCase{"<a>{/* c */}</a>;", "<jsx:a>{}</jsx:a>"},
                      ShapeCase{"<a>{(x, y)}</a>;", "<jsx:a>{paren(seq(x,y))}</jsx:a>"},
                      ShapeCase{"<a><b><c/></b></a>;", "<jsx:a><jsx:b><jsx:c/></jsx:b></jsx:a>"},
                      ShapeCase{"x = <a/>;", "(= x <jsx:a/>)"},
                      ShapeCase{"f(<a/>, <b/>);", "call f(<jsx:a/>,<jsx:b/>)"},
                      ShapeCase{"<a>{cond ? <b/> : <c/>}</a>;", "<jsx:a>{(? cond <jsx:b/> <jsx:c/>)}</jsx:a>"}));

struct ErrorCase {
  const char* source;
  // Expected describe_error text: the message, then each label as a bracketed span with its own
  // text if it has one, then the help. Spans are source offsets with an exclusive end. In `export
  // { a }; export { a };` the first `a` is 9..10 and the second, 14 characters later, is 23..24.
  const char* error;
  // Passed on to js_source, so one table can hold both plain module errors and those that need JSX
  // parsing.
  bool jsx;
};

class ModuleError : public ::testing::TestWithParam<ErrorCase> {};

// Only the first diagnostic is compared, so a case still passes if the parser reports further ones
// after it.
TEST_P(ModuleError, ReportsFirstError) {
  const ErrorCase& c = GetParam();
  Parsed p;
  parse_into(p, c.source, js_source(ModuleKind::Module, c.jsx));
  // Has to be a fatal assertion, since the next statement indexes the first error. The streamed
  // source identifies the failing case, as the generated test name ends in a mere index.
  ASSERT_FALSE(p.result.errors.empty()) << c.source;
  EXPECT_EQ(describe_error(p.result.errors[0]), c.error) << c.source;
}

// Spans are as much under test as the wording. A mismatched closing tag is marked at its name,
// 5..6 in `<a></b>`, but `</>` has no name, so the whole token 3..6 is marked instead. The `>` in
// `<a>x > y</a>` gets the empty span 5..5, right before the character. `import x = require('m');`
// is marked from 0 to 24 with its semicolon, whereas after `export` the span starts at the inner
// `import`, offset 7. Edits to a source string shift every later offset in its expected text.
INSTANTIATE_TEST_SUITE_P(
    Errors, ModuleError,
    ::testing::Values(
        ErrorCase{"export { a }; export { a };",
                  "Duplicated export 'a' [9..10 Export has already been declared here] [23..24 It cannot be redeclared here]",
                  false},
        ErrorCase{"export default 1; export { x as default };",
                  "A module cannot have multiple default exports. [7..14] [32..39]", false},
        ErrorCase{"import 'm' with { type: 'json', type: 'css' };",
                  "Identifier `type` has already been declared [18..22 `type` has already been declared here] [32..36 It can "
                  "not be redeclared here]",
                  false},
        ErrorCase{"export { 'a' };",
                  "A string literal cannot be used as an exported binding without `from` [9..12] help: Did you mean `export "
                  "{ \"a\" as \"a\" } from 'some-module'`?",
                  false},
        ErrorCase{"import defer x from 'm';", "Default imports are not allowed in a deferred import. [7..12]", false},
        ErrorCase{"import defer { x } from 'm';", "Named imports are not allowed in a deferred import. [7..12]", false},
        ErrorCase{"import { if } from 'm';", "Identifier expected. 'if' is a reserved word that cannot be used here. [9..11]",
                  false},
        ErrorCase{"import a from 'm' with { type: json };",
                  "Only string literals are allowed as module attribute values. [31..35] help: Wrap this with quotes", false},
        ErrorCase{"{ import a from 'm'; }", "'import statement' declaration can only be used at the top level of a module [2..8]",
                  false},
        ErrorCase{"class A extends B, C {}", "Classes can only extend a single class. [19..20] help: Remove the extra base class or use interfaces for multiple inheritance", false},
        ErrorCase{"class A { x = 1 y = 2 }", "Expected `;` but found `Identifier` [16..17 `;` expected]", false},
        ErrorCase{"class A { constructor() {} get constructor() {} }", "Constructor can't have get/set modifier [31..42]", false},
        ErrorCase{"class A { async constructor() {} }", "Constructor can't be an async method [16..27]", false},
        ErrorCase{"class A { static prototype() {} }", "Classes may not have a static property named 'prototype' [17..26]", false},
        ErrorCase{"class A { #constructor() {} }", "Classes can't have an element named '#constructor' [10..22]", false},
        ErrorCase{"class A { constructor = 1 }", "Classes can't have a field named 'constructor' [10..21]", false},
        ErrorCase{"class A { get x(a) {} }", "A 'get' accessor must not have any formal parameters. [15..18] help: Remove these parameters here", false},
        ErrorCase{"class A { set x() {} }", "A 'set' accessor must have exactly one parameter. [15..17] help: Add a parameter here", false},
        ErrorCase{"class A { public x }", "The 'public' modifier can only be used in TypeScript files. [10..16]", false},
        ErrorCase{"if (x) class A {}", "Invalid class declaration [7..15] help: Classes can only be declared at top level or inside a block", false},
        ErrorCase{"@a?.b class X {}", "Expression must be enclosed in parentheses to be used as a decorator. [1..5]", false},
        ErrorCase{"<a></b>;", "Expected corresponding JSX closing tag for 'a'. [5..6 Expected `</a>`] [1..2 Opened here]", true},
        ErrorCase{"<a></>;", "Expected corresponding JSX closing tag for 'a'. [3..6 Expected `</a>`] [1..2 Opened here]", true},
        ErrorCase{"<></a>;", "Expected corresponding closing tag for JSX fragment. [4..5 Expected `</>`] [0..2 Opened here]", true},
        ErrorCase{"<a b={}/>;", "JSX attributes must only be assigned a non-empty 'expression'. [5..7]", true},
        ErrorCase{"<a>{x, y}</a>;", "JSX expressions may not use the comma operator [4..8] help: Did you mean to write an array?", true},
        ErrorCase{"<a/><b/>;", "Adjacent JSX elements must be wrapped in an enclosing tag. [4..5] help: Did you want a JSX fragment `<>...</>`?", true},
        ErrorCase{"<a.b-c />;", "Identifiers in JSX cannot contain hyphens [3..6] help: Remove the hyphen from the identifier", true},
        ErrorCase{"class A extends B implements C, D.E {}", "'implements' clauses can only be used in TypeScript files. [18..28]", false},
        ErrorCase{"class A extends B extends C {}", "'extends' clause already seen [18..25]", false},
        ErrorCase{"import x = require('m');",
                  "'import ... =' can only be used in TypeScript files. [0..24] help: TypeScript transforms 'import ... =' "
                  "to 'const ... ='",
                  false},
        ErrorCase{"export import x = A.B;",
                  "'import ... =' can only be used in TypeScript files. [7..22] help: TypeScript transforms 'import ... =' "
                  "to 'const ... ='",
                  false},
        ErrorCase{"<a>x > y</a>;", "Unexpected token. Did you mean `{'>'}` or `&gt;`? [5..5]", true}));

// The span 0..6 covers the `export` keyword alone, not the whole declaration.
TEST(Module, ScriptReportsModuleSyntaxOutsideAModule) {
  Parsed p;
  parse_into(p, "export const a = 1;", js_source(ModuleKind::Script));
  ASSERT_FALSE(p.errors.empty());
  EXPECT_EQ(describe_error(p.result.errors[0]), "Cannot use export statement outside a module [0..6]");
}

// Uses one source for three kinds of record entry, with x imported and then exported again through
// a clause that has no `from`.
TEST(Module, RecordSeesImportsExportsAndMeta) {
  Parsed p;
  parse_into(p, "import { x } from 'm'; export { x }; import.meta;", js_source(ModuleKind::Module));
  const ModuleRecord& r = p.result.module_record;
  EXPECT_TRUE(r.has_module_syntax);
  // Fatal size checks, because the entry is indexed further down.
  ASSERT_EQ(r.import_entries.size(), 1u);
  ASSERT_EQ(r.indirect_export_entries.size(), 1u);
  // The export is indirect because x is itself an import: the record traces it back to its module,
  // so the request is `m` although the export clause names none.
  EXPECT_EQ(std::string(r.indirect_export_entries[0].module_request.text.view()), "m");
  EXPECT_EQ(r.import_metas.size(), 1u);
}

// `import()` is an expression that scripts may use too, so it must not decide in favour of a
// module the way an import declaration does.
TEST(Module, DynamicImportAloneIsNoModuleSyntax) {
  Parsed p;
  // Unambiguous leaves the choice to the parser, which settles it by the syntax it finds.
  parse_into(p, "import('m');", js_source(ModuleKind::Unambiguous));
  EXPECT_FALSE(p.result.module_record.has_module_syntax);
  // The program carries the resolved kind, not the Unambiguous that was asked for.
  EXPECT_EQ(p.result.program.source_type.module_kind, ModuleKind::Script);
}

}  // namespace
}  // namespace zeq::test

namespace zeq::test {
namespace {

// Takes the first comment without a check, so the parsed source must contain one. The reference
// points into p, which has to outlive it.
const Comment& only_comment(const Parsed& p) { return p.result.program.comments[0]; }

struct AnnotationCase {
  const char* source;
  bool bound;  // the annotation comment became bound to a node
};

// Each case holds a single annotation comment and differs in what follows it.
class NoSideEffectsAnnotation : public ::testing::TestWithParam<AnnotationCase> {};

TEST_P(NoSideEffectsAnnotation, BindsToDeclaredFunctions) {
  const AnnotationCase& c = GetParam();
  Parsed p;
  parse_into(p, c.source, js_source(ModuleKind::Module));
  // A source that failed to parse could leave the comment unbound for the wrong reason, so errors
  // are ruled out before the annotation is looked at.
  ASSERT_TRUE(p.errors.empty()) << c.source;
  // Guarantees that only_comment has an element to return and that no second comment could be the
  // one that was bound.
  ASSERT_EQ(p.result.program.comments.size(), 1u) << c.source;
  // An unbound annotation is still recognised: it keeps the value NoSideEffects, and binding
  // replaces that with NoSideEffectsBound.
  EXPECT_EQ(only_comment(p).annotation,
            c.bound ? CommentAnnotation::NoSideEffectsBound : CommentAnnotation::NoSideEffects)
      << c.source;
}

// The comment reaches its function through `export`, through `const f =`, or directly in front of
// the function expression or arrow. It stays unbound before `let f = () => {}, g;` and before
// `x;`, where no function follows at all.
INSTANTIATE_TEST_SUITE_P(
    Forms, NoSideEffectsAnnotation,
    ::testing::Values(AnnotationCase{"/* @__NO_SIDE_EFFECTS__ */ function f() {}", true},
                      AnnotationCase{"/* @__NO_SIDE_EFFECTS__ */ const f = () => {};", true},
                      AnnotationCase{"/* @__NO_SIDE_EFFECTS__ */ const f = function () {};", true},
                      AnnotationCase{"/* @__NO_SIDE_EFFECTS__ */ export function f() {}", true},
                      AnnotationCase{"/* @__NO_SIDE_EFFECTS__ */ export const f = () => {};", true},
                      AnnotationCase{"export default /* @__NO_SIDE_EFFECTS__ */ function () {}", true},
                      AnnotationCase{"x = /* @__NO_SIDE_EFFECTS__ */ () => {};", true},
                      AnnotationCase{"/* @__NO_SIDE_EFFECTS__ */ let f = () => {}, g;", false},
                      AnnotationCase{"/* @__NO_SIDE_EFFECTS__ */ x;", false}));

// The two sources differ in what follows the comment. `new A()` moves the annotation to PureBound,
// while the bare reference `a` leaves it at Pure.
TEST(PureAnnotation, BindsOnlyToCallsAndNew) {
  Parsed call;
  parse_into(call, "/* @__PURE__ */ new A();", js_source(ModuleKind::Module));
  EXPECT_EQ(only_comment(call).annotation, CommentAnnotation::PureBound);
  Parsed plain;
  parse_into(plain, "/* @__PURE__ */ a;", js_source(ModuleKind::Module));
  EXPECT_EQ(only_comment(plain).annotation, CommentAnnotation::Pure);
}

// Parses the same declaration under both languages, so the outcome can depend on nothing but the
// source type.
TEST(TypeScriptEntryPoints, TypeAnnotationParsesInTypeScriptOnly) {
  SourceType ts = js_source(ModuleKind::Module);
  // Language and extension are replaced together, while the module kind set by js_source stays.
  ts.language = SourceLanguage::TypeScript;
  ts.extension = FileExtension::Ts;
  Parsed p;
  parse_into(p, "let x: number = 1;", ts);
  EXPECT_TRUE(p.errors.empty());
  EXPECT_EQ(p.tree, "let x:number=1");
  Parsed plain;
  // The postfix `!` is a TypeScript non-null assertion; here it must be followed by a member
  // access without error.
  parse_into(plain, "let x = a!.b;", ts);
  EXPECT_TRUE(plain.errors.empty());
  // In JavaScript the `:` is not an annotation: the declaration ends before it.
  Parsed js;
  parse_into(js, "let x: number = 1;", js_source(ModuleKind::Module));
  // Exactly one error: the parse stops at the missing semicolon. Its span 5..5 is empty and sits
  // just after `let x`, where the semicolon would go.
  ASSERT_EQ(js.errors.size(), 1u);
  EXPECT_EQ(describe_error(js.result.errors[0]),
            "Expected a semicolon or an implicit semicolon after a statement, but found none [5..5] help: Try "
            "inserting a semicolon here");
}

// Holds a list because one member can carry several bad modifiers, and the whole sequence is
// compared rather than its first entry.
struct ModifierErrorsCase {
  const char* source;
  std::vector<std::string> errors;  // describe_error of each, in order
};

class ClassModifierErrors : public ::testing::TestWithParam<ModifierErrorsCase> {};

// Comparing complete vectors checks the number of diagnostics and their order along with their
// text, so a duplicated or swapped error fails the test.
TEST_P(ClassModifierErrors, ReportInSourceOrder) {
  const ModifierErrorsCase& c = GetParam();
  SourceType ts = js_source(ModuleKind::Module);
  ts.language = SourceLanguage::TypeScript;
  ts.extension = FileExtension::Ts;
  Parsed p;
  parse_into(p, c.source, ts, false);
  std::vector<std::string> got;
  // Formats each diagnostic with its spans and help, which lets the expected strings pin down the
  // offsets that prove the order.
  for (const ZeqDiagnostic& d : p.result.errors) got.push_back(describe_error(d));
  EXPECT_EQ(got, c.errors) << c.source;
}

// The first two cases mirror each other: `in` at 10..12 precedes `const` at 13..18, and `const` at
// 10..15 precedes `out` at 16..19. Together they rule out an order fixed by the kind of modifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassModifierErrors,
    ::testing::Values(
        // `in` stands before `const`, so its error comes first.
        ModifierErrorsCase{"class A { in const x; }",
                           {"'in' modifier can only appear on a type parameter of a class, interface or type alias. "
                            "[10..12]",
                            "A class member cannot have the 'const' keyword. [13..18] help: Did you mean `readonly`?"}},
        ModifierErrorsCase{"class A { const out x; }",
                           {"A class member cannot have the 'const' keyword. [10..15] help: Did you mean `readonly`?",
                            "'out' modifier can only appear on a type parameter of a class, interface or type alias. "
                            "[16..19]"}},
        // `const` is read as a modifier before `{` as before any other name start (it used to be
        // taken as the member's name, failing at `{` with "Expected `;`"); `{` starts no name.
        ModifierErrorsCase{"class A { const {} }", {"Unexpected token [16..17]"}}));

}  // namespace
}  // namespace zeq::test
