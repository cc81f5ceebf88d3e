// Declaring names: the conflict lookup, symbol reuse on redeclaration, `var` hoisting through
// blocks and the Annex B hoisting of block functions in sloppy JavaScript.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "semantic/declarations.h"
#include "semantic/heap_map.h"
#include "semantic/scoping.h"

namespace zeq {

// (scope, name) of the hoisting map; the name text is borrowed from the tree or the tables.
struct ScopedName {
  ScopeId scope;
  const char* ptr;
  uint32_t len;
  uint32_t hash;
};
struct ScopedNameOps {
  static uint32_t hash(const ScopedName& k) { return mix_u32(k.scope.stored) ^ name_key_hash(k.hash, k.len); }
  static bool eq(const ScopedName& a, const ScopedName& b) {
    return a.scope == b.scope && a.len == b.len && a.hash == b.hash && (a.len == 0 || std::memcmp(a.ptr, b.ptr, a.len) == 0);
  }
};
using HoistingMap = HeapMap<ScopedName, SymbolId, ScopedNameOps>;

inline ScopedName scoped_name(ScopeId scope, const HashedName& name) {
  return ScopedName{scope, name.text.ptr, name.text.len, name.hash};
}

struct BinderState;
// Enters (scope, name) -> symbol in the hoisting map.
void remember_hoisted(BinderState& b, ScopeId scope, const HashedName& name, SymbolId symbol);

// A collision found while declaring: the earlier declaration's name span and the new one's.
struct RedeclarationReport {
  std::string name;
  Span first;
  Span second;
};

struct BinderState {
  Scoping scoping;
  HoistingMap hoisting_map;
  // Per scope index: whether the hoisting map holds an entry for that scope, so that most
  // lookups skip the map.
  std::vector<uint8_t> hoisted_through;
  std::vector<RedeclarationReport> redeclaration_reports;
};

// The symbol that `name` denotes in `scope` (its bindings, else the hoisting map), reporting a
// collision when its flags meet `excludes`. A function expression's own name never conflicts.
SymbolId lookup_conflicting_symbol(BinderState& b, ScopeId scope, Span span, const HashedName& name,
                                   SymbolFlags excludes);

// Declares one name in `scope`: an earlier symbol found by the lookup is reused (recorded as
// redeclared, flags ORed in), otherwise a new symbol is bound there.
SymbolId declare_symbol(BinderState& b, ScopeId scope, Span span, const HashedName& name, SymbolFlags flags,
                        SymbolFlags excludes, NodeId declaration);

// Declares a `var` name met in `current`: hoisted to the nearest var scope, through the blocks
// in between, which remember it in the hoisting map.
SymbolId declare_var(BinderState& b, ScopeId current, Span span, const HashedName& name, SymbolFlags flags,
                     NodeId declaration);

// After a block-level function declaration in sloppy JavaScript: binds it in the nearest var
// scope too, unless that scope already binds the name.
void hoist_block_function(BinderState& b, ScopeId current, SymbolId symbol);

}  // namespace zeq
