// Expressions from the comma operator down to unary and update expressions: assignment, yield,
// conditional, binary and logical operators by precedence climbing, `await`, `as`/`satisfies`.
#include "base/fatal.h"
#include "parser/js/grammar.h"
#include "parser/ts/ts.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

// Stands for "no operator" in the precedence table. Read as a number it is higher than any real
// level, so code comparing precedences has to test for it first.
constexpr uint8_t kNoPrec = 0xFF;

// A byte per token kind, every one `fill` to begin with: the operator tables below.
struct TokenBytes {
  // The index is a token kind cast to uint8_t. With 256 entries no such cast can run past the end,
  // so the lookups need no bounds check.
  uint8_t v[256];
};

constexpr TokenBytes token_bytes(uint8_t fill) {
  TokenBytes t{};
  for (auto& b : t.v) b = fill;
  return t;
}

// Declared ahead of their bodies because the assignment level and parse_binary_expression_rest
// call them first. Each continues from an operand that may already have been read.
[[gnu::always_inline]] inline Expression update_expression(Parser& p, uint32_t start);
[[gnu::always_inline]] inline Expression update_postfix(Parser& p, uint32_t expr_start, Expression e,
                                                        AnnotationRange pure);
[[gnu::always_inline]] inline Expression binary_operators(Parser& p, uint8_t min, uint32_t start,
                                                          TokenKind first_kind, Expression left);

constexpr auto kBinaryPrecedence = [] {
  TokenBytes t = token_bytes(kNoPrec);
  t.v[uint8_t(K::Question2)] = 6;
  t.v[uint8_t(K::Pipe2)] = 7;
  t.v[uint8_t(K::Amp2)] = 8;
  t.v[uint8_t(K::Pipe)] = 9;
  t.v[uint8_t(K::Caret)] = 10;
  t.v[uint8_t(K::Amp)] = 11;
  for (K k : {K::Eq2, K::Neq, K::Eq3, K::Neq2}) t.v[uint8_t(k)] = 12;
  for (K k : {K::LAngle, K::RAngle, K::LtEq, K::GtEq, K::Instanceof, K::In, K::As, K::Satisfies}) t.v[uint8_t(k)] = 13;
  for (K k : {K::ShiftLeft, K::ShiftRight, K::ShiftRight3}) t.v[uint8_t(k)] = 14;
  t.v[uint8_t(K::Plus)] = 15;
  t.v[uint8_t(K::Minus)] = 15;
  for (K k : {K::Star, K::Slash, K::Percent}) t.v[uint8_t(k)] = 16;
  t.v[uint8_t(K::Star2)] = 17;
  return t;
}();

// Gives kNoPrec for a token that is no operator. That is a large number, not a low one.
uint8_t precedence_of(TokenKind k) { return kBinaryPrecedence.v[uint8_t(k)]; }

// An operator binds to the operand before it at a level of minimum precedence `min` exactly when
// `min` is below this value: its precedence, one more for the right-associative `**`, 0 for the
// tokens that are no binary operator.
constexpr auto kBindsBelow = [] {
  TokenBytes t = token_bytes(0);
  // The counter is an int because a uint8_t wraps at 255 and would never reach 256.
  for (int k = 0; k < 256; ++k) {
    const uint8_t prec = kBinaryPrecedence.v[k];
    // In `a ** b ** c` the right operand is parsed at minimum 17. As 17 is below 18 it takes the
    // second `**`, which gives `a ** (b ** c)`. In `a - b - c` the right operand is parsed at
    // minimum 15, and 15 is not below 15, so it stops at `b` and the result is `(a - b) - c`.
    if (prec != kNoPrec) t.v[k] = prec == 17 ? 18 : prec;
  }
  return t;
}();

// The same for the token after a one-token operand, where suffixes, `++`/`--` and `>` (which may
// be re-read as a longer operator) always go on.
constexpr auto kOperandGoesOnBelow = [] {
  auto t = kBindsBelow;
  for (int k = 0; k < 256; ++k) {
    // The levels used here run from 1 to 17, so a bound of 0xFF means the operand goes on at each
    // of them.
    if (kCallSuffixStart.v[k]) t.v[k] = 0xFF;
  }
  // `>` can't keep its own bound of 13. In `a < b >> c` the operand `b` is read at minimum 13 and
  // is followed by a `>` token. Stopping there would lose the `>>`, which has precedence 14 and
  // belongs to the right operand. The entry sends such a token on to binary_operators, which
  // re-reads it first.
  for (K k : {K::Plus2, K::Minus2, K::RAngle}) t.v[uint8_t(k)] = 0xFF;
  return t;
}();

