/*
 * Checks how statements, loop heads and declarations parse, and which diagnostic comes first when
 * they are malformed. Shape cases go through expect_shape as module code, while error cases are
 * parsed as scripts and compared as describe_error strings. The closing tests look at recovery:
 * some errors are recorded and the tree is still built, whereas a fatal one empties the program
 * but keeps the errors found before it.
 */
#include <gtest/gtest.h>

#include "tree_dump.h"

namespace zeq::test {
namespace {

class StatementShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(StatementShape, ParsesToTree) {
  expect_shape(GetParam(), js_source(ModuleKind::Module));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, StatementShape,
    ::testing::Values(
        ShapeCase{"if (a) b; else c;", "if(a b else c)"}, ShapeCase{"if (a) if (b) c; else d;", "if(a if(b c else d))"},
        ShapeCase{"{ a = 1 }", "{(= a 1)}"}, ShapeCase{";", "empty"}, ShapeCase{"debugger;", "debugger"},
        ShapeCase{"while (a) b;", "while(a b)"}, ShapeCase{"do x; while (y) z", "do(x y); z"},
        ShapeCase{"do x; while (y);", "do(x y)"}, ShapeCase{"a: b: c;", "a: b: c"},
        ShapeCase{"a: function f() {}", "a: function f(){}"},
        ShapeCase{"a: for (;;) { break a; continue a; }", "a: for(;; {break a; continue a})"},
        ShapeCase{"switch (x) { case 1: a; default: b }", "switch(x case 1:{a} default:{b})"},
        ShapeCase{"try {} catch (e) {} finally {}", "try{} catch(e){} finally{}"},
        ShapeCase{"try {} catch {}", "try{} catch{}"}, ShapeCase{"try {} finally {}", "try{} finally{}"},
        ShapeCase{"throw a;", "throw a"}, ShapeCase{"function f() { return\nx }", "function f(){return <none>; x}"},
        ShapeCase{"'use strict'; 'other'; x; 'late';", "directive:use strict; directive:other; x; 'late'"},
        ShapeCase{"('use strict');", "paren('use strict')"}));

// A loop head has to be read before it is known which kind of loop it starts. `in` normally ends
// the left side there, so the operator is accepted in an initialiser when it is parenthesised, as
// in `for ((a in b); ;)`. `[a, b]` before `of` becomes an assignment target instead of an array.
// `var i = 0 in x` keeps its initialiser, while the same head with `let` is in the error table.
INSTANTIATE_TEST_SUITE_P(
    ForHeads, StatementShape,
    ::testing::Values(ShapeCase{"for (let i = 0; i < n; i++) {}", "for(let i=0;(< i n);(post++ i) {})"},
                      ShapeCase{"for (;;);", "for(;; empty)"}, ShapeCase{"for (x of y);", "for(x of y empty)"},
                      ShapeCase{"for (const x of y);", "for(const x of y empty)"},
                      ShapeCase{"for (a in b);", "for(a in b empty)"}, ShapeCase{"for (a.b in c);", "for(a.b in c empty)"},
                      ShapeCase{"for ([a, b] of c);", "for([a,b] of c empty)"},
                      ShapeCase{"for (var i = 0 in x);", "for(var i=0 in x empty)"},
                      ShapeCase{"for await (x of y);", "for-await(x of y empty)"},
                      ShapeCase{"for (let in x);", "for(let in x empty)"},
                      ShapeCase{"for ((a in b); ;);", "for(paren((in a b));; empty)"},
                      ShapeCase{"for (using x of y);", "for(using x of y empty)"}));

// `let` starts a declaration when a binding follows, even `[`, but before `=`, `.`, `(` or `;` it
// is an ordinary identifier, so `let = 5` is an assignment. The hole in `[a, , ...b]` prints as
// `_`. `yield` is a keyword inside the generator g yet a valid variable name in the plain function
// f.
INSTANTIATE_TEST_SUITE_P(
    Declarations, StatementShape,
    ::testing::Values(ShapeCase{"let [a] = b;", "let [a]=b"}, ShapeCase{"let a, b = 1;", "let a,b=1"},
                      ShapeCase{"const {a, b: [c], ...d} = e;", "const {a,b:[c],...d}=e"},
                      ShapeCase{"var [a, , ...b] = c;", "var [a,_,...b]=c"}, ShapeCase{"let = 5;", "(= let 5)"},
                      ShapeCase{"let.x;", "let.x"}, ShapeCase{"let(x);", "call let(x)"}, ShapeCase{"let;", "let"},
                      ShapeCase{"using x = y;", "using x=y"}, ShapeCase{"await using x = y;", "await using x=y"},
                      ShapeCase{"function* g(a, b = 1, ...c) { yield a; yield* b; }",
                                "function* g(a,b=1,...c){(yield a); (yield* b)}"},
                      ShapeCase{"async function f() { await x; }", "async function f(){(await x)}"},
                      ShapeCase{"function f() { var yield; }", "function f(){var yield}"}));

// Has the same name as a struct in the module tests but no JSX flag. The two stay apart because
// each is in the unnamed namespace of its own source file, so the files cannot be merged into one
// translation unit as they are.
struct ErrorCase {
  const char* source;
  const char* error;
};

class StatementError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(StatementError, ReportsFirstError) {
  const ErrorCase& c = GetParam();
  Parsed p;
  // Script mode means that the `await` and `yield` errors in the table come from the enclosing
  // async or generator function, not from the module goal.
  parse_into(p, c.source, js_source(ModuleKind::Script));
  // Stops the test before the indexing below when nothing was reported.
  ASSERT_FALSE(p.result.errors.empty()) << c.source;
  EXPECT_EQ(describe_error(p.result.errors[0]), c.error) << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, StatementError,
    ::testing::Values(
        ErrorCase{"if (a { }", "Expected `)` but found `{` [6..7 `)` expected] [3..4 Opened here]"},
        ErrorCase{"let a = 1 let b = 2",
                  "Expected a semicolon or an implicit semicolon after a statement, but found none [9..9] help: Try "
                  "inserting a semicolon here"},
        ErrorCase{"return;", "A 'return' statement can only be used within a function body. [0..6]"},
        ErrorCase{"class A { static { return; } }", "A 'return' statement cannot be used inside a class static block. [19..25]"},
        ErrorCase{"throw\nx;", "Illegal newline after throw [0..5 throw starts here] [6..7 A newline is not expected here]"},
        ErrorCase{"try {}", "Missing catch or finally clause [6..6] help: Either unwrap this try block or add catch / finally clause"},
        ErrorCase{"switch (x) { case 1: let a; default: default: }",
                  "A 'default' clause cannot appear more than once in a 'switch' statement. [28..35 First 'default' "
                  "clause is here.] [37..44 Another 'default' clause cannot appear here.]"},
        ErrorCase{"switch (x) { y }",
                  "Expected switch clause [13..14 `case` or `default` clause expected here] help: If this is intended to "
                  "be the condition for the switch statement, add `case` before it."},
        ErrorCase{"for (let i = 0 in x);", "for-in loop variable declaration may not have an initializer [5..14]"},
        ErrorCase{"for (let a, b of x);", "Only a single declaration is allowed in a `for...of` statement [5..13]"},
        ErrorCase{"for (let a, b in x);", "Only a single declaration is allowed in a `for...in` statement [5..13]"},
        ErrorCase{"for (async of x);",
                  "The left-hand side of a `for...of` statement may not be `async` [5..10] help: Did you mean to use a "
                  "for await...of statement?"},
        ErrorCase{"for (let.y of x);", "The left-hand side of a `for...of` statement may not start with `let` [5..10]"},
        ErrorCase{"if (x) let [a] = b;",
                  "Lexical declaration cannot appear in a single-statement context [7..19] help: Wrap this declaration in a "
                  "block statement"},
        ErrorCase{"const a;", "Missing initializer in const declaration [6..7] help: Add an initializer (e.g. ` = undefined`) here"},
        ErrorCase{"var [a];",
                  "Missing initializer in destructuring declaration [4..7] help: Add an initializer (e.g. ` = undefined`) "
                  "here"},
        ErrorCase{"using {a} = b;", "Using declarations may not have binding patterns. [6..9]"},
        ErrorCase{"if (x) async function f() {}", "Async functions can only be declared at the top level or inside a block [7..28]"},
        ErrorCase{"if (x) function* f() {}", "Generators can only be declared at the top level or inside a block [7..23]"},
        ErrorCase{"function () {}",
                  "Expected function name [9..10] help: Function name is required in function declaration or named export"},
        ErrorCase{"function f(...a, b) {}", "A rest parameter must be last in a parameter list [11..15]"},
        ErrorCase{"function f(...a,) {}",
                  "A rest parameter or binding pattern may not have a trailing comma. [15..16] help: Remove the trailing "
                  "comma here"},
        ErrorCase{"function f(...a = []) {}", "A rest parameter cannot have an initializer. [14..20]"},
        ErrorCase{"function f(): void;", "Expected function body [0..12] help: Add a function body (`{}`)."},
        ErrorCase{"\\u0069f (a) b;", "Keywords cannot contain escape characters [0..7]"},
        ErrorCase{"function* g() { function yield() {} }",
                  "Cannot use `yield` as an identifier in a generator context [25..30]"},
        ErrorCase{"async function f() { var await; }", "Cannot use `await` as an identifier in an async context [25..30]"},
        ErrorCase{"let [a, ...b,] = c;",
                  "A rest parameter or binding pattern may not have a trailing comma. [12..13] help: Remove the trailing "
                  "comma here"},
        ErrorCase{"let {a, ...b, c} = d;", "A rest element must be last in a destructuring pattern [8..12]"},
        ErrorCase{"let {...{a}} = b;",
                  "Invalid rest element target in destructuring pattern [8..11] help: Expected an identifier, like `...rest`."},
        ErrorCase{"break 1;", "Unexpected token [6..7]"},
        ErrorCase{"let if = 1;", "Identifier expected. 'if' is a reserved word that cannot be used here. [4..6]"},
        ErrorCase{"}", "Unexpected token [0..1]"}));

// The table checks the message for this source; here the tree shows that the escaped word still
// acts as `if`, and the count shows that the recovery causes no second error.
TEST(Statement, KeywordEscapeIsRecordedAndParsingContinues) {
  Parsed p;
  parse_into(p, "\\u0069f (a) b;", js_source(ModuleKind::Script));
  EXPECT_EQ(p.tree, "if(a b)");
  ASSERT_EQ(p.errors.size(), 1u);
}

// The newline is an error but not a fatal one: x is still taken as the operand, unlike after
// `return`, where a newline ends the statement.
TEST(Statement, ThrowWithNewlineStillThrowsTheExpression) {
  Parsed p;
  parse_into(p, "throw\nx;", js_source(ModuleKind::Script));
  EXPECT_EQ(p.tree, "throw x");
}

// Combines a recoverable error with a fatal one. The missing initialiser of a is recorded and
// parsing goes on, then the missing semicolon before `let c` stops it.
TEST(Statement, ErrorsBeforeTheFatalOneStay) {
  Parsed p;
  parse_into(p, "const a; let b = 1 let c = 2", js_source(ModuleKind::Script));
  ASSERT_EQ(p.errors.size(), 2u);
  // These strings are the bare messages, without the spans and help that describe_error adds.
  EXPECT_EQ(p.errors[0], "Missing initializer in const declaration");
  EXPECT_EQ(p.errors[1], "Expected a semicolon or an implicit semicolon after a statement, but found none");
  EXPECT_TRUE(p.result.panicked);
  // A panic discards even the statements that had been completed, so callers must check the flag
  // before taking an empty body for an empty program.
  EXPECT_EQ(p.result.program.body.size(), 0u);
}

}  // namespace
}  // namespace zeq::test
