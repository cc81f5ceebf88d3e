// Resolution of identifier references against the scope chain. References are queued as they
// are recorded; the signature of a function (or a catch parameter) is resolved as soon as it has
// been visited, everything else once the whole program has been visited.
#pragma once

#include <cstddef>
#include <cstdint>

#include "allocator/arena_vec.h"

#include "semantic/scoping.h"

namespace zeq {

struct PendingReference {
  HashedName name;
  ReferenceId reference;
  ScopeId scope;  // where resolution starts
};

// The queue lives in a scratch arena of the build, which the final pass also takes its working
// tables from.
using PendingReferences = ArenaVec<PendingReference>;

// The acceptance test: whether a symbol with `symbol` flags serves a use with `flags`, and the
// narrowed flags the reference then keeps.
inline bool accept_reference(SymbolFlags symbol, ReferenceFlags& flags) {
  using R = ReferenceFlags;
  using S = SymbolFlags;
  if (has_any(flags, R::Namespace) && !has_any(symbol, S::NamespaceLike) && !has_any(flags, R::ValueAsType))
    return false;
  if (has_any(symbol, S::ValueSide) && has_any(flags, R::Read | R::Write)) {
    flags &= ~R::Type;
    return true;
  }
  if ((has_any(symbol, S::TypeSide) && has_any(flags, R::Type)) ||
      (has_any(flags, R::ValueAsType) && has_any(symbol, S::ValueAsTypeSide))) {
    if (has_all(flags, R::Namespace | R::Read)) {
      flags &= ~R::Type;
    } else {
      flags = R::Type;
    }
    return true;
  }
  return false;
}

// Binds the reference to the first symbol up the chain from `scope` that accepts it; returns
// whether one did. `stop` (inclusive) bounds the climb when it is set.
bool resolve_reference_in_chain(Scoping& s, const HashedName& name, ReferenceId reference, ScopeId scope,
                                ScopeId stop = ScopeId::none());

// Resolves the records queued since `mark` that occur in `scope` or inside it, as far as `scope`;
// the others that occur inside it move to `scope`'s parent for the final pass.
void resolve_references_early(Scoping& s, PendingReferences& queue, uint32_t mark, ScopeId scope);

// The bytes of scratch the final pass takes for a program of this many scopes and symbols.
size_t final_pass_scratch_bytes(uint32_t scopes, uint32_t symbols);

// Resolves and empties the whole queue; what binds nowhere goes to the unresolved names.
void resolve_all_references(Scoping& s, PendingReferences& queue);

}  // namespace zeq
