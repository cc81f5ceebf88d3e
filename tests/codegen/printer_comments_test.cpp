/*
 * Prints small hand-built trees and compares the whole output text, to check where comments go,
 * which are dropped and how they change the layout around them. A test sets a source string, finds
 * spans in it, builds nodes and comments from those spans and passes both to `print`. Comments are
 * tied to code by source offset: `attached_to` is matched against node positions, so spans have to
 * agree with the source string even where the tree is simpler than the text. The source map test
 * decodes the printer's mappings and compares source and output text at each mapped position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/printer.h"
#include "codegen/tree_builder.h"

namespace zeq {
namespace {

using test::TreeBuilder;

// Each call makes a new printer and moves it into generate, so no state, such as which comments
// were already printed, passes from one call to the next.
std::string print(const Program& program, PrintOptions options = {}) {
  CodePrinter p = new_code_printer();
  apply_options(p, std::move(options));
  return generate(std::move(p), program).code;
}

// Returns the first match at or after `from`; a later start picks out a repeated text.
Span find_span(const std::string& source, std::string_view text, size_t from = 0) {
  size_t at = source.find(text, from);
  EXPECT_NE(at, std::string::npos) << text;
  return {uint32_t(at), uint32_t(at + text.size())};
}

// `attached_to` is the source offset of the code the comment belongs to. Callers here pass 3 as
// `line_breaks` for a comment alone on its lines and 0 for one with code on both sides.
Comment comment(Span span, uint32_t attached_to, CommentKind kind, uint8_t line_breaks,
                CommentAnnotation annotation = CommentAnnotation::Plain,
                CommentPosition position = CommentPosition::Leading) {
  return Comment{.start = span.start, .end = span.end, .attached_to = attached_to, .kind = kind,
                 .position = position, .line_breaks = line_breaks, .annotation = annotation};
}

// `name();` as a statement over its source span.
Statement call_statement(TreeBuilder& t, std::string_view name, size_t from = 0) {
  // The search includes `();` so that the same letter inside a comment does not match. The call's
  // span leaves out the semicolon and the statement's takes it in: for `x();` at 12 the name is 12
  // to 13, the call 12 to 15 and the statement 12 to 16.
  Span s = find_span(t.source, std::string(name) + "();", from);
  Span id{s.start, uint32_t(s.start + name.size())};
  return t.expr_stmt(t.call(t.ident(name, id), {}, {s.start, s.end - 1}), s);
}

TEST(PrinterComments, MultiLineBlockIsReindented) {
  TreeBuilder t;
  t.source = "function f() {\n    /*\n       * a\n       */\n    x();\n}\n";
  Statement x = call_statement(t, "x");
  // The comment's own indentation of seven spaces is dropped, and each of its lines gets the one
  // tab of the function body it is printed in.
  Comment c = comment(find_span(t.source, "/*\n       * a\n       */"), x.span().start, CommentKind::BlockMultiline, 3);
  Function* f = t.function("f", {}, {x});
  EXPECT_EQ(print(t.program({t.function_decl(f)}, {c})), "function f() {\n\t/*\n\t* a\n\t*/\n\tx();\n}\n");
}