// Tokens after an operand that no expression level goes on with.
constexpr TokenSet kEndsOperand = token_set({K::Comma, K::RParen, K::Semicolon, K::RBrack, K::RCurly, K::Colon});

// Operator kinds by token; kNoOperator marks the tokens that are none.
constexpr uint8_t kNoOperator = 0xFF;

constexpr auto kBinaryOperators = [] {
  TokenBytes t = token_bytes(kNoOperator);
  auto set = [&](K k, BinaryOperator op) { t.v[uint8_t(k)] = uint8_t(op); };
  set(K::Eq2, BinaryOperator::Equality);
  set(K::Neq, BinaryOperator::Inequality);
  set(K::Eq3, BinaryOperator::StrictEquality);
  set(K::Neq2, BinaryOperator::StrictInequality);
  set(K::LAngle, BinaryOperator::LessThan);
  set(K::LtEq, BinaryOperator::LessEqualThan);
  set(K::RAngle, BinaryOperator::GreaterThan);
  set(K::GtEq, BinaryOperator::GreaterEqualThan);
  set(K::Plus, BinaryOperator::Addition);
  set(K::Minus, BinaryOperator::Subtraction);
  set(K::Star, BinaryOperator::Multiplication);
  set(K::Slash, BinaryOperator::Division);
  set(K::Percent, BinaryOperator::Remainder);
  set(K::Star2, BinaryOperator::Exponential);
  set(K::ShiftLeft, BinaryOperator::ShiftLeft);
  set(K::ShiftRight, BinaryOperator::ShiftRight);
  set(K::ShiftRight3, BinaryOperator::ShiftRightZeroFill);
  set(K::Pipe, BinaryOperator::BitwiseOR);
  set(K::Caret, BinaryOperator::BitwiseXOR);
  set(K::Amp, BinaryOperator::BitwiseAnd);
  set(K::In, BinaryOperator::In);
  set(K::Instanceof, BinaryOperator::Instanceof);
  return t;
}();

// Reached when a token has a precedence but neither an entry in kBinaryOperators nor its own
// branch in binary_operators, that is, when the two tables have gone out of step.
[[noreturn, gnu::cold]] void unreachable_binary_operator(TokenKind k) {
  std::string msg = "internal error: entered unreachable code: Binary Operator: ";
  msg += to_str(k);
  fatal(msg);
}

inline BinaryOperator binary_operator_from_token(TokenKind k) {
  const uint8_t op = kBinaryOperators.v[uint8_t(k)];
  if (op == kNoOperator) [[unlikely]] unreachable_binary_operator(k);
  return BinaryOperator(op);
}

bool is_logical_token(TokenKind k) { return k == K::Pipe2 || k == K::Amp2 || k == K::Question2; }

// Call this only after is_logical_token has accepted the kind, because the default branch turns
// any other token into Coalesce.
LogicalOperator logical_operator_from_token(TokenKind k) {
  switch (k) {
    case K::Pipe2: return LogicalOperator::Or;
    case K::Amp2: return LogicalOperator::And;
    default: return LogicalOperator::Coalesce;
  }
}

// Holds `=` along with the compound forms. An entry here is what makes assignment_rest treat a
// token as an assignment.
constexpr auto kAssignmentOperators = [] {
  TokenBytes t = token_bytes(kNoOperator);
  auto set = [&](K k, AssignmentOperator op) { t.v[uint8_t(k)] = uint8_t(op); };
  set(K::Eq, AssignmentOperator::Assign);
  set(K::PlusEq, AssignmentOperator::Addition);
  set(K::MinusEq, AssignmentOperator::Subtraction);
  set(K::StarEq, AssignmentOperator::Multiplication);
  set(K::SlashEq, AssignmentOperator::Division);
  set(K::PercentEq, AssignmentOperator::Remainder);
  set(K::Star2Eq, AssignmentOperator::Exponential);
  set(K::ShiftLeftEq, AssignmentOperator::ShiftLeft);
  set(K::ShiftRightEq, AssignmentOperator::ShiftRight);
  set(K::ShiftRight3Eq, AssignmentOperator::ShiftRightZeroFill);
  set(K::PipeEq, AssignmentOperator::BitwiseOR);
  set(K::CaretEq, AssignmentOperator::BitwiseXOR);
  set(K::AmpEq, AssignmentOperator::BitwiseAnd);
  set(K::Pipe2Eq, AssignmentOperator::LogicalOr);
  set(K::Amp2Eq, AssignmentOperator::LogicalAnd);
  set(K::Question2Eq, AssignmentOperator::LogicalNullish);
  return t;
}();

