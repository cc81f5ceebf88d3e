#include "semantic/builder.h"

#include <string>

#include "base/fatal.h"
#include "parser/stack_runner.h"
#include "semantic/module_instance.h"

namespace zeq {

namespace {

using RF = ReferenceFlags;
using SF = SymbolFlags;
using K = DeclarationKind;

constexpr std::string_view kUseStrict = "use strict";

bool directives_use_strict(const ArenaVec<Directive>& directives) {
  for (const Directive& d : directives)
    if (d.directive.view() == kUseStrict) return true;
  return false;
}

bool is_simple_parameter_list(const FormalParameters& params) {
  if (params.rest != nullptr) return false;
  for (const FormalParameter& p : params.parameters)
    if (p.pattern.tag != BindingPattern::BindingIdentifier || p.initializer.is_present()) return false;
  return true;
}

// Looks through parentheses and the TypeScript wrappers.
const IdentifierReference* identifier_through_wrappers(Expression e) {
  for (;;) {
    switch (e.tag) {
      case Expression::IdentifierReference: return e.as<IdentifierReference>();
      case Expression::ParenthesizedExpression: e = e.as<ParenthesizedExpression>()->expression; break;
      case Expression::TSAsExpression: e = e.as<TSAsExpression>()->expression; break;
      case Expression::TSSatisfiesExpression: e = e.as<TSSatisfiesExpression>()->expression; break;
      case Expression::TSNonNullExpression: e = e.as<TSNonNullExpression>()->expression; break;
      case Expression::TSInstantiationExpression: e = e.as<TSInstantiationExpression>()->expression; break;
      case Expression::TSTypeAssertion: e = e.as<TSTypeAssertion>()->expression; break;
      default: return nullptr;
    }
  }
}

bool is_member_tag(uint8_t tag) { return tag >= 48 && tag <= 50; }

// Deepest tree the later stages are given. Nesting the parser counts stays far below it (a few
// tree levels per counted level), but chains of members, calls and operators are read in loops
// and nest one level per link; the walker and printer recurse once per level.
inline constexpr uint32_t kMaxTreeDepth = 400000;

struct Walk {
  SemanticBuilder& b;
  const bool node_table;
  StackBudget stack;
  bool too_deep_reported = false;

  // The depth of the walk is the number of entered nodes, the height of the ancestry.
  [[gnu::always_inline]] bool shallow() const {
    return size_t(b.ancestry.top - b.ancestry.start) < kMaxTreeDepth;
  }

  // True (after reporting once) when the walk is as deep as a tree may be. The span is only
  // worked out for the report.
  template <typename Node>
  [[gnu::always_inline]] bool too_deep(Node n) {
    if (shallow()) [[likely]] return false;
    report_too_deep(get_span(n));
    return true;
  }

  [[gnu::noinline]] void report_too_deep(Span span) {
    if (too_deep_reported) return;
    too_deep_reported = true;
    Span at{span.start, span.start < span.end ? span.start + 1 : span.end};
    push_semantic_error(b, set_span_label(new_error("Maximum nesting depth exceeded"), at));
  }

  // Each routine that recurses checks this before anything else and re-enters itself on a fresh
  // stack when the frames have used up their budget.
  template <typename F>
  [[gnu::noinline]] void on_fresh(F f) {
    on_fresh_stack(stack, [&] {
      f();
      return true;
    });
  }

  Scoping& scoping() { return b.binder.scoping; }
  bool typescript() const { return b.source_type.is_typescript(); }
  bool current_strict() { return has_any(scope_flags(scoping(), b.current_scope_id), ScopeFlags::StrictMode); }

  // ------------------------------------------------------------ nodes and scopes

  template <typename T>
  [[gnu::always_inline]] void enter(T& node) {
    enter_kind(node_kind_of<T>, &node, node.node_id);
  }

  // A class's `implements` or an interface's `extends` entry: a type reference with arguments.
  template <typename Heritage>
  void heritage(Heritage& h) {
    enter(h);
    b.pending_reference_flags = RF::Type;
    entity_name(h.expression);
    b.pending_reference_flags = RF::None;
    if (h.type_arguments) type_arguments(*h.type_arguments);
    leave();
  }

  [[gnu::always_inline]] NodeId next_node_id() {
    uint32_t index = b.node_count;
    if (index == 0xFFFFFFFFu) [[unlikely]] fatal("index_vec index overflow");
    b.node_count = index + 1;
    return NodeId::from_index(index);
  }

  [[gnu::noinline]] void record_node(NodeKind kind, void* node, NodeId id, NodeId parent) {
    NodeTable& t = *b.node_table;
    t.kinds.push_back(kind);
    t.nodes.push_back(node);
    t.scope_ids.push_back(b.current_scope_id);
    t.parent_ids.push_back(t.kinds.size() == 1 ? id : parent);
    t.flags.push_back(0);
  }

  [[gnu::always_inline]] void enter_kind(NodeKind kind, void* node, NodeId& cell) {
    NodeId id = next_node_id();
    cell = id;
    NodeId parent = b.current_node_id;
    b.current_node_id = id;
    if (node_table) [[unlikely]] record_node(kind, node, id, parent);
    Stack<NodeEntry>& a = b.ancestry;
    if (a.top == a.end) [[unlikely]] {
      a.push(NodeEntry{kind, parent, node});
      return;
    }
    *a.top++ = NodeEntry{kind, parent, node};
  }

  // Every leave pairs with an enter, so the ancestry holds the entry being left.
  [[gnu::always_inline]] void leave() {
    Stack<NodeEntry>& a = b.ancestry;
    ZEQ_ASSERT(a.top != a.start, "pop from an empty stack");
    b.current_node_id = (--a.top)->parent;
  }

  // A node without children: numbered (and recorded) without becoming the current node, since
  // nothing asks for its ancestry.
  template <typename T>
  [[gnu::always_inline]] NodeId leaf(T& node) {
    NodeId id = next_node_id();
    node.node_id = id;
    if (node_table) [[unlikely]] record_node(node_kind_of<T>, &node, id, b.current_node_id);
    return id;
  }

  // The common shape of a node: enter it, visit the named children in field order, leave.
  template <auto... Children, typename N>
  [[gnu::always_inline]] void node_children(N& n) {
    enter(n);
    (child(n.*Children), ...);
    leave();
  }
  template <auto Child, typename N>
  [[gnu::always_inline]] void node_optional_child(N& n) {
    enter(n);
    if ((n.*Child).is_present()) child(n.*Child);
    leave();
  }
  void child(Expression e) { operand(e); }
  void child(Statement s) { statement(s); }
  void child(TSType t) { ts_type(t); }
  void child(const ArenaVec<Expression>& list) {
    for (Expression e : list) operand(e);
  }
  void child(const ArenaVec<TSType>& list) {
    for (TSType t : list) ts_type(t);
  }

  void open_scope(ScopeId& cell, ScopeFlags flags) {
    ScopeId parent = b.current_scope_id;
    flags |= scope_flags(scoping(), parent) & ScopeFlags::StrictMode;
    ScopeId id = add_scope(scoping(), parent, b.current_node_id, flags);
    cell = id;
    b.current_scope_id = id;
  }

  void leave_scope() {
    ScopeId id = b.current_scope_id;
    ScopeId parent = scope_parent_id(scoping(), id);
    if (parent.is_none()) return;
    if (has_any(scope_flags(scoping(), id), ScopeFlags::DirectEval))
      set_scope_flags(scoping(), parent, scope_flags(scoping(), parent) | ScopeFlags::DirectEval);
    b.current_scope_id = parent;
  }

  // The kind of the current node's parent; without a node table it is the entry below the top.
  NodeKind parent_kind() {
    if (node_table) [[unlikely]] return parent_entry(b).kind;
    const Stack<NodeEntry>& a = b.ancestry;
    ZEQ_ASSERT(a.top != a.start, "the ancestry is empty");
    return a.top - a.start == 1 ? a.start[0].kind : a.top[-2].kind;
  }

  // ------------------------------------------------------------ declarations

  // Collisions are rare: the check is inline, the report is not.
  [[gnu::always_inline]] void report_redeclarations() {
    if (!b.binder.redeclaration_reports.empty()) [[unlikely]] push_redeclaration_errors();
  }

  [[gnu::noinline]] void push_redeclaration_errors() {
    for (RedeclarationReport& r : b.binder.redeclaration_reports) {
      std::string message = "Identifier `" + r.name + "` has already been declared";
      std::string here = "`" + r.name + "` has already been declared here";
      push_semantic_error(b, set_labels(new_error_owned(std::move(message)), labeled_span(std::move(here), r.first),
                                        labeled_span(std::string("It can not be redeclared here"), r.second)));
    }
    b.binder.redeclaration_reports.clear();
  }

  SymbolId declare(ScopeId scope, Span span, const HashedName& name, SF flags, SF excludes) {
    SymbolId id = declare_symbol(b.binder, scope, span, name, flags, excludes, b.current_node_id);
    report_redeclarations();
    return id;
  }

  void declare_identifier(BindingIdentifier& id, ScopeId scope, SF flags, SF excludes) {
    id.symbol_id = declare(scope, id.span, id.name, flags, excludes);
  }

  // How the names of a pattern are declared.
  enum class PatternMode : uint8_t { Var, Lexical, Parameter, CatchPattern };

  struct PatternDeclaration {
    PatternMode mode;
    SF flags;
    SF excludes;
  };

