// Statements: the program and its statement lists, the statement dispatcher, blocks, loops,
// labels and jumps, and `catch` clauses.
#include <type_traits>

#include "semantic/walk/walk.h"

namespace zeq {

void SemanticWalk::program(Program& p) {
  // record_node makes the first row of the table its own parent, so the program has to find the
  // table empty to become the root.
  if (b.node_table && b.node_table->size() != 0) fatal("Program node must be the first node in the AST.");
  enter(p);
  if (b.source_type.is_typescript_definition()) ++b.ambient_depth;
  ScopeFlags flags = ScopeFlags::Top;
  // Module code is strict without any directive. Setting StrictMode on the root is enough for the
  // whole program, because open_scope copies that flag from parent to child.
  if (b.source_type.is_module() || has_use_strict_directive(p.directives)) flags |= ScopeFlags::StrictMode;
  // The root is added by hand because open_scope reads the flags of a parent scope, and none
  // exists yet. No leave_scope matches it: the root is still the current scope when the walk ends.
  ScopeId root = add_scope(scoping(), ScopeId::none(), b.current_node_id, flags);
  p.scope_id = root;
  b.current_scope_id = root;
  if (p.hashbang) leaf(*p.hashbang);
  for (Directive& d : p.directives) directive(d);
  statements(p.body);
  // Resolution waits until the body has been walked, since a name may be used before its
  // declaration, as in `f(); function f() {}`.
  if (queue_references) resolve_all_references(scoping(), b.pending_references);
  // These checks look at the program as a whole, so they come after the last statement and after
  // resolution, while the Program node is still entered.
  if (checks) [[unlikely]] {
    check_private_names(b);
    check_module_exports(b, p);
    check_import_redeclaration(b);
    if (typescript()) check_export_assignment(b, p.body);
  }
  leave();
  if (b.source_type.is_typescript_definition()) --b.ambient_depth;
}

// As with expressions, every case that visits children is a routine of its own, reached by a
// jump.
void SemanticWalk::statement(Statement s) {
  // One cold exit serves two limits: the native stack running low and the ancestry holding
  // kMaxTreeDepth entries. statement_at_limit tells them apart.
  if (stack_low(stack) || !shallow()) [[unlikely]] return statement_at_limit(s);
  switch (s.tag) {
    case Statement::BlockStatement: return block(*s.as<BlockStatement>());
    case Statement::BreakStatement: return jump(*s.as<BreakStatement>());
    case Statement::ContinueStatement: return jump(*s.as<ContinueStatement>());
    case Statement::DebuggerStatement: leaf(*s.as<DebuggerStatement>()); return;
    case Statement::DoWhileStatement: return do_while_statement(*s.as<DoWhileStatement>());
    case Statement::EmptyStatement: leaf(*s.as<EmptyStatement>()); return;
    case Statement::ExpressionStatement:
      return children_of<&ExpressionStatement::expression>(*s.as<ExpressionStatement>());
    case Statement::ForInStatement: return for_in_of(*s.as<ForInStatement>());
    case Statement::ForOfStatement: return for_in_of(*s.as<ForOfStatement>());
    case Statement::ForStatement: return for_statement(*s.as<ForStatement>());
    case Statement::IfStatement: return if_statement(*s.as<IfStatement>());
    case Statement::LabeledStatement: return labeled_statement(*s.as<LabeledStatement>());
    case Statement::ReturnStatement: return return_statement(*s.as<ReturnStatement>());
    case Statement::SwitchStatement: return switch_statement(*s.as<SwitchStatement>());
    case Statement::ThrowStatement: return children_of<&ThrowStatement::argument>(*s.as<ThrowStatement>());
    case Statement::TryStatement: return try_statement(*s.as<TryStatement>());
    case Statement::WhileStatement: return while_statement(*s.as<WhileStatement>());
    case Statement::WithStatement: return with_statement(*s.as<WithStatement>());
    case Statement::VariableDeclaration: return variable_declaration(*s.as<VariableDeclaration>());
    case Statement::FunctionDeclaration: return function(*s.as<Function>(), ScopeFlags::Function);
    case Statement::ClassDeclaration:
    case Statement::TSTypeAliasDeclaration:
    case Statement::TSInterfaceDeclaration:
    case Statement::TSEnumDeclaration:
    case Statement::TSAmbientModuleDeclaration:
    case Statement::TSNamespaceDeclaration:
    case Statement::TSGlobalAugmentation:
    case Statement::TSImportEqualsDeclaration:
      // The tag number is carried over unchanged, so Statement and Declaration must give these
      // kinds equal numbers.
      return declaration(Declaration(Declaration::Tag(uint8_t(s.tag)), s.node));
    case Statement::ImportDeclaration: return import_declaration(*s.as<ImportDeclaration>());
    case Statement::ExportAllDeclaration: return export_all(*s.as<ExportAllDeclaration>());
    case Statement::ExportDefaultDeclaration: return export_default(*s.as<ExportDefaultDeclaration>());
    case Statement::ExportedDeclaration: return exported_declaration(*s.as<ExportedDeclaration>());
    case Statement::ExportListDeclaration: return export_list(*s.as<ExportListDeclaration>());
    case Statement::ExportFromDeclaration: return export_from(*s.as<ExportFromDeclaration>());
    case Statement::TSExportAssignment: return export_assignment(*s.as<TSExportAssignment>());
    case Statement::TSNamespaceExportDeclaration: return namespace_export(*s.as<TSNamespaceExportDeclaration>());
    default: fatal("statement without a node");
  }
}

// The stack is tested first. The statement re-entered on a fresh stack goes through both tests
// again, so switching stacks does not bypass the depth limit. With 399999 nodes entered a
// statement is still visited; with 400000 the error is reported, once per walk, and the statement
// is skipped with everything below it.
void SemanticWalk::statement_at_limit(Statement s) {
  if (stack_low(stack)) return on_fresh([this, s] { statement(s); });
  if (too_deep(s)) return;
  statement(s);
}

void SemanticWalk::do_while_statement(DoWhileStatement& n) {
  enter(n);
  // The body comes before the test, as in the source, so that node ids follow source order.
  statement(n.body);
  if (checks) [[unlikely]] check_function_statement_body(b, n.body, false);
  operand(n.test);
  leave();
}

void SemanticWalk::for_statement(ForStatement& n) {
  enter(n);
  // The scope opens before the initializer, so the `i` of `for (let i = 0; ...)` belongs to the
  // loop and is visible to the test, the update and the body.
  open_scope(n.scope_id, ScopeFlags::None);
  if (n.init.is_present()) {
    if (n.init.tag == ForInit::VariableDeclaration) {
      variable_declaration(*n.init.as<VariableDeclaration>());
    } else {
      // ForInit shares its expression tag numbers with Expression, which makes this cast valid.
      expression(Expression(Expression::Tag(uint8_t(n.init.tag)), n.init.node));
    }
  }
  if (n.test.is_present()) operand(n.test);
  if (n.update.is_present()) operand(n.update);
  statement(n.body);
  if (checks) [[unlikely]] check_function_statement_body(b, n.body, false);
  leave_scope();
  leave();
}

void SemanticWalk::if_statement(IfStatement& n) {
  enter(n);
  operand(n.test);
  statement(n.consequent);
  // The last argument is true for the two arms of an `if`, where sloppy-mode JavaScript accepts a
  // bare function declaration, and false for the bodies of loops and `with`.
  if (checks) [[unlikely]] check_function_statement_body(b, n.consequent, true);
  if (n.alternate.is_present()) {
    statement(n.alternate);
    if (checks) [[unlikely]] check_function_statement_body(b, n.alternate, true);
  }
  leave();
}

void SemanticWalk::labeled_statement(LabeledStatement& n) {
  enter(n);
  // The label is pushed before the body is walked, so that a `break` or `continue` inside can find
  // it and set `used`. The id stored is that of the labeled statement, which has just been
  // entered.
  b.labels.push_back(LabelRecord{n.label.name, b.current_node_id, false});
  label_identifier(n.label);
  statement(n.body);
  // The checks run while this label is still on the stack.
  if (checks) [[unlikely]] {
    check_labeled_statement(b, n);
    check_labeled_function(b, n);
  }
  // Labeled statements nested in the body have popped their own records by now, so the last record
  // is this one again, with `used` as the jumps left it.
  LabelRecord record = b.labels.back();
  b.labels.pop_back();
  if (!record.used) b.unreferenced_labels.push_back(record.node);
  leave();
}

void SemanticWalk::return_statement(ReturnStatement& n) { node_optional_child<&ReturnStatement::argument>(n); }

void SemanticWalk::switch_statement(SwitchStatement& n) {
  enter(n);
  operand(n.discriminant);
  // The discriminant is walked in the outer scope. All cases share the one scope opened here, so
  // `let x` in two cases of the same switch collides.
  open_scope(n.scope_id, ScopeFlags::None);
  for (SwitchCase& c : n.cases) {
    enter(c);
    // `default` has no test.
    if (c.test.is_present()) expression(c.test);
    statements(c.consequent);
    leave();
  }
  leave_scope();
  leave();
}

void SemanticWalk::try_statement(TryStatement& n) {
  enter(n);
  block(*n.block);
  if (n.handler) catch_clause(*n.handler);
  if (n.finalizer) block(*n.finalizer);
  leave();
}

void SemanticWalk::while_statement(WhileStatement& n) {
  enter(n);
  operand(n.test);
  statement(n.body);
  if (checks) [[unlikely]] check_function_statement_body(b, n.body, false);
  leave();
}

void SemanticWalk::with_statement(WithStatement& n) {
  enter(n);
  if (checks) [[unlikely]] check_with_statement(b, n);
  expression(n.object);
  // The object is walked before the With scope opens, because it is evaluated outside the scope
  // that it provides.
  open_scope(n.scope_id, ScopeFlags::With);
  statement(n.body);
  if (checks) [[unlikely]] check_function_statement_body(b, n.body, false);
  leave_scope();
  leave();
}

template <typename J>
void SemanticWalk::jump(J& n) {
  enter(n);
  if (n.label) {
    // The search runs from the innermost label outwards and stops at the first match, so only the
    // nearest label of that name counts as used. With two labels `i` takes the values 1 and 0;
    // with none the loop does not start.
    for (size_t i = b.labels.size(); i-- > 0;) {
      if (is_same_identifier(b.labels[i].name, n.label->name)) {
        b.labels[i].used = true;
        break;
      }
    }
    label_identifier(*n.label);
  }
  if (checks) [[unlikely]] {
    if constexpr (std::is_same_v<J, BreakStatement>) check_break(b, n);
    else check_continue(b, n);
  }
  leave();
}

void SemanticWalk::block(BlockStatement& n) {
  enter(n);
  // Saved first, because open_scope replaces the current scope.
  ScopeId outer = b.current_scope_id;
  open_scope(n.scope_id, ScopeFlags::None);
  // This holds for the body of a `catch` with a parameter: catch_clause declares the names in its
  // own scope and then calls block. Blocks nested deeper do not match, since open_scope passes on
  // StrictMode but not CatchClause. `catch {}` leaves the outer scope without bindings and skips
  // the step. It runs before the statements, so before the body declares anything.
  if (has_any(scope_flags(scoping(), outer), ScopeFlags::CatchClause) && !scope_bindings(scoping(), outer).empty())
    take_over_bindings(scoping(), outer, n.scope_id);
  statements(n.body);
  leave_scope();
  leave();
}

template <typename F>
void SemanticWalk::for_in_of(F& n) {
  enter(n);
  if (checks) [[unlikely]] {
    constexpr bool of = std::is_same_v<F, ForOfStatement>;
    if constexpr (of) check_for_of_head(b, n);
    else check_for_in_head(b, n);
    check_for_head_annotations(b, n.left, of);
  }
  // The scope covers the right side as well as the head and the body: in `for (const x of x)` the
  // second `x` is looked up from inside the loop's scope.
  open_scope(n.scope_id, ScopeFlags::None);
  if (n.left.tag == ForInOfLeft::VariableDeclaration) {
    variable_declaration(*n.left.template as<VariableDeclaration>());
  } else {
    // A head without a declaration, as in `for (x of xs)`, assigns to an existing target, so its
    // reference has to be recorded as a write.
    set_write_pending();
    assignment_target(AssignmentTarget(AssignmentTarget::Tag(uint8_t(n.left.tag)), n.left.node));
    // A target may leave the flag unconsumed; without this reset the first name on the right side
    // could be recorded as a write.
    b.pending_reference_flags = RF::None;
  }
  operand(n.right);
  statement(n.body);
  if (checks) [[unlikely]] check_function_statement_body(b, n.body, false);
  leave_scope();
  leave();
}

void SemanticWalk::catch_clause(CatchClause& n) {
  enter(n);
  open_scope(n.scope_id, ScopeFlags::CatchClause);
  if (n.param) {
    CatchParameter& param = *n.param;
    enter(param);
    if (param.pattern.tag == BindingPattern::BindingIdentifier) {
      BindingIdentifier& id = *param.pattern.as<BindingIdentifier>();
      // A single name goes into a scope opened just above, where nothing can collide, so it is
      // inserted without the redeclaration test. A pattern can repeat a name, as in `catch ([a,
      // a])`, and is therefore declared with excludes.
      id.symbol_id = insert_symbol(scoping(), id.span, id.name, declaration_flags(K::CatchIdentifier),
                                   b.current_scope_id, b.current_node_id);
    } else {
      declare_pattern(param.pattern, {PatternMode::CatchPattern, declaration_flags(K::CatchPattern),
                                      declaration_excludes(K::CatchPattern, {})});
    }
    // Remembers the length of the reference queue. resolve_early then handles the references added
    // since, such as `b` in `catch ({ a = b })`, while the catch scope is current and before block
    // passes that scope to take_over_bindings.
    uint32_t m = mark();
    binding_pattern(param.pattern);
    if (param.type_annotation) type_annotation(*param.type_annotation);
    resolve_early(m);
    leave();
  }
  block(*n.body);
  leave_scope();
  leave();
}

}  // namespace zeq
