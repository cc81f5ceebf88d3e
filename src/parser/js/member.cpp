// Left-hand-side expressions: primary expressions, member access, optional chains, calls, `new`,
// tagged templates, decorators and the pure-annotation search.
#include "parser/js/grammar.h"
#include "parser/ts/ts.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

Expression new_expression_placeholder(Parser& p) { return placeholder_expression(p); }

// The start offset tells a<b>.c, which is an error, from (a<b>).c, which is not. When parentheses
// are not kept in the tree, the inner node starts one byte or more after the chain does: 1 against
// 0 in the second form.
bool is_instantiation_at(Expression e, uint32_t start) {
  return is_expr(e, Expression::TSInstantiationExpression) && slot_span(e).start == start;
}

// `.name` after `object`, at the name (any identifier or keyword): read straight into the node,
// whose span ends once the name is consumed. Inlined into the member loop.
[[gnu::always_inline]] inline Expression dot_member_name(Parser& p, uint32_t start, Expression object,
                                                         bool optional) {
  auto* n = new_node<DotMemberExpression>(p, Span{start, start});
  n->optional = optional;
  n->object = object;
  init_node(n->property, cur_span(p));
  // The text belongs to the current token, so the name must be made before advance. The span's end
  // is filled in afterwards from the token just consumed.
  n->property.name = make_name(p, cur_text(p));
  advance(p, K::Ident);
  n->span.end = p.prev_token_end;
  return mk_expr(Expression::DotMemberExpression, n);
}

Expression parse_static_member_access(Parser& p, uint32_t start, Expression object, bool optional) {
  if (at(p, K::PrivateIdentifier)) {
    PrivateIdentifier field = parse_private_name(p);
    Span span = span_from(p, start);
    // super.#x is never valid, but the member node is still built and the chain goes on.
    if (is_expr(object, Expression::Super)) push_error_kind(p, EK::SuperPrivateField, span);
    auto* n = new_node<PrivateMemberExpression>(p, span);
    n->optional = optional;
    n->object = object;
    n->field = field;
    return mk_expr(Expression::PrivateMemberExpression, n);
  }
  // With no name after the dot, parse_identifier_name reports the error and returns an empty name.
  // The node is still built around it, so the object already parsed is not lost.
  if (!is_name_kind(cur_kind(p))) [[unlikely]] {
    IdentifierName property = parse_identifier_name(p);
    auto* n = new_node<DotMemberExpression>(p, span_from(p, start));
    n->optional = optional;
    n->object = object;
    n->property = property;
    return mk_expr(Expression::DotMemberExpression, n);
  }
  return dot_member_name(p, start, object, optional);
}

// The caller has consumed the opening bracket, and this function consumes the closing one. The key
// is a full expression, so a[b, c] parses as a sequence.
[[gnu::hot]] Expression parse_bracket_member(Parser& p, uint32_t start, Expression object, bool optional) {
  Expression key;
  {
    CtxSave save(p);
    p.set_ctx(kCtxIn, true);
    key = parse_expression(p);
  }
  expect(p, K::RBrack);
  auto* n = new_node<BracketMemberExpression>(p, span_from(p, start));
  n->optional = optional;
  n->object = object;
  n->expression = key;
  return mk_expr(Expression::BracketMemberExpression, n);
}

Expression parse_tagged_template(Parser& p, uint32_t start, Expression tag, bool in_optional_chain) {
  TSTypeParameterInstantiation* type_arguments = nullptr;
  // In a tagged template with type arguments the member loop has already wrapped the tag in an
  // instantiation node. It is taken apart here, so the type arguments sit on the template node and
  // the tag is the bare expression.
  if (is_expr(tag, Expression::TSInstantiationExpression)) {
    auto* inst = as<TSInstantiationExpression>(tag);
    type_arguments = inst->type_arguments;
    tag = inst->expression;
  }
  uint32_t template_start = cur_start(p);
  // Passing true makes invalid escapes legal, since a tag function can still read the raw text.
  TemplateLiteral quasi = parse_template_literal(p, true);
  if (in_optional_chain) push_error_kind(p, EK::TaggedTemplateInOptionalChain, span_from(p, template_start));
  auto* n = new_node<TaggedTemplateExpression>(p, span_from(p, start));
  n->tag = tag;
  n->type_arguments = type_arguments;
  n->quasi = quasi;
  return mk_expr(Expression::TaggedTemplateExpression, n);
}

