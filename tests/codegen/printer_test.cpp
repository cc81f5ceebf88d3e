/*
 * Builds syntax trees by hand, prints them and compares the text, so the parser plays no part in
 * the result. Nodes are nested from the inside out with a TreeBuilder and wrapped in a program,
 * which goes to the print helper or, when the source map is wanted, straight to generate. Options
 * have to be applied before generate, because it consumes the printer. Tests of comments and
 * source maps also set the source text and the spans, whose offsets must agree with each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "codegen/printer.h"
#include "codegen/tree_builder.h"

namespace zeq {
namespace {

using test::TreeBuilder;
using BO = BinaryOperator;
using LO = LogicalOperator;

// Returns only the text and drops the rest of the result, so a test that looks at the source map
// has to call generate itself.
std::string print(const Program& program, PrintOptions options = {}) {
  CodePrinter p = new_code_printer();
  apply_options(p, std::move(options));
  return generate(std::move(p), program).code;
}

PrintOptions compact() {
  PrintOptions o;
  o.compact_output = true;
  return o;
}

// Printing nothing gives an empty string, without even a newline. With a map path set, a map must
// still be present, just with no tokens.
TEST(Printer, EmptyProgram) {
  TreeBuilder t;
  EXPECT_EQ(print(t.program({})), "");
  PrintOptions o;
  o.map_source_path = "a.js";
  CodePrinter p = new_code_printer();
  apply_options(p, o);
  PrintResult r = generate(std::move(p), t.program({}));
  ASSERT_TRUE(r.map.has_value());
  EXPECT_TRUE(r.map->tokens.empty());
}

TEST(Printer, Hashbang) {
  TreeBuilder t;
  Program prog = t.program({});
  prog.hashbang = Hashbang{.value = ArenaStr("/usr/bin/env node")};
  EXPECT_EQ(print(prog), "#!/usr/bin/env node\n");
}

TEST(Printer, FunctionWithIfBlock) {
  // function f(){if(a){b()}}
  TreeBuilder t;
  // Each builder call takes its children finished: b() goes into the block, the block into the if,
  // and the if into the body of f.
  Statement inner = t.expr_stmt(t.call(t.ident("b")));
  Statement if_stmt = t.if_stmt(t.ident("a"), t.block({inner}));
  EXPECT_EQ(print(t.program({t.function_decl(t.function("f", {}, {if_stmt}))})),
            "function f() {\n\tif (a) {\n\t\tb();\n\t}\n}\n");
}

TEST(Printer, ObjectAndArrayLayout) {
  // x={a:a,b:1};y={c};z=[1,2,3];
  TreeBuilder t;
  // Shorthand is decided from the tree: key a and an identifier a match, so only a is printed,
  // while b: 1 keeps both parts.
  Statement x = t.expr_stmt(t.assign(t.ident("x"), t.object({t.prop("a", t.ident("a")), t.prop("b", t.num(1))})));
  Statement y = t.expr_stmt(t.assign(t.ident("y"), t.object({t.prop("c", t.ident("c"))})));
  Statement z = t.expr_stmt(t.assign(t.ident("z"), t.array({t.num(1), t.num(2), t.num(3)})));
  EXPECT_EQ(print(t.program({x, y, z})), "x = {\n\ta,\n\tb: 1\n};\ny = { c };\nz = [\n\t1,\n\t2,\n\t3\n];\n");
}

TEST(Printer, NumberForms) {
  // a=1000;b=0.5;c=0xFF;d=1e12;e=0x10n;
  TreeBuilder t;
  // The builder is given values, not spellings: 0xFF arrives as 255 and 0x10n as the decimal
  // digits 16, to which the printer adds the n.
  Program prog = t.program({
      t.expr_stmt(t.assign(t.ident("a"), t.num(1000))),
      t.expr_stmt(t.assign(t.ident("b"), t.num(0.5))),
      t.expr_stmt(t.assign(t.ident("c"), t.num(255))),
      t.expr_stmt(t.assign(t.ident("d"), t.num(1e12))),
      t.expr_stmt(t.assign(t.ident("e"), t.bigint("16"))),
  });
  EXPECT_EQ(print(prog), "a = 1e3;\nb = .5;\nc = 255;\nd = 0xe8d4a51000;\ne = 16n;\n");
}

// A dot straight after decimal digits would be read as a decimal point, hence 7 .p. Exponent and
// hexadecimal forms cannot take a decimal point, and 1.5 already has one, so there the dot follows
// directly.
TEST(Printer, IntegerLiteralForms) {
  // Each value as the object of a member access: decimal digits keep a space before the dot.
  struct Case {
    double value;
    const char* out;
  };
  // Hexadecimal wins when it is shorter than the decimal digits: 1e12 has 13 digits against the 12
  // characters of 0xe8d4a51000. 1e11 has 12 digits and its hexadecimal form also takes 12, so it
  // goes to the exponent form. On a tie plain digits stay: 1200 and 12e2 both take four
  // characters. At 1e21 JavaScript's own number text already has an exponent, and that form is
  // kept.
  const Case cases[] = {
      {0, "0 .p;\n"},
      {7, "7 .p;\n"},
      {42, "42 .p;\n"},
      {999, "999 .p;\n"},
      {1000, "1e3.p;\n"},
      {1200, "1200 .p;\n"},                    // 12e2 is not shorter
      {12000, "12e3.p;\n"},                    // 0x2ee0 is longer
      {65535, "65535 .p;\n"},                  // 0xffff is longer
      {100000, "1e5.p;\n"},
      {4294967295.0, "4294967295 .p;\n"},      // the hexadecimal form is as long
      {1099511627775.0, "0xffffffffff.p;\n"},  // 2^40 - 1
      {1e11, "1e11.p;\n"},
      {1e12, "0xe8d4a51000.p;\n"},
      {1e15, "0x38d7ea4c68000.p;\n"},
      {9007199254740991.0, "9007199254740991 .p;\n"},  // 2^53 - 1: 0x1fffffffffffff is as long
      {9007199254740992.0, "9007199254740992 .p;\n"},  // 2^53
      {1e20, "0x56bc75e2d63100000.p;\n"},
      {1e21, "1e21.p;\n"},
      {1.5, "1.5.p;\n"},
      {0.5, ".5.p;\n"},
  };
  for (const Case& c : cases) {
    TreeBuilder t;
    EXPECT_EQ(print(t.program({t.expr_stmt(t.member(t.num(c.value), "p"))})), c.out) << c.value;
  }
}

// The zero before the point is dropped, and the exponent form takes an integer mantissa: 1.5e-7
// becomes 15e-8. It is used only when strictly shorter. .001 and 1e-3 both take four characters,
// so the digits stay; .0001 takes five against four, so 1e-4 wins.
TEST(Printer, FractionForms) {
  struct Case {
    double value;
    const char* out;
  };
  // 2^49 / 10^8 is about 5629499.534, so 5629499.12345678 lies just below that limit and 5629499.6
  // just above it. For one decimal the limit is 2^49 / 10, about 56294995342131.2, which the last
  // row passes as well. 0.1 + 0.2 needs 17 decimals to read back as the same double.
  const Case cases[] = {
      {0.5, "x = .5;\n"},
      {1.5, "x = 1.5;\n"},
      {0.25, "x = .25;\n"},
      {0.125, "x = .125;\n"},
      {0.001, "x = .001;\n"},           // 1e-3 is not shorter
      {0.05, "x = .05;\n"},
      {123.456, "x = 123.456;\n"},
      {4294967295.5, "x = 4294967295.5;\n"},
      {0.1 + 0.2, "x = .30000000000000004;\n"},
      {0.0001, "x = 1e-4;\n"},
      {3.14159, "x = 3.14159;\n"},
      {1.5e-7, "x = 15e-8;\n"},
      {4294967296.5, "x = 4294967296.5;\n"},
      {0.2126729, "x = .2126729;\n"},
      {0.00012, "x = 12e-5;\n"},              // .00012 is longer
      {0.0012, "x = .0012;\n"},               // 12e-4 is as long
      {0.000001, "x = 1e-6;\n"},
      {1e-7, "x = 1e-7;\n"},
      {123456.789, "x = 123456.789;\n"},
      {0.12345678, "x = .12345678;\n"},
      {12.123456789, "x = 12.123456789;\n"},  // nine decimals
      {98765432.5, "x = 98765432.5;\n"},
      {2.5e-5, "x = 25e-6;\n"},
      {1.25e-6, "x = 125e-8;\n"},
      // Around the largest scale at which eight decimals are still told apart (2^49 / 10^8).
      {5629499.12345678, "x = 5629499.12345678;\n"},
      {5629499.6, "x = 5629499.6;\n"},
      {56294995342131.5, "x = 56294995342131.5;\n"},  // past every such scale
  };
  for (const Case& c : cases) {
    TreeBuilder t;
    EXPECT_EQ(print(t.program({t.expr_stmt(t.assign(t.ident("x"), t.num(c.value)))})), c.out) << c.value;
  }
}

TEST(Printer, SmallNumbersAfterOtherText) {
  // After a word a space separates the digits; after punctuation nothing does.
  TreeBuilder t;
  // -0.0 must keep its sign, since -0 and 0 are different values in JavaScript. 1000 is the first
  // integer for which the exponent form is shorter; for 100 the two forms tie at three characters.
  Program prog = t.program({
      t.expr_stmt(t.assign(t.ident("x"), t.num(5))),
      t.expr_stmt(t.assign(t.ident("x"), t.num(-0.0))),
      t.expr_stmt(t.assign(t.ident("x"), t.num(99))),
      t.expr_stmt(t.assign(t.ident("x"), t.num(99.5))),
      t.expr_stmt(t.assign(t.ident("x"), t.num(100))),
      t.expr_stmt(t.assign(t.ident("x"), t.num(999))),
      t.expr_stmt(t.assign(t.ident("x"), t.num(1000))),
      t.expr_stmt(t.call(t.ident("f"), {t.num(0), t.num(20)})),
      t.expr_stmt(t.index(t.ident("a"), t.num(3))),
      t.expr_stmt(t.unary(UnaryOperator::Void, t.num(0))),
      t.expr_stmt(t.member(t.index(t.ident("a"), t.num(12)), "b")),
      t.expr_stmt(t.assign(t.ident("x"), t.member(t.num(7), "p"))),
  });
  EXPECT_EQ(print(prog),
            "x = 5;\nx = -0;\nx = 99;\nx = 99.5;\nx = 100;\nx = 999;\nx = 1e3;\nf(0, 20);\na[3];\nvoid 0;\na[12].b;\nx = 7 .p;\n");
}

TEST(Printer, FractionsAfterOtherText) {
  // Below 1000 as after the integers: a space after a word, nothing after punctuation; a dot
  // after a fraction needs no space.
  TreeBuilder t;
  // The numbers follow different text on purpose of the check: the word void, a bracket, a
  // parenthesis, a comma with a space, and the start of a statement.
  Program prog = t.program({
      t.expr_stmt(t.unary(UnaryOperator::Void, t.num(0.5))),
      t.expr_stmt(t.index(t.ident("a"), t.num(2.25))),
      t.expr_stmt(t.member(t.num(1.5), "p")),
      t.expr_stmt(t.call(t.ident("f"), {t.num(0.001), t.num(999.5)})),
      t.expr_stmt(t.unary(UnaryOperator::Void, t.num(0.1 + 0.2))),  // more than eight decimals
      t.expr_stmt(t.unary(UnaryOperator::Void, t.num(1e-7))),        // more than five zeros
  });
  EXPECT_EQ(print(prog), "void .5;\na[2.25];\n1.5.p;\nf(.001, 999.5);\nvoid .30000000000000004;\nvoid 1e-7;\n");
}

// An else binds to the nearest if. In the second case the inner if is handed over without a block,
// so the printer must add the braces; without them else d would attach to if (b). The first case
// gets braces too, although no else follows. A chained else if stays flat.
TEST(Printer, DanglingElse) {
  TreeBuilder t;
  // if (a) if (b) c;
  Statement inner = t.if_stmt(t.ident("b"), t.expr_stmt(t.ident("c")));
  EXPECT_EQ(print(t.program({t.if_stmt(t.ident("a"), inner)})), "if (a) {\n\tif (b) c;\n}\n");
  // if (a) { if (b) c; } else d;
  Statement inner2 = t.if_stmt(t.ident("b"), t.expr_stmt(t.ident("c")));
  EXPECT_EQ(print(t.program({t.if_stmt(t.ident("a"), inner2, t.expr_stmt(t.ident("d")))})),
            "if (a) {\n\tif (b) c;\n} else d;\n");
  // if (a) b; else c;
  EXPECT_EQ(print(t.program({t.if_stmt(t.ident("a"), t.expr_stmt(t.ident("b")), t.expr_stmt(t.ident("c")))})),
            "if (a) b;\nelse c;\n");
  // if (a) b; else if (c) d; else {}
  Statement chain = t.if_stmt(t.ident("c"), t.expr_stmt(t.ident("d")), t.block({}));
  EXPECT_EQ(print(t.program({t.if_stmt(t.ident("a"), t.expr_stmt(t.ident("b")), chain)})),
            "if (a) b;\nelse if (c) d;\nelse {}\n");
}

TEST(Printer, CommentsLeadingKeptTrailingDropped) {
  TreeBuilder t;
  // The offsets below index this text, with exclusive ends: // lead is 0 to 7, foo(); is 8 to 14,
  // // trailing is 15 to 26, the block comment is 27 to 38, and bar starts at 39. The comment
  // records hold offsets and no text, so their words come from here.
  t.source = "// lead\nfoo(); // trailing\n/* block */ bar();\n";
  Comment lead{.start = 0, .end = 7, .attached_to = 8, .kind = CommentKind::Line,
               .position = CommentPosition::Leading, .line_breaks = 3};
  Comment trailing{.start = 15, .end = 26, .attached_to = 14, .kind = CommentKind::Line,
                   .position = CommentPosition::Trailing, .line_breaks = 2};
  Comment block{.start = 27, .end = 38, .attached_to = 39, .kind = CommentKind::Block,
                .position = CommentPosition::Leading, .line_breaks = 1};
  // The statement starts at 8, the offset that lead is attached to. Name, call and statement share
  // that start and end at 11, 13 and 14.
  Statement foo = t.expr_stmt(t.call(t.ident("foo", {8, 11}), {}, {8, 13}), {8, 14});
  Statement bar = t.expr_stmt(t.call(t.ident("bar", {39, 42}), {}, {39, 44}), {39, 45});
  EXPECT_EQ(print(t.program({foo, bar}, {lead, trailing, block})), "// lead\nfoo();\n/* block */ bar();\n");
}

