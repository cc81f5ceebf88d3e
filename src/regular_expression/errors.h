// Every failure of the pattern validator as one diagnostic: the catalogue of messages and helps,
// and the builders. Each diagnostic has severity Error, one label without text over the span
// passed in (absolute source offsets) unless said otherwise, and its help.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "diagnostics/diagnostic.h"
#include "span/span.h"

namespace zeq::regular_expression {

enum class PatternError : uint8_t {
  UnknownFlag,           // arg: the flag text
  EmptyModifiers,
  LoneQuantifier,        // arg: "Atom" or "ExtendedAtom"
  DuplicatedFlag,        // arg: the flag text
  InvalidModifiers,
  UnknownModifiers,
  InvalidClassAtom,
  DuplicatedModifier,
  Unterminated,          // arg: the construct
  EmptyGroupSpecifier,
  InvalidUnicodeFlags,
  InvalidSurrogatePair,
  InvalidClassWithStrings,
  InvalidNamedReference,     // built by invalid_named_reference
  TooLargeNumberDigits,      // arg: "decimal" or "hex"
  InvalidUnicodeProperty,    // arg: "name" or "name and/or value"
  ParseIncomplete,
  TooManyCapturingGroups,
  InvalidBracedQuantifier,
  InvalidIndexedReference,   // built by invalid_indexed_reference
  EmptyClassSetExpression,
  InvalidExtendedAtomEscape,
  BracedQuantifierOutOfOrder,
  InvalidUnicodeEscape,
  DuplicatedCapturingGroupNames,  // built by duplicated_capturing_group_names
  CharacterClassRangeInvalidAtom,
  CharacterRangeOutOfOrder,  // arg: "class set" or "class atom"
  InvalidUnicodePropertyOfStrings,  // arg: the property name
  TooLargeNumberInBracedQuantifier,
  UnexpectedCharacter,       // arg: "class subtraction" or "class intersection"
  UnexpectedAmpersand,
  InvalidClassOperands,
  CharacterClassRangeOutOfOrder,
  PropertyNameNotAllowed,    // arg: the property name
  InvalidDecimalEscape,      // a back-reference written with a leading 0 (unicode mode)
  TooDeepNesting,
};
inline constexpr uint32_t kPatternErrorCount = uint32_t(PatternError::TooDeepNesting) + 1;

struct PatternErrorEntry {
  std::string_view message;  // "{}" takes the prefix, a second "{}" the argument
  std::string_view help;     // for a few kinds the builder supplies its own
};
const PatternErrorEntry& pattern_error_entry(PatternError kind);

// "Invalid regular expression:", the first slot of every message.
inline constexpr std::string_view kPatternErrorPrefix = "Invalid regular expression:";

// The diagnostic of `kind` over `span`, with `arg` in the message's second slot.
ZeqDiagnostic pattern_error(PatternError kind, Span span, std::string_view arg = {});

// Helps built from the pattern: the group names in order of first appearance.
ZeqDiagnostic invalid_named_reference(Span span, std::span<const std::string_view> group_names);
// Help by the pattern's capturing-group count.
ZeqDiagnostic invalid_indexed_reference(Span span, uint32_t group_count);
// One label on each of the two equal names.
ZeqDiagnostic duplicated_capturing_group_names(Span first, Span second);

}  // namespace zeq::regular_expression
