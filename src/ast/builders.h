// Making nodes. Every constructor here arena-allocates and fills one node, writing the node-id
// cell as index 0 and leaving every other id cell empty (the record defaults do both), so the
// parser can also write `new_node(arena, IfStatement{.span = s, .test = t, .consequent = c})`.
//
// The placeholders are what a grammar routine returns after a fatal syntax error: span (0, 0),
// node id index 0, empty texts and lists, absent optional parts.
#pragma once

#include <string_view>

#include "ast/ast.h"

namespace zeq {

// An identifier's name with its hash, the text borrowed.
inline HashedName make_name(std::string_view text) { return HashedName::make(ArenaStr(text)); }

// Moves a filled record into the arena.
template <AstNode T>
inline T* new_node(Arena& arena, const T& value) {
  return arena_new<T>(arena, value);
}

// Moves a filled record into the arena and returns it as a slot of the enum `E` (the one
// variant of `E` that holds a `T`; where several do, make the slot with its tag).
template <SlotEnum E, AstNode T>
inline E new_slot(Arena& arena, const T& value) {
  return E::from(new_node(arena, value));
}

// An empty list whose growth goes to the arena.
template <typename T>
inline ArenaVec<T> new_list(Arena& arena) {
  return ArenaVec<T>(arena);
}

// ---- constructors shared by several grammar routines

StringLiteral* new_empty_string_literal(Arena& arena, Span span);
TemplateLiteral* box_template_literal(Arena& arena, const TemplateLiteral& value);
IdentifierName* box_identifier_name(Arena& arena, const IdentifierName& value);
PrivateIdentifier* box_identifier_name(Arena& arena, const PrivateIdentifier& value);
IdentifierReference* new_identifier_reference(Arena& arena, Span span, HashedName name);
BindingIdentifier* new_binding_identifier(Arena& arena, Span span, HashedName name);

// A node that holds only its span and node id (ImportMeta, NewTarget, keyword types, ...).
template <AstNode T>
inline T* new_span_node(Arena& arena, Span span) {
  static_assert(sizeof(T) == sizeof(Span) + sizeof(NodeId), "the node has fields beyond its span");
  return arena_new<T>(arena, T{.span = span});
}

SequenceExpression* new_sequence_expression(Arena& arena, Span span, ArenaVec<Expression> expressions);

// ParenthesizedExpression (`expression`) or AwaitExpression (`argument`).
template <AstNode T>
inline T* new_single_child_expression(Arena& arena, Span span, Expression child) {
  if constexpr (std::is_same_v<T, ParenthesizedExpression>) {
    return arena_new<T>(arena, T{.span = span, .expression = child});
  } else {
    static_assert(std::is_same_v<T, AwaitExpression>, "not a single-child expression");
    return arena_new<T>(arena, T{.span = span, .argument = child});
  }
}

Property* new_property(Arena& arena, Span span, PropertyKind kind, bool method, bool shorthand, bool computed,
                       PropertyKey key, Expression value);
Property* new_init_property(Arena& arena, Span span, PropertyKey key, Expression value, bool computed);
DotMemberExpression* new_named_member_expression(Arena& arena, Span span, Expression object,
                                                 IdentifierName property, bool optional);
PrivateMemberExpression* new_named_member_expression(Arena& arena, Span span, Expression object,
                                                     PrivateIdentifier field, bool optional);
NewExpression* new_new_expression(Arena& arena, Span span, Expression callee,
                                  TSTypeParameterInstantiation* type_arguments, ArenaVec<Argument> arguments);
TSTypeReference* new_ts_type_reference(Arena& arena, Span span, TSEntityName type_name,
                                       TSTypeParameterInstantiation* type_arguments);
TSLiteralType* new_ts_literal_type(Arena& arena, Span span, TSLiteralTypeValue literal);
TSNullableType* new_ts_nullable_type(Arena& arena, Span span, TSType type_annotation, bool postfix);

// ---- placeholders

Expression new_placeholder_expression(Arena& arena);    // tag 1: a NullLiteral
Statement new_placeholder_statement(Arena& arena);      // tag 3: a DebuggerStatement
Declaration new_placeholder_declaration(Arena& arena);  // tag 32: `var` with no declarators
IdentifierName new_placeholder_identifier_name();
// Tag 0 with an empty identifier: an IdentifierReference as a SimpleTarget, a BindingIdentifier
// as a BindingPattern.
template <SlotEnum E>
E new_placeholder_identifier(Arena& arena);
template <>
SimpleTarget new_placeholder_identifier<SimpleTarget>(Arena& arena);
template <>
BindingPattern new_placeholder_identifier<BindingPattern>(Arena& arena);
BindingIdentifier new_placeholder_binding_identifier();
BindingProperty new_placeholder_binding_property(Arena& arena);
Property* new_placeholder_property(Arena& arena);
AssignmentProperty new_placeholder_assignment_property(Arena& arena);  // tag 0: shorthand, empty name
ClassElement new_placeholder_class_element(Arena& arena);              // tag 0: an empty StaticBlock
Function* new_placeholder_function(Arena& arena);
ImportAttribute new_placeholder_import_attribute();
ModuleExportName new_placeholder_module_export_name();
TSEnumMemberName new_placeholder_enum_member_name(Arena& arena);  // tag 0: an empty name
TSType new_placeholder_ts_type(Arena& arena);                     // tag 0: TSAnyKeyword
TSEntityName new_placeholder_entity_name(Arena& arena);           // tag 2: ThisExpression
TSIndexSignature* new_placeholder_index_signature(Arena& arena);
TSIndexSignatureParameter new_placeholder_index_signature_parameter(Arena& arena);
JSXElement* new_placeholder_jsx_element(Arena& arena);
JSXMemberExpression* new_placeholder_jsx_member_expression(Arena& arena);
JSXAttributeValue new_placeholder_jsx_attribute_value(Arena& arena);  // tag 0: an empty StringLiteral

}  // namespace zeq
