// Entry points of the TypeScript grammar that the JavaScript grammar calls: types, type
// parameters and arguments, type members, and the TypeScript declarations.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "parser/js/grammar.h"

namespace zeq {

// Types.
TSType parse_ts_type(Parser& p);
// An annotation node over `type`.
inline TSTypeAnnotation* annotation_of(Parser& p, Span span, TSType type) {
  auto* n = new_node<TSTypeAnnotation>(p, span);
  n->type_annotation = type;
  return n;
}
// At `:`: the annotation from the `:` to the end of the type. Inlined: parameters, properties and
// variables read one each.
inline TSTypeAnnotation* parse_type_annotation(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // :
  TSType type = parse_ts_type(p);
  return annotation_of(p, span_from(p, start), type);
}
// The type after `:` or `=>` of a function or signature: a type predicate or a plain type.
TSType parse_type_or_predicate(Parser& p);
// At `:`: a return type annotation (`parse_type_or_predicate` with conditional types allowed).
TSTypeAnnotation* parse_ts_return_type_annotation(Parser& p);
TSEntityName parse_type_name(Parser& p);
// `.b.c` after the first name of a qualified name that starts at `start`.
TSEntityName parse_qualified_name_rest(Parser& p, TSEntityName name, uint32_t start);
// Whether the current token can start a type.
bool is_start_of_type(Parser& p, bool in_parameter_position);
TSTypeAssertion* parse_ts_type_assertion(Parser& p);
// `implements A, B<T>`: appends the items (the keyword is already consumed).
void parse_ts_implements_list(Parser& p, ArenaVec<TSClassImplements>& list);

// Type parameters and arguments.
struct TypeParameterList {
  TSTypeParameterDeclaration* declaration;
  bool trailing_comma;
};
TypeParameterList parse_ts_type_parameters(Parser& p, bool allow_in_out);
void check_reserved_arrow_type_parameters(Parser& p, TSTypeParameterDeclaration* params);
// Tokens that are a `<` or begin with one (`<<`, `<=`, `<<=`), which a type argument list may be
// re-read from.
inline bool at_left_angle_form(const Parser& p) {
  const TokenKind k = cur_kind(p);
  return k == K::LAngle || k == K::ShiftLeft || k == K::LtEq || k == K::ShiftLeftEq;
}
// Type arguments after a type name: none when a line break comes first. Most type names have
// none, which is told inline.
TSTypeParameterInstantiation* parse_type_reference_arguments_at_angle(Parser& p);
inline TSTypeParameterInstantiation* parse_type_reference_arguments(Parser& p) {
  if (p.token.is_on_new_line || !at_left_angle_form(p)) return nullptr;
  return parse_type_reference_arguments_at_angle(p);
}
// Type arguments after a heritage expression, a `typeof` name or a JSX tag name.
TSTypeParameterInstantiation* parse_type_arguments(Parser& p);
// Speculative `<...>` after an expression; null (and rewound) when it is not a type argument list.
TSTypeParameterInstantiation* try_parse_type_arguments_in_expression(Parser& p);
// "{} name cannot be '{}'" for a reserved declared name (`what` is "Class", "Enum", ...). The
// reserved names are lowercase and at least three letters long; most type names are capitalized,
// and most type parameters one or two letters (`T`, `K`), which is told inline.
void check_lowercase_type_name(Parser& p, const BindingIdentifier& name, std::string_view what);
inline void check_reserved_type_name(Parser& p, const BindingIdentifier& name, std::string_view what) {
  const std::string_view text = name.name.view();
  if (text.size() >= 3 && text[0] >= 'a') check_lowercase_type_name(p, name, what);
}

// Declarations.
bool is_ts_declaration_start(Parser& p);
Statement parse_ts_declaration_statement(Parser& p, uint32_t start, StatementContext context);
Declaration parse_ts_enum(Parser& p, uint32_t start, const ModifierList& modifiers);
Declaration parse_ts_declaration(Parser& p, uint32_t start, const ModifierList& modifiers,
                                 ArenaVec<Decorator> decorators);
TSInterfaceDeclaration* parse_ts_interface(Parser& p, uint32_t start, const ModifierList& modifiers);
// `import x = ...` (the binding is already read; the current token is `=`).
Statement parse_ts_import_equals(Parser& p, ValueOrType import_kind, BindingIdentifier* id, uint32_t start);
// An import-equals declaration with an external module reference (namespace-body check).
bool ts_statement_imports_module(Statement s);

// Names an exported TypeScript declaration binds (module record), and whether it is type-only.
void ts_exported_declaration_names(const Declaration& d, std::vector<NameSpan>& out, bool* is_type);
// The name of an interface declaration, when it has one.
bool ts_interface_name(void* interface_declaration, NameSpan* out);

// Object type members: `{ ... }` of a type literal or an interface body.
struct TypeMembers {
  Span span;
  ArenaVec<TSTypeElement> members;
};
TypeMembers parse_type_members(Parser& p);

// Index signatures.
bool is_index_signature_start(Parser& p);
TSIndexSignature* parse_ts_index_signature(Parser& p, uint32_t start, const ModifierList& modifiers);

}  // namespace zeq