TEST(PrinterComments, MultiLineBlockLineEnds) {
  // Lines longer than a word, with non-ASCII text inside them, end at LF, CRLF, CR and U+2028.
  struct Case {
    const char* comment;
    const char* out;
  };
  // The four kinds of line end all come out as LF. White space at the start of a line goes,
  // no-break space included, but stays inside a line, and an empty line stays empty. `</script`
  // gets a backslash whatever its case, which keeps it from closing a script element when the
  // output is placed in HTML.
  const Case cases[] = {
      {"/* caf\u00e9 cr\u00e8me br\u00fbl\u00e9e\n   second line of it */",
       "/* caf\u00e9 cr\u00e8me br\u00fbl\u00e9e\nsecond line of it */\nx();\n"},
      {"/* first line is long\r\n     then crlf\r  then cr */",
       "/* first line is long\nthen crlf\nthen cr */\nx();\n"},
      {"/* before the separator\u2028   after it, \u00e9 */", "/* before the separator\nafter it, \u00e9 */\nx();\n"},
      {"/* ends on a line break\n*/", "/* ends on a line break\n*/\nx();\n"},
      {"/**\n\t * tabbed \u00a0and spaced\n\xc2\xa0  * no-break space first\n\n */",
       "/**\n* tabbed \u00a0and spaced\n* no-break space first\n\n*/\nx();\n"},
      {"/* a </script> b\n   and </SCRIPT\n */", "/* a <\\/script> b\nand <\\/SCRIPT\n*/\nx();\n"},
      // `<` alone, a tag cut short and one split by a line break are no script tags.
      {"/* a < b, </scrip and <b>\n   Array<T> </scr\n ipt */",
       "/* a < b, </scrip and <b>\nArray<T> </scr\nipt */\nx();\n"},
  };
  for (const Case& k : cases) {
    TreeBuilder t;
    // The statement after the comment gives it something to attach to and shows that the code
    // starts on a new line.
    t.source = std::string(k.comment) + "\nx();\n";
    Statement x = call_statement(t, "x");
    Comment c = comment(find_span(t.source, k.comment), x.span().start, CommentKind::BlockMultiline, 3);
    EXPECT_EQ(print(t.program({x}, {c})), k.out) << k.comment;
  }
}

TEST(PrinterComments, GroupsFollowAttachedOffsetsWhateverTheListOrder) {
  // Comments listed out of source order still print before the statement they attach to, each
  // group in list order, and each once.
  TreeBuilder t;
  t.source = "// a1\n// a2\nx();\n// b\ny();\n";
  Statement x = call_statement(t, "x");
  Statement y = call_statement(t, "y");
  Comment a1 = comment(find_span(t.source, "// a1"), x.span().start, CommentKind::Line, 3);
  Comment a2 = comment(find_span(t.source, "// a2"), x.span().start, CommentKind::Line, 3);
  Comment b = comment(find_span(t.source, "// b"), y.span().start, CommentKind::Line, 3);
  EXPECT_EQ(print(t.program({x, y}, {b, a1, a2})), "// a1\n// a2\nx();\n// b\ny();\n");
  // `x` stands in the program twice with the same span, so both copies match the offset of a1 and
  // a2. The comments go with the first, and the second prints bare.
  EXPECT_EQ(print(t.program({x, y, x}, {a1, b, a2})), "// a1\n// a2\nx();\n// b\ny();\nx();\n");
}

TEST(PrinterComments, LicenseLeavesTheRestOfItsGroup) {
  // A license comment taken out ahead of its statement leaves the plain comment beside it.
  TreeBuilder t;
  t.source = "{\n/*! L */\n// plain\nx();\n}";
  Statement x = call_statement(t, "x");
  Comment lic = comment(find_span(t.source, "/*! L */"), x.span().start, CommentKind::Block, 3,
                        CommentAnnotation::License);
  Comment plain = comment(find_span(t.source, "// plain"), x.span().start, CommentKind::Line, 3);
  // The statement is nested in a block, so the license and the plain comment both have to come out
  // inside the braces, at the inner indentation.
  Statement block = t.block({x}, {0, uint32_t(t.source.size())});
  EXPECT_EQ(print(t.program({block}, {lic, plain})), "{\n\t/*! L */\n\t// plain\n\tx();\n}\n");
}

TEST(PrinterComments, TwoLeadingLinesAndBlockBeforeCode) {
  TreeBuilder t;
  t.source = "// a\n// b\nx();\n/* c */ y();\n";
  Statement x = call_statement(t, "x");
  Statement y = call_statement(t, "y");
  Comment a = comment(find_span(t.source, "// a"), x.span().start, CommentKind::Line, 3);
  Comment b = comment(find_span(t.source, "// b"), x.span().start, CommentKind::Line, 3);
  Comment c = comment(find_span(t.source, "/* c */"), y.span().start, CommentKind::Block, 1);
  EXPECT_EQ(print(t.program({x, y}, {a, b, c})), "// a\n// b\nx();\n/* c */ y();\n");
}

