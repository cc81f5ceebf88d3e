// Random bytes and random mutations of valid sources: the lexer must stay inside the source
// (run under the sanitizer build) and always make progress. --gtest_random_seed varies the
// inputs for longer local runs.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "lex_util.h"

namespace zeq {
namespace {

// Replaces every ill-formed UTF-8 sequence by U+FFFD, as a lossy conversion of host text does.
std::string make_valid_utf8(const std::string& in) {
  std::string out;
  size_t i = 0;
  while (i < in.size()) {
    auto b = uint8_t(in[i]);
    // The lead byte gives the sequence length. Zero marks bytes that cannot start a sequence:
    // continuation bytes, C0 and C1, and F5 upwards.
    size_t n = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
    // The length check comes before the loop below, and `ok` guards each read there, so a sequence
    // cut off at the end is not read past the string.
    bool ok = n > 0 && i + n <= in.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (uint8_t(in[i + k]) & 0xC0) == 0x80;
    if (ok && n == 3) {
      auto b1 = uint8_t(in[i + 1]);
      // After E0, a second byte below A0 would be an overlong form; after ED, one from A0 up would
      // encode a surrogate.
      if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0)) ok = false;
    }
    if (ok && n == 4) {
      auto b1 = uint8_t(in[i + 1]);
      // After F0, a second byte below 90 is overlong; after F4, one from 90 up would pass
      // U+10FFFF.
      if ((b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 >= 0x90)) ok = false;
    }
    if (!ok) {
      // Mostly characters other than U+FFFD, which would end lexing at once.
      static const char* const kStandIns[] = {"\xEF\xBF\xBD", "\xC3\xA9", "\xE2\x80\xA8", "\xC2\xA0",
                                              "\xEF\xBB\xBF", "\xF0\x9F\x98\x80", "\xE2\x80\x8D", "\xC2\xB6"};
      out += kStandIns[i % 8];
      ++i;
      continue;
    }
    out.append(in, i, n);
    i += n;
  }
  return out;
}

// A fatal assertion returns only from this helper. The caller runs on, and the tests look at
// HasFatalFailure after each input or group of inputs.
void check_token(const Token& t, uint32_t n) {
  ASSERT_LE(t.start, t.end);
  ASSERT_LE(t.end, n);
}

