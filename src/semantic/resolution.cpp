#include "semantic/resolution.h"

#include <cstdlib>

#include "base/fatal.h"

namespace zeq {

namespace {

// The symbol up the chain from `scope` (as far as `stop`, inclusive, when set) that accepts the
// use, with the narrowed flags; none when no scope does. The name's key is mixed once for the
// whole climb, and scopes that bind nothing cost one load.
[[gnu::always_inline]] inline SymbolId find_accepting(const Scoping& s, const HashedName& name, ScopeId scope,
                                                      ScopeId stop, ReferenceFlags& flags) {
  const NameBindings* bindings = s.cell->bindings.ptr;
  const ScopeId* parents = s.scopes.parent_ids;
  const SymbolFlags* symbol_flags = s.symbols.flags;
  const uint32_t scopes = s.scopes.len;
  const uint32_t symbols = s.symbols.len;
  const uint32_t key = name_key_hash(name.hash, name.text.len);
  for (ScopeId at = scope; at.is_some();) {
    uint32_t i = at.index();
    ZEQ_ASSERT(i < scopes, "index out of bounds");
    const NameBindings& map = bindings[i];
    if (map.count != 0) {
      SymbolId found = map.get_keyed(name, key);
      if (found.is_some()) {
        uint32_t k = found.index();
        ZEQ_ASSERT(k < symbols, "index out of bounds");
        ReferenceFlags narrowed = flags;
        if (accept_reference(symbol_flags[k], narrowed)) {
          flags = narrowed;
          return found;
        }
      }
    }
    if (at == stop) break;
    at = parents[i];
  }
  return SymbolId::none();
}

}  // namespace

bool resolve_reference_in_chain(Scoping& s, const HashedName& name, ReferenceId reference, ScopeId scope,
                                ScopeId stop) {
  Reference& row = get_reference_mut(s, reference);
  ReferenceFlags flags = row.flags;
  SymbolId found = find_accepting(s, name, scope, stop, flags);
  if (found.is_none()) return false;
  row.symbol_id = found;
  row.flags = flags;
  add_resolved_reference(s, found, reference);
  return true;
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

// The outcome of one climb in the final pass. No binding and no symbol flag changes during that
// pass, so a climb is a function of its start scope, name and flags alone: code names the same
// variable many times from one scope, and a repeat takes the remembered outcome.
struct ClimbMemo {
  const char* name = nullptr;
  uint32_t len = 0;
  uint32_t hash = 0;
  ScopeId scope;  // none: an empty entry
  ReferenceFlags flags = ReferenceFlags::None;
  ReferenceFlags narrowed = ReferenceFlags::None;
  SymbolId symbol;
};
constexpr uint32_t kClimbMemoBits = 8;

// The final pass binds every row first and counts the references each symbol receives, so each
// symbol's list is allocated once at its final length and then filled in resolution order.
void resolve_all_references(Scoping& s, std::vector<PendingReference>& queue) {
  const uint32_t symbols = s.symbols.len;
  uint32_t* counts = symbols == 0 ? nullptr : static_cast<uint32_t*>(std::calloc(symbols, sizeof(uint32_t)));
  if (symbols != 0 && counts == nullptr) fatal("out of memory");
  ClimbMemo memo[1u << kClimbMemoBits] = {};
  uint32_t resolved = 0;
  for (const PendingReference& record : queue) {
    Reference& row = get_reference_mut(s, record.reference);
    ReferenceFlags flags = row.flags;
    const HashedName& name = record.name;
    ClimbMemo& m = memo[(name.hash ^ (record.scope.stored * 0x9E3779B9u)) >> (32 - kClimbMemoBits)];
    SymbolId found;
    if (m.scope == record.scope && m.flags == flags && m.hash == name.hash && m.len == name.text.len &&
        same_bytes(m.name, name.text.ptr, m.len)) {
      found = m.symbol;
      flags = m.narrowed;
    } else {
      ReferenceFlags original = flags;
      found = find_accepting(s, name, record.scope, ScopeId::none(), flags);
      m = ClimbMemo{name.text.ptr, name.text.len, name.hash, record.scope, original, flags, found};
    }
    if (found.is_none()) {
      add_root_unresolved_reference(s, record.name, record.reference);
      continue;
    }
    row.symbol_id = found;
    row.flags = flags;
    ++counts[found.index()];
    ++resolved;
  }
  if (resolved != 0) {
    ArenaVec<ReferenceId>* lists = s.cell->resolved_reference_lists.ptr;
    for (uint32_t k = 0; k < symbols; ++k)
      if (counts[k] != 0) lists[k].reserve(counts[k]);
    for (const PendingReference& record : queue) {
      SymbolId symbol = s.references[record.reference.index()].symbol_id;
      if (symbol.is_some()) lists[symbol.index()].push(record.reference);
    }
  }
  std::free(counts);
  queue.clear();
}

}  // namespace zeq
