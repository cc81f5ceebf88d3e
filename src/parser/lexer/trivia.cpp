// Comments: scanning, classification of their content, and attachment to tokens.
#include <cstring>

#include "parser/lexer/lexer_internal.h"

namespace zeq {

using namespace lex;

namespace {

// 0xE2 is the first byte of U+2028 and U+2029 but also of many other characters, so a stop there
// needs is_ls_ps to confirm it.
constexpr ByteClass kLineCommentStop = make_class([](int c) { return c == '\n' || c == '\r' || c == 0xE2; });
constexpr ByteClass kBlockCommentStop =
    make_class([](int c) { return c == '*' || c == '\n' || c == '\r' || c == 0xE2; });

// Checks the distance first, so a sequence cut off by the end of the source is no match and
// nothing is read past it.
inline bool is_ls_ps(const uint8_t* p, const uint8_t* end) {
  return end - p >= 3 && p[0] == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9);
}

// Annotations that keep a comment leading and never force it trailing.
constexpr bool is_sticky_annotation(CommentAnnotation a) {
  switch (a) {
    case CommentAnnotation::License:
    case CommentAnnotation::JsdocLicense:
    case CommentAnnotation::PureBound:
    case CommentAnnotation::Pure:
    case CommentAnnotation::NoSideEffectsBound:
    case CommentAnnotation::NoSideEffects:
    case CommentAnnotation::Key:
      return true;
    default:
      return false;
  }
}

// Both block kinds close with two bytes, which classify_comment takes off the content.
constexpr bool is_block_kind(CommentKind k) { return k == CommentKind::Block || k == CommentKind::BlockMultiline; }

// One range covers the first to the last index entered: 2 and then 5 give [2, 6). Comments of
// other kinds may lie between, which is why the bind functions test each annotation again.
void enter_range(CommentRange& range, uint32_t index) {
  ZEQ_ASSERT(index != UINT32_MAX, "comment range overflow");
  if (range.empty()) range = CommentRange{index, index + 1};
  else range.end = index + 1;
}

// The bound forms are left out on purpose: a comment that has been bound doesn't become pending
// again when it is reread.
void enter_pending(TriviaBuilder& tb, CommentAnnotation a, uint32_t index) {
  if (a == CommentAnnotation::Pure) enter_range(tb.pending_pure, index);
  else if (a == CommentAnnotation::NoSideEffects) enter_range(tb.pending_no_side_effects, index);
}

// Keeps the list sorted by start and free of repeats. A line comment may be attached at once; a
// block comment waits for the next line break or token to settle its side.
void record_comment(Lexer& L, Comment c) {
  TriviaBuilder& tb = L.trivia;
  c.annotation = classify_comment(L.source(), c.start, c.end, c.kind);
  auto& list = tb.comments;
  if (list.size() > 0 && list.back().start >= c.start) {
    // A rewound lexer reads the comment again.
    uint32_t lo = 0, hi = list.size();
    while (lo < hi) {
      uint32_t mid = (lo + hi) / 2;
      if (list[mid].start < c.start) lo = mid + 1;
      else hi = mid;
    }
    // A comment that was read before isn't pushed again, but its stored annotation becomes pending
    // once more, so the grammar finds it on the second pass too. Its attachment stays as it was.
    if (lo < list.size() && list[lo].start == c.start && list[lo].end == c.end)
      enter_pending(tb, list[lo].annotation, lo);
    return;
  }
  // Bit 1 says that a line break comes before the comment, bit 2 that one comes after it.
  // attach_pending reads bit 1.
  c.line_breaks = tb.line_break_before_next_comment ? 1 : 0;
  uint32_t index = list.size();
  if (is_block_kind(c.kind)) {
    tb.line_break_before_next_comment = false;
    enter_pending(tb, c.annotation, index);
    list.push(c);
    L.token_flags |= kLexerCommentsToAttach;
    return;
  }
  // A line comment runs to the end of its line, so the break after it is certain already.
  c.line_breaks |= 2;
  TokenKind prev = tb.previous_token.kind;
  // A line comment on the line of the previous token trails it, except after `:`, `=` or `(`,
  // where it describes what follows: in `x = // note` it leads the next token. This must be
  // computed before line_break_since_token is set below.
  bool trailing = !tb.line_break_since_token && prev != TokenKind::Colon && prev != TokenKind::Eq &&
                  prev != TokenKind::LParen && !is_sticky_annotation(c.annotation);
  tb.line_break_since_token = true;
  tb.line_break_before_next_comment = true;
  if (!trailing) enter_pending(tb, c.annotation, index);
  list.push(c);
  L.token_flags |= kLexerCommentsToAttach;
  // Has to follow the push, because force_trailing walks the list and must find this comment in
  // it. It also clears the flag set just above.
  if (trailing) force_trailing(L);
}

// Moves the cursor to the end, so the rest of the file isn't read as code.
TokenKind unterminated_block(Lexer& L, uint32_t start) {
  push_error(L, ParseErrorKind::UnterminatedMultilineComment, Span{start, L.source_length()});
  L.cur = L.source_end;
  return TokenKind::Eof;
}

}  // namespace

