// The byte-driven lexer: one token per call, dispatched on the token's first byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "allocator/arena.h"
#include "allocator/arena_str.h"
#include "allocator/arena_vec.h"
#include "ast/comment.h"
#include "parser/errors/parse_error.h"
#include "parser/lexer/token.h"
#include "span/span.h"

namespace zeq {

// The token's flag bytes where they sit in its second word, above the kind byte: handlers set
// them there, and finishing the token ors in the kind.
inline constexpr uint64_t kTokenFlagNewLine = uint64_t(1) << 8;
inline constexpr uint64_t kTokenFlagEscaped = uint64_t(1) << 16;
inline constexpr uint64_t kTokenFlagLoneSurrogates = uint64_t(1) << 24;
inline constexpr uint64_t kTokenFlagSeparator = uint64_t(1) << 32;
static_assert(offsetof(Token, kind) == 8 && offsetof(Token, is_on_new_line) == 9 && offsetof(Token, escaped) == 10 &&
              offsetof(Token, lone_surrogates) == 11 && offsetof(Token, has_separator) == 12);
// Not a token flag: comments were recorded since the last token and wait to be attached. It is the
// top bit, so that finishing a token finds it with one sign test, and it never reaches a token.
inline constexpr uint64_t kLexerCommentsToAttach = uint64_t(1) << 63;

struct Lexer;
using ByteHandler = TokenKind (*)(Lexer&);
// The next-token loop's fast path reads the token's first byte and jumps to its entry in a table
// of these, each of which reads the whole token and finishes it: no frame stays open around the
// read.
using TokenReader = TokenWords (*)(Lexer&);
// The search for the `*/` of a comment that spans lines (the first at or after p, or end).
using CommentCloseFinder = const uint8_t* (*)(const uint8_t* p, const uint8_t* end);

// Lexer errors are plain records (the lexer never makes one that owns a diagnostic), kept in
// the arena so that the lexer and its snapshots stay trivially copyable and destructible.
using LexErrorList = ArenaVec<ParseErrorRecord>;

// Decoded text of an escaped string, identifier or private name, keyed by token start.
struct DecodedText {
  uint32_t start;
  ArenaStr text;
};

// Cooked text of a template token that held an escape or a CR; `valid` false when an invalid
// escape leaves the cooked value absent.
struct TemplateCooked {
  uint32_t start;
  bool valid;
  ArenaStr text;
};

// Index range [first, end) into the comment list.
struct CommentRange {
  uint32_t first = 0;
  uint32_t end = 0;
  constexpr bool empty() const { return first == end; }
};

// Comments, their attachment state and the irregular whitespace met so far.
struct TriviaBuilder {
  // The last finished token; `Undetermined` before the first, so that comments at the very
  // start are leading.
  Token previous_token{0, 0, TokenKind::Undetermined};
  ArenaVec<Comment> comments;  // source order; becomes the program's comment list
  uint32_t attached_count = 0;
  // `Pure` and `NoSideEffects` comments met before the token just read (reset by every
  // next-token loop): the grammar takes them when it starts a call or a function.
  CommentRange pending_pure;
  CommentRange pending_no_side_effects;
  // Both start set (the start of the file counts as a line break) and are cleared whenever a
  // token is finished; a block comment clears the second one too.
  bool line_break_since_token = true;
  bool line_break_before_next_comment = true;
  ArenaVec<Span> irregular_whitespaces;
};

enum class ErrorStateForm : uint8_t { Empty, Count, WholeList };

struct LexErrorState {
  ErrorStateForm form = ErrorStateForm::Empty;
  uint32_t count = 0;
  LexErrorList list;  // WholeList only: a copy of the records in the arena
};

struct LexerSnapshot {
  uint32_t cursor = 0;
  LexErrorState errors;
  // Deferred errors are rewound too, so a re-read of `<!--` never records them twice.
  LexErrorState deferred_errors;
  CommentRange pending_pure;
  CommentRange pending_no_side_effects;
};

struct Lexer {
  const uint8_t* source_start = nullptr;
  const uint8_t* source_end = nullptr;
  const uint8_t* cur = nullptr;
  // The token being built: its flags laid out as the token's second word without its kind
  // (little-endian), so that handlers set them with one word and finishing moves them at once;
  // its start is at the end.
  uint64_t token_flags = 0;
  LexErrorList errors;
  LexErrorList deferred_errors;
  TriviaBuilder trivia;
  ArenaVec<DecodedText> strings;  // strings, identifiers, private names
  ArenaVec<TemplateCooked> templates;
  SourceType source_type;
  Arena* arena = nullptr;
  // The table of token readers: the one whose scanners suit the machine, chosen at `lexer_init`.
  const TokenReader* token_readers = nullptr;
  CommentCloseFinder find_comment_close = nullptr;  // chosen with the readers
  uint32_t token_start = 0;

