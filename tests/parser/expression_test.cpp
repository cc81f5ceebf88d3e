/*
 * Checks how expressions are parsed, mostly by comparing a compact text dump of the tree with an
 * expected string. Tables of sources feed parameterized suites, one without JSX, one with it, and
 * one that compares the first diagnostic including its labels and help. Single tests then look at
 * node fields that the dump does not cover, such as number values, notations and spans. The
 * sources are parsed as scripts, so `await` and `yield` outside suitable functions are ordinary
 * names.
 */
#include <gtest/gtest.h>

#include "tree_dump.h"

namespace zeq::test {
namespace {

class ExpressionShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ExpressionShape, ParsesToTree) {
  expect_shape(GetParam(), js_source(ModuleKind::Script));
}

// The dump writes operators in prefix form, so grouping is visible: `a - b - c` nests to the left,
// `a ** b ** c` to the right. Written parentheses stay as `paren(...)`, which matters for `(-x) **
// 2`, legal only because of them. `in` and `instanceof` share one level and group from the left.
// In `x\n++y` the line break keeps `++` from becoming a postfix operator on `x`, so it starts a
// new statement.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ExpressionShape,
    ::testing::Values(ShapeCase{"a + b * c;", "(+ a (* b c))"}, ShapeCase{"a - b - c;", "(- (- a b) c)"},
                      ShapeCase{"a ** b ** c;", "(** a (** b c))"}, ShapeCase{"2 ** -x;", "(** 2 (- x))"},
                      ShapeCase{"(-x) ** 2;", "(** paren((- x)) 2)"}, ShapeCase{"a = b = c;", "(= a (= b c))"},
                      ShapeCase{"a += b;", "(+= a b)"}, ShapeCase{"a ? b : c ? d : e;", "(? a b (? c d e))"},
                      ShapeCase{"a || b && c;", "(|| a (&& b c))"}, ShapeCase{"a ?? (b || c);", "(?? a paren((|| b c)))"},
                      ShapeCase{"a >>>= b;", "(>>>= a b)"}, ShapeCase{"a >> b > c;", "(> (>> a b) c)"},
                      ShapeCase{"a >= b;", "(>= a b)"}, ShapeCase{"a < b << c;", "(< a (<< b c))"},
                      ShapeCase{"a in b instanceof c;", "(instanceof (in a b) c)"},
                      ShapeCase{"!a;", "(! a)"}, ShapeCase{"typeof typeof a;", "(typeof (typeof a))"},
                      ShapeCase{"delete a.b;", "(delete a.b)"}, ShapeCase{"void 0;", "(void 0)"},
                      ShapeCase{"a++;", "(post++ a)"}, ShapeCase{"++a;", "(++pre a)"},
                      ShapeCase{"x\n++y", "x; (++pre y)"}, ShapeCase{"a, b;", "seq(a,b)"},
                      ShapeCase{"a, b, c;", "seq(a,b,c)"}, ShapeCase{"(a, b, c);", "paren(seq(a,b,c))"},
                      ShapeCase{"(a, (b, c), d);", "paren(seq(a,paren(seq(b,c)),d))"},
                      ShapeCase{"yield(1);", "call yield(1)"}, ShapeCase{"await (x);", "call await(x)"}));

