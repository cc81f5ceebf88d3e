/*
 * Puts the out-of-line half of the token cursor between the grammar and the lexer, which lives as
 * raw bytes inside the Parser. Calls reach the lexer through lx(), and the token it yields lands
 * in p.token, with the end of the one before in p.prev_token_end. Lookahead saves that state,
 * reads on and restores it. The first fatal error fills p.fatal and sends the lexer to the end of
 * the source, so callers can go on consuming tokens without checking each step. lexer_setup must
 * run before anything else here, and release_speculation only after the failed attempt has been
 * restored.
 */
#include "parser/cursor.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "base/fatal.h"
#include "parser/errors/parse_error_diagnostic.h"
#include "parser/lexer/lexer.h"

namespace zeq {

using EK = ParseErrorKind;

// The header knows the lexer only as bytes of a fixed size, so its real size and alignment are
// checked here, where its type is complete. No destructor is run on those bytes, hence the
// trivially destructible check, and snapshots are copied with memcpy, hence the trivially copyable
// one.
static_assert(sizeof(Lexer) <= kLexerStorageBytes && alignof(Lexer) <= 16);
static_assert(std::is_trivially_destructible_v<Lexer>);
static_assert(sizeof(LexerSnapshot) <= kLexerSnapshotBytes && alignof(LexerSnapshot) <= 16);
static_assert(std::is_trivially_copyable_v<LexerSnapshot>);
// The inline readers in cursor.h copy the pending annotation ranges straight from these byte
// offsets, start first and end four bytes later. Reordering fields in the lexer without updating
// the constants would make them read other data.
static_assert(offsetof(Lexer, trivia) + offsetof(TriviaBuilder, pending_pure) == kLexerPendingPureOffset &&
              offsetof(Lexer, trivia) + offsetof(TriviaBuilder, pending_no_side_effects) ==
                  kLexerPendingNoSideEffectsOffset);
static_assert(offsetof(CommentRange, first) == 0 && offsetof(CommentRange, end) == 4 && sizeof(CommentRange) == 8);

namespace {

Lexer& lx(Parser& p) { return *std::launder(reinterpret_cast<Lexer*>(p.lexer.bytes)); }
const Lexer& lx(const Parser& p) { return *std::launder(reinterpret_cast<const Lexer*>(p.lexer.bytes)); }

LexerSnapshotStorage store_snapshot(const LexerSnapshot& s) {
  LexerSnapshotStorage out;
  std::memcpy(out.bytes, &s, sizeof(LexerSnapshot));
  return out;
}
// A mark shares the storage type of a full snapshot but fills only its first bytes;
// ParserSnapshot::full records which of the two was stored.
LexerSnapshotStorage store_mark(const LexerMark& m) {
  LexerSnapshotStorage out;
  std::memcpy(out.bytes, &m, sizeof m);
  return out;
}
LexerMark load_mark(const unsigned char* bytes) {
  LexerMark out;
  std::memcpy(&out, bytes, sizeof out);
  return out;
}
LexerSnapshot load_snapshot(const LexerSnapshotStorage& s) {
  LexerSnapshot out;
  std::memcpy(&out, s.bytes, sizeof(LexerSnapshot));
  return out;
}

// The old token's end has to be saved before the token is overwritten.
void set_token(Parser& p, Token t) {
  p.prev_token_end = p.token.end;
  p.token = t;
}

}  // namespace

void lexer_setup(Parser& p) {
  Lexer* l = new (p.lexer.bytes) Lexer{};
  lexer_init(*l, p.arena, p.source, p.source_type);
}

// Sets the token directly and leaves prev_token_end alone; lex_first_token then takes the
// hashbang's end as the previous end.
void lex_hashbang(Parser& p) { p.token = read_hashbang_comment(lx(p)); }
void lex_first_token(Parser& p) { set_token(p, next_token(lx(p))); }

uint32_t lex_error_count(const Parser& p) { return lx(p).errors.size(); }
uint32_t lex_deferred_error_count(const Parser& p) { return lx(p).deferred_errors.size(); }
void lex_clear_errors(Parser& p) {
  lx(p).errors.truncate(0);
  lx(p).deferred_errors.truncate(0);
}

void lex_take_errors(Parser& p, ParseErrorList& out, bool deferred) {
  take_lexer_errors(deferred ? lx(p).deferred_errors : lx(p).errors, out);
}

const void* lex_comments(const Parser& p, uint32_t* count) {
  *count = lx(p).trivia.comments.size();
  return lx(p).trivia.comments.data();
}

std::vector<Span> lex_irregular_whitespaces(const Parser& p) {
  const ArenaVec<Span>& list = lx(p).trivia.irregular_whitespaces;
  return std::vector<Span>(list.begin(), list.end());
}

std::string_view cur_text_from_lexer(Parser& p) { return token_string_value(lx(p), p.token); }

// Does nothing after a fatal error, because the lexer then stands at the end of the source and no
// longer just behind the current token.
void relex_right_angle(Parser& p) {
  if (has_fatal(p) || p.token.kind != K::RAngle) return;
  relex_right_angle(lx(p), p.token);
}

bool relex_left_angle_from(Parser& p) {
  if (has_fatal(p)) return false;
  return relex_left_angle(lx(p), p.token);
}

double lex_number_value_of(Parser& p, const Token& t) {
  return number_value(p.source.substr(t.start, t.end - t.start), t.kind, t.has_separator);
}

bool lex_float_value_of(Parser& p, const Token& t, double* out) {
  return float_value(p.source.substr(t.start, t.end - t.start), t.has_separator, out);
}

ArenaStr lex_bigint_value(Parser& p, const Token& t) {
  // Leaves out the `n` suffix: a token `0x1Fn` at 10 to 15 gives the four bytes `0x1F`, read with
  // the Hex base.
  std::string_view text = p.source.substr(t.start, t.end - t.start - 1);
  TokenKind base = t.kind == K::BinaryBigInt ? K::Binary
                   : t.kind == K::OctalBigInt ? K::Octal
                   : t.kind == K::HexBigInt   ? K::Hex
                                              : K::Decimal;
  return bigint_literal_value(text, base, t.has_separator, p.arena);
}

RegExpRead lex_read_regexp(Parser& p) {
  RegExpToken r = read_regexp(lx(p), p.token);
  return RegExpRead{ArenaStr(r.pattern), ArenaStr(r.flags_text), r.flags};
}

bool lex_template_cooked(Parser& p, uint32_t token_start, ArenaStr* cooked) {
  const TemplateCooked* c = template_cooked(lx(p), token_start);
  ZEQ_ASSERT(c != nullptr, "template without its cooked text");
  // An invalid escape leaves `*cooked` untouched, so callers must look at the result first.
  if (!c->valid) return false;
  *cooked = c->text;
  return true;
}

void lex_template_continuation(Parser& p) {
  if (has_fatal(p)) return;
  read_template_continuation(lx(p), p.token);
}

void lex_jsx_child(Parser& p, TokenKind kind) {
  if (p.token.kind != kind) {
    // There is no return after this: the fatal error has moved the lexer to the end, so the read
    // below starts from there.
    record_fatal(p, expected_token_error(to_str(kind), to_str(p.token.kind), cur_span(p)));
  }
  set_token(p, read_jsx_child(lx(p)));
}

void lex_jsx_attribute_value(Parser& p) { set_token(p, read_jsx_attribute_value(lx(p))); }

bool lex_jsx_identifier(Parser& p) {
  if (has_fatal(p)) return false;
  uint32_t end = p.token.end;
  read_jsx_identifier(lx(p), p.token);
  return p.token.end != end;
}

void bind_pure(Parser& p, AnnotationRange range) { bind_pure(lx(p), CommentRange{range.start, range.end}); }
void bind_no_side_effects(Parser& p, AnnotationRange range) {
  bind_no_side_effects(lx(p), CommentRange{range.start, range.end});
}

void push_escaped_keyword(Parser& p) { push_error(p, parse_error(EK::EscapedKeyword, cur_span(p))); }
void consume_escaped(Parser& p, TokenKind kind) {
  if (is_keyword_kind(kind)) push_escaped_keyword(p);
}

void report_expected(Parser& p, TokenKind kind) {
  record_fatal(p, expected_token_error(to_str(kind), to_str(p.token.kind), cur_span(p)));
}

void report_expected_closing(Parser& p, TokenKind kind, Span opening) {
  record_fatal(p, expected_closing_error(to_str(kind), to_str(p.token.kind), cur_span(p), opening));
}

void report_expected_separator(Parser& p, TokenKind sep, TokenKind closer, Span opening) {
  record_fatal(p, expected_separator_error(to_str(sep), to_str(closer), to_str(p.token.kind), cur_span(p), opening));
}

void report_missing_semicolon(Parser& p) {
  // An empty span just behind the previous token, where the semicolon belongs: for `a b` it is 1
  // to 1, not the position of `b`.
  record_fatal(p, parse_error(EK::MissingSemicolon, Span{p.prev_token_end, p.prev_token_end}));
}

Token peek(Parser& p) { return peek_token(lx(p)); }

bool lookahead_two_ahead_from(Parser& p) {
  ParserSnapshot snap = checkpoint(p);
  // The snapshot already holds this fatal record. Clearing the slot keeps restore from releasing
  // the very record it is about to put back; the other lookaheads here do the same.
  p.fatal = FatalErrorSlot{};
  bump(p);
  bump(p);
  bool result = at(p, K::From);
  restore(p, snap);
  return result;
}

TokenKind lookahead_two_ahead_kind(Parser& p) {
  ParserSnapshot snap = checkpoint(p);
  p.fatal = FatalErrorSlot{};
  bump(p);
  bump(p);
  TokenKind k = cur_kind(p);
  restore(p, snap);
  return k;
}

// The name must follow on the same line. `using x` is a declaration, while in `using of` the `of`
// counts as a name only before `=`, `:` or `;`, so `for (using of xs)` gives false.
bool lookahead_using_declaration(Parser& p) {
  ParserSnapshot snap = checkpoint(p);
  p.fatal = FatalErrorSlot{};
  bump(p);
  bool result = false;
  if (!p.token.is_on_new_line) {
    TokenKind k = p.token.kind;
    if (k == K::Of) {
      bump(p);
      result = at(p, K::Eq) || at(p, K::Colon) || at(p, K::Semicolon);
    } else {
      result = is_binding_kind(k);
    }
  }
  restore(p, snap);
  return result;
}

ParserSnapshot checkpoint(Parser& p) {
  return ParserSnapshot{p.token, p.fatal, p.prev_token_end, p.errors.size(), false, store_mark(lexer_mark(lx(p)))};
}

ParserSnapshot checkpoint_full(Parser& p) {
  return ParserSnapshot{p.token, p.fatal, p.prev_token_end, p.errors.size(), true,
                        store_snapshot(lexer_snapshot(lx(p), true))};
}

// Truncation undoes errors pushed since the checkpoint, so the list must not have become shorter
// in between. Deferred errors and module record entries are not rewound, which is why
// release_speculation checks both.
void restore(Parser& p, ParserSnapshot& snapshot) {
  if (snapshot.full) {
    restore_lexer(lx(p), load_snapshot(snapshot.lexer));
  } else {
    lexer_rewind(lx(p), load_mark(snapshot.lexer.bytes));
  }
  p.token = snapshot.token;
  p.prev_token_end = snapshot.prev_token_end;
  p.errors.truncate(snapshot.errors_len);
  // A fatal error raised since the checkpoint is released before its slot is overwritten.
  if (!p.fatal.empty()) release_parse_error(p.fatal.record);
  p.fatal = snapshot.fatal;
}

void drop_checkpoint(Parser&, ParserSnapshot&) {}

static_assert(sizeof(LexerMark) <= sizeof(TokenScan::saved) && sizeof(LexerMark) <= kLexerSnapshotBytes &&
              alignof(LexerMark) <= 8);

TokenScan::TokenScan(Parser& parser) : p(parser), token(parser.token) {
  const LexerMark mark = lexer_mark(lx(parser));
  std::memcpy(saved, &mark, sizeof mark);
}

// Only the lexer moves back; the parser's token and errors were not touched by the scan.
TokenScan::~TokenScan() { lexer_rewind(lx(p), load_mark(saved)); }

namespace {

// One total over the lists whose entries may point into an attempt's memory; release_speculation
// compares it with the marked total.
size_t module_entry_count(const ModuleRecordBuilder& b) {
  const ModuleRecord& r = b.record;
  return r.import_entries.size() + r.local_export_entries.size() + r.indirect_export_entries.size() +
         r.star_export_entries.size() + r.requested_modules.size() + r.exported_bindings.size() +
         b.pending_exports.size() + b.duplicates.size();
}

}  // namespace

SpeculationMark speculation_mark(const Parser& p) {
  return SpeculationMark{p.arena.bump, p.arena.footer, p.deferred_errors.size(), module_entry_count(p.module_record)};
}

// With mark.bump at 0x5000 and the bump now at 0x4800 in the same chunk, [0x4800, 0x5000) is the
// attempt's memory, and setting the bump back to 0x5000 frees it. Any pointer found into that
// range leaves the arena as it is, which costs memory but stays correct.
void release_speculation(Parser& p, const SpeculationMark& mark) {
  Arena& a = p.arena;
  // Blocks go downwards: the attempt's memory is [bump, mark) in the same chunk, or the part of a
  // newer chunk in use (older chunks keep what they lost, which is bounded by their doubling).
  uintptr_t lo = a.bump;
  uintptr_t hi = a.footer == mark.chunk ? mark.bump : reinterpret_cast<uintptr_t>(a.footer);
  if (a.footer == nullptr || lo >= hi) return;
  auto inside = [&](const void* ptr) {
    uintptr_t u = reinterpret_cast<uintptr_t>(ptr);
    return u >= lo && u < hi;
  };
  // Entries the lexer recorded in the attempt (decoded texts by token start) may point into the
  // range; they are recorded again when their token is read again, before anything reads them.
  const Lexer& L = lx(p);
  // A list that grew during the attempt may have its buffer in the range, and later allocations
  // would overwrite its entries.
  if (inside(L.errors.data()) || inside(L.deferred_errors.data()) || inside(L.trivia.comments.data()) ||
      inside(L.trivia.irregular_whitespaces.data()) || inside(L.strings.data()) || inside(L.templates.data()))
    return;
  // Errors before the mark are older than the attempt's memory, so only the newer ones are
  // checked.
  for (uint32_t i = mark.deferred_errors; i < p.deferred_errors.size(); ++i) {
    for (const ArenaStr& t : p.deferred_errors[i].texts)
      if (t.len != 0 && inside(t.ptr)) return;
  }
  if (module_entry_count(p.module_record) != mark.module_entries) return;
  a.bump = hi;
}

void push_error(Parser& p, const ParseErrorRecord& record) { p.errors.push(record); }

void push_script_error(Parser& p, const ParseErrorRecord& record) {
  if (p.source_type.is_unambiguous()) {
    p.deferred_errors.push(record);
  } else {
    p.errors.push(record);
  }
}

void record_fatal(Parser& p, const ParseErrorRecord& record) {
  // The first fatal error wins. A later one is released here, so callers hand over their record in
  // either case.
  if (!p.fatal.empty()) {
    ParseErrorRecord dropped = record;
    release_parse_error(dropped);
    return;
  }
  p.fatal.record = record;
  // Remembers how many ordinary errors came before the fatal one.
  p.fatal.errors_len = p.errors.size();
  lexer_move_to_end(lx(p));
}

void push_error_kind(Parser& p, ParseErrorKind kind, Span span) { push_error(p, parse_error(kind, span)); }
void record_fatal_kind(Parser& p, ParseErrorKind kind, Span span) { record_fatal(p, parse_error(kind, span)); }

namespace {

// Which merge-conflict marker, if any, the seven bytes at `start` spell.
int diff_marker_at(const Parser& p, uint32_t start) {
  // Widened to size_t so that a start near the 32-bit limit cannot wrap around and pass the check.
  if (size_t(start) + 7 > p.source.size()) return 0;
  const char* s = p.source.data() + start;
  static constexpr const char* kMarkers[4] = {"<<<<<<<", "=======", ">>>>>>>", "|||||||"};
  for (int i = 0; i < 4; ++i) {
    // Results count from 1, leaving 0 for no marker: 2 is `=======` and 3 is `>>>>>>>`.
    if (std::memcmp(s, kMarkers[i], 7) == 0) return i + 1;
  }
  return 0;
}

}  // namespace

void report_unexpected(Parser& p) {
  // The lexer's own last error explains the stop better than an unexpected token would; popping it
  // keeps it from being reported twice.
  if ((at(p, K::Eof) || at(p, K::Undetermined)) && !lx(p).errors.empty()) {
    record_fatal(p, lx(p).errors.pop());
    return;
  }
  // A marker counts only at the start of a line. The bytes are compared because the token itself
  // may cover fewer than seven.
  if ((p.token.start == 0 || p.token.is_on_new_line) && diff_marker_at(p, p.token.start) != 0) {
    uint32_t start = p.token.start;
    Span start_span{start, start + 7};
    Span middle{}, end{};
    bool has_middle = false, has_end = false;
    ParserSnapshot snap = checkpoint(p);
    p.fatal = FatalErrorSlot{};
    bump(p);
    while (!at(p, K::Eof)) {
      if (p.token.is_on_new_line) {
        int m = diff_marker_at(p, p.token.start);
        // Keeps the first `=======` only, and the scan ends at the first `>>>>>>>` or at the end
        // of the source. Either marker may be absent, and null is then passed for it.
        if (m == 2 && !has_middle) {
          has_middle = true;
          middle = Span{p.token.start, p.token.start + 7};
        } else if (m == 3) {
          has_end = true;
          end = Span{p.token.start, p.token.start + 7};
          break;
        }
      }
      bump(p);
    }
    // Must come before record_fatal, since restoring replaces the fatal slot and puts the lexer
    // back.
    restore(p, snap);
    record_fatal(p, diff_marker_error(start_span, has_middle ? &middle : nullptr, has_end ? &end : nullptr));
    return;
  }
  record_fatal(p, parse_error(EK::UnexpectedToken, cur_span(p)));
}

void set_top_level_await(Parser& p) {
  p.top_level_await = true;
  set_module_syntax(p.module_record);
}

void report_nesting_too_deep(Parser& p) {
  // Each deeper guard may call this again while the parser unwinds, so the message is built only
  // when no fatal error is set.
  if (p.fatal.empty()) {
    record_fatal(p, prebuilt_error(set_span_label(new_error("Maximum nesting depth exceeded"), cur_span(p))));
  }
}

}  // namespace zeq
