/*
 * Checks the rewrite of `graphql` tagged templates into references to generated files, using
 * syntax trees built by hand instead of parsed. A fixture owns the arena, the scope data and the
 * program; a test adds statements, runs the transform once through the tree walker, then inspects
 * the changed nodes, the program body and the scope data. With eager imports the template becomes
 * an identifier and an import goes in front of the body; otherwise it becomes a require call.
 * Slots returned when a statement is added show what replaced the template.
 */
#include <gtest/gtest.h>

#include "parser/stack_runner.h"
#include "relay/relay_transform.h"
#include "traverse/walker.h"

namespace zeq {
namespace {

// Small trees built by hand: a program whose statements are expression statements.
struct Tree {
  // Owns the nodes and copied strings, so pointers handed out by the helpers are good only while
  // the Tree lives.
  Arena arena;
  Scoping scoping;
  Program* program = nullptr;

  Tree() {
    program = arena_new<Program>(arena);
    // The first scope added gets index 0, which the tests rely on when they name the root scope as
    // ScopeId::from_index(0).
    program->scope_id = add_scope(scoping, ScopeId::none(), NodeId::from_index(0), ScopeFlags::Top);
    program->body = ArenaVec<Statement>(arena);
  }

  Expression ident(std::string_view name, Span span = {}) {
    auto* n = arena_new<IdentifierReference>(arena);
    n->span = span;
    // The text is copied into the arena, so the caller's string need not outlive the call, and the
    // hash is computed from that same text.
    n->name = HashedName::make(arena_copy_str(arena, name));
    return Expression::from(n);
  }

  // A template with the given quasis and expressions between them.
  Expression tagged(Expression tag, std::vector<std::string_view> quasis, std::vector<Expression> exprs, Span span) {
    auto* t = arena_new<TaggedTemplateExpression>(arena);
    t->span = span;
    t->tag = tag;
    t->quasi.quasis = ArenaVec<TemplateElement>(arena);
    t->quasi.expressions = ArenaVec<Expression>(arena);
    for (std::string_view q : quasis) {
      TemplateElement e;
      e.raw = arena_copy_str(arena, q);
      t->quasi.quasis.push(e);
    }
    for (Expression e : exprs) t->quasi.expressions.push(e);
    return Expression::from(t);
  }

  // The default span {3, 9} is what the eager import test expects to find again on the replacing
  // identifier.
  Expression graphql(std::vector<std::string_view> quasis, std::vector<Expression> exprs = {}, Span span = {3, 9}) {
    return tagged(ident("graphql"), std::move(quasis), std::move(exprs), span);
  }

  // The returned pointer leads into the arena node, not into the body list, so it stays valid when
  // imports are later inserted ahead of the statement.
  Expression* statement(Expression e) {
    auto* s = arena_new<ExpressionStatement>(arena);
    s->expression = e;
    program->body.push(Statement::from(s));
    return &s->expression;
  }

