// The semantic walk over hand-built trees: scopes, strictness, resolution and reference flags.
#include <gtest/gtest.h>

#include <vector>

#include "semantic/builder.h"
#include "semantic_test_util.h"

namespace zeq::test {
namespace {

using RF = ReferenceFlags;
using SF = SymbolFlags;
using FF = FunctionForm;

// Looks the reference up by the id that the walk stored on the node, so it can be used only after
// analyse has run on the tree.
const Reference& row(const Analysis& a, const IdentifierReference& r) { return get_reference(a.result.scoping, r.reference_id); }

// Expects an expression statement that holds a bare identifier. The Statement is a small handle
// passed by value; the result refers to the node in the tree, so it outlives the parameter.
IdentifierReference& ref_of(Statement s) {
  return *s.as<ExpressionStatement>()->expression.as<IdentifierReference>();
}

TEST(Builder, EmptyScriptAndModule) {
  {
    Tree t("");
    Program p = t.program(script(), {});
    Analysis a = analyse(p);
    EXPECT_EQ(a.invariants, "");
    EXPECT_EQ(scope_count(a.result.scoping), 1u);
    EXPECT_EQ(scope_flags(a.result.scoping, p.scope_id), ScopeFlags::Top);
    EXPECT_EQ(symbol_count(a.result.scoping), 0u);
    EXPECT_EQ(reference_count(a.result.scoping), 0u);
    EXPECT_TRUE(unresolved_by_name(a.result.scoping).empty());
    // Program is the first node and the root the first scope, so both ids are 0. Later checks use
    // index 0 for the root on that basis.
    EXPECT_EQ(p.node_id, NodeId::from_index(0));
    EXPECT_EQ(p.scope_id, ScopeId::from_index(0));
    EXPECT_EQ(a.result.node_count, 1u);
  }
  {
    Tree t("");
    Program p = t.program(module(), {});
    Analysis a = analyse(p);
    // A module is strict from the start, with no directive needed.
    EXPECT_EQ(scope_flags(a.result.scoping, p.scope_id), ScopeFlags::Top | ScopeFlags::StrictMode);
  }
  {
    Tree t("\"use strict\";");
    Program p = t.program(script(), {}, {"use strict"});
    Analysis a = analyse(p);
    EXPECT_EQ(scope_flags(a.result.scoping, p.scope_id), ScopeFlags::Top | ScopeFlags::StrictMode);
    EXPECT_EQ(a.result.node_count, 3u);  // Program, Directive, StringLiteral
  }
  {
    // The directive's raw text counts, not its value. The escape \x20 stands for a space, so the
    // string's value is use strict, but the language asks for the exact text and the script stays
    // sloppy.
    Tree t("'use\\x20strict';");
    Program p = t.program(script(), {}, {"use\\x20strict"});
    Analysis a = analyse(p);
    EXPECT_EQ(scope_flags(a.result.scoping, p.scope_id), ScopeFlags::Top);
  }
}

TEST(Builder, ClassBodyIsStrictInsideASloppyScript) {
  Tree t("class C { m() {} }");
  Class* c = t.class_node(ClassForm::ClassDeclaration, "C");
  c->body->body = t.list({t.method("m", MethodKind::Method, t.params({}), t.body({}))});
  Program p = t.program(script(), {Statement::from<Class>(c)});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  const Scoping& s = a.result.scoping;
  // The comparison is exact: the class scope carries StrictMode although the script around it is
  // sloppy, and it carries no other flag.
  EXPECT_EQ(scope_flags(s, c->scope_id), ScopeFlags::StrictMode);
  Function& m = *c->body->body[0].as<MethodDefinition>()->value;
  EXPECT_EQ(scope_flags(s, m.scope_id), ScopeFlags::Function | ScopeFlags::StrictMode);
  // The method hangs below the class scope and takes its strictness from there, not from the
  // script.
  EXPECT_EQ(scope_parent_id(s, m.scope_id), c->scope_id);
  // A class declaration binds its name outside the class scope. A class expression differs:
  // SymbolFlagsAndScopes expects its name inside.
  EXPECT_EQ(symbol_scope_id(s, c->id->symbol_id), p.scope_id);
}

TEST(Builder, MethodKindsGiveScopeFlags) {
  Tree t("class C { constructor() {} get a() {} set a(v) {} }");
  Class* c = t.class_node(ClassForm::ClassDeclaration, "C");
  c->body->body = t.list({t.method("constructor", MethodKind::Constructor, t.params({}), t.body({})),
                          t.method("a", MethodKind::Get, t.params({}), t.body({})),
                          t.method("a", MethodKind::Set, t.params({t.bind("v")}), t.body({}))});
  Program p = t.program(module(), {Statement::from<Class>(c)});
  Analysis a = analyse(p);
  const Scoping& s = a.result.scoping;
  // The index follows the order of the list above: 0 is the constructor, 1 the getter and 2 the
  // setter.
  auto flags = [&](int i) { return scope_flags(s, c->body->body[i].as<MethodDefinition>()->value->scope_id); };
  // Each method adds one flag of its own kind to this base. Exact comparison also shows that the
  // flag of one method does not leak into the next.
  const ScopeFlags base = ScopeFlags::Function | ScopeFlags::StrictMode;
  EXPECT_EQ(flags(0), base | ScopeFlags::Constructor);
  EXPECT_EQ(flags(1), base | ScopeFlags::GetAccessor);
  EXPECT_EQ(flags(2), base | ScopeFlags::SetAccessor);
}

TEST(Builder, DirectEvalMarksEnclosingScopes) {
  Tree t("function f() { { eval(x); } } eval?.(y);");
  Function* f = t.function_node(FF::FunctionDeclaration, "f", t.params({}),
                                t.body({t.block({t.expr(t.call(t.ref("eval"), {t.ref("x")}))})}));
  // The last argument of the second call makes it optional. By the language rules eval?.(y) is an
  // indirect eval, which cannot see local names and so must not mark scopes.
  Program p = t.program(script(), {t.function_decl(f), t.expr(t.call(t.ref("eval"), {t.ref("y")}, true))});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  const Scoping& s = a.result.scoping;
  BlockStatement& inner = *f->body->statements[0].as<BlockStatement>();
  // The mark climbs from the block that holds the call through the function to the root, since a
  // direct eval can reach names in each of them.
  EXPECT_TRUE(has_any(scope_flags(s, inner.scope_id), ScopeFlags::DirectEval));
  EXPECT_TRUE(has_any(scope_flags(s, f->scope_id), ScopeFlags::DirectEval));
  EXPECT_TRUE(has_any(scope_flags(s, p.scope_id), ScopeFlags::DirectEval));

  // In the first tree the root is already marked by the call inside f, so it says nothing about
  // eval?.(y). This tree holds the optional call alone.
  Tree t2("eval?.(y);");
  Program p2 = t2.program(script(), {t2.expr(t2.call(t2.ref("eval"), {t2.ref("y")}, true))});
  Analysis a2 = analyse(p2);
  EXPECT_FALSE(has_any(scope_flags(a2.result.scoping, p2.scope_id), ScopeFlags::DirectEval));
}

TEST(Builder, CatchParameterNamesEndUpInTheBodyBlock) {
  Tree t("try {} catch (e) { e; }");
  BlockStatement* body = t.block_node({t.expr(t.ref("e"))});
  Program p = t.program(script(), {t.try_catch(t.block_node({}), t.bind("e"), body)});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  const Scoping& s = a.result.scoping;
  CatchClause& c = *p.body[0].as<TryStatement>()->handler;
  SymbolId e = c.param->pattern.as<BindingIdentifier>()->symbol_id;
  // A plain identifier as the catch parameter gets FunctionScopedVariable beside CatchVariable.
  EXPECT_EQ(symbol_flags(s, e), SF::CatchVariable | SF::FunctionScopedVariable);
  EXPECT_EQ(symbol_scope_id(s, e), body->scope_id);
  // The name is first declared in the clause's scope and ends up in the body's block. The clause
  // must be left empty, or the same symbol would be bound in two scopes.
  EXPECT_TRUE(scope_bindings(s, c.scope_id).empty());
  EXPECT_EQ(get_binding(s, body->scope_id, t.name("e")), e);
  EXPECT_EQ(row(a, ref_of(body->body[0])).symbol_id, e);
  EXPECT_EQ(scope_flags(s, c.scope_id), ScopeFlags::CatchClause);
}

TEST(Builder, CatchParameterDefaultDoesNotSeeTheBody) {
  Tree t("try {} catch ([e = x]) { let x; }");
  // The default x is evaluated outside the body block. The parameter names end up in that block,
  // so the reference has to be settled earlier, or it would bind to the let x there.
  BindingPattern param = t.array_pattern({t.with_default(t.bind("e"), t.ref("x"))});
  Program p = t.program(script(), {t.try_catch(t.block_node({}), param, t.block_node({t.let("x")}))});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  const UnresolvedEntry* x = unresolved_by_name(a.result.scoping).find(t.name("x"));
  // The entry is dereferenced on the next line, so a missing one has to stop the test here.
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->references.size(), 1u);
}

TEST(Builder, LabelsNobodyNames) {
  // outer: inner: for (;;) break outer;   plus   unused: ;
  Tree t("a: { a: { break a; } } b: ;");
  // Takes a finished body, so nested labels are built from the inside out: the inner a first, then
  // the outer a around it.
  auto labeled = [&](std::string_view n, Statement body) {
    auto* l = t.make<LabeledStatement>();
    l->label.name = t.name(n);
    l->body = body;
    return Statement::from(l);
  };
  auto* brk = t.make<BreakStatement>();
  LabelIdentifier li;
  li.name = t.name("a");
  brk->label = li;
  // The break goes to the nearest label of that name, the inner a. This leaves the outer a unused
  // although the names are equal.
  Statement inner = labeled("a", t.block({Statement::from(brk)}));
  Statement outer = labeled("a", t.block({inner}));
  Statement unused = labeled("b", Statement::from(t.make<EmptyStatement>()));
  Program p = t.program(script(), {outer, unused});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  ASSERT_EQ(a.result.unreferenced_labels.size(), 2u);
  // The outer a comes before b, as in the source. Labels are compared by node id because the name
  // alone could not tell the two a labels apart.
  EXPECT_EQ(a.result.unreferenced_labels[0], outer.as<LabeledStatement>()->node_id);
  EXPECT_EQ(a.result.unreferenced_labels[1], unused.as<LabeledStatement>()->node_id);
}

TEST(Resolution, HoistedFunctionBinds) {
  Tree t("f(); function f(){}");
  Statement call = t.expr(t.call(t.ref("f")));
  Function* f = t.function_node(FF::FunctionDeclaration, "f", t.params({}), t.body({}));
  Program p = t.program(script(), {call, t.function_decl(f)});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  // The call stands before the declaration, yet its callee must get f's symbol. Looking the name
  // up at the moment of reading would leave it free.
  auto& callee = *call.as<ExpressionStatement>()->expression.as<CallExpression>()->callee.as<IdentifierReference>();
  EXPECT_EQ(row(a, callee).symbol_id, f->id->symbol_id);
  EXPECT_EQ(row(a, callee).flags, RF::Read);
}

TEST(Resolution, DefaultParameterNeverSeesTheBody) {
  Tree t("let b; function f(a = b) { var b; } function g(a = c) { var c; }");
  Statement outer = t.let("b");
  Function* f = t.function_node(FF::FunctionDeclaration, "f", t.params({t.with_default(t.bind("a"), t.ref("b"))}),
                                t.body({t.var("b")}));
  Function* g = t.function_node(FF::FunctionDeclaration, "g", t.params({t.with_default(t.bind("a"), t.ref("c"))}),
                                t.body({t.var("c")}));
  Program p = t.program(script(), {outer, t.function_decl(f), t.function_decl(g)});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  auto& b_ref = *f->params->parameters[0].initializer.as<IdentifierReference>();
  // The default b must skip the var b of the body, which lives in the function, and reach the let
  // b outside.
  EXPECT_EQ(row(a, b_ref).symbol_id, outer.as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id);
  auto& c_ref = *g->params->parameters[0].initializer.as<IdentifierReference>();
  // There is no outer c, so the default stays free. Binding it to the body's var c would be wrong
  // even though that is the only c in the program.
  EXPECT_TRUE(row(a, c_ref).symbol_id.is_none());
  EXPECT_NE(unresolved_by_name(a.result.scoping).find(t.name("c")), nullptr);
}

TEST(Resolution, DefaultParameterSeesLaterParameters) {
  Tree t("function f(a = b, b) {}");
  Function* f = t.function_node(FF::FunctionDeclaration, "f",
                                t.params({t.with_default(t.bind("a"), t.ref("b")), t.bind("b")}), t.body({}));
  Program p = t.program(script(), {t.function_decl(f)});
  Analysis a = analyse(p);
  auto& b_ref = *f->params->parameters[0].initializer.as<IdentifierReference>();
  // Parameters share one scope for lookup, so a default finds a parameter that stands further
  // right. That reading it too early fails at run time is no concern of the resolver.
  EXPECT_EQ(row(a, b_ref).symbol_id, f->params->parameters[1].pattern.as<BindingIdentifier>()->symbol_id);
}

TEST(Resolution, ReadsOfOneGlobalShareAnEntryInOrder) {
  Tree t("g; h; g;");
  Program p = t.program(script(), {t.expr(t.ref("g")), t.expr(t.ref("h")), t.expr(t.ref("g"))});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  const UnresolvedNames& u = unresolved_by_name(a.result.scoping);
  // Two names make two entries, kept in the order of first use: g, then h. The checks below index
  // the entries directly, so the size has to hold first.
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u.begin()[0].name.view(), "g");
  ASSERT_EQ(u.begin()[0].references.size(), 2u);
  // Within an entry the references follow the source: the first and third statements belong to g,
  // and h has its own entry.
  EXPECT_EQ(u.begin()[0].references[0], ref_of(p.body[0]).reference_id);
  EXPECT_EQ(u.begin()[0].references[1], ref_of(p.body[2]).reference_id);
  EXPECT_EQ(u.begin()[1].name.view(), "h");
}

