// Binding identifiers, destructuring binding patterns and variable declarations of every kind.
#include "parser/js/grammar.h"
#include "parser/ts/ts.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

// Each turn of the loop handles one slot and then its comma. For `[a, , ...r]` the first turn
// pushes `a`, the second pushes an absent slot, and the third stores `r` in `rest`, which is kept
// apart from `elements`. A plain trailing comma adds no slot, because the loop ends at `]`.
ArrayPattern* parse_array_binding_pattern(Parser& p) {
  // Nested patterns recurse, so a deep one could exhaust the stack. The switch comes before any
  // token is consumed, which lets the same call simply start over on the new stack.
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_array_binding_pattern(p); });
  DepthGuard guard(p);
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  expect(p, K::LBrack);
  auto* n = new_node<ArrayPattern>(p, Span{start, start});
  n->elements = ArenaVec<BindingPattern>(p.arena);
  n->rest = nullptr;
  while (!at(p, K::RBrack) && !at(p, K::Eof) && !has_fatal(p)) {
    // Getting here with a rest element means that its comma was followed by something other than
    // `]`, as in `[...r, a]`.
    if (n->rest) {
      record_fatal_kind(p, EK::RestElementNotLast, n->rest->span);
      break;
    }
    // A hole leaves its comma to the shared step below. `[,]` therefore yields one absent element,
    // and `[, , a]` yields two followed by `a`.
    if (at(p, K::Comma)) {
      n->elements.push(absent_slot<BindingPattern>());
    } else if (at(p, K::Dot3)) {
      n->rest = parse_binding_rest_element(p);
    } else {
      n->elements.push(parse_binding_element(p));
    }
    // A fatal error inside the element must end the loop before the comma test, or a misleading
    // separator error would be raised as well.
    if (at(p, K::RBrack) || has_fatal(p)) break;
    if (!at(p, K::Comma)) {
      record_fatal(p, expected_separator_error(",", "]", to_str(cur_kind(p)), cur_span(p), open));
      break;
    }
    Span comma = cur_span(p);
    bump(p);
    if (at(p, K::RBrack) && n->rest && !p.has_ctx(kCtxAmbient)) {
      push_error(p, parse_error(EK::TrailingCommaInList, comma, "A rest parameter or binding pattern"));
    }
  }
  expect(p, K::RBrack);
  n->span = span_from(p, start);
  return n;
}