  void declare_pattern_name(BindingIdentifier& id, const PatternDeclaration& d) {
    if (d.mode == PatternMode::Var) {
      id.symbol_id = declare_var(b.binder, b.current_scope_id, id.span, id.name, d.flags, b.current_node_id);
      report_redeclarations();
    } else {
      declare_identifier(id, b.current_scope_id, d.flags, d.excludes);
    }
  }

  void declare_pattern(BindingPattern p, const PatternDeclaration& d) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([this, p, &d] { declare_pattern(p, d); });
    switch (p.tag) {
      case BindingPattern::BindingIdentifier: declare_pattern_name(*p.as<BindingIdentifier>(), d); break;
      case BindingPattern::ObjectPattern: {
        ObjectPattern& o = *p.as<ObjectPattern>();
        for (BindingProperty& prop : o.properties) declare_pattern(prop.value, d);
        if (o.rest) declare_pattern(o.rest->argument, d);
        break;
      }
      case BindingPattern::ArrayPattern: {
        ArrayPattern& a = *p.as<ArrayPattern>();
        for (BindingPattern e : a.elements)
          if (e.is_present()) declare_pattern(e, d);
        if (a.rest) declare_pattern(a.rest->argument, d);
        break;
      }
      case BindingPattern::AssignmentPattern: declare_pattern(p.as<AssignmentPattern>()->left, d); break;
      default: fatal("binding pattern without a node");
    }
  }

  // ------------------------------------------------------------ references

  void reference(IdentifierReference& id) {
    NodeId node = leaf(id);
    RF flags = b.pending_reference_flags == RF::None ? RF::Read : b.pending_reference_flags;
    b.pending_reference_flags = RF::None;
    ReferenceId r = create_reference(scoping(), node, b.current_scope_id, SymbolId::none(), flags);
    b.pending_references.push_back(PendingReference{id.name, r, b.current_scope_id});
    id.reference_id = r;
  }

  uint32_t mark() const { return uint32_t(b.pending_references.size()); }
  void resolve_early(uint32_t m) { resolve_references_early(scoping(), b.pending_references, m, b.current_scope_id); }

  void set_write_pending() {
    if (!has_any(b.pending_reference_flags, RF::Write)) b.pending_reference_flags = RF::Write;
  }

  // ------------------------------------------------------------ program

  void program(Program& p) {
    if (b.node_table && b.node_table->size() != 0) fatal("Program node must be the first node in the AST.");
    enter(p);
    if (b.source_type.is_typescript_definition()) ++b.ambient_depth;
    ScopeFlags flags = ScopeFlags::Top;
    if (b.source_type.is_module() || directives_use_strict(p.directives)) flags |= ScopeFlags::StrictMode;
    ScopeId root = add_scope(scoping(), ScopeId::none(), b.current_node_id, flags);
    p.scope_id = root;
    b.current_scope_id = root;
    if (p.hashbang) leaf(*p.hashbang);
    for (Directive& d : p.directives) directive(d);
    statements(p.body);
    resolve_all_references(scoping(), b.pending_references);
    leave();
    if (b.source_type.is_typescript_definition()) --b.ambient_depth;
  }

  void directive(Directive& d) {
    enter(d);
    leaf(d.expression);
    leave();
  }

  // The walk waits on each node's first touch: the next entry of a list is fetched while the
  // current one is visited.
  template <typename List>
  [[gnu::always_inline]] static void prefetch_next(const List& list, uint32_t i) {
    if (i + 1 < list.len) __builtin_prefetch(list.ptr[i + 1].node);
  }

  void statements(ArenaVec<Statement>& list) {
    for (uint32_t i = 0; i < list.len; ++i) {
      prefetch_next(list, i);
      statement(list.ptr[i]);
    }
  }

  // ------------------------------------------------------------ statements

  void statement(Statement s) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([this, s] { statement(s); });
    if (too_deep(s)) [[unlikely]] return;
    switch (s.tag) {
      case Statement::BlockStatement: block(*s.as<BlockStatement>()); return;
      case Statement::BreakStatement: jump(*s.as<BreakStatement>()); return;
      case Statement::ContinueStatement: jump(*s.as<ContinueStatement>()); return;
      case Statement::DebuggerStatement: leaf(*s.as<DebuggerStatement>()); return;
      case Statement::DoWhileStatement:
        node_children<&DoWhileStatement::body, &DoWhileStatement::test>(*s.as<DoWhileStatement>());
        return;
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
        leave_scope();
        leave();
        return;
      }
      case Statement::IfStatement: {
        IfStatement& n = *s.as<IfStatement>();
        enter(n);
        operand(n.test);
        statement(n.consequent);
        if (n.alternate.is_present()) statement(n.alternate);
        leave();
        return;
      }
      case Statement::LabeledStatement: {
        LabeledStatement& n = *s.as<LabeledStatement>();
        enter(n);
        b.labels.push_back(LabelRecord{n.label.name, b.current_node_id, false});
        leaf(n.label);
        statement(n.body);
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
      case Statement::WhileStatement:
        node_children<&WhileStatement::test, &WhileStatement::body>(*s.as<WhileStatement>());
        return;
      case Statement::WithStatement: {
        WithStatement& n = *s.as<WithStatement>();
        enter(n);
        expression(n.object);
        open_scope(n.scope_id, ScopeFlags::With);
        statement(n.body);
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
      case Statement::ExportAllDeclaration: {
        ExportAllDeclaration& n = *s.as<ExportAllDeclaration>();
        enter(n);
        if (n.exported) module_export_name(*n.exported);
        leaf(n.source);
        if (n.with_clause) with_clause(*n.with_clause);
        leave();
        return;
      }
      case Statement::ExportDefaultDeclaration: export_default(*s.as<ExportDefaultDeclaration>()); return;
      case Statement::ExportedDeclaration: {
        ExportedDeclaration& n = *s.as<ExportedDeclaration>();
        enter(n);
        declaration(n.declaration);
        leave();
        return;
      }
      case Statement::ExportListDeclaration: {
        ExportListDeclaration& n = *s.as<ExportListDeclaration>();
        enter(n);
        for (ExportSpecifier& specifier : n.specifiers) {
          enter(specifier);
          if (specifier.local.tag == ModuleExportName::IdentifierReference) {
            bool type_only = n.export_kind == ValueOrType::Type || specifier.export_kind == ValueOrType::Type;
            b.pending_reference_flags = type_only ? RF::Type : RF::Read | RF::Type;
          }
          module_export_name(specifier.local);
          b.pending_reference_flags = RF::None;
          module_export_name(specifier.exported);
          leave();
        }
        leave();
        return;
      }
      case Statement::ExportFromDeclaration: {
        ExportFromDeclaration& n = *s.as<ExportFromDeclaration>();
        enter(n);
        for (ExportSpecifier& specifier : n.specifiers) {
          enter(specifier);
          module_export_name(specifier.local);
          module_export_name(specifier.exported);
          leave();
        }
        leaf(n.source);
        if (n.with_clause) with_clause(*n.with_clause);
        leave();
        return;
      }
      case Statement::TSExportAssignment: {
        TSExportAssignment& n = *s.as<TSExportAssignment>();
        enter(n);
        if (n.expression.tag == Expression::IdentifierReference) b.pending_reference_flags = RF::Read | RF::Type;
        expression(n.expression);
        b.pending_reference_flags = RF::None;
        leave();
        return;
      }
      case Statement::TSNamespaceExportDeclaration: {
        TSNamespaceExportDeclaration& n = *s.as<TSNamespaceExportDeclaration>();
        enter(n);
        leaf(n.id);
        leave();
        return;
      }
      default: fatal("statement without a node");
    }
  }

  template <typename J>
  void jump(J& n) {
    enter(n);
    if (n.label) {
      for (size_t i = b.labels.size(); i-- > 0;) {
        if (is_same_identifier(b.labels[i].name, n.label->name)) {
          b.labels[i].used = true;
          break;
        }
      }
      leaf(*n.label);
    }
    leave();
  }

