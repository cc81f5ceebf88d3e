/*
 * Checks how members of object types parse: index signatures, accessors, call, construct and
 * method signatures, modifiers and separators. Each row holds a complete `let` declaration; the
 * shared test parses it, dumps the type of its first annotated declarator and compares both the
 * dump and the full error list. A row with an error therefore also shows what tree survives it. A
 * last test covers index signatures in classes, reading the nodes directly because the dump starts
 * from a variable's annotation.
 */
#include <gtest/gtest.h>

#include "ts_type_dump.h"

namespace zeq::test {
namespace {

struct MemberCase {
  const char* source;
  const char* tree;    // the annotation's type
  const char* errors;  // every error, in order
};

class Members : public ::testing::TestWithParam<MemberCase> {};

TEST_P(Members, ParseAndReport) {
  const MemberCase& c = GetParam();
  Parsed p;
  parse_into(p, c.source, ts_source());
  // Null when the parse leaves no annotation to find. The tree then counts as empty, which rows
  // such as `{ a: T b: U }` expect beside their error.
  const TSTypeAnnotation* a = first_declarator_annotation(p.result.program);
  EXPECT_EQ(a ? dump_ts_type(a->type_annotation) : "", c.tree) << c.source;
  // Several errors are joined with ` | `, so an additional or reordered error fails the row too.
  EXPECT_EQ(all_errors(p), c.errors) << c.source;
}

// Most mistakes are reported while the signature stays in the tree, even with a disallowed
// parameter type such as `boolean`. A missing type after `]` is different: no tree is left. The
// span for a wrong parameter count covers the brackets, [9..31] for two parameters and [9..42] for
// three. A misplaced `static` is reported but kept in the tree.
INSTANTIATE_TEST_SUITE_P(
    IndexSignatures, Members,
    ::testing::Values(
        MemberCase{"let x: { readonly [k: string]: T };", "{readonly [k:string]:T}", ""},
        MemberCase{"let x: { [k: string | number]: T };", "{[k:(| string number)]:T}", ""},
        MemberCase{"let x: { [k: `a${string}`]: T };", "{[k:`a${string}`]:T}", ""},
        MemberCase{"let x: { [k: symbol]: T };", "{[k:symbol]:T}", ""},
        // Only the first parameter is kept.
        MemberCase{"let x: { [k: string, j: number]: T };", "{[k:string]:T}",
                   "An index signature must have exactly one parameter. [9..31]"},
        MemberCase{"let x: { [k: string,]: T };", "{[k:string]:T}",
                   "Index signature declarations may not have a trailing comma. [19..20] help: Remove the trailing "
                   "comma here"},
        MemberCase{"let x: { [k: boolean]: T };", "{[k:boolean]:T}",
                   "An index signature parameter type must be 'string', 'number', 'symbol', or a template literal "
                   "type. [13..20]"},
        MemberCase{"let x: { [k: this]: T };", "{[k:this]:T}",
                   "An index signature parameter type must be 'string', 'number', 'symbol', or a template literal "
                   "type. [13..17]"},
        MemberCase{"let x: { [k: 'a']: T };", "{[k:'a']:T}",
                   "An index signature parameter type cannot be a literal type or generic type. Consider using a "
                   "mapped object type instead. [13..16]"},
        MemberCase{"let x: { [k: -1]: T };", "{[k:-1]:T}",
                   "An index signature parameter type cannot be a literal type or generic type. Consider using a "
                   "mapped object type instead. [13..15]"},
        MemberCase{"let x: { [k?: string]: T };", "{[k:string]:T}",
                   "An index signature parameter cannot have a question mark. [11..12]"},
        MemberCase{"let x: { [k: string] };", "", "An index signature must have a type annotation. [9..20]"},
        MemberCase{"let x: { static [k: string]: T };", "{static [k:string]:T}",
                   "'static' modifier cannot appear on an index signature. [9..15] help: Only 'readonly' modifier is "
                   "allowed here."},
        // `[x]` and `[x]: T` without a typed parameter are computed property keys.
        MemberCase{"let x: { [x]: T; [x](): U };", "{[x]:T; [x]()=>U}", ""},
        MemberCase{"let x: { [k: string, j: number, l: symbol]: T };", "{[k:string]:T}",
                   "An index signature must have exactly one parameter. [9..42]"}));

// All errors here leave the accessor in the tree with its parameters as written. Complaints about
// the parameter count cover the parentheses, so `(a)` gives [14..17], while those about one
// parameter cover just that parameter, so `...a` gives [15..19]. When a setter breaks two rules,
// the return type comes first although it stands later in the source.
INSTANTIATE_TEST_SUITE_P(
    Accessors, Members,
    ::testing::Values(
        MemberCase{"let x: { get x(): T; set x(v: T) };", "{get x()=>T; set x(v:T)}", ""},
        // `get` and `set` before `(`, `:` or `?` are keys.
        MemberCase{"let x: { get(): T; set(v): void; get: A; set?: B };", "{get()=>T; set(v)=>void; get:A; set?:B}", ""},
        MemberCase{"let x: { get [k](): T; set 'a'(v) };", "{get [k]()=>T; set 'a'(v)}", ""},
        MemberCase{"let x: { get x(a): T };", "{get x(a)=>T}",
                   "A 'get' accessor must not have any formal parameters. [14..17] help: Remove these parameters here"},
        MemberCase{"let x: { set x(a?) };", "{set x(a?)}", "A 'set' accessor cannot have an optional parameter. [15..17]"},
        MemberCase{"let x: { set x() };", "{set x()}",
                   "A 'set' accessor must have exactly one parameter. [14..16] help: Add a parameter here"},
        MemberCase{"let x: { set x(a, b) };", "{set x(a,b)}",
                   "A 'set' accessor must have exactly one parameter. [14..20] help: Remove parameters except the "
                   "first one here"},
        MemberCase{"let x: { set x(...a) };", "{set x(...a)}", "A 'set' accessor cannot have rest parameter. [15..19]"},
        MemberCase{"let x: { set x(a): T };", "{set x(a)=>T}", "A 'set' accessor cannot have a return type annotation. [17..20]"},
        MemberCase{"let x: { get x(this: T): U };", "{get x(this:T)=>U}",
                   "'get' and 'set' accessors cannot declare 'this' parameters. [15..22]"},
        MemberCase{"let x: { set x(this: T, v) };", "{set x(this:T,v)}",
                   "'get' and 'set' accessors cannot declare 'this' parameters. [15..22]"},
        // Several checks of one setter report in order.
        MemberCase{"let x: { set x(...a): T };", "{set x(...a)=>T}",
                   "A 'set' accessor cannot have a return type annotation. [20..23] | A 'set' accessor cannot have rest "
                   "parameter. [15..19]"}));

// `new` starts a construct signature only before `(`; before `:` or `?` it is a key. A `this`
// parameter is kept in a call signature, but in a construct signature it is reported and dropped,
// leaving `new()=>U`.
INSTANTIATE_TEST_SUITE_P(
    Signatures, Members,
    ::testing::Values(
        MemberCase{"let x: { new (): T; (): U };", "{new()=>T; call()=>U}", ""},
        MemberCase{"let x: { new: T; new?(): U };", "{new:T; new?()=>U}", ""},
        MemberCase{"let x: { (this: T): U };", "{call(this:T)=>U}", ""},
        MemberCase{"let x: { new (this: T): U };", "{new()=>U}", "A constructor cannot have a `this` parameter. [14..21]"},
        MemberCase{"let x: { m(): asserts this is T };", "{m()=>asserts this is T}", ""},
        MemberCase{"let x: { m(): A extends B ? C : D };", "{m()=>(A extends B ? C : D)}", ""}));

// Commas, semicolons and line breaks all separate members and are dumped as `;`. Rejected
// modifiers on properties and methods are reported and dropped, so `public a: T` becomes `{a:T}`.
// A missing separator or closing brace leaves no tree; the first gives an empty span at 13, right
// after `a: T`.
INSTANTIATE_TEST_SUITE_P(
    ModifiersAndSeparators, Members,
    ::testing::Values(
        MemberCase{"let x: { public a: T };", "{a:T}",
                   "'public' modifier cannot appear on a type member. [9..15] help: Only 'readonly' modifier is allowed "
                   "here."},
        MemberCase{"let x: { async m(): void };", "{m()=>void}",
                   "'async' modifier cannot appear on a type member. [9..14] help: Only 'readonly' modifier is allowed "
                   "here."},
        MemberCase{"let x: { readonly m(): void };", "{m()=>void}",
                   "'readonly' modifier can only appear on a property declaration or index signature. [9..17]"},
        // `const` is a modifier only before a name.
        MemberCase{"let x: { const a: T; const: U };", "{a:T; const:U}",
                   "'const' modifier cannot appear on a type member. [9..14] help: Only 'readonly' modifier is allowed "
                   "here."},
        // A modifier word before `:`, `?` or `(` is the key.
        MemberCase{"let x: { readonly: T; public?: U; static(): V };", "{readonly:T; public?:U; static()=>V}", ""},
        MemberCase{"let x: { a: T, b: U; c: V\n d: W };", "{a:T; b:U; c:V; d:W}", ""},
        MemberCase{"let x: { a: T b: U };", "",
                   "Expected a semicolon or an implicit semicolon after a statement, but found none [13..13] help: Try "
                   "inserting a semicolon here"},
        MemberCase{"let x: { a: T;", "",
                   "Expected `}` but found `EOF` [14..14 `}` expected] [7..8 Opened here]"}));

// Index signatures in classes take `static` and `readonly`; the class reports other modifiers.
TEST(ClassIndexSignatures, ParseWithTheirModifiers) {
  Parsed p;
  parse_into(p, "class C { static readonly [k: string]: T; [i: number]: U }", ts_source());
  ASSERT_EQ(all_errors(p), "");
  const Class* c = p.result.program.body[0].as<Class>();
  ASSERT_EQ(c->body->body.size(), 2u);
  // The tag is checked before the cast, because a signature wrongly read as a computed property
  // would be another kind of node.
  ASSERT_EQ(c->body->body[0].tag, ClassElement::TSIndexSignature);
  const TSIndexSignature* s = c->body->body[0].as<TSIndexSignature>();
  EXPECT_TRUE(s->static_);
  EXPECT_TRUE(s->readonly);
  EXPECT_EQ(std::string(s->parameter.name.view()), "k");
  // The member's span takes its `;`.
  EXPECT_EQ(s->span, (Span{10, 41}));
  ASSERT_EQ(c->body->body[1].tag, ClassElement::TSIndexSignature);
  // Modifiers belong to a single member, so `static` on the first signature must not carry over to
  // the second.
  EXPECT_FALSE(c->body->body[1].as<TSIndexSignature>()->static_);

  Parsed q;
  // Without a type inside the brackets, `[k]` is a computed key in a class too. Only the absence
  // of errors is checked here, not the kind of node.
  parse_into(q, "class C { [k]: T; [k](): void {} }", ts_source());
  EXPECT_EQ(all_errors(q), "");
}

}  // namespace
}  // namespace zeq::test
