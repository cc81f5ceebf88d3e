/*
 * Checks the readings that plain next_token cannot choose by itself, because a `/`, the text after
 * a JSX tag or a quoted attribute depends on where the parser stands. Each test plays the parser's
 * part: it steps with next_token up to the deciding point, then calls the special reader.
 * read_regexp and read_jsx_identifier rework the token already read, while read_jsx_child and
 * read_jsx_attribute_value fetch the next one. All of them move the same lexer, so the order and
 * number of the calls decide what is read.
 */
#include <gtest/gtest.h>

#include "lex_util.h"

namespace zeq {
namespace {

struct Reader {
  Arena arena;
  Lexer lexer;
  std::string source;
  explicit Reader(std::string src, SourceType st = test::module_type()) : source(std::move(src)) {
    // The lexer gets the member, since `src` has been moved from. `source` is declared after
    // `lexer`, which is why this call stands in the body, where every member exists.
    lexer_init(lexer, arena, source, st);
  }
  Token next() { return next_token(lexer); }
};

TEST(RegExp, Literals) {
  struct Case {
    const char* source;  // the literal starts at the first token
    const char* pattern;
    const char* flags;
    uint8_t bits;
    // Offsets count bytes: the two-byte letter in the sixth case puts the end at 1 + 2 + 1 + 1 =
    // 5.
    uint32_t end;
  } const cases[] = {
      {"/[/]/g", "[/]", "g", kRegExpGlobal, 6},
      {"/=x/", "=x", "", 0, 4},
      {"/a\\/b/i;", "a\\/b", "i", kRegExpIgnoreCase, 7},
      {"/[\\]/]/", "[\\]/]", "", 0, 7},
      {"/a/dgimsuvy", "a", "dgimsuvy", 255, 11},
      {"/\xC3\xA9/u.x", "\xC3\xA9", "u", kRegExpUnicode, 5},
  };
  for (const Case& c : cases) {
    Reader r(c.source);
    Token t = r.next();
    // In `/=x/` the lexer has already taken `/=` as one token, so read_regexp must give the `=`
    // back to the pattern.
    ASSERT_TRUE(t.kind == TokenKind::Slash || t.kind == TokenKind::SlashEq) << c.source;
    RegExpToken re = read_regexp(r.lexer, t);
    EXPECT_EQ(t.kind, TokenKind::RegExp) << c.source;
    EXPECT_EQ(t.start, 0u);
    EXPECT_EQ(t.end, c.end) << c.source;
    EXPECT_EQ(re.pattern, c.pattern) << c.source;
    EXPECT_EQ(re.flags_text, c.flags) << c.source;
    EXPECT_EQ(re.flags, c.bits) << c.source;
    EXPECT_TRUE(r.lexer.errors.empty()) << c.source;
    // Reading must go on right behind the flags; where the literal ends the source, this is the
    // start of Eof.
    EXPECT_EQ(r.next().start, c.end) << c.source;
  }
}

TEST(RegExp, AfterAssignment) {
  Reader r("x = /[/]/g");
  r.next();
  r.next();
  Token t = r.next();
  RegExpToken re = read_regexp(r.lexer, t);
  EXPECT_EQ(re.pattern, "[/]");
  EXPECT_EQ(re.flags_text, "g");
  EXPECT_EQ(t.start, 4u);
  EXPECT_EQ(t.end, 10u);
  EXPECT_EQ(r.next().kind, TokenKind::Eof);
}

TEST(RegExp, Errors) {
  struct Case {
    const char* source;
    // Error code, byte range, then the offending text. In `/a/g1g` the `1` at 4-5 does not stop
    // the flags, so the repeated `g` at 5-6 is reported too.
    const char* errors;
  } const cases[] = {
      {"/a/gg", "22@4-5:g"},
      {"/a/gx", "21@4-5:x"},
      {"/a/g1g", "21@4-5:1 22@5-6:g"},
      {"/a\nb/", "25@0-2"},
      {"/a", "25@0-2"},
      {"/a\\", "25@0-3"},
      {"/[/", "25@0-3"},
  };
  for (const Case& c : cases) {
    Reader r(c.source);
    Token t = r.next();
    read_regexp(r.lexer, t);
    EXPECT_EQ(t.kind, TokenKind::RegExp) << c.source;
    EXPECT_EQ(test::errors_of(r.lexer), c.errors) << c.source;
  }
  // An unterminated literal ends the lexing: ` b` on the second line is never read.
  Reader u("/a\n b");
  Token t = u.next();
  read_regexp(u.lexer, t);
  EXPECT_EQ(u.next().kind, TokenKind::Eof);
}

TEST(Jsx, Children) {
  Reader r("<div>hello <b/>{x}</div>");
  EXPECT_EQ(r.next().kind, TokenKind::LAngle);
  EXPECT_EQ(r.next().kind, TokenKind::Ident);
  EXPECT_EQ(r.next().kind, TokenKind::RAngle);
  // From here next_token would read `hello` as an identifier. Text runs up to `<` or `{` and keeps
  // its trailing space, hence 5-11.
  Token text = read_jsx_child(r.lexer);
  EXPECT_EQ(text.kind, TokenKind::JSXText);
  EXPECT_EQ(text.start, 5u);
  EXPECT_EQ(text.end, 11u);
  EXPECT_EQ(read_jsx_child(r.lexer).kind, TokenKind::LAngle);
  r.next();  // b
  r.next();  // /
  r.next();  // >
  Token brace = read_jsx_child(r.lexer);
  EXPECT_EQ(brace.kind, TokenKind::LCurly);
  EXPECT_EQ(brace.start, 15u);
  EXPECT_TRUE(r.lexer.errors.empty());
}

TEST(Jsx, TextErrorsAndEnd) {
  struct Case {
    // A stray `>` or `}` gives an empty error range at its offset and an Eof token. Text that
    // meets the end of input also gives Eof, without an error of its own.
    const char* source;  // read as JSX children from offset 0
    TokenKind kind;
    uint32_t start, end;
    const char* errors;
  } const cases[] = {
      {"a > b</div>", TokenKind::Eof, 0, 2, "24@2-2:>"},
      {"a } b", TokenKind::Eof, 0, 2, "24@2-2:}"},
      {"text", TokenKind::Eof, 0, 4, ""},
      {"", TokenKind::Eof, 0, 0, ""},
      {"  \n {", TokenKind::JSXText, 0, 4, ""},
  };
  for (const Case& c : cases) {
    Reader r(c.source);
    Token t = read_jsx_child(r.lexer);
    EXPECT_EQ(t.kind, c.kind) << c.source;
    EXPECT_EQ(t.start, c.start) << c.source;
    EXPECT_EQ(t.end, c.end) << c.source;
    EXPECT_EQ(test::errors_of(r.lexer), c.errors) << c.source;
  }
}

TEST(Jsx, AttributeValues) {
  Reader r("a='x\\ny' b=\"q\nr\" c={1} d='oops");
  r.next();
  r.next();
  // Must be called while `=` is the last token read; next_token would decode the backslash. The
  // value keeps both the backslash and the `n`.
  Token s = read_jsx_attribute_value(r.lexer);
  EXPECT_EQ(s.kind, TokenKind::Str);
  EXPECT_EQ(s.start, 2u);
  EXPECT_EQ(s.end, 8u);
  EXPECT_EQ(token_string_value(r.lexer, s), "x\\ny");
  r.next();
  r.next();
  Token q = read_jsx_attribute_value(r.lexer);
  EXPECT_EQ(token_string_value(r.lexer, q), "q\nr");
  r.next();
  r.next();
  EXPECT_EQ(read_jsx_attribute_value(r.lexer).kind, TokenKind::LCurly);
  // Steps over `1`, `}`, `d` and `=`.
  r.next();
  r.next();
  r.next();
  r.next();
  Token bad = read_jsx_attribute_value(r.lexer);
  EXPECT_EQ(bad.kind, TokenKind::Eof);
  EXPECT_EQ(test::errors_of(r.lexer), "20@25-30");
}

// Whatever whitespace or comments come between `=` and the quote, the value is read without escapes.
TEST(Jsx, AttributeValueAfterTrivia) {
  struct Case {
    const char* source;  // `a=` then the value
    uint32_t start, end;
    const char* text;
    bool new_line;
  } const cases[] = {
      {"a=  'x\\n'", 4, 9, "x\\n", false},
      {"a=\n'x\\n'", 3, 8, "x\\n", true},
      {"a=\r\n\t\"x\\u0041\"", 5, 14, "x\\u0041", true},
      {"a=/* c */'x\\t'", 9, 14, "x\\t", false},
      {"a=// c\n  'x\\t'", 9, 14, "x\\t", true},
  };
  for (const Case& c : cases) {
    Reader r(c.source);
    r.next();  // a
    r.next();  // =
    Token s = read_jsx_attribute_value(r.lexer);
    EXPECT_EQ(s.kind, TokenKind::Str) << c.source;
    EXPECT_EQ(s.start, c.start) << c.source;
    EXPECT_EQ(s.end, c.end) << c.source;
    // Stays false despite the backslash, because nothing was decoded.
    EXPECT_FALSE(s.escaped) << c.source;
    EXPECT_EQ(s.is_on_new_line, c.new_line) << c.source;
    EXPECT_EQ(token_string_value(r.lexer, s), c.text) << c.source;
  }
}

TEST(Jsx, DashedNames) {
  Reader r("<data-x-1 />");
  r.next();
  Token name = r.next();
  EXPECT_EQ(name.end, 5u);
  // The plain lexer stopped at the first dash, 1-5; the same token is stretched to 1-9. A keyword
  // such as `class` becomes Ident as well.
  read_jsx_identifier(r.lexer, name);
  EXPECT_EQ(name.kind, TokenKind::Ident);
  EXPECT_EQ(name.start, 1u);
  EXPECT_EQ(name.end, 9u);
  EXPECT_EQ(r.next().kind, TokenKind::Slash);
  Reader k("<class-name>");
  k.next();
  Token cls = k.next();
  EXPECT_EQ(cls.kind, TokenKind::Class);
  read_jsx_identifier(k.lexer, cls);
  EXPECT_EQ(cls.kind, TokenKind::Ident);
  EXPECT_EQ(cls.end, 11u);
}

}  // namespace
}  // namespace zeq