  void block(BlockStatement& n) {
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
  void for_in_of(F& n) {
    enter(n);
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
    leave_scope();
    leave();
  }

  void catch_clause(CatchClause& n) {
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

  // ------------------------------------------------------------ declarations

  void declaration(Declaration d) {
    switch (d.tag) {
      case Declaration::VariableDeclaration: variable_declaration(*d.as<VariableDeclaration>()); return;
      case Declaration::FunctionDeclaration: function(*d.as<Function>(), ScopeFlags::Function); return;
      case Declaration::ClassDeclaration: class_node(*d.as<Class>()); return;
      case Declaration::TSTypeAliasDeclaration: type_alias(*d.as<TSTypeAliasDeclaration>()); return;
      case Declaration::TSInterfaceDeclaration: interface(*d.as<TSInterfaceDeclaration>()); return;
      case Declaration::TSEnumDeclaration: enum_declaration(*d.as<TSEnumDeclaration>()); return;
      case Declaration::TSAmbientModuleDeclaration: ambient_module(*d.as<TSAmbientModuleDeclaration>()); return;
      case Declaration::TSNamespaceDeclaration: namespace_declaration(*d.as<TSNamespaceDeclaration>()); return;
      case Declaration::TSGlobalAugmentation: global_augmentation(*d.as<TSGlobalAugmentation>()); return;
      case Declaration::TSImportEqualsDeclaration: import_equals(*d.as<TSImportEqualsDeclaration>()); return;
      default: fatal("declaration without a node");
    }
  }

  void variable_declaration(VariableDeclaration& n) {
    enter(n);
    if (n.declare) ++b.ambient_depth;
    for (VariableDeclarator& d : n.declarations) variable_declarator(d, n);
    if (n.declare) --b.ambient_depth;
    leave();
  }

  void variable_declarator(VariableDeclarator& d, VariableDeclaration& parent) {
    enter(d);
    if (parent_kind() != NodeKind::VariableDeclaration) fatal("a declarator always sits in a variable declaration");
    SF ambient = parent.declare ? SF::Ambient : SF::None;
    if (parent.kind == VariableKind::Var) {
      declare_pattern(d.id, {PatternMode::Var, declaration_flags(K::Var) | ambient, declaration_excludes(K::Var, {})});
    } else {
      K kind = parent.kind == VariableKind::Let ? K::Let : K::Const;
      declare_pattern(d.id, {PatternMode::Lexical, declaration_flags(kind) | ambient, declaration_excludes(kind, {})});
    }
    if (d.id.tag == BindingPattern::BindingIdentifier && d.init.is_present()) {
      bool pure = (d.init.tag == Expression::ArrowFunctionExpression &&
                   d.init.as<ArrowFunctionExpression>()->no_side_effects) ||
                  (d.init.tag == Expression::FunctionExpression && d.init.as<Function>()->no_side_effects);
      if (pure) scoping().pure_function_symbols.insert(d.id.as<BindingIdentifier>()->symbol_id);
    }
    binding_pattern(d.id);
    if (d.type_annotation) type_annotation(*d.type_annotation);
    if (d.init.is_present()) operand(d.init);
    leave();
  }

  // ------------------------------------------------------------ patterns

  void binding_identifier(BindingIdentifier& id) { leaf(id); }

  void binding_pattern(BindingPattern p) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([this, p] { binding_pattern(p); });
    switch (p.tag) {
      case BindingPattern::BindingIdentifier: binding_identifier(*p.as<BindingIdentifier>()); return;
      case BindingPattern::ObjectPattern: {
        ObjectPattern& o = *p.as<ObjectPattern>();
        enter(o);
        for (BindingProperty& prop : o.properties) {
          enter(prop);
          property_key(prop.key);
          binding_pattern(prop.value);
          leave();
        }
        if (o.rest) binding_rest(*o.rest);
        leave();
        return;
      }
      case BindingPattern::ArrayPattern: {
        ArrayPattern& a = *p.as<ArrayPattern>();
        enter(a);
        for (BindingPattern e : a.elements)
          if (e.is_present()) binding_pattern(e);
        if (a.rest) binding_rest(*a.rest);
        leave();
        return;
      }
      case BindingPattern::AssignmentPattern: {
        AssignmentPattern& a = *p.as<AssignmentPattern>();
        enter(a);
        binding_pattern(a.left);
        operand(a.right);
        leave();
        return;
      }
      default: fatal("binding pattern without a node");
    }
  }

  void binding_rest(BindingRestElement& r) {
    enter(r);
    binding_pattern(r.argument);
    leave();
  }

  // ------------------------------------------------------------ functions

  // `flags` are the scope flags of the function's kind (method kinds give their own).
  void function(Function& f, ScopeFlags flags) {
    enter(f);
    if (f.declare) ++b.ambient_depth;
    const bool is_declaration = f.form == FunctionForm::FunctionDeclaration || f.form == FunctionForm::TSDeclareFunction;
    SF symbol_flags = SF::Function;
    if (f.declare) symbol_flags |= SF::Ambient;
    if (f.async || f.generator) symbol_flags |= SF::AsyncOrGenerator;
    if (is_declaration && f.id) {
      DeclarationContext c;
      c.typescript = typescript();
      c.sloppy_if_body = !current_strict() && parent_kind() == NodeKind::IfStatement;
      ScopeId scope = b.current_scope_id;
      BindingIdentifier& id = *f.id;
      declare_identifier(id, scope, symbol_flags, declaration_excludes(K::FunctionDeclaration, c));
      if (f.no_side_effects) scoping().pure_function_symbols.insert(id.symbol_id);
      if (!typescript() && !f.async && !f.generator &&
          !has_any(scope_flags(scoping(), scope), ScopeFlags::StrictMode | ScopeFlags::VarScopeMask))
        hoist_block_function(b.binder, scope, id.symbol_id);
    }
    if (f.body && directives_use_strict(f.body->directives)) flags |= ScopeFlags::StrictMode;
    open_scope(f.scope_id, flags);
    if (!is_declaration && f.id) {
      DeclarationContext c;
      c.typescript = typescript();
      declare_identifier(*f.id, b.current_scope_id, symbol_flags | SF::FunctionExpressionName,
                         declaration_excludes(K::FunctionExpressionName, c));
    }
    if (f.id) binding_identifier(*f.id);
    uint32_t m = mark();
    if (f.type_parameters) type_parameter_declaration(*f.type_parameters);
    if (f.this_parameter) this_parameter(*f.this_parameter);
    formal_parameters(*f.params);
    if (f.return_type) type_annotation(*f.return_type);
    resolve_early(m);
    if (f.body) function_body(*f.body);
    leave_scope();
    if (f.declare) --b.ambient_depth;
    leave();
  }

  void function_body(FunctionBody& body) {
    enter(body);
    for (Directive& d : body.directives) directive(d);
    statements(body.statements);
    leave();
  }

  void this_parameter(ThisParameter& t) {
    enter(t);
    if (t.type_annotation) type_annotation(*t.type_annotation);
    leave();
  }

  void formal_parameters(FormalParameters& params) {
    enter(params);
    DeclarationContext c;
    c.sloppy_simple_parameter_list =
        (params.kind == ParameterListKind::FunctionParameters || params.kind == ParameterListKind::SignatureParameters) &&
        !current_strict() && is_simple_parameter_list(params);
    PatternDeclaration d{PatternMode::Parameter, declaration_flags(K::Parameter), declaration_excludes(K::Parameter, c)};
    for (FormalParameter& p : params.parameters) {
      enter(p);
      declare_pattern(p.pattern, d);
      decorators_outside(p.decorators);
      binding_pattern(p.pattern);
      if (p.type_annotation) type_annotation(*p.type_annotation);
      if (p.initializer.is_present()) operand(p.initializer);
      leave();
    }
    if (params.rest) {
      FunctionRestParameter& r = *params.rest;
      enter(r);
      declare_pattern(r.rest.argument, d);
      decorators_outside(r.decorators);
      binding_rest(r.rest);
      if (r.type_annotation) type_annotation(*r.type_annotation);
      leave();
    }
    leave();
  }

  // Parameter decorators are evaluated outside the function.
  void decorators_outside(ArenaVec<Decorator>& list) {
    if (list.empty()) return;
    ScopeId saved = b.current_scope_id;
    ScopeId parent = scope_parent_id(scoping(), saved);
    if (parent.is_none()) fatal("parameter decorators should always be visited from a function scope");
    b.current_scope_id = parent;
    decorators(list);
    b.current_scope_id = saved;
  }

  void decorators(ArenaVec<Decorator>& list) {
    for (Decorator& d : list) {
      enter(d);
      operand(d.expression);
      leave();
    }
  }

  void arrow(ArrowFunctionExpression& a) {
    enter(a);
    ScopeFlags flags = ScopeFlags::Function | ScopeFlags::Arrow;
    if (a.body.tag == ConciseBody::FunctionBody && directives_use_strict(a.body.as<FunctionBody>()->directives))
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
      operand(Expression(Expression::Tag(uint8_t(a.body.tag)), a.body.node));
    }
    leave_scope();
    leave();
  }

  // ------------------------------------------------------------ classes

  void class_node(Class& c) {
    enter(c);
    SF flags = declaration_flags(K::ClassDeclaration);
    if (c.declare) flags |= SF::Ambient;
    if (c.form == ClassForm::ClassDeclaration && c.id)
      declare_identifier(*c.id, b.current_scope_id, flags, declaration_excludes(K::ClassDeclaration, {}));
    decorators(c.decorators);
    if (c.declare) ++b.ambient_depth;
    open_scope(c.scope_id, ScopeFlags::StrictMode);
    if (c.form == ClassForm::ClassExpression && c.id)
      declare_identifier(*c.id, b.current_scope_id, flags, declaration_excludes(K::ClassExpressionName, {}));
    if (c.id) binding_identifier(*c.id);
    if (c.type_parameters) type_parameter_declaration(*c.type_parameters);
    if (c.super_class.is_present()) {
      if (b.ambient_depth != 0) b.pending_reference_flags = RF::ValueAsType;
      expression(c.super_class);
      b.pending_reference_flags = RF::None;
    }
    if (c.super_type_arguments) type_arguments(*c.super_type_arguments);
    for (TSClassImplements& i : c.implements) heritage(i);
    ClassBody& body = *c.body;
    enter(body);
    for (uint32_t i = 0; i < body.body.len; ++i) {
      prefetch_next(body.body, i);
      class_element(body.body.ptr[i]);
    }
    leave();
    leave_scope();
    if (c.declare) --b.ambient_depth;
    leave();
  }

  void value_as_type_key(PropertyKey key, bool value_as_type) {
    if (value_as_type) b.pending_reference_flags = RF::ValueAsType;
    property_key(key);
    b.pending_reference_flags = RF::None;
  }