bool is_template_token(TokenKind k) { return k == K::NoSubstitutionTemplate || k == K::TemplateHead; }

Expression parse_parenthesized_expression(Parser& p) {
  // Must be read before bump, while the annotation in front of the parenthesis is still the
  // pending one.
  AnnotationRange nse = pending_no_side_effects(p);
  Span open = cur_span(p);
  bump(p);
  ArenaVec<Expression> list(p.arena);
  {
    CtxSave save(p);
    p.set_ctx(kCtxIn, true);
    // Parentheses lift the limits on decorator expressions, so @(a[b]) is allowed. Without this
    // reset the member loop would stop at the bracket.
    p.set_ctx(kCtxDecorator, false);
    while (!at(p, K::RParen) && !at(p, K::Eof) && !has_fatal(p)) {
      list.push(parse_assignment_expression(p, true));
      if (at(p, K::Comma)) {
        Span comma = cur_span(p);
        bump(p);
        // (a,) is fatal here, unlike a trailing comma in call arguments, where parse_arguments
        // accepts it.
        if (at(p, K::RParen)) {
          ParseErrorRecord r = parse_error(EK::TrailingCommaInList, comma, "Parenthesized expressions");
          record_fatal(p, r);
          return new_expression_placeholder(p);
        }
        continue;
      }
      if (!at(p, K::RParen)) {
        record_fatal(p, expected_separator_error(",", ")", to_str(cur_kind(p)), cur_span(p), open));
      }
      break;
    }
  }
  expect(p, K::RParen);
  Span span = span_from(p, open.start);
  if (list.empty()) {
    record_fatal_kind(p, EK::EmptyParenthesized, span);
    return new_expression_placeholder(p);
  }
  Expression inner;
  if (list.size() == 1) {
    inner = list[0];
  } else {
    // The sequence spans its expressions, not the parentheses: (a, b) at offset 0 gives 1 to 5.
    Span seq{slot_span(list[0]).start, slot_span(list.back()).end};
    auto* s = new_node<SequenceExpression>(p, seq);
    s->expressions = list;
    inner = mk_expr(Expression::SequenceExpression, s);
  }
  // The fact that a function was parenthesized is stored on the function itself, because the
  // wrapper node may be left out below. An annotation in front of the parenthesis also applies to
  // the function inside and is then bound, so it counts as used.
  if (is_expr(inner, Expression::ArrowFunctionExpression)) {
    auto* a = as<ArrowFunctionExpression>(inner);
    a->parenthesized = true;
    if (!range_empty(nse)) {
      a->no_side_effects = true;
      bind_no_side_effects(p, nse);
    }
  } else if (is_expr(inner, Expression::FunctionExpression)) {
    auto* f = as<Function>(inner);
    f->parenthesized = true;
    if (!range_empty(nse)) {
      f->no_side_effects = true;
      bind_no_side_effects(p, nse);
    }
  }
  // Without the wrapper the result keeps its own span, which leaves out the parentheses.
  // is_instantiation_at depends on that difference.
  if (!p.options.keep_parentheses) return inner;
  auto* n = new_node<ParenthesizedExpression>(p, span);
  n->expression = inner;
  return mk_expr(Expression::ParenthesizedExpression, n);
}

