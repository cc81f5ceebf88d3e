// The routines of the JavaScript and JSX grammar, shared by the grammar files, and the small
// helpers they use to build nodes.
//
// The routines every source runs through are marked [[gnu::hot]]: the compiler places them
// together, so that the grammar touches fewer instruction-cache lines per token.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "ast/ast.h"
#include "parser/cursor.h"
#include "parser/modifiers.h"

namespace zeq {

// --- Token sets ---

// A set of token kinds as one byte per kind: a test is one load.
struct TokenSet {
  bool v[256];
  constexpr bool has(TokenKind k) const { return v[uint8_t(k)]; }
};
constexpr TokenSet token_set(std::initializer_list<TokenKind> kinds) {
  TokenSet t{};
  for (TokenKind k : kinds) t.v[uint8_t(k)] = true;
  return t;
}
// The tokens that can go on with a member expression (`.`, `[`, `?.`, a template, and TypeScript's
// `!` and type arguments), and with a call expression (also `(`). Most operands are followed by
// none of them, and then the suffix loops are not entered at all.
inline constexpr TokenSet kMemberSuffixStart =
    token_set({K::Dot, K::LBrack, K::QuestionDot, K::NoSubstitutionTemplate, K::TemplateHead, K::Bang, K::LAngle,
               K::ShiftLeft});
inline constexpr TokenSet kCallSuffixStart = [] {
  TokenSet t = kMemberSuffixStart;
  t.v[uint8_t(K::LParen)] = true;
  return t;
}();

// --- Node building ---

// Inlined at every caller: building a node is a bump of the arena and a few stores, which the
// compiler merges with the caller's own stores into the node. Every field has its initializer,
// so the node is default-initialized: value-initializing it would first clear the whole block,
// padding included, before the fields are written.
template <typename T>
[[gnu::always_inline]] inline T* new_node(Parser& p, Span span) {
  static_assert(kArenaPlaceable<T>, "arena values are never destroyed");
  T* n = new (p.arena.allocate(sizeof(T), alignof(T))) T;
  n->span = span;
  return n;
}
// The tree's inline tagged unions (ModuleExportName, AttributeKey) cannot be default-constructed,
// nor can the nodes that hold them: those start as zero bytes and have every field set by hand.
template <typename T>
T blank_value() {
  alignas(T) unsigned char bytes[sizeof(T)] = {};
  return *reinterpret_cast<const T*>(bytes);
}
template <typename T>
T* new_blank_node(Parser& p, Span span) {
  void* mem = p.arena.allocate(sizeof(T), alignof(T));
  std::memset(mem, 0, sizeof(T));
  T* n = reinterpret_cast<T*>(mem);
  n->span = span;
  n->node_id = NodeId::from_index(0);
  return n;
}
template <typename T>
void init_node(T& n, Span span) {
  n.span = span;
  n.node_id = NodeId::from_index(0);
}
inline Span span_from(const Parser& p, uint32_t start) { return Span{start, p.prev_token_end}; }

template <typename Slot>
Slot mk(typename Slot::Tag tag, void* node) {
  return Slot(tag, node);
}
template <typename T, typename Slot>
T* as(const Slot& s) {
  return static_cast<T*>(s.node);
}
inline Expression mk_expr(Expression::Tag tag, void* node) { return Expression(tag, node); }
inline Statement mk_stmt(Statement::Tag tag, void* node) { return Statement(tag, node); }
template <typename Slot>
Span slot_span(const Slot& s) {
  return *static_cast<const Span*>(s.node);
}
template <typename Slot>
bool slot_present(const Slot& s) {
  return s.is_present();
}
template <typename Slot>
Slot absent_slot() {
  return Slot::absent();
}
// Widened enums reuse the tags of the narrower one.
template <typename Slot, typename From>
Slot widen(From e) {
  return Slot(typename Slot::Tag(uint8_t(e.tag)), e.node);
}
inline bool is_expr(Expression e, Expression::Tag t) { return e.tag == t; }
inline AssignmentTarget widen_simple_target(SimpleTarget t) { return widen<AssignmentTarget>(t); }

// Gathers the elements of one list (enum slots or inline nodes) on the parser's scratch stack and
// hands them over as an arena list of exactly their number: no list grows in the arena, and none
// keeps room it does not use. An element takes whole 16-byte scratch units. Lists nest: an inner
// list is finished before the outer one goes on (and once finished, leaves the stack alone).
template <typename T>
struct SlotList {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(RawSlot));
  static constexpr size_t kUnits = (sizeof(T) + sizeof(RawSlot) - 1) / sizeof(RawSlot);
  Parser& p;
  size_t base;
  bool finished = false;
  explicit SlotList(Parser& parser) : p(parser), base(parser.scratch.size) {}
  ~SlotList() {
    if (!finished) p.scratch.truncate(base);
  }
  SlotList(const SlotList&) = delete;
  SlotList& operator=(const SlotList&) = delete;
  void push(const T& s) { std::memcpy(static_cast<void*>(p.scratch.push(kUnits)), &s, sizeof(T)); }
  uint32_t size() const { return uint32_t((p.scratch.size - base) / kUnits); }
  T get(uint32_t i) const {
    T s;
    std::memcpy(static_cast<void*>(&s), p.scratch.data + base + size_t(i) * kUnits, sizeof(T));
    return s;
  }
  ArenaVec<T> finish() {
    uint32_t n = size();
    ArenaVec<T> v = ArenaVec<T>::with_capacity(p.arena, n);
    const RawSlot* from = p.scratch.data + base;
    if constexpr (sizeof(T) == sizeof(RawSlot)) {
      // Most lists are short: a plain loop beats a call into the library's block copy.
      RawSlot* to = reinterpret_cast<RawSlot*>(static_cast<void*>(v.data()));
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
      // Larger elements are copied whole, a fixed-size copy the compiler lays out in line.
      for (uint32_t i = 0; i < n; ++i) {
        std::memcpy(static_cast<void*>(v.data() + i), from + size_t(i) * kUnits, sizeof(T));
      }
    }
    v.len = n;
    p.scratch.truncate(base);
    finished = true;
    return v;
  }
};

