// Every Function node: declarations, expressions, methods and accessors, with their parameter
// lists and bodies.
#include "parser/js/grammar.h"
#include "parser/ts/ts.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

// Builds Function nodes from tokens in source order: name, type parameters, parameter list, return
// type, body. The two entry points at the end consume `function`, an optional `*` and the name,
// then pass everything to parse_function, which calls the parameter and body parsers and checks
// the result as a whole. The shared state is p.ctx: a name is checked before parse_function
// switches the flags to the new function's own. Fatal errors end the parameter loop early, while
// pushed errors let parsing go on with a usable node.
constexpr ModifierSet kParameterProperties = ModifierSet::of(
    {ModifierKind::Private, ModifierKind::Protected, ModifierKind::Public, ModifierKind::Readonly,
     ModifierKind::Override});

// The order of the tests decides when several are present: public wins over protected, and
// protected over private.
AccessibilityModifier accessibility_of(const ModifierList& m) {
  if (m.contains(ModifierKind::Public)) return AccessibilityModifier::Public;
  if (m.contains(ModifierKind::Protected)) return AccessibilityModifier::Protected;
  if (m.contains(ModifierKind::Private)) return AccessibilityModifier::Private;
  return AccessibilityModifier::None;
}

}  // namespace

// Returns null when no name can be read. For a declaration, a reserved word is then fatal, while a
// bare `(` is an ordinary error and parsing goes on without a name. Expressions get null with no
// error, since they may be anonymous.
BindingIdentifier* parse_function_id(Parser& p, FunctionKind kind, bool is_async, bool is_generator) {
  TokenKind k = cur_kind(p);
  if (!is_binding_kind(k)) {
    if (kind == kFnDeclaration) {
      if (is_reserved_word_kind(k)) {
        record_fatal(p, expected_token_error(to_str(K::Ident), to_str(k), cur_span(p)));
      } else if (k == K::LParen) {
        push_error_kind(p, EK::ExpectedFunctionName, cur_span(p));
      }
    }
    return nullptr;
  }
  Span span = cur_span(p);
  ContextFlags ctx = p.ctx;
  // The name of a function expression is visible only inside it, so its own async and generator
  // flags decide whether `await` or `yield` may be used: `(function* yield() {})` is checked as if
  // inside a generator. A declaration's name belongs to the surrounding scope and keeps the
  // surrounding flags. Only the local copy changes, not p.ctx.
  if (kind == kFnExpression) {
    ctx = ContextFlags(is_async ? (ctx | kCtxAwait) : (ctx & ~kCtxAwait));
    ctx = ContextFlags(is_generator ? (ctx | kCtxYield) : (ctx & ~kCtxYield));
  }
  check_reserved_binding_name(p, k, ctx, span);
  HashedName name = make_name(p, cur_text(p));
  advance(p, K::Ident);
  auto* n = new_node<BindingIdentifier>(p, span);
  n->name = name;
  return n;
}

