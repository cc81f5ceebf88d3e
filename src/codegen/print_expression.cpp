// Expressions: precedence and parentheses, operator chains, members, calls, objects, arrays and
// identifiers.
#include <charconv>
#include <cmath>
#include <cstring>

#include "codegen/printer_internal.h"
#include "codegen/string_escape.h"
#include "ecmascript/number_text.h"
#include "semantic/scoping.h"

namespace zeq {

namespace {

// Indexed by the numeric value of BinaryOperator, so rows have to follow that enum's order. A
// higher number binds tighter. The numbers share the scale of Precedence, since operand levels
// computed from them are cast to it.
constexpr uint8_t kBinaryPrecedence[22] = {
    12, 12, 12, 12,  // == != === !==
    13, 13, 13, 13,  // < <= > >=
    15, 15,          // + -
    16, 16, 16,      // * / %
    17,              // **
    14, 14, 14,      // << >> >>>
    9,  10, 11,      // | ^ &
    13, 13,          // in instanceof
};
constexpr uint8_t kLogicalPrecedence[3] = {7, 8, 6};  // || && ??

// Positions in the table above, for comparing with the bare operator number kept in a frame. They
// have to move together with the enum and the table.
constexpr uint8_t kBinIn = 20;
constexpr uint8_t kBinInstanceof = 21;
constexpr uint8_t kBinExponential = 13;
constexpr uint8_t kBinBitOr = 17;
constexpr uint8_t kBinBitAnd = 19;
constexpr uint8_t kBinLessThan = 4;
constexpr uint8_t kBinLessEqual = 5;

inline uint8_t P(Precedence p) { return uint8_t(p); }
// The convention of the printers here: `prec` is the level demanded by the surrounding expression,
// and a node takes parentheses when that level reaches its own. Most tests are therefore `ge(prec,
// own level)`.
inline bool ge(Precedence a, Precedence b) { return uint8_t(a) >= uint8_t(b); }

// True while nothing has been written since the mark was set. Printing even a `(` moves the output
// past the mark, so code that needs the answer has to ask before it opens parentheses.
bool at_output(const CodePrinter& p, size_t mark) { return mark != kNoOffset && p.code.len() == mark; }

// Inside parentheses an `in` can no longer be taken for the one of a `for` head, so the ban is
// lifted. `ctx` is a reference so that the caller's later operands see the change.
void open_paren_if(CodePrinter& p, bool wrap, uint8_t& ctx) {
  if (wrap) {
    p.code.print_ascii_byte('(');
    ctx = uint8_t(ctx & ~kCtxForbidIn);
  }
}
void close_paren_if(CodePrinter& p, bool wrap) {
  if (wrap) p.code.print_ascii_byte(')');
}

bool keep_annotations(const CodePrinter& p) { return p.options.keep_annotation_comments; }

// Through parentheses and the TypeScript expression wrappers.
inline Expression skip_wrappers(Expression e) {
  // Meant for recognising what lies underneath, such as `let` or `require`. Printing has to start
  // from the unstripped expression, or the type syntax would be lost.
  while (true) {
    switch (e.tag) {
      case Expression::ParenthesizedExpression: e = e.as<ParenthesizedExpression>()->expression; break;
      case Expression::TSAsExpression: e = e.as<TSAsExpression>()->expression; break;
      case Expression::TSSatisfiesExpression: e = e.as<TSSatisfiesExpression>()->expression; break;
      case Expression::TSNonNullExpression: e = e.as<TSNonNullExpression>()->expression; break;
      case Expression::TSInstantiationExpression: e = e.as<TSInstantiationExpression>()->expression; break;
      case Expression::TSTypeAssertion: e = e.as<TSTypeAssertion>()->expression; break;
      default: return e;
    }
  }
}

inline bool is_identifier(Expression e, std::string_view name) {
  return e.tag == Expression::IdentifierReference && e.as<IdentifierReference>()->name.view() == name;
}

// ---------------------------------------------------------------- operators

bool is_logical_or_and(Expression e) {
  e = skip_parens(e);
  return e.tag == Expression::LogicalExpression &&
         e.as<LogicalExpression>()->operator_ != LogicalOperator::Coalesce;
}

// `op` keeps just the number of the operator, and 0 means `==` in a binary frame but `||` in a
// logical one. Whatever reads it has to look at `is_logical` first.
[[gnu::always_inline]] inline BinaryFrame make_frame(Expression e, uint8_t prec, uint8_t ctx) {
  BinaryFrame f{};
  f.node = e.node;
  f.is_logical = e.tag == Expression::LogicalExpression;
  f.op = f.is_logical ? uint8_t(e.as<LogicalExpression>()->operator_) : uint8_t(e.as<BinaryExpression>()->operator_);
  f.precedence = prec;
  f.context = ctx;
  return f;
}

// The casts trust `is_logical`, which make_frame took from the expression's tag; `node` itself
// carries no type.
Expression frame_left(const BinaryFrame& f) {
  return f.is_logical ? static_cast<const LogicalExpression*>(f.node)->left
                      : static_cast<const BinaryExpression*>(f.node)->left;
}
Expression frame_right(const BinaryFrame& f) {
  return f.is_logical ? static_cast<const LogicalExpression*>(f.node)->right
                      : static_cast<const BinaryExpression*>(f.node)->right;
}

uint8_t frame_op_precedence(const BinaryFrame& f) {
  return f.is_logical ? kLogicalPrecedence[f.op] : kBinaryPrecedence[f.op];
}

// Steps 1 to 3 of a frame: parentheses and operand precedences. `left_of_other` says the node is
// the left operand of a binary operator or of a logical operator of another precedence.
void open_frame(CodePrinter& p, BinaryFrame& f, bool left_of_other) {
  uint8_t op_prec = frame_op_precedence(f);
  if (!f.is_logical) {
    // An equal level wraps too, which keeps `a - (b - c)` apart from `a - b - c`. An `in` under
    // the ban is wrapped whatever its level, as in `for (var x = (a in b);;)`.
    f.wrap = f.precedence >= op_prec || (f.op == kBinIn && (f.context & kCtxForbidIn));
  } else {
    // At an equal level a logical node stays bare as a right operand, since `a && (b && c)` means
    // the same as `a && b && c`. As the left operand of another kind it needs parentheses: for `(a
    // && b) | c` the `|` hands down 9 - 1 = 8, which equals the level of `&&`.
    f.wrap = f.precedence > op_prec || (f.precedence == op_prec && left_of_other);
  }
  if (f.wrap) {
    p.code.print_ascii_byte('(');
    f.context = uint8_t(f.context & ~kCtxForbidIn);
  }
  // Parentheses from the source are looked through here and in the chain; those printed come from
  // the levels alone.
  Expression left = skip_parens(frame_left(f));
  if (!f.is_logical) {
    // Left association: for `-` at level 15 the left operand gets 14, so `a - b - c` stays bare,
    // while the right one gets 15, so another `-` there is wrapped.
    f.left_precedence = uint8_t(op_prec - 1);
    f.right_precedence = op_prec;
    // `**` groups to the right, so the levels are turned round: `(a ** b) ** c` keeps its
    // parentheses and `a ** (b ** c)` loses them.
    if (f.op == kBinExponential) {
      f.left_precedence = P(Precedence::Exponentiation);
      f.right_precedence = P(Precedence::Multiplicative);
      // `-a ** b` is a syntax error. Raising the level makes the unary printer add the parentheses
      // of `(-a) ** b`.
      switch (left.tag) {
        case Expression::NumericLiteral:
        case Expression::BigIntLiteral:
        case Expression::AwaitExpression:
        case Expression::UnaryExpression:
        case Expression::TSTypeAssertion: f.left_precedence = P(Precedence::Call); break;
        default: break;
      }
    } else if ((left.tag == Expression::TSAsExpression || left.tag == Expression::TSSatisfiesExpression) &&
               (f.op == kBinBitOr || f.op == kBinBitAnd || f.op == kBinLessThan || f.op == kBinLessEqual)) {
      // The type after `as` would take the operator as its own: `a as B | c` reads as a union,
      // `a as B < c` as type arguments.
      f.left_precedence = P(Precedence::Compare);
    } else if (left.tag == Expression::TSInstantiationExpression) {
      // Type arguments followed by `<`, `>`, `+` or `-` read back as comparisons: `f<T> + 1`.
      const char first = kBinaryOperatorText[f.op][0];
      // The first character is enough, so `<=`, `<<` and `>>>` are caught together with `<` and
      // `>`.
      if (first == '<' || first == '>' || first == '+' || first == '-') f.left_precedence = P(Precedence::Postfix);
    }
  } else {
    switch (LogicalOperator(f.op)) {
      // The right level equals the operator's own, so a nested `||` there is printed without
      // parentheses, by the rule for logical nodes above.
      case LogicalOperator::Or: f.left_precedence = 6, f.right_precedence = 7; break;
      case LogicalOperator::And: f.left_precedence = 7, f.right_precedence = 8; break;
      case LogicalOperator::Coalesce:
        f.left_precedence = 5, f.right_precedence = 6;
        if (is_logical_or_and(frame_left(f))) f.left_precedence = P(Precedence::Prefix);
        if (is_logical_or_and(frame_right(f))) f.right_precedence = P(Precedence::Prefix);
        break;
    }
  }
}

// The left side is a private name and not an expression, so this node cannot become a frame of the
// operator chain and is printed here as a whole.
void print_private_brand_check(CodePrinter& p, const PrivateBrandCheckExpression& e, Precedence prec, uint8_t ctx) {
  bool wrap = ge(prec, Precedence::Compare);
  open_paren_if(p, wrap, ctx);
  add_mapping(p, e.span);
  print_private_identifier(p, e.left);
  p.code.print_str(" in ");
  // Asking for Compare wraps another relational expression on the right, as in `#x in (a < b)`.
  print_expression(p, e.right, Precedence::Compare, uint8_t(ctx | kCtxForbidIn));
  close_paren_if(p, wrap);
}

// In compact output a string with one of these two texts, compared by `==`, `!=`, `===` or `!==`,
// is printed without the template form. Callers test for those operators with `op <= 3`.
bool is_fixed_quote_operand(Expression e) {
  if (e.tag != Expression::StringLiteral) return false;
  std::string_view v = e.as<StringLiteral>()->value;
  return v == "__esModule" || v == "default";
}

// Inlined into both operator paths below.
[[gnu::always_inline]] inline void print_right_operand(CodePrinter& p, const BinaryFrame& f) {
  Expression right = skip_parens(frame_right(f));
  // Takes the operand with its parentheses still on, because comments are found by source position
  // and may stand before the `(`.
  if (f.is_logical) print_annotation_comments(p, frame_right(f));
  if (p.options.compact_output && !f.is_logical && f.op <= 3 && is_fixed_quote_operand(right))
    print_fixed_quote_string(p, *right.as<StringLiteral>());
  else
    print_expression(p, right, Precedence(f.right_precedence), f.context);
  // Closes what open_frame opened for this frame. Because a frame ends with its right operand, the
  // parentheses of a chain close from the innermost outwards.
  if (f.wrap) p.code.print_ascii_byte(')');
}

// Binary and logical operators with their surrounding spaces, for the output that has them.
struct SpacedOperator {
  // Fixed at 16 bytes so that an entry can be copied whole. The longest text, ` instanceof `,
  // takes 12.
  char text[16];
  uint8_t len;
};
template <typename Enum, size_t N>
constexpr std::array<SpacedOperator, N> spaced_operator_table() {
  // The zero initialisation matters: `len` counts up from 0 while the text is appended.
  std::array<SpacedOperator, N> table{};
  for (size_t i = 0; i < N; ++i) {
    std::string_view t = token_text(Enum(i));
    SpacedOperator& s = table[i];
    s.text[s.len++] = ' ';
    for (char c : t) s.text[s.len++] = c;
    s.text[s.len++] = ' ';
  }
  return table;
}
constexpr auto kSpacedBinaryOperator = spaced_operator_table<BinaryOperator, 22>();
constexpr auto kSpacedLogicalOperator = spaced_operator_table<LogicalOperator, 3>();
constexpr auto kSpacedAssignmentOperator = spaced_operator_table<AssignmentOperator, 16>();
// Ties the tables to the enum order: entry 21 has to be `instanceof` (10 letters and two spaces),
// and logical entry 1 has to be `&&`.
static_assert(kSpacedBinaryOperator[21].len == 12 && kSpacedLogicalOperator[1].text[2] == '&');

// The whole 16-byte entry is stored (the bytes past the text land in spare capacity, which the
// next write covers): one store instead of a copy sized by the text.
inline void print_spaced_operator(CodePrinter& p, const SpacedOperator& s) {
  CodeBuffer& b = p.code;
  // Room is needed for 16 bytes, however short the operator is. For ` + ` the length then advances
  // by 3 and the other 13 bytes are left to be overwritten.
  if (b.capacity - b.length < sizeof s.text) [[unlikely]] b.grow(sizeof s.text);
  std::memcpy(b.data() + b.length, s.text, sizeof s.text);
  b.length += s.len;
}

[[gnu::always_inline]] inline void print_operator_and_right(CodePrinter& p, const BinaryFrame& f) {
  if (!p.options.compact_output) {
    // With a space before the operator, neither the word separator nor the operator spacing
    // can add anything: the operator and both spaces go out as one text.
    if (f.is_logical) {
      ZEQ_ASSERT(f.op < kSpacedLogicalOperator.size(), "operator value outside its enum");
      print_spaced_operator(p, kSpacedLogicalOperator[f.op]);
    } else {
      ZEQ_ASSERT(f.op < kSpacedBinaryOperator.size(), "operator value outside its enum");
      print_spaced_operator(p, kSpacedBinaryOperator[f.op]);
      if (f.op != kBinIn && f.op != kBinInstanceof) {
        p.prev_op_kind = PrevOpKind::Binary;
        p.prev_op_value = f.op;
        // The operator ended one byte back, before its trailing space. Recording that position
        // shows that whatever comes next does not touch it. `in` and `instanceof` are letters and
        // leave no record.
        p.prev_op_end = p.code.len() - 1;
      }
    }
    print_right_operand(p, f);
    return;
  }
  if (f.is_logical) {
    p.code.print_str(table_text(kLogicalOperatorText, f.op));
  } else if (f.op == kBinIn || f.op == kBinInstanceof) {
    // Without spaces of its own, a word operator would run into an identifier before it: `a in b`
    // would become `ain`.
    print_word_separator(p);
    p.code.print_str(table_text(kBinaryOperatorText, f.op));
  } else {
    // Two operators may merge when written side by side. In `a + +b` the binary `+` records its
    // end below, and the unary `+` is then checked against it, since `a++b` would not parse.
    print_space_before_operator(p, PrevOpKind::Binary, f.op);
    p.code.print_str(table_text(kBinaryOperatorText, f.op));
    p.prev_op_kind = PrevOpKind::Binary;
    p.prev_op_value = f.op;
    p.prev_op_end = p.code.len();
  }
  print_right_operand(p, f);
}


// Walks down the left operands with an explicit stack instead of recursion, so a sum of thousands
// of terms does not use native stack for each one. For `a + b + c` the outer frame is pushed, the
// inner one prints `a` and ` + b`, and the outer one is popped to add ` + c`.
void print_binary_chain(CodePrinter& p, BinaryFrame frame) {
  // The stack belongs to the printer and is shared with chains nested in operands. Each chain has
  // to pop back to its own base and no further, or it would print a frame of the chain around it.
  const size_t base = p.binary_stack.size();
  // For the topmost node the caller's precedence alone decides, so it does not count as a left
  // operand.
  open_frame(p, frame, false);
  while (true) {
    Expression left = skip_parens(frame_left(frame));
    if (left.tag == Expression::BinaryExpression || left.tag == Expression::LogicalExpression) {
      // Pushed as a copy, after open_frame has written its `(` and set its operand levels; a
      // change to the frame after this point would be lost.
      p.binary_stack.push(frame);
      BinaryFrame child = make_frame(left, frame.left_precedence, frame.context);
      uint8_t parent_prec = frame_op_precedence(frame);
      // A logical child counts as foreign under a binary operator or under a logical one of
      // another level. In `a && b && c` the levels are both 8, so the inner node stays bare.
      bool left_of_other =
          child.is_logical && (!frame.is_logical || kLogicalPrecedence[child.op] != parent_prec);
      open_frame(p, child, left_of_other);
      frame = child;
      continue;
    }
    if (left.tag == Expression::PrivateBrandCheckExpression) {
      print_private_brand_check(p, *left.as<PrivateBrandCheckExpression>(), Precedence(frame.left_precedence),
                                frame.context);
    } else {
      if (p.options.compact_output && !frame.is_logical && frame.op <= 3 && is_fixed_quote_operand(left))
        print_fixed_quote_string(p, *left.as<StringLiteral>());
      else
        print_expression(p, left, Precedence(frame.left_precedence), frame.context);
    }
    break;
  }
  // Then each operator with its right operand, innermost first: one call site, inlined.
  while (true) {
    // The current frame was never pushed, so it is printed before the stack is looked at; a chain
    // of one operator pushes and pops nothing.
    print_operator_and_right(p, frame);
    if (p.binary_stack.size() == base) break;
    frame = p.binary_stack.pop();
  }
}

void print_unary(CodePrinter& p, const UnaryExpression& u, Precedence prec, uint8_t ctx) {
  bool wrap = ge(prec, Precedence::Prefix);
  open_paren_if(p, wrap, ctx);
  uint8_t op = uint8_t(u.operator_);
  // Numbers from 4 up are the word operators, which have to be kept apart from a preceding word;
  // lower ones are symbols, which have to be kept apart from a preceding symbol.
  if (op >= 4) {
    print_word_separator(p);
    add_mapping(p, u.span);
    p.code.print_str(token_text(u.operator_));
    print_soft_space(p);
  } else {
    print_space_before_operator(p, PrevOpKind::Unary, op);
    // Recorded after any separating space has gone out, so the mapping points at the operator
    // itself.
    add_mapping(p, u.span);
    p.code.print_str(token_text(u.operator_));
    p.prev_op_kind = PrevOpKind::Unary;
    p.prev_op_value = op;
    p.prev_op_end = p.code.len();
  }
  Expression arg = u.argument;
  // A literal such as `1e999` overflows to infinity. Strict code may not `delete` a bare name, so
  // the operand goes into `(0, ...)` and is a value however the number is spelled.
  bool infinity_delete = u.operator_ == UnaryOperator::Delete && !p.options.compact_output &&
                         arg.tag == Expression::NumericLiteral && std::isinf(arg.as<NumericLiteral>()->value) &&
                         arg.as<NumericLiteral>()->value > 0;
  if (infinity_delete) {
    p.code.print_str("(0, ");
    print_expression(p, arg, Precedence::Exponentiation, ctx);
    p.code.print_ascii_byte(')');
  } else {
    // At this level a nested unary stays bare, as in `!!a`, while a binary operand is wrapped, as
    // in `-(a ** b)` or `typeof (a + b)`.
    print_expression(p, arg, Precedence::Exponentiation, ctx);
  }
  close_paren_if(p, wrap);
}

// The prefix and postfix forms differ in level: `(++a).b` and `(a++).b` both need parentheses, but
// under a unary operator `-a++` does not.
void print_update(CodePrinter& p, const UpdateExpression& u, Precedence prec, uint8_t ctx) {
  uint8_t op = uint8_t(u.operator_);
  if (u.prefix) {
    bool wrap = ge(prec, Precedence::Prefix);
    open_paren_if(p, wrap, ctx);
    // Keeps `a - --b` readable as such: written without a space, `a---b` would parse as `a-- - b`.
    print_space_before_operator(p, PrevOpKind::Update, op);
    add_mapping(p, u.span);
    p.code.print_str(token_text(u.operator_));
    p.prev_op_kind = PrevOpKind::Update;
    p.prev_op_value = op;
    p.prev_op_end = p.code.len();
    print_simple_target(p, u.argument, Precedence::Prefix, ctx);
    close_paren_if(p, wrap);
  } else {
    bool wrap = ge(prec, Precedence::Postfix);
    open_paren_if(p, wrap, ctx);
    add_mapping(p, u.span);
    print_simple_target(p, u.argument, Precedence::Postfix, ctx);
    // Has to come before the operator, while the output still stands at the end of the target.
    add_end_mapping(p, u.argument.span());
    print_space_before_operator(p, PrevOpKind::Update, op);
    p.code.print_str(token_text(u.operator_));
    p.prev_op_kind = PrevOpKind::Update;
    p.prev_op_value = op;
    p.prev_op_end = p.code.len();
    close_paren_if(p, wrap);
  }
}

void print_conditional(CodePrinter& p, const ConditionalExpression& c, Precedence prec, uint8_t ctx) {
  bool wrap = ge(prec, Precedence::Conditional);
  open_paren_if(p, wrap, ctx);
  Expression test = skip_parens(c.test);
  // A type written right before the `?` could be read on into it, so `a as B` is wrapped as a
  // test. Other tests get the conditional's own level, which wraps a nested conditional: `(a ? b :
  // c) ? d : e`.
  Precedence test_prec = (test.tag == Expression::TSAsExpression || test.tag == Expression::TSSatisfiesExpression)
                             ? Precedence::Compare
                             : Precedence::Conditional;
  print_expression(p, c.test, test_prec, uint8_t(ctx & kCtxForbidIn));
  p.code.print_str(p.options.compact_output ? "?" : " ? ");
  print_annotation_comments(p, c.consequent);
  // Between `?` and `:` the grammar allows `in` even inside a `for` head, so the ban is dropped
  // here; the alternate, at the open end, inherits it. At this level assignments stay bare and
  // sequences are wrapped.
  print_expression(p, c.consequent, Precedence::Yield, 0);
  p.code.print_str(p.options.compact_output ? ":" : " : ");
  // Comments are looked up by start offset, and each pair of source parentheses has its own. They
  // are gathered from the outside in here, because printing the alternate passes straight through
  // those parentheses. Functions flagged as parenthesized end the walk before their comments are
  // printed.
  Expression level = c.alternate;
  while (true) {
    if (level.tag == Expression::ArrowFunctionExpression && level.as<ArrowFunctionExpression>()->parenthesized) break;
    if (level.tag == Expression::FunctionExpression && level.as<Function>()->parenthesized) break;
    print_leading_comments(p, level.span().start);
    if (level.tag != Expression::ParenthesizedExpression) break;
    level = level.as<ParenthesizedExpression>()->expression;
  }
  print_expression(p, c.alternate, Precedence::Yield, uint8_t(ctx & kCtxForbidIn));
  close_paren_if(p, wrap);
}

void print_assignment(CodePrinter& p, const AssignmentExpression& a, Precedence prec, uint8_t ctx) {
  // Has to be read before the parenthesis is opened. At the start of a statement or arrow body, `{
  // a } = b` would be read as a block, so it becomes `({ a } = b)`.
  bool at_start = at_output(p, p.statement_start) || at_output(p, p.arrow_body_start);
  bool wrap = ge(prec, Precedence::Assignment) ||
              (at_start && a.left.tag == AssignmentTarget::ObjectAssignmentPattern);
  open_paren_if(p, wrap, ctx);
  add_mapping(p, a.span);
  print_assignment_target(p, a.left, Precedence::Comma, ctx);
  if (!p.options.compact_output) {
    ZEQ_ASSERT(uint8_t(a.operator_) < kSpacedAssignmentOperator.size(), "operator value outside its enum");
    // The leading space of this text already keeps the operator away from a `!` before it, so the
    // check in the other branch is not needed here.
    print_spaced_operator(p, kSpacedAssignmentOperator[uint8_t(a.operator_)]);
  } else {
    if (a.operator_ == AssignmentOperator::Assign && p.prev_op_kind == PrevOpKind::Unary && p.prev_op_value == 2 &&
        p.prev_op_end == p.code.len())
      p.code.print_ascii_byte(' ');  // `a! =` must not read as `!=`
    p.code.print_str(table_text(kAssignmentOperatorText, uint8_t(a.operator_)));
  }
  // Leaves chained assignments bare, as in `a = b = c`, but wraps a sequence: `a = (b, c)`.
  print_expression(p, a.right, Precedence::Comma, ctx);
  close_paren_if(p, wrap);
}

void print_sequence(CodePrinter& p, const SequenceExpression& s, Precedence prec, uint8_t ctx) {
  // A sequence stays bare at the lowest level alone. Its elements are printed at that level too,
  // so a nested sequence is flattened: `a, (b, c)` becomes `a, b, c`, which evaluates the same.
  bool wrap = uint8_t(prec) > P(Precedence::Lowest);
  open_paren_if(p, wrap, ctx);
  // The ban on calls matters for the callee of a `new`, where the whole sequence is in parentheses
  // anyway.
  uint8_t inner = uint8_t(ctx & ~kCtxForbidCall);
  for (uint32_t i = 0; i < s.expressions.size(); ++i) {
    if (i > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    print_expression(p, s.expressions[i], Precedence::Lowest, inner);
  }
  close_paren_if(p, wrap);
}

void print_yield(CodePrinter& p, const YieldExpression& y, Precedence prec, uint8_t ctx) {
  bool wrap = ge(prec, Precedence::Assignment);
  open_paren_if(p, wrap, ctx);
  print_word_separator(p);
  add_mapping(p, y.span);
  p.code.print_str("yield");
  if (y.delegate) p.code.print_ascii_byte('*');
  if (y.argument) {
    print_soft_space(p);
    // Once wrapped, the argument starts with a clean context; otherwise it can still stand in a
    // `for` head and keeps the ban on `in`.
    print_expression(p, y.argument, Precedence::Yield, wrap ? 0 : uint8_t(ctx & kCtxForbidIn));
  }
  close_paren_if(p, wrap);
}

void print_await(CodePrinter& p, const AwaitExpression& a, Precedence prec, uint8_t ctx) {
  bool wrap = ge(prec, Precedence::Prefix);
  open_paren_if(p, wrap, ctx);
  print_word_separator(p);
  add_mapping(p, a.span);
  p.code.print_str("await");
  print_soft_space(p);
  // The same operand level as for unary operators: `await -a` stays bare and `await (a + b)` keeps
  // its parentheses.
  print_expression(p, a.argument, Precedence::Exponentiation, ctx);
  close_paren_if(p, wrap);
}

// ---------------------------------------------------------------- members and calls

void print_dot_member(CodePrinter& p, const DotMemberExpression& m, uint8_t ctx) {
  // The ban on calls is passed down the object chain, because a call anywhere in the callee of a
  // `new` would end it early: `new (a()).b()` is not `new a().b()`. Other context flags do not
  // apply to an object.
  print_expression(p, m.object, Precedence::Postfix, uint8_t(ctx & kCtxForbidCall));
  add_end_mapping(p, m.object.span());
  CodeBuffer& b = p.code;
  const std::string_view name = m.property.name.view();
  // The capacity test allows for the name, the dot and a possible space, since the writes below do
  // not grow the buffer. The limit of 32 belongs to the short copy. Anything else takes the
  // general path underneath.
  if (p.fast_words && !m.optional && name.size() <= 32 && b.capacity - b.length >= name.size() + 2) {
    // The dot and the name at once: a name right after a dot needs no separator.
    char* dst = b.data() + b.length;
    // After an integer a dot would be read as a decimal point, so `1 .toFixed` needs the space.
    // The space is written first in any case, and with an offset of 0 the dot overwrites it, which
    // avoids a branch: the length grows by 9 for `toFixed` here and by 8 after a name.
    const size_t space = b.length == p.last_integer_end ? 1 : 0;
    dst[0] = ' ';
    dst[space] = '.';
    copy_short_bytes(dst + space + 1, name.data(), name.size());
    b.length += space + 1 + name.size();
    return;
  }
  if (m.optional) {
    // No space is needed after an integer, since `1?.a` cannot be read as a decimal number.
    p.code.print_str("?.");
  } else {
    if (p.code.len() == p.last_integer_end) p.code.print_ascii_byte(' ');
    p.code.print_ascii_byte('.');
  }
  print_identifier_name(p, m.property);
}

void print_bracket_member(CodePrinter& p, const BracketMemberExpression& m, uint8_t ctx) {
  // A statement that starts with `let[` is read as a declaration, so the name is put in
  // parentheses: `(let)[0]`. This is done at every position, not just at the start of a statement.
  bool let = is_identifier(skip_wrappers(m.object), "let");
  if (let) p.code.print_ascii_byte('(');
  print_expression(p, m.object, Precedence::Postfix, uint8_t(ctx & kCtxForbidCall));
  if (let) p.code.print_ascii_byte(')');
  add_end_mapping(p, m.object.span());
  if (m.optional) p.code.print_str("?.");
  p.code.print_ascii_byte('[');
  // The brackets delimit the expression, so any kind may stand there bare and the outer context
  // does not reach inside.
  print_expression(p, m.expression, Precedence::Lowest, 0);
  p.code.print_ascii_byte(']');
}

void print_private_member(CodePrinter& p, const PrivateMemberExpression& m, uint8_t ctx) {
  print_expression(p, m.object, Precedence::Postfix, uint8_t(ctx & kCtxForbidCall));
  add_end_mapping(p, m.object.span());
  p.code.print_str(m.optional ? "?." : ".");
  print_private_identifier(p, m.field);
}

// Recognises `require("x")` with exactly one argument, and `defineProperty` on `Object` or
// `Reflect` with a string as second argument. Strings passed directly to such a call are kept out
// of the template form in compact output. Wrappers around callee and object are looked through, so
// `(require)("x")` matches too.
bool is_fixed_quote_call(const CallExpression& c) {
  Expression callee = skip_wrappers(c.callee);
  if (c.arguments.size() == 1 && is_identifier(callee, "require") &&
      c.arguments[0].tag == Argument::StringLiteral)
    return true;
  if (callee.tag == Expression::DotMemberExpression && c.arguments.size() >= 2 &&
      c.arguments[1].tag == Argument::StringLiteral) {
    const auto* m = callee.as<DotMemberExpression>();
    Expression obj = skip_wrappers(m->object);
    if (m->property.name.view() == "defineProperty" && (is_identifier(obj, "Object") || is_identifier(obj, "Reflect")))
      return true;
  }
  return false;
}

void print_arguments_impl(CodePrinter& p, Span call_span, const ArenaVec<Argument>& args, bool fixed_quotes) {
  p.code.print_ascii_byte('(');
  // The offset of the closing parenthesis, where comments after the last argument are attached. A
  // span that ends at 0 has no such place, so the lookup is skipped for it.
  uint32_t close = call_span.end > 0 ? call_span.end - 1 : 0;
  bool multi = call_span.end > 0 && has_comments_at(p, close);
  const Argument* items = args.ptr;
  const uint32_t count = args.size();
  // Asked first so that a program without remaining comments does not pay for a lookup per
  // argument.
  if (p.comment_map.live_groups != 0)
    for (uint32_t i = 0; i < count; ++i)
      if (has_comments_at(p, items[i].span().start)) multi = true;
  // Prints at the comma level with an empty context: a sequence has to be wrapped or it would turn
  // into several arguments, and the parentheses of the call shut out any outer ban.
  auto print_arg = [&](Argument a) {
    if (a.tag == Argument::SpreadElement) {
      const auto* s = a.as<SpreadElement>();
      add_mapping(p, s->span);
      p.code.print_str("...");
      print_expression(p, s->argument, Precedence::Comma, 0);
    } else if (fixed_quotes && a.tag == Argument::StringLiteral) {
      print_fixed_quote_string(p, *a.as<StringLiteral>());
    } else {
      // Relies on Argument and Expression using the same number for the same kind of node; just
      // the type of the handle changes.
      print_expression(p, Expression(Expression::Tag(uint8_t(a.tag)), a.node), Precedence::Comma, 0);
    }
  };
  // One comment spreads the whole list over lines, since a line comment would swallow the
  // arguments after it.
  if (multi) {
    indent_more(p);
    for (uint32_t i = 0; i < count; ++i) {
      if (i > 0) p.code.print_ascii_byte(',');
      // The comment printer reports whether it wrote anything. If it did, the output already
      // stands on a fresh line, and a second break would leave an empty one.
      if (!print_comments_on_own_lines(p, items[i].span().start)) p.code.print_ascii_byte('\n');
      print_indent(p);
      print_arg(items[i]);
    }
    if (!print_comments_on_own_lines(p, close)) p.code.print_ascii_byte('\n');
    indent_less(p);
    print_indent(p);
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      if (i > 0) {
        p.code.print_ascii_byte(',');
        print_soft_space(p);
      }
      print_arg(items[i]);
    }
  }
  // Recorded while the output stands at the closing parenthesis, before that is written.
  add_closing_mapping(p, call_span);
  p.code.print_ascii_byte(')');
}

void print_call(CodePrinter& p, const CallExpression& c, Precedence prec, uint8_t ctx) {
  bool annotate = c.pure && keep_annotations(p);
  bool wrap = ge(prec, Precedence::New) || (ctx & kCtxForbidCall) || (prec == Precedence::Postfix && annotate);
  // Both marks are read before a parenthesis or an annotation moves the output on.
  bool at_statement = at_output(p, p.statement_start);
  bool at_export = at_output(p, p.export_default_start);
  open_paren_if(p, wrap, ctx);
  if (annotate) {
    add_mapping(p, c.span);
    print_pure_annotation(p, c.span.start, AnnotationKind::Pure, false);
  }
  // If the call stood at the start, its callee still has to count as standing there, so the mark
  // is moved behind what was just printed. A function expression as callee then gets its
  // parentheses even after an annotation.
  if (at_statement) p.statement_start = p.code.len();
  if (at_export) p.export_default_start = p.code.len();
  // The context is cleared: if calls were banned, the whole call is inside parentheses by now, and
  // `a()()` needs none.
  print_expression(p, c.callee, Precedence::Postfix, 0);
  add_end_mapping(p, c.callee.span());
  if (c.optional) p.code.print_str("?.");
  if (c.type_arguments) print_ts_type_arguments(p, c.type_arguments, ctx);
  print_arguments_impl(p, c.span, c.arguments, p.options.compact_output && is_fixed_quote_call(c));
  close_paren_if(p, wrap);
}

void print_new(CodePrinter& p, const NewExpression& n, Precedence prec, uint8_t ctx) {
  bool annotate = n.pure && keep_annotations(p);
  bool wrap = ge(prec, Precedence::Call) || (annotate && ge(prec, Precedence::Postfix));
  open_paren_if(p, wrap, ctx);
  if (annotate) print_pure_annotation(p, n.span.start, AnnotationKind::Pure, false);
  print_word_separator(p);
  add_mapping(p, n.span);
  p.code.print_str("new");
  print_soft_space(p);
  // Both the level and the ban make a call in the callee take parentheses: `new (a())()`. A plain
  // member such as `new a.b()` stays bare.
  print_expression(p, n.callee, Precedence::New, kCtxForbidCall);
  if (n.type_arguments) print_ts_type_arguments(p, n.type_arguments, ctx);
  // Compact output writes `new A` for an empty list, but not where a member or call follows:
  // without the parentheses, `new A().b` would become `new A.b` and construct something else.
  if (!(p.options.compact_output && n.arguments.size() == 0 && !ge(prec, Precedence::Postfix)))
    print_arguments_impl(p, n.span, n.arguments, false);
  close_paren_if(p, wrap);
}

void print_chain_element(CodePrinter& p, ChainElement el, Precedence prec, uint8_t ctx) {
  switch (el.tag) {
    case ChainElement::CallExpression: print_call(p, *el.as<CallExpression>(), prec, ctx); break;
    case ChainElement::TSNonNullExpression: {
      const auto* n = el.as<TSNonNullExpression>();
      // Ends like print_non_null: the `!` is recorded as unary operator 2, which print_assignment
      // looks for before it writes `=`.
      print_expression(p, n->expression, Precedence::Postfix, ctx);
      add_end_mapping(p, n->expression.span());
      p.code.print_ascii_byte('!');
      p.prev_op_kind = PrevOpKind::Unary;
      p.prev_op_value = 2;
      p.prev_op_end = p.code.len();
      break;
    }
    case ChainElement::DotMemberExpression: print_dot_member(p, *el.as<DotMemberExpression>(), ctx); break;
    case ChainElement::BracketMemberExpression: print_bracket_member(p, *el.as<BracketMemberExpression>(), ctx); break;
    case ChainElement::PrivateMemberExpression: print_private_member(p, *el.as<PrivateMemberExpression>(), ctx); break;
    // A kind added to the enum stops the program here instead of being dropped from the output.
    default: fatal("chain element without a printer");
  }
  if (prec == Precedence::Postfix) add_end_mapping(p, el.span());
}

void print_import_expression(CodePrinter& p, const ImportExpression& e, Precedence prec, uint8_t ctx) {
  // Bound like a call, so as the callee of a `new` it is wrapped: `new (import("x"))()`.
  bool wrap = ge(prec, Precedence::New) || (ctx & kCtxForbidCall);
  open_paren_if(p, wrap, ctx);
  print_word_separator(p);
  add_mapping(p, e.span);
  p.code.print_str("import");
  if (e.phase == ImportPhase::Defer) p.code.print_str(".defer");
  if (e.phase == ImportPhase::Source) p.code.print_str(".source");
  p.code.print_ascii_byte('(');
  uint32_t close = e.span.end > 0 ? e.span.end - 1 : 0;
  // As with call arguments, a comment at one of the operands or before the closing parenthesis
  // spreads the whole expression over lines.
  bool multi = keep_annotations(p) &&
               ((e.span.end > 0 && has_comments_at(p, close)) || has_comments_at(p, e.source.span().start) ||
                (e.options && has_comments_at(p, e.options.span().start)));
  if (multi) indent_more(p);
  bool printed = print_comments_on_own_lines(p, e.source.span().start);
  // Exactly one line break comes before the source, either from its comments or from here. With
  // neither, the source stays on the line of the `(`.
  if (!printed && multi) p.code.print_ascii_byte('\n');
  if (printed || multi) print_indent(p);
  print_expression(p, e.source, Precedence::Comma, 0);
  if (e.options) {
    p.code.print_ascii_byte(',');
    if (multi) {
      p.code.print_ascii_byte('\n');
      print_indent(p);
    } else {
      p.code.print_ascii_byte(' ');
    }
    print_expression(p, e.options, Precedence::Comma, 0);
  }
  if (multi) {
    if (!print_comments_on_own_lines(p, close)) p.code.print_ascii_byte('\n');
    indent_less(p);
  }
  p.code.print_ascii_byte(')');
  close_paren_if(p, wrap);
}

// ---------------------------------------------------------------- objects and arrays

void print_value_comments(CodePrinter& p, Expression value) {
  Expression level = value;
  while (true) {
    if (level.tag == Expression::ArrowFunctionExpression && level.as<ArrowFunctionExpression>()->parenthesized) return;
    if (level.tag == Expression::FunctionExpression && level.as<Function>()->parenthesized) return;
    print_leading_comments(p, level.span().start);
    if (level.tag != Expression::ParenthesizedExpression) return;
    level = level.as<ParenthesizedExpression>()->expression;
  }
}

void print_property(CodePrinter& p, const Property& prop) {
  Expression value = prop.value;
  // Accessors are not marked as methods, so their kind is tested as well. Their value is a
  // function printed without the `function` keyword: the parts are written here one by one, with
  // the key between modifiers and parameters.
  bool method_like = prop.method || prop.kind != PropertyKind::Init;
  if (method_like && value.tag == Expression::FunctionExpression) {
    const Function& f = *value.as<Function>();
    add_mapping(p, prop.span);
    if (prop.kind == PropertyKind::Get) p.code.print_str("get ");
    if (prop.kind == PropertyKind::Set) p.code.print_str("set ");
    if (f.async) {
      print_word_separator(p);
      p.code.print_str("async ");
    }
    if (f.generator) p.code.print_ascii_byte('*');
    print_property_key(p, prop.key, prop.computed);
    if (f.type_parameters) print_ts_type_parameters(p, f.type_parameters, 0);
    p.code.print_ascii_byte('(');
    print_this_and_parameters(p, f.this_parameter, *f.params, 0);
    p.code.print_ascii_byte(')');
    if (f.return_type) print_ts_type_annotation(p, f.return_type, 0);
    if (f.body) {
      print_soft_space(p);
      print_function_body(p, *f.body, 0);
    }
    return;
  }
  PropertyKey key = prop.key;
  if (!prop.computed && key.tag == PropertyKey::IdentifierName) {
    std::string_view key_name = key.as<IdentifierName>()->name.view();
    Expression inner = skip_parens(value);
    bool shorthand;
    // `{ __proto__: __proto__ }` sets the prototype, while `{ __proto__ }` defines an ordinary
    // property, so for this key the form used in the source is kept.
    if (key_name == "__proto__")
      shorthand = prop.shorthand;
    else
      shorthand = inner.tag == Expression::IdentifierReference &&
                  printed_name(p, *inner.as<IdentifierReference>()) == key_name;
    if (shorthand && inner.tag == Expression::IdentifierReference) {
      print_value_comments(p, value);
      print_expression(p, value, Precedence::Comma, 0);
      return;
    }
  }
  bool computed = prop.computed;
  if (!computed && key.tag == PropertyKey::NumericLiteral) {
    double v = key.as<NumericLiteral>()->value;
    // A negative or infinite number cannot be written as a plain key, so brackets make it an
    // expression: `[-1]: x`. signbit also catches -0, which `v < 0` would miss.
    if ((std::isinf(v) && v > 0) || std::signbit(v)) computed = true;
  }
  print_property_key(p, key, computed);
  p.code.print_ascii_byte(':');
  print_soft_space(p);
  print_value_comments(p, value);
  print_expression(p, value, Precedence::Comma, 0);
}

void print_object_element(CodePrinter& p, ObjectLiteralElement el) {
  if (el.tag == ObjectLiteralElement::SpreadElement) {
    const auto* s = el.as<SpreadElement>();
    add_mapping(p, s->span);
    p.code.print_str("...");
    print_expression(p, s->argument, Precedence::Comma, 0);
  } else {
    print_property(p, *el.as<Property>());
  }
}

void print_object(CodePrinter& p, const ObjectExpression& o) {
  bool comments = has_comments_at(p, o.span.start);
  // At the start of a statement or arrow body a `{` opens a block. Leading comments ask for
  // parentheses too and are printed inside them. The marks are read here, before the `(` goes out.
  bool wrap = comments || at_output(p, p.statement_start) || at_output(p, p.arrow_body_start);
  if (wrap) p.code.print_ascii_byte('(');
  if (comments) print_leading_comments(p, o.span.start);
  add_mapping(p, o.span);
  p.code.print_ascii_byte('{');
  const uint32_t n = o.properties.size();
  // A single property stays on the line of the braces; from two on each gets its own line, which
  // is why comments are printed differently in the two branches. An empty object prints as `{}`.
  if (n == 1) {
    print_soft_space(p);
    ObjectLiteralElement el = o.properties[0];
    if (has_comments_at(p, el.span().start)) print_leading_comments(p, el.span().start);
    print_object_element(p, el);
    print_soft_space(p);
  } else if (n >= 2) {
    print_newline(p);
    indent_more(p);
    for (uint32_t i = 0; i < n; ++i) {
      if (i > 0) {
        p.code.print_ascii_byte(',');
        print_newline(p);
      }
      ObjectLiteralElement el = o.properties[i];
      print_comments_at(p, el.span().start);
      print_indent(p);
      print_object_element(p, el);
    }
    print_newline(p);
    indent_less(p);
    print_indent(p);
  }
  add_closing_mapping(p, o.span);
  p.code.print_ascii_byte('}');
  if (wrap) p.code.print_ascii_byte(')');
}

[[gnu::always_inline]] inline void print_array_element(CodePrinter& p, ArrayLiteralElement el) {
  switch (el.tag) {
    // A hole prints nothing; the commas around it come from print_array.
    case ArrayLiteralElement::Elision: break;
    case ArrayLiteralElement::SpreadElement: {
      const auto* s = el.as<SpreadElement>();
      add_mapping(p, s->span);
      p.code.print_str("...");
      print_expression(p, s->argument, Precedence::Comma, 0);
      break;
    }
    default: print_expression(p, Expression(Expression::Tag(uint8_t(el.tag)), el.node), Precedence::Comma, 0);
  }
}

void print_array(CodePrinter& p, const ArrayExpression& a) {
  add_mapping(p, a.span);
  p.code.print_ascii_byte('[');
  const uint32_t n = a.elements.size();
  // Up to two elements stay on one line, and longer arrays take a line per element.
  if (n >= 3) {
    print_newline(p);
    indent_more(p);
    for (uint32_t i = 0; i < n; ++i) {
      if (i > 0) {
        p.code.print_ascii_byte(',');
        print_newline(p);
      }
      print_indent(p);
      print_array_element(p, a.elements[i]);
    }
    // A hole in last place needs one more comma, as in the short form below.
    if (a.elements[n - 1].tag == ArrayLiteralElement::Elision) p.code.print_ascii_byte(',');
    print_newline(p);
    indent_less(p);
    print_indent(p);
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      if (i > 0) {
        p.code.print_ascii_byte(',');
        print_soft_space(p);
      }
      print_array_element(p, a.elements[i]);
    }
    // A final comma does not count as an element, so a hole at the end needs its own: an `a`
    // followed by a hole prints as `[a, ,]`, of length 2, where `[a, ]` would have length 1. A
    // single hole prints as `[,]`.
    if (n > 0 && a.elements[n - 1].tag == ArrayLiteralElement::Elision) p.code.print_ascii_byte(',');
  }
  add_closing_mapping(p, a.span);
  p.code.print_ascii_byte(']');
}

void print_tagged_template(CodePrinter& p, const TaggedTemplateExpression& t, uint8_t ctx) {
  add_mapping(p, t.span);
  // A call inside the tag stays banned under a `new`, for the same reason as in a member's object.
  print_expression(p, t.tag, Precedence::Postfix, uint8_t(ctx & kCtxForbidCall));
  add_end_mapping(p, t.tag.span());
  if (t.type_arguments) print_ts_type_arguments(p, t.type_arguments, ctx);
  // The template gets this flag alone; the outer bans end at the backtick.
  print_template_literal(p, t.quasi, kCtxTaggedTemplate);
}

void print_runtime_call(CodePrinter& p, const V8RuntimeCallExpression& c, Precedence prec, uint8_t ctx) {
  bool wrap = ge(prec, Precedence::Postfix) || (ctx & kCtxForbidCall);
  open_paren_if(p, wrap, ctx);
  if (at_output(p, p.statement_start)) p.statement_start = p.code.len();
  if (at_output(p, p.export_default_start)) p.export_default_start = p.code.len();
  add_mapping(p, c.span);
  p.code.print_ascii_byte('%');
  print_identifier_name(p, c.name);
  print_arguments_impl(p, c.span, c.arguments, false);
  close_paren_if(p, wrap);
}

[[gnu::noinline]] void print_identifier_text_general(CodePrinter& p, Span span, std::string_view name) {
  // The order counts: the separator may write a space, and the mapping has to point at the first
  // letter after it.
  print_word_separator(p);
  add_named_mapping(p, span, name);
  print_name_text(p, name);
}

[[gnu::noinline]] void print_identifier_text(CodePrinter& p, Span span, std::string_view name) {
  // The fast writer may decline a name, and then the general path prints it from scratch.
  if (!p.fast_words || !print_word_fast(p, name)) print_identifier_text_general(p, span, name);
}

}  // namespace

