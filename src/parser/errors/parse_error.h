// Compact error records. The lexer and the grammar push these while they run; they become
// diagnostics only at the end of the parse, so a rewind is a plain truncation.
//
// Layout conventions (what every pushing site and the conversion agree on):
// - spans[0] is the primary span; a second or third location goes in spans[1], spans[2]. Where
//   a kind has several labels they are laid on spans[0], spans[1], ... in catalogue order.
// - texts[i] fill the `{}` marks of the message, then of labels and help, in order (labels and
//   help reuse a prefix of the message's texts). Texts are borrowed: source slices, arena text
//   or static text, alive until the record is converted.
// - flags: per-kind switches (kParseErrorFlag...), see below.
// - modifier errors carry the modifier kind in `modifier`, and when the site reports help, the
//   allowed set in `allowed_modifiers` with kParseErrorFlagAllowedSet.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "allocator/arena_str.h"
#include "base/fatal.h"
#include "parser/errors/parse_error_kind.h"
#include "span/span.h"

namespace zeq {

struct ZeqDiagnosticInner;

// Kind 114: the loop is `for...in` (else `for...of`).
// Kind 81: add the "Wrap this in parentheses" help.
// Kind 205: the accessor has parameters (help says to remove them).
// Kind 8: a middle marker was found (spans[1]).
inline constexpr uint8_t kParseErrorFlagA = 0x1;
// Kind 8: an end marker was found (spans[2]).
inline constexpr uint8_t kParseErrorFlagB = 0x2;
// Modifier kinds: `allowed_modifiers` holds the allowed set; build the modifier help from it.
inline constexpr uint8_t kParseErrorFlagAllowedSet = 0x4;

inline constexpr uint8_t kParseErrorFlagForIn = kParseErrorFlagA;
inline constexpr uint8_t kParseErrorFlagWrapHelp = kParseErrorFlagA;
inline constexpr uint8_t kParseErrorFlagHasParameters = kParseErrorFlagA;
inline constexpr uint8_t kParseErrorFlagMiddleMarker = kParseErrorFlagA;
inline constexpr uint8_t kParseErrorFlagEndMarker = kParseErrorFlagB;

struct ParseErrorRecord {
  ParseErrorKind kind = ParseErrorKind::None;
  uint8_t flags = 0;
  uint8_t modifier = 255;  // a ModifierKind, 255 for none
  uint8_t reserved = 0;
  uint16_t allowed_modifiers = 0;  // a ModifierSet
  Span spans[3] = {};
  ArenaStr texts[3] = {};
  // Kind 231 only: the owned diagnostic (released with the record).
  ZeqDiagnosticInner* diagnostic = nullptr;

