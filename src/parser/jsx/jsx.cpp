// JSX elements and fragments: names, attributes, children and the matching of closing tags.
#include "parser/js/grammar.h"
#include "parser/ts/ts.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

// Parses JSX by recursive descent into arena nodes, starting from parse_jsx_expression. An element
// reads its name, type arguments and attributes, then its children, and a nested `<` leads back to
// parse_jsx_element_or_fragment. The lexer must be told what follows a closing `>` or `}`, since
// child text and ordinary code are tokenised differently; the in_child flag carries that choice
// down. Code here therefore checks for the closing token, takes the span while that token is
// current, and only then moves on. The children loop hands the closing tag back through
// ChildrenEnd, and the element or fragment that opened it does the matching.
struct JsxName {
  JSXIdentifier id;
  bool hyphenated;
};

// On a token that cannot be a name, the result is an empty name with a zero span, marked
// hyphenated. That mark keeps parse_jsx_element_name from treating the failed name as a variable
// reference.
JsxName read_jsx_identifier(Parser& p) {
  JsxName r{};
  if (!is_name_kind(cur_kind(p))) {
    report_unexpected(p);
    init_node(r.id, Span{0, 0});
    r.hyphenated = true;
    return r;
  }
  // Has to come before cur_span, so that the span and the text are those of the token as this call
  // leaves it.
  r.hyphenated = lex_jsx_identifier(p);
  Span span = cur_span(p);
  init_node(r.id, span);
  r.id.name = ArenaStr(span_text(p, span));
  advance(p, K::Ident);
  return r;
}

// Copies the name into the arena, because a tagged slot holds a node pointer and the JsxName it
// came from is a local.
JSXIdentifier* box_jsx_identifier(Parser& p, const JSXIdentifier& id) { return arena_new<JSXIdentifier>(p.arena, id); }

IdentifierReference* reference_from_jsx(Parser& p, const JSXIdentifier& id) {
  auto* r = new_node<IdentifierReference>(p, id.span);
  r->name = make_name(p, id.name.view());
  return r;
}

// Decides what a tag name means. A dotted name becomes nested member expressions, `a:b` a
// namespaced name, `Foo` a reference to a variable, `this` a this expression, and `div` or
// `my-tag` a plain JSX identifier.
JSXElementName parse_jsx_element_name(Parser& p) {
  uint32_t start = cur_start(p);
  JsxName first = read_jsx_identifier(p);
  if (at(p, K::Dot)) {
    JSXMemberBase object;
    if (first.id.name.view() == "this") {
      object = mk<JSXMemberBase>(JSXMemberBase::ThisExpression, new_node<ThisExpression>(p, first.id.span));
    } else {
      object = mk<JSXMemberBase>(JSXMemberBase::IdentifierReference, reference_from_jsx(p, first.id));
    }
    JSXMemberExpression* member = nullptr;
    // Builds from the left: for `a.b.c`, the first round makes `a.b` and the second wraps it as
    // the object of `.c`. Each member's span begins at the start of the whole name.
    while (at(p, K::Dot) && !has_fatal(p)) {
      bump(p);
      JsxName prop = read_jsx_identifier(p);
      // A failed read is marked hyphenated too, so has_fatal is tested to avoid recording a second
      // error over the first.
      if (prop.hyphenated && !has_fatal(p)) {
        record_fatal_kind(p, EK::JsxHyphenatedIdentifier, prop.id.span);
        return mk<JSXElementName>(JSXElementName::JSXMemberExpression, placeholder_jsx_member_expression(p));
      }
      member = new_node<JSXMemberExpression>(p, span_from(p, start));
      member->object = object;
      member->property = prop.id;
      object = mk<JSXMemberBase>(JSXMemberBase::JSXMemberExpression, member);
    }
    // The first test of the loop sees the same dot as the `if` above, so member is null only when
    // a fatal error was already recorded.
    if (!member) return mk<JSXElementName>(JSXElementName::JSXMemberExpression, placeholder_jsx_member_expression(p));
    return mk<JSXElementName>(JSXElementName::JSXMemberExpression, member);
  }
  if (at(p, K::Colon)) {
    bump(p);
    JsxName second = read_jsx_identifier(p);
    auto* n = new_node<JSXNamespacedName>(p, span_from(p, start));
    n->namespace_ = first.id;
    n->name = second.id;
    return mk<JSXElementName>(JSXElementName::JSXNamespacedName, n);
  }
  std::string_view text = first.id.name.view();
  // The signed cast makes bytes from 0x80 up negative, so a name starting with a non-ASCII letter
  // counts as a reference, as do `Foo` (70), `$x` (36) and `_x` (95), all below 'a' (97). `div`
  // starts at 100 and stays an identifier, and so does `My-Tag` because of its hyphen.
  if (!first.hyphenated && !text.empty() && static_cast<signed char>(text[0]) < 'a') {
    return mk<JSXElementName>(JSXElementName::IdentifierReference, reference_from_jsx(p, first.id));
  }
  if (text == "this") {
    return mk<JSXElementName>(JSXElementName::ThisExpression, new_node<ThisExpression>(p, first.id.span));
  }
  return mk<JSXElementName>(JSXElementName::JSXIdentifier, box_jsx_identifier(p, first.id));
}

