// Hand-built TypeScript types, members and declarations, for printer tests.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "codegen/tree_builder.h"

namespace zeq::test {

// Adds type nodes to the same arena, so types, expressions and statements can be nested freely in
// one tree. An empty TSType or a null pointer marks an optional part as absent. Some helpers
// return a bare node pointer instead of a handle, and the caller then wraps it in the union its
// parent expects.
struct TsTreeBuilder : TreeBuilder {
  // ---- types
  template <AstNode T>
  TSType kw() {
    // For type nodes that need no field values. The node type appears in no parameter, so it has
    // to be named at the call.
    return new_slot<TSType>(arena, T{});
  }
  TSType any() { return kw<TSAnyKeyword>(); }
  TSType string_t() { return kw<TSStringKeyword>(); }
  TSType number_t() { return kw<TSNumberKeyword>(); }
  TSType void_t() { return kw<TSVoidKeyword>(); }
  TSTypeParameterInstantiation* type_args(std::initializer_list<TSType> types) {
    return new_node(arena, TSTypeParameterInstantiation{.params = list(types)});
  }
  // Turns a dotted path into qualified names nested to the left: a.b.c becomes (a.b).c. The start
  // index goes 0, 2, 4 and the dot is found at 1, then 3, then not at all, which ends the loop.
  TSEntityName entity(std::string_view dotted) {
    TSEntityName name;
    size_t from = 0;
    while (true) {
      size_t dot = dotted.find('.', from);
      std::string_view part = dotted.substr(from, dot == std::string_view::npos ? dotted.npos : dot - from);
      // The start index is 0 only for the first part, since later ones begin after a dot. The word
      // this is therefore special only at the front. The member function is called through the
      // this pointer because the local variable hides it.
      if (from == 0)
        name = part == "this" ? TSEntityName::from(new_node(arena, ThisExpression{}))
                              : TSEntityName::from(new_identifier_reference(arena, {}, this->name(part)));
      else
        name = TSEntityName::from(new_node(arena, TSQualifiedName{.left = name, .right = id_name(part)}));
      if (dot == std::string_view::npos) return name;
      from = dot + 1;
    }
  }
  TSType ref(std::string_view dotted, std::initializer_list<TSType> args = {}) {
    // No arguments gives a null pointer and not an empty list, so Foo stays apart from Foo<>.
    return TSType::from(new_ts_type_reference(arena, {}, entity(dotted), args.size() ? type_args(args) : nullptr));
  }
  TSType array_t(TSType element) { return new_slot<TSType>(arena, TSArrayType{.element_type = element}); }
  TSType indexed(TSType object, TSType index) {
    return new_slot<TSType>(arena, TSIndexedAccessType{.object_type = object, .index_type = index});
  }
  TSType union_t(std::initializer_list<TSType> types) { return new_slot<TSType>(arena, TSUnionType{.types = list(types)}); }
  TSType inter_t(std::initializer_list<TSType> types) {
    return new_slot<TSType>(arena, TSIntersectionType{.types = list(types)});
  }
  TSType paren_t(TSType t) { return new_slot<TSType>(arena, TSParenthesizedType{.type_annotation = t}); }
  TSType op(TSTypeOperatorKind kind, TSType t) {
    return new_slot<TSType>(arena, TSTypeOperator{.operator_ = kind, .type_annotation = t});
  }
  TSType keyof(TSType t) { return op(TSTypeOperatorKind::KeyOf, t); }
  TSTypeAnnotation* annotation(TSType t) { return new_node(arena, TSTypeAnnotation{.type_annotation = t}); }
  // Returned by value because type_params stores parameters in a vector, while infer puts its
  // single one in a node of its own. Constraint and default may each be empty.
  TSTypeParameter type_param(std::string_view n, TSType constraint = {}, TSType default_ = {}) {
    return TSTypeParameter{.name = binding_id(n), .constraint = constraint, .default_ = default_};
  }
  TSTypeParameterDeclaration* type_params(std::initializer_list<TSTypeParameter> params) {
    return new_node(arena, TSTypeParameterDeclaration{.params = list(params)});
  }
  TSType infer(std::string_view n, TSType constraint = {}) {
    return new_slot<TSType>(arena, TSInferType{.type_parameter = new_node(arena, type_param(n, constraint))});
  }
  // Parameters named by `names`, each `name: T` when types are given.
  FormalParameters* typed_params(std::initializer_list<std::pair<std::string_view, TSType>> items) {
    ArenaVec<FormalParameter> v(arena);
    // An empty type leaves the annotation null, so a pair like {"x", {}} gives a bare parameter x.
    for (auto& [n, t] : items)
      v.push(FormalParameter{.pattern = binding(n), .type_annotation = t ? annotation(t) : nullptr});
    return new_node(arena, FormalParameters{.kind = ParameterListKind::SignatureParameters, .parameters = v});
  }
  // The return type is wrapped without a test for an empty value, unlike the parameter types, so a
  // real type has to be passed.
  TSType fn_t(std::initializer_list<std::pair<std::string_view, TSType>> params, TSType ret,
              TSTypeParameterDeclaration* tp = nullptr) {
    return new_slot<TSType>(arena, TSFunctionType{.type_parameters = tp,
                                                  .params = typed_params(params),
                                                  .return_type = annotation(ret)});
  }
  // Takes the abstract flag before the type parameters, so a generic constructor type has to spell
  // out both.
  TSType ctor_t(std::initializer_list<std::pair<std::string_view, TSType>> params, TSType ret, bool abstract = false,
                TSTypeParameterDeclaration* tp = nullptr) {
    return new_slot<TSType>(arena, TSConstructorType{.type_parameters = tp,
                                                     .params = typed_params(params),
                                                     .return_type = annotation(ret),
                                                     .abstract = abstract});
  }
  TSType cond(TSType check, TSType extends, TSType yes, TSType no) {
    return new_slot<TSType>(arena,
                            TSConditionalType{.check_type = check, .extends_type = extends, .true_type = yes, .false_type = no});
  }
  // The raw text keeps a spelling the number alone cannot show: 255 with raw "0xff". Without it
  // the literal's raw field keeps its default.
  TSType lit_num(double v, std::optional<std::string_view> raw = std::nullopt) {
    NumericLiteral n{.value = v};
    if (raw) n.raw = arena_copy_str(arena, *raw);
    return TSType::from(new_ts_literal_type(arena, {}, TSLiteralTypeValue::from(new_node(arena, n))));
  }
  TSType lit_str(std::string_view v) {
    return TSType::from(new_ts_literal_type(arena, {}, TSLiteralTypeValue::from(new_node(arena, string_lit(v)))));
  }
  TSType lit_bool(bool v) {
    return TSType::from(new_ts_literal_type(arena, {}, TSLiteralTypeValue::from(new_node(arena, BooleanLiteral{.value = v}))));
  }
  // A negative literal type is a unary minus applied to a number, so the magnitude is passed:
  // lit_neg(1) stands for -1.
  TSType lit_neg(double v) {
    UnaryExpression u{.operator_ = UnaryOperator::UnaryNegation, .argument = num(v)};
    return TSType::from(new_ts_literal_type(arena, {}, TSLiteralTypeValue::from(new_node(arena, u))));
  }
  TSType lit_bigint(std::string_view digits) {
    BigIntLiteral b{.value = arena_copy_str(arena, digits)};
    return TSType::from(new_ts_literal_type(arena, {}, TSLiteralTypeValue::from(new_node(arena, b))));
  }
  TSType tuple(std::initializer_list<TSTupleEntry> entries) {
    return new_slot<TSType>(arena, TSTupleType{.element_types = list(entries)});
  }
  // Returns a tuple entry and not a type, as does rest_t, so the result is meant for tuple or for
  // the element of named_member.
  TSTupleEntry optional_t(TSType t) { return new_slot<TSTupleEntry>(arena, TSOptionalType{.type_annotation = t}); }
  TSTupleEntry rest_t(TSType t) { return new_slot<TSTupleEntry>(arena, TSRestType{.type_annotation = t}); }
  // The optional flag puts the question mark after the label, as in [a?: T], whereas optional_t
  // marks an unlabelled element, as in [T?].
  TSType named_member(std::string_view label, TSTupleEntry element, bool optional = false) {
    return new_slot<TSType>(arena, TSNamedTupleMember{.optional = optional, .label = id_name(label), .element_type = element});
  }
  TSType type_lit(std::initializer_list<TSTypeElement> members, Span span = {}) {
    return new_slot<TSType>(arena, TSTypeLiteral{.span = span, .members = list(members)});
  }
  // Describes { [key in constraint as name_type]: value }. An empty name_type leaves out the as
  // clause, and the two modifiers apply to readonly and to the question mark. The argument order
  // differs from the order of the node's fields.
  TSType mapped(std::string_view key, TSType constraint, TSType value, TSMappedModifier readonly = TSMappedModifier::None,
                TSMappedModifier optional = TSMappedModifier::None, TSType name_type = {}) {
    return new_slot<TSType>(arena, TSMappedType{.key = binding_id(key),
                                                .constraint = constraint,
                                                .name_type = name_type,
                                                .type_annotation = value,
                                                .optional = optional,
                                                .readonly = readonly});
  }
  TSType query(std::string_view dotted) {
    TSEntityName e = entity(dotted);
    // The entity name's tag number is carried over to the operand type, so both enums must number
    // the entity name kinds alike.
    return new_slot<TSType>(arena, TSTypeQuery{.expr_name = TSTypeQueryOperand(TSTypeQueryOperand::Tag(uint8_t(e.tag)), e.node)});
  }
  // Needs one more quasi than types. Unlike template_lit it sets only the raw text and leaves the
  // cooked text and tail flag at their defaults.
  TSType template_t(std::initializer_list<std::string_view> quasis, std::initializer_list<TSType> types) {
    ArenaVec<TemplateElement> q(arena);
    for (std::string_view raw : quasis) q.push(TemplateElement{.raw = arena_copy_str(arena, raw)});
    return new_slot<TSType>(arena, TSTemplateLiteralType{.quasis = q, .types = list(types)});
  }

