// What each kind of declaration gives its symbol (flags) and which flags of an earlier symbol
// of the same name it collides with (excludes). The exclude sets are kept exactly as they are,
// including the lenient ones (an import does not collide with `let`, a class not with an
// earlier function, type parameters not with one another).
#pragma once

#include <cstdint>

#include "semantic/flags.h"

namespace zeq {

enum class DeclarationKind : uint8_t {
  Var,
  Let,
  Const,  // also `using` and `await using`
  Parameter,
  CatchIdentifier,
  CatchPattern,
  FunctionDeclaration,
  FunctionExpressionName,
  ClassDeclaration,
  ClassExpressionName,
  Import,
  ImportEquals,
  TypeAlias,
  Interface,
  RegularEnum,
  ConstEnum,
  EnumMember,
  NamespaceInstantiated,
  NamespaceNotInstantiated,
  TypeParameter,
  MappedTypeKey,
};
inline constexpr uint32_t kDeclarationKindCount = uint32_t(DeclarationKind::MappedTypeKey) + 1;

struct DeclarationRule {
  SymbolFlags flags;
  SymbolFlags excludes;
};

inline constexpr SymbolFlags excl(uint32_t bits) { return SymbolFlags(bits); }

// Base rules; the variants that depend on the language or the context are in
// `declaration_excludes`.
inline constexpr DeclarationRule kDeclarationRules[kDeclarationKindCount] = {
    /* Var */ {SymbolFlags::FunctionScopedVariable, excl(0x9c0a)},
    /* Let */ {SymbolFlags::BlockScopedVariable, excl(0x9c2b)},
    /* Const */ {SymbolFlags::BlockScopedVariable | SymbolFlags::ConstVariable, excl(0x9c2b)},
    /* Parameter */ {SymbolFlags::FunctionScopedVariable, excl(0x9c0b)},
    /* CatchIdentifier (never looked up) */ {SymbolFlags::CatchVariable | SymbolFlags::FunctionScopedVariable, excl(0)},
    /* CatchPattern */ {SymbolFlags::CatchVariable | SymbolFlags::BlockScopedVariable, excl(0x9c2b)},
    /* FunctionDeclaration */ {SymbolFlags::Function, excl(0x1c02)},
    /* FunctionExpressionName */ {SymbolFlags::Function | SymbolFlags::FunctionExpressionName, excl(0x1c02)},
    /* ClassDeclaration */ {SymbolFlags::Class, excl(0x3d0b)},
    /* ClassExpressionName */ {SymbolFlags::Class, excl(0x3d0b)},
    /* Import */ {SymbolFlags::Import, excl(0xc0)},
    /* ImportEquals */ {SymbolFlags::Import, excl(0xc0)},
    /* TypeAlias */ {SymbolFlags::TypeAlias, excl(0x3f08)},
    /* Interface */ {SymbolFlags::Interface, excl(0x3d00)},
    /* RegularEnum */ {SymbolFlags::RegularEnum, excl(0x3b2b)},
    /* ConstEnum */ {SymbolFlags::ConstEnum, excl(0xb72b)},
    /* EnumMember */ {SymbolFlags::EnumMember, excl(0x1000)},
    /* NamespaceInstantiated */ {SymbolFlags::ValueModule, excl(0x1803)},
    /* NamespaceNotInstantiated */ {SymbolFlags::NamespaceModule, excl(0)},
    /* TypeParameter */ {SymbolFlags::TypeParameter, excl(0x1f08)},
    /* MappedTypeKey */ {SymbolFlags::TypeParameter, excl(0x1f08)},
};

// The circumstances under which a few kinds change their excludes.
struct DeclarationContext {
  bool typescript = false;
  // Parameters: the list is simple and of kind FunctionParameters or SignatureParameters,
  // in code that is not strict.
  bool sloppy_simple_parameter_list = false;
  // Function declarations: the current scope is not strict and the function is the direct body
  // of an `if` statement.
  bool sloppy_if_body = false;
};

constexpr SymbolFlags declaration_flags(DeclarationKind kind) { return kDeclarationRules[uint32_t(kind)].flags; }

constexpr SymbolFlags declaration_excludes(DeclarationKind kind, DeclarationContext context) {
  switch (kind) {
    case DeclarationKind::Parameter:
      return context.sloppy_simple_parameter_list ? excl(0x9c0a) : excl(0x9c0b);
    case DeclarationKind::FunctionDeclaration:
      if (context.typescript) return excl(0x1c03);
      return context.sloppy_if_body ? excl(0) : excl(0x1c02);
    case DeclarationKind::FunctionExpressionName:
      return context.typescript ? excl(0x1c03) : excl(0x1c02);
    default:
      return kDeclarationRules[uint32_t(kind)].excludes;
  }
}

}  // namespace zeq
