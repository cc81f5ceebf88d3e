// TypeScript declarations: where a declaration starts, ambient contexts, enums, namespaces,
// ambient modules, `global`, import-equals, `declare`d functions, variables and classes, and the
// declarations that follow `export`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree_dump.h"

namespace zeq::test {
namespace {

// The path only selects the language mode; the text to parse comes from each case. In a `.ts` file
// the top level is not ambient, so `function f(a) {}` may have a body and `module 'x' {}` needs
// `declare`.
SourceType ts() { return source_type_from_path("a.ts"); }
// A `.d.ts` file is ambient from its first statement: `module 'x' {}` parses without `declare`,
// while `foo();` or a function body is reported.
SourceType dts() { return source_type_from_path("a.d.ts"); }

// Five suites share this fixture and are told apart by their prefixes. The mode is fixed in the
// test body, so cases for definition files need a fixture of their own.
class TsDeclarationShape : public ::testing::TestWithParam<ShapeCase> {};
TEST_P(TsDeclarationShape, ParsesToTree) { expect_shape(GetParam(), ts()); }

// The tree keeps each kind of member name as written, brackets and quotes included, but drops the
// trailing comma. Reserved words such as `in` and `if` are valid names. A line break after `const`
// still gives a const enum, unlike one after `declare` or `abstract`, which turns that word into a
// statement. An ambient enum may have initializers, as `A = B.c` shows.
INSTANTIATE_TEST_SUITE_P(
    Enums, TsDeclarationShape,
    ::testing::Values(ShapeCase{"enum E { A = 1, ['b'], [`c`], 'd', e, }", "enum E{A=1,['b'],[`c`],'d',e}"},
                      ShapeCase{"enum E {}", "enum E{}"}, ShapeCase{"const enum E { A }", "const enum E{A}"},
                      ShapeCase{"const\nenum E { A }", "const enum E{A}"},
                      ShapeCase{"declare enum E { A = B.c }", "declare enum E{A=B.c}"},
                      ShapeCase{"declare const enum E {}", "declare const enum E{}"},
                      ShapeCase{"enum E { in, if = 1 }", "enum E{in,if=1}"},
                      ShapeCase{"export const enum E {}", "export const enum E{}"},
                      ShapeCase{"export declare enum E {}", "export declare enum E{}"}));

// `A>B>C` stands for the nesting made by a dotted name. A module without a body is dumped with
// `;`, so it differs from one with an empty block. `declare` reaches into the body: `const x;`
// needs no initializer there, and `global` inside `declare module` needs no `declare`. `namespace
// global` is an ordinary namespace with that name, not an augmentation.
INSTANTIATE_TEST_SUITE_P(
    Namespaces, TsDeclarationShape,
    ::testing::Values(
        ShapeCase{"namespace A.B.C { let x; }", "namespace A>B>C{let x}"}, ShapeCase{"module A {}", "module A{}"},
        ShapeCase{"namespace A { namespace B { export namespace C {} } }",
                  "namespace A{namespace B{export namespace C{}}}"},
        ShapeCase{"declare namespace N { const x; function f(); class C {} }",
                  "declare namespace N{const x; function f(); class C{}}"},
        ShapeCase{"namespace A { 'use strict'; x; }", "namespace A{directive:use strict; x}"},
        ShapeCase{"namespace A { import x = B.C; export import y = x; }", "namespace A{import x=B.C; export import y=x}"},
        ShapeCase{"declare module 'm';", "declare module 'm';"},
        ShapeCase{"declare module 'm' { export = x; import y = require('y'); export default y; }",
                  "declare module 'm'{export = x; import y=require('y'); export default y}"},
        ShapeCase{"declare global { var x; }", "declare global{var x}"},
        ShapeCase{"declare module 'm' { global { let g; } }", "declare module 'm'{global{let g}}"},
        ShapeCase{"export namespace N {}", "export namespace N{}"},
        ShapeCase{"export declare module M {}", "export declare module M{}"},
        ShapeCase{"declare namespace global {}", "declare namespace global{}"}));

// The next token decides how a word is read. `type` is a modifier in `import type x = ...` but the
// bound name in `import type = require('m')`. `require` starts an external reference only before
// `(`, so `require.resolve` is a dotted name like `A.B.C`.
INSTANTIATE_TEST_SUITE_P(
    ImportEquals, TsDeclarationShape,
    ::testing::Values(ShapeCase{"import x = require('m');", "import x=require('m')"},
                      ShapeCase{"import x = A.B.C;", "import x=A.B.C"}, ShapeCase{"import x = A;", "import x=A"},
                      ShapeCase{"import type x = require('m');", "import type x=require('m')"},
                      ShapeCase{"import x = require.resolve;", "import x=require.resolve"},
                      ShapeCase{"export import x = A.b;", "export import x=A.b"},
                      ShapeCase{"import type = require('m');", "import type=require('m')"},
                      ShapeCase{"export = x;", "export = x"},
                      ShapeCase{"export as namespace N;", "export as namespace N"}));

// `declare const x = 1` passes, while the Ambient suite rejects an initializer on `let` and `var`.
// A function without a body is also accepted outside ambient code, as an overload, and stays a
// statement of its own. Decorators are not dumped, so `@d export class A {}` only proves that one
// may stand before `export` on a class.
INSTANTIATE_TEST_SUITE_P(
    DeclaredForms, TsDeclarationShape,
    ::testing::Values(
        ShapeCase{"declare function f();", "declare function f()"},
        ShapeCase{"declare async function f();", "declare async function f()"},
        ShapeCase{"function f();\nfunction f(a) {}", "function f(); function f(a){}"},
        ShapeCase{"export function f(); export function f() {}", "export function f(); export function f(){}"},
        ShapeCase{"export declare function f();", "export declare function f()"},
        ShapeCase{"export async function f() {}", "export async function f(){}"},
        ShapeCase{"declare const x, y;", "declare const x,y"}, ShapeCase{"declare let x;", "declare let x"},
        ShapeCase{"declare var x;", "declare var x"}, ShapeCase{"declare const x = 1;", "declare const x=1"},
        ShapeCase{"abstract class A {}", "abstract class A{}"},
        ShapeCase{"declare abstract class A {}", "declare abstract class A{}"},
        ShapeCase{"declare class A { m() }", "declare class A{method m()}"},
        ShapeCase{"export declare class A {}", "export declare class A{}"},
        ShapeCase{"export abstract class A {}", "export abstract class A{}"},
        ShapeCase{"export default abstract class A {}", "export default abstract class A{}"},
        ShapeCase{"@d export class A {}", "export class A{}"}));

// Contextual words that only start a declaration before a name on the same line.
INSTANTIATE_TEST_SUITE_P(
    NotDeclarations, TsDeclarationShape,
    ::testing::Values(
        ShapeCase{"type = 1; type\nT = 2;", "(= type 1); type; (= T 2)"},
        ShapeCase{"module.exports = x;", "(= module.exports x)"}, ShapeCase{"namespace\nA;", "namespace; A"},
        ShapeCase{"module\n'a';", "module; 'a'"}, ShapeCase{"declare\nconst x = 1;", "declare; const x=1"},
        ShapeCase{"global.x = 1;", "(= global.x 1)"}, ShapeCase{"declare(x);", "call declare(x)"},
        ShapeCase{"abstract\nclass A {}", "abstract; class A{}"}, ShapeCase{"interface\nI;", "interface; I"},
        ShapeCase{"async\nfunction f() {}", "async; function f(){}"}, ShapeCase{"let global;", "let global"},
        ShapeCase{"abstract = declare;", "(= abstract declare)"}));

class DtsDeclarationShape : public ::testing::TestWithParam<ShapeCase> {};
TEST_P(DtsDeclarationShape, ParsesToTree) { expect_shape(GetParam(), dts()); }

// `declare` is optional at the top level of a definition file but still recorded when written.
// `module 'x' {}` is an error in a `.ts` file, and the body of `namespace N` is ambient only
// because the file is.
INSTANTIATE_TEST_SUITE_P(
    Definitions, DtsDeclarationShape,
    ::testing::Values(ShapeCase{"declare const x; declare function f();", "declare const x; declare function f()"},
                      ShapeCase{"module 'x';", "module 'x';"}, ShapeCase{"module 'x' {}", "module 'x'{}"},
                      ShapeCase{"export declare const x; export function f();",
                                "export declare const x; export function f()"},
                      ShapeCase{"namespace N { function f(); let x; }", "namespace N{function f(); let x}"},
                      ShapeCase{"declare module 'm' { const x; }", "declare module 'm'{const x}"}));

struct DeclError {
  const char* source;
  // The message, then its span with an exclusive end, then any help text. In `declare let x = 1;`
  // the span [16..17] is the `1`.
  const char* error;
  // True parses the source as a `.d.ts` file. Repeated sources in the Ambient suite set it to show
  // that both modes give the same error.
  bool definition = false;
};

class TsDeclarationError : public ::testing::TestWithParam<DeclError> {};

TEST_P(TsDeclarationError, ReportsFirstError) {
  const DeclError& c = GetParam();
  expect_first_error(c.source, c.definition ? dts() : ts(), c.error);
}

// `declare` is refused only inside something already ambient: in `namespace A { declare namespace
// B { declare function f(); } }` the first one passes and the second, at [36..43], is reported. An
// unwanted body gets an empty span at its `{`, such as [21..21] in `declare function f() {}`.
// `using` is blamed on the bound name, and in an ambient module this is the first error even
// behind `export`.
INSTANTIATE_TEST_SUITE_P(
    Ambient, TsDeclarationError,
    ::testing::Values(
        DeclError{"declare namespace A { declare const x }",
                  "A 'declare' modifier cannot be used in an already ambient context. [22..29]"},
        DeclError{"declare namespace A { declare const x }",
                  "A 'declare' modifier cannot be used in an already ambient context. [22..29]", true},
        DeclError{"declare namespace A { declare const x: number }",
                  "A 'declare' modifier cannot be used in an already ambient context. [22..29]"},
        DeclError{"declare namespace A { declare const x: number }",
                  "A 'declare' modifier cannot be used in an already ambient context. [22..29]", true},
        DeclError{"declare namespace N { using x = y; }",
                  "'using' declarations are not allowed in ambient contexts. [28..29]"},
        DeclError{"declare module 'm' { export using x = y; }",
                  "'using' declarations are not allowed in ambient contexts. [34..35]"},
        DeclError{"namespace A { declare namespace B { declare function f(); } }",
                  "A 'declare' modifier cannot be used in an already ambient context. [36..43]"},
        DeclError{"if (x) declare const y;",
                  "Declaration cannot appear in a single-statement context [7..23] help: Wrap this declaration in a "
                  "block statement"},
        DeclError{"while (x) enum E {}",
                  "Declaration cannot appear in a single-statement context [10..19] help: Wrap this declaration in a "
                  "block statement"},
        DeclError{"module 'x' {}", "Only ambient modules can use quoted names. [7..10]"},
        DeclError{"namespace N { module 'x' {} }", "Only ambient modules can use quoted names. [21..24]"},
        DeclError{"foo(); bar();", "Statements are not allowed in ambient contexts. [0..6]", true},
        DeclError{"declare namespace A { let a; foo(); bar(); }",
                  "Statements are not allowed in ambient contexts. [29..35]"},
        DeclError{"declare let x = 1;", "Initializers are not allowed in ambient contexts. [16..17]"},
        DeclError{"declare var x = 1;", "Initializers are not allowed in ambient contexts. [16..17]"},
        DeclError{"declare function f() {}", "An implementation cannot be declared in ambient contexts. [21..21]"},
        DeclError{"function f() {}", "An implementation cannot be declared in ambient contexts. [13..13]", true},
        DeclError{"declare class C { m() {} }", "An implementation cannot be declared in ambient contexts. [22..22]"},
        DeclError{"declare function* g();", "Generators are not allowed in an ambient context. [17..22]"},
        DeclError{"function* g();", "An overload signature cannot be declared as a generator. [0..14]"}));

// Each span covers the whole declaration from `export` or `import` through the semicolon: `import
// x from 'm';` runs from 14 to 32. The `require`, `export =` and `export default` forms do pass
// inside `declare module 'm'`, and `import x = B.C` passes in a namespace because it references no
// module.
INSTANTIATE_TEST_SUITE_P(
    Namespace, TsDeclarationError,
    ::testing::Values(
        DeclError{"namespace A { import x from 'm'; }",
                  "Import declarations in a namespace cannot reference a module. [14..32]"},
        DeclError{"namespace A { import x = require('m'); }",
                  "Import declarations in a namespace cannot reference a module. [14..38]"},
        DeclError{"namespace A { export import x = require('m'); }",
                  "Import declarations in a namespace cannot reference a module. [14..45]"},
        DeclError{"namespace A { export * from 'm'; }", "Export declarations are not permitted in a namespace. [14..32]"},
        DeclError{"namespace A { export { x } from 'm'; }",
                  "Export declarations are not permitted in a namespace. [14..36]"},
        DeclError{"namespace A { export default 1; }",
                  "A default export can only be used in an ECMAScript-style module. [14..31]"},
        DeclError{"namespace A { export = x; }", "An export assignment cannot be used in a namespace. [14..25]"},
        DeclError{"namespace A { export as namespace B; }",
                  "Global module exports may only appear at top level. [14..36]"}));

// For a bracketed name the span leaves the brackets out, so `[1]` gives [10..11]. A template is a
// valid name only in brackets and without substitutions; the bare one is treated as computed. A
// missing separator adds a second label at the enum's `{`, at 7, to show which list was left open.
INSTANTIATE_TEST_SUITE_P(
    Enum, TsDeclarationError,
    ::testing::Values(DeclError{"enum E { 1 }", "An enum member cannot have a numeric name. [9..10]"},
                      DeclError{"enum E { A, 0x1 = 2 }", "An enum member cannot have a numeric name. [12..15]"},
                      DeclError{"enum E { [1] }", "An enum member cannot have a numeric name. [10..11]"},
                      DeclError{"enum E { [x] }", "Computed property names are not allowed in enums. [10..11]"},
                      DeclError{"enum E { [`a${b}`] }", "Computed property names are not allowed in enums. [10..17]"},
                      DeclError{"enum E { `a` }", "Computed property names are not allowed in enums. [9..12]"},
                      DeclError{"enum E { a b }",
                                "Expected `,` or `}` but found `Identifier` [11..12 `,` or `}` expected] [7..8 Opened "
                                "here]"},
                      DeclError{"enum E { a; }",
                                "Expected `,` or `}` but found `;` [10..11 `,` or `}` expected] [7..8 Opened here]"},
                      DeclError{"public enum E {}",
                                "'public' modifier cannot be used here. [0..6] help: Allowed modifiers are: declare, "
                                "const"},
                      DeclError{"declare abstract enum E {}",
                                "'abstract' modifier cannot be used here. [8..16] help: Allowed modifiers are: declare, "
                                "const"}));

// `import type` works with `require('m')` but not with an alias such as `B.C`. Once `require(` is
// read the argument must be a string, so `y` at 19 is unexpected. `declare` and `abstract` have
// messages of their own, while `public` gets the general one.
INSTANTIATE_TEST_SUITE_P(
    ImportEquals, TsDeclarationError,
    ::testing::Values(
        DeclError{"import type A = B.C;", "An import alias cannot use 'import type' [0..20]"},
        DeclError{"import x = this;",
                  "Identifier expected. 'this' is a reserved word that cannot be used here. [11..15]"},
        DeclError{"import x = require(y);", "Unexpected token [19..20]"},
        DeclError{"declare import x = y;", "A 'declare' modifier cannot be used with an import declaration. [0..7]"},
        DeclError{"abstract import x = y;",
                  "'abstract' modifier can only appear on a class, method, or property declaration. [0..8]"},
        DeclError{"export declare import x = require('m');",
                  "A 'declare' modifier cannot be used with an import declaration. [7..14]"},
        DeclError{"public import x = y;",
                  "'public' modifier cannot be used here. [0..6] help: Only 'export' modifier is allowed here."}));

// The help text depends on what follows: `const`, namespaces, modules and `global` take only
// `declare`, functions also `async`, classes also `abstract`. A duplicate is reported at the
// second word, [8..15]. `export declare` must be followed by a declaration, so `x` is unexpected,
// although `declare(x);` alone is a plain call.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, TsDeclarationError,
    ::testing::Values(
        DeclError{"private namespace N {}",
                  "'private' modifier cannot be used here. [0..7] help: Only 'declare' modifier is allowed here."},
        DeclError{"static declare module 'm';",
                  "'static' modifier cannot be used here. [0..6] help: Only 'declare' modifier is allowed here."},
        DeclError{"readonly declare global {}",
                  "'readonly' modifier cannot be used here. [0..8] help: Only 'declare' modifier is allowed here."},
        DeclError{"public declare const x;",
                  "'public' modifier cannot be used here. [0..6] help: Only 'declare' modifier is allowed here."},
        DeclError{"public function f() {}",
                  "'public' modifier cannot be used here. [0..6] help: Allowed modifiers are: declare, async"},
        DeclError{"export static class C {}",
                  "'static' modifier cannot be used here. [7..13] help: Allowed modifiers are: declare, abstract"},
        DeclError{"declare declare const x;", "'declare' modifier already seen. [8..15] help: Remove the duplicate modifier."},
        DeclError{"@d export const x = 1;", "Decorators are not valid here. [0..2]"},
        DeclError{"@d export declare function f();", "Decorators are not valid here. [0..2]"},
        DeclError{"export using x = y;",
                  "Using declarations cannot be exported directly. [7..19] help: Remove the `export` here and add "
                  "`export { x }` as a separate statement to export the declaration"},
        DeclError{"export declare x;", "Unexpected token [15..16]"}));

// The errors of a declaration are all recorded, in order.
TEST(TsDeclarations, ReportsEveryModifierInSourceOrder) {
  Parsed p;
  // Only `declare` fits a namespace. `static` at 8 and `public` at 15 are both misplaced and also
  // in the wrong order, so two words give three errors.
  parse_into(p, "declare static public namespace N {}", ts());
  // Has to stop the test on a mismatch, because three entries are indexed below.
  ASSERT_EQ(p.errors.size(), 3u);
  // The ordering error comes first although its span starts at 15, after `static` at 8. The two
  // placement errors then follow source order.
  EXPECT_EQ(describe_error(p.result.errors[0]), "'public' modifier must precede 'static' modifier. [15..21]");
  EXPECT_EQ(describe_error(p.result.errors[1]),
            "'static' modifier cannot be used here. [8..14] help: Only 'declare' modifier is allowed here.");
  EXPECT_EQ(describe_error(p.result.errors[2]),
            "'public' modifier cannot be used here. [15..21] help: Only 'declare' modifier is allowed here.");
}

// A top-level `declare` stays legal in a file that is ambient anyway; the Ambient suite covers the
// nested one that is not. Both bodies hold a `const` without an initializer, so the ambient state
// must carry inward.
TEST(TsDeclarations, TopLevelDeclareOfADefinitionFileIsNotAlreadyAmbient) {
  Parsed p;
  parse_into(p, "declare const a; declare namespace N { const b; } declare module 'm' { const c; }", dts());
  // The streamed message is evaluated only when the check fails, so `p.errors[0]` is not read from
  // an empty list.
  EXPECT_TRUE(p.errors.empty()) << p.errors[0];
}

// `namespace A.B.C` nests one declaration per name, each spanning from its name to the end.
TEST(TsDeclarations, DottedNamespaceNests) {
  Parsed p;
  // Offsets used below: `A` is at 18, `B` at 20, `C` at 22, `{` at 24, and the text ends at 27.
  parse_into(p, "declare namespace A.B.C { }", ts());
  ASSERT_TRUE(p.errors.empty());
  ASSERT_EQ(p.result.program.body.size(), 1u);
  const Statement& s = p.result.program.body[0];
  ASSERT_EQ(s.tag, Statement::TSNamespaceDeclaration);
  auto* a = s.as<TSNamespaceDeclaration>();
  // The outermost declaration starts at its `declare`, not at its name.
  EXPECT_EQ(a->span, (Span{0, 27}));
  EXPECT_TRUE(a->declare);
  ASSERT_EQ(a->body.tag, TSNamespaceBody::TSNamespaceDeclaration);
  auto* b = a->body.as<TSNamespaceDeclaration>();
  EXPECT_EQ(b->span, (Span{20, 27}));
  // The flag is set on `A` and not repeated on `B`, which is ambient only by its position.
  EXPECT_FALSE(b->declare);
  // `B` has no keyword of its own in the source, so it carries the one written before `A`.
  EXPECT_EQ(b->keyword, TSNamespaceKeyword::Namespace);
  ASSERT_EQ(b->body.tag, TSNamespaceBody::TSNamespaceDeclaration);
  auto* c = b->body.as<TSNamespaceDeclaration>();
  EXPECT_EQ(c->span, (Span{22, 27}));
  EXPECT_EQ(c->id.name.view(), "C");
  // Only the last name owns the block; the body of `A` and of `B` is the next declaration.
  ASSERT_EQ(c->body.tag, TSNamespaceBody::TSModuleBlock);
  EXPECT_EQ(c->body.as<TSModuleBlock>()->span, (Span{24, 27}));
}

TEST(TsDeclarations, EnumMemberNameKindsAndSpans) {
  Parsed p;
  parse_into(p, "enum E { a = 1, 'b', ['c'], [`d`] }", ts());
  ASSERT_TRUE(p.errors.empty());
  auto* e = p.result.program.body[0].as<TSEnumDeclaration>();
  EXPECT_EQ(e->span, (Span{0, 35}));
  EXPECT_EQ(e->body.span, (Span{7, 35}));
  ASSERT_EQ(e->body.members.size(), 4u);
  EXPECT_EQ(e->body.members[0].id.tag, TSEnumMemberName::Identifier);
  // The member's span takes in its initializer but not the comma at 14.
  EXPECT_EQ(e->body.members[0].span, (Span{9, 14}));
  EXPECT_EQ(e->body.members[1].id.tag, TSEnumMemberName::String);
  // A bracketed string has its own tag, so `['c']` and `'b'` can be told apart without going back
  // to the source.
  EXPECT_EQ(e->body.members[2].id.tag, TSEnumMemberName::ComputedString);
  // The brackets belong to the member, unlike in the errors for computed names, which point at the
  // expression between them.
  EXPECT_EQ(e->body.members[2].span, (Span{21, 26}));
  EXPECT_EQ(e->body.members[3].id.tag, TSEnumMemberName::TemplateString);
}

TEST(TsDeclarations, GlobalAugmentationKeepsItsKeyword) {
  Parsed p;
  parse_into(p, "export {}; declare global { interface\nX; }", ts());
  ASSERT_TRUE(p.errors.empty()) << p.errors[0];
  // `export {};` is the first statement, so the augmentation has index 1 and starts at 11.
  auto* g = p.result.program.body[1].as<TSGlobalAugmentation>();
  // The word `global` has a span of its own, because the declaration's span starts at `declare`.
  EXPECT_EQ(g->global_span, (Span{19, 25}));
  EXPECT_EQ(g->body.span, (Span{26, 42}));
  EXPECT_EQ(g->span, (Span{11, 42}));
}

// In JavaScript the TypeScript-only declarations are not read as declarations.
TEST(TsDeclarations, JavaScriptRejectsTypeScriptDeclarations) {
  struct Case {
    const char* source;
    const char* error;
  };
  // The refusals differ. `import x =` is recognised and reported over its full length, while
  // `export enum` is just an unexpected token. The annotation in `let x: number` is not read at
  // all: the declaration ends after `x`, and the empty span at 5 asks for a semicolon. `using` is
  // not TypeScript-only, so exporting it gives the same error as in `.ts`.
  const Case cases[] = {
      {"import x = require('m');",
       "'import ... =' can only be used in TypeScript files. [0..24] help: TypeScript transforms 'import ... =' to "
       "'const ... ='"},
      {"export enum E {}", "Unexpected token [7..11]"},
      {"export using x = y;",
       "Using declarations cannot be exported directly. [7..19] help: Remove the `export` here and add `export { x "
       "}` as a separate statement to export the declaration"},
      {"let x: number;", "Expected a semicolon or an implicit semicolon after a statement, but found none [5..5] help: "
                         "Try inserting a semicolon here"},
  };
  for (const Case& c : cases) expect_first_error(c.source, js_source(), c.error);
}

}  // namespace
}  // namespace zeq::test