// `*out` is written only when the result is true. On false it keeps whatever it held, which may be
// uninitialised.
bool unary_operator_from_token(TokenKind k, UnaryOperator* out) {
  switch (k) {
    case K::Plus: *out = UnaryOperator::UnaryPlus; return true;
    case K::Minus: *out = UnaryOperator::UnaryNegation; return true;
    case K::Bang: *out = UnaryOperator::LogicalNot; return true;
    case K::Tilde: *out = UnaryOperator::BitwiseNot; return true;
    case K::Typeof: *out = UnaryOperator::Typeof; return true;
    case K::Void: *out = UnaryOperator::Void; return true;
    case K::Delete: *out = UnaryOperator::Delete; return true;
    default: return false;
  }
}

// Indexed by the numeric value of UnaryOperator, so the order must follow the enumerators. The
// texts appear in the error for a unary operator before `**`.
constexpr std::string_view kUnaryTexts[7] = {"+", "-", "!", "~", "typeof", "void", "delete"};

// The annotation is bound only when it finds a function or an arrow. Before any other expression
// it is neither applied nor bound.
void apply_no_side_effects(Parser& p, Expression e, AnnotationRange range) {
  if (range_empty(range)) return;
  if (is_expr(e, Expression::FunctionExpression)) {
    as<Function>(e)->no_side_effects = true;
    bind_no_side_effects(p, range);
  } else if (is_expr(e, Expression::ArrowFunctionExpression)) {
    as<ArrowFunctionExpression>(e)->no_side_effects = true;
    bind_no_side_effects(p, range);
  }
}

// A `yield` outside a generator is reported but still parsed as a yield, so the tokens after it
// are read normally. The current token must be `yield`, whose five characters give the length of
// the error span.
Expression parse_yield_expression(Parser& p) {
  uint32_t start = cur_start(p);
  if (!p.has_ctx(kCtxYield)) {
    push_error(p, parse_error(EK::YieldOutsideGenerator, Span{start, start + 5}));
  }
  bump(p);
  bool delegate = false;
  Expression argument = absent_slot<Expression>();
  // JavaScript allows no line break between `yield` and its operand. With a break, the node has no
  // argument and the next line is left for the caller.
  if (!p.token.is_on_new_line) {
    delegate = eat(p, K::Star);
    TokenKind k = cur_kind(p);
    bool ends = k == K::RBrack || k == K::RCurly || k == K::RParen || k == K::Semicolon || k == K::Colon ||
                k == K::Comma || k == K::Eof;
    // After `yield *` an operand is required, so it is parsed even when an ending token follows,
    // and the missing expression is reported there. A plain `yield` before such a token just stays
    // without an argument.
    if (delegate || !ends) {
      CtxSave save(p);
      // The flag may be unset here, because the error path for a misplaced `yield` comes through
      // as well. Setting it makes a nested `yield` in the argument parse as an expression without
      // a second report.
      p.set_ctx(kCtxYield, true);
      argument = parse_assignment_expression(p, true);
    }
  }
  auto* n = new_node<YieldExpression>(p, span_from(p, start));
  n->delegate = delegate;
  n->argument = argument;
  return mk_expr(Expression::YieldExpression, n);
}

bool is_yield_expression_start(Parser& p) {
  if (!at(p, K::Yield)) return false;
  // Inside a generator `yield` can't be a name. Elsewhere it is one, unless an operand follows on
  // the same line. That case is taken as a misplaced yield, so that parse_yield_expression can
  // report it.
  if (p.has_ctx(kCtxYield)) return true;
  Token next = peek(p);
  return !next.is_on_new_line && can_start_await_operand(next.kind);
}

}  // namespace



