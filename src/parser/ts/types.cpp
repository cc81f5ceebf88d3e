// TypeScript types and type annotations: the levels of a type (function and constructor types,
// conditional types, unions, intersections, operators and postfixes), primary types, type names
// and references, type predicates, and the angle-bracket type assertion.
#include "parser/ts/type_internal.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

// `T` and `tag` are given separately and must name the same node type, because the tag is what
// tells a reader of the TSType which class the pointer has.
template <typename T>
TSType keyword_node(Parser& p, TSType::Tag tag, Span span) {
  return TSType(tag, new_node<T>(p, span));
}

// The keyword type a keyword token stands for (`void` and `this` have rules of their own).
TSType keyword_type(Parser& p, TokenKind k, Span span) {
  switch (k) {
    case K::Any: return keyword_node<TSAnyKeyword>(p, TSType::TSAnyKeyword, span);
    case K::BigInt: return keyword_node<TSBigIntKeyword>(p, TSType::TSBigIntKeyword, span);
    case K::Boolean: return keyword_node<TSBooleanKeyword>(p, TSType::TSBooleanKeyword, span);
    case K::Never: return keyword_node<TSNeverKeyword>(p, TSType::TSNeverKeyword, span);
    case K::Null: return keyword_node<TSNullKeyword>(p, TSType::TSNullKeyword, span);
    case K::Number: return keyword_node<TSNumberKeyword>(p, TSType::TSNumberKeyword, span);
    case K::Object: return keyword_node<TSObjectKeyword>(p, TSType::TSObjectKeyword, span);
    case K::String: return keyword_node<TSStringKeyword>(p, TSType::TSStringKeyword, span);
    case K::Symbol: return keyword_node<TSSymbolKeyword>(p, TSType::TSSymbolKeyword, span);
    case K::Undefined: return keyword_node<TSUndefinedKeyword>(p, TSType::TSUndefinedKeyword, span);
    // `unknown` takes this arm. A keyword added to the call in parse_primary_type needs its own
    // case above, or it turns into `unknown` without an error.
    default: return keyword_node<TSUnknownKeyword>(p, TSType::TSUnknownKeyword, span);
  }
}

// At `(`: a function type `(a: T) => U` rather than a parenthesized type. Looks past the first
// parameter's name or pattern; always rewound.
bool is_function_type_start(Parser& p) {
  ParserSnapshot snap = checkpoint(p);
  SpeculationMark mark = speculation_mark(p);
  uint32_t start = cur_start(p);
  // Emptied so that has_fatal below tells only of this attempt; the rewind brings the earlier
  // state back.
  p.fatal = FatalErrorSlot{};
  bump(p);  // (
  bool result = false;
  // Neither `()` nor `(...` can begin a parenthesized type, so no further look is needed.
  if (at(p, K::RParen) || at(p, K::Dot3)) {
    result = true;
  } else {
    parse_modifiers(p, false, false);
    bool named = false;
    if (is_name_kind(cur_kind(p))) {
      bump(p);
      named = true;
    } else if (at(p, K::LBrack) || at(p, K::LCurly)) {
      // A `{` or `[` may open a type as well as a pattern. It counts as a parameter only if
      // reading it as a pattern adds no error, so an object type with a method signature is ruled
      // out here.
      uint32_t errors = p.errors.size();
      parse_binding_pattern(p);
      named = p.errors.size() == errors && !has_fatal(p) && !at(p, K::Eof);
    }
    if (named) {
      // The token after the name decides. `(a: T` is a parameter list at once, `(A)` is one only
      // when `=>` follows the parenthesis, and `(A | B)` reaches the default and stays a
      // parenthesized type.
      switch (cur_kind(p)) {
        case K::Colon:
        case K::Comma:
        case K::Eq:
        case K::Question:
          result = true;
          break;
        case K::RParen:
          bump(p);
          result = at(p, K::Arrow);
          break;
        default:
          break;
      }
    }
  }
  discard_speculation(p, snap, mark, start);
  return result;
}