// Source text of a name, for messages.
ArenaStr jsx_name_text(Parser& p, const JSXElementName& n) { return ArenaStr(span_text(p, slot_span(n))); }

bool jsx_member_base_equal(Parser& p, const JSXMemberBase& a, const JSXMemberBase& b);

// Compares names by kind and text, never by position. For `a.b.c` the property `c` is compared
// first, then jsx_member_base_equal walks left through `a.b` down to the base.
bool jsx_names_equal(Parser& p, const JSXElementName& a, const JSXElementName& b) {
  if (a.tag != b.tag) return false;
  switch (a.tag) {
    case JSXElementName::JSXIdentifier:
      return static_cast<JSXIdentifier*>(a.node)->name.view() == static_cast<JSXIdentifier*>(b.node)->name.view();
    case JSXElementName::IdentifierReference:
      return static_cast<IdentifierReference*>(a.node)->name.view() ==
             static_cast<IdentifierReference*>(b.node)->name.view();
    case JSXElementName::JSXNamespacedName: {
      auto* x = static_cast<JSXNamespacedName*>(a.node);
      auto* y = static_cast<JSXNamespacedName*>(b.node);
      return x->namespace_.name.view() == y->namespace_.name.view() && x->name.name.view() == y->name.name.view();
    }
    case JSXElementName::JSXMemberExpression: {
      auto* x = static_cast<JSXMemberExpression*>(a.node);
      auto* y = static_cast<JSXMemberExpression*>(b.node);
      return x->property.name.view() == y->property.name.view() && jsx_member_base_equal(p, x->object, y->object);
    }
    case JSXElementName::ThisExpression:
      return true;
  }
  return false;
}

bool jsx_member_base_equal(Parser& p, const JSXMemberBase& a, const JSXMemberBase& b) {
  if (a.tag != b.tag) return false;
  switch (a.tag) {
    case JSXMemberBase::IdentifierReference:
      return static_cast<IdentifierReference*>(a.node)->name.view() ==
             static_cast<IdentifierReference*>(b.node)->name.view();
    case JSXMemberBase::JSXMemberExpression: {
      auto* x = static_cast<JSXMemberExpression*>(a.node);
      auto* y = static_cast<JSXMemberExpression*>(b.node);
      return x->property.name.view() == y->property.name.view() && jsx_member_base_equal(p, x->object, y->object);
    }
    case JSXMemberBase::ThisExpression:
      return true;
  }
  return false;
}

// Reads the token after a closing `>` or `}`.
void next_after_close(Parser& p, TokenKind kind, bool in_child) {
  // Between children the next characters are JSX text, where spaces and words count as content;
  // elsewhere an ordinary token follows.
  if (in_child) {
    lex_jsx_child(p, kind);
  } else {
    expect(p, kind);
  }
}

