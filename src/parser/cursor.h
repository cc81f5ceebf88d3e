// The token cursor the grammar drives: read, consume, expect, insert semicolons, look ahead,
// take and rewind checkpoints, and record errors (the first fatal one stops the token stream).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "parser/parser_state.h"
#include "parser/stack_runner.h"

namespace zeq {

using K = TokenKind;

constexpr uint8_t kind_u8(TokenKind k) { return uint8_t(k); }
constexpr bool kind_in(TokenKind k, uint8_t lo, uint8_t hi) { return kind_u8(k) >= lo && kind_u8(k) <= hi; }
constexpr bool is_reserved_word_kind(TokenKind k) { return kind_in(k, 6, 38) || kind_in(k, 89, 91); }
constexpr bool is_contextual_kind(TokenKind k) { return kind_in(k, 39, 79); }
// `Ident`, `await`, the contextual keywords, the strict-mode words and `yield` (4, 5, 39..88).
constexpr bool is_binding_kind(TokenKind k) { return kind_in(k, 4, 5) || kind_in(k, 39, 88); }
constexpr bool is_literal_kind(TokenKind k) { return kind_in(k, 149, 160); }  // numbers and strings
constexpr bool is_name_kind(TokenKind k) { return kind_in(k, 4, 91); }      // identifier or keyword

// --- Reading ---
inline TokenKind cur_kind(const Parser& p) { return p.token.kind; }
inline bool at(const Parser& p, TokenKind k) { return p.token.kind == k; }
inline Span cur_span(const Parser& p) { return Span{p.token.start, p.token.end}; }
inline uint32_t cur_start(const Parser& p) { return p.token.start; }
inline bool has_fatal(const Parser& p) { return !p.fatal.empty(); }
// Source slice of the current token, or its decoded text when it is escaped. Plain tokens (the
// common case: identifiers, keywords) are sliced here without a call into the lexer.
std::string_view cur_text_from_lexer(Parser& p);
inline std::string_view cur_text(Parser& p) {
  const Token& t = p.token;
  if (!t.escaped && t.kind != TokenKind::PrivateIdentifier && t.kind != TokenKind::Str) [[likely]]
    return std::string_view(p.source.data() + t.start, t.end - t.start);
  return cur_text_from_lexer(p);
}
// Source text of a span.
inline std::string_view span_text(const Parser& p, Span s) { return p.source.substr(s.start, s.end - s.start); }
// A name record for `text` (hashed when the options ask for it).
inline HashedName make_name(const Parser& p, std::string_view text) {
  HashedName n;
  n.text = ArenaStr(text);
  n.hash = p.options.hash_identifier_names ? hash_identifier(text) : 0;
  return n;
}

// --- Consuming ---
// Consuming a token is the grammar's most frequent step: it is inlined down to the one call into
// the lexer's next-token loop.
struct Lexer;
TokenWords next_token_words(Lexer& lexer);
void push_escaped_keyword(Parser& p);
// An escaped token is consumed as `kind`: an error when that is a keyword.
void consume_escaped(Parser& p, TokenKind kind);
void report_expected(Parser& p, TokenKind kind);
inline void advance(Parser& p, TokenKind kind) {
  // Where the kind is known and no keyword, nothing is checked; elsewhere the rare escaped flag
  // is tested first, which spares telling the kind in the common case.
  if (__builtin_constant_p(kind)) {
    if (p.token.escaped && is_keyword_kind(kind)) [[unlikely]] push_escaped_keyword(p);
  } else if (p.token.escaped) [[unlikely]] {
    consume_escaped(p, kind);
  }
  p.prev_token_end = p.token.end;
  const TokenWords w = next_token_words(*reinterpret_cast<Lexer*>(p.lexer.bytes));
  std::memcpy(static_cast<void*>(&p.token), &w, sizeof w);
}
inline void bump(Parser& p) { advance(p, p.token.kind); }
inline bool eat(Parser& p, TokenKind kind) {
  if (p.token.kind != kind) return false;
  advance(p, kind);
  return true;
}
inline void expect(Parser& p, TokenKind kind) {
  if (p.token.kind != kind) [[unlikely]] report_expected(p, kind);
  advance(p, kind);
}
// A closing delimiter whose opening token is remembered ("Opened here").
void report_expected_closing(Parser& p, TokenKind kind, Span opening);
inline void expect_closing(Parser& p, TokenKind kind, Span opening) {
  if (p.token.kind != kind) [[unlikely]] report_expected_closing(p, kind, opening);
  advance(p, kind);
}
// After a list element: `sep` continues (consumed, true), `closer` ends (not consumed, false);
// anything else is the fatal separator error (false).
void report_expected_separator(Parser& p, TokenKind sep, TokenKind closer, Span opening);
inline bool expect_separator(Parser& p, TokenKind sep, TokenKind closer, Span opening) {
  if (p.token.kind == sep) {
    advance(p, sep);
    return true;
  }
  if (p.token.kind != closer) [[unlikely]] report_expected_separator(p, sep, closer, opening);
  return false;
}
void report_missing_semicolon(Parser& p);
inline void check_semicolon(Parser& p) {
  TokenKind k = p.token.kind;
  // A `;` is consumed even on a new line: `a()\n;` is one statement.
  if (k == K::Semicolon) {
    advance(p, k);
    return;
  }
  if (k == K::Eof || k == K::RCurly || p.token.is_on_new_line) return;
  report_missing_semicolon(p);
}
// Like advance(p, k) with the escaped-keyword check, used where a keyword is consumed.
inline void advance_keyword(Parser& p) { advance(p, p.token.kind); }

// Re-reads a `>` as the longest `>`-operator; re-reads `<=`/`<<`/`<<=` as `<` (true when at `<`).
void relex_right_angle(Parser& p);
bool relex_left_angle_from(Parser& p);
// Mostly the token is a plain `<` already, which is told inline.
inline bool relex_left_angle(Parser& p) {
  if (p.token.kind == TokenKind::LAngle) return !has_fatal(p);
  return relex_left_angle_from(p);
}

// Lexer services for literal tokens.
double lex_number_value_of(Parser& p, const Token& token);
// A decimal integer of at most nine digits without separators: most of the numbers in real code,
// converted in place.
inline bool is_short_decimal(const Token& token) {
  return token.kind == K::Decimal && !token.has_separator && token.end - token.start <= 9;
}
inline double lex_number_value(Parser& p, const Token& token) {
  if (!is_short_decimal(token)) return lex_number_value_of(p, token);
  const uint32_t n = token.end - token.start;
  const char* digits = p.source.data() + token.start;
  uint32_t value = 0;
  for (uint32_t i = 0; i < n; ++i) value = value * 10 + uint32_t(digits[i] - '0');
  return double(value);
}
ArenaStr lex_bigint_value(Parser& p, const Token& token);
// Decimal text of a float token to the nearest double; false when it does not convert.
bool lex_float_value_of(Parser& p, const Token& token, double* out);
// Short fractions without an exponent, the common float, are converted in place: their digits
// and the power of ten they are divided by are exact doubles, so the one division rounds right.
inline bool lex_float_value(Parser& p, const Token& token, double* out) {
  static constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const uint32_t n = token.end - token.start;
  if (token.kind != K::Float || token.has_separator || n > 16) return lex_float_value_of(p, token, out);
  const char* text = p.source.data() + token.start;
  uint64_t digits = 0;
  uint32_t point = n;
  for (uint32_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '.') {
      point = i;
    } else if (c >= '0' && c <= '9') {
      digits = digits * 10 + uint64_t(c - '0');
    } else {
      return lex_float_value_of(p, token, out);  // an exponent
    }
  }
  if (point >= n) return lex_float_value_of(p, token, out);
  *out = double(digits) / kPowersOfTen[n - 1 - point];
  return true;
}
struct RegExpRead {
  ArenaStr pattern;
  ArenaStr flags_text;
  uint8_t flags;
};
// Re-reads the current `/` or `/=` as a regular-expression literal.
RegExpRead lex_read_regexp(Parser& p);
// The cooked text of an escaped template token; false when it is absent (invalid escape).
bool lex_template_cooked(Parser& p, uint32_t token_start, ArenaStr* cooked);
// At a `}` closing a substitution: re-read it as TemplateMiddle or TemplateTail.
void lex_template_continuation(Parser& p);