Expression parse_import_expression(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);
  if (at(p, K::Dot)) {
    bump(p);
    if (at(p, K::Meta)) {
      bump(p);
      Span span = span_from(p, start);
      auto* n = new_node<ImportMeta>(p, span);
      // The use is added to the module record whatever the source type. Outside a module it is
      // also reported through push_script_error.
      add_import_meta(p.module_record, span);
      if (!p.source_type.is_module()) push_script_error(p, parse_error(EK::ImportMetaOutsideModule, span));
      return mk_expr(Expression::ImportMeta, n);
    }
    if (at(p, K::Source) || at(p, K::Defer)) {
      ImportPhase phase = at(p, K::Source) ? ImportPhase::Source : ImportPhase::Defer;
      bump(p);
      // The phase forms exist only as calls, so import.source or import.defer without a
      // parenthesis is an error.
      if (!at(p, K::LParen)) {
        report_unexpected(p);
        return new_expression_placeholder(p);
      }
      return parse_dynamic_import(p, start, phase);
    }
    record_fatal_kind(p, EK::InvalidImportProperty, Span{start, p.token.end});
    return new_expression_placeholder(p);
  }
  if (at(p, K::LParen)) return parse_dynamic_import(p, start, ImportPhase::None);
  report_unexpected(p);
  return new_expression_placeholder(p);
}

// Walks down the left side of the callee, through member accesses, non-null marks and template
// tags, to see whether it rests on an import call. For import("a").b.c it passes two member nodes
// before it finds the import.
bool callee_has_dynamic_import(Expression e) {
  for (;;) {
    switch (e.tag) {
      case Expression::ImportExpression: return true;
      case Expression::DotMemberExpression: e = as<DotMemberExpression>(e)->object; break;
      case Expression::BracketMemberExpression: e = as<BracketMemberExpression>(e)->object; break;
      case Expression::PrivateMemberExpression: e = as<PrivateMemberExpression>(e)->object; break;
      case Expression::TSNonNullExpression: e = as<TSNonNullExpression>(e)->expression; break;
      case Expression::TaggedTemplateExpression: e = as<TaggedTemplateExpression>(e)->tag; break;
      default: return false;
    }
  }
}

Expression parse_new_expression(Parser& p) {
  // The check comes before any token is consumed, so the whole function can simply start again on
  // the new stack. A run of nested new operators recurses through parse_primary_expression back to
  // here.
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_new_expression(p); });
  DepthGuard guard(p);
  uint32_t start = cur_start(p);
  bump(p);
  if (at(p, K::Dot)) {
    bump(p);
    if (at(p, K::Target)) {
      bump(p);
      Span span = span_from(p, start);
      if (!p.has_ctx(kCtxNewTarget)) push_error_kind(p, EK::NewTargetOutsideFunction, span);
      return mk_expr(Expression::NewTarget, new_node<NewTarget>(p, span));
    }
    record_fatal_kind(p, EK::InvalidNewMetaProperty, Span{start, p.token.end});
    return new_expression_placeholder(p);
  }
  uint32_t callee_start = cur_start(p);
  // Records how the callee was written, since dropped parentheses leave no trace in the tree. new
  // (import("a")) begins with a parenthesis and is allowed, while new import("a") is not.
  bool began_with_import = at(p, K::Import);
  Expression callee = parse_primary_expression(p);
  // With chains off, the loop stops at the first parenthesis, so the arguments in new a.b(c)
  // belong to new and not to a call of a.b. It also stops at an optional chain, which is rejected
  // below.
  callee = parse_member_expression_rest(p, callee_start, callee, nullptr, false);
  TSTypeParameterInstantiation* type_arguments = nullptr;
  if (is_expr(callee, Expression::TSInstantiationExpression)) {
    auto* inst = as<TSInstantiationExpression>(callee);
    type_arguments = inst->type_arguments;
    callee = inst->expression;
  }
  // Stays empty for new Foo without parentheses, which is valid and equal to new Foo().
  ArenaVec<Argument> arguments(p.arena);
  if (at(p, K::LParen)) {
    Span open = cur_span(p);
    bump(p);
    CtxSave save(p);
    p.set_ctx(kCtxIn, true);
    p.set_ctx(kCtxDecorator, false);
    arguments = parse_arguments(p, open).arguments;
    // The saver lives until the end of this block, so the context is put back by hand before the
    // closing parenthesis is consumed.
    p.ctx = save.saved;
    expect(p, K::RParen);
  } else if (at(p, K::QuestionDot)) {
    record_fatal_kind(p, EK::NewOptionalChain, cur_span(p));
  }
  if (began_with_import && callee_has_dynamic_import(callee)) {
    push_error_kind(p, EK::NewDynamicImport, slot_span(callee));
  }
  // Only super itself as the callee is an error. In new super.x() the callee is a member
  // expression and passes.
  if (is_expr(callee, Expression::Super)) push_error_kind(p, EK::NewSuper, slot_span(callee));
  auto* n = new_node<NewExpression>(p, span_from(p, start));
  // Starts as false and is set later by mark_pure_call if an annotation applies.
  n->pure = false;
  n->callee = callee;
  n->type_arguments = type_arguments;
  n->arguments = arguments;
  return mk_expr(Expression::NewExpression, n);
}

