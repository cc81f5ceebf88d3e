// The state of one walk over an analysed program: the scoping tables (owned for the walk), the
// scopes around the node being visited, the ancestry and the call's arena.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "allocator/arena.h"
#include "ast/ast.h"
#include "data_structures/stack.h"
#include "relay/unique_name.h"
#include "semantic/scoping.h"

namespace zeq {

// One ancestor: which child field of which parent node the walk is in.
struct AncestorEntry {
  uint16_t tag = 0;  // child-field number; 0 is the bottom sentinel
  void* node = nullptr;
};

struct WalkContext {
  Scoping scoping;
  ScopeId current_scope_id;
  ScopeId hoist_scope_id;
  ScopeId block_scope_id;
  std::optional<UsedNames> used_names;  // made by the first generate_unique_name
  Stack<AncestorEntry> ancestry;        // never empty: the sentinel stays at the bottom
  Arena* arena = nullptr;
};

inline constexpr size_t kInitialAncestry = 64;

// All three scopes start at the root scope; the ancestry holds its sentinel.
void init_walk_context(WalkContext& ctx, Scoping scoping, Arena& arena);

// Doubles the ancestry storage when a push finds it full (fatal at the stack's limit).
void grow_ancestry(WalkContext& ctx);

// Hands the tables back; the used-name map is released.
Scoping take_scoping_back(WalkContext& ctx);

// A binding name that clashes with no name of the file and no earlier generated one.
HashedName generate_unique_name(WalkContext& ctx, std::string_view wanted);

// A new reference in the current scope, bound to `symbol`.
ReferenceId add_reference(WalkContext& ctx, SymbolId symbol, ReferenceFlags flags);

// A new reference in the current scope to a global name, listed among the root's unresolved names.
ReferenceId add_unresolved_reference(WalkContext& ctx, const HashedName& name, ReferenceFlags flags);

}  // namespace zeq
