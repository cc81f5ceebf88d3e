// Tokens the grammar asks for by context: regular-expression literals and JSX tokens.
#include "parser/lexer/lexer_internal.h"

namespace zeq {

using namespace lex;

namespace {

// Besides `<` and `{`, which end a text run normally, the set holds `>` and `}`: read_jsx_child
// has to halt on them to report them.
constexpr ByteClass kJsxTextStop = make_class([](int c) { return c == '<' || c == '>' || c == '{' || c == '}'; });
// Bytes of 0x80 or more count as stops too, so that read_jsx_identifier can decode the whole
// character and ask whether it continues a name.
constexpr ByteClass kJsxNameStop = make_class([](int c) { return !(ascii_id_part(c) || c == '-'); });

// Each flag letter has a bit of its own, and 0 stands for a letter that is no flag; read_regexp
// relies on both to tell unknown flags from repeated ones.
constexpr uint8_t regexp_flag_bit(uint8_t c) {
  switch (c) {
    case 'g':
      return kRegExpGlobal;
    case 'i':
      return kRegExpIgnoreCase;
    case 'm':
      return kRegExpMultiline;
    case 's':
      return kRegExpDotAll;
    case 'u':
      return kRegExpUnicode;
    case 'y':
      return kRegExpSticky;
    case 'd':
      return kRegExpIndices;
    case 'v':
      return kRegExpUnicodeSets;
    default:
      return 0;
  }
}

// Reads `*p` at once, so p must be before end. The three-byte form is U+2028 or U+2029 in UTF-8.
inline bool is_line_terminator_at(const uint8_t* p, const uint8_t* end) {
  if (*p == '\n' || *p == '\r') return true;
  return end - p >= 3 && p[0] == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9);
}

}  // namespace

// Scans again from the slash itself rather than from the end of the token: for `/=a/` the current
// token is SlashEq, yet its `=` is the first character of the pattern.
RegExpToken read_regexp(Lexer& L, Token& current) {
  ZEQ_ASSERT(current.kind == TokenKind::Slash || current.kind == TokenKind::SlashEq, "regexp re-read off a slash");
  const uint8_t* end = L.source_end;
  const uint8_t* start = L.source_start + current.start;
  L.token_start = current.start;
  L.token_flags = current.is_on_new_line ? kTokenFlagNewLine : 0;
  const uint8_t* p = start + 1;
  bool in_class = false;
  // Stays null unless an unescaped `/` outside a class is met, which is how the code below knows
  // an unterminated literal.
  const uint8_t* body_end = nullptr;
  while (p < end && !is_line_terminator_at(p, end)) {
    uint8_t b = *p;
    if (b == '\\') {
      ++p;
      // A backslash can't carry the literal over a line break, so this leaves the loop with
      // body_end still null.
      if (p == end || is_line_terminator_at(p, end)) break;
      // The escaped character is skipped whole, so `\/` doesn't close the literal and `\[` doesn't
      // open a class.
      uint32_t len;
      decode_utf8(p, end, &len);
      p += len;
      continue;
    }
    // In `/[/]/` the `[` sets in_class, the second slash is passed over, `]` clears it and the
    // last slash ends the body, giving the pattern `[/]`.
    if (b == '/' && !in_class) {
      body_end = p;
      break;
    }
    if (b == '[') in_class = true;
    else if (b == ']') in_class = false;
    uint32_t len;
    decode_utf8(p, end, &len);
    p += len;
  }
  RegExpToken out;
  if (body_end == nullptr) {
    push_error(L, ParseErrorKind::UnterminatedRegExp, Span{current.start, L.offset(p)});
    out.pattern = std::string_view(reinterpret_cast<const char*>(start + 1), size_t(p - start - 1));
    // The error and the pattern stop at p, but the cursor goes to the end of the source, so the
    // remainder isn't read as tokens.
    L.cur = end;
  } else {
    out.pattern = std::string_view(reinterpret_cast<const char*>(start + 1), size_t(body_end - start - 1));
    const uint8_t* flags_start = body_end + 1;
    const uint8_t* f = flags_start;
    // Takes the whole run of name bytes, good or bad. For `/a/gg` the second `g` finds its bit
    // already set and is reported, while flags_text still reads `gg`.
    while (f < end && ascii_id_part(*f)) {
      uint8_t bit = regexp_flag_bit(*f);
      Span span{L.offset(f), L.offset(f) + 1};
      if (bit == 0) push_error(L, ParseErrorKind::RegExpUnexpectedFlag, span, source_slice(f, 1));
      else if (out.flags & bit) push_error(L, ParseErrorKind::RegExpDuplicatedFlag, span, source_slice(f, 1));
      else out.flags |= bit;
      ++f;
    }
    out.flags_text = std::string_view(reinterpret_cast<const char*>(flags_start), size_t(f - flags_start));
    L.cur = f;
  }
  current = finish_token(L, TokenKind::RegExp);
  return out;
}

