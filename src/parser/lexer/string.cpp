// String literals, escape sequences and template text.
#include "parser/lexer/lexer_internal.h"

namespace zeq {

using namespace lex;

namespace lex {

namespace {

// A body that reaches its quote without another stop equals its source bytes and needs no
// decoding. A line break stops the scan because it leaves the string unterminated.
constexpr ByteClass kDoubleQuoteStop = make_class([](int c) { return c == '\n' || c == '\r' || c == '\\' || c == '"'; });
constexpr ByteClass kSingleQuoteStop = make_class([](int c) { return c == '\n' || c == '\r' || c == '\\' || c == '\''; });
// The escape path also stops at 0xEF, the first byte of U+FFFD, for the marked form.
constexpr ByteClass kDoubleQuoteEscapeStop =
    make_class([](int c) { return c == '\n' || c == '\r' || c == '\\' || c == '"' || c == 0xEF; });
constexpr ByteClass kSingleQuoteEscapeStop =
    make_class([](int c) { return c == '\n' || c == '\r' || c == '\\' || c == '\'' || c == 0xEF; });
// A CR stops the scan because template text turns it into LF; a plain LF is ordinary text and
// isn't in the set.
constexpr ByteClass kTemplateStop = make_class([](int c) { return c == '\r' || c == '$' || c == '\\' || c == '`'; });
constexpr ByteClass kTemplateSlowStop =
    make_class([](int c) { return c == '\r' || c == '$' || c == '\\' || c == '`' || c == 0xEF; });

// The view borrows the bytes between the two pointers and copies nothing.
inline std::string_view bytes(const uint8_t* from, const uint8_t* to) {
  return {reinterpret_cast<const char*>(from), size_t(to - from)};
}

// Writes U+FFFD and then the unit as four lowercase hex digits, highest first: 0xD83D gives U+FFFD
// followed by `d83d`. This keeps a lone surrogate, which UTF-8 can't encode, recoverable from the
// text.
void append_marked(StringBuilder& sb, uint32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  sb.append_char(0xFFFD);
  for (int shift = 12; shift >= 0; shift -= 4) sb.push_byte(kHex[(unit >> shift) & 0xF]);
}

// Appends a decoded code point; a real U+FFFD takes the marked form once lone surrogates occur.
void append_cp(Lexer& L, StringBuilder& sb, uint32_t cp) {
  // Once the flag is set, a reader takes each U+FFFD for the start of a marked form, so a real one
  // is written as U+FFFD plus `fffd`.
  if (cp == 0xFFFD && (L.token_flags & kTokenFlagLoneSurrogates)) {
    append_marked(sb, 0xFFFD);
    return;
  }
  sb.append_char(cp);
}

void append_lone_surrogate(Lexer& L, StringBuilder& sb, uint32_t unit) {
  // The flag is set on the first lone surrogate of the token, so the rewrite of earlier text runs
  // at most once; later U+FFFD characters go through append_cp.
  if ((L.token_flags & kTokenFlagLoneSurrogates) == 0) {
    L.token_flags |= kTokenFlagLoneSurrogates;
    // Every U+FFFD already decoded is rewritten in the marked form.
    std::string_view old = sb.view();
    if (old.find("\xEF\xBF\xBD") != std::string_view::npos) {
      // `old` is a view of the text in sb, so the rewritten text is built apart and replaces sb
      // after the loop. Each replaced character grows from 3 bytes to 7.
      StringBuilder fresh = StringBuilder::with_capacity(*L.arena, old.size() + 16);
      for (size_t i = 0; i < old.size();) {
        if (old.compare(i, 3, "\xEF\xBF\xBD") == 0) {
          append_marked(fresh, 0xFFFD);
          i += 3;
        } else {
          fresh.push_byte(old[i++]);
        }
      }
      sb = fresh;
    }
  }
  append_marked(sb, unit);
}

// Invalid means that nothing was appended for the escape and that the cursor is past the part
// consumed; the caller decides what follows. AtEnd means that the source ended right after the
// backslash.
enum class EscapeResult : uint8_t { Valid, Invalid, AtEnd };

inline bool is_octal(uint8_t c) { return c >= '0' && c <= '7'; }

// One escape; the cursor is on the backslash and ends after what the escape consumed.
EscapeResult decode_escape(Lexer& L, StringBuilder& sb, bool template_mode) {
  const uint8_t* end = L.source_end;
  ++L.cur;
  if (L.cur == end) return EscapeResult::AtEnd;
  uint8_t c = *L.cur;
  switch (c) {
    // An escaped line break continues the literal: it is consumed and adds nothing. CR LF counts
    // as one break.
    case '\n':
      ++L.cur;
      return EscapeResult::Valid;
    case '\r':
      ++L.cur;
      if (L.cur < end && *L.cur == '\n') ++L.cur;
      return EscapeResult::Valid;
    case 'b':
      return ++L.cur, sb.push_byte('\b'), EscapeResult::Valid;
    case 'f':
      return ++L.cur, sb.push_byte('\f'), EscapeResult::Valid;
    case 'n':
      return ++L.cur, sb.push_byte('\n'), EscapeResult::Valid;
    case 'r':
      return ++L.cur, sb.push_byte('\r'), EscapeResult::Valid;
    case 't':
      return ++L.cur, sb.push_byte('\t'), EscapeResult::Valid;
    case 'v':
      return ++L.cur, sb.push_byte('\v'), EscapeResult::Valid;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7': {
      // `\0` is NUL only when no decimal digit follows, and that form is valid in templates as
      // well. With `\08` a digit follows, so it takes the octal path below.
      bool digit_follows = L.cur + 1 < end && is_digit(L.cur[1]);
      if (c == '0' && !digit_follows) {
        ++L.cur;
        sb.push_byte('\0');
        return EscapeResult::Valid;
      }
      ++L.cur;
      // Octal escapes have no cooked value in a template. One digit is consumed; the others are
      // scanned as text, which is dropped with the rest of the cooked value.
      if (template_mode) return EscapeResult::Invalid;
      uint32_t v = uint32_t(c - '0');
      if (L.cur < end && is_octal(*L.cur)) {
        v = v * 8 + uint32_t(*L.cur++ - '0');
        // A third digit is taken only after a first digit of 0 to 3, which keeps the value within
        // 255: `\377` gives 31 * 8 + 7 = 255, while `\400` stops at `\40` = 32 and leaves the `0`
        // as text.
        if (c <= '3' && L.cur < end && is_octal(*L.cur)) v = v * 8 + uint32_t(*L.cur++ - '0');
      }
      sb.append_char(v);
      return EscapeResult::Valid;
    }
    case '8':
    case '9':
      ++L.cur;
      if (template_mode) return EscapeResult::Invalid;
      sb.push_byte(char(c));
      return EscapeResult::Valid;
    case 'x': {
      ++L.cur;
      // Both digits are required. In `\x4g` the `4` is consumed before the failure, so the
      // reported span covers `\x4` and scanning resumes at `g`.
      if (L.cur < end && is_hex_digit(*L.cur)) {
        uint32_t hi = hex_value(*L.cur++);
        if (L.cur < end && is_hex_digit(*L.cur)) {
          uint32_t lo = hex_value(*L.cur++);
          // The value is a code point, not a raw byte: `\xE9` appends U+00E9 as two bytes of
          // UTF-8.
          sb.append_char(hi * 16 + lo);
          return EscapeResult::Valid;
        }
      }
      return EscapeResult::Invalid;
    }
    case 'u': {
      ++L.cur;
      uint32_t v;
      bool braced;
      if (!read_unicode_escape_value(L, &v, &braced)) return EscapeResult::Invalid;
      // Anything outside the surrogate range is a complete character. Inside it, an unbraced high
      // half first looks for a low half in the next escape.
      if (v < 0xD800 || v > 0xDFFF) {
        append_cp(L, sb, v);
      } else if (!braced && v <= 0xDBFF) {
        if (uint32_t low = eat_low_surrogate(L)) {
          sb.append_char(0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00));
        } else {
          append_lone_surrogate(L, sb, v);
        }
      } else {
        append_lone_surrogate(L, sb, v);
      }
      return EscapeResult::Valid;
    }
    default: {
      // Any other ASCII character stands for itself, which covers the quotes, the backslash, `$`
      // and the backquote, as well as letters with no escape meaning such as `\q`.
      if (c < 0x80) {
        ++L.cur;
        sb.push_byte(char(c));
        return EscapeResult::Valid;
      }
      uint32_t len;
      uint32_t cp = decode_utf8(L.cur, end, &len);
      L.cur += len;
      // U+2028 and U+2029 are line terminators, so after a backslash they continue the literal and
      // add nothing, like LF above.
      if (cp != 0x2028 && cp != 0x2029) append_cp(L, sb, cp);
      return EscapeResult::Valid;
    }
  }
}

// Reports from the token's start to the end of the source and leaves the cursor there.
// Undetermined tells the caller that no usable token was formed.
TokenKind unterminated_to_end(Lexer& L) {
  push_error(L, ParseErrorKind::UnterminatedString, Span{L.token_start, L.source_length()});
  L.cur = L.source_end;
  return TokenKind::Undetermined;
}

// Steps over the byte at brk before taking the offset, so the span includes that byte and the next
// read makes progress.
TokenKind unterminated_at_break(Lexer& L, const uint8_t* brk) {
  L.cur = brk + 1;
  push_error(L, ParseErrorKind::UnterminatedString, Span{L.token_start, L.offset()});
  return TokenKind::Undetermined;
}

// Taken on the first backslash. The bytes from body to p were scanned already and are copied as
// they are; from p on, the text is built piece by piece.
TokenKind string_escape_path(Lexer& L, uint8_t quote, const uint8_t* body, const uint8_t* p) {
  const ByteClass& cls = quote == '"' ? kDoubleQuoteEscapeStop : kSingleQuoteEscapeStop;
  const uint8_t* end = L.source_end;
  size_t so_far = size_t(p - body);
  // Room for twice the text so far, and at least 16 bytes: 5 bytes give 16, 20 bytes give 40.
  StringBuilder sb = StringBuilder::with_capacity(*L.arena, so_far * 2 < 16 ? 16 : so_far * 2);
  sb.append_text(bytes(body, p));
  L.cur = p;
  for (;;) {
    p = scan_until(cls, L.cur, end);
    sb.append_text(bytes(L.cur, p));
    L.cur = p;
    if (p == end) return unterminated_to_end(L);
    uint8_t b = *p;
    if (b == quote) {
      L.cur = p + 1;
      // The decoded text is filed under the token's start and the escaped flag says that it
      // exists. Both are needed, since the token itself has no field for the text.
      record_decoded_text(L.strings, L.token_start, sb.finish());
      L.token_flags |= kTokenFlagEscaped;
      return TokenKind::Str;
    }
    if (b == '\n' || b == '\r') return unterminated_at_break(L, p);
    // 0xEF begins many other characters too, such as U+FF01 (EF BC 81). Those are copied
    // unchanged, and only U+FFFD goes through append_cp.
    if (b == 0xEF) {
      uint32_t len;
      uint32_t cp = decode_utf8(p, end, &len);
      if (cp == 0xFFFD) append_cp(L, sb, cp);
      else sb.append_text(bytes(p, p + len));
      L.cur = p + len;
      continue;
    }
    // Backslash.
    EscapeResult r = decode_escape(L, sb, false);
    if (r == EscapeResult::AtEnd) return unterminated_to_end(L);
    // A bad escape is reported but doesn't end the string; scanning goes on from where
    // decode_escape left the cursor.
    if (r == EscapeResult::Invalid)
      push_error(L, ParseErrorKind::InvalidEscapeSequence, Span{L.offset(p), L.offset()});
  }
}

// Text opened by a backquote gives TemplateHead before `${` and NoSubstitutionTemplate at the
// closing backquote; text resumed after a substitution gives TemplateMiddle and TemplateTail.
TokenKind template_end_kind(bool from_backquote, bool substitution) {
  if (substitution) return from_backquote ? TokenKind::TemplateHead : TokenKind::TemplateMiddle;
  return from_backquote ? TokenKind::NoSubstitutionTemplate : TokenKind::TemplateTail;
}

// Entered at the first backslash or CR, where the cooked text begins to differ from the source.
// Unlike a string, a template may span lines, so LF is copied as text.
TokenKind template_slow_path(Lexer& L, bool from_backquote, const uint8_t* body, const uint8_t* p) {
  const uint8_t* end = L.source_end;
  size_t so_far = size_t(p - body);
  StringBuilder sb = StringBuilder::with_capacity(*L.arena, so_far * 2 < 16 ? 16 : so_far * 2);
  sb.append_text(bytes(body, p));
  bool valid = true;
  L.cur = p;
  auto finish = [&](bool substitution) {
    // An invalid escape leaves an empty text with `valid` false, which keeps it apart from a
    // template whose cooked text really is empty. Nothing is recorded for an unterminated
    // template.
    record_by_start(L.templates, TemplateCooked{L.token_start, valid, valid ? sb.finish() : ArenaStr()});
    L.token_flags |= kTokenFlagEscaped;
    return template_end_kind(from_backquote, substitution);
  };
  for (;;) {
    p = scan_until(kTemplateSlowStop, L.cur, end);
    sb.append_text(bytes(L.cur, p));
    L.cur = p;
    if (p == end) return unterminated_to_end(L);
    switch (*p) {
      case '`':
        L.cur = p + 1;
        return finish(false);
      case '$':
        // Only `${` opens a substitution; a `$` before anything else is text. The bound is tested
        // first because `$` may be the last byte.
        if (p + 1 < end && p[1] == '{') {
          L.cur = p + 2;
          return finish(true);
        }
        sb.push_byte('$');
        L.cur = p + 1;
        break;
      // CR and CR LF both become a single LF in the cooked text.
      case '\r':
        sb.push_byte('\n');
        L.cur = p + 1;
        if (L.cur < end && *L.cur == '\n') ++L.cur;
        break;
      case 0xEF: {
        uint32_t len;
        uint32_t cp = decode_utf8(p, end, &len);
        if (cp == 0xFFFD) append_cp(L, sb, cp);
        else sb.append_text(bytes(p, p + len));
        L.cur = p + len;
        break;
      }
      default: {
        EscapeResult r = decode_escape(L, sb, true);
        if (r == EscapeResult::AtEnd) return unterminated_to_end(L);
        // No error is pushed here, unlike in string_escape_path. Scanning goes on to find the end
        // of the template, and the record carries the verdict.
        if (r == EscapeResult::Invalid) valid = false;
        break;
      }
    }
  }
}

}  // namespace

