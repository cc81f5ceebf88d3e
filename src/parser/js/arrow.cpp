// Arrow functions (classified by lookahead, settled by a rewindable attempt when in doubt) and the
// cover grammar that turns parsed expressions into assignment targets and patterns.
#include "parser/js/grammar.h"
#include "parser/ts/ts.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

// No leaves the tokens to the ordinary expression parse, Yes commits to an arrow with no way back,
// and Maybe calls for an attempt that can be undone.
enum class Tristate { No, Yes, Maybe };

bool is_literal_token(TokenKind k) {
  return kind_in(k, 149, 161) || k == K::True || k == K::False || k == K::Null;
}
bool is_parameter_modifier(TokenKind k) {
  switch (k) {
    case K::Const: case K::Default: case K::Export: case K::In: case K::Accessor: case K::Abstract:
    case K::Declare: case K::Out: case K::Readonly: case K::Override: case K::Private: case K::Protected:
    case K::Public: case K::Static:
      return true;
    default:
      return false;
  }
}

// The current token is `(`, `<` or `async`; reads ahead and rewinds.
Tristate classify_arrow(Parser& p) {
  TokenScan s(p);
  bool began_with_async = s.at(K::Async);
  Tristate result = Tristate::No;
  // The loop runs once; it exists so that each `break` leads to the single return, with No as the
  // answer unless a branch has set another.
  do {
    if (began_with_async) {
      s.next();
      // A line break after `async` makes it a plain identifier. The form `async x =>` is not
      // handled here but by try_parse_async_simple_arrow.
      if (s.token.is_on_new_line || !(s.at(K::LParen) || s.at(K::LAngle))) break;
    }
    bool angle = s.at(K::LAngle);
    s.next();
    TokenKind t = s.kind();
    if (angle) {
      if (!(t == K::Ident || t == K::Await || t == K::Const || kind_in(t, 39, 88))) break;
      // Without JSX, `<T>` may open a type assertion as well as type parameters, so only an
      // attempt can tell.
      if (!p.source_type.is_jsx()) {
        result = Tristate::Maybe;
        break;
      }
      // Steps over `const` so that the next step passes the parameter name: for `<const T,` the
      // token examined below is the comma.
      if (t == K::Const) s.next();
      s.next();
      // In JSX, `<T>` alone is an element and stays No, while a comma or `=` after the name can
      // only belong to type parameters.
      TokenKind n = s.kind();
      if (n == K::Comma || n == K::Eq) {
        result = Tristate::Yes;
      } else if (n == K::Extends) {
        // `extends` may also be an attribute name. `<T extends>`, `<T extends=` and `<T extends/`
        // are elements; a name after it fits both a constraint and a second attribute, so it stays
        // open; anything else starts a constraint.
        s.next();
        TokenKind m = s.kind();
        if (m == K::Ident || m == K::Await || kind_in(m, 39, 88)) {
          result = Tristate::Maybe;
        } else if (m == K::Eq || m == K::RAngle || m == K::Slash) {
          result = Tristate::No;
        } else {
          result = Tristate::Yes;
        }
      }
      break;
    }
    // `([` and `({` begin a destructured parameter or a parenthesized literal, which look alike
    // until the closing bracket.
    if (t == K::LBrack || t == K::LCurly) {
      result = Tristate::Maybe;
      break;
    }
    if (t == K::Dot3) {
      s.next();
      TokenKind n = s.kind();
      result = is_literal_token(n) ? Tristate::No : n == K::Ident ? Tristate::Yes : Tristate::Maybe;
      break;
    }
    if (t == K::RParen) {
      s.next();
      TokenKind n = s.kind();
      // Empty parentheses are no expression, so `() {` is taken as an arrow too; the head parser
      // then meets the missing `=>` in its expect call.
      if (n == K::Arrow || n == K::LCurly) {
        result = Tristate::Yes;
      } else if (n == K::Colon) {
        // In TypeScript `():` starts a return type. With `async` it may also be a call in the
        // middle of a conditional, as in `a ? async() : b`, so that case needs the attempt.
        result = p.is_ts ? (began_with_async ? Tristate::Maybe : Tristate::Yes) : Tristate::No;
      }
      break;
    }
    if (is_parameter_modifier(t)) {
      // Peeking leaves the scan on the modifier, so that the name test further down can still
      // examine it.
      Token n = peek(p);
      // `(readonly as T)` is a cast of a variable that happens to be named like a modifier.
      if (n.kind == K::As) break;
      if (n.kind == K::Ident || n.kind == K::Await || kind_in(n.kind, 39, 88)) {
        result = Tristate::Yes;
        break;
      }
      // These four cannot be parameter names. Any other modifier falls through and is tested as a
      // plain name, which covers `(readonly, x) => x`.
      if (t == K::Const || t == K::Default || t == K::Export || t == K::In) break;
    }
    if (t == K::Ident || kind_in(t, 39, 88) || t == K::Await || t == K::This) {
      s.next();
      TokenKind n = s.kind();
      if (n == K::Colon) {
        result = Tristate::Yes;
      } else if (n == K::Comma || n == K::Eq || n == K::RParen) {
        result = Tristate::Maybe;
      } else if (n == K::Question) {
        s.next();
        TokenKind m = s.kind();
        // `(a?` followed by one of these marks an optional parameter. Anything else, as in `(a ? b
        // : c)`, is a conditional and stays No.
        if (m == K::Colon || m == K::Comma || m == K::Eq || m == K::RParen) result = Tristate::Yes;
      }
    }
  } while (false);
  return result;
}

