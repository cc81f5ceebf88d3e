// Modifier keywords in front of declarations and members (`declare`, `private`, `static`, ...):
// their vocabulary, the sets the grammar reads them into, the conflicts reported while reading
// and the check against the set a construct allows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "allocator/arena_str.h"
#include "parser/lexer/token.h"
#include "span/span.h"

namespace zeq {

struct ParseErrorList;
struct ParseErrorRecord;
enum class ParseErrorKind : uint8_t;

enum class ModifierKind : uint8_t {
  Declare = 0,
  Private = 1,
  Protected = 2,
  Public = 3,
  Static = 4,
  Readonly = 5,
  Abstract = 6,
  Override = 7,
  Async = 8,
  Const = 9,
  In = 10,
  Out = 11,
  Default = 12,
  Accessor = 13,
  Export = 14,
  None = 255,
};

inline constexpr uint32_t kModifierKindCount = 15;

inline constexpr std::string_view kModifierTexts[kModifierKindCount] = {
    "declare", "private", "protected", "public",  "static",   "readonly", "abstract", "override",
    "async",   "const",   "in",        "out",     "default",  "accessor", "export",
};

constexpr std::string_view modifier_kind_text(ModifierKind kind) {
  return uint8_t(kind) < kModifierKindCount ? kModifierTexts[uint8_t(kind)] : std::string_view();
}

// Bit n is set when ModifierKind n is present.
struct ModifierSet {
  uint16_t bits = 0;

  static constexpr ModifierSet of(std::initializer_list<ModifierKind> kinds) {
    ModifierSet s;
    for (ModifierKind k : kinds) s.bits |= uint16_t(1u << uint8_t(k));
    return s;
  }
  static constexpr ModifierSet all() { return ModifierSet{uint16_t((1u << kModifierKindCount) - 1)}; }
  static constexpr ModifierSet none() { return ModifierSet{}; }

  constexpr bool contains(ModifierKind k) const { return (bits >> uint8_t(k)) & 1u; }
  constexpr bool empty() const { return bits == 0; }
  constexpr ModifierSet with(ModifierKind k) const { return ModifierSet{uint16_t(bits | (1u << uint8_t(k)))}; }
  constexpr ModifierSet without(ModifierKind k) const {
    return ModifierSet{uint16_t(bits & ~(1u << uint8_t(k)))};
  }
  constexpr ModifierSet intersect(ModifierSet o) const { return ModifierSet{uint16_t(bits & o.bits)}; }
  constexpr ModifierSet minus(ModifierSet o) const { return ModifierSet{uint16_t(bits & ~o.bits)}; }
  constexpr uint32_t count() const { return uint32_t(__builtin_popcount(bits)); }
  friend constexpr bool operator==(ModifierSet, ModifierSet) = default;
};

// Names of the members in kind order joined by ", " (appended to `out`).
void append_modifier_set_text(ModifierSet set, StringBuilder& out);
void append_modifier_set_text(ModifierSet set, std::string& out);

// The modifier kind a token kind (the value of a `TokenKind`) stands for, or None.
constexpr ModifierKind modifier_kind_from_token(uint8_t token_kind) {
  switch (TokenKind(token_kind)) {
    case TokenKind::Const: return ModifierKind::Const;
    case TokenKind::Default: return ModifierKind::Default;
    case TokenKind::Export: return ModifierKind::Export;
    case TokenKind::In: return ModifierKind::In;
    case TokenKind::Async: return ModifierKind::Async;
    case TokenKind::Accessor: return ModifierKind::Accessor;
    case TokenKind::Abstract: return ModifierKind::Abstract;
    case TokenKind::Declare: return ModifierKind::Declare;
    case TokenKind::Out: return ModifierKind::Out;
    case TokenKind::Readonly: return ModifierKind::Readonly;
    case TokenKind::Override: return ModifierKind::Override;
    case TokenKind::Private: return ModifierKind::Private;
    case TokenKind::Protected: return ModifierKind::Protected;
    case TokenKind::Public: return ModifierKind::Public;
    case TokenKind::Static: return ModifierKind::Static;
    default: return ModifierKind::None;
  }
}

// The modifiers read in front of a construct: which are present and where each keyword starts.
struct ModifierList {
  ModifierSet present;
  uint32_t starts[kModifierKindCount] = {};

  constexpr bool contains(ModifierKind k) const { return present.contains(k); }
  constexpr Span span_of(ModifierKind k) const {
    uint32_t start = starts[uint8_t(k)];
    return Span{start, start + uint32_t(modifier_kind_text(k).size())};
  }
};

// The kinds that must not already be present when `kind` is read.
ModifierSet modifier_conflicts(ModifierKind kind);

// A record of `kind` over the modifier keyword starting at `start`; texts[0] is its name.
ParseErrorRecord modifier_error(ParseErrorKind kind, ModifierKind modifier, uint32_t start);

// Adds a modifier read at `start`; a conflict with those already present records one error.
void add_modifier(ModifierList& list, ModifierKind kind, uint32_t start, ParseErrorList& errors);

// Reading rules. Token kinds are passed as the lexer's fixed numbering; `next` is the token
// after the modifier keyword.

// Whether a modifier keyword (or `get`/`set`) is used as a modifier, judged by the next token.
bool modifier_follows(uint8_t token_kind, uint8_t next, bool next_on_new_line);

// Whether the modifier-reading loop takes the current keyword (which maps to a modifier).
bool take_modifier(uint8_t token_kind, uint8_t next, bool next_on_new_line, ModifierSet present, bool allow_const,
                   bool stop_before_static_block);

// The same for the loop that reads modifiers after `export` and before TypeScript declarations.
bool take_modifier_until_declaration(uint8_t token_kind, uint8_t next, bool next_on_new_line);

// Where a list of modifiers is checked; each site has its allowed set and error kinds.
enum class ModifierSite : uint8_t {
  ClassDeclaration,
  FunctionDeclaration,
  ObjectMember,
  ObjectMethod,
  ClassProperty,
  TsEnumDeclaration,
  TsDeclaration,  // namespaces, modules, type aliases and other declarations
  TsInterfaceDeclaration,
  TsImportEquals,  // `import x = ...` after modifiers
  ClassElementInJavaScript,
  ClassElement,
  ClassStaticBlock,
  ClassIndexSignature,
  PrivateNamedClassElement,
  ClassElementName,
  AccessorProperty,
  ClassMethod,
  ClassConstructor,
  ClassGetSetAccessor,
  ParameterInJavaScript,
  ConstructorParameter,  // TypeScript
  Parameter,             // TypeScript, outside constructors
  PropertySignature,
  OtherTypeMember,
  TypeIndexSignature,
  DeclarationTypeParameter,  // classes, interfaces and type aliases
  TypeParameter,             // elsewhere
};

// The modifiers a site allows.
ModifierSet modifier_site_allowed(ModifierSite site);

// One error per present modifier outside the site's allowed set, in source order. Most sites carry
// no modifier at all: that is told inline.
void check_site_modifiers(const ModifierList& list, ModifierSite site, ParseErrorList& errors);
inline void check_modifiers_allowed(const ModifierList& list, ModifierSite site, ParseErrorList& errors) {
  if (!list.present.empty()) check_site_modifiers(list, site, errors);
}

// The general form: every disallowed modifier gets `kind`; with `with_help` the record carries
// the allowed set for the modifier help.
void check_modifiers_allowed(const ModifierList& list, ModifierSet allowed, ParseErrorKind kind, bool with_help,
                             ParseErrorList& errors);

}  // namespace zeq
