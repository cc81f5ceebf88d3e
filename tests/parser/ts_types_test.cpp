#include <gtest/gtest.h>

#include "ts_type_dump.h"

namespace zeq::test {
namespace {

struct TypeCase {
  const char* type;
  const char* tree;
};

class TypeShape : public ::testing::TestWithParam<TypeCase> {};

// The type parses in an annotation, with no error, to the dumped tree.
TEST_P(TypeShape, ParsesToTree) {
  const TypeCase& c = GetParam();
  std::string source;
  ParsedType p;
  parse_type_into(p, c.type, source);
  EXPECT_EQ(p.type, c.tree) << c.type;
  EXPECT_TRUE(p.parsed.errors.empty()) << c.type << ": " << (p.parsed.errors.empty() ? "" : p.parsed.errors[0]);
}

INSTANTIATE_TEST_SUITE_P(
    KeywordsAndReferences, TypeShape,
    ::testing::Values(
        TypeCase{"any", "any"}, TypeCase{"unknown", "unknown"}, TypeCase{"never", "never"},
        TypeCase{"bigint", "bigint"}, TypeCase{"symbol", "symbol"}, TypeCase{"object", "object"},
        TypeCase{"undefined", "undefined"}, TypeCase{"null", "null"}, TypeCase{"void", "void"},
        TypeCase{"this", "this"},
        // A keyword followed by `.` begins a qualified name; `intrinsic` outside an alias is a name.
        TypeCase{"string.x", "string.x"}, TypeCase{"intrinsic", "intrinsic"},
        TypeCase{"A.B.C<D, E.F>", "A.B.C<D,E.F>"}, TypeCase{"Array<Array<number>>", "Array<Array<number>>"},
        TypeCase{"Map<string, () => void>", "Map<string,fn()=>void>"},
        // `<<` before a function type's type parameters is read as two `<`.
        TypeCase{"Array<<T>(x: T) => T>", "Array<fn<T>(x:T)=>T>"},
        TypeCase{"A<B,>", "A<B>"}));

INSTANTIATE_TEST_SUITE_P(
    Literals, TypeShape,
    ::testing::Values(TypeCase{"'a'", "'a'"}, TypeCase{"\"b\"", "\"b\""}, TypeCase{"1", "1"},
                      TypeCase{"0x1F", "0x1F"}, TypeCase{"10n", "10n"}, TypeCase{"true", "true"},
                      TypeCase{"false", "false"}, TypeCase{"-1", "-1"}, TypeCase{"-2n", "-2n"},
                      TypeCase{"`plain`", "`plain`"}, TypeCase{"`a${A}b${B | C}c`", "`a${A}b${(| B C)}c`"},
                      TypeCase{"`${number}px`", "`${number}px`"}));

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
        TypeCase{"() => this is T", "fn()=>this is T"},
        // The return type takes conditional types even inside the extends type of one.
        TypeCase{"A extends () => B extends C ? D : E ? F : G", "(A extends fn()=>(B extends C ? D : E) ? F : G)"},
        TypeCase{"((a: string) => void)[]", "paren(fn(a:string)=>void)[]"}));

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

INSTANTIATE_TEST_SUITE_P(
    Tuples, TypeShape,
    ::testing::Values(TypeCase{"[]", "[]"}, TypeCase{"[string, number]", "[string, number]"},
                      TypeCase{"[string, number?]", "[string, number?]"}, TypeCase{"[a: string, b?: number]", "[a:string, b?:number]"},
                      TypeCase{"[...T[]]", "[...T[]]"}, TypeCase{"[a: string, ...rest: T[]]", "[a:string, ...rest:T[]]"},
                      TypeCase{"[string?, ...number[]]", "[string?, ...number[]]"}, TypeCase{"[a, b,]", "[a, b]"},
                      // Keywords are labels too.
                      TypeCase{"[new: A, string?: B]", "[new:A, string?:B]"}));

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

INSTANTIATE_TEST_SUITE_P(
    JsDocForms, TypeShape,
    ::testing::Values(TypeCase{"?string", "?string"}, TypeCase{"string?", "string?"}, TypeCase{"!string", "!string"},
                      TypeCase{"string!", "string!"}, TypeCase{"Array<?>", "Array<?>"}));

}  // namespace
}  // namespace zeq::test