// JSX token modes.
// Requires the current token to be `kind`, then reads the next token in JSX child mode.
void lex_jsx_child(Parser& p, TokenKind kind);
// After `=` in a JSX attribute: reads the value token (strings without escapes).
void lex_jsx_attribute_value(Parser& p);
// Extends the current name token over `-` and identifier characters; true when it grew.
bool lex_jsx_identifier(Parser& p);

// --- The lexer behind the cursor ---
void lexer_setup(Parser& p);
// Reads the `#!` line at offset 0 as the current token.
void lex_hashbang(Parser& p);
void lex_first_token(Parser& p);
uint32_t lex_error_count(const Parser& p);
uint32_t lex_deferred_error_count(const Parser& p);
void lex_clear_errors(Parser& p);
// Moves the lexer's errors (or its deferred errors) to `out` as parse error records.
void lex_take_errors(Parser& p, ParseErrorList& out, bool deferred);
// The comments met so far, in source order (records of the syntax tree's comment layout).
const void* lex_comments(const Parser& p, uint32_t* count);
std::vector<Span> lex_irregular_whitespaces(const Parser& p);

// --- Looking ahead ---
Token peek(Parser& p);
bool lookahead_two_ahead_from(Parser& p);
bool lookahead_using_declaration(Parser& p);
// Whether the token after the current one may begin with `first`: a look at the source bytes that
// spares a peek in the common cases (`string;`, `x: T`, `const x`). Spaces, tabs and line breaks
// are passed over; comments (the HTML-like `<!--` and `-->` among them), escapes and other white
// space leave the answer to the peek.
// What a byte after a token says there (one table look): passed over, left to the peek, looked at
// once more, or (0) decided by itself.
inline constexpr uint8_t kAfterTokenBlank = 1, kAfterTokenUnsure = 2, kAfterTokenHtmlComment = 3;
inline constexpr auto kAfterTokenByte = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if (c == '/' || c == '\\' || c < 0x21 || c >= 0x7F) t[c] = kAfterTokenUnsure;
  }
  t[' '] = t['\t'] = t['\n'] = t['\r'] = kAfterTokenBlank;
  t['<'] = t['-'] = kAfterTokenHtmlComment;
  return t;
}();
inline bool next_may_begin_with(const Parser& p, char first) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(p.source.data());
  const size_t n = p.source.size();
  size_t i = p.token.end;
  while (i < n && kAfterTokenByte[s[i]] == kAfterTokenBlank) ++i;
  if (i >= n) return false;
  const unsigned char c = s[i];
  const uint8_t what = kAfterTokenByte[c];
  if (c == static_cast<unsigned char>(first) || what == kAfterTokenUnsure) return true;
  if (what != kAfterTokenHtmlComment) return false;
  return i + 1 < n && s[i + 1] == (c == '<' ? '!' : '-');
}

