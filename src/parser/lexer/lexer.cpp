// Lexer core: the byte-handler table, the next-token loop, punctuators, whitespace, line
// breaks, re-reads of `<` and `>`, lookahead and rewind.
#include "parser/lexer/lexer.h"

#include <cstring>

#include "parser/lexer/lexer_internal.h"

namespace zeq {

using namespace lex;

namespace lex {

namespace {

inline bool next_is(const Lexer& L, uint32_t ahead, uint8_t c) {
  return uint32_t(L.source_end - L.cur) > ahead && L.cur[ahead] == c;
}

inline TokenKind one_byte(Lexer& L, TokenKind k) {
  ++L.cur;
  return k;
}

TokenKind handle_invalid_byte(Lexer& L) {
  L.cur += invalid_character_at(L, L.cur);
  return TokenKind::Undetermined;
}

TokenKind handle_unreachable(Lexer&) { fatal("internal error: entered unreachable code"); }

// Spaces and tabs have no other effect, so a whole run is stepped over at once.
TokenKind handle_space(Lexer& L) {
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
  // A line break is mostly followed by a token: read it at once (what the next-token loop would
  // do next) instead of going back through the loop.
  if (L.cur == L.source_end) return TokenKind::Skip;
  L.token_start = L.offset();
  return dispatch_byte(L, *L.cur);
}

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
  bool first_token = prev.kind == TokenKind::Undetermined && prev.end == 0;
  return (L.token_flags & kTokenFlagNewLine) != 0 || first_token;
}

// HTML-like comments by module kind; returns true when one was read (kind in *out).
bool html_comment(Lexer& L, uint32_t len, CommentKind kind, TokenKind* out) {
  uint32_t start = L.offset();
  switch (L.source_type.module_kind) {
    case ModuleKind::Module:
      if (kind == CommentKind::HtmlClose || !at_line_start(L)) return false;
      push_error(L, ParseErrorKind::HtmlCommentInModule, Span{start, start + len});
      break;
    case ModuleKind::Unambiguous:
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
    if (next_is(L, 2, '>') && at_line_start(L) && html_comment(L, 3, CommentKind::HtmlClose, &k)) return k;
    return L.cur += 2, TokenKind::Minus2;
  }
  return one_byte(L, TokenKind::Minus);
}

TokenKind handle_lt(Lexer& L) {
  if (next_is(L, 1, '<')) {
    if (next_is(L, 2, '=')) return L.cur += 3, TokenKind::ShiftLeftEq;
    return L.cur += 2, TokenKind::ShiftLeft;
  }
  if (next_is(L, 1, '=')) return L.cur += 2, TokenKind::LtEq;
  if (next_is(L, 1, '!') && next_is(L, 2, '-') && next_is(L, 3, '-')) {
    TokenKind k;
    if (html_comment(L, 4, CommentKind::HtmlOpen, &k)) return k;
  }
  return one_byte(L, TokenKind::LAngle);
}

TokenKind handle_gt(Lexer& L) { return one_byte(L, TokenKind::RAngle); }

TokenKind handle_question(Lexer& L) {
  if (next_is(L, 1, '?')) {
    if (next_is(L, 2, '=')) return L.cur += 3, TokenKind::Question2Eq;
    return L.cur += 2, TokenKind::Question2;
  }
  if (next_is(L, 1, '.')) {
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

TokenKind handle_dot(Lexer& L) {
  if (next_is(L, 1, '.') && next_is(L, 2, '.')) return L.cur += 3, TokenKind::Dot3;
  if (uint32_t(L.source_end - L.cur) > 1 && is_digit(L.cur[1])) {
    L.cur += 1;
    return read_fraction(L);
  }
  return one_byte(L, TokenKind::Dot);
}

#define ONE_BYTE_HANDLER(name, kind) \
  TokenKind name(Lexer& L) { return one_byte(L, TokenKind::kind); }
ONE_BYTE_HANDLER(handle_lparen, LParen)
ONE_BYTE_HANDLER(handle_rparen, RParen)
ONE_BYTE_HANDLER(handle_lbrack, LBrack)
ONE_BYTE_HANDLER(handle_rbrack, RBrack)
ONE_BYTE_HANDLER(handle_lcurly, LCurly)
ONE_BYTE_HANDLER(handle_rcurly, RCurly)
ONE_BYTE_HANDLER(handle_colon, Colon)
ONE_BYTE_HANDLER(handle_semicolon, Semicolon)
ONE_BYTE_HANDLER(handle_comma, Comma)
ONE_BYTE_HANDLER(handle_tilde, Tilde)
ONE_BYTE_HANDLER(handle_at, At)
#undef ONE_BYTE_HANDLER

constexpr std::array<ByteHandler, 256> make_byte_handlers() {
  std::array<ByteHandler, 256> t{};
  for (int b = 0; b < 256; ++b) {
    ByteHandler h = handle_invalid_byte;
    if (b >= 0x80) h = (b >= 0xC2 && b <= 0xF4) ? handle_unicode : handle_unreachable;
    else if (b >= 'a' && b <= 'z') h = handle_keyword_letter;  // every keyword is lowercase
    else if (ascii_id_start(b)) h = handle_identifier_plain;
    else if (b >= '1' && b <= '9') h = handle_decimal;
    t[size_t(b)] = h;
  }
  t['\t'] = handle_space;
  t[' '] = handle_space;
  t[0x0B] = handle_vt_ff;
  t[0x0C] = handle_vt_ff;
  t['\n'] = handle_line_break;
  t['\r'] = handle_line_break;
  t['\\'] = handle_identifier_escape_start;
  t['#'] = handle_private_name;
  t['0'] = handle_zero;
  t['.'] = handle_dot;
  t['"'] = handle_string;
  t['\''] = handle_string;
  t['`'] = handle_template;
  t['/'] = handle_slash;
  t['&'] = handle_amp;
  t['*'] = handle_star;
  t['|'] = handle_pipe;
  t['='] = handle_eq;
  t['!'] = handle_bang;
  t['+'] = handle_plus;
  t['-'] = handle_minus;
  t['<'] = handle_lt;
  t['>'] = handle_gt;
  t['?'] = handle_question;
  t['%'] = handle_percent;
  t['^'] = handle_caret;
  t['('] = handle_lparen;
  t[')'] = handle_rparen;
  t['['] = handle_lbrack;
  t[']'] = handle_rbrack;
  t['{'] = handle_lcurly;
  t['}'] = handle_rcurly;
  t[':'] = handle_colon;
  t[';'] = handle_semicolon;
  t[','] = handle_comma;
  t['~'] = handle_tilde;
  t['@'] = handle_at;
  return t;
}

}  // namespace

constexpr std::array<ByteHandler, 256> kByteHandlers = make_byte_handlers();

// Bytes that are a whole token by themselves whatever follows: the loop reads them without a
// handler call. `Skip` marks every other byte.
constexpr std::array<TokenKind, 256> make_single_byte_kinds() {
  std::array<TokenKind, 256> t{};
  for (auto& k : t) k = TokenKind::Skip;
  t['('] = TokenKind::LParen;
  t[')'] = TokenKind::RParen;
  t['['] = TokenKind::LBrack;
  t[']'] = TokenKind::RBrack;
  t['{'] = TokenKind::LCurly;
  t['}'] = TokenKind::RCurly;
  t[':'] = TokenKind::Colon;
  t[';'] = TokenKind::Semicolon;
  t[','] = TokenKind::Comma;
  t['~'] = TokenKind::Tilde;
  t['@'] = TokenKind::At;
  return t;
}
constexpr std::array<TokenKind, 256> kSingleByteKinds = make_single_byte_kinds();

// The token (or `Skip`) at the cursor, whose byte is b.
[[gnu::always_inline]] inline TokenKind read_at_byte(Lexer& L, uint8_t b) {
  TokenKind kind = kSingleByteKinds[b];
  if (kind != TokenKind::Skip) {
    ++L.cur;
    return kind;
  }
  return kByteHandlers[b](L);
}

TokenKind dispatch_byte(Lexer& L, uint8_t b) { return read_at_byte(L, b); }

void record_irregular_whitespace(Lexer& L, uint32_t start, uint32_t len) {
  auto& list = L.trivia.irregular_whitespaces;
  if (list.size() > 0 && list.back().start >= start) return;  // a rewound lexer reads it again
  list.push(Span{start, start + len});
}

[[gnu::always_inline]] inline TokenWords finish_token_inline(Lexer& L, TokenKind kind) {
  // Assembled in registers from the start and the flag word: the flag word lays out the four
  // flag bytes of the token, so one shift places them all.
  const TokenWords w{uint64_t(L.token_start) | (uint64_t(L.offset()) << 32),
                     uint64_t(kind_value(kind)) | (uint64_t(L.token_flags) << 8)};
  TriviaBuilder& tb = L.trivia;
  if (tb.attached_count < tb.comments.size()) [[unlikely]]
    attach_pending(L, tb.previous_token.end, tb.previous_token.kind, L.token_start, kind);
  std::memcpy(static_cast<void*>(&tb.previous_token), &w, sizeof w);
  tb.line_break_since_token = false;
  tb.line_break_before_next_comment = false;
  L.token_start = 0;
  L.token_flags = 0;
  return w;
}

Token finish_token(Lexer& L, TokenKind kind) { return token_from_words(finish_token_inline(L, kind)); }

}  // namespace lex

void lexer_init(Lexer& L, Arena& arena, std::string_view source, SourceType source_type) {
  L.source_start = reinterpret_cast<const uint8_t*>(source.data());
  L.source_end = L.source_start + source.size();
  L.cur = L.source_start;
  L.token_start = 0;
  L.token_flags = 0;
  L.errors = LexErrorList(arena);
  L.deferred_errors = LexErrorList(arena);
  L.trivia = TriviaBuilder{};
  L.trivia.comments = ArenaVec<Comment>(arena);
  L.trivia.irregular_whitespaces = ArenaVec<Span>(arena);
  L.strings = ArenaVec<DecodedText>(arena);
  L.templates = ArenaVec<TemplateCooked>(arena);
  L.source_type = source_type;
  L.arena = &arena;
}

TokenWords next_token_words(Lexer& L) {
  L.trivia.pending_pure = CommentRange{};
  L.trivia.pending_no_side_effects = CommentRange{};
  const uint8_t* end = L.source_end;
  TokenKind kind;
  for (;;) {
    const uint8_t* c = L.cur;
    if (c == end) [[unlikely]] {
      L.token_start = L.offset(end);
      kind = TokenKind::Eof;
      break;
    }
    if (*c == ' ') {
      L.cur = c + 1;
      continue;
    }
    L.token_start = L.offset(c);
    kind = read_at_byte(L, *c);
    if (kind != TokenKind::Skip) break;
  }
  return finish_token_inline(L, kind);
}

Token next_token(Lexer& L) { return token_from_words(next_token_words(L)); }

LexerSnapshot lexer_snapshot(const Lexer& L, bool whole_list) {
  auto save = [&](const LexErrorList& list) {
    LexErrorState s;
    if (list.size() == 0) return s;
    s.count = list.size();
    if (!whole_list) {
      s.form = ErrorStateForm::Count;
      return s;
    }
    s.form = ErrorStateForm::WholeList;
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
        for (const ParseErrorRecord& r : s.list) list.push(r);
        break;
    }
  };
  restore(L.errors, snap.errors);
  restore(L.deferred_errors, snap.deferred_errors);
  ZEQ_ASSERT(snap.cursor <= L.source_length(), "snapshot cursor outside the source");
  L.cur = L.source_start + snap.cursor;
  L.trivia.pending_pure = snap.pending_pure;
  L.trivia.pending_no_side_effects = snap.pending_no_side_effects;
  L.token_start = 0;
  L.token_flags = 0;
}

Token peek_token(Lexer& L) {
  // What a rewind to here would restore, kept in locals: lists only grow during one token.
  const uint8_t* cur = L.cur;
  const CommentRange pure = L.trivia.pending_pure;
  const CommentRange no_side_effects = L.trivia.pending_no_side_effects;
  const uint32_t errors = L.errors.size();
  const uint32_t deferred = L.deferred_errors.size();
  Token t = next_token(L);
  L.errors.truncate(errors);
  L.deferred_errors.truncate(deferred);
  L.cur = cur;
  L.trivia.pending_pure = pure;
  L.trivia.pending_no_side_effects = no_side_effects;
  L.token_start = 0;
  L.token_flags = 0;
  return t;
}

void lexer_move_to_end(Lexer& L) { L.cur = L.source_end; }

void take_lexer_errors(LexErrorList& list, ParseErrorList& out) {
  for (const ParseErrorRecord& r : list) out.push(r);
  list.clear();
}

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
    L.trivia.previous_token = t;
  }
  return current.kind == TokenKind::LAngle;
}

void relex_right_angle(Lexer& L, Token& current) {
  if (current.kind != TokenKind::RAngle) return;
  TokenKind k = TokenKind::RAngle;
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
  current.end = L.offset();
  L.trivia.previous_token = current;
}

Token read_hashbang_comment(Lexer& L) {
  L.token_start = L.offset();
  const uint8_t* p = L.cur;
  const uint8_t* end = L.source_end;
  while (p < end) {
    if (*p == '\n' || *p == '\r') break;
    if (*p == 0xE2 && end - p >= 3 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) break;
    ++p;
  }
  L.cur = p;
  return finish_token(L, TokenKind::HashbangComment);
}

}  // namespace zeq