// Reads from `(` through `)`. A TypeScript `this` parameter and a rest parameter are kept apart
// from the ordinary ones, so the parameter list alone does not give the number written in the
// source.
[[gnu::hot]] FormalParameterList parse_formal_parameters(Parser& p, FunctionKind kind, ParameterListKind param_kind) {
  FormalParameterList result{nullptr, nullptr};
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  expect(p, K::LParen);
  // The span is empty until the end of the list is known. The node is made first because the loop
  // uses params->rest to remember that a rest parameter has been read.
  auto* params = new_node<FormalParameters>(p, Span{start, start});
  params->kind = param_kind;
  params->rest = nullptr;
  result.params = params;
  SlotList<FormalParameter> parameters(p);

  bool need_comma = false;
  if (p.is_ts && at(p, K::This)) {
    uint32_t this_start = cur_start(p);
    Span this_span = cur_span(p);
    advance_keyword(p);
    auto* t = new_node<ThisParameter>(p, this_span);
    t->this_span = this_span;
    t->type_annotation = at(p, K::Colon) ? parse_type_annotation(p) : nullptr;
    t->span = span_from(p, this_start);
    result.this_param = t;
    // `this` counts as an element, so `(this a)` lacks a separator, while `(this, a)` goes on into
    // the loop.
    need_comma = true;
  }

  bool seen_optional = false;
  while (!at(p, K::RParen) && !at(p, K::Eof) && !at(p, K::Undetermined) && !has_fatal(p)) {
    if (need_comma) {
      if (!at(p, K::Comma)) {
        record_fatal(p, expected_separator_error(",", ")", to_str(cur_kind(p)), cur_span(p), open));
        break;
      }
      Span comma = cur_span(p);
      bump(p);
      // A comma before `)` ends the list, as in `(a, )`. After a rest parameter it is an error,
      // except in an ambient context.
      if (at(p, K::RParen)) {
        if (params->rest && !p.has_ctx(kCtxAmbient)) {
          push_error(p, parse_error(EK::TrailingCommaInList, comma, "A rest parameter or binding pattern"));
        }
        break;
      }
    }
    need_comma = true;
    // Reached only once a comma and a further element follow the rest parameter: `(...a, b)` is
    // reported at `...a`, whereas `(...a)` leaves the loop first.
    if (params->rest) {
      record_fatal_kind(p, EK::RestParameterNotLast, params->rest->span);
      break;
    }
    uint32_t param_start = cur_start(p);
    ArenaVec<Decorator> decorators = parse_decorators(p);
    // Decorators are parsed wherever they stand and each misplaced one is reported, but they still
    // go on the node.
    if (!decorators.empty() && !(p.is_ts && (kind == kFnConstructor || kind == kFnClassMethod))) {
      for (const Decorator& d : decorators) push_error_kind(p, EK::DecoratorsNotValid, d.span);
    }
    if (at(p, K::Dot3)) {
      uint32_t dots = cur_start(p);
      bump(p);
      BindingPattern argument = parse_binding_pattern(p);
      if (p.is_ts && at(p, K::Question)) {
        push_error_kind(p, EK::OptionalRestParameter, cur_span(p));
        bump(p);
      }
      TSTypeAnnotation* type = nullptr;
      if (p.is_ts && at(p, K::Colon)) type = parse_type_annotation(p);
      // A default on a rest parameter is not allowed, yet it is parsed and kept as an assignment
      // pattern, so that the list can go on at the token after it.
      if (at(p, K::Eq)) {
        uint32_t arg_start = slot_span(argument).start;
        bump(p);
        Expression init = parse_assignment_expression_in(p);
        auto* ap = new_node<AssignmentPattern>(p, span_from(p, arg_start));
        ap->left = argument;
        ap->right = init;
        argument = mk<BindingPattern>(BindingPattern::AssignmentPattern, ap);
        push_error_kind(p, EK::RestParameterInitializer, ap->span);
      }
      auto* rest_el = new_node<BindingRestElement>(p, span_from(p, dots));
      rest_el->argument = argument;
      auto* rest = new_node<FunctionRestParameter>(p, span_from(p, param_start));
      rest->decorators = decorators;
      // The element is copied by value, so it has to be complete before this assignment.
      rest->rest = *rest_el;
      rest->type_annotation = type;
      params->rest = rest;
      continue;
    }
    uint32_t pattern_start = cur_start(p);
    ModifierList modifiers = parse_modifiers(p, false, false);
    if (!p.is_ts) {
      report_modifiers(p, modifiers, ModifierSet::none(), EK::ParameterModifierInJavaScript, true);
    } else {
      // Only constructor parameters may turn into properties; elsewhere in TypeScript the same
      // keywords are reported.
      ModifierSet allowed = kind == kFnConstructor ? kParameterProperties : ModifierSet::none();
      report_modifiers(p, modifiers, allowed, EK::ModifierOnParameter, true);
    }
    (void)pattern_start;
    BindingPattern pattern = parse_binding_pattern(p);
    bool optional = false;
    if (p.is_ts && at(p, K::Question)) {
      optional = true;
      bump(p);
    }
    TSTypeAnnotation* type = nullptr;
    if (p.is_ts && at(p, K::Colon)) type = parse_type_annotation(p);
    Expression initializer = Expression::absent();
    if (at(p, K::Eq)) {
      bump(p);
      initializer = parse_assignment_expression_in(p);
      if (optional) push_error_kind(p, EK::OptionalParameterInitializer, slot_span(pattern));
    }
    Span param_span = span_from(p, param_start);
    // Judged by the modifiers alone, not by the kind of function, so a destructuring pattern with
    // a misplaced `private` can be reported for both reasons.
    bool is_property = !modifiers.present.intersect(kParameterProperties).empty();
    if (is_property) {
      if (pattern.tag != BindingPattern::BindingIdentifier) {
        push_error_kind(p, EK::ParameterPropertyPattern, param_span);
      } else if (kind == kFnConstructor && as<BindingIdentifier>(pattern)->name.view() == "constructor") {
        push_error_kind(p, EK::ConstructorParameterProperty, slot_span(pattern));
      }
    }
    // seen_optional stays set for the rest of the list: `(a?, b, c)` reports both b and c. `(a?, b
    // = 1)` reports nothing, since the default lets b be omitted.
    if (optional) {
      seen_optional = true;
    } else if (seen_optional && !initializer.is_present()) {
      push_error_kind(p, EK::RequiredAfterOptionalParameter, param_span);
      optional = false;
    }
    FormalParameter fp{};
    init_node(fp, param_span);
    fp.optional = optional;
    fp.accessibility = accessibility_of(modifiers);
    fp.readonly = modifiers.contains(ModifierKind::Readonly);
    fp.override = modifiers.contains(ModifierKind::Override);
    fp.decorators = decorators;
    fp.pattern = pattern;
    fp.type_annotation = type;
    fp.initializer = initializer;
    parameters.push(fp);
  }
  // Also runs after a break, so the node holds the parameters read before a fatal error.
  params->parameters = parameters.finish();
  expect_closing(p, K::RParen, open);
  params->span = span_from(p, start);
  return result;
}