// Starts at the cursor without skipping trivia, because white space between JSX tags belongs to
// the text.
Token read_jsx_child(Lexer& L) {
  L.token_start = L.offset();
  L.token_flags = 0;
  const uint8_t* end = L.source_end;
  if (L.cur == end) return finish_token(L, TokenKind::Eof);
  if (*L.cur == '<') {
    ++L.cur;
    return finish_token(L, TokenKind::LAngle);
  }
  if (*L.cur == '{') {
    ++L.cur;
    return finish_token(L, TokenKind::LCurly);
  }
  const uint8_t* p = scan_until_any<'<', '>', '{', '}'>(kJsxTextStop, L.cur, end);
  L.cur = p;
  if (p == end) return finish_token(L, TokenKind::Eof);
  // The run can't be empty here: a `<` or `{` at the first byte has already returned as its own
  // token.
  if (*p == '<' || *p == '{') return finish_token(L, TokenKind::JSXText);
  // A bare `>` or `}` is reported with an empty span at its position, and Eof is returned in place
  // of the text before it.
  uint32_t at = L.offset(p);
  bool gt = *p == '>';
  L.errors.push(parse_error(ParseErrorKind::UnexpectedJsxCharacter, Span{at, at}, gt ? ">" : "}", gt ? "gt" : "rbrace"));
  return finish_token(L, TokenKind::Eof);
}

namespace lex {

// The cursor must be on the opening quote. A backslash has no meaning here and line breaks are
// allowed, so the next byte equal to that quote ends the string.
TokenKind read_jsx_attribute_string(Lexer& L) {
  const uint8_t* end = L.source_end;
  const uint8_t* c = L.cur;
  const uint8_t* p = c + 1;
  while (p < end && *p != *c) ++p;
  if (p == end) {
    push_error(L, ParseErrorKind::UnterminatedString, Span{L.token_start, L.source_length()});
    L.cur = end;
    return TokenKind::Eof;
  }
  L.cur = p + 1;
  return TokenKind::Str;
}

}  // namespace lex

Token read_jsx_attribute_value(Lexer& L) {
  // Pure and no-side-effects comments seen earlier are dropped, so they can't be bound to
  // something after this value.
  L.trivia.pending_pure = CommentRange{};
  L.trivia.pending_no_side_effects = CommentRange{};
  return token_from_words(next_attribute_value_after_trivia(L));
}

// Widens an identifier already read to a JSX name with dashes: for `foo-bar` the token ends at 3,
// the byte there is `-`, and the end moves to 7. Without a dash the token is left as it was.
void read_jsx_identifier(Lexer& L, Token& current) {
  const uint8_t* end = L.source_end;
  L.cur = L.source_start + current.end;
  if (L.cur == end || *L.cur != '-') return;
  for (;;) {
    L.cur = scan_until(kJsxNameStop, L.cur, end);
    if (L.cur == end || *L.cur < 0x80) break;
    uint32_t len;
    uint32_t cp = decode_utf8(L.cur, end, &len);
    if (!cp_id_continue(cp)) break;
    L.cur += len;
  }
  current.end = L.offset();
  current.kind = TokenKind::Ident;
  // Comments that trail are attached to the end of previous_token, so it has to carry the widened
  // end.
  L.trivia.previous_token = current;
}

}  // namespace zeq