// ---------------------------------------------------------------- shared entry points



Expression skip_parens(Expression e) {
  while (e.tag == Expression::ParenthesizedExpression) e = e.as<ParenthesizedExpression>()->expression;
  // Type wrappers are left on, unlike in skip_wrappers, because callers go on to print the result.
  return e;
}

// A resolved reference takes the name its symbol has now, so a rename of the symbol shows at every
// use. An unresolved one, such as a global, keeps its source name. `scoping` has to be set
// wherever resolved ids occur, as it is dereferenced unchecked.
std::string_view scoped_name(const CodePrinter& p, const IdentifierReference& id) {
  if (id.reference_id.is_some()) {
    SymbolId symbol = get_reference(*p.scoping, id.reference_id).symbol_id;
    if (symbol.is_some()) return symbol_name(*p.scoping, symbol).view();
  }
  return id.name.view();
}

std::string_view scoped_name(const CodePrinter& p, const BindingIdentifier& id) {
  if (id.symbol_id.is_some()) return symbol_name(*p.scoping, id.symbol_id).view();
  return id.name.view();
}

[[gnu::noinline]] void print_identifier_reference_general(CodePrinter& p, const IdentifierReference& id) {
  print_identifier_text_general(p, id.span, printed_name(p, id));
}
[[gnu::noinline]] void print_binding_identifier_general(CodePrinter& p, const BindingIdentifier& id) {
  print_identifier_text_general(p, id.span, printed_name(p, id));
}
[[gnu::noinline]] void print_identifier_name_general(CodePrinter& p, const IdentifierName& id) {
  print_identifier_text_general(p, id.span, id.name.view());
}
// Labels are not symbols, so the name from the tree is printed without a lookup.
void print_label(CodePrinter& p, const LabelIdentifier& id) { print_identifier_text(p, id.span, id.name.view()); }