// Placeholder nodes for the slots a routine must fill after a fatal error (span 0..0).
Expression placeholder_expression(Parser& p);
Statement placeholder_statement(Parser& p);
Declaration placeholder_declaration(Parser& p);
SimpleTarget placeholder_simple_target(Parser& p);
ClassElement placeholder_class_element(Parser& p);
Function* placeholder_function(Parser& p);
ImportAttribute placeholder_import_attribute(Parser& p);
ModuleExportName placeholder_module_export_name(Parser& p);
TSType placeholder_ts_type(Parser& p);
TSIndexSignature* placeholder_index_signature(Parser& p);
JSXAttributeValue placeholder_jsx_attribute_value(Parser& p);
JSXElement* placeholder_jsx_element(Parser& p);
JSXMemberExpression* placeholder_jsx_member_expression(Parser& p);

// --- Statements (statement.cpp) ---
enum StatementContext : uint8_t {
  kStmtTopLevel = 0,
  kStmtList = 1,
  kStmtIf = 2,
  kStmtLabel = 3,
  kStmtDo = 4,
  kStmtWhile = 5,
  kStmtWith = 6,
  kStmtFor = 7,
};
struct StatementList {
  ArenaVec<Directive> directives;
  ArenaVec<Statement> statements;
};
Statement parse_statement(Parser& p, StatementContext context);
StatementList parse_statement_list(Parser& p, bool is_namespace_body, bool top_level);
ArenaVec<Statement> parse_block_body(Parser& p);
BlockStatement* parse_block_statement(Parser& p);