namespace lex {

// The first `*/` at or after p, or end. Documentation comments have a `*` on every line, so a
// search that stops at each `*` would stop once a line; pairs are matched 16 at a time instead.
const uint8_t* find_block_comment_close(const uint8_t* p, const uint8_t* end) {
#if ZEQ_LEXER_SSE2
  const __m128i star = _mm_set1_epi8('*'), slash = _mm_set1_epi8('/');
  // 17 bytes are needed, not 16, because the second load starts at p + 1.
  while (end - p >= 17) {
    __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), star);
    // The shifted load lines each byte up with its successor: bit i of the mask is set when p[i]
    // is `*` and p[i + 1] is `/`.
    __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), slash);
    unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(a, b)));
    // The lowest set bit is the earliest pair in the block.
    if (mask) return p + __builtin_ctz(mask);
    // A step of 16 loses no pair: a `*` at byte 15 was compared with the `/` at byte 16 by the
    // shifted load.
    p += 16;
  }
#endif
  // Handles the tail, or the whole range in the portable build. Since a pair takes two bytes, no
  // match can be at `end`, so that value can mean not found.
  for (; end - p >= 2; ++p)
    if (p[0] == '*' && p[1] == '/') return p;
  return end;
}

#if ZEQ_LEXER_SSE2
// The same 32 pairs at a time, for machines with AVX2: long documentation comments are most of
// the bytes of definition files.
[[gnu::target("avx2")]] const uint8_t* find_block_comment_close_avx2(const uint8_t* p, const uint8_t* end) {
  const __m256i star = _mm256_set1_epi8('*'), slash = _mm256_set1_epi8('/');
  // 33 bytes for the same reason as above: 32 pairs need one byte beyond the first load.
  while (end - p >= 33) {
    __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), star);
    __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), slash);
    const uint32_t mask = uint32_t(_mm256_movemask_epi8(_mm256_and_si256(a, b)));
    if (mask) return p + __builtin_ctz(mask);
    p += 32;
  }
  // Fewer than 33 bytes are left, and the 16-byte form finishes them along with its own tail loop.
  return find_block_comment_close(p, end);
}
#endif

}  // namespace lex

