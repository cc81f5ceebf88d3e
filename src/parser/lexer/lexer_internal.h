// Shared parts of the lexer's handlers: byte classes, scanning and decoding helpers.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "base/fatal.h"
#include "parser/lexer/lexer.h"
#include "parser/lexer/scan.h"
#include "parser/lexer/unicode_classes.h"
#include "parser/errors/parse_error.h"

namespace zeq::lex {

using ByteClass = std::array<bool, 256>;

template <typename Pred>
constexpr ByteClass make_class(Pred pred) {
  ByteClass t{};
  for (int i = 0; i < 256; ++i) t[size_t(i)] = pred(i);
  return t;
}

constexpr bool ascii_id_start(int c) { return c == '$' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool ascii_id_part(int c) { return ascii_id_start(c) || (c >= '0' && c <= '9'); }
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex_digit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr uint32_t hex_value(int c) {
  return c <= '9' ? uint32_t(c - '0') : c <= 'F' ? uint32_t(c - 'A' + 10) : uint32_t(c - 'a' + 10);
}

inline constexpr ByteClass kIdentTailStop = make_class([](int c) { return !ascii_id_part(c); });

// Finds the first byte of `cls` in [p, end), 32 bytes a round while a whole round fits.
inline const uint8_t* scan_until(const ByteClass& cls, const uint8_t* p, const uint8_t* end) {
  while (end - p >= 32) {
    for (int i = 0; i < 32; ++i)
      if (cls[p[i]]) return p + i;
    p += 32;
  }
  while (p < end && !cls[*p]) ++p;
  return p;
}

// The same for a class of at most four bytes (a, b, c, d; repeat one to use fewer), comparing
// 16 bytes at once where the vector unit allows it; `cls` must hold exactly those bytes.
template <uint8_t A, uint8_t B, uint8_t C, uint8_t D>
inline const uint8_t* scan_until_any(const ByteClass& cls, const uint8_t* p, const uint8_t* end) {
#if ZEQ_LEXER_SSE2
  const __m128i va = _mm_set1_epi8(char(A)), vb = _mm_set1_epi8(char(B));
  const __m128i vc = _mm_set1_epi8(char(C)), vd = _mm_set1_epi8(char(D));
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                               _mm_or_si128(_mm_cmpeq_epi8(v, vc), _mm_cmpeq_epi8(v, vd)));
    unsigned mask = unsigned(_mm_movemask_epi8(hit));
    if (mask) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end && !cls[*p]) ++p;
  return p;
}

// First byte at or after p that is not tab, LF, CR or space.
inline const uint8_t* skip_blanks(const uint8_t* p, const uint8_t* end) {
#if ZEQ_LEXER_SSE2
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                                 _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    unsigned mask = ~unsigned(_mm_movemask_epi8(blank)) & 0xFFFFu;
    if (mask) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  return p;
}

#if ZEQ_LEXER_SSSE3
namespace ssse3 {

inline constexpr MemberTable kBlanks = member_table(' ', '\t', '\n', '\r');

// skip_blanks and scan_until_any with a shuffle in place of the four compares.
[[gnu::target("ssse3")]] inline const uint8_t* skip_blanks(const uint8_t* p, const uint8_t* end) {
  while (end - p >= kBlockBytes) {
    const uint32_t stops = members(sse2::load_block(p), kBlanks) ^ kBlockAll;
    if (stops) return p + __builtin_ctz(stops);
    p += kBlockBytes;
  }
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  return p;
}

[[gnu::target("ssse3")]] inline const uint8_t* scan_until_member(const MemberTable& set, const ByteClass& cls,
                                                                const uint8_t* p, const uint8_t* end) {
  while (end - p >= kBlockBytes) {
    const uint32_t hits = members(sse2::load_block(p), set);
    if (hits) return p + __builtin_ctz(hits);
    p += kBlockBytes;
  }
  while (p < end && !cls[*p]) ++p;
  return p;
}

}  // namespace ssse3
#endif

