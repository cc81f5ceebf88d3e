// Early errors of TypeScript: each rule with a source that breaks it and the exact diagnostic, and
// near misses that give none.
#include "checker_test_util.h"

namespace zeq::test {
namespace {

using S = std::string_view;

// Builds an expected diagnostic with one label that has no text of its own. The code is passed as
// the bare number, because expect_same compares the "TS" scope separately. The note stays empty,
// so a diagnostic that carries a note has to be written out as a plain Expected.
Expected ts(std::string message, Span span, std::string code, std::optional<std::string> help = std::nullopt) {
  return Expected{std::move(message), {{std::nullopt, span}}, std::move(help), std::nullopt, std::move(code)};
}

// Class members that lack a body or are marked abstract. Each span comes from the first match of a
// short text in the row's own source, so a member name must not occur earlier in that source, not
// even inside a keyword, unless an occurrence index is given.
TEST(CheckTypeScriptClasses, AbstractMembersAndImplementations) {
  // Reported on the member left without a body. For the two declarations of m at offsets 10 and 21
  // with nothing after them, the one at 21 is blamed.
  constexpr const char* kMissing = "Function implementation is missing or not immediately following the declaration.";
  const CheckCase cases[] = {
      row("class A { abstract m(): void; }", ts_module(), [](S s) {
        // The missing body is not reported as well: one diagnostic is expected, on the name at 19
        // to 20.
        return std::vector<Expected>{ts("Abstract methods can only appear within an abstract class.", at(s, "m"), "1244")};
      }),
      row("class A { abstract x: number; abstract accessor y: number; }", ts_module(), [](S s) {
        // One diagnostic for each property, in source order, since the results are compared index
        // by index. An `accessor` property is worded like a plain one.
        return std::vector<Expected>{ts("Abstract properties can only appear within an abstract class.", at(s, "x"), "1253"),
                                     ts("Abstract properties can only appear within an abstract class.", at(s, "y"), "1253")};
      }),
      clean("abstract class A { abstract m(): void; abstract x: number; m2?(): void; abstract get g(): number; }", ts_module()),
      row("class A { m(): void; n() {} }", ts_module(), [&](S s) { return std::vector<Expected>{ts(kMissing, at(s, "m"), "2391")}; }),
      // The last of a run of overloads needs the implementation after it.
      row("class A { m(): void; m(): void; }", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kMissing, at(s, "m", 1), "2391")}; }),
      row("class A { constructor(); }", ts_module(), [](S s) {
        // Constructors have their own message and code instead of kMissing, and the label covers
        // the keyword.
        return std::vector<Expected>{ts("Constructor implementation is missing.", at(s, "constructor"), "2390")};
      }),
      // Computed keys without a static name are only refused when they continue a run.
      row("class A { [k](): void; [j](): void; n() {} }", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kMissing, at(s, "j"), "2391")}; }),
      clean("class A { m(): void; m(a: number): void; m() {} [k](): void; n() {} }", ts_module()),
      clean("declare class A { m(): void; constructor(); get x(): number; }", ts_module()),
      row("class A { constructor(private x: number, readonly y: string); constructor(x, y) {} }", ts_module(), [](S s) {
        // Each parameter is reported separately, with a span from its modifier to the end of its
        // type, so the first covers 22 to 39. The implementation that follows keeps the
        // missing-implementation error out of this row.
        return std::vector<Expected>{
            ts("A parameter property is only allowed in a constructor implementation.", at(s, "private x: number"), "2369"),
            ts("A parameter property is only allowed in a constructor implementation.", at(s, "readonly y: string"), "2369")};
      }),
      clean("class A { constructor(x: number); constructor(private x: number) {} }", ts_module()),
      // An accessor without a body misses both its implementation and the overload's.
      row("class A { get x(): number; }", ts_module(), [&](S s) {
        // Both diagnostics point at the same name, so their order matters. The first has no code,
        // and expect_same then requires the code's scope and number to be absent.
        return std::vector<Expected>{{"Getters and setters must have an implementation.", {{std::nullopt, at(s, "x")}}},
                                     ts(kMissing, at(s, "x"), "2391")};
      }),
      clean("interface I { get x(): number } class A { get x() { return 1; } }", ts_module()),
  };
  // A fatal mismatch leaves only expect_checks, so the remaining rows still run, but that row's
  // pass with the node table is skipped if the first pass failed.
  for (const CheckCase& c : cases) expect_checks(c);
}

