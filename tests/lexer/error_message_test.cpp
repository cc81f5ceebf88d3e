// Lexer errors as the parse result reports them: message text and label span.
#include <gtest/gtest.h>

#include "lex_util.h"
#include "parser/errors/parse_error_diagnostic.h"

namespace zeq {
namespace {

// One diagnostic in comparable form, so a table row can state the expected message and labels as
// plain text.
struct Reported {
  std::string message;
  std::string labels;  // "start-end" per label
};

// Runs lexer errors through the path a parse result uses: take_lexer_errors moves them into a
// ParseErrorList, then convert_parse_errors turns that into diagnostics. The lexer's list must
// come back empty, so a second call on the same list has nothing to report. Results keep the order
// of the converted diagnostics.
std::vector<Reported> report(test::Lexed& l, LexErrorList& lexer_list) {
  ParseErrorList list;
  take_lexer_errors(lexer_list, list);
  EXPECT_TRUE(lexer_list.empty());
  std::vector<ZeqDiagnostic> out;
  convert_parse_errors(list, out);
  std::vector<Reported> r;
  for (const ZeqDiagnostic& d : out) {
    Reported rep{std::string(d.inner->message.view()), ""};
    for (const LabeledSpan& s : d.inner->labels) {
      // The space goes in only before a second or later label, so one label reads "1-2" and a
      // diagnostic without labels leaves the string empty.
      if (!rep.labels.empty()) rep.labels += ' ';
      rep.labels += std::to_string(s.span.start) + '-' + std::to_string(s.span.end);
    }
    r.push_back(std::move(rep));
  }
  (void)l;
  return r;
}

TEST(LexerErrorMessages, TokenStream) {
  struct Case {
    // A std::string and not a C string, because the first row holds a NUL byte: its explicit
    // length of 3 keeps the `b` that a C string would lose. The expected message needs the same
    // care, with 21 bytes.
    std::string source;
    ModuleKind module_kind;
    std::string message;
    // Half-open byte offsets, not characters: the two-byte pilcrow after "a " gives "2-4". An
    // empty span such as "1-1" marks a point, here the end of the source after a lone `#`.
    std::string labels;
  } const cases[] = {
      {std::string("a\0b", 3), ModuleKind::Module, std::string("Invalid Character `\0`", 21), "1-2"},
      {"a \xC2\xB6", ModuleKind::Module, "Invalid Character `\xC2\xB6`", "2-4"},
      {"\xEF\xBF\xBD", ModuleKind::Module, "File appears to be binary.", ""},
      {"'abc\n", ModuleKind::Module, "Unterminated string", "0-5"},
      {"`abc", ModuleKind::Module, "Unterminated string", "0-4"},
      {"'\\x4'", ModuleKind::Module, "Invalid escape sequence", "1-4"},
      {"\\u{110000}", ModuleKind::Module, "Invalid Unicode escape sequence", "1-8"},
      {"\\u0030abc", ModuleKind::Module, "Invalid Character `0`", "0-6"},
      {"#", ModuleKind::Module, "Unexpected end of file", "1-1"},
      {"# ", ModuleKind::Module, "Invalid Character ` `", "1-2"},
      {"3in x", ModuleKind::Module, "Invalid characters after number", "1-3"},
      {"1__0", ModuleKind::Module, "Invalid Character `_`", "2-2"},
      {"/* x", ModuleKind::Module, "Unterminated multiline comment", "0-4"},
      {"x\n<!-- y", ModuleKind::Module, "HTML comments are not allowed in modules", "2-6"},
  };
  for (const Case& c : cases) {
    SourceType st;
    st.module_kind = c.module_kind;
    auto l = test::lex_all(c.source, st);
    auto reported = report(*l, l->lexer.errors);
    // Has to be fatal, since the next lines read element 0.
    ASSERT_EQ(reported.size(), 1u) << c.source;
    EXPECT_EQ(reported[0].message, c.message) << c.source;
    EXPECT_EQ(reported[0].labels, c.labels) << c.source;
  }
}

// Regular expressions and JSX text are read only on request, so lexing the whole source would not
// reach these errors. Each block takes an empty Lexed, stores the text in its source field, which
// lives as long as the lexer, and starts the lexer again on it.
TEST(LexerErrorMessages, RegExpAndJsx) {
  {
    auto l = test::lex_all("");
    l->source = "/a/gg";
    lexer_init(l->lexer, l->arena, l->source, test::module_type());
    Token t = next_token(l->lexer);
    // The token passed in is the opening slash just read; the call reads the rest of the literal
    // from there. In "/a/gg" the flags sit at 3 and 4, and the label covers the repeated one, 4-5.
    read_regexp(l->lexer, t);
    auto r = report(*l, l->lexer.errors);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].message, "Flag g is mentioned twice in regular expression literal");
    EXPECT_EQ(r[0].labels, "4-5");
  }
  {
    auto l = test::lex_all("");
    l->source = "/a/x\n/b";
    lexer_init(l->lexer, l->arena, l->source, test::module_type());
    Token t = next_token(l->lexer);
    read_regexp(l->lexer, t);
    // A bad flag does not stop the lexer: the next token is the slash at 5, past the line break,
    // and its literal runs unclosed to the end at 7.
    t = next_token(l->lexer);
    read_regexp(l->lexer, t);
    auto r = report(*l, l->lexer.errors);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].message, "Unexpected flag x in regular expression literal");
    EXPECT_EQ(r[0].labels, "3-4");
    EXPECT_EQ(r[1].message, "Unterminated regular expression");
    EXPECT_EQ(r[1].labels, "5-7");
  }
  {
    auto l = test::lex_all("");
    l->source = "a > b";
    lexer_init(l->lexer, l->arena, l->source, test::module_type());
    // No token is read first here, because child text starts at the current offset, 0. The label
    // is the empty span in front of the `>` at 2.
    read_jsx_child(l->lexer);
    auto r = report(*l, l->lexer.errors);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].message, "Unexpected token. Did you mean `{'>'}` or `&gt;`?");
    EXPECT_EQ(r[0].labels, "2-2");
  }
  {
    auto l = test::lex_all("");
    l->source = "}";
    lexer_init(l->lexer, l->arena, l->source, test::module_type());
    read_jsx_child(l->lexer);
    auto r = report(*l, l->lexer.errors);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].message, "Unexpected token. Did you mean `{'}'}` or `&rbrace;`?");
  }
}