// The string whose body's first stop byte (or the end) is at p.
[[gnu::always_inline]] inline TokenKind string_from_stop(Lexer& L, uint8_t quote, const uint8_t* body, const uint8_t* p) {
  const uint8_t* end = L.source_end;
  // Must come before the tests below, which read `*p`.
  if (p == end) return unterminated_to_end(L);
  if (*p == quote) {
    L.cur = p + 1;
    return TokenKind::Str;
  }
  if (*p == '\\') return string_escape_path(L, quote, body, p);
  return unterminated_at_break(L, p);
}

// The cursor must be on the opening quote. A string without escapes ends here with no decoded text
// recorded.
TokenWords read_string_token(Lexer& L) {
  const uint8_t quote = *L.cur;
  const uint8_t* body = L.cur + 1;
  const uint8_t* p = quote == '"' ? scan_until_any<'\n', '\r', '\\', '"'>(kDoubleQuoteStop, body, L.source_end)
                                  : scan_until_any<'\n', '\r', '\\', '\''>(kSingleQuoteStop, body, L.source_end);
  return finish_words(L, string_from_stop(L, quote, body, p));
}

#if ZEQ_LEXER_SSSE3
namespace {
// The table needs members with different low nibbles: these have A, D, C and 2, and in the
// single-quote table the quote has 7.
constexpr ssse3::MemberTable kDoubleQuoteMembers = ssse3::member_table('\n', '\r', '\\', '"');
constexpr ssse3::MemberTable kSingleQuoteMembers = ssse3::member_table('\n', '\r', '\\', '\'');
}  // namespace