Expression parse_v8_intrinsic(Parser& p) {
  uint32_t start = cur_start(p);
  expect(p, K::Percent);
  IdentifierName name = parse_identifier_name(p);
  Span open = cur_span(p);
  expect(p, K::LParen);
  ArenaVec<Argument> arguments(p.arena);
  {
    CtxSave save(p);
    p.set_ctx(kCtxIn, true);
    p.set_ctx(kCtxDecorator, false);
    while (!at(p, K::RParen) && !at(p, K::Eof) && !has_fatal(p)) {
      if (at(p, K::Dot3)) {
        // A spread is reported but still parsed into the list, so the arguments after it are
        // checked as well.
        push_error_kind(p, EK::V8RuntimeCallSpread, cur_span(p));
        arguments.push(mk<Argument>(Argument::SpreadElement, parse_spread_element(p)));
      } else {
        arguments.push(widen<Argument>(parse_assignment_expression(p, true)));
      }
      if (!expect_separator(p, K::Comma, K::RParen, open)) break;
    }
  }
  expect(p, K::RParen);
  auto* n = new_node<V8RuntimeCallExpression>(p, span_from(p, start));
  n->name = name;
  n->arguments = arguments;
  return mk_expr(Expression::V8RuntimeCallExpression, n);
}

}  // namespace

namespace {

// `(arguments)` after the callee `e` (after `?.` when `optional`), with the type arguments read
// before it or those of a TypeScript instantiation expression in front of it.
[[gnu::hot]] Expression parse_call(Parser& p, uint32_t start, Expression e, bool optional,
                      TSTypeParameterInstantiation* type_arguments) {
  // For f<T>(x) the member loop first builds an instantiation node and finds the parenthesis
  // afterwards. The node is folded into the call here; type arguments passed in by the caller take
  // priority over those in the node.
  if (is_expr(e, Expression::TSInstantiationExpression)) {
    auto* inst = as<TSInstantiationExpression>(e);
    if (!type_arguments) type_arguments = inst->type_arguments;
    e = inst->expression;
  }
  Span open = cur_span(p);
  bump(p);
  ArenaVec<Argument> arguments(p.arena);
  {
    CtxSave save(p);
    p.set_ctx(kCtxIn, true);
    p.set_ctx(kCtxDecorator, false);
    arguments = parse_arguments(p, open).arguments;
  }
  expect(p, K::RParen);
  auto* n = new_node<CallExpression>(p, span_from(p, start));
  n->optional = optional;
  n->pure = false;
  n->callee = e;
  n->type_arguments = type_arguments;
  n->arguments = arguments;
  return mk_expr(Expression::CallExpression, n);
}

}  // namespace

// Closes a finished chain by putting one ChainExpression around it, which marks how far a short
// circuit reaches.
Expression finish_optional_chain(Parser& p, uint32_t start, Expression e) {
  Span span = span_from(p, start);
  if (p.has_ctx(kCtxDecorator)) push_error_kind(p, EK::DecoratorNeedsParentheses, span);
  if (is_expr(e, Expression::TSInstantiationExpression)) {
    auto* inst = as<TSInstantiationExpression>(e);
    // With type arguments at the end, the wrapper goes inside: a?.b<T> becomes an instantiation of
    // the chain a?.b, not a chain around the instantiation.
    inst->expression = wrap_in_chain_expression(p, slot_span(inst->expression), inst->expression);
    return e;
  }
  return wrap_in_chain_expression(p, span, e);
}