  // ---- members
  TSTypeElement prop_sig(std::string_view key, TSType t, bool optional = false, bool readonly = false, Span span = {}) {
    PropertyKey k = PropertyKey::from(new_node(arena, id_name(key)));
    // An empty type gives a property without an annotation, such as a lone x in an interface body.
    return new_slot<TSTypeElement>(arena, TSPropertySignature{.span = span,
                                                              .optional = optional,
                                                              .readonly = readonly,
                                                              .key = k,
                                                              .type_annotation = t ? annotation(t) : nullptr});
  }
  // Returns the bare node. The key type is annotated inside the parameter and the value type on
  // the signature itself, as in [n: key]: value.
  TSIndexSignature* index_sig(std::string_view n, TSType key, TSType value) {
    return new_node(arena, TSIndexSignature{.parameter = TSIndexSignatureParameter{.name = name(n), .type_annotation = annotation(key)},
                                            .type_annotation = annotation(value)});
  }

  // ---- statements
  Statement stmt(Declaration d) { return Statement(Statement::Tag(uint8_t(d.tag)), d.node); }
  Statement alias(std::string_view id, TSType t, TSTypeParameterDeclaration* tp = nullptr, Span span = {}) {
    return Statement::from(new_node(
        arena, TSTypeAliasDeclaration{.span = span, .id = binding_id(id), .type_parameters = tp, .type_annotation = t}));
  }
  // Returns the declaration node itself, so the caller can wrap it as a statement or place it
  // elsewhere. An empty extends list means no heritage clause.
  TSInterfaceDeclaration* interface(std::string_view id, std::initializer_list<TSTypeElement> members,
                                    std::initializer_list<TSInterfaceHeritage> extends = {}) {
    return new_node(arena, TSInterfaceDeclaration{.id = binding_id(id),
                                                  .extends = list(extends),
                                                  .body = new_node(arena, TSInterfaceBody{.body = list(members)})});
  }
  TSModuleBlock* module_block(std::initializer_list<Statement> body) {
    // The directive list is an empty arena vector, so a directive has to be added to the returned
    // block afterwards.
    return new_node(arena, TSModuleBlock{.directives = ArenaVec<Directive>(arena), .body = list(body)});
  }
};

}  // namespace zeq::test