// A parenthesis node does not by itself print a pair; precedence and grammar decide. (a * b) + c
// loses its pair, while -1 as the left operand of ** gains one that the tree does not contain. a -
// (b - c) keeps its pair because subtraction groups to the left, whereas a || (b || c) gives the
// same result without it.
TEST(Printer, Parentheses) {
  TreeBuilder t;
  // The rows are all built from one builder before the loop runs, so t must live until the last
  // print. The arrow function built with true as its third argument prints in parentheses; the one
  // built without it does not.
  struct Case {
    Expression e;
    const char* text;
  } cases[] = {
      // x = (() => 1)
      {t.assign(t.ident("x"), t.arrow({}, t.num(1), true)), "x = (() => 1);\n"},
      // x = (a * b) + c
      {t.assign(t.ident("x"), t.bin(BO::Addition, t.paren(t.bin(BO::Multiplication, t.ident("a"), t.ident("b"))),
                                    t.ident("c"))),
       "x = a * b + c;\n"},
      {t.bin(BO::Multiplication, t.paren(t.bin(BO::Addition, t.ident("a"), t.ident("b"))), t.ident("c")),
       "(a + b) * c;\n"},
      {t.paren(t.paren(t.ident("a"))), "a;\n"},
      {t.logical(LO::Coalesce, t.ident("a"), t.paren(t.logical(LO::Or, t.ident("b"), t.ident("c")))),
       "a ?? (b || c);\n"},
      {t.logical(LO::Coalesce, t.paren(t.logical(LO::Or, t.ident("a"), t.ident("b"))), t.ident("c")),
       "(a || b) ?? c;\n"},
      {t.logical(LO::Or, t.ident("a"), t.paren(t.logical(LO::Or, t.ident("b"), t.ident("c")))), "a || b || c;\n"},
      {t.logical(LO::And, t.paren(t.logical(LO::Or, t.ident("a"), t.ident("b"))), t.ident("c")),
       "(a || b) && c;\n"},
      {t.bin(BO::BitwiseOR, t.paren(t.logical(LO::And, t.ident("a"), t.ident("b"))), t.ident("c")),
       "(a && b) | c;\n"},
      {t.bin(BO::Exponential, t.num(-1), t.num(2)), "(-1) ** 2;\n"},
      {t.bin(BO::Exponential, t.await_expr(t.ident("x")), t.num(2)), "(await x) ** 2;\n"},
      {t.bin(BO::Exponential, t.num(2), t.num(-1)), "2 ** -1;\n"},
      {t.bin(BO::Exponential, t.paren(t.bin(BO::Exponential, t.ident("a"), t.ident("b"))), t.ident("c")),
       "(a ** b) ** c;\n"},
      {t.bin(BO::Exponential, t.ident("a"), t.bin(BO::Exponential, t.ident("b"), t.ident("c"))),
       "a ** b ** c;\n"},
      {t.bin(BO::Subtraction, t.ident("a"), t.paren(t.bin(BO::Subtraction, t.ident("b"), t.ident("c")))),
       "a - (b - c);\n"},
      {t.bin(BO::Subtraction, t.paren(t.bin(BO::Subtraction, t.ident("a"), t.ident("b"))), t.ident("c")),
       "a - b - c;\n"},
      {t.assign(t.ident("x"), t.sequence({t.ident("a"), t.ident("b")})), "x = (a, b);\n"},
      {t.sequence({t.ident("a"), t.ident("b")}), "a, b;\n"},
      {t.conditional(t.paren(t.conditional(t.ident("a"), t.ident("b"), t.ident("c"))), t.ident("d"), t.ident("e")),
       "(a ? b : c) ? d : e;\n"},
      {t.conditional(t.ident("a"), t.ident("b"), t.conditional(t.ident("c"), t.ident("d"), t.ident("e"))),
       "a ? b : c ? d : e;\n"},
      {t.unary(UnaryOperator::UnaryNegation, t.unary(UnaryOperator::UnaryNegation, t.ident("x"))), "- -x;\n"},
      {t.unary(UnaryOperator::Typeof, t.ident("x")), "typeof x;\n"},
      {t.unary(UnaryOperator::LogicalNot, t.paren(t.bin(BO::Addition, t.ident("a"), t.ident("b")))),
       "!(a + b);\n"},
      {t.new_expr(t.paren(t.call(t.ident("f")))), "new (f())();\n"},
      {t.new_expr(t.member(t.call(t.ident("f")), "x")), "new (f()).x();\n"},
      {t.call(t.member(t.num(1), "toString")), "1 .toString();\n"},
      {t.call(t.member(t.num(1.5), "toFixed")), "1.5.toFixed();\n"},
      {t.call(t.member(t.num(1000), "toFixed")), "1e3.toFixed();\n"},
      {t.member(t.num(-1), "x"), "(-1).x;\n"},
      {t.index(t.ident("let"), t.num(0)), "(let)[0];\n"},
      {t.assign(t.ident("x"), t.arrow({}, t.object({t.prop("a", t.num(1))}))), "x = () => ({ a: 1 });\n"},
      {t.assign(t.ident("x"), t.num(-0.0)), "x = -0;\n"},
      {t.unary(UnaryOperator::UnaryNegation, t.num(INFINITY)), "-Infinity;\n"},
      {t.bin(BO::Addition, t.ident("a"), t.unary(UnaryOperator::UnaryPlus, t.ident("b"))), "a + +b;\n"},
      {t.call(t.function_expr("", {})), "(function() {})();\n"},
      {t.function_expr("f", {}), "(function f() {});\n"},
      {t.array_elements({t.hole()}), "[,];\n"},
      {t.array_elements({ArrayLiteralElement(t.num(1)), t.hole()}), "[1, ,];\n"},
      {t.array({t.num(1), t.num(2)}), "[1, 2];\n"},
      {t.object({}), "({});\n"},
      {t.bin(BO::Division, t.ident("a"), t.regexp("b", RegExpFlags::G | RegExpFlags::D)), "a / /b/dg;\n"},
      {t.template_lit({"a", "b"}, {t.ident("x")}), "`a${x}b`;\n"},
      {t.str("a\"b"), "(\"a\\\"b\");\n"},
      {t.bin(BO::In, t.ident("a"), t.ident("b")), "a in b;\n"},
      {t.update(UpdateOperator::Increment, false, "i"), "i++;\n"},
      {t.unary(UnaryOperator::UnaryNegation, t.update(UpdateOperator::Decrement, true, "i")), "- --i;\n"},
  };
  // Being a whole statement accounts for some of the pairs: a leading { would open a block, a
  // leading function or let [ would begin a declaration, and a lone string would become a
  // directive.
  for (const Case& c : cases) EXPECT_EQ(print(t.program({t.expr_stmt(c.e)})), c.text) << c.text;
}