[[gnu::hot]] Expression parse_call_expression_rest(Parser& p) {
  uint32_t start = cur_start(p);
  // Names and literals are the most common primary expressions.
  const TokenKind k = cur_kind(p);
  // The start offset is taken before the operand is consumed, because every suffix node that
  // follows begins at the same place.
  Expression e = kPlainOperandStart.has(k) ? parse_plain_operand(p, k) : parse_primary_expression(p);
  return call_suffixes_from(p, start, e);
}

// Each round wraps the object so far in one more suffix, which makes the result left-associative:
// a.b[c] is a bracket access whose object is a.b. With chains false, calls and optional chains are
// left to the caller.
[[gnu::hot]] Expression parse_member_expression_rest(Parser& p, uint32_t start, Expression object, bool* optional_seen,
                                        bool chains) {
  bool local_seen = false;
  // Callers that do not care about optional chains may pass null. The loop still needs the flag
  // itself to reject tagged templates later in the chain.
  if (!optional_seen) optional_seen = &local_seen;
  for (;;) {
    if (has_fatal(p)) return object;
    // The common suffixes are tested before the switch: a chain of tests predicts better than
    // the jump table.
    const TokenKind k = cur_kind(p);
    if (k == K::Dot) {
      bump(p);
      // The error is not fatal: the access is still built on top of the instantiation.
      if (is_instantiation_at(object, start)) push_error_kind(p, EK::InstantiationPropertyAccess, slot_span(object));
      object = is_name_kind(cur_kind(p)) ? dot_member_name(p, start, object, false)
                                         : parse_static_member_access(p, start, object, false);
      continue;
    }
    if (k == K::LParen) {
      if (!chains) return object;
      object = parse_call(p, start, object, false, nullptr);
      continue;
    }
    switch (k) {
      case K::LBrack:
        // In a decorator a bracket starts the next class member, as in @dec [key]() {}, and must
        // not be read as an access on dec.
        if (p.has_ctx(kCtxDecorator)) return object;
        bump(p);
        if (is_instantiation_at(object, start)) push_error_kind(p, EK::InstantiationPropertyAccess, slot_span(object));
        object = parse_bracket_member(p, start, object, false);
        continue;
      case K::QuestionDot: {
        if (!chains) return object;
        Token next = peek(p);
        TokenKind nk = next.kind;
        // Decided from the token after ?. before anything is consumed. Parentheses and angle
        // brackets are not in this list, so they take the optional call branch below.
        bool proceeds = nk == K::LBrack || is_template_token(nk) || nk == K::PrivateIdentifier || is_name_kind(nk) ||
                        is_literal_kind(nk);
        bump(p);
        *optional_seen = true;
        if (!proceeds) {
          // An optional call, `?.(` (in TypeScript also `?.<T>(`).
          TSTypeParameterInstantiation* type_arguments =
              p.is_ts ? try_parse_type_arguments_in_expression(p) : nullptr;
          // A template directly after ?. was sorted out by the lookahead, so this one can only
          // follow type arguments.
          if (is_template_token(cur_kind(p))) {
            object = parse_tagged_template(p, start, object, true);
            continue;
          }
          if (!at(p, K::LParen)) {
            record_fatal_kind(p, EK::IdentifierAfterOptionalChain, cur_span(p));
            return new_expression_placeholder(p);
          }
          object = parse_call(p, start, object, true, type_arguments);
          continue;
        }
        if (at(p, K::LBrack)) {
          bump(p);
          object = parse_bracket_member(p, start, object, true);
        } else if (is_template_token(cur_kind(p))) {
          object = parse_tagged_template(p, start, object, true);
        } else {
          object = parse_static_member_access(p, start, object, true);
        }
        continue;
      }
      case K::NoSubstitutionTemplate:
      case K::TemplateHead:
        // The flag stays set for the rest of the chain, so the template in a?.b.c`x` is rejected
        // even though ?. came two accesses earlier.
        object = parse_tagged_template(p, start, object, *optional_seen);
        continue;
      case K::Bang:
        // On a new line the mark is not a suffix of this expression but a negation that starts the
        // next statement.
        if (!p.is_ts || p.token.is_on_new_line) return object;
        bump(p);
        {
          auto* n = new_node<TSNonNullExpression>(p, span_from(p, start));
          n->expression = object;
          object = mk_expr(Expression::TSNonNullExpression, n);
        }
        continue;
      case K::LAngle:
      // The shift token is tried too, because type arguments may begin with a generic function
      // type, which puts two angle brackets side by side.
      case K::ShiftLeft: {
        if (!p.is_ts) return object;
        TSTypeParameterInstantiation* args = try_parse_type_arguments_in_expression(p);
        // Null means that these are not type arguments, so the token is left as a comparison or
        // shift operator for the caller.
        if (!args) return object;
        auto* n = new_node<TSInstantiationExpression>(p, span_from(p, start));
        n->expression = object;
        n->type_arguments = args;
        object = mk_expr(Expression::TSInstantiationExpression, n);
        continue;
      }
      default:
        return object;
    }
  }
}

