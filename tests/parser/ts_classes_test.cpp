// TypeScript classes and interfaces: heritage, element modifiers, parameter properties, index
// signatures, overloads, abstract and ambient members, and the errors of each.
#include <gtest/gtest.h>

#include <string>

#include "tree_dump.h"

namespace zeq::test {
namespace {

// The path ends in plain `.ts`, not `.d.ts`, so ambient rules apply only where a row itself writes
// `declare`. The same modifiers that parse here, such as `private` and `declare` on a field, are
// errors under js_source(), as the last test in this namespace checks.
SourceType ts() { return source_type_from_path("a.ts"); }

// Holds no state of its own; it only ties ShapeCase rows to the test body. Two suites instantiate
// it, one for classes and one for interfaces and type aliases, so each instantiation needs its own
// prefix to keep the generated test names apart.
class TsClassShape : public ::testing::TestWithParam<ShapeCase> {};
// A row passes only if the source has no errors at all, so these tables also record which modifier
// combinations the parser must accept.
TEST_P(TsClassShape, ParsesToTree) { expect_shape(GetParam(), ts()); }

// The dump drops types, decorators, `?`, a `this` parameter and every element modifier but
// `static`: `m<T>(this: A, x: T): T` comes out as `method m(x)`, and `private async *m() {}` as
// `method m()`. A lost `private` or `abstract` on an element would therefore still pass here,
// which is why the two tests on node fields exist. An index signature appears only as its node
// kind, and an overload looks like its implementation, so `m` is listed three times. In `class
// implements I {}` the word `implements` opens the clause and is not taken as the class name.
INSTANTIATE_TEST_SUITE_P(
    Classes, TsClassShape,
    ::testing::Values(
        ShapeCase{"class A<T> extends B<T> implements I, J.K<T> {}", "class A<T> extends B<T> implements I,J.K<T>{}"},
        ShapeCase{"class implements I {}", "class implements I{}"},
        ShapeCase{"abstract class A { abstract m(): void; abstract x: number; }",
                  "abstract class A{method m(); field x}"},
        ShapeCase{"class A { private x: number; protected static y?: string; public readonly z = 1; }",
                  "class A{field x; static field y; field z=1}"},
        ShapeCase{"class A { constructor(private x: number, public readonly y?: string, z = 1) {} }",
                  "class A{ctor constructor(x,y,z=1)}"},
        ShapeCase{"class A { [key: string]: number; static readonly [i: number]: string }",
                  "class A{TSIndexSignature; TSIndexSignature}"},
        ShapeCase{"class A { m(): void; m(x?: number): void; m(x?: number) {} }",
                  "class A{method m(); method m(x); method m(x)}"},
        ShapeCase{"class A { constructor(); constructor(x?) {} }", "class A{ctor constructor(); ctor constructor(x)}"},
        ShapeCase{"class A { m<T>(this: A, x: T): T { return x; } }", "class A{method m(x)}"},
        ShapeCase{"class A { get x(): number { return 1; } set x(v: number) {} }", "class A{get x(); set x(v)}"},
        ShapeCase{"class A { @dec() m(@inject() x: number) {} constructor(@a b) {} }",
                  "class A{method m(x); ctor constructor(b)}"},
        ShapeCase{"class A { accessor x: number = 1; static accessor y; }", "class A{accessor x=1; static accessor y}"},
        ShapeCase{"class A { 'm'?(): void; n?() {} }", "class A{method 'm'(); method n()}"},
        ShapeCase{"class A { declare readonly x: number; static declare y; override z!: T; }",
                  "class A{field x; static field y; field z}"},
        ShapeCase{"class A { private async *m() {} protected static override get n() { return 1; } }",
                  "class A{method m(); static get n()}"},
        ShapeCase{"class A { readonly [k: string]: T; }", "class A{TSIndexSignature}"},
        ShapeCase{"declare class A { m(): void; x: number; readonly y = 1; }", "declare class A{method m(); field x; field y=1}"},
        ShapeCase{"export abstract class A<in out T> {}", "export abstract class A<in out T>{}"},
        ShapeCase{"const C = class<T> implements I<T> {};", "const C=class<T> implements I<T>{}"}));

// Interface members are dumped as bare node kinds joined by `;` without a space, unlike class
// members, which are joined by `; `. Type arguments in `extends` are kept, so `A.B<T>, C` must
// come back as two entries with the argument on the first. The two `intrinsic` rows show that the
// word can stand alone as a type and can also begin a qualified name when a dot follows.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, TsClassShape,
    ::testing::Values(ShapeCase{"interface I {}", "interface I{}"},
                      ShapeCase{"export interface I<in out T> extends A.B<T>, C {}",
                                "export interface I<in out T> extends A.B<T>,C{}"},
                      ShapeCase{"declare interface I { x: number; m(): void }",
                                "declare interface I{TSPropertySignature;TSMethodSignature}"},
                      ShapeCase{"interface I extends Readonly<A>, Record<K, V> {}",
                                "interface I extends Readonly<A>,Record<K,V>{}"},
                      ShapeCase{"export default interface I {}", "export default interface I{}"},
                      ShapeCase{"type A = intrinsic;", "type A=intrinsic"},
                      ShapeCase{"type A = intrinsic.X;", "type A=intrinsic.X"},
                      ShapeCase{"type A<in out T = number> = T;", "type A<in out T=number>=T"},
                      ShapeCase{"declare type A = string;", "declare type A=string"},
                      ShapeCase{"export type A = B;", "export type A=B"}));

// Modifiers of a class member and of a parameter property end up in the node.
TEST(TsClasses, ElementAndParameterModifiers) {
  // The nodes inspected below are reached through `p`, which keeps the arena and the parse result
  // together, so it has to stay alive for the whole test.
  Parsed p;
  // Each modifier is set on one member and absent from another, so a flag that sticks to the next
  // member is caught as well as one that is lost.
  parse_into(p,
             "class A { protected static override readonly x?: T; declare y: T; w!: T; private z; "
             "constructor(public readonly a, protected override b?) {} }",
             ts());
  // The streamed `p.errors[0]` is evaluated only when the assertion fails, that is when the vector
  // has an element, so indexing it is valid even though the passing case has an empty vector.
  ASSERT_TRUE(p.errors.empty()) << p.errors[0];
  auto* c = p.result.program.body[0].as<Class>();
  // The five elements are x, y, w, z and the constructor. The parameter properties `a` and `b` add
  // no fields of their own; they stay parameters of the constructor. The check is fatal because
  // the indexes up to 4 below depend on it.
  ASSERT_EQ(c->body->body.size(), 5u);
  auto* x = c->body->body[0].as<PropertyDefinition>();
  EXPECT_EQ(x->accessibility, AccessibilityModifier::Protected);
  // `static`, `override`, `readonly` and `?` may all be combined with an accessibility modifier
  // when written in this order; `readonly static` is an ordering error in the Modifiers table.
  EXPECT_TRUE(x->static_ && x->override && x->readonly && x->optional);
  // Fails if either flag is set, so the `?` on x must not be recorded as `!`.
  EXPECT_FALSE(x->declare || x->definite);
  auto* y = c->body->body[1].as<PropertyDefinition>();
  EXPECT_TRUE(y->declare);
  EXPECT_FALSE(y->definite);
  // A member with no accessibility keyword gets None, not Public, so code that reads the tree can
  // tell an implicit default from a written `public`.
  EXPECT_EQ(y->accessibility, AccessibilityModifier::None);
  EXPECT_TRUE(c->body->body[2].as<PropertyDefinition>()->definite);
  // `z` has neither a type nor an initializer, so the modifier must be recognised from the name
  // that follows it alone. In `class A { private; }` there would be no such name.
  EXPECT_EQ(c->body->body[3].as<PropertyDefinition>()->accessibility, AccessibilityModifier::Private);
  auto* ctor = c->body->body[4].as<MethodDefinition>();
  // The parameters hang off the function held in the method's `value`, not off the method
  // definition itself.
  const FormalParameter& a = ctor->value->params->parameters[0];
  EXPECT_EQ(a.accessibility, AccessibilityModifier::Public);
  EXPECT_TRUE(a.readonly);
  // `override` is written on the second parameter only, so this checks that modifiers are kept per
  // parameter.
  EXPECT_FALSE(a.override);
  const FormalParameter& b = ctor->value->params->parameters[1];
  EXPECT_EQ(b.accessibility, AccessibilityModifier::Protected);
  EXPECT_TRUE(b.override && b.optional);
  // The span starts at the first modifier, not at the name. The first string piece is 84
  // characters and `constructor(` adds 12, giving 96; `public readonly a` is 17 long, giving 113.
  // Any edit to the source text before this parameter shifts both numbers.
  EXPECT_EQ(a.span, (Span{96, 113}));
}

// Overloads and abstract members have no body; their forms say so.
TEST(TsClasses, BodilessFormsAndAbstractForms) {
  // Two separate fields are checked here: the form of the member says whether it is abstract, and
  // the form of the function in its `value` says whether it has a body.
  Parsed p;
  parse_into(p, "abstract class A { abstract m(): void; n(); n() {} abstract x: T; abstract accessor y: T; }", ts());
  ASSERT_TRUE(p.errors.empty()) << p.errors[0];
  auto* c = p.result.program.body[0].as<Class>();
  EXPECT_TRUE(c->abstract);
  auto* m = c->body->body[0].as<MethodDefinition>();
  // An abstract method is marked in both places: the member has the abstract form and its function
  // has the empty-body form.
  EXPECT_EQ(m->form, MethodDefinitionForm::TSAbstractMethodDefinition);
  EXPECT_EQ(m->value->form, FunctionForm::TSEmptyBodyFunctionExpression);
  auto* n = c->body->body[1].as<MethodDefinition>();
  // The overload signature `n();` has no body either but is not abstract, so the member keeps its
  // ordinary form and only the function form differs.
  EXPECT_EQ(n->form, MethodDefinitionForm::MethodDefinition);
  EXPECT_EQ(n->value->form, FunctionForm::TSEmptyBodyFunctionExpression);
  // Element 2 is the implementation of `n`. Overloads are not merged into it; they remain separate
  // elements in source order.
  EXPECT_EQ(c->body->body[2].as<MethodDefinition>()->value->form, FunctionForm::FunctionExpression);
  EXPECT_EQ(c->body->body[3].as<PropertyDefinition>()->form, PropertyDefinitionForm::TSAbstractPropertyDefinition);
  // `accessor` yields an AccessorProperty node with its own form enum, so code that handles only
  // PropertyDefinition will not see this member.
  EXPECT_EQ(c->body->body[4].as<AccessorProperty>()->form, AccessorPropertyForm::TSAbstractAccessorProperty);
}

// `error` is the full text written by describe_error: message, then each label, then help. Label
// offsets are zero-based and the end is exclusive: in `class A { public private x; }` the text
// before `private` is 17 characters long, so its label is [17..24]. Changing a message, a help
// text or even a space in a source means updating the row.
struct ClassError {
  const char* source;
  const char* error;
};

class TsClassError : public ::testing::TestWithParam<ClassError> {};

// Only the first diagnostic is compared. A row says nothing about errors that follow it, so a
// source that breaks two rules also fixes which one is reported first.
TEST_P(TsClassError, ReportsFirstError) { expect_first_error(GetParam().source, ts(), GetParam().error); }

// `class A { ` is 10 characters, so a label starting at 10 points at the first modifier and a
// later start at a following one. For a clash between two modifiers the label is usually on the
// second, and the message can stay the same in either order: `abstract private` marks `private` at
// 19..26, `private abstract` marks `abstract` at 18..26. `declare override` and `override declare`
// differ in message as well. `readonly accessor` marks the first word, although the message starts
// with the second. Help lists the permitted modifiers for the kind of element found, so it differs
// between a method, an accessor field and an index signature.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, TsClassError,
    ::testing::Values(
        ClassError{"class A { public private x; }", "Accessibility modifier already seen. [17..24] help: Remove the duplicate modifier."},
        ClassError{"class A { readonly readonly x; }", "'readonly' modifier already seen. [19..27] help: Remove the duplicate modifier."},
        ClassError{"class A { readonly static x; }", "'static' modifier must precede 'readonly' modifier. [19..25]"},
        ClassError{"class A { abstract private x; }", "'private' modifier cannot be used with 'abstract' modifier. [19..26]"},
        ClassError{"class A { private abstract x; }", "'private' modifier cannot be used with 'abstract' modifier. [18..26]"},
        ClassError{"class A { declare override x; }", "'override' modifier cannot be used with 'declare' modifier. [18..26]"},
        ClassError{"class A { override declare x; }", "'override' modifier cannot be used in an ambient context. [19..26]"},
        ClassError{"class A { async abstract m(); }", "'async' modifier cannot be used with 'abstract' modifier. [16..24]"},
        ClassError{"class A { abstract async m(); }", "'async' modifier cannot be used with 'abstract' modifier. [19..24]"},
        ClassError{"class A { export x; }", "'export' modifier cannot appear on class elements of this kind. [10..16]"},
        ClassError{"class A { declare m() {} }",
                   "'declare' modifier cannot appear on class elements of this kind. [10..17] help: Allowed modifiers are: "
                   "private, protected, public, static, abstract, override, async"},
        ClassError{"class A { readonly m() {} }",
                   "'readonly' modifier can only appear on a property declaration or index signature. [10..18]"},
        ClassError{"class A { accessor m() {} }", "'accessor' modifier can only appear on a property declaration. [10..18]"},
        ClassError{"class A { declare constructor() {} }",
                   "'declare' modifier cannot appear on a constructor declaration. [10..17]"},
        ClassError{"class A { declare get x() {} }",
                   "'declare' modifier cannot be used here. [10..17]"},
        ClassError{"class A { readonly accessor x; }",
                   "'accessor' modifier cannot be used with 'readonly' modifier. [10..18] help: Allowed modifiers are: "
                   "private, protected, public, static, abstract, override"},
        ClassError{"class A { private #x; }",
                   "An accessibility modifier cannot be used with a private identifier. [10..17] help: Private "
                   "identifiers are enforced at runtime, while accessibility modifiers only affect type checking, so "
                   "using both is redundant."},
        ClassError{"class A { const x = 1; }", "A class member cannot have the 'const' keyword. [10..15] help: Did you mean `readonly`?"},
        ClassError{"class A { in x; }", "'in' modifier can only appear on a type parameter of a class, interface or type alias. [10..12]"},
        ClassError{"class A { public [k: string]: T; }",
                   "'public' modifier cannot appear on an index signature. [10..16] help: Allowed modifiers are: static, "
                   "readonly"},
        ClassError{"class A { @d [k: string]: T; }", "Decorators are not valid here. [10..12]"},
        ClassError{"export static class A {}",
                   "'static' modifier cannot be used here. [7..13] help: Allowed modifiers are: declare, abstract"}));