// --- Expressions (expression.cpp) ---
Expression parse_sequence_expression(Parser& p, uint32_t start, Expression first);
Expression parse_assignment_expression(Parser& p, bool allow_return_type_arrow);
// Every statement head and expression statement comes through here: inlined at its callers.
inline Expression parse_expression(Parser& p) {
  bool decorator = p.has_ctx(kCtxDecorator);
  p.set_ctx(kCtxDecorator, false);
  uint32_t start = cur_start(p);
  Expression e = parse_assignment_expression(p, true);
  if (at(p, K::Comma)) e = parse_sequence_expression(p, start, e);
  p.set_ctx(kCtxDecorator, decorator);
  return e;
}
Expression parse_assignment_expression_in(Parser& p);  // with the In flag set
Expression parse_conditional_rest(Parser& p, uint32_t start, Expression test, bool allow_return_type_arrow);
Expression parse_binary_expression_rest(Parser& p, uint8_t min_precedence);
Expression parse_unary_or_higher(Parser& p, uint32_t start);
Expression parse_simple_unary_expression(Parser& p, uint32_t start);
Expression parse_await_expression(Parser& p, uint32_t start);
Expression parse_update_expression(Parser& p, uint32_t start);

// --- Left-hand side (member.cpp) ---
Expression parse_call_expression_rest(Parser& p);
// With `chains`, optional chains and calls go on the expression too (the suffixes of a call
// expression, `*optional_seen` set at a `?.`); without, only member accesses (a `new` callee).
Expression parse_member_expression_rest(Parser& p, uint32_t start, Expression object, bool* optional_seen,
                                        bool chains);
// An expression with a `?.` in its chain, wrapped as an optional chain.
Expression finish_optional_chain(Parser& p, uint32_t start, Expression e);
// The member and call suffixes after an already parsed primary expression that began at `start`.
inline Expression call_suffixes_from(Parser& p, uint32_t start, Expression primary) {
  if (!kCallSuffixStart.has(cur_kind(p))) return primary;
  bool chain = false;
  Expression e = parse_member_expression_rest(p, start, primary, &chain, true);
  return chain ? finish_optional_chain(p, start, e) : e;
}
Expression parse_primary_expression(Parser& p);
// First tokens of operands that are one primary-expression token: names and literals.
inline constexpr TokenSet kPlainOperandStart = [] {
  TokenSet t = token_set({K::Ident, K::Str, K::True, K::False, K::Null, K::This});
  for (uint8_t k = uint8_t(K::Decimal); k <= uint8_t(K::HexBigInt); ++k) t.v[k] = true;
  return t;
}();
Expression parse_literal(Parser& p);
IdentifierReference* parse_identifier_reference(Parser& p);
// The same at a plain name (an `Ident` token), which no reserved-word check applies to: inlined
// where operands are read, with the node filled before the token is consumed so that only it
// lives across the lexer's call.
[[gnu::always_inline]] inline IdentifierReference* parse_name_reference(Parser& p) {
  const Span span = cur_span(p);
  const HashedName name = make_name(p, cur_text(p));
  auto* n = new_node<IdentifierReference>(p, span);
  n->name = name;
  advance(p, TokenKind::Ident);
  return n;
}
// A name, literal or `this` (a token of kPlainOperandStart): the operands that are one token, and
// the most common ones.
[[gnu::always_inline]] inline Expression parse_plain_operand(Parser& p, TokenKind k) {
  if (k == K::Ident) return Expression(Expression::IdentifierReference, parse_name_reference(p));
  if (k == K::This) return parse_primary_expression(p);
  return parse_literal(p);
}
struct ArgumentList {
  ArenaVec<Argument> arguments;
  bool trailing_comma = false;
  uint32_t trailing_comma_offset = 0;
};
ArgumentList parse_arguments(Parser& p, Span open_paren);
void check_await_or_yield_binding_name(Parser& p, TokenKind kind, ContextFlags ctx, Span span);
inline void check_reserved_binding_name(Parser& p, TokenKind kind, ContextFlags ctx, Span span) {
  if (kind == TokenKind::Await || kind == TokenKind::Yield) [[unlikely]]
    check_await_or_yield_binding_name(p, kind, ctx, span);
}
IdentifierName parse_identifier_name(Parser& p);
PrivateIdentifier parse_private_name(Parser& p);
HashedName read_identifier_token(Parser& p);
Expression wrap_in_chain_expression(Parser& p, Span span, Expression e);
bool mark_pure_call(Expression e);
// `@a @b(c)`: at `@`, the decorators up to the first token that is not one.
ArenaVec<Decorator> parse_decorator_list(Parser& p);
// The decorators before a class, member or parameter; mostly there are none.
inline ArenaVec<Decorator> parse_decorators(Parser& p) {
  if (!at(p, K::At)) [[likely]] return ArenaVec<Decorator>(p.arena);
  return parse_decorator_list(p);
}
Expression parse_identifier_reference_expr(Parser& p);