// Turns the `in` operator back on for a nested expression, even where the surrounding context has
// switched it off, as the head of a `for` does.
[[gnu::hot]] Expression parse_assignment_expression_in(Parser& p) {
  CtxSave save(p);
  p.set_ctx(kCtxIn, true);
  return parse_assignment_expression(p, true);
}

Expression parse_sequence_expression(Parser& p, uint32_t start, Expression first) {
  SlotList<Expression> list(p);
  list.push(first);
  // `first` is already parsed and the current token should be the comma after it. The loop also
  // stops on a fatal error, since going on would only collect placeholders.
  while (at(p, K::Comma) && !has_fatal(p)) {
    bump(p);
    list.push(parse_assignment_expression(p, true));
  }
  ArenaVec<Expression> expressions = list.finish();
  auto* n = new_node<SequenceExpression>(p, span_from(p, start));
  n->expressions = expressions;
  return mk_expr(Expression::SequenceExpression, n);
}

namespace {

// The assignment level after its conditional-or-lower operand `left`, which began at `start`
// with a `first_kind` token: a simple arrow, an assignment or a conditional.
[[gnu::always_inline]] inline Expression assignment_rest(Parser& p, uint32_t start, TokenKind first_kind,
                                                         Expression left, AnnotationRange nse,
                                                         bool allow_return_type_arrow) {
  // Only a bare name can become a parameter here. Parameter lists in parentheses were tried before
  // the operand was parsed.
  if (at(p, K::Arrow) && is_expr(left, Expression::IdentifierReference)) {
    Expression arrow =
        parse_simple_arrow(p, start, as<IdentifierReference>(left), false, allow_return_type_arrow);
    apply_no_side_effects(p, arrow, nse);
    return arrow;
  }

  if (const uint8_t code = kAssignmentOperators.v[uint8_t(cur_kind(p))]; code != kNoOperator) {
    const AssignmentOperator op = AssignmentOperator(code);
    if (is_expr(left, Expression::ArrayExpression) || is_expr(left, Expression::ObjectExpression)) {
      Span ls = slot_span(left);
      // `[a] = b` is a destructuring pattern but `([a]) = b` is not allowed. The array node itself
      // doesn't show the parentheses, so the first token of the operand has to tell.
      if (first_kind == K::LParen) push_error_kind(p, EK::CannotAssign, Span{start, ls.end});
      // A pattern can only be the target of plain `=`, so `[a] += b` is reported.
      if (op != AssignmentOperator::Assign) push_error_kind(p, EK::InvalidAssignmentTarget, ls);
    }
    AssignmentTarget target = expression_to_assignment_target(p, left);
    bump(p);
    // Recursing at the same level makes assignment right-associative: `a = b = c` becomes `a = (b
    // = c)`.
    Expression right = parse_assignment_expression(p, allow_return_type_arrow);
    auto* n = new_node<AssignmentExpression>(p, span_from(p, start));
    n->operator_ = op;
    n->left = target;
    n->right = right;
    return mk_expr(Expression::AssignmentExpression, n);
  }

  if (!at(p, K::Question)) {
    apply_no_side_effects(p, left, nse);
    return left;
  }
  Expression result = parse_conditional_rest(p, start, left, allow_return_type_arrow);
  apply_no_side_effects(p, result, nse);
  return result;
}

// The two halves of the assignment level: after a one-token operand that some level goes on
// with (`a.b`, `f(x)`, `a + b`, `a = b`) and no annotation comment before it; and every other
// first token (yield, arrows, unary operators, brackets, keywords) or an annotated operand.
[[gnu::hot]] [[gnu::noinline]] Expression assignment_after_plain_operand(Parser& p, uint32_t start, TokenKind first_kind,
                                                           Expression left, bool allow_return_type_arrow) {
  DepthGuard guard(p);
  // The empty range is correct because the caller comes here only when no annotation is pending.
  left = update_postfix(p, start, call_suffixes_from(p, start, left), AnnotationRange{});
  // The same for a call or member chain on it (`f(x);`, `a.b,`).
  if (kEndsOperand.has(cur_kind(p))) return left;
  left = binary_operators(p, 1, start, first_kind, left);
  return assignment_rest(p, start, first_kind, left, AnnotationRange{}, allow_return_type_arrow);
}

[[gnu::hot]] [[gnu::noinline]] Expression assignment_general(Parser& p, bool allow_return_type_arrow) {
  // Must stand before anything is consumed or recorded, because the whole function runs again from
  // its beginning on the new stack.
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return assignment_general(p, allow_return_type_arrow); });
  DepthGuard guard(p);
  if (has_fatal(p)) return placeholder_expression(p);
  // Read before any token is consumed, while the annotation still belongs to the current token. It
  // is applied once the expression it precedes is known.
  AnnotationRange nse = pending_no_side_effects(p);

  if (is_yield_expression_start(p)) return parse_yield_expression(p);

  TokenKind first_kind = cur_kind(p);
  uint32_t start = cur_start(p);
  // These tokens can begin an arrow function: `(a) => b`, `<T>(a) => b`, `async (a) => b`. A
  // failed attempt must leave the parser on the first token, because the ordinary operand is then
  // parsed from there.
  if (first_kind == K::LParen || first_kind == K::LAngle || first_kind == K::Async) {
    Expression arrow;
    if (try_parse_arrow(p, allow_return_type_arrow, &arrow)) {
      apply_no_side_effects(p, arrow, nse);
      return arrow;
    }
    if (first_kind == K::Async && try_parse_async_simple_arrow(p, allow_return_type_arrow, &arrow)) {
      apply_no_side_effects(p, arrow, nse);
      return arrow;
    }
  }
  Expression left = parse_binary_expression_rest(p, 1);
  return assignment_rest(p, start, first_kind, left, nse, allow_return_type_arrow);
}

}  // namespace