// `chain(...)` marks how far an optional chain short-circuits. In `a?.b.c()` it covers the call as
// well; in `(a?.b).c` the parentheses end it, so `.c` stays outside. In `new new A()()` the inner
// `new` takes the first argument list and the outer one the second. A slash starts a regular
// expression where an operand is due, as in `/ab+c/gi`, but is an operator after one, as in `a /=
// 2`. Trailing commas in argument lists leave no trace in the tree.
INSTANTIATE_TEST_SUITE_P(
    MemberAndCall, ExpressionShape,
    ::testing::Values(ShapeCase{"a.b.c;", "a.b.c"}, ShapeCase{"a[b];", "a[b]"},
                      ShapeCase{"a?.b.c();", "chain(call a?.b.c())"}, ShapeCase{"(a?.b).c;", "paren(chain(a?.b)).c"},
                      ShapeCase{"a?.();", "chain(call a?.())"}, ShapeCase{"a?.[0];", "chain(a?.[0])"},
                      ShapeCase{"new Foo;", "new Foo()"}, ShapeCase{"new a.b(c);", "new a.b(c)"},
                      ShapeCase{"new new A()();", "new new A()()"}, ShapeCase{"f(a, ...b,);", "call f(a,...b)"},
                      ShapeCase{"tag`a${b}c`;", "tag tag`a${b}c`"}, ShapeCase{"a.b`x`;", "tag a.b`x`"},
                      ShapeCase{"`a${b}c${d}`;", "`a${b}c${d}`"}, ShapeCase{"this.#x;", "this.#x"},
                      ShapeCase{"import('m');", "import('m')"}, ShapeCase{"import('m', {},);", "import('m',{})"},
                      ShapeCase{"/ab+c/gi.test(s);", "call /ab+c/gi.test(s)"}, ShapeCase{"a /= 2;", "(/= a 2)"},
                      ShapeCase{"(a, b);", "paren(seq(a,b))"}, ShapeCase{"(1);", "paren(1)"},
                      ShapeCase{"async(x);", "call async(x)"}, ShapeCase{"1n + 0x10;", "(+ 1n 0x10)"}));

// `_` is a hole in an array: `[,]` has one, because the last comma adds no further element. `({a =
// 1} = b)` is first read as an object literal and becomes a pattern only when `=` follows. `get`,
// `set` and `async` can be plain keys or modifiers, depending on the token after them. In `a ? (b)
// : c => d` the `(b)` must remain the middle operand although an arrow comes later. `(a) = 1`
// shows the target without its parentheses.
INSTANTIATE_TEST_SUITE_P(
    ArrowsAndPatterns, ExpressionShape,
    ::testing::Values(ShapeCase{"(a, b) => a;", "arrow(a,b)=>a"}, ShapeCase{"() => {};", "arrow()=>{}"},
                      ShapeCase{"(a = 1, {b}, [c], ...d) => 0;", "arrow(a=1,{b},[c],...d)=>0"},
                      ShapeCase{"async (x) => x;", "async arrow(x)=>x"}, ShapeCase{"async x => x;", "async arrow(x)=>x"},
                      ShapeCase{"x => y => x;", "arrow(x)=>arrow(y)=>x"},
                      ShapeCase{"a ? (b) : c => d;", "(? a paren(b) arrow(c)=>d)"},
                      ShapeCase{"[a, , ...b] = c;", "(= [a,_,...b] c)"}, ShapeCase{"({a = 1} = b);", "paren((= {a=1} b))"},
                      ShapeCase{"({a: [b] = 1, ...c} = d);", "paren((= {a:[b]=1,...c} d))"},
                      ShapeCase{"(a) = 1;", "(= a 1)"}, ShapeCase{"[1, , 2];", "[1,_,2]"}, ShapeCase{"[,];", "[_]"},
                      ShapeCase{"({get: 1, set() {}, async *gen() {}, [k]: v, 'x': 1, 2: 3});",
                                "paren({get:1,method set,method gen,[k]:v,'x':1,2:3})"},
                      ShapeCase{"({get a() {}, set a(v) {}, b});", "paren({get a,set a,b})"},
                      ShapeCase{"(function () {});", "paren(function(){})"},
                      ShapeCase{"(class A extends B {});", "paren(class A extends B{})"}));

// Heads in doubt are first read to their `)`: the token after it settles whether an attempt is
// worth making. Tokens read differently in context leave it to the attempt.
INSTANTIATE_TEST_SUITE_P(
    HeadsSettledByReading, ExpressionShape,
    ::testing::Values(ShapeCase{"(a, b).c;", "paren(seq(a,b)).c"}, ShapeCase{"(x)\n(y);", "call paren(x)(y)"},
                      ShapeCase{"({a = (c) => d} = b);", "paren((= {a=arrow(c)=>d} b))"},
                      ShapeCase{"({a = ({b} = c)} = d);", "paren((= {a=paren((= {b} c))} d))"},
                      ShapeCase{"(a = /x)/) => a;", "arrow(a=/x)/)=>a"},
                      ShapeCase{"(a = `)${b}`) => a;", "arrow(a=`)${b}`)=>a"},
                      ShapeCase{"(a = b / c) => a;", "arrow(a=(/ b c))=>a"},
                      ShapeCase{"(a, [b]) => 0;", "arrow(a,[b])=>0"}));