// Labels vary with the rule. A setter's optional parameter is marked alone, [16..26], but its
// initializer error covers the whole parenthesised list, [15..22]. A body in an ambient class
// gives the empty span [22..22] at its opening brace. Clause-order errors carry two labels, one
// for each clause. The ambient initializer rows use a field without `readonly`; `readonly y = 1`
// in a `declare class` is accepted in the Classes table.
INSTANTIATE_TEST_SUITE_P(
    Members, TsClassError,
    ::testing::Values(
        ClassError{"class A { x?!: number; }",
                   "A property cannot be both optional and definite. [11..13] help: Remove either the `?` or the `!`"},
        ClassError{"class A { x!: number = 1; }",
                   "Declarations with initializers cannot also have definite assignment assertions. [11..12]"},
        ClassError{"class A { x!; }", "Declarations with definite assignment assertions must also have type annotations. [11..12]"},
        ClassError{"class A { static x!: number; }", "A definite assignment assertion '!' is not permitted in this context. [18..19]"},
        ClassError{"class A { abstract m() {} }", "Method 'm' cannot have an implementation because it is marked abstract. [19..20]"},
        ClassError{"class A { abstract x = 1; }", "Property 'x' cannot have an initializer because it is marked abstract. [19..20]"},
        ClassError{"class A { abstract get x() { return 1; } }",
                   "Accessor 'x' cannot have an implementation because it is marked abstract. [23..24]"},
        ClassError{"class A { abstract #x: number; }", "'abstract' modifier cannot be used with a private identifier. [10..18]"},
        ClassError{"class A { constructor(): void {} }", "Type annotation cannot appear on a constructor declaration. [23..29]"},
        ClassError{"class A { constructor(this: A) {} }", "A constructor cannot have a `this` parameter. [22..29]"},
        ClassError{"class A { constructor<T>() {} }",
                   "Type parameters cannot appear on a constructor declaration [21..24] help: Instead, add type parameters "
                   "to the class itself"},
        ClassError{"class A { @d m(); m() {} }",
                   "A decorator can only decorate a method implementation, not an overload. [10..12] help: Move this after "
                   "all the overloads"},
        ClassError{"class A { set x(v?: number) {} }", "A 'set' accessor cannot have an optional parameter. [16..26]"},
        ClassError{"class A { set x(v): void {} }", "A 'set' accessor cannot have a return type annotation. [18..24]"},
        ClassError{"class A { set x(v = 1) {} }", "A 'set' accessor cannot have an initializer. [15..22]"},
        ClassError{"class A { get x<T>() {} }", "An accessor cannot have type parameters. [15..18]"},
        ClassError{"declare class A { x = 1; }", "Initializers are not allowed in ambient contexts. [22..23]"},
        ClassError{"class A { declare x = 1; }", "Initializers are not allowed in ambient contexts. [22..23]"},
        ClassError{"declare class A { m() {} }", "An implementation cannot be declared in ambient contexts. [22..22]"},
        ClassError{"class A implements B extends C {}",
                   "'extends' clause must precede 'implements' clause [8..18 'implements' clause found here] [21..28 "
                   "'extends' clause found here] help: Move the 'extends' clause before the 'implements' clause"},
        ClassError{"class A implements B implements C {}",
                   "'implements' clause already seen [21..31] [8..18] help: Merge the two 'implements' clauses into one "
                   "by a ','"},
        ClassError{"class A extends B, C {}",
                   "Classes can only extend a single class. [19..20] help: Remove the extra base class or use interfaces "
                   "for multiple inheritance"},
        ClassError{"class number {}", "Class name cannot be 'number' [6..12]"}));

