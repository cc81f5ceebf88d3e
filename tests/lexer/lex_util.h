// Helpers for the lexer tests: lex a whole source and describe its tokens as text.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "allocator/arena.h"
#include "parser/lexer/lexer.h"

namespace zeq::test {

// Keeps the text, arena and lexer together with the tokens, whose spans are byte offsets into
// source.
struct Lexed {
  Arena arena;
  Lexer lexer;
  std::string source;
  std::vector<Token> tokens;  // up to and including the first Eof

  std::string_view text(const Token& t) const { return std::string_view(source).substr(t.start, t.end - t.start); }
};

inline SourceType script_type() {
  SourceType st;
  st.module_kind = ModuleKind::Script;
  return st;
}
inline SourceType module_type() {
  SourceType st;
  st.module_kind = ModuleKind::Module;
  return st;
}

inline std::unique_ptr<Lexed> lex_all(std::string_view source, SourceType st = module_type()) {
  // The object is on the heap before lexer_init runs, so the arena and text given to the lexer
  // keep their addresses when the pointer is returned. Copying the source lets callers pass
  // temporary strings.
  auto out = std::make_unique<Lexed>();
  out->source = std::string(source);
  lexer_init(out->lexer, out->arena, out->source, st);
  // Bounds a lexer that does not reach Eof; the token list then ends without one, and the test
  // fails instead of hanging.
  for (int guard = 0; guard < 100000; ++guard) {
    Token t = next_token(out->lexer);
    out->tokens.push_back(t);
    if (t.kind == TokenKind::Eof) break;
  }
  return out;
}

// "Ident 0-1 Eq 2-3 ..." without the final Eof.
inline std::string describe(const Lexed& l, bool with_spans = true) {
  std::string s;
  for (const Token& t : l.tokens) {
    // Some errors end lexing early, so an empty result can mean that the first token was already
    // Eof.
    if (t.kind == TokenKind::Eof) break;
    if (!s.empty()) s += ' ';
    s += token_debug_name(t.kind);
    if (with_spans) s += ' ' + std::to_string(t.start) + '-' + std::to_string(t.end);
  }
  return s;
}

inline std::string kinds_of(std::string_view source, SourceType st = module_type()) {
  return describe(*lex_all(source, st), false);
}
inline std::string spans_of(std::string_view source, SourceType st = module_type()) {
  return describe(*lex_all(source, st), true);
}

// "kind@start-end[:text]" for each lexer error; bytes outside printable ASCII as \xNN.
inline std::string errors_of(const Lexer& lexer) {
  std::string s;
  for (const ParseErrorRecord& e : lexer.errors) {
    if (!s.empty()) s += ' ';
    // The kind is printed as its enum number, so reordering ParseErrorKind changes the expected
    // strings in the test tables.
    s += std::to_string(int(e.kind)) + '@' + std::to_string(e.span().start) + '-' + std::to_string(e.span().end);
    if (!e.texts[0].empty()) {
      s += ':';
      for (char c : e.texts[0].view()) {
        // Without the cast a signed char above 0x7F would be negative, pass as below 0x20 and
        // print as a long sign-extended number.
        auto b = uint8_t(c);
        if (b < 0x20 || b >= 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", b);
          s += buf;
        } else {
          s += c;
        }
      }
    }
  }
  return s;
}

}  // namespace zeq::test
