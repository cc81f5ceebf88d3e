#include "semantic/resolution.h"

#include "base/fatal.h"

namespace zeq {

bool accept_reference(SymbolFlags symbol, ReferenceFlags& flags) {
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

bool resolve_reference_in_chain(Scoping& s, const HashedName& name, ReferenceId reference, ScopeId scope,
                                ScopeId stop) {
  for (ScopeId at = scope; at.is_some(); at = scope_parent_id(s, at)) {
    SymbolId found = get_binding(s, at, name);
    if (found.is_some()) {
      Reference& row = get_reference_mut(s, reference);
      ReferenceFlags flags = row.flags;
      if (accept_reference(symbol_flags(s, found), flags)) {
        row.symbol_id = found;
        row.flags = flags;
        add_resolved_reference(s, found, reference);
        return true;
      }
    }
    if (at == stop) break;
  }
  return false;
}

void resolve_references_early(Scoping& s, std::vector<PendingReference>& queue, uint32_t mark, ScopeId scope) {
  ScopeId outside = scope_parent_id(s, scope);
  if (outside.is_none()) fatal("function and catch parameter scopes always have a parent");
  size_t keep = mark;
  for (size_t i = mark; i < queue.size(); ++i) {
    PendingReference record = queue[i];
    bool inside = false;
    for (ScopeId at = record.scope; at.is_some(); at = scope_parent_id(s, at)) {
      if (at == scope) {
        inside = true;
        break;
      }
    }
    if (inside) {
      if (resolve_reference_in_chain(s, record.name, record.reference, record.scope, scope)) continue;
      record.scope = outside;
    }
    queue[keep++] = record;
  }
  queue.resize(keep);
}

void resolve_all_references(Scoping& s, std::vector<PendingReference>& queue) {
  for (const PendingReference& record : queue) {
    if (!resolve_reference_in_chain(s, record.name, record.reference, record.scope))
      add_root_unresolved_reference(s, record.name, record.reference);
  }
  queue.clear();
}

}  // namespace zeq