// Finds the replacement name by walking the enclosing classes, because an inner class may use a
// private name declared by an outer one. Without a replacement the source name is kept.
void print_private_identifier(CodePrinter& p, const PrivateIdentifier& id) {
  std::string_view name = id.name.view();
  if (p.private_names && !p.class_stack.empty()) {
    // Innermost class first; the first replacement found wins.
    for (size_t i = p.class_stack.size(); i-- > 0;) {
      uint32_t cls = p.class_stack[i];
      // A class may have no table of replacements; the search then goes on with the class around
      // it.
      if (cls >= p.private_names->size() || !(*p.private_names)[cls]) continue;
      const PrivateNameMap& map = *(*p.private_names)[cls];
      auto it = map.find(std::string(name));
      if (it != map.end()) {
        name = it->second;
        break;
      }
    }
  }
  // A node with an empty span has no place in the source to map to.
  if (p.sourcemap_builder && !id.span.is_empty()) {
    std::string_view src = p.sourcemap_builder->source_text;
    std::optional<std::string_view> mapped_name;
    if (id.span.end <= src.size()) {
      std::string_view original = src.substr(id.span.start, id.span.size());
      // The original name is recorded only where the output differs from it: `#count` printed as
      // `#a` stores `#count`, while `#a` printed as `#a` stores none. The size differs by one
      // because `name` lacks the `#`.
      if (!(original.size() == name.size() + 1 && original[0] == '#' && original.substr(1) == name))
        mapped_name = original;
    }
    sourcemap_add_mapping(*p.sourcemap_builder, p.code.view(), id.span.start, mapped_name);
  }
  p.code.print_ascii_byte('#');
  print_name_text(p, name);
}