// Whether the current token can start a type (the TypeScript grammar answers).
bool is_start_of_type(Parser& p, bool in_parameter_position);
// The kind of the token after the next one.
TokenKind lookahead_two_ahead_kind(Parser& p);

// --- Checkpoints ---
struct ParserSnapshot {
  Token token;
  FatalErrorSlot fatal;
  uint32_t prev_token_end;
  uint32_t errors_len;
  // A plain checkpoint keeps the lexer's mark; a full one a lexer snapshot with its error lists.
  bool full;
  LexerSnapshotStorage lexer;
};
ParserSnapshot checkpoint(Parser& p);
// Also saves a copy of the lexer's error list (speculation that may take lexer errors away).
ParserSnapshot checkpoint_full(Parser& p);
void restore(Parser& p, ParserSnapshot& snapshot);
// Drops a snapshot without rewinding (releases a saved lexer error list).
void drop_checkpoint(Parser& p, ParserSnapshot& snapshot);

// A read-ahead that moves only the lexer: the tokens after the current one, one at a time, with
// the lexer put back where it was when the scan ends. Where nothing is parsed on the way, this
// does what a checkpoint, bumps and a restore would, without saving and putting back the
// parser's own state, which the scan leaves alone. `peek` inside a scan looks past its token.
struct TokenScan {
  Parser& p;
  Token token;
  alignas(8) unsigned char saved[32];  // the lexer's mark (parser/lexer/lexer.h)
  explicit TokenScan(Parser& parser);
  ~TokenScan();
  TokenScan(const TokenScan&) = delete;
  TokenScan& operator=(const TokenScan&) = delete;
  void next() {
    const TokenWords w = next_token_words(*reinterpret_cast<Lexer*>(p.lexer.bytes));
    std::memcpy(static_cast<void*>(&token), &w, sizeof w);
  }
  TokenKind kind() const { return token.kind; }
  bool at(TokenKind k) const { return token.kind == k; }
};