namespace {

// Scans in two phases. The first looks for either the close or a line break, which decides between
// Block and BlockMultiline; after the first break only the close matters.
TokenKind read_block_comment(Lexer& L, uint32_t start) {
  const uint8_t* end = L.source_end;
  const uint8_t* p = L.cur;  // after `/*`
  for (;;) {
    p = scan_until_any<'*', '\n', '\r', 0xE2>(kBlockCommentStop, p, end);
    if (p == end) return unterminated_block(L, start);
    if (*p == '*') {
      if (p + 1 < end && p[1] == '/') {
        L.cur = p + 2;
        record_comment(L, Comment{start, L.offset(), 0, CommentKind::Block});
        return TokenKind::Skip;
      }
      ++p;
      continue;
    }
    if (*p == 0xE2 && !is_ls_ps(p, end)) {
      // Some other character led by 0xE2, such as a curly quote. Its continuation bytes aren't
      // stops, so stepping over the first byte is enough.
      ++p;
      continue;
    }
    break;  // a line break
  }
  // A comment that contains a line break counts as a break before the next token, which matters
  // for automatic semicolon insertion.
  L.token_flags |= kTokenFlagNewLine;
  // Starting at the break is enough, because the first phase has already passed everything before
  // it without finding a close.
  const uint8_t* close = L.find_comment_close(p, end);
  if (close == end) return unterminated_block(L, start);
  L.cur = close + 2;
  record_comment(L, Comment{start, L.offset(), 0, CommentKind::BlockMultiline});
  return TokenKind::Skip;
}

// Fixed-text prefix tests over the content.
inline bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool license_search(std::string_view content) {
  // `@license` has 8 characters, so shorter content can't match.
  if (content.size() < 8) return false;
  // Tries every `@`, so an address or another tag earlier in the text doesn't hide a later
  // `@license`.
  for (size_t i = content.find('@'); i != std::string_view::npos; i = content.find('@', i + 1)) {
    std::string_view after = content.substr(i + 1);
    if (starts_with(after, "license") || starts_with(after, "preserve")) return true;
  }
  return false;
}

// Has no length test of its own; classify_comment returns for content under 8 bytes before calling
// it.
bool contains_at_license_or_preserve(std::string_view content) {
  for (size_t i = content.find('@'); i != std::string_view::npos; i = content.find('@', i + 1)) {
    std::string_view after = content.substr(i + 1);
    if (starts_with(after, "license") || starts_with(after, "preserve")) return true;
  }
  return false;
}

// Unicode White_Space at the start of `s`; returns its byte length or 0.
size_t unicode_space_len(std::string_view s, size_t i) {
  // i must be inside s and at the start of a character, since the bytes from there are decoded as
  // UTF-8.
  auto b = uint8_t(s[i]);
  if (b == ' ' || (b >= 0x09 && b <= 0x0D)) return 1;
  if (b < 0x80) return 0;
  uint32_t len;
  auto p = reinterpret_cast<const uint8_t*>(s.data()) + i;
  uint32_t cp = decode_utf8(p, reinterpret_cast<const uint8_t*>(s.data()) + s.size(), &len);
  bool ws = cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
            cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
  return ws ? len : 0;
}

// Narrows the view at both ends without copying. Content made up of white space gives an empty
// view.
std::string_view trim_unicode_whitespace(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    size_t n = unicode_space_len(s, i);
    if (n == 0) break;
    i += n;
  }
  s = s.substr(i);
  // From the end: step back over whole characters.
  while (!s.empty()) {
    // Moves back over continuation bytes (10xxxxxx) to the start of the last character: for a
    // trailing U+00A0 (C2 A0) it goes from A0 to C2.
    size_t j = s.size() - 1;
    while (j > 0 && (uint8_t(s[j]) & 0xC0) == 0x80) --j;
    size_t n = unicode_space_len(s, j);
    // The space found must reach exactly to the end. If stray bytes follow it, trimming stops
    // rather than cutting them off.
    if (n == 0 || j + n != s.size()) break;
    s = s.substr(0, j);
  }
  return s;
}

constexpr bool is_ascii_blank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// `rest` is tested for the marker at its start, but the license search covers all of `content`.
// Text may follow the marker, so `#__PURE__ note` is still Pure.
CommentAnnotation classify_hash_or_at(std::string_view rest, std::string_view content) {
  // rest starts with `#` or `@`.
  std::string_view after = rest.substr(1);
  if (starts_with(after, "__")) {
    std::string_view name = after.substr(2);
    if (starts_with(name, "PURE__")) return CommentAnnotation::Pure;
    if (starts_with(name, "NO_SIDE_EFFECTS__")) return CommentAnnotation::NoSideEffects;
  }
  return license_search(content) ? CommentAnnotation::License : CommentAnnotation::Plain;
}

}  // namespace