  void class_element(ClassElement e) {
    switch (e.tag) {
      case ClassElement::StaticBlock: {
        StaticBlock& s = *e.as<StaticBlock>();
        enter(s);
        open_scope(s.scope_id, ScopeFlags::ClassStaticBlock);
        statements(s.body);
        leave_scope();
        leave();
        return;
      }
      case ClassElement::MethodDefinition: {
        MethodDefinition& m = *e.as<MethodDefinition>();
        enter(m);
        decorators(m.decorators);
        value_as_type_key(m.key, m.computed && (m.form == MethodDefinitionForm::TSAbstractMethodDefinition ||
                                                 b.ambient_depth != 0));
        ScopeFlags flags = ScopeFlags::Function;
        switch (m.kind) {
          case MethodKind::Constructor: flags |= ScopeFlags::Constructor; break;
          case MethodKind::Get: flags |= ScopeFlags::GetAccessor; break;
          case MethodKind::Set: flags |= ScopeFlags::SetAccessor; break;
          default: break;
        }
        function(*m.value, flags);
        leave();
        return;
      }
      case ClassElement::PropertyDefinition: {
        PropertyDefinition& p = *e.as<PropertyDefinition>();
        enter(p);
        decorators(p.decorators);
        if (p.declare) ++b.ambient_depth;
        value_as_type_key(p.key, p.computed && (p.form == PropertyDefinitionForm::TSAbstractPropertyDefinition ||
                                                 b.ambient_depth != 0));
        if (p.type_annotation) type_annotation(*p.type_annotation);
        if (p.value.is_present()) operand(p.value);
        if (p.declare) --b.ambient_depth;
        leave();
        return;
      }
      case ClassElement::AccessorProperty: {
        AccessorProperty& p = *e.as<AccessorProperty>();
        enter(p);
        decorators(p.decorators);
        value_as_type_key(p.key, p.computed && (p.form == AccessorPropertyForm::TSAbstractAccessorProperty ||
                                                 b.ambient_depth != 0));
        if (p.type_annotation) type_annotation(*p.type_annotation);
        if (p.value.is_present()) operand(p.value);
        leave();
        return;
      }
      case ClassElement::TSIndexSignature: index_signature(*e.as<TSIndexSignature>()); return;
      default: fatal("class element without a node");
    }
  }

  void property_key(PropertyKey key) {
    switch (key.tag) {
      case PropertyKey::IdentifierName: leaf(*key.as<IdentifierName>()); return;
      case PropertyKey::PrivateIdentifier: leaf(*key.as<PrivateIdentifier>()); return;
      default: expression(Expression(Expression::Tag(uint8_t(key.tag)), key.node)); return;
    }
  }

  // ------------------------------------------------------------ modules

  void module_export_name(ModuleExportName& name) {
    switch (name.tag) {
      case ModuleExportName::IdentifierName: leaf(name.identifier_name); return;
      case ModuleExportName::IdentifierReference: reference(name.identifier_reference); return;
      case ModuleExportName::StringLiteral: leaf(name.string_literal); return;
      default: fatal("union without a member: ModuleExportName");
    }
  }

  void with_clause(WithClause& w) {
    enter(w);
    for (ImportAttribute& a : w.with_entries) {
      enter(a);
      if (a.key.tag == AttributeKey::IdentifierName) leaf(a.key.identifier_name);
      else leaf(a.key.string_literal);
      leaf(a.value);
      leave();
    }
    leave();
  }

  void import_declaration(ImportDeclaration& n) {
    enter(n);
    if (n.specifiers) {
      for (ImportClauseItem item : *n.specifiers) {
        auto declare_local = [&](BindingIdentifier& local, bool type_only) {
          SF flags = type_only ? SF::TypeImport : SF::Import;
          declare_identifier(local, b.current_scope_id, flags, declaration_excludes(K::Import, {}));
        };
        const bool declaration_type_only = n.import_kind == ValueOrType::Type;
        switch (item.tag) {
          case ImportClauseItem::ImportSpecifier: {
            ImportSpecifier& s = *item.as<ImportSpecifier>();
            enter(s);
            declare_local(s.local, declaration_type_only || s.import_kind == ValueOrType::Type);
            module_export_name(s.imported);
            binding_identifier(s.local);
            leave();
            break;
          }
          case ImportClauseItem::ImportDefaultSpecifier: {
            ImportDefaultSpecifier& s = *item.as<ImportDefaultSpecifier>();
            enter(s);
            declare_local(s.local, declaration_type_only);
            binding_identifier(s.local);
            leave();
            break;
          }
          case ImportClauseItem::ImportNamespaceSpecifier: {
            ImportNamespaceSpecifier& s = *item.as<ImportNamespaceSpecifier>();
            enter(s);
            declare_local(s.local, declaration_type_only);
            binding_identifier(s.local);
            leave();
            break;
          }
          default: fatal("import specifier without a node");
        }
      }
    }
    leaf(n.source);
    if (n.with_clause) with_clause(*n.with_clause);
    leave();
  }

  void export_default(ExportDefaultDeclaration& n) {
    enter(n);
    ExportDefaultValue v = n.declaration;
    switch (v.tag) {
      case ExportDefaultValue::FunctionDeclaration: function(*v.as<Function>(), ScopeFlags::Function); break;
      case ExportDefaultValue::ClassDeclaration: class_node(*v.as<Class>()); break;
      case ExportDefaultValue::TSInterfaceDeclaration: interface(*v.as<TSInterfaceDeclaration>()); break;
      default: {
        Expression e(Expression::Tag(uint8_t(v.tag)), v.node);
        if (e.tag == Expression::IdentifierReference) b.pending_reference_flags = RF::Read | RF::Type;
        expression(e);
        b.pending_reference_flags = RF::None;
        break;
      }
    }
    leave();
  }

  // ------------------------------------------------------------ expressions

  // An operand is most often a plain name: recorded here, without the dispatch of the general
  // visit (the depth test is the one that visit makes).
  [[gnu::always_inline]] void operand(Expression e) {
    if (e.tag == Expression::IdentifierReference && shallow()) [[likely]] {
      reference(*e.as<IdentifierReference>());
      return;
    }
    expression(e);
  }

