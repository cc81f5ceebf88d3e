// The message table of every parse error kind: message template, labels, help and TypeScript
// code. `{}` marks in a template take the record's texts in order; any other brace is literal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "allocator/arena_str.h"
#include "parser/errors/parse_error_kind.h"

namespace zeq {

// Kinds whose conversion does more than fill the table's texts.
enum class ErrorShape : uint8_t {
  Plain = 0,
  // No label at all.
  NoLabel,
  // Labels and help depend on which merge-conflict markers were found.
  DiffMarker,
  // The message slot is "in" or "of" by the record's flag.
  ForInOrOf,
  // The help is given only when the record's flag is set.
  HelpWhenFlag,
  // One help when the record's flag is set, the alternative help otherwise.
  HelpByFlag,
  // Help built from the record's allowed modifier set, when it carries one.
  ModifierHelp,
  // The same, with `accessor` taken out of the allowed set.
  ModifierHelpWithoutAccessor,
  // The TypeScript code depends on the first text.
  CodeByName,
  // The record owns a ready diagnostic.
  Prebuilt,
};

struct ErrorLabelEntry {
  const char* text = nullptr;  // nullptr: a label without text
  uint8_t arity = 0;
  bool primary = false;
};

struct ParseErrorEntry {
  const char* message = "";
  uint8_t arity = 0;  // record texts the message takes
  // Labels laid on spans[0], spans[1] in order; with none listed, one label without text on
  // spans[0] (unless the shape says NoLabel).
  uint8_t label_count = 0;
  ErrorLabelEntry labels[2] = {};
  const char* help = nullptr;
  uint8_t help_arity = 0;
  const char* help_alt = nullptr;  // HelpByFlag: the help when the flag is clear
  const char* ts_code = nullptr;
  ErrorShape shape = ErrorShape::Plain;

  constexpr ParseErrorEntry with_help(const char* text, uint8_t n = 0) const {
    ParseErrorEntry s = *this;
    s.help = text;
    s.help_arity = n;
    return s;
  }
  constexpr ParseErrorEntry with_help_alt(const char* text) const {
    ParseErrorEntry s = *this;
    s.help_alt = text;
    return s;
  }
  constexpr ParseErrorEntry with_label(const char* text, uint8_t n = 0, bool primary = false) const {
    ParseErrorEntry s = *this;
    s.labels[s.label_count++] = ErrorLabelEntry{text, n, primary};
    return s;
  }
  constexpr ParseErrorEntry with_code(const char* number) const {
    ParseErrorEntry s = *this;
    s.ts_code = number;
    return s;
  }
  constexpr ParseErrorEntry with_shape(ErrorShape shape_) const {
    ParseErrorEntry s = *this;
    s.shape = shape_;
    return s;
  }
};

const ParseErrorEntry& parse_error_entry(ParseErrorKind kind);

// Counts the `{}` marks of a template.
uint32_t count_placeholders(std::string_view text);

// Appends `text` with its `{}` marks replaced by args[0], args[1], ... in order. A mark beyond
// the given arguments is kept as written.
void substitute_placeholders(std::string& out, std::string_view text, const ArenaStr* args, uint32_t arg_count);

// The TypeScript code of kind 181 by what is named.
const char* reserved_type_name_code(std::string_view what);

}  // namespace zeq
