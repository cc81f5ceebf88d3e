// JSX elements, fragments, names, attributes and children.
#include "semantic/walk/walk.h"

namespace zeq {

// The tag decides whether a name refers to a variable: `<Foo>` makes a reference, while a plain
// JSX identifier such as `div` is a leaf.
void SemanticWalk::jsx_element_name(JSXElementName name) {
  switch (name.tag) {
    case JSXElementName::JSXIdentifier: leaf(*name.as<JSXIdentifier>()); return;
    case JSXElementName::IdentifierReference: reference(*name.as<IdentifierReference>()); return;
    case JSXElementName::JSXNamespacedName: namespaced_name(*name.as<JSXNamespacedName>()); return;
    case JSXElementName::JSXMemberExpression: jsx_member(*name.as<JSXMemberExpression>()); return;
    case JSXElementName::ThisExpression: leaf(*name.as<ThisExpression>()); return;
    default: fatal("JSX element name without a node");
  }
}

// Both halves of `<a:b>` are plain names, so neither creates a reference.
void SemanticWalk::namespaced_name(JSXNamespacedName& n) {
  enter(n);
  leaf(n.namespace_);
  leaf(n.name);
  leave();
}

// The nesting is on the left, so `<a.b.c>` enters the node for `c` first, recurses to `a`, and
// then visits the properties `b` and `c` on the way back. Only the base `a` can be a reference.
// This recursion doesn't pass through expression, so it needs its own stack test.
void SemanticWalk::jsx_member(JSXMemberExpression& m) {
  if (stack_low(stack)) [[unlikely]] return on_fresh([&] { jsx_member(m); });
  enter(m);
  switch (m.object.tag) {
    case JSXMemberBase::IdentifierReference: reference(*m.object.as<IdentifierReference>()); break;
    case JSXMemberBase::JSXMemberExpression: jsx_member(*m.object.as<JSXMemberExpression>()); break;
    case JSXMemberBase::ThisExpression: leaf(*m.object.as<ThisExpression>()); break;
    default: fatal("JSX member base without a node");
  }
  leaf(m.property);
  leave();
}

void SemanticWalk::jsx_element(JSXElement& el) {
  // The test stands before enter because the routine starts again from the top on the fresh stack;
  // placed later, the element would be entered twice. The lambda holds references to this frame,
  // so it must have run before this call returns.
  if (stack_low(stack)) [[unlikely]] return on_fresh([&] { jsx_element(el); });
  enter(el);
  JSXOpeningElement& open = *el.opening_element;
  enter(open);
  jsx_element_name(open.name);
  if (open.type_arguments) type_arguments(*open.type_arguments);
  for (JSXAttributeOrSpread a : open.attributes) {
    if (a.tag == JSXAttributeOrSpread::JSXSpreadAttribute) {
      JSXSpreadAttribute& s = *a.as<JSXSpreadAttribute>();
      enter(s);
      operand(s.argument);
      // The spread's node has to be left before moving on to the next attribute.
      leave();
      continue;
    }
    JSXAttribute& attr = *a.as<JSXAttribute>();
    enter(attr);
    if (attr.name.tag == JSXAttributeName::JSXIdentifier) leaf(*attr.name.as<JSXIdentifier>());
    else namespaced_name(*attr.name.as<JSXNamespacedName>());
    // An attribute such as `disabled` in `<input disabled />` has no value, and its name is then
    // its only child.
    if (attr.value.is_present()) {
      switch (attr.value.tag) {
        // Attribute strings hold JSX text, which has no escapes to check.
        case JSXAttributeValue::StringLiteral: leaf(*attr.value.as<StringLiteral>()); break;
        case JSXAttributeValue::JSXExpressionContainer: container(*attr.value.as<JSXExpressionContainer>()); break;
        // An element or fragment can be an attribute value without braces, and it recurses here
        // directly.
        case JSXAttributeValue::JSXElement: jsx_element(*attr.value.as<JSXElement>()); break;
        case JSXAttributeValue::JSXFragment: jsx_fragment(*attr.value.as<JSXFragment>()); break;
        default: fatal("JSX attribute value without a node");
      }
    }
    leave();
  }
  // The opening element is left before the children are walked, so they become children of the
  // element and not of its opening tag.
  leave();
  jsx_children(el.children);
  // A self-closing element has no closing tag. Otherwise the name is visited a second time, so
  // `<Foo></Foo>` produces two references to `Foo`.
  if (el.closing_element) {
    enter(*el.closing_element);
    jsx_element_name(el.closing_element->name);
    leave();
  }
  leave();
}

// Fragments have no name or attributes to walk, so both tags are leaves. The closing one is
// visited without a test, unlike that of an element.
void SemanticWalk::jsx_fragment(JSXFragment& f) {
  if (stack_low(stack)) [[unlikely]] return on_fresh([&] { jsx_fragment(f); });
  enter(f);
  leaf(f.opening_fragment);
  jsx_children(f.children);
  leaf(f.closing_fragment);
  leave();
}

void SemanticWalk::container(JSXExpressionContainer& c) {
  enter(c);
  // Braces that are empty or hold just a comment contain an empty expression, which has no
  // matching case in the expression dispatcher and must be caught before the tag is cast.
  if (c.expression.tag == JSXContainedExpression::JSXEmptyExpression) {
    leaf(*c.expression.as<JSXEmptyExpression>());
  } else {
    operand(Expression(Expression::Tag(uint8_t(c.expression.tag)), c.expression.node));
  }
  leave();
}

// Nested elements and fragments come back to this loop through their own routines, which test the
// stack. Text is a leaf.
void SemanticWalk::jsx_children(ArenaVec<JSXChild>& children) {
  for (JSXChild c : children) {
    switch (c.tag) {
      case JSXChild::JSXText: leaf(*c.as<JSXText>()); break;
      case JSXChild::JSXElement: jsx_element(*c.as<JSXElement>()); break;
      case JSXChild::JSXFragment: jsx_fragment(*c.as<JSXFragment>()); break;
      case JSXChild::JSXExpressionContainer: container(*c.as<JSXExpressionContainer>()); break;
      // A spread child, `{...items}`, is a node of its own around the expression.
      case JSXChild::JSXSpreadChild: {
        JSXSpreadChild& s = *c.as<JSXSpreadChild>();
        enter(s);
        operand(s.expression);
        leave();
        break;
      }
      default: fatal("JSX child without a node");
    }
  }
}

}  // namespace zeq