[[gnu::hot]] Expression parse_primary_expression(Parser& p) {
  uint32_t start = cur_start(p);
  switch (cur_kind(p)) {
    case K::Function:
      return parse_function_expression(p);
    case K::Async: {
      // async starts a function expression only when function follows on the same line. In every
      // other case it is read here as a plain identifier.
      Token next = peek(p);
      if (next.kind == K::Function && !next.is_on_new_line) return parse_function_expression(p);
      return parse_identifier_reference_expr(p);
    }
    case K::Class: {
      ModifierList none{};
      Class* c = parse_class(p, start, ClassForm::ClassExpression, none, ArenaVec<Decorator>(p.arena));
      return mk_expr(Expression::ClassExpression, c);
    }
    case K::At: {
      // Decorators may only lead to a class here. The class gets the offset of the first @ as its
      // start, not that of the class keyword.
      ArenaVec<Decorator> decorators = parse_decorators(p);
      ModifierList modifiers = parse_modifiers(p, false, false);
      if (!at(p, K::Class)) {
        report_unexpected(p);
        return new_expression_placeholder(p);
      }
      Class* c = parse_class(p, start, ClassForm::ClassExpression, modifiers, decorators);
      return mk_expr(Expression::ClassExpression, c);
    }
    case K::Import:
      return parse_import_expression(p);
    case K::New:
      return parse_new_expression(p);
    case K::Super: {
      Span span = cur_span(p);
      bump(p);
      // super is valid only before a member access or a call. The next token is tested without
      // being consumed, and the node is returned even after the error.
      if (!at(p, K::Dot) && !at(p, K::LBrack) && !at(p, K::LParen)) push_error_kind(p, EK::BareSuper, span);
      return mk_expr(Expression::Super, new_node<Super>(p, span));
    }
    case K::This: {
      Span span = cur_span(p);
      bump(p);
      return mk_expr(Expression::ThisExpression, new_node<ThisExpression>(p, span));
    }
    case K::True:
    case K::False:
    case K::Null:
    case K::Str:
      return parse_literal(p);
    case K::LBrack:
      return parse_array_literal(p);
    case K::LCurly:
      return parse_object_literal(p);
    case K::LParen:
      return parse_parenthesized_expression(p);
    case K::NoSubstitutionTemplate:
    case K::TemplateHead: {
      TemplateLiteral t = parse_template_literal(p, false);
      auto* n = arena_new<TemplateLiteral>(p.arena, t);
      return mk_expr(Expression::TemplateLiteral, n);
    }
    // An operand is expected at this point, so a slash cannot mean division. The token is read
    // again as a regular expression, including a pattern that starts with an equals sign.
    case K::Slash:
    case K::SlashEq:
      return parse_regexp_literal(p);
    case K::Percent:
      // Without the option a percent sign is no operand, and parse_identifier_reference reports it
      // as unexpected.
      if (p.options.allow_v8_runtime_calls) return parse_v8_intrinsic(p);
      return parse_identifier_reference_expr(p);
    default:
      if (is_numeric_kind(cur_kind(p))) return parse_literal(p);
      return parse_identifier_reference_expr(p);
  }
}

Expression parse_identifier_reference_expr(Parser& p) {
  return mk_expr(Expression::IdentifierReference, parse_identifier_reference(p));
}