// The current token is `(`. Reads to its closing `)` and tells whether the token after it can go
// on as an arrow head: `=>`, or in TypeScript a return type's `:`. When it cannot, the attempt is
// bound to fail, so it is not made. Every `(` closed on the way is settled by the same reading
// and noted as failed when it cannot be a head either, so nested heads cost one reading in all,
// not one per level. Tokens the grammar reads differently in context (`/` that may begin a regular
// expression, template continuations, JSX) leave the question open: then the attempt decides.
bool parenthesized_head_may_reach_arrow(Parser& p) {
  TokenScan s(p);
  // The stack of open brackets belongs to the parser so that its storage is reused from one
  // reading to the next.
  std::vector<std::pair<TokenKind, uint32_t>>& open = p.arrow_head_brackets;
  open.clear();
  const bool jsx = p.source_type.is_jsx();
  bool may_reach = true;
  uint32_t closed = UINT32_MAX;  // start of the `(` whose `)` was the previous token
  for (;;) {
    TokenKind t = s.kind();
    // A `)` is judged one token late, by what follows it. For `((a) + b) => c` with starts 0 and
    // 1, the inner `)` is followed by `+`, so 1 is noted as failed; the outer one is followed by
    // `=>`, so the result is true.
    if (closed != UINT32_MAX) {
      bool continues = t == K::Arrow || (p.is_ts && t == K::Colon);
      if (!continues) p.failed_arrow_starts.insert(closed);
      // The first token read is the head's own `(`, so the stack is empty after a `)` only when
      // that head has closed.
      if (open.empty()) {
        may_reach = continues;
        break;
      }
      closed = UINT32_MAX;
    }
    bool undecided = false;
    // The token that has just judged a `)` still goes through the switch, since it may itself be a
    // bracket, as the second one in `))` is.
    switch (t) {
      case K::LParen: case K::LBrack: case K::LCurly:
        open.emplace_back(t, s.token.start);
        break;
      case K::RParen:
        // Brackets that do not match leave may_reach at true, so the attempt is made and reports
        // whatever is wrong.
        if (open.empty() || open.back().first != K::LParen) undecided = true;
        else closed = open.back().second, open.pop_back();
        break;
      case K::RBrack:
      case K::RCurly:
        if (open.empty() || open.back().first != (t == K::RBrack ? K::LBrack : K::LCurly)) undecided = true;
        else open.pop_back();
        break;
      case K::Slash: case K::SlashEq: case K::NoSubstitutionTemplate: case K::TemplateHead:
      // End of input has to stop the loop here, as no closing `)` would ever come.
      case K::TemplateMiddle: case K::TemplateTail: case K::Eof: case K::Undetermined:
        undecided = true;
        break;
      case K::LAngle:
        undecided = jsx;
        break;
      default:
        break;
    }
    if (undecided) break;
    s.next();
  }
  return may_reach;
}