// Names and literals are the most common operands: read here, and when the next token continues
// none of the levels (member, call, update, operators, arrow, assignment, conditional) the operand
// is the whole expression, which no annotation before it can mark. A one-token operand nests
// nothing, so the depth is only counted once something goes on.
[[gnu::hot]] Expression parse_assignment_expression(Parser& p, bool allow_return_type_arrow) {
  TokenKind first_kind = cur_kind(p);
  // The tests after the first one turn away the cases that only assignment_general handles: the
  // nesting limit, a fatal error, which yields a placeholder, a nearly full stack and a pending
  // annotation.
  if (kPlainOperandStart.has(first_kind) && p.depth < kMaxNestingDepth && !has_fatal(p) && !stack_low(p) &&
      no_pending_annotations(p)) [[likely]] {
    uint32_t start = cur_start(p);
    Expression left = parse_plain_operand(p, first_kind);
    if (kEndsOperand.has(cur_kind(p))) return left;
    return assignment_after_plain_operand(p, start, first_kind, left, allow_return_type_arrow);
  }
  return assignment_general(p, allow_return_type_arrow);
}

[[gnu::hot]] Expression parse_conditional_rest(Parser& p, uint32_t start, Expression test, bool allow_return_type_arrow) {
  if (!at(p, K::Question)) return test;
  Span question = cur_span(p);
  bump(p);
  Expression consequent;
  {
    CtxSave save(p);
    // Between `?` and `:` the `in` operator is allowed even in a `for` head. The inner block ends
    // this before the alternate, which follows the outer context again.
    p.set_ctx(kCtxIn, true);
    // The flag is false because in `a ? (b) : c => d` the colon after `(b)` could be taken for an
    // arrow's return type. The alternate gets the caller's flag instead, as it may itself lie
    // inside an outer consequent.
    consequent = parse_assignment_expression(p, false);
  }
  if (!at(p, K::Colon)) {
    // The error also carries the position of the `?`. Parsing then runs on to build the node, but
    // with a fatal error recorded the alternate comes back as a placeholder.
    ParseErrorRecord r = parse_error2(EK::ExpectedConditionalColon, cur_span(p), question);
    r.texts[0] = to_str(cur_kind(p));
    record_fatal(p, r);
  }
  bump(p);
  Expression alternate = parse_assignment_expression(p, allow_return_type_arrow);
  auto* n = new_node<ConditionalExpression>(p, span_from(p, start));
  n->test = test;
  n->consequent = consequent;
  n->alternate = alternate;
  return mk_expr(Expression::ConditionalExpression, n);
}

namespace {

// Tokens that need the unary level (`await`, the unary operators, `<`): every other operand goes
// straight to the update level, which is what the unary level would hand it to.
constexpr TokenSet kUnaryLevelStart =
    token_set({K::Await, K::Delete, K::Typeof, K::Void, K::Bang, K::Minus, K::Plus, K::Tilde, K::LAngle});

inline Expression parse_operand(Parser& p, uint32_t start) {
  if (kUnaryLevelStart.has(cur_kind(p))) return parse_unary_or_higher(p, start);
  return update_expression(p, start);
}

}  // namespace