// The caller has already consumed the `{`, and start is its offset. in_child tells a container
// among children from one that is an attribute value, which decides both the lexing after `}` and
// whether `{}` is allowed.
JSXExpressionContainer* parse_jsx_expression_container(Parser& p, uint32_t start, bool in_child) {
  JSXContainedExpression expression;
  if (at(p, K::RCurly)) {
    // Covers what lies between the braces, comments included: for `{}` at offset 10 the span is 11
    // to 11.
    auto* empty = new_node<JSXEmptyExpression>(p, Span{start + 1, cur_start(p)});
    expression = mk<JSXContainedExpression>(JSXContainedExpression::JSXEmptyExpression, empty);
    if (!in_child) push_error_kind(p, EK::JsxEmptyAttributeExpression, Span{start, p.token.end});
  } else {
    uint32_t expr_start = cur_start(p);
    Expression e = parse_expression(p);
    // Only a sequence that begins on the first token is reported, as in `{a, b}`. One that begins
    // later, after an opening parenthesis, does not match expr_start.
    if (is_expr(e, Expression::SequenceExpression) && slot_span(e).start == expr_start) {
      push_error_kind(p, EK::JsxCommaExpression, slot_span(e));
    }
    expression = widen<JSXContainedExpression>(e);
  }
  // The brace is only checked here, not consumed when present, because next_after_close must
  // choose how to lex what follows it.
  if (!at(p, K::RCurly)) expect(p, K::RCurly);
  Span span{start, p.token.end};
  next_after_close(p, K::RCurly, in_child);
  auto* n = new_node<JSXExpressionContainer>(p, span);
  n->expression = expression;
  return n;
}

Expression parse_jsx_element_or_fragment(Parser& p, bool in_child);

// Tells the caller how a list of children ended: closing is set for `</name>`, fragment_span for
// `</>`. If the loop stops on an error, both keep their starting values, null and a zero span.
struct ChildrenEnd {
  JSXClosingElement* closing;  // null for a closing fragment
  Span fragment_span;
};

// Expects the first child token to be current already. in_child describes where the enclosing
// element itself stands, so it is used only for the token after the closing tag; nested children
// are parsed with true whatever its value.
ArenaVec<JSXChild> parse_jsx_children(Parser& p, bool in_child, ChildrenEnd* end) {
  ArenaVec<JSXChild> children(p.arena);
  end->closing = nullptr;
  end->fragment_span = Span{0, 0};
  while (!has_fatal(p)) {
    if (at(p, K::LAngle)) {
      uint32_t lt = cur_start(p);
      // Peeks instead of consuming `<`, because parse_jsx_element_or_fragment takes the start
      // offset from that token and consumes it itself.
      Token next = peek(p);
      if (next.kind == K::Slash) {
        bump(p);  // <
        bump(p);  // /
        if (at(p, K::RAngle)) {
          Span span{lt, p.token.end};
          next_after_close(p, K::RAngle, in_child);
          end->fragment_span = span;
          return children;
        }
        JSXElementName name = parse_jsx_element_name(p);
        if (!at(p, K::RAngle)) expect(p, K::RAngle);
        Span span{lt, p.token.end};
        next_after_close(p, K::RAngle, in_child);
        auto* c = new_node<JSXClosingElement>(p, span);
        c->name = name;
        end->closing = c;
        return children;
      }
      Expression e = parse_jsx_element_or_fragment(p, true);
      // The placeholder returned after a bad `<` is neither kind and is left out of the list.
      if (is_expr(e, Expression::JSXElement)) {
        children.push(mk<JSXChild>(JSXChild::JSXElement, e.node));
      } else if (is_expr(e, Expression::JSXFragment)) {
        children.push(mk<JSXChild>(JSXChild::JSXFragment, e.node));
      }
      continue;
    }
    if (at(p, K::LCurly)) {
      uint32_t start = cur_start(p);
      bump(p);
      if (at(p, K::Dot3)) {
        bump(p);
        Expression e = parse_expression(p);
        if (!at(p, K::RCurly)) expect(p, K::RCurly);
        Span span{start, p.token.end};
        // A spread child exists only among children, so the child lexer is called directly,
        // without consulting in_child.
        lex_jsx_child(p, K::RCurly);
        auto* n = new_node<JSXSpreadChild>(p, span);
        n->expression = e;
        children.push(mk<JSXChild>(JSXChild::JSXSpreadChild, n));
      } else {
        children.push(mk<JSXChild>(JSXChild::JSXExpressionContainer, parse_jsx_expression_container(p, start, true)));
      }
      continue;
    }
    if (at(p, K::JSXText)) {
      Span span = cur_span(p);
      auto* t = new_node<JSXText>(p, span);
      // The value is the source text as written, so an entity such as `&amp;` stays five
      // characters here and value equals raw.
      t->value = ArenaStr(span_text(p, span));
      t->raw = t->value;
      bump(p);
      children.push(mk<JSXChild>(JSXChild::JSXText, t));
      continue;
    }
    report_unexpected(p);
    break;
  }
  return children;
}