// What precedes the body of an arrow. Type parameters and return type are null when not written,
// and `start` is the offset of `async` when there is one, so that the node's span covers it.
struct ArrowHead {
  FormalParameters* params;
  TSTypeParameterDeclaration* type_parameters;
  TSTypeAnnotation* return_type;
  uint32_t start;
  bool is_async;
};

ArrowHead parse_parenthesized_arrow_head(Parser& p) {
  ArrowHead head{nullptr, nullptr, nullptr, cur_start(p), false};
  // `async` turns `await` on for the parameters as well. The old setting returns before the arrow
  // token, and parse_arrow_body then makes its own choice for the body.
  bool saved_await = p.has_ctx(kCtxAwait);
  if (at(p, K::Async)) {
    advance_keyword(p);
    head.is_async = true;
    p.set_ctx(kCtxAwait, true);
  }
  if (at(p, K::LAngle)) {
    TypeParameterList list = parse_ts_type_parameters(p, false);
    head.type_parameters = list.declaration;
    // A trailing comma, as in `<T,>`, is the accepted way to tell type parameters from a JSX
    // element, so such a list skips the check.
    if (head.type_parameters && !list.trailing_comma) check_reserved_arrow_type_parameters(p, head.type_parameters);
  }
  FormalParameterList list = parse_formal_parameters(p, kFnExpression, ParameterListKind::ArrowParameters);
  head.params = list.params;
  if (list.this_param) push_error_kind(p, EK::ArrowThisParameter, list.this_param->span);
  if (p.is_ts && at(p, K::Colon)) {
    head.return_type = parse_ts_return_type_annotation(p);
  }
  p.set_ctx(kCtxAwait, saved_await);
  // Pushed as an ordinary error, so the arrow is still parsed and kept when `=>` starts a new
  // line.
  if (p.token.is_on_new_line) push_error_kind(p, EK::LineTerminatorBeforeArrow, cur_span(p));
  expect(p, K::Arrow);
  return head;
}

Expression parse_arrow_body(Parser& p, const ArrowHead& head, bool allow_return_type_arrow) {
  ConciseBody body;
  {
    // The context changes below are meant for the body only, hence the inner scope: the node is
    // built after it ends.
    CtxSave save(p);
    // An arrow is never a generator, and whether `await` is an operator depends on this arrow's
    // own `async`, not on the enclosing function.
    p.set_ctx(kCtxYield, false);
    p.set_ctx(kCtxAwait, head.is_async);
    if (at(p, K::LCurly)) {
      // Braces allow `in` again even inside a `for` head. A concise body keeps the setting it was
      // given, because there `in` may belong to the loop.
      p.set_ctx(kCtxIn, true);
      body = mk<ConciseBody>(ConciseBody::FunctionBody, parse_function_body(p));
    } else {
      p.set_ctx(kCtxTopLevel, false);
      body = widen<ConciseBody>(parse_assignment_expression(p, allow_return_type_arrow));
    }
  }
  auto* n = new_node<ArrowFunctionExpression>(p, span_from(p, head.start));
  n->type_parameters = head.type_parameters;
  n->params = head.params;
  n->return_type = head.return_type;
  n->body = body;
  n->async = head.is_async;
  n->no_side_effects = false;
  n->parenthesized = false;
  return mk_expr(Expression::ArrowFunctionExpression, n);
}

// Tells whether a name or member access lies beneath all the wrappers. `(a as T)!` passes through
// three of them to `a` and is accepted; `(a + b)!` stops at the sum and is not. Arrays and objects
// are refused at any depth.
bool is_simple_target_inner(Expression e) {
  for (;;) {
    switch (e.tag) {
      case Expression::IdentifierReference:
      case Expression::BracketMemberExpression:
      case Expression::DotMemberExpression:
      case Expression::PrivateMemberExpression:
        return true;
      case Expression::ParenthesizedExpression: e = as<ParenthesizedExpression>(e)->expression; break;
      case Expression::TSAsExpression: e = as<TSAsExpression>(e)->expression; break;
      case Expression::TSSatisfiesExpression: e = as<TSSatisfiesExpression>(e)->expression; break;
      case Expression::TSNonNullExpression: e = as<TSNonNullExpression>(e)->expression; break;
      case Expression::TSTypeAssertion: e = as<TSTypeAssertion>(e)->expression; break;
      default: return false;
    }
  }
}

