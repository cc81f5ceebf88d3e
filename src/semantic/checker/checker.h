// Early errors: the rules of the ECMAScript and TypeScript grammars that the parser leaves open
// because they need scopes, symbols or ancestry. The semantic walk calls each check at its point
// of the walk only when `check_syntax_errors` is on; a check reads the builder's state and the
// tables built so far and appends diagnostics, never changing either.
//
// javascript.cpp holds the checks of names, literals, statements and declarations,
// javascript_classes.cpp those of classes, `super`, private names and module exports,
// typescript.cpp the TypeScript ones; shared.cpp the rules they share.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.h"
#include "semantic/builder.h"

namespace zeq {

// ---------------------------------------------------------------- shared rules

// The current node and its ancestors, innermost first. Leaves (names, literals, `super`) are
// never entered, so for the check of a leaf the first entry is its parent.
class Ancestors {
 public:
  explicit Ancestors(const SemanticBuilder& b);
  bool done() const { return done_; }
  NodeKind kind() const { return table_ ? table_->kinds[at_] : b_.ancestry.start[at_].kind; }
  const void* node() const { return table_ ? table_->nodes[at_] : b_.ancestry.start[at_].node; }
  // The node's own id.
  NodeId id() const;
  void next();

  template <typename T>
  const T& as() const {
    return *static_cast<const T*>(node());
  }

