// Literal tokens, templates, array and object literals (also the cover grammar of patterns),
// property keys and import attributes.
#include <cmath>

#include "base/fatal.h"
#include "parser/errors/parse_error_diagnostic.h"
#include "parser/js/grammar.h"
#include "regular_expression/regular_expression.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

// Handles numeric tokens that parse_literal's short-decimal path does not take. The token kind
// picks both the notation and the conversion: decimal, binary, octal and hex go through
// lex_number_value, which cannot fail here, while the remaining kinds go through lex_float_value,
// which can.
[[gnu::noinline]] Expression parse_number(Parser& p) {
  // A reference to the live token, not a copy, so the kind and value must be read before bump
  // moves the parser on. The span and raw text are taken early for the same reason.
  const Token& t = p.token;
  Span span = cur_span(p);
  // A token's text lies within the source.
  std::string_view raw(p.source.data() + span.start, span.end - span.start);
  double value = 0;
  NumberNotation notation = NumberNotation::Decimal;
  if (t.kind == K::Decimal) [[likely]] {
    value = lex_number_value(p, t);
  } else if (t.kind == K::Binary || t.kind == K::Octal || t.kind == K::Hex) {
    notation = t.kind == K::Binary  ? NumberNotation::Binary
               : t.kind == K::Octal ? NumberNotation::Octal
                                    : NumberNotation::Hex;
    value = lex_number_value(p, t);
  } else {
    // A failed conversion is fatal, but the value is still set to 0 so that the node built below
    // never carries a half-written number.
    if (!lex_float_value(p, t, &value)) {
      record_fatal(p, parse_error(EK::InvalidNumber, span, "invalid float"));
      value = 0;
    }
    if (t.kind == K::Float) {
      notation = NumberNotation::Float;
    } else {
      // Tokens in this branch carry no notation of their own, so the value decides: 1000 is finite
      // and whole and counts as Decimal, while 0.001 or an infinity from an overflowing exponent
      // counts as Float.
      notation = std::isfinite(value) && std::trunc(value) == value ? NumberNotation::Decimal : NumberNotation::Float;
    }
  }
  bump(p);
  auto* n = new_node<NumericLiteral>(p, span);
  n->notation = notation;
  n->raw = ArenaStr(raw);
  n->value = value;
  return mk_expr(Expression::NumericLiteral, n);
}

Expression parse_bigint(Parser& p) {
  // Copied because the token's kind and text are needed by several steps, and bump replaces
  // p.token.
  Token t = p.token;
  Span span = cur_span(p);
  std::string_view raw = span_text(p, span);
  // Callers must have checked the token kind already. The raw text keeps its n suffix, so 0x1Fn is
  // stored in raw as written, while the digits come from lex_bigint_value.
  ZEQ_ASSERT(!raw.empty() && raw.back() == 'n', "big integer literal without n");
  BigIntNotation notation = BigIntNotation::Decimal;
  switch (t.kind) {
    case K::BinaryBigInt: notation = BigIntNotation::Binary; break;
    case K::OctalBigInt: notation = BigIntNotation::Octal; break;
    case K::HexBigInt: notation = BigIntNotation::Hex; break;
    default: break;
  }
  ArenaStr value = lex_bigint_value(p, t);
  bump(p);
  auto* n = new_node<BigIntLiteral>(p, span);
  n->notation = notation;
  n->value = value;
  n->raw = ArenaStr(raw);
  return mk_expr(Expression::BigIntLiteral, n);
}

// CR LF -> LF, then lone CR -> LF.
ArenaStr normalize_line_ends(Parser& p, std::string_view text) {
  // Text without a carriage return is returned as a view of the input, with no allocation. The
  // result therefore lives only as long as the text passed in.
  if (text.find('\r') == std::string_view::npos) return ArenaStr(text);
  // Each input byte yields at most one output byte, so the input length is enough capacity.
  StringBuilder b = StringBuilder::with_capacity(p.arena, text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      // Skipping the LF of a pair makes CR LF produce one line end instead of two. For a CR LF CR
      // b the loop emits a, LF, LF, b.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      b.push_byte('\n');
    } else {
      b.push_byte(c);
    }
  }
  return b.finish();
}

}  // namespace

