// Type parameter lists `<T extends U = V>` and type argument lists `<A, B>`: after type names,
// after heritage and `typeof` names, and (speculatively) after expressions.
#include "parser/ts/type_internal.h"

namespace zeq {

using EK = ParseErrorKind;
using MK = ModifierKind;

namespace {

// Names no declared type may take.
constexpr std::string_view kReservedTypeNames[] = {"any",    "unknown", "never",  "number",    "bigint", "boolean",
                                                   "string", "symbol",  "object", "undefined", "void"};

// The modifiers a type parameter does not allow, each reported in source order: `in` and `out`
// belong to classes, interfaces and type aliases, every other one to no type parameter.
void check_type_parameter_modifiers(Parser& p, const ModifierList& modifiers, bool allow_in_out) {
  // A modifier outside this set is reported but stays in the list, so the caller still builds a
  // parameter from `<public T>`.
  ModifierSet allowed = allow_in_out ? ModifierSet::of({MK::Const, MK::In, MK::Out}) : ModifierSet::of({MK::Const});
  ModifierSet bad = modifiers.present.minus(allowed);
  if (bad.empty()) return;
  while (!bad.empty()) {
    // The earliest one left (a type parameter holds only a few).
    MK next = MK::None;
    // Picks the smallest start among the kinds still in `bad`. The set is tested first, so
    // `starts` is read only for modifiers that were written. With `<public in T>` where `in` is
    // not allowed either, the first pass yields `public` and the second `in`.
    for (uint32_t k = 0; k < kModifierKindCount; ++k) {
      if (bad.contains(MK(k)) && (next == MK::None || modifiers.starts[k] < modifiers.starts[uint8_t(next)])) {
        next = MK(k);
      }
    }
    // The reported kind must leave the set, as the outer loop ends only when `bad` is empty.
    bad = bad.without(next);
    EK kind = next == MK::In || next == MK::Out ? EK::VarianceModifierPlacement : EK::ModifierOnTypeParameter;
    push_error(p, modifier_error(kind, next, modifiers.starts[uint8_t(next)]));
  }
}

// The order is fixed: modifiers, name, `extends` constraint, `=` default. A clause that is not
// written leaves its type absent, and a modifier or reserved name error does not stop the parse.
TSTypeParameter parse_ts_type_parameter(Parser& p, bool allow_in_out) {
  uint32_t start = cur_start(p);
  ModifierList modifiers = parse_type_modifiers(p);
  check_type_parameter_modifiers(p, modifiers, allow_in_out);
  BindingIdentifier* name = parse_binding_identifier(p);
  check_reserved_type_name(p, *name, "Type parameter");
  TSType constraint = TSType::absent();
  if (eat(p, K::Extends)) constraint = parse_ts_type(p);
  TSType default_type = TSType::absent();
  if (eat(p, K::Eq)) default_type = parse_ts_type(p);
  TSTypeParameter param{};
  init_node(param, span_from(p, start));
  param.in = modifiers.contains(MK::In);
  param.out = modifiers.contains(MK::Out);
  param.const_ = modifiers.contains(MK::Const);
  param.name = *name;
  param.constraint = constraint;
  param.default_ = default_type;
  return param;
}

// At `<` (or a token that re-reads as one): `<A, B>` with its closing `>`.
TSTypeParameterInstantiation* parse_type_argument_list(Parser& p) {
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  bump(p);  // <
  ArenaVec<TSType> params = parse_type_list(p, open);
  // One `>` closes one list. The token is not re-read as a longer one here, so in `A<B<C>>` the
  // inner list takes the first `>` and leaves the second for the outer list.
  expect(p, K::RAngle);
  auto* n = new_node<TSTypeParameterInstantiation>(p, span_from(p, start));
  n->params = params;
  if (params.empty()) push_error_kind(p, EK::EmptyTypeArguments, n->span);
  return n;
}

// After `f<T>` in an expression: whether the token that follows makes the list type arguments
// (`f<T>(x)`, `f<T>;`) rather than the `<` a comparison (`a < b > c`).
bool type_arguments_may_precede(Parser& p) {
  TokenKind k = cur_kind(p);
  switch (k) {
    // These four settle the question before the line break test, so a `-` on the next line still
    // gives a comparison: `a < b > -c`.
    case K::LAngle:
    case K::Minus:
    case K::Plus:
    case K::RAngle:
      return false;
    case K::LParen:
    case K::NoSubstitutionTemplate:
    case K::TemplateHead:
      return true;
    default:
      break;
  }
  // Beyond the tokens settled above, a line break after the `>` is enough to accept the list. The
  // cases below therefore concern only a token on the same line.
  if (p.token.is_on_new_line) return true;
  switch (k) {
    // Each of these can begin an operand, so the `>` before it must be the operator: `a < b >
    // this`.
    case K::Class:
    case K::Function:
    case K::New:
    case K::Super:
    case K::This:
    case K::True:
    case K::False:
    case K::Null:
    case K::LBrack:
    case K::LCurly:
    case K::SlashEq:
      return false;
    case K::Import: {
      // `import.meta`, `import(x)` and `import<` begin an expression and so make the `>` an
      // operator; any other `import` leaves the list standing.
      TokenKind next = peek(p).kind;
      return next != K::Dot && next != K::LAngle && next != K::LParen;
    }
    // `in` reads as the binary operator after the list in every context (`f<T> in o`).
    case K::In:
    case K::Instanceof:
    case K::Amp:
    case K::Caret:
    case K::Eq2:
    case K::Eq3:
    case K::GtEq:
    case K::LtEq:
    case K::Neq:
    case K::Neq2:
    case K::Percent:
    case K::Pipe:
    case K::ShiftLeft:
    case K::ShiftRight:
    case K::ShiftRight3:
    case K::Slash:
    case K::Star:
    case K::Star2:
      return true;
    // Prefix operators and other beginnings of an operand, which again make the `>` a comparison:
    // `a < b > !c`.
    case K::Await:
    case K::Delete:
    case K::Typeof:
    case K::Void:
    case K::Private:
    case K::Yield:
    case K::Bang:
    case K::Minus2:
    case K::Plus2:
    case K::Tilde:
    case K::At:
      return false;
    default:
      break;
  }
  if (is_literal_kind(k)) return false;
  if (kind_in(k, 39, 87)) return true;
  // A plain name on the same line is an operand, as in `a < b > c`. What is left, such as `)` or
  // `;`, cannot begin one, so the list is accepted.
  return k != K::Ident;
}

}  // namespace

TypeParameterList parse_ts_type_parameters(Parser& p, bool allow_in_out) {
  // Outside TypeScript, or without a `<`, nothing is consumed and the declaration is null, so a
  // caller need not test for the list first.
  if (!p.is_ts || !at(p, K::LAngle)) return TypeParameterList{nullptr, false};
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  bump(p);  // <
  ArenaVec<TSTypeParameter> params(p.arena);
  bool trailing_comma = false;
  if (!at(p, K::RAngle) && !at(p, K::Eof)) {
    for (;;) {
      params.push(parse_ts_type_parameter(p, allow_in_out));
      if (!expect_separator(p, K::Comma, K::RAngle, open)) break;
      // The comma is already consumed here, so a `>` means `<T,>`. The node has no place for this,
      // which is why the flag is returned beside it.
      if (at(p, K::RAngle)) {
        trailing_comma = true;
        break;
      }
    }
  }
  expect(p, K::RAngle);
  auto* n = new_node<TSTypeParameterDeclaration>(p, span_from(p, start));
  n->params = params;
  if (params.empty()) push_error_kind(p, EK::EmptyTypeParameters, n->span);
  return TypeParameterList{n, trailing_comma};
}

// Reports `<T>` in .mts and .cts files only. `<T, U>` and `<T extends X>` pass, while a default
// alone, as in `<T = X>`, does not exempt the parameter.
void check_reserved_arrow_type_parameters(Parser& p, TSTypeParameterDeclaration* params) {
  FileExtension ext = p.source_type.extension;
  if (ext != FileExtension::Mts && ext != FileExtension::Cts) return;
  if (params->params.size() != 1 || params->params[0].constraint.is_present()) return;
  push_error_kind(p, EK::ReservedArrowTypeParameter, params->params[0].name.span);
}

[[gnu::hot]] ArenaVec<TSType> parse_type_list(Parser& p, Span open) {
  SlotList<TSType> types(p);
  if (!at(p, K::RAngle) && !at(p, K::Eof)) {
    for (;;) {
      types.push(parse_ts_type(p));
      if (!expect_separator(p, K::Comma, K::RAngle, open)) break;
      if (at(p, K::RAngle)) break;
    }
  }
  return types.finish();
}

TSTypeParameterInstantiation* parse_type_reference_arguments_at_angle(Parser& p) {
  // The re-read splits a longer token such as `<<`, so that `A<<T>() => void>` opens its list with
  // the first `<`.
  if (!relex_left_angle(p)) return nullptr;
  return parse_type_argument_list(p);
}

TSTypeParameterInstantiation* parse_type_arguments(Parser& p) {
  if (!at_left_angle_form(p) || !relex_left_angle(p)) return nullptr;
  TSTypeParameterInstantiation* args = parse_type_argument_list(p);
  // The list is parsed in full before the error, so in JavaScript the parser continues after the
  // closing `>` and the error covers the whole list.
  if (!p.is_ts) push_error_kind(p, EK::TypeArgumentsInJavaScript, args->span);
  return args;
}

TSTypeParameterInstantiation* try_parse_type_arguments_in_expression(Parser& p) {
  if (!at(p, K::LAngle) && !at(p, K::ShiftLeft)) return nullptr;
  uint32_t start = cur_start(p);
  ParserSnapshot snap = checkpoint(p);
  SpeculationMark mark = speculation_mark(p);
  // The slot is emptied so that has_fatal below speaks of this attempt alone. An earlier fatal
  // error is kept in `snap` and put back on success as well as on failure.
  p.fatal = FatalErrorSlot{};
  if (!relex_left_angle(p)) {
    discard_speculation(p, snap, mark, start);
    return nullptr;
  }
  Span open = cur_span(p);
  bump(p);  // <
  ArenaVec<TSType> params = parse_type_list(p, open);
  bool fails = false;
  if (!has_fatal(p) && at(p, K::RAngle)) {
    // The closing token is re-read at its longest to tell `>` from `>=` and the shifts. For `a < b
    // >> c` the `>>` is undone, the first `>` closes the list, and the second makes
    // type_arguments_may_precede refuse it.
    ParserSnapshot at_close = checkpoint(p);
    relex_right_angle(p);
    switch (cur_kind(p)) {
      case K::GtEq:
        fails = true;  // `a < b >= c`
        break;
      case K::ShiftRight:
      case K::ShiftRight3:
        restore(p, at_close);  // the list ends at the first `>`
        break;
      default:
        break;  // `>>=` and `>>>=` fail below
    }
  }
  // A list that stopped at anything but `>`, as in `a < b;`, fails here, and the fatal error this
  // records sends the attempt to the rewind below.
  if (!fails) expect(p, K::RAngle);
  if (fails || has_fatal(p) || !type_arguments_may_precede(p)) {
    discard_speculation(p, snap, mark, start);
    return nullptr;
  }
  auto* n = new_node<TSTypeParameterInstantiation>(p, span_from(p, start));
  n->params = params;
  if (params.empty()) push_error_kind(p, EK::EmptyTypeArguments, n->span);
  p.fatal = snap.fatal;
  drop_checkpoint(p, snap);
  return n;
}

void check_lowercase_type_name(Parser& p, const BindingIdentifier& name, std::string_view what) {
  // The comparison is exact, so `string` is reported and `String` is not.
  std::string_view text = name.name.view();
  for (std::string_view reserved : kReservedTypeNames) {
    if (text == reserved) {
      push_error(p, parse_error(EK::ReservedTypeName, name.span, what, text));
      return;
    }
  }
}

}  // namespace zeq