  void expression(Expression e) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([this, e] { expression(e); });
    if (too_deep(e)) [[unlikely]] return;
    switch (e.tag) {
      case Expression::BooleanLiteral: leaf(*e.as<BooleanLiteral>()); return;
      case Expression::NullLiteral: leaf(*e.as<NullLiteral>()); return;
      case Expression::NumericLiteral: leaf(*e.as<NumericLiteral>()); return;
      case Expression::BigIntLiteral: leaf(*e.as<BigIntLiteral>()); return;
      case Expression::RegExpLiteral: leaf(*e.as<RegExpLiteral>()); return;
      case Expression::StringLiteral: leaf(*e.as<StringLiteral>()); return;
      case Expression::TemplateLiteral: template_literal(*e.as<TemplateLiteral>()); return;
      case Expression::IdentifierReference: reference(*e.as<IdentifierReference>()); return;
      case Expression::Super: leaf(*e.as<Super>()); return;
      case Expression::ArrayExpression: {
        ArrayExpression& n = *e.as<ArrayExpression>();
        enter(n);
        for (uint32_t i = 0; i < n.elements.len; ++i) {
          prefetch_next(n.elements, i);
          ArrayLiteralElement el = n.elements.ptr[i];
          switch (el.tag) {
            case ArrayLiteralElement::SpreadElement: spread(*el.as<SpreadElement>()); break;
            case ArrayLiteralElement::Elision: leaf(*el.as<Elision>()); break;
            default: operand(Expression(Expression::Tag(uint8_t(el.tag)), el.node)); break;
          }
        }
        leave();
        return;
      }
      case Expression::ArrowFunctionExpression: arrow(*e.as<ArrowFunctionExpression>()); return;
      case Expression::AssignmentExpression: {
        AssignmentExpression& n = *e.as<AssignmentExpression>();
        enter(n);
        if (n.operator_ == AssignmentOperator::Assign) {
          set_write_pending();
        } else {
          b.pending_reference_flags = RF::Read | RF::Write;
        }
        assignment_target(n.left);
        b.pending_reference_flags = RF::None;
        operand(n.right);
        leave();
        return;
      }
      case Expression::AwaitExpression: node_children<&AwaitExpression::argument>(*e.as<AwaitExpression>()); return;
      case Expression::BinaryExpression:
        node_children<&BinaryExpression::left, &BinaryExpression::right>(*e.as<BinaryExpression>());
        return;
      case Expression::CallExpression: call(*e.as<CallExpression>()); return;
      case Expression::ChainExpression: {
        ChainExpression& n = *e.as<ChainExpression>();
        enter(n);
        switch (n.expression.tag) {
          case ChainElement::CallExpression: call(*n.expression.as<CallExpression>()); break;
          case ChainElement::TSNonNullExpression: non_null(*n.expression.as<TSNonNullExpression>()); break;
          default: expression(Expression(Expression::Tag(uint8_t(n.expression.tag)), n.expression.node)); break;
        }
        leave();
        return;
      }
      case Expression::ClassExpression: class_node(*e.as<Class>()); return;
      case Expression::ConditionalExpression: {
        ConditionalExpression& n = *e.as<ConditionalExpression>();
        enter(n);
        RF before = b.pending_reference_flags;
        b.pending_reference_flags = before & ~RF::MemberWriteTarget;
        operand(n.test);
        b.pending_reference_flags = before;
        operand(n.consequent);
        operand(n.alternate);
        b.pending_reference_flags = RF::None;
        leave();
        return;
      }
      case Expression::FunctionExpression: function(*e.as<Function>(), ScopeFlags::Function); return;
      case Expression::ImportExpression: {
        ImportExpression& n = *e.as<ImportExpression>();
        enter(n);
        expression(n.source);
        if (n.options.is_present()) expression(n.options);
        leave();
        return;
      }
      case Expression::LogicalExpression:
        node_children<&LogicalExpression::left, &LogicalExpression::right>(*e.as<LogicalExpression>());
        return;
      case Expression::NewExpression: {
        NewExpression& n = *e.as<NewExpression>();
        enter(n);
        operand(n.callee);
        if (n.type_arguments) type_arguments(*n.type_arguments);
        arguments(n.arguments);
        leave();
        return;
      }
      case Expression::ObjectExpression: object_expression(*e.as<ObjectExpression>()); return;
      case Expression::ParenthesizedExpression:
        node_children<&ParenthesizedExpression::expression>(*e.as<ParenthesizedExpression>());
        return;
      case Expression::SequenceExpression:
        node_children<&SequenceExpression::expressions>(*e.as<SequenceExpression>());
        return;
      case Expression::TaggedTemplateExpression: {
        TaggedTemplateExpression& n = *e.as<TaggedTemplateExpression>();
        enter(n);
        expression(n.tag);
        if (n.type_arguments) type_arguments(*n.type_arguments);
        template_literal(n.quasi);
        leave();
        return;
      }
      case Expression::ThisExpression: leaf(*e.as<ThisExpression>()); return;
      case Expression::UnaryExpression: {
        UnaryExpression& n = *e.as<UnaryExpression>();
        enter(n);
        if (n.operator_ == UnaryOperator::Delete && is_member_tag(uint8_t(n.argument.tag))) {
          set_write_pending();
          operand(n.argument);
          b.pending_reference_flags = RF::None;
        } else {
          operand(n.argument);
        }
        leave();
        return;
      }
      case Expression::UpdateExpression: {
        UpdateExpression& n = *e.as<UpdateExpression>();
        enter(n);
        b.pending_reference_flags = RF::Read | RF::Write;
        simple_target(n.argument);
        b.pending_reference_flags = RF::None;
        leave();
        return;
      }
      case Expression::YieldExpression: node_optional_child<&YieldExpression::argument>(*e.as<YieldExpression>()); return;
      case Expression::PrivateBrandCheckExpression: {
        PrivateBrandCheckExpression& n = *e.as<PrivateBrandCheckExpression>();
        enter(n);
        leaf(n.left);
        operand(n.right);
        leave();
        return;
      }
      case Expression::ImportMeta: leaf(*e.as<ImportMeta>()); return;
      case Expression::NewTarget: leaf(*e.as<NewTarget>()); return;
      case Expression::JSXElement: jsx_element(*e.as<JSXElement>()); return;
      case Expression::JSXFragment: jsx_fragment(*e.as<JSXFragment>()); return;
      case Expression::TSAsExpression:
        node_children<&TSAsExpression::expression, &TSAsExpression::type_annotation>(*e.as<TSAsExpression>());
        return;
      case Expression::TSSatisfiesExpression:
        node_children<&TSSatisfiesExpression::expression,
                      &TSSatisfiesExpression::type_annotation>(*e.as<TSSatisfiesExpression>());
        return;
      case Expression::TSTypeAssertion:
        node_children<&TSTypeAssertion::type_annotation, &TSTypeAssertion::expression>(*e.as<TSTypeAssertion>());
        return;
      case Expression::TSNonNullExpression: non_null(*e.as<TSNonNullExpression>()); return;
      case Expression::TSInstantiationExpression: {
        TSInstantiationExpression& n = *e.as<TSInstantiationExpression>();
        enter(n);
        operand(n.expression);
        type_arguments(*n.type_arguments);
        leave();
        return;
      }
      case Expression::V8RuntimeCallExpression: {
        V8RuntimeCallExpression& n = *e.as<V8RuntimeCallExpression>();
        enter(n);
        leaf(n.name);
        arguments(n.arguments);
        leave();
        return;
      }
      case Expression::BracketMemberExpression: {
        BracketMemberExpression& n = *e.as<BracketMemberExpression>();
        enter(n);
        member_object(n.object);
        b.pending_reference_flags &= ~RF::MemberWriteTarget;
        operand(n.expression);
        b.pending_reference_flags = RF::None;
        leave();
        return;
      }
      case Expression::DotMemberExpression: named_member<&DotMemberExpression::property>(*e.as<DotMemberExpression>()); return;
      case Expression::PrivateMemberExpression: named_member<&PrivateMemberExpression::field>(*e.as<PrivateMemberExpression>()); return;
      default: fatal("expression without a node");
    }
  }

  // The object of a member access that is written becomes a member write target.
  void member_object(Expression object) {
    if (has_any(b.pending_reference_flags, RF::Write)) b.pending_reference_flags = RF::Read | RF::MemberWriteTarget;
    operand(object);
  }

  // `a.b` and `a.#b`: the object, then the name, which is no reference.
  template <auto Name, typename N>
  void named_member(N& n) {
    enter(n);
    member_object(n.object);
    b.pending_reference_flags = RF::None;
    leaf(n.*Name);
    leave();
  }

  void non_null(TSNonNullExpression& n) { node_children<&TSNonNullExpression::expression>(n); }
  void spread(SpreadElement& s) { node_children<&SpreadElement::argument>(s); }

  void arguments(ArenaVec<Argument>& list) {
    for (uint32_t i = 0; i < list.len; ++i) {
      prefetch_next(list, i);
      Argument a = list.ptr[i];
      if (a.tag == Argument::SpreadElement) spread(*a.as<SpreadElement>());
      else operand(Expression(Expression::Tag(uint8_t(a.tag)), a.node));
    }
  }

  void call(CallExpression& n) {
    enter(n);
    if (!n.optional) {
      const IdentifierReference* callee = identifier_through_wrappers(n.callee);
      if (callee && callee->name.view() == "eval")
        set_scope_flags(scoping(), b.current_scope_id, scope_flags(scoping(), b.current_scope_id) | ScopeFlags::DirectEval);
    }
    operand(n.callee);
    if (n.type_arguments) type_arguments(*n.type_arguments);
    arguments(n.arguments);
    leave();
  }

  void template_literal(TemplateLiteral& t) {
    enter(t);
    for (TemplateElement& q : t.quasis) leaf(q);
    for (Expression x : t.expressions) operand(x);
    leave();
  }

  void object_expression(ObjectExpression& o) {
    enter(o);
    for (uint32_t i = 0; i < o.properties.len; ++i) {
      prefetch_next(o.properties, i);
      ObjectLiteralElement el = o.properties.ptr[i];
      if (el.tag == ObjectLiteralElement::SpreadElement) {
        spread(*el.as<SpreadElement>());
        continue;
      }
      Property& p = *el.as<Property>();
      enter(p);
      property_key(p.key);
      if (p.value.tag == Expression::FunctionExpression && p.kind != PropertyKind::Init) {
        function(*p.value.as<Function>(),
                 ScopeFlags::Function | (p.kind == PropertyKind::Get ? ScopeFlags::GetAccessor : ScopeFlags::SetAccessor));
      } else {
        operand(p.value);
      }
      leave();
    }
    leave();
  }

  // ------------------------------------------------------------ assignment targets

  void simple_target(SimpleTarget t) {
    switch (t.tag) {
      case SimpleTarget::IdentifierReference: reference(*t.as<IdentifierReference>()); return;
      default: expression(expression_from_simple_target(t)); return;
    }
  }