 private:
  const SemanticBuilder& b_;
  const NodeTable* table_;
  uint32_t at_;
  bool done_ = false;
};

// Whether a check may look at an identifier of this name: `await`, the words reserved in strict
// code, `let`, `eval` and `arguments`. Most names fail on their first byte or their length.
[[gnu::always_inline]] inline bool is_checked_name(const HashedName& name) {
  // Per first letter, the lengths of the names that start with it.
  constexpr uint16_t kLengths[26] = {
      /* a: await arguments */ (1 << 5) | (1 << 9), 0, 0, 0, /* e: eval */ 1 << 4, 0, 0, 0,
      /* i: implements interface */ (1 << 10) | (1 << 9), 0, 0, /* l: let */ 1 << 3, 0, 0, 0,
      /* p: package private protected public */ (1 << 7) | (1 << 9) | (1 << 6), 0, 0, /* s: static */ 1 << 6, 0, 0,
      0, 0, 0, /* y: yield */ 1 << 5, 0};
  uint32_t len = name.text.len;
  if (len > 10) return false;
  uint32_t letter = uint32_t(uint8_t(len == 0 ? 0 : name.text.ptr[0])) - 'a';
  return letter < 26 && ((kLengths[letter] >> len) & 1) != 0;
}

// The ancestor entry of the node with this id; the node must be the current one or one of its
// ancestors.
struct AncestorEntry {
  NodeKind kind;
  const void* node;
};
std::optional<AncestorEntry> find_ancestor(const SemanticBuilder& b, NodeId id);

inline bool checker_strict(const SemanticBuilder& b) {
  return has_any(scope_flags(b.binder.scoping, b.current_scope_id), ScopeFlags::StrictMode);
}
inline bool checker_ambient(const SemanticBuilder& b) { return b.ambient_depth != 0; }

// "{}" of `format` replaced by the arguments in turn.
std::string format_text(std::string_view format, std::initializer_list<std::string_view> args);

// The candidate whose length differs from `wanted`'s by at most 2 bytes and whose edit distance
// is smallest and at most 2, the earliest on ties; none when there is none or when a candidate
// is `wanted` itself.
std::optional<std::string_view> closest_name(std::string_view wanted, const std::vector<std::string_view>& candidates);

// Why the current code is strict: classes, then modules, then `own`.
std::string_view strictness_note(const SemanticBuilder& b, std::string_view own);

// Whether the current node lies in a parameter of the innermost function or arrow.
bool in_formal_parameters(const SemanticBuilder& b);

// "Invalid function declaration" on `function`, with the help for strict or sloppy code.
void report_function_statement(SemanticBuilder& b, Span function, bool strict);

// "Identifier `name` has already been declared" with the two standard labels.
ZeqDiagnostic redeclaration_error(std::string_view name, Span first, Span second);

// The label of `length` bytes from `start`, shortened so that it ends on a character boundary.
Span leading_bytes(std::string_view source, Span span, uint32_t length);

// Calls f on every name a pattern binds, in source order.
template <typename F>
void for_each_binding_identifier(BindingPattern p, F&& f) {
  switch (p.tag) {
    case BindingPattern::BindingIdentifier: f(*p.as<BindingIdentifier>()); return;
    case BindingPattern::ObjectPattern: {
      const ObjectPattern& o = *p.as<ObjectPattern>();
      for (const BindingProperty& prop : o.properties) for_each_binding_identifier(prop.value, f);
      if (o.rest) for_each_binding_identifier(o.rest->argument, f);
      return;
    }
    case BindingPattern::ArrayPattern: {
      const ArrayPattern& a = *p.as<ArrayPattern>();
      for (BindingPattern e : a.elements)
        if (e.is_present()) for_each_binding_identifier(e, f);
      if (a.rest) for_each_binding_identifier(a.rest->argument, f);
      return;
    }
    case BindingPattern::AssignmentPattern: for_each_binding_identifier(p.as<AssignmentPattern>()->left, f); return;
    default: fatal("binding pattern without a node");
  }
}

// ---------------------------------------------------------------- JavaScript

void check_reserved_identifier(SemanticBuilder& b, std::string_view name, Span span);
void check_binding_identifier(SemanticBuilder& b, const BindingIdentifier& id);
void check_identifier_reference(SemanticBuilder& b, const IdentifierReference& id);
void check_numeric_literal(SemanticBuilder& b, const NumericLiteral& literal);
void check_string_literal(SemanticBuilder& b, const StringLiteral& literal);
void check_use_strict_directive(SemanticBuilder& b, const Directive& directive);
void check_delete(SemanticBuilder& b, const UnaryExpression& unary);
void check_await_expression(SemanticBuilder& b, const AwaitExpression& await);
void check_yield_expression(SemanticBuilder& b, const YieldExpression& yield);
void check_duplicate_proto(SemanticBuilder& b, const ObjectExpression& object);
void check_using_declaration(SemanticBuilder& b, const VariableDeclaration& declaration);
void check_var_declarator(SemanticBuilder& b, const VariableDeclaration& declaration, const VariableDeclarator& declarator);
void check_function_declaration(SemanticBuilder& b, const Function& function);
void check_break(SemanticBuilder& b, const BreakStatement& jump);
void check_continue(SemanticBuilder& b, const ContinueStatement& jump);
void check_labeled_statement(SemanticBuilder& b, const LabeledStatement& statement);
void check_labeled_function(SemanticBuilder& b, const LabeledStatement& statement);
// A function declaration as the body of a loop or `with` (`if_body` false), or of an `if`.
void check_function_statement_body(SemanticBuilder& b, Statement body, bool if_body);
void check_with_statement(SemanticBuilder& b, const WithStatement& statement);
void check_for_in_head(SemanticBuilder& b, const ForInStatement& statement);
void check_for_of_head(SemanticBuilder& b, const ForOfStatement& statement);
void check_class_function_redeclaration(SemanticBuilder& b, const Class& c);

// ---------------------------------------------------------------- classes, super, modules

void check_private_identifier_outside_class(SemanticBuilder& b, const PrivateIdentifier& identifier);
void check_super(SemanticBuilder& b, const Super& super);
void check_class(SemanticBuilder& b, const Class& c);
// After the walk: duplicate elements of every class, undefined exports, redeclared imports.
void check_private_names(SemanticBuilder& b);
void check_module_exports(SemanticBuilder& b, const Program& program);
void check_import_redeclaration(SemanticBuilder& b);

// ---------------------------------------------------------------- TypeScript

void check_ts_class(SemanticBuilder& b, const Class& c);
void check_ts_method(SemanticBuilder& b, const MethodDefinition& method);
void check_jsdoc_type(SemanticBuilder& b, const TSTypeAnnotation& annotation);
void check_infer_type(SemanticBuilder& b, const TSInferType& infer);
void check_type_predicate(SemanticBuilder& b, const TSTypePredicate& predicate);
void check_enum_members(SemanticBuilder& b, const TSEnumDeclaration& declaration);
void check_ambient_module(SemanticBuilder& b, const TSAmbientModuleDeclaration& declaration);
void check_namespace_position(SemanticBuilder& b, Span declaration);
void check_namespace(SemanticBuilder& b, const TSNamespaceDeclaration& declaration);
void check_global_augmentation(SemanticBuilder& b, const TSGlobalAugmentation& augmentation);
void check_export_assignment(SemanticBuilder& b, const ArenaVec<Statement>& statements);
// The type annotations of a for-in (`of` false) or for-of head's declarators.
void check_for_head_annotations(SemanticBuilder& b, ForInOfLeft left, bool of);
void check_signature_parameter_names(SemanticBuilder& b, const FormalParameters& params);

}  // namespace zeq