// The same comparison with JSX enabled, kept apart because `<` would otherwise be an error where
// an operand is due.
class JsxExpressionShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(JsxExpressionShape, ParsesToTree) {
  expect_shape(GetParam(), js_source(ModuleKind::Script, true));
}

// The `)` inside the element is text and does not close the parameter list; counting it would end
// the head too early and lose the arrow. In the second case no `=>` follows, so the head stays a
// parenthesized sequence.
INSTANTIATE_TEST_SUITE_P(HeadsSettledByReading, JsxExpressionShape,
                         ::testing::Values(ShapeCase{"(a = <b>)</b>) => a;", "arrow(a=<jsx:b>')'</jsx:b>)=>a"},
                                           ShapeCase{"(a, <b/>);", "paren(seq(a,<jsx:b/>))"}));

struct ErrorCase {
  const char* source;
  const char* error;  // the first diagnostic, described with its labels and help
};

class ExpressionError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ExpressionError, ReportsFirstError) {
  const ErrorCase& c = GetParam();
  Parsed p;
  parse_into(p, c.source, js_source(ModuleKind::Script));
  // Guards the access below. Only the first error is compared, so further errors that follow from
  // it do not affect the case.
  ASSERT_FALSE(p.result.errors.empty()) << c.source;
  EXPECT_EQ(describe_error(p.result.errors[0]), c.error) << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ExpressionError,
    ::testing::Values(
        ErrorCase{"a ?? b || c;",
                  "Logical expressions and coalesce expressions cannot be mixed [0..11] help: Wrap either expression by "
                  "parentheses"},
        ErrorCase{"a || b ?? c;",
                  "Logical expressions and coalesce expressions cannot be mixed [0..11] help: Wrap either expression by "
                  "parentheses"},
        ErrorCase{"-x ** 2;",
                  "A unary expression with the '-' operator cannot be used as the left operand of an exponentiation "
                  "expression [0..2] help: Wrap the unary expression in parentheses to make the precedence explicit"},
        ErrorCase{"[a] += 1;", "Invalid left-hand side in assignment [0..3]"},
        ErrorCase{"a?.;", "Identifier expected after '?.' [3..4] help: Add an identifier after '?.'"},
        ErrorCase{"new a?.b();", "Invalid optional chain from new expression. [5..7]"},
        ErrorCase{"(a,);", "Parenthesized expressions may not have a trailing comma. [2..3] help: Remove the trailing comma here"},
        ErrorCase{"();", "Empty parenthesized expression [0..2]"},
        ErrorCase{"f() = 1;", "Cannot assign to this expression [0..3]"},
        ErrorCase{"({a}) = 1;", "Cannot assign to this expression [0..5]"},
        ErrorCase{"a ? b;", "Expected `:` but found `;` [5..6 `:` expected] [2..3 Conditional starts here]"},
        ErrorCase{"({a = 1});",
                  "Invalid assignment in object literal [2..7] help: Did you mean to use a ':'? An '=' can only follow a "
                  "property name when the containing object literal is part of a destructuring pattern."},
        ErrorCase{"super;",
                  "'super' can only be used with function calls or in property accesses [0..5] help: Replace with "
                  "`super()` or `super.prop` or `super[prop]`"},
        ErrorCase{"new.target;",
                  "Unexpected new.target expression [0..10] help: new.target is only allowed in constructors, functions, "
                  "and class field initializers"},
        ErrorCase{"f(a b);", "Expected `,` or `)` but found `Identifier` [4..5 `,` or `)` expected] [1..2 Opened here]"},
        ErrorCase{"[a b];", "Expected `,` or `]` but found `Identifier` [3..4 `,` or `]` expected] [0..1 Opened here]"},
        ErrorCase{"yield 1;",
                  "A 'yield' expression is only allowed in a generator body. [0..5] help: Either remove this `yield` or "
                  "change the enclosing function to a generator function (`function*`)"},
        ErrorCase{"[...a, b] = c;", "Spread must be last element [1..5]"},
        ErrorCase{"[...a,] = c;",
                  "A rest parameter or binding pattern may not have a trailing comma. [5..6] help: Remove the trailing "
                  "comma here"},
        ErrorCase{"[a += 1] = b;", "Only '=' operator can be used for specifying default value. [1..7] help: Replace this operator with `=`."},
        ErrorCase{"<a/>;",
                  "Unexpected JSX expression [0..1] help: JSX syntax is disabled and should be enabled via the parser "
                  "options"},
        ErrorCase{"(x)\n=> x;", "Line terminator not permitted before arrow [4..6] help: Remove the line break before here"},
        ErrorCase{"`\\unicode`;", "Bad escape sequence in untagged template literal [1..9]"},
        ErrorCase{"import();", "import() requires a specifier. [0..8]"},
        ErrorCase{"import(...a);", "Argument of dynamic import cannot be a spread element. [7..10]"},
        ErrorCase{"a < #x in obj;", "Unexpected private identifier [4..6]"},
        ErrorCase{"({#x: 1});", "Private identifier '#x' is not allowed in property names [2..4]"}));