  constexpr Span span() const { return spans[0]; }
  constexpr bool is_empty_slot() const { return kind == ParseErrorKind::None; }
};
static_assert(std::is_trivially_copyable_v<ParseErrorRecord>);

// Builders for the common shapes.
constexpr ParseErrorRecord parse_error(ParseErrorKind kind, Span span) {
  ParseErrorRecord r;
  r.kind = kind;
  r.spans[0] = span;
  return r;
}
constexpr ParseErrorRecord parse_error(ParseErrorKind kind, Span span, std::string_view t0) {
  ParseErrorRecord r = parse_error(kind, span);
  r.texts[0] = t0;
  return r;
}
constexpr ParseErrorRecord parse_error(ParseErrorKind kind, Span span, std::string_view t0, std::string_view t1) {
  ParseErrorRecord r = parse_error(kind, span, t0);
  r.texts[1] = t1;
  return r;
}
constexpr ParseErrorRecord parse_error(ParseErrorKind kind, Span span, std::string_view t0, std::string_view t1, std::string_view t2) {
  ParseErrorRecord r = parse_error(kind, span, t0, t1);
  r.texts[2] = t2;
  return r;
}
// Two locations (e.g. the found token and the opening token).
constexpr ParseErrorRecord parse_error2(ParseErrorKind kind, Span first, Span second) {
  ParseErrorRecord r = parse_error(kind, first);
  r.spans[1] = second;
  return r;
}
constexpr ParseErrorRecord with_flags(ParseErrorRecord r, uint8_t flags) {
  r.flags |= flags;
  return r;
}

// "Identifier `{}` has already been declared": first declaration, then the redeclaration.
constexpr ParseErrorRecord redeclaration_error(std::string_view name, Span first, Span second) {
  ParseErrorRecord r = parse_error2(ParseErrorKind::Redeclaration, first, second);
  r.texts[0] = name;
  return r;
}
// "Expected `{}` but found `{}`" over the found token.
constexpr ParseErrorRecord expected_token_error(std::string_view expected, std::string_view found, Span found_span) {
  return parse_error(ParseErrorKind::ExpectedToken, found_span, expected, found);
}
// The same with "Opened here" on the opening token.
constexpr ParseErrorRecord expected_closing_error(std::string_view expected, std::string_view found, Span found_span, Span opening) {
  ParseErrorRecord r = parse_error(ParseErrorKind::ExpectedClosing, found_span, expected, found);
  r.spans[1] = opening;
  return r;
}
// "Expected `{}` or `{}` but found `{}`" for a list separator.
constexpr ParseErrorRecord expected_separator_error(std::string_view separator, std::string_view closer, std::string_view found,
                                                    Span found_span, Span opening) {
  ParseErrorRecord r = parse_error(ParseErrorKind::ExpectedSeparatorOrClosing, found_span, separator, closer, found);
  r.spans[1] = opening;
  return r;
}
// "Encountered diff marker": the start marker, and the middle and end markers when found.
constexpr ParseErrorRecord diff_marker_error(Span start, const Span* middle, const Span* end) {
  ParseErrorRecord r = parse_error(ParseErrorKind::DiffMarker, start);
  if (middle) {
    r.spans[1] = *middle;
    r.flags |= kParseErrorFlagMiddleMarker;
  }
  if (end) {
    r.spans[2] = *end;
    r.flags |= kParseErrorFlagEndMarker;
  }
  return r;
}

// The fatal-error slot: the first fatal error of a parse and the length of the parser error
// list when it was recorded.
struct FatalErrorSlot {
  ParseErrorRecord record;
  uint32_t errors_len = 0;

  constexpr bool empty() const { return record.is_empty_slot(); }
};

// Releases what a record owns (the diagnostic of kind 231) and leaves it plain.
void release_parse_error(ParseErrorRecord& record);
// An exact copy; the owned diagnostic of kind 231 is copied too.
ParseErrorRecord clone_parse_error(const ParseErrorRecord& record);

// An owning list of records. Truncation and destruction release what the dropped records own.
struct ParseErrorList {
  std::vector<ParseErrorRecord> records;

  ParseErrorList() = default;
  ParseErrorList(const ParseErrorList&) = delete;
  ParseErrorList& operator=(const ParseErrorList&) = delete;
  ParseErrorList(ParseErrorList&& other) noexcept : records(std::move(other.records)) { other.records.clear(); }
  ParseErrorList& operator=(ParseErrorList&& other) noexcept {
    if (this != &other) {
      clear();
      records = std::move(other.records);
      other.records.clear();
    }
    return *this;
  }
  ~ParseErrorList() { clear(); }

  void push(const ParseErrorRecord& record) { records.push_back(record); }
  uint32_t size() const { return uint32_t(records.size()); }
  bool empty() const { return records.empty(); }
  ParseErrorRecord& operator[](size_t i) {
    ZEQ_ASSERT(i < records.size(), "error list index out of bounds");
    return records[i];
  }
  const ParseErrorRecord& operator[](size_t i) const {
    ZEQ_ASSERT(i < records.size(), "error list index out of bounds");
    return records[i];
  }
  ParseErrorRecord* begin() { return records.data(); }
  ParseErrorRecord* end() { return records.data() + records.size(); }
  const ParseErrorRecord* begin() const { return records.data(); }
  const ParseErrorRecord* end() const { return records.data() + records.size(); }

  // Removes and returns the last record (ownership moves to the caller).
  ParseErrorRecord take_last() {
    ZEQ_ASSERT(!records.empty(), "take_last on an empty error list");
    ParseErrorRecord r = records.back();
    records.pop_back();
    return r;
  }
  void truncate(uint32_t len) {
    for (size_t i = len; i < records.size(); ++i) release_parse_error(records[i]);
    if (len < records.size()) records.resize(len);
  }
  void clear() { truncate(0); }
  ParseErrorList clone() const {
    ParseErrorList copy;
    copy.records.reserve(records.size());
    for (const ParseErrorRecord& r : records) copy.records.push_back(clone_parse_error(r));
    return copy;
  }
};

}  // namespace zeq