// Parameter properties are accepted only in a constructor, so `private x` is refused in a method
// and in a plain function with the help that no modifiers are allowed, while `static x` in a
// constructor lists the permitted ones. The binding pattern error covers the modifier and the
// pattern, [22..33], but the bad name error covers the name only, [31..42]. For `a? = 1` the label
// is on the name, and for `...a?` it is on the question mark.
INSTANTIATE_TEST_SUITE_P(
    Parameters, TsClassError,
    ::testing::Values(
        ClassError{"class A { constructor(private [a]) {} }",
                   "A parameter property may not be declared using a binding pattern. [22..33]"},
        ClassError{"class A { constructor(readonly constructor) {} }",
                   "'constructor' cannot be used as a parameter property name. [31..42]"},
        ClassError{"class A { m(private x) {} }",
                   "'private' modifier cannot appear on a parameter. [12..19] help: No modifiers are allowed here."},
        ClassError{"function f(public x) {}",
                   "'public' modifier cannot appear on a parameter. [11..17] help: No modifiers are allowed here."},
        ClassError{"class A { constructor(static x) {} }",
                   "'static' modifier cannot appear on a parameter. [22..28] help: Allowed modifiers are: private, "
                   "protected, public, readonly, override"},
        ClassError{"function f(@d x) {}", "Decorators are not valid here. [11..13]"},
        ClassError{"function f(a?, b) {}", "A required parameter cannot follow an optional parameter. [15..16]"},
        ClassError{"function f(a? = 1) {}", "A parameter cannot have a question mark and an initializer. [11..12]"},
        ClassError{"function f(...a?: T[]) {}",
                   "A rest parameter cannot be optional [15..16] help: Remove this `?`. The default value is an empty "
                   "array"}));