// Compact output still needs a space where two tokens would merge: a--b and a++b would read as
// decrement and increment, and x!==y as strict inequality instead of a non-null mark followed by
// ==. The literal -1 needs the same care as a negation, since its text starts with a minus.
TEST(Printer, CompactOperatorSpacing) {
  TreeBuilder t;
  struct Case {
    Expression e;
    const char* text;
  } cases[] = {
      {t.bin(BO::Subtraction, t.ident("a"), t.unary(UnaryOperator::UnaryNegation, t.ident("b"))), "a- -b;"},
      {t.bin(BO::Addition, t.ident("a"), t.unary(UnaryOperator::UnaryPlus, t.ident("b"))), "a+ +b;"},
      {t.bin(BO::Subtraction, t.ident("a"), t.num(-1)), "a- -1;"},
      {t.bin(BO::Equality, t.non_null(t.ident("x")), t.ident("y")), "x! ==y;"},
      {t.bin(BO::Addition, t.ident("a"), t.ident("b")), "a+b;"},
  };
  for (const Case& c : cases) EXPECT_EQ(print(t.program({t.expr_stmt(c.e)}), compact()), c.text) << c.text;
  // Two calls: the second semicolon is the owed one printed at the end.
  EXPECT_EQ(print(t.program({t.expr_stmt(t.call(t.ident("a"))), t.expr_stmt(t.call(t.ident("b")))}), compact()),
            "a();b();");
}