// Through parentheses and TypeScript wrappers.
Expression unwrap_target(Expression e) {
  for (;;) {
    switch (e.tag) {
      case Expression::ParenthesizedExpression: e = as<ParenthesizedExpression>(e)->expression; break;
      case Expression::TSAsExpression: e = as<TSAsExpression>(e)->expression; break;
      case Expression::TSSatisfiesExpression: e = as<TSSatisfiesExpression>(e)->expression; break;
      case Expression::TSNonNullExpression: e = as<TSNonNullExpression>(e)->expression; break;
      case Expression::TSTypeAssertion: e = as<TSTypeAssertion>(e)->expression; break;
      default: return e;
    }
  }
}

void check_rest_trailing_comma(Parser& p, uint32_t literal_start) {
  // Trailing commas are noted under the start offset of their literal, since `[...a,]` is fine as
  // an expression and becomes an error only as a pattern. Erasing the entry keeps the comma from
  // being reported twice.
  auto it = p.trailing_commas.find(literal_start);
  if (it == p.trailing_commas.end()) return;
  Span comma = it->second;
  p.trailing_commas.erase(it);
  push_error(p, parse_error(EK::TrailingCommaInList, comma, "A rest parameter or binding pattern"));
}

AssignmentTarget array_to_assignment_pattern(Parser& p, ArrayExpression* array) {
  auto* n = new_node<ArrayAssignmentPattern>(p, array->span);
  n->elements = ArenaVec<AssignmentElement>(p.arena);
  n->rest = nullptr;
  uint32_t count = array->elements.size();
  for (uint32_t i = 0; i < count; ++i) {
    ArrayLiteralElement el = array->elements[i];
    if (el.tag == ArrayLiteralElement::Elision) {
      // A hole must keep its place, because array patterns match by position: `[a, , b]` gives
      // three elements with the middle one absent.
      n->elements.push(absent_slot<AssignmentElement>());
      continue;
    }
    if (el.tag == ArrayLiteralElement::SpreadElement) {
      auto* spread = static_cast<SpreadElement*>(el.node);
      if (i + 1 != count) {
        // The fatal error ends the conversion, and the pattern is returned with the elements
        // gathered so far.
        record_fatal_kind(p, EK::SpreadNotLast, spread->span);
        break;
      }
      Expression inner = unwrap_target(spread->argument);
      // An array's rest may itself be an array or object pattern, as in `[...[a, b]]`. An object's
      // rest has no such freedom, so object_to_assignment_pattern tests for a simple target only.
      if (!(is_simple_target_inner(spread->argument) || is_expr(inner, Expression::ArrayExpression) ||
            is_expr(inner, Expression::ObjectExpression))) {
        push_error_kind(p, EK::InvalidRestAssignmentTarget, spread->span);
      }
      check_rest_trailing_comma(p, array->span.start);
      auto* rest = new_node<AssignmentRestElement>(p, spread->span);
      rest->target = expression_to_assignment_target(p, spread->argument);
      n->rest = rest;
      continue;
    }
    Expression e;
    // The cast relies on both enums giving the same number to each kind of expression, so their
    // tags must stay aligned.
    e.tag = Expression::Tag(uint8_t(el.tag));
    e.node = el.node;
    n->elements.push(expression_to_assignment_element(p, e));
  }
  return mk<AssignmentTarget>(AssignmentTarget::ArrayAssignmentPattern, n);
}