TemplateElement parse_template_element(Parser& p, bool tagged) {
  Token t = p.token;
  // The closing delimiter is one byte for a final backtick and two for the dollar sign and brace
  // that open a substitution. With the one-byte opener, a head token of abc at offsets 10 to 16
  // gives the text span 11 to 14.
  uint32_t tail_len = (t.kind == K::NoSubstitutionTemplate || t.kind == K::TemplateTail) ? 1 : 2;
  uint32_t text_start = t.start + 1;
  // The offsets are unsigned, so the subtraction is guarded against wrapping. If the delimiters
  // would still overlap in a cut-off token, the next step clamps the span to empty.
  uint32_t text_end = t.end >= tail_len ? t.end - tail_len : t.end;
  if (text_end < text_start) text_end = text_start;
  Span span{text_start, text_end};
  std::string_view raw_text = span_text(p, span);
  ArenaStr raw(raw_text);
  ArenaStr cooked(raw_text);
  bool has_cooked = true;
  // Without this flag both raw and cooked stay plain slices of the source. With it, cooked comes
  // from the lexer and may be missing, and raw gets its line ends normalized as the language
  // requires for template text.
  if (t.escaped) {
    has_cooked = lex_template_cooked(p, t.start, &cooked);
    raw = normalize_line_ends(p, raw_text);
  }
  bump(p);
  // An invalid escape is an error only in an untagged template. A tagged one is legal and simply
  // leaves cooked absent, so the tag function sees undefined.
  if (!tagged && !has_cooked) push_error_kind(p, EK::BadTemplateEscape, span);
  TemplateElement e{};
  init_node(e, span);
  e.tail = t.kind == K::NoSubstitutionTemplate || t.kind == K::TemplateTail;
  e.has_lone_surrogates = t.lone_surrogates;
  e.raw = raw;
  // Absent, not an empty text with no address: the printer and the tree comparison tell the two
  // apart by the optional alone.
  if (has_cooked) e.cooked = cooked;
  return e;
}

