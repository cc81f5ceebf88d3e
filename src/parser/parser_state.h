// The state of one parse: the lexer, the token cursor, the error lists, the grammar context and
// the grammar's bookkeeping. One per call of parse_program; nothing outlives it but the arena.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "allocator/arena.h"
#include "parser/errors/parse_error.h"
#include "parser/lexer/token.h"
#include "parser/module_record.h"
#include "parser/parse_options.h"
#include "parser/stack_runner.h"
#include "str/ident_hasher.h"
#include "span/span.h"

namespace zeq {

// `{a = 1}` in an object literal, waiting to become part of a pattern.
// (The initializer is held as its expression slot's tag and node.)
struct IdentifierReference;
struct CoverInitializedName {
  IdentifierReference* name;
  uint8_t init_tag;
  void* init_node;
  Span span;
};

// The lexer lives in the parser state by value but is reached only through the cursor
// (cursor.cpp), the one place that includes the lexer's header.
inline constexpr size_t kLexerStorageBytes = 320;
inline constexpr size_t kLexerSnapshotBytes = 128;
// Where the lexer keeps the annotation comments met before the current token (each a pair of
// u32 comment indices); the cursor reads them in place.
inline constexpr size_t kLexerPendingPureOffset = 124;
inline constexpr size_t kLexerPendingNoSideEffectsOffset = 132;
struct LexerStorage {
  alignas(16) unsigned char bytes[kLexerStorageBytes];
};
struct LexerSnapshotStorage {
  alignas(16) unsigned char bytes[kLexerSnapshotBytes];
};

// One enum slot of the tree (a tag byte and a node address) as raw bytes, for list building.
struct RawSlot {
  alignas(8) unsigned char bytes[16];
};

// The stack that lists are gathered on (see SlotList in js/grammar.h), in 16-byte units. It
// doubles when full and is kept for the whole parse, so gathering an element is a bounds check
// and a copy.
struct ScratchStack {
  RawSlot* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;

  ScratchStack() = default;
  ScratchStack(const ScratchStack&) = delete;
  ScratchStack& operator=(const ScratchStack&) = delete;
  ~ScratchStack() { delete[] data; }

  // Room for `units` more at the top, returned.
  RawSlot* push(size_t units) {
    if (capacity - size < units) [[unlikely]] grow(units);
    RawSlot* at = data + size;
    size += units;
    return at;
  }
  void truncate(size_t n) { size = n; }
  void grow(size_t units);
};

struct Parser {
  Arena& arena;
  std::string_view source;
  LexerStorage lexer;

  // Cursor.
  Token token{};
  uint32_t prev_token_end = 0;

  ParseErrorList errors;
  ParseErrorList deferred_errors;
  FatalErrorSlot fatal;

  SourceType source_type;
  ParseOptions options;
  bool is_ts = false;
  ContextFlags ctx = 0;

  ModuleRecordBuilder module_record;
  // What one import or export statement hands the module record, gathered here so that each
  // statement does not allocate.
  std::vector<ImportBinding> import_bindings;
  std::vector<NameSpan> export_names;
  std::vector<ExportSpecifierNames> export_specifiers;

  // Start offsets where a speculative parenthesized arrow parse failed once.
  std::unordered_set<uint32_t> failed_arrow_starts;
  // The brackets open while a parenthesized head is read ahead (kind, start); kept between
  // readings so that each one does not allocate.
  std::vector<std::pair<TokenKind, uint32_t>> arrow_head_brackets;
  // Keyed by the start of the shorthand property; ordered so leftovers report in source order.
  std::map<uint32_t, CoverInitializedName> cover_initialized_names;
  // Start of an array or object literal -> the comma after its final spread element.
  std::map<uint32_t, Span> trailing_commas;

  // An IdentifierReference named `await` was read while Await was clear.
  bool await_as_identifier = false;
  // A top-level statement of an unambiguous source read `await` as an identifier; when module
  // syntax turns up, the source is parsed again as a module.
  bool needs_module_reparse = false;

  // A top-level `await` was seen (counts as module syntax).
  bool top_level_await = false;

  uint32_t depth = 0;
  // Where the grammar's frames move to a private stack (see `stack_low` in cursor.h).
  StackBudget stack;

  // Lists of slots are gathered here and copied into the arena once, at their final size.
  ScratchStack scratch;

  Parser(Arena& a, std::string_view text, SourceType type, ParseOptions opts);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  bool has_ctx(ContextFlags f) const { return (ctx & f) != 0; }
  void set_ctx(ContextFlags f, bool on) { ctx = on ? ContextFlags(ctx | f) : ContextFlags(ctx & ~f); }
};

}  // namespace zeq