// `(...) => R`, `new (...) => R`, `abstract new (...) => R`, each with optional type parameters.
TSType parse_function_or_constructor_type(Parser& p) {
  uint32_t start = cur_start(p);
  bool is_abstract = false;
  bool is_constructor = false;
  if (at(p, K::Abstract)) {
    bump(p);
    is_abstract = true;
  }
  if (at(p, K::New)) {
    bump(p);
    is_constructor = true;
  }
  TSTypeParameterDeclaration* type_parameters =
      at(p, K::LAngle) ? parse_ts_type_parameters(p, false).declaration : nullptr;
  FormalParameterList params;
  TSType result_type;
  uint32_t arrow;
  {
    CtxSave save(p);
    // A signature starts afresh: even inside an `extends` clause, its parameters and return type
    // may hold conditional types. The outer setting comes back at the end of this block.
    p.set_ctx(kCtxNoConditionalTypes, false);
    params = parse_formal_parameters(p, kFnExpression, ParameterListKind::SignatureParameters);
    // The return annotation's span begins at the `=>`, not at the type after it, so the position
    // is taken before the arrow is consumed.
    arrow = cur_start(p);
    expect(p, K::Arrow);
    result_type = parse_type_or_predicate(p);
  }
  TSTypeAnnotation* return_type = annotation_of(p, span_from(p, arrow), result_type);
  if (is_constructor) {
    // A constructor type has no field for a `this` parameter, so it is reported and left out of
    // the node; a function type stores it apart from the other parameters.
    if (params.this_param) push_error_kind(p, EK::ConstructorThisParameter, params.this_param->span);
    auto* n = new_node<TSConstructorType>(p, span_from(p, start));
    n->type_parameters = type_parameters;
    n->params = params.params;
    n->return_type = return_type;
    n->abstract = is_abstract;
    return TSType(TSType::TSConstructorType, n);
  }
  auto* n = new_node<TSFunctionType>(p, span_from(p, start));
  n->type_parameters = type_parameters;
  n->this_parameter = params.this_param;
  n->params = params.params;
  n->return_type = return_type;
  return TSType(TSType::TSFunctionType, n);
}

// After the check type, at `extends`: `extends E ? T : F`.
TSType parse_conditional_rest(Parser& p, uint32_t start, TSType check_type) {
  bump(p);  // extends
  TSType extends_type;
  {
    CtxSave save(p);
    // With the flag set, parse_ts_type returns at a further `extends` instead of starting a nested
    // conditional, and parse_infer_type takes an `extends` after its name as a constraint. The `?`
    // that follows is then left for this conditional.
    p.set_ctx(kCtxNoConditionalTypes, true);
    extends_type = parse_ts_type(p);
  }
  // Taken before the `?` is consumed, because a missing `:` is reported together with the `?` it
  // belongs to.
  Span question = cur_span(p);
  expect(p, K::Question);
  // Both branches allow nested conditionals until the function returns. In `A extends B ? C
  // extends D ? 1 : 2 : 3` the true branch takes `C extends D ? 1 : 2` with the first colon, and
  // the second colon leads to `3`.
  CtxSave save(p);
  p.set_ctx(kCtxNoConditionalTypes, false);
  TSType true_type = parse_ts_type(p);
  if (!at(p, K::Colon)) {
    ParseErrorRecord r = parse_error2(EK::ExpectedConditionalColon, cur_span(p), question);
    r.texts[0] = to_str(cur_kind(p));
    record_fatal(p, r);
  }
  bump(p);  // :
  TSType false_type = parse_ts_type(p);
  auto* n = new_node<TSConditionalType>(p, span_from(p, start));
  n->check_type = check_type;
  n->extends_type = extends_type;
  n->true_type = true_type;
  n->false_type = false_type;
  return TSType(TSType::TSConditionalType, n);
}

// The tokens that begin a type of one name or keyword, and those that may go on with a postfix.
constexpr TokenSet kSimpleTypeStart =
    token_set({K::Ident, K::Any, K::Boolean, K::Never, K::Number, K::Object, K::String, K::Symbol, K::Undefined,
               K::Unknown, K::BigInt, K::Null, K::Void});
// Must list every token parse_type_postfixes has a case for: parse_ts_type tests this set before
// calling it, so a postfix missing here would not be read after a simple name or keyword.
constexpr TokenSet kTypePostfixStart = token_set({K::LBrack, K::Bang, K::Question});

