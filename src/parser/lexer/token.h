// Token kinds and the 16-byte token record shared by the lexer, the cursor and the grammar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "span/span.h"

namespace zeq {

#include "parser/lexer/token_kind_gen.inc"

struct Token {
  uint32_t start = 0;
  uint32_t end = 0;
  TokenKind kind = TokenKind::Eof;
  bool is_on_new_line = false;
  // The text differs from the source bytes (escapes; a CR in a template); the lexer holds the
  // decoded text under the token start.
  bool escaped = false;
  bool lone_surrogates = false;
  bool has_separator = false;
  // Explicit padding: without it copies of a token move 13 bytes in overlapping words, which
  // stall the next-token loop on store forwarding.
  uint8_t reserved[3] = {0, 0, 0};

  constexpr Span span() const { return {start, end}; }
};
static_assert(sizeof(Token) == 16);
static_assert(offsetof(Token, kind) == 8 && offsetof(Token, has_separator) == 12);

// A token as its two words: the lexer hands tokens to the cursor in registers this way.
struct TokenWords {
  uint64_t lo;
  uint64_t hi;
};
inline Token token_from_words(TokenWords w) {
  Token t;
  std::memcpy(static_cast<void*>(&t), &w, sizeof t);
  return t;
}

constexpr uint8_t kind_value(TokenKind k) { return static_cast<uint8_t>(k); }

// Debug name ("Ident", "LCurly", ...).
constexpr std::string_view token_debug_name(TokenKind k) { return kTokenDebugNames[kind_value(k)]; }
// Display text quoted by messages ("Identifier", "{", "float", ...).
constexpr std::string_view to_str(TokenKind k) { return kTokenDisplayTexts[kind_value(k)]; }

constexpr bool kind_in(TokenKind k, TokenKind first, TokenKind last) {
  return kind_value(k) >= kind_value(first) && kind_value(k) <= kind_value(last);
}

// Every kind 5..91; spelled with escapes these report "Keywords cannot contain escape characters".
constexpr bool is_keyword_kind(TokenKind k) { return kind_in(k, TokenKind::Await, TokenKind::Null); }
constexpr bool is_reserved_keyword(TokenKind k) { return kind_in(k, TokenKind::Break, TokenKind::With); }
constexpr bool is_contextual_keyword(TokenKind k) { return kind_in(k, TokenKind::Async, TokenKind::Override); }
constexpr bool is_strict_mode_reserved(TokenKind k) {
  return kind_in(k, TokenKind::Implements, TokenKind::Static);
}
constexpr bool is_literal_keyword(TokenKind k) { return kind_in(k, TokenKind::True, TokenKind::Null); }
constexpr bool is_punctuator_kind(TokenKind k) { return kind_in(k, TokenKind::Amp, TokenKind::Arrow); }
constexpr bool is_numeric_kind(TokenKind k) { return kind_in(k, TokenKind::Decimal, TokenKind::HexBigInt); }
constexpr bool is_number_kind(TokenKind k) {
  return kind_in(k, TokenKind::Decimal, TokenKind::NegativeExponential);
}
constexpr bool is_bigint_kind(TokenKind k) { return kind_in(k, TokenKind::DecimalBigInt, TokenKind::HexBigInt); }
constexpr bool is_template_start_kind(TokenKind k) {
  return k == TokenKind::NoSubstitutionTemplate || k == TokenKind::TemplateHead;
}

constexpr bool is_modifier_kind(TokenKind k) {
  switch (k) {
    case TokenKind::Const:
    case TokenKind::Default:
    case TokenKind::Export:
    case TokenKind::In:
    case TokenKind::Async:
    case TokenKind::Accessor:
    case TokenKind::Abstract:
    case TokenKind::Declare:
    case TokenKind::Out:
    case TokenKind::Readonly:
    case TokenKind::Override:
    case TokenKind::Private:
    case TokenKind::Protected:
    case TokenKind::Public:
    case TokenKind::Static:
      return true;
    default:
      return false;
  }
}

// The token after `let` when `let` starts a declaration.
constexpr bool is_let_declaration_start(TokenKind k) {
  return kind_in(k, TokenKind::Ident, TokenKind::Import) || kind_in(k, TokenKind::New, TokenKind::Null) ||
         k == TokenKind::LBrack || k == TokenKind::LCurly;
}

constexpr bool is_binding_identifier_kind(TokenKind k) {
  return k == TokenKind::Ident || k == TokenKind::Await || kind_in(k, TokenKind::Async, TokenKind::Yield);
}

constexpr bool is_identifier_reference_kind(TokenKind k, bool yield_allowed, bool await_allowed) {
  if (k == TokenKind::Ident || kind_in(k, TokenKind::Async, TokenKind::Static)) return true;
  if (k == TokenKind::Yield) return yield_allowed;
  if (k == TokenKind::Await) return await_allowed;
  return false;
}

constexpr bool can_start_await_operand(TokenKind k) {
  if (k == TokenKind::Ident) return true;
  if (kind_in(k, TokenKind::Decimal, TokenKind::RegExp)) return true;
  return is_keyword_kind(k) && k != TokenKind::In && k != TokenKind::Instanceof;
}

}  // namespace zeq