[[gnu::hot]] FunctionBody* parse_function_body(Parser& p) {
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  expect(p, K::LCurly);
  StatementList list;
  {
    // The block confines the return and top-level flags to the statements. parse_function does not
    // restore these two itself.
    CtxSave save(p);
    p.set_ctx(kCtxReturn, true);
    p.set_ctx(kCtxTopLevel, false);
    list = parse_statement_list(p, false, false);
  }
  expect_closing(p, K::RCurly, open);
  auto* body = new_node<FunctionBody>(p, span_from(p, start));
  body->directives = list.directives;
  body->statements = list.statements;
  return body;
}

// Expects the current token to be `<` or `(`, with everything before it consumed by the caller.
// `id` may be null, and `keyword_end` serves only to place the generator errors.
[[gnu::hot]] Function* parse_function(Parser& p, uint32_t start, BindingIdentifier* id, bool is_async, bool is_generator,
                         uint32_t keyword_end, FunctionKind kind, ParameterListKind param_kind,
                         const ModifierList& modifiers) {
  ContextFlags saved = p.ctx;
  // Set before the type parameters and parameters are read, because defaults are parsed under the
  // function's own rules. Setting In lets `in` be an operator here even if the surrounding context
  // had switched it off.
  p.set_ctx(kCtxIn, true);
  p.set_ctx(kCtxYield, is_generator);
  p.set_ctx(kCtxAwait, is_async);
  p.set_ctx(kCtxNewTarget, true);
  TSTypeParameterDeclaration* type_parameters =
      p.is_ts && at(p, K::LAngle) ? parse_ts_type_parameters(p, false).declaration : nullptr;
  FormalParameterList list = parse_formal_parameters(p, kind, param_kind);
  TSTypeAnnotation* return_type = nullptr;
  if (p.is_ts && at(p, K::Colon)) return_type = parse_ts_return_type_annotation(p);
  FunctionBody* body = nullptr;
  // An expression must have a body, so a missing `{` is left to parse_function_body to report. For
  // the other kinds the body may be absent and is judged below.
  if (kind == kFnExpression || at(p, K::LCurly)) body = parse_function_body(p);
  constexpr ContextFlags kRestored = kCtxIn | kCtxYield | kCtxAwait | kCtxNewTarget;
  // Puts back just the four flags changed above and leaves the other bits as they now are.
  p.ctx = ContextFlags((p.ctx & ~kRestored) | (saved & kRestored));

  // JavaScript functions and object methods need a body; other TypeScript kinds may be signatures,
  // such as `function f(): void;`. The error is fatal, so the caller gets a placeholder and none
  // of the later checks run.
  if (!body && (!p.is_ts || kind == kFnObjectMethod)) {
    ParseErrorRecord r = parse_error(EK::ExpectedFunctionBody, Span{start, p.prev_token_end});
    record_fatal(p, r);
    return placeholder_function(p);
  }
  FunctionForm form;
  if (kind == kFnDeclaration) {
    form = body ? FunctionForm::FunctionDeclaration : FunctionForm::TSDeclareFunction;
  } else if (kind == kFnTsDeclaration) {
    form = FunctionForm::TSDeclareFunction;
  } else {
    form = body ? FunctionForm::FunctionExpression : FunctionForm::TSEmptyBodyFunctionExpression;
  }
  if (!body || kind == kFnTsDeclaration) check_semicolon(p);

  // An ambient body is reported as an empty span at its `{`. A generator without a body gets one
  // generator error, not two: the overload check applies only outside ambient contexts.
  if (p.has_ctx(kCtxAmbient)) {
    if (body && (kind == kFnDeclaration || kind == kFnTsDeclaration)) {
      push_error_kind(p, EK::AmbientImplementation, Span{body->span.start, body->span.start});
    }
    if (is_generator) push_error_kind(p, EK::AmbientGenerator, Span{keyword_end, p.prev_token_end});
  } else if (is_generator && !body) {
    push_error_kind(p, EK::OverloadGenerator, Span{start < keyword_end ? start : keyword_end, p.prev_token_end});
  }
  report_modifiers(p, modifiers, ModifierSet::of({ModifierKind::Declare, ModifierKind::Async}),
                   EK::ModifierNotAllowed, true);

  // Created after check_semicolon, so that a semicolon consumed there falls within the span.
  auto* f = new_node<Function>(p, span_from(p, start));
  if (id) f->id = *id;
  f->type_parameters = type_parameters;
  f->this_parameter = list.this_param;
  f->params = list.params;
  f->return_type = return_type;
  f->body = body;
  f->form = form;
  f->generator = is_generator;
  f->async = is_async;
  f->declare = modifiers.contains(ModifierKind::Declare);
  f->no_side_effects = false;
  f->parenthesized = false;
  return f;
}