TEST(CheckTypeScriptTypes, JsDocTypesInferAndPredicates) {
  // Both rows that expect this use a getter, one in a class and one in an object literal.
  // Functions, arrows, methods, interface signatures and function types appear in the rows that
  // expect nothing.
  constexpr const char* kPredicate = "A type predicate is only allowed in return type position for functions and methods.";
  const CheckCase cases[] = {
      row("let x: ?string;", ts_module(), [](S s) {
        // The label takes in the mark together with the type, here 7 to 14. A leading mark gives
        // 17020 and a trailing one 17019.
        return std::vector<Expected>{ts("'?' at the start of a type is not valid TypeScript syntax.", at(s, "?string"), "17020",
                                        "Did you mean to write 'string | null | undefined'?")};
      }),
      row("let y: string?;", ts_module(), [](S s) {
        // The suggested union is the same whichever side the '?' stands on; only the message and
        // the code change.
        return std::vector<Expected>{ts("'?' at the end of a type is not valid TypeScript syntax.", at(s, "string?"), "17019",
                                        "Did you mean to write 'string | null | undefined'?")};
      }),
      row("let x: string!;", ts_module(), [](S s) {
        // This shares its code with the trailing '?', so the message and the help are what tell
        // the two apart. The help drops the mark and adds no null or undefined.
        return std::vector<Expected>{ts("'!' at the end of a type is not valid TypeScript syntax.", at(s, "string!"), "17019",
                                        "Did you mean to write 'string'?")};
      }),
      row("function f(a: !T) {}", ts_module(), [](S s) {
        // Parameter annotations are looked at as well as those of variables.
        return std::vector<Expected>{
            ts("'!' at the start of a type is not valid TypeScript syntax.", at(s, "!T"), "17020", "Did you mean to write 'T'?")};
      }),
      // Only the top type of an annotation is looked at.
      clean("let x: string | null; let y: (?string)[];", ts_module()),
      row("type T = infer U;", ts_module(), [](S s) {
        return std::vector<Expected>{
            ts("'infer' declarations are only permitted in the 'extends' clause of a conditional type.", at(s, "infer U"), "1338")};
      }),
      row("type T<X> = X extends 1 ? infer U : 2;", ts_module(), [](S s) {
        // Standing inside a conditional type is not enough: this `infer` is in the true branch,
        // after the '?', not in the `extends` clause.
        return std::vector<Expected>{
            ts("'infer' declarations are only permitted in the 'extends' clause of a conditional type.", at(s, "infer U"), "1338")};
      }),
      clean("type T<X> = X extends (infer U)[] ? U : never;", ts_module()),
      row("class A { get g(): this is A { return true; } }", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kPredicate, at(s, "this is A"), "1228")}; }),
      row("({ get p(): this is X { return true } });", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kPredicate, at(s, "this is X"), "1228")}; }),
      clean("function f(x): x is string { return true; } const g = (x): x is number => true;", ts_module()),
      clean("class A { m(x): x is A { return true; } } ({ m(x): x is A { return true; } });", ts_module()),
      clean("interface I { m(x): x is I; (x): x is I; } type F = (x) => x is F;", ts_module()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

TEST(CheckTypeScriptDeclarations, EnumsModulesNamespaces) {
  // In a module file this holds for a parent namespace and for a parent ambient module alike. The
  // label spans the whole inner declaration, including `declare` when it is written.
  constexpr const char* kNested = "Ambient modules cannot be nested in other modules or namespaces.";
  // Expected inside a function body and inside a bare block, and also for `declare global` in a
  // function.
  constexpr const char* kNamespace = "A namespace declaration is only allowed at the top level of a namespace or module.";
  // In the enum row that expects nothing, B, F, H, J and L have no initializer but follow 1, 2,
  // E.A, -1 and (1 + 2). D follows a string and so needs its own value.
  const CheckCase cases[] = {
      row("enum E { A = \"a\", B, C }", ts_module(), [](S s) {
        // The string before B gives it nothing to count from, and B's failure does not hide C's:
        // both are reported, at 18 and 21.
        return std::vector<Expected>{{"Enum member must have initializer.", {{std::nullopt, at(s, "B")}}},
                                     {"Enum member must have initializer.", {{std::nullopt, at(s, "C")}}}};
      }),
      row("enum E { A = `t`, B, C = f(), D }", ts_module(), [](S s) {
        // A template literal stops the counting just as a string does, and so does a call. C has
        // its own initializer and is accepted, but D after f() is not.
        return std::vector<Expected>{{"Enum member must have initializer.", {{std::nullopt, at(s, "B")}}},
                                     {"Enum member must have initializer.", {{std::nullopt, at(s, "D")}}}};
      }),
      clean("enum E { A = 1, B, C = \"c\", D = 2, F, G = E.A, H, I = -1, J, K = (1 + 2), L }", ts_module()),
      row("namespace N { declare module \"m\" {} }", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kNested, at(s, "declare module \"m\" {}"), "2435")}; }),
      row("declare module \"a\" { module \"b\" {} }", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kNested, at(s, "module \"b\" {}"), "2435")}; }),
      row("if (x) { declare module \"m\" {} }", ts_module(), [](S s) {
        // A block is neither a module nor a namespace, so the message and code differ from
        // kNested.
        return std::vector<Expected>{
            ts("An ambient module declaration is only allowed at the top level in a file.", at(s, "declare module \"m\" {}"), "1234")};
      }),
      // A script may hold an ambient module inside a top-level one.
      clean("declare module \"a\" { module \"b\" {} }", ts_script()),
      clean("declare module \"a\" {} declare module \"b\";", ts_module()),
      row("function f() { namespace N {} }", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kNamespace, at(s, "namespace N {}"), "1235")}; }),
      row("{ namespace N {} }", ts_module(), [&](S s) { return std::vector<Expected>{ts(kNamespace, at(s, "namespace N {}"), "1235")}; }),
      clean("namespace A.B { namespace C {} } export namespace D {} declare module \"m\" { namespace E {} }", ts_module()),
      row("global {}", ts_module(), [](S s) {
        // The label covers just the word `global`, 0 to 6, not the whole declaration as in the
        // namespace rows.
        return std::vector<Expected>{ts("Augmentations for the global scope should have 'declare' modifier unless they appear "
                                        "in already ambient context.",
                                        at(s, "global"), "2670")};
      }),
      row("function f() { declare global {} }", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kNamespace, at(s, "declare global {}"), "1235")}; }),
      clean("declare global { interface W {} } declare module \"m\" { global { } }", ts_module()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

TEST(CheckTypeScriptDeclarations, ExportAssignmentsLoopHeadsSignatures) {
  // The literals join into one string that is compared in full, so the space ending the first one
  // matters.
  constexpr const char* kExportHelp =
      "If you want to use `export =`, remove other `export`s and put all of them to the right hand value of `export =`. "
      "If you want to use `export`s, remove `export =` statement.";
  // Reported once, on the `export =` statement, even when two other exports follow it. Exports
  // with empty braces do not count as other exports.
  constexpr const char* kExport = "An export assignment cannot be used in a module with other exported elements";
  constexpr const char* kLoopHelp =
      "This iterator's type will be inferred from the iterable. You can safely remove the type annotation.";
  const CheckCase cases[] = {
      row("export = x; export const y = 1;", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kExport, at(s, "export = x;"), "2309", kExportHelp)}; }),
      row("export = x; export * from \"m\"; export { a } from \"n\";", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kExport, at(s, "export = x;"), "2309", kExportHelp)}; }),
      row("declare module \"m\" { export = x; export function f(): void; }", ts_module(),
          [&](S s) { return std::vector<Expected>{ts(kExport, at(s, "export = x;"), "2309", kExportHelp)}; }),
      clean("export = x; export {}; export {} from \"m\";", ts_module()),
      row("for (const x: string of xs) {}", ts_module(), [&](S s) {
        // The label starts at the colon, so for x at 11 it covers 12 to 20 and leaves out the
        // name.
        return std::vector<Expected>{ts("The left-hand side of a 'for...of' statement cannot use a type annotation.",
                                        at(s, ": string"), "2483", kLoopHelp)};
      }),
      row("for (let k: string in o) {}", ts_module(), [&](S s) {
        // The help is shared with 'for...of', but the code is not.
        return std::vector<Expected>{ts("The left-hand side of a 'for...in' statement cannot use a type annotation.",
                                        at(s, ": string"), "2404", kLoopHelp)};
      }),
      clean("for (const x of xs) {} for (let k in o) {} for (let i: number = 0; i < 1; i++) {}", ts_module()),
      // In a script a simple parameter list may repeat names for the binder; the signature check
      // still refuses them.
      row("type F = (a: string, a: number) => void;", ts_script(),
          [](S s) { return std::vector<Expected>{redeclared("a", at(s, "a"), at(s, "a", 1))}; }),
      row("interface I { m(a: string, b: number, a: boolean, a: null): void }", ts_script(), [](S) {
        // Offsets are written out because a search for "a" would first hit the one in `interface`,
        // at 6. Each repeat is paired with the one just before it, not with the first: 16 with 38,
        // then 38 with 50.
        return std::vector<Expected>{redeclared("a", Span{16, 17}, Span{38, 39}), redeclared("a", Span{38, 39}, Span{50, 51})};
      }),
      clean("type F = (a: string, b: number) => void; type G = (a: string) => (a: number) => void;", ts_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

TEST(CheckTypeScriptNames, AmbientCodeAndDefinitionFiles) {
  // The `with` row is a script, so its error does not depend on module code. Its label covers the
  // keyword alone, and neither help nor note is expected.
  const CheckCase cases[] = {
      row("declare let eval: number;", ts_module(), [](S s) {
        // `declare` does not exempt a variable in a module from the strict mode rule. The empty
        // braces fill the help field, so that the last string lands in the note.
        return std::vector<Expected>{{"Cannot assign to 'eval' in strict mode", {{std::nullopt, at(s, "eval")}}, {},
                                      "Modules are always strict mode code"}};
      }),
      // Parameters of ambient functions, and everything in a definition file, keep their names.
      clean("declare function f(eval: number, arguments: string): void;", ts_module()),
      clean("declare let eval: number; declare function g(await: number): void;", dts_module()),
      row("with (a) {}", ts_script(),
          [](S) { return std::vector<Expected>{{"'with' statements are not allowed", {{std::nullopt, Span{0, 4}}}}}; }),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

}  // namespace
}  // namespace zeq::test