TEST(Printer, ForHeads) {
  TreeBuilder t;
  // for ((a in b);;);
  Statement f = new_slot<Statement>(
      t.arena, ForStatement{.init = ForInit(t.paren(t.bin(BO::In, t.ident("a"), t.ident("b")))), .body = t.empty()});
  EXPECT_EQ(print(t.program({f})), "for ((a in b);;);\n");
  // for (let i = 0; i < n; i++) x;
  ArenaVec<VariableDeclarator> d(t.arena);
  // Inside a loop head the declaration prints without a line end of its own; the semicolon after i
  // = 0 only separates it from the test.
  d.push(VariableDeclarator{.id = t.binding("i"), .init = t.num(0)});
  VariableDeclaration* decl = new_node(t.arena, VariableDeclaration{.kind = VariableKind::Let, .declarations = d});
  Statement g = new_slot<Statement>(
      t.arena, ForStatement{.init = ForInit(ForInit::VariableDeclaration, decl),
                            .test = t.bin(BO::LessThan, t.ident("i"), t.ident("n")),
                            .update = t.update(UpdateOperator::Increment, false, "i"),
                            .body = t.expr_stmt(t.ident("x"))});
  EXPECT_EQ(print(t.program({g})), "for (let i = 0; i < n; i++) x;\n");
  // for ((let) of x);  for ((async) of x);  for await (async of x);
  auto for_of = [&](std::string_view left, bool await_) {
    // The name goes in as a bare reference, so the parentheses around let and async are the
    // printer's work. The y case shows that an ordinary name gets none.
    ForInOfLeft l = ForInOfLeft::from(new_identifier_reference(t.arena, {}, t.name(left)));
    return new_slot<Statement>(t.arena, ForOfStatement{.left = l, .right = t.ident("x"), .body = t.empty(),
                                                       .await = await_});
  };
  EXPECT_EQ(print(t.program({for_of("let", false)})), "for ((let) of x);\n");
  EXPECT_EQ(print(t.program({for_of("async", false)})), "for ((async) of x);\n");
  EXPECT_EQ(print(t.program({for_of("async", true)})), "for await (async of x);\n");
  EXPECT_EQ(print(t.program({for_of("y", false)})), "for (y of x);\n");
}