// The list node of `first` and the members of the next level after it, each after a `mark`.
template <typename Node, TSType::Tag kTag, TokenKind kMark, TSType (*kMember)(Parser&)>
TSType marked_types_rest(Parser& p, uint32_t start, TSType first) {
  // `first` has already been read by the caller, and `start` is where it or a leading mark began,
  // so the node's span covers the whole list.
  SlotList<TSType> types(p);
  types.push(first);
  while (!has_fatal(p) && eat(p, kMark)) types.push(kMember(p));
  auto* n = new_node<Node>(p, span_from(p, start));
  n->types = types.finish();
  return TSType(kTag, n);
}

// `A | B` or `A & B`: members of the next level separated by `mark`, with an optional leading
// `mark`. One member without the leading mark is returned as it is.
template <typename Node, TSType::Tag kTag, TokenKind kMark, TSType (*kMember)(Parser&)>
TSType parse_marked_types(Parser& p) {
  uint32_t start = cur_start(p);
  // A leading mark forces a list even around a single member: `| A` becomes a union of one whose
  // span includes the mark, while `A` alone gets no node of its own.
  bool leading = eat(p, kMark);
  TSType first = kMember(p);
  if (!leading && !at(p, kMark)) return first;
  return marked_types_rest<Node, kTag, kMark, kMember>(p, start, first);
}

[[gnu::hot]] TSType parse_union_type(Parser& p) {
  // The members are intersections, which makes `&` bind tighter: `A | B & C` is a union of `A` and
  // `B & C`.
  return parse_marked_types<TSUnionType, TSType::TSUnionType, K::Pipe, parse_intersection_type>(p);
}

// `infer U`, with a constraint `extends C` unless that `extends` begins an enclosing
// conditional type (`infer U extends C ? X : Y`).
TSType parse_infer_type(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // infer
  uint32_t name_start = cur_start(p);
  BindingIdentifier* name = parse_binding_identifier(p);
  check_reserved_type_name(p, *name, "Type parameter");
  TSType constraint = TSType::absent();
  if (at(p, K::Extends)) {
    // The flag means an enclosing `extends` clause is being read, and its conditional owns the
    // next `?`. In `T extends infer U extends C ? X : Y`, `C` is therefore the constraint without
    // any trial.
    if (p.has_ctx(kCtxNoConditionalTypes)) {
      bump(p);
      constraint = parse_ts_type(p);
    } else {
      // Here only the token after the constraint can tell, so it is read on trial. A `?` behind it
      // shows that `extends` began a conditional, and the cursor goes back to `extends` for
      // parse_ts_type to handle.
      ParserSnapshot snap = checkpoint(p);
      SpeculationMark mark = speculation_mark(p);
      uint32_t extends_start = cur_start(p);
      bump(p);
      {
        CtxSave save(p);
        p.set_ctx(kCtxNoConditionalTypes, true);
        constraint = parse_ts_type(p);
      }
      if (at(p, K::Question)) {
        discard_speculation(p, snap, mark, extends_start);
        // The trial's memory has been given back by discard_speculation, so the type it produced
        // must not stay reachable.
        constraint = TSType::absent();
      }
    }
  }
  // The parameter's span starts at the name and the infer type's at `infer`; both run to the end
  // of the constraint, if there is one.
  auto* param = new_node<TSTypeParameter>(p, span_from(p, name_start));
  param->name = *name;
  param->constraint = constraint;
  param->default_ = TSType::absent();
  auto* n = new_node<TSInferType>(p, span_from(p, start));
  n->type_parameter = param;
  return TSType(TSType::TSInferType, n);
}

TSType parse_literal_type(Parser& p) {
  Expression e = parse_literal(p);
  TSLiteralTypeValue value;
  switch (e.tag) {
    // A literal in a type has its own set of tags. The value is rewrapped under the matching one
    // and points to the same node, with no copy made.
    case Expression::BooleanLiteral: value = TSLiteralTypeValue(TSLiteralTypeValue::BooleanLiteral, e.node); break;
    case Expression::NumericLiteral: value = TSLiteralTypeValue(TSLiteralTypeValue::NumericLiteral, e.node); break;
    case Expression::BigIntLiteral: value = TSLiteralTypeValue(TSLiteralTypeValue::BigIntLiteral, e.node); break;
    case Expression::StringLiteral: value = TSLiteralTypeValue(TSLiteralTypeValue::StringLiteral, e.node); break;
    default:
      report_unexpected(p);
      return placeholder_ts_type(p);
  }
  auto* n = new_node<TSLiteralType>(p, slot_span(e));
  n->literal = value;
  return TSType(TSType::TSLiteralType, n);
}

