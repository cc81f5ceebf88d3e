/*
 * Checks how string and template literals are split into tokens and decoded. Decoded text is not
 * in the token: it is fetched from the lexer, by token for strings and by start offset for
 * templates, so the lexer must outlive the checks. A malformed escape is an error in a string, but
 * in a template it only marks the cooked value invalid. Sources with substitutions go through
 * lex_templates, which does the parser's work of deciding which `}` resumes a template.
 */
#include <gtest/gtest.h>

#include "lex_util.h"

namespace zeq {
namespace {

using test::lex_all;

TEST(Strings, DecodedValues) {
  struct Case {
    // An octal escape stops before its value would pass 255: `\377` is one character, but `\400`
    // is `\40`, a space, followed by `0`. It also takes at most three digits, so `\1234` is
    // `\123`, an `S`, followed by `4`.
    std::string source;
    // UTF-8 bytes, held in a std::string because some values contain a NUL. The pair D83D DE00
    // joins to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four bytes.
    std::string value;
    // True for any backslash, even a line continuation that adds no text.
    bool escaped;
    // UTF-8 cannot hold half a surrogate pair, so it is written as U+FFFD plus four lower-case hex
    // digits. A real U+FFFD must then be marked too, or the two could not be told apart.
    bool lone;
  } const cases[] = {
      {"'abc'", "abc", false, false},
      {"\"a'b\"", "a'b", false, false},
      {"'\\101\\x41\\u0041\\u{41}'", "AAAA", true, false},
      {"'\\400\\8'", " 08", true, false},
      {"'\\101'", "A", true, false},
      {"'\\400'", " 0", true, false},
      {"'\\8'", "8", true, false},
      {"'\\1234'", "S4", true, false},
      {"'\\377'", "\xC3\xBF", true, false},
      {"'\\xe9'", "\xC3\xA9", true, false},
      {"'\\0'", std::string(1, '\0'), true, false},
      {"'\\08'", std::string("\0" "8", 2), true, false},
      {"'a\\\nb'", "ab", true, false},
      {"'a\\\r\nb'", "ab", true, false},
      {"'a\\\xE2\x80\xA8" "b'", "ab", true, false},
      {"'\\b\\f\\n\\r\\t\\v'", "\b\f\n\r\t\v", true, false},
      {"'\\q\\\"\\''", "q\"'", true, false},
      {"'\\u{0000041}'", "A", true, false},
      {"'\\u{10FFFF}'", "\xF4\x8F\xBF\xBF", true, false},
      {"'\\uD83D\\uDE00'", "\xF0\x9F\x98\x80", true, false},
      {"'\\uD83Dx'", "\xEF\xBF\xBD" "d83dx", true, true},
      {"'\\uDE00'", "\xEF\xBF\xBD" "de00", true, true},
      {"'\\uD83D\\u0041'", "\xEF\xBF\xBD" "d83dA", true, true},
      {"'\\u{D800}'", "\xEF\xBF\xBD" "d800", true, true},
      // A real U+FFFD before and after a lone surrogate takes the marked form.
      {"'\xEF\xBF\xBD\\uD800\xEF\xBF\xBD'", "\xEF\xBF\xBD" "fffd\xEF\xBF\xBD" "d800\xEF\xBF\xBD" "fffd", true, true},
      {"'\\uFFFD\\uD800\\uFFFD'", "\xEF\xBF\xBD" "fffd\xEF\xBF\xBD" "d800\xEF\xBF\xBD" "fffd", true, true},
      {"'\xEF\xBF\xBD\\n'", "\xEF\xBF\xBD\n", true, false},
      {"'\xE2\x80\xA8'", "\xE2\x80\xA8", false, false},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    // The literal and the end of input.
    ASSERT_EQ(l->tokens.size(), 2u) << c.source;
    const Token& t = l->tokens[0];
    EXPECT_EQ(t.kind, TokenKind::Str) << c.source;
    EXPECT_EQ(t.end, c.source.size()) << c.source;
    EXPECT_EQ(t.escaped, c.escaped) << c.source;
    EXPECT_EQ(t.lone_surrogates, c.lone) << c.source;
    EXPECT_EQ(token_string_value(l->lexer, t), c.value) << c.source;
    EXPECT_TRUE(l->lexer.errors.empty()) << c.source;
  }
}

TEST(Strings, Errors) {
  struct Case {
    const char* source;
    // An unterminated string takes in the one byte that broke it: with `\r\n` it ends after the
    // `\r`, at 5, and `x` starts at 6. Lexing then goes on. A bad escape still leaves a whole Str.
    const char* tokens;
    const char* errors;
  } const cases[] = {
      {"'abc\nx", "Undetermined 0-5 Ident 5-6", "20@0-5"},
      {"'abc\r\nx", "Undetermined 0-5 Ident 6-7", "20@0-5"},
      {"'ab", "Undetermined 0-3", "20@0-3"},
      {"'a\\", "Undetermined 0-3", "20@0-3"},
      {"'a\\n", "Undetermined 0-4", "20@0-4"},
      {"'a\\nb\nc'", "Undetermined 0-6 Ident 6-7 Undetermined 7-8", "20@0-6 20@7-8"},
      {"'\\x4' x", "Str 0-5 Ident 6-7", "15@1-4"},
      {"'\\xg'", "Str 0-5", "15@1-3"},
      {"'\\u12'", "Str 0-6", "15@1-5"},
      {"'\\u{110000}'", "Str 0-12", "15@1-9"},
      {"'\\u{}'", "Str 0-6", "15@1-4"},
      {"'\\u{41'", "Str 0-7", "15@1-6"},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    EXPECT_EQ(test::describe(*l), c.tokens) << c.source;
    EXPECT_EQ(test::errors_of(l->lexer), c.errors) << c.source;
  }
}

// Lexes a source, re-reading `}` as template continuations inside substitutions.
std::string lex_templates(test::Lexed& l, std::vector<std::pair<Token, const TemplateCooked*>>* parts = nullptr) {
  std::string out;
  int depth = 0;
  // One entry for each open substitution, counting the plain `{` still open inside it. Nested
  // templates need a stack.
  std::vector<int> braces;
  Token t = next_token(l.lexer);
  for (;;) {
    // Only a `}` met at count 0 ends the substitution. In `${{}}` the inner `{` raises the count
    // to 1, the first `}` lowers it to 0, and the second is re-read as the template's tail.
    if (t.kind == TokenKind::RCurly && !braces.empty() && braces.back() == 0) {
      braces.pop_back();
      read_template_continuation(l.lexer, t);
      // A middle part opens another substitution; a tail leaves the entry popped.
      if (t.kind == TokenKind::TemplateMiddle) braces.push_back(0);
    } else if (t.kind == TokenKind::LCurly && !braces.empty()) {
      ++braces.back();
    } else if (t.kind == TokenKind::RCurly && !braces.empty()) {
      --braces.back();
    }
    if (t.kind == TokenKind::TemplateHead) braces.push_back(0);
    if (t.kind == TokenKind::Eof) break;
    if (!out.empty()) out += ' ';
    out += std::string(token_debug_name(t.kind)) + ' ' + std::to_string(t.start) + '-' + std::to_string(t.end);
    // The two kinds are the ends of a range, so heads and middles are collected as well.
    if (parts && kind_in(t.kind, TokenKind::NoSubstitutionTemplate, TokenKind::TemplateTail))
      parts->push_back({t, t.escaped ? template_cooked(l.lexer, t.start) : nullptr});
    t = next_token(l.lexer);
  }
  (void)depth;
  return out;
}

TEST(Templates, Tokens) {
  struct Case {
    const char* source;
    const char* tokens;
  } const cases[] = {
      {"`abc`", "NoSubstitutionTemplate 0-5"},
      {"`$`", "NoSubstitutionTemplate 0-3"},
      {"`a${b}c`", "TemplateHead 0-4 Ident 4-5 TemplateTail 5-8"},
      {"`a${b}c${d}e`", "TemplateHead 0-4 Ident 4-5 TemplateMiddle 5-9 Ident 9-10 TemplateTail 10-13"},
      {"`${{}}`", "TemplateHead 0-3 LCurly 3-4 RCurly 4-5 TemplateTail 5-7"},
      {"`${`x`}`", "TemplateHead 0-3 NoSubstitutionTemplate 3-6 TemplateTail 6-8"},
      {"t``", "Ident 0-1 NoSubstitutionTemplate 1-3"},
  };
  for (const Case& c : cases) {
    // lex_all cannot take the source itself, as it would read each `}` as a plain brace. The lexer
    // is started again once the source is in place.
    auto l = lex_all("");
    l->source = c.source;
    lexer_init(l->lexer, l->arena, l->source, test::module_type());
    EXPECT_EQ(lex_templates(*l), c.tokens) << c.source;
    EXPECT_TRUE(l->lexer.errors.empty()) << c.source;
  }
}

TEST(Templates, CookedValues) {
  struct Case {
    const char* source;
    // Also true without a backslash when the text holds a carriage return, since `\r\n` and a lone
    // `\r` both cook to `\n`.
    bool escaped;
    bool valid;
    const char* cooked;
  } const cases[] = {
      {"`plain\ntext`", false, true, ""},
      {"`a\\nb`", true, true, "a\nb"},
      {"`a\r\nb\rc`", true, true, "a\nb\nc"},
      {"`\\u{41}\\x41\\``", true, true, "A" "A" "`"},
      {"`\\01`", true, false, ""},
      {"`\\1`", true, false, ""},
      {"`\\8`", true, false, ""},
      {"`\\0`", true, true, std::string_view("\0", 1).data()},
      {"`\\unicode`", true, false, ""},
      {"`\\xg`", true, false, ""},
      {"`a\\\nb`", true, true, "ab"},
      {"`$\\$`", true, true, "$$"},
  };
  for (const Case& c : cases) {
    auto l = lex_all(c.source);
    ASSERT_EQ(l->tokens.size(), 2u) << c.source;
    const Token& t = l->tokens[0];
    EXPECT_EQ(t.kind, TokenKind::NoSubstitutionTemplate) << c.source;
    EXPECT_EQ(t.escaped, c.escaped) << c.source;
    EXPECT_TRUE(l->lexer.errors.empty()) << c.source;
    const TemplateCooked* cooked = template_cooked(l->lexer, t.start);
    // Without escapes no cooked entry is stored, and the lookup gives null.
    if (!c.escaped) {
      EXPECT_EQ(cooked, nullptr);
      continue;
    }
    ASSERT_NE(cooked, nullptr) << c.source;
    EXPECT_EQ(cooked->valid, c.valid) << c.source;
    // A value starting with NUL looks empty here, so that case is compared by length after the
    // loop.
    if (c.valid && c.cooked[0] != '\0') {
      EXPECT_EQ(std::string_view(cooked->text), c.cooked) << c.source;
    }
  }
  auto nul = lex_all("`\\0`");
  EXPECT_EQ(std::string_view(template_cooked(nul->lexer, 0)->text), std::string_view("\0", 1));
}

TEST(Templates, CookedOfMiddleAndTail) {
  auto l = lex_all("");
  l->source = "`a\\n${x}b\\t${y}\\u{`";
  lexer_init(l->lexer, l->arena, l->source, test::module_type());
  std::vector<std::pair<Token, const TemplateCooked*>> parts;
  EXPECT_EQ(lex_templates(*l, &parts), "TemplateHead 0-6 Ident 6-7 TemplateMiddle 7-13 Ident 13-14 TemplateTail 14-19");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(std::string_view(parts[0].second->text), "a\n");
  EXPECT_EQ(std::string_view(parts[1].second->text), "b\t");
  EXPECT_FALSE(parts[2].second->valid);
}

TEST(Templates, Unterminated) {
  auto l = lex_all("`abc");
  EXPECT_EQ(test::describe(*l), "Undetermined 0-4");
  EXPECT_EQ(test::errors_of(l->lexer), "20@0-4");
  // A backslash as the last byte must not carry the token past the end, 3.
  auto e = lex_all("`a\\");
  EXPECT_EQ(test::describe(*e), "Undetermined 0-3");
  EXPECT_EQ(test::errors_of(e->lexer), "20@0-3");
}

}  // namespace
}  // namespace zeq