// Drives the lexer over `text` (copied into an exactly sized buffer so any read past the end
// is caught), with random re-reads, lookahead and rewinds.
void drive(const std::string& text, std::mt19937& rng, SourceType st) {
  uint32_t n = uint32_t(text.size());
  // An empty text still gets one byte of storage, but the view handed to the lexer has length 0.
  std::unique_ptr<char[]> buffer(new char[n == 0 ? 1 : n]);
  if (n) std::memcpy(buffer.get(), text.data(), n);
  Arena arena;
  Lexer lexer;
  lexer_init(lexer, arena, std::string_view(buffer.get(), n), st);
  // Sixteen equally likely values: `< 8` is taken half the time and `< 4` a quarter. Each call
  // draws anew, so in the RAngle case read_jsx_child runs with chance 1/2 times 1/4, or 1/8.
  std::uniform_int_distribution<int> coin(0, 15);
  bool have_snapshot = false;
  LexerSnapshot snap;
  int rewinds = 0;
  // A hard limit on the loop, since rewinds make the lexer cover the same text again; 10 bytes
  // allow 104 steps.
  for (uint32_t steps = 0; steps < 4 * n + 64; ++steps) {
    uint32_t before = lexer.offset();
    Token t = next_token(lexer);
    check_token(t, n);
    if (t.kind != TokenKind::Eof) {
      // Progress rule: apart from Eof, next_token must move the offset forward, or a parser
      // looping over tokens would hang.
      ASSERT_GT(lexer.offset(), before);
    }
    switch (t.kind) {
      case TokenKind::Slash:
      case TokenKind::SlashEq:
        if (coin(rng) < 8) read_regexp(lexer, t);
        break;
      case TokenKind::RCurly:
        if (coin(rng) < 8) read_template_continuation(lexer, t);
        break;
      case TokenKind::RAngle:
        if (coin(rng) < 8) relex_right_angle(lexer, t);
        else if (coin(rng) < 4) read_jsx_child(lexer);
        break;
      case TokenKind::LtEq:
      case TokenKind::ShiftLeft:
      case TokenKind::ShiftLeftEq:
        if (coin(rng) < 8) relex_left_angle(lexer, t);
        break;
      case TokenKind::Eq:
        // The attribute value replaces the token, so the range check after the switch applies to
        // the new one, as it does to tokens changed by the re-read calls.
        if (coin(rng) < 6) t = read_jsx_attribute_value(lexer);
        break;
      case TokenKind::Ident:
      case TokenKind::PrivateIdentifier:
      case TokenKind::Str:
        if (t.kind == TokenKind::Ident && coin(rng) < 4) {
          read_jsx_identifier(lexer, t);
        } else {
          (void)token_string_value(lexer, t);
        }
        break;
      case TokenKind::Decimal:
      case TokenKind::Binary:
      case TokenKind::Octal:
      case TokenKind::Hex:
        (void)number_value(lexer.source().substr(t.start, t.end - t.start), t.kind, t.has_separator);
        break;
      case TokenKind::Float:
      case TokenKind::PositiveExponential:
      case TokenKind::NegativeExponential: {
        double v;
        (void)float_value(lexer.source().substr(t.start, t.end - t.start), t.has_separator, &v);
        break;
      }
      case TokenKind::DecimalBigInt:
      case TokenKind::BinaryBigInt:
      case TokenKind::OctalBigInt:
      case TokenKind::HexBigInt: {
        // The literal's final `n` is cut off, because bigint_literal_value takes the digits
        // without the suffix.
        std::string_view s = lexer.source().substr(t.start, t.end - t.start - 1);
        (void)bigint_literal_value(s, t.kind, t.has_separator, arena);
        break;
      }
      default:
        break;
    }
    check_token(t, n);
    // This comes after the switch because a closing brace may only now have turned into a
    // TemplateTail. The cooked text is looked up by the token's start, and only when the token
    // contains an escape.
    if (t.kind == TokenKind::NoSubstitutionTemplate || t.kind == TokenKind::TemplateTail) {
      if (t.escaped) (void)template_cooked(lexer, t.start);
    }
    int c = coin(rng);
    if (c == 0) check_token(peek_token(lexer), n);
    if (c == 1 && !have_snapshot) {
      // Half of the snapshots pass true as the second argument, so both forms get restored.
      snap = lexer_snapshot(lexer, coin(rng) < 8);
      have_snapshot = true;
    } else if (c == 2 && have_snapshot && rewinds < 4) {
      restore_lexer(lexer, snap);
      have_snapshot = false;
      ++rewinds;
    }
    if (t.kind == TokenKind::Eof) break;
  }
  // Attachment never points outside the source.
  for (const Comment& cm : lexer.trivia.comments) {
    ASSERT_LE(cm.start, cm.end);
    ASSERT_LE(cm.end, n);
    ASSERT_LE(cm.attached_to, n);
  }
  for (const ParseErrorRecord& e : lexer.errors) ASSERT_LE(e.span().end, n);
}

SourceType random_type(std::mt19937& rng) {
  SourceType st;
  // Draws the enum values 0 to 3; a new ModuleKind numbered 4 or higher would not be reached
  // without changing this.
  st.module_kind = static_cast<ModuleKind>(rng() % 4);
  st.variant = (rng() & 1) ? SyntaxVariant::Jsx : SyntaxVariant::Standard;
  return st;
}

