// Members of object types and interfaces (property, method, accessor, call and construct
// signatures) and index signatures, which classes share.
#include "parser/ts/type_internal.h"

namespace zeq {

using EK = ParseErrorKind;
using MK = ModifierKind;

namespace {

// Call, construct, method and accessor signatures all read their parameters through here, so they
// share one list kind. A `this` parameter comes back in `this_param`, apart from `params`, and
// each caller decides whether it is allowed.
FormalParameterList parse_signature_parameters(Parser& p) {
  return parse_formal_parameters(p, kFnExpression, ParameterListKind::SignatureParameters);
}

// Null means that no return type was written, which callers store as it is.
TSTypeAnnotation* parse_optional_return_type(Parser& p) {
  return at(p, K::Colon) ? parse_ts_return_type_annotation(p) : nullptr;
}

// `(...): R` or `new (...): R`, each with optional type parameters.
TSTypeElement parse_ts_signature_member(Parser& p, bool construct) {
  uint32_t start = cur_start(p);
  if (construct) bump(p);  // new
  TSTypeParameterDeclaration* type_parameters =
      at(p, K::LAngle) ? parse_ts_type_parameters(p, false).declaration : nullptr;
  FormalParameterList params = parse_signature_parameters(p);
  // The construct node built below has no `this` parameter set, so this one is reported at its own
  // span and dropped. A call signature keeps it.
  if (construct && params.this_param) push_error_kind(p, EK::ConstructorThisParameter, params.this_param->span);
  TSTypeAnnotation* return_type = parse_optional_return_type(p);
  // Read before the node is made, so that a `,` or `;` ending the member falls inside its span.
  parse_type_member_separator(p);
  if (construct) {
    auto* n = new_node<TSConstructSignatureDeclaration>(p, span_from(p, start));
    n->type_parameters = type_parameters;
    n->params = params.params;
    n->return_type = return_type;
    return TSTypeElement(TSTypeElement::TSConstructSignatureDeclaration, n);
  }
  auto* n = new_node<TSCallSignatureDeclaration>(p, span_from(p, start));
  n->type_parameters = type_parameters;
  n->this_parameter = params.this_param;
  n->params = params.params;
  n->return_type = return_type;
  return TSTypeElement(TSTypeElement::TSCallSignatureDeclaration, n);
}

// After `get` or `set`: the key, the parameters and the return type, with the accessor checks.
TSTypeElement parse_accessor_signature(Parser& p, uint32_t start, TSMethodKind kind) {
  PropertyKeyResult key = parse_property_key(p);
  FormalParameterList list = parse_signature_parameters(p);
  TSTypeAnnotation* return_type = parse_optional_return_type(p);
  parse_type_member_separator(p);
  const FormalParameters& params = *list.params;
  if (list.this_param) push_error_kind(p, EK::AccessorThisParameter, list.this_param->span);
  // A rest parameter counts as one and `this` is not counted. `set x(a, ...b)` gives 2 and gets
  // both the rest and the count error; `set x(...b)` gives 1 and gets only the rest error.
  uint32_t count = params.parameters.size() + (params.rest ? 1 : 0);
  if (kind == TSMethodKind::Set) {
    if (return_type) push_error_kind(p, EK::SetterReturnType, return_type->span);
    if (params.rest) push_error_kind(p, EK::SetterRestParameter, params.rest->span);
    if (count == 1) {
      // A count of 1 can come from `rest` alone, as in `set x(...a)`. The list is then empty and
      // index 0 must not be read.
      if (!params.parameters.empty() && params.parameters[0].optional) {
        push_error_kind(p, EK::SetterOptionalParameter, params.parameters[0].span);
      }
    } else {
      ParseErrorRecord r = parse_error(EK::SetterParameterCount, params.span);
      // The flag tells `set x(a, b)` from `set x()`, since both reach this branch with the same
      // error kind.
      if (count > 0) r.flags |= kParseErrorFlagHasParameters;
      push_error(p, r);
    }
  } else if (count > 0) {
    push_error_kind(p, EK::GetterParameters, params.span);
  }
  // Accessors use the same node type as methods and differ by `kind`. It is built even after the
  // errors above, so a faulty accessor still appears in the tree.
  auto* n = new_node<TSMethodSignature>(p, span_from(p, start));
  n->key = key.key;
  n->this_parameter = list.this_param;
  n->params = list.params;
  n->return_type = return_type;
  n->computed = key.computed;
  n->optional = false;
  n->kind = kind;
  return TSTypeElement(TSTypeElement::TSMethodSignature, n);
}

// `get x` / `set x`: the keyword followed by a key.
bool is_accessor_signature_start(Parser& p) {
  // Without a key after it, the word is itself the member's name: `get: T`, `get?: T` and `get():
  // T` return false, while `get x(): T` and `get [k](): T` return true.
  if (!at(p, K::Get) && !at(p, K::Set)) return false;
  TokenKind next = peek(p).kind;
  return is_name_kind(next) || next == K::PrivateIdentifier || next == K::LBrack || is_literal_kind(next);
}

TSTypeElement parse_type_member(Parser& p) {
  uint32_t start = cur_start(p);
  if (at(p, K::New)) {
    // `new` opens a construct signature only before `<` or `(`. In `new: T` or `new?: T` it falls
    // through and is read as an ordinary property name.
    TokenKind next = peek(p).kind;
    if (next == K::LAngle || next == K::LParen) return parse_ts_signature_member(p, true);
  }
  if (at(p, K::LParen) || at(p, K::LAngle)) return parse_ts_signature_member(p, false);

  ModifierList modifiers = parse_type_modifiers(p);
  // A `[` may open an index signature, `[k: string]: T`, or a computed key, `[k]: T`. This must be
  // settled before parse_property_key, which would take the bracket as a key.
  if (at(p, K::LBrack) && is_index_signature_start(p)) {
    check_modifiers_allowed(modifiers, ModifierSite::TypeIndexSignature, p.errors);
    return TSTypeElement(TSTypeElement::TSIndexSignature, parse_ts_index_signature(p, start, modifiers));
  }
  check_modifiers_allowed(modifiers, ModifierSite::PropertySignature, p.errors);
  if (is_accessor_signature_start(p)) {
    TSMethodKind kind = at(p, K::Get) ? TSMethodKind::Get : TSMethodKind::Set;
    bump(p);
    return parse_accessor_signature(p, start, kind);
  }
  PropertyKeyResult key = parse_property_key(p);
  bool optional = eat(p, K::Question);
  // Only the token after the key and its `?` separates a method from a property, so `m?(): T`
  // lands here. The modifiers were checked against the property rules above and are now checked
  // again against those for other members.
  if (at(p, K::LParen) || at(p, K::LAngle)) {
    check_modifiers_allowed(modifiers, ModifierSite::OtherTypeMember, p.errors);
    TSTypeParameterDeclaration* type_parameters =
        at(p, K::LAngle) ? parse_ts_type_parameters(p, false).declaration : nullptr;
    FormalParameterList params = parse_signature_parameters(p);
    TSTypeAnnotation* return_type = parse_optional_return_type(p);
    parse_type_member_separator(p);
    auto* n = new_node<TSMethodSignature>(p, span_from(p, start));
    n->key = key.key;
    n->type_parameters = type_parameters;
    n->this_parameter = params.this_param;
    n->params = params.params;
    n->return_type = return_type;
    n->computed = key.computed;
    n->optional = optional;
    n->kind = TSMethodKind::Method;
    return TSTypeElement(TSTypeElement::TSMethodSignature, n);
  }
  // A property without an annotation gets a null type. Outside TypeScript a `:` is not read here
  // and is left to the separator check.
  TSTypeAnnotation* type = p.is_ts && at(p, K::Colon) ? parse_type_annotation(p) : nullptr;
  parse_type_member_separator(p);
  auto* n = new_node<TSPropertySignature>(p, span_from(p, start));
  n->computed = key.computed;
  n->optional = optional;
  n->readonly = modifiers.contains(MK::Readonly);
  n->key = key.key;
  n->type_annotation = type;
  return TSTypeElement(TSTypeElement::TSPropertySignature, n);
}

// `k: K` inside `[...]`.
TSIndexSignatureParameter parse_index_signature_parameter(Parser& p) {
  uint32_t start = cur_start(p);
  // Must come before the name is read, because it looks at the current token's kind and span.
  check_reserved_binding_name(p, cur_kind(p), p.ctx, cur_span(p));
  IdentifierName name = parse_identifier_name(p);
  // The `?` in `[k?: K]` is reported and skipped, so that the type after it is still read.
  if (at(p, K::Question)) {
    push_error_kind(p, EK::OptionalIndexSignatureParameter, cur_span(p));
    bump(p);
  }
  TSIndexSignatureParameter param{};
  // When this is the only parameter, check_index_signature_parameter_type follows its
  // `type_annotation` without a null test, so every path out of here has to supply one.
  if (!p.is_ts || !at(p, K::Colon)) {
    if (p.is_ts) report_unexpected(p);
    param = placeholder_index_signature(p)->parameter;
    return param;
  }
  TSTypeAnnotation* type = parse_type_annotation(p);
  init_node(param, span_from(p, start));
  param.name = name.name;
  param.type_annotation = type;
  return param;
}

// The one parameter's type must be a type that can index: not one of these keywords, not a literal.
void check_index_signature_parameter_type(Parser& p, const TSIndexSignatureParameter& param) {
  TSType type = param.type_annotation->type_annotation;
  // Only the outermost tag is looked at: `[k: boolean]` is reported, but a union or a type
  // reference falls to the default and passes. A literal has its own error, placed on the literal
  // inside the type node.
  switch (type.tag) {
    case TSType::TSBigIntKeyword:
    case TSType::TSBooleanKeyword:
    case TSType::TSIntrinsicKeyword:
    case TSType::TSNeverKeyword:
    case TSType::TSNullKeyword:
    case TSType::TSObjectKeyword:
    case TSType::TSThisType:
    case TSType::TSUndefinedKeyword:
    case TSType::TSUnknownKeyword:
    case TSType::TSVoidKeyword:
      push_error_kind(p, EK::IndexSignatureParameterType, slot_span(type));
      break;
    case TSType::TSLiteralType:
      push_error_kind(p, EK::IndexSignatureLiteralType, slot_span(type.as<TSLiteralType>()->literal));
      break;
    default:
      break;
  }
}

}  // namespace

// Collects modifiers until a token is not one or turns out to be the member's name. That token
// stays current for the caller to read as the key.
ModifierList parse_type_modifiers(Parser& p) {
  ModifierList list{};
  for (;;) {
    if (has_fatal(p)) break;
    MK kind = modifier_kind_from_token(uint8_t(cur_kind(p)));
    if (kind == MK::None) break;
    bool take;
    // `const` is a modifier only when a name follows on the same line; in `const: T` it is the
    // name.
    if (kind == MK::Const) {
      Token next = peek(p);
      take = !next.is_on_new_line && is_name_kind(next.kind);
    } else {
      // A second `static` is a name.
      take = !(kind == MK::Static && list.contains(MK::Static)) && modifier_follows(p);
    }
    if (!take) break;
    uint32_t start = cur_start(p);
    advance_keyword(p);
    add_modifier(list, kind, start, p.errors);
  }
  return list;
}

void parse_type_member_separator(Parser& p) {
  // Type members may end in a comma; anything else is judged by check_semicolon, as for
  // statements.
  if (eat(p, K::Comma)) return;
  check_semicolon(p);
}

// `{}` gives an empty list. The loop also stops at the end of input and after a fatal error, and
// the span of the `{` is kept for the error about a missing `}`.
[[gnu::hot]] TypeMembers parse_type_members(Parser& p) {
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  expect(p, K::LCurly);
  SlotList<TSTypeElement> members(p);
  while (!at(p, K::RCurly) && !at(p, K::Eof) && !has_fatal(p)) members.push(parse_type_member(p));
  expect_closing(p, K::RCurly, open);
  return TypeMembers{span_from(p, start), members.finish()};
}

// Expects the current token to be `[` and scans ahead without moving the parser. `[k: string]` and
// `[k, j: T]` return true, the second so that the parameter count error can be given; `[k]` and
// `[a.b]` return false and are read as computed keys.
bool is_index_signature_start(Parser& p) {
  TokenScan s(p);
  s.next();  // [
  TokenKind k = s.kind();
  // After the name: `:` or `,`, or `?` before `:`, `,` or `]`.
  auto name_ends_parameter = [&s]() {
    TokenKind after = s.kind();
    if (after == K::Colon || after == K::Comma) return true;
    if (after != K::Question) return false;
    s.next();
    after = s.kind();
    return after == K::Colon || after == K::Comma || after == K::RBrack;
  };
  // `[...` is taken as an index signature at once, since a computed key cannot begin with a
  // spread.
  if (k == K::Dot3) return true;
  if (is_modifier_kind(k)) {
    s.next();
    TokenKind after = s.kind();
    // A modifier word is either a modifier before the name, as in `[readonly k: T]`, or the name
    // itself, as in `[readonly: T]`.
    return after == K::Ident || after == K::Await || kind_in(after, 39, 88) || name_ends_parameter();
  }
  if (k == K::Ident || k == K::Await || k == K::Yield || kind_in(k, 39, 87)) {
    s.next();
    return name_ends_parameter();
  }
  return false;
}

// `start` comes from the caller so that the span takes in the modifiers already read. Checking
// whether they are allowed is left to the caller too, as parse_type_member does.
TSIndexSignature* parse_ts_index_signature(Parser& p, uint32_t start, const ModifierList& modifiers) {
  Span open = cur_span(p);
  expect(p, K::LBrack);
  TSIndexSignatureParameter first{};
  uint32_t count = 0;
  if (at(p, K::RBrack) || at(p, K::Eof) || has_fatal(p)) {
    first = placeholder_index_signature(p)->parameter;
  } else {
    for (;;) {
      TSIndexSignatureParameter param = parse_index_signature_parameter(p);
      // Only the first parameter is kept. Later ones are parsed to get past them, and `count` then
      // brings the error below.
      if (count++ == 0) first = param;
      if (at(p, K::Comma)) {
        Span comma = cur_span(p);
        bump(p);
        // `[k: K,]` leaves `count` at 1, so it gets the trailing comma error but not the count
        // error.
        if (at(p, K::RBrack)) {
          ParseErrorRecord r = parse_error(EK::TrailingCommaInList, comma, "Index signature declarations");
          push_error(p, r);
          break;
        }
        if (has_fatal(p)) break;
        continue;
      }
      if (!at(p, K::RBrack)) {
        record_fatal(p, expected_separator_error(",", "]", to_str(cur_kind(p)), cur_span(p), open));
      }
      break;
    }
  }
  expect(p, K::RBrack);
  // `[]` leaves `count` at 0 and its placeholder parameter is not type-checked; it gets the count
  // error, as two or more parameters do.
  if (count == 1) {
    check_index_signature_parameter_type(p, first);
  } else {
    push_error_kind(p, EK::IndexSignatureParameterCount, span_from(p, start));
  }
  if (p.is_ts && !at(p, K::Colon)) {
    record_fatal_kind(p, EK::IndexSignatureWithoutType, span_from(p, start));
    return placeholder_index_signature(p);
  }
  // After the check above, a missing `:` is possible only outside TypeScript, where the
  // placeholder's annotation is used.
  TSTypeAnnotation* type = at(p, K::Colon) ? parse_type_annotation(p) : placeholder_index_signature(p)->type_annotation;
  parse_type_member_separator(p);
  auto* n = new_node<TSIndexSignature>(p, span_from(p, start));
  n->readonly = modifiers.contains(MK::Readonly);
  n->static_ = modifiers.contains(MK::Static);
  n->parameter = first;
  n->type_annotation = type;
  return n;
}

}  // namespace zeq