void print_string_literal(CodePrinter& p, const StringLiteral& s, bool allow_template) {
  print_key_comments(p, s.span.start);
  add_mapping(p, s.span);
  StringPrintSettings settings;
  // Compact output passes no preferred quote.
  settings.quote = p.options.compact_output ? 0 : p.quote;
  // Off where the grammar wants a string literal: a property key written with backticks would be a
  // syntax error.
  settings.allow_template = allow_template;
  settings.escape_non_ascii = p.options.escape_non_ascii;
  settings.lone_surrogates = s.has_lone_surrogates;
  print_quoted_string(p.code, s.value, settings);
}

// Rules out the template form and nothing else; the quote is picked as for any other string.
void print_fixed_quote_string(CodePrinter& p, const StringLiteral& s) { print_string_literal(p, s, false); }

// For callers outside this unit, whose string arguments may take the template form.
void print_arguments(CodePrinter& p, Span call_span, const ArenaVec<Argument>& args) {
  print_arguments_impl(p, call_span, args, false);
}

// `computed` is passed separately from the key because print_property may ask for brackets that
// the source did not have.
void print_property_key(CodePrinter& p, PropertyKey key, bool computed) {
  if (computed) p.code.print_ascii_byte('[');
  switch (key.tag) {
    case PropertyKey::IdentifierName: print_identifier_name(p, *key.as<IdentifierName>()); break;
    case PropertyKey::PrivateIdentifier: print_private_identifier(p, *key.as<PrivateIdentifier>()); break;
    case PropertyKey::StringLiteral: print_fixed_quote_string(p, *key.as<StringLiteral>()); break;
    // Reuses the number of the tag as an Expression tag, as for arguments. The comma level wraps a
    // sequence, giving `[(a, b)]`.
    default: print_expression(p, Expression(Expression::Tag(uint8_t(key.tag)), key.node), Precedence::Comma, 0);
  }
  if (computed) p.code.print_ascii_byte(']');
}

