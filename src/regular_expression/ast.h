// The pattern tree of a regular-expression literal. Every node lives in the call's arena and
// starts with its span (absolute source offsets); lists are arena lists.
#pragma once

#include <cstdint>

#include "allocator/arena_str.h"
#include "allocator/arena_vec.h"
#include "span/span.h"

namespace zeq::regular_expression {

struct Alternative;
struct BoundaryAssertion;
struct LookAroundAssertion;
struct Quantifier;
struct Character;
struct Dot;
struct CharacterClassEscape;
struct UnicodePropertyEscape;
struct CharacterClass;
struct CapturingGroup;
struct IgnoreGroup;
struct IndexedReference;
struct NamedReference;
struct CharacterClassRange;
struct ClassStringDisjunction;

enum class TermKind : uint8_t {
  BoundaryAssertion = 0,
  LookAroundAssertion = 1,
  Quantifier = 2,
  Character = 3,
  Dot = 4,
  CharacterClassEscape = 5,
  UnicodePropertyEscape = 6,
  CharacterClass = 7,
  CapturingGroup = 8,
  IgnoreGroup = 9,
  IndexedReference = 10,
  NamedReference = 11,
};

// A tagged reference to one term node.
struct Term {
  TermKind kind;
  const void* node;

  template <typename T>
  const T* as() const {
    return static_cast<const T*>(node);
  }
};

enum class ClassContentKind : uint8_t {
  CharacterClassRange = 0,
  CharacterClassEscape = 1,
  UnicodePropertyEscape = 2,
  Character = 3,
  CharacterClass = 4,
  ClassStringDisjunction = 5,
};

struct ClassContent {
  ClassContentKind kind;
  const void* node;

  template <typename T>
  const T* as() const {
    return static_cast<const T*>(node);
  }
};

struct Alternative {
  Span span;
  ArenaVec<Term> body;  // may be empty
};

struct Disjunction {
  Span span;
  ArenaVec<Alternative> body;  // at least one
};

enum class BoundaryKind : uint8_t {
  Start = 0,               // ^
  End = 1,                 // $
  WordBoundary = 2,        // \b
  NegativeWordBoundary = 3,  // \B
  InputStart = 4,          // \A
  InputEnd = 5,            // \z
  InputEndBeforeNewline = 6,  // \Z
};

struct BoundaryAssertion {
  Span span;
  BoundaryKind kind;
};

enum class LookAroundKind : uint8_t {
  Lookahead = 0,
  NegativeLookahead = 1,
  Lookbehind = 2,
  NegativeLookbehind = 3,
};

struct LookAroundAssertion {
  Span span;
  LookAroundKind kind;
  Disjunction body;
};

struct Quantifier {
  Span span;
  uint64_t min;
  uint64_t max;  // meaningful only when has_max
  bool has_max;  // false: unbounded
  bool greedy;
  Term body;
};

enum class CharacterKind : uint8_t {
  ControlLetter = 0,     // \c and a letter: the letter & 0x1F
  HexadecimalEscape = 1, // \x and two hex digits
  Identifier = 2,        // a backslash before a character that stands for itself
  Null = 3,              // \0 not followed by a digit
  Octal1 = 4,            // legacy octal escapes of one, two, three digits
  Octal2 = 5,
  Octal3 = 6,
  SingleEscape = 7,      // \f \n \r \t \v, and \b in a class
  Symbol = 8,            // the character itself
  UnicodeEscape = 9,     // \u
};

struct Character {
  Span span;
  CharacterKind kind;
  uint32_t value;  // a code point, or one UTF-16 code unit outside unicode mode
};

struct Dot {
  Span span;
};

enum class ClassEscapeKind : uint8_t { D = 0, NegativeD = 1, S = 2, NegativeS = 3, W = 4, NegativeW = 5 };

struct CharacterClassEscape {
  Span span;
  ClassEscapeKind kind;
};

struct UnicodePropertyEscape {
  Span span;
  bool negative;  // \P
  bool strings;   // a property of strings
  bool has_value;
  ArenaStr name;
  ArenaStr value;  // meaningful only when has_value
};

enum class ClassKind : uint8_t { Union = 0, Intersection = 1, Subtraction = 2 };

struct CharacterClass {
  Span span;
  bool negative;
  bool strings;  // may contain strings
  ClassKind kind;
  ArenaVec<ClassContent> body;
};

struct CapturingGroup {
  Span span;
  bool has_name;
  ArenaStr name;  // escapes resolved; meaningful only when has_name
  Disjunction body;
};

// Modifier flag bits of both sets.
inline constexpr uint8_t kModifierI = 1;
inline constexpr uint8_t kModifierM = 2;
inline constexpr uint8_t kModifierS = 4;

struct Modifiers {
  Span span;  // the modifier letters
  uint8_t enabling;
  uint8_t disabling;
};

struct IgnoreGroup {
  Span span;
  bool has_modifiers;
  Modifiers modifiers;  // meaningful only when has_modifiers
  Disjunction body;
};

struct IndexedReference {
  Span span;
  uint32_t index;
};

struct NamedReference {
  Span span;
  ArenaStr name;
};

struct CharacterClassRange {
  Span span;
  Character min;
  Character max;
};

struct ClassString {
  Span span;
  bool strings;  // its length is not 1
  ArenaVec<Character> body;
};

struct ClassStringDisjunction {
  Span span;
  bool strings;
  ArenaVec<ClassString> body;
};

}  // namespace zeq::regular_expression

namespace zeq {

// The root of the tree (named where the syntax tree refers to it).
struct Pattern {
  Span span;
  regular_expression::Disjunction body;
};

}  // namespace zeq