// First byte at or after p that is not `$`, `_`, an ASCII letter or digit.
inline const uint8_t* skip_ascii_ident_part(const uint8_t* p, const uint8_t* end) {
#if ZEQ_LEXER_SSE2
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i letter = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    __m128i is_letter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(25)), letter);
    __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    __m128i other = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(v, _mm_set1_epi8('$')));
    __m128i part = _mm_or_si128(_mm_or_si128(is_letter, is_digit), other);
    unsigned mask = ~unsigned(_mm_movemask_epi8(part)) & 0xFFFFu;
    if (mask) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end && !kIdentTailStop[*p]) ++p;
  return p;
}

// Decodes one UTF-8 character of valid input at p (< end); sets its length.
inline uint32_t decode_utf8(const uint8_t* p, const uint8_t* end, uint32_t* len) {
  uint8_t b0 = p[0];
  if (b0 < 0x80) {
    *len = 1;
    return b0;
  }
  uint32_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  if (b0 < 0xC2 || b0 > 0xF4 || uint32_t(end - p) < n) fatal("internal error: entered unreachable code");
  uint32_t cp = b0 & (0x7F >> n);
  for (uint32_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) fatal("internal error: entered unreachable code");
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  *len = n;
  return cp;
}

inline void push_error(Lexer& L, ParseErrorKind kind, Span span) { L.errors.push(parse_error(kind, span)); }
inline void push_error(Lexer& L, ParseErrorKind kind, Span span, std::string_view text) {
  L.errors.push(parse_error(kind, span, text));
}
inline void push_deferred_error(Lexer& L, ParseErrorKind kind, Span span) {
  L.deferred_errors.push(parse_error(kind, span));
}

inline std::string_view source_slice(const uint8_t* from, uint32_t len) {
  return {reinterpret_cast<const char*>(from), len};
}

// "Invalid Character" with the character at p (p < end), over it unless `span_override` is a
// real span; returns the character's length.
inline uint32_t invalid_character_at(Lexer& L, const uint8_t* p, Span span_override = {1, 0}) {
  uint32_t len;
  decode_utf8(p, L.source_end, &len);
  Span span = span_override.start > span_override.end ? Span{L.offset(p), L.offset(p) + len} : span_override;
  push_error(L, ParseErrorKind::InvalidCharacter, span, source_slice(p, len));
  return len;
}

// Reads the value of `\u` after the `u`: four hex digits or `{digits}`. False when malformed;
// the cursor then stays where reading stopped.
inline bool read_unicode_escape_value(Lexer& L, uint32_t* out, bool* braced) {
  const uint8_t* end = L.source_end;
  if (L.cur < end && *L.cur == '{') {
    *braced = true;
    ++L.cur;
    uint32_t value = 0;
    bool any = false;
    while (L.cur < end && is_hex_digit(*L.cur)) {
      if (value > 0x10FFF) return false;
      value = value * 16 + hex_value(*L.cur);
      any = true;
      ++L.cur;
    }
    if (!any || L.cur == end || *L.cur != '}') return false;
    ++L.cur;
    *out = value;
    return true;
  }
  *braced = false;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (L.cur == end || !is_hex_digit(*L.cur)) return false;
    value = value * 16 + hex_value(*L.cur);
    ++L.cur;
  }
  *out = value;
  return true;
}

// Peeks for `\uXXXX` forming a low surrogate at the cursor; consumes it and returns its unit.
inline uint32_t eat_low_surrogate(Lexer& L) {
  const uint8_t* p = L.cur;
  if (L.source_end - p < 6 || p[0] != '\\' || p[1] != 'u') return 0;
  uint32_t v = 0;
  for (int i = 2; i < 6; ++i) {
    if (!is_hex_digit(p[i])) return 0;
    v = v * 16 + hex_value(p[i]);
  }
  if (v < 0xDC00 || v > 0xDFFF) return 0;
  L.cur += 6;
  return v;
}

template <typename Entry>
void record_by_start(ArenaVec<Entry>& map, const Entry& entry) {
  // Tokens arrive in source order, except after a rewind re-reads one.
  if (map.size() == 0 || map.back().start < entry.start) {
    map.push(entry);
    return;
  }
  uint32_t lo = 0, hi = map.size();
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    if (map[mid].start < entry.start) lo = mid + 1;
    else hi = mid;
  }
  if (lo < map.size() && map[lo].start == entry.start) map[lo] = entry;
  else map.insert(lo, entry);
}