TEST(LexerFuzz, RandomBytes) {
  // The seed flag is 0 by default, so runs repeat. The generator is shared with drive, whose draws
  // depend on the tokens seen, so a change in lexing also changes the inputs of later rounds.
  std::mt19937 rng(12345u + uint32_t(GTEST_FLAG_GET(random_seed)));
  const char alphabet[] = "abcxyz019_$\\u{}()[]<>=!&|?.:;,'\"`/*#@+-%^~ \t\n\r";
  for (int round = 0; round < 4000; ++round) {
    size_t len = rng() % 96;
    std::string s;
    for (size_t i = 0; i < len; ++i) {
      // About a third of the bytes take any value, NUL included; the others come from characters
      // that matter to the syntax. Subtracting 1 from sizeof leaves out the alphabet's terminating
      // NUL.
      if (rng() % 3 == 0) s.push_back(char(rng() & 0xFF));
      else s.push_back(alphabet[rng() % (sizeof(alphabet) - 1)]);
    }
    drive(make_valid_utf8(s), rng, random_type(rng));
    // An assertion in drive ends only drive, so the test has to stop itself.
    if (HasFatalFailure()) return;
  }
}

TEST(LexerFuzz, MutatedSources) {
  const char* seeds[] = {
      "const a = 0x1F + 1_000n * .5e-3; // done\n",
      "let s = '\\u{1F600}\\x41\\101' + \"\\uD83D\\uDE00\";",
      "tag`a${b}c${ {d} }e\\u{41}`; /* @__PURE__ */ f();",
      "x = /[/]\\//gimsuy; y = a >>>= b ?? c?.d ?.5 : 1;",
      "<div a='x' b={1}>text {y} <b-c/></div>",
      "#!shebang\nclass A { #p = 1; static #q() {} }",
      "\xC3\xA9x \xE2\x80\xA8 y \xEF\xBB\xBF z \xC2\xA0 w",
      "<!-- html\n--> close\n/*! keep */ /** @license x */",
      "a\\u0061 \\u{62}c #\\u0064 i\\u0066",
      "08.5 09e1 017 0b101 0o7n 1e400 0.0000001e-5",
  };
  std::mt19937 rng(987u + uint32_t(GTEST_FLAG_GET(random_seed)));
  const char inserts[] = "\\'\"`/*${}<>!-_.0eEnxu\n\r";
  for (const char* seed : seeds) {
    for (int round = 0; round < 600; ++round) {
      std::string s = seed;
      int edits = 1 + int(rng() % 4);
      // Up to four edits build on one another. A truncation to nothing ends them early, and the
      // empty text is still lexed.
      for (int e = 0; e < edits && !s.empty(); ++e) {
        // The position may equal the size: inserting and truncating accept that, while erasing and
        // overwriting check for it and then do nothing.
        size_t pos = rng() % (s.size() + 1);
        switch (rng() % 4) {
          case 0:
            s.insert(pos, 1, inserts[rng() % (sizeof(inserts) - 1)]);
            break;
          case 1:
            if (pos < s.size()) s.erase(pos, 1);
            break;
          case 2:
            if (pos < s.size()) s[pos] = char(rng() & 0xFF);
            break;
          default:
            s.resize(pos);  // truncation: every handler at the source end
            break;
        }
      }
      drive(make_valid_utf8(s), rng, random_type(rng));
      if (HasFatalFailure()) return;
    }
  }
}

// Cuts each seed at every byte and lexes the result under four module kinds, so that every
// construct meets the end of the source at each point. A cut inside a multi-byte character leaves
// a broken sequence, which make_valid_utf8 replaces before lexing.
TEST(LexerFuzz, EveryPrefixOfEverySeed) {
  const char* seeds[] = {
      "0x1_0n 0b1 0o7 1e+5 1.5_5 .5 ?.5 a?.b", "'\\u{10FFFF}\\x4' `\\u{41}${x}\\r\n` /a[/]b/g",
      "/* x */ // y\n<!-- z\n--> w", "#a #\\u0062 \\u0063 \xC3\xA9 \xE2\x80\xA9",
  };
  // A fixed seed, independent of the random seed flag.
  std::mt19937 rng(5);
  for (const char* seed : seeds) {
    std::string s = seed;
    for (size_t len = 0; len <= s.size(); ++len) {
      std::string prefix = make_valid_utf8(s.substr(0, len));
      for (int k = 0; k < 4; ++k) {
        SourceType st;
        st.module_kind = static_cast<ModuleKind>(k);
        drive(prefix, rng, st);
      }
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace zeq