TEST(Expression, TaggedTemplateAllowsBadEscape) {
  Parsed p;
  // A tag function can read the raw text, so a malformed escape is legal here; the same template
  // without a tag is an error.
  parse_into(p, "tag`\\unicode`;", js_source(ModuleKind::Script));
  EXPECT_TRUE(p.errors.empty());
  EXPECT_EQ(p.tree, "tag tag`\\unicode`");
}

TEST(Expression, PureAnnotationMarksCall) {
  Parsed p;
  // The annotation applies to the call behind it, even when the callee is a member access or the
  // call sits in parentheses. In front of the plain name `a` there is no call to mark, and it has
  // no effect.
  parse_into(p, "/* @__PURE__ */ a.b(); /* @__PURE__ */ (a()); /* @__PURE__ */ a;", js_source(ModuleKind::Script));
  EXPECT_EQ(p.tree, "pure call a.b(); paren(pure call a()); a");
}

TEST(Expression, NumericLiteralValues) {
  Parsed p;
  parse_into(p, "1e3; 1.5e3; 1e-3; 0x1F; 1_000;", js_source(ModuleKind::Script));
  // `number` indexes the body and assumes that each statement is a number literal, so the count
  // has to hold first.
  ASSERT_EQ(p.result.program.body.size(), 5u);
  auto number = [&](int i) {
    return p.result.program.body[i].as<ExpressionStatement>()->expression.as<NumericLiteral>();
  };
  // An exponent alone does not make a Float: `1e3` is Decimal, whereas the negative exponent in
  // `1e-3` gives Float.
  EXPECT_EQ(number(0)->notation, NumberNotation::Decimal);
  // `1.5e3` lexes as Float (a fraction with an exponent), so its notation is Float.
  EXPECT_EQ(number(1)->notation, NumberNotation::Float);
  EXPECT_EQ(number(2)->notation, NumberNotation::Float);
  EXPECT_EQ(number(3)->notation, NumberNotation::Hex);
  EXPECT_EQ(number(3)->value, 31.0);
  EXPECT_EQ(number(4)->value, 1000.0);
  // The separator is dropped from the value but kept in the raw text.
  EXPECT_EQ(std::string(number(4)->raw->view()), "1_000");
}