// Reads one operand and then the operators that bind tighter than `min`. For `a + b * c` at
// minimum 1, `+` is taken and its right side is parsed at 15. There `*`, at 16, still binds, so
// the result is `a + (b * c)`.
[[gnu::hot]] Expression parse_binary_expression_rest(Parser& p, uint8_t min) {
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_binary_expression_rest(p, min); });
  uint32_t start = cur_start(p);
  TokenKind first_kind = cur_kind(p);
  Expression left;
  if (at(p, K::PrivateIdentifier) && p.has_ctx(kCtxIn)) {
    PrivateIdentifier name = parse_private_name(p);
    // `#x in o` is a relational expression of level 13, so it can only begin an operand whose
    // minimum is lower. `a === #x in o` parses its right side at 12 and is accepted, while `a < #x
    // in o` parses it at 13 and ends in a fatal error.
    if (min > 12) {
      record_fatal_kind(p, EK::UnexpectedPrivateIdentifier, name.span);
      return placeholder_expression(p);
    }
    expect(p, K::In);
    // Minimum 13 keeps a following relational operator out of the right side, so `#x in a < b` is
    // `(#x in a) < b`.
    Expression right = parse_binary_expression_rest(p, 13);
    if (is_expr(right, Expression::PrivateBrandCheckExpression)) {
      record_fatal_kind(p, EK::PrivateInRightHandSide, slot_span(right));
      return placeholder_expression(p);
    }
    auto* n = new_node<PrivateBrandCheckExpression>(p, span_from(p, start));
    n->left = name;
    n->right = right;
    left = mk_expr(Expression::PrivateBrandCheckExpression, n);
  } else if (kPlainOperandStart.has(first_kind)) {
    // As in the assignment level: a name or literal that nothing continues is the operand.
    AnnotationRange pure = pending_pure(p);
    left = parse_plain_operand(p, first_kind);
    if (min >= kOperandGoesOnBelow.v[uint8_t(cur_kind(p))]) return left;
    left = update_postfix(p, start, call_suffixes_from(p, start, left), pure);
  } else {
    left = parse_operand(p, start);
  }
  return binary_operators(p, min, start, first_kind, left);
}