namespace {

ArrayLiteralElement parse_array_element(Parser& p) {
  // The comma is not consumed here: the elision only borrows its span, and the loop in
  // parse_array_literal eats it as the separator. So [,a] gives an elision and then a, while [a,]
  // gives just one element.
  if (at(p, K::Comma)) {
    return mk<ArrayLiteralElement>(ArrayLiteralElement::Elision, new_node<Elision>(p, cur_span(p)));
  }
  if (at(p, K::Dot3)) return mk<ArrayLiteralElement>(ArrayLiteralElement::SpreadElement, parse_spread_element(p));
  return widen<ArrayLiteralElement>(parse_assignment_expression(p, true));
}

// Whether the current token could be an identifier reference here.
bool could_be_identifier_reference(const Parser& p, TokenKind k) {
  // The numeric bounds tie this test to the order of the TokenKind enumerators, and
  // parse_identifier_reference uses the same range. Reordering the enumerators means changing both
  // places.
  if (k == K::Ident || kind_in(k, 39, 87)) return true;
  if (k == K::Yield) return !p.has_ctx(kCtxYield);
  if (k == K::Await) return !p.has_ctx(kCtxAwait);
  return false;
}

ObjectLiteralElement parse_object_member(Parser& p) {
  uint32_t start = cur_start(p);
  if (at(p, K::Dot3)) return mk<ObjectLiteralElement>(ObjectLiteralElement::SpreadElement, parse_spread_element(p));
  // Modifiers are read before the kind of member is known and judged afterwards: accessors and
  // plain properties accept none, methods accept async alone.
  ModifierList modifiers = parse_modifiers(p, false, false);

  // get and set are contextual. When modifier_follows says no, the word falls through and is
  // parsed as an ordinary key, as in {get: 1}.
  if ((at(p, K::Get) || at(p, K::Set)) && modifier_follows(p)) {
    bool is_get = at(p, K::Get);
    bump(p);
    PropertyKeyResult key = parse_property_key(p);
    ModifierList none{};
    // The key is already consumed, so the function node starts after it, while the Property node
    // starts at the member's first token.
    Function* f = parse_function(p, cur_start(p), nullptr, false, false, p.prev_token_end, kFnObjectMethod,
                                 ParameterListKind::MethodParameters, none);
    if (is_get) {
      check_getter_params(p, *f);
    } else {
      check_setter_params(p, *f);
    }
    report_modifiers(p, modifiers, ModifierSet::none(), EK::ModifierNotAllowed, true);
    auto* n = new_node<Property>(p, span_from(p, start));
    n->kind = is_get ? PropertyKind::Get : PropertyKind::Set;
    n->method = false;
    n->shorthand = false;
    n->computed = key.computed;
    n->key = key.key;
    n->value = mk_expr(Expression::FunctionExpression, f);
    return mk<ObjectLiteralElement>(ObjectLiteralElement::Property, n);
  }

  bool generator = eat(p, K::Star);
  // The kind and span of the key token are saved now, because parse_property_key consumes it and
  // the shorthand test below still needs them.
  TokenKind key_kind = cur_kind(p);
  bool key_could_be_reference = could_be_identifier_reference(p, key_kind);
  Span key_span = cur_span(p);
  PropertyKeyResult key = parse_property_key(p);

  // With no star and no parenthesis or type parameter list after the key, this cannot be a method.
  // What remains is key: value, the shorthand {a}, or the pattern form {a = 1}.
  if (!generator && !at(p, K::LParen) && !at(p, K::LAngle)) {
    report_modifiers(p, modifiers, ModifierSet::none(), EK::ModifierNotAllowed, true);
    // A key that cannot be a reference, such as the 1 in {1}, skips the shorthand branch and fails
    // at the expected colon instead.
    if (key_could_be_reference && !key.computed && !at(p, K::Colon)) {
      check_reserved_binding_name(p, key_kind, p.ctx, key_span);
      // The cast relies on the test above: a non-computed key whose token could be a reference was
      // built by parse_property_key as an IdentifierName, not as a literal or private name.
      auto* name = as<IdentifierName>(key.key);
      auto* ref = new_node<IdentifierReference>(p, name->span);
      ref->name = name->name;
      if (at(p, K::Eq)) {
        bump(p);
        Expression init = parse_assignment_expression_in(p);
        auto* binding = new_node<IdentifierReference>(p, name->span);
        binding->name = name->name;
        // {a = 1} is valid only if the object turns out to be an assignment pattern. The Property
        // node has no place for the default, so it is kept in this side table under the member's
        // start offset, with its own reference node for the target.
        p.cover_initialized_names[start] = CoverInitializedName{binding, uint8_t(init.tag), init.node, span_from(p, start)};
      }
      auto* n = new_node<Property>(p, span_from(p, start));
      n->kind = PropertyKind::Init;
      n->method = false;
      n->shorthand = true;
      n->computed = false;
      // A shorthand has two separate nodes with the same name and span: the key as a property name
      // and the value as a reference to the variable.
      n->key = key.key;
      n->value = mk_expr(Expression::IdentifierReference, ref);
      return mk<ObjectLiteralElement>(ObjectLiteralElement::Property, n);
    }
    expect(p, K::Colon);
    Expression value = parse_assignment_expression(p, true);  // the object literal has set In
    auto* n = new_node<Property>(p, span_from(p, start));
    n->kind = PropertyKind::Init;
    n->method = false;
    n->shorthand = false;
    n->computed = key.computed;
    n->key = key.key;
    n->value = value;
    return mk<ObjectLiteralElement>(ObjectLiteralElement::Property, n);
  }

  // Reaching this point means a star, a parenthesis or an angle bracket was seen, so the member is
  // a method. The same parse_function call covers async, generator and plain methods.
  report_modifiers(p, modifiers, ModifierSet::of({ModifierKind::Async}), EK::ModifierNotAllowed, true);
  bool is_async = modifiers.contains(ModifierKind::Async);
  ModifierList none{};
  Function* f = parse_function(p, cur_start(p), nullptr, is_async, generator, p.prev_token_end, kFnObjectMethod,
                               ParameterListKind::MethodParameters, none);
  auto* n = new_node<Property>(p, span_from(p, start));
  n->kind = PropertyKind::Init;
  n->method = true;
  n->shorthand = false;
  n->computed = key.computed;
  n->key = key.key;
  n->value = mk_expr(Expression::FunctionExpression, f);
  return mk<ObjectLiteralElement>(ObjectLiteralElement::Property, n);
}

}  // namespace