// Enters with `<` consumed and the first name token current; start is the offset of `<`.
Expression parse_jsx_element(Parser& p, uint32_t start, bool in_child) {
  // Nested elements recurse through here. The switch of stack comes before any token is read, so
  // the call can simply start over, and before DepthGuard, so the level is not counted twice.
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_jsx_element(p, start, in_child); });
  DepthGuard guard(p);
  JSXElementName name = parse_jsx_element_name(p);
  TSTypeParameterInstantiation* type_arguments = nullptr;
  if (p.is_ts && at(p, K::LAngle)) type_arguments = parse_type_arguments(p);
  ArenaVec<JSXAttributeOrSpread> attributes(p.arena);
  // Stopping at `<` and at the end of input as well lets a broken tag reach the check for `>`
  // below, which reports it.
  while (!at(p, K::LAngle) && !at(p, K::RAngle) && !at(p, K::Slash) && !at(p, K::Eof) && !has_fatal(p)) {
    uint32_t attr_start = cur_start(p);
    if (at(p, K::LCurly)) {
      bump(p);
      expect(p, K::Dot3);
      Expression e = parse_expression(p);
      expect(p, K::RCurly);
      auto* n = new_node<JSXSpreadAttribute>(p, span_from(p, attr_start));
      n->argument = e;
      attributes.push(mk<JSXAttributeOrSpread>(JSXAttributeOrSpread::JSXSpreadAttribute, n));
      continue;
    }
    JsxName first = read_jsx_identifier(p);
    JSXAttributeName attr_name;
    if (at(p, K::Colon)) {
      bump(p);
      JsxName second = read_jsx_identifier(p);
      auto* ns = new_node<JSXNamespacedName>(p, span_from(p, attr_start));
      ns->namespace_ = first.id;
      ns->name = second.id;
      attr_name = mk<JSXAttributeName>(JSXAttributeName::JSXNamespacedName, ns);
    } else {
      attr_name = mk<JSXAttributeName>(JSXAttributeName::JSXIdentifier, box_jsx_identifier(p, first.id));
    }
    // Stays absent for a bare attribute such as `disabled`, which keeps it distinct from
    // `disabled=""`.
    JSXAttributeValue value = absent_slot<JSXAttributeValue>();
    if (at(p, K::Eq)) {
      // Called with `=` still current, in place of a plain bump, so that the value is lexed by the
      // attribute rules.
      lex_jsx_attribute_value(p);
      if (at(p, K::Str)) {
        value = mk<JSXAttributeValue>(JSXAttributeValue::StringLiteral, parse_string_literal_node(p));
      } else if (at(p, K::LCurly)) {
        uint32_t s = cur_start(p);
        bump(p);
        value = mk<JSXAttributeValue>(JSXAttributeValue::JSXExpressionContainer,
                                      parse_jsx_expression_container(p, s, false));
      } else if (at(p, K::LAngle)) {
        // Passes false because the tag's own tokens follow the nested element, not child text.
        Expression e = parse_jsx_element_or_fragment(p, false);
        if (is_expr(e, Expression::JSXElement)) {
          value = mk<JSXAttributeValue>(JSXAttributeValue::JSXElement, e.node);
        } else if (is_expr(e, Expression::JSXFragment)) {
          value = mk<JSXAttributeValue>(JSXAttributeValue::JSXFragment, e.node);
        } else {
          value = placeholder_jsx_attribute_value(p);
        }
      } else {
        report_unexpected(p);
        value = placeholder_jsx_attribute_value(p);
      }
    }
    auto* a = new_node<JSXAttribute>(p, span_from(p, attr_start));
    a->name = attr_name;
    a->value = value;
    attributes.push(mk<JSXAttributeOrSpread>(JSXAttributeOrSpread::JSXAttribute, a));
  }
  // The span is a stub until the closing `>` is seen; both branches below fill it in.
  auto* opening = new_node<JSXOpeningElement>(p, Span{start, start});
  opening->name = name;
  opening->type_arguments = type_arguments;
  opening->attributes = attributes;
  if (at(p, K::Slash)) {
    bump(p);
    if (!at(p, K::RAngle)) expect(p, K::RAngle);
    // Taken before next_after_close replaces the `>` token: `<a/>` at offset 5 gives 5 to 9.
    opening->span = Span{start, p.token.end};
    Span span = opening->span;
    next_after_close(p, K::RAngle, in_child);
    auto* el = new_node<JSXElement>(p, span);
    el->opening_element = opening;
    el->children = ArenaVec<JSXChild>(p.arena);
    el->closing_element = nullptr;
    return mk_expr(Expression::JSXElement, el);
  }
  if (!at(p, K::RAngle)) expect(p, K::RAngle);
  opening->span = Span{start, p.token.end};
  // Children follow an opening tag wherever the element stands, so in_child plays no part here.
  lex_jsx_child(p, K::RAngle);
  ChildrenEnd end{};
  ArenaVec<JSXChild> children = parse_jsx_children(p, in_child, &end);
  // When an error cut the children short, the element is returned with what was read and no
  // closing tag, which avoids a mismatch report on top of the first error.
  if (has_fatal(p) && !end.closing) {
    auto* el = new_node<JSXElement>(p, span_from(p, start));
    el->opening_element = opening;
    el->children = children;
    el->closing_element = nullptr;
    return mk_expr(Expression::JSXElement, el);
  }
  // A named element closed by `</>` is fatal and yields a placeholder, whereas a wrong name below
  // is only pushed as an error and the element is still built.
  if (!end.closing) {
    ParseErrorRecord r = parse_error2(EK::JsxClosingTagMismatch, end.fragment_span, slot_span(name));
    r.texts[0] = jsx_name_text(p, name);
    record_fatal(p, r);
    return mk_expr(Expression::JSXElement, placeholder_jsx_element(p));
  }
  if (!jsx_names_equal(p, name, end.closing->name)) {
    ParseErrorRecord r = parse_error2(EK::JsxClosingTagMismatch, slot_span(end.closing->name), slot_span(name));
    r.texts[0] = jsx_name_text(p, name);
    push_error(p, r);
  }
  // The end comes from the closing tag, as the parser has already moved past it: `<a>x</a>` at 0
  // has its closing tag at 4 to 8 and spans 0 to 8.
  auto* el = new_node<JSXElement>(p, Span{start, end.closing->span.end});
  el->opening_element = opening;
  el->children = children;
  el->closing_element = end.closing;
  return mk_expr(Expression::JSXElement, el);
}