// Tests run from the most specific to the most general, and the first match wins. The start and
// end include the delimiters.
CommentAnnotation classify_comment(std::string_view source, uint32_t start, uint32_t end, CommentKind kind) {
  uint32_t open = kind == CommentKind::HtmlClose ? 3 : kind == CommentKind::HtmlOpen ? 4 : 2;
  uint32_t close = is_block_kind(kind) ? 2 : 0;
  ZEQ_ASSERT(start + open <= end - close && end <= source.size(), "comment outside the source");
  std::string_view content = source.substr(start + open, end - close - start - open);
  if (content.empty()) return CommentAnnotation::Plain;
  if (content[0] == '!') return CommentAnnotation::License;
  if (is_block_kind(kind) && content[0] == '*') {
    if (content.find_first_not_of('*') == std::string_view::npos) return CommentAnnotation::Plain;
    if (content.size() < 8) return CommentAnnotation::Jsdoc;
    return contains_at_license_or_preserve(content) ? CommentAnnotation::JsdocLicense : CommentAnnotation::Jsdoc;
  }
  size_t i = 0;
  while (i < content.size() && is_ascii_blank(content[i])) ++i;
  std::string_view rest = content.substr(i);
  if (rest.empty()) return CommentAnnotation::Plain;
  // The key marker must be the whole content once trimmed. A first byte of 0x80 or more also comes
  // here because it may be a Unicode space, such as U+00A0, which the ASCII skip above leaves in
  // place.
  if ((rest.size() >= 8 && (starts_with(rest, "@__KEY__") || starts_with(rest, "#__KEY__"))) ||
      uint8_t(rest[0]) >= 0x80) {
    std::string_view trimmed = trim_unicode_whitespace(content);
    if (trimmed == "@__KEY__" || trimmed == "#__KEY__") return CommentAnnotation::Key;
  }
  auto license_or_plain = [&] {
    return license_search(content) ? CommentAnnotation::License : CommentAnnotation::Plain;
  };
  // The first byte picks the few prefixes worth comparing. `rest` isn't empty here, so reading it
  // is valid.
  switch (rest[0]) {
    case '@': {
      std::string_view after = rest.substr(1);
      if (starts_with(after, "vite")) return CommentAnnotation::Vite;
      if (starts_with(after, "license") || starts_with(after, "preserve")) return CommentAnnotation::License;
      return classify_hash_or_at(rest, content);
    }
    case '#':
      return classify_hash_or_at(rest, content);
    case 'v':
    case 'c':
    case 'n':
    case 'i': {
      // Must come before the general test below, because `v8 ignore file` also starts with `v8
      // ignore`. The word has to end there: `v8 ignore files` falls through to CoverageIgnore.
      for (std::string_view file_word : {std::string_view("v8 ignore file"), std::string_view("istanbul ignore file")}) {
        if (starts_with(rest, file_word) && (rest.size() == file_word.size() || is_ascii_blank(rest[file_word.size()])))
          return CommentAnnotation::IgnoreFile;
      }
      if (starts_with(rest, "v8 ignore") || starts_with(rest, "c8 ignore") || starts_with(rest, "node:coverage") ||
          starts_with(rest, "istanbul ignore"))
        return CommentAnnotation::CoverageIgnore;
      return license_or_plain();
    }
    case 't':
      // An uppercase letter must follow, as in `turbopackIgnore`, where index 9 is `I`; prose such
      // as `turbopack is fast` doesn't count.
      if (starts_with(rest, "turbopack") && rest.size() > 9 && rest[9] >= 'A' && rest[9] <= 'Z')
        return CommentAnnotation::Turbopack;
      return license_or_plain();
    case 'w':
      // The same rule at index 7: `webpackChunkName` has `C` there.
      if (starts_with(rest, "webpack") && rest.size() > 7 && rest[7] >= 'A' && rest[7] <= 'Z')
        return CommentAnnotation::Webpack;
      return license_or_plain();
    default:
      return license_or_plain();
  }
}