[[gnu::hot]] StringLiteral* parse_string_literal_node(Parser& p) {
  Span span = cur_span(p);
  auto* n = new_node<StringLiteral>(p, span);
  n->has_lone_surrogates = p.token.lone_surrogates;
  // A token's text lies within the source; without escapes, the value is the text inside the
  // quotes (the lexer decodes the others).
  std::string_view raw(p.source.data() + span.start, span.end - span.start);
  // The size test keeps substr in range for a token too short to hold both quotes. For a five-byte
  // token 'abc' the value is the three bytes from index 1, and raw keeps the quotes.
  n->value = ArenaStr(!p.token.escaped && raw.size() >= 2 ? raw.substr(1, raw.size() - 2) : cur_text(p));
  n->raw = ArenaStr(raw);
  bump(p);
  return n;
}

namespace {

// Booleans, null, big integers and the error: out of line, so that the numbers' and strings'
// paths keep a small frame.
[[gnu::noinline]] Expression parse_other_literal(Parser& p, TokenKind k) {
  Span span = cur_span(p);
  if (k == K::True || k == K::False) {
    bump(p);
    auto* n = new_node<BooleanLiteral>(p, span);
    n->value = k == K::True;
    return mk_expr(Expression::BooleanLiteral, n);
  }
  if (k == K::Null) {
    bump(p);
    return mk_expr(Expression::NullLiteral, new_node<NullLiteral>(p, span));
  }
  // These kinds must match the ones parse_bigint expects, since it asserts on the n suffix.
  // Anything left after this test is reported and answered with a placeholder, so callers always
  // get an expression.
  if (kind_in(k, 156, 159)) return parse_bigint(p);
  report_unexpected(p);
  return placeholder_expression(p);
}

}  // namespace

// Short decimal integers are most of the literals: their node is filled before the token is
// consumed, so that only it lives across the lexer's call.
[[gnu::hot]] Expression parse_literal(Parser& p) {
  const Token& t = p.token;
  const TokenKind k = t.kind;
  if (is_short_decimal(t)) [[likely]] {
    auto* n = new_node<NumericLiteral>(p, cur_span(p));
    n->notation = NumberNotation::Decimal;
    n->raw = ArenaStr(std::string_view(p.source.data() + t.start, t.end - t.start));
    n->value = lex_number_value(p, t);
    bump(p);
    return mk_expr(Expression::NumericLiteral, n);
  }
  if (kind_in(k, 149, 155)) return parse_number(p);
  if (k == K::Str) return mk_expr(Expression::StringLiteral, parse_string_literal_node(p));
  return parse_other_literal(p, k);
}

namespace {

// The pattern tree of a literal, or null with the validator's diagnostic recorded.
const Pattern* validate_regexp_literal(Parser& p, const RegExpRead& r) {
  // Turns a slice into its source offset by pointer subtraction. This holds only while the pattern
  // and flags texts point into the source buffer, and it lets the validator's positions refer to
  // the whole file.
  auto offset = [&](ArenaStr text) { return uint32_t(text.ptr - p.source.data()); };
  regular_expression::RegExpLiteralResult v = regular_expression::parse_regexp_literal(
      p.arena, r.pattern, offset(r.pattern), r.flags_text.view(), offset(r.flags_text));
  if (v.pattern == nullptr) push_error(p, prebuilt_error(std::move(v.error)));
  return v.pattern;
}

}  // namespace