// Unlike in the array form, the comma is tested at the head of each turn, so the rest branch can
// `continue` and still have its separator checked on the next turn.
ObjectPattern* parse_object_binding_pattern(Parser& p) {
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_object_binding_pattern(p); });
  DepthGuard guard(p);
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  expect(p, K::LCurly);
  auto* n = new_node<ObjectPattern>(p, Span{start, start});
  n->properties = ArenaVec<BindingProperty>(p.arena);
  n->rest = nullptr;
  bool first = true;
  while (!at(p, K::RCurly) && !at(p, K::Eof) && !has_fatal(p)) {
    if (!first) {
      if (!at(p, K::Comma)) {
        record_fatal(p, expected_separator_error(",", "}", to_str(cur_kind(p)), cur_span(p), open));
        break;
      }
      Span comma = cur_span(p);
      bump(p);
      // A trailing comma ends the pattern here, before another property is attempted. It is an
      // error only after a rest element outside ambient code, and that error does not stop the
      // parse.
      if (at(p, K::RCurly)) {
        if (n->rest && !p.has_ctx(kCtxAmbient)) {
          push_error(p, parse_error(EK::TrailingCommaInList, comma, "A rest parameter or binding pattern"));
        }
        break;
      }
    }
    first = false;
    if (n->rest) {
      record_fatal_kind(p, EK::RestElementNotLast, n->rest->span);
      break;
    }
    if (at(p, K::Dot3)) {
      n->rest = parse_binding_rest_element(p);
      continue;
    }
    uint32_t prop_start = cur_start(p);
    // The kind and span must be saved now. parse_property_key moves past the token, and the
    // reserved-name check on a shorthand needs both.
    TokenKind key_kind = cur_kind(p);
    bool maybe_shorthand = is_binding_kind(key_kind);
    Span key_span = cur_span(p);
    PropertyKeyResult key = parse_property_key(p);
    BindingProperty prop{};
    // `{a}` and `{a = 1}` take this branch. `{a: b}`, `{[a]: b}` and a key that cannot be a
    // binding name take the other one, where a colon is required.
    if (maybe_shorthand && !key.computed && !at(p, K::Colon)) {
      if (key.key.tag != PropertyKey::IdentifierName) {
        report_unexpected(p);
        break;
      }
      check_reserved_binding_name(p, key_kind, p.ctx, key_span);
      auto* name = as<IdentifierName>(key.key);
      // A shorthand name is both key and target, so a second node with the same name and span is
      // built for the binding while the key keeps its own.
      auto* id = new_node<BindingIdentifier>(p, name->span);
      id->name = name->name;
      BindingPattern value = mk<BindingPattern>(BindingPattern::BindingIdentifier, id);
      // For `{a = 1}` the key stays `a` and the value becomes an assignment pattern with `a` on
      // the left and `1` on the right.
      if (at(p, K::Eq)) {
        bump(p);
        Expression init = parse_assignment_expression_in(p);
        auto* ap = new_node<AssignmentPattern>(p, span_from(p, prop_start));
        ap->left = value;
        ap->right = init;
        value = mk<BindingPattern>(BindingPattern::AssignmentPattern, ap);
      }
      prop.shorthand = true;
      prop.computed = false;
      prop.key = key.key;
      prop.value = value;
    } else {
      expect(p, K::Colon);
      prop.shorthand = false;
      prop.computed = key.computed;
      prop.key = key.key;
      prop.value = parse_binding_element(p);
    }
    init_node(prop, span_from(p, prop_start));
    n->properties.push(prop);
  }
  // An object rest must bind a plain name, so `{...[a]}` and `{...r = 1}` are both fatal here. The
  // array form has no such rule. The test is skipped after an earlier fatal error.
  if (n->rest && n->rest->argument.tag != BindingPattern::BindingIdentifier && !has_fatal(p)) {
    record_fatal_kind(p, EK::InvalidRestElementTarget, slot_span(n->rest->argument));
  }
  expect(p, K::RCurly);
  n->span = span_from(p, start);
  return n;
}

// Reads one declarator in the order pattern, `!`, `?`, type, initializer, and runs the checks once
// all parts are known. With `check_initializer` false a missing initializer goes unreported, which
// the head of a `for` needs.
VariableDeclarator parse_variable_declarator(Parser& p, bool check_initializer, VariableKind kind) {
  uint32_t start = cur_start(p);
  VariableDeclarator d{};
  d.id = parse_binding_pattern(p);
  d.definite = false;
  d.type_annotation = nullptr;
  d.init = absent_slot<Expression>();
  Span definite_span{};
  if (p.is_ts) {
    // The mark must follow a plain name on the same line. After a line break the `!` may begin the
    // next statement, so it is left alone.
    if (d.id.tag == BindingPattern::BindingIdentifier && at(p, K::Bang) && !p.token.is_on_new_line) {
      definite_span = cur_span(p);
      bump(p);
      d.definite = true;
    }
  }
  if (at(p, K::Question)) {
    push_error_kind(p, EK::OptionalDeclaration, cur_span(p));
    bump(p);
  }
  if (p.is_ts && at(p, K::Colon)) d.type_annotation = parse_type_annotation(p);
  if (at(p, K::Eq)) {
    bump(p);
    d.init = parse_assignment_expression(p, true);
  }
  if (p.has_ctx(kCtxAmbient) && slot_present(d.init)) {
    // `declare const x = 1` is allowed, while `declare const x: number = 1` and `declare let x =
    // 1` are reported. The `using` kinds are exempt because parse_using_declaration already
    // reports them in ambient code.
    bool exempt = kind == VariableKind::Using || kind == VariableKind::AwaitUsing ||
                  (kind == VariableKind::Const && !d.type_annotation);
    if (!exempt) push_error_kind(p, EK::AmbientInitializer, slot_span(d.init));
  }
  init_node(d, span_from(p, start));
  if (check_initializer) check_declarator_initializer(p, d, kind);
  // At most one error is given for the `!`: an initializer comes first, then a missing type, then
  // ambient context. `let x! = 1` thus reports only the initializer, and `let x!: T` passes
  // outside ambient code.
  if (d.definite) {
    if (slot_present(d.init)) {
      push_error_kind(p, EK::DefiniteWithInitializer, definite_span);
    } else if (d.type_annotation) {
      if (p.has_ctx(kCtxAmbient)) push_error_kind(p, EK::DefiniteAssertionNotPermitted, definite_span);
    } else {
      push_error_kind(p, EK::DefiniteWithoutType, definite_span);
    }
  }
  return d;
}

}  // namespace