TEST(Resolution, WriteFlags) {
  Tree t("let x; { x = 1; } x += 1; x++; a.b = 1; a[b] = 1; [x] = c; delete a.b;");
  Statement decl = t.let("x");
  // This assignment sits in a block of its own, so finding x also means climbing from the block to
  // the root.
  Statement assign = t.expr(t.assign(AssignmentOperator::Assign, t.target("x"), t.num()));
  Statement compound = t.expr(t.assign(AssignmentOperator::Addition, t.target("x"), t.num()));
  Statement inc = t.expr(t.update(t.ref("x")));
  DotMemberExpression* dot = t.dot_node(t.ref("a"), "b");
  Statement member = t.expr(t.assign(AssignmentOperator::Assign, AssignmentTarget::from(dot), t.num()));
  BracketMemberExpression* br = t.bracket_node(t.ref("a"), t.ref("b"));
  Statement bracket = t.expr(t.assign(AssignmentOperator::Assign, AssignmentTarget::from(br), t.num()));
  // Stands for [x] on the left of an assignment. The identifier is kept in px, since target_ref
  // below reads only a left side that is a bare identifier.
  auto* pattern = t.make<ArrayAssignmentPattern>();
  IdentifierReference* px = t.ref_node("x");
  pattern->elements = t.list({AssignmentElement::from(px)});
  Statement destructure = t.expr(t.assign(AssignmentOperator::Assign, AssignmentTarget::from(pattern), t.ref("c")));
  DotMemberExpression* del_dot = t.dot_node(t.ref("a"), "b");
  Statement del = t.expr(t.unary(UnaryOperator::Delete, Expression::from(del_dot)));
  Program p = t.program(script(), {decl, t.block({assign}), compound, inc, member, bracket, destructure, del});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  SymbolId x = decl.as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id;
  // Works for assignments whose left side is a bare identifier, here assign and compound. Member
  // and pattern targets are checked through the nodes kept above.
  auto target_ref = [](Statement s) -> IdentifierReference& {
    return *s.as<ExpressionStatement>()->expression.as<AssignmentExpression>()->left.as<IdentifierReference>();
  };
  EXPECT_EQ(row(a, target_ref(assign)).flags, RF::Write);
  EXPECT_EQ(row(a, target_ref(assign)).symbol_id, x);
  // x += 1 needs the old value before it stores the new one, so it is a read as well as a write;
  // the same holds for x++ below.
  EXPECT_EQ(row(a, target_ref(compound)).flags, RF::Read | RF::Write);
  auto& inc_ref = *inc.as<ExpressionStatement>()->expression.as<UpdateExpression>()->argument.as<IdentifierReference>();
  EXPECT_EQ(row(a, inc_ref).flags, RF::Read | RF::Write);
  // In a.b = 1 the variable a is not assigned, only read to reach the object. MemberWriteTarget
  // records that something on that object changes.
  EXPECT_EQ(row(a, *dot->object.as<IdentifierReference>()).flags, RF::Read | RF::MemberWriteTarget);
  EXPECT_EQ(row(a, *br->object.as<IdentifierReference>()).flags, RF::Read | RF::MemberWriteTarget);
  // The key in a[b] is just read; the member mark belongs to the object alone.
  EXPECT_EQ(row(a, *br->expression.as<IdentifierReference>()).flags, RF::Read);
  EXPECT_EQ(row(a, *px).flags, RF::Write);
  auto& c_ref = *destructure.as<ExpressionStatement>()->expression.as<AssignmentExpression>()->right.as<IdentifierReference>();
  EXPECT_EQ(row(a, c_ref).flags, RF::Read);
  // Deleting a member changes the object, so it marks a in the same way as an assignment to a.b.
  EXPECT_EQ(row(a, *del_dot->object.as<IdentifierReference>()).flags, RF::Read | RF::MemberWriteTarget);
  // x has four references, in order.
  EXPECT_EQ(symbol_resolved_references(a.result.scoping, x).size(), 4u);
}