// An `extends` entry is limited to a possibly qualified name with type arguments; for `A()` the
// label spans the whole call, [20..23], and not just the parentheses. An empty list is marked on
// the keyword, as there is no entry to point at. When `implements` comes before `extends`, the
// ordering error is reported first, ahead of the refusal of `implements` itself. For a `const`
// type parameter the label takes in the name too, so `const T` is [12..19].
INSTANTIATE_TEST_SUITE_P(
    InterfacesAndAliases, TsClassError,
    ::testing::Values(
        ClassError{"interface I implements J {}", "Interface declaration cannot have 'implements' clause. [12..22]"},
        ClassError{"interface I extends this {}",
                   "An interface can only extend an identifier/qualified-name with optional type arguments. [20..24]"},
        ClassError{"interface I extends A(), B {}",
                   "An interface can only extend an identifier/qualified-name with optional type arguments. [20..23]"},
        ClassError{"interface I extends 1 {}",
                   "An interface can only extend an identifier/qualified-name with optional type arguments. [20..21]"},
        ClassError{"interface I extends {}", "'extends' list cannot be empty. [12..19]"},
        ClassError{"interface I extends A extends B {}", "'extends' clause already seen [22..29]"},
        ClassError{"interface I implements J extends K {}",
                   "'extends' clause must precede 'implements' clause [12..22 'implements' clause found here] [25..32 "
                   "'extends' clause found here] help: Move the 'extends' clause before the 'implements' clause"},
        ClassError{"abstract interface I {}",
                   "'abstract' modifier can only appear on a class, method, or property declaration. [0..8]"},
        ClassError{"export public interface I {}",
                   "'public' modifier cannot be used here. [7..13] help: Only 'declare' modifier is allowed here."},
        ClassError{"interface string {}", "Interface name cannot be 'string' [10..16]"},
        ClassError{"interface I<const T> {}",
                   "'const' modifier can only appear on a type parameter of a function, method or class [12..19]"},
        ClassError{"type T<const U> = U;",
                   "'const' modifier can only appear on a type parameter of a function, method or class [7..14]"},
        ClassError{"type any = 1;", "Type alias name cannot be 'any' [5..8]"},
        ClassError{"enum string {}", "Enum name cannot be 'string' [5..11]"},
        ClassError{"abstract type T = U;",
                   "'abstract' modifier cannot be used here. [0..8] help: Only 'declare' modifier is allowed here."}));

