#include "ast/builders.h"

namespace zeq {

// Only the span is set, so the text keeps its empty default while the node still has a real source
// position, unlike the placeholders below.
StringLiteral* new_empty_string_literal(Arena& arena, Span span) {
  return new_node(arena, StringLiteral{.span = span});
}

TemplateLiteral* box_template_literal(Arena& arena, const TemplateLiteral& value) { return new_node(arena, value); }

IdentifierName* box_identifier_name(Arena& arena, const IdentifierName& value) { return new_node(arena, value); }

// Overloads the function above on the argument type, so the same call in shared code boxes either
// kind of name and returns the matching pointer type.
PrivateIdentifier* box_identifier_name(Arena& arena, const PrivateIdentifier& value) {
  return new_node(arena, value);
}

// The name's text is borrowed, so its storage must outlive the node.
IdentifierReference* new_identifier_reference(Arena& arena, Span span, HashedName name) {
  return new_node(arena, IdentifierReference{.span = span, .name = name});
}

BindingIdentifier* new_binding_identifier(Arena& arena, Span span, HashedName name) {
  return new_node(arena, BindingIdentifier{.span = span, .name = name});
}

SequenceExpression* new_sequence_expression(Arena& arena, Span span, ArenaVec<Expression> expressions) {
  return new_node(arena, SequenceExpression{.span = span, .expressions = expressions});
}

Property* new_property(Arena& arena, Span span, PropertyKind kind, bool method, bool shorthand, bool computed,
                       PropertyKey key, Expression value) {
  return new_node(arena, Property{.span = span,
                                  .kind = kind,
                                  .method = method,
                                  .shorthand = shorthand,
                                  .computed = computed,
                                  .key = key,
                                  .value = value});
}

// Note the argument order: `computed` comes last here but before the key in new_property. A call
// ending in `k, v, true` becomes Init, method false, shorthand false, computed true, k, v.
Property* new_init_property(Arena& arena, Span span, PropertyKey key, Expression value, bool computed) {
  return new_property(arena, span, PropertyKind::Init, false, false, computed, key, value);
}

DotMemberExpression* new_named_member_expression(Arena& arena, Span span, Expression object,
                                                 IdentifierName property, bool optional) {
  return new_node(arena,
                  DotMemberExpression{.span = span, .optional = optional, .object = object, .property = property});
}

// Chosen over the overload above by the property's type alone: a PrivateIdentifier, as in `a.#b`,
// gives this node, and an IdentifierName, as in `a.b`, gives a DotMemberExpression.
PrivateMemberExpression* new_named_member_expression(Arena& arena, Span span, Expression object,
                                                     PrivateIdentifier field, bool optional) {
  return new_node(arena,
                  PrivateMemberExpression{.span = span, .optional = optional, .object = object, .field = field});
}

NewExpression* new_new_expression(Arena& arena, Span span, Expression callee,
                                  TSTypeParameterInstantiation* type_arguments, ArenaVec<Argument> arguments) {
  return new_node(arena, NewExpression{.span = span,
                                       .callee = callee,
                                       .type_arguments = type_arguments,
                                       .arguments = arguments});
}

TSTypeReference* new_ts_type_reference(Arena& arena, Span span, TSEntityName type_name,
                                       TSTypeParameterInstantiation* type_arguments) {
  return new_node(arena, TSTypeReference{.span = span, .type_name = type_name, .type_arguments = type_arguments});
}

TSLiteralType* new_ts_literal_type(Arena& arena, Span span, TSLiteralTypeValue literal) {
  return new_node(arena, TSLiteralType{.span = span, .literal = literal});
}

TSNullableType* new_ts_nullable_type(Arena& arena, Span span, TSType type_annotation, bool postfix) {
  // Designated initializers must follow the field order of the record, which is why postfix is set
  // before type_annotation although the parameters come the other way round.
  return new_node(arena, TSNullableType{.span = span, .postfix = postfix, .type_annotation = type_annotation});
}

// ---- placeholders: every span stays (0, 0), every id cell at its default

Expression new_placeholder_expression(Arena& arena) { return new_slot<Expression>(arena, NullLiteral{}); }

Statement new_placeholder_statement(Arena& arena) { return new_slot<Statement>(arena, DebuggerStatement{}); }

Declaration new_placeholder_declaration(Arena& arena) {
  // The list is empty but still tied to the arena. Code that reads the first declarator must allow
  // for there being none, which valid `var` source never produces.
  return new_slot<Declaration>(
      arena, VariableDeclaration{.kind = VariableKind::Var, .declarations = new_list<VariableDeclarator>(arena)});
}

IdentifierName new_placeholder_identifier_name() { return IdentifierName{}; }

// The primary template has no body in the header, so just the enums specialized here can be used;
// a further one needs its own declaration and definition.
template <>
SimpleTarget new_placeholder_identifier<SimpleTarget>(Arena& arena) {
  return new_slot<SimpleTarget>(arena, IdentifierReference{});
}

template <>
BindingPattern new_placeholder_identifier<BindingPattern>(Arena& arena) {
  return new_slot<BindingPattern>(arena, BindingIdentifier{});
}

BindingIdentifier new_placeholder_binding_identifier() { return BindingIdentifier{}; }

// Returned by value for embedding in a parent; the key and the value are slots pointing at arena
// nodes.
BindingProperty new_placeholder_binding_property(Arena& arena) {
  return BindingProperty{.key = new_slot<PropertyKey>(arena, NullLiteral{}),
                         .value = new_placeholder_identifier<BindingPattern>(arena)};
}

Property* new_placeholder_property(Arena& arena) {
  // Key and value get separate NullLiteral nodes, so changing one leaves the other alone. C++ does
  // not fix which argument is evaluated first, so don't rely on their allocation order.
  return new_init_property(arena, Span{}, new_slot<PropertyKey>(arena, NullLiteral{}), new_placeholder_expression(arena),
                           false);
}

AssignmentProperty new_placeholder_assignment_property(Arena& arena) {
  return new_slot<AssignmentProperty>(arena, ShorthandAssignmentProperty{});
}

ClassElement new_placeholder_class_element(Arena& arena) {
  return new_slot<ClassElement>(arena, StaticBlock{.body = new_list<Statement>(arena)});
}

Function* new_placeholder_function(Arena& arena) {
  // The parameter record is allocated first because the Function stores a pointer to it. A
  // placeholder function therefore has a non-null, empty parameter list, and fields not named here
  // keep their defaults.
  auto* params = new_node(arena, FormalParameters{.kind = ParameterListKind::FunctionParameters,
                                                  .parameters = new_list<FormalParameter>(arena)});
  return new_node(arena, Function{.params = params, .form = FunctionForm::FunctionDeclaration});
}

// Needs no arena, since the key and value are held inside the returned record.
ImportAttribute new_placeholder_import_attribute() {
  return ImportAttribute{.key = AttributeKey::of(IdentifierName{}), .value = StringLiteral{}};
}

ModuleExportName new_placeholder_module_export_name() { return ModuleExportName::of(IdentifierName{}); }

TSEnumMemberName new_placeholder_enum_member_name(Arena& arena) {
  return new_slot<TSEnumMemberName>(arena, IdentifierName{});
}

TSType new_placeholder_ts_type(Arena& arena) { return new_slot<TSType>(arena, TSAnyKeyword{}); }

// ThisExpression is a variant without child names, so no further nodes have to be built to
// complete the entity name.
TSEntityName new_placeholder_entity_name(Arena& arena) { return new_slot<TSEntityName>(arena, ThisExpression{}); }

TSIndexSignatureParameter new_placeholder_index_signature_parameter(Arena& arena) {
  auto* annotation = new_node(arena, TSTypeAnnotation{.type_annotation = new_placeholder_ts_type(arena)});
  return TSIndexSignatureParameter{.type_annotation = annotation};
}

TSIndexSignature* new_placeholder_index_signature(Arena& arena) {
  // This annotation is the signature's own; the parameter gets another from the helper above. One
  // call thus allocates two annotations, two TSAnyKeyword nodes and the signature itself, with no
  // node shared between parents.
  auto* annotation = new_node(arena, TSTypeAnnotation{.type_annotation = new_placeholder_ts_type(arena)});
  return new_node(arena, TSIndexSignature{.parameter = new_placeholder_index_signature_parameter(arena),
                                          .type_annotation = annotation});
}

JSXElement* new_placeholder_jsx_element(Arena& arena) {
  // The opening element must exist before the JSXElement that points to it. Its attribute list and
  // the children list below are separate empty lists on the same arena.
  auto* opening = new_node(arena, JSXOpeningElement{.name = new_slot<JSXElementName>(arena, ThisExpression{}),
                                                    .attributes = new_list<JSXAttributeOrSpread>(arena)});
  return new_node(arena, JSXElement{.opening_element = opening, .children = new_list<JSXChild>(arena)});
}

JSXMemberExpression* new_placeholder_jsx_member_expression(Arena& arena) {
  // Only the object is given a value; the remaining fields stay at their defaults.
  return new_node(arena, JSXMemberExpression{.object = new_slot<JSXMemberBase>(arena, ThisExpression{})});
}

JSXAttributeValue new_placeholder_jsx_attribute_value(Arena& arena) {
  return new_slot<JSXAttributeValue>(arena, StringLiteral{});
}

}  // namespace zeq
