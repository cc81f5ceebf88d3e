/*
 * Checks how names are told apart from keywords and how escapes inside them are decoded. Most
 * tests lex a short source and compare the first token's kind, span and string value; the error
 * tables compare the whole token and error lists as text. The keyword tests walk the TokenKind
 * range 5 to 91 and also call match_keyword directly. A token's span covers the text as written,
 * while token_string_value gives the decoded name, so the two can differ in length.
 */
#include <gtest/gtest.h>

#include "lex_util.h"

namespace zeq {
namespace {

using test::lex_all;

TEST(Identifiers, EveryKeywordSpelling) {
  // Relies on the keywords filling the TokenKind values 5 to 91 without gaps. When kinds are added
  // or moved, both this range and the one in NearKeywordsAreNames must follow.
  for (int v = 5; v <= 91; ++v) {
    TokenKind k = static_cast<TokenKind>(v);
    auto l = lex_all(to_str(k));
    // The keyword and Eof.
    ASSERT_EQ(l->tokens.size(), 2u);
    EXPECT_EQ(l->tokens[0].kind, k) << to_str(k);
    EXPECT_FALSE(l->tokens[0].escaped);
    EXPECT_EQ(match_keyword(to_str(k)), k);
  }
}

TEST(Identifiers, NotKeywords) {
  for (const char* s : {"i", "ifx", "yields", "constructors", "Await", "hello", "$if", "_in", "zz", "of1", "nul"}) {
    auto l = lex_all(s);
    EXPECT_EQ(l->tokens[0].kind, TokenKind::Ident) << s;
    EXPECT_EQ(l->tokens[0].end, std::string_view(s).size()) << s;
    EXPECT_EQ(token_string_value(l->lexer, l->tokens[0]), s);
  }
}

// A name that differs from a keyword only in a byte the keyword lookup does not hash (neither of
// the first two nor the last), or only in its length, is a plain name.
TEST(Identifiers, NearKeywordsAreNames) {
  for (int v = 5; v <= 91; ++v) {
    std::string text(to_str(static_cast<TokenKind>(v)));
    // Doubling the last letter keeps the first two bytes and the last, so only the length differs:
    // "if" becomes "iff".
    std::string longer = text + text.back();
    EXPECT_EQ(match_keyword(longer), TokenKind::Ident) << longer;
    // Only the same keyword is ruled out, since a keyword without its last letter may itself be
    // another one.
    EXPECT_NE(match_keyword(std::string_view(text).substr(0, text.size() - 1)), static_cast<TokenKind>(v)) << text;
    if (text.size() < 4) continue;
    for (size_t i = 2; i + 1 < text.size(); ++i) {
      std::string changed = text;
      // Swaps one inner byte for `q`, or for `j` if it already is `q`, so the text really changes:
      // "while" gives "whqle" and "whiqe".
      changed[i] = changed[i] == 'q' ? 'j' : 'q';
      auto l = lex_all(changed);
      EXPECT_EQ(l->tokens[0].kind, TokenKind::Ident) << changed;
    }
  }
}

TEST(Identifiers, Escapes) {
  struct Case {
    const char* source;
    TokenKind kind;
    const char* value;
  } const cases[] = {
      {"\\u0061wait", TokenKind::Await, "await"},
      {"l\\u0065t", TokenKind::Let, "let"},
      {"i\\u0066", TokenKind::If, "if"},
      {"\\u0069f", TokenKind::If, "if"},
      {"\\u{69}\\u{66}", TokenKind::If, "if"},
      {"a\\u{000000062}", TokenKind::Ident, "ab"},
      {"x\\u200Dy", TokenKind::Ident, "x\xE2\x80\x8Dy"},
      {"_\\u0024$", TokenKind::Ident, "_$$"},
      {"abc\\u0064ef", TokenKind::Ident, "abcdef"},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    ASSERT_EQ(l->tokens.size(), 2u) << c.source;
    const Token& t = l->tokens[0];
    EXPECT_EQ(t.kind, c.kind) << c.source;
    EXPECT_TRUE(t.escaped) << c.source;
    EXPECT_EQ(t.end, std::string_view(c.source).size()) << c.source;
    EXPECT_EQ(token_string_value(l->lexer, t), c.value) << c.source;
    EXPECT_TRUE(l->lexer.errors.empty()) << c.source;
  }
}

// A bad escape does not end the name; the token goes on with what follows. In the first row the
// digits at 3 to 7 give 0x11000, so the sixth digit is refused and the error ends at 8. That digit
// then becomes the name's value, and the brace is a token of its own.
TEST(Identifiers, EscapeErrors) {
  struct Case {
    const char* source;
    const char* tokens;
    const char* errors;
    const char* value;  // of the first token
  } const cases[] = {
      // Digits are refused once the value passes 0x10FFF; the rest lexes on.
      {"\\u{110000}", "Ident 0-9 RCurly 9-10", "16@1-8", "0"},
      {"\\u0030abc", "Ident 0-9", "17@0-6:0", "abc"},
      {"a\\u0030", "Ident 0-7", "", "a0"},
      {"\\x", "Ident 0-2", "16@1-1", "x"},
      {"a\\u00G1", "Ident 0-7", "16@2-5", "aG1"},
      {"a\\uD83D\\uDE00", "Ident 0-13", "16@2-13", "a"},
      {"a\\uD83Db", "Ident 0-8", "16@2-7", "ab"},
      {"a\\u{D83D}", "Ident 0-9", "16@2-9", "a"},
      {"a\\u002D", "Ident 0-7", "17@1-7:-", "a"},
      {"a\\u", "Ident 0-3", "16@2-3", "a"},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    EXPECT_EQ(test::describe(*l), c.tokens) << c.source;
    EXPECT_EQ(test::errors_of(l->lexer), c.errors) << c.source;
    EXPECT_EQ(token_string_value(l->lexer, l->tokens[0]), c.value) << c.source;
  }
}

// The token's span includes the `#`, but its value does not. A `#` at the very end yields an
// Undetermined token, whereas one followed by a character that cannot start a name ends the token
// list there, so the `y` in "x # y" does not appear.
TEST(Identifiers, PrivateNames) {
  struct Case {
    const char* source;
    const char* tokens;
    const char* errors;
  } const cases[] = {
      {"#foo", "PrivateIdentifier 0-4", ""},
      {"#\\u0061b", "PrivateIdentifier 0-8", ""},
      {"a.#b1$", "Ident 0-1 Dot 1-2 PrivateIdentifier 2-6", ""},
      {"#", "Undetermined 0-1", "23@1-1"},
      {"x # y", "Ident 0-1", "17@3-4: "},
      {"#1", "", "17@1-2:1"},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    EXPECT_EQ(test::describe(*l), c.tokens) << c.source;
    EXPECT_EQ(test::errors_of(l->lexer), c.errors) << c.source;
  }
  auto p = lex_all("#\\u0061b");
  EXPECT_EQ(token_string_value(p->lexer, p->tokens[0]), "ab");
  auto q = lex_all("#foo");
  EXPECT_EQ(token_string_value(q->lexer, q->tokens[0]), "foo");
}

}  // namespace
}  // namespace zeq