// Short integers and fractions take a shorter conversion than long ones and exponents: both
// give the nearest double.
TEST(Expression, ShortAndLongNumberValues) {
  // The table straddles the point where a double stops holding every integer: 12345678901234567890
  // lies beyond 2^53 and has to be rounded. `0.1` and `0.30000000000000004` differ from their
  // neighbours only in the last bits, so a conversion that rounds twice could miss them. `09` and
  // `08.5` are decimal despite the leading zero, as 8 and 9 are no octal digits; such forms are
  // legal only in sloppy code, hence the script source.
  struct Case {
    const char* text;
    double value;
  } const cases[] = {
      {"0", 0},
      {"7", 7},
      {"123456789", 123456789},
      {"1234567890", 1234567890},
      {"12345678901234567890", 12345678901234567890.0},
      {"09", 9},
      {"0.25", 0.25},
      {".5", 0.5},
      {"1.", 1},
      {"3.14159", 3.14159},
      {"0.1", 0.1},
      {"0.000001", 0.000001},
      {"08.5", 8.5},
      {"123456789012.5", 123456789012.5},
      {"1234567890123.45", 1234567890123.45},
      {"12345678901234.56", 12345678901234.56},
      {"0.30000000000000004", 0.30000000000000004},
      {"2.5e-3", 0.0025},
  };
  for (const Case& c : cases) {
    Parsed p;
    std::string source = std::string(c.text) + ";";
    parse_into(p, source, js_source(ModuleKind::Script));
    ASSERT_EQ(p.result.program.body.size(), 1u) << c.text;
    const auto* n = p.result.program.body[0].as<ExpressionStatement>()->expression.as<NumericLiteral>();
    // Exact comparison is intended: a result one bit away from the nearest double must fail.
    EXPECT_EQ(n->value, c.value) << c.text;
    // The raw text ends before the appended semicolon and keeps the spelling, including the bare
    // dot in `1.` and `.5`.
    EXPECT_EQ(std::string(n->raw->view()), c.text);
  }
}

TEST(Expression, SpansRunFromFirstToLastToken) {
  Parsed p;
  // The spaces at the start and before the semicolon are there to show what a span leaves out. `a`
  // starts at 2, `c` ends at 11 and the semicolon occupies 12..13. The statement therefore ends at
  // 13, the expression at 11, and the right operand `b * c` starts at 6.
  parse_into(p, "  a + b * c ;", js_source(ModuleKind::Script));
  const Statement& s = p.result.program.body[0];
  EXPECT_EQ(s.span(), (Span{2, 13}));
  Expression e = s.as<ExpressionStatement>()->expression;
  EXPECT_EQ(e.span(), (Span{2, 11}));
  EXPECT_EQ(e.as<BinaryExpression>()->right.span(), (Span{6, 11}));
}

}  // namespace
}  // namespace zeq::test

namespace zeq::test {
namespace {

// A name or literal is returned as the whole operand only when the next token goes on with no
// level; every other follower still reaches the level that takes it.
INSTANTIATE_TEST_SUITE_P(
    PlainOperands, ExpressionShape,
    ::testing::Values(ShapeCase{"f(a, 'b', 1, this, null, true);", "call f(a,'b',1,this,null,true)"},
                      ShapeCase{"f(a++, b.c(d), e ? 1 : 2);", "call f((post++ a),call b.c(d),(? e 1 2))"},
                      ShapeCase{"[a, b => c, d = e, 1 + f];", "[a,arrow(b)=>c,(= d e),(+ 1 f)]"},
                      ShapeCase{"({k: a, m: b.c, n: 'x'.length});", "paren({k:a,m:b.c,n:'x'.length})"},
                      ShapeCase{"a ? b : c;", "(? a b c)"}, ShapeCase{"x = a.b + c * d;", "(= x (+ a.b (* c d)))"},
                      ShapeCase{"a + b.c(d) * e;", "(+ a (* call b.c(d) e))"},
                      ShapeCase{"a\n++b;", "a; (++pre b)"}, ShapeCase{"a = b += 1;", "(= a (+= b 1))"},
                      ShapeCase{"f(a)(b);", "call call f(a)(b)"}, ShapeCase{"1 in a, 'k' in b;", "seq((in 1 a),(in 'k' b))"}));

}  // namespace
}  // namespace zeq::test
