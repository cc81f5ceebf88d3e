// The lexer driven over plain code the way the grammar would drive it, for the tools that read
// token streams without parsing: a `/` or `/=` where an operand may start is re-read as a regular
// expression, and the `}` that closes a template substitution as the template's continuation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "parser/lexer/lexer.h"

namespace zeq::bench {

// After these a `/` is division; elsewhere it starts a regular expression.
constexpr bool ends_operand_kind(TokenKind k) {
  switch (k) {
    case TokenKind::Ident:
    case TokenKind::This:
    case TokenKind::Super:
    case TokenKind::RParen:
    case TokenKind::RBrack:
    case TokenKind::RCurly:
    case TokenKind::Str:
    case TokenKind::RegExp:
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateTail:
    case TokenKind::PrivateIdentifier:
    case TokenKind::True:
    case TokenKind::False:
    case TokenKind::Null:
    case TokenKind::Plus2:
    case TokenKind::Minus2:
      return true;
    default:
      return is_numeric_kind(k) || is_contextual_keyword(k);
  }
}

struct OperandEnds {
  bool by_kind[256] = {};
  constexpr OperandEnds() {
    for (int k = 0; k < int(kTokenKindCount); ++k) by_kind[k] = ends_operand_kind(TokenKind(k));
  }
};
inline constexpr OperandEnds kOperandEnds;

// Calls on_token(token, regexp) for every token up to and including `Eof`, where `regexp` points
// to the literal's parts when the token was re-read as one (else null); returns the count.
template <typename OnToken>
size_t for_each_token(Lexer& lexer, OnToken on_token) {
  size_t count = 0;
  TokenKind prev = TokenKind::Semicolon;
  // Brace depth inside each open template substitution.
  uint32_t depth[256];
  int open = 0;
  for (;;) {
    Token t = next_token(lexer);
    RegExpToken regexp;
    bool is_regexp = false;
    if ((t.kind == TokenKind::Slash || t.kind == TokenKind::SlashEq) && !kOperandEnds.by_kind[kind_value(prev)]) {
      regexp = read_regexp(lexer, t);
      is_regexp = true;
    } else if (t.kind == TokenKind::LCurly && open > 0) {
      ++depth[open - 1];
    } else if (t.kind == TokenKind::RCurly && open > 0) {
      if (depth[open - 1] == 0) {
        --open;
        read_template_continuation(lexer, t);
      } else {
        --depth[open - 1];
      }
    }
    if ((t.kind == TokenKind::TemplateHead || t.kind == TokenKind::TemplateMiddle) && open < 256) depth[open++] = 0;
    on_token(t, is_regexp ? &regexp : nullptr);
    ++count;
    if (t.kind == TokenKind::Eof) break;
    prev = t.kind;
  }
  return count;
}

}  // namespace zeq::bench