namespace lex {

// The cursor must be past the opening delimiter, while `start` is at its first byte.
TokenKind read_line_comment(Lexer& L, uint32_t start, CommentKind kind) {
  const uint8_t* end = L.source_end;
  const uint8_t* p = L.cur;
  // Byte length of the line break found: 1 for LF or CR, 3 for U+2028 or U+2029, and 0 when the
  // source ends first.
  uint32_t terminator = 0;
  for (;;) {
    // The template takes four bytes and only three are wanted, so 0xE2 is given twice.
    p = scan_until_any<'\n', '\r', 0xE2, 0xE2>(kLineCommentStop, p, end);
    if (p == end) break;
    if (*p == 0xE2) {
      if (is_ls_ps(p, end)) {
        terminator = 3;
        break;
      }
      ++p;
      continue;
    }
    terminator = 1;
    break;
  }
  // The comment is recorded with the cursor still on the terminator, so its end excludes the line
  // break.
  L.cur = p;
  record_comment(L, Comment{start, L.offset(), 0, kind});
  if (terminator) {
    // For CR LF only the CR is skipped here, and the LF stays for the next read.
    L.cur += terminator;
    L.token_flags |= kTokenFlagNewLine;
    // The indentation of the next line (spaces and tabs have no other effect).
    while (L.cur < end && (*L.cur == ' ' || *L.cur == '\t')) ++L.cur;
  }
  return TokenKind::Skip;
}

// Doesn't decide between division and a regular expression: it answers Slash or SlashEq, and
// read_regexp reads again from the same start when the grammar wants a literal.
[[gnu::always_inline]] inline TokenKind scan_slash(Lexer& L) {
  uint32_t start = L.offset();
  // With a single byte left there is no second byte to look at, and the slash is a token by
  // itself.
  if (L.source_end - L.cur >= 2) {
    switch (L.cur[1]) {
      case '/':
        L.cur += 2;
        return read_line_comment(L, start, CommentKind::Line);
      case '*':
        L.cur += 2;
        return read_block_comment(L, start);
      case '=':
        L.cur += 2;
        return TokenKind::SlashEq;
      default:
        break;
    }
  }
  ++L.cur;
  return TokenKind::Slash;
}

TokenKind handle_slash(Lexer& L) { return scan_slash(L); }
TokenWords read_slash_token(Lexer& L) {
  TokenKind kind = scan_slash(L);
  // A comment yields no token, so reading continues until there is one to return. handle_slash
  // passes Skip back to its caller instead.
  if (kind == TokenKind::Skip) return next_token_after_trivia(L);
  return finish_words(L, kind);
}

void on_line_break_with_comments(Lexer& L) {
  TriviaBuilder& tb = L.trivia;
  // The comment list must not be empty when this is called.
  Comment& last = tb.comments.back();
  last.line_breaks |= 2;
  // The first break after a token settles the comments on its line: they trail that token. A
  // sticky last comment prevents this, and attach_pending places them later.
  if (!tb.line_break_since_token && !is_sticky_annotation(last.annotation)) force_trailing(L);
}

}  // namespace lex

void force_trailing(Lexer& L) {
  TriviaBuilder& tb = L.trivia;
  // Comments below attached_count already have their place; the rest all go to the previous token,
  // including block comments earlier on the line.
  for (uint32_t i = tb.attached_count; i < tb.comments.size(); ++i) {
    tb.comments[i].attached_to = tb.previous_token.end;
    tb.comments[i].position = CommentPosition::Trailing;
  }
  tb.attached_count = tb.comments.size();
  // With nothing left to attach, the flag is cleared together with the count being brought up to
  // date. attach_pending does the same.
  L.token_flags &= ~kLexerCommentsToAttach;
}

