// TypeScript types: annotations, type parameters and arguments, entity names, signatures, type
// members and every type form.
#include "semantic/walk/walk.h"

namespace zeq {

// Opens no scope: the parameters are declared in the current one, so the caller opens the owner's
// scope first.
void SemanticWalk::type_parameter_declaration(TSTypeParameterDeclaration& d) {
  enter(d);
  for (TSTypeParameter& p : d.params) type_parameter(p, b.current_scope_id);
  leave();
}

// The scope is an argument because `infer U` declares its name in a scope that may lie further
// out. The constraint and the default are still walked from the current scope.
void SemanticWalk::type_parameter(TSTypeParameter& p, ScopeId scope) {
  enter(p);
  declare_identifier(p.name, scope, declaration_flags(K::TypeParameter), declaration_excludes(K::TypeParameter, {}));
  binding_identifier(p.name);
  if (p.constraint.is_present()) ts_type(p.constraint);
  if (p.default_.is_present()) ts_type(p.default_);
  leave();
}

// The nearest enclosing conditional-type scope, for the names of `infer`.
ScopeId SemanticWalk::infer_scope() {
  // In `T extends (x: infer P) => any ? P : never` the current scope at `infer P` is that of the
  // function type. The climb passes it and reaches the conditional's scope, where the true branch
  // can see `P`.
  for (ScopeId s = b.current_scope_id; s.is_some(); s = scope_parent_id(scoping(), s))
    if (has_any(scope_flags(scoping(), s), ScopeFlags::TsConditional)) return s;
  // Outside any conditional type the name still needs a scope, so it falls back to the current
  // one.
  return b.current_scope_id;
}

void SemanticWalk::entity_name(TSEntityName name) {
  // entity_name and qualified_name call each other once per dot of `a.b.c`, hence the stack test.
  // The pending flags live in the builder, so they survive the change of stack.
  if (stack_low(stack)) [[unlikely]] return on_fresh([this, name] { entity_name(name); });
  switch (name.tag) {
    case TSEntityName::IdentifierReference: reference(*name.as<IdentifierReference>()); return;
    case TSEntityName::TSQualifiedName: qualified_name(*name.as<TSQualifiedName>()); return;
    // A leaf does not consume the pending flags as reference does, so callers that set them must
    // clear them afterwards.
    case TSEntityName::ThisExpression: leaf(*name.as<ThisExpression>()); return;
    default: fatal("entity name without a node");
  }
}

// Only the leftmost name is a reference; the names to its right are numbered as leaves. For the
// type `A.B.C` the flags arrive as Type, the outer level makes them Type and Namespace, the inner
// level changes nothing, and `A` is recorded with both.
void SemanticWalk::qualified_name(TSQualifiedName& q) {
  enter(q);
  // With no flags set by the caller, the leftmost name may be a value, a type or a namespace.
  if (b.pending_reference_flags == RF::None) b.pending_reference_flags = RF::Read | RF::Type | RF::Namespace;
  else b.pending_reference_flags |= RF::Namespace;
  entity_name(q.left);
  b.pending_reference_flags = RF::None;
  leaf(q.right);
  leave();
}

// The names after `import("m")` are members of that module and are not looked up in any scope, so
// they are leaves and make no references. The left side is walked first to keep source order.
void SemanticWalk::import_qualifier(TSImportQualifier q) {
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

void SemanticWalk::import_type(TSImportType& t) {
  enter(t);
  string_literal(t.argument);
  if (t.options) object_expression(*t.options);
  if (t.qualifier.is_present()) import_qualifier(t.qualifier);
  if (t.type_arguments) type_arguments(*t.type_arguments);
  leave();
}

// Signatures and function types: their type parameters and parameters in a scope of their own.
template <typename S>
void SemanticWalk::scoped_signature(S& n) {
  enter(n);
  open_scope(n.scope_id, ScopeFlags::None);
  signature_parts(n);
  leave_scope();
  leave();
}

template <typename S>
void SemanticWalk::signature_parts(S& s) {
  if (s.type_parameters) type_parameter_declaration(*s.type_parameters);
  // Not every signature node has a `this` parameter field, so its presence is tested at compile
  // time for each node type.
  if constexpr (requires { s.this_parameter; }) {
    if (s.this_parameter) this_parameter(*s.this_parameter);
  }
  // The parameter list is dereferenced without a test, so a signature must have one even when it
  // is empty. The type parameters, the `this` parameter and the return type are optional.
  formal_parameters(*s.params);
  if (s.return_type) type_annotation(*s.return_type);
}

// `T?` and `...T` exist only as tuple entries and are unwrapped here. Other entries are ordinary
// types whose tag numbers TSTupleEntry shares with TSType, so the cast keeps their kind.
void SemanticWalk::tuple_entry(TSTupleEntry e) {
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
void SemanticWalk::wrapped_type(N& n) {
  node_children<&N::type_annotation>(n);
}

void SemanticWalk::ts_type(TSType t) {
  // Types nest through this routine, so the test comes before any node is entered; re-entering on
  // a fresh stack then numbers nothing twice.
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
      // Names from `infer` are visible in the extends type and the true branch only. The check
      // type is walked before this scope opens and the false branch after it closes. An `infer`
      // inside the check type of a nested conditional therefore belongs to the outer one.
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
      if (checks) [[unlikely]] check_infer_type(b, n);
      // The name goes to the nearest conditional's scope, not to the current one, which may be
      // that of a function or mapped type in between.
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
        case TSLiteralTypeValue::NumericLiteral: numeric_literal(*n.literal.as<NumericLiteral>()); break;
        case TSLiteralTypeValue::BigIntLiteral: leaf(*n.literal.as<BigIntLiteral>()); break;
        case TSLiteralTypeValue::StringLiteral: string_literal(*n.literal.as<StringLiteral>()); break;
        case TSLiteralTypeValue::TemplateLiteral: template_literal(*n.literal.as<TemplateLiteral>()); break;
        // A signed literal such as `-1` is a unary expression, so it takes the general expression
        // visit.
        case TSLiteralTypeValue::UnaryExpression: expression(Expression::from(n.literal.as<UnaryExpression>())); break;
        default: fatal("literal type without a node");
      }
      leave();
      return;
    }
    case TSType::TSMappedType: {
      TSMappedType& n = *t.as<TSMappedType>();
      enter(n);
      // The scope opens before the key is declared, so in `{ [K in keyof T as N<K>]: T[K] }` both
      // the name type and the value type find `K`.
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
      // The label of `[first: string]` only documents the entry: it is numbered but declares
      // nothing.
      leaf(n.label);
      tuple_entry(n.element_type);
      leave();
      return;
    }
    case TSType::TSTemplateLiteralType: {
      TSTemplateLiteralType& n = *t.as<TSTemplateLiteralType>();
      enter(n);
      // All text pieces are numbered before any type. A template with two types has three pieces,
      // so if the template has id 10 the pieces get 11 to 13 and the first type gets 14.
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
      if (checks) [[unlikely]] check_type_predicate(b, n);
      // The subject of `x is string` is numbered as a plain name, so it adds no entry to the
      // reference queue. A subject that is not an identifier must be `this`.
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
        // `typeof x` names a value in a type position, which ValueAsType records.
        b.pending_reference_flags = RF::ValueAsType;
        entity_name(TSEntityName(TSEntityName::Tag(uint8_t(n.expr_name.tag)), n.expr_name.node));
        // `typeof this` makes no reference and would leave the flag set; the type arguments walked
        // next would then pick it up.
        b.pending_reference_flags = RF::None;
      }
      if (n.type_arguments) type_arguments(*n.type_arguments);
      leave();
      return;
    }
    case TSType::TSTypeReference: {
      TSTypeReference& n = *t.as<TSTypeReference>();
      enter(n);
      // The flag is set just before the name and cleared before the type arguments, which set
      // flags of their own.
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

void SemanticWalk::index_signature(TSIndexSignature& s) {
  enter(s);
  // The parameter of `[key: string]: T` is entered as a node, but its name is not declared and no
  // scope opens. Both annotations are dereferenced without a test, so both must be present.
  enter(s.parameter);
  type_annotation(*s.parameter.type_annotation);
  leave();
  type_annotation(*s.type_annotation);
  leave();
}

void SemanticWalk::type_element(TSTypeElement m) {
  switch (m.tag) {
    case TSTypeElement::TSIndexSignature: index_signature(*m.as<TSIndexSignature>()); return;
    case TSTypeElement::TSPropertySignature: {
      TSPropertySignature& p = *m.as<TSPropertySignature>();
      enter(p);
      // Plain and private names are leaves. Any other key is walked as an expression, and a name
      // in it, such as `Symbol` in `[Symbol.iterator]`, is recorded as a value used in a type.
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
      // A method signature cannot go through scoped_signature because its key has to be walked
      // between opening the scope and visiting the parts.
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

}  // namespace zeq