TEST(PrinterComments, LicenseOfRemovedStatementStillPrints) {
  TreeBuilder t;
  t.source = "/*! keep */\nremoved();\nnext();\n";
  Statement next = call_statement(t, "next");
  // Attached to offset 12, where no statement of the program starts; `next` begins at 23. A
  // license comment must survive that, so it is printed ahead of the next statement.
  Comment lic = comment(find_span(t.source, "/*! keep */"), find_span(t.source, "removed").start, CommentKind::Block,
                        3, CommentAnnotation::License);
  EXPECT_EQ(print(t.program({next}, {lic})), "/*! keep */\nnext();\n");
}

TEST(PrinterComments, EmptyBlockWithLicenseIsMultiLine) {
  TreeBuilder t;
  t.source = "{\n/*! L */\n}";
  // Offset 10 is just past the comment and inside the block's span of 0 to 12. With no statement
  // to carry it, the comment itself makes the block open up over several lines.
  Comment lic = comment(find_span(t.source, "/*! L */"), 10, CommentKind::Block, 3, CommentAnnotation::License);
  Statement block = t.block({}, {0, uint32_t(t.source.size())});
  EXPECT_EQ(print(t.program({block}, {lic})), "{\n\t/*! L */\n}\n");
}

TEST(PrinterComments, LicenseAtEndIsDeduplicated) {
  TreeBuilder t;
  t.source = "/*! L */\na();\n/*! L */\nb();\n";
  Statement a = call_statement(t, "a");
  Statement b = call_statement(t, "b");
  Comment l1 = comment(find_span(t.source, "/*! L */"), a.span().start, CommentKind::Block, 3,
                       CommentAnnotation::License);
  // The search starts at 5 to get past the first copy, which begins at 0. The two comments have
  // the same text but different places.
  Comment l2 = comment(find_span(t.source, "/*! L */", 5), b.span().start, CommentKind::Block, 3,
                       CommentAnnotation::License);
  PrintOptions o;
  o.license_comments = LicenseCommentMode::AtEnd;
  // Equal texts are printed once, after a blank line. In the linked mode below, the comment text
  // is left out and a single line names the file instead, with no line break after it.
  EXPECT_EQ(print(t.program({a, b}, {l1, l2}), o), "a();\nb();\n\n/*! L */\n");
  PrintOptions linked;
  linked.license_comments = LicenseCommentMode::Linked;
  linked.license_link_path = "LICENSE.txt";
  EXPECT_EQ(print(t.program({a, b}, {l1, l2}), linked),
            "a();\nb();\n\n/*! For license information please see LICENSE.txt */");
}

TEST(PrinterComments, PureAnnotations) {
  TreeBuilder t;
  t.source = "/*#__PURE__*/ foo();\n//#__PURE__\nbar();\n";
  Statement foo = call_statement(t, "foo");
  Statement bar = call_statement(t, "bar");
  // The flag on the call node makes the printer write an annotation; the comments alone are not
  // the whole input.
  foo.as<ExpressionStatement>()->expression.as<CallExpression>()->pure = true;
  bar.as<ExpressionStatement>()->expression.as<CallExpression>()->pure = true;
  Comment block = comment(find_span(t.source, "/*#__PURE__*/"), foo.span().start, CommentKind::Block, 1,
                          CommentAnnotation::PureBound);
  Comment line = comment(find_span(t.source, "//#__PURE__"), bar.span().start, CommentKind::Line, 3,
                         CommentAnnotation::PureBound);
  // The block annotation is kept as written. The one written as a line comment comes out in block
  // form, so that it can stand on the same line as its call.
  EXPECT_EQ(print(t.program({foo, bar}, {block, line})), "/*#__PURE__*/ foo();\n/* @__PURE__ */ bar();\n");
  // A pure call used as a member object is parenthesized with its annotation.
  Expression m = t.member(t.call(t.ident("f")), "x");
  m.as<DotMemberExpression>()->object.as<CallExpression>()->pure = true;
  // `u` supplies a program with no source comments, so the annotation printed here comes from the
  // flag alone. The nodes belong to `t`, which has to stay alive until the print is done.
  TreeBuilder u;
  EXPECT_EQ(print(u.program({t.expr_stmt(m)})), "(/* @__PURE__ */ f()).x;\n");
}

