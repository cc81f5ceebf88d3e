/*
 * Feeds TypeScript types to the parser and checks the trees and errors that come back, mostly as
 * rows of tables. In the shape suites parse_type_into puts a type into an annotation, and a
 * compact dump of its tree is compared with the expected text. The error suites hand whole sources
 * to parse_into and compare one string that joins the errors with their labels. The plain tests at
 * the end look at what those strings leave out: statement boundaries, exact node spans and the
 * effect of an option.
 */
#include <gtest/gtest.h>

#include "ts_type_dump.h"

namespace zeq::test {
namespace {

// The dump makes grouping visible: unions and intersections are written operator first, so `A | B`
// becomes `(| A B)`, and parentheses from the source stay as `paren(...)`.
struct TypeCase {
  const char* type;
  const char* tree;
};

class TypeShape : public ::testing::TestWithParam<TypeCase> {};

// The type parses in an annotation, with no error, to the dumped tree.
TEST_P(TypeShape, ParsesToTree) {
  const TypeCase& c = GetParam();
  // Declared before `p`, so it is destroyed after it; a tree that points into its source text
  // needs this order.
  std::string source;
  ParsedType p;
  parse_type_into(p, c.type, source);
  EXPECT_EQ(p.type, c.tree) << c.type;
  EXPECT_TRUE(p.parsed.errors.empty()) << c.type << ": " << (p.parsed.errors.empty() ? "" : p.parsed.errors[0]);
}

// `Array<Array<number>>` needs the closing `>>` split into two `>`, the counterpart of the `<<`
// row. The `.` after a keyword is looked for past comments and line breaks. A trailing comma
// leaves no trace: `A<B,>` gives `A<B>`.
INSTANTIATE_TEST_SUITE_P(
    KeywordsAndReferences, TypeShape,
    ::testing::Values(
        TypeCase{"any", "any"}, TypeCase{"unknown", "unknown"}, TypeCase{"never", "never"},
        TypeCase{"bigint", "bigint"}, TypeCase{"symbol", "symbol"}, TypeCase{"object", "object"},
        TypeCase{"undefined", "undefined"}, TypeCase{"null", "null"}, TypeCase{"void", "void"},
        TypeCase{"this", "this"},
        // A keyword followed by `.` begins a qualified name; `intrinsic` outside an alias is a name.
        TypeCase{"string.x", "string.x"}, TypeCase{"string /* c */ .x", "string.x"}, TypeCase{"null\n.x", "null.x"},
        TypeCase{"intrinsic", "intrinsic"},
        TypeCase{"A.B.C<D, E.F>", "A.B.C<D,E.F>"}, TypeCase{"Array<Array<number>>", "Array<Array<number>>"},
        TypeCase{"Map<string, () => void>", "Map<string,fn()=>void>"},
        // `<<` before a function type's type parameters is read as two `<`.
        TypeCase{"Array<<T>(x: T) => T>", "Array<fn<T>(x:T)=>T>"},
        TypeCase{"A<B,>", "A<B>"}));

// Literals keep the spelling of the source, so `0x1F` does not become a decimal number. A
// substitution takes a full type: `${B | C}` holds a union and dumps as `${(| B C)}`.
INSTANTIATE_TEST_SUITE_P(
    Literals, TypeShape,
    ::testing::Values(TypeCase{"'a'", "'a'"}, TypeCase{"\"b\"", "\"b\""}, TypeCase{"1", "1"},
                      TypeCase{"0x1F", "0x1F"}, TypeCase{"10n", "10n"}, TypeCase{"true", "true"},
                      TypeCase{"false", "false"}, TypeCase{"-1", "-1"}, TypeCase{"-2n", "-2n"},
                      TypeCase{"`plain`", "`plain`"}, TypeCase{"`a${A}b${B | C}c`", "`a${A}b${(| B C)}c`"},
                      TypeCase{"`${number}px`", "`${number}px`"}));

// `&` binds tighter than `|`, so `A & B | C & D` is a union of two intersections. Postfix `[]`
// binds tighter than a prefix operator: `keyof T[]` applies `keyof` to the array.
INSTANTIATE_TEST_SUITE_P(
    UnionsAndOperators, TypeShape,
    ::testing::Values(
        TypeCase{"A | B | C", "(| A B C)"}, TypeCase{"A & B | C & D", "(| (& A B) (& C D))"},
        // A leading mark builds the node even for one member.
        TypeCase{"| A", "(| A)"}, TypeCase{"& A", "(& A)"}, TypeCase{"| A | B", "(| A B)"},
        TypeCase{"keyof T", "(keyof T)"}, TypeCase{"keyof typeof x", "(keyof typeof x)"},
        TypeCase{"unique symbol", "(unique symbol)"}, TypeCase{"readonly string[]", "(readonly string[])"},
        TypeCase{"readonly [a, b]", "(readonly [a, b])"}, TypeCase{"keyof T[]", "(keyof T[])"},
        TypeCase{"string[][]", "string[][]"}, TypeCase{"T[K][]", "T[K][]"}, TypeCase{"T['a' | 'b']", "T[(| 'a' 'b')]"},
        TypeCase{"(A | B)[]", "paren((| A B))[]"}, TypeCase{"(string)", "paren(string)"}));

// An opening `(` may start a parameter list or a parenthesised type: `(a) => U` is a function,
// `(string)` in the suite above is not. In the nested row the return type takes `B extends C ? D :
// E`, so the `? F : G` that is left completes the outer conditional. The dump drops a default
// value, as in `b = 1`, and shrinks patterns to `[..]` or `{..}`.
INSTANTIATE_TEST_SUITE_P(
    FunctionTypes, TypeShape,
    ::testing::Values(
        TypeCase{"() => void", "fn()=>void"}, TypeCase{"(a: string) => void", "fn(a:string)=>void"},
        TypeCase{"(...a) => void", "fn(...a)=>void"}, TypeCase{"(this: T) => void", "fn(this:T)=>void"},
        TypeCase{"(a?: T, b = 1) => U", "fn(a?:T,b)=>U"}, TypeCase{"(a, b) => U", "fn(a,b)=>U"},
        TypeCase{"([a, b]: T) => U", "fn([..]:T)=>U"}, TypeCase{"({ a }) => U", "fn({..})=>U"},
        TypeCase{"(a) => U", "fn(a)=>U"}, TypeCase{"<T>(x: T) => T", "fn<T>(x:T)=>T"},
        TypeCase{"new () => T", "new()=>T"}, TypeCase{"abstract new (a: A) => T", "abstract new(a:A)=>T"},
        TypeCase{"new <T>() => T", "new<T>()=>T"}, TypeCase{"() => () => void", "fn()=>fn()=>void"},
        TypeCase{"(x: any) => x is string", "fn(x:any)=>x is string"},
        TypeCase{"(x: any) => asserts x is string", "fn(x:any)=>asserts x is string"},
        TypeCase{"(x: any) => asserts x", "fn(x:any)=>asserts x"},
        TypeCase{"() => this is T", "fn()=>this is T"}, TypeCase{"(x) => x /* c */ is T", "fn(x)=>x is T"},
        TypeCase{"(x) => x\tis T", "fn(x)=>x is T"},
        // The return type takes conditional types even inside the extends type of one.
        TypeCase{"A extends () => B extends C ? D : E ? F : G", "(A extends fn()=>(B extends C ? D : E) ? F : G)"},
        TypeCase{"((a: string) => void)[]", "paren(fn(a:string)=>void)[]"}));

// `infer U extends string` has two readings. Directly in an extends clause, where no conditional
// may start, `extends string` is the constraint of `U` and the `?` goes to the outer type. Inside
// parentheses a conditional may start, so with a `?` behind it `extends string` becomes the test
// of an inner conditional and `U` has no constraint.
INSTANTIATE_TEST_SUITE_P(
    Conditionals, TypeShape,
    ::testing::Values(
        TypeCase{"A extends B ? C : D", "(A extends B ? C : D)"},
        TypeCase{"A extends B ? C : D extends E ? F : G", "(A extends B ? C : (D extends E ? F : G))"},
        TypeCase{"T extends (U extends V ? W : X) ? Y : Z", "(T extends paren((U extends V ? W : X)) ? Y : Z)"},
        TypeCase{"A extends B ? C extends D ? 1 : 2 : 3", "(A extends B ? (C extends D ? 1 : 2) : 3)"},
        TypeCase{"T extends infer U extends string ? U : never",
                 "(T extends (infer U extends string) ? U : never)"},
        TypeCase{"T extends (infer U extends string ? 1 : 0) ? U : never",
                 "(T extends paren(((infer U) extends string ? 1 : 0)) ? U : never)"},
        TypeCase{"T extends [infer H, ...infer R] ? H : never", "(T extends [(infer H), ...(infer R)] ? H : never)"},
        TypeCase{"T extends { a: infer U } ? U : never", "(T extends {a:(infer U)} ? U : never)"}));

// A `?` alone does not tell a label from a type: `[string?]` is an optional unnamed element, while
// in `[string?: B]` the colon after the mark makes `string` a label.
INSTANTIATE_TEST_SUITE_P(
    Tuples, TypeShape,
    ::testing::Values(TypeCase{"[]", "[]"}, TypeCase{"[string, number]", "[string, number]"},
                      TypeCase{"[string, number?]", "[string, number?]"}, TypeCase{"[a: string, b?: number]", "[a:string, b?:number]"},
                      TypeCase{"[...T[]]", "[...T[]]"}, TypeCase{"[a: string, ...rest: T[]]", "[a:string, ...rest:T[]]"},
                      TypeCase{"[string?, ...number[]]", "[string?, ...number[]]"}, TypeCase{"[a, b,]", "[a, b]"},
                      // Keywords are labels too.
                      TypeCase{"[new: A, string?: B]", "[new:A, string?:B]"}));

// Members may end in `;`, `,` or a line break, and the dump joins them with `;` in each case.
// After `[`, a name with a colon opens an index signature, whereas `[x]` is a computed key.
INSTANTIATE_TEST_SUITE_P(
    Objects, TypeShape,
    ::testing::Values(
        TypeCase{"{}", "{}"}, TypeCase{"{ a: string; b?: number }", "{a:string; b?:number}"},
        TypeCase{"{ a: string, b: number, }", "{a:string; b:number}"}, TypeCase{"{ a\n b }", "{a; b}"},
        TypeCase{"{ readonly a: T }", "{readonly a:T}"}, TypeCase{"{ m(x: T): U }", "{m(x:T)=>U}"},
        TypeCase{"{ m?<T>(): void }", "{m?<T>()=>void}"}, TypeCase{"{ (): T; new (): U }", "{call()=>T; new()=>U}"},
        TypeCase{"{ <T>(x: T): T }", "{call<T>(x:T)=>T}"}, TypeCase{"{ [k: string]: T }", "{[k:string]:T}"},
        TypeCase{"{ [k: string]: T, [i: number]: U }", "{[k:string]:T; [i:number]:U}"},
        TypeCase{"{ [x]: T }", "{[x]:T}"}, TypeCase{"{ 'a': T; 1: U }", "{'a':T; 1:U}"}));

// The `in` after the name sets a mapped type apart from the index signatures and computed keys
// above. The dump keeps `?`, `+?` and `-?` distinct, so folding `+` into the plain form would fail
// here.
INSTANTIATE_TEST_SUITE_P(
    Mapped, TypeShape,
    ::testing::Values(TypeCase{"{ [K in T]: U }", "{[K in T]:U}"},
                      TypeCase{"{ readonly [K in keyof T]?: T[K] }", "{readonly [K in (keyof T)]?:T[K]}"},
                      TypeCase{"{ -readonly [K in T]-?: U; }", "{-readonly [K in T]-?:U}"},
                      TypeCase{"{ +readonly [K in T]+?: U }", "{+readonly [K in T]+?:U}"},
                      TypeCase{"{ [K in T as `get${K}`]: U }", "{[K in T as `get${K}`]:U}"},
                      TypeCase{"{ [K in T] }", "{[K in T]}"}));

INSTANTIATE_TEST_SUITE_P(
    QueriesAndImports, TypeShape,
    ::testing::Values(TypeCase{"typeof a", "typeof a"}, TypeCase{"typeof a.b<T>", "typeof a.b<T>"},
                      TypeCase{"typeof this.x", "typeof this.x"}, TypeCase{"typeof import('m')", "typeof import('m')"},
                      TypeCase{"import('m')", "import('m')"}, TypeCase{"import('m').A.B<T>", "import('m').A.B<T>"},
                      TypeCase{"import('m', { with: { 'resolution-mode': 'import' } }).T",
                               "import('m',{with:{'resolution-mode':'import'}}).T"}));

// The marks are taken without an error and keep their side, so `?string` and `string?` dump
// differently. In `Array<?>` the `?` has no operand.
INSTANTIATE_TEST_SUITE_P(
    JsDocForms, TypeShape,
    ::testing::Values(TypeCase{"?string", "?string"}, TypeCase{"string?", "string?"}, TypeCase{"!string", "!string"},
                      TypeCase{"string!", "string!"}, TypeCase{"Array<?>", "Array<?>"}));

// `errors` is the message followed by a bracket for each label, with a half-open range of offsets
// and then the label's text, if it has one: `[7..8]` for `let x: - x;` covers just the `-`. An
// empty string means that no error is expected.
struct ErrorCase {
  const char* source;
  const char* errors;
};

class TypeErrors : public ::testing::TestWithParam<ErrorCase> {};

// Every error of the source, in order, with its labels and help.
TEST_P(TypeErrors, Report) {
  const ErrorCase& c = GetParam();
  Parsed p;
  parse_into(p, c.source, ts_source());
  // The whole string is compared, so an additional error raised while recovering fails the row
  // too.
  EXPECT_EQ(all_errors(p), c.errors) << c.source;
}

// The `readonly` label covers the keyword, not the operand. The check does not look through
// parentheses: `(string[])` is rejected though it holds an array. In the last row `a:` has already
// settled that this is a parameter list, so `=>` is required.
INSTANTIATE_TEST_SUITE_P(
    Operators, TypeErrors,
    ::testing::Values(
        ErrorCase{"let x: readonly string;",
                  "'readonly' type modifier is only permitted on array and tuple literal types. [7..15]"},
        ErrorCase{"type T = readonly string;",
                  "'readonly' type modifier is only permitted on array and tuple literal types. [9..17]"},
        ErrorCase{"let x: readonly (string[]);",
                  "'readonly' type modifier is only permitted on array and tuple literal types. [7..15]"},
        ErrorCase{"let x: readonly string[] | readonly [a];", ""},
        ErrorCase{"let x: - x;", "Unexpected token [7..8]"},
        ErrorCase{"let x: \\u0061ny;", "Keywords cannot contain escape characters [7..15]"},
        ErrorCase{"let x: new (this: T) => U;", "A constructor cannot have a `this` parameter. [12..19]"},
        ErrorCase{"let x: (a: T) U;", "Expected `=>` but found `Identifier` [14..15 `=>` expected]"}));

// An extends type cannot itself be a conditional without parentheses. In the second row it ends
// after `U`, so a `?` is due where the second `extends` stands, at 19..26.
INSTANTIATE_TEST_SUITE_P(
    Conditionals, TypeErrors,
    ::testing::Values(
        ErrorCase{"let x: A extends B ? C D;",
                  "Expected `:` but found `Identifier` [23..24 `:` expected] [19..20 Conditional starts here]"},
        ErrorCase{"let x: T extends U extends V ? W : X;", "Expected `?` but found `extends` [19..26 `?` expected]"}));

// In the third row the optional element remembered is `b?: B` at 15..20, not `a?: A` at 8..13. A
// rest element may follow an optional one. A misplaced `...` is labelled alone, but a misplaced
// `?` together with its type.
INSTANTIATE_TEST_SUITE_P(
    Tuples, TypeErrors,
    ::testing::Values(
        ErrorCase{"let x: [a?: string, b: number];",
                  "A required element cannot follow an optional element. [20..29 Required element here] [8..18 "
                  "Optional element seen here]"},
        ErrorCase{"let x: [string?, number];",
                  "A required element cannot follow an optional element. [17..23 Required element here] [8..15 "
                  "Optional element seen here]"},
        // The label is the one remembered: the latest optional element.
        ErrorCase{"let x: [a?: A, b?: B, c: C];",
                  "A required element cannot follow an optional element. [22..26 Required element here] [15..20 "
                  "Optional element seen here]"},
        ErrorCase{"let x: [a?: string, b?: number, ...c: T[]];", ""},
        ErrorCase{"let x: [...a?: T];", "A tuple member cannot be both optional and rest. [8..16]"},
        ErrorCase{"let x: [a: ...T];",
                  "A labeled tuple element is declared as rest with a '...' before the name, rather than before the "
                  "type. [11..14]"},
        ErrorCase{"let x: [a: T?];",
                  "A labeled tuple element is declared as optional with a question mark after the name and before "
                  "the colon, rather than after the type. [11..13]"},
        ErrorCase{"let x: [a b];",
                  "Expected `,` or `]` but found `Identifier` [10..11 `,` or `]` expected] [7..8 Opened here]"}));

// `assert` is accepted as a key beside `with`. After `]`, a `+` commits the parser to a `?`: in
// the last row the `+` is at 17, so the error lands on the colon at 18.
INSTANTIATE_TEST_SUITE_P(
    TemplatesImportsMapped, TypeErrors,
    ::testing::Values(
        // A second type in one substitution would be lost: it is the error that expressions give.
        ErrorCase{"let x: `a${A B}`;", "Expected `}` but found `Identifier` [13..14 `}` expected]"},
        ErrorCase{"let x: import(x);", "String literal expected. [14..15]"},
        ErrorCase{"let x: import('m', { foo: {} });", "Expected 'with' in import type options [21..24]"},
        ErrorCase{"let x: import('m', { assert: {} });", ""},
        ErrorCase{"let x: import('m', { with: { ...a } });",
                  "Spread elements are not allowed in import type options. [29..33]"},
        ErrorCase{"let x: import('m', { with: { [k]: 'v' } });",
                  "Import attributes keys must be identifier or string literal. [29..32]"},
        ErrorCase{"let x: { [K in T]+: U };", "Expected `?` but found `:` [18..19 `?` expected]"}));

// A line break ends a type before `[`: `[]` starts the next statement.
TEST(Types, PostfixesStayOnTheLine) {
  std::string source;
  ParsedType p;
  parse_type_into(p, "string\n[]", source);
  EXPECT_EQ(p.type, "string");
  // Two statements prove that `[]` was parsed on its own; the dump alone could not show that it
  // was not dropped.
  EXPECT_EQ(p.parsed.result.program.body.size(), 2u);
  EXPECT_TRUE(p.parsed.errors.empty());
  ParsedType q;
  // The buffer is handed over again, so nothing below reads `p`. Type arguments obey the same line
  // rule: `<B>c` is left for the next statement.
  parse_type_into(q, "A\n<B>c", source);
  EXPECT_EQ(q.type, "A");
  EXPECT_TRUE(q.parsed.errors.empty());
}

// Spans of the nodes the printer and the semantic pass rely on.
TEST(Types, Spans) {
  Parsed p;
  parse_into(p, "let x: (a: T) => U;", ts_source());
  const TSTypeAnnotation* a = first_declarator_annotation(p.result.program);
  ASSERT_NE(a, nullptr);
  // The colon is at 5, `(` at 7, `)` at 12 and `U` at 17. The annotation therefore includes its
  // colon, and the parameter span takes in both parentheses, 7..13.
  EXPECT_EQ(a->span, (Span{5, 18}));
  ASSERT_EQ(a->type_annotation.tag, TSType::TSFunctionType);
  const TSFunctionType* f = a->type_annotation.as<TSFunctionType>();
  EXPECT_EQ(f->span, (Span{7, 18}));
  EXPECT_EQ(f->params->span, (Span{7, 13}));
  EXPECT_EQ(f->return_type->span, (Span{14, 18}));  // from `=>`

  Parsed q;
  parse_into(q, "function f(x): x is string {}", ts_source());
  const Function* fn = q.result.program.body[0].as<Function>();
  ASSERT_NE(fn->return_type, nullptr);
  EXPECT_EQ(fn->return_type->span, (Span{13, 26}));
  const TSTypePredicate* pred = fn->return_type->type_annotation.as<TSTypePredicate>();
  EXPECT_EQ(pred->span, (Span{15, 26}));
  // Inside a predicate the annotation is the type's own span.
  EXPECT_EQ(pred->type_annotation->span, (Span{20, 26}));

  Parsed r;
  parse_into(r, "let x: -1;", ts_source());
  const TSType t = first_declarator_annotation(r.result.program)->type_annotation;
  ASSERT_EQ(t.tag, TSType::TSLiteralType);
  // A negative number is a literal type that wraps a unary expression, so its span starts at the
  // minus: 7..9.
  EXPECT_EQ(t.as<TSLiteralType>()->literal.tag, TSLiteralTypeValue::UnaryExpression);
  EXPECT_EQ(t.span(), (Span{7, 9}));
}

// A bare `?` before a token that ends a type is the JSDoc unknown type.
TEST(Types, BareQuestionBeforeAComma) {
  // The two marks stand before different tokens, a `,` and a `)`, and neither may be read as a
  // prefix that demands an operand.
  Parsed p;
  parse_into(p, "function f(a: ?, b: ?) {}", ts_source());
  ASSERT_EQ(all_errors(p), "");
  const FormalParameters& params = *p.result.program.body[0].as<Function>()->params;
  ASSERT_EQ(params.parameters.size(), 2u);
  EXPECT_EQ(params.parameters[0].type_annotation->type_annotation.tag, TSType::TSQuestionType);
  EXPECT_EQ(params.parameters[0].type_annotation->type_annotation.span(), (Span{14, 15}));
  EXPECT_EQ(params.parameters[1].type_annotation->type_annotation.tag, TSType::TSQuestionType);
}

// Parentheses are kept as nodes only when the options ask for it.
TEST(Types, ParenthesesFollowTheOption) {
  Arena arena;
  ParseOptions options{};
  options.keep_parentheses = 0;
  ParseResult r = parse_program(arena, "let x: (string)[];", ts_source(), options);
  ASSERT_TRUE(r.errors.empty());
  // With the option off, the array's element is `string` itself; with parentheses kept the dump
  // would be `paren(string)[]`.
  EXPECT_EQ(dump_ts_type(first_declarator_annotation(r.program)->type_annotation), "string[]");
}

}  // namespace
}  // namespace zeq::test
