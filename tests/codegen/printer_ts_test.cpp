// TypeScript printing over hand-built trees: types with their parentheses, type parameter lists,
// members, declarations, the expression wrappers and class members.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "codegen/printer.h"
#include "codegen/ts_tree_builder.h"
#include "diagnostics/diagnostic.h"
#include "parser/parser.h"

namespace zeq {
namespace {

using test::TsTreeBuilder;
using MM = TSMappedModifier;

// Builds a new printer for each call, because generate takes the printer by move and uses it up. A
// test can therefore print one Program several times with different options, as the normal and
// compact pairs do. Only the code text of the result is returned.
std::string print(const Program& program, PrintOptions options = {}) {
  CodePrinter p = new_code_printer();
  // Options must be set before the printer is moved into generate on the next line.
  apply_options(p, std::move(options));
  return generate(std::move(p), program).code;
}

// Changes one option and leaves the rest at their defaults, so a difference between the two
// expectations of a tree comes from compact_output alone.
PrintOptions compact() {
  PrintOptions o;
  o.compact_output = true;
  return o;
}

// Wraps hand-built statements in a Program whose source type comes from a file name. No such file
// is opened; the name just selects .ts or .tsx rules, which changes how a list with one type
// parameter prints. The nodes live in t.arena, so t has to outlive the returned Program.
Program typescript(TsTreeBuilder& t, std::initializer_list<Statement> body, std::string_view file = "a.ts") {
  Program p = t.program(body);
  p.source_type = source_type_from_path(file);
  return p;
}

// Builds the three predicate shapes from one set of arguments: `x is T`, `asserts x is T` and,
// with an empty type and asserts set, `asserts x`.
TSType predicate(TsTreeBuilder& t, std::string_view subject, TSType type, bool asserts = false) {
  // `this` as a subject has its own node type, so it can't be passed as an identifier name that
  // happens to spell "this".
  TSTypePredicateSubject s = subject == "this"
                                 ? TSTypePredicateSubject::from(new_node(t.arena, TSThisType{}))
                                 : TSTypePredicateSubject::from(new_node(t.arena, t.id_name(subject)));
  // An empty type becomes a null annotation, which is what makes the printer leave out the ` is
  // ...` part.
  return new_slot<TSType>(t.arena, TSTypePredicate{.asserts = asserts, .parameter_name = s,
                                                   .type_annotation = type ? t.annotation(type) : nullptr});
}

// The trees hold no parenthesis nodes except where paren_t is called, so nearly every parenthesis
// expected here has to be added by the printer from the nesting alone.
TEST(PrinterTypeScript, TypeForms) {
  // Each type as the body of `type A = ...`, in normal and compact output.
  struct Case {
    // A callback instead of a finished tree: the loop hands it a new builder for each row, and
    // that builder's arena owns the nodes.
    std::function<TSType(TsTreeBuilder&)> build;
    // Text of the type alone; the loop puts `type A = ` before it and `;` with a newline after it.
    const char* normal;
    // Same tree in compact output, without the trailing newline. String literal types change from
    // double quotes to backticks here, as in T["k"] against T[`k`], while names in require("fs")
    // and module "m" keep double quotes in the later tests.
    const char* compact;
  };
  // A, B and C make a new reference on each call, so a node isn't shared between rows or between
  // two places in one tree.
  auto A = [](TsTreeBuilder& t) { return t.ref("A"); };
  auto B = [](TsTreeBuilder& t) { return t.ref("B"); };
  auto C = [](TsTreeBuilder& t) { return t.ref("C"); };
  // Rows come in near pairs that show where the parentheses stop. An array of the union A | B
  // needs them, since `A | B[]` would mean A or an array of B, while an array of an array prints
  // as plain `A[][]`. A union nested directly in a union keeps its grouping too: union(A, union(B,
  // C)) gives `A | (B | C)`, and wrapping the inner one in paren_t gives the same text, not
  // doubled parentheses.
  const Case cases[] = {
      // Array elements and indexed objects of the parenthesized set keep parentheses.
      {[](TsTreeBuilder& t) { return t.array_t(t.fn_t({}, t.void_t())); }, "(() => void)[]", "(()=>void)[]"},
      {[&](TsTreeBuilder& t) { return t.array_t(t.union_t({A(t), B(t)})); }, "(A | B)[]", "(A|B)[]"},
      {[](TsTreeBuilder& t) { return t.indexed(t.keyof(t.ref("T")), t.ref("K")); }, "(keyof T)[K]", "(keyof T)[K]"},
      {[](TsTreeBuilder& t) { return t.array_t(t.infer("U")); }, "(infer U)[]", "(infer U)[]"},
      {[&](TsTreeBuilder& t) { return t.array_t(t.array_t(A(t))); }, "A[][]", "A[][]"},
      {[](TsTreeBuilder& t) { return t.array_t(t.indexed(t.ref("T"), t.lit_str("k"))); }, "T[\"k\"][]", "T[`k`][]"},
      // Unions and intersections.
      {[&](TsTreeBuilder& t) { return t.union_t({A(t), t.union_t({B(t), C(t)})}); }, "A | (B | C)", "A|(B|C)"},
      {[&](TsTreeBuilder& t) { return t.inter_t({A(t), t.union_t({B(t), C(t)})}); }, "A & (B | C)", "A&(B|C)"},
      {[&](TsTreeBuilder& t) { return t.union_t({t.inter_t({A(t), B(t)}), C(t)}); }, "A & B | C", "A&B|C"},
      {[&](TsTreeBuilder& t) { return t.inter_t({A(t), t.inter_t({B(t), C(t)})}); }, "A & (B & C)", "A&(B&C)"},
      {[&](TsTreeBuilder& t) { return t.union_t({A(t), t.fn_t({}, t.void_t())}); }, "A | (() => void)",
       "A|(()=>void)"},
      {[&](TsTreeBuilder& t) { return t.union_t({A(t), t.paren_t(t.union_t({B(t), C(t)}))}); }, "A | (B | C)",
       "A|(B|C)"},
      // Conditional types.
      {[&](TsTreeBuilder& t) { return t.cond(t.fn_t({}, t.void_t()), A(t), B(t), C(t)); },
       "(() => void) extends A ? B : C", "(()=>void)extends A?B:C"},
      {[&](TsTreeBuilder& t) { return t.cond(A(t), t.cond(B(t), C(t), t.ref("D"), t.ref("E")), t.ref("F"), t.ref("G")); },
       "A extends (B extends C ? D : E) ? F : G", "A extends(B extends C?D:E)?F:G"},
      {[&](TsTreeBuilder& t) { return t.cond(A(t), B(t), t.cond(C(t), t.ref("D"), t.ref("E"), t.ref("F")), t.ref("G")); },
       "A extends B ? C extends D ? E : F : G", "A extends B?C extends D?E:F:G"},
      {[&](TsTreeBuilder& t) {
         return t.cond(A(t), B(t), TSType::from(new_ts_nullable_type(t.arena, {}, C(t), false)), t.ref("D"));
       },
       "A extends B ? ?C : D", "A extends B? ?C:D"},
      {[&](TsTreeBuilder& t) {
         // Here the flag is true, so the mark comes after B and the conditional's own `?` follows
         // it. The space between the two survives compact output for the same reason as in the
         // prefix case.
         return t.cond(A(t), TSType::from(new_ts_nullable_type(t.arena, {}, B(t), true)), C(t), t.ref("D"));
       },
       "A extends B? ? C : D", "A extends B? ?C:D"},
      {[&](TsTreeBuilder& t) {
         // An object type spreads over several lines even in the middle of a conditional type, and
         // its last member keeps its semicolon in compact output as well.
         return t.cond(t.ref("T"), t.type_lit({t.prop_sig("a", t.lit_num(1, "1"))}), t.ref("X"), t.ref("Y"));
       },
       "T extends {\n\ta: 1;\n} ? X : Y", "T extends{a:1;}?X:Y"},
      // Mapped types.
      {[](TsTreeBuilder& t) { return t.mapped("K", t.ref("T"), t.ref("X"), MM::Minus, MM::Plus); },
       "{ -readonly [K in T]+?: X }", "{-readonly[K in T]+?:X}"},
      {[](TsTreeBuilder& t) {
         // The first modifier belongs to readonly and the second to the question mark. Present
         // writes the word or mark without a sign, while Plus and Minus put `+` or `-` before it.
         // The last argument is the type after `as`. In the next row the value type is empty,
         // which drops the colon along with it.
         return t.mapped("K", t.keyof(t.ref("T")), t.indexed(t.ref("T"), t.ref("K")), MM::Present, MM::Present,
                         t.ref("N"));
       },
       "{ readonly [K in keyof T as N]?: T[K] }", "{readonly[K in keyof T as N]?:T[K]}"},
      {[](TsTreeBuilder& t) { return t.mapped("K", t.ref("T"), {}, MM::Plus, MM::Minus); }, "{ +readonly [K in T]-? }",
       "{+readonly[K in T]-?}"},
      // Literal types: numbers as written, strings re-quoted.
      {[](TsTreeBuilder& t) { return t.lit_num(16, "0x10"); }, "0x10", "0x10"},
      {[](TsTreeBuilder& t) { return t.lit_num(1000, "1_000"); }, "1_000", "1_000"},
      {[](TsTreeBuilder& t) { return t.lit_num(1e21); }, "1000000000000000000000", "1000000000000000000000"},
      {[](TsTreeBuilder& t) { return t.lit_num(0.5); }, "0.5", "0.5"},
      {[](TsTreeBuilder& t) { return t.lit_neg(1); }, "-1", "-1"},
      {[](TsTreeBuilder& t) { return t.lit_bool(true); }, "true", "true"},
      {[](TsTreeBuilder& t) { return t.lit_bigint("16"); }, "16n", "16n"},
      {[](TsTreeBuilder& t) { return t.lit_str("it's"); }, "\"it's\"", "`it's`"},
      // Object types.
      {[](TsTreeBuilder& t) { return t.type_lit({}); }, "{}", "{}"},
      {[](TsTreeBuilder& t) {
         // The two flags are optional, then readonly, so `b` with both set prints as `readonly
         // b?`.
         return t.type_lit({t.prop_sig("a", t.string_t()), t.prop_sig("b", t.number_t(), true, true)});
       },
       "{\n\ta: string;\n\treadonly b?: number;\n}", "{a:string;readonly b?:number;}"},
      // Tuples.
      {[](TsTreeBuilder& t) {
         // For a rest element that wraps a named member, the dots go before the name, giving
         // `...r: T[]` and not `r: ...T[]`.
         return t.tuple({t.named_member("a", t.string_t(), true), t.rest_t(t.named_member("r", t.array_t(t.ref("T"))))});
       },
       "[a?: string, ...r: T[]]", "[a?:string,...r:T[]]"},
      {[&](TsTreeBuilder& t) { return t.tuple({t.optional_t(A(t)), t.rest_t(B(t))}); }, "[A?, ...B]", "[A?,...B]"},
      {[&](TsTreeBuilder& t) { return t.tuple({t.optional_t(t.union_t({A(t), B(t)}))}); }, "[(A | B)?]", "[(A|B)?]"},
      {[](TsTreeBuilder& t) { return t.tuple({}); }, "[]", "[]"},
      // Queries, operators, templates, predicates, constructors.
      {[](TsTreeBuilder& t) {
         // The type arguments are attached after the query is built. `as` gives a pointer to the
         // node that q refers to, so the change shows up in the returned type.
         TSType q = t.query("x.y");
         q.as<TSTypeQuery>()->type_arguments = t.type_args({t.ref("T")});
         return q;
       },
       "typeof x.y<T>", "typeof x.y<T>"},
      {[&](TsTreeBuilder& t) { return t.keyof(t.union_t({A(t), B(t)})); }, "keyof (A | B)", "keyof(A|B)"},
      {[](TsTreeBuilder& t) { return t.keyof(t.type_lit({})); }, "keyof {}", "keyof{}"},
      {[](TsTreeBuilder& t) { return t.op(TSTypeOperatorKind::Unique, t.kw<TSSymbolKeyword>()); }, "unique symbol",
       "unique symbol"},
      {[](TsTreeBuilder& t) { return t.op(TSTypeOperatorKind::Readonly, t.array_t(t.string_t())); },
       "readonly string[]", "readonly string[]"},
      {[](TsTreeBuilder& t) { return t.template_t({"a", "b"}, {t.ref("T")}); }, "`a${T}b`", "`a${T}b`"},
      {[](TsTreeBuilder& t) { return t.fn_t({{"x", t.any()}}, predicate(t, "x", t.string_t())); },
       "(x: any) => x is string", "(x:any)=>x is string"},
      {[](TsTreeBuilder& t) { return t.fn_t({}, predicate(t, "this", t.ref("T"), true)); },
       "() => asserts this is T", "()=>asserts this is T"},
      {[](TsTreeBuilder& t) { return t.fn_t({}, predicate(t, "x", {}, true)); }, "() => asserts x", "()=>asserts x"},
      {[](TsTreeBuilder& t) { return t.ctor_t({}, t.ref("T"), true); }, "abstract new () => T",
       "abstract new()=>T"},
      {[](TsTreeBuilder& t) {
         // The false here is the abstract flag; the type parameters come last. Normal output puts
         // a space between `new` and `<T>`, which compact output drops.
         return t.ctor_t({{"x", t.ref("T")}}, t.ref("T"), false, t.type_params({t.type_param("T")}));
       },
       "new <T>(x: T) => T", "new<T>(x:T)=>T"},
      {[](TsTreeBuilder& t) { return t.fn_t({{"a", {}}, {"b", {}}}, t.void_t(), t.type_params({t.type_param("T")})); },
       "<T>(a, b) => void", "<T>(a,b)=>void"},
      {[](TsTreeBuilder& t) { return t.array_t(t.infer("U", t.string_t())); }, "(infer U extends string)[]",
       "(infer U extends string)[]"},
      // Keyword types and the JSDoc forms.
      {[](TsTreeBuilder& t) { return t.kw<TSThisType>(); }, "this", "this"},
      {[](TsTreeBuilder& t) { return t.kw<TSQuestionType>(); }, "unknown", "unknown"},
      {[&](TsTreeBuilder& t) { return TSType::from(new_ts_nullable_type(t.arena, {}, A(t), false)); }, "?A", "?A"},
      {[&](TsTreeBuilder& t) { return TSType::from(new_ts_nullable_type(t.arena, {}, A(t), true)); }, "A?", "A?"},
      {[&](TsTreeBuilder& t) {
         // With postfix false the mark goes before the type, as `!A`.
         return new_slot<TSType>(t.arena, TSNonNullableType{.postfix = false, .type_annotation = A(t)});
       },
       "!A", "!A"},
      {[&](TsTreeBuilder& t) { return t.ref("A.B.C", {A(t), t.lit_num(1, "1")}); }, "A.B.C<A, 1>", "A.B.C<A,1>"},
  };
  // One tree is built per row and printed twice. The second expectation would also catch a first
  // print that changed the tree.
  for (const Case& c : cases) {
    TsTreeBuilder t;
    Program program = typescript(t, {t.alias("A", c.build(t))});
    EXPECT_EQ(print(program), std::string("type A = ") + c.normal + ";\n") << c.normal;
    // Compact output keeps the final semicolon but ends without a newline. The failure message
    // shows the normal text in both checks, so one spelling identifies the row.
    EXPECT_EQ(print(program, compact()), std::string("type A=") + c.compact + ";") << c.normal;
  }
}

// Covers an import type with a qualifier and type arguments, as the operand of `typeof`, and with
// an options object.
TEST(PrinterTypeScript, ImportTypes) {
  TsTreeBuilder t;
  // An empty qualifier, null arguments and null options each stand for a part that isn't written,
  // so import_type(TSImportQualifier(), nullptr, nullptr) prints as just `import("m")`.
  auto import_type = [&](TSImportQualifier q, TSTypeParameterInstantiation* args, ObjectExpression* options) {
    return new_slot<TSType>(t.arena, TSImportType{.argument = t.string_lit("m"), .options = options, .qualifier = q,
                                                  .type_arguments = args});
  };
  // Qualified names nest to the left: the node for `A.B` has A in left and B in right.
  TSImportQualifier ab = TSImportQualifier::from(
      new_node(t.arena, TSImportQualifiedName{.left = TSImportQualifier::from(new_node(t.arena, t.id_name("A"))),
                                              .right = t.id_name("B")}));
  // The operand of `typeof` is a separate union from TSType, so the import type node is taken out
  // of its TSType with `as` and wrapped again.
  TSType query = new_slot<TSType>(
      t.arena, TSTypeQuery{.expr_name = TSTypeQueryOperand::from(
                               import_type(TSImportQualifier(), nullptr, nullptr).as<TSImportType>())});
  // The options are an ordinary object expression. It prints on one line with spaces inside the
  // braces, unlike the object types, which put each member on its own line.
  Expression options = t.object({t.prop("with", t.object({t.prop("a", t.str("b"))}))});
  Program program = typescript(t, {
                                      t.alias("A", import_type(ab, t.type_args({t.ref("T")}), nullptr)),
                                      t.alias("B", query),
                                      t.alias("C", import_type(TSImportQualifier(), nullptr, options.as<ObjectExpression>())),
                                  });
  EXPECT_EQ(print(program),
            "type A = import(\"m\").A.B<T>;\ntype B = typeof import(\"m\");\ntype C = import(\"m\", { with: { a: \"b\" } });\n");
}

// In normal output a list of two type parameters goes on separate lines and a single one stays
// inline. In a .tsx file the single one also gets a trailing comma, because `<T>` at the start of
// an arrow function would read there as a JSX tag.
TEST(PrinterTypeScript, TypeParameterLists) {
  // function f<T, U>(a: T): U {}
  TsTreeBuilder t;
  // Builds the whole function around a given list, with the same parameter and return type each
  // time, so the outputs differ in the type parameters alone.
  auto make = [&](std::initializer_list<TSTypeParameter> params) {
    // Name, parameters and body start out minimal; the typed parameters are put in two lines
    // below.
    Function* f = t.function("f", {}, {});
    f->type_parameters = t.type_params(params);
    f->params = t.typed_params({{"a", t.ref("T")}});
    f->return_type = t.annotation(t.ref("U"));
    return t.function_decl(f);
  };
  Statement two = make({t.type_param("T"), t.type_param("U")});
  EXPECT_EQ(print(typescript(t, {two})), "function f<\n\tT,\n\tU\n>(a: T): U {}\n");
  EXPECT_EQ(print(typescript(t, {two}), compact()), "function f<T,U>(a:T):U{}");
  // With two parameters the comma between them already rules out a JSX tag, so the .tsx output is
  // the same as for .ts and has no trailing comma.
  EXPECT_EQ(print(typescript(t, {two}, "a.tsx")), "function f<\n\tT,\n\tU\n>(a: T): U {}\n");
  Statement one = make({t.type_param("T")});
  EXPECT_EQ(print(typescript(t, {one})), "function f<T>(a: T): U {}\n");
  // The comma is written for a function declaration too, not just for arrow functions.
  EXPECT_EQ(print(typescript(t, {one}, "a.tsx")), "function f<T,>(a: T): U {}\n");

  // Inside a block the lines follow its indentation.
  Statement nested = make({t.type_param("T"), t.type_param("U")});
  // The namespace body adds one tab. The parameters then sit at two tabs, and the closing `>` goes
  // back to the one tab of `function`.
  Statement ns = Statement::from(new_node(
      t.arena, TSNamespaceDeclaration{.id = t.binding_id("N"),
                                      .body = TSNamespaceBody::from(t.module_block({nested})),
                                      .keyword = TSNamespaceKeyword::Namespace}));
  EXPECT_EQ(print(typescript(t, {ns})), "namespace N {\n\tfunction f<\n\t\tT,\n\t\tU\n\t>(a: T): U {}\n}\n");

  // Modifiers in their order, the constraint and the default.
  TSTypeParameter full = t.type_param("T", t.ref("C"), t.ref("D"));
  // The printed order is const, in, out whatever the order in which the flags are set.
  full.in = full.out = full.const_ = true;
  EXPECT_EQ(print(typescript(t, {t.alias("A", t.ref("T"), t.type_params({full}))})),
            "type A<const in out T extends C = D> = T;\n");
  TSTypeParameter punct = t.type_param("T", t.type_lit({}));
  // Compact output needs no space on either side of `{}`, and the closing `>` of the list stands
  // right against the `=` of the alias, which gives `>=`.
  EXPECT_EQ(print(typescript(t, {t.alias("A", t.ref("T"), t.type_params({punct}))}), compact()), "type A<T extends{}>=T;");

  // const f = <T,>(x: T) => x; in a .tsx file
  ArrowFunctionExpression* arrow = t.arrow({"x"}, t.ident("x")).as<ArrowFunctionExpression>();
  // The builder makes a plain `x => x`. The list and the annotation are added to its node
  // afterwards, and both then require parentheses around the parameter.
  arrow->type_parameters = t.type_params({t.type_param("T")});
  arrow->params->parameters[0].type_annotation = t.annotation(t.ref("T"));
  Statement decl = t.var(VariableKind::Const, "f", Expression::from(arrow));
  EXPECT_EQ(print(typescript(t, {decl}, "a.tsx")), "const f = <T,>(x: T) => x;\n");
  // The same statement prints without the comma for a .ts file, so the source type is what
  // decides.
  EXPECT_EQ(print(typescript(t, {decl}, "a.ts")), "const f = <T>(x: T) => x;\n");
}

// A bare `intrinsic` right after `type A =` is the keyword, so a reference to a type of that name
// needs parentheses to stay a reference. What matters is the leftmost name of the body: `intrinsic
// | B` is wrapped as a whole, but `B | intrinsic` isn't. Type arguments or a qualifier, as in
// `intrinsic<T>` and `X.intrinsic`, also rule out the keyword and need no parentheses.
TEST(PrinterTypeScript, TypeAliasWithIntrinsic) {
  struct Case {
    std::function<TSType(TsTreeBuilder&)> build;
    // The complete statement with its semicolon and newline, unlike the expected texts in
    // TypeForms.
    const char* printed;
  };
  // The first two rows hold the contrast: the keyword node prints bare, while a reference spelled
  // the same way is wrapped even inside an array type.
  const Case cases[] = {
      {[](TsTreeBuilder& t) { return t.kw<TSIntrinsicKeyword>(); }, "type A = intrinsic;\n"},
      {[](TsTreeBuilder& t) { return t.array_t(t.ref("intrinsic")); }, "type A = (intrinsic[]);\n"},
      {[](TsTreeBuilder& t) { return t.ref("intrinsic"); }, "type A = (intrinsic);\n"},
      {[](TsTreeBuilder& t) { return t.union_t({t.ref("intrinsic"), t.ref("B")}); }, "type A = (intrinsic | B);\n"},
      {[](TsTreeBuilder& t) { return t.indexed(t.ref("intrinsic"), t.ref("K")); }, "type A = (intrinsic[K]);\n"},
      {[](TsTreeBuilder& t) { return t.cond(t.ref("intrinsic"), t.ref("B"), t.ref("C"), t.ref("D")); },
       "type A = (intrinsic extends B ? C : D);\n"},
      {[](TsTreeBuilder& t) { return t.ref("intrinsic", {t.ref("T")}); }, "type A = intrinsic<T>;\n"},
      {[](TsTreeBuilder& t) { return t.array_t(t.ref("X.intrinsic")); }, "type A = X.intrinsic[];\n"},
      {[](TsTreeBuilder& t) { return t.union_t({t.ref("B"), t.ref("intrinsic")}); }, "type A = B | intrinsic;\n"},
  };
  for (const Case& c : cases) {
    TsTreeBuilder t;
    EXPECT_EQ(print(typescript(t, {t.alias("A", c.build(t))})), c.printed);
  }
}

TEST(PrinterTypeScript, Interfaces) {
  TsTreeBuilder t;
  // Serves methods, getters and setters. An empty ret leaves the return annotation null, which the
  // setter row uses to print `set s(v)`.
  auto method = [&](std::string_view key, TSMethodKind kind, bool optional, TSType ret,
                    std::initializer_list<std::pair<std::string_view, TSType>> params) {
    return new_slot<TSTypeElement>(
        t.arena, TSMethodSignature{.key = PropertyKey::from(new_node(t.arena, t.id_name(key))),
                                   .params = t.typed_params(params),
                                   .return_type = ret ? t.annotation(ret) : nullptr,
                                   .optional = optional,
                                   .kind = kind});
  };
  // A call signature has no key, so its line begins with the type parameters.
  TSTypeElement call = new_slot<TSTypeElement>(
      t.arena, TSCallSignatureDeclaration{.type_parameters = t.type_params({t.type_param("T")}),
                                          .params = t.typed_params({}),
                                          .return_type = t.annotation(t.void_t())});
  // The space after `new` stays in compact output for this signature, as `new ():I`, whereas the
  // constructor type in TypeForms prints `new()=>T`.
  TSTypeElement construct = new_slot<TSTypeElement>(
      t.arena, TSConstructSignatureDeclaration{.params = t.typed_params({}), .return_type = t.annotation(t.ref("I"))});
  // A string key keeps its double quotes in both outputs.
  TSTypeElement string_key = new_slot<TSTypeElement>(
      t.arena, TSPropertySignature{.key = PropertyKey::from(new_node(t.arena, t.string_lit("a-b"))),
                                   .type_annotation = t.annotation(t.any())});
  // The key prints from raw, so `0x1` comes out as written and not as 1.
  TSTypeElement number_key = new_slot<TSTypeElement>(
      t.arena, TSPropertySignature{.key = PropertyKey::from(new_node(
                                       t.arena, NumericLiteral{.raw = arena_copy_str(t.arena, "0x1"), .value = 1})),
                                   .type_annotation = t.annotation(t.any())});
  // The key is a string literal like the one in string_key; the computed flag is what adds the
  // brackets.
  TSTypeElement computed = new_slot<TSTypeElement>(
      t.arena, TSPropertySignature{.computed = true,
                                   .key = PropertyKey::from(new_node(t.arena, t.string_lit("c"))),
                                   .type_annotation = t.annotation(t.any())});
  TSTypeElement index = TSTypeElement::from(t.index_sig("k", t.string_t(), t.any()));
  // index is only a handle to the node, so setting the flag through `as` changes the member that
  // goes into the interface below.
  index.as<TSIndexSignature>()->readonly = true;
  // Members print in the order of this list, with no grouping by kind: the construct signature
  // stands before the call signature in the output as it does here. The second heritage entry has
  // no type arguments and prints as a plain `B.C`.
  TSInterfaceDeclaration* i = t.interface(
      "I",
      {t.prop_sig("a", t.string_t()), method("m", TSMethodKind::Method, true, t.void_t(), {{"x", t.number_t()}}),
       construct, call, method("g", TSMethodKind::Get, false, t.ref("T"), {}),
       method("s", TSMethodKind::Set, false, {}, {{"v", {}}}), index, t.prop_sig("r", t.ref("T"), false, true),
       string_key, number_key, computed},
      {TSInterfaceHeritage{.expression = t.entity("A"), .type_arguments = t.type_args({t.ref("T")})},
       TSInterfaceHeritage{.expression = t.entity("B.C")}});
  EXPECT_EQ(print(typescript(t, {Statement::from(i)})),
            "interface I extends A<T>, B.C {\n"
            "\ta: string;\n"
            "\tm?(x: number): void;\n"
            "\tnew (): I;\n"
            "\t<T>(): void;\n"
            "\tget g(): T;\n"
            "\tset s(v);\n"
            "\treadonly [k: string]: any;\n"
            "\treadonly r: T;\n"
            "\t\"a-b\": any;\n"
            "\t0x1: any;\n"
            "\t[\"c\"]: any;\n"
            "}\n");
  // Each member ends in a semicolon, the last one before `}` included. Class bodies differ: there
  // compact output drops the last one.
  EXPECT_EQ(print(typescript(t, {Statement::from(i)}), compact()),
            "interface I extends A<T>,B.C{a:string;m?(x:number):void;new ():I;<T>():void;get g():T;set s(v);"
            "readonly [k:string]:any;readonly r:T;\"a-b\":any;0x1:any;[\"c\"]:any;}");
  TSInterfaceDeclaration* empty = t.interface("E", {});
  empty->declare = true;
  // An empty body stays on the line of the head as `{}`, with no line break inside.
  EXPECT_EQ(print(typescript(t, {Statement::from(empty)})), "declare interface E {}\n");
}

// An empty init leaves the member without an initializer, so it prints as its name alone, without
// ` =`.
TSEnumMember enum_member(TsTreeBuilder& t, TSEnumMemberName name, Expression init = {}) {
  return TSEnumMember{.id = name, .initializer = init};
}

TEST(PrinterTypeScript, Enums) {
  TsTreeBuilder t;
  auto ident = [&](std::string_view n) { return TSEnumMemberName::from(new_node(t.arena, t.id_name(n))); };
  // Commas go between the members, so the last one has none in either output.
  Statement e = Statement::from(new_node(
      t.arena, TSEnumDeclaration{.id = t.binding_id("E"),
                                 .body = TSEnumBody{.members = t.list({enum_member(t, ident("A"), t.num(1)),
                                                                       enum_member(t, ident("B"))})}}));
  EXPECT_EQ(print(typescript(t, {e})), "enum E {\n\tA = 1,\n\tB\n}\n");
  EXPECT_EQ(print(typescript(t, {e}), compact()), "enum E{A=1,B}");

  // Both the String and ComputedString tags hold a StringLiteral, so the pointer type can't tell
  // them apart and the tag is passed explicitly. It decides between `"a b"` and `["c"]`.
  TSEnumMemberName string_name(TSEnumMemberName::String, new_node(t.arena, t.string_lit("a b")));
  TSEnumMemberName computed(TSEnumMemberName::ComputedString, new_node(t.arena, t.string_lit("c")));
  // A template name prints inside brackets, just as a computed string does.
  TSEnumMemberName templ(TSEnumMemberName::TemplateString,
                         t.template_lit({"d"}, {}).as<TemplateLiteral>());
  // The initializer is an expression: its numbers print normalized.
  NumericLiteral* hex = new_node(t.arena, NumericLiteral{.raw = arena_copy_str(t.arena, "0x10"), .value = 16});
  // `declare` is written before `const`, although const_ comes first in the initializer.
  Statement d = Statement::from(new_node(
      t.arena, TSEnumDeclaration{.const_ = true,
                                 .declare = true,
                                 .id = t.binding_id("F"),
                                 .body = TSEnumBody{.members = t.list({enum_member(t, string_name, t.str("x")),
                                                                       enum_member(t, computed),
                                                                       enum_member(t, templ, Expression::from(hex))})}}));
  EXPECT_EQ(print(typescript(t, {d})), "declare const enum F {\n\t\"a b\" = \"x\",\n\t[\"c\"],\n\t[`d`] = 16\n}\n");
  // The element type is spelled out because an empty brace list gives the compiler nothing to
  // deduce it from.
  Statement empty = Statement::from(new_node(
      t.arena, TSEnumDeclaration{.id = t.binding_id("G"), .body = TSEnumBody{.members = t.list<TSEnumMember>({})}}));
  EXPECT_EQ(print(typescript(t, {empty})), "enum G {}\n");
}

TEST(PrinterTypeScript, ModulesAndNamespaces) {
  TsTreeBuilder t;
  // Builds dotted names such as A.B.C as nested declarations. At least one name is needed, since d
  // would otherwise still be null when its declare flag is set after the loop.
  auto ns = [&](std::initializer_list<std::string_view> parts, TSModuleBlock* block, bool declare = false,
                TSNamespaceKeyword keyword = TSNamespaceKeyword::Namespace) {
    TSNamespaceBody body = TSNamespaceBody::from(block);
    TSNamespaceDeclaration* d = nullptr;
    // Goes from the last name to the first. For A, B, C the block becomes the body of C, C the
    // body of B and B the body of A, so d ends at the outermost declaration.
    for (auto it = std::rbegin(parts); it != std::rend(parts); ++it) {
      d = new_node(t.arena, TSNamespaceDeclaration{.id = t.binding_id(*it), .body = body, .keyword = keyword});
      body = TSNamespaceBody::from(d);
    }
    // Only the outermost declaration gets the flag, which is enough for one `declare` in front of
    // the whole dotted name.
    d->declare = declare;
    return Statement::from(d);
  };
  Statement abc = ns({"A", "B", "C"}, t.module_block({}));
  Statement mod = ns({"X"}, t.module_block({t.var(VariableKind::Let, "x")}), true, TSNamespaceKeyword::Module);
  // No body is set, so the declaration ends in a semicolon instead of braces.
  Statement ambient = Statement::from(new_node(t.arena, TSAmbientModuleDeclaration{.id = t.string_lit("m"), .declare = true}));
  Statement ambient_body = Statement::from(
      new_node(t.arena, TSAmbientModuleDeclaration{.id = t.string_lit("n"), .body = t.module_block({abc})}));
  // This node holds its block by value, so the block from the builder is dereferenced and copied
  // in.
  Statement global = Statement::from(
      new_node(t.arena, TSGlobalAugmentation{.body = *t.module_block({}), .declare = true}));
  // abc occurs at the top level and again inside module "n". The same nodes can be used in both
  // places because printing just reads them; the indentation comes from where they are printed.
  EXPECT_EQ(print(typescript(t, {abc, mod, ambient, ambient_body, global})),
            "namespace A.B.C {}\n"
            "declare module X {\n\tlet x;\n}\n"
            "declare module \"m\";\n"
            "module \"n\" {\n\tnamespace A.B.C {}\n}\n"
            "declare global {}\n");
  // In compact output a statement right before `}` loses its semicolon, as in `{let x}`. The
  // module without a body keeps its own, and so does the last statement of the program.
  EXPECT_EQ(print(typescript(t, {abc, mod, ambient, t.var(VariableKind::Let, "y")}), compact()),
            "namespace A.B.C{}declare module X{let x}declare module \"m\";let y;");
}

TEST(PrinterTypeScript, ImportEquals) {
  TsTreeBuilder t;
  // The reference can be a `require` call, a dotted name or a single name, and each of the three
  // statements below uses one of them.
  auto import_equals = [&](std::string_view id, TSImportEqualsReference r, ValueOrType kind = ValueOrType::Value) {
    return Statement::from(
        new_node(t.arena, TSImportEqualsDeclaration{.import_kind = kind, .id = t.binding_id(id), .module_reference = r}));
  };
  Statement fs = import_equals(
      "fs", TSImportEqualsReference::from(new_node(t.arena, TSExternalModuleReference{.expression = t.string_lit("fs")})));
  // The builder splits the text at its dots. With three parts the result is a qualified name,
  // which the next line takes out for the module reference.
  TSEntityName abc = t.entity("A.B.C");
  Statement qualified = import_equals("T", TSImportEqualsReference::from(abc.as<TSQualifiedName>()), ValueOrType::Type);
  // A single name is an identifier reference, not a qualified name with one part.
  Statement plain = import_equals("x", TSImportEqualsReference::from(new_identifier_reference(t.arena, {}, t.name("y"))));
  EXPECT_EQ(print(typescript(t, {fs, qualified, plain})),
            "import fs = require(\"fs\");\nimport type T = A.B.C;\nimport x = y;\n");
  EXPECT_EQ(print(typescript(t, {fs, plain}), compact()), "import fs=require(\"fs\");import x=y;");
}

TEST(PrinterTypeScript, ExportedDeclarations) {
  TsTreeBuilder t;
  // Wraps a statement that is already built, so each declaration is made as usual and just gains
  // `export` in front.
  auto exported = [&](Statement s) {
    // The cast carries the tag number over from Statement to Declaration and keeps the node
    // pointer. It relies on both unions using the same number for the same kind of declaration.
    return Statement::from(new_node(
        t.arena, ExportedDeclaration{.declaration = Declaration(Declaration::Tag(uint8_t(s.tag)), s.node)}));
  };
  Statement alias = exported(t.alias("A", t.ref("B")));
  Statement iface = exported(Statement::from(t.interface("I", {t.prop_sig("a", t.any())})));
  // The flag belongs to the namespace, so the output has `export` first and `declare` after it.
  Statement ns = exported(Statement::from(new_node(
      t.arena, TSNamespaceDeclaration{.id = t.binding_id("N"),
                                      .body = TSNamespaceBody::from(t.module_block({})),
                                      .keyword = TSNamespaceKeyword::Namespace,
                                      .declare = true})));
  Statement import_equals = exported(Statement::from(new_node(
      t.arena, TSImportEqualsDeclaration{.id = t.binding_id("a"),
                                         .module_reference = TSImportEqualsReference::from(t.entity("b.c").as<TSQualifiedName>())})));
  // A default export has its own node with its own value union, so it doesn't go through exported.
  Statement default_interface = Statement::from(new_node(
      t.arena, ExportDefaultDeclaration{.declaration = ExportDefaultValue::from(t.interface("J", {}))}));
  // A plain statement at the end shows how the declaration before it is closed: in compact output
  // `let x;` follows `J{}` directly.
  Statement let = t.var(VariableKind::Let, "x");
  EXPECT_EQ(print(typescript(t, {alias, iface, ns, import_equals, default_interface, let})),
            "export type A = B;\n"
            "export interface I {\n\ta: any;\n}\n"
            "export declare namespace N {}\n"
            "export import a = b.c;\n"
            "export default interface J {}\n"
            "let x;\n");
  EXPECT_EQ(print(typescript(t, {alias, iface, ns, import_equals, default_interface, let}), compact()),
            "export type A=B;export interface I{a:any;}export declare namespace N{}export import a=b.c;"
            "export default interface J{}let x;");
}

// Checks that the type wrappers get parentheses where the surrounding code would otherwise attach
// to the wrong part, and stay bare where it wouldn't.
TEST(PrinterTypeScript, ExpressionParentheses) {
  struct Case {
    std::function<Expression(TsTreeBuilder&)> build;
    const char* normal;
    const char* compact;
  };
  auto as = [](TsTreeBuilder& t, Expression e, TSType type) {
    return new_slot<Expression>(t.arena, TSAsExpression{.expression = e, .type_annotation = type});
  };
  auto satisfies = [](TsTreeBuilder& t, Expression e, TSType type) {
    return new_slot<Expression>(t.arena, TSSatisfiesExpression{.expression = e, .type_annotation = type});
  };
  auto assertion = [](TsTreeBuilder& t, TSType type, Expression e) {
    return new_slot<Expression>(t.arena, TSTypeAssertion{.type_annotation = type, .expression = e});
  };
  // The type argument is T in every use. When the result isn't in parentheses, compact output puts
  // a space after its `>`, so `f<T>` becomes `f<T> ` and the product becomes `f<T> *1`. Inside
  // parentheses the space is absent, as in `(f<T>).x`.
  auto instantiate = [](TsTreeBuilder& t, Expression e) {
    return new_slot<Expression>(t.arena,
                                TSInstantiationExpression{.expression = e, .type_arguments = t.type_args({t.ref("T")})});
  };
  // Parentheses go around the part that needs them and no further: in `(a as any)!.b` they enclose
  // the `as` but not the `!`. An instantiated callee of `new` is wrapped, because in `new f<T>()`
  // the type arguments would belong to the `new` expression. Compact output also leaves out the
  // empty `()` of that `new`.
  const Case cases[] = {
      {[&](TsTreeBuilder& t) { return t.member(t.non_null(as(t, t.ident("a"), t.any())), "b"); }, "(a as any)!.b",
       "(a as any)!.b"},
      {[&](TsTreeBuilder& t) { return t.member(assertion(t, t.ref("T"), t.ident("x")), "y"); }, "(<T>x).y", "(<T>x).y"},
      {[&](TsTreeBuilder& t) { return t.new_expr(instantiate(t, t.ident("f"))); }, "new (f<T>)()", "new(f<T>)"},
      {[&](TsTreeBuilder& t) { return t.assign(satisfies(t, t.ident("a"), t.ref("B")), t.ident("c")); },
       "(a satisfies B) = c", "(a satisfies B)=c"},
      {[&](TsTreeBuilder& t) { return t.assign(as(t, t.ident("a"), t.ref("B")), t.ident("c")); }, "(a as B) = c",
       "(a as B)=c"},
      {[&](TsTreeBuilder& t) { return t.assign(assertion(t, t.ref("B"), t.ident("a")), t.ident("c")); }, "(<B>a) = c",
       "(<B>a)=c"},
      {[&](TsTreeBuilder& t) { return t.assign(t.ident("x"), as(t, t.ident("y"), t.ref("T"))); }, "x = y as T",
       "x=y as T"},
      {[&](TsTreeBuilder& t) { return as(t, as(t, t.ident("a"), t.any()), t.ref("B")); }, "(a as any) as B",
       "(a as any)as B"},
      {[&](TsTreeBuilder& t) { return as(t, t.bin(BinaryOperator::Addition, t.ident("a"), t.ident("b")), t.ref("T")); },
       "(a + b) as T", "(a+b)as T"},
      {[&](TsTreeBuilder& t) { return as(t, t.await_expr(t.ident("x")), t.ref("T")); }, "await x as T",
       "await x as T"},
      {[&](TsTreeBuilder& t) { return as(t, t.ident("x"), t.tuple({t.ref("A")})); }, "x as [A]", "x as[A]"},
      {[&](TsTreeBuilder& t) {
         // Without the parentheses the type would continue past B, and `a satisfies B | c` would
         // check a against the union of B and c.
         return t.bin(BinaryOperator::BitwiseOR, satisfies(t, t.ident("a"), t.ref("B")), t.ident("c"));
       },
       "(a satisfies B) | c", "(a satisfies B)|c"},
      {[&](TsTreeBuilder& t) { return instantiate(t, t.ident("f")); }, "f<T>", "f<T> "},
      {[&](TsTreeBuilder& t) { return t.member(instantiate(t, t.ident("f")), "x"); }, "(f<T>).x", "(f<T>).x"},
      {[&](TsTreeBuilder& t) { return t.call(instantiate(t, t.ident("f")), {}); }, "(f<T>)()", "(f<T>)()"},
      {[&](TsTreeBuilder& t) { return instantiate(t, t.unary(UnaryOperator::UnaryNegation, t.ident("a"))); }, "(-a)<T>",
       "(-a)<T> "},
      {[&](TsTreeBuilder& t) {
         // The space stays in compact output, because `a<<T>x` would begin with a left shift.
         return t.bin(BinaryOperator::LessThan, t.ident("a"), assertion(t, t.ref("T"), t.ident("x")));
       },
       "a < <T>x", "a< <T>x"},
      {[&](TsTreeBuilder& t) { return assertion(t, t.fn_t({}, t.void_t()), t.ident("f")); }, "< () => void>f",
       "< ()=>void>f"},
      {[&](TsTreeBuilder& t) {
         // The type parameters open with `<` right after the `<` of the assertion, so a space
         // keeps the two from joining. The row before shows that a function type without type
         // parameters gets the space as well.
         return assertion(t, t.fn_t({}, t.ref("T"), t.type_params({t.type_param("T")})), t.ident("f"));
       },
       "< <T>() => T>f", "< <T>()=>T>f"},
      {[&](TsTreeBuilder& t) {
         // An assertion binds as tightly as a unary operator: `<T>a + b` would apply it to a
         // alone.
         return assertion(t, t.ref("T"), t.bin(BinaryOperator::Addition, t.ident("a"), t.ident("b")));
       },
       "<T>(a + b)", "<T>(a+b)"},
      {[&](TsTreeBuilder& t) {
         // The left side of `**` can't be an unparenthesized unary expression, and an assertion
         // counts as one.
         return t.bin(BinaryOperator::Exponential, assertion(t, t.ref("T"), t.ident("a")), t.num(2));
       },
       "(<T>a) ** 2", "(<T>a)**2"},
      {[&](TsTreeBuilder& t) { return t.unary(UnaryOperator::Typeof, as(t, t.ident("a"), t.ref("T"))); },
       "typeof (a as T)", "typeof(a as T)"},
      {[&](TsTreeBuilder& t) { return t.conditional(as(t, t.ident("a"), t.ref("T")), t.ident("b"), t.ident("c")); },
       "(a as T) ? b : c", "(a as T)?b:c"},
      // The type after `as` and type arguments would take in these operators.
      {[&](TsTreeBuilder& t) { return t.bin(BinaryOperator::BitwiseOR, as(t, t.ident("a"), t.ref("B")), t.ident("c")); },
       "(a as B) | c", "(a as B)|c"},
      {[&](TsTreeBuilder& t) { return t.bin(BinaryOperator::LessThan, as(t, t.ident("a"), t.ref("B")), t.ident("c")); },
       "(a as B) < c", "(a as B)<c"},
      {[&](TsTreeBuilder& t) {
         // After a type name, `<` could open type arguments, so both `<` and `<=` put the left
         // side in parentheses. The next row has `>`, which can't open anything there, and `a as B
         // > c` stays bare.
         return t.bin(BinaryOperator::LessEqualThan, satisfies(t, t.ident("a"), t.ref("B")), t.ident("c"));
       },
       "(a satisfies B) <= c", "(a satisfies B)<=c"},
      {[&](TsTreeBuilder& t) { return t.bin(BinaryOperator::GreaterThan, as(t, t.ident("a"), t.ref("B")), t.ident("c")); },
       "a as B > c", "a as B>c"},
      {[&](TsTreeBuilder& t) { return t.bin(BinaryOperator::Addition, instantiate(t, t.ident("f")), t.num(1)); },
       "(f<T>) + 1", "(f<T>)+1"},
      {[&](TsTreeBuilder& t) { return t.bin(BinaryOperator::ShiftRight, instantiate(t, t.ident("f")), t.num(1)); },
       "(f<T>) >> 1", "(f<T>)>>1"},
      {[&](TsTreeBuilder& t) { return t.bin(BinaryOperator::Multiplication, instantiate(t, t.ident("f")), t.num(1)); },
       "f<T> * 1", "f<T> *1"},
      {[&](TsTreeBuilder& t) { return instantiate(t, instantiate(t, t.ident("f"))); }, "(f<T>)<T>", "(f<T>)<T> "},
  };
  // As in TypeForms, a row's tree is built once and printed in both styles, here as an expression
  // statement.
  for (const Case& c : cases) {
    TsTreeBuilder t;
    Program program = typescript(t, {t.expr_stmt(c.build(t))});
    EXPECT_EQ(print(program), std::string(c.normal) + ";\n") << c.normal;
    EXPECT_EQ(print(program, compact()), std::string(c.compact) + ";") << c.normal;
  }
}

// The literal in the type and the one in the initializer both have the raw text 0x10 and the value
// 16. The type prints its raw text, while the expression prints its value.
TEST(PrinterTypeScript, VariableAnnotationsKeepTheirNumbers) {
  // let v: 0x10 = 0x10;
  TsTreeBuilder t;
  Statement v = t.var(VariableKind::Let, "v", new_slot<Expression>(t.arena, NumericLiteral{
                                                                               .raw = arena_copy_str(t.arena, "0x10"),
                                                                               .value = 16}));
  v.as<VariableDeclaration>()->declarations[0].type_annotation = t.annotation(t.lit_num(16, "0x10"));
  EXPECT_EQ(print(typescript(t, {v})), "let v: 0x10 = 16;\n");
}

// Builds a class with empty decorator and implements lists and returns the node in the arena, so
// that a test can still add a superclass, implemented types or flags before printing.
Class* make_class(TsTreeBuilder& t, std::string_view id, std::initializer_list<ClassElement> members) {
  // The lists are given the arena up front; ClassHeadsAndMembers later pushes onto implements.
  Class c{.decorators = ArenaVec<Decorator>(t.arena), .implements = ArenaVec<TSClassImplements>(t.arena),
          .body = new_node(t.arena, ClassBody{.body = t.list(members)}), .form = ClassForm::ClassDeclaration};
  // An empty name leaves id unset, which makes the class anonymous.
  if (!id.empty()) c.id = t.binding_id(id);
  return new_node(t.arena, c);
}

TEST(PrinterTypeScript, ClassHeadsAndMembers) {
  TsTreeBuilder t;
  // class A extends B<T> implements C, D.E<F> {}
  Class* a = make_class(t, "A", {});
  a->super_class = t.ident("B");
  // The type arguments of the superclass are stored on the class, apart from the super_class
  // expression, and print right after it as `B<T>`.
  a->super_type_arguments = t.type_args({t.ref("T")});
  a->implements.push(TSClassImplements{.expression = t.entity("C")});
  a->implements.push(TSClassImplements{.expression = t.entity("D.E"), .type_arguments = t.type_args({t.ref("F")})});
  // The tag is given by hand and has to agree with the form that make_class sets.
  EXPECT_EQ(print(typescript(t, {Statement(Statement::ClassDeclaration, a)})),
            "class A extends B<T> implements C, D.E<F> {}\n");

  auto key = [&](std::string_view n) { return PropertyKey::from(new_node(t.arena, t.id_name(n))); };
  // The modifiers print in a fixed order of accessibility, static, override and readonly, which
  // isn't the order of the fields here.
  ClassElement x = new_slot<ClassElement>(
      t.arena, PropertyDefinition{.static_ = true, .key = key("x"), .type_annotation = t.annotation(t.ref("T")),
                                  .override = true, .readonly = true, .accessibility = AccessibilityModifier::Private});
  // The `!` comes from the definite flag alone, so it appears even though there is no type after
  // it.
  ClassElement y = new_slot<ClassElement>(
      t.arena, PropertyDefinition{.declare = true, .key = key("y"), .definite = true, .readonly = true});
  // `abstract` comes from the form of the node; there is no separate flag for it in this
  // initializer.
  ClassElement z = new_slot<ClassElement>(
      t.arena, PropertyDefinition{.form = PropertyDefinitionForm::TSAbstractPropertyDefinition, .key = key("z"),
                                  .type_annotation = t.annotation(t.number_t()), .optional = true});
  // The function has an empty name, since the name of a method is the key of its MethodDefinition.
  Function* abstract_fn = t.function("", {}, {}, FunctionForm::TSEmptyBodyFunctionExpression);
  // With a null body the method ends in a semicolon; an empty body would print as `{}`, as it does
  // for the constructor.
  abstract_fn->body = nullptr;
  abstract_fn->return_type = t.annotation(t.void_t());
  ClassElement m = new_slot<ClassElement>(
      t.arena, MethodDefinition{.form = MethodDefinitionForm::TSAbstractMethodDefinition, .kind = MethodKind::Method,
                                .decorators = ArenaVec<Decorator>(t.arena), .key = key("m"), .value = abstract_fn,
                                .accessibility = AccessibilityModifier::Protected});
  // constructor(private readonly a: T, public override b, protected override readonly c) {}
  Function* ctor = t.function("", {}, {}, FunctionForm::FunctionExpression);
  // Parameters with modifiers are built by hand and then replace the builder's empty list.
  ArenaVec<FormalParameter> params(t.arena);
  params.push(FormalParameter{.accessibility = AccessibilityModifier::Private, .readonly = true,
                              .pattern = t.binding("a"), .type_annotation = t.annotation(t.ref("T"))});
  params.push(FormalParameter{.accessibility = AccessibilityModifier::Public, .override = true, .pattern = t.binding("b")});
  // Both flags are set, and `override` prints before `readonly` as it does for properties.
  params.push(FormalParameter{.accessibility = AccessibilityModifier::Protected, .readonly = true, .override = true,
                              .pattern = t.binding("c")});
  ctor->params->parameters = params;
  ClassElement c = new_slot<ClassElement>(
      t.arena, MethodDefinition{.kind = MethodKind::Constructor, .decorators = ArenaVec<Decorator>(t.arena),
                                .key = key("constructor"), .value = ctor});
  // An overload and its implementation, with a `this` parameter.
  Function* overload = t.function("", {}, {}, FunctionForm::TSEmptyBodyFunctionExpression);
  overload->body = nullptr;
  // `this` is kept in its own field and not in the parameter list, which is empty here. It prints
  // as the first parameter.
  overload->this_parameter = new_node(t.arena, ThisParameter{.type_annotation = t.annotation(t.ref("A"))});
  ClassElement o = new_slot<ClassElement>(
      t.arena, MethodDefinition{.kind = MethodKind::Method, .decorators = ArenaVec<Decorator>(t.arena), .key = key("f"),
                                .value = overload});
  Function* impl = t.function("", {"v"}, {}, FunctionForm::FunctionExpression);
  // Without an annotation the parameter is just `this`, and a comma separates it from v in the
  // ordinary list.
  impl->this_parameter = new_node(t.arena, ThisParameter{});
  ClassElement f = new_slot<ClassElement>(
      t.arena, MethodDefinition{.kind = MethodKind::Method, .decorators = ArenaVec<Decorator>(t.arena), .key = key("f"),
                                .value = impl});
  TSIndexSignature* index = t.index_sig("k", t.string_t(), t.ref("T"));
  // The index signature is the same node type that the interface test uses, with static set here
  // instead of readonly.
  index->static_ = true;
  ClassElement i = ClassElement::from(index);
  // The overload o has to come directly before its implementation f, because members print in the
  // order given.
  Class* b = make_class(t, "B", {x, y, z, m, c, o, f, i});
  b->abstract = true;
  b->declare = true;
  EXPECT_EQ(print(typescript(t, {Statement(Statement::ClassDeclaration, b)})),
            "declare abstract class B {\n"
            "\tprivate static override readonly x: T;\n"
            "\tdeclare readonly y!;\n"
            "\tabstract z?: number;\n"
            "\tprotected abstract m(): void;\n"
            "\tconstructor(private readonly a: T, public override b, protected override readonly c) {}\n"
            "\tf(this: A);\n"
            "\tf(this, v) {}\n"
            "\tstatic [k: string]: T;\n"
            "}\n");
  // The static index signature is last, so it loses its semicolon before `}`. The members before
  // it keep theirs, except the constructor and the implemented f, which end in braces.
  EXPECT_EQ(print(typescript(t, {Statement(Statement::ClassDeclaration, b)}), compact()),
            "declare abstract class B{private static override readonly x:T;declare readonly y!;abstract z?:number;"
            "protected abstract m():void;constructor(private readonly a:T,public override b,protected override "
            "readonly c){}f(this:A);f(this,v){}static [k:string]:T}");
}

// Every link adds a level to the tree, so a printer that called itself once per link would need a
// million nested calls and run out of stack. Parsing such a source has to get through the same
// depth first.
TEST(PrinterTypeScript, UnboundedChainsPrintWithoutRecursion) {
  // The grammar bounds no length of these chains; a million links print on the test's own stack.
  struct Case {
    // Only the extension matters. The JSX row needs .tsx, because in a .ts file `<a` would start a
    // type assertion.
    const char* file;
    const char* head;
    // Repeated a million times between head and tail. The joined text is also the expected output,
    // so the three parts have to be written exactly as the printer would write them, down to the
    // space before `/>`.
    const char* link;
    const char* tail;
  };
  const Case cases[] = {
      {"a.ts", "type X = A", "[]", ";"},
      {"a.ts", "type X = A", "[0]", ";"},
      {"a.ts", "type X = A", ".B", ";"},
      {"a.ts", "let x: typeof a", ".b", ";"},
      {"a.ts", "type X = import(\"m\")", ".B", ";"},
      {"a.ts", "import x = a", ".b", ";"},
      {"a.tsx", "x = <a", ".b", " />;"},
  };
  for (const Case& c : cases) {
    std::string source = c.head;
    for (int i = 0; i < 1000000; ++i) source += c.link;
    source += c.tail;
    // Owns the tree of this row, so it has to live until print is done with r.program; a new one
    // per row releases the memory before the next.
    Arena arena;
    ParseResult r = parse_program(arena, source, source_type_from_path(c.file), ParseOptions{});
    // ASSERT and not EXPECT, since comparing the output of a source that failed to parse would
    // tell nothing. A failure ends the whole test, and later rows don't run.
    ASSERT_FALSE(has_error_diagnostic(r.errors)) << c.head << c.link;
    std::string printed = print(r.program);
    // The printer adds just the final newline, so any lost, repeated or reordered link shows up as
    // a difference.
    EXPECT_EQ(printed, source + "\n") << c.head << c.link;
  }
}

}  // namespace
}  // namespace zeq
