// Lexer core: the byte-handler table, the next-token loop, punctuators, whitespace, line
// breaks, re-reads of `<` and `>`, lookahead and rewind.
#include "parser/lexer/lexer.h"

#include <cstring>

#include "parser/lexer/lexer_internal.h"

namespace zeq {

using namespace lex;

namespace lex {

namespace {

// Compares the number of bytes left with `ahead` before reading, so nothing at or past the source
// end is read. `ahead` counts from the cursor: with two bytes left, 1 can match and 2 gives false.
inline bool next_is(const Lexer& L, uint32_t ahead, uint8_t c) {
  return uint32_t(L.source_end - L.cur) > ahead && L.cur[ahead] == c;
}

inline TokenKind one_byte(Lexer& L, TokenKind k) {
  ++L.cur;
  return k;
}

// Returns `Undetermined` and not `Skip`, so the bad character comes out as a token of its own and
// the loop stops on it.
TokenKind handle_invalid_byte(Lexer& L) {
  L.cur += invalid_character_at(L, L.cur);
  return TokenKind::Undetermined;
}

// Fills the table slots that no byte should select, so the source has to be well-formed UTF-8 and
// the cursor has to stand on the first byte of a character.
TokenKind handle_unreachable(Lexer&) { fatal("internal error: entered unreachable code"); }

// Spaces and tabs have no other effect, so a whole run is stepped over at once.
TokenKind handle_space(Lexer& L) {
  // Starts one byte on, because the dispatch has already shown the first byte to be a space or a
  // tab.
  const uint8_t* p = L.cur + 1;
  while (p < L.source_end && (*p == ' ' || *p == '\t')) ++p;
  L.cur = p;
  return TokenKind::Skip;
}

TokenKind handle_vt_ff(Lexer& L) {
  record_irregular_whitespace(L, L.offset(), 1);
  ++L.cur;
  return TokenKind::Skip;
}

TokenKind handle_line_break(Lexer& L) {
  ++L.cur;
  on_line_break(L);
  skip_after_break(L);
  return TokenKind::Skip;
}

// U+2028 and U+2029 are left out on purpose: `handle_unicode` tests them apart, since they also
// end a line.
constexpr bool is_irregular_whitespace_cp(uint32_t cp) {
  switch (cp) {
    case 0x0B:
    case 0x0C:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200B;
  }
}

TokenKind handle_unicode(Lexer& L) {
  uint32_t len;
  uint32_t cp = decode_utf8(L.cur, L.source_end, &len);
  // A replacement character makes the whole source count as binary. The error gets an empty span
  // at the character, and the cursor jumps to the source end so that later reads give `Eof` too.
  if (cp == 0xFFFD) {
    push_error(L, ParseErrorKind::BinaryFile, Span{L.offset(), L.offset()});
    L.cur = L.source_end;
    return TokenKind::Eof;
  }
  if (cp_id_start(cp)) return identifier_from_unicode_start(L, len);
  if (is_irregular_whitespace_cp(cp)) {
    record_irregular_whitespace(L, L.offset(), len);
    L.cur += len;
    return TokenKind::Skip;
  }
  // These two separators are both irregular whitespace and line breaks, so they take both paths.
  // The span is recorded before the cursor moves, because `offset()` is its start.
  if (cp == 0x2028 || cp == 0x2029) {
    record_irregular_whitespace(L, L.offset(), len);
    L.cur += len;
    on_line_break(L);
    skip_after_break(L);
    return TokenKind::Skip;
  }
  L.cur += invalid_character_at(L, L.cur);
  return TokenKind::Undetermined;
}

// Takes the longest operator that fits, as the handlers below do. For `&&=`, byte 1 is `&` and
// byte 2 is `=`, so the cursor moves by 3; for `&&` at the very end of the source, the look at
// byte 2 is false and the result is `Amp2`.
TokenKind handle_amp(Lexer& L) {
  if (next_is(L, 1, '=')) return L.cur += 2, TokenKind::AmpEq;
  if (next_is(L, 1, '&')) {
    if (next_is(L, 2, '=')) return L.cur += 3, TokenKind::Amp2Eq;
    return L.cur += 2, TokenKind::Amp2;
  }
  return one_byte(L, TokenKind::Amp);
}

TokenKind handle_star(Lexer& L) {
  if (next_is(L, 1, '=')) return L.cur += 2, TokenKind::StarEq;
  if (next_is(L, 1, '*')) {
    if (next_is(L, 2, '=')) return L.cur += 3, TokenKind::Star2Eq;
    return L.cur += 2, TokenKind::Star2;
  }
  return one_byte(L, TokenKind::Star);
}

TokenKind handle_pipe(Lexer& L) {
  if (next_is(L, 1, '=')) return L.cur += 2, TokenKind::PipeEq;
  if (next_is(L, 1, '|')) {
    if (next_is(L, 2, '=')) return L.cur += 3, TokenKind::Pipe2Eq;
    return L.cur += 2, TokenKind::Pipe2;
  }
  return one_byte(L, TokenKind::Pipe);
}

TokenKind handle_eq(Lexer& L) {
  if (next_is(L, 1, '>')) return L.cur += 2, TokenKind::Arrow;
  if (next_is(L, 1, '=')) {
    if (next_is(L, 2, '=')) return L.cur += 3, TokenKind::Eq3;
    return L.cur += 2, TokenKind::Eq2;
  }
  return one_byte(L, TokenKind::Eq);
}

// `!=` gives `Neq` and `!==` gives `Neq2`, whereas in `handle_eq` above `==` gives `Eq2` and `===`
// gives `Eq3`.
TokenKind handle_bang(Lexer& L) {
  if (next_is(L, 1, '=')) {
    if (next_is(L, 2, '=')) return L.cur += 3, TokenKind::Neq2;
    return L.cur += 2, TokenKind::Neq;
  }
  return one_byte(L, TokenKind::Bang);
}

TokenKind handle_plus(Lexer& L) {
  if (next_is(L, 1, '=')) return L.cur += 2, TokenKind::PlusEq;
  if (next_is(L, 1, '+')) return L.cur += 2, TokenKind::Plus2;
  return one_byte(L, TokenKind::Plus);
}

// The token being built starts a line: a line break precedes it, or no token precedes it at all
// (the start of the source is the start of a line).
inline bool at_line_start(const Lexer& L) {
  const Token& prev = L.trivia.previous_token;
  // The kind alone does not settle it, since an invalid byte also yields `Undetermined`; the end
  // of 0 marks the initial value that no token has replaced yet.
  bool first_token = prev.kind == TokenKind::Undetermined && prev.end == 0;
  return (L.token_flags & kTokenFlagNewLine) != 0 || first_token;
}

// HTML-like comments by module kind; returns true when one was read (kind in *out).
bool html_comment(Lexer& L, uint32_t len, CommentKind kind, TokenKind* out) {
  // Taken before the cursor moves, since both the error span and the comment begin at the opening
  // characters. When the function returns false it has moved and recorded nothing and `*out` is
  // unset, so the caller must go on and read an operator.
  uint32_t start = L.offset();
  switch (L.source_type.module_kind) {
    case ModuleKind::Module:
      // In a module `-->` is never a comment, and `<!--` is one only at the start of a line, where
      // it is still read as a comment but with an error.
      if (kind == CommentKind::HtmlClose || !at_line_start(L)) return false;
      push_error(L, ParseErrorKind::HtmlCommentInModule, Span{start, start + len});
      break;
    case ModuleKind::Unambiguous:
      // The text is read as a comment here too, but its error goes to the deferred list and so
      // stays apart from the ordinary errors.
      push_deferred_error(L, ParseErrorKind::HtmlCommentInModule, Span{start, start + len});
      break;
    case ModuleKind::Script:
    case ModuleKind::CommonJs:
      break;
  }
  L.cur += len;
  *out = read_line_comment(L, start, kind);
  return true;
}

TokenKind handle_minus(Lexer& L) {
  if (next_is(L, 1, '=')) return L.cur += 2, TokenKind::MinusEq;
  if (next_is(L, 1, '-')) {
    TokenKind k;
    // The line-start test holds for every module kind: in `x-->0` it fails, so `--` is read here
    // and `>` becomes the next token.
    if (next_is(L, 2, '>') && at_line_start(L) && html_comment(L, 3, CommentKind::HtmlClose, &k)) return k;
    return L.cur += 2, TokenKind::Minus2;
  }
  return one_byte(L, TokenKind::Minus);
}

// Reads greedily, so `<<` and `<=` come out whole even where the grammar wants a single `<`;
// `relex_left_angle` then cuts them back.
TokenKind handle_lt(Lexer& L) {
  if (next_is(L, 1, '<')) {
    if (next_is(L, 2, '=')) return L.cur += 3, TokenKind::ShiftLeftEq;
    return L.cur += 2, TokenKind::ShiftLeft;
  }
  if (next_is(L, 1, '=')) return L.cur += 2, TokenKind::LtEq;
  if (next_is(L, 1, '!') && next_is(L, 2, '-') && next_is(L, 3, '-')) {
    TokenKind k;
    // When the comment is refused, control falls through to a plain `<`, and the `!` and `--`
    // after it are read as separate tokens.
    if (html_comment(L, 4, CommentKind::HtmlOpen, &k)) return k;
  }
  return one_byte(L, TokenKind::LAngle);
}

// Takes one byte whatever follows, so that the `>>` ending nested type arguments is two closing
// tokens. `relex_right_angle` joins the longer operators when the grammar asks for one.
TokenKind handle_gt(Lexer& L) { return one_byte(L, TokenKind::RAngle); }

TokenKind handle_question(Lexer& L) {
  if (next_is(L, 1, '?')) {
    if (next_is(L, 2, '=')) return L.cur += 3, TokenKind::Question2Eq;
    return L.cur += 2, TokenKind::Question2;
  }
  if (next_is(L, 1, '.')) {
    // In `a?.5:1` the dot belongs to the number, so only `?` is taken and the next read finds
    // `.5`. Without this test the conditional would be read as optional chaining.
    if (uint32_t(L.source_end - L.cur) > 2 && is_digit(L.cur[2])) return one_byte(L, TokenKind::Question);
    return L.cur += 2, TokenKind::QuestionDot;
  }
  return one_byte(L, TokenKind::Question);
}

TokenKind handle_percent(Lexer& L) {
  if (next_is(L, 1, '=')) return L.cur += 2, TokenKind::PercentEq;
  return one_byte(L, TokenKind::Percent);
}

TokenKind handle_caret(Lexer& L) {
  if (next_is(L, 1, '=')) return L.cur += 2, TokenKind::CaretEq;
  return one_byte(L, TokenKind::Caret);
}

// Steps over the dot so that `read_fraction` begins on the first digit; `token_start` still points
// at the dot, which keeps it in the token.
[[gnu::noinline]] TokenWords read_fraction_after_dot(Lexer& L) {
  L.cur += 1;
  return finish_words(L, read_fraction(L));
}

// `...`, a number such as `.5`, else `.`, which mostly comes before a name.
TokenWords read_dot_token(Lexer& L) {
  const uint8_t* p = L.cur;
  const ptrdiff_t left = L.source_end - p;
  if (left > 1) {
    if (is_digit(p[1])) return read_fraction_after_dot(L);
    // Only three dots in a row make `Dot3`. For `..` the test fails and each dot becomes its own
    // `Dot` token.
    if (p[1] == '.' && left > 2 && p[2] == '.') {
      L.cur = p + 3;
      return finish_words(L, TokenKind::Dot3);
    }
  }
  L.cur = p + 1;
  return finish_words(L, TokenKind::Dot);
}

template <TokenKind Kind>
TokenWords read_single_byte_token(Lexer& L) {
  ++L.cur;
  return finish_words(L, Kind);
}

// `Read` must not return `Skip` here, because its result is finished as a token without a test.
// Handlers that can skip are wrapped by `read_token_or_trivia_with` instead.
template <TokenKind (*Read)(Lexer&)>
TokenWords read_token_with(Lexer& L) {
  return finish_words(L, Read(L));
}

// Bytes that may start whitespace or a comment instead of a token.
constexpr bool may_start_trivia(int b) {
  switch (b) {
    case ' ':
    case '\t':
    case 0x0B:
    case 0x0C:
    case '\n':
    case '\r':
    case '/':
    case '-':  // `-->`
    case '<':  // `<!--`
      return true;
    default:
      // This range holds every lead byte of a multi-byte character, so a name starting with `é`
      // (lead byte 0xC3) also takes this route; `handle_unicode` tells names and spaces apart.
      return b >= 0xC2 && b <= 0xF4;  // Unicode spaces and line breaks
  }
}

constexpr std::array<bool, 256> make_trivia_starts() {
  std::array<bool, 256> t{};
  for (int b = 0; b < 256; ++b) t[size_t(b)] = may_start_trivia(b);
  return t;
}
// Must agree with `kTriviaHandlers`: a byte marked true here without a handler of its own there
// would end in `handle_unreachable`.
constexpr std::array<bool, 256> kMayStartTrivia = make_trivia_starts();

// The loop's handlers for those bytes: each reads the whitespace or comment (`Skip`) or the token.
constexpr std::array<ByteHandler, 256> make_trivia_handlers() {
  std::array<ByteHandler, 256> t{};
  for (int b = 0; b < 256; ++b) t[size_t(b)] = b >= 0xC2 && b <= 0xF4 ? handle_unicode : handle_unreachable;
  t['\t'] = handle_space;
  t[' '] = handle_space;
  t[0x0B] = handle_vt_ff;
  t[0x0C] = handle_vt_ff;
  t['\n'] = handle_line_break;
  t['\r'] = handle_line_break;
  t['/'] = handle_slash;
  t['-'] = handle_minus;
  t['<'] = handle_lt;
  return t;
}
constexpr std::array<ByteHandler, 256> kTriviaHandlers = make_trivia_handlers();

// Their table entries: after whitespace or a comment the general loop goes on.
template <TokenKind (*Read)(Lexer&)>
TokenWords read_token_or_trivia_with(Lexer& L) {
  TokenKind kind = Read(L);
  // Going on in the loop and not through the token table keeps a long run of comments and breaks
  // from nesting one call per item.
  if (kind == TokenKind::Skip) return next_token_after_trivia(L);
  return finish_words(L, kind);
}

// The entries whose scanners differ between the tables.
struct ScannerReaders {
  TokenReader keyword_letter;
  TokenReader identifier_plain;
  TokenReader string;
  TokenReader line_break;
};

// The entries of the bytes that may start whitespace or a comment: each goes on to the loop after
// one.
constexpr TokenReader trivia_or_token_reader(int b, const ScannerReaders& r) {
  switch (b) {
    case ' ':
    case '\t':
      return read_token_or_trivia_with<handle_space>;
    case 0x0B:
    case 0x0C:
      return read_token_or_trivia_with<handle_vt_ff>;
    case '\n':
    case '\r':
      return r.line_break;
    case '/':
      return read_slash_token;
    case '-':
      return read_token_or_trivia_with<handle_minus>;
    case '<':
      return read_token_or_trivia_with<handle_lt>;
    default:
      // Only the bytes 0xC2 to 0xF4 get here, because the caller asks `may_start_trivia` first.
      return read_token_or_trivia_with<handle_unicode>;
  }
}

constexpr std::array<TokenReader, 256> make_token_readers(const ScannerReaders& readers) {
  std::array<TokenReader, 256> t{};
  for (int b = 0; b < 256; ++b) {
    // The fallback for ASCII bytes that nothing below claims, such as most control characters. The
    // ranges are filled first and the single bytes then overwrite their slots, so the order of
    // these steps matters.
    TokenReader r = read_token_with<handle_invalid_byte>;
    // The last loop replaces the slots 0xC2 to 0xF4. Those left, 0x80 to 0xC1 and 0xF5 to 0xFF,
    // cannot begin a character in well-formed UTF-8.
    if (b >= 0x80) r = read_token_with<handle_unreachable>;
    else if (b >= 'a' && b <= 'z') r = readers.keyword_letter;  // every keyword is lowercase
    else if (ascii_id_start(b)) r = readers.identifier_plain;
    else if (b >= '1' && b <= '9') r = read_decimal_token;
    t[size_t(b)] = r;
  }
  t['\\'] = read_token_with<handle_identifier_escape_start>;
  t['#'] = read_token_with<handle_private_name>;
  t['0'] = read_zero_token;
  t['"'] = readers.string;
  t['\''] = readers.string;
  t['`'] = read_token_with<handle_template>;
  t['.'] = read_dot_token;
  t['='] = read_token_with<handle_eq>;
  t['&'] = read_token_with<handle_amp>;
  t['*'] = read_token_with<handle_star>;
  t['|'] = read_token_with<handle_pipe>;
  t['!'] = read_token_with<handle_bang>;
  t['+'] = read_token_with<handle_plus>;
  t['>'] = read_token_with<handle_gt>;
  t['?'] = read_token_with<handle_question>;
  t['%'] = read_token_with<handle_percent>;
  t['^'] = read_token_with<handle_caret>;
  t['('] = read_single_byte_token<TokenKind::LParen>;
  t[')'] = read_single_byte_token<TokenKind::RParen>;
  t['['] = read_single_byte_token<TokenKind::LBrack>;
  t[']'] = read_single_byte_token<TokenKind::RBrack>;
  t['{'] = read_single_byte_token<TokenKind::LCurly>;
  t['}'] = read_single_byte_token<TokenKind::RCurly>;
  t[':'] = read_single_byte_token<TokenKind::Colon>;
  t[';'] = read_single_byte_token<TokenKind::Semicolon>;
  t[','] = read_single_byte_token<TokenKind::Comma>;
  t['~'] = read_single_byte_token<TokenKind::Tilde>;
  t['@'] = read_single_byte_token<TokenKind::At>;
  // Last, so that no other entry takes their place.
  for (int b = 0; b < 256; ++b)
    if (may_start_trivia(b)) t[size_t(b)] = trivia_or_token_reader(b, readers);
  return t;
}

TokenWords read_line_break_token(Lexer& L);
#if ZEQ_LEXER_SSSE3
TokenWords read_line_break_token_ssse3(Lexer& L);
#endif

constexpr std::array<TokenReader, 256> kTokenReaders = make_token_readers(
    {read_keyword_letter_token, read_identifier_plain_token, read_string_token, read_line_break_token});
#if ZEQ_LEXER_SSSE3
constexpr std::array<TokenReader, 256> kTokenReadersSsse3 =
    make_token_readers({read_keyword_letter_token_ssse3, read_identifier_plain_token_ssse3, read_string_token_ssse3,
                        read_line_break_token_ssse3});
#endif

// The token at the cursor, read by the entry of its first byte. The loop and the line-break
// entry come here only with a byte that cannot start whitespace or a comment, whose entry never
// comes back to the loop: the nesting stays bounded even where calls are not turned into jumps.
[[gnu::always_inline]] inline TokenWords read_token_at(Lexer& L, const uint8_t* c) {
  // The entries do not set the start themselves, so it has to be stored before the jump. They read
  // from `L.cur`, which must already equal `c`, and `c` must lie before the source end because its
  // byte is the table index.
  L.token_start = L.offset(c);
  return L.token_readers[*c](L);
}

// A line break after a comment that waits to be attached, which learns of it. Kept apart, so that
// the common entries below make no call of their own: their last reads stay jumps.
[[gnu::noinline]] TokenWords read_line_break_after_comment(Lexer& L) {
  ++L.cur;
  on_line_break(L);
  skip_after_break(L);
  return next_token_after_trivia(L);
}

// After a line break and the indentation that follows it, the token that mostly follows is read
// at once. The two entries below are written out in full: with their common tail in an inlined
// helper, the compiler turns the last read into a call that returns through the stack.
TokenWords read_line_break_token(Lexer& L) {
  if (L.token_flags & kLexerCommentsToAttach) [[unlikely]]
    return read_line_break_after_comment(L);
  on_line_break(L);
  // The added 1 steps over the break itself, so the search for the next token begins with the
  // indentation.
  const uint8_t* c = skip_blanks(L.cur + 1, L.source_end);
  L.cur = c;
  // The end test comes first because `*c` may not be read there. In `\n  // x` the skip stops on
  // `/`, which may start a comment, so the loop takes over from that byte.
  if (c == L.source_end || kMayStartTrivia[*c]) [[unlikely]]
    return next_token_after_trivia(L);
  return read_token_at(L, c);
}

#if ZEQ_LEXER_SSSE3
// Built for SSSE3, so it may be reached only through `kTokenReadersSsse3`, which `lexer_init`
// installs after asking the processor. On a machine without these instructions it would fault.
[[gnu::target("ssse3")]] TokenWords read_line_break_token_ssse3(Lexer& L) {
  if (L.token_flags & kLexerCommentsToAttach) [[unlikely]]
    return read_line_break_after_comment(L);
  on_line_break(L);
  const uint8_t* c = ssse3::skip_blanks(L.cur + 1, L.source_end);
  L.cur = c;
  if (c == L.source_end || kMayStartTrivia[*c]) [[unlikely]]
    return next_token_after_trivia(L);
  return read_token_at(L, c);
}
#endif

}  // namespace

void record_irregular_whitespace(Lexer& L, uint32_t start, uint32_t len) {
  auto& list = L.trivia.irregular_whitespaces;
  // The list is kept in rising order of start, which makes the last entry enough to spot a repeat.
  // With 40 as the last start, a rewind to 30 that meets 40 again adds nothing, while a new one at
  // 52 is pushed.
  if (list.size() > 0 && list.back().start >= start) return;  // a rewound lexer reads it again
  list.push(Span{start, start + len});
}

Token finish_token(Lexer& L, TokenKind kind) { return token_from_words(finish_words(L, kind)); }

[[gnu::noinline]] TokenWords finish_words_attaching(Lexer& L, TokenKind kind) {
  const Token& prev = L.trivia.previous_token;
  // Attaching comes before finishing because it needs the end and kind of the token before the
  // comments, and finishing puts the new token in that place.
  attach_pending(L, prev.end, prev.kind, L.token_start, kind);
  return finish_words(L, kind);
}

namespace {

// Each pass either steps over one piece of whitespace or one comment, or returns a token. With
// `AttributeValue` set, only quoted text is treated differently.
template <bool AttributeValue>
TokenWords read_after_trivia(Lexer& L) {
  const uint8_t* end = L.source_end;
  for (;;) {
    const uint8_t* c = L.cur;
    if (c == end) [[unlikely]] {
      // The start is moved to the source end so that `Eof` does not keep the start of whitespace
      // or a comment just skipped.
      L.token_start = L.offset(end);
      return finish_words(L, TokenKind::Eof);
    }
    uint8_t b = *c;
    // Tested before the table is used, because the table's string entry would treat a backslash as
    // an escape, and JSX attribute strings have none.
    if (AttributeValue && (b == '"' || b == '\'')) {
      L.token_start = L.offset(c);
      return finish_words(L, read_jsx_attribute_string(L));
    }
    if (b == ' ') {
      L.cur = c + 1;
      continue;
    }
    if (!kMayStartTrivia[b]) return read_token_at(L, c);
    // Set even though the bytes may turn out to be a comment: `-`, `<`, `/` and the Unicode lead
    // bytes can also yield a token, which is finished with this start.
    L.token_start = L.offset(c);
    TokenKind kind = kTriviaHandlers[b](L);
    if (kind != TokenKind::Skip) return finish_words(L, kind);
  }
}

}  // namespace

TokenWords next_token_after_trivia(Lexer& L) { return read_after_trivia<false>(L); }
TokenWords next_attribute_value_after_trivia(Lexer& L) { return read_after_trivia<true>(L); }

}  // namespace lex

// Keeps pointers into `source` and to `arena` without copying either, so both must outlive the
// lexer.
void lexer_init(Lexer& L, Arena& arena, std::string_view source, SourceType source_type, LexerScanners scanners) {
  L.source_start = reinterpret_cast<const uint8_t*>(source.data());
  L.source_end = L.source_start + source.size();
  L.cur = L.source_start;
  L.token_start = 0;
  L.token_flags = 0;
  L.errors = LexErrorList(arena);
  L.deferred_errors = LexErrorList(arena);
  // Resets the whole builder, including the two line-break flags that start as true. It has to
  // come before the next two lines, since it would otherwise replace their arena-backed lists with
  // empty defaults.
  L.trivia = TriviaBuilder{};
  L.trivia.comments = ArenaVec<Comment>(arena);
  L.trivia.irregular_whitespaces = ArenaVec<Span>(arena);
  L.strings = ArenaVec<DecodedText>(arena);
  L.templates = ArenaVec<TemplateCooked>(arena);
  L.source_type = source_type;
  L.arena = &arena;
  // The baseline readers and search are installed first, so the pointers are valid whatever the
  // processor offers. The two upgrades below are tested separately, as a machine can have SSSE3
  // without AVX2.
  L.token_readers = kTokenReaders.data();
  L.find_comment_close = find_block_comment_close;
#if ZEQ_LEXER_SSSE3
  // The processor's features are read by the runtime before any code of ours runs.
  if (scanners == LexerScanners::Best && __builtin_cpu_supports("ssse3")) L.token_readers = kTokenReadersSsse3.data();
  if (scanners == LexerScanners::Best && __builtin_cpu_supports("avx2")) L.find_comment_close = find_block_comment_close_avx2;
#else
  (void)scanners;
#endif
}

TokenWords next_token_words(Lexer& L) {
  // Emptied for each token, so that an annotation comment read before an earlier token cannot be
  // taken for this one.
  L.trivia.pending_pure = CommentRange{};
  L.trivia.pending_no_side_effects = CommentRange{};
  // Most tokens follow another directly or after one space: that case reaches the token's table
  // entry without a loop.
  const uint8_t* c = L.cur;
  const uint8_t* end = L.source_end;
  if (c == end) [[unlikely]]
    return next_token_after_trivia(L);
  // Only one space is handled here. In `a  b` the second space selects its own table entry, which
  // skips the rest of the run and goes on in the loop.
  if (*c == ' ') {
    ++c;
    // Stored before either exit below, since both the loop and the table entries continue from
    // `L.cur` and not from `c`.
    L.cur = c;
    if (c == end) [[unlikely]]
      return next_token_after_trivia(L);
  }
  return read_token_at(L, c);
}

Token next_token(Lexer& L) { return token_from_words(next_token_words(L)); }

// By default an error list is saved as a length only, which is enough while the list just grows.
// If it may be emptied in between, as `take_lexer_errors` does, truncating cannot bring the
// records back and the caller needs `whole_list`.
LexerSnapshot lexer_snapshot(const Lexer& L, bool whole_list) {
  auto save = [&](const LexErrorList& list) {
    LexErrorState s;
    // An empty list keeps the form `Empty` in both modes, and restoring it simply clears the list.
    if (list.size() == 0) return s;
    s.count = list.size();
    if (!whole_list) {
      s.form = ErrorStateForm::Count;
      return s;
    }
    s.form = ErrorStateForm::WholeList;
    // The copy gets its own storage in the arena, so later changes to the live list do not reach
    // the snapshot.
    s.list = LexErrorList::with_capacity(*L.arena, list.size());
    for (const ParseErrorRecord& r : list) s.list.push(r);
    return s;
  };
  LexerSnapshot snap;
  snap.cursor = L.offset();
  snap.errors = save(L.errors);
  snap.deferred_errors = save(L.deferred_errors);
  snap.pending_pure = L.trivia.pending_pure;
  snap.pending_no_side_effects = L.trivia.pending_no_side_effects;
  return snap;
}

void restore_lexer(Lexer& L, const LexerSnapshot& snap) {
  auto restore = [&](LexErrorList& list, const LexErrorState& s) {
    switch (s.form) {
      case ErrorStateForm::Empty:
        list.clear();
        break;
      case ErrorStateForm::Count:
        list.truncate(s.count);
        break;
      case ErrorStateForm::WholeList:
        list.clear();
        // The records are copied and the snapshot is left as it was, so the same snapshot can be
        // restored more than once.
        for (const ParseErrorRecord& r : s.list) list.push(r);
        break;
    }
  };
  restore(L.errors, snap.errors);
  restore(L.deferred_errors, snap.deferred_errors);
  // Checked before the offset becomes a pointer; the source length itself is allowed and means
  // that the next token is `Eof`.
  ZEQ_ASSERT(snap.cursor <= L.source_length(), "snapshot cursor outside the source");
  L.cur = L.source_start + snap.cursor;
  L.trivia.pending_pure = snap.pending_pure;
  L.trivia.pending_no_side_effects = snap.pending_no_side_effects;
  // Whatever was gathered for a token in progress belongs to the abandoned position, so a flag
  // such as the new-line one must not carry over to the next token.
  L.token_start = 0;
  L.token_flags = 0;
}

// The rewind also cuts the error lists back to their marked lengths. An error met while peeking is
// therefore recorded once, when the token is read for real.
Token peek_token(Lexer& L) {
  const LexerMark mark = lexer_mark(L);
  Token t = next_token(L);
  lexer_rewind(L, mark);
  return t;
}

void lexer_move_to_end(Lexer& L) { L.cur = L.source_end; }

void take_lexer_errors(LexErrorList& list, ParseErrorList& out) {
  for (const ParseErrorRecord& r : list) out.push(r);
  list.clear();
}

// The cursor must still stand right after `current`. For `<<=` at offset 10 the cursor is 13 and
// `back` is 2, so the cursor becomes 11 and the token covers 10 to 11. The result is also true for
// a token that was a plain `<` from the start.
bool relex_left_angle(Lexer& L, Token& current) {
  uint32_t back = 0;
  if (current.kind == TokenKind::LtEq || current.kind == TokenKind::ShiftLeft) back = 1;
  else if (current.kind == TokenKind::ShiftLeftEq) back = 2;
  if (back > 0) {
    ZEQ_ASSERT(L.offset() >= back, "re-read before the source start");
    L.cur -= back;
    Token t;
    t.start = L.offset() - 1;
    t.end = L.offset();
    t.kind = TokenKind::LAngle;
    current = t;
    // Must follow the shortened token, because comments read next are attached by the end and kind
    // stored here.
    L.trivia.previous_token = t;
  }
  return current.kind == TokenKind::LAngle;
}

void relex_right_angle(Lexer& L, Token& current) {
  if (current.kind != TokenKind::RAngle) return;
  TokenKind k = TokenKind::RAngle;
  // The first `>` is already behind the cursor, so position 0 is the second character of the
  // operator. For `>>>=` at offset 20 the cursor starts at 21, the bytes ahead are `>`, `>` and
  // `=`, and it moves by 3 to 24.
  if (next_is(L, 0, '=')) {
    L.cur += 1;
    k = TokenKind::GtEq;
  } else if (next_is(L, 0, '>')) {
    if (next_is(L, 1, '=')) {
      L.cur += 2;
      k = TokenKind::ShiftRightEq;
    } else if (next_is(L, 1, '>')) {
      if (next_is(L, 2, '=')) {
        L.cur += 3;
        k = TokenKind::ShiftRight3Eq;
      } else {
        L.cur += 2;
        k = TokenKind::ShiftRight3;
      }
    } else {
      L.cur += 1;
      k = TokenKind::ShiftRight;
    }
  }
  current.kind = k;
  // The start is left alone, so the token grows to the right only. When nothing matched, the kind
  // and end come out as they were.
  current.end = L.offset();
  L.trivia.previous_token = current;
}

Token read_hashbang_comment(Lexer& L) {
  // This read does not go through `read_token_at`, so it has to set the start itself.
  L.token_start = L.offset();
  const uint8_t* p = L.cur;
  const uint8_t* end = L.source_end;
  while (p < end) {
    // Stops on the break without taking it, so that the next read sees it and handles the new line
    // as usual.
    if (*p == '\n' || *p == '\r') break;
    // U+2028 and U+2029 also end the line; in UTF-8 they are E2 80 A8 and E2 80 A9. The length
    // test keeps a character cut off at the source end from being read past it.
    if (*p == 0xE2 && end - p >= 3 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) break;
    ++p;
  }
  L.cur = p;
  return finish_token(L, TokenKind::HashbangComment);
}

}  // namespace zeq
