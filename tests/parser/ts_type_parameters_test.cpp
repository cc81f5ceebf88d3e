/*
 * Checks how TypeScript type parameter lists, type argument lists and a `<` after an expression
 * are parsed. Most tests run over tables of a source and its expected text: the body parses the
 * source into a fresh result, dumps the part of interest through ts_type_dump.h and compares
 * strings. Spans in error texts are half-open source offsets, so `static` in `class C<static T>
 * {}` is [8..14].
 */
#include <gtest/gtest.h>

#include "ts_type_dump.h"

namespace zeq::test {
namespace {

// What `expected` holds depends on the fixture: a parameter list, the joined errors or the dumped
// statements.
struct SourceCase {
  const char* source;
  const char* expected;
};

// The type parameters of the first statement: a function or a class declaration.
std::string first_type_parameters(const Program& program) {
  // The placeholders keep a lost or unexpected statement apart from a function without type
  // parameters, which dumps as an empty string.
  if (program.body.empty()) return "<no statement>";
  const Statement& s = program.body[0];
  if (s.tag == Statement::FunctionDeclaration) return dump_type_parameters(s.as<Function>()->type_parameters);
  if (s.tag == Statement::ClassDeclaration) return dump_type_parameters(s.as<Class>()->type_parameters);
  return "<other statement>";
}

class TypeParameterShape : public ::testing::TestWithParam<SourceCase> {};

TEST_P(TypeParameterShape, ParsesWithoutError) {
  const SourceCase& c = GetParam();
  Parsed p;
  parse_into(p, c.source, ts_source());
  EXPECT_EQ(first_type_parameters(p.result.program), c.expected) << c.source;
  EXPECT_EQ(all_errors(p), "") << c.source;
}

// The text comes from the tree, so the trailing comma of `<T,>` leaves no trace.
INSTANTIATE_TEST_SUITE_P(
    Lists, TypeParameterShape,
    ::testing::Values(SourceCase{"function f<T>() {}", "<T>"},
                      SourceCase{"function f<T extends U = V, W = X>() {}", "<T extends U = V,W = X>"},
                      SourceCase{"function f<const T extends readonly unknown[]>() {}",
                                 "<const T extends (readonly unknown[])>"},
                      SourceCase{"class C<in T, out U, in out V> {}", "<in T,out U,in out V>"},
                      SourceCase{"class C<T,> {}", "<T>"},
                      // `<<` after an implemented name opens its arguments and a function type's parameters.
                      SourceCase{"class C<T> implements I<<U>() => U> {}", "<T>"},
                      // A modifier word followed by `>` or `,` is the name itself.
                      SourceCase{"class C<out, readonly> {}", "<out,readonly>"}));

// Errors in source order, each as message, labels and help.
class TypeParameterErrors : public ::testing::TestWithParam<SourceCase> {};

// Only the errors are compared. The tree left after a failed parse is not checked, so changes to
// recovery show up here only if they alter the reported errors.
TEST_P(TypeParameterErrors, Report) {
  const SourceCase& c = GetParam();
  Parsed p;
  parse_into(p, c.source, ts_source());
  EXPECT_EQ(all_errors(p), c.expected) << c.source;
}

// `in` and `out` get a message naming the declarations that allow them, while `public` and
// `static` are refused outright. The two errors of `<public in T>` start at 11 and 18 and are
// expected in that order; `const` on a function is accepted, hence the empty text.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, TypeParameterErrors,
    ::testing::Values(
        SourceCase{"function f<in T>() {}",
                   "'in' modifier can only appear on a type parameter of a class, interface or type alias. [11..13]"},
        SourceCase{"function f<out T>() {}",
                   "'out' modifier can only appear on a type parameter of a class, interface or type alias. [11..14]"},
        SourceCase{"function f<public T>() {}", "'public' modifier cannot be used on a type parameter. [11..17]"},
        SourceCase{"class C<static T> {}", "'static' modifier cannot be used on a type parameter. [8..14]"},
        // Several: in source order, whatever their kinds.
        SourceCase{"function f<public in T>() {}",
                   "'public' modifier cannot be used on a type parameter. [11..17] | 'in' modifier can only appear on "
                   "a type parameter of a class, interface or type alias. [18..20]"},
        SourceCase{"function f<const T>() {}", ""}));

// An empty list is blamed on both brackets: in `function f<>() {}` they sit at 10 and 11, giving
// [10..12]. A missing separator carries two labels, one on the unexpected token and one on the
// opening bracket. The `infer` row shows that an inferred name obeys the same reserved names as a
// declared one.
INSTANTIATE_TEST_SUITE_P(
    ListsAndNames, TypeParameterErrors,
    ::testing::Values(
        SourceCase{"function f<>() {}", "Type parameter list cannot be empty. [10..12]"},
        SourceCase{"class C<> {}", "Type parameter list cannot be empty. [7..9]"},
        SourceCase{"type T<> = X;", "Type parameter list cannot be empty. [6..8]"},
        SourceCase{"function f<T U>() {}",
                   "Expected `,` or `>` but found `Identifier` [13..14 `,` or `>` expected] [10..11 Opened here]"},
        SourceCase{"function f<string>() {}", "Type parameter name cannot be 'string' [11..17]"},
        SourceCase{"class C<T extends void, undefined> {}", "Type parameter name cannot be 'undefined' [24..33]"},
        SourceCase{"class number {}", "Class name cannot be 'number' [6..12]"},
        SourceCase{"let x: T extends infer string ? 1 : 0;", "Type parameter name cannot be 'string' [23..29]"},
        // Near misses: names that only resemble reserved ones.
        SourceCase{"function f<Strings, strin, anyway>() {}", ""}));

// `f<>();` is reported as an empty argument list and not as a broken comparison. In `let x: A<B;`
// the semicolon at 10 is the unexpected token and the bracket at 8 is the one left open.
INSTANTIATE_TEST_SUITE_P(
    Arguments, TypeParameterErrors,
    ::testing::Values(
        SourceCase{"let x: A<>;", "Type argument list cannot be empty. [8..10]"},
        SourceCase{"f<>();", "Type argument list cannot be empty. [1..3]"},
        SourceCase{"let x: A<B C>;",
                   "Expected `,` or `>` but found `Identifier` [11..12 `,` or `>` expected] [8..9 Opened here]"},
        SourceCase{"let x: A<B;", "Expected `,` or `>` but found `;` [10..11 `,` or `>` expected] [8..9 Opened here]"}));

// Reserved forms of `.mts` and `.cts` files.
TEST(TypeParameters, ReservedFormsInModuleExtensions) {
  // The same source is tried under different extensions, so only the extension can account for a
  // changed result. The arrow function error marks the parameter name at [9..10]; the assertion
  // error covers all of `<T>x`, [8..12].
  const struct {
    FileExtension ext;
    const char* source;
    const char* errors;
  } cases[] = {
      {FileExtension::Mts, "let f = <T>() => 0;",
       "This syntax is reserved in files with the .mts or .cts extension. Add a trailing comma or explicit "
       "constraint. [9..10]"},
      {FileExtension::Cts, "let f = <T>() => 0;",
       "This syntax is reserved in files with the .mts or .cts extension. Add a trailing comma or explicit "
       "constraint. [9..10]"},
      {FileExtension::Mts, "let f = <T,>() => 0;", ""},
      {FileExtension::Mts, "let f = <T extends unknown>() => 0;", ""},
      {FileExtension::Ts, "let f = <T>() => 0;", ""},
      {FileExtension::Mts, "let y = <T>x;",
       "This syntax is reserved in files with the .mts or .cts extension. Use an `as` expression instead. [8..12]"},
      {FileExtension::Ts, "let y = <T>x;", ""},
  };
  for (const auto& c : cases) {
    Parsed p;
    parse_into(p, c.source, ts_source(c.ext));
    EXPECT_EQ(all_errors(p), c.errors) << c.source;
  }
}

// After `<...>` in an expression, the next token decides between type arguments and a comparison.
class FollowToken : public ::testing::TestWithParam<SourceCase> {};

TEST_P(FollowToken, DecidesTheReading) {
  const SourceCase& c = GetParam();
  Parsed p;
  parse_into(p, c.source, ts_source());
  // This check is fatal, unlike the others, so the tree is compared only for a source that parsed
  // without errors.
  ASSERT_EQ(all_errors(p), "") << c.source;
  std::string out;
  for (const Statement& s : p.result.program.body) {
    if (!out.empty()) out += "; ";
    // Expression statements need the dumper that shows type arguments. Statements are joined with
    // a semicolon, so the row with `g` on its own line can show that two statements were read.
    out += s.tag == Statement::ExpressionStatement ? dump_ts_expression(s.as<ExpressionStatement>()->expression)
                                                   : dump_statement(s);
  }
  EXPECT_EQ(out, c.expected) << c.source;
}

// A token that can begin an operand, such as `-` or a name on the same line, makes both angles
// comparisons; `(`, a template, `;` or `in` confirms type arguments. A line break helps only
// before a name: `f<T>` then `g` is two statements, but `f<T>` then `+g` still compares. In
// `x<T>>y` the `>>` stays whole and binds tighter than `<`, giving `(< x (>> T y))`.
INSTANTIATE_TEST_SUITE_P(
    Expressions, FollowToken,
    ::testing::Values(
        SourceCase{"f<T>(x);", "call f<T>(x)"}, SourceCase{"f<T>\n(x);", "call f<T>(x)"},
        SourceCase{"f<T, U>();", "call f<T,U>()"}, SourceCase{"f<T>`x`;", "tag f<T>`x`"},
        SourceCase{"a<T>;", "inst(a<T>)"}, SourceCase{"f<T>\ng;", "inst(f<T>); g"},
        SourceCase{"a < b > c;", "(> (< a b) c)"}, SourceCase{"a < b > -c;", "(> (< a b) (- c))"},
        SourceCase{"f < T > +1;", "(> (< f T) (+ 1))"}, SourceCase{"a<b>=c;", "(>= (< a b) c)"},
        SourceCase{"x<T>>y;", "(< x (>> T y))"}, SourceCase{"x<T>>>y;", "(< x (>>> T y))"},
        SourceCase{"f<T> in o;", "(in inst(f<T>) o)"}, SourceCase{"f<T> instanceof C;", "(instanceof inst(f<T>) C)"}, SourceCase{"f<T> == g;", "(== inst(f<T>) g)"},
        SourceCase{"f?.<T>();", "chain(call f?.<T>())"}, SourceCase{"new C<T>();", "new C<T>(0)"},
        SourceCase{"a < b > (c);", "call a<b>(c)"}, SourceCase{"a<b<c>>(d);", "call a<b<c>>(d)"},
        SourceCase{"a < b && c > d;", "(&& (< a b) (> c d))"}, SourceCase{"f<T>\n+g;", "(> (< f T) (+ g))"}));

// `>>=` after the list is no `>`: the `<` compares, and `x < T` cannot be assigned to.
TEST(FollowToken, ShiftAssignmentIsNoClosingAngle) {
  Parsed p;
  parse_into(p, "x<T>>=y;", ts_source());
  // The span [0..3] covers `x<T`, which shows that the comparison was built first and then became
  // the left side of the assignment.
  EXPECT_EQ(all_errors(p), "Cannot assign to this expression [0..3]");
}

// JavaScript never reads type arguments.
TEST(FollowToken, JavaScriptComparesAsBefore) {
  Parsed p;
  parse_into(p, "f<T>(x);", js_source());
  // The same characters that form a call in TypeScript are two comparisons here, with `(x)` as a
  // parenthesised right operand.
  EXPECT_EQ(p.tree, "(> (< f T) paren(x))");
  EXPECT_TRUE(p.errors.empty());
}

}  // namespace
}  // namespace zeq::test
