// Expressions: the expression dispatcher, members, calls, templates and object literals.
#include "semantic/walk/walk.h"

namespace zeq {

void SemanticWalk::expression(Expression e) {
  if (stack_low(stack)) [[unlikely]] return on_fresh([this, e] { expression(e); });
  if (too_deep(e)) [[unlikely]] return;
  switch (e.tag) {
    case Expression::BooleanLiteral: leaf(*e.as<BooleanLiteral>()); return;
    case Expression::NullLiteral: leaf(*e.as<NullLiteral>()); return;
    case Expression::NumericLiteral: numeric_literal(*e.as<NumericLiteral>()); return;
    case Expression::BigIntLiteral: leaf(*e.as<BigIntLiteral>()); return;
    case Expression::RegExpLiteral: leaf(*e.as<RegExpLiteral>()); return;
    case Expression::StringLiteral: string_literal(*e.as<StringLiteral>()); return;
    case Expression::TemplateLiteral: template_literal(*e.as<TemplateLiteral>()); return;
    case Expression::IdentifierReference: reference(*e.as<IdentifierReference>()); return;
    case Expression::Super: {
      Super& n = *e.as<Super>();
      leaf(n);
      if (checks) [[unlikely]] check_super(b, n);
      return;
    }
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
    case Expression::AwaitExpression: {
      AwaitExpression& n = *e.as<AwaitExpression>();
      enter(n);
      if (checks) [[unlikely]] check_await_expression(b, n);
      operand(n.argument);
      leave();
      return;
    }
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
      if (checks) [[unlikely]] check_delete(b, n);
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
    case Expression::YieldExpression: {
      YieldExpression& n = *e.as<YieldExpression>();
      enter(n);
      if (checks) [[unlikely]] check_yield_expression(b, n);
      if (n.argument.is_present()) operand(n.argument);
      leave();
      return;
    }
    case Expression::PrivateBrandCheckExpression: {
      PrivateBrandCheckExpression& n = *e.as<PrivateBrandCheckExpression>();
      enter(n);
      private_name_use(n.left);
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
void SemanticWalk::member_object(Expression object) {
  if (has_any(b.pending_reference_flags, RF::Write)) b.pending_reference_flags = RF::Read | RF::MemberWriteTarget;
  operand(object);
}

// `a.b` and `a.#b`: the object, then the name, which is no reference.
template <auto Name, typename N>
void SemanticWalk::named_member(N& n) {
  enter(n);
  member_object(n.object);
  b.pending_reference_flags = RF::None;
  member_name(n.*Name);
  leave();
}

void SemanticWalk::arguments(ArenaVec<Argument>& list) {
  for (uint32_t i = 0; i < list.len; ++i) {
    prefetch_next(list, i);
    Argument a = list.ptr[i];
    if (a.tag == Argument::SpreadElement) spread(*a.as<SpreadElement>());
    else operand(Expression(Expression::Tag(uint8_t(a.tag)), a.node));
  }
}

void SemanticWalk::call(CallExpression& n) {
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

void SemanticWalk::template_literal(TemplateLiteral& t) {
  enter(t);
  for (TemplateElement& q : t.quasis) leaf(q);
  for (Expression x : t.expressions) operand(x);
  leave();
}

void SemanticWalk::object_expression(ObjectExpression& o) {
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
  if (checks) [[unlikely]] check_duplicate_proto(b, o);
  leave();
}

}  // namespace zeq