// `-1`: a minus over a numeric literal.
TSType parse_negative_number_type(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // -
  // parse_primary_type calls this only after seeing a numeric token behind the minus. The sign is
  // kept as a unary expression over the literal, not folded into the number.
  Expression number = parse_literal(p);
  auto* minus = new_node<UnaryExpression>(p, span_from(p, start));
  minus->operator_ = UnaryOperator::UnaryNegation;
  minus->argument = number;
  auto* n = new_node<TSLiteralType>(p, minus->span);
  n->literal = TSLiteralTypeValue(TSLiteralTypeValue::UnaryExpression, minus);
  return TSType(TSType::TSLiteralType, n);
}

// The body of parse_type_name, inlined where type references are read.
[[gnu::always_inline]] inline TSEntityName type_name(Parser& p) {
  uint32_t start = cur_start(p);
  TSEntityName name;
  if (at(p, K::This)) {
    Span span = cur_span(p);
    advance_keyword(p);
    name = TSEntityName(TSEntityName::ThisExpression, new_node<ThisExpression>(p, span));
  } else if (at(p, K::Ident)) {
    name = TSEntityName(TSEntityName::IdentifierReference, parse_name_reference(p));
  } else {
    // Reached with a keyword used as a name, such as `string` in `string.x`, and with any token
    // parse_primary_type has no case for. The reference is built by hand because the token is not
    // a plain identifier.
    IdentifierName id = parse_identifier_name(p);
    auto* ref = new_node<IdentifierReference>(p, id.span);
    ref->name = id.name;
    name = TSEntityName(TSEntityName::IdentifierReference, ref);
  }
  if (!at(p, K::Dot)) return name;
  return parse_qualified_name_rest(p, name, start);
}

[[gnu::hot]] TSType parse_type_reference(Parser& p) {
  uint32_t start = cur_start(p);
  TSEntityName name = type_name(p);
  TSTypeParameterInstantiation* args = parse_type_reference_arguments(p);
  auto* n = new_node<TSTypeReference>(p, span_from(p, start));
  n->type_name = name;
  n->type_arguments = args;
  return TSType(TSType::TSTypeReference, n);
}

TSType parse_parenthesized_type(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // (
  TSType inner = parse_ts_type(p);
  expect(p, K::RParen);
  // Without this option the parentheses leave no node, and grouping survives only in the nesting:
  // `(A | B)[]` is an array whose element is the union.
  if (!p.options.keep_parentheses) return inner;
  auto* n = new_node<TSParenthesizedType>(p, span_from(p, start));
  n->type_annotation = inner;
  return TSType(TSType::TSParenthesizedType, n);
}

// `x is T` / `this is T` after the subject: consumes `is` and the type.
TSType finish_predicate(Parser& p, uint32_t start, TSTypePredicateSubject subject, bool asserts) {
  // Stays null when no `is` follows, which is how `asserts x` differs from `asserts x is T`.
  TSTypeAnnotation* annotation = nullptr;
  if (at(p, K::Is)) {
    bump(p);
    TSType type = parse_ts_type(p);
    annotation = annotation_of(p, slot_span(type), type);
  }
  auto* n = new_node<TSTypePredicate>(p, span_from(p, start));
  n->asserts = asserts;
  n->parameter_name = subject;
  n->type_annotation = annotation;
  return TSType(TSType::TSTypePredicate, n);
}

// The subject of a predicate: `this` or a name.
TSTypePredicateSubject parse_predicate_subject(Parser& p) {
  if (at(p, K::This)) {
    Span span = cur_span(p);
    bump(p);
    return TSTypePredicateSubject(TSTypePredicateSubject::This, new_node<TSThisType>(p, span));
  }
  IdentifierName name = parse_identifier_name(p);
  // The name is returned by value, while the subject holds a pointer, so it is moved to the arena
  // to outlive this call.
  return TSTypePredicateSubject(TSTypePredicateSubject::Identifier, arena_new<IdentifierName>(p.arena, name));
}

// `asserts x` / `asserts this`, with an optional `is T`.
TSType parse_asserts_predicate(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // asserts
  TSTypePredicateSubject subject = parse_predicate_subject(p);
  return finish_predicate(p, start, subject, true);
}