  uint32_t offset(const uint8_t* p) const { return uint32_t(p - source_start); }
  uint32_t offset() const { return uint32_t(cur - source_start); }
  uint32_t source_length() const { return uint32_t(source_end - source_start); }
  std::string_view source() const {
    return {reinterpret_cast<const char*>(source_start), size_t(source_end - source_start)};
  }
};

static_assert(std::is_trivially_destructible_v<Lexer> && std::is_trivially_copyable_v<LexerSnapshot>);

// Which block scanners the lexer runs: the best the machine has, or the baseline ones every
// machine of the build's target has (for tests that compare the two).
enum class LexerScanners : uint8_t { Best, Baseline };

void lexer_init(Lexer& lexer, Arena& arena, std::string_view source, SourceType source_type,
                LexerScanners scanners = LexerScanners::Best);

// The next-token loop; returns the finished token.
Token next_token(Lexer& lexer);
TokenWords next_token_words(Lexer& lexer);
// The token after the current one, without moving.
Token peek_token(Lexer& lexer);

// What a read-ahead puts back when nothing else was recorded on the way: the position, the
// pending annotation comments and the lengths of the error lists (which only grow).
struct LexerMark {
  const uint8_t* cur;
  CommentRange pending_pure;
  CommentRange pending_no_side_effects;
  uint32_t errors;
  uint32_t deferred_errors;
};
inline LexerMark lexer_mark(const Lexer& L) {
  return LexerMark{L.cur, L.trivia.pending_pure, L.trivia.pending_no_side_effects, L.errors.size(),
                   L.deferred_errors.size()};
}
inline void lexer_rewind(Lexer& L, const LexerMark& m) {
  L.errors.truncate(m.errors);
  L.deferred_errors.truncate(m.deferred_errors);
  L.cur = m.cur;
  L.trivia.pending_pure = m.pending_pure;
  L.trivia.pending_no_side_effects = m.pending_no_side_effects;
  L.token_start = 0;
  L.token_flags = 0;
}

// `whole_list` saves a copy of the error list instead of its length.
LexerSnapshot lexer_snapshot(const Lexer& lexer, bool whole_list = false);
void restore_lexer(Lexer& lexer, const LexerSnapshot& snapshot);

// Moves the records of a lexer error list (errors or deferred errors) to the end of `out`, in
// order, and empties the lexer's list; the records then convert like any parse error.
void take_lexer_errors(LexErrorList& list, ParseErrorList& out);

// Moves the cursor to the source end: every later token is `Eof` (used after a fatal error).
void lexer_move_to_end(Lexer& lexer);

// The caller skips these while a fatal error is recorded.
bool relex_left_angle(Lexer& lexer, Token& current);
void relex_right_angle(Lexer& lexer, Token& current);

// The `#!` line at offset 0 (the caller checks for "#!").
Token read_hashbang_comment(Lexer& lexer);

// Re-reads from just after the `}` of a template substitution: `TemplateMiddle` or
// `TemplateTail` (or `Undetermined` when unterminated); replaces the current token.
void read_template_continuation(Lexer& lexer, Token& current);

struct RegExpToken {
  std::string_view pattern;
  std::string_view flags_text;
  uint8_t flags = 0;  // g 1, i 2, m 4, s 8, u 16, y 32, d 64, v 128
};
enum RegExpFlag : uint8_t {
  kRegExpGlobal = 1,
  kRegExpIgnoreCase = 2,
  kRegExpMultiline = 4,
  kRegExpDotAll = 8,
  kRegExpUnicode = 16,
  kRegExpSticky = 32,
  kRegExpIndices = 64,
  kRegExpUnicodeSets = 128,
};
// The current token is `Slash` or `SlashEq`; it becomes the `RegExp` token.
RegExpToken read_regexp(Lexer& lexer, Token& current);

// The next JSX child token from the cursor (no whitespace or comment skipping).
Token read_jsx_child(Lexer& lexer);
// The next token after `=` in a JSX attribute: quoted strings have no escapes.
Token read_jsx_attribute_value(Lexer& lexer);
// Extends a name token directly followed by `-` (`data-x`); the token becomes `Ident`.
void read_jsx_identifier(Lexer& lexer, Token& current);

// Text of an identifier, private name (without `#`) or string (without quotes) token.
std::string_view token_string_value(const Lexer& lexer, const Token& token);
// Cooked text entry of an escaped template token; null when there is none.
const TemplateCooked* template_cooked(const Lexer& lexer, uint32_t token_start);

TokenKind match_keyword(std::string_view text);

// Values of numeric literal text (the token's source text).
double number_value(std::string_view text, TokenKind kind, bool has_separator);
// Decimal text with a fraction or an exponent; false when the text does not convert.
bool float_value(std::string_view text, bool has_separator, double* out);
// `text` without the final `n`; the value as decimal digits in the arena.
ArenaStr bigint_literal_value(std::string_view text, TokenKind base_kind, bool has_separator, Arena& arena);

// Comment attachment and annotation binding.
void attach_pending(Lexer& lexer, uint32_t previous_end, TokenKind previous_kind, uint32_t current_start,
                    TokenKind current_kind);
void force_trailing(Lexer& lexer);
void bind_pure(Lexer& lexer, CommentRange range);
void bind_no_side_effects(Lexer& lexer, CommentRange range);
CommentAnnotation classify_comment(std::string_view source, uint32_t start, uint32_t end, CommentKind kind);

}  // namespace zeq
