// Flag sets of scopes, symbols and references.
#pragma once

#include <cstdint>

namespace zeq {

// Defines the operators of one flag enum `T` over its integer type `U`; the enum has to be
// declared first. `~` goes back through `U` because integer promotion widens the operand:
// `~ReferenceFlags::Read` is 0xFE. With empty `bits`, `has_any` is false and `has_all` is true.
#define ZEQ_FLAG_OPS(T, U)                                                             \
  constexpr T operator|(T a, T b) { return T(U(a) | U(b)); }                           \
  constexpr T operator&(T a, T b) { return T(U(a) & U(b)); }                           \
  constexpr T operator~(T a) { return T(U(~U(a))); }                                   \
  constexpr T& operator|=(T& a, T b) { return a = a | b; }                             \
  constexpr T& operator&=(T& a, T b) { return a = a & b; }                             \
  constexpr bool has_any(T set, T bits) { return (U(set) & U(bits)) != 0; }             \
  constexpr bool has_all(T set, T bits) { return (U(set) & U(bits)) == U(bits); }

enum class ScopeFlags : uint16_t {
  None = 0,
  StrictMode = 0x1,
  Top = 0x2,
  Function = 0x4,
  // Outside `VarScopeMask`, so a scope needs another bit such as `Function` beside it to match the
  // mask.
  Arrow = 0x8,
  ClassStaticBlock = 0x10,
  TsModuleBlock = 0x20,
  Constructor = 0x40,
  GetAccessor = 0x80,
  SetAccessor = 0x100,
  CatchClause = 0x200,
  DirectEval = 0x400,
  TsConditional = 0x800,
  With = 0x1000,
  // Scopes that receive hoisted `var` declarations.
  VarScopeMask = 0x36,
};
ZEQ_FLAG_OPS(ScopeFlags, uint16_t)

enum class SymbolFlags : uint32_t {
  None = 0,
  FunctionScopedVariable = 0x1,
  BlockScopedVariable = 0x2,
  // A modifier set beside `BlockScopedVariable`; it is not part of `Value`.
  ConstVariable = 0x4,
  Class = 0x8,
  // Goes with `FunctionScopedVariable` for a plain catch identifier and with `BlockScopedVariable`
  // for a pattern.
  CatchVariable = 0x10,
  Function = 0x20,
  Import = 0x40,
  TypeImport = 0x80,
  TypeAlias = 0x100,
  Interface = 0x200,
  RegularEnum = 0x400,
  ConstEnum = 0x800,
  EnumMember = 0x1000,
  TypeParameter = 0x2000,
  // Not part of `Value`, unlike `ValueModule`; it belongs to the type and namespace sets.
  NamespaceModule = 0x4000,
  ValueModule = 0x8000,
  Ambient = 0x10000,
  FunctionExpressionName = 0x20000,
  AsyncOrGenerator = 0x40000,

  // The assertions below tie these sums to the single bits. The exclude sets in declarations.h are
  // raw numbers that the assertions do not cover, for instance 0x9c2b for `Value`, so renumbering
  // a flag means changing them too.
  Value = 0x9c2b,
  ValueSide = 0x9c6b,
  TypeSide = 0xffc8,
  ValueAsTypeSide = 0x9ceb,
  NamespaceLike = 0xccc0,
};
ZEQ_FLAG_OPS(SymbolFlags, uint32_t)

static_assert(uint32_t(SymbolFlags::Value) ==
              uint32_t(SymbolFlags::FunctionScopedVariable | SymbolFlags::BlockScopedVariable |
                       SymbolFlags::Class | SymbolFlags::Function | SymbolFlags::RegularEnum |
                       SymbolFlags::ConstEnum | SymbolFlags::EnumMember | SymbolFlags::ValueModule));
static_assert(uint32_t(SymbolFlags::ValueSide) == uint32_t(SymbolFlags::Value | SymbolFlags::Import));
static_assert(uint32_t(SymbolFlags::TypeSide) ==
              uint32_t(SymbolFlags::Class | SymbolFlags::Import | SymbolFlags::TypeImport |
                       SymbolFlags::TypeAlias | SymbolFlags::Interface | SymbolFlags::RegularEnum |
                       SymbolFlags::ConstEnum | SymbolFlags::EnumMember | SymbolFlags::TypeParameter |
                       SymbolFlags::NamespaceModule | SymbolFlags::ValueModule));
static_assert(uint32_t(SymbolFlags::ValueAsTypeSide) ==
              uint32_t(SymbolFlags::ValueSide | SymbolFlags::TypeImport));
static_assert(uint32_t(SymbolFlags::NamespaceLike) ==
              uint32_t(SymbolFlags::Import | SymbolFlags::TypeImport | SymbolFlags::RegularEnum |
                       SymbolFlags::ConstEnum | SymbolFlags::NamespaceModule | SymbolFlags::ValueModule));
// In numbers, 0x2 + 0x4 + 0x10 + 0x20 = 0x36.
static_assert(uint16_t(ScopeFlags::VarScopeMask) ==
              uint16_t(ScopeFlags::Top | ScopeFlags::Function | ScopeFlags::ClassStaticBlock |
                       ScopeFlags::TsModuleBlock));

// Bits up to 0x20 are taken, so two more fit into the 8-bit type.
enum class ReferenceFlags : uint8_t {
  None = 0,
  Read = 0x1,
  Write = 0x2,
  Type = 0x4,
  ValueAsType = 0x8,
  Namespace = 0x10,
  MemberWriteTarget = 0x20,
};
ZEQ_FLAG_OPS(ReferenceFlags, uint8_t)

#undef ZEQ_FLAG_OPS

}  // namespace zeq