TEST(Resolution, TypePositions) {
  // const T = 1; type U = T;   import { A } from "m"; type V = A;   namespace N { export const x = 1 } type W = N.x;
  // let v = 1; type X = typeof v;
  Tree t("const T = 1; type U = T; import { A } from \"m\"; type V = A; namespace N { export const x = 1 } type W = N.x; let v = 1; type X = typeof v;");
  Statement t_decl = t.const_("T", t.num());
  Statement u = t.type_alias("U", t.type_ref("T"));
  Statement imp = t.import_named({"A"});
  Statement v_alias = t.type_alias("V", t.type_ref("A"));
  Statement ns = t.namespace_("N", {t.exported(t.const_("x", t.num()))});
  // Builds N.x by hand. N on the left is a reference that must resolve, while x on the right is
  // just a name and is not looked up in scope.
  auto* qualified = t.make<TSQualifiedName>();
  qualified->left = TSEntityName::from(t.ref_node("N"));
  qualified->right.name = t.name("x");
  auto* w_ref = t.make<TSTypeReference>();
  w_ref->type_name = TSEntityName::from(qualified);
  Statement w = t.type_alias("W", TSType::from(w_ref));
  Statement v_decl = t.let("v", t.num());
  auto* query = t.make<TSTypeQuery>();
  query->expr_name = TSTypeQueryOperand::from(t.ref_node("v"));
  Statement x = t.type_alias("X", TSType::from(query));
  Program p = t.program(ts_module(), {t_decl, u, imp, v_alias, ns, w, v_decl, x});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  const Scoping& s = a.result.scoping;
  // Fits aliases whose type is a plain name, here U and V. W holds a qualified name and X a typeof
  // query, so their identifiers are reached through the nodes built above.
  auto alias_ref = [](Statement st) -> IdentifierReference& {
    return *st.as<TSTypeAliasDeclaration>()->type_annotation.as<TSTypeReference>()->type_name.as<IdentifierReference>();
  };
  // A const is no type: the reference stays free with its flags.
  EXPECT_TRUE(row(a, alias_ref(u)).symbol_id.is_none());
  EXPECT_EQ(row(a, alias_ref(u)).flags, RF::Type);
  // An import serves as a type.
  EXPECT_EQ(row(a, alias_ref(v_alias)).symbol_id, (*imp.as<ImportDeclaration>()->specifiers)[0].as<ImportSpecifier>()->local.symbol_id);
  EXPECT_EQ(row(a, alias_ref(v_alias)).flags, RF::Type);
  // N.x: the namespace binds and the flags narrow to Type.
  SymbolId n_symbol = ns.as<TSNamespaceDeclaration>()->id.symbol_id;
  // The exported const gives the namespace a value at run time, hence ValueModule;
  // NamespaceInstanceStates covers the other kinds of content.
  EXPECT_EQ(symbol_flags(s, n_symbol), SF::ValueModule);
  const IdentifierReference& n_ref = *qualified->left.as<IdentifierReference>();
  EXPECT_EQ(row(a, n_ref).symbol_id, n_symbol);
  EXPECT_EQ(row(a, n_ref).flags, RF::Type);
  // typeof v in a type binds the variable and becomes Type.
  const IdentifierReference& v_ref = *query->expr_name.as<IdentifierReference>();
  EXPECT_EQ(row(a, v_ref).symbol_id, v_decl.as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id);
  EXPECT_EQ(row(a, v_ref).flags, RF::Type);
}