// `!T`: the operand is another primary type, which may nest without bound.
TSType parse_prefix_non_nullable(Parser& p) {
  // Each `!` comes back here through parse_primary_type, which has no depth check of its own. For
  // `!!!T` this is therefore the place that guards the stack and counts the nesting.
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_prefix_non_nullable(p); });
  DepthGuard guard(p);
  uint32_t start = cur_start(p);
  bump(p);  // !
  TSType operand = parse_primary_type(p);
  auto* n = new_node<TSNonNullableType>(p, span_from(p, start));
  n->postfix = false;
  n->type_annotation = operand;
  return TSType(TSType::TSNonNullableType, n);
}

// `?T`, or a bare `?` before a token that ends a type.
TSType parse_prefix_question(Parser& p) {
  uint32_t start = cur_start(p);
  Span question = cur_span(p);
  bump(p);  // ?
  // With one of these next there is no operand, so in `Foo<?>` the `?` is a type by itself and the
  // `>` is left for the list.
  switch (cur_kind(p)) {
    case K::Comma:
    case K::Eq:
    case K::Pipe:
    case K::RAngle:
    case K::RCurly:
    case K::RParen:
      return TSType(TSType::TSQuestionType, new_node<TSQuestionType>(p, question));
    default:
      break;
  }
  // The operand is a full type, so `?A | B` makes the whole union nullable, whereas `!A | B`
  // applies only to `A`.
  TSType operand = parse_ts_type(p);
  auto* n = new_node<TSNullableType>(p, span_from(p, start));
  n->postfix = false;
  n->type_annotation = operand;
  return TSType(TSType::TSNullableType, n);
}

// Whether the token after the current one can start a type.
bool next_starts_type(Parser& p) {
  ParserSnapshot snap = checkpoint(p);
  // The trial moves one token and builds no types, so a plain restore is enough to undo it,
  // including the fatal slot emptied here.
  p.fatal = FatalErrorSlot{};
  bump(p);
  bool result = is_start_of_type(p, false);
  restore(p, snap);
  return result;
}

// The postfixes after the primary type `type` that began at `start`: `T[]`, `T[K]`, `T!`, `T?`.
// Only on the line of the type: `string\n[]` ends the type after `string`.
TSType parse_type_postfixes(Parser& p, uint32_t start, TSType type) {
  // Each round wraps the type built so far and keeps the same `start`, so `T[][K]` is an indexed
  // access whose object is the array `T[]`.
  while (!has_fatal(p) && !p.token.is_on_new_line) {
    switch (cur_kind(p)) {
      case K::LBrack: {
        bump(p);
        // What follows the bracket chooses the node: a type gives `T[K]`, anything else must be
        // the `]` of `T[]`.
        if (is_start_of_type(p, false)) {
          TSType index = parse_ts_type(p);
          expect(p, K::RBrack);
          auto* n = new_node<TSIndexedAccessType>(p, span_from(p, start));
          n->object_type = type;
          n->index_type = index;
          type = TSType(TSType::TSIndexedAccessType, n);
        } else {
          expect(p, K::RBrack);
          auto* n = new_node<TSArrayType>(p, span_from(p, start));
          n->element_type = type;
          type = TSType(TSType::TSArrayType, n);
        }
        continue;
      }
      case K::Bang: {
        bump(p);
        auto* n = new_node<TSNonNullableType>(p, span_from(p, start));
        n->postfix = true;
        n->type_annotation = type;
        type = TSType(TSType::TSNonNullableType, n);
        continue;
      }
      case K::Question: {
        // `A extends B ? C : D`: a `?` before a type belongs to a conditional.
        if (next_starts_type(p)) return type;
        // Only a `?` with no type after it gets here, as in `A?,`. In `A extends B ? C : D` the
        // check above has returned `B` and left the `?` unread.
        bump(p);
        auto* n = new_node<TSNullableType>(p, span_from(p, start));
        n->postfix = true;
        n->type_annotation = type;
        type = TSType(TSType::TSNullableType, n);
        continue;
      }
      default:
        return type;
    }
  }
  return type;
}

}  // namespace