Expression parse_regexp_literal(Parser& p) {
  uint32_t start = cur_start(p);
  RegExpRead r = lex_read_regexp(p);
  // No regular expression token can be relied on after a lexer error, so the result is a node with
  // an empty span and no pattern. The tokens are not consumed here.
  if (lex_error_count(p) != 0) {
    report_unexpected(p);
    auto* n = new_node<RegExpLiteral>(p, Span{0, 0});
    return mk_expr(Expression::RegExpLiteral, n);
  }
  Span span = cur_span(p);
  bump(p);
  // The parsed pattern is null both when validation is switched off and when it failed. Only the
  // recorded diagnostic tells the two apart.
  const Pattern* parsed = p.options.validate_regexp_patterns ? validate_regexp_literal(p, r) : nullptr;
  // u = 16, v = 128
  if ((r.flags & 16) && (r.flags & 128)) push_error_kind(p, EK::RegExpUnicodeAndSets, span);
  auto* n = new_node<RegExpLiteral>(p, span_from(p, start));
  n->pattern = r.pattern;
  n->parsed_pattern = parsed;
  n->flags = RegExpFlags{r.flags};
  n->raw = ArenaStr(span_text(p, span));
  return mk_expr(Expression::RegExpLiteral, n);
}

// Text pieces and expressions alternate, so a complete literal has one more quasi than it has
// expressions: a, x, b, y, c gives three quasis and two expressions. A broken literal can end
// without its last quasi.
TemplateLiteral parse_template_literal(Parser& p, bool tagged) {
  uint32_t start = cur_start(p);
  TemplateLiteral t{};
  t.quasis = ArenaVec<TemplateElement>(p.arena);
  t.expressions = ArenaVec<Expression>(p.arena);
  if (at(p, K::NoSubstitutionTemplate)) {
    t.quasis.push(parse_template_element(p, tagged));
  } else {
    t.quasis.push(parse_template_element(p, tagged));
    for (;;) {
      {
        CtxSave save(p);
        p.set_ctx(kCtxIn, true);
        t.expressions.push(parse_expression(p));
      }
      if (has_fatal(p)) break;
      // The closing brace was read as an ordinary token. The lexer has to read again from it as
      // template text, which gives the middle or tail token tested next.
      if (at(p, K::RCurly)) lex_template_continuation(p);
      if (at(p, K::TemplateMiddle)) {
        t.quasis.push(parse_template_element(p, tagged));
        continue;
      }
      if (at(p, K::TemplateTail)) {
        t.quasis.push(parse_template_element(p, tagged));
        break;
      }
      // Reached when the expression is not followed by a closing brace. The loop must end here, as
      // there is no further piece to read.
      expect(p, K::TemplateTail);
      break;
    }
  }
  init_node(t, span_from(p, start));
  return t;
}

[[gnu::hot]] Expression parse_array_literal(Parser& p) {
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  bump(p);
  SlotList<ArrayLiteralElement> elements(p);
  {
    CtxSave save(p);
    // Inside the brackets the in operator is allowed again, even where the surrounding code
    // forbids it, such as the head of a for loop. CtxSave puts the outer setting back at the end
    // of the block.
    p.set_ctx(kCtxIn, true);
    while (!at(p, K::RBrack) && !at(p, K::Eof) && !at(p, K::Undetermined) && !has_fatal(p)) {
      ArrayLiteralElement e = parse_array_element(p);
      bool was_spread = e.tag == ArrayLiteralElement::SpreadElement;
      elements.push(e);
      if (at(p, K::RBrack) || at(p, K::Eof) || at(p, K::Undetermined) || has_fatal(p)) break;
      if (!at(p, K::Comma)) {
        record_fatal(p, expected_separator_error(",", "]", to_str(cur_kind(p)), cur_span(p), open));
        break;
      }
      Span comma = cur_span(p);
      bump(p);
      // [...a,] is a valid array but not a valid pattern, because a rest element cannot be
      // followed by a comma. The comma's span is kept under the literal's start offset: for this
      // text at offset 0, entry 0 holds 5 to 6.
      if (at(p, K::RBrack) && was_spread) p.trailing_commas[start] = comma;
    }
  }
  expect(p, K::RBrack);
  auto* n = new_node<ArrayExpression>(p, span_from(p, start));
  n->elements = elements.finish();
  return mk_expr(Expression::ArrayExpression, n);
}