template <typename Entry>
const Entry* find_by_start(const ArenaVec<Entry>& map, uint32_t start) {
  uint32_t lo = 0, hi = map.size();
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    if (map[mid].start < start) lo = mid + 1;
    else hi = mid;
  }
  return lo < map.size() && map[lo].start == start ? &map[lo] : nullptr;
}

inline void record_decoded_text(ArenaVec<DecodedText>& map, uint32_t start, ArenaStr text) {
  record_by_start(map, DecodedText{start, text});
}

// Handlers implemented across the lexer's files.
TokenKind handle_identifier_escape_start(Lexer& L);
TokenKind handle_private_name(Lexer& L);
TokenKind identifier_from_unicode_start(Lexer& L, uint32_t first_len);

TokenKind read_fraction(Lexer& L);  // cursor just after the `.`

TokenKind handle_template(Lexer& L);
TokenKind read_template_text(Lexer& L, bool from_backquote);

TokenKind handle_slash(Lexer& L);
const uint8_t* find_block_comment_close(const uint8_t* p, const uint8_t* end);
#if ZEQ_LEXER_SSE2
const uint8_t* find_block_comment_close_avx2(const uint8_t* p, const uint8_t* end);
#endif
TokenKind read_line_comment(Lexer& L, uint32_t start, CommentKind kind);
void on_line_break_with_comments(Lexer& L);

// A line terminator between tokens.
inline void on_line_break(Lexer& L) {
  L.token_flags |= kTokenFlagNewLine;
  TriviaBuilder& tb = L.trivia;
  if (L.token_flags & kLexerCommentsToAttach) [[unlikely]]
    on_line_break_with_comments(L);
  tb.line_break_since_token = true;
  tb.line_break_before_next_comment = true;
}
void record_irregular_whitespace(Lexer& L, uint32_t start, uint32_t len);

// Consumes tab/LF/CR/space after a line break.
inline void skip_after_break(Lexer& L) { L.cur = skip_blanks(L.cur, L.source_end); }

// Attaches the comments met since the last token, then finishes the token.
TokenWords finish_words_attaching(Lexer& L, TokenKind kind);

// The token being built, finished: its two words, assembled in registers from the start, the
// cursor and the flag word (which already holds the flag bytes where the token has them).
[[gnu::always_inline]] inline TokenWords finish_words(Lexer& L, TokenKind kind) {
  const uint64_t flags = L.token_flags;
  if (int64_t(flags) < 0) [[unlikely]]  // kLexerCommentsToAttach
    return finish_words_attaching(L, kind);
  const TokenWords w{uint64_t(L.token_start) | (uint64_t(L.offset()) << 32), flags | kind_value(kind)};
  TriviaBuilder& tb = L.trivia;
  std::memcpy(static_cast<void*>(&tb.previous_token), &w, sizeof w);
  tb.line_break_since_token = false;
  tb.line_break_before_next_comment = false;
  L.token_flags = 0;
  return w;
}

// Finishes the token being built into `out` the way the next-token loop does.
Token finish_token(Lexer& L, TokenKind kind);

// The general loop, from the cursor: whitespace and comments first, then the token. Entries of
// the table that meet whitespace or a comment go on here, so the nesting stays bounded.
TokenWords next_token_after_trivia(Lexer& L);
// The same after `=` in a JSX attribute, where a quote starts a string without escapes.
TokenWords next_attribute_value_after_trivia(Lexer& L);
TokenKind read_jsx_attribute_string(Lexer& L);  // at the opening quote

// Table entries defined with the handlers they share code with.
TokenWords read_keyword_letter_token(Lexer& L);
TokenWords read_identifier_plain_token(Lexer& L);
#if ZEQ_LEXER_SSSE3
TokenWords read_keyword_letter_token_ssse3(Lexer& L);
TokenWords read_identifier_plain_token_ssse3(Lexer& L);
TokenWords read_string_token_ssse3(Lexer& L);
#endif
TokenWords read_decimal_token(Lexer& L);
TokenWords read_zero_token(Lexer& L);
TokenWords read_string_token(Lexer& L);
TokenWords read_slash_token(Lexer& L);

}  // namespace zeq::lex