void discard_speculation(Parser& p, ParserSnapshot& snapshot, const SpeculationMark& mark, uint32_t start) {
  restore(p, snapshot);
  // What the attempt noted about literals goes with it; the ordinary parse notes it again.
  if (!p.cover_initialized_names.empty()) {
    // Entries are ordered by source position, so cutting from `start` onward removes just those of
    // the attempt. Earlier ones belong to code outside it and stay.
    p.cover_initialized_names.erase(p.cover_initialized_names.lower_bound(start), p.cover_initialized_names.end());
  }
  if (!p.trailing_commas.empty()) p.trailing_commas.erase(p.trailing_commas.lower_bound(start), p.trailing_commas.end());
  // Nodes made during the attempt lie in the memory released here, so a caller must not use any of
  // them afterwards.
  release_speculation(p, mark);
}

[[gnu::hot]] TSType parse_ts_type(Parser& p) {
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_ts_type(p); });
  DepthGuard guard(p);
  uint32_t start = cur_start(p);
  TSType type;
  if (kSimpleTypeStart.has(cur_kind(p))) {
    // Most types are one name or keyword, and few go on with `&` or `|`: the primary type is read
    // here, at the depth and in the context the operator level gives it, and the levels above it
    // are entered only for an operator that follows.
    {
      // This level and the cleared flag below mirror parse_ts_type_operator. Without them a type
      // read here would count differently towards the depth limit, or inherit the flag inside its
      // type arguments.
      DepthGuard operator_level(p);
      CtxSave save(p);
      p.set_ctx(kCtxNoConditionalTypes, false);
      type = at(p, K::Ident) ? parse_type_reference(p) : parse_primary_type(p);
      if (kTypePostfixStart.has(cur_kind(p))) type = parse_type_postfixes(p, start, type);
    }
    // `&` has to be tried before `|` to keep its tighter binding. `A & B | C` first becomes the
    // intersection `A & B`, which then enters the union as its first member.
    if (at(p, K::Amp)) {
      type = marked_types_rest<TSIntersectionType, TSType::TSIntersectionType, K::Amp, parse_ts_type_operator>(
          p, start, type);
    }
    if (at(p, K::Pipe)) {
      type = marked_types_rest<TSUnionType, TSType::TSUnionType, K::Pipe, parse_intersection_type>(p, start, type);
    }
  } else {
    // The function and constructor types begin with none of those tokens.
    switch (cur_kind(p)) {
      case K::LAngle:
      case K::New:
        // Returned without the `extends` test below, because the return type has already taken any
        // conditional: in `() => A extends B ? C : D` the whole conditional is the return type.
        return parse_function_or_constructor_type(p);
      case K::Abstract:
        // Without `new` behind it, `abstract` goes on as an ordinary type name.
        if (peek(p).kind == K::New) return parse_function_or_constructor_type(p);
        break;
      case K::LParen:
        if (is_function_type_start(p)) return parse_function_or_constructor_type(p);
        break;
      default:
        break;
    }
    type = parse_union_type(p);
  }
  // Under the flag an `extends` is left to the caller that set it, and one on a new line does not
  // continue the type.
  if (p.has_ctx(kCtxNoConditionalTypes) || !at(p, K::Extends) || p.token.is_on_new_line) return type;
  return parse_conditional_rest(p, start, type);
}

[[gnu::hot]] TSType parse_intersection_type(Parser& p) {
  return parse_marked_types<TSIntersectionType, TSType::TSIntersectionType, K::Amp, parse_ts_type_operator>(p);
}

[[gnu::hot]] TSType parse_ts_type_operator(Parser& p) {
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_ts_type_operator(p); });
  DepthGuard guard(p);
  uint32_t start = cur_start(p);
  TokenKind k = cur_kind(p);
  if (k == K::KeyOf || k == K::Unique || k == K::Readonly) {
    Span keyword = cur_span(p);
    bump(p);
    // The operand is read at this same level, postfixes included but not `&` or `|`: `keyof A[]`
    // applies to the array, while `keyof A | B` is a union whose first member is `keyof A`.
    TSType operand = parse_ts_type_operator(p);
    // `readonly string[]` passes because its operand is the array. `readonly string` is reported
    // at the keyword, and its node is built all the same.
    if (k == K::Readonly && operand.tag != TSType::TSArrayType && operand.tag != TSType::TSTupleType) {
      push_error_kind(p, EK::ReadonlyTypeModifier, keyword);
    }
    auto* n = new_node<TSTypeOperator>(p, span_from(p, start));
    n->operator_ = k == K::KeyOf   ? TSTypeOperatorKind::KeyOf
                   : k == K::Unique ? TSTypeOperatorKind::Unique
                                    : TSTypeOperatorKind::Readonly;
    n->type_annotation = operand;
    return TSType(TSType::TSTypeOperator, n);
  }
  // Must come before the flag is cleared below, since parse_infer_type reads the caller's setting
  // to decide what an `extends` means.
  if (k == K::Infer) return parse_infer_type(p);

  CtxSave save(p);
  // Whatever the primary type or a postfix encloses may hold a conditional again, as in `A extends
  // (B extends C ? D : E) ? X : Y`.
  p.set_ctx(kCtxNoConditionalTypes, false);
  TSType type = parse_primary_type(p);
  return parse_type_postfixes(p, start, type);
}