namespace {

// Every kind but the leaves that print_expression handles itself.
// The kinds whose printing is more than one call. Each is out of line so that the dispatcher
// below only jumps: without a source map it needs no frame of its own. The result says whether
// the printed form ends like a postfix expression (for the end mapping).
[[gnu::noinline]] void print_boolean(CodePrinter& p, const BooleanLiteral& b) {
  add_mapping(p, b.span);
  print_word_separator(p);
  p.code.print_str(b.value ? "true" : "false");
}

[[gnu::noinline]] void print_null(CodePrinter& p, Span span) {
  print_word_separator(p);
  add_mapping(p, span);
  p.code.print_str("null");
}

[[gnu::noinline]] void print_keyword_expression(CodePrinter& p, Expression e) {
  print_word_separator(p);
  add_mapping(p, e.span());
  // The last text is the fallback, so this may be called for these four kinds and no other.
  std::string_view text = e.tag == Expression::ThisExpression ? "this"
                          : e.tag == Expression::Super        ? "super"
                          : e.tag == Expression::ImportMeta   ? "import.meta"
                                                              : "new.target";
  p.code.print_str(text);
}

[[gnu::noinline]] bool print_arrow_expression(CodePrinter& p, const ArrowFunctionExpression& a, Precedence prec,
                                              uint8_t ctx) {
  if (a.no_side_effects && keep_annotations(p))
    print_pure_annotation(p, a.span.start, AnnotationKind::NoSideEffects, false);
  // The flag keeps parentheses that the source had around the function even where the level does
  // not ask for them. The result tells the dispatcher whether the output ends in `)`.
  bool wrap = ge(prec, Precedence::Assignment) || a.parenthesized;
  open_paren_if(p, wrap, ctx);
  print_arrow_function(p, a, prec, ctx);
  close_paren_if(p, wrap);
  return wrap;
}

[[gnu::noinline]] void print_chain_expression(CodePrinter& p, const ChainExpression& c, Precedence prec,
                                              uint8_t ctx) {
  // The parentheses carry meaning: in `(a?.b).c` the access to `c` happens even when `a` is null,
  // whereas `a?.b.c` skips it.
  bool wrap = ge(prec, Precedence::Postfix) || (ctx & kCtxForbidCall);
  if (wrap) {
    p.code.print_ascii_byte('(');
    print_chain_element(p, c.expression, Precedence::Lowest, 0);
    p.code.print_ascii_byte(')');
  } else {
    print_chain_element(p, c.expression, prec, ctx);
  }
}

[[gnu::noinline]] bool print_class_expression(CodePrinter& p, const Class& c, uint8_t ctx) {
  // At the start of a statement or an `export default`, `class` would begin a declaration.
  bool wrap = at_output(p, p.statement_start) || at_output(p, p.export_default_start);
  open_paren_if(p, wrap, ctx);
  print_class(p, c, ctx);
  close_paren_if(p, wrap);
  return wrap;
}

[[gnu::noinline]] bool print_function_expression(CodePrinter& p, const Function& f, uint8_t ctx) {
  if (f.no_side_effects && keep_annotations(p))
    print_pure_annotation(p, f.span.start, AnnotationKind::NoSideEffects, false);
  // `function` has the same trouble at those places as `class`; in addition, parentheses flagged
  // from the source are kept.
  bool wrap = at_output(p, p.statement_start) || at_output(p, p.export_default_start) || f.parenthesized;
  open_paren_if(p, wrap, ctx);
  print_function(p, f, ctx);
  close_paren_if(p, wrap);
  return wrap;
}

[[gnu::noinline]] void print_non_null(CodePrinter& p, const TSNonNullExpression& n, uint8_t ctx) {
  print_expression(p, n.expression, Precedence::Postfix, ctx);
  add_end_mapping(p, n.expression.span());
  p.code.print_ascii_byte('!');
  // Lets print_assignment see that a `!` ends exactly here, so that a following `=` is kept apart
  // from it.
  p.prev_op_kind = PrevOpKind::Unary;
  p.prev_op_value = 2;
  p.prev_op_end = p.code.len();
}

// The TypeScript wrappers other than `!`, with the parentheses their precedence asks for.
[[gnu::noinline]] void print_ts_expression(CodePrinter& p, Expression e, Precedence prec, uint8_t ctx) {
  bool wrap;
  // Each case opens its own parenthesis because the level that asks for one differs; the closing
  // one is shared.
  switch (e.tag) {
    case Expression::TSAsExpression:
      wrap = ge(prec, Precedence::Compare);
      open_paren_if(p, wrap, ctx);
      print_ts_as_expression(p, *e.as<TSAsExpression>(), ctx);
      break;
    case Expression::TSSatisfiesExpression:
      wrap = ge(prec, Precedence::Compare);
      open_paren_if(p, wrap, ctx);
      print_ts_satisfies_expression(p, *e.as<TSSatisfiesExpression>(), ctx);
      break;
    case Expression::TSTypeAssertion:
      wrap = ge(prec, Precedence::Prefix);
      open_paren_if(p, wrap, ctx);
      print_ts_type_assertion(p, *e.as<TSTypeAssertion>(), ctx);
      break;
    default:
      wrap = uint8_t(prec) > P(Precedence::Prefix);
      open_paren_if(p, wrap, ctx);
      print_ts_instantiation_expression(p, *e.as<TSInstantiationExpression>(), ctx);
      // Without the space, the closing `>` could merge with a following `=` or `>` into another
      // operator.
      if (!wrap && p.options.compact_output) p.code.print_ascii_byte(' ');
      break;
  }
  close_paren_if(p, wrap);
}

// Every kind but the leaves that print_expression handles itself. `kMapped`: a source map is
// being built (only then the end mapping of a postfix position is recorded here).
// Out of line, so that the dispatcher below stays without a frame.
template <bool kMapped>
[[gnu::noinline]] void print_expression_node(CodePrinter& p, Expression e, Precedence prec, uint8_t ctx) {
  // Set for kinds whose output can be followed directly by a member or call. It is used only when
  // a source map is built.
  bool postfix_end = false;
  switch (e.tag) {
    case Expression::BooleanLiteral: print_boolean(p, *e.as<BooleanLiteral>()); break;
    case Expression::NullLiteral: print_null(p, e.span()); break;
    case Expression::NumericLiteral:
      print_numeric_literal(p, *e.as<NumericLiteral>(), prec, ctx);
      postfix_end = true;
      break;
    case Expression::BigIntLiteral:
      print_bigint(p, *e.as<BigIntLiteral>(), prec);
      postfix_end = true;
      break;
    case Expression::RegExpLiteral: print_regexp(p, *e.as<RegExpLiteral>()); break;
    case Expression::StringLiteral: print_string_literal(p, *e.as<StringLiteral>(), true); break;
    case Expression::TemplateLiteral: print_template_literal(p, *e.as<TemplateLiteral>(), ctx); break;
    case Expression::IdentifierReference: print_identifier_reference(p, *e.as<IdentifierReference>()); break;
    case Expression::ThisExpression:
      if (p.fast_words && print_word_fast(p, "this")) break;
      print_keyword_expression(p, e);
      break;
    case Expression::Super:
    case Expression::ImportMeta:
    case Expression::NewTarget: print_keyword_expression(p, e); break;
    case Expression::ArrayExpression: print_array(p, *e.as<ArrayExpression>()); break;
    case Expression::ObjectExpression:
      print_object(p, *e.as<ObjectExpression>());
      postfix_end = true;
      break;
    case Expression::ArrowFunctionExpression:
      postfix_end = print_arrow_expression(p, *e.as<ArrowFunctionExpression>(), prec, ctx);
      break;
    case Expression::AssignmentExpression: print_assignment(p, *e.as<AssignmentExpression>(), prec, ctx); break;
    case Expression::AwaitExpression: print_await(p, *e.as<AwaitExpression>(), prec, ctx); break;
    case Expression::BinaryExpression:
    case Expression::LogicalExpression: print_binary_chain(p, make_frame(e, P(prec), ctx)); break;
    case Expression::CallExpression:
      print_call(p, *e.as<CallExpression>(), prec, ctx);
      postfix_end = true;
      break;
    case Expression::ChainExpression:
      print_chain_expression(p, *e.as<ChainExpression>(), prec, ctx);
      postfix_end = true;
      break;
    case Expression::ClassExpression: postfix_end = print_class_expression(p, *e.as<Class>(), ctx); break;
    case Expression::ConditionalExpression: print_conditional(p, *e.as<ConditionalExpression>(), prec, ctx); break;
    case Expression::FunctionExpression: postfix_end = print_function_expression(p, *e.as<Function>(), ctx); break;
    case Expression::ImportExpression:
      print_import_expression(p, *e.as<ImportExpression>(), prec, ctx);
      postfix_end = true;
      break;
    case Expression::NewExpression:
      print_new(p, *e.as<NewExpression>(), prec, ctx);
      postfix_end = true;
      break;
    case Expression::ParenthesizedExpression:
      // Source parentheses are dropped: the inner expression gets the outer level unchanged and
      // adds its own if that level asks for them.
      print_expression(p, e.as<ParenthesizedExpression>()->expression, prec, ctx);
      if constexpr (kMapped) {
        // The inner expression has recorded its own end; this one stands for the end of the
        // parentheses in the source.
        if (prec == Precedence::Postfix) add_end_mapping(p, e.span());
      }
      return;
    case Expression::SequenceExpression: print_sequence(p, *e.as<SequenceExpression>(), prec, ctx); break;
    case Expression::TaggedTemplateExpression:
      print_tagged_template(p, *e.as<TaggedTemplateExpression>(), ctx);
      postfix_end = true;
      break;
    case Expression::UnaryExpression: print_unary(p, *e.as<UnaryExpression>(), prec, ctx); break;
    case Expression::UpdateExpression: print_update(p, *e.as<UpdateExpression>(), prec, ctx); break;
    case Expression::YieldExpression: print_yield(p, *e.as<YieldExpression>(), prec, ctx); break;
    case Expression::PrivateBrandCheckExpression:
      print_private_brand_check(p, *e.as<PrivateBrandCheckExpression>(), prec, ctx);
      break;
    case Expression::JSXElement: print_jsx_element(p, *e.as<JSXElement>(), ctx); break;
    case Expression::JSXFragment: print_jsx_fragment(p, *e.as<JSXFragment>(), ctx); break;
    case Expression::TSNonNullExpression: print_non_null(p, *e.as<TSNonNullExpression>(), ctx); break;
    case Expression::TSAsExpression:
    case Expression::TSSatisfiesExpression:
    case Expression::TSTypeAssertion:
    case Expression::TSInstantiationExpression: print_ts_expression(p, e, prec, ctx); break;
    case Expression::V8RuntimeCallExpression:
      print_runtime_call(p, *e.as<V8RuntimeCallExpression>(), prec, ctx);
      postfix_end = true;
      break;
    case Expression::DotMemberExpression:
      print_dot_member(p, *e.as<DotMemberExpression>(), ctx);
      postfix_end = true;
      break;
    case Expression::BracketMemberExpression:
      print_bracket_member(p, *e.as<BracketMemberExpression>(), ctx);
      postfix_end = true;
      break;
    case Expression::PrivateMemberExpression:
      print_private_member(p, *e.as<PrivateMemberExpression>(), ctx);
      postfix_end = true;
      break;
    default: fatal("expression tag without a printer");
  }
  if constexpr (kMapped) {
    // The last byte catches kinds that wrapped themselves: `(a + b).c` has a binary node in
    // postfix position whose output ends in `)`, so its end is mapped too.
    if (prec == Precedence::Postfix && (postfix_end || p.code.last_byte() == ')')) add_end_mapping(p, e.span());
  } else {
    (void)postfix_end;
  }
}

}  // namespace

// Identifiers and strings are most of the expressions printed: they print through tail calls,
// without the frame of the full dispatcher. Neither ends in ')', so neither takes the end mapping.
void print_expression(CodePrinter& p, Expression e, Precedence prec, uint8_t ctx) {
  switch (e.tag) {
    case Expression::IdentifierReference: print_identifier_reference(p, *e.as<IdentifierReference>()); return;
    case Expression::StringLiteral: print_string_literal(p, *e.as<StringLiteral>(), true); return;
    default:
      // Picks the instantiation once per node, so printing without a map carries no test for end
      // mappings inside it.
      if (p.sourcemap_builder) [[unlikely]]
        print_expression_node<true>(p, e, prec, ctx);
      else
        print_expression_node<false>(p, e, prec, ctx);
      return;
  }
}

}  // namespace zeq