  std::vector<ZeqDiagnostic> run(RelayOptions options, std::string_view file = "src/A.js") {
    RelayTransform t = new_relay_transform(std::move(options), file);
    // The scope data is moved into the traversal and must be moved back, or the tests would have
    // no symbols and references to look up afterwards.
    auto [back, errors] = traverse_program(t, arena, *program, std::move(scoping));
    scoping = std::move(back);
    return std::move(errors);
  }
};

// Both import helpers require the statement to be an import declaration; import_local also needs a
// first specifier that is a default import.
std::string_view import_path(const Statement& s) {
  return s.as<ImportDeclaration>()->source.value.view();
}
std::string_view import_local(const Statement& s) {
  const ImportDeclaration& d = *s.as<ImportDeclaration>();
  return (*d.specifiers)[0].as<ImportDefaultSpecifier>()->local.name.view();
}

TEST(RelayRewrite, EagerImportReplacesTheTemplate) {
  Tree t;
  Expression* slot = t.statement(t.graphql({"query FooQuery { x }"}));
  EXPECT_TRUE(t.run({}).empty());
  ASSERT_EQ(t.program->body.size(), 2u);
  EXPECT_EQ(import_path(t.program->body[0]), "./__generated__/FooQuery.graphql.js");
  EXPECT_EQ(import_local(t.program->body[0]), "_FooQuery");
  ASSERT_EQ(slot->tag, Expression::IdentifierReference);
  const IdentifierReference& ref = *slot->as<IdentifierReference>();
  EXPECT_EQ(ref.name.view(), "_FooQuery");
  // Identifiers compare by hash as well as by text, so a generated name must carry the hash of its
  // own characters.
  EXPECT_EQ(ref.name.hash, hash_identifier("_FooQuery"));
  EXPECT_EQ(ref.span, (Span{3, 9}));
  // The new symbol is an import binding of the root scope, read once.
  SymbolId sym = (*t.program->body[0].as<ImportDeclaration>()->specifiers)[0].as<ImportDefaultSpecifier>()->local.symbol_id;
  EXPECT_EQ(symbol_flags(t.scoping, sym), SymbolFlags::Import);
  EXPECT_EQ(get_binding(t.scoping, ScopeId::from_index(0), symbol_name(t.scoping, sym)), sym);
  ASSERT_EQ(symbol_resolved_references(t.scoping, sym).size(), 1u);
  const Reference& r = get_reference(t.scoping, ref.reference_id);
  EXPECT_EQ(r.symbol_id, sym);
  EXPECT_EQ(r.scope_id, ScopeId::from_index(0));
  EXPECT_EQ(r.flags, ReferenceFlags::Read);
}

TEST(RelayRewrite, RequireFormAndUnresolvedReference) {
  Tree t;
  Expression* a = t.statement(t.graphql({"query FooQuery { x }"}));
  Expression* b = t.statement(t.graphql({"fragment Bar on User { id }"}));
  RelayOptions o;
  // Turns off imports, so each template becomes require(path), while the language option changes
  // the file ending to ".ts".
  o.eager_es_modules = false;
  o.language = RelayLanguage::TypeScript;
  EXPECT_TRUE(t.run(std::move(o)).empty());
  EXPECT_EQ(t.program->body.size(), 2u);  // no import added
  for (auto [slot, path] : {std::pair{a, "./__generated__/FooQuery.graphql.ts"}, {b, "./__generated__/Bar.graphql.ts"}}) {
    ASSERT_EQ(slot->tag, Expression::CallExpression);
    const CallExpression& call = *slot->as<CallExpression>();
    EXPECT_EQ(call.callee.as<IdentifierReference>()->name.view(), "require");
    ASSERT_EQ(call.arguments.size(), 1u);
    const StringLiteral& lit = *call.arguments[0].as<StringLiteral>();
    EXPECT_EQ(lit.value.view(), path);
    EXPECT_FALSE(lit.raw.has_value());
  }
  // Nothing declares `require`, so both calls must be filed as unresolved references under that
  // one name.
  const UnresolvedEntry* require = unresolved_by_name(t.scoping).find(HashedName::make(ArenaStr("require")));
  ASSERT_NE(require, nullptr);
  EXPECT_EQ(require->references.size(), 2u);
}

// An anonymous query gives no name to build a file path from, so the template stays as it was and
// the diagnostic points at its whole span.
TEST(RelayRewrite, UnnamedTemplateIsReportedAndKept) {
  Tree t;
  Expression* slot = t.statement(t.graphql({"{ viewer { id } }"}, {}, Span{10, 36}));
  std::vector<ZeqDiagnostic> errors = t.run({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].inner->message.view(),
            "`graphql` tagged template must contain a named GraphQL query, mutation, subscription, or fragment");
  ASSERT_EQ(errors[0].inner->labels.size(), 1u);
  EXPECT_EQ(errors[0].inner->labels[0].span, (Span{10, 36}));
  EXPECT_FALSE(errors[0].inner->labels[0].label.has_value());
  EXPECT_FALSE(errors[0].inner->labels[0].primary);
  EXPECT_EQ(slot->tag, Expression::TaggedTemplateExpression);
}

TEST(RelayRewrite, NestedTemplates) {
  // Inside a rewritten template the inner one vanishes with it; inside an unnamed one it is rewritten.
  Tree t;
  Expression inner1 = t.graphql({"fragment Inner on X { y }"});
  t.statement(t.graphql({"query Outer { ", " }"}, {inner1}));
  Expression inner2 = t.graphql({"fragment Kept on X { y }"});
  Expression* unnamed = t.statement(t.graphql({"{ ", " }"}, {inner2}));
  // Only the unnamed outer template reports an error. The body then holds two imports and two
  // statements, with no import for "Inner", whose template went away along with its parent.
  EXPECT_EQ(t.run({}).size(), 1u);
  ASSERT_EQ(t.program->body.size(), 4u);
  EXPECT_EQ(import_local(t.program->body[0]), "_Outer");
  EXPECT_EQ(import_local(t.program->body[1]), "_Kept");
  const TaggedTemplateExpression& kept = *unnamed->as<TaggedTemplateExpression>();
  EXPECT_EQ(kept.quasi.expressions[0].as<IdentifierReference>()->name.view(), "_Kept");
}

// Parentheses around the tag or a near miss in spelling leave the template alone, with no
// diagnostic and no import.
TEST(RelayRewrite, OnlyABareGraphqlTagMatches) {
  Tree t;
  auto* paren = arena_new<ParenthesizedExpression>(t.arena);
  paren->expression = t.ident("graphql");
  Expression* a = t.statement(t.tagged(Expression::from(paren), {"query A { x }"}, {}, {}));
  Expression* b = t.statement(t.tagged(t.ident("graphq"), {"query A { x }"}, {}, {}));
  EXPECT_TRUE(t.run({}).empty());
  EXPECT_EQ(a->tag, Expression::TaggedTemplateExpression);
  EXPECT_EQ(b->tag, Expression::TaggedTemplateExpression);
  EXPECT_EQ(t.program->body.size(), 2u);
}

TEST(RelayRewrite, UniqueNamesAcrossTemplatesAndDeclaredNames) {
  Tree t;
  HashedName declared = HashedName::make(ArenaStr("_FooQuery"));
  // Declared before the run, so the first template already finds its preferred name `_FooQuery`
  // taken.
  insert_symbol(t.scoping, Span{0, 0}, declared, SymbolFlags::BlockScopedVariable, ScopeId::from_index(0),
                NodeId::from_index(0));
  t.statement(t.graphql({"query FooQuery { x }"}));
  t.statement(t.graphql({"query FooQuery { x }"}));
  t.statement(t.graphql({"query FooQuery2 { x }"}));
  t.run({});
  ASSERT_EQ(t.program->body.size(), 6u);
  EXPECT_EQ(import_local(t.program->body[0]), "_FooQuery2");
  EXPECT_EQ(import_local(t.program->body[1]), "_FooQuery3");
  // `_FooQuery2` is taken by the first import, and the trailing digit is treated as a counter: the
  // result is `_FooQuery4`, not `_FooQuery22`. The path below still uses the operation's own name,
  // FooQuery2.
  EXPECT_EQ(import_local(t.program->body[2]), "_FooQuery4");
  EXPECT_EQ(import_path(t.program->body[2]), "./__generated__/FooQuery2.graphql.js");
}

TEST(RelayRewrite, ReferenceInAFunctionRecordsItsScope) {
  Tree t;
  // A child of the root scope, tied to the function node through scope_id, so that the walker can
  // tell the two scopes apart.
  ScopeId fn_scope = add_scope(t.scoping, ScopeId::from_index(0), NodeId::from_index(0), ScopeFlags::Function);
  auto* fn = arena_new<Function>(t.arena);
  fn->scope_id = fn_scope;
  fn->params = arena_new<FormalParameters>(t.arena);
  fn->body = arena_new<FunctionBody>(t.arena);
  auto* s = arena_new<ExpressionStatement>(t.arena);
  s->expression = t.graphql({"query InFn { x }"});
  fn->body->statements = ArenaVec<Statement>(t.arena);
  fn->body->statements.push(Statement::from(s));
  t.statement(Expression::from(fn));
  t.run({});
  const IdentifierReference& ref = *s->expression.as<IdentifierReference>();
  // The import binding sits in the root scope, but the reference must record the scope where it is
  // used.
  EXPECT_EQ(get_reference(t.scoping, ref.reference_id).scope_id, fn_scope);
}

TEST(Walker, DeepNestingGrowsTheAncestry) {
  Tree t;
  Expression e = t.graphql({"query Deep { x }"});
  // Buries the template under 10000 parentheses, so the walker must keep a very long chain of
  // ancestors.
  for (int i = 0; i < 10000; ++i) {
    auto* p = arena_new<ParenthesizedExpression>(t.arena);
    p->expression = e;
    e = Expression::from(p);
  }
  t.statement(e);
  // The driver walks on its large stack too (sanitizer frames are several times larger).
  std::vector<ZeqDiagnostic> errors;
  run_on_large_stack([&] { errors = t.run({}); });
  EXPECT_TRUE(errors.empty());
  // The import next to the statement proves that the walk reached the innermost node.
  EXPECT_EQ(t.program->body.size(), 2u);
}

}  // namespace
}  // namespace zeq
