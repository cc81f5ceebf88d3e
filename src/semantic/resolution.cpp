#include "semantic/resolution.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>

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

void resolve_references_early(Scoping& s, PendingReferences& queue, uint32_t mark, ScopeId scope) {
  ScopeId outside = scope_parent_id(s, scope);
  if (outside.is_none()) fatal("function and catch parameter scopes always have a parent");
  uint32_t keep = mark;
  for (uint32_t i = mark; i < queue.len; ++i) {
    PendingReference record = queue.ptr[i];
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
    queue.ptr[keep++] = record;
  }
  queue.truncate(keep);
}

namespace {

// The final pass climbs only through scopes that bind something: no binding changes during that
// pass, so each scope's nearest binding ancestor is worked out once. A link is one non-empty
// scope: its slots, and the link of its nearest non-empty ancestor.
constexpr uint32_t kNoLink = 0xFFFFFFFFu;
struct ScopeLink {
  const NameBindings::Slot* slots;
  uint32_t mask;
  uint32_t up;
};

// The outcome of one climb in the final pass. No binding and no symbol flag changes during that
// pass, so a climb is a function of its first link, name and flags alone: code names the same
// variable many times from one scope (and from the empty blocks under one scope), and a repeat
// takes the remembered outcome. Plain fields, so that the table on the stack starts
// uninitialised and only the part in use is cleared.
struct ClimbMemo {
  const char* name;
  uint32_t len;
  uint32_t hash;
  uint32_t link;  // kNoLink in an empty entry
  uint8_t flags;
  uint8_t narrowed;
  uint32_t symbol;  // stored form
};
static_assert(std::is_trivially_default_constructible_v<ClimbMemo>);
constexpr uint32_t kClimbAhead = 8;
constexpr uint32_t kClimbAheadFrom = 8192;
constexpr uint32_t kClimbMemoMinBits = 4;
constexpr uint32_t kClimbMemoMaxBits = 9;

// Working storage of the final pass: the reference count of each symbol, the first link of each
// scope and the links.
struct FinalPassTables {
  uint32_t* counts;
  uint32_t* first_link;
  ScopeLink* links;
};

}  // namespace

size_t final_pass_scratch_bytes(uint32_t scopes, uint32_t symbols) {
  return (sizeof(ScopeLink) + sizeof(uint32_t)) * size_t(scopes) + sizeof(uint32_t) * size_t(symbols);
}

namespace {

FinalPassTables final_pass_tables(const Scoping& s, Arena& scratch) {
  const uint32_t symbols = s.symbols.len;
  const uint32_t scopes = s.scopes.len;
  FinalPassTables t{nullptr, nullptr, nullptr};
  t.links = arena_alloc_array<ScopeLink>(scratch, scopes);
  t.first_link = arena_alloc_array<uint32_t>(scratch, scopes);
  t.counts = arena_alloc_array<uint32_t>(scratch, symbols);
  std::memset(t.counts, 0, sizeof(uint32_t) * symbols);
  const NameBindings* bindings = s.cell->bindings.ptr;
  const ScopeId* parents = s.scopes.parent_ids;
  uint32_t n = 0;
  for (uint32_t i = 0; i < scopes; ++i) {
    uint32_t above = kNoLink;
    if (parents[i].is_some()) {
      uint32_t p = parents[i].index();
      // A parent always exists before its children.
      ZEQ_ASSERT(p < i, "index out of bounds");
      above = t.first_link[p];
    }
    const NameBindings& map = bindings[i];
    if (map.count != 0) {
      t.links[n] = ScopeLink{map.slots, map.capacity - 1, above};
      t.first_link[i] = n++;
    } else {
      t.first_link[i] = above;
    }
  }
  return t;
}

// The symbol of the first link up from `at` that accepts the use, with the narrowed flags.
[[gnu::always_inline]] inline SymbolId climb_links(const ScopeLink* links, uint32_t at, const HashedName& name,
                                                   const SymbolFlags* symbol_flags, uint32_t symbols,
                                                   ReferenceFlags& flags) {
  const uint32_t key = name_key_hash(name.hash, name.text.len);
  while (at != kNoLink) {
    const ScopeLink& link = links[at];
    for (uint32_t i = key & link.mask;; i = (i + 1) & link.mask) {
      const NameBindings::Slot& slot = link.slots[i];
      if (slot.symbol.is_none()) break;
      if (!same_name(slot.ptr, slot.len, slot.hash, name)) continue;
      uint32_t k = slot.symbol.index();
      ZEQ_ASSERT(k < symbols, "index out of bounds");
      ReferenceFlags narrowed = flags;
      if (accept_reference(symbol_flags[k], narrowed)) {
        flags = narrowed;
        return slot.symbol;
      }
      break;
    }
    at = link.up;
  }
  return SymbolId::none();
}

}  // namespace