TEST(PrinterComments, ArgumentCommentsGoMultiLine) {
  TreeBuilder t;
  t.source = "f(\n// c\na)";
  // Searching for `a)` finds the argument with its parenthesis; the end is then pulled back to
  // leave one character.
  Span a_span = find_span(t.source, "a)");
  a_span.end = a_span.start + 1;
  Expression call = t.call(t.ident("f", {0, 1}), {t.ident("a", a_span)}, {0, uint32_t(t.source.size())});
  Comment c = comment(find_span(t.source, "// c"), a_span.start, CommentKind::Line, 3);
  // A line comment runs to the end of its line, so the argument has to follow on a new one, and
  // the whole list is broken up to match.
  EXPECT_EQ(print(t.program({t.expr_stmt(call, {0, uint32_t(t.source.size())})}, {c})), "f(\n\t// c\n\ta\n);\n");
}

TEST(PrinterComments, EmptyFunctionBodyWithOwnLineComment) {
  TreeBuilder t;
  t.source = "function f() {\n// c\n}";
  uint32_t end = uint32_t(t.source.size());
  Function* f = t.function("f", {}, {});
  // The body has no statement to attach to, so the comment is tied to the closing brace at `end -
  // 1`. The span from 13 lets the printer find that brace.
  f->body->span = {13, end};
  Comment c = comment(find_span(t.source, "// c"), end - 1, CommentKind::Line, 3);
  EXPECT_EQ(print(t.program({t.function_decl(f)}, {c})), "function f() {\n\t// c\n}\n");
  TreeBuilder u;
  EXPECT_EQ(print(u.program({u.function_decl(u.function("f", {}, {}))})), "function f() {}\n");
}

TEST(PrinterComments, TrailingAndUnaskedCommentsAreDropped) {
  TreeBuilder t;
  t.source = "x(); // t\n";
  Statement x = call_statement(t, "x");
  // Offset 4 is the end of the statement, and the position is Trailing, not Leading as in the
  // other tests.
  Comment trailing = comment(find_span(t.source, "// t"), 4, CommentKind::Line, 2, CommentAnnotation::Plain,
                             CommentPosition::Trailing);
  EXPECT_EQ(print(t.program({x}, {trailing})), "x();\n");
}

// ---------------------------------------------------------------- source maps through the printer

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  return c == '+' ? 62 : 63;
}

// A position in the output and the source position it maps to, counted from 0, as absolute values
// and not as the differences held in the text.
struct Mapping {
  uint32_t gen_line, gen_col, src_line, src_col;
};

// Reads the mappings of a source map. `;` starts a new output line and `,` separates segments; the
// numbers in a segment are differences from the previous one. The output column starts again at 0
// on each line, while the source positions carry on across lines.
std::vector<Mapping> decode(const std::string& text) {
  std::vector<Mapping> out;
  int64_t gl = 0, gc = 0, sl = 0, sc = 0, si = 0, ni = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ';') {
      ++gl;
      gc = 0;
      ++i;
      continue;
    }
    if (text[i] == ',') {
      ++i;
      continue;
    }
    std::vector<int64_t> f;
    while (i < text.size() && text[i] != ',' && text[i] != ';') {
      int64_t v = 0;
      int shift = 0;
      int d;
      // Each digit holds five bits, lowest group first, and bit 32 says that another follows. The
      // lowest bit of the result is the sign. `gB` gives 0 and then 1 shifted by 5, so 32, which
      // halves to 16; `D` is 3 and gives -1.
      do {
        d = base64_value(text[i++]);
        v |= int64_t(d & 31) << shift;
        shift += 5;
      } while (d & 32);
      f.push_back((v & 1) ? -(v >> 1) : (v >> 1));
    }
    gc += f[0];
    // Segments must have at least four numbers here. The source index and the optional fifth
    // number, the name index, are summed but not returned.
    si += f[1];
    sl += f[2];
    sc += f[3];
    if (f.size() > 4) ni += f[4];
    out.push_back({uint32_t(gl), uint32_t(gc), uint32_t(sl), uint32_t(sc)});
  }
  return out;
}