namespace {

// The operators after a first operand `left` that began at `start` with a `first_kind` token.
[[gnu::always_inline]] inline Expression binary_operators(Parser& p, uint8_t min, uint32_t start,
                                                          TokenKind first_kind, Expression left) {
  uint8_t last_prec = kNoPrec;  // precedence of the last operator this invocation consumed
  for (;;) {
    if (has_fatal(p)) return left;
    // The re-read must come before the table lookup, since the longer token has its own
    // precedence. `>>=` is no binary operator at all: it ends this loop and is left to
    // assignment_rest.
    if (at(p, K::RAngle)) relex_right_angle(p);
    TokenKind k = cur_kind(p);
    if (min >= kBindsBelow.v[uint8_t(k)]) return left;
    uint8_t prec = precedence_of(k);

    if (k == K::As || k == K::Satisfies) {
      // On a new line `as` or `satisfies` is an ordinary name that begins the next statement.
      if (p.token.is_on_new_line) return left;
      bump(p);
      TSType type = parse_ts_type(p);
      // Reported only after the type is parsed, so that the span covers the whole expression. The
      // node is built in JavaScript too.
      if (!p.is_ts) {
        push_error_kind(p, k == K::As ? EK::TypeAssertionInJavaScript : EK::SatisfiesInJavaScript,
                        span_from(p, start));
      }
      if (k == K::As) {
        auto* n = new_node<TSAsExpression>(p, span_from(p, start));
        n->expression = left;
        n->type_annotation = type;
        left = mk_expr(Expression::TSAsExpression, n);
      } else {
        auto* n = new_node<TSSatisfiesExpression>(p, span_from(p, start));
        n->expression = left;
        n->type_annotation = type;
        left = mk_expr(Expression::TSSatisfiesExpression, n);
      }
      if (last_prec == kNoPrec) continue;
      if (at(p, K::RAngle)) relex_right_angle(p);
      uint8_t next = precedence_of(cur_kind(p));
      if (next == kNoPrec || next <= last_prec) continue;
      return left;
    }

    // With the flag unset, as in a `for` head, `in` belongs to the loop and must stay unconsumed.
    if (k == K::In && !p.has_ctx(kCtxIn)) return left;

    bump(p);
    uint32_t right_start = cur_start(p);
    Expression right;
    {
      // The guard covers just the recursion. A long left-associative chain such as `a + b + c` is
      // built by this loop and doesn't add to the depth with each operator.
      DepthGuard guard(p);
      right = parse_binary_expression_rest(p, prec);
    }
    Span span = span_from(p, start);
    if (is_logical_token(k)) {
      LogicalOperator op = logical_operator_from_token(k);
      if (op == LogicalOperator::Coalesce) {
        auto mixes = [](Expression e, uint32_t at_start) {
          if (!is_expr(e, Expression::LogicalExpression)) return false;
          auto* l = as<LogicalExpression>(e);
          return l->operator_ != LogicalOperator::Coalesce && l->span.start == at_start;
        };
        if (mixes(left, start) || mixes(right, right_start)) {
          push_error_kind(p, EK::MixedCoalesce, span);
        }
      }
      auto* n = new_node<LogicalExpression>(p, span);
      n->operator_ = op;
      n->left = left;
      n->right = right;
      left = mk_expr(Expression::LogicalExpression, n);
    } else {
      BinaryOperator op = binary_operator_from_token(k);
      // `-a ** b` is a syntax error but `(-a) ** b` is not, and the first token tells them apart.
      // In `2 * -a ** b` the right side of `*` is a separate call with `-` as its first token, so
      // the error is still found.
      if (op == BinaryOperator::Exponential && first_kind != K::LParen) {
        Span ls = slot_span(left);
        if (is_expr(left, Expression::AwaitExpression)) {
          push_error(p, parse_error(EK::UnaryBeforeExponent, ls, "await"));
        } else if (is_expr(left, Expression::UnaryExpression)) {
          push_error(p, parse_error(EK::UnaryBeforeExponent, ls,
                                    kUnaryTexts[uint8_t(as<UnaryExpression>(left)->operator_)]));
        } else if (is_expr(left, Expression::TSTypeAssertion)) {
          push_error_kind(p, EK::TypeAssertionBeforeExponent, ls);
        }
      }
      auto* n = new_node<BinaryExpression>(p, span);
      n->operator_ = op;
      n->left = left;
      n->right = right;
      left = mk_expr(Expression::BinaryExpression, n);
    }
    last_prec = prec;
  }
}

}  // namespace

Expression parse_unary_or_higher(Parser& p, uint32_t start) { return parse_simple_unary_expression(p, start); }

[[gnu::hot]] Expression parse_simple_unary_expression(Parser& p, uint32_t start) {
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_simple_unary_expression(p, start); });
  TokenKind k = cur_kind(p);
  if (k == K::Await) return parse_await_expression(p, start);
  UnaryOperator op;
  if (unary_operator_from_token(k, &op)) {
    DepthGuard guard(p);
    bump(p);
    // Recursing at this level lets prefixes stack: `!-x` gives a negation inside a logical not.
    // The argument starts at its own first token, while the outer node keeps `start`.
    Expression argument = parse_simple_unary_expression(p, cur_start(p));
    auto* n = new_node<UnaryExpression>(p, span_from(p, start));
    n->operator_ = op;
    n->argument = argument;
    return mk_expr(Expression::UnaryExpression, n);
  }
  if (k == K::LAngle) {
    // JSX is tested first, so in a file that is both TypeScript and JSX a leading `<` opens an
    // element, not a type assertion.
    if (p.source_type.is_jsx()) return parse_jsx_expression(p);
    if (p.is_ts) {
      AnnotationRange pure = pending_pure(p);
      TSTypeAssertion* a = parse_ts_type_assertion(p);
      // An annotation before `<T>f()` is meant for the call, so it is passed through the assertion
      // to the expression inside.
      if (!range_empty(pure) && mark_pure_call(a->expression)) bind_pure(p, pure);
      return mk_expr(Expression::TSTypeAssertion, a);
    }
    record_fatal_kind(p, EK::JsxDisabled, cur_span(p));
    return placeholder_expression(p);
  }
  return parse_update_expression(p, start);
}

