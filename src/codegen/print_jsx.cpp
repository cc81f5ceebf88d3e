// JSX elements and fragments: printed exactly as compact as the tree holds them.
#include "codegen/printer_internal.h"

namespace zeq {

namespace {

// No word separator is asked for, because the callers have just printed `<`, `</`, `.`, `:` or a
// space, and a name can follow each of these directly.
void print_jsx_identifier(CodePrinter& p, const JSXIdentifier& id) {
  add_named_mapping(p, id.span, id.name);
  p.code.print_str(id.name);
}

// The text comes from printed_name rather than straight from the node, and the same text goes into
// the mapping and the output, so the two cannot disagree.
void print_jsx_reference(CodePrinter& p, const IdentifierReference& r) {
  std::string_view name = printed_name(p, r);
  add_named_mapping(p, r.span, name);
  p.code.print_str(name);
}

void print_jsx_this(CodePrinter& p, Span span) {
  print_word_separator(p);
  add_mapping(p, span);
  p.code.print_str("this");
}

// `a.b.c`: the chain is walked to its base first, so that no length of it recurses.
void print_jsx_member_expression(CodePrinter& p, const JSXMemberExpression& m) {
  // chain_stack lives on the printer and may already hold entries of an outer caller. Only what
  // lies above `mark` belongs to this call, so the loop below must stop there.
  const size_t mark = p.chain_stack.size();
  JSXMemberBase base = m.object;
  p.chain_stack.push({&m, 0});
  // For `a.b.c` the outermost node, which holds `.c`, is pushed first, then the node of `.b`, and
  // the walk ends with base `a`. Popping then gives `.b` before `.c`, which is source order.
  while (base.tag == JSXMemberBase::JSXMemberExpression) {
    p.chain_stack.push({base.node, 0});
    base = base.as<JSXMemberExpression>()->object;
  }
  switch (base.tag) {
    case JSXMemberBase::IdentifierReference: print_jsx_reference(p, *base.as<IdentifierReference>()); break;
    case JSXMemberBase::ThisExpression: print_jsx_this(p, base.span()); break;
    default: fatal("JSX member base without a printer");
  }
  while (p.chain_stack.size() > mark) {
    const auto* link = static_cast<const JSXMemberExpression*>(p.chain_stack.pop().node);
    p.code.print_ascii_byte('.');
    print_jsx_identifier(p, link->property);
  }
}

void print_jsx_namespaced_name(CodePrinter& p, const JSXNamespacedName& n) {
  print_jsx_identifier(p, n.namespace_);
  p.code.print_ascii_byte(':');
  print_jsx_identifier(p, n.name);
}

void print_jsx_element_name(CodePrinter& p, JSXElementName name) {
  switch (name.tag) {
    case JSXElementName::JSXIdentifier: print_jsx_identifier(p, *name.as<JSXIdentifier>()); break;
    case JSXElementName::IdentifierReference: print_jsx_reference(p, *name.as<IdentifierReference>()); break;
    case JSXElementName::JSXNamespacedName: print_jsx_namespaced_name(p, *name.as<JSXNamespacedName>()); break;
    case JSXElementName::JSXMemberExpression: print_jsx_member_expression(p, *name.as<JSXMemberExpression>()); break;
    case JSXElementName::ThisExpression: print_jsx_this(p, name.span()); break;
    default: fatal("JSX element name without a printer");
  }
}

void print_jsx_contained_expression(CodePrinter& p, JSXContainedExpression e) {
  if (e.tag == JSXContainedExpression::JSXEmptyExpression) {
    print_comments_at(p, e.span().end);
    p.pending_space = false;
    return;
  }
  // The cast relies on the contained-expression tags having the same numbers as the Expression
  // tags. The empty expression has no such counterpart and must be dealt with before this point.
  Expression expr(Expression::Tag(uint8_t(e.tag)), e.node);
  uint32_t start = expr.span().start;
  if (has_comments_at(p, start)) {
    print_comments_at(p, start);
    print_indent(p);
  }
  // The braces already delimit the expression, so Lowest lets `a, b` stand without parentheses,
  // and context 0 keeps the flags of the surrounding code out.
  print_expression(p, expr, Precedence::Lowest, 0);
}

void print_jsx_expression_container(CodePrinter& p, const JSXExpressionContainer& c) {
  p.code.print_ascii_byte('{');
  print_jsx_contained_expression(p, c.expression);
  p.code.print_ascii_byte('}');
}

void print_jsx_attribute_value(CodePrinter& p, JSXAttributeValue v, uint8_t ctx) {
  switch (v.tag) {
    case JSXAttributeValue::StringLiteral: {
      const auto* s = v.as<StringLiteral>();
      std::string_view text = s->value;
      // JSX attribute strings have no backslash escapes, so the text is copied as it is and the
      // quote is picked to fit: `say "hi"` goes out between single quotes, text without a double
      // quote between double ones.
      char quote = text.find('"') != std::string_view::npos ? '\'' : '"';
      add_mapping(p, s->span);
      p.code.print_ascii_byte(uint8_t(quote));
      p.code.print_str(text);
      p.code.print_ascii_byte(uint8_t(quote));
      break;
    }
    case JSXAttributeValue::JSXExpressionContainer:
      print_jsx_expression_container(p, *v.as<JSXExpressionContainer>());
      break;
    case JSXAttributeValue::JSXElement: print_jsx_element(p, *v.as<JSXElement>(), ctx); break;
    case JSXAttributeValue::JSXFragment: print_jsx_fragment(p, *v.as<JSXFragment>(), ctx); break;
    default: fatal("JSX attribute value without a printer");
  }
}

void print_jsx_attribute(CodePrinter& p, const JSXAttribute& a, uint8_t ctx) {
  if (a.name.tag == JSXAttributeName::JSXIdentifier)
    print_jsx_identifier(p, *a.name.as<JSXIdentifier>());
  else
    print_jsx_namespaced_name(p, *a.name.as<JSXNamespacedName>());
  // An attribute without a value, such as `disabled`, ends after its name, with no `=`.
  if (a.value) {
    p.code.print_ascii_byte('=');
    print_jsx_attribute_value(p, a.value, ctx);
  }
}

void print_jsx_spread_attribute(CodePrinter& p, const JSXSpreadAttribute& s) {
  add_mapping(p, s.span);
  p.code.print_ascii_byte('{');
  uint32_t arg_start = s.argument.span().start;
  // Comments between the brace and the argument may be filed under any offset in that gap, so each
  // one is tried and the first hit ends the search. With the span at 10 and the argument at 20,
  // offsets 11 to 19 are looked up.
  for (uint32_t off = s.span.start + 1; off < arg_start; ++off) {
    if (has_comments_at(p, off)) {
      print_comments_at(p, off);
      print_indent(p);
      break;
    }
  }
  p.code.print_str("...");
  // At Comma a sequence keeps its parentheses, as in `{...(a, b)}`, since a spread takes a single
  // assignment expression.
  print_expression(p, s.argument, Precedence::Comma, 0);
  add_closing_mapping(p, s.span);
  p.code.print_ascii_byte('}');
}

void print_jsx_child(CodePrinter& p, JSXChild c, uint8_t ctx) {
  switch (c.tag) {
    case JSXChild::JSXText: {
      const auto* t = c.as<JSXText>();
      // Whitespace in JSX text can carry meaning, so the value is written unchanged, with no
      // indentation or line breaks added.
      add_mapping(p, t->span);
      p.code.print_str(t->value);
      break;
    }
    case JSXChild::JSXElement: print_jsx_element(p, *c.as<JSXElement>(), ctx); break;
    case JSXChild::JSXFragment: print_jsx_fragment(p, *c.as<JSXFragment>(), ctx); break;
    case JSXChild::JSXExpressionContainer: print_jsx_expression_container(p, *c.as<JSXExpressionContainer>()); break;
    case JSXChild::JSXSpreadChild:
      p.code.print_str("{...");
      print_expression(p, c.as<JSXSpreadChild>()->expression, Precedence::Lowest, 0);
      p.code.print_ascii_byte('}');
      break;
    default: fatal("JSX child without a printer");
  }
}

}  // namespace

void print_jsx_element(CodePrinter& p, const JSXElement& e, uint8_t ctx) {
  const JSXOpeningElement& open = *e.opening_element;
  add_mapping(p, open.span);
  p.code.print_ascii_byte('<');
  print_jsx_element_name(p, open.name);
  if (open.type_arguments) print_ts_type_arguments(p, open.type_arguments, ctx);
  for (JSXAttributeOrSpread a : open.attributes) {
    // `{` cannot run into the name before it, so compact output gives `<a{...b}`. A named
    // attribute needs its space in both styles, or it would merge with the tag name.
    if (a.tag == JSXAttributeOrSpread::JSXSpreadAttribute) {
      if (!p.options.compact_output) p.code.print_ascii_byte(' ');
      print_jsx_spread_attribute(p, *a.as<JSXSpreadAttribute>());
    } else {
      p.code.print_ascii_byte(' ');
      print_jsx_attribute(p, *a.as<JSXAttribute>(), ctx);
    }
  }
  // The absence of a closing element is what makes the tag self-closing. The child loop below runs
  // in either case, so such an element must have no children, or they would land after `/>`.
  if (!e.closing_element) {
    print_soft_space(p);
    p.code.print_ascii_byte('/');
  }
  p.code.print_ascii_byte('>');
  for (JSXChild c : e.children) print_jsx_child(p, c, ctx);
  if (e.closing_element) {
    add_mapping(p, e.closing_element->span);
    p.code.print_str("</");
    // The closing name is printed from its own node, not repeated from the opening tag, so its
    // mappings point at the closing tag in the source.
    print_jsx_element_name(p, e.closing_element->name);
    p.code.print_ascii_byte('>');
  }
}

// Nested elements and fragments come back here through print_jsx_child, so their depth uses the
// call stack, unlike member chains. Both tags of a fragment are part of the node, so neither needs
// a null check.
void print_jsx_fragment(CodePrinter& p, const JSXFragment& f, uint8_t ctx) {
  add_mapping(p, f.opening_fragment.span);
  p.code.print_str("<>");
  for (JSXChild c : f.children) print_jsx_child(p, c, ctx);
  add_mapping(p, f.closing_fragment.span);
  p.code.print_str("</>");
}

}  // namespace zeq