// --- Arrows and the cover grammar (arrow.cpp) ---
bool try_parse_arrow(Parser& p, bool allow_return_type_arrow, Expression* out);
bool try_parse_async_simple_arrow(Parser& p, bool allow_return_type_arrow, Expression* out);
Expression parse_simple_arrow(Parser& p, uint32_t start, IdentifierReference* param, bool is_async,
                              bool allow_return_type_arrow);
// Any other expression as an assignment target: patterns from literals, parenthesized and
// TypeScript-wrapped targets, or the error.
AssignmentTarget convert_to_assignment_target(Parser& p, Expression e);
// Names and member expressions, the usual targets, keep their node: told inline.
static_assert(uint8_t(AssignmentTarget::BracketMemberExpression) == uint8_t(Expression::BracketMemberExpression) &&
              uint8_t(AssignmentTarget::DotMemberExpression) == uint8_t(Expression::DotMemberExpression) &&
              uint8_t(AssignmentTarget::PrivateMemberExpression) == uint8_t(Expression::PrivateMemberExpression));
inline AssignmentTarget expression_to_assignment_target(Parser& p, Expression e) {
  switch (e.tag) {
    case Expression::IdentifierReference:
      return AssignmentTarget(AssignmentTarget::IdentifierReference, e.node);
    case Expression::BracketMemberExpression:
    case Expression::DotMemberExpression:
    case Expression::PrivateMemberExpression:
      return AssignmentTarget(AssignmentTarget::Tag(uint8_t(e.tag)), e.node);
    default:
      return convert_to_assignment_target(p, e);
  }
}
SimpleTarget expression_to_simple_target(Parser& p, Expression e);
AssignmentElement expression_to_assignment_element(Parser& p, Expression e);

// --- Literals (literal.cpp) ---
Expression parse_regexp_literal(Parser& p);
TemplateLiteral parse_template_literal(Parser& p, bool tagged);
// One quasi of a template (the current head, middle, tail or whole template token).
TemplateElement parse_template_element(Parser& p, bool tagged);
Expression parse_array_literal(Parser& p);
Expression parse_object_literal(Parser& p);
struct PropertyKeyResult {
  PropertyKey key;
  bool computed;
};
PropertyKeyResult parse_property_key(Parser& p);
SpreadElement* parse_spread_element(Parser& p);
ImportAttribute parse_import_attribute(Parser& p);
StringLiteral* parse_string_literal_node(Parser& p);

// --- Bindings and variables (binding.cpp) ---
BindingIdentifier* parse_binding_identifier(Parser& p);
// `[a, b]` or `{a, b}`: the destructuring patterns.
BindingPattern parse_destructuring_pattern(Parser& p);
// An identifier, array or object pattern; mostly the identifier, which is told inline.
inline BindingPattern parse_binding_pattern(Parser& p) {
  if (at(p, K::LBrack) || at(p, K::LCurly)) return parse_destructuring_pattern(p);
  return mk<BindingPattern>(BindingPattern::BindingIdentifier, parse_binding_identifier(p));
}
BindingPattern parse_binding_element(Parser& p);   // with an optional `= default`
BindingRestElement* parse_binding_rest_element(Parser& p);
VariableDeclaration* parse_variable_declaration(Parser& p, uint32_t start, VariableKind kind, bool statement_form,
                                                bool declare, bool check_initializers);
