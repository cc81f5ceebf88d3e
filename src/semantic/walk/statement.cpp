// Statements: the program and its statement lists, the statement dispatcher, blocks, loops,
// labels and jumps, and `catch` clauses.
#include <type_traits>

#include "semantic/walk/walk.h"

namespace zeq {

void SemanticWalk::program(Program& p) {
  if (b.node_table && b.node_table->size() != 0) fatal("Program node must be the first node in the AST.");
  enter(p);
  if (b.source_type.is_typescript_definition()) ++b.ambient_depth;
  ScopeFlags flags = ScopeFlags::Top;
  if (b.source_type.is_module() || has_use_strict_directive(p.directives)) flags |= ScopeFlags::StrictMode;
  ScopeId root = add_scope(scoping(), ScopeId::none(), b.current_node_id, flags);
  p.scope_id = root;
  b.current_scope_id = root;
  if (p.hashbang) leaf(*p.hashbang);
  for (Directive& d : p.directives) directive(d);
  statements(p.body);
  resolve_all_references(scoping(), b.pending_references);
  if (checks) [[unlikely]] {
    check_private_names(b);
    check_module_exports(b, p);
    check_import_redeclaration(b);
    if (typescript()) check_export_assignment(b, p.body);
  }
  leave();
  if (b.source_type.is_typescript_definition()) --b.ambient_depth;
}

void SemanticWalk::statement(Statement s) {
  if (stack_low(stack)) [[unlikely]] return on_fresh([this, s] { statement(s); });
  if (too_deep(s)) [[unlikely]] return;
  switch (s.tag) {
    case Statement::BlockStatement: block(*s.as<BlockStatement>()); return;
    case Statement::BreakStatement: jump(*s.as<BreakStatement>()); return;
    case Statement::ContinueStatement: jump(*s.as<ContinueStatement>()); return;
    case Statement::DebuggerStatement: leaf(*s.as<DebuggerStatement>()); return;
    case Statement::DoWhileStatement: {
      DoWhileStatement& n = *s.as<DoWhileStatement>();
      enter(n);
      statement(n.body);
      if (checks) [[unlikely]] check_function_statement_body(b, n.body, false);
      operand(n.test);
      leave();
      return;
    }
    case Statement::EmptyStatement: leaf(*s.as<EmptyStatement>()); return;
    case Statement::ExpressionStatement:
      node_children<&ExpressionStatement::expression>(*s.as<ExpressionStatement>());
      return;
    case Statement::ForInStatement: for_in_of(*s.as<ForInStatement>()); return;
    case Statement::ForOfStatement: for_in_of(*s.as<ForOfStatement>()); return;
    case Statement::ForStatement: {
      ForStatement& n = *s.as<ForStatement>();
      enter(n);
      open_scope(n.scope_id, ScopeFlags::None);
      if (n.init.is_present()) {
        if (n.init.tag == ForInit::VariableDeclaration) {
          variable_declaration(*n.init.as<VariableDeclaration>());
        } else {
          expression(Expression(Expression::Tag(uint8_t(n.init.tag)), n.init.node));
        }
      }
      if (n.test.is_present()) operand(n.test);
      if (n.update.is_present()) operand(n.update);
      statement(n.body);
      if (checks) [[unlikely]] check_function_statement_body(b, n.body, false);
      leave_scope();
      leave();
      return;
    }
    case Statement::IfStatement: {
      IfStatement& n = *s.as<IfStatement>();
      enter(n);
      operand(n.test);
      statement(n.consequent);
      if (checks) [[unlikely]] check_function_statement_body(b, n.consequent, true);
      if (n.alternate.is_present()) {
        statement(n.alternate);
        if (checks) [[unlikely]] check_function_statement_body(b, n.alternate, true);
      }
      leave();
      return;
    }
    case Statement::LabeledStatement: {
      LabeledStatement& n = *s.as<LabeledStatement>();
      enter(n);
      b.labels.push_back(LabelRecord{n.label.name, b.current_node_id, false});
      label_identifier(n.label);
      statement(n.body);
      if (checks) [[unlikely]] {
        check_labeled_statement(b, n);
        check_labeled_function(b, n);
      }
      LabelRecord record = b.labels.back();
      b.labels.pop_back();
      if (!record.used) b.unreferenced_labels.push_back(record.node);
      leave();
      return;
    }
    case Statement::ReturnStatement: node_optional_child<&ReturnStatement::argument>(*s.as<ReturnStatement>()); return;
    case Statement::SwitchStatement: {
      SwitchStatement& n = *s.as<SwitchStatement>();
      enter(n);
      operand(n.discriminant);
      open_scope(n.scope_id, ScopeFlags::None);
      for (SwitchCase& c : n.cases) {
        enter(c);
        if (c.test.is_present()) expression(c.test);
        statements(c.consequent);
        leave();
      }
      leave_scope();
      leave();
      return;
    }
    case Statement::ThrowStatement: node_children<&ThrowStatement::argument>(*s.as<ThrowStatement>()); return;
    case Statement::TryStatement: {
      TryStatement& n = *s.as<TryStatement>();
      enter(n);
      block(*n.block);
      if (n.handler) catch_clause(*n.handler);
      if (n.finalizer) block(*n.finalizer);
      leave();
      return;
    }
    case Statement::WhileStatement: {
      WhileStatement& n = *s.as<WhileStatement>();
      enter(n);
      operand(n.test);
      statement(n.body);
      if (checks) [[unlikely]] check_function_statement_body(b, n.body, false);
      leave();
      return;
    }
    case Statement::WithStatement: {
      WithStatement& n = *s.as<WithStatement>();
      enter(n);
      if (checks) [[unlikely]] check_with_statement(b, n);
      expression(n.object);
      open_scope(n.scope_id, ScopeFlags::With);
      statement(n.body);
      if (checks) [[unlikely]] check_function_statement_body(b, n.body, false);
      leave_scope();
      leave();
      return;
    }
    case Statement::VariableDeclaration: variable_declaration(*s.as<VariableDeclaration>()); return;
    case Statement::FunctionDeclaration: function(*s.as<Function>(), ScopeFlags::Function); return;
    case Statement::ClassDeclaration:
    case Statement::TSTypeAliasDeclaration:
    case Statement::TSInterfaceDeclaration:
    case Statement::TSEnumDeclaration:
    case Statement::TSAmbientModuleDeclaration:
    case Statement::TSNamespaceDeclaration:
    case Statement::TSGlobalAugmentation:
    case Statement::TSImportEqualsDeclaration:
      declaration(Declaration(Declaration::Tag(uint8_t(s.tag)), s.node));
      return;
    case Statement::ImportDeclaration: import_declaration(*s.as<ImportDeclaration>()); return;
    case Statement::ExportAllDeclaration: export_all(*s.as<ExportAllDeclaration>()); return;
    case Statement::ExportDefaultDeclaration: export_default(*s.as<ExportDefaultDeclaration>()); return;
    case Statement::ExportedDeclaration: exported_declaration(*s.as<ExportedDeclaration>()); return;
    case Statement::ExportListDeclaration: export_list(*s.as<ExportListDeclaration>()); return;
    case Statement::ExportFromDeclaration: export_from(*s.as<ExportFromDeclaration>()); return;
    case Statement::TSExportAssignment: export_assignment(*s.as<TSExportAssignment>()); return;
    case Statement::TSNamespaceExportDeclaration: namespace_export(*s.as<TSNamespaceExportDeclaration>()); return;
    default: fatal("statement without a node");
  }
}

template <typename J>
void SemanticWalk::jump(J& n) {
  enter(n);
  if (n.label) {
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
  ScopeId outer = b.current_scope_id;
  open_scope(n.scope_id, ScopeFlags::None);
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
  open_scope(n.scope_id, ScopeFlags::None);
  if (n.left.tag == ForInOfLeft::VariableDeclaration) {
    variable_declaration(*n.left.template as<VariableDeclaration>());
  } else {
    set_write_pending();
    assignment_target(AssignmentTarget(AssignmentTarget::Tag(uint8_t(n.left.tag)), n.left.node));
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
      id.symbol_id = insert_symbol(scoping(), id.span, id.name, declaration_flags(K::CatchIdentifier),
                                   b.current_scope_id, b.current_node_id);
    } else {
      declare_pattern(param.pattern, {PatternMode::CatchPattern, declaration_flags(K::CatchPattern),
                                      declaration_excludes(K::CatchPattern, {})});
    }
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