TEST(Printer, Statements) {
  TreeBuilder t;
  // do ; while (x)
  Statement d = new_slot<Statement>(t.arena, DoWhileStatement{.body = t.empty(), .test = t.ident("x")});
  // An empty body puts while on a line of its own; with a block body, as in d2, it follows the
  // closing brace.
  EXPECT_EQ(print(t.program({d})), "do;\nwhile (x);\n");
  Statement d2 = new_slot<Statement>(t.arena, DoWhileStatement{.body = t.block({}), .test = t.ident("x")});
  EXPECT_EQ(print(t.program({d2})), "do {} while (x);\n");
  // switch (a) { case 1: return b; default: }
  ArenaVec<SwitchCase> cases(t.arena);
  cases.push(SwitchCase{.test = t.num(1), .consequent = t.list<Statement>({t.ret(t.ident("b"))})});
  // With no test set, this entry prints as default, and its empty list adds nothing after the
  // colon.
  cases.push(SwitchCase{.consequent = t.list<Statement>({})});
  Statement sw = new_slot<Statement>(t.arena, SwitchStatement{.discriminant = t.ident("a"), .cases = cases});
  EXPECT_EQ(print(t.program({sw})), "switch (a) {\n\tcase 1: return b;\n\tdefault:\n}\n");
  // try {} catch (e) {} finally {}
  CatchClause* handler = new_node(t.arena, CatchClause{.param = CatchParameter{.pattern = t.binding("e")},
                                                       .body = new_node(t.arena, BlockStatement{})});
  Statement tr = new_slot<Statement>(t.arena, TryStatement{.block = new_node(t.arena, BlockStatement{}),
                                                           .handler = handler,
                                                           .finalizer = new_node(t.arena, BlockStatement{})});
  EXPECT_EQ(print(t.program({tr})), "try {} catch (e) {} finally {}\n");
  // label: while (x) break label;
  Statement brk = new_slot<Statement>(t.arena, BreakStatement{.label = LabelIdentifier{.name = t.name("label")}});
  Statement wh = new_slot<Statement>(t.arena, WhileStatement{.test = t.ident("x"), .body = brk});
  Statement lab = new_slot<Statement>(t.arena, LabeledStatement{.label = LabelIdentifier{.name = t.name("label")},
                                                                .body = wh});
  EXPECT_EQ(print(t.program({lab})), "label: while (x) break label;\n");
  EXPECT_EQ(print(t.program({t.block({})})), "{}\n");
  EXPECT_EQ(print(t.program({t.var(VariableKind::Const, "a", t.num(1))})), "const a = 1;\n");
  EXPECT_EQ(print(t.program({t.ret()})), "return;\n");
}