[[gnu::hot]] TSType parse_primary_type(Parser& p) {
  TokenKind k = cur_kind(p);
  switch (k) {
    case K::Any:
    case K::Boolean:
    case K::Never:
    case K::Number:
    case K::Object:
    case K::String:
    case K::Symbol:
    case K::Undefined:
    case K::Unknown:
    case K::BigInt:
    case K::Null: {
      // `string.x` is a qualified name that begins with the keyword.
      if (next_may_begin_with(p, '.') && peek(p).kind == K::Dot) return parse_type_reference(p);
      Span span = cur_span(p);
      bump(p);
      return keyword_type(p, k, span);
    }
    case K::True:
    case K::False:
    case K::Decimal:
    case K::Float:
    case K::Binary:
    case K::Octal:
    case K::Hex:
    case K::PositiveExponential:
    case K::NegativeExponential:
    case K::DecimalBigInt:
    case K::BinaryBigInt:
    case K::OctalBigInt:
    case K::HexBigInt:
    case K::Str:
      return parse_literal_type(p);
    case K::Minus:
      if (is_numeric_kind(peek(p).kind)) return parse_negative_number_type(p);
      return parse_type_reference(p);
    case K::NoSubstitutionTemplate: {
      TemplateLiteral t = parse_template_literal(p, false);
      auto* literal = arena_new<TemplateLiteral>(p.arena, t);
      auto* n = new_node<TSLiteralType>(p, t.span);
      n->literal = TSLiteralTypeValue(TSLiteralTypeValue::TemplateLiteral, literal);
      return TSType(TSType::TSLiteralType, n);
    }
    case K::TemplateHead:
      return parse_template_literal_type(p);
    case K::Bang:
      return parse_prefix_non_nullable(p);
    case K::Question:
      return parse_prefix_question(p);
    case K::Import:
      return TSType(TSType::TSImportType, parse_import_type(p));
    case K::Typeof:
      return parse_type_query(p);
    case K::Void: {
      Span span = cur_span(p);
      bump(p);
      return keyword_node<TSVoidKeyword>(p, TSType::TSVoidKeyword, span);
    }
    case K::This: {
      Span span = cur_span(p);
      bump(p);
      auto* this_type = new_node<TSThisType>(p, span);
      // `is` has to be on the same line; otherwise `this` is complete as a type. The predicate
      // reuses the node just made as its subject.
      if (at(p, K::Is) && !p.token.is_on_new_line) {
        return finish_predicate(p, span.start, TSTypePredicateSubject(TSTypePredicateSubject::This, this_type),
                                false);
      }
      return TSType(TSType::TSThisType, this_type);
    }
    case K::Asserts: {
      Token next = peek(p);
      // `asserts x` needs the name on the same line. Otherwise `asserts` is read as a type name,
      // which also covers `asserts.T`.
      if (!next.is_on_new_line && is_name_kind(next.kind)) return parse_asserts_predicate(p);
      return parse_type_reference(p);
    }
    case K::LBrack:
      return parse_tuple_type(p);
    case K::LCurly:
      // Both forms may begin with `{ [`, so `{ [K in T]: U }` has to be told from an index
      // signature such as `{ [key: string]: U }` before either parser consumes anything.
      return is_mapped_type_start(p) ? parse_mapped_type(p) : parse_type_literal(p);
    case K::LParen:
      return parse_parenthesized_type(p);
    default:
      return parse_type_reference(p);
  }
}

