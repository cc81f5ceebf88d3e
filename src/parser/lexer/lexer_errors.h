// Errors the lexer records. Kinds use the parser's error numbering; the record is the compact
// form the parser converts into diagnostics at the end of the parse.
#pragma once

#include <cstdint>

#include "span/span.h"

namespace zeq {

enum class LexErrorKind : uint8_t {
  FileAppearsBinary = 2,
  HtmlCommentInModule = 7,
  InvalidEscapeSequence = 15,
  InvalidUnicodeEscapeSequence = 16,
  InvalidCharacter = 17,
  InvalidCharactersAfterNumber = 18,
  UnterminatedMultilineComment = 19,
  UnterminatedString = 20,
  RegExpFlagUnexpected = 21,
  RegExpFlagTwice = 22,
  UnexpectedEnd = 23,
  UnexpectedJsxEnd = 24,
  UnterminatedRegExp = 25,
};

// The character argument: a code point (an invalid character, a flag letter, `>` or `}`).
struct LexErrorRecord {
  LexErrorKind kind;
  Span span;
  uint32_t code_point = 0;
};

}  // namespace zeq