// With an unambiguous source the error would matter only in a module, so the lexer keeps it in
// deferred_errors and leaves the ordinary list empty. Both lists have the same type, so report
// handles either.
TEST(LexerErrorMessages, DeferredHtmlComment) {
  SourceType st;
  st.module_kind = ModuleKind::Unambiguous;
  auto l = test::lex_all("x\n--> y\nz", st);
  EXPECT_TRUE(l->lexer.errors.empty());
  auto r = report(*l, l->lexer.deferred_errors);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].message, "HTML comments are not allowed in modules");
  EXPECT_EQ(r[0].labels, "2-5");
}

// Spans count UTF-8 bytes, so a two-byte letter followed by `x` is 0-3. The combining accent
// U+0301 may continue a name but not start one: after `a` it joins the identifier, while alone it
// becomes an Undetermined token with an error.
TEST(UnicodeIdentifiers, Classes) {
  struct Case {
    const char* source;
    const char* tokens;
    const char* errors;
  } const cases[] = {
      {"\xC3\xA9x", "Ident 0-3", ""},
      {"\xC2\xA0\xC3\xA9x", "Ident 2-5", ""},
      {"a\xC3\xA9\xE2\x80\x8C" "b", "Ident 0-7", ""},
      {"\xE4\xB8\xAD\xE6\x96\x87 = 1", "Ident 0-6 Eq 7-8 Decimal 9-10", ""},
      {"#\xC3\xA9", "PrivateIdentifier 0-3", ""},
      {"a\\u{e9}", "Ident 0-7", ""},
      {"\\u{1F600}", "Ident 0-9", "17@0-9:\\xf0\\x9f\\x98\\x80"},
      {"3\xC3\xA9", "", "18@1-3"},
      {"a\xCC\x81", "Ident 0-3", ""},
      {"\xCC\x81", "Undetermined 0-2", "17@0-2:\\xcc\\x81"},
  };
  for (const Case& c : cases) {
    auto l = test::lex_all(c.source);
    EXPECT_EQ(test::describe(*l), c.tokens) << c.source;
    EXPECT_EQ(test::errors_of(l->lexer), c.errors) << c.source;
  }
  auto l = test::lex_all("a\\u{e9}");
  // The token spans the seven source bytes of the escape form, while its value holds the decoded
  // letter as two UTF-8 bytes.
  EXPECT_EQ(token_string_value(l->lexer, l->tokens[0]), "a\xC3\xA9");
}

}  // namespace
}  // namespace zeq
