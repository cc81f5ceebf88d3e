/*
 * Folds enum member initializers into numbers or strings and stores them by member symbol.
 * `evaluate_enum` walks one body in source order; `evaluate_constant` picks a helper by expression
 * kind, and the helpers call back into it for their operands. References read
 * `s.enum_member_values`, the table that `record_value` fills, so a member sees just the values
 * stored before it. An empty outcome means not foldable and makes the enclosing expression empty
 * too. The second half turns strings into numbers for the unary operators, following the
 * ECMAScript grammar.
 */
#include "semantic/enum_evaluation.h"

#include <charconv>
#include <cmath>

#include "ecmascript/number_text.h"

namespace zeq {

namespace {

using Outcome = EnumOutcome;

std::string text_of(const Outcome& o) { return o.is_string() ? o.string : convert_number_to_string(o.number); }

// The JavaScript value as a number: ToNumber for strings.
double number_of(const Outcome& o) { return o.is_number() ? o.number : string_to_number(o.string); }

// The cast keeps the 32 bits that `to_int32` yields, so -1 becomes 4294967295.
uint32_t to_uint32(double value) { return uint32_t(to_int32(value)); }

// ECMAScript exponentiation: C `pow` but for the cases where the two differ (a NaN exponent,
// and a base of ±1 raised to an infinity).
double exponentiate(double base, double exponent) {
  if (std::isnan(exponent)) return std::nan("");
  if (std::isinf(exponent) && std::fabs(base) == 1) return std::nan("");
  return std::pow(base, exponent);
}

// Empty when the symbol has no recorded value: a member still to be evaluated, one that did not
// fold, or a symbol that is no enum member.
Outcome stored_value(const Scoping& s, SymbolId symbol) {
  const EnumMemberValue* v = s.enum_member_values.find(symbol);
  if (v == nullptr) return {};
  if (v->kind == EnumMemberValueKind::String) return Outcome::of(std::string(v->string.view()));
  return Outcome::of(v->number);
}

// Tries, in order, the other bodies of the same enum, the resolved reference, a lookup from the
// current body, and the two global constants. The first symbol found decides, even when it has no
// value. With `enum E { A = 1 } enum E { B = A }`, A is found in the first body and B becomes 1.
Outcome identifier_value(const Scoping& s, const IdentifierReference& id, const EnumContext& c) {
  if (const ArenaVec<ScopeId>* bodies = s.enum_body_scopes.find(c.enum_symbol)) {
    for (ScopeId body : *bodies) {
      // `evaluate_enum` has already listed the current body; its own names are left to the lookups
      // below.
      if (body == c.body_scope) continue;
      SymbolId member = get_binding(s, body, id.name);
      if (member.is_some()) return stored_value(s, member);
    }
  }
  SymbolId symbol = id.reference_id.is_some() ? get_reference(s, id.reference_id).symbol_id : SymbolId::none();
  if (symbol.is_none()) symbol = find_binding(s, c.body_scope, id.name);
  if (symbol.is_some()) return stored_value(s, symbol);
  // Reached only when the lookups find no symbol of this name, so a member called `NaN` or
  // `Infinity` takes precedence.
  if (id.name.view() == "NaN") return Outcome::of(std::nan(""));
  if (id.name.view() == "Infinity") return Outcome::of(HUGE_VAL);
  return {};
}

// `E.x` and `E["x"]`: a member of another (or the same) enum.
Outcome member_access_value(const Scoping& s, Expression object, const HashedName& name, const EnumContext& c) {
  if (object.tag != Expression::IdentifierReference) return {};
  const IdentifierReference& e = *object.as<IdentifierReference>();
  SymbolId symbol = e.reference_id.is_some() ? get_reference(s, e.reference_id).symbol_id : SymbolId::none();
  if (symbol.is_none()) symbol = find_binding(s, c.body_scope, e.name);
  if (symbol.is_none()) return {};
  return member_value(s, symbol, name);
}

// String operands are converted, so `-"3"` folds to -3. Operators outside the switch give an empty
// outcome.
Outcome unary_value(const Scoping& s, const UnaryExpression& u, const EnumContext& c) {
  Outcome operand = evaluate_constant(s, u.argument, c);
  if (operand.is_none()) return {};
  switch (u.operator_) {
    case UnaryOperator::UnaryPlus: return Outcome::of(number_of(operand));
    case UnaryOperator::UnaryNegation: return Outcome::of(-number_of(operand));
    case UnaryOperator::BitwiseNot: return Outcome::of(double(~to_int32(number_of(operand))));
    default: return {};
  }
}

Outcome binary_value(const Scoping& s, const BinaryExpression& e, const EnumContext& c) {
  using Op = BinaryOperator;
  switch (e.operator_) {
    case Op::Addition:
    case Op::Subtraction:
    case Op::Multiplication:
    case Op::Division:
    case Op::Remainder:
    case Op::Exponential:
    case Op::ShiftLeft:
    case Op::ShiftRight:
    case Op::ShiftRightZeroFill:
    case Op::BitwiseOR:
    case Op::BitwiseXOR:
    case Op::BitwiseAnd: break;
    default: return {};
  }
  Outcome left = evaluate_constant(s, e.left, c);
  if (left.is_none()) return {};
  Outcome right = evaluate_constant(s, e.right, c);
  if (right.is_none()) return {};
  if (e.operator_ == Op::Addition) {
    if (left.is_string() || right.is_string()) return Outcome::of(text_of(left) + text_of(right));
    return Outcome::of(left.number + right.number);
  }
  // The remaining operators fold numbers only: `"6" * 2` stays empty, although the unary `+"6"` is
  // converted.
  if (!left.is_number() || !right.is_number()) return {};
  double l = left.number;
  double r = right.number;
  switch (e.operator_) {
    case Op::Subtraction: return Outcome::of(l - r);
    case Op::Multiplication: return Outcome::of(l * r);
    case Op::Division: return Outcome::of(l / r);
    case Op::Remainder: return Outcome::of(std::fmod(l, r));
    case Op::Exponential: return Outcome::of(exponentiate(l, r));
    // Shift counts are taken modulo 32; the left operand of << is shifted as unsigned bits.
    case Op::ShiftLeft: return Outcome::of(double(int32_t(to_uint32(l) << (to_uint32(r) & 31))));
    // The left side is signed here, so the sign is kept: -8 >> 1 is -4. A count of 33 shifts by 1.
    case Op::ShiftRight: return Outcome::of(double(to_int32(l) >> (to_uint32(r) & 31)));
    case Op::ShiftRightZeroFill: return Outcome::of(double(to_uint32(l) >> (to_uint32(r) & 31)));
    case Op::BitwiseOR: return Outcome::of(double(to_int32(l) | to_int32(r)));
    case Op::BitwiseXOR: return Outcome::of(double(to_int32(l) ^ to_int32(r)));
    case Op::BitwiseAnd: return Outcome::of(double(to_int32(l) & to_int32(r)));
    default: return {};
  }
}

// Text pieces and substitutions alternate, starting with a piece, so `a${1}b` becomes "a" + "1" +
// "b". One substitution that does not fold makes the whole template empty.
Outcome template_value(const Scoping& s, const TemplateLiteral& t, const EnumContext& c) {
  std::string text;
  for (uint32_t i = 0; i < t.quasis.size(); ++i) {
    const TemplateElement& q = t.quasis[i];
    text += q.cooked ? q.cooked->view() : q.raw.view();
    if (i >= t.expressions.size()) continue;
    Outcome part = evaluate_constant(s, t.expressions[i], c);
    if (part.is_none()) return {};
    text += text_of(part);
  }
  return Outcome::of(std::move(text));
}

void record_value(Scoping& s, SymbolId member, const Outcome& value) {
  EnumMemberValue v;
  if (value.is_string()) {
    v.kind = EnumMemberValueKind::String;
    // The outcome owns its characters and does not outlive the evaluation, so the text is copied
    // into the arena for the table's entry to refer to.
    v.string = arena_copy_str(s.cell->arena, value.string);
  } else {
    v.kind = EnumMemberValueKind::Number;
    v.number = value.number;
  }
  s.enum_member_values.insert(member, v);
}

}  // namespace

EnumOutcome evaluate_constant(const Scoping& s, Expression e, const EnumContext& c) {
  switch (e.tag) {
    case Expression::NumericLiteral: return Outcome::of(e.as<NumericLiteral>()->value);
    case Expression::StringLiteral: return Outcome::of(std::string(e.as<StringLiteral>()->value.view()));
    case Expression::TemplateLiteral: return template_value(s, *e.as<TemplateLiteral>(), c);
    case Expression::ParenthesizedExpression: return evaluate_constant(s, e.as<ParenthesizedExpression>()->expression, c);
    case Expression::UnaryExpression: return unary_value(s, *e.as<UnaryExpression>(), c);
    case Expression::BinaryExpression: return binary_value(s, *e.as<BinaryExpression>(), c);
    case Expression::IdentifierReference: return identifier_value(s, *e.as<IdentifierReference>(), c);
    case Expression::DotMemberExpression: {
      const DotMemberExpression& m = *e.as<DotMemberExpression>();
      return member_access_value(s, m.object, m.property.name, c);
    }
    case Expression::BracketMemberExpression: {
      const BracketMemberExpression& m = *e.as<BracketMemberExpression>();
      if (m.expression.tag != Expression::StringLiteral) return {};
      return member_access_value(s, m.object, HashedName::make(m.expression.as<StringLiteral>()->value), c);
    }
    default: return {};
  }
}

EnumOutcome member_value(const Scoping& s, SymbolId enum_symbol, const HashedName& name) {
  const ArenaVec<ScopeId>* bodies = s.enum_body_scopes.find(enum_symbol);
  if (bodies == nullptr) return {};
  for (ScopeId body : *bodies) {
    SymbolId member = get_binding(s, body, name);
    if (member.is_some()) return stored_value(s, member);
  }
  return {};
}

void evaluate_enum(Scoping& s, const TSEnumDeclaration& declaration) {
  SymbolId symbol = declaration.id.symbol_id;
  ScopeId body = declaration.body.scope_id;
  bool inserted = false;
  // Merged declarations share one symbol, so their bodies gather in one list. The body is added
  // before the members are evaluated so that `E.A` can be resolved inside E itself.
  ArenaVec<ScopeId>& bodies = s.enum_body_scopes.get_or_insert(symbol, ArenaVec<ScopeId>(s.cell->arena), &inserted);
  bodies.push_back(body);
  if (declaration.const_) s.const_enum_symbols.insert(symbol);
  EnumContext context{symbol, body};
  // One below zero, so a first member without an initializer gets 0; `A, B = 5, C` gives 0, 5 and
  // 6.
  Outcome previous = Outcome::of(-1.0);
  for (const TSEnumMember& m : declaration.body.members) {
    Outcome value;
    if (m.initializer.is_present()) {
      value = evaluate_constant(s, m.initializer, context);
    } else if (previous.is_number()) {
      value = Outcome::of(previous.number + 1);
    }
    // A member named by a template string is not recorded, but its value still feeds the next
    // member through `previous`.
    if (!value.is_none() && m.id.tag != TSEnumMemberName::TemplateString) {
      HashedName name = m.id.tag == TSEnumMemberName::Identifier ? m.id.as<IdentifierName>()->name
                                                                   : HashedName::make(m.id.as<StringLiteral>()->value);
      SymbolId member = get_binding(s, body, name);
      if (member.is_some()) record_value(s, member, value);
    }
    // An empty or string value is carried over too and ends the counting: in `A = "x", B, C = 2,
    // D`, B has no value and D is 3.
    previous = std::move(value);
  }
}

// ---------------------------------------------------------------- ToNumber of a string

namespace {

// The length of the JavaScript white space or line terminator at `text[i]`, or 0.
size_t white_space_length(std::string_view text, size_t i) {
  unsigned char c = uint8_t(text[i]);
  if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ') return 1;
  if (c < 0x80) return 0;
  uint32_t cp = 0;
  // The length of the UTF-8 sequence, read from its lead byte. A stray continuation byte, or a
  // sequence cut off by the end of the text, is not white space.
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  // Keeps the payload bits of the lead byte. For the bytes E2 80 A8, `cp` is 2, then 0x80, then
  // 0x2028, the line separator.
  cp = c & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (uint8_t(text[i + k]) & 0x3F);
  switch (cp) {
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return n;
    default: return cp >= 0x2000 && cp <= 0x200A ? n : 0;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 99 lies above each radix used here, so a character that is no digit at all gives -1, just as '8'
// does in radix 8.
int digit_value(char c, int radix) {
  int v = is_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
  return v < radix ? v : -1;
}

// Digits of radix 2, 8 or 16 after their prefix, rounded as a literal of that radix is.
double radix_integer(std::string_view digits, int radix) {
  if (digits.empty()) return std::nan("");
  // Each digit becomes a fixed group of bits, and these are regrouped by four into hex so that
  // `from_chars` rounds once, however many digits there are. Octal "17" is 001111, padded in front
  // to 00001111, then "0f", which is 15.
  int bits = radix == 2 ? 1 : radix == 8 ? 3 : 4;
  std::string bitstring;
  for (char c : digits) {
    int v = digit_value(c, radix);
    if (v < 0) return std::nan("");
    for (int k = bits - 1; k >= 0; --k) bitstring.push_back(char('0' + ((v >> k) & 1)));
  }
  while (bitstring.size() % 4 != 0) bitstring.insert(bitstring.begin(), '0');
  std::string hex;
  for (size_t i = 0; i < bitstring.size(); i += 4) {
    int v = (bitstring[i] - '0') * 8 + (bitstring[i + 1] - '0') * 4 + (bitstring[i + 2] - '0') * 2 + (bitstring[i + 3] - '0');
    hex.push_back("0123456789abcdef"[v]);
  }
  double value = 0;
  auto r = std::from_chars(hex.data(), hex.data() + hex.size(), value, std::chars_format::hex);
  if (r.ec == std::errc::result_out_of_range) return HUGE_VAL;
  return value;
}

// StrUnsignedDecimalLiteral: digits with an optional fraction and exponent, or "Infinity".
double unsigned_decimal(std::string_view t) {
  if (t == "Infinity") return HUGE_VAL;
  size_t i = 0;
  size_t integer_digits = 0, fraction_digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++integer_digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++fraction_digits;
  }
  // "5." and ".5" pass, a lone "." does not. This also stops "inf" and "nan", which `from_chars`
  // would accept.
  if (integer_digits + fraction_digits == 0) return std::nan("");
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < t.size() && is_digit(t[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return std::nan("");
  }
  if (i != t.size()) return std::nan("");
  double value = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the range of doubles: infinity when the first significant digit stands at or above
    // the units, zero when below.
    size_t e_at = t.find_first_of("eE");
    std::string_view mantissa = t.substr(0, e_at);
    long long exponent = 0;
    if (e_at != std::string_view::npos) {
      std::string_view ex = t.substr(e_at + 1);
      bool negative = !ex.empty() && ex[0] == '-';
      if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) ex.remove_prefix(1);
      // The cap keeps a very long run of exponent digits from overflowing.
      for (char c : ex) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1000000000);
      if (negative) exponent = -exponent;
    }
    size_t point = mantissa.find('.');
    if (point == std::string_view::npos) point = mantissa.size();
    size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return 0.0;
    // The place of the first significant digit relative to the point: "123" gives 3, "0.001" gives
    // -2. The exponent is then added: "1e400" comes to 401 and is infinity, "1e-400" comes to -399
    // and is zero.
    long long magnitude = first < point ? (long long)(point - first) : -(long long)(first - point) + 1;
    return magnitude + exponent > 0 ? HUGE_VAL : 0.0;
  }
  return value;
}

}  // namespace

double string_to_number(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t n = white_space_length(text, start);
    if (n == 0) break;
    start += n;
  }
  size_t end = text.size();
  while (end > start) {
    // Step back over one code point and test it.
    size_t at = end - 1;
    while (at > start && (uint8_t(text[at]) & 0xC0) == 0x80) --at;
    // The white space has to span exactly the bytes stepped over, or the code point stays in the
    // text.
    if (white_space_length(text, at) != end - at) break;
    end = at;
  }
  std::string_view t = text.substr(start, end - start);
  if (t.empty()) return 0;
  // A bare "0x" has no digits and goes to the decimal parser, which rejects it. Prefixed forms
  // take no sign: "-0x10" also ends there and gives NaN.
  if (t.size() > 2 && t[0] == '0') {
    char p = t[1];
    if (p == 'x' || p == 'X') return radix_integer(t.substr(2), 16);
    if (p == 'o' || p == 'O') return radix_integer(t.substr(2), 8);
    if (p == 'b' || p == 'B') return radix_integer(t.substr(2), 2);
  }
  if (t[0] == '+') return unsigned_decimal(t.substr(1));
  if (t[0] == '-') return -unsigned_decimal(t.substr(1));
  return unsigned_decimal(t);
}

}  // namespace zeq