// await is an error in an async context and otherwise only leaves a mark on the parser. yield is
// an error in a generator and passes silently elsewhere.
void check_await_or_yield_binding_name(Parser& p, TokenKind kind, ContextFlags ctx, Span span) {
  if (kind == K::Await) {
    if (ctx & kCtxAwait) {
      push_error(p, parse_error(EK::ReservedInAsync, span, "await"));
    } else {
      p.await_as_identifier = true;
    }
  } else if (kind == K::Yield && (ctx & kCtxYield)) {
    ParseErrorRecord r = parse_error(EK::ReservedInGenerator, span, "yield");
    Token next = peek(p);
    // If something that could be an operand follows on the same line, as in yield x, the text was
    // probably meant as a yield expression, and the error is flagged accordingly.
    if (!next.is_on_new_line && can_start_await_operand(next.kind)) r.flags |= kParseErrorFlagWrapHelp;
    push_error(p, r);
  }
}

IdentifierReference* parse_identifier_reference(Parser& p) {
  TokenKind k = cur_kind(p);
  if (k == K::Ident) return parse_name_reference(p);
  // yield and await are accepted here in every context, unlike in could_be_identifier_reference,
  // and the reserved-name check below is what reports them.
  bool ok = kind_in(k, 39, 87) || k == K::Yield || k == K::Await;
  if (!ok) {
    report_unexpected(p);
    // The result is never null: after an error it is a node with an empty span and no name, and
    // the token is not consumed here.
    auto* n = new_node<IdentifierReference>(p, Span{0, 0});
    return n;
  }
  Span span = cur_span(p);
  check_reserved_binding_name(p, k, p.ctx, span);
  HashedName name = make_name(p, cur_text(p));
  advance(p, K::Ident);
  auto* n = new_node<IdentifierReference>(p, span);
  n->name = name;
  return n;
}

[[gnu::hot]] IdentifierName parse_identifier_name(Parser& p) {
  IdentifierName n{};
  // Keywords are accepted too, since a property may be called a.class. On failure the returned
  // name is empty, so callers can build their node without a check.
  if (!is_name_kind(cur_kind(p))) {
    report_unexpected(p);
    init_node(n, Span{0, 0});
    return n;
  }
  init_node(n, cur_span(p));
  n.name = make_name(p, cur_text(p));
  advance(p, K::Ident);
  return n;
}

// Does not check the token kind. Callers must have seen a PrivateIdentifier first, as
// parse_property_key and parse_static_member_access do.
PrivateIdentifier parse_private_name(Parser& p) {
  PrivateIdentifier n{};
  init_node(n, cur_span(p));
  n.name = make_name(p, cur_text(p));
  advance(p, K::PrivateIdentifier);
  return n;
}

HashedName read_identifier_token(Parser& p) {
  HashedName name = make_name(p, cur_text(p));
  advance(p, K::Ident);
  return name;
}

// The caller consumes the opening parenthesis, sets the context flags and consumes the closing
// one, which this function leaves in place. The opening span is used only in the error for a
// missing separator.
[[gnu::hot]] ArgumentList parse_arguments(Parser& p, Span open_paren) {
  ArgumentList result{ArenaVec<Argument>(p.arena), false, 0};
  SlotList<Argument> arguments(p);
  while (!at(p, K::RParen) && !at(p, K::Eof) && !has_fatal(p)) {
    if (at(p, K::Dot3)) {
      arguments.push(mk<Argument>(Argument::SpreadElement, parse_spread_element(p)));
    } else {
      arguments.push(widen<Argument>(parse_assignment_expression(p, true)));
    }
    if (at(p, K::Comma)) {
      uint32_t comma = cur_start(p);
      bump(p);
      // A trailing comma is legal and adds no argument. For f(a,) at offset 0 the list has one
      // entry and the recorded offset is 3.
      if (at(p, K::RParen)) {
        result.trailing_comma = true;
        result.trailing_comma_offset = comma;
        break;
      }
      continue;
    }
    if (!at(p, K::RParen)) {
      record_fatal(p, expected_separator_error(",", ")", to_str(cur_kind(p)), cur_span(p), open_paren));
    }
    break;
  }
  result.arguments = arguments.finish();
  return result;
}