// Differs from read_string_token in how the first stop is found; both hand that stop to
// string_from_stop, so the rules for ending a string stay in one place.
[[gnu::target("ssse3")]] TokenWords read_string_token_ssse3(Lexer& L) {
  const uint8_t quote = *L.cur;
  const uint8_t* body = L.cur + 1;
  const uint8_t* p = quote == '"' ? ssse3::scan_until_member(kDoubleQuoteMembers, kDoubleQuoteStop, body, L.source_end)
                                  : ssse3::scan_until_member(kSingleQuoteMembers, kSingleQuoteStop, body, L.source_end);
  return finish_words(L, string_from_stop(L, quote, body, p));
}
#endif

// The cursor must be just past the backquote or the `}` that opens this piece. Plain text returns
// from here without a copy.
TokenKind read_template_text(Lexer& L, bool from_backquote) {
  const uint8_t* body = L.cur;
  const uint8_t* end = L.source_end;
  const uint8_t* p = body;
  for (;;) {
    p = scan_until_any<'\r', '$', '\\', '`'>(kTemplateStop, p, end);
    if (p == end) return unterminated_to_end(L);
    switch (*p) {
      case '`':
        L.cur = p + 1;
        return template_end_kind(from_backquote, false);
      case '$':
        if (p + 1 < end && p[1] == '{') {
          L.cur = p + 2;
          return template_end_kind(from_backquote, true);
        }
        ++p;
        break;
      // What remains is a backslash or a CR. The slow path gets body as well as p, so the text
      // already passed is copied rather than scanned again.
      default:
        return template_slow_path(L, from_backquote, body, p);
    }
  }
}

TokenKind handle_template(Lexer& L) {
  ++L.cur;
  return read_template_text(L, true);
}

}  // namespace lex

void read_template_continuation(Lexer& L, Token& current) {
  ZEQ_ASSERT(current.start < L.source_length(), "template continuation outside the source");
  // Goes back to the token's start and steps over its one-byte `}`, so whatever was read after
  // that brace is read again as template text.
  L.cur = L.source_start + current.start + 1;
  L.token_start = current.start;
  L.token_flags = 0;
  TokenKind kind = read_template_text(L, false);
  current = finish_token(L, kind);
}

// A record exists only for a template piece that took the slow path. For the others the cooked
// text is the source text.
const TemplateCooked* template_cooked(const Lexer& L, uint32_t token_start) {
  return find_by_start(L.templates, token_start);
}

}  // namespace zeq