AssignmentTarget object_to_assignment_pattern(Parser& p, ObjectExpression* object) {
  auto* n = new_node<ObjectAssignmentPattern>(p, object->span);
  n->properties = ArenaVec<AssignmentProperty>(p.arena);
  n->rest = nullptr;
  uint32_t count = object->properties.size();
  for (uint32_t i = 0; i < count; ++i) {
    ObjectLiteralElement el = object->properties[i];
    if (el.tag == ObjectLiteralElement::SpreadElement) {
      auto* spread = static_cast<SpreadElement*>(el.node);
      if (i + 1 != count) {
        record_fatal_kind(p, EK::SpreadNotLast, spread->span);
        break;
      }
      if (!is_simple_target_inner(spread->argument)) {
        push_error_kind(p, EK::InvalidRestAssignmentTarget, spread->span);
      }
      check_rest_trailing_comma(p, object->span.start);
      auto* rest = new_node<AssignmentRestElement>(p, spread->span);
      rest->target = expression_to_assignment_target(p, spread->argument);
      n->rest = rest;
      continue;
    }
    auto* prop = static_cast<Property*>(el.node);
    if (prop->shorthand) {
      // Shorthand names a variable to assign to, so a key of any other kind cannot be turned into
      // a binding.
      if (prop->key.tag != PropertyKey::IdentifierName) {
        report_unexpected(p);
        break;
      }
      auto* key = as<IdentifierName>(prop->key);
      auto* s = new_node<ShorthandAssignmentProperty>(p, prop->span);
      init_node(s->binding, key->span);
      s->binding.name = key->name;
      s->init = absent_slot<Expression>();
      // `{a = 1}` has no place in an object literal, so its initializer was set aside under the
      // property's start offset. It is claimed here as the default value and removed from the map.
      auto it = p.cover_initialized_names.find(prop->span.start);
      if (it != p.cover_initialized_names.end()) {
        s->init = Expression(Expression::Tag(it->second.init_tag), it->second.init_node);
        p.cover_initialized_names.erase(it);
      }
      n->properties.push(mk<AssignmentProperty>(AssignmentProperty::ShorthandAssignmentProperty, s));
      continue;
    }
    auto* k = new_node<KeyedAssignmentProperty>(p, prop->span);
    k->computed = prop->computed;
    k->name = prop->key;
    // The value of `{a: b = 1}` was parsed as an assignment; this call turns it into target `b`
    // with default `1`.
    k->binding = expression_to_assignment_element(p, prop->value);
    n->properties.push(mk<AssignmentProperty>(AssignmentProperty::KeyedAssignmentProperty, k));
  }
  return mk<AssignmentTarget>(AssignmentTarget::ObjectAssignmentPattern, n);
}

}  // namespace

bool try_parse_arrow(Parser& p, bool allow_return_type_arrow, Expression* out) {
  Tristate t = classify_arrow(p);
  if (t == Tristate::No) return false;
  // No snapshot is taken on this path, so errors in the head or body stay as they are reported.
  if (t == Tristate::Yes) {
    ArrowHead head = parse_parenthesized_arrow_head(p);
    *out = parse_arrow_body(p, head, allow_return_type_arrow);
    return true;
  }
  uint32_t start = cur_start(p);
  // The note outlives the rewind of an enclosing attempt. Without it, nested parentheses would
  // retry each failed start once per level, and the work would double with depth.
  if (p.failed_arrow_starts.count(start)) return false;
  if (at(p, K::LParen) && !parenthesized_head_may_reach_arrow(p)) return false;
  ParserSnapshot snap = checkpoint_full(p);
  SpeculationMark mark = speculation_mark(p);
  // Emptied so that has_fatal speaks of this attempt alone; an earlier fatal error waits in the
  // snapshot.
  p.fatal = FatalErrorSlot{};
  ArrowHead head = parse_parenthesized_arrow_head(p);
  bool failed = at(p, K::Eof) || at(p, K::Undetermined) || has_fatal(p);
  Expression arrow{};
  if (!failed) {
    arrow = parse_arrow_body(p, head, allow_return_type_arrow);
    if (has_fatal(p)) {
      // A failure inside the body is the body's own error: keep the arrow, put the outer slot back
      // only if it was empty (the first fatal error wins).
      if (!snap.fatal.empty()) {
        // The record may own a diagnostic, so it is released before the outer error overwrites it.
        release_parse_error(p.fatal.record);
        p.fatal = snap.fatal;
      }
    } else if (!allow_return_type_arrow && head.return_type && !at(p, K::Colon)) {
      // The `:` was needed by an enclosing conditional. In `a ? (b) : c => d` the attempt reads
      // `c` as a return type and finds no further `:`, so it is undone; in `a ? (b) : c => d : e`
      // one follows and the arrow stands.
      failed = true;
    }
  }
  if (failed) {
    p.failed_arrow_starts.insert(start);
    restore(p, snap);
    // What the attempt noted about literals goes with it; the ordinary parse notes it again.
    p.cover_initialized_names.erase(p.cover_initialized_names.lower_bound(start), p.cover_initialized_names.end());
    // Keys are source offsets, so the range from `start` onward holds what was noted inside the
    // attempt. With start 40, entries at 40 and 57 go, while one at 12 belongs to an enclosing
    // literal and stays.
    p.trailing_commas.erase(p.trailing_commas.lower_bound(start), p.trailing_commas.end());
    release_speculation(p, mark);
    return false;
  }
  // A clean attempt must not lose the fatal error that was recorded before it began.
  if (!snap.fatal.empty() && p.fatal.empty()) p.fatal = snap.fatal;
  drop_checkpoint(p, snap);
  *out = arrow;
  return true;
}