// The final pass binds every row first and counts the references each symbol receives; then
// every list that receives any is given its final length in one block and filled in resolution
// order.
void resolve_all_references(Scoping& s, PendingReferences& queue) {
  const uint32_t symbols = s.symbols.len;
  const uint32_t scopes = s.scopes.len;
  ZEQ_ASSERT(queue.arena != nullptr, "a reference queue without its arena");
  FinalPassTables t = final_pass_tables(s, *queue.arena);
  const SymbolFlags* symbol_flags = s.symbols.flags;
  // About one memo entry per two references, so that small programs clear little.
  const uint32_t memo_bits =
      std::clamp(uint32_t(std::bit_width(queue.len)), kClimbMemoMinBits + 1, kClimbMemoMaxBits + 1) - 1;
  ClimbMemo memo[1u << kClimbMemoMaxBits];
  for (uint32_t i = 0; i < (1u << memo_bits); ++i) memo[i].link = kNoLink;
  uint32_t resolved = 0;
  auto resolve = [&](PendingReference& record) __attribute__((always_inline)) {
    Reference& row = get_reference_mut(s, record.reference);
    const HashedName& name = record.name;
    uint32_t scope = record.scope.index();
    ZEQ_ASSERT(scope < scopes, "index out of bounds");
    const uint32_t first = t.first_link[scope];
    ReferenceFlags flags = row.flags;
    SymbolId found;
    if (first != kNoLink) {
      ClimbMemo& m = memo[(name.hash ^ (first * 0x9E3779B9u)) >> (32 - memo_bits)];
      if (m.link == first && m.flags == uint8_t(flags) && m.hash == name.hash && m.len == name.text.len &&
          same_bytes(m.name, name.text.ptr, m.len)) {
        found = SymbolId::from_stored(m.symbol);
        flags = ReferenceFlags(m.narrowed);
      } else {
        // Stored field by field: a whole-record copy goes through the stack and stalls.
        m.name = name.text.ptr;
        m.len = name.text.len;
        m.hash = name.hash;
        m.link = first;
        m.flags = uint8_t(flags);
        found = climb_links(t.links, first, name, symbol_flags, symbols, flags);
        m.narrowed = uint8_t(flags);
        m.symbol = found.stored;
      }
    }
    // The record's scope now holds the outcome for the filling loop below.
    record.scope = ScopeId::from_stored(found.stored);
    if (found.is_none()) {
      add_root_unresolved_reference(s, record.name, record.reference);
      return;
    }
    row.symbol_id = found;
    row.flags = flags;
    ++t.counts[found.index()];
    ++resolved;
  };
  if (queue.len < kClimbAheadFrom) {
    for (PendingReference& record : queue) resolve(record);
  } else {
    // A large program's binding maps were last touched long before: the first slot a later
    // record probes is fetched ahead.
    for (uint32_t i = 0; i < queue.len; ++i) {
      if (i + kClimbAhead < queue.len) {
        const PendingReference& later = queue.ptr[i + kClimbAhead];
        const uint32_t at = t.first_link[checked_scope(s, later.scope)];
        if (at != kNoLink) {
          const ScopeLink& link = t.links[at];
          __builtin_prefetch(link.slots + (name_key_hash(later.name.hash, later.name.text.len) & link.mask));
        }
      }
      resolve(queue.ptr[i]);
    }
  }
  if (resolved != 0) {
    // Each receiving list is moved to its slice of one block, after the references resolved
    // early, and its count becomes the slot where its next reference goes.
    ArenaVec<ReferenceId>* lists = s.cell->resolved_reference_lists.ptr;
    uint64_t total = 0;
    for (uint32_t k = 0; k < symbols; ++k)
      if (t.counts[k] != 0) total += uint64_t(lists[k].len) + t.counts[k];
    if (total > 0x1FFFFFFFu) fatal("capacity overflow");
    ReferenceId* block = arena_alloc_array<ReferenceId>(s.cell->arena, size_t(total));
    uint32_t at = 0;
    for (uint32_t k = 0; k < symbols; ++k) {
      if (t.counts[k] == 0) continue;
      ArenaVec<ReferenceId>& list = lists[k];
      const uint32_t early = list.len;
      if (early != 0) std::memcpy(static_cast<void*>(block + at), list.ptr, sizeof(ReferenceId) * early);
      list.ptr = block + at;
      list.len = list.cap = early + t.counts[k];
      t.counts[k] = at + early;
      at += list.len;
    }
    for (const PendingReference& record : queue) {
      if (record.scope.is_some()) block[t.counts[SymbolId::from_stored(record.scope.stored).index()]++] = record.reference;
    }
  }
  queue.clear();
}

}  // namespace zeq