  void assignment_target(AssignmentTarget t) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([this, t] { assignment_target(t); });
    switch (t.tag) {
      case AssignmentTarget::ArrayAssignmentPattern: {
        ArrayAssignmentPattern& a = *t.as<ArrayAssignmentPattern>();
        enter(a);
        RF outer = b.pending_reference_flags;
        for (AssignmentElement el : a.elements) {
          if (el.is_absent()) continue;
          b.pending_reference_flags = outer;
          set_write_pending();
          assignment_element(el);
        }
        if (a.rest) {
          b.pending_reference_flags = outer;
          set_write_pending();
          assignment_rest(*a.rest);
        }
        b.pending_reference_flags = RF::None;
        leave();
        return;
      }
      case AssignmentTarget::ObjectAssignmentPattern: {
        ObjectAssignmentPattern& o = *t.as<ObjectAssignmentPattern>();
        enter(o);
        RF outer = b.pending_reference_flags;
        for (AssignmentProperty prop : o.properties) {
          if (prop.tag == AssignmentProperty::ShorthandAssignmentProperty) {
            ShorthandAssignmentProperty& s = *prop.as<ShorthandAssignmentProperty>();
            enter(s);
            b.pending_reference_flags = RF::Write;
            reference(s.binding);
            b.pending_reference_flags = RF::None;
            if (s.init.is_present()) operand(s.init);
            leave();
          } else {
            KeyedAssignmentProperty& k = *prop.as<KeyedAssignmentProperty>();
            enter(k);
            b.pending_reference_flags = RF::None;
            property_key(k.name);
            b.pending_reference_flags = outer;
            set_write_pending();
            assignment_element(k.binding);
            b.pending_reference_flags = RF::None;
            leave();
          }
        }
        if (o.rest) {
          b.pending_reference_flags = outer;
          set_write_pending();
          assignment_rest(*o.rest);
        }
        b.pending_reference_flags = RF::None;
        leave();
        return;
      }
      default: simple_target(SimpleTarget(SimpleTarget::Tag(uint8_t(t.tag)), t.node)); return;
    }
  }

  void assignment_rest(AssignmentRestElement& r) {
    enter(r);
    assignment_target(r.target);
    b.pending_reference_flags = RF::None;
    leave();
  }

  void assignment_element(AssignmentElement el) {
    if (el.tag == AssignmentElement::AssignmentTargetWithInitializer) {
      AssignmentTargetWithInitializer& w = *el.as<AssignmentTargetWithInitializer>();
      enter(w);
      assignment_target(w.binding);
      b.pending_reference_flags = RF::None;
      operand(w.init);
      leave();
      return;
    }
    assignment_target(AssignmentTarget(AssignmentTarget::Tag(uint8_t(el.tag)), el.node));
    b.pending_reference_flags = RF::None;
  }

  // ------------------------------------------------------------ JSX

  void jsx_element_name(JSXElementName name) {
    switch (name.tag) {
      case JSXElementName::JSXIdentifier: leaf(*name.as<JSXIdentifier>()); return;
      case JSXElementName::IdentifierReference: reference(*name.as<IdentifierReference>()); return;
      case JSXElementName::JSXNamespacedName: namespaced_name(*name.as<JSXNamespacedName>()); return;
      case JSXElementName::JSXMemberExpression: jsx_member(*name.as<JSXMemberExpression>()); return;
      case JSXElementName::ThisExpression: leaf(*name.as<ThisExpression>()); return;
      default: fatal("JSX element name without a node");
    }
  }

  void namespaced_name(JSXNamespacedName& n) {
    enter(n);
    leaf(n.namespace_);
    leaf(n.name);
    leave();
  }

  void jsx_member(JSXMemberExpression& m) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([&] { jsx_member(m); });
    enter(m);
    switch (m.object.tag) {
      case JSXMemberBase::IdentifierReference: reference(*m.object.as<IdentifierReference>()); break;
      case JSXMemberBase::JSXMemberExpression: jsx_member(*m.object.as<JSXMemberExpression>()); break;
      case JSXMemberBase::ThisExpression: leaf(*m.object.as<ThisExpression>()); break;
      default: fatal("JSX member base without a node");
    }
    leaf(m.property);
    leave();
  }

  void jsx_element(JSXElement& el) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([&] { jsx_element(el); });
    enter(el);
    JSXOpeningElement& open = *el.opening_element;
    enter(open);
    jsx_element_name(open.name);
    if (open.type_arguments) type_arguments(*open.type_arguments);
    for (JSXAttributeOrSpread a : open.attributes) {
      if (a.tag == JSXAttributeOrSpread::JSXSpreadAttribute) {
        JSXSpreadAttribute& s = *a.as<JSXSpreadAttribute>();
        enter(s);
        operand(s.argument);
        leave();
        continue;
      }
      JSXAttribute& attr = *a.as<JSXAttribute>();
      enter(attr);
      if (attr.name.tag == JSXAttributeName::JSXIdentifier) leaf(*attr.name.as<JSXIdentifier>());
      else namespaced_name(*attr.name.as<JSXNamespacedName>());
      if (attr.value.is_present()) {
        switch (attr.value.tag) {
          case JSXAttributeValue::StringLiteral: leaf(*attr.value.as<StringLiteral>()); break;
          case JSXAttributeValue::JSXExpressionContainer: container(*attr.value.as<JSXExpressionContainer>()); break;
          case JSXAttributeValue::JSXElement: jsx_element(*attr.value.as<JSXElement>()); break;
          case JSXAttributeValue::JSXFragment: jsx_fragment(*attr.value.as<JSXFragment>()); break;
          default: fatal("JSX attribute value without a node");
        }
      }
      leave();
    }
    leave();
    jsx_children(el.children);
    if (el.closing_element) {
      enter(*el.closing_element);
      jsx_element_name(el.closing_element->name);
      leave();
    }
    leave();
  }

  void jsx_fragment(JSXFragment& f) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([&] { jsx_fragment(f); });
    enter(f);
    leaf(f.opening_fragment);
    jsx_children(f.children);
    leaf(f.closing_fragment);
    leave();
  }

  void container(JSXExpressionContainer& c) {
    enter(c);
    if (c.expression.tag == JSXContainedExpression::JSXEmptyExpression) {
      leaf(*c.expression.as<JSXEmptyExpression>());
    } else {
      operand(Expression(Expression::Tag(uint8_t(c.expression.tag)), c.expression.node));
    }
    leave();
  }

  void jsx_children(ArenaVec<JSXChild>& children) {
    for (JSXChild c : children) {
      switch (c.tag) {
        case JSXChild::JSXText: leaf(*c.as<JSXText>()); break;
        case JSXChild::JSXElement: jsx_element(*c.as<JSXElement>()); break;
        case JSXChild::JSXFragment: jsx_fragment(*c.as<JSXFragment>()); break;
        case JSXChild::JSXExpressionContainer: container(*c.as<JSXExpressionContainer>()); break;
        case JSXChild::JSXSpreadChild: {
          JSXSpreadChild& s = *c.as<JSXSpreadChild>();
          enter(s);
          operand(s.expression);
          leave();
          break;
        }
        default: fatal("JSX child without a node");
      }
    }
  }

  // ------------------------------------------------------------ TypeScript types

  void type_annotation(TSTypeAnnotation& a) {
    enter(a);
    ts_type(a.type_annotation);
    leave();
  }

  void type_arguments(TSTypeParameterInstantiation& args) {
    enter(args);
    for (TSType t : args.params) ts_type(t);
    leave();
  }

  void type_parameter_declaration(TSTypeParameterDeclaration& d) {
    enter(d);
    for (TSTypeParameter& p : d.params) type_parameter(p, b.current_scope_id);
    leave();
  }

  void type_parameter(TSTypeParameter& p, ScopeId scope) {
    enter(p);
    declare_identifier(p.name, scope, declaration_flags(K::TypeParameter), declaration_excludes(K::TypeParameter, {}));
    binding_identifier(p.name);
    if (p.constraint.is_present()) ts_type(p.constraint);
    if (p.default_.is_present()) ts_type(p.default_);
    leave();
  }

  // The nearest enclosing conditional-type scope, for the names of `infer`.
  ScopeId infer_scope() {
    for (ScopeId s = b.current_scope_id; s.is_some(); s = scope_parent_id(scoping(), s))
      if (has_any(scope_flags(scoping(), s), ScopeFlags::TsConditional)) return s;
    return b.current_scope_id;
  }

  void entity_name(TSEntityName name) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([this, name] { entity_name(name); });
    switch (name.tag) {
      case TSEntityName::IdentifierReference: reference(*name.as<IdentifierReference>()); return;
      case TSEntityName::TSQualifiedName: qualified_name(*name.as<TSQualifiedName>()); return;
      case TSEntityName::ThisExpression: leaf(*name.as<ThisExpression>()); return;
      default: fatal("entity name without a node");
    }
  }

  void qualified_name(TSQualifiedName& q) {
    enter(q);
    if (b.pending_reference_flags == RF::None) b.pending_reference_flags = RF::Read | RF::Type | RF::Namespace;
    else b.pending_reference_flags |= RF::Namespace;
    entity_name(q.left);
    b.pending_reference_flags = RF::None;
    leaf(q.right);
    leave();
  }

  void import_qualifier(TSImportQualifier q) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([this, q] { import_qualifier(q); });
    if (q.tag == TSImportQualifier::IdentifierName) {
      leaf(*q.as<IdentifierName>());
      return;
    }
    TSImportQualifiedName& n = *q.as<TSImportQualifiedName>();
    enter(n);
    import_qualifier(n.left);
    leaf(n.right);
    leave();
  }

  void import_type(TSImportType& t) {
    enter(t);
    leaf(t.argument);
    if (t.options) object_expression(*t.options);
    if (t.qualifier.is_present()) import_qualifier(t.qualifier);
    if (t.type_arguments) type_arguments(*t.type_arguments);
    leave();
  }

  // Signatures and function types: their type parameters and parameters in a scope of their own.
  template <typename S>
  void scoped_signature(S& n) {
    enter(n);
    open_scope(n.scope_id, ScopeFlags::None);
    signature_parts(n);
    leave_scope();
    leave();
  }

  template <typename S>
  void signature_parts(S& s) {
    if (s.type_parameters) type_parameter_declaration(*s.type_parameters);
    if constexpr (requires { s.this_parameter; }) {
      if (s.this_parameter) this_parameter(*s.this_parameter);
    }
    formal_parameters(*s.params);
    if (s.return_type) type_annotation(*s.return_type);
  }

  void tuple_entry(TSTupleEntry e) {
    switch (e.tag) {
      case TSTupleEntry::TSOptionalType: {
        TSOptionalType& o = *e.as<TSOptionalType>();
        enter(o);
        ts_type(o.type_annotation);
        leave();
        return;
      }
      case TSTupleEntry::TSRestType: {
        TSRestType& r = *e.as<TSRestType>();
        enter(r);
        ts_type(r.type_annotation);
        leave();
        return;
      }
      default: ts_type(TSType(TSType::Tag(uint8_t(e.tag)), e.node)); return;
    }
  }

  template <typename N>
  void wrapped_type(N& n) {
    node_children<&N::type_annotation>(n);
  }

  void ts_type(TSType t) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([this, t] { ts_type(t); });
    switch (t.tag) {
      case TSType::TSAnyKeyword: leaf(*t.as<TSAnyKeyword>()); return;
      case TSType::TSBigIntKeyword: leaf(*t.as<TSBigIntKeyword>()); return;
      case TSType::TSBooleanKeyword: leaf(*t.as<TSBooleanKeyword>()); return;
      case TSType::TSIntrinsicKeyword: leaf(*t.as<TSIntrinsicKeyword>()); return;
      case TSType::TSNeverKeyword: leaf(*t.as<TSNeverKeyword>()); return;
      case TSType::TSNullKeyword: leaf(*t.as<TSNullKeyword>()); return;
      case TSType::TSNumberKeyword: leaf(*t.as<TSNumberKeyword>()); return;
      case TSType::TSObjectKeyword: leaf(*t.as<TSObjectKeyword>()); return;
      case TSType::TSStringKeyword: leaf(*t.as<TSStringKeyword>()); return;
      case TSType::TSSymbolKeyword: leaf(*t.as<TSSymbolKeyword>()); return;
      case TSType::TSThisType: leaf(*t.as<TSThisType>()); return;
      case TSType::TSUndefinedKeyword: leaf(*t.as<TSUndefinedKeyword>()); return;
      case TSType::TSUnknownKeyword: leaf(*t.as<TSUnknownKeyword>()); return;
      case TSType::TSVoidKeyword: leaf(*t.as<TSVoidKeyword>()); return;
      case TSType::TSQuestionType: leaf(*t.as<TSQuestionType>()); return;
      case TSType::TSArrayType: node_children<&TSArrayType::element_type>(*t.as<TSArrayType>()); return;
      case TSType::TSConditionalType: {
        TSConditionalType& n = *t.as<TSConditionalType>();
        enter(n);
        ts_type(n.check_type);
        open_scope(n.scope_id, ScopeFlags::TsConditional);
        ts_type(n.extends_type);
        ts_type(n.true_type);
        leave_scope();
        ts_type(n.false_type);
        leave();
        return;
      }
      case TSType::TSConstructorType: scoped_signature(*t.as<TSConstructorType>()); return;
      case TSType::TSFunctionType: scoped_signature(*t.as<TSFunctionType>()); return;
      case TSType::TSImportType: import_type(*t.as<TSImportType>()); return;
      case TSType::TSIndexedAccessType:
        node_children<&TSIndexedAccessType::object_type,
                      &TSIndexedAccessType::index_type>(*t.as<TSIndexedAccessType>());
        return;
      case TSType::TSInferType: {
        TSInferType& n = *t.as<TSInferType>();
        enter(n);
        type_parameter(*n.type_parameter, infer_scope());
        leave();
        return;
      }
      case TSType::TSIntersectionType: node_children<&TSIntersectionType::types>(*t.as<TSIntersectionType>()); return;
      case TSType::TSUnionType: node_children<&TSUnionType::types>(*t.as<TSUnionType>()); return;
      case TSType::TSLiteralType: {
        TSLiteralType& n = *t.as<TSLiteralType>();
        enter(n);
        switch (n.literal.tag) {
          case TSLiteralTypeValue::BooleanLiteral: leaf(*n.literal.as<BooleanLiteral>()); break;
          case TSLiteralTypeValue::NumericLiteral: leaf(*n.literal.as<NumericLiteral>()); break;
          case TSLiteralTypeValue::BigIntLiteral: leaf(*n.literal.as<BigIntLiteral>()); break;
          case TSLiteralTypeValue::StringLiteral: leaf(*n.literal.as<StringLiteral>()); break;
          case TSLiteralTypeValue::TemplateLiteral: template_literal(*n.literal.as<TemplateLiteral>()); break;
          case TSLiteralTypeValue::UnaryExpression: expression(Expression::from(n.literal.as<UnaryExpression>())); break;
          default: fatal("literal type without a node");
        }
        leave();
        return;
      }
      case TSType::TSMappedType: {
        TSMappedType& n = *t.as<TSMappedType>();
        enter(n);
        open_scope(n.scope_id, ScopeFlags::None);
        declare_identifier(n.key, b.current_scope_id, declaration_flags(K::MappedTypeKey),
                           declaration_excludes(K::MappedTypeKey, {}));
        binding_identifier(n.key);
        ts_type(n.constraint);
        if (n.name_type.is_present()) ts_type(n.name_type);
        if (n.type_annotation.is_present()) ts_type(n.type_annotation);
        leave_scope();
        leave();
        return;
      }
      case TSType::TSNamedTupleMember: {
        TSNamedTupleMember& n = *t.as<TSNamedTupleMember>();
        enter(n);
        leaf(n.label);
        tuple_entry(n.element_type);
        leave();
        return;
      }
      case TSType::TSTemplateLiteralType: {
        TSTemplateLiteralType& n = *t.as<TSTemplateLiteralType>();
        enter(n);
        for (TemplateElement& q : n.quasis) leaf(q);
        for (TSType x : n.types) ts_type(x);
        leave();
        return;
      }
      case TSType::TSTupleType: {
        TSTupleType& n = *t.as<TSTupleType>();
        enter(n);
        for (TSTupleEntry x : n.element_types) tuple_entry(x);
        leave();
        return;
      }
      case TSType::TSTypeLiteral: {
        TSTypeLiteral& n = *t.as<TSTypeLiteral>();
        enter(n);
        for (TSTypeElement m : n.members) type_element(m);
        leave();
        return;
      }
      case TSType::TSTypeOperator: wrapped_type(*t.as<TSTypeOperator>()); return;
      case TSType::TSTypePredicate: {
        TSTypePredicate& n = *t.as<TSTypePredicate>();
        enter(n);
        if (n.parameter_name.tag == TSTypePredicateSubject::Identifier) leaf(*n.parameter_name.as<IdentifierName>());
        else leaf(*n.parameter_name.as<TSThisType>());
        if (n.type_annotation) type_annotation(*n.type_annotation);
        leave();
        return;
      }
      case TSType::TSTypeQuery: {
        TSTypeQuery& n = *t.as<TSTypeQuery>();
        enter(n);
        if (n.expr_name.tag == TSTypeQueryOperand::TSImportType) {
          import_type(*n.expr_name.as<TSImportType>());
        } else {
          b.pending_reference_flags = RF::ValueAsType;
          entity_name(TSEntityName(TSEntityName::Tag(uint8_t(n.expr_name.tag)), n.expr_name.node));
          b.pending_reference_flags = RF::None;
        }
        if (n.type_arguments) type_arguments(*n.type_arguments);
        leave();
        return;
      }
      case TSType::TSTypeReference: {
        TSTypeReference& n = *t.as<TSTypeReference>();
        enter(n);
        b.pending_reference_flags = RF::Type;
        entity_name(n.type_name);
        b.pending_reference_flags = RF::None;
        if (n.type_arguments) type_arguments(*n.type_arguments);
        leave();
        return;
      }
      case TSType::TSParenthesizedType: wrapped_type(*t.as<TSParenthesizedType>()); return;
      case TSType::TSNullableType: wrapped_type(*t.as<TSNullableType>()); return;
      case TSType::TSNonNullableType: wrapped_type(*t.as<TSNonNullableType>()); return;
      default: fatal("type without a node");
    }
  }

  void index_signature(TSIndexSignature& s) {
    enter(s);
    enter(s.parameter);
    type_annotation(*s.parameter.type_annotation);
    leave();
    type_annotation(*s.type_annotation);
    leave();
  }

  void type_element(TSTypeElement m) {
    switch (m.tag) {
      case TSTypeElement::TSIndexSignature: index_signature(*m.as<TSIndexSignature>()); return;
      case TSTypeElement::TSPropertySignature: {
        TSPropertySignature& p = *m.as<TSPropertySignature>();
        enter(p);
        bool expression_key = p.key.tag != PropertyKey::IdentifierName && p.key.tag != PropertyKey::PrivateIdentifier;
        value_as_type_key(p.key, expression_key);
        if (p.type_annotation) type_annotation(*p.type_annotation);
        leave();
        return;
      }
      case TSTypeElement::TSCallSignatureDeclaration: scoped_signature(*m.as<TSCallSignatureDeclaration>()); return;
      case TSTypeElement::TSConstructSignatureDeclaration: scoped_signature(*m.as<TSConstructSignatureDeclaration>()); return;
      case TSTypeElement::TSMethodSignature: {
        TSMethodSignature& n = *m.as<TSMethodSignature>();
        enter(n);
        open_scope(n.scope_id, ScopeFlags::None);
        value_as_type_key(n.key, n.computed);
        signature_parts(n);
        leave_scope();
        leave();
        return;
      }
      default: fatal("type member without a node");
    }
  }

  // ------------------------------------------------------------ TypeScript declarations

  void type_alias(TSTypeAliasDeclaration& n) {
    enter(n);
    if (n.declare) ++b.ambient_depth;
    SF flags = declaration_flags(K::TypeAlias) | (n.declare ? SF::Ambient : SF::None);
    declare_identifier(n.id, b.current_scope_id, flags, declaration_excludes(K::TypeAlias, {}));
    binding_identifier(n.id);
    open_scope(n.scope_id, ScopeFlags::None);
    if (n.type_parameters) type_parameter_declaration(*n.type_parameters);
    ts_type(n.type_annotation);
    leave_scope();
    if (n.declare) --b.ambient_depth;
    leave();
  }

  void interface(TSInterfaceDeclaration& n) {
    enter(n);
    if (n.declare) ++b.ambient_depth;
    SF flags = declaration_flags(K::Interface) | (n.declare ? SF::Ambient : SF::None);
    declare_identifier(n.id, b.current_scope_id, flags, declaration_excludes(K::Interface, {}));
    binding_identifier(n.id);
    open_scope(n.scope_id, ScopeFlags::None);
    if (n.type_parameters) type_parameter_declaration(*n.type_parameters);
    for (TSInterfaceHeritage& h : n.extends) heritage(h);
    TSInterfaceBody& body = *n.body;
    enter(body);
    for (TSTypeElement m : body.body) type_element(m);
    leave();
    leave_scope();
    if (n.declare) --b.ambient_depth;
    leave();
  }

  void enum_declaration(TSEnumDeclaration& n) {
    enter(n);
    if (n.declare) ++b.ambient_depth;
    K kind = n.const_ ? K::ConstEnum : K::RegularEnum;
    SF flags = declaration_flags(kind) | (n.declare ? SF::Ambient : SF::None);
    declare_identifier(n.id, b.current_scope_id, flags, declaration_excludes(kind, {}));
    binding_identifier(n.id);
    TSEnumBody& body = n.body;
    enter(body);
    open_scope(body.scope_id, ScopeFlags::None);
    for (TSEnumMember& m : body.members) {
      enter(m);
      HashedName name;
      Span span = get_span(m.id);
      switch (m.id.tag) {
        case TSEnumMemberName::Identifier: name = m.id.as<IdentifierName>()->name; break;
        case TSEnumMemberName::String:
        case TSEnumMemberName::ComputedString: name = HashedName::make(m.id.as<StringLiteral>()->value); break;
        case TSEnumMemberName::TemplateString: {
          TemplateLiteral& t = *m.id.as<TemplateLiteral>();
          if (!t.expressions.empty() || t.quasis.size() != 1 || !t.quasis[0].cooked)
            fatal("`TSEnumMemberName::TemplateString` should have no substitution and at least one quasi");
          name = HashedName::make(*t.quasis[0].cooked);
          break;
        }
        default: fatal("enum member name without a node");
      }
      declare(b.current_scope_id, span, name, declaration_flags(K::EnumMember), declaration_excludes(K::EnumMember, {}));
      switch (m.id.tag) {
        case TSEnumMemberName::Identifier: leaf(*m.id.as<IdentifierName>()); break;
        case TSEnumMemberName::TemplateString: template_literal(*m.id.as<TemplateLiteral>()); break;
        default: leaf(*m.id.as<StringLiteral>()); break;
      }
      if (m.initializer.is_present()) expression(m.initializer);
      leave();
    }
    leave_scope();
    leave();
    // With evaluate_enums the member values are computed here; that evaluator is not built yet.
    if (n.declare) --b.ambient_depth;
    leave();
  }

  void module_block(TSModuleBlock& block) {
    enter(block);
    for (Directive& d : block.directives) directive(d);
    statements(block.body);
    leave();
  }

  void ambient_module(TSAmbientModuleDeclaration& n) {
    enter(n);
    if (n.declare) ++b.ambient_depth;
    leaf(n.id);
    ScopeFlags flags = ScopeFlags::TsModuleBlock;
    if (n.body && directives_use_strict(n.body->directives)) flags |= ScopeFlags::StrictMode;
    open_scope(n.scope_id, flags);
    if (n.body) module_block(*n.body);
    leave_scope();
    if (n.declare) --b.ambient_depth;
    leave();
  }

  void namespace_declaration(TSNamespaceDeclaration& n) {
    if (stack_low(stack)) [[unlikely]] return on_fresh([&] { namespace_declaration(n); });
    enter(n);
    if (n.declare) ++b.ambient_depth;
    uint8_t state = module_instance_state(b, n);
    K kind = state != 0 ? K::NamespaceInstantiated : K::NamespaceNotInstantiated;
    SF flags = declaration_flags(kind) | (n.declare ? SF::Ambient : SF::None);
    declare_identifier(n.id, b.current_scope_id, flags, declaration_excludes(kind, {}));
    binding_identifier(n.id);
    ScopeFlags scope = ScopeFlags::TsModuleBlock;
    if (n.body.tag == TSNamespaceBody::TSModuleBlock && directives_use_strict(n.body.as<TSModuleBlock>()->directives))
      scope |= ScopeFlags::StrictMode;
    open_scope(n.scope_id, scope);
    if (n.body.tag == TSNamespaceBody::TSNamespaceDeclaration) namespace_declaration(*n.body.as<TSNamespaceDeclaration>());
    else module_block(*n.body.as<TSModuleBlock>());
    leave_scope();
    if (n.declare) --b.ambient_depth;
    leave();
  }

  void global_augmentation(TSGlobalAugmentation& n) {
    enter(n);
    if (n.declare) ++b.ambient_depth;
    open_scope(n.scope_id, ScopeFlags::TsModuleBlock);
    module_block(n.body);
    leave_scope();
    if (n.declare) --b.ambient_depth;
    leave();
  }

  void import_equals(TSImportEqualsDeclaration& n) {
    enter(n);
    declare_identifier(n.id, b.current_scope_id, declaration_flags(K::ImportEquals),
                       declaration_excludes(K::ImportEquals, {}));
    binding_identifier(n.id);
    RF flags = n.import_kind == ValueOrType::Type ? RF::Type : RF::Read | RF::Type;
    switch (n.module_reference.tag) {
      case TSImportEqualsReference::TSExternalModuleReference: {
        TSExternalModuleReference& r = *n.module_reference.as<TSExternalModuleReference>();
        enter(r);
        leaf(r.expression);
        leave();
        break;
      }
      case TSImportEqualsReference::IdentifierReference:
        b.pending_reference_flags = flags | RF::Namespace;
        reference(*n.module_reference.as<IdentifierReference>());
        break;
      case TSImportEqualsReference::TSQualifiedName:
        b.pending_reference_flags = flags;
        qualified_name(*n.module_reference.as<TSQualifiedName>());
        break;
      default: fatal("module reference without a node");
    }
    b.pending_reference_flags = RF::None;
    leave();
  }
};

}  // namespace