// Starts at the `function` keyword. A caller that has already consumed `async` passes is_async and
// an earlier `start`, which makes the node cover that word too.
Statement parse_function_declaration(Parser& p, uint32_t start, bool is_async, StatementContext context) {
  advance_keyword(p);  // `function`
  bool generator = eat(p, K::Star);
  // The end of `*` if there was one, otherwise the end of `function`.
  uint32_t keyword_end = p.prev_token_end;
  BindingIdentifier* id = parse_function_id(p, kFnDeclaration, is_async, generator);
  ModifierList none{};
  Function* f = parse_function(p, start, id, is_async, generator, keyword_end, kFnDeclaration,
                               ParameterListKind::FunctionParameters, none);
  // Relies on the order of StatementContext: top level and statement lists come before kStmtIf,
  // and the values from there on are single-statement bodies. `if (x) function* g() {}` is
  // reported; an async generator gets only the async error.
  if (context >= kStmtIf) {
    if (is_async) {
      push_error_kind(p, EK::AsyncFunctionDeclarationPlacement, f->span);
    } else if (generator) {
      push_error_kind(p, EK::GeneratorDeclarationPlacement, f->span);
    }
  }
  return mk_stmt(Statement::FunctionDeclaration, f);
}

// Starts at `async` or `function`. After `async` the next token is consumed as `function` without
// a test, so the caller must have looked ahead.
Expression parse_function_expression(Parser& p) {
  uint32_t start = cur_start(p);
  bool is_async = false;
  if (at(p, K::Async)) {
    advance_keyword(p);
    is_async = true;
  }
  advance_keyword(p);  // `function`
  bool generator = eat(p, K::Star);
  uint32_t keyword_end = p.prev_token_end;
  BindingIdentifier* id = parse_function_id(p, kFnExpression, is_async, generator);
  ModifierList none{};
  Function* f = parse_function(p, start, id, is_async, generator, keyword_end, kFnExpression,
                               ParameterListKind::FunctionParameters, none);
  return mk_expr(Expression::FunctionExpression, f);
}

}  // namespace zeq