// On a token that cannot be a name, this records the failure and returns a nameless node with an
// empty span. The token is not consumed, so callers must look at has_fatal before relying on the
// result.
[[gnu::hot]] BindingIdentifier* parse_binding_identifier(Parser& p) {
  TokenKind k = cur_kind(p);
  if (!is_binding_kind(k)) {
    if (is_reserved_word_kind(k)) {
      record_fatal(p, parse_error(EK::ReservedWordIdentifier, cur_span(p), to_str(k)));
    } else {
      report_unexpected(p);
    }
    return new_node<BindingIdentifier>(p, Span{0, 0});
  }
  Span span = cur_span(p);
  check_reserved_binding_name(p, k, p.ctx, span);
  // The name is built from the current token's text, so this has to happen before advance replaces
  // that token.
  HashedName name = make_name(p, cur_text(p));
  advance(p, K::Ident);
  auto* n = new_node<BindingIdentifier>(p, span);
  n->name = name;
  return n;
}

// The caller must already have seen `[` or `{`. Anything but `[` goes to the object parser, whose
// first expect deals with a wrong token.
BindingPattern parse_destructuring_pattern(Parser& p) {
  if (at(p, K::LBrack)) return mk<BindingPattern>(BindingPattern::ArrayPattern, parse_array_binding_pattern(p));
  return mk<BindingPattern>(BindingPattern::ObjectPattern, parse_object_binding_pattern(p));
}

// The start is taken before the pattern so that, for `a = 1`, the wrapping node spans both sides.
// Without a `=` the pattern is returned unwrapped.
BindingPattern parse_binding_element(Parser& p) {
  uint32_t start = cur_start(p);
  BindingPattern pattern = parse_binding_pattern(p);
  if (!at(p, K::Eq)) return pattern;
  bump(p);
  Expression init = parse_assignment_expression_in(p);
  auto* n = new_node<AssignmentPattern>(p, span_from(p, start));
  n->left = pattern;
  n->right = init;
  return mk<BindingPattern>(BindingPattern::AssignmentPattern, n);
}

// The caller must be at `...`, which is skipped without a test. Marks, types and defaults that may
// not follow a rest element are still parsed and then reported, so the parser stays in step with
// the input.
BindingRestElement* parse_binding_rest_element(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);
  BindingPattern argument = parse_binding_pattern(p);
  if (p.is_ts) {
    if (at(p, K::Question)) {
      push_error_kind(p, EK::OptionalRestParameter, cur_span(p));
      bump(p);
    }
    if (at(p, K::Colon)) {
      TSTypeAnnotation* type = parse_type_annotation(p);
      push_error_kind(p, EK::RestElementPropertyName, type->span);
    }
  }
  if (at(p, K::Eq)) {
    // The default belongs to the argument and not to the dots. In `...r = 1` at offset 0, the
    // assignment pattern starts at 3 and the rest element at 0.
    uint32_t arg_start = slot_span(argument).start;
    bump(p);
    Expression init = parse_assignment_expression_in(p);
    auto* ap = new_node<AssignmentPattern>(p, span_from(p, arg_start));
    ap->left = argument;
    ap->right = init;
    argument = mk<BindingPattern>(BindingPattern::AssignmentPattern, ap);
    push_error_kind(p, EK::RestElementInitializer, ap->span);
  }
  auto* n = new_node<BindingRestElement>(p, span_from(p, start));
  n->argument = argument;
  return n;
}