SemanticBuilder::SemanticBuilder() { ancestry.reserve_entries(64); }

SemanticBuilder new_semantic_builder() { return SemanticBuilder(); }

void push_semantic_error(SemanticBuilder& b, ZeqDiagnostic diagnostic) { b.errors.push_back(std::move(diagnostic)); }

NodeEntry parent_entry(const SemanticBuilder& b) {
  if (b.node_table) {
    const NodeTable& t = *b.node_table;
    ZEQ_ASSERT(t.size() != 0, "no current node");
    uint32_t parent = t.parent_ids[b.current_node_id.index()].index();
    return NodeEntry{t.kinds[parent], t.parent_ids[parent], t.nodes[parent]};
  }
  Stack<NodeEntry>& stack = const_cast<Stack<NodeEntry>&>(b.ancestry);
  ZEQ_ASSERT(!stack.empty(), "the ancestry is empty");
  size_t n = stack.size();
  return n == 1 ? stack[0] : stack[n - 2];
}

NodeKind nth_ancestor_kind(const SemanticBuilder& b, uint32_t n) {
  if (b.node_table) {
    const NodeTable& t = *b.node_table;
    uint32_t at = b.current_node_id.index();
    for (uint32_t i = 0; i < n; ++i) at = t.parent_ids[at].index();
    return t.kinds[at];
  }
  Stack<NodeEntry>& stack = const_cast<Stack<NodeEntry>&>(b.ancestry);
  ZEQ_ASSERT(!stack.empty(), "the ancestry is empty");
  size_t size = stack.size();
  return stack[n < size ? size - 1 - n : 0].kind;
}