// Enters with the `>` of `<>` current, so the opening span can end at that token.
Expression parse_jsx_fragment(Parser& p, uint32_t start, bool in_child) {
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_jsx_fragment(p, start, in_child); });
  DepthGuard guard(p);
  JSXOpeningFragment opening{};
  init_node(opening, Span{start, p.token.end});
  lex_jsx_child(p, K::RAngle);
  ChildrenEnd end{};
  ArenaVec<JSXChild> children = parse_jsx_children(p, in_child, &end);
  JSXClosingFragment closing{};
  // A fragment closed by `</name>` is reported but kept, with the span of that tag standing as its
  // closing fragment.
  if (end.closing) {
    ParseErrorRecord r = parse_error2(EK::JsxFragmentClosingMismatch, slot_span(end.closing->name), opening.span);
    push_error(p, r);
    init_node(closing, end.closing->span);
  } else {
    init_node(closing, end.fragment_span);
  }
  auto* f = new_node<JSXFragment>(p, span_from(p, start));
  f->opening_fragment = opening;
  f->children = children;
  f->closing_fragment = closing;
  return mk_expr(Expression::JSXFragment, f);
}

Expression parse_jsx_element_or_fragment(Parser& p, bool in_child) {
  uint32_t start = cur_start(p);
  bump(p);  // <
  if (at(p, K::RAngle)) return parse_jsx_fragment(p, start, in_child);
  TokenKind k = cur_kind(p);
  // Private names and literals are let through as well; those that are not name kinds are then
  // reported by read_jsx_identifier.
  if (is_name_kind(k) || k == K::PrivateIdentifier || is_literal_kind(k)) return parse_jsx_element(p, start, in_child);
  report_unexpected(p);
  return placeholder_expression(p);
}

}  // namespace

// Entry point for JSX in expression position, where ordinary code follows, hence false.
Expression parse_jsx_expression(Parser& p) {
  Expression e = parse_jsx_element_or_fragment(p, false);
  // A `<` straight after the outermost element, as in `<a/><b/>`, is a fatal error placed on that
  // `<`, because two elements side by side need a common parent.
  if (at(p, K::LAngle) && !has_fatal(p)) record_fatal_kind(p, EK::AdjacentJsxElements, cur_span(p));
  return e;
}

}  // namespace zeq