// Directives print ahead of the statements. Their text is written as it stands, since an escape
// would change the raw text by which a directive is recognised, so the quote mark adapts instead:
// single when the text holds a double quote, double otherwise. The string in the body keeps its
// parentheses, or it would join the directives above it.
TEST(Printer, Directives) {
  TreeBuilder t;
  Program prog = t.program({t.expr_stmt(t.paren(t.str("use strict")))});
  ArenaVec<Directive> dirs(t.arena);
  dirs.push(Directive{.directive = ArenaStr("say \"hi\"")});
  dirs.push(Directive{.directive = ArenaStr("it's")});
  dirs.push(Directive{.directive = ArenaStr("use strict")});
  prog.directives = dirs;
  EXPECT_EQ(print(prog), "'say \"hi\"';\n\"it's\";\n\"use strict\";\n(\"use strict\");\n");
}

// The start level shifts every line, the closing brace included: two tabs for the if, three for
// its body. Width and character combine, so 4 and a space give four spaces per level.
TEST(Printer, IndentOptions) {
  TreeBuilder t;
  Statement s = t.if_stmt(t.ident("a"), t.block({t.expr_stmt(t.ident("b"))}));
  PrintOptions o;
  o.start_indent_level = 2;
  EXPECT_EQ(print(t.program({s}), o), "\t\tif (a) {\n\t\t\tb;\n\t\t}\n");
  PrintOptions spaces;
  spaces.indent_width = 4;
  spaces.indent_char = ' ';
  EXPECT_EQ(print(t.program({s}), spaces), "if (a) {\n    b;\n}\n");
}