const void* nearest_class_ancestor(const SemanticBuilder& b) {
  const void* found = nullptr;
  first_ancestor_failing(b, [&](NodeKind kind) { return kind != NodeKind::Class; }, &found);
  return found;
}

SemanticResult build_semantic(SemanticBuilder&& builder, Program& program) {
  SemanticBuilder& b = builder;
  b.source_type = program.source_type;
  b.source_text = program.source_text.view();

  // Only the node table needs the exact node count; the other tables are sized from the source
  // length, which saves a pass over the whole tree.
  SemanticStats stats = b.given_stats      ? *b.given_stats
                        : b.build_node_table ? count_program(program)
                                             : estimate_from_source_length(program.source_text.len);
  if (b.excess_capacity != 0.0) {
    double factor = 1.0 + b.excess_capacity;
    stats.scopes = uint32_t(double(stats.scopes) * factor);
    stats.symbols = uint32_t(double(stats.symbols) * factor);
    stats.references = uint32_t(double(stats.references) * factor);
  }
  if (b.build_node_table) {
    b.node_table.emplace();
    b.node_table->kinds.reserve(stats.nodes);
    b.node_table->nodes.reserve(stats.nodes);
    b.node_table->scope_ids.reserve(stats.nodes);
    b.node_table->parent_ids.reserve(stats.nodes);
    b.node_table->flags.reserve(stats.nodes);
  }
  reserve_scoping(b.binder.scoping, stats.symbols, stats.references, stats.scopes);
  b.pending_references.reserve(stats.references);
  if (b.check_syntax_errors) b.build_class_table = true;

  // The walk recurses with the nesting of the source: it starts on the caller's stack and moves
  // to a private one only when its frames pass the budget.
  Walk walk{b, b.build_node_table, stack_budget_from_here()};
  walk.program(program);

  SemanticResult result;
  result.nodes = std::move(b.node_table);
  result.scoping = std::move(b.binder.scoping);
  result.class_table = b.class_table;
  result.unreferenced_labels = std::move(b.unreferenced_labels);
  result.source_type = b.source_type;
  result.source_text = b.source_text;
  result.comments = &program.comments;
  result.node_count = b.node_count;
  result.errors = std::move(b.errors);
  return result;
}

Scoping take_scoping(SemanticResult&& result) {
  Scoping s = std::move(result.scoping);
  result.nodes.reset();
  result.unreferenced_labels.clear();
  return s;
}

}  // namespace zeq
