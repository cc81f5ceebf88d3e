// Escaping of string values, template text, regular expressions and identifiers for output.
#pragma once

#include <cstdint>
#include <string_view>

#include "data_structures/code_buffer.h"

namespace zeq {

enum class NonAsciiMode : uint8_t { Identifier, RegExp, Template, Directive };

// Copies text, writing `<\/` for every `<` that begins "</script" in any letter case.
void print_str_escaping_script_tag(CodeBuffer& out, std::string_view text);
// Whether some `<` in text begins "</script" in any letter case (the copy above would change it).
bool holds_script_tag(std::string_view text);

// Copies text with every character at or above U+0080 written as an escape.
void print_str_escaping_non_ascii(CodeBuffer& out, std::string_view text, NonAsciiMode mode);

// "\u" and four upper-case hex digits, or "\u{...}" above U+FFFF.
void print_code_point_escape(CodeBuffer& out, uint32_t code_point);

// The quote a compact printer picks for the rest of a value: '"', '\'' or '`'.
uint8_t choose_quote(std::string_view rest, bool allow_template);

struct StringPrintSettings {
  uint8_t quote = '"';          // 0: not chosen yet (compact output picks it from the value)
  bool allow_template = false;  // a backtick may be chosen
  bool escape_non_ascii = false;
  bool lone_surrogates = false;  // the value holds lone-surrogate markers
};

// Prints a decoded string value between quotes, re-escaped. Returns the quote used.
uint8_t print_quoted_string(CodeBuffer& out, std::string_view value, StringPrintSettings settings);

}  // namespace zeq