// The pattern test comes first, so `const {a};` reports the missing destructuring initializer and
// not the missing `const` one. A plain name declared with `let` or `var` needs no initializer.
void check_declarator_initializer(Parser& p, const VariableDeclarator& d, VariableKind kind) {
  if (slot_present(d.init) || p.has_ctx(kCtxAmbient)) return;
  Span span = slot_span(d.id);
  if (d.id.tag != BindingPattern::BindingIdentifier) {
    push_error_kind(p, EK::MissingDestructuringInitializer, span);
  } else if (kind == VariableKind::Using || kind == VariableKind::AwaitUsing) {
    push_error_kind(p, EK::UsingWithoutInitializer, span);
  } else if (kind == VariableKind::Const) {
    push_error_kind(p, EK::MissingConstInitializer, span);
  }
}

// The keyword is already consumed, which is why its offset arrives as `start`. With
// `statement_form` false the caller must handle the semicolon and, if it takes one, extend the
// span.
[[gnu::hot]] VariableDeclaration* parse_variable_declaration(Parser& p, uint32_t start, VariableKind kind, bool statement_form,
                                                bool declare, bool check_initializers) {
  auto* n = new_node<VariableDeclaration>(p, Span{start, start});
  n->kind = kind;
  n->declare = declare;
  SlotList<VariableDeclarator> declarations(p);
  for (;;) {
    declarations.push(parse_variable_declarator(p, check_initializers, kind));
    // The fatal test goes first so that no comma is consumed after a failed declarator. Once a
    // comma is eaten, another declarator is required.
    if (has_fatal(p) || !eat(p, K::Comma)) break;
  }
  n->declarations = declarations.finish();
  if (statement_form) check_semicolon(p);
  n->span = span_from(p, start);
  return n;
}

[[gnu::hot]] Statement parse_lexical_declaration(Parser& p, uint32_t start, VariableKind kind, StatementContext context) {
  VariableDeclaration* d = parse_variable_declaration(p, start, kind, true, false, true);
  // Contexts are compared by order: those from kStmtIf upward take a single statement, where a
  // declaration is not allowed. The error follows the parse so that it can cover the whole
  // declaration.
  if (context >= kStmtIf) push_error_kind(p, EK::LexicalDeclarationSingleStatement, d->span);
  return mk_stmt(Statement::VariableDeclaration, d);
}

namespace {

// Operators that make `let` the left operand of an expression, as in `let = 1` or `let * 2`.
// Member access, calls and templates are handled apart in parse_let_statement.
bool is_let_expression_operator(TokenKind k) {
  switch (k) {
    case K::In: case K::Instanceof: case K::Amp: case K::Amp2Eq: case K::AmpEq: case K::Caret: case K::CaretEq:
    case K::Eq: case K::Eq2: case K::Eq3: case K::GtEq: case K::LAngle: case K::LtEq: case K::Minus:
    case K::MinusEq: case K::Neq: case K::Neq2: case K::Percent: case K::PercentEq: case K::Pipe:
    case K::Pipe2Eq: case K::PipeEq: case K::Plus: case K::PlusEq: case K::Question2Eq: case K::RAngle:
    case K::ShiftLeft: case K::ShiftLeftEq: case K::ShiftRight: case K::ShiftRightEq: case K::ShiftRight3:
    case K::ShiftRight3Eq: case K::Star: case K::StarEq: case K::Star2: case K::Star2Eq: case K::Slash:
    case K::SlashEq: case K::Amp2: case K::Pipe2: case K::Question2:
      return true;
    default:
      return false;
  }
}


Statement expression_statement_from(Parser& p, uint32_t start, Expression e) {
  check_semicolon(p);
  auto* n = new_node<ExpressionStatement>(p, span_from(p, start));
  n->expression = e;
  return mk_stmt(Statement::ExpressionStatement, n);
}

}  // namespace

