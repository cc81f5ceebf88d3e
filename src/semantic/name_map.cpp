/*
 * Implements growth, lookup and removal for the two linear-probing tables. Capacities are powers
 * of two, so a mask wraps the probe, and the load stays at or below three quarters, so a probe
 * always meets an empty slot and ends. Growing fills a new arena array and switches to it, after
 * which slot pointers taken earlier no longer point into the live table.
 */
#include "semantic/name_map.h"

#include "base/fatal.h"

namespace zeq {

namespace {
// Must mix exactly as the lookups do, or moved slots would not be found again.
uint32_t slot_key(const NameBindings::Slot& s) { return name_key_hash(s.hash, s.len); }
}  // namespace

// Most scopes bind a few names: the first table has four slots.
void NameBindings::grow(Arena& arena) { rehash(arena, capacity == 0 ? 4 : capacity * 2); }

void NameBindings::reserve(Arena& arena, uint32_t additional) {
  uint64_t wanted = uint64_t(count) + additional;
  if (wanted * 4 <= uint64_t(capacity) * 3) return;
  // At this limit the loop below stops at 2^30 slots, the most rehash accepts, so doubling cannot
  // overflow.
  if (wanted > (1u << 29)) fatal("capacity overflow");
  // With 3 bindings and 4 more wanted, 7 * 4 = 28 exceeds 24 at 8 slots, so the capacity becomes
  // 16.
  uint32_t new_capacity = capacity == 0 ? 4 : capacity;
  while (wanted * 4 > uint64_t(new_capacity) * 3) new_capacity *= 2;
  rehash(arena, new_capacity);
}

void NameBindings::rehash(Arena& arena, uint32_t new_capacity) {
  if (new_capacity == 0 || new_capacity > (1u << 30)) fatal("capacity overflow");
  Slot* fresh = arena_alloc_array<Slot>(arena, new_capacity);
  // A slot is empty by its symbol alone.
  for (uint32_t i = 0; i < new_capacity; ++i) fresh[i].symbol = SymbolId::none();
  uint32_t mask = new_capacity - 1;
  for (uint32_t i = 0; i < capacity; ++i) {
    if (slots[i].symbol.is_none()) continue;
    // Names in the old table are distinct, so the first free slot will do without comparing.
    uint32_t j = slot_key(slots[i]) & mask;
    while (fresh[j].symbol.is_some()) j = (j + 1) & mask;
    fresh[j] = slots[i];
  }
  slots = fresh;
  capacity = new_capacity;
}

NameBindings::Slot NameBindings::remove(const HashedName& name) {
  Slot removed{nullptr, 0, 0, SymbolId::none()};
  // Also covers a map without slots, whose mask would be meaningless.
  if (count == 0) return removed;
  uint32_t mask = capacity - 1;
  uint32_t i = name_key_hash(name.hash, name.text.len) & mask;
  for (;; i = (i + 1) & mask) {
    if (slots[i].symbol.is_none()) return removed;
    if (same_name(slots[i].ptr, slots[i].len, slots[i].hash, name)) break;
  }
  removed = slots[i];
  --count;
  // Shift back every later member of the cluster that may sit in the freed slot.
  uint32_t hole = i;
  for (uint32_t j = (i + 1) & mask; slots[j].symbol.is_some(); j = (j + 1) & mask) {
    uint32_t home = slot_key(slots[j]) & mask;
    // A member may move only if its home is not cyclically after the hole. With hole 2 and j 4,
    // home 2 moves but home 3 stays; across the wrap, with hole 7 and j 1, home 7 moves but home 0
    // stays.
    bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
    if (movable) {
      slots[hole] = slots[j];
      hole = j;
    }
  }
  slots[hole] = Slot{nullptr, 0, 0, SymbolId::none()};
  return removed;
}

UnresolvedEntry* UnresolvedNames::find_mut(const HashedName& name) {
  if (capacity == 0) return nullptr;
  uint32_t mask = capacity - 1;
  for (uint32_t i = name_key_hash(name.hash, name.text.len) & mask;; i = (i + 1) & mask) {
    uint32_t at = index[i];
    if (at == 0) return nullptr;
    UnresolvedEntry& e = entries[at - 1];
    if (same_name(e.name.text.ptr, e.name.text.len, e.name.hash, name)) return &e;
  }
}

void UnresolvedNames::rebuild_index(Arena& arena, uint32_t new_capacity) {
  if (new_capacity == 0 || new_capacity > (1u << 30)) fatal("capacity overflow");
  uint32_t* fresh = arena_alloc_array<uint32_t>(arena, new_capacity);
  std::memset(fresh, 0, sizeof(uint32_t) * new_capacity);
  uint32_t mask = new_capacity - 1;
  for (uint32_t k = 0; k < entries.size(); ++k) {
    const HashedName& n = entries[k].name;
    uint32_t j = name_key_hash(n.hash, n.text.len) & mask;
    while (fresh[j] != 0) j = (j + 1) & mask;
    // Stored as position plus one, because 0 marks an empty slot.
    fresh[j] = k + 1;
  }
  index = fresh;
  capacity = new_capacity;
}

void UnresolvedNames::add_new(Arena& arena, const HashedName& name, ReferenceId reference) {
  if (entries.arena == nullptr) entries = ArenaVec<UnresolvedEntry>(arena);
  UnresolvedEntry entry{name, ArenaVec<ReferenceId>(arena)};
  entry.references.push(reference);
  entries.push(entry);
  // The entry is already pushed, so the rebuild indexes it too and nothing is left to insert. The
  // first entry creates 8 slots; the seventh, with 28 > 24, doubles them.
  if (entries.size() * 4 > capacity * 3) {
    rebuild_index(arena, capacity == 0 ? 8 : capacity * 2);
    return;
  }
  uint32_t mask = capacity - 1;
  uint32_t j = name_key_hash(name.hash, name.text.len) & mask;
  while (index[j] != 0) j = (j + 1) & mask;
  index[j] = entries.size();
}

}  // namespace zeq