TEST(Resolution, ExportListFlags) {
  Tree t("let a; type T = 1; export { a, T };");
  Statement a_decl = t.let("a");
  Statement alias = t.type_alias("T", t.literal_type());
  Statement list = t.export_list({"a", "T"});
  Program p = t.program(ts_module(), {a_decl, alias, list});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  ExportListDeclaration& e = *list.as<ExportListDeclaration>();
  // The specifiers keep the order of the list passed to export_list, so index 0 is a and index 1
  // is T.
  const Reference& ra = row(a, e.specifiers[0].local.identifier_reference);
  const Reference& rt = row(a, e.specifiers[1].local.identifier_reference);
  EXPECT_EQ(ra.flags, RF::Read);  // bound to a value: Type drops
  EXPECT_EQ(rt.flags, RF::Type);  // bound to a type alias: Type alone
  // The alias binds even though it has no value, because an export list may name either a type or
  // a value.
  EXPECT_EQ(rt.symbol_id, alias.as<TSTypeAliasDeclaration>()->id.symbol_id);
}

TEST(Binder, SloppyBlockFunctionsHoist) {
  struct Case {
    const char* label;
    SourceType type;
    bool async;
    bool hoisted;
  };
  // The first row is the plain case that hoists. The async row keeps the same script and changes
  // only the function, because the language's legacy hoisting rule covers plain functions alone.
  const Case cases[] = {
      {"sloppy script", script(), false, true},
      {"module", module(), false, false},
      {"typescript", ts_module(), false, false},
      {"async function", script(), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Tree t("{ function g(){} }");
    Function* g = t.function_node(FF::FunctionDeclaration, "g", t.params({}), t.body({}));
    // Set on the node before the walk, since the binder reads it when it declares g.
    g->async = c.async;
    Statement block = t.block({t.function_decl(g)});
    Program p = t.program(c.type, {block});
    Analysis a = analyse(p);
    EXPECT_EQ(a.invariants, "");
    // A hoisted g belongs to the root, since no function lies between; otherwise it stays in its
    // block. The binding below must be found in the same scope as the symbol's owner.
    ScopeId expected = c.hoisted ? p.scope_id : block.as<BlockStatement>()->scope_id;
    EXPECT_EQ(symbol_scope_id(a.result.scoping, g->id->symbol_id), expected);
    EXPECT_EQ(get_binding(a.result.scoping, expected, t.name("g")), g->id->symbol_id);
    // The async flag must reach the symbol as well.
    if (c.async) {
      EXPECT_TRUE(has_any(symbol_flags(a.result.scoping, g->id->symbol_id), SF::AsyncOrGenerator));
    }
  }
}

TEST(Binder, NamespaceInstanceStates) {
  struct Case {
    const char* label;
    std::string source;
    std::function<Program(Tree&)> build;
    // Compared exactly, so a namespace has either the value flag or the type-only flag, not both.
    SF flags;  // of the last statement's namespace
  };
  // A namespace counts as a value if something in it may exist at run time. Exported names are
  // followed to their declarations: the alias T adds no value, while an imported X counts as one.
  // The namespace that exports itself has to end the search without going round in circles. A
  // nested namespace passes its state outwards, so the let in M makes N a value too.
  const Case cases[] = {
      {"types only", "namespace N { type T = 1; interface I {} }",
       [](Tree& t) {
         return t.program(ts_module(), {t.namespace_("N", {t.type_alias("T", t.literal_type()), t.interface("I")})});
       },
       SF::NamespaceModule},
      {"const enum only", "namespace N { const enum E {} }",
       [](Tree& t) { return t.program(ts_module(), {t.namespace_("N", {t.enum_decl("E", {}, true)})}); }, SF::ValueModule},
      {"empty", "namespace N {}", [](Tree& t) { return t.program(ts_module(), {t.namespace_("N", {})}); },
       SF::NamespaceModule},
      {"exported type alias", "type T = 1; namespace N { export { T } }",
       [](Tree& t) {
         return t.program(ts_module(), {t.type_alias("T", t.literal_type()), t.namespace_("N", {t.export_list({"T"})})});
       },
       SF::NamespaceModule},
      {"exported import", "import { X } from \"m\"; namespace N { export { X } }",
       [](Tree& t) { return t.program(ts_module(), {t.import_named({"X"}), t.namespace_("N", {t.export_list({"X"})})}); },
       SF::ValueModule},
      {"exports itself", "namespace N { export { N } }",
       [](Tree& t) { return t.program(ts_module(), {t.namespace_("N", {t.export_list({"N"})})}); }, SF::NamespaceModule},
      {"nested value", "namespace N { namespace M { let x; } }",
       [](Tree& t) { return t.program(ts_module(), {t.namespace_("N", {t.namespace_("M", {t.let("x")})})}); },
       SF::ValueModule},
  };
  // The answer may depend on a node's ancestors, which come from the stack or from the node table.
  // Both ways must give the same flags for each row.
  for (bool table : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SCOPED_TRACE(table ? "node table" : "ancestry stack");
    Tree t(c.source);
    Program p = c.build(t);
    Analysis a = analyse(p, table);
    EXPECT_EQ(a.invariants, "");
    EXPECT_TRUE(a.result.errors.empty());
    // The namespace has to be the last statement of each program, after the alias or the import it
    // refers to.
    const TSNamespaceDeclaration& ns = *p.body[p.body.size() - 1].as<TSNamespaceDeclaration>();
    EXPECT_EQ(symbol_flags(a.result.scoping, ns.id.symbol_id), c.flags);
  }
}

TEST(Builder, NodeTableAndStackAgree) {
  Tree t("function f(a) { let b = a; { var c; } } class C {} f(C);");
  Function* f = t.function_node(FF::FunctionDeclaration, "f", t.params({t.bind("a")}),
                                t.body({t.let("b", t.ref("a")), t.block({t.var("c")})}));
  Class* c = t.class_node(ClassForm::ClassDeclaration, "C");
  Program p1 = t.program(script(), {t.function_decl(f), Statement::from<Class>(c), t.expr(t.call(t.ref("f"), {t.ref("C")}))});
  Analysis with_stack = analyse(p1);
  uint32_t scopes = scope_count(with_stack.result.scoping);
  uint32_t symbols = symbol_count(with_stack.result.scoping);
  // The same tree is walked a second time, so the ids read from the nodes below are those of this
  // walk. The first walk is compared through the two counts saved above.
  Analysis with_table = analyse(p1, true);
  EXPECT_EQ(with_table.invariants, "");
  ASSERT_TRUE(with_table.result.nodes.has_value());
  const NodeTable& table = *with_table.result.nodes;
  EXPECT_EQ(table.size(), with_table.result.node_count);
  EXPECT_EQ(table.kinds[0], NodeKind::Program);
  // The root has no parent, so its row points to itself. A loop that climbs the table must stop
  // there instead of waiting for an empty id.
  EXPECT_EQ(table.parent_ids[0], NodeId::from_index(0));
  EXPECT_EQ(table.kinds[f->node_id.index()], NodeKind::Function);
  EXPECT_EQ(table.parent_ids[f->node_id.index()], NodeId::from_index(0));
  // The node of the function's name is recorded in the function's own scope, although the name of
  // a declaration is bound in the scope outside.
  EXPECT_EQ(table.scope_ids[f->id->node_id.index()], f->scope_id);
  EXPECT_EQ(scope_count(with_table.result.scoping), scopes);
  EXPECT_EQ(symbol_count(with_table.result.scoping), symbols);
  // c is hoisted out of the block into f's scope.
  BlockStatement& block = *f->body->statements[1].as<BlockStatement>();
  SymbolId c_symbol = block.body[0].as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id;
  // The var sits in a nested block, so its declaring node and its symbol belong to different
  // scopes.
  EXPECT_EQ(symbol_scope_id(with_table.result.scoping, c_symbol), f->scope_id);
}

TEST(Builder, TakeScopingKeepsTheTables) {
  Tree t("let x; x;");
  Program p = t.program(script(), {t.let("x"), t.expr(t.ref("x"))});
  SemanticBuilder b = new_semantic_builder();
  SemanticResult r = build_semantic(std::move(b), p);
  // The address has to be read before r is moved from in the next line.
  const ScopingCell* cell = r.scoping.cell.get();
  Scoping s = take_scoping(std::move(r));
  // An equal address shows that the cell was handed over and not copied, so pointers to it stay
  // valid after the take.
  EXPECT_EQ(s.cell.get(), cell);
  EXPECT_EQ(symbol_count(s), 1u);
  EXPECT_EQ(reference_count(s), 1u);
  EXPECT_EQ(check_semantic_invariants(p, s), "");
}

TEST(Statistics, Counts) {
  struct Case {
    const char* label;
    std::string source;
    std::function<Program(Tree&)> build;
    SemanticStats expected;
  };
  // The numbers are nodes, scopes, symbols and references. For let a = b the five nodes are the
  // program, the declaration, its declarator, a and b; a is the one symbol and b the one
  // reference. In the function row x counts once as a symbol and once as a reference.
  const Case cases[] = {
      {"empty script", "", [](Tree& t) { return t.program(script(), {}); }, {1, 1, 0, 0}},
      {"use strict only", "\"use strict\";", [](Tree& t) { return t.program(script(), {}, {"use strict"}); }, {3, 1, 0, 0}},
      {"let a = b", "let a = b;", [](Tree& t) { return t.program(script(), {t.let("a", t.ref("b"))}); }, {5, 1, 1, 1}},
      {"function f(x) { return x; }", "function f(x) { return x; }",
       [](Tree& t) {
         return t.program(script(), {t.function_decl(t.function_node(FF::FunctionDeclaration, "f", t.params({t.bind("x")}),
                                                                     t.body({t.ret(t.ref("x"))})))});
       },
       // Program, Function, f, FormalParameters, FormalParameter, x, FunctionBody, ReturnStatement, x
       {9, 2, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Tree t(c.source);
    Program p = c.build(t);
    // The count runs on a tree that has not been walked yet, so it cannot lean on ids or scopes
    // set by the analysis.
    SemanticStats s = count_program(p);
    EXPECT_EQ(s.nodes, c.expected.nodes);
    EXPECT_EQ(s.scopes, c.expected.scopes);
    EXPECT_EQ(s.symbols, c.expected.symbols);
    EXPECT_EQ(s.references, c.expected.references);
    // The walk creates what was counted.
    Analysis a = analyse(p);
    EXPECT_EQ(a.result.node_count, c.expected.nodes);
    EXPECT_EQ(scope_count(a.result.scoping), c.expected.scopes);
    EXPECT_EQ(symbol_count(a.result.scoping), c.expected.symbols);
    EXPECT_EQ(reference_count(a.result.scoping), c.expected.references);
  }
}

TEST(Builder, GivenStatsAndExcessCapacity) {
  Tree t("let a = b;");
  Program p = t.program(script(), {t.let("a", t.ref("b"))});
  SemanticBuilder b = new_semantic_builder();
  // The given counts replace a count of the tree. The 1 for nodes is too low, as this program has
  // five, and the walk must still come out right.
  b.given_stats = SemanticStats{1, 40, 40, 40};
  b.excess_capacity = 0.5;
  SemanticResult r = build_semantic(std::move(b), p);
  // 40 rows plus the excess of one half make 40 × 1.5 = 60. The capacity may be larger, hence the
  // lower bound and not an exact value.
  EXPECT_GE(r.scoping.symbols.cap, 60u);
  EXPECT_GE(r.scoping.scopes.cap, 60u);
  EXPECT_EQ(check_semantic_invariants(p, r.scoping), "");
}

TEST(Builder, SwitchesDefaultOff) {
  // The extra checks and tables are opt-in. Tests that need one, such as those for the node table,
  // have to ask for it before the walk.
  SemanticBuilder b = new_semantic_builder();
  EXPECT_FALSE(b.check_syntax_errors);
  EXPECT_FALSE(b.build_class_table);
  EXPECT_FALSE(b.evaluate_enums);
  EXPECT_FALSE(b.build_node_table);
  EXPECT_FALSE(b.given_stats.has_value());
  EXPECT_EQ(b.excess_capacity, 0.0);
  EXPECT_EQ(b.source_type.module_kind, ModuleKind::Module);
}

}  // namespace
}  // namespace zeq::test

namespace zeq::test {
namespace {

TEST(Invariants, ReportWhatIsMissing) {
  Tree t("let x; x; y;");
  Program p = t.program(script(), {t.let("x"), t.expr(t.ref("x")), t.expr(t.ref("y"))});
  Analysis a = analyse(p);
  // The tree must pass before it is damaged, or the messages below could come from some other
  // fault.
  ASSERT_EQ(a.invariants, "");
  IdentifierReference& x = *p.body[1].as<ExpressionStatement>()->expression.as<IdentifierReference>();
  ReferenceId saved = x.reference_id;
  // The damage is done one field at a time and undone before the next, because the checker returns
  // a single message and an older fault could hide the new one.
  x.reference_id = ReferenceId::none();
  EXPECT_EQ(check_semantic_invariants(p, a.result.scoping), "IdentifierReference without a reference");
  x.reference_id = saved;
  // Index 0 belongs to Program, so an identifier later in the tree cannot have it. The checker
  // expects ids to follow the order of the walk.
  x.node_id = NodeId::from_index(0);
  EXPECT_EQ(check_semantic_invariants(p, a.result.scoping), "IdentifierReference has node id out of order");
  // The reference row holds the id of its identifier node, so the right value can be taken from
  // there without saving it first.
  x.node_id = get_reference(a.result.scoping, saved).node_id;
  // This one is not put back, as nothing after it uses the tree.
  p.scope_id = ScopeId::none();
  EXPECT_EQ(check_semantic_invariants(p, a.result.scoping), "Program has no scope");
}

}  // namespace
}  // namespace zeq::test

namespace zeq::test {
namespace {

TEST(Binder, SymbolFlagsAndScopes) {
  Tree t("(function fe() {}); (class ce {}); declare function df(): void; function* gen() {} const pure = () => {}; declare const dc: number;");
  Function* fe = t.function_node(FunctionForm::FunctionExpression, "fe", t.params({}), t.body({}));
  Class* ce = t.class_node(ClassForm::ClassExpression, "ce");
  // The null body goes with the declare form: there is a signature and nothing to walk inside.
  Function* df = t.function_node(FunctionForm::TSDeclareFunction, "df", t.params({}), nullptr);
  df->declare = true;
  Function* gen = t.function_node(FunctionForm::FunctionDeclaration, "gen", t.params({}), t.body({}));
  gen->generator = true;
  Expression arrow = t.arrow(t.params({}, ParameterListKind::ArrowParameters), t.body({}));
  // The mark is on the arrow function, but the table records the symbol of the const that holds
  // it, so that calls through the name can be recognised.
  arrow.as<ArrowFunctionExpression>()->no_side_effects = true;
  Statement pure = t.const_("pure", arrow);
  // A const without an initializer is legal only in an ambient declaration, so declare is set on
  // the next line.
  Statement dc = t.const_("dc");
  dc.as<VariableDeclaration>()->declare = true;
  Program p = t.program(ts_module(), {t.expr(t.function_expr(fe)), t.expr(Expression::from<Class>(ce)),
                                      t.function_decl(df), t.function_decl(gen), pure, dc});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  EXPECT_TRUE(a.result.errors.empty());
  const Scoping& s = a.result.scoping;
  EXPECT_EQ(symbol_flags(s, fe->id->symbol_id), SF::Function | SF::FunctionExpressionName);
  // The name of a function expression is visible only inside it, so it is bound in the function's
  // own scope and not in the module.
  EXPECT_EQ(symbol_scope_id(s, fe->id->symbol_id), fe->scope_id);
  // The class expression's name is bound inside as well, but it has no flag of its own to tell it
  // from a declaration.
  EXPECT_EQ(symbol_flags(s, ce->id->symbol_id), SF::Class);
  EXPECT_EQ(symbol_scope_id(s, ce->id->symbol_id), ce->scope_id);
  EXPECT_EQ(symbol_flags(s, df->id->symbol_id), SF::Function | SF::Ambient);
  EXPECT_EQ(symbol_flags(s, gen->id->symbol_id), SF::Function | SF::AsyncOrGenerator);
  SymbolId pure_id = pure.as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id;
  EXPECT_TRUE(s.pure_function_symbols.contains(pure_id));
  // No other symbol may slip in: gen is a function too, but carries no such mark.
  EXPECT_EQ(s.pure_function_symbols.size(), 1u);
  SymbolId dc_id = dc.as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id;
  EXPECT_EQ(symbol_flags(s, dc_id), SF::BlockScopedVariable | SF::ConstVariable | SF::Ambient);
  // For a variable the declaring node is the declarator, not the whole statement, so that each
  // name in a list has its own. For a function it is the function node.
  EXPECT_EQ(symbol_declaration(s, dc_id), dc.as<VariableDeclaration>()->declarations[0].node_id);
  EXPECT_EQ(symbol_declaration(s, fe->id->symbol_id), fe->node_id);
  // The span covers the name alone: function* starts at byte 64, and gen fills bytes 74 up to 77.
  EXPECT_EQ(symbol_span(s, gen->id->symbol_id), (Span{74, 77}));
}

}  // namespace
}  // namespace zeq::test

namespace zeq::test {
namespace {

TEST(Resolution, ParameterDecoratorsResolveOutsideTheFunction) {
  Tree t("let dec; class C { m(@dec a) { let dec; } }");
  Statement outer = t.let("dec");
  Class* c = t.class_node(ClassForm::ClassDeclaration, "C");
  FormalParameters* ps = t.params({t.bind("a")});
  Decorator d;
  IdentifierReference* dec_ref = t.ref_node("dec");
  d.expression = Expression::from(dec_ref);
  // The helper for parameters takes no decorators, so the list is attached afterwards. dec_ref
  // keeps hold of the identifier, whose reference id is filled in by the walk.
  ps->parameters[0].decorators = t.list({d});
  c->body->body = t.list({t.method("m", MethodKind::Method, ps, t.body({t.let("dec")}))});
  Program p = t.program(ts_module(), {outer, Statement::from<Class>(c)});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  const Reference& r = get_reference(a.result.scoping, dec_ref->reference_id);
  // The decorator belongs to the class scope, as it runs when the class is defined. Visiting it
  // after entering the method would record the method's scope and let its own dec catch the name.
  EXPECT_EQ(r.scope_id, c->scope_id);
  EXPECT_EQ(r.symbol_id, outer.as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id);
}

}  // namespace
}  // namespace zeq::test

namespace zeq::test {
namespace {

TEST(Statistics, CountsOfOneProgram) {
  Tree t("function f(a, b) { let c = a + b; if (c) { var d = c; } return g(d, c); }");
  auto* bin = t.make<BinaryExpression>();
  bin->left = t.ref("a");
  bin->right = t.ref("b");
  Function* f = t.function_node(FunctionForm::FunctionDeclaration, "f", t.params({t.bind("a"), t.bind("b")}),
                                t.body({t.let("c", Expression::from(bin)), t.if_(t.ref("c"), t.block({t.var("d", t.ref("c"))})),
                                        t.ret(t.call(t.ref("g"), {t.ref("d"), t.ref("c")}))}));
  Program p = t.program(script(), {t.function_decl(f)});
  SemanticStats exact = count_program(p);
  EXPECT_EQ(exact.scopes, 3u);  // root, function, if block
  // These are f, a, b, c and d; the var d counts once, in the function that it is hoisted to.
  EXPECT_EQ(exact.symbols, 5u);
  // a and b in the sum, c in the condition, c as the value of d, then g, d and c in the return
  // make seven.
  EXPECT_EQ(exact.references, 7u);
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  EXPECT_EQ(scope_count(a.result.scoping), exact.scopes);
  EXPECT_EQ(symbol_count(a.result.scoping), exact.symbols);
  EXPECT_EQ(reference_count(a.result.scoping), exact.references);
}

// The tables are sized from the source length; a tree far denser than its text grows them.
TEST(Statistics, TablesGrowPastTheLengthEstimate) {
  // One character of text keeps the estimate small, while the tree gets 300 blocks.
  Tree t("x");
  constexpr int kBlocks = 300;  // each: { let v; v; w; }
  std::vector<Statement> body;
  for (int i = 0; i < kBlocks; ++i) body.push_back(t.block({t.let("v"), t.expr(t.ref("v")), t.expr(t.ref("w"))}));
  Program p = t.program(script(), {});
  for (Statement s : body) p.body.push(s);
  SemanticStats guess = estimate_from_source_length(p.source_text.len);
  // If the estimate ever reached these sizes, nothing would have to grow and the test would prove
  // nothing, so it stops here.
  ASSERT_LT(guess.scopes, uint32_t(kBlocks));
  ASSERT_LT(guess.symbols, uint32_t(kBlocks));
  ASSERT_LT(guess.references, uint32_t(2 * kBlocks));
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  const Scoping& s = a.result.scoping;
  // One scope for each block, and one more for the root.
  EXPECT_EQ(scope_count(s), uint32_t(kBlocks + 1));
  EXPECT_EQ(symbol_count(s), uint32_t(kBlocks));
  EXPECT_EQ(reference_count(s), uint32_t(2 * kBlocks));
  for (int i = 0; i < kBlocks; ++i) {
    // Block number i declares symbol i and makes two references, v with id 2i and w with id 2i +
    // 1. For i = 3 these are 6 and 7. Rows written before the tables grew must still hold these
    // values afterwards.
    SymbolId v = SymbolId::from_index(uint32_t(i));
    ASSERT_EQ(symbol_resolved_references(s, v).size(), 1u);
    EXPECT_EQ(symbol_resolved_references(s, v)[0], ReferenceId::from_index(uint32_t(2 * i)));
  }
  // w is declared nowhere, so its 300 reads gather under one entry. That list grows as well, and
  // has to keep its order.
  const UnresolvedEntry* w = unresolved_by_name(s).find(HashedName::make(ArenaStr(std::string_view("w"))));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->references.size(), uint32_t(kBlocks));
  for (int i = 0; i < kBlocks; ++i) EXPECT_EQ(w->references[uint32_t(i)], ReferenceId::from_index(uint32_t(2 * i + 1)));
}

}  // namespace
}  // namespace zeq::test