// Both errors of `interface I implements J`: the clause is read, then refused.
TEST(TsClasses, InterfaceImplementsIsReadAndRefused) {
  Parsed p;
  // The source breaks two rules at once: an interface has an `implements` clause, and that clause
  // comes before `extends`. The generic `K<T>` and the comma make sure a full list is consumed
  // before parsing goes on.
  parse_into(p, "interface I implements J, K<T> extends L { x: T }", ts());
  // Fatal because the next check indexes the second error.
  ASSERT_EQ(p.errors.size(), 2u);
  // The ordering error takes index 0, so the refusal is at index 1. It is described from
  // `p.result.errors` because `p.errors` holds messages only, without the spans.
  EXPECT_EQ(describe_error(p.result.errors[1]), "Interface declaration cannot have 'implements' clause. [12..22]");
  auto* i = p.result.program.body[0].as<TSInterfaceDeclaration>();
  // Only `L` is kept. `J` and `K<T>` must not end up among the extended types.
  ASSERT_EQ(i->extends.size(), 1u);
  // The member `x` shows that the parser carried on into the body after both errors and still
  // built the node.
  EXPECT_EQ(i->body->body.size(), 1u);
}

// These sources break no TypeScript rule except the modifier on a plain function parameter, so the
// refusals come from the source type.
TEST(TsClasses, JavaScriptRefusesTypeScriptClassSyntax) {
  struct Case {
    const char* source;
    const char* error;
  };
  // A class member's message names the modifier, while a parameter gets one general message that
  // also carries the help used for plain functions in TypeScript. The label still covers only the
  // modifier word, [11..18].
  const Case cases[] = {
      {"class A implements B {}", "'implements' clauses can only be used in TypeScript files. [8..18]"},
      {"class A { private x; }", "The 'private' modifier can only be used in TypeScript files. [10..17]"},
      {"class A { declare x; }", "The 'declare' modifier can only be used in TypeScript files. [10..17]"},
      {"function f(private a) {}",
       "Parameter modifiers can only be used in TypeScript files. [11..18] help: No modifiers are allowed here."},
  };
  // js_source() with its defaults means a module without JSX. The source type is the one thing
  // that differs from the TsClassError tables, which use the same check.
  for (const Case& c : cases) expect_first_error(c.source, js_source(), c.error);
}

}  // namespace
}  // namespace zeq::test