// The byte offset of a (line, UTF-16 column) position; lines end at LF, CR or CRLF.
size_t offset_of(const std::string& text, uint32_t line, uint32_t column) {
  // The position must lie inside the text, as neither loop checks for its end.
  size_t i = 0;
  for (uint32_t l = 0; l < line; ++l) {
    while (text[i] != '\n' && text[i] != '\r') ++i;
    // CRLF is one line end and is skipped as a pair; otherwise its LF would count as another line.
    i += (text[i] == '\r' && text[i + 1] == '\n') ? 2 : 1;
  }
  for (uint32_t c = 0; c < column;) {
    auto b = uint8_t(text[i]);
    // The first byte gives the length of the character. One of four bytes is two UTF-16 units, the
    // others one. In the first source line of the test below, column 8 is byte 9, because the é
    // before it takes two bytes.
    i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    c += b >= 0xF0 ? 2 : 1;
  }
  return i;
}

TEST(PrinterSourceMap, NonAsciiAndCrlfPositions) {
  TreeBuilder t;
  t.source = "let \xC3\xA9 = \"\xF0\x9F\x98\x80\";\r\nf(\xC3\xA9);\r\n";
  Span decl = find_span(t.source, "let \xC3\xA9 = \"\xF0\x9F\x98\x80\";");
  Span id = find_span(t.source, "\xC3\xA9");
  Span str = find_span(t.source, "\"\xF0\x9F\x98\x80\"");
  Span call = find_span(t.source, "f(\xC3\xA9)");
  // Starts at the call, since the first é is the one in the declaration.
  Span arg = find_span(t.source, "\xC3\xA9", call.start);
  Statement first = t.var(VariableKind::Let, "\xC3\xA9", t.str("\xF0\x9F\x98\x80", str), decl, id);
  Statement second = t.expr_stmt(t.call(t.ident("f", {call.start, call.start + 1}), {t.ident("\xC3\xA9", arg)}, call),
                                 {call.start, call.end + 1});
  PrintOptions o;
  o.map_source_path = "in.js";
  CodePrinter p = new_code_printer();
  apply_options(p, o);
  PrintResult r = generate(std::move(p), t.program({first, second}));
  // The CRLF line ends of the source come out as LF, so source and output offsets differ after the
  // first line and the mappings have to account for it.
  EXPECT_EQ(r.code, "let \xC3\xA9 = \"\xF0\x9F\x98\x80\";\nf(\xC3\xA9);\n");
  std::vector<Mapping> m = decode(encode_source_map(*r.map).mappings);
  ASSERT_FALSE(m.empty());
  // Comparing text, not fixed columns, checks each mapping without listing it. The source piece
  // stops at CR or LF, so the CR does not count as a difference.
  for (const Mapping& k : m) {
    size_t src = offset_of(t.source, k.src_line, k.src_col);
    size_t gen = offset_of(r.code, k.gen_line, k.gen_col);
    // Generated and source text agree from each mapped position to the end of its line.
    size_t src_end = t.source.find_first_of("\r\n", src);
    size_t gen_end = r.code.find('\n', gen);
    EXPECT_EQ(t.source.substr(src, src_end - src), r.code.substr(gen, gen_end - gen)) << k.gen_line << ":" << k.gen_col;
  }
  // The string after the emoji-free prefix: `"` at UTF-16 column 8 on both sides.
  bool found_string = false;
  for (const Mapping& k : m)
    if (k.gen_line == 0 && k.gen_col == 8 && k.src_col == 8) found_string = true;
  EXPECT_TRUE(found_string);
  // `f(é)`: the closing parenthesis maps at column 4 of line 1 (after the two-byte é, one unit).
  bool found_close = false;
  // `f`, `(` and é are one unit each, which puts the closing parenthesis at column 3 on both
  // sides.
  for (const Mapping& k : m)
    if (k.gen_line == 1 && k.src_line == 1 && k.gen_col == 3 && k.src_col == 3) found_close = true;
  EXPECT_TRUE(found_close);
}

}  // namespace
}  // namespace zeq

