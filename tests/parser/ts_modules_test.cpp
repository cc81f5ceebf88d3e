// TypeScript imports and exports: type-only declarations and specifiers, `export =`,
// `export as namespace`, and what they make of an unambiguous source.
#include <gtest/gtest.h>

#include <string>

#include "tree_dump.h"

namespace zeq::test {
namespace {

// The kind of module is left open here: the last test gets Script for one source and Module for
// another from this same value. ts_source in ts_type_dump.cpp starts from ModuleKind::Module and
// would not serve there.
SourceType ts() { return source_type_from_path("a.ts"); }

// The fixture adds nothing of its own. The suites below share its one test body, so a new row
// needs only a source and the tree text it should give.
class TsModuleShape : public ::testing::TestWithParam<ShapeCase> {};
TEST_P(TsModuleShape, ParsesToTree) { expect_shape(GetParam(), ts()); }

// Bindings print as imported:local, with `default` and `*` standing in for the imported name. The
// word `type` is ambiguous when `from` follows: in `import type from 'm'` a string comes next, so
// `type` is the default binding, while in `import type from from 'm'` the first `from` is the
// binding and `type` is the modifier.
INSTANTIATE_TEST_SUITE_P(
    TypeOnlyImports, TsModuleShape,
    ::testing::Values(ShapeCase{"import type A from 'm';", "import type {default:A} m"},
                      ShapeCase{"import type * as ns from 'm';", "import type {*:ns} m"},
                      ShapeCase{"import type { a, b as c } from 'm';", "import type {a:a,b:c} m"},
                      ShapeCase{"import type { 'a b' as c } from 'm';", "import type {'a b':c} m"},
                      ShapeCase{"import type from 'm';", "import {default:type} m"},
                      ShapeCase{"import type from from 'm';", "import type {default:from} m"},
                      ShapeCase{"import type, { a } from 'm';", "import {default:type,a:a} m"}));

// `type` inside the braces is a modifier only where a name follows it.
INSTANTIATE_TEST_SUITE_P(
    TypeSpecifiers, TsModuleShape,
    ::testing::Values(ShapeCase{"import { type a, b } from 'm';", "import {type a:a,b:b} m"},
                      ShapeCase{"import { type } from 'm';", "import {type:type} m"},
                      ShapeCase{"import { type as } from 'm';", "import {type as:as} m"},
                      ShapeCase{"import { type as x } from 'm';", "import {type:x} m"},
                      ShapeCase{"import { type as as x } from 'm';", "import {type as:x} m"},
                      ShapeCase{"import { type as as } from 'm';", "import {type:as} m"},
                      ShapeCase{"import { type default as d } from 'm';", "import {type default:d} m"},
                      ShapeCase{"export { type a, b as c };", "export {type ref:a:a,ref:b:c}"},
                      ShapeCase{"export { type as } from 'm';", "export {type as:as} m"}));

// Without a `from` clause the left name refers to a local binding and prints with `ref:`; with
// one, both names are plain, as in `{a:a} m`. The last two rows export `a` and `default` twice and
// still expect both statements in the tree.
INSTANTIATE_TEST_SUITE_P(
    TypeOnlyExports, TsModuleShape,
    ::testing::Values(ShapeCase{"export type { a, b as c };", "export type {ref:a:a,ref:b:c}"},
                      ShapeCase{"export type { a } from 'm';", "export type {a:a} m"},
                      ShapeCase{"export type * from 'm';", "export type * m"},
                      ShapeCase{"export type * as ns from 'm';", "export type * as ns m"},
                      ShapeCase{"let a; export { a }; export { a as a };", "let a; export {ref:a:a}; export {ref:a:a}"},
                      ShapeCase{"export default 1; export { x as default };",
                                "export default 1; export {ref:x:default}"}));

// The error text holds the message, then a half-open span of source offsets, then any help. In
// `import { type 'a' } from 'm';` the string starts at offset 14 and is three characters long,
// which gives [14..17].
struct ModuleErrorCase {
  const char* source;
  const char* error;
};

class TsModuleError : public ::testing::TestWithParam<ModuleErrorCase> {};

TEST_P(TsModuleError, ReportsFirstError) { expect_first_error(GetParam().source, ts(), GetParam().error); }

// The span shows which token is blamed: the default name at 12 when a type-only import has both
// forms, the inner `type` at 14 when the modifier is repeated, and the semicolon at 19 when
// `export as namespace` lacks its name.
INSTANTIATE_TEST_SUITE_P(
    Errors, TsModuleError,
    ::testing::Values(
        ModuleErrorCase{"import type A, { b } from 'm';",
                        "A type-only import can specify a default import or named bindings, but not both. [12..13]"},
        ModuleErrorCase{"import type A, * as b from 'm';",
                        "A type-only import can specify a default import or named bindings, but not both. [12..13]"},
        ModuleErrorCase{"import type { type a } from 'm';",
                        "The 'type' modifier cannot be used on a named import when 'import type' is used on its "
                        "import statement. [14..18] help: Remove this 'type' modifier"},
        ModuleErrorCase{"export type { type a };",
                        "The 'type' modifier cannot be used on a named export when 'export type' is used on its "
                        "export statement. [14..18] help: Remove this 'type' modifier"},
        ModuleErrorCase{"import { type 'a' } from 'm';", "Identifier expected. [14..17]"},
        ModuleErrorCase{"export as namespace;", "Unexpected token [19..20]"}));

// `export =` and `export as namespace` are module syntax; a declaration inside an ambient module
// is not.
TEST(TsModules, ModuleSyntaxDecidesAnUnambiguousSource) {
  struct Case {
    const char* source;
    ModuleKind kind;
  };
  // A nested `export` leaves the source a Script, as in `namespace N { export const x = 1; }`,
  // while `export namespace N {}` has the keyword at the top level and makes it a Module. `import
  // x = require('m')` alone also stays a Script.
  const Case cases[] = {
      {"export = x;", ModuleKind::Module},
      {"export as namespace N;", ModuleKind::Module},
      {"import x = require('m');", ModuleKind::Script},
      {"declare module 'm' { export const x; import y from 'y'; }", ModuleKind::Script},
      {"namespace N { export const x = 1; }", ModuleKind::Script},
      {"export namespace N {}", ModuleKind::Module},
      {"export declare const x;", ModuleKind::Module},
  };
  for (const Case& c : cases) {
    Parsed p;
    parse_into(p, c.source, ts());
    // Both checks are non-fatal, so one bad row does not hide the rest; the source is streamed
    // into the message to tell which row failed.
    EXPECT_TRUE(p.errors.empty()) << c.source << ": " << (p.errors.empty() ? "" : p.errors[0]);
    EXPECT_EQ(p.result.program.source_type.module_kind, c.kind) << c.source;
  }
}

}  // namespace
}  // namespace zeq::test
