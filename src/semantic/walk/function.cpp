// Functions and arrows: their names, scopes, parameters (with their decorators, evaluated
// outside the function) and bodies, and the early resolution of their signatures.
#include "semantic/walk/walk.h"

namespace zeq {

// `flags` are the scope flags of the function's kind (method kinds give their own).
void SemanticWalk::function(Function& f, ScopeFlags flags) {
  enter(f);
  // A counter lets ambient declarations nest. It is lowered again at the end of this routine, so a
  // return added in between would leave it too high.
  if (f.declare) ++b.ambient_depth;
  const bool is_declaration = f.form == FunctionForm::FunctionDeclaration || f.form == FunctionForm::TSDeclareFunction;
  SF symbol_flags = SF::Function;
  if (f.declare) symbol_flags |= SF::Ambient;
  if (f.async || f.generator) symbol_flags |= SF::AsyncOrGenerator;
  // A declaration binds its name in the enclosing scope, which is why this comes before
  // open_scope. `export default function () {}` has no name and skips the block.
  if (is_declaration && f.id) {
    DeclarationContext c;
    c.typescript = typescript();
    // Sloppy code may write `if (x) function f() {}` without a block, and the rules for clashing
    // names differ there. The strictness tested is that of the surrounding code, since the
    // function's own scope isn't open yet.
    c.sloppy_if_body = !current_strict() && parent_kind() == NodeKind::IfStatement;
    ScopeId scope = b.current_scope_id;
    BindingIdentifier& id = *f.id;
    declare_identifier(id, scope, symbol_flags, declaration_excludes(K::FunctionDeclaration, c));
    // This reads the symbol id, so it has to follow the declaration above.
    if (f.no_side_effects) scoping().pure_function_symbols.insert(id.symbol_id);
    // In sloppy JavaScript a plain function in a block, as in `{ function f() {} }`, is also
    // visible as a `var` outside it. Async functions and generators are excluded by the language,
    // and a scope that already holds `var` names needs no hoisting.
    if (!typescript() && !f.async && !f.generator &&
        !has_any(scope_flags(scoping(), scope), ScopeFlags::StrictMode | ScopeFlags::VarScopeMask))
      hoist_block_function(b.binder, scope, id.symbol_id);
  }
  // The directive is looked up ahead of the body because the strict flag must be on the scope when
  // the parameters are declared.
  if (f.body && has_use_strict_directive(f.body->directives)) flags |= ScopeFlags::StrictMode;
  open_scope(f.scope_id, flags);
  // The name of a function expression is visible inside the function alone, so it is declared in
  // the scope just opened.
  if (!is_declaration && f.id) {
    DeclarationContext c;
    c.typescript = typescript();
    declare_identifier(*f.id, b.current_scope_id, symbol_flags | SF::FunctionExpressionName,
                       declaration_excludes(K::FunctionExpressionName, c));
  }
  if (f.id) binding_identifier(*f.id);
  // The signature is resolved before the body is walked, because the body opens no scope of its
  // own. In `function f(a = x) { var x; }` a later lookup could find the body's `x` for the
  // default value.
  uint32_t m = mark();
  if (f.type_parameters) type_parameter_declaration(*f.type_parameters);
  if (f.this_parameter) this_parameter(*f.this_parameter);
  formal_parameters(*f.params);
  if (f.return_type) type_annotation(*f.return_type);
  resolve_early(m);
  // Overloads and ambient functions have no body.
  if (f.body) function_body(*f.body);
  leave_scope();
  if (checks && !typescript()) [[unlikely]] check_function_declaration(b, f);
  if (f.declare) --b.ambient_depth;
  leave();
}

void SemanticWalk::function_body(FunctionBody& body) {
  enter(body);
  for (Directive& d : body.directives) directive(d);
  statements(body.statements);
  leave();
}

void SemanticWalk::this_parameter(ThisParameter& t) {
  enter(t);
  if (t.type_annotation) type_annotation(*t.type_annotation);
  leave();
}

void SemanticWalk::formal_parameters(FormalParameters& params) {
  enter(params);
  DeclarationContext c;
  // Repeated names such as `function f(a, a) {}` are legal only in sloppy code with a simple list.
  // The function's scope is already open, so a "use strict" in its own body counts here.
  c.sloppy_simple_parameter_list =
      (params.kind == ParameterListKind::FunctionParameters || params.kind == ParameterListKind::SignatureParameters) &&
      !current_strict() && is_simple_parameter_list(params);
  PatternDeclaration d{PatternMode::Parameter, declaration_flags(K::Parameter), declaration_excludes(K::Parameter, c)};
  for (FormalParameter& p : params.parameters) {
    enter(p);
    // The names of a parameter are declared before its defaults are visited, and each parameter is
    // finished before the next one begins.
    declare_pattern(p.pattern, d);
    decorators_outside(p.decorators);
    binding_pattern(p.pattern);
    if (p.type_annotation) type_annotation(*p.type_annotation);
    if (p.initializer.is_present()) operand(p.initializer);
    leave();
  }
  // The rest parameter is kept apart from the list. It takes the same steps but can have no
  // initializer.
  if (params.rest) {
    FunctionRestParameter& r = *params.rest;
    enter(r);
    declare_pattern(r.rest.argument, d);
    decorators_outside(r.decorators);
    binding_rest(r.rest);
    if (r.type_annotation) type_annotation(*r.type_annotation);
    leave();
  }
  if (checks) [[unlikely]] check_signature_parameter_names(b, params);
  leave();
}

// Parameter decorators are evaluated outside the function.
void SemanticWalk::decorators_outside(ArenaVec<Decorator>& list) {
  // Leaving early saves the scope lookup for the usual undecorated parameter.
  if (list.empty()) return;
  ScopeId saved = b.current_scope_id;
  ScopeId parent = scope_parent_id(scoping(), saved);
  if (parent.is_none()) fatal("parameter decorators should always be visited from a function scope");
  // Only the current scope id is switched. The function's scope stays open, and the saved id has
  // to be restored before the parameter's pattern is walked.
  b.current_scope_id = parent;
  decorators(list);
  b.current_scope_id = saved;
}

void SemanticWalk::arrow(ArrowFunctionExpression& a) {
  enter(a);
  ScopeFlags flags = ScopeFlags::Function | ScopeFlags::Arrow;
  // An expression body can't hold directives, so only a block body is searched.
  if (a.body.tag == ConciseBody::FunctionBody && has_use_strict_directive(a.body.as<FunctionBody>()->directives))
    flags |= ScopeFlags::StrictMode;
  open_scope(a.scope_id, flags);
  uint32_t m = mark();
  if (a.type_parameters) type_parameter_declaration(*a.type_parameters);
  formal_parameters(*a.params);
  if (a.return_type) type_annotation(*a.return_type);
  resolve_early(m);
  if (a.body.tag == ConciseBody::FunctionBody) {
    function_body(*a.body.as<FunctionBody>());
  } else {
    // In `x => x + 1` the body is the expression itself, with no function body node around it.
    operand(Expression(Expression::Tag(uint8_t(a.body.tag)), a.body.node));
  }
  leave_scope();
  leave();
}

}  // namespace zeq