TEST(Printer, SourceMapOfDeclarations) {
  TreeBuilder t;
  t.source = "let a = 1;\nlet b = a;\n";
  // The spans of the statement, the name and the initialiser start at 0, 4 and 8, which gives
  // three mappings. In the second declaration the offsets go on from 11, the character after the
  // newline at 10.
  Statement first = t.var(VariableKind::Let, "a", t.num(1, {8, 9}), {0, 10}, {4, 5});
  Statement second = t.var(VariableKind::Let, "b", t.ident("a", {19, 20}), {11, 21}, {15, 16});
  PrintOptions o;
  o.map_source_path = "input.js";
  CodePrinter p = new_code_printer();
  apply_options(p, o);
  PrintResult r = generate(std::move(p), t.program({first, second}));
  EXPECT_EQ(r.code, t.source);
  ASSERT_TRUE(r.map.has_value());
  SourceMapJson json = encode_source_map(*r.map);
  // Generated columns restart on a new line, but source columns stay relative to the last segment.
  // AACR therefore means one source line down and eight columns back, from the 1 at column 8 to
  // the second let at column 0.
  EXPECT_EQ(json.mappings, "AAAA,IAAI,IAAI;AACR,IAAI,IAAI");
  EXPECT_EQ(json.sources, std::vector<std::string>{"input.js"});
}

// The span 0 to 3 covers foo in the source while the node is called bar. The output uses the
// node's name, and the map's names list keeps the source spelling, so a debugger can show the name
// that was written.
TEST(Printer, RenamedIdentifierCarriesName) {
  TreeBuilder t;
  t.source = "foo;";
  // A reference whose tree name differs from its source text maps with the source name.
  Statement s = t.expr_stmt(t.ident("bar", {0, 3}), {0, 4});
  PrintOptions o;
  o.map_source_path = "x.js";
  CodePrinter p = new_code_printer();
  apply_options(p, o);
  PrintResult r = generate(std::move(p), t.program({s}));
  EXPECT_EQ(r.code, "bar;\n");
  EXPECT_EQ(r.map->names, std::vector<std::string>{"foo"});
}

}  // namespace
}  // namespace zeq
