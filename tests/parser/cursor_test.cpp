/*
 * Drives the parser's token-level helpers directly on short sources, without running a whole
 * parse. Each test builds a `Cursor`, which has already lexed its first token, then calls
 * lookahead, consuming or error-recording helpers on its parser. The tests check three pieces of
 * shared parser state: the current token, the list of ordinary errors and the single fatal error.
 * Lookahead helpers must leave the current token as it was, while consuming helpers must move it.
 */
#include "parser/cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "parser/ts/type_internal.h"
#include "tree_dump.h"

namespace zeq::test {
namespace {

// Member order matters: members are initialized in declaration order, and `p` is built from
// `arena` and `text`, so both must come before it.
struct Cursor {
  Arena arena;
  std::string text;
  Parser p;
  explicit Cursor(std::string source)
      : text(std::move(source)), p(arena, text, js_source(ModuleKind::Module), ParseOptions{}) {
    // Without this step there would be no current token to test; the lookahead tests compare
    // `cur_kind` with the first token before any `bump`.
    lex_first_token(p);
  }
};

struct LookaheadCase {
  const char* source;
  bool expected;
};

class UsingLookahead : public ::testing::TestWithParam<LookaheadCase> {};
TEST_P(UsingLookahead, DecidesFromTheNextTokens) {
  Cursor c(GetParam().source);
  EXPECT_EQ(lookahead_using_declaration(c.p), GetParam().expected) << GetParam().source;
  EXPECT_EQ(cur_kind(c.p), K::Using);  // nothing consumed
}
// `using of = 1` and `using of;` declare a variable named `of`, but in `using of x` the `of` reads
// as the keyword of a for-of head. A line break, a reserved word such as `if`, or a `[` after
// `using` also rules out a declaration.
INSTANTIATE_TEST_SUITE_P(Cases, UsingLookahead,
                         ::testing::Values(LookaheadCase{"using x", true}, LookaheadCase{"using await", true},
                                           LookaheadCase{"using of = 1", true}, LookaheadCase{"using of;", true},
                                           LookaheadCase{"using of x", false}, LookaheadCase{"using if", false},
                                           LookaheadCase{"using\nx", false}, LookaheadCase{"using [x]", false},
                                           LookaheadCase{"using yield", true}));

class MappedTypeLookahead : public ::testing::TestWithParam<LookaheadCase> {};
TEST_P(MappedTypeLookahead, DecidesFromTheNextTokens) {
  Cursor c(GetParam().source);
  EXPECT_EQ(is_mapped_type_start(c.p), GetParam().expected) << GetParam().source;
  EXPECT_EQ(cur_kind(c.p), K::LCurly);
}
// A sign counts only in front of `readonly`, so `{ -x }` is no mapped type. `[k: string]` has a
// colon where `in` is needed, which makes it an index signature. In `[in in T]` the first `in` is
// the key and the second the operator.
INSTANTIATE_TEST_SUITE_P(Cases, MappedTypeLookahead,
                         ::testing::Values(LookaheadCase{"{ [K in T]: U }", true}, LookaheadCase{"{ readonly [K in T]: U }", true},
                                           LookaheadCase{"{ +readonly [K in T]: U }", true},
                                           LookaheadCase{"{ -readonly [K in T]: U }", true},
                                           LookaheadCase{"{ [k: string]: U }", false}, LookaheadCase{"{ a: T }", false},
                                           LookaheadCase{"{ -x }", false},
                                           // The key must be a name or keyword.
                                           LookaheadCase{"{ [1 in T]: U }", false},
                                           LookaheadCase{"{ [in in T]: U }", true}));

TEST(Cursor, TwoAheadFrom) {
  // At `type`: is the token after the next one `from`?
  Cursor yes("import type x from 'm'");
  // Steps over `import`, so `type` is current. The tokens after it are `x`, `from` in the first
  // source, but `from`, `'m'` in the second, where the second token ahead is the string.
  bump(yes.p);
  EXPECT_TRUE(lookahead_two_ahead_from(yes.p));
  EXPECT_EQ(cur_kind(yes.p), K::Type);
  Cursor no("import type from 'm'");
  bump(no.p);
  EXPECT_FALSE(lookahead_two_ahead_from(no.p));
}

TEST(Cursor, EatAndExpect) {
  Cursor c("( a");
  // A failed `eat` consumes nothing, which is why the `(` can still be eaten on the next line.
  EXPECT_FALSE(eat(c.p, K::RParen));
  EXPECT_TRUE(eat(c.p, K::LParen));
  EXPECT_EQ(cur_kind(c.p), K::Ident);
  expect(c.p, K::RParen);  // records the fatal error and moves on to the end
  EXPECT_TRUE(has_fatal(c.p));
  EXPECT_EQ(c.p.fatal.record.kind, ParseErrorKind::ExpectedToken);
  // Spans are half-open byte offsets: the error covers `a`, the token found where `)` was
  // expected.
  EXPECT_EQ(c.p.fatal.record.span(), (Span{2, 3}));
  EXPECT_EQ(cur_kind(c.p), K::Eof);
}

TEST(Cursor, FirstFatalErrorWins) {
  Cursor c("a b c");
  record_fatal_kind(c.p, ParseErrorKind::UnexpectedToken, Span{0, 1});
  // A later fatal error must not overwrite the first, since it may only be a consequence of it.
  record_fatal_kind(c.p, ParseErrorKind::EmptyParenthesized, Span{2, 3});
  EXPECT_EQ(c.p.fatal.record.kind, ParseErrorKind::UnexpectedToken);
}

TEST(Cursor, RestoreRemovesErrorsAndFatalOfTheRewoundPath) {
  Cursor c("a b c d");
  push_error_kind(c.p, ParseErrorKind::CannotAssign, Span{0, 1});
  // Taken after one error and before the first `bump`, so `restore` has to bring back exactly that
  // one error, no fatal error, and `a` as the current token.
  ParserSnapshot snap = checkpoint(c.p);
  bump(c.p);
  push_error_kind(c.p, ParseErrorKind::CannotAssign, Span{2, 3});
  record_fatal_kind(c.p, ParseErrorKind::UnexpectedToken, Span{2, 3});
  restore(c.p, snap);
  EXPECT_EQ(c.p.errors.size(), 1u);
  EXPECT_FALSE(has_fatal(c.p));
  EXPECT_EQ(cur_span(c.p), (Span{0, 1}));
  // Advancing again shows that the lexer position was rewound too: the next token is `b` at 2..3,
  // and the previous token ends at 1, right after `a`.
  bump(c.p);
  EXPECT_EQ(cur_span(c.p), (Span{2, 3}));
  EXPECT_EQ(c.p.prev_token_end, 1u);
}

TEST(Cursor, SemicolonRules) {
  Cursor same_line("a b");
  bump(same_line.p);
  check_semicolon(same_line.p);
  EXPECT_TRUE(has_fatal(same_line.p));
  // The empty span sits at the end of `a`, where the semicolon is missing, and not on `b` at 2..3.
  EXPECT_EQ(same_line.p.fatal.record.span(), (Span{1, 1}));

  Cursor new_line("a\nb");
  bump(new_line.p);
  check_semicolon(new_line.p);
  EXPECT_FALSE(has_fatal(new_line.p));
  // When a line break or a `}` stands in for the semicolon, nothing is consumed.
  EXPECT_EQ(cur_kind(new_line.p), K::Ident);

  Cursor brace("a }");
  bump(brace.p);
  check_semicolon(brace.p);
  EXPECT_FALSE(has_fatal(brace.p));
  EXPECT_EQ(cur_kind(brace.p), K::RCurly);

  // A written semicolon is consumed even after a line break, so the check must look for `;` before
  // it accepts the break.
  Cursor semi("a\n;");
  bump(semi.p);
  check_semicolon(semi.p);
  EXPECT_EQ(cur_kind(semi.p), K::Eof);
}

TEST(Cursor, EscapedKeywordIsRecordedWhenConsumedAsKeyword) {
  // The escape stands for `i`, so the token is spelled `if` and gets the keyword's kind. Lexing it
  // records nothing; the error appears once it is consumed as a keyword.
  Cursor c("\\u0069f");
  EXPECT_EQ(cur_kind(c.p), K::If);
  advance_keyword(c.p);
  ASSERT_EQ(c.p.errors.size(), 1u);
  EXPECT_EQ(c.p.errors[0].kind, ParseErrorKind::EscapedKeyword);
}

// An escaped name is an error only where it is consumed as a keyword, whether the grammar names
// the kind it expects or consumes whatever the token is.
TEST(Cursor, EscapedTokenErrorDependsOnTheKindConsumed) {
  struct Case {
    const char* source;
    int how;  // 0: bump, 1: expect(If), 2: eat(If)
    size_t errors;
  };
  // The first case spells the plain name `ab`, so its escape is allowed. The others spell `if`
  // with either letter escaped, and each way of consuming it must add exactly one error.
  for (const Case& t : {Case{"\\u0061b", 0, 0}, Case{"\\u0069f", 0, 1}, Case{"\\u0069f", 1, 1},
                        Case{"\\u0069f", 2, 1}, Case{"i\\u0066", 0, 1}}) {
    Cursor c(t.source);
    if (t.how == 0) {
      bump(c.p);
    } else if (t.how == 1) {
      expect(c.p, K::If);
    } else {
      EXPECT_TRUE(eat(c.p, K::If));
    }
    // Each source holds a single token, so reaching the end proves that it was consumed despite
    // the error.
    EXPECT_EQ(cur_kind(c.p), K::Eof) << t.source;
    ASSERT_EQ(c.p.errors.size(), t.errors) << t.source << " " << t.how;
    if (t.errors) {
      EXPECT_EQ(c.p.errors[0].kind, ParseErrorKind::EscapedKeyword);
    }
  }
}

}  // namespace
}  // namespace zeq::test