namespace zeq {
namespace {

TEST(PrinterComments, ImportCallWithComments) {
  TreeBuilder t;
  t.source = "import(/* webpackChunkName: \"x\" */ \"./x\")";
  Span src = find_span(t.source, "\"./x\"");
  Expression e = new_slot<Expression>(
      t.arena, ImportExpression{.span = {0, uint32_t(t.source.size())}, .source = t.str("./x", src)});
  Comment c = comment(find_span(t.source, "/* webpackChunkName: \"x\" */"), src.start, CommentKind::Block, 0,
                      CommentAnnotation::Webpack);
  // The comment has no line breaks around it in the source, but the call is still spread over
  // several lines. The plain import below has no comment and stays on one.
  EXPECT_EQ(print(t.program({t.expr_stmt(e, {0, uint32_t(t.source.size())})}, {c})),
            "import(\n\t/* webpackChunkName: \"x\" */\n\t\"./x\"\n);\n");
  TreeBuilder u;
  Expression plain = new_slot<Expression>(u.arena, ImportExpression{.source = u.str("m")});
  EXPECT_EQ(print(u.program({u.expr_stmt(plain)})), "import(\"m\");\n");
}

TEST(PrinterComments, TemplateSubstitutionAndPropertyComments) {
  TreeBuilder t;
  t.source = "`${/* a */ x}`; ({ k: /* b */ v });";
  // The brace makes the match unique and is then taken off the span again.
  Span x = find_span(t.source, "x}");
  x.end = x.start + 1;
  Expression tpl = t.template_lit({"", ""}, {t.ident("x", x)});
  Comment a = comment(find_span(t.source, "/* a */"), x.start, CommentKind::Block, 0);
  Span v = find_span(t.source, "v }");
  v.end = v.start + 1;
  Expression obj = t.object({t.prop("k", t.ident("v", v))});
  Comment b = comment(find_span(t.source, "/* b */"), v.start, CommentKind::Block, 0);
  // The tree assigns the object to `o`, which the source does not have. Only the spans of `x` and
  // `v` matter, as the two comments are attached to those. Both stay on the line, unlike the
  // import and argument comments.
  EXPECT_EQ(print(t.program({t.expr_stmt(tpl), t.expr_stmt(t.assign(t.ident("o"), obj))}, {a, b})),
            "`${/* a */ x}`;\no = { k: /* b */ v };\n");
}

TEST(PrinterComments, ObjectLiteralWithCommentsAtItsStart) {
  TreeBuilder t;
  t.source = "x = /* c */ {a: 1, b: 2}";
  Span o = find_span(t.source, "{a: 1, b: 2}");
  Expression obj = t.object({t.prop("a", t.num(1)), t.prop("b", t.num(2))}, o);
  // Attached to offset 12, where the object itself starts, so the comment belongs to the whole
  // value and not to its first property. The expected output puts comment and object together in
  // parentheses.
  Comment c = comment(find_span(t.source, "/* c */"), o.start, CommentKind::Block, 0);
  EXPECT_EQ(print(t.program({t.expr_stmt(t.assign(t.ident("x"), obj))}, {c})),
            "x = (/* c */ {\n\ta: 1,\n\tb: 2\n});\n");
}

}  // namespace
}  // namespace zeq
