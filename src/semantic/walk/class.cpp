// Classes: the name, heritage and body of a class, and each kind of class element.
#include "semantic/walk/walk.h"

namespace zeq {

void SemanticWalk::class_node(Class& c) {
  enter(c);
  SF flags = declaration_flags(K::ClassDeclaration);
  // Ambient goes into the flags here because both ways of declaring the name below use them.
  if (c.declare) flags |= SF::Ambient;
  // Must come before open_scope, while the current scope is still the enclosing one: the name of a
  // class declaration is bound outside the class.
  if (c.form == ClassForm::ClassDeclaration && c.id)
    declare_identifier(*c.id, b.current_scope_id, flags, declaration_excludes(K::ClassDeclaration, {}));
  // Decorators are visited before the class scope opens and before `declare` raises the ambient
  // depth, so neither applies to them.
  decorators(c.decorators);
  if (c.declare) ++b.ambient_depth;
  open_scope(c.scope_id, ScopeFlags::StrictMode);
  // The name of a class expression is bound in the class's own scope: in `const B = class A {}`,
  // `A` is declared only inside.
  if (c.form == ClassForm::ClassExpression && c.id)
    declare_identifier(*c.id, b.current_scope_id, flags, declaration_excludes(K::ClassExpressionName, {}));
  if (c.id) binding_identifier(*c.id);
  if (c.type_parameters) type_parameter_declaration(*c.type_parameters);
  if (c.super_class.is_present()) {
    // In an ambient context the superclass may also bind to a symbol that accept_reference takes
    // for ValueAsType. The flags are cleared right after the expression so that they do not leak
    // into later references.
    if (b.ambient_depth != 0) b.pending_reference_flags = RF::ValueAsType;
    expression(c.super_class);
    b.pending_reference_flags = RF::None;
  }
  if (c.super_type_arguments) type_arguments(*c.super_type_arguments);
  for (TSClassImplements& i : c.implements) heritage(i);
  ClassBody& body = *c.body;
  enter(body);
  ClassId id;
  // The elements are entered in the table before the walk visits them, so uses inside the body can
  // refer to elements that come later in it.
  if (class_table) [[unlikely]] {
    id = declare_class(b.class_table, c.node_id, b.current_class);
    add_class_elements(b.class_table, id, body);
    b.current_class = id;
  }
  for (uint32_t i = 0; i < body.body.len; ++i) {
    prefetch_next(body.body, i);
    class_element(body.body.ptr[i]);
  }
  leave();
  leave_scope();
  // These run after the class scope is left, but while the class is still the entered node and its
  // `declare` still counts in the ambient depth.
  if (checks) [[unlikely]] {
    check_class(b, c);
    if (!typescript()) check_class_function_redeclaration(b, c);
    check_ts_class(b, c);
  }
  if (c.declare) --b.ambient_depth;
  leave();
  // `id` is set only when the class table is in use, hence the same condition as above.
  if (class_table) [[unlikely]] b.current_class = b.class_table.enclosing[id.index()];
}

void SemanticWalk::class_element(ClassElement e) {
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
      // True only for a computed key that is abstract or in an ambient context; `[k]() {}` in an
      // ordinary class passes false.
      value_as_type_key(m.key, m.computed && (m.form == MethodDefinitionForm::TSAbstractMethodDefinition ||
                                               b.ambient_depth != 0));
      // A getter ends up with Function and GetAccessor, while a plain method keeps Function alone.
      ScopeFlags flags = ScopeFlags::Function;
      switch (m.kind) {
        case MethodKind::Constructor: flags |= ScopeFlags::Constructor; break;
        case MethodKind::Get: flags |= ScopeFlags::GetAccessor; break;
        case MethodKind::Set: flags |= ScopeFlags::SetAccessor; break;
        default: break;
      }
      function(*m.value, flags);
      if (checks) [[unlikely]] check_ts_method(b, m);
      leave();
      return;
    }
    case ClassElement::PropertyDefinition: {
      PropertyDefinition& p = *e.as<PropertyDefinition>();
      enter(p);
      decorators(p.decorators);
      // Raised before the key, so a `declare` property treats its own computed key as ambient even
      // in an ordinary class.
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
    // A tag without a case stops the program instead of silently leaving a subtree unvisited.
    default: fatal("class element without a node");
  }
}

}  // namespace zeq