namespace {

// With continues_expression this tells whether a comment sits inside an expression, between an
// operand and its operator.
constexpr bool can_end_expression(TokenKind k) {
  if (k == TokenKind::Ident || kind_in(k, TokenKind::Async, TokenKind::Static) ||
      kind_in(k, TokenKind::True, TokenKind::Null) || is_numeric_kind(k))
    return true;
  switch (k) {
    case TokenKind::Super:
    case TokenKind::This:
    case TokenKind::Minus2:
    case TokenKind::Plus2:
    case TokenKind::RAngle:
    case TokenKind::RBrack:
    case TokenKind::RCurly:
    case TokenKind::RParen:
    case TokenKind::Str:
    case TokenKind::RegExp:
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateTail:
    case TokenKind::PrivateIdentifier:
    case TokenKind::JSXText:
      return true;
    default:
      return false;
  }
}

constexpr bool continues_expression(TokenKind k) {
  if (kind_in(k, TokenKind::ShiftLeft, TokenKind::StarEq)) return true;
  switch (k) {
    case TokenKind::In:
    case TokenKind::Instanceof:
    case TokenKind::Amp:
    case TokenKind::Amp2:
    case TokenKind::Amp2Eq:
    case TokenKind::AmpEq:
    case TokenKind::Caret:
    case TokenKind::CaretEq:
    case TokenKind::Eq:
    case TokenKind::Eq2:
    case TokenKind::Eq3:
    case TokenKind::GtEq:
    case TokenKind::LAngle:
    case TokenKind::LtEq:
    case TokenKind::Minus:
    case TokenKind::MinusEq:
    case TokenKind::Neq:
    case TokenKind::Neq2:
    case TokenKind::Percent:
    case TokenKind::PercentEq:
    case TokenKind::Pipe:
    case TokenKind::Pipe2:
    case TokenKind::Pipe2Eq:
    case TokenKind::PipeEq:
    case TokenKind::Plus:
    case TokenKind::PlusEq:
    case TokenKind::Question2:
    case TokenKind::Question2Eq:
    case TokenKind::RAngle:
      return true;
    default:
      return false;
  }
}

}  // namespace

void attach_pending(Lexer& L, uint32_t previous_end, TokenKind previous_kind, uint32_t current_start,
                    TokenKind current_kind) {
  TriviaBuilder& tb = L.trivia;
  bool trailing_possible;
  // Undetermined as the previous kind leaves no token to trail, so everything leads. At Eof
  // nothing follows that a comment could lead, so trailing is allowed.
  if (previous_kind == TokenKind::Undetermined) trailing_possible = false;
  else if (current_kind == TokenKind::Eof) trailing_possible = true;
  else trailing_possible = can_end_expression(previous_kind) && continues_expression(current_kind);
  for (uint32_t i = tb.attached_count; i < tb.comments.size(); ++i) {
    Comment& c = tb.comments[i];
    // Even where trailing is possible, a comment with a line break before it or with a sticky
    // annotation leads the current token.
    bool leading = !trailing_possible || (c.line_breaks & 1) != 0 || is_sticky_annotation(c.annotation);
    if (leading) {
      c.attached_to = current_start;
      c.position = CommentPosition::Leading;
    } else {
      c.attached_to = previous_end;
      c.position = CommentPosition::Trailing;
    }
  }
  tb.attached_count = tb.comments.size();
  L.token_flags &= ~kLexerCommentsToAttach;
}

// Marks the annotations as used. The test is needed because a range may span comments of other
// kinds, and a second call on the same range changes nothing.
void bind_pure(Lexer& L, CommentRange range) {
  ZEQ_ASSERT(range.first <= range.end && range.end <= L.trivia.comments.size(), "comment range outside the list");
  for (uint32_t i = range.first; i < range.end; ++i) {
    Comment& c = L.trivia.comments[i];
    if (c.annotation == CommentAnnotation::Pure) c.annotation = CommentAnnotation::PureBound;
  }
}

// The counterpart of bind_pure for the other pending range; an empty range is accepted and does
// nothing.
void bind_no_side_effects(Lexer& L, CommentRange range) {
  ZEQ_ASSERT(range.first <= range.end && range.end <= L.trivia.comments.size(), "comment range outside the list");
  for (uint32_t i = range.first; i < range.end; ++i) {
    Comment& c = L.trivia.comments[i];
    if (c.annotation == CommentAnnotation::NoSideEffects) c.annotation = CommentAnnotation::NoSideEffectsBound;
  }
}

}  // namespace zeq
