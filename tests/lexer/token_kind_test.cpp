/*
 * Pins the numeric value of token kinds together with their debug and display texts, then samples
 * the predicates that sort kinds into groups. The numbering matters because code such as the
 * keyword loop below walks kinds as a continuous range, so a kind added or moved in the enum
 * shifts all those after it and shows up here.
 */
#include <gtest/gtest.h>

#include "parser/lexer/token.h"

namespace zeq {
namespace {

TEST(TokenKind, NumberingAndTexts) {
  struct Case {
    // The table is a sample, not the full list. Display texts need not be unique: both exponential
    // kinds show `float`.
    int value;
    std::string_view debug;
    std::string_view display;
  };
  const Case cases[] = {
      {0, "Eof", "EOF"},
      {1, "Undetermined", "Unknown"},
      {2, "Skip", "Skipped"},
      {3, "HashbangComment", "#!"},
      {4, "Ident", "Identifier"},
      {5, "Await", "await"},
      {26, "Instanceof", "instanceof"},
      {38, "With", "with"},
      {39, "Async", "async"},
      {60, "KeyOf", "keyof"},
      {78, "BigInt", "bigint"},
      {79, "Override", "override"},
      {80, "Implements", "implements"},
      {87, "Static", "static"},
      {88, "Yield", "yield"},
      {91, "Null", "null"},
      {92, "Amp", "&"},
      {106, "GtEq", ">="},
      {128, "Question2Eq", "?\?="},
      {139, "ShiftRight3Eq", ">>>="},
      {148, "Arrow", "=>"},
      {149, "Decimal", "decimal"},
      {154, "PositiveExponential", "float"},
      {155, "NegativeExponential", "float"},
      {156, "DecimalBigInt", "decimal bigint"},
      {161, "RegExp", "/regexp/"},
      {162, "NoSubstitutionTemplate", "${}"},
      {164, "TemplateMiddle", "${expr}"},
      {165, "TemplateTail", "}"},
      {166, "PrivateIdentifier", "#identifier"},
      {167, "JSXText", "jsx"},
      {168, "At", "@"},
  };
  // One more than the last kind, At, which is 168.
  EXPECT_EQ(kTokenKindCount, 169u);
  for (const Case& c : cases) {
    TokenKind k = static_cast<TokenKind>(c.value);
    EXPECT_EQ(token_debug_name(k), c.debug) << c.value;
    EXPECT_EQ(to_str(k), c.display) << c.value;
  }
}

TEST(TokenKind, KeywordDisplayIsLowerCaseDebugName) {
  // Await to Null, both included.
  for (int v = 5; v <= 91; ++v) {
    TokenKind k = static_cast<TokenKind>(v);
    std::string lower(token_debug_name(k));
    // std::tolower is undefined for negative values, which a plain char may hold.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(to_str(k), lower);
  }
}

TEST(TokenKind, Predicates) {
  EXPECT_TRUE(is_binding_identifier_kind(TokenKind::Yield));
  EXPECT_TRUE(is_binding_identifier_kind(TokenKind::Await));
  EXPECT_FALSE(is_binding_identifier_kind(TokenKind::True));
  EXPECT_FALSE(is_binding_identifier_kind(TokenKind::With));
  EXPECT_TRUE(is_let_declaration_start(TokenKind::Null));
  // `let in x` and `let instanceof x` use `let` as a name, and `let (` may be a call.
  EXPECT_FALSE(is_let_declaration_start(TokenKind::In));
  EXPECT_FALSE(is_let_declaration_start(TokenKind::Instanceof));
  EXPECT_TRUE(is_let_declaration_start(TokenKind::LBrack));
  EXPECT_FALSE(is_let_declaration_start(TokenKind::LParen));
  EXPECT_TRUE(is_identifier_reference_kind(TokenKind::Static, false, false));
  // The same flags refuse Yield and accept Await on the next line.
  EXPECT_FALSE(is_identifier_reference_kind(TokenKind::Yield, false, true));
  EXPECT_TRUE(is_identifier_reference_kind(TokenKind::Await, false, true));
  EXPECT_TRUE(can_start_await_operand(TokenKind::RegExp));
  // After `await`, a template, `in` or `(` may also continue an expression in which `await` is a
  // plain name.
  EXPECT_FALSE(can_start_await_operand(TokenKind::NoSubstitutionTemplate));
  EXPECT_FALSE(can_start_await_operand(TokenKind::In));
  EXPECT_FALSE(can_start_await_operand(TokenKind::LParen));
  EXPECT_TRUE(is_modifier_kind(TokenKind::Accessor));
  EXPECT_FALSE(is_modifier_kind(TokenKind::Let));
  EXPECT_TRUE(is_numeric_kind(TokenKind::HexBigInt));
  EXPECT_FALSE(is_numeric_kind(TokenKind::Str));
}

}  // namespace
}  // namespace zeq