// One token of lookahead decides whether `let` is a keyword or a name. The declaration paths
// consume it first, while the expression paths leave it current so that it is read as an
// identifier.
Statement parse_let_statement(Parser& p, StatementContext context) {
  uint32_t start = cur_start(p);
  Token next = peek(p);
  if (context < kStmtIf && is_let_declaration_start(next.kind)) {
    bump(p);
    return parse_lexical_declaration(p, start, VariableKind::Let, context);
  }
  if (is_let_expression_operator(next.kind)) {
    Expression e = parse_assignment_expression(p, true);
    if (at(p, K::Comma)) e = parse_sequence_expression(p, start, e);
    return expression_statement_from(p, start, e);
  }
  if (next.kind == K::Dot || next.kind == K::LParen || next.kind == K::QuestionDot ||
      next.kind == K::NoSubstitutionTemplate || next.kind == K::TemplateHead) {
    return expression_statement_from(p, start, parse_expression(p));
  }
  // `let` at the end of the input or a block, or before `++`/`--` on its line, is an identifier.
  bool ends = next.kind == K::Eof || next.kind == K::RCurly ||
              ((next.kind == K::Plus2 || next.kind == K::Minus2) && !next.is_on_new_line);
  // In a single-statement body only `let [` is forced into a declaration, which
  // parse_lexical_declaration then reports. Elsewhere any leftover token except a semicolon or an
  // `ends` case goes that way, so that the binding parser judges it.
  if ((context < kStmtIf && next.kind != K::Semicolon && !ends) || (context >= kStmtIf && next.kind == K::LBrack)) {
    bump(p);
    return parse_lexical_declaration(p, start, VariableKind::Let, context);
  }
  // `let` as an identifier; an expression may still go on (`let++`).
  return expression_statement_from(p, start, parse_expression(p));
}

// Expects `using` to be the current token. A line break after it makes it a plain name. `{` is
// accepted so that the pattern can be parsed and reported later, but `[` is not, since `using[x]`
// is a member access.
bool is_using_binding_start(Parser& p) {
  Token next = peek(p);
  if (next.is_on_new_line) return false;
  return next.kind == K::Ident || next.kind == K::Await || kind_in(next.kind, 39, 88) || next.kind == K::LCurly;
}

// Looks two tokens past `await` by really advancing, then restores the snapshot on the single way
// out. The `using` test must precede is_using_binding_start, which peeks from the current token.
bool is_await_using_start(Parser& p) {
  ParserSnapshot snap = checkpoint(p);
  p.fatal = FatalErrorSlot{};
  bump(p);
  bool result = at(p, K::Using) && !p.token.is_on_new_line && is_using_binding_start(p);
  restore(p, snap);
  return result;
}

VariableDeclaration* parse_using_declaration(Parser& p, StatementContext context) {
  uint32_t start = cur_start(p);
  VariableKind kind = VariableKind::Using;
  if (at(p, K::Await)) {
    // The keyword has five letters, so an `await` at offset 10 gives the span 10 to 15.
    Span await_span{start, start + 5};
    advance_keyword(p);
    if (!p.has_ctx(kCtxAwait)) {
      ParseErrorRecord r = parse_error(EK::AwaitOutsideAsync, await_span);
      // At top level `await` is valid in a module, so its use is noted and the error is filed as
      // one for scripts. Inside a function that is not async it is a plain error.
      if (p.has_ctx(kCtxTopLevel)) {
        set_top_level_await(p);
        push_script_error(p, r);
      } else {
        push_error(p, r);
      }
    }
    kind = VariableKind::AwaitUsing;
  }
  expect(p, K::Using);
  if (p.has_ctx(kCtxAmbient)) {
    push_error_kind(p, kind == VariableKind::Using ? EK::UsingInAmbient : EK::AwaitUsingInAmbient, cur_span(p));
  }
  // The semicolon is left to parse_variable_statement, because a `for` head has none to check.
  // Missing initializers are tolerated there too, as in `for (using x of y)`.
  VariableDeclaration* d = parse_variable_declaration(p, start, kind, false, false, context != kStmtFor);
  for (const VariableDeclarator& decl : d->declarations) {
    if (decl.id.tag != BindingPattern::BindingIdentifier) push_error_kind(p, EK::UsingBindingPattern, slot_span(decl.id));
  }
  return d;
}

Statement parse_variable_statement(Parser& p, StatementContext context) {
  uint32_t start = cur_start(p);
  VariableDeclaration* d = parse_using_declaration(p, context);
  check_semicolon(p);
  // The span set by parse_using_declaration ended before the semicolon check, which may consume a
  // token, so it is taken again.
  d->span = span_from(p, start);
  if (context >= kStmtIf) push_error_kind(p, EK::LexicalDeclarationSingleStatement, d->span);
  return mk_stmt(Statement::VariableDeclaration, d);
}

}  // namespace zeq