namespace zeq::test {
namespace {

// Each routine that recurses moves to a fresh stack when deep: nesting that never passes
// through a statement or an expression, built without recursion, with and without a node table.
TEST(Builder, DeepTypesAndPatternsFit) {
  // Deep enough that one ordinary call frame for each level would be likely to overflow the stack.
  constexpr int kDepth = 200000;
  for (bool node_table : {false, true}) {
    Tree t("x");
    // type A = x[][]...[];
    auto* leaf_ref = t.make<TSTypeReference>();
    leaf_ref->type_name = TSEntityName::from(t.ref_node("x"));
    TSType array = TSType::from(leaf_ref);
    // Each turn wraps the previous result, so the tree grows outwards from its leaf and no
    // recursion is needed to build it.
    for (int i = 0; i < kDepth; ++i) {
      auto* a = t.make<TSArrayType>();
      a->element_type = array;
      array = TSType::from(a);
    }
    // type B = q.n.n...n;
    TSEntityName chain = TSEntityName::from(t.ref_node("q"));
    // The chain grows to the left: q stays at the very bottom and each level adds one n on the
    // right. The walk has to go down the whole chain to find the one reference.
    for (int i = 0; i < kDepth; ++i) {
      auto* q = t.make<TSQualifiedName>();
      q->left = chain;
      q->right.name = t.name("n");
      chain = TSEntityName::from(q);
    }
    auto* qualified = t.make<TSTypeReference>();
    qualified->type_name = chain;
    // let [[...[v]...]] = w;
    BindingPattern pattern = t.bind("v");
    for (int i = 0; i < kDepth; ++i) {
      auto* a = t.make<ArrayPattern>();
      // The vector gets its arena here, before the push, since its elements are stored there.
      a->elements = ArenaVec<BindingPattern>(t.arena);
      a->elements.push(pattern);
      pattern = BindingPattern::from(a);
    }
    // Built by hand: the span assigner of the test trees recurses.
    Program p;
    p.source_text = ArenaStr(t.source);
    p.source_type = ts_module();
    p.body = ArenaVec<Statement>(t.arena);
    // Each of the three statements goes deep through a different kind of node: array types,
    // qualified names and binding patterns. One routine that lacks the protection is enough to
    // make the test crash.
    p.body.push(t.type_alias("A", array));
    p.body.push(t.type_alias("B", TSType::from(qualified)));
    p.body.push(t.var(VariableKind::Let, {{pattern, t.ref("w")}}));
    Analysis a = analyse(p, node_table);
    EXPECT_EQ(a.invariants, "");
    EXPECT_TRUE(a.result.errors.empty());
    const Scoping& s = a.result.scoping;
    EXPECT_EQ(symbol_count(s), 3u);  // A, B, v
    EXPECT_EQ(reference_count(s), 3u);  // x, q, w
    // The counting pass has to survive the same depth, and must agree with the number of nodes the
    // walk created.
    EXPECT_EQ(a.result.node_count, count_program(p).nodes);
    // x is declared nowhere, so it stays free and keeps the Type flag from its position.
    EXPECT_EQ(get_reference(s, leaf_ref->type_name.as<IdentifierReference>()->reference_id).flags, ReferenceFlags::Type);
  }
}

TEST(Builder, DeepNestingFits) {
  // 50000 nested blocks around one reference, built without recursion.
  Tree t("x");
  // The node is made directly and kept, so that its reference id can be read after the walk
  // without going down through the blocks.
  IdentifierReference* x = t.make<IdentifierReference>();
  x->name = t.name("x");
  Statement inner = t.expr(Expression::from(x));
  constexpr int kDepth = 50000;
  // The same wrapping from the inside out, this time through statements, each of which opens a
  // scope.
  for (int i = 0; i < kDepth; ++i) {
    auto* b = t.make<BlockStatement>();
    b->body = ArenaVec<Statement>(t.arena);
    b->body.push(inner);
    inner = Statement::from(b);
  }
  Program p;
  p.source_text = ArenaStr(t.source);
  p.source_type = module();
  p.body = ArenaVec<Statement>(t.arena);
  p.body.push(inner);
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  // Each block opens one scope, and the root adds one: 50001.
  EXPECT_EQ(scope_count(a.result.scoping), uint32_t(kDepth + 1));
  // Scopes are numbered as they are entered. The root is 0 and the outermost block 1, so the
  // innermost block, where x stands, is 50000.
  EXPECT_EQ(get_reference(a.result.scoping, x->reference_id).scope_id, ScopeId::from_index(kDepth));
  EXPECT_EQ(count_program(p).nodes, a.result.node_count);
}

}  // namespace
}  // namespace zeq::test
