// Expressions: the expression dispatcher, members, calls, templates and object literals.
#include "semantic/walk/walk.h"

namespace zeq {

// Every case that visits children is a routine of its own, reached by a jump: the dispatcher
// then keeps no frame of its own, which would cost a save and restore on every expression.
void SemanticWalk::expression(Expression e) {
  // One unlikely branch covers both limits, so an ordinary expression pays for one test. The test
  // comes before the switch, so no node has been entered yet when the walk has to restart on
  // another stack or stop.
  if (stack_low(stack) || !shallow()) [[unlikely]] return expression_at_limit(e);
  switch (e.tag) {
    case Expression::BooleanLiteral: leaf(*e.as<BooleanLiteral>()); return;
    case Expression::NullLiteral: leaf(*e.as<NullLiteral>()); return;
    case Expression::NumericLiteral: numeric_literal(*e.as<NumericLiteral>()); return;
    case Expression::BigIntLiteral: leaf(*e.as<BigIntLiteral>()); return;
    case Expression::RegExpLiteral: leaf(*e.as<RegExpLiteral>()); return;
    case Expression::StringLiteral: string_literal(*e.as<StringLiteral>()); return;
    case Expression::TemplateLiteral: return template_literal(*e.as<TemplateLiteral>());
    case Expression::IdentifierReference: return reference(*e.as<IdentifierReference>());
    case Expression::Super: return super_expression(*e.as<Super>());
    case Expression::ArrayExpression: return array_expression(*e.as<ArrayExpression>());
    case Expression::ArrowFunctionExpression: return arrow(*e.as<ArrowFunctionExpression>());
    case Expression::AssignmentExpression: return assignment_expression(*e.as<AssignmentExpression>());
    case Expression::AwaitExpression: return await_expression(*e.as<AwaitExpression>());
    // The members are named in the order they stand in the source, left before right. Neither
    // operand needs pending flags or a check of its own, so no separate routine is needed.
    case Expression::BinaryExpression:
      return children_of<&BinaryExpression::left, &BinaryExpression::right>(*e.as<BinaryExpression>());
    case Expression::CallExpression: return call(*e.as<CallExpression>());
    case Expression::ChainExpression: return chain_expression(*e.as<ChainExpression>());
    case Expression::ClassExpression: return class_node(*e.as<Class>());
    case Expression::ConditionalExpression: return conditional_expression(*e.as<ConditionalExpression>());
    case Expression::FunctionExpression: return function(*e.as<Function>(), ScopeFlags::Function);
    case Expression::ImportExpression: return import_expression(*e.as<ImportExpression>());
    case Expression::LogicalExpression:
      return children_of<&LogicalExpression::left, &LogicalExpression::right>(*e.as<LogicalExpression>());
    case Expression::NewExpression: return new_expression(*e.as<NewExpression>());
    case Expression::ObjectExpression: return object_expression(*e.as<ObjectExpression>());
    case Expression::ParenthesizedExpression:
      return children_of<&ParenthesizedExpression::expression>(*e.as<ParenthesizedExpression>());
    case Expression::SequenceExpression:
      return children_of<&SequenceExpression::expressions>(*e.as<SequenceExpression>());
    case Expression::TaggedTemplateExpression: return tagged_template(*e.as<TaggedTemplateExpression>());
    case Expression::ThisExpression: leaf(*e.as<ThisExpression>()); return;
    case Expression::UnaryExpression: return unary_expression(*e.as<UnaryExpression>());
    case Expression::UpdateExpression: return update_expression(*e.as<UpdateExpression>());
    case Expression::YieldExpression: return yield_expression(*e.as<YieldExpression>());
    case Expression::PrivateBrandCheckExpression: return private_brand_check(*e.as<PrivateBrandCheckExpression>());
    case Expression::ImportMeta: leaf(*e.as<ImportMeta>()); return;
    case Expression::NewTarget: leaf(*e.as<NewTarget>()); return;
    case Expression::JSXElement: return jsx_element(*e.as<JSXElement>());
    case Expression::JSXFragment: return jsx_fragment(*e.as<JSXFragment>());
    case Expression::TSAsExpression:
      return children_of<&TSAsExpression::expression, &TSAsExpression::type_annotation>(*e.as<TSAsExpression>());
    case Expression::TSSatisfiesExpression:
      return children_of<&TSSatisfiesExpression::expression, &TSSatisfiesExpression::type_annotation>(
          *e.as<TSSatisfiesExpression>());
    // The type comes first here because `<T>x` writes it before the operand, while `x as T` and `x
    // satisfies T` above list the operand first.
    case Expression::TSTypeAssertion:
      return children_of<&TSTypeAssertion::type_annotation, &TSTypeAssertion::expression>(*e.as<TSTypeAssertion>());
    case Expression::TSNonNullExpression: return non_null(*e.as<TSNonNullExpression>());
    case Expression::TSInstantiationExpression: return instantiation_expression(*e.as<TSInstantiationExpression>());
    case Expression::V8RuntimeCallExpression: return v8_runtime_call(*e.as<V8RuntimeCallExpression>());
    case Expression::BracketMemberExpression: return bracket_member(*e.as<BracketMemberExpression>());
    case Expression::DotMemberExpression: return dot_member(*e.as<DotMemberExpression>());
    case Expression::PrivateMemberExpression: return private_member(*e.as<PrivateMemberExpression>());
    // A tag outside the list means a malformed tree, so the walk stops instead of skipping a
    // subtree without notice.
    default: fatal("expression without a node");
  }
}

// Low stack is handled first, because moving to a fresh stack settles it and the same expression
// can start over there. When too_deep returns true, the expression and its whole subtree are left
// out. Otherwise the last line goes back to the dispatcher, which repeats the limit test, so
// shallow() must hold by then or the two routines would keep calling each other.
void SemanticWalk::expression_at_limit(Expression e) {
  if (stack_low(stack)) return on_fresh([this, e] { expression(e); });
  if (too_deep(e)) return;
  expression(e);
}

void SemanticWalk::super_expression(Super& n) {
  leaf(n);
  if (checks) [[unlikely]] check_super(b, n);
}

// An element is a spread, a hole or an ordinary expression. A hole has a node of its own here, so
// `[a, , b]` visits three children.
void SemanticWalk::array_expression(ArrayExpression& n) {
  enter(n);
  for (uint32_t i = 0; i < n.elements.len; ++i) {
    // The loop counts by index instead of using a range because the prefetch needs the position in
    // the list.
    prefetch_next(n.elements, i);
    ArrayLiteralElement el = n.elements.ptr[i];
    switch (el.tag) {
      case ArrayLiteralElement::SpreadElement: spread(*el.as<SpreadElement>()); break;
      case ArrayLiteralElement::Elision: leaf(*el.as<Elision>()); break;
      // The remaining tags of the element union have the same numeric values as the Expression
      // tags, so the tag is cast and the node pointer reused. Renumbering either enum alone would
      // send elements to the wrong case. Arguments, chain elements, concise bodies and JSX
      // containers are converted in the same way.
      default: operand(Expression(Expression::Tag(uint8_t(el.tag)), el.node)); break;
    }
  }
  leave();
}

void SemanticWalk::assignment_expression(AssignmentExpression& n) {
  enter(n);
  if (n.operator_ == AssignmentOperator::Assign) {
    set_write_pending();
  } else {
    b.pending_reference_flags = RF::Read | RF::Write;
  }
  assignment_target(n.left);
  // The flags must be gone before the right side is walked, or `b` in `a = b` would also count as
  // written.
  b.pending_reference_flags = RF::None;
  operand(n.right);
  leave();
}

void SemanticWalk::await_expression(AwaitExpression& n) {
  enter(n);
  // This check runs after the node is entered and before its operand is walked, so the current
  // node is the await itself.
  if (checks) [[unlikely]] check_await_expression(b, n);
  operand(n.argument);
  leave();
}

// Calls and non-null elements go straight to their routines and so skip the limit test at the top
// of expression. The other members of a chain are converted by tag and take the normal path.
void SemanticWalk::chain_expression(ChainExpression& n) {
  enter(n);
  switch (n.expression.tag) {
    case ChainElement::CallExpression: call(*n.expression.as<CallExpression>()); break;
    case ChainElement::TSNonNullExpression: non_null(*n.expression.as<TSNonNullExpression>()); break;
    default: expression(Expression(Expression::Tag(uint8_t(n.expression.tag)), n.expression.node)); break;
  }
  leave();
}

// The value of a conditional is one of its branches, so a member write target on the whole applies
// to them and not to the test. Reached with Read | MemberWriteTarget, the test is walked with Read
// alone, and the saved flags are put back before the branches. The flags end as None so that they
// don't reach a later sibling.
void SemanticWalk::conditional_expression(ConditionalExpression& n) {
  enter(n);
  RF before = b.pending_reference_flags;
  b.pending_reference_flags = before & ~RF::MemberWriteTarget;
  operand(n.test);
  b.pending_reference_flags = before;
  operand(n.consequent);
  operand(n.alternate);
  b.pending_reference_flags = RF::None;
  leave();
}

void SemanticWalk::import_expression(ImportExpression& n) {
  enter(n);
  expression(n.source);
  // The options are the second argument, as in `import(x, o)`, and are absent in `import(x)`.
  if (n.options.is_present()) expression(n.options);
  leave();
}

// Unlike call, this routine doesn't look for `eval`, since `new eval(x)` is no direct eval.
void SemanticWalk::new_expression(NewExpression& n) {
  enter(n);
  operand(n.callee);
  if (n.type_arguments) type_arguments(*n.type_arguments);
  arguments(n.arguments);
  leave();
}

void SemanticWalk::tagged_template(TaggedTemplateExpression& n) {
  enter(n);
  expression(n.tag);
  if (n.type_arguments) type_arguments(*n.type_arguments);
  template_literal(n.quasi);
  leave();
}

// `delete a.b` changes the object `a`, so the member is walked as if it were written. The pending
// write reaches member_object, which turns it into Read | MemberWriteTarget for `a`. The test
// looks at the operand's own tag, so in `delete (a.b)` and `delete x` the operand is walked
// without a write.
void SemanticWalk::unary_expression(UnaryExpression& n) {
  enter(n);
  if (n.operator_ == UnaryOperator::Delete && is_member_tag(uint8_t(n.argument.tag))) {
    set_write_pending();
    operand(n.argument);
    b.pending_reference_flags = RF::None;
  } else {
    operand(n.argument);
  }
  // This is called whatever the operator is, and after the operand has been walked.
  if (checks) [[unlikely]] check_delete(b, n);
  leave();
}

// `x++` reads the old value and stores a new one, so both flags are set. They are cleared
// afterwards because the walk goes on to siblings that aren't targets.
void SemanticWalk::update_expression(UpdateExpression& n) {
  enter(n);
  b.pending_reference_flags = RF::Read | RF::Write;
  simple_target(n.argument);
  b.pending_reference_flags = RF::None;
  leave();
}

void SemanticWalk::yield_expression(YieldExpression& n) {
  enter(n);
  if (checks) [[unlikely]] check_yield_expression(b, n);
  // A bare `yield` has no argument.
  if (n.argument.is_present()) operand(n.argument);
  leave();
}

// In `#x in obj` the left side is a private name, which is recorded as a use of that name and not
// as an identifier reference.
void SemanticWalk::private_brand_check(PrivateBrandCheckExpression& n) {
  enter(n);
  private_name_use(n.left);
  operand(n.right);
  leave();
}

void SemanticWalk::instantiation_expression(TSInstantiationExpression& n) {
  enter(n);
  operand(n.expression);
  // The type arguments are dereferenced without a test, unlike those of calls, because `f<T>`
  // can't exist without them.
  type_arguments(*n.type_arguments);
  leave();
}

void SemanticWalk::v8_runtime_call(V8RuntimeCallExpression& n) {
  enter(n);
  // The name after the percent sign is a leaf, so it creates no reference and resolves to no
  // binding.
  leaf(n.name);
  arguments(n.arguments);
  leave();
}

// In `a[i] = 1` the object `a` becomes a member write target, but `i` is merely read to find the
// member. The target flag is therefore removed between the two, and the remaining flags are
// dropped after the index.
void SemanticWalk::bracket_member(BracketMemberExpression& n) {
  enter(n);
  member_object(n.object);
  b.pending_reference_flags &= ~RF::MemberWriteTarget;
  operand(n.expression);
  b.pending_reference_flags = RF::None;
  leave();
}

void SemanticWalk::dot_member(DotMemberExpression& n) { named_member<&DotMemberExpression::property>(n); }
void SemanticWalk::private_member(PrivateMemberExpression& n) { named_member<&PrivateMemberExpression::field>(n); }

// The object of a member access that is written becomes a member write target.
void SemanticWalk::member_object(Expression object) {
  // The flags are replaced, not added to: `a.b = 1` stores into `b`, while the variable `a` is
  // read. Without a pending Write they pass through unchanged, which lets the mark travel down a
  // chain. In `a.b.c = 1` the outer access gives `a.b` the flags Read | MemberWriteTarget, and the
  // inner one hands the same flags on to `a`.
  if (has_any(b.pending_reference_flags, RF::Write)) b.pending_reference_flags = RF::Read | RF::MemberWriteTarget;
  operand(object);
}

// `a.b` and `a.#b`: the object, then the name, which is no reference.
template <auto Name, typename N>
void SemanticWalk::named_member(N& n) {
  enter(n);
  member_object(n.object);
  // The flags have done their work once the object is walked, and clearing them here keeps them
  // from whatever follows the member access.
  b.pending_reference_flags = RF::None;
  member_name(n.*Name);
  leave();
}

// Calls, `new` and runtime calls share this loop, so a spread is treated alike in all three.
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
  // A direct eval can see and add names in the scope where it stands, so that scope is marked
  // before the children are walked. `eval?.(x)` is an indirect eval by the language rules and is
  // left out. The comparison uses the name alone, so a local variable called `eval` marks the
  // scope as well.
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

// The text pieces are visited first and the expressions after them, so nodes aren't entered in
// source order. For `a${x}b${y}c` the order is a, b, c, x, y.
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
    // Whatever isn't a spread is a Property, and it is entered as a node between the object and
    // its key and value.
    Property& p = *el.as<Property>();
    enter(p);
    property_key(p.key);
    // A getter or setter calls function directly so that its scope gets the accessor flag: `{ get
    // x() {} }` opens a scope with Function | GetAccessor. The function in `{ x: function () {} }`
    // has kind Init and goes through operand, which gives it no accessor flag.
    if (p.value.tag == Expression::FunctionExpression && p.kind != PropertyKind::Init) {
      function(*p.value.as<Function>(),
               ScopeFlags::Function | (p.kind == PropertyKind::Get ? ScopeFlags::GetAccessor : ScopeFlags::SetAccessor));
    } else {
      operand(p.value);
    }
    leave();
  }
  // Duplicates can be judged only when the whole object is known, so this stands after the loop.
  if (checks) [[unlikely]] check_duplicate_proto(b, o);
  leave();
}

}  // namespace zeq
