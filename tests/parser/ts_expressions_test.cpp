// TypeScript in expressions and bindings: `as`/`satisfies`, non-null `!`, `<T>x`, type arguments
// after expressions, typed arrows and parameters, definite assignment, and their errors.
#include <gtest/gtest.h>

#include <string>

#include "tree_dump.h"

namespace zeq::test {
namespace {

SourceType ts() { return source_type_from_path("a.ts"); }
SourceType tsx() { return source_type_from_path("a.tsx"); }
SourceType mts() { return source_type_from_path("a.mts"); }

class TsExpressionShape : public ::testing::TestWithParam<ShapeCase> {};
TEST_P(TsExpressionShape, ParsesToTree) { expect_shape(GetParam(), ts()); }

// `as` binds looser than `+`, so `a + b as T` asserts the sum, but tighter than `===`, so `a === b
// as T` asserts only `b`. A prefix `<T>` takes the whole of `x.y`. A line break before `!` or `as`
// ends the expression, which makes `x\nas\nT` three statements. An assertion around a valid target
// is itself assignable, and `(a as any) = 1` gives the same tree as `a as any = 1`.
INSTANTIATE_TEST_SUITE_P(
    Assertions, TsExpressionShape,
    ::testing::Values(ShapeCase{"x as T;", "(as x T)"}, ShapeCase{"x satisfies T;", "(satisfies x T)"},
                      ShapeCase{"x as A as B;", "(as (as x A) B)"}, ShapeCase{"a + b as T;", "(as (+ a b) T)"},
                      ShapeCase{"a as T + b;", "(+ (as a T) b)"}, ShapeCase{"a === b as T;", "(=== a (as b T))"},
                      ShapeCase{"x!;", "x!"}, ShapeCase{"x!.y!;", "x!.y!"}, ShapeCase{"x!();", "call x!()"},
                      ShapeCase{"x\n!y;", "x; (! y)"}, ShapeCase{"a?.b!.c;", "chain(a?.b!.c)"},
                      ShapeCase{"<T>x;", "(<T> x)"}, ShapeCase{"<T>x.y;", "(<T> x.y)"},
                      ShapeCase{"<A><B>x;", "(<A> (<B> x))"}, ShapeCase{"x\nas\nT;", "x; as; T"},
                      ShapeCase{"(a as any) = 1;", "(= (as a any) 1)"}, ShapeCase{"a! = 1;", "(= a! 1)"},
                      ShapeCase{"(<any>a) = 1;", "(= (<any> a) 1)"}, ShapeCase{"a as any = 1;", "(= (as a any) 1)"},
                      ShapeCase{"a.b! += 1;", "(+= a.b! 1)"}, ShapeCase{"[a!] = b;", "(= [a!] b)"},
                      ShapeCase{"for (x! of y);", "for(x! of y empty)"}));

// After an expression, `<` opens type arguments only where the token after `>` says so.
INSTANTIATE_TEST_SUITE_P(
    TypeArguments, TsExpressionShape,
    ::testing::Values(ShapeCase{"f<T>(x);", "call f<T>(x)"}, ShapeCase{"f<T>;", "f<T>"},
                      ShapeCase{"f<T>\nx;", "f<T>; x"}, ShapeCase{"f<T>`x`;", "tag f<T>`x`"},
                      ShapeCase{"a < b > c;", "(> (< a b) c)"}, ShapeCase{"a < b > -c;", "(> (< a b) (- c))"},
                      ShapeCase{"a<b>=c;", "(>= (< a b) c)"}, ShapeCase{"x<T>>y;", "(< x (>> T y))"},
                      ShapeCase{"f<T> in o;", "(in f<T> o)"}, ShapeCase{"f<A, B<C>>(x);", "call f<A,B<C>>(x)"},
                      ShapeCase{"new A<T>();", "new A<T>()"}, ShapeCase{"new A<T>;", "new A<T>()"},
                      ShapeCase{"f?.<T>(x);", "chain(call f?.<T>(x))"}, ShapeCase{"a?.b<T>();", "chain(call a?.b<T>())"},
                      ShapeCase{"a.b<T>(c);", "call a.b<T>(c)"}, ShapeCase{"f<T>(x)<U>(y);", "call call f<T>(x)<U>(y)"},
                      ShapeCase{"f < g > (x);", "call f<g>(x)"}, ShapeCase{"a<b>c;", "(> (< a b) c)"}));

// Parameter types, return types and type parameters are not dumped, so these cases prove that an
// arrow was recognised, not which types it has. After `a ? (b)` the colon is ambiguous. `a ? (b):
// T => c : d` has another colon left for the conditional, so `(b)` starts an arrow; in `a ? (b) :
// c => d` that reading would use up the only colon, so `(b)` stays an operand.
INSTANTIATE_TEST_SUITE_P(
    Arrows, TsExpressionShape,
    ::testing::Values(ShapeCase{"(x: number): string => x;", "arrow(x)=>x"},
                      ShapeCase{"async (x?: T) => x;", "async arrow(x)=>x"}, ShapeCase{"<T>(x: T) => x;", "arrow(x)=>x"},
                      ShapeCase{"<T,>(x: T) => x;", "arrow(x)=>x"}, ShapeCase{"async <T>(x: T) => x;", "async arrow(x)=>x"},
                      ShapeCase{"(a, b?: T, ...c: T[]) => 0;", "arrow(a,b,...c)=>0"},
                      ShapeCase{"(x): x is string => true;", "arrow(x)=>true"},
                      ShapeCase{"({ a }: T, [b]: U) => 0;", "arrow({a},[b])=>0"},
                      ShapeCase{"a ? (b): T => c : d;", "(? a arrow(b)=>c d)"},
                      ShapeCase{"a ? (b) : c => d;", "(? a paren(b) arrow(c)=>d)"},
                      ShapeCase{"f(async (x): Promise<void> => {});", "call f(async arrow(x)=>{})"},
                      ShapeCase{"({ m<T>(x: T): T { return x; } });", "paren({method m})"}));

// The tree shows the types and the `!` of variables, but not the types of parameters and catch
// bindings, nor return types. `this: Window` is absent from `f(a,b=1)`, since a `this` parameter
// only gives the type of `this` and takes no argument.
INSTANTIATE_TEST_SUITE_P(
    Bindings, TsExpressionShape,
    ::testing::Values(ShapeCase{"let x!: number;", "let x!:number"}, ShapeCase{"let x: T = y;", "let x:T=y"},
                      ShapeCase{"const [a, b]: T = c;", "const [a,b]:T=c"}, ShapeCase{"let a!: A, b: B;", "let a!:A,b:B"},
                      ShapeCase{"for (let x: T of y);", "for(let x:T of y empty)"},
                      ShapeCase{"try {} catch (e: unknown) {}", "try{} catch(e){}"},
                      ShapeCase{"function f(this: Window, a?: number, b = 1) {}", "function f(a,b=1){}"},
                      ShapeCase{"function f(): asserts x is T {}", "function f(){}"},
                      ShapeCase{"function f<T extends U = V>(x: T): x is T {}", "function f<T extends U=V>(x){}"}));

// Has its own mode because `<` before a name can open an element in `.tsx`: `<T>x</T>` is JSX
// here, while `<T>x` is a type assertion in `.ts`.
class TsxExpressionShape : public ::testing::TestWithParam<ShapeCase> {};
TEST_P(TsxExpressionShape, ParsesToTree) { expect_shape(GetParam(), tsx()); }

// In TSX, `<T,>` and `<T extends U>` start arrows; a lone `<T>` is an element.
INSTANTIATE_TEST_SUITE_P(
    Generics, TsxExpressionShape,
    ::testing::Values(ShapeCase{"<T,>(x: T) => x;", "arrow(x)=>x"}, ShapeCase{"<T extends U>(x) => x;", "arrow(x)=>x"},
                      ShapeCase{"<const T,>(x: T) => x;", "arrow(x)=>x"}, ShapeCase{"<T = U>(x) => x;", "arrow(x)=>x"},
                      ShapeCase{"<T>x</T>;", "<ref:T>'x'</ref:T>"}, ShapeCase{"<C<T> a='1' />;", "<ref:C a='1'/>"},
                      ShapeCase{"f(<a/> as any);", "call f((as <jsx:a/> any))"}));

struct ExprError {
  const char* source;
  const char* error;
};

class TsExpressionError : public ::testing::TestWithParam<ExprError> {};

TEST_P(TsExpressionError, ReportsFirstError) { expect_first_error(GetParam().source, ts(), GetParam().error); }

// The span shows what each rule blames: the `!` itself, [5..6], for definite assignment, but the
// whole expression, [0..4], for `f<T> = 1` and `f<T>.x`. `(a + b) as T = 1` fails because the sum
// inside is no target, unlike the `a` in `(a as any) = 1`. In `f<>()` the span [1..3] is the empty
// pair of brackets.
INSTANTIATE_TEST_SUITE_P(
    Errors, TsExpressionError,
    ::testing::Values(
        ExprError{"let x!: number = 1;", "Declarations with initializers cannot also have definite assignment assertions. [5..6]"},
        ExprError{"let x! = 1;", "Declarations with initializers cannot also have definite assignment assertions. [5..6]"},
        ExprError{"let x!;", "Declarations with definite assignment assertions must also have type annotations. [5..6]"},
        ExprError{"declare let x!: number;", "A definite assignment assertion '!' is not permitted in this context. [13..14]"},
        ExprError{"let x?: number;", "Optional declaration is not allowed here [5..6] help: Remove the `?`"},
        ExprError{"f<T> = 1;",
                  "The left-hand side of an assignment expression must be a variable or a property access. [0..4]"},
        ExprError{"(a + b) as T = 1;", "Cannot assign to this expression [0..12]"},
        ExprError{"f<T>.x;", "An instantiation expression cannot be followed by a property access. [0..4]"},
        ExprError{"<T>x ** 2;",
                  "A type assertion cannot be used as the left operand of an exponentiation expression [0..4] help: Wrap "
                  "the type assertion in parentheses to make the precedence explicit"},
        ExprError{"(this: T) => 0;",
                  "An arrow function cannot have a `this` parameter. [1..8] help: Arrow function does not bind `this` "
                  "and inherits `this` from the outer scope"},
        ExprError{"a + b as T * c;",
                  "Expected a semicolon or an implicit semicolon after a statement, but found none [10..10] help: Try "
                  "inserting a semicolon here"},
        ExprError{"f<>();", "Type argument list cannot be empty. [1..3]"}));

// Shows that the limits come from the extension alone: each source is parsed as `.mts`, `.cts` and
// `.ts`, and the last mode must accept them all.
TEST(TsExpressions, ReservedSyntaxOfModuleExtensions) {
  struct Case {
    const char* source;
    const char* error;  // "" for none
  };
  // A lone `<T>` is refused both as an assertion and at the head of an arrow. A trailing comma, a
  // constraint or a second parameter marks the list as type parameters, so those three sources
  // expect no error.
  const Case cases[] = {
      {"<T>x;", "This syntax is reserved in files with the .mts or .cts extension. Use an `as` expression instead. [0..4]"},
      {"<T>(x) => x;",
       "This syntax is reserved in files with the .mts or .cts extension. Add a trailing comma or explicit constraint. "
       "[1..2]"},
      {"<T,>(x) => x;", ""},
      {"<T extends U>(x) => x;", ""},
      {"<T, U>(x) => x;", ""},
  };
  for (const Case& c : cases) {
    for (SourceType type : {mts(), source_type_from_path("a.cts")}) {
      if (*c.error != '\0') {
        expect_first_error(c.source, type, c.error);
        // Goes on to the next extension, not the next case, so the `.ts` check below still runs
        // for sources that are refused here.
        continue;
      }
      Parsed p;
      parse_into(p, c.source, type);
      // One test covers many sources, so the message names the one that failed.
      EXPECT_TRUE(p.errors.empty()) << c.source << ": " << p.errors[0];
    }
    Parsed plain;
    parse_into(plain, c.source, ts());
    EXPECT_TRUE(plain.errors.empty()) << c.source << " in .ts: " << plain.errors[0];
  }
}

TEST(TsExpressions, JavaScriptRefusesTypeScriptExpressions) {
  struct Case {
    const char* source;
    const char* error;
  };
  // `as` and `satisfies` get messages of their own over the whole expression. The rest fail as
  // ordinary JavaScript: in `x!` the statement ends after `x`, giving the empty span [1..1];
  // `<T>x` is taken for JSX, which is disabled in this mode; and the colon in `(x: T)` is
  // unexpected in the list, with a second label on its `(`.
  const Case cases[] = {
      {"x as T;", "Type assertion expressions can only be used in TypeScript files. [0..6]"},
      {"x satisfies T;", "Type satisfaction expressions can only be used in TypeScript files. [0..13]"},
      {"x!;", "Expected a semicolon or an implicit semicolon after a statement, but found none [1..1] help: Try "
              "inserting a semicolon here"},
      {"<T>x;", "Unexpected JSX expression [0..1] help: JSX syntax is disabled and should be enabled via the parser "
                "options"},
      {"(x: T) => x;", "Expected `,` or `)` but found `:` [2..3 `,` or `)` expected] [0..1 Opened here]"},
  };
  for (const Case& c : cases) expect_first_error(c.source, js_source(), c.error);
}

}  // namespace
}  // namespace zeq::test