Expression wrap_in_chain_expression(Parser& p, Span span, Expression e) {
  ChainElement element;
  switch (e.tag) {
    case Expression::CallExpression: element = mk<ChainElement>(ChainElement::CallExpression, e.node); break;
    case Expression::TSNonNullExpression:
      element = mk<ChainElement>(ChainElement::TSNonNullExpression, e.node);
      break;
    case Expression::BracketMemberExpression:
    case Expression::DotMemberExpression:
    case Expression::PrivateMemberExpression:
      element = widen<ChainElement>(e);
      break;
    default:
      // Kinds that ChainElement has no case for come back unwrapped, so a caller cannot assume
      // that the result is a ChainExpression.
      return e;
  }
  auto* n = new_node<ChainExpression>(p, span);
  n->expression = element;
  return mk_expr(Expression::ChainExpression, n);
}

// Finds the call that a pure annotation refers to, going from the outermost node down the left
// side and stopping at the first call or new. In a.b().c the call of a.b is marked; in a()() only
// the outer call is. False means that nothing was marked.
bool mark_pure_call(Expression e) {
  for (;;) {
    switch (e.tag) {
      case Expression::CallExpression: as<CallExpression>(e)->pure = true; return true;
      case Expression::NewExpression: as<NewExpression>(e)->pure = true; return true;
      case Expression::ChainExpression: {
        ChainElement el = as<ChainExpression>(e)->expression;
        // Chain elements have tags of their own, so they need a second switch. Its continue
        // statements go on with the outer loop, which handles the inner expression as usual.
        switch (el.tag) {
          case ChainElement::CallExpression: static_cast<CallExpression*>(el.node)->pure = true; return true;
          case ChainElement::TSNonNullExpression:
            e = static_cast<TSNonNullExpression*>(el.node)->expression;
            continue;
          case ChainElement::BracketMemberExpression:
            e = static_cast<BracketMemberExpression*>(el.node)->object;
            continue;
          case ChainElement::DotMemberExpression: e = static_cast<DotMemberExpression*>(el.node)->object; continue;
          case ChainElement::PrivateMemberExpression:
            e = static_cast<PrivateMemberExpression*>(el.node)->object;
            continue;
          default: return false;
        }
      }
      case Expression::ParenthesizedExpression: e = as<ParenthesizedExpression>(e)->expression; continue;
      case Expression::TSAsExpression: e = as<TSAsExpression>(e)->expression; continue;
      case Expression::TSSatisfiesExpression: e = as<TSSatisfiesExpression>(e)->expression; continue;
      case Expression::TSNonNullExpression: e = as<TSNonNullExpression>(e)->expression; continue;
      case Expression::TSInstantiationExpression: e = as<TSInstantiationExpression>(e)->expression; continue;
      case Expression::TSTypeAssertion: e = as<TSTypeAssertion>(e)->expression; continue;
      case Expression::BracketMemberExpression: e = as<BracketMemberExpression>(e)->object; continue;
      case Expression::DotMemberExpression: e = as<DotMemberExpression>(e)->object; continue;
      case Expression::PrivateMemberExpression: e = as<PrivateMemberExpression>(e)->object; continue;
      default: return false;
    }
  }
}

ArenaVec<Decorator> parse_decorator_list(Parser& p) {
  SlotList<Decorator> list(p);
  while (at(p, K::At) && !has_fatal(p)) {
    uint32_t start = cur_start(p);
    bump(p);
    Expression e;
    {
      CtxSave save(p);
      // This flag makes the member loop stop at a bracket and makes finish_optional_chain reject
      // ?. in the decorator. Arguments and parentheses switch it off again for their contents.
      p.set_ctx(kCtxDecorator, true);
      // Taken before the expression is parsed, while the annotation is still pending. It is bound
      // only if a call was found to carry it, so one in front of a plain name stays unbound.
      AnnotationRange pure = pending_pure(p);
      e = parse_call_expression_rest(p);
      if (!range_empty(pure) && mark_pure_call(e)) bind_pure(p, pure);
    }
    Decorator d{};
    init_node(d, span_from(p, start));
    d.expression = e;
    list.push(d);
  }
  return list.finish();
}

}  // namespace zeq