void check_declarator_initializer(Parser& p, const VariableDeclarator& d, VariableKind kind);
Statement parse_lexical_declaration(Parser& p, uint32_t start, VariableKind kind, StatementContext context);
Statement parse_let_statement(Parser& p, StatementContext context);
VariableDeclaration* parse_using_declaration(Parser& p, StatementContext context);
Statement parse_variable_statement(Parser& p, StatementContext context);
bool is_using_binding_start(Parser& p);
bool is_await_using_start(Parser& p);

// --- Functions (function.cpp) ---
enum FunctionKind : uint8_t {
  kFnConstructor = 0,
  kFnClassMethod = 1,
  kFnObjectMethod = 2,
  kFnDeclaration = 3,
  kFnExpression = 4,
  kFnTsDeclaration = 6,
};
Function* parse_function(Parser& p, uint32_t start, BindingIdentifier* id, bool is_async, bool is_generator,
                         uint32_t keyword_end, FunctionKind kind, ParameterListKind param_kind,
                         const ModifierList& modifiers);
BindingIdentifier* parse_function_id(Parser& p, FunctionKind kind, bool is_async, bool is_generator);
struct FormalParameterList {
  ThisParameter* this_param;
  FormalParameters* params;
};
FormalParameterList parse_formal_parameters(Parser& p, FunctionKind kind, ParameterListKind param_kind);
FunctionBody* parse_function_body(Parser& p);
Statement parse_function_declaration(Parser& p, uint32_t start, bool is_async, StatementContext context);
Expression parse_function_expression(Parser& p);

// --- Classes (class.cpp) ---
Class* parse_class(Parser& p, uint32_t start, ClassForm form, const ModifierList& modifiers,
                   ArenaVec<Decorator> decorators);
Statement parse_class_statement(Parser& p, uint32_t start, StatementContext context, const ModifierList& modifiers,
                                ArenaVec<Decorator> decorators);
void check_getter_params(Parser& p, const Function& f);
void check_setter_params(Parser& p, const Function& f);

// --- Modules (module.cpp) ---
Statement parse_import_declaration_statement(Parser& p, StatementContext context);
Statement parse_export_declaration(Parser& p, uint32_t start, ArenaVec<Decorator> decorators, StatementContext context);
Expression parse_dynamic_import(Parser& p, uint32_t start, ImportPhase phase);
void check_module_placement(Parser& p, StatementContext context, Span keyword);

// --- JSX (jsx/jsx.cpp) ---
Expression parse_jsx_expression(Parser& p);

// --- Modifiers (read here; the vocabulary and conflicts are in parser/modifiers.h) ---
ModifierList parse_modifiers_from(Parser& p, bool allow_const, bool stop_before_static_block);
// Most members and parameters begin with no modifier keyword at all: that is told here.
inline ModifierList parse_modifiers(Parser& p, bool allow_const, bool stop_before_static_block) {
  static constexpr TokenSet kModifierStart = [] {
    TokenSet t{};
    for (int k = 0; k < 256; ++k) t.v[k] = modifier_kind_from_token(uint8_t(k)) != ModifierKind::None;
    return t;
  }();
  if (!kModifierStart.has(cur_kind(p))) return ModifierList{};
  return parse_modifiers_from(p, allow_const, stop_before_static_block);
}
bool modifier_follows(Parser& p);
ModifierList parse_modifiers_until_declaration(Parser& p);
// Most constructs carry no modifier at all: that is told inline.
inline void report_modifiers(Parser& p, const ModifierList& list, ModifierSet allowed, ParseErrorKind kind,
                             bool with_help) {
  if (!list.present.minus(allowed).empty()) check_modifiers_allowed(list, allowed, kind, with_help, p.errors);
}

}  // namespace zeq
