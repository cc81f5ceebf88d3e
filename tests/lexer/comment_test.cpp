/*
 * Checks how the lexer records comments while it reads tokens: their byte spans, the token each
 * one attaches to, the annotation found in its text, and the errors for one left open. Comments
 * collect in one list on the lexer, in source order, and the pending ranges are index ranges into
 * that list. A pending range describes the token just read, so a caller has to copy it before
 * asking for the next token.
 */
#include <gtest/gtest.h>

#include "lex_util.h"

namespace zeq {
namespace {

using test::lex_all;

// Flattens the list into one string so that a table row can state every checked field at once.
// "2-9 T@1 b0 k1" is a comment over bytes 2 to 9, trailing, attached at offset 1, with no
// line-break bits and kind 1.
std::string describe_comments(const Lexer& lexer) {
  std::string s;
  for (const Comment& c : lexer.trivia.comments) {
    if (!s.empty()) s += ' ';
    s += std::to_string(c.start) + '-' + std::to_string(c.end);
    s += c.position == CommentPosition::Leading ? " L@" : " T@";
    s += std::to_string(c.attached_to) + " b" + std::to_string(c.line_breaks) + " k" + std::to_string(int(c.kind));
  }
  return s;
}

TEST(Comments, Attachment) {
  struct Case {
    const char* source;
    const char* comments;  // start-end, Leading/Trailing @ attached_to, line-break bits, kind
  } const cases[] = {
      {"a /* x */ + b", "2-9 T@1 b0 k1"},
      {"a /* x */ , b", "2-9 L@10 b0 k1"},
      {"f(/* x */ a)", "2-9 L@10 b0 k1"},
      {"a; // note\nb", "3-10 T@2 b2 k0"},
      {"x = // note\ny", "4-11 L@12 b2 k0"},
      {"x: // note\ny", "3-10 L@11 b2 k0"},
      {"/* a */ x", "0-7 L@8 b1 k1"},
      {"// c\nfoo", "0-4 L@5 b3 k0"},
      {"a /* x */", "2-9 T@1 b0 k1"},
      {"a\n/* x */", "2-9 L@9 b1 k1"},
      {"a /* x */\n+ b", "2-9 T@1 b2 k1"},
      {"a\n/* x */ + b", "2-9 L@10 b1 k1"},
      {"a /*! x */ + b", "2-10 L@11 b0 k1"},
      {"a /* x\n */ + b", "2-10 T@1 b0 k2"},
      {"a /* x */ /* y */ + b", "2-9 T@1 b0 k1 10-17 T@1 b0 k1"},
      {"a // x\n// y\nb", "2-6 T@1 b2 k0 7-11 L@12 b3 k0"},
      {"a = 1 /* x */\u2028b", "6-13 T@5 b2 k1"},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    EXPECT_EQ(describe_comments(l->lexer), c.comments) << c.source;
    EXPECT_TRUE(l->lexer.errors.empty()) << c.source;
  }
}

TEST(Comments, LineCommentSetsNewLine) {
  auto l = lex_all("a // x\nb /* \n */ c");
  ASSERT_EQ(l->tokens.size(), 4u);
  // The fourth token is the end of input. `b` follows the break that ends the line comment, and
  // `c` gets its flag from the break inside the block comment.
  EXPECT_TRUE(l->tokens[1].is_on_new_line);
  EXPECT_TRUE(l->tokens[2].is_on_new_line);
  EXPECT_EQ(l->lexer.trivia.comments[1].kind, CommentKind::BlockMultiline);
  // The literal is split so that `b` is not taken as another digit of the hex escape. U+2029 takes
  // three bytes and ends the comment without belonging to it: the comment stops at 6 and `b`
  // starts at 9.
  auto u = lex_all("a // x\xE2\x80\xA9" "b");
  ASSERT_EQ(u->lexer.trivia.comments.size(), 1u);
  EXPECT_EQ(u->lexer.trivia.comments[0].end, 6u);
  EXPECT_EQ(u->tokens[1].start, 9u);
  EXPECT_TRUE(u->tokens[1].is_on_new_line);
  // An 0xE2 that starts another character stays inside the comment.
  auto e = lex_all("// \xE2\x82\xAC x\nb");
  EXPECT_EQ(e->lexer.trivia.comments[0].end, 8u);
}

// Near misses matter as much as matches here: "webpack chunk" and `@__KEY__x` stay plain, and "v8
// ignore filex" falls back from the whole-file form to a coverage hint. The license markers count
// even in mid-text, and a JSDoc opening gives them their own value. The Key row with a no-break
// and an ideographic space shows that Unicode spaces around a marker are skipped.
TEST(Comments, Classification) {
  struct Case {
    const char* source;
    CommentAnnotation annotation;
  } const cases[] = {
      {"/*! keep */", CommentAnnotation::License},
      {"//! keep", CommentAnnotation::License},
      {"/** @license MIT */", CommentAnnotation::JsdocLicense},
      {"/** keep @preserve */", CommentAnnotation::JsdocLicense},
      {"/** x */", CommentAnnotation::Jsdoc},
      {"/**ab*/", CommentAnnotation::Jsdoc},
      {"/***/", CommentAnnotation::Plain},
      {"/*****/", CommentAnnotation::Plain},
      {"/**/", CommentAnnotation::Plain},
      {"/*   */", CommentAnnotation::Plain},
      {"/* webpackChunkName: 1 */", CommentAnnotation::Webpack},
      {"// webpackIgnore: true", CommentAnnotation::Webpack},
      {"/* webpack chunk */", CommentAnnotation::Plain},
      {"/* turbopackIgnore: true */", CommentAnnotation::Turbopack},
      {"/* turbopack x */", CommentAnnotation::Plain},
      {"/* @vite-ignore */", CommentAnnotation::Vite},
      {"/* istanbul ignore file */", CommentAnnotation::IgnoreFile},
      {"/* istanbul ignore next */", CommentAnnotation::CoverageIgnore},
      {"/* v8 ignore file */", CommentAnnotation::IgnoreFile},
      {"// v8 ignore file", CommentAnnotation::IgnoreFile},
      {"/* v8 ignore filex */", CommentAnnotation::CoverageIgnore},
      {"/* c8 ignore next */", CommentAnnotation::CoverageIgnore},
      {"/* c8 ignore file */", CommentAnnotation::CoverageIgnore},
      {"/* node:coverage disable */", CommentAnnotation::CoverageIgnore},
      {"/* @__KEY__ */", CommentAnnotation::Key},
      {"/*#__KEY__*/", CommentAnnotation::Key},
      {"/* \xC2\xA0@__KEY__\xE3\x80\x80 */", CommentAnnotation::Key},
      {"/* @__KEY__x */", CommentAnnotation::Plain},
      {"/* @__PURE__ */", CommentAnnotation::Pure},
      {"/*#__PURE__*/", CommentAnnotation::Pure},
      {"/* @__NO_SIDE_EFFECTS__ */", CommentAnnotation::NoSideEffects},
      {"/* @__PURE */", CommentAnnotation::Plain},
      {"/* @license foo */", CommentAnnotation::License},
      {"// @preserve", CommentAnnotation::License},
      {"/* see @license */", CommentAnnotation::License},
      {"/* x @preserve */", CommentAnnotation::License},
      {"/* @licens */", CommentAnnotation::Plain},
      {"/* plain */", CommentAnnotation::Plain},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    // This has to stop the test on failure, since the next line indexes the first comment.
    ASSERT_EQ(l->lexer.trivia.comments.size(), 1u) << c.source;
    EXPECT_EQ(int(l->lexer.trivia.comments[0].annotation), int(c.annotation)) << c.source;
  }
}

TEST(Comments, PureAndNoSideEffectsBinding) {
  Arena arena;
  Lexer lexer;
  std::string src = "/* @__PURE__ */ f(); /*#__NO_SIDE_EFFECTS__*/ function g(){}";
  lexer_init(lexer, arena, src, test::module_type());
  Token f = next_token(lexer);
  EXPECT_EQ(f.start, 16u);
  // Copied now because reading `(` empties the pending range. It is half-open, so 0 to 1 names the
  // first comment alone.
  CommentRange pure = lexer.trivia.pending_pure;
  EXPECT_EQ(pure.first, 0u);
  EXPECT_EQ(pure.end, 1u);
  EXPECT_EQ(lexer.trivia.comments[0].position, CommentPosition::Leading);
  next_token(lexer);  // `(`: the pending range is for the token just read
  EXPECT_TRUE(lexer.trivia.pending_pure.empty());
  bind_pure(lexer, pure);
  EXPECT_EQ(lexer.trivia.comments[0].annotation, CommentAnnotation::PureBound);
  // These two calls consume `)` and `;`, so the next token is `function`.
  next_token(lexer);
  next_token(lexer);
  Token fn = next_token(lexer);
  EXPECT_EQ(fn.kind, TokenKind::Function);
  CommentRange nse = lexer.trivia.pending_no_side_effects;
  // The index is 1 because comments are numbered over the whole source, not per token.
  EXPECT_EQ(nse.first, 1u);
  EXPECT_EQ(nse.end, 2u);
  bind_no_side_effects(lexer, nse);
  EXPECT_EQ(lexer.trivia.comments[1].annotation, CommentAnnotation::NoSideEffectsBound);
}

TEST(Comments, RereadAfterRewindIsNotRecordedTwice) {
  Arena arena;
  Lexer lexer;
  std::string src = "a /* @__PURE__ */ b // x\nc";
  lexer_init(lexer, arena, src, test::module_type());
  next_token(lexer);
  // Taken after `a`, before either comment has been read, so both are scanned again after the
  // restore.
  LexerSnapshot snap = lexer_snapshot(lexer);
  next_token(lexer);
  next_token(lexer);
  EXPECT_EQ(lexer.trivia.comments.size(), 2u);
  restore_lexer(lexer, snap);
  Token b = next_token(lexer);
  EXPECT_EQ(b.start, 18u);
  // The second reading of `b` has to offer the same range again, or its pure mark would be lost
  // after a rewind.
  EXPECT_EQ(lexer.trivia.pending_pure.first, 0u);
  EXPECT_EQ(lexer.trivia.pending_pure.end, 1u);
  next_token(lexer);
  EXPECT_EQ(lexer.trivia.comments.size(), 2u);
}

TEST(Comments, UnterminatedBlockEndsLexing) {
  auto l = lex_all("a /* x");
  EXPECT_EQ(test::describe(*l), "Ident 0-1");
  EXPECT_EQ(test::errors_of(l->lexer), "19@2-6");
  auto m = lex_all("a /* x\n y *");
  EXPECT_EQ(test::errors_of(m->lexer), "19@2-11");
  // A comment that never closes is reported as an error but not added to the list.
  EXPECT_TRUE(m->lexer.trivia.comments.empty());
}

// The close of a comment that spans lines is searched for in blocks: it must be found wherever
// it falls against a block boundary, a lone `*` or `/` never closes, and the `*` of a `*/` cut by
// the source end leaves the comment unterminated.
TEST(Comments, MultilineCloseAtEveryOffset) {
  for (size_t pad = 0; pad < 40; ++pad) {
    // The space keeps the run of stars from closing the comment against the lone `/`. With a pad
    // of 3 the body is 8 bytes, so the comment ends at 10, `b` covers 11-12, and the cut source is
    // reported as 0-9. Over the loop the close starts at each offset from 5 to 44.
    std::string body = "/*\n" + std::string(pad, '*') + " /";
    auto l = lex_all(body + "*/ b");
    ASSERT_EQ(l->lexer.trivia.comments.size(), 1u) << pad;
    EXPECT_EQ(l->lexer.trivia.comments[0].end, body.size() + 2) << pad;
    EXPECT_EQ(test::describe(*l), "Ident " + std::to_string(body.size() + 3) + "-" + std::to_string(body.size() + 4))
        << pad;
    EXPECT_TRUE(l->lexer.errors.empty()) << pad;
    auto cut = lex_all(body + "*");
    EXPECT_EQ(test::errors_of(cut->lexer), "19@0-" + std::to_string(body.size() + 1)) << pad;
  }
}

}  // namespace
}  // namespace zeq