bool try_parse_async_simple_arrow(Parser& p, bool allow_return_type_arrow, Expression* out) {
  ParserSnapshot snap = checkpoint(p);
  p.fatal = FatalErrorSlot{};
  bump(p);
  bool is_arrow = false;
  if (!p.token.is_on_new_line && (at(p, K::Ident) || at(p, K::Await) || at(p, K::Yield) || kind_in(cur_kind(p), 39, 87))) {
    bump(p);
    is_arrow = at(p, K::Arrow);
  }
  // Rewinds whether or not `=>` was found: the steps above only probe, and the real parse starts
  // again from `async`.
  restore(p, snap);
  if (!is_arrow) return false;
  uint32_t start = cur_start(p);
  advance_keyword(p);
  Expression operand = parse_binary_expression_rest(p, 1);
  if (!is_expr(operand, Expression::IdentifierReference)) {
    // By now the tokens have been consumed, so this false comes with a reported error, unlike the
    // one above, which leaves the parser at `async`.
    report_unexpected(p);
    return false;
  }
  auto* id = as<IdentifierReference>(operand);
  // Not fatal: `async await => x` still yields an arrow.
  if (id->name.view() == "await") push_error(p, parse_error(EK::ReservedInAsync, id->span, "await"));
  *out = parse_simple_arrow(p, start, id, true, allow_return_type_arrow);
  return true;
}

Expression parse_simple_arrow(Parser& p, uint32_t start, IdentifierReference* param, bool is_async,
                              bool allow_return_type_arrow) {
  // The parameter was read as a reference before the `=>` was seen, so it is rebuilt as a binding
  // inside a one-entry parameter list, the same shape a parenthesized head delivers.
  auto* binding = new_node<BindingIdentifier>(p, param->span);
  binding->name = param->name;
  auto* params = new_node<FormalParameters>(p, param->span);
  params->kind = ParameterListKind::ArrowParameters;
  params->parameters = ArenaVec<FormalParameter>(p.arena);
  params->rest = nullptr;
  FormalParameter fp{};
  init_node(fp, param->span);
  fp.optional = false;
  fp.accessibility = AccessibilityModifier::None;
  fp.readonly = false;
  fp.override = false;
  fp.decorators = ArenaVec<Decorator>(p.arena);
  fp.pattern = mk<BindingPattern>(BindingPattern::BindingIdentifier, binding);
  fp.type_annotation = nullptr;
  fp.initializer = Expression::absent();
  params->parameters.push(fp);
  if (p.token.is_on_new_line) push_error_kind(p, EK::LineTerminatorBeforeArrow, cur_span(p));
  expect(p, K::Arrow);
  ArrowHead head{params, nullptr, nullptr, start, is_async};
  return parse_arrow_body(p, head, allow_return_type_arrow);
}