bool is_start_of_type(Parser& p, bool in_parameter_position) {
  TokenKind k = cur_kind(p);
  switch (k) {
    case K::Ident:
    case K::Import:
    case K::New:
    case K::This:
    case K::Typeof:
    case K::Void:
    case K::True:
    case K::False:
    case K::Null:
    case K::Amp:
    case K::Bang:
    case K::Dot3:
    case K::LAngle:
    case K::LBrack:
    case K::LCurly:
    case K::Pipe:
    case K::Question:
    case K::Star:
    case K::NoSubstitutionTemplate:
    case K::TemplateHead:
      return true;
    case K::Function:
      return !in_parameter_position;
    case K::LParen: {
      if (in_parameter_position) return false;
      // Judged by the one token after the parenthesis, without parsing further, so a true result
      // does not promise that a whole type follows.
      TokenKind next = peek(p).kind;
      return next == K::RParen || next == K::Dot3 || next == K::LBrack || next == K::LCurly || next == K::Ident ||
             next == K::PrivateIdentifier || kind_in(next, 39, 87);
    }
    case K::Minus:
      return !in_parameter_position && is_numeric_kind(peek(p).kind);
    default:
      return kind_in(k, 39, 87) || is_literal_kind(k);
  }
}

TSType parse_type_or_predicate(Parser& p) {
  // The first-letter test spares most names the cost of a peek. For `x is T` the subject is then
  // read here, before parse_ts_type could take `x` as a type reference.
  if (is_name_kind(cur_kind(p)) && next_may_begin_with(p, 'i')) {
    Token next = peek(p);
    if (next.kind == K::Is && !next.is_on_new_line) {
      uint32_t start = cur_start(p);
      TSTypePredicateSubject subject = parse_predicate_subject(p);
      return finish_predicate(p, start, subject, false);
    }
  }
  return parse_ts_type(p);
}

TSTypeAnnotation* parse_ts_return_type_annotation(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // :
  TSType type;
  {
    CtxSave save(p);
    // A return annotation does not inherit the flag from an enclosing `extends` clause, so it may
    // itself be a conditional type.
    p.set_ctx(kCtxNoConditionalTypes, false);
    type = parse_type_or_predicate(p);
  }
  return annotation_of(p, span_from(p, start), type);
}

[[gnu::hot]] TSEntityName parse_qualified_name_rest(Parser& p, TSEntityName name, uint32_t start) {
  // `A.B.C` nests to the left: `A.B` is built first and becomes the left side of the node for `C`.
  // The fatal test ends the loop after a failed name.
  while (at(p, K::Dot) && !has_fatal(p)) {
    bump(p);
    // The node is created before its right side is read, so its span is empty at first and is set
    // once the name's end is known.
    auto* q = new_node<TSQualifiedName>(p, Span{start, start});
    q->left = name;
    q->right = parse_identifier_name(p);
    q->span = span_from(p, start);
    name = TSEntityName(TSEntityName::TSQualifiedName, q);
  }
  return name;
}

[[gnu::hot]] TSEntityName parse_type_name(Parser& p) { return type_name(p); }

TSTypeAssertion* parse_ts_type_assertion(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // <
  TSType type = parse_ts_type(p);
  expect(p, K::RAngle);
  // The operand is a single unary expression, so in `<T>a + b` the assertion covers `a` alone.
  Expression operand = parse_simple_unary_expression(p, cur_start(p));
  Span span = span_from(p, start);
  FileExtension ext = p.source_type.extension;
  if (ext == FileExtension::Mts || ext == FileExtension::Cts) push_error_kind(p, EK::ReservedAngleAssertion, span);
  auto* n = new_node<TSTypeAssertion>(p, span);
  n->type_annotation = type;
  n->expression = operand;
  return n;
}

void parse_ts_implements_list(Parser& p, ArenaVec<TSClassImplements>& list) {
  for (;;) {
    uint32_t start = cur_start(p);
    TSClassImplements item{};
    item.expression = parse_type_name(p);
    item.type_arguments = parse_type_arguments(p);
    // Set last, because the span must reach past the type arguments, whose end is known only now.
    init_node(item, span_from(p, start));
    list.push(item);
    if (has_fatal(p) || !eat(p, K::Comma)) break;
  }
}

}  // namespace zeq
