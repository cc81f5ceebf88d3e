// Early errors of JavaScript names, literals, statements and declarations: for each rule a source
// that breaks it, with the exact diagnostic, and near misses that give none.
#include "checker_test_util.h"

namespace zeq::test {
namespace {

// This constant and the next three are reasons for the fourth entry of an `Expected`, and the
// choice depends on what made the code strict. This one is for reserved words under a "use strict"
// directive.
constexpr const char* kReservedStrict = "This identifier is reserved in strict mode code";
// The directive's counterpart for `eval` and `arguments`, whether they are bound or assigned.
constexpr const char* kStrictCode = "This is strict mode code";
// Shared by reserved words and by `eval` as a binding: in a module the reason is the module
// itself, with no directive needed.
constexpr const char* kModules = "Modules are always strict mode code";
// A class body is strict even in a script without a directive, and then the class is given as the
// reason.
constexpr const char* kClasses = "Classes are always strict mode code";
// One message serves both numbers such as `017` and string escapes such as `\7`.
constexpr const char* kOctal = "'0'-prefixed octal literals and octal escape sequences are deprecated";
constexpr const char* kOctalHelp = "for octal literals use the '0o' prefix instead";
// Differs from the next help in leaving out the body of an `if`, which strict code refuses.
constexpr const char* kStrictFunctionHelp = "In strict mode code, functions can only be declared at top level or inside a block";
constexpr const char* kSloppyFunctionHelp =
    "In non-strict mode code, functions can only be declared at top level, inside a block, or as the body of an if "
    "statement";

using S = std::string_view;

// A script without a directive accepts `let`, `yield`, `package` and `await` as names. The match
// is on the whole word, so `lets` or `yielding` passes in strict code as well.
TEST(CheckReservedWords, StrictCodeAndAwait) {
  const CheckCase cases[] = {
      row("\"use strict\"; var let = 1;", js_script(),
          [](S s) { return std::vector<Expected>{{"The keyword 'let' is reserved", {{std::nullopt, at(s, "let")}}, {}, kReservedStrict}}; }),
      row("var static = 1;", js_module(),
          [](S s) { return std::vector<Expected>{{"The keyword 'static' is reserved", {{std::nullopt, at(s, "static")}}, {}, kModules}}; }),
      row("class A { m() { var implements; } }", js_script(), [](S s) {
        // The source is a plain script, so the strictness can come from nothing but the class
        // around the method.
        return std::vector<Expected>{{"The keyword 'implements' is reserved", {{std::nullopt, at(s, "implements")}}, {}, kClasses}};
      }),
      // Labels are names too.
      row("\"use strict\"; yield: ;", js_script(),
          [](S s) { return std::vector<Expected>{{"The keyword 'yield' is reserved", {{std::nullopt, at(s, "yield")}}, {}, kReservedStrict}}; }),
      row("function f(await) {}", js_module(), [](S s) {
        // `await` is reserved because the source is a module, not because the code is strict, so
        // it has a reason of its own instead of `kModules`.
        return std::vector<Expected>{{"The keyword 'await' is reserved", {{std::nullopt, at(s, "await")}}, {},
                                      "The identifier `await` is reserved in module code"}};
      }),
      clean("var let = 1; var yield; var package; function f(await) {}", js_script()),
      clean("\"use strict\"; var lets, statics, awaits, yielding;", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// The rule holds in sloppy code, and the sources are scripts so that the strict-mode rule for
// `let` does not get in first. A name nested in a pattern counts, while `var` may bind `let`.
// Parameters of a function in the initializer are not names of the declaration.
TEST(CheckBindingNames, LetInLexicalDeclarations) {
  const CheckCase cases[] = {
      row("let [let] = [];", js_script(), [](S s) {
        // Occurrence 0 is the `let` keyword itself, so the offending name is occurrence 1.
        return std::vector<Expected>{
            {"`let` cannot be declared as a variable name inside of a `let` declaration", {{std::nullopt, at(s, "let", 1)}}}};
      }),
      row("const [a, let] = [];", js_script(), [](S s) {
        // The message names the kind of declaration. Here the keyword is `const`, so the first
        // `let` in the source is already the name.
        return std::vector<Expected>{
            {"`let` cannot be declared as a variable name inside of a `const` declaration", {{std::nullopt, at(s, "let")}}}};
      }),
      clean("var [let] = [];", js_script()),
      clean("let f = function (let) {};", js_script()),
      // An arrow's parameters belong to the arrow, not to the declaration around it.
      clean("const f = (let) => let;", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// Binding either name is refused in strict code, be it as a function name, a parameter or a name
// in a pattern. Sloppy scripts may bind both.
TEST(CheckBindingNames, EvalAndArgumentsInStrictCode) {
  const CheckCase cases[] = {
      row("\"use strict\"; function eval() {}", js_script(), [](S s) {
        return std::vector<Expected>{{"Cannot assign to 'eval' in strict mode", {{std::nullopt, at(s, "eval")}}, {}, kStrictCode}};
      }),
      // The body's directive makes the parameters strict too.
      row("function f(arguments) { \"use strict\"; }", js_script(), [](S s) {
        // The parameter stands before the directive in the text, so its check has to use the
        // strictness of the finished function and not what was known when the name was read.
        return std::vector<Expected>{
            {"Cannot assign to 'arguments' in strict mode", {{std::nullopt, at(s, "arguments")}}, {}, kStrictCode}};
      }),
      row("let [eval] = [];", js_module(), [](S s) {
        // No directive here, so the module is the reason.
        return std::vector<Expected>{{"Cannot assign to 'eval' in strict mode", {{std::nullopt, at(s, "eval")}}, {}, kModules}};
      }),
      clean("function eval() {} var arguments;", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// Covers writes to names that already exist, where the test before covers declarations. Updates
// count as writes, and so do targets inside destructuring patterns.
TEST(CheckReferences, EvalAndArgumentsAssigned) {
  // Builds the diagnostic for one name. The reason is fixed to `kStrictCode`, so it fits sources
  // made strict by a directive and not modules or classes.
  auto assigned = [](std::string name, Span span) {
    return Expected{"Cannot assign to '" + name + "' in strict mode", {{std::nullopt, span}}, {}, kStrictCode};
  };
  // The label is on the name alone, even inside a pattern. In `({a: arguments} = {})` the target
  // is `arguments`, the part after the colon; in `({eval} = {})` the shorthand is key and target
  // at once. The parentheses keep the leading brace from opening a block.
  const CheckCase cases[] = {
      row("\"use strict\"; eval = 1;", js_script(), [&](S s) { return std::vector<Expected>{assigned("eval", at(s, "eval"))}; }),
      row("\"use strict\"; arguments++;", js_script(),
          [&](S s) { return std::vector<Expected>{assigned("arguments", at(s, "arguments"))}; }),
      row("\"use strict\"; [eval] = [];", js_script(), [&](S s) { return std::vector<Expected>{assigned("eval", at(s, "eval"))}; }),
      row("\"use strict\"; ({eval} = {});", js_script(), [&](S s) { return std::vector<Expected>{assigned("eval", at(s, "eval"))}; }),
      row("\"use strict\"; ({a: arguments} = {});", js_script(),
          [&](S s) { return std::vector<Expected>{assigned("arguments", at(s, "arguments"))}; }),
      // Read, not assigned: a member's object, a right-hand side, a default value, a computed key.
      clean("\"use strict\"; eval.x = 1; x = eval; arguments[0]++;", js_script()),
      clean("\"use strict\"; [a = arguments] = []; ({b = eval} = {}); ({[eval]: c} = {});", js_script()),
      clean("eval = 1; arguments = 2;", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// What matters is which function owns `arguments`. An ordinary function has its own and ends the
// rule, and a computed key is evaluated outside the initializer, so `[arguments] = 1` passes.
TEST(CheckReferences, ArgumentsInClassInitializers) {
  constexpr const char* kHelp = "Assign the 'arguments' variable to a temporary variable outside";
  const CheckCase cases[] = {
      row("class A { x = arguments; }", js_script(), [&](S s) {
        return std::vector<Expected>{
            {"'arguments' is not allowed in class field initializer", {{std::nullopt, at(s, "arguments")}}, kHelp}};
      }),
      row("class A { x = () => arguments; }", js_script(), [&](S s) {
        // An arrow has no `arguments` of its own, so the name still refers to the initializer's
        // and is refused at any such depth as this one.
        return std::vector<Expected>{
            {"'arguments' is not allowed in class field initializer", {{std::nullopt, at(s, "arguments")}}, kHelp}};
      }),
      row("class A { static { arguments; } }", js_script(), [&](S s) {
        // Static blocks fall under the same rule and share the help, but the message names the
        // block.
        return std::vector<Expected>{
            {"'arguments' is not allowed in static initialization block", {{std::nullopt, at(s, "arguments")}}, kHelp}};
      }),
      clean("class A { x = function () { return arguments; }; [arguments] = 1; }", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// Labels cover the whole literal, quotes included, not the escape inside it. The backslashes are
// doubled for C++: `\"\\08\"` is the JavaScript string "\08".
TEST(CheckLiterals, LegacyOctalAndLeadingZeros) {
  // `017` is octal because its digits all fit base eight, while the 9 in `09` makes that a decimal
  // with a leading zero. `\0` alone is a legal null escape, but in `\08` a digit follows it, which
  // turns it into the octal case. In the clean rows `"\\8"` is an escaped backslash and then a
  // plain 8. A JSX attribute has no escapes, so `\1` there passes even in a module.
  const CheckCase cases[] = {
      row("\"use strict\"; 017;", js_script(), [](S s) { return std::vector<Expected>{{kOctal, {{std::nullopt, at(s, "017")}}, kOctalHelp}}; }),
      row("\"use strict\"; 09; 08.5;", js_script(), [](S s) {
        // Two literals give two diagnostics in source order. The fraction in `08.5` does not
        // change the rule.
        return std::vector<Expected>{
            {"Decimals with leading zeros are not allowed in strict mode", {{std::nullopt, at(s, "09")}}, "remove the leading zero"},
            {"Decimals with leading zeros are not allowed in strict mode", {{std::nullopt, at(s, "08.5")}}, "remove the leading zero"}};
      }),
      row("\"use strict\"; \"\\08\";", js_script(),
          [](S s) { return std::vector<Expected>{{kOctal, {{std::nullopt, at(s, "\"\\08\"")}}, kOctalHelp}}; }),
      row("\"use strict\"; \"\\8\";", js_script(), [](S s) {
        // 8 is no octal digit, so `\8` gets its own message and not `kOctal`.
        return std::vector<Expected>{
            {"Invalid escape sequence", {{std::nullopt, at(s, "\"\\8\"")}}, "\\8 and \\9 are not allowed in strict mode"}};
      }),
      // One diagnostic per literal: the first bad escape decides.
      row("\"use strict\"; '\\1\\9';", js_script(),
          [](S s) { return std::vector<Expected>{{kOctal, {{std::nullopt, at(s, "'\\1\\9'")}}, kOctalHelp}}; }),
      row("function f() { \"use strict\"; return \"\\7\"; }", js_script(),
          [](S s) { return std::vector<Expected>{{kOctal, {{std::nullopt, at(s, "\"\\7\"")}}, kOctalHelp}}; }),
      clean("017; 09; \"\\08\"; \"\\8\";", js_script()),
      clean("\"use strict\"; 0o17; 0.5; 0; 0e1; \"\\\\8\"; \"\\0\"; \"a\\nb\";", js_script()),
      clean("<a b=\"\\1\" />;", jsx_module()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// A default value or a pattern makes a parameter list non-simple; plain names do not. The rule
// covers arrows with block bodies as well as functions.
TEST(CheckDirectives, UseStrictWithNonSimpleParameters) {
  constexpr const char* kMessage = "Illegal 'use strict' directive in function with non-simple parameter list";
  constexpr const char* kHelp = "Wrap this function with an IIFE with a 'use strict' directive that returns this function";
  // The label sits on the directive, not on the parameter that makes the list non-simple.
  const CheckCase cases[] = {
      row("function f(a = 1) { \"use strict\" }", js_script(),
          [&](S s) { return std::vector<Expected>{{kMessage, {{std::nullopt, at(s, "\"use strict\"")}}, kHelp}}; }),
      row("({a}) => { \"use strict\" };", js_script(),
          [&](S s) { return std::vector<Expected>{{kMessage, {{std::nullopt, at(s, "\"use strict\"")}}, kHelp}}; }),
      clean("function f(a, b) { \"use strict\" } (a) => { \"use strict\" };", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// Parameter defaults belong to the function being declared, so `await` and `yield` are refused
// there, but an async arrow inside a default may await in its own body. In the clean `delete` row
// the string follows a statement, so it is no directive and the code stays sloppy.
TEST(CheckExpressions, DeleteAwaitYieldProto) {
  constexpr const char* kPrivateDelete = "The operand of a 'delete' operator cannot be a private identifier.";
  const CheckCase cases[] = {
      row("\"use strict\"; delete x; delete (y);", js_script(), [](S s) {
        // Parentheses do not hide the operand: `delete (y)` is reported, with the label on the `y`
        // inside them.
        return std::vector<Expected>{{"Delete of an unqualified identifier in strict mode.", {{std::nullopt, at(s, "x")}}},
                                     {"Delete of an unqualified identifier in strict mode.", {{std::nullopt, at(s, "y")}}}};
      }),
      row("class A { #x; m() { delete this.#x; delete this?.#x; } }", js_script(), [&](S s) {
        // The plain access is labelled as a whole, `this.#x`, but the optional chain just at its
        // name. That name is occurrence 2, after the declaration and the first `delete`.
        return std::vector<Expected>{{kPrivateDelete, {{std::nullopt, at(s, "this.#x")}}},
                                     {kPrivateDelete, {{std::nullopt, at(s, "#x", 2)}}}};
      }),
      clean("delete x; \"use strict\"; delete x.y;", js_script()),
      row("async function g(a = await 1) {}", js_script(), [](S s) {
        // The same text is expected as the message and as the label, here over the operand too.
        std::string text = "await expression not allowed in formal parameter";
        return std::vector<Expected>{{text, {{text, at(s, "await 1")}}}};
      }),
      row("function* g(a = yield) {}", js_script(), [](S s) {
        std::string text = "yield expression not allowed in formal parameter";
        return std::vector<Expected>{{text, {{text, at(s, "yield")}}}};
      }),
      clean("async function g(a = async () => await 1) { await 1; } function* h() { yield; }", js_script()),
      row("({ __proto__: 1, \"__proto__\": 2, __proto__: 3 });", js_script(), [](S s) {
        // Each repeat is paired with the one just before it, so three keys give two diagnostics:
        // first with second, second with third. The quoted key contains occurrence 1 of the bare
        // word, which makes the last key occurrence 2. Computed keys, methods, accessors and
        // shorthands do not set the prototype and are not counted.
        return std::vector<Expected>{redeclared("__proto__", at(s, "__proto__"), at(s, "\"__proto__\"")),
                                     redeclared("__proto__", at(s, "\"__proto__\""), at(s, "__proto__", 2))};
      }),
      clean("({ __proto__: 1, [\"__proto__\"]: 2, __proto__() {}, get __proto__() {} }); ({ __proto__, __proto__: 1 });",
            js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// The sources are modules, where `await` is otherwise legal at the top level, so it is the static
// block that refuses it. An async arrow inside the block starts a function of its own and may
// await again.
TEST(CheckExpressions, AwaitInStaticBlocks) {
  const CheckCase cases[] = {
      row("class A { static { await 1; } }", js_module(), [](S s) {
        // The label covers the five bytes of the keyword, 19 to 24, and leaves out the operand
        // `1`.
        Span await = at(s, "await");
        return std::vector<Expected>{
            {"Cannot use await in class static initialization block", {{std::nullopt, Span{await.start, await.start + 5}}}}};
      }),
      row("class A { static { for await (x of y); } }", js_module(), [](S s) {
        // Here the label covers the whole loop with its body, the lone semicolon.
        return std::vector<Expected>{
            {"Cannot use 'for await' in class static initialization block", {{std::nullopt, at(s, "for await (x of y);")}}}};
      }),
      clean("class A { static { async () => { await 1; for await (x of y); }; } }", js_module()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

TEST(CheckDeclarations, Using) {
  // A block or a module is enough to allow `using`, since the rule is about the top level of a
  // script. The static block refuses `await using` even though it is a block, because of the
  // `await`.
  const CheckCase cases[] = {
      row("using x = y;", js_script(), [](S s) {
        // The label runs over the whole declaration, its semicolon included.
        return std::vector<Expected>{{"'using' declarations are not allowed at the top level of a script",
                                      {{std::nullopt, at(s, "using x = y;")}},
                                      "Wrap this code in a block or use a module"}};
      }),
      row("class A { static { await using x = y; } }", js_script(), [](S s) {
        return std::vector<Expected>{
            {"Cannot use 'await using' in class static initialization block", {{std::nullopt, at(s, "await using x = y;")}}}};
      }),
      clean("{ using x = y; }", js_script()),
      clean("using x = y; async function f() { await using z = y; }", js_module()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// A jump sees targets up to the nearest function. A label outside that function cannot be reached,
// and for the same reason its name is free to be declared again inside.
TEST(CheckJumps, BreakContinueAndLabels) {
  constexpr const char* kBreakHelp = "A `break` statement can only be used within an enclosing iteration or switch statement.";
  constexpr const char* kContinueHelp = "A `continue` statement can only be used within an enclosing `for`, `while` or `do while` ";
  const CheckCase cases[] = {
      row("break;", js_script(),
          [&](S s) { return std::vector<Expected>{{"Illegal break statement", {{std::nullopt, at(s, "break;")}}, kBreakHelp}}; }),
      row("function f() { break; }", js_script(),
          [&](S s) { return std::vector<Expected>{{"Illegal break statement", {{std::nullopt, at(s, "break;")}}, kBreakHelp}}; }),
      row("switch (x) { case 1: continue; }", js_script(), [&](S s) {
        // A `switch` is a target for `break` but not for `continue`, so being inside one does not
        // help here.
        return std::vector<Expected>{
            {"Illegal continue statement: no surrounding iteration statement", {{std::nullopt, at(s, "continue;")}}, kContinueHelp}};
      }),
      row("fooo: { break foo; }", js_script(), [](S s) {
        // `foo` also matches the start of the label `fooo`, so the jump's name is occurrence 1.
        // The two differ by one letter, close enough for a suggestion; `xyz` against the label `a`
        // in the next row gets none.
        return std::vector<Expected>{{"Use of undefined label", {{std::nullopt, at(s, "foo", 1)}}, "Did you mean 'fooo'?"}};
      }),
      row("a: { break xyz; }", js_script(),
          [](S s) { return std::vector<Expected>{{"Use of undefined label", {{std::nullopt, at(s, "xyz")}}}}; }),
      row("a: { continue a; }", js_script(), [](S s) {
        // The label exists but stands on a block, so both places are labelled: the statement's
        // label and the jump. Stacked labels such as `a: b: while` all count as the loop's.
        return std::vector<Expected>{{"A `continue` statement can only jump to a label of an enclosing `for`, `while` or `do "
                                      "while` statement.",
                                      {{"This is an non-iteration statement", at(s, "a")}, {"for this label", at(s, "a", 1)}}}};
      }),
      row("a: while (x) { (() => { continue a; }); }", js_script(), [](S s) {
        // `a` does label a loop, but the arrow lies between, so the message is about the function
        // boundary and not an undefined label.
        return std::vector<Expected>{{"Jump target cannot cross function boundary.", {{std::nullopt, at(s, "a", 1)}}}};
      }),
      row("label: label: x;", js_script(), [](S s) {
        // The clash arises because the second label is nested in the statement of the first.
        return std::vector<Expected>{{"Label `label` has already been declared",
                                      {{"`label` has already been declared here", at(s, "label")},
                                       {"It can not be redeclared here", at(s, "label", 1)}}}};
      }),
      clean("a: b: while (x) { continue a; } c: { break c; } switch (x) { case 1: break; }", js_script()),
      clean("a: { function f() { a: ; } }", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// Sloppy code allows a function as the body of `if` or `else`, and under a label on its own. A
// label does not extend that: `if (x) a: function f() {}` is still refused. Loops and `with`
// refuse it in any mode.
TEST(CheckStatements, FunctionDeclarationsAsBodies) {
  // The message is the same in all rows; the caller picks the help that matches the strictness of
  // its source.
  auto invalid = [](Span function, const char* help) { return Expected{"Invalid function declaration", {{std::nullopt, function}}, help}; };
  const CheckCase cases[] = {
      row("while (x) function f() {}", js_script(),
          [&](S s) { return std::vector<Expected>{invalid(at(s, "function f() {}"), kSloppyFunctionHelp)}; }),
      row("with (a) function f() {}", js_script(),
          [&](S s) { return std::vector<Expected>{invalid(at(s, "function f() {}"), kSloppyFunctionHelp)}; }),
      row("\"use strict\"; if (x) function f() {}", js_script(),
          [&](S s) { return std::vector<Expected>{invalid(at(s, "function f() {}"), kStrictFunctionHelp)}; }),
      row("if (x) a: function f() {}", js_script(),
          [&](S s) { return std::vector<Expected>{invalid(at(s, "function f() {}"), kSloppyFunctionHelp)}; }),
      row("\"use strict\"; a: function f() {}", js_script(),
          [&](S s) { return std::vector<Expected>{invalid(at(s, "function f() {}"), kStrictFunctionHelp)}; }),
      clean("if (x) function f() {} else function g() {} a: function h() {}", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// One form passes: a plain `var` name with an initializer in a sloppy for-in. A pattern, strict
// code or for-of each takes that exception away, and each row below changes one of the three.
TEST(CheckStatements, LoopHeadInitializers) {
  const CheckCase cases[] = {
      row("for (var [a] = 1 in b) ;", js_script(), [](S s) {
        // The code is sloppy, so the pattern alone is at fault. The label starts at `var` and ends
        // with the initializer, before `in`.
        return std::vector<Expected>{{"for-in loop variable declaration may not have an initializer", {{std::nullopt, at(s, "var [a] = 1")}}}};
      }),
      row("\"use strict\"; for (var a = 1 in b) ;", js_script(), [](S s) {
        return std::vector<Expected>{{"for-in loop variable declaration may not have an initializer", {{std::nullopt, at(s, "var a = 1")}}}};
      }),
      row("for (var a = 1 of b) ;", js_script(), [](S s) {
        // For-of has no sloppy exception, so the same plain `var` that passes in for-in fails
        // here.
        return std::vector<Expected>{{"for-of loop variable declaration may not have an initializer", {{std::nullopt, at(s, "var a = 1")}}}};
      }),
      clean("for (var a = 1 in b) ; for (var c in d) ; for (const e of f) ;", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// Whether functions may repeat depends on the scope. At the top of a script and in a function body
// they behave like `var`, even inside a module; at the top of a module they are lexical. In a
// block, two plain functions may share a name in sloppy code, but not in strict code or when one
// is async.
TEST(CheckRedeclarations, WhatTheBinderLetsThrough) {
  // Spans are given as numbers because a search for `f` would stop at the first letter of
  // `function`. In the first row the name follows two bytes of brace and space and nine of keyword
  // and space, so it is at 11, and the `var` name is at 22. In the last clean row the function
  // under `if` has a scope of its own and does not meet the second one.
  const CheckCase cases[] = {
      // The block's function is hoisted, and the `var` in the block meets it.
      row("{ function f() {} var f; }", js_script(),
          [](S) { return std::vector<Expected>{redeclared("f", Span{11, 12}, Span{22, 23})}; }),
      row("function f() {} var f;", js_module(), [](S) { return std::vector<Expected>{redeclared("f", Span{9, 10}, Span{20, 21})}; }),
      row("function C() {} class C {}", js_script(), [](S) { return std::vector<Expected>{redeclared("C", Span{9, 10}, Span{22, 23})}; }),
      row("\"use strict\"; { function f() {} function f() {} }", js_script(),
          [](S) { return std::vector<Expected>{redeclared("f", Span{25, 26}, Span{41, 42})}; }),
      row("{ async function f() {} function f() {} }", js_script(),
          [](S) { return std::vector<Expected>{redeclared("f", Span{17, 18}, Span{33, 34})}; }),
      row("function f() {} function f() {}", js_module(),
          [](S) { return std::vector<Expected>{redeclared("f", Span{9, 10}, Span{25, 26})}; }),
      clean("function f() {} var f; function f() {} { function g() {} function g() {} }", js_script()),
      clean("function h() { function f() {} function f() {} var f; }", js_module()),
      clean("if (x) function f() {} function f() {}", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

TEST(CheckModules, UndefinedExportsAndRedeclaredImports) {
  // An export with `from` refers to names of the other module, so it needs no local declaration,
  // and an import counts as a definition for a later export. The `var a` row uses numbers because
  // the second "a" in its text is the one inside `var`.
  const CheckCase cases[] = {
      row("export { foo }; let fooo;", js_module(), [](S s) {
        // The declaration may come after the export, so suggestions are drawn from names declared
        // later in the source as well.
        return std::vector<Expected>{{"Export 'foo' is not defined", {{std::nullopt, at(s, "foo")}}, "Did you mean 'fooo'?"}};
      }),
      row("export { a as b, c };", js_module(), [](S s) {
        // In `a as b` the local name `a` is checked and `b` is not. Nothing is declared here, so
        // neither diagnostic carries a suggestion.
        return std::vector<Expected>{{"Export 'a' is not defined", {{std::nullopt, at(s, "a")}}},
                                     {"Export 'c' is not defined", {{std::nullopt, at(s, "c")}}}};
      }),
      row("import { a } from \"m\"; var a;", js_module(),
          [](S) { return std::vector<Expected>{redeclared("a", Span{9, 10}, Span{27, 28})}; }),
      // The function's own check sees the import before it, and so does the import check at the end.
      row("import b from \"m\"; function b() {}", js_module(), [](S s) {
        // The two entries are equal on purpose: the same clash is expected twice, once from each
        // check. A change that merges the checks or drops repeats has to alter this row.
        return std::vector<Expected>{redeclared("b", at(s, "b"), at(s, "b", 1)), redeclared("b", at(s, "b"), at(s, "b", 1))};
      }),
      clean("export { foo }; let foo; export { bar } from \"m\"; import { a } from \"m\"; export { a };", js_module()),
      // Scripts have no exports; TypeScript leaves both rules to its own checks.
      clean("import { a } from \"m\"; var a;", ts_module()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

}  // namespace
}  // namespace zeq::test
