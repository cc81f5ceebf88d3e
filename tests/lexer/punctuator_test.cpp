/*
 * Checks how punctuators are split into tokens, then the lexer's general behaviour: whitespace and
 * line breaks, invalid characters, lookahead and rewinding, HTML-like comments and the hashbang
 * line. Plain next_token takes the longest punctuator, except that `>` comes out alone;
 * relex_right_angle and relex_left_angle let a parser change that choice once it knows the
 * context. Expected tokens are mostly written as text with byte spans. Tests that re-read, peek or
 * rewind drive a lexer by hand, because lex_all runs straight through to Eof.
 */
#include <gtest/gtest.h>

#include "lex_util.h"

namespace zeq {
namespace {

using test::lex_all;
using test::spans_of;

// A `>` is not joined to what follows, so that closing nested type arguments needs no splitting:
// ">>>" gives three tokens. `?.` is one token unless a digit follows, so "x?.5:y" reads as a
// conditional with the number .5.
TEST(Punctuators, MaximalMunch) {
  struct Case {
    const char* source;
    const char* tokens;
  } const cases[] = {
      {"?.5", "Question 0-1 Float 1-3"},
      {"x?.5:y", "Ident 0-1 Question 1-2 Float 2-4 Colon 4-5 Ident 5-6"},
      {"a?.b", "Ident 0-1 QuestionDot 1-3 Ident 3-4"},
      {"a >>= b", "Ident 0-1 RAngle 2-3 RAngle 3-4 Eq 4-5 Ident 6-7"},
      {"a >= b", "Ident 0-1 RAngle 2-3 Eq 3-4 Ident 5-6"},
      {"&&= && &= &", "Amp2Eq 0-3 Amp2 4-6 AmpEq 7-9 Amp 10-11"},
      {"**= ** *= *", "Star2Eq 0-3 Star2 4-6 StarEq 7-9 Star 10-11"},
      {"||= || |= |", "Pipe2Eq 0-3 Pipe2 4-6 PipeEq 7-9 Pipe 10-11"},
      {"=> === == =", "Arrow 0-2 Eq3 3-6 Eq2 7-9 Eq 10-11"},
      {"!== != !", "Neq2 0-3 Neq 4-6 Bang 7-8"},
      {"+= ++ + -= -- -", "PlusEq 0-2 Plus2 3-5 Plus 6-7 MinusEq 8-10 Minus2 11-13 Minus 14-15"},
      {"<<= << <= <", "ShiftLeftEq 0-3 ShiftLeft 4-6 LtEq 7-9 LAngle 10-11"},
      {"?\?= ?? ?", "Question2Eq 0-3 Question2 4-6 Question 7-8"},
      {"%= % ^= ^ ~ @", "PercentEq 0-2 Percent 3-4 CaretEq 5-7 Caret 8-9 Tilde 10-11 At 12-13"},
      {"... . .5", "Dot3 0-3 Dot 4-5 Float 6-8"},
      {"..", "Dot 0-1 Dot 1-2"},
      {"/= /", "SlashEq 0-2 Slash 3-4"},
      {"()[]{}:;,", "LParen 0-1 RParen 1-2 LBrack 2-3 RBrack 3-4 LCurly 4-5 RCurly 5-6 Colon 6-7 Semicolon 7-8 Comma 8-9"},
      {">>>", "RAngle 0-1 RAngle 1-2 RAngle 2-3"},
      // At the end of the source the shortest form is taken.
      {"a&", "Ident 0-1 Amp 1-2"},
      {"a?", "Ident 0-1 Question 1-2"},
      {"a?.", "Ident 0-1 QuestionDot 1-3"},
      {"}", "RCurly 0-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(spans_of(c.source), c.tokens) << c.source;
}

// The opposite direction: starting from the single `>`, the call joins the characters directly
// behind it into the longest operator. A space stops it, so "> =" stays RAngle with end 1.
TEST(Punctuators, RelexRightAngle) {
  struct Case {
    const char* source;  // starts with `>`
    TokenKind kind;
    uint32_t end;
  } const cases[] = {
      {">", TokenKind::RAngle, 1},          {">=", TokenKind::GtEq, 2},
      {">>", TokenKind::ShiftRight, 2},     {">>=", TokenKind::ShiftRightEq, 3},
      {">>>", TokenKind::ShiftRight3, 3},   {">>>=", TokenKind::ShiftRight3Eq, 4},
      {"> =", TokenKind::RAngle, 1},        {">> >", TokenKind::ShiftRight, 2},
  };
  for (const Case& c : cases) {
    // Lexes nothing at first; it only supplies an arena and a lexer, which are then set up on the
    // real text.
    auto l = lex_all("");
    std::string src = c.source;
    lexer_init(l->lexer, l->arena, src, test::module_type());
    Token t = next_token(l->lexer);
    // Rewrites the token in place: the kind and end change, the start stays 0.
    relex_right_angle(l->lexer, t);
    EXPECT_EQ(t.kind, c.kind) << c.source;
    EXPECT_EQ(t.start, 0u);
    EXPECT_EQ(t.end, c.end) << c.source;
  }
}

// Splits a longer token back to a bare `<` and moves the lexer to just behind it, so the remainder
// is lexed afresh: "<<=x" first gives ShiftLeftEq, then `<` at 0 and LtEq at 1.
TEST(Punctuators, RelexLeftAngle) {
  struct Case {
    const char* source;
    TokenKind next_kind;  // the token read after the re-read `<`
    uint32_t next_start;
  } const cases[] = {
      {"<=x", TokenKind::Eq, 1},
      {"<<x", TokenKind::LAngle, 1},
      {"<<=x", TokenKind::LtEq, 1},
  };
  for (const Case& c : cases) {
    Arena arena;
    Lexer lexer;
    std::string src = c.source;
    lexer_init(lexer, arena, src, test::module_type());
    Token t = next_token(lexer);
    EXPECT_TRUE(relex_left_angle(lexer, t));
    EXPECT_EQ(t.kind, TokenKind::LAngle);
    EXPECT_EQ(t.start, 0u);
    EXPECT_EQ(t.end, 1u);
    // Reads on from the moved position; a lexer left behind the long token would return `x` here.
    Token n = next_token(lexer);
    EXPECT_EQ(n.kind, c.next_kind) << c.source;
    EXPECT_EQ(n.start, c.next_start) << c.source;
  }
}

TEST(Lexer, EndOfInputAndWhitespace) {
  auto l = lex_all("a ");
  ASSERT_EQ(l->tokens.size(), 2u);
  EXPECT_EQ(l->tokens[1].kind, TokenKind::Eof);
  // Eof sits at the end of the source, after trailing whitespace, with an empty span.
  EXPECT_EQ(l->tokens[1].start, 2u);
  EXPECT_EQ(l->tokens[1].end, 2u);

  auto e = lex_all("");
  ASSERT_EQ(e->tokens.size(), 1u);
  EXPECT_EQ(e->tokens[0].kind, TokenKind::Eof);

  auto t = lex_all("a\t\n  \r\n b");
  ASSERT_EQ(t->tokens.size(), 3u);
  EXPECT_FALSE(t->tokens[0].is_on_new_line);
  EXPECT_TRUE(t->tokens[1].is_on_new_line);
  // The offset counts every whitespace byte: tab 1, line feed 2, two spaces, CR and LF at 5 and 6,
  // a space at 7, then `b` at 8.
  EXPECT_EQ(t->tokens[1].start, 8u);
  EXPECT_FALSE(t->tokens[2].is_on_new_line);  // Eof right after `b`
}

TEST(Lexer, IrregularWhitespaceAndLineSeparators) {
  // VT, NBSP (2 bytes), U+2028 (3 bytes), U+FEFF (3 bytes).
  auto l = lex_all("a\x0B" "\xC2\xA0" "b\xE2\x80\xA8" "c\xEF\xBB\xBF" "d");
  EXPECT_EQ(test::describe(*l), "Ident 0-1 Ident 4-5 Ident 8-9 Ident 12-13");
  EXPECT_FALSE(l->tokens[1].is_on_new_line);
  // U+2028 counts twice: it is recorded as irregular whitespace and also starts a new line, which
  // the other three characters do not.
  EXPECT_TRUE(l->tokens[2].is_on_new_line);
  const auto& ws = l->lexer.trivia.irregular_whitespaces;
  ASSERT_EQ(ws.size(), 4u);
  EXPECT_EQ(ws[0], (Span{1, 2}));
  EXPECT_EQ(ws[1], (Span{2, 4}));
  EXPECT_EQ(ws[2], (Span{5, 8}));
  EXPECT_EQ(ws[3], (Span{9, 12}));
  EXPECT_TRUE(l->lexer.errors.empty());
}

TEST(Lexer, InvalidCharacters) {
  // NUL, then a character that starts no token (U+00B6, the pilcrow).
  std::string src("a\0b \xC2\xB6 c", 8);
  auto l = lex_all(src);
  // Each bad character becomes its own Undetermined token with one error, and lexing goes on
  // behind it. The explicit length of 8 keeps the text after the NUL.
  EXPECT_EQ(test::describe(*l), "Ident 0-1 Undetermined 1-2 Ident 2-3 Undetermined 4-6 Ident 7-8");
  EXPECT_EQ(test::errors_of(l->lexer), "17@1-2:\\x00 17@4-6:\\xc2\\xb6");
}

// Outside a string U+FFFD is taken as a sign of binary data: one error is recorded and Eof
// follows, so the `b` is not lexed.
TEST(Lexer, ReplacementCharacterEndsLexing) {
  auto l = lex_all("a \xEF\xBF\xBD b");
  EXPECT_EQ(test::describe(*l), "Ident 0-1");
  EXPECT_EQ(l->tokens.back().kind, TokenKind::Eof);
  ASSERT_EQ(l->lexer.errors.size(), 1u);
  EXPECT_EQ(l->lexer.errors[0].kind, ParseErrorKind::BinaryFile);
  // Inside a string it is ordinary text.
  auto s = lex_all("'\xEF\xBF\xBD'");
  EXPECT_EQ(test::describe(*s), "Str 0-5");
  EXPECT_TRUE(s->lexer.errors.empty());
}

TEST(Lexer, PeekAndSnapshots) {
  Arena arena;
  Lexer lexer;
  std::string src = "a b\x01 c";
  lexer_init(lexer, arena, src, test::module_type());
  Token a = next_token(lexer);
  EXPECT_EQ(a.kind, TokenKind::Ident);
  // Peeking leaves the position alone, so the following next_token returns the same token at 2.
  Token peeked = peek_token(lexer);
  EXPECT_EQ(peeked.start, 2u);
  Token b = next_token(lexer);
  EXPECT_EQ(b.start, 2u);
  LexerSnapshot snap = lexer_snapshot(lexer);
  Token bad = next_token(lexer);
  EXPECT_EQ(bad.kind, TokenKind::Undetermined);
  EXPECT_EQ(lexer.errors.size(), 1u);
  // Restoring also takes back errors recorded since the snapshot, so reading the bad character
  // again does not report it twice.
  restore_lexer(lexer, snap);
  EXPECT_EQ(lexer.errors.size(), 0u);
  EXPECT_EQ(next_token(lexer).kind, TokenKind::Undetermined);
  // Passing true makes the snapshot able to bring back errors that were removed after it was
  // taken. The test empties the list by hand to prove this, then expects the error at 3-4 again.
  LexerSnapshot whole = lexer_snapshot(lexer, true);
  lexer.errors.clear();
  restore_lexer(lexer, whole);
  ASSERT_EQ(lexer.errors.size(), 1u);
  EXPECT_EQ(lexer.errors[0].span(), (Span{3, 4}));
  EXPECT_EQ(next_token(lexer).start, 5u);
}

// A peek that passes over an HTML-like comment must leave no trace, or the real read would record
// it a second time. The deferred list is therefore still empty after the peek, and afterwards
// there is exactly one error and one comment.
TEST(Lexer, DeferredHtmlCommentErrorsRewind) {
  SourceType st;
  st.module_kind = ModuleKind::Unambiguous;
  Arena arena;
  Lexer lexer;
  std::string src = "x\n<!-- c\ny";
  lexer_init(lexer, arena, src, st);
  next_token(lexer);
  Token peeked = peek_token(lexer);
  EXPECT_EQ(peeked.start, 9u);
  EXPECT_EQ(lexer.deferred_errors.size(), 0u);
  Token y = next_token(lexer);
  EXPECT_EQ(y.start, 9u);
  ASSERT_EQ(lexer.deferred_errors.size(), 1u);
  EXPECT_EQ(lexer.deferred_errors[0].span(), (Span{2, 6}));
  EXPECT_EQ(lexer.trivia.comments.size(), 1u);
}

// In a script `<!--` opens a comment anywhere, but `-->` does so only when nothing except
// whitespace and comments stands before it on the line. In a module `-->` is plain punctuation;
// `<!--` at a line start is skipped as a comment with an error, and elsewhere on a line it splits
// into tokens.
TEST(Lexer, HtmlLikeComments) {
  struct Case {
    ModuleKind kind;
    const char* source;
    const char* tokens;
    const char* errors;
  } const cases[] = {
      {ModuleKind::Script, "a\n<!-- x\nb", "Ident 0-1 Ident 9-10", ""},
      {ModuleKind::Script, "a <!-- x\nb", "Ident 0-1 Ident 9-10", ""},
      {ModuleKind::Script, "a\n--> x\nb", "Ident 0-1 Ident 8-9", ""},
      {ModuleKind::Script, "a --> b", "Ident 0-1 Minus2 2-4 RAngle 4-5 Ident 6-7", ""},
      // The start of the source is the start of a line.
      {ModuleKind::Script, "--> x\nb", "Ident 6-7", ""},
      {ModuleKind::Script, " /* c */ --> x\nb", "Ident 15-16", ""},
      {ModuleKind::Module, "<!-- x\nb", "Ident 7-8", "7@0-4"},
      {ModuleKind::Module, "--> x", "Minus2 0-2 RAngle 2-3 Ident 4-5", ""},
      {ModuleKind::Module, "a\n<!-- x\nb", "Ident 0-1 Ident 9-10", "7@2-6"},
      {ModuleKind::Module, "a <!-- x", "Ident 0-1 LAngle 2-3 Bang 3-4 Minus2 4-6 Ident 7-8", ""},
      {ModuleKind::Module, "a\n--> x", "Ident 0-1 Minus2 2-4 RAngle 4-5 Ident 6-7", ""},
  };
  for (const Case& c : cases) {
    SourceType st;
    st.module_kind = c.kind;
    auto l = lex_all(c.source, st);
    EXPECT_EQ(test::describe(*l), c.tokens) << c.source;
    EXPECT_EQ(test::errors_of(l->lexer), c.errors) << c.source;
  }
}

TEST(Lexer, Hashbang) {
  Arena arena;
  Lexer lexer;
  std::string src = "#!/usr/bin/env node\nx";
  lexer_init(lexer, arena, src, test::module_type());
  // Called before the first next_token, while the lexer is still at offset 0. The token stops
  // before the line break at 19, so `x` starts at 20 and is marked as on a new line.
  Token h = read_hashbang_comment(lexer);
  EXPECT_EQ(h.kind, TokenKind::HashbangComment);
  EXPECT_EQ(h.end, 19u);
  Token x = next_token(lexer);
  EXPECT_EQ(x.start, 20u);
  EXPECT_TRUE(x.is_on_new_line);
}

}  // namespace
}  // namespace zeq