AssignmentTarget convert_to_assignment_target(Parser& p, Expression e) {
  // Recurses through nested array and object patterns without a grammar entry in between.
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return convert_to_assignment_target(p, e); });
  // Only a bare literal becomes a pattern. One in parentheses falls through to
  // expression_to_simple_target, which refuses it.
  if (is_expr(e, Expression::ArrayExpression)) return array_to_assignment_pattern(p, as<ArrayExpression>(e));
  if (is_expr(e, Expression::ObjectExpression)) return object_to_assignment_pattern(p, as<ObjectExpression>(e));
  return widen_simple_target(expression_to_simple_target(p, e));
}

SimpleTarget expression_to_simple_target(Parser& p, Expression e) {
  for (;;) {
    switch (e.tag) {
      case Expression::IdentifierReference: return mk<SimpleTarget>(SimpleTarget::IdentifierReference, e.node);
      case Expression::BracketMemberExpression:
      case Expression::DotMemberExpression:
      case Expression::PrivateMemberExpression:
        return mk<SimpleTarget>(SimpleTarget::Tag(uint8_t(e.tag)), e.node);
      case Expression::ParenthesizedExpression: {
        Expression inner = as<ParenthesizedExpression>(e)->expression;
        // `(a) = 1` is allowed and loses its parentheses in this loop, but `([a]) = 1` is not, so
        // a literal directly inside them is fatal. The placeholder gives the caller a node to
        // hold.
        if (is_expr(inner, Expression::ArrayExpression) || is_expr(inner, Expression::ObjectExpression)) {
          record_fatal_kind(p, EK::CannotAssign, slot_span(e));
          return placeholder_simple_target(p);
        }
        e = inner;
        continue;
      }
      case Expression::TSAsExpression:
      case Expression::TSSatisfiesExpression:
      case Expression::TSNonNullExpression:
      case Expression::TSTypeAssertion: {
        // The wrapper stays in the tree as the target, so what lies beneath it has to be checked
        // first: `a as T` passes, `(a + b) as T` does not.
        if (!is_simple_target_inner(e)) {
          record_fatal_kind(p, EK::CannotAssign, slot_span(e));
          return placeholder_simple_target(p);
        }
        SimpleTarget::Tag tag = e.tag == Expression::TSAsExpression          ? SimpleTarget::TSAsExpression
                              : e.tag == Expression::TSSatisfiesExpression ? SimpleTarget::TSSatisfiesExpression
                              : e.tag == Expression::TSNonNullExpression   ? SimpleTarget::TSNonNullExpression
                                                                              : SimpleTarget::TSTypeAssertion;
        return mk<SimpleTarget>(tag, e.node);
      }
      case Expression::TSInstantiationExpression:
        record_fatal_kind(p, EK::AssignmentTargetNotReference, slot_span(e));
        return placeholder_simple_target(p);
      default:
        record_fatal_kind(p, EK::CannotAssign, slot_span(e));
        return placeholder_simple_target(p);
    }
  }
}

AssignmentElement expression_to_assignment_element(Parser& p, Expression e) {
  if (is_expr(e, Expression::AssignmentExpression)) {
    auto* a = as<AssignmentExpression>(e);
    // `[a += 1]` parses as an array literal, but a default takes only `=`. The error is pushed and
    // the element is still built.
    if (a->operator_ != AssignmentOperator::Assign) push_error_kind(p, EK::InvalidDefaultOperator, a->span);
    auto* n = new_node<AssignmentTargetWithInitializer>(p, a->span);
    // The left side already became a target when the assignment was parsed, so it is not converted
    // again.
    n->binding = a->left;
    n->init = a->right;
    return mk<AssignmentElement>(AssignmentElement::AssignmentTargetWithInitializer, n);
  }
  AssignmentTarget t = expression_to_assignment_target(p, e);
  AssignmentElement el;
  // As with array elements, the tag is carried over by number, so both enums must agree on the
  // target kinds.
  el.tag = AssignmentElement::Tag(uint8_t(t.tag));
  el.node = t.node;
  return el;
}

}  // namespace zeq
