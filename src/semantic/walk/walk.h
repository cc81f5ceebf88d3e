// The semantic walk: one source-order pass over a parsed program, shared by the files of this
// folder (one per family of nodes). The small routines that every family calls (entering and
// leaving nodes and scopes, declaring names, recording references) are defined here so that
// they inline at each call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "ast/ast.h"
#include "ast/helpers.h"
#include "base/fatal.h"
#include "parser/stack_runner.h"
#include "semantic/builder.h"
#include "semantic/checker/checker.h"
#include "traverse/prefetch.h"

namespace zeq {

// `get_identifier_reference` (ast/helpers.h) in a form that inlines: the walk asks it of every
// callee.
[[gnu::always_inline]] inline const IdentifierReference* identifier_through_wrappers(Expression e) {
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

inline bool is_member_tag(uint8_t tag) { return tag >= 48 && tag <= 50; }

// Deepest tree the later stages are given. Nesting the parser counts stays far below it (a few
// tree levels per counted level), but chains of members, calls and operators are read in loops
// and nest one level per link; the walker and printer recurse once per level.
inline constexpr uint32_t kMaxTreeDepth = 400000;

// The routines declared `inline` below are called from the one file that defines them; the
// keyword keeps the inlining that a definition inside the class would get, and the few that sit
// on the hottest paths are always inlined.
struct SemanticWalk {
  using RF = ReferenceFlags;
  using SF = SymbolFlags;
  using K = DeclarationKind;

  SemanticBuilder& b;
  const bool node_table;
  // The optional work of the walk: early-error checks, the class table, enum values.
  const bool checks;
  const bool class_table;
  const bool enums;
  const bool leaf_extras;  // node_table || checks
  // References wait in the queue for resolution only when they are to be resolved.
  const bool queue_references;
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

  inline void declare_pattern_name(BindingIdentifier& id, const PatternDeclaration& d);
  void declare_pattern(BindingPattern p, const PatternDeclaration& d);

  // ------------------------------------------------------------ references

  // Calls nothing but in tail position (after growing the tables first), so that it keeps no
  // frame.
  void reference(IdentifierReference& id) {
    PendingReferences& queue = b.pending_references;
    ReferenceRows& rows = scoping().references;
    if (rows.len == rows.cap || (queue_references && queue.len == queue.cap)) [[unlikely]]
      return grow_and_reference(id);
    NodeId node = next_node_id();
    id.node_id = node;
    RF flags = b.pending_reference_flags == RF::None ? RF::Read : b.pending_reference_flags;
    b.pending_reference_flags = RF::None;
    ReferenceId r = create_reference(scoping(), node, b.current_scope_id, SymbolId::none(), flags);
    if (queue_references) {
      // Field by field, as the row: a whole-record store is assembled in vector registers first.
      PendingReference& record = queue.ptr[queue.len++];
      record.name = id.name;
      record.reference = r;
      record.scope = b.current_scope_id;
    }
    id.reference_id = r;
    // With the checks on, only a few names go further: the test stays inline.
    if (leaf_extras) [[unlikely]]
      if (node_table || is_checked_name(id.name)) reference_extras(id);
  }

  // The tables were sized from the length of the source, which dense code outgrows: they grow
  // to the count the walk so far projects over the whole source (at least twice and at most
  // eight times what they hold: a node may carry no position).
  [[gnu::noinline]] void grow_and_reference(IdentifierReference& id) {
    const uint64_t made = queue_references ? b.pending_references.len : scoping().references.len;
    const uint64_t projected = made * b.source_text.size() / (uint64_t(id.span.start) + 1) + made / 8;
    const uint64_t total = std::clamp<uint64_t>(projected, made * 2 + 16, made * 8 + 16);
    const uint32_t more = uint32_t(std::min<uint64_t>(total - made, 0x7FFFFFFFu));
    if (queue_references) b.pending_references.reserve(more);
    reserve_scoping(scoping(), 0, more, 0);
    reference(id);
  }

  // The node-table row and the checks of a name, off the common path.
  [[gnu::noinline]] void reference_extras(IdentifierReference& id) {
    if (node_table) record_node(NodeKind::IdentifierReference, &id, id.node_id, b.current_node_id);
    if (checks && is_checked_name(id.name)) {
      check_reserved_identifier(b, id.name.view(), id.span);
      check_identifier_reference(b, id);
    }
  }
  [[gnu::noinline]] void binding_extras(BindingIdentifier& id) {
    if (node_table) record_node(NodeKind::BindingIdentifier, &id, id.node_id, b.current_node_id);
    if (checks && is_checked_name(id.name)) {
      check_reserved_identifier(b, id.name.view(), id.span);
      check_binding_identifier(b, id);
    }
  }

  uint32_t mark() const { return b.pending_references.len; }
  void resolve_early(uint32_t m) {
    if (queue_references) resolve_references_early(scoping(), b.pending_references, m, b.current_scope_id);
  }

  void set_write_pending() {
    if (!has_any(b.pending_reference_flags, RF::Write)) b.pending_reference_flags = RF::Write;
  }

  // ------------------------------------------------------------ program

  void program(Program& p);

  void directive(Directive& d) {
    enter(d);
    string_literal(d.expression);
    if (checks) [[unlikely]] check_use_strict_directive(b, d);
    leave();
  }

  // Literals and names that some checks look at.
  void string_literal(StringLiteral& s) {
    s.node_id = next_node_id();
    if (leaf_extras) [[unlikely]] string_extras(s);
  }
  void numeric_literal(NumericLiteral& n) {
    n.node_id = next_node_id();
    // Only a literal of two digits or more that starts with 0 can be refused.
    if (leaf_extras) [[unlikely]]
      if (node_table || (n.raw && n.raw->len >= 2 && n.raw->ptr[0] == '0')) numeric_extras(n);
  }
  [[gnu::noinline]] void string_extras(StringLiteral& s) {
    if (node_table) record_node(NodeKind::StringLiteral, &s, s.node_id, b.current_node_id);
    if (checks) check_string_literal(b, s);
  }
  [[gnu::noinline]] void numeric_extras(NumericLiteral& n) {
    if (node_table) record_node(NodeKind::NumericLiteral, &n, n.node_id, b.current_node_id);
    if (checks && n.raw && n.raw->len >= 2 && n.raw->ptr[0] == '0') check_numeric_literal(b, n);
  }
  void label_identifier(LabelIdentifier& l) {
    leaf(l);
    if (checks && is_checked_name(l.name)) [[unlikely]] check_reserved_identifier(b, l.name.view(), l.span);
  }
  // A private name used in an expression (`a.#x`, `#x in a`): recorded in the class table.
  void private_name_use(PrivateIdentifier& p) {
    leaf(p);
    if (class_table && b.current_class.is_some()) [[unlikely]] add_private_name_use(b.class_table, b.current_class, p);
    if (checks && b.current_class.is_none()) [[unlikely]] check_private_identifier_outside_class(b, p);
  }

  // The walk waits on each node's first touch: the next entries of a list are fetched while the
  // current one is visited (in minified code this cut the time of the walk by a quarter).
  void statements(ArenaVec<Statement>& list) {
    for (uint32_t i = 0; i < list.len; ++i) {
      prefetch_next(list, i);
      statement(list.ptr[i]);
    }
  }

  // ------------------------------------------------------------ statements

  void statement(Statement s);
  [[gnu::noinline]] void statement_at_limit(Statement s);
  // The statement kinds that visit children; out of line, so that the dispatcher only jumps.
  template <typename J>
  [[gnu::noinline]] void jump(J& n);
  [[gnu::noinline]] void block(BlockStatement& n);
  template <typename F>
  [[gnu::noinline]] void for_in_of(F& n);
  inline void catch_clause(CatchClause& n);
  [[gnu::noinline]] void do_while_statement(DoWhileStatement& n);
  [[gnu::noinline]] void for_statement(ForStatement& n);
  [[gnu::noinline]] void if_statement(IfStatement& n);
  [[gnu::noinline]] void labeled_statement(LabeledStatement& n);
  [[gnu::noinline]] void return_statement(ReturnStatement& n);
  [[gnu::noinline]] void switch_statement(SwitchStatement& n);
  [[gnu::noinline]] void try_statement(TryStatement& n);
  [[gnu::noinline]] void while_statement(WhileStatement& n);
  [[gnu::noinline]] void with_statement(WithStatement& n);

  // ------------------------------------------------------------ declarations

  void declaration(Declaration d);
  void variable_declaration(VariableDeclaration& n);
  [[gnu::always_inline]] inline void variable_declarator(VariableDeclarator& d, VariableDeclaration& parent);

  // ------------------------------------------------------------ patterns

  void binding_identifier(BindingIdentifier& id) {
    id.node_id = next_node_id();
    if (leaf_extras) [[unlikely]]
      if (node_table || is_checked_name(id.name)) binding_extras(id);
  }

  void binding_pattern(BindingPattern p);
  void binding_rest(BindingRestElement& r);

  // ------------------------------------------------------------ functions

  // `flags` are the scope flags of the function's kind (method kinds give their own).
  void function(Function& f, ScopeFlags flags);
  inline void function_body(FunctionBody& body);
  void this_parameter(ThisParameter& t);
  void formal_parameters(FormalParameters& params);

  // Parameter decorators are evaluated outside the function.
  inline void decorators_outside(ArenaVec<Decorator>& list);

  void decorators(ArenaVec<Decorator>& list) {
    for (Decorator& d : list) {
      enter(d);
      operand(d.expression);
      leave();
    }
  }

  void arrow(ArrowFunctionExpression& a);

  // ------------------------------------------------------------ classes

  void class_node(Class& c);

  void value_as_type_key(PropertyKey key, bool value_as_type) {
    if (value_as_type) b.pending_reference_flags = RF::ValueAsType;
    property_key(key);
    b.pending_reference_flags = RF::None;
  }

  inline void class_element(ClassElement e);

  void property_key(PropertyKey key) {
    switch (key.tag) {
      case PropertyKey::IdentifierName: leaf(*key.as<IdentifierName>()); return;
      case PropertyKey::PrivateIdentifier: {
        PrivateIdentifier& p = *key.as<PrivateIdentifier>();
        leaf(p);
        if (checks && b.current_class.is_none()) [[unlikely]] check_private_identifier_outside_class(b, p);
        return;
      }
      default: expression(Expression(Expression::Tag(uint8_t(key.tag)), key.node)); return;
    }
  }

  // ------------------------------------------------------------ modules

  inline void module_export_name(ModuleExportName& name);
  inline void with_clause(WithClause& w);
  void import_declaration(ImportDeclaration& n);
  void export_default(ExportDefaultDeclaration& n);
  void export_all(ExportAllDeclaration& n);
  void exported_declaration(ExportedDeclaration& n);
  void export_list(ExportListDeclaration& n);
  void export_from(ExportFromDeclaration& n);
  void export_assignment(TSExportAssignment& n);
  void namespace_export(TSNamespaceExportDeclaration& n);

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

  void expression(Expression e);
  // Where the stack runs low or the tree is as deep as it may be.
  [[gnu::noinline]] void expression_at_limit(Expression e);

  // The expression kinds that visit children; out of line, so that the dispatcher only jumps.
  template <auto... Children, typename N>
  [[gnu::noinline]] void children_of(N& n) {
    node_children<Children...>(n);
  }
  [[gnu::noinline]] void super_expression(Super& n);
  [[gnu::noinline]] void array_expression(ArrayExpression& n);
  [[gnu::noinline]] void assignment_expression(AssignmentExpression& n);
  [[gnu::noinline]] void await_expression(AwaitExpression& n);
  [[gnu::noinline]] void chain_expression(ChainExpression& n);
  [[gnu::noinline]] void conditional_expression(ConditionalExpression& n);
  [[gnu::noinline]] void import_expression(ImportExpression& n);
  [[gnu::noinline]] void new_expression(NewExpression& n);
  [[gnu::noinline]] void tagged_template(TaggedTemplateExpression& n);
  [[gnu::noinline]] void unary_expression(UnaryExpression& n);
  [[gnu::noinline]] void update_expression(UpdateExpression& n);
  [[gnu::noinline]] void yield_expression(YieldExpression& n);
  [[gnu::noinline]] void private_brand_check(PrivateBrandCheckExpression& n);
  [[gnu::noinline]] void instantiation_expression(TSInstantiationExpression& n);
  [[gnu::noinline]] void v8_runtime_call(V8RuntimeCallExpression& n);
  [[gnu::noinline]] void bracket_member(BracketMemberExpression& n);
  [[gnu::noinline]] void dot_member(DotMemberExpression& n);
  [[gnu::noinline]] void private_member(PrivateMemberExpression& n);

  // The object of a member access that is written becomes a member write target.
  [[gnu::always_inline]] inline void member_object(Expression object);

  // `a.b` and `a.#b`: the object, then the name, which is no reference.
  template <auto Name, typename N>
  [[gnu::always_inline]] inline void named_member(N& n);

  void member_name(IdentifierName& n) { leaf(n); }
  void member_name(PrivateIdentifier& n) { private_name_use(n); }
  [[gnu::noinline]] void non_null(TSNonNullExpression& n) { node_children<&TSNonNullExpression::expression>(n); }
  void spread(SpreadElement& s) { node_children<&SpreadElement::argument>(s); }

  [[gnu::always_inline]] inline void arguments(ArenaVec<Argument>& list);
  [[gnu::noinline]] void call(CallExpression& n);
  [[gnu::noinline]] void template_literal(TemplateLiteral& t);
  [[gnu::noinline]] void object_expression(ObjectExpression& o);

  // ------------------------------------------------------------ assignment targets

  void simple_target(SimpleTarget t);
  void assignment_target(AssignmentTarget t);
  inline void assignment_rest(AssignmentRestElement& r);
  inline void assignment_element(AssignmentElement el);

  // ------------------------------------------------------------ JSX

  inline void jsx_element_name(JSXElementName name);
  inline void namespaced_name(JSXNamespacedName& n);
  inline void jsx_member(JSXMemberExpression& m);
  void jsx_element(JSXElement& el);
  void jsx_fragment(JSXFragment& f);
  inline void container(JSXExpressionContainer& c);
  inline void jsx_children(ArenaVec<JSXChild>& children);

  // ------------------------------------------------------------ TypeScript types

  void type_annotation(TSTypeAnnotation& a) {
    enter(a);
    ts_type(a.type_annotation);
    // Only the JSDoc forms `?T`, `T?`, `!T` and `T!` are refused.
    if (checks && (a.type_annotation.tag == TSType::TSNullableType || a.type_annotation.tag == TSType::TSNonNullableType))
        [[unlikely]]
      check_jsdoc_type(b, a);
    leave();
  }

  void type_arguments(TSTypeParameterInstantiation& args) {
    enter(args);
    for (TSType t : args.params) ts_type(t);
    leave();
  }

  void type_parameter_declaration(TSTypeParameterDeclaration& d);
  inline void type_parameter(TSTypeParameter& p, ScopeId scope);

  // The nearest enclosing conditional-type scope, for the names of `infer`.
  inline ScopeId infer_scope();
  void entity_name(TSEntityName name);
  void qualified_name(TSQualifiedName& q);
  inline void import_qualifier(TSImportQualifier q);
  inline void import_type(TSImportType& t);

  // Signatures and function types: their type parameters and parameters in a scope of their own.
  template <typename S>
  inline void scoped_signature(S& n);
  template <typename S>
  inline void signature_parts(S& s);
  inline void tuple_entry(TSTupleEntry e);
  template <typename N>
  inline void wrapped_type(N& n);
  void ts_type(TSType t);
  void index_signature(TSIndexSignature& s);
  void type_element(TSTypeElement m);

  // ------------------------------------------------------------ TypeScript declarations

  void type_alias(TSTypeAliasDeclaration& n);
  void interface(TSInterfaceDeclaration& n);
  void enum_declaration(TSEnumDeclaration& n);
  inline void module_block(TSModuleBlock& block);
  void ambient_module(TSAmbientModuleDeclaration& n);
  void namespace_declaration(TSNamespaceDeclaration& n);
  void global_augmentation(TSGlobalAugmentation& n);
  void import_equals(TSImportEqualsDeclaration& n);
};

}  // namespace zeq
