// The lexer's block scanners: every form of each scanner gives the same answer for every byte at
// every place in a block, and tokens read through them come out the same wherever they fall
// against a block boundary or the end of the input. Sources live in buffers of exactly their own
// size, so the sanitizer build catches any read past the end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "allocator/arena.h"
#include "lex_util.h"
#include "parser/lexer/lexer.h"
#include "parser/lexer/lexer_internal.h"
#include "parser/lexer/scan.h"

namespace zeq {
namespace {

using lex::kBlockBytes;

bool name_byte(int c) {
  return c == '$' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool digit_byte(int c) { return c >= '0' && c <= '9'; }

// Each byte value at each place of a block, over a few backgrounds.
std::vector<std::array<uint8_t, kBlockBytes>> probe_blocks() {
  std::vector<std::array<uint8_t, kBlockBytes>> out;
  for (uint8_t background : {uint8_t('a'), uint8_t(' '), uint8_t('7'), uint8_t(0xC3), uint8_t(0)}) {
    for (int value = 0; value < 256; ++value) {
      for (uint32_t at = 0; at < kBlockBytes; ++at) {
        std::array<uint8_t, kBlockBytes> b;
        b.fill(background);
        b[at] = uint8_t(value);
        out.push_back(b);
      }
    }
  }
  return out;
}

uint32_t expected_stops(const std::array<uint8_t, kBlockBytes>& b, bool (*member)(int)) {
  uint32_t m = 0;
  for (uint32_t i = 0; i < kBlockBytes; ++i) m |= uint32_t(!member(b[i])) << i;
  return m;
}

TEST(BlockScan, EveryFormAgrees) {
  const char text[] = "instanceof\0\0\0\0\0\0";
  for (const auto& b : probe_blocks()) {
    const uint32_t names = expected_stops(b, name_byte);
    const uint32_t digits = expected_stops(b, digit_byte);
    uint32_t equal = 0;
    for (uint32_t i = 0; i < kBlockBytes; ++i) equal |= uint32_t(b[i] == uint8_t(text[i])) << i;
    const auto p = lex::portable::load_block(b.data());
    EXPECT_EQ(lex::portable::name_stops(p), names);
    EXPECT_EQ(lex::portable::digit_stops(p), digits);
    EXPECT_EQ(lex::portable::equal_bytes(p, text), equal);
#if ZEQ_LEXER_SSE2
    const auto v = lex::sse2::load_block(b.data());
    EXPECT_EQ(lex::sse2::name_stops(v), names);
    EXPECT_EQ(lex::sse2::digit_stops(v), digits);
    EXPECT_EQ(lex::sse2::equal_bytes(v, text), equal);
#endif
#if ZEQ_LEXER_SSSE3
    if (__builtin_cpu_supports("ssse3")) {
      EXPECT_EQ(lex::ssse3::name_stops(v), names);
      for (const char* set : {" \t\n\r", "\n\r\\\"", "\n\r\\'", "\r$\\`"}) {
        uint32_t in_set = 0;
        for (uint32_t i = 0; i < kBlockBytes; ++i) in_set |= uint32_t(b[i] != 0 && std::strchr(set, b[i]) != nullptr) << i;
        const auto table = lex::ssse3::member_table(uint8_t(set[0]), uint8_t(set[1]), uint8_t(set[2]), uint8_t(set[3]));
        EXPECT_EQ(lex::ssse3::members(v, table), in_set) << set;
      }
    }
#endif
  }
}

// Every search for the close of a comment finds the first `*/` wherever it falls, in buffers of
// every length up to past two 32-byte rounds, among lone `*` and `/` bytes.
TEST(BlockScan, CommentCloseAtEveryOffset) {
  std::vector<CommentCloseFinder> finders = {lex::find_block_comment_close};
#if ZEQ_LEXER_SSE2
  if (__builtin_cpu_supports("avx2")) finders.push_back(lex::find_block_comment_close_avx2);
#endif
  for (size_t len = 0; len <= 70; ++len) {
    for (size_t at = 0; at <= len; ++at) {
      std::string text;
      for (size_t i = 0; i < len; ++i) text += "* /x/*"[i % 3 == 0 ? 0 : i % 5 == 0 ? 2 : 3];
      // No `*/` in the noise: a `*` is never followed by `/` in it.
      for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '*' && text[i + 1] == '/') text[i + 1] = 'x';
      if (at + 2 <= len) text.replace(at, 2, "*/");
      const size_t expected = std::string_view(text).find("*/");
      std::unique_ptr<uint8_t[]> buffer(new uint8_t[len ? len : 1]);
      std::copy(text.begin(), text.end(), buffer.get());
      const uint8_t* end = buffer.get() + len;
      for (CommentCloseFinder find : finders) {
        const uint8_t* found = find(buffer.get(), end);
        EXPECT_EQ(found == end ? std::string_view::npos : size_t(found - buffer.get()), expected) << len << ' ' << at;
      }
    }
  }
}

// A source in a heap block of exactly its size.
struct ExactSource {
  std::unique_ptr<char[]> bytes;
  size_t size;
  explicit ExactSource(std::string_view text) : bytes(new char[text.size() ? text.size() : 1]), size(text.size()) {
    std::copy(text.begin(), text.end(), bytes.get());
  }
  std::string_view view() const { return {bytes.get(), size}; }
};

struct Lexed {
  std::vector<Token> tokens;  // up to and including the first Eof
  std::vector<std::string> texts;
  std::string errors;
};

Lexed lex_with(std::string_view text, LexerScanners scanners) {
  ExactSource src(text);
  Arena arena;
  Lexer lexer;
  lexer_init(lexer, arena, src.view(), test::module_type(), scanners);
  Lexed out;
  for (size_t guard = 0; guard <= text.size() + 1; ++guard) {
    Token t = next_token(lexer);
    out.tokens.push_back(t);
    out.texts.emplace_back(t.kind == TokenKind::Ident || t.kind == TokenKind::Str ? token_string_value(lexer, t) : "");
    if (t.kind == TokenKind::Eof) break;
  }
  out.errors = test::errors_of(lexer);
  return out;
}

bool same_tokens(const Lexed& a, const Lexed& b) {
  if (a.tokens.size() != b.tokens.size() || a.texts != b.texts || a.errors != b.errors) return false;
  for (size_t i = 0; i < a.tokens.size(); ++i)
    if (std::memcmp(&a.tokens[i], &b.tokens[i], sizeof(Token)) != 0) return false;
  return true;
}

// The tokens of `text` read with the machine's best scanners, which must read the same as the
// baseline ones.
Lexed lex_exact(std::string_view text) {
  Lexed best = lex_with(text, LexerScanners::Best);
  EXPECT_TRUE(same_tokens(best, lex_with(text, LexerScanners::Baseline))) << '"' << text << '"';
  return best;
}

// The first token of `text` is a name or keyword of kind `kind` over [start, end).
void expect_first(const std::string& text, TokenKind kind, uint32_t start, uint32_t end) {
  Lexed l = lex_exact(text);
  ASSERT_FALSE(l.tokens.empty());
  const Token& t = l.tokens[0];
  EXPECT_EQ(t.kind, kind) << '"' << text << '"';
  EXPECT_EQ(t.start, start) << '"' << text << '"';
  EXPECT_EQ(t.end, end) << '"' << text << '"';
  EXPECT_EQ(l.errors, "") << '"' << text << '"';
}

// Names of every length up to past two blocks, at every offset, ended by each kind of byte that
// can follow one, or by the end of the input.
TEST(BlockScan, NamesAtEveryOffset) {
  for (const char* pattern : {"x7_$Q", "Q$_7x"}) {
  for (size_t pad = 0; pad <= 2 * kBlockBytes + 1; ++pad) {
    for (size_t len = 1; len <= 2 * kBlockBytes + 3; ++len) {
      std::string name;
      for (size_t i = 0; i < len; ++i) name += pattern[i % 5];
      const std::string lead(pad, ' ');
      const uint32_t s = uint32_t(pad), e = uint32_t(pad + len);
      expect_first(lead + name, TokenKind::Ident, s, e);
      expect_first(lead + name + ";", TokenKind::Ident, s, e);
      expect_first(lead + name + "\n", TokenKind::Ident, s, e);
      expect_first(lead + name + "\xC2\xA0", TokenKind::Ident, s, e);  // no-break space
      // What continues a name past its ASCII run: a non-ASCII letter and an escape.
      expect_first(lead + name + "\xC3\xA9", TokenKind::Ident, s, e + 2);
      expect_first(lead + name + "\xC3\xA9z", TokenKind::Ident, s, e + 3);
      Lexed esc = lex_exact(lead + name + "\\u0061b");
      EXPECT_EQ(esc.tokens[0].end, e + 7) << len << ' ' << pad;
      EXPECT_TRUE(esc.tokens[0].escaped);
      EXPECT_EQ(esc.texts[0], name + "ab");
    }
  }
  }
}

// Every keyword, and the names one byte longer or shorter, at every offset and against the end.
TEST(BlockScan, KeywordsAtEveryOffset) {
  for (int v = 5; v <= 91; ++v) {
    const TokenKind k = static_cast<TokenKind>(v);
    const std::string word(to_str(k));
    for (size_t pad = 0; pad <= kBlockBytes + 1; ++pad) {
      const std::string lead(pad, '\t');
      const uint32_t s = uint32_t(pad), e = uint32_t(pad + word.size());
      for (const char* after : {"", "(", " x", "\n"}) {
        expect_first(lead + word + after, k, s, e);
        expect_first(lead + word + "_" + after, TokenKind::Ident, s, e + 1);
        expect_first(lead + word.substr(0, word.size() - 1) + "_" + after, TokenKind::Ident, s, e);
      }
      // The same spelling with an escape is the keyword's kind, marked as escaped.
      if (word[0] == 'a' || word[0] == 'b') {
        Lexed esc = lex_exact(lead + "\\u00" + (word[0] == 'a' ? "61" : "62") + word.substr(1));
        EXPECT_EQ(esc.tokens[0].kind, k) << word;
        EXPECT_TRUE(esc.tokens[0].escaped) << word;
      }
    }
  }
}

TEST(BlockScan, IntegersAtEveryOffset) {
  for (size_t pad = 0; pad <= kBlockBytes + 1; ++pad) {
    for (size_t len = 1; len <= kBlockBytes + 3; ++len) {
      std::string digits;
      for (size_t i = 0; i < len; ++i) digits += char('1' + (i % 9));
      const std::string lead(pad, ' ');
      const uint32_t s = uint32_t(pad), e = uint32_t(pad + len);
      expect_first(lead + digits, TokenKind::Decimal, s, e);
      expect_first(lead + digits + ")", TokenKind::Decimal, s, e);
      expect_first(lead + digits + " ", TokenKind::Decimal, s, e);
      expect_first(lead + digits + ".5", TokenKind::Float, s, e + 2);
      expect_first(lead + digits + "." + digits + ";", TokenKind::Float, s, e + 1 + uint32_t(len));
      expect_first(lead + digits + "." + digits, TokenKind::Float, s, e + 1 + uint32_t(len));
      expect_first(lead + digits + "." + digits + "e-2", TokenKind::Float, s, e + 4 + uint32_t(len));
      expect_first(lead + digits + "..x", TokenKind::Float, s, e + 1);
      expect_first(lead + "0." + digits + ")", TokenKind::Float, s, e + 2);
      expect_first(lead + digits + "n", TokenKind::DecimalBigInt, s, e + 1);
      expect_first(lead + digits + "_1", TokenKind::Decimal, s, e + 2);
      expect_first(lead + digits + "e3", TokenKind::PositiveExponential, s, e + 2);
      // A leading zero: legacy octal unless an 8 or a 9 makes it decimal.
      const bool octal = len > 1 && digits.find_first_of("89", 1) == std::string::npos;
      expect_first(lead + "0" + digits.substr(1), octal ? TokenKind::Octal : TokenKind::Decimal, s, e);
      Lexed bad = lex_exact(lead + digits + "x");
      EXPECT_EQ(bad.tokens[0].kind, TokenKind::Eof) << len << ' ' << pad;
      EXPECT_EQ(bad.errors, std::to_string(int(ParseErrorKind::InvalidNumberEnd)) + "@" + std::to_string(e) + "-" + std::to_string(e + 1)) << len << ' ' << pad;
    }
    const std::string lead(pad, ' ');
    expect_first(lead + "0", TokenKind::Decimal, uint32_t(pad), uint32_t(pad + 1));
    expect_first(lead + "0;", TokenKind::Decimal, uint32_t(pad), uint32_t(pad + 1));
    expect_first(lead + "0x1F", TokenKind::Hex, uint32_t(pad), uint32_t(pad + 4));
    expect_first(lead + "0.25", TokenKind::Float, uint32_t(pad), uint32_t(pad + 4));
  }
}

std::string span_text(uint32_t start, uint32_t end) { return std::to_string(start) + "-" + std::to_string(end); }

// Strings and templates whose closing quote, escape or line break falls at every offset, and
// strings cut by the end of the input.
TEST(BlockScan, StringsAtEveryOffset) {
  const std::string unterminated = std::to_string(int(ParseErrorKind::UnterminatedString)) + "@";
  for (size_t pad = 0; pad <= kBlockBytes + 1; ++pad) {
    for (size_t len = 0; len <= 2 * kBlockBytes + 2; ++len) {
      std::string body;
      for (size_t i = 0; i < len; ++i) body += "ab c$"[i % 5];
      const std::string lead(pad, ' ');
      const uint32_t s = uint32_t(pad), e = uint32_t(pad + len + 2);
      for (char q : {'"', '\''}) {
        Lexed plain = lex_exact(lead + q + body + q + ";");
        EXPECT_EQ(plain.tokens[0].kind, TokenKind::Str) << len << ' ' << pad;
        EXPECT_EQ(span_text(plain.tokens[0].start, plain.tokens[0].end), span_text(s, e)) << len << ' ' << pad;
        EXPECT_EQ(plain.texts[0], body);
        EXPECT_FALSE(plain.tokens[0].escaped);
        Lexed esc = lex_exact(lead + q + body + "\\n" + q);
        EXPECT_EQ(span_text(esc.tokens[0].start, esc.tokens[0].end), span_text(s, e + 2)) << len << ' ' << pad;
        EXPECT_EQ(esc.texts[0], body + "\n");
        Lexed cut = lex_exact(lead + q + body);
        EXPECT_EQ(cut.errors, unterminated + span_text(s, e - 1)) << len << ' ' << pad;
        Lexed broken = lex_exact(lead + q + body + "\nx");
        EXPECT_EQ(broken.errors, unterminated + span_text(s, e)) << len << ' ' << pad;
      }
      Lexed tpl = lex_exact(lead + "`" + body + "${x}`");
      EXPECT_EQ(tpl.tokens[0].kind, TokenKind::TemplateHead) << len << ' ' << pad;
      EXPECT_EQ(span_text(tpl.tokens[0].start, tpl.tokens[0].end), span_text(s, e + 1)) << len << ' ' << pad;
      Lexed whole = lex_exact(lead + "`" + body + "`");
      EXPECT_EQ(whole.tokens[0].kind, TokenKind::NoSubstitutionTemplate) << len << ' ' << pad;
      EXPECT_EQ(whole.tokens[0].end, e) << len << ' ' << pad;
    }
  }
}

// Comments and indentation of every length, ending at every offset and at the end of the input.
TEST(BlockScan, TriviaAtEveryOffset) {
  for (size_t pad = 0; pad <= kBlockBytes + 1; ++pad) {
    for (size_t len = 0; len <= 2 * kBlockBytes + 2; ++len) {
      const std::string lead(pad, ';');
      const uint32_t p = uint32_t(pad);
      std::string text;
      for (size_t i = 0; i < len; ++i) text += "a */b*"[i % 6];
      // A line comment ends at its line break or at the end.
      for (const char* after : {"", "\n", "\r\nx"}) {
        ExactSource src(lead + "//" + text + after);
        Arena arena;
        Lexer lexer;
        lexer_init(lexer, arena, src.view(), test::module_type());
        Token t;
        do t = next_token(lexer);
        while (t.kind == TokenKind::Semicolon);
        ASSERT_EQ(lexer.trivia.comments.size(), 1u);
        EXPECT_EQ(span_text(lexer.trivia.comments[0].start, lexer.trivia.comments[0].end),
                  span_text(p, uint32_t(pad + 2 + len)))
            << len << ' ' << pad;
        EXPECT_EQ(t.kind, std::string_view(after).ends_with('x') ? TokenKind::Ident : TokenKind::Eof) << len << ' ' << pad;
      }
      // A block comment on one line.
      std::string flat;
      for (size_t i = 0; i < len; ++i) flat += "a *b/"[i % 5];
      Lexed block = lex_exact(lead + "/*" + flat + "*/x");
      EXPECT_EQ(block.tokens[pad].kind, TokenKind::Ident) << len << ' ' << pad;
      EXPECT_EQ(block.tokens[pad].start, uint32_t(pad + len + 4)) << len << ' ' << pad;
      EXPECT_FALSE(block.tokens[pad].is_on_new_line);
      // A block comment over lines, closed or cut by the end.
      Lexed lines = lex_exact(lead + "/*\n" + flat + "*/x");
      EXPECT_EQ(lines.tokens[pad].kind, TokenKind::Ident) << len << ' ' << pad;
      EXPECT_EQ(lines.tokens[pad].start, uint32_t(pad + len + 5)) << len << ' ' << pad;
      EXPECT_TRUE(lines.tokens[pad].is_on_new_line);
      Lexed open = lex_exact(lead + "/*\n" + flat + (len % 2 ? "*" : ""));
      EXPECT_EQ(open.errors, std::to_string(int(ParseErrorKind::UnterminatedMultilineComment)) + "@" +
                                 span_text(p, uint32_t(pad + 3 + len + len % 2)))
          << len << ' ' << pad;
      // Indentation after a line break, then a token or the end.
      std::string indent;
      for (size_t i = 0; i < len; ++i) indent += " \t \r\n"[i % 5];
      Lexed after_break = lex_exact(lead + "\n" + indent + "x");
      EXPECT_EQ(after_break.tokens[pad].kind, TokenKind::Ident) << len << ' ' << pad;
      EXPECT_EQ(after_break.tokens[pad].start, uint32_t(pad + len + 1)) << len << ' ' << pad;
      EXPECT_TRUE(after_break.tokens[pad].is_on_new_line);
      Lexed at_end = lex_exact(lead + "\n" + indent);
      EXPECT_EQ(at_end.tokens[pad].kind, TokenKind::Eof) << len << ' ' << pad;
      EXPECT_EQ(at_end.tokens[pad].start, uint32_t(pad + len + 1)) << len << ' ' << pad;
    }
  }
}

// The machine's best scanners and the baseline ones read the same tokens.
TEST(BlockScan, BestAndBaselineAgree) {
  std::string mixed;
  for (int i = 0; i < 300; ++i) {
    mixed += i % 7 == 0 ? "\n" : " ";
    mixed += std::string(size_t(i % 5), ' ');
    mixed += i % 3 == 0 ? "functionName" + std::to_string(i) : i % 3 == 1 ? "return" : "$_x\xC3\xA9";
    mixed += "(" + std::to_string(i * 37) + ")" + (i % 11 == 0 ? "\\u0041" : "");
    if (i % 4 == 0) mixed += "\n" + std::string(size_t(i % 23), i % 8 == 0 ? '\t' : ' ');
    if (i % 6 == 1) mixed += "'str" + std::string(size_t(i % 19), 'x') + (i % 12 == 1 ? "\\n'" : "'");
    if (i % 6 == 3) mixed += "\"s\" `t${" + std::to_string(i) + "}" + std::string(size_t(i % 17), '$') + "`";
    if (i % 10 == 5) mixed += "/* c" + std::string(size_t(i % 29), '*') + " */ // line\r\n";
  }
  for (size_t cut = 0; cut <= mixed.size(); cut += 7) {
    if (cut < mixed.size() && (uint8_t(mixed[cut]) & 0xC0) == 0x80) continue;  // inside a character
    std::string text = mixed.substr(0, cut);
    EXPECT_TRUE(same_tokens(lex_with(text, LexerScanners::Best), lex_with(text, LexerScanners::Baseline))) << cut;
  }
}

}  // namespace
}  // namespace zeq