Expression parse_await_expression(Parser& p, uint32_t start) {
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_await_expression(p, start); });
  DepthGuard guard(p);
  if (p.has_ctx(kCtxAwait)) {
    bump(p);
    Expression argument = parse_unary_or_higher(p, cur_start(p));
    auto* n = new_node<AwaitExpression>(p, span_from(p, start));
    n->argument = argument;
    return mk_expr(Expression::AwaitExpression, n);
  }
  Token next = peek(p);
  // Outside async code `await` may be a plain name. It is taken as a misplaced operator only when
  // an operand follows on the same line. `of` is excluded because in `for (await of xs)` the word
  // is the loop variable.
  bool is_await = !next.is_on_new_line && can_start_await_operand(next.kind) && next.kind != K::Of &&
                  !(next.kind == K::Using && is_await_using_start(p));
  if (!is_await) return parse_update_expression(p, start);
  ParseErrorRecord r = parse_error(EK::AwaitOutsideAsync, cur_span(p));
  // Top-level `await` is legal in a module but not in a script, so it is recorded as a script
  // error and the use is noted. Inside a function that isn't async it is an ordinary error.
  if (p.has_ctx(kCtxTopLevel)) {
    set_top_level_await(p);
    push_script_error(p, r);
  } else {
    push_error(p, r);
  }
  bump(p);
  Expression argument;
  {
    p.set_ctx(kCtxAwait, true);
    argument = parse_unary_or_higher(p, cur_start(p));
    // Clearing the flag restores the earlier state only because this branch runs when the flag was
    // unset.
    p.set_ctx(kCtxAwait, false);
  }
  auto* n = new_node<AwaitExpression>(p, span_from(p, start));
  n->argument = argument;
  return mk_expr(Expression::AwaitExpression, n);
}

Expression parse_update_expression(Parser& p, uint32_t start) { return update_expression(p, start); }

namespace {

// The body of parse_update_expression, inlined into the operand path of binary expressions.
[[gnu::always_inline]] inline Expression update_expression(Parser& p, uint32_t start) {
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_update_expression(p, start); });
  TokenKind k = cur_kind(p);
  if (k == K::Plus2 || k == K::Minus2) {
    DepthGuard guard(p);
    bump(p);
    // The argument is read at the unary level and then converted to a target, so the conversion
    // decides whether it can be updated.
    Expression argument = parse_unary_or_higher(p, cur_start(p));
    SimpleTarget target = expression_to_simple_target(p, argument);
    auto* n = new_node<UpdateExpression>(p, span_from(p, start));
    n->operator_ = k == K::Plus2 ? UpdateOperator::Increment : UpdateOperator::Decrement;
    n->prefix = true;
    n->argument = target;
    return mk_expr(Expression::UpdateExpression, n);
  }
  if (k == K::LAngle && p.source_type.is_jsx()) return parse_jsx_expression(p);
  // Taken before the call expression is parsed, because the annotation belongs to the token that
  // is current now.
  AnnotationRange pure = pending_pure(p);
  uint32_t expr_start = cur_start(p);
  Expression e = parse_call_expression_rest(p);
  return update_postfix(p, expr_start, e, pure);
}

// After the left-hand side of an update expression: the pure annotation that stood before it, and
// a postfix `++`/`--`.
[[gnu::always_inline]] inline Expression update_postfix(Parser& p, uint32_t expr_start, Expression e,
                                                        AnnotationRange pure) {
  if (!range_empty(pure) && mark_pure_call(e)) bind_pure(p, pure);
  TokenKind k = cur_kind(p);
  // A line break ends the operand: in `a` followed by `++b` on the next line, the `++` is left for
  // the next statement. binary_operators doesn't take it either, as its bound there is 0.
  if ((k == K::Plus2 || k == K::Minus2) && !p.token.is_on_new_line) {
    bump(p);
    SimpleTarget target = expression_to_simple_target(p, e);
    auto* n = new_node<UpdateExpression>(p, span_from(p, expr_start));
    n->operator_ = k == K::Plus2 ? UpdateOperator::Increment : UpdateOperator::Decrement;
    n->prefix = false;
    n->argument = target;
    return mk_expr(Expression::UpdateExpression, n);
  }
  return e;
}

}  // namespace

}  // namespace zeq