[[gnu::hot]] Expression parse_object_literal(Parser& p) {
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  bump(p);
  SlotList<ObjectLiteralElement> properties(p);
  {
    CtxSave save(p);
    p.set_ctx(kCtxIn, true);
    // End of input, an undetermined token and a fatal error all stop the loop, so broken input
    // cannot keep it running. The closing brace is then checked once, after the loop.
    while (!at(p, K::RCurly) && !at(p, K::Eof) && !at(p, K::Undetermined) && !has_fatal(p)) {
      ObjectLiteralElement e = parse_object_member(p);
      bool was_spread = e.tag == ObjectLiteralElement::SpreadElement;
      properties.push(e);
      if (at(p, K::RCurly) || at(p, K::Eof) || at(p, K::Undetermined) || has_fatal(p)) break;
      if (!at(p, K::Comma)) {
        record_fatal(p, expected_separator_error(",", "}", to_str(cur_kind(p)), cur_span(p), open));
        break;
      }
      Span comma = cur_span(p);
      bump(p);
      // As in arrays, a comma after a final spread is legal in an object but not in a pattern, so
      // it is only noted here.
      if (at(p, K::RCurly) && was_spread) p.trailing_commas[start] = comma;
    }
  }
  expect(p, K::RCurly);
  auto* n = new_node<ObjectExpression>(p, span_from(p, start));
  n->properties = properties.finish();
  return mk_expr(Expression::ObjectExpression, n);
}

[[gnu::hot]] PropertyKeyResult parse_property_key(Parser& p) {
  TokenKind k = cur_kind(p);
  // Only this form sets computed to true, which callers use to rule out the shorthand and to tell
  // [a] from a.
  if (k == K::LBrack) {
    bump(p);
    Expression e = parse_assignment_expression_in(p);
    expect(p, K::RBrack);
    return PropertyKeyResult{widen<PropertyKey>(e), true};
  }
  if (is_literal_kind(k)) return PropertyKeyResult{widen<PropertyKey>(parse_literal(p)), false};
  // A private name is not allowed as an object key, but the error is not fatal: the key node is
  // still built so that the rest of the member can be parsed.
  if (k == K::PrivateIdentifier) {
    PrivateIdentifier name = parse_private_name(p);
    push_error(p, parse_error(EK::PrivateNameInPropertyName, name.span, name.name.text));
    auto* n = arena_new<PrivateIdentifier>(p.arena, name);
    return PropertyKeyResult{mk<PropertyKey>(PropertyKey::PrivateIdentifier, n), false};
  }
  IdentifierName name = parse_identifier_name(p);
  // The name is returned by value, and PropertyKey holds a pointer, so it is copied into the arena
  // to outlive this call.
  auto* n = arena_new<IdentifierName>(p.arena, name);
  return PropertyKeyResult{mk<PropertyKey>(PropertyKey::IdentifierName, n), false};
}

SpreadElement* parse_spread_element(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);
  // The argument is a single assignment expression, so it stops at a comma: in [...a, b] only a is
  // spread.
  Expression argument = parse_assignment_expression_in(p);
  auto* n = new_node<SpreadElement>(p, span_from(p, start));
  n->argument = argument;
  return n;
}

ImportAttribute parse_import_attribute(Parser& p) {
  uint32_t start = cur_start(p);
  ImportAttribute a = blank_value<ImportAttribute>();
  a.value = StringLiteral{};
  if (at(p, K::Str)) {
    StringLiteral* s = parse_string_literal_node(p);
    a.key.tag = AttributeKey::StringLiteral;
    // The attribute stores its key and value inline, so the string node's contents are copied out
    // of the arena node.
    a.key.string_literal = *s;
  } else {
    a.key.tag = AttributeKey::IdentifierName;
    a.key.identifier_name = parse_identifier_name(p);
  }
  expect(p, K::Colon);
  // Attribute values must be string literals. Anything else is fatal, and the key read so far is
  // dropped in favour of a placeholder.
  if (!at(p, K::Str)) {
    record_fatal_kind(p, EK::ImportAttributeNotString, cur_span(p));
    return placeholder_import_attribute(p);
  }
  a.value = *parse_string_literal_node(p);
  init_node(a, span_from(p, start));
  return a;
}

}  // namespace zeq