// The arena at the start of a speculative parse, with the counts of what lives outside the tree
// and could come to point into memory the attempt allocates.
struct SpeculationMark {
  uintptr_t bump;
  const void* chunk;
  uint32_t deferred_errors;
  size_t module_entries;
};
SpeculationMark speculation_mark(const Parser& p);
// After a failed attempt is rewound: gives the memory it allocated back to the arena, unless
// something that outlives the attempt (the lexer's lists, deferred errors, the module record)
// may still reach into it. Without this, nested attempts that fail keep every tree they built.
void release_speculation(Parser& p, const SpeculationMark& mark);

// --- Errors ---
void push_error(Parser& p, const ParseErrorRecord& record);
// An error only for scripts: deferred in an unambiguous source.
void push_script_error(Parser& p, const ParseErrorRecord& record);
void record_fatal(Parser& p, const ParseErrorRecord& record);
void report_unexpected(Parser& p);
void push_error_kind(Parser& p, ParseErrorKind kind, Span span);
void record_fatal_kind(Parser& p, ParseErrorKind kind, Span span);

// Annotation comments (`@__PURE__`, `@__NO_SIDE_EFFECTS__`) met since the last token.
struct AnnotationRange {
  uint32_t start = 0;
  uint32_t end = 0;
};
// Read at the start of every expression and statement, so they are read in place: the two
// ranges sit in the lexer at the offsets cursor.cpp checks against its layout.
inline AnnotationRange lexer_range_at(const Parser& p, size_t offset) {
  AnnotationRange r;
  std::memcpy(&r.start, p.lexer.bytes + offset, 4);
  std::memcpy(&r.end, p.lexer.bytes + offset + 4, 4);
  return r;
}
inline AnnotationRange pending_pure(const Parser& p) { return lexer_range_at(p, kLexerPendingPureOffset); }
inline AnnotationRange pending_no_side_effects(const Parser& p) {
  return lexer_range_at(p, kLexerPendingNoSideEffectsOffset);
}
void bind_pure(Parser& p, AnnotationRange range);
void bind_no_side_effects(Parser& p, AnnotationRange range);
inline bool range_empty(AnnotationRange r) { return r.start == r.end; }
// Neither kind waits: every token clears both ranges to zeros, and a range that holds a comment
// is never empty, so one test of their two words answers.
inline bool no_pending_annotations(const Parser& p) {
  static_assert(kLexerPendingNoSideEffectsOffset == kLexerPendingPureOffset + 8);
  uint64_t pure, no_side_effects;
  std::memcpy(&pure, p.lexer.bytes + kLexerPendingPureOffset, 8);
  std::memcpy(&no_side_effects, p.lexer.bytes + kLexerPendingNoSideEffectsOffset, 8);
  return (pure | no_side_effects) == 0;
}

// A top-level `await`: module syntax.
void set_top_level_await(Parser& p);

// Nesting guard: every recursive grammar entry that can nest without bound holds one.
void report_nesting_too_deep(Parser& p);
struct DepthGuard {
  Parser& p;
  explicit DepthGuard(Parser& parser) : p(parser) {
    if (++p.depth > kMaxNestingDepth) [[unlikely]] report_nesting_too_deep(p);
  }
  ~DepthGuard() { --p.depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// The grammar grows its stack on demand (parser/stack_runner.h): every recursive entry that
// takes a DepthGuard checks `stack_low` first and re-enters itself on a fresh private stack, so
// the nesting limit alone bounds the stack a source can use.
[[gnu::always_inline]] inline bool stack_low(const Parser& p) { return stack_low(p.stack); }

template <typename F>
auto on_fresh_stack(Parser& p, F f) -> decltype(f()) {
  return on_fresh_stack(p.stack, f);
}

// Saves the context flags and puts them back when it goes out of scope.
struct CtxSave {
  Parser& p;
  ContextFlags saved;
  explicit CtxSave(Parser& parser) : p(parser), saved(parser.ctx) {}
  ~CtxSave() { p.ctx = saved; }
  CtxSave(const CtxSave&) = delete;
  CtxSave& operator=(const CtxSave&) = delete;
};

}  // namespace zeq
