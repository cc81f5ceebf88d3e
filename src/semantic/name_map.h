// Name-keyed maps of the scoping tables. Keys are identifier names whose hash was computed once
// by the parser; the maps mix that hash with the length and never hash the text again. Storage
// lives in the scoping arena, so the records are trivially copyable and never destroyed.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "allocator/arena.h"
#include "allocator/arena_vec.h"
#include "base/fatal.h"
#include "semantic/ids.h"
#include "str/ident_hasher.h"

namespace zeq {

inline uint32_t name_key_hash(uint32_t ident_hash, uint32_t len) { return ident_hash ^ std::rotl(len, 16); }

// Equal bytes of two texts of length n. Names are mostly short: up to eight bytes, two
// overlapping words (or three bytes) cover every byte without reading past either text.
inline bool same_bytes(const char* a, const char* b, uint32_t n) {
  if (n >= 4 && n <= 8) {
    uint32_t a0, b0, a1, b1;
    std::memcpy(&a0, a, 4);
    std::memcpy(&b0, b, 4);
    std::memcpy(&a1, a + n - 4, 4);
    std::memcpy(&b1, b + n - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  if (n < 4) return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
  return std::memcmp(a, b, n) == 0;
}

inline bool same_name(const char* a_ptr, uint32_t a_len, uint32_t a_hash, const HashedName& b) {
  return a_len == b.text.len && a_hash == b.hash && same_bytes(a_ptr, b.text.ptr, a_len);
}

// Open addressing with linear probing; an empty slot holds symbol 0 ("none"). Removal shifts the
// following cluster back, so no tombstones are needed.
struct NameBindings {
  struct Slot {
    const char* ptr;
    uint32_t len;
    uint32_t hash;  // the identifier hash as stored with the name
    SymbolId symbol;
  };

  Slot* slots = nullptr;
  uint32_t capacity = 0;  // power of two, or 0 before the first insertion
  uint32_t count = 0;

  uint32_t size() const { return count; }
  bool empty() const { return count == 0; }

  SymbolId get(const HashedName& name) const {
    if (count == 0) return SymbolId::none();
    return get_keyed(name, name_key_hash(name.hash, name.text.len));
  }

  // The lookup of a non-empty map, with the name's key already mixed.
  SymbolId get_keyed(const HashedName& name, uint32_t key) const {
    uint32_t mask = capacity - 1;
    for (uint32_t i = key & mask;; i = (i + 1) & mask) {
      const Slot& s = slots[i];
      if (s.symbol.is_none()) return SymbolId::none();
      if (same_name(s.ptr, s.len, s.hash, name)) return s.symbol;
    }
  }

  // The slot that binds `name`, or else the empty slot where it would be bound; null in a map
  // that has no slots yet.
  Slot* find_slot(const HashedName& name) {
    if (capacity == 0) return nullptr;
    uint32_t mask = capacity - 1;
    for (uint32_t i = name_key_hash(name.hash, name.text.len) & mask;; i = (i + 1) & mask) {
      Slot& s = slots[i];
      if (s.symbol.is_none() || same_name(s.ptr, s.len, s.hash, name)) return &s;
    }
  }

  // Binds `name`, which the map does not bind, to `symbol` in `empty`, the slot find_slot gave
  // for it (null, or a map too full to take it without growing: the way insert does).
  void insert_at(Arena& arena, Slot* empty, const HashedName& name, SymbolId symbol) {
    if (empty == nullptr || (count + 1) * 4 > capacity * 3) [[unlikely]] return insert(arena, name, symbol);
    ZEQ_ASSERT(symbol.is_some() && empty->symbol.is_none(), "binding into a taken slot");
    *empty = Slot{name.text.ptr, name.text.len, name.hash, symbol};
    ++count;
  }

  // Binds `name` (whose text must already live as long as the map) to `symbol`, replacing an
  // existing binding of the same name.
  void insert(Arena& arena, const HashedName& name, SymbolId symbol) {
    ZEQ_ASSERT(symbol.is_some(), "binding without a symbol");
    // Keep the load at or below three quarters.
    if ((count + 1) * 4 > capacity * 3) [[unlikely]] grow(arena);
    uint32_t mask = capacity - 1;
    for (uint32_t i = name_key_hash(name.hash, name.text.len) & mask;; i = (i + 1) & mask) {
      Slot& s = slots[i];
      if (s.symbol.is_none()) {
        s = Slot{name.text.ptr, name.text.len, name.hash, symbol};
        ++count;
        return;
      }
      if (same_name(s.ptr, s.len, s.hash, name)) {
        s.symbol = symbol;
        return;
      }
    }
  }
  // Starts loading the slot where the probe for `name` begins: a hint that changes nothing.
  // Always inlined: the compiler takes a call of a function without effects for dead code and
  // drops it, prefetch and all.
  [[gnu::always_inline]] void prefetch(const HashedName& name) const {
    if (capacity != 0) __builtin_prefetch(&slots[name_key_hash(name.hash, name.text.len) & (capacity - 1)], 1);
  }

  // Makes room for `additional` more bindings without a further rehash.
  void reserve(Arena& arena, uint32_t additional);

  // Removes the binding and returns its slot content; symbol none when the name is not bound.
  Slot remove(const HashedName& name);

  // Calls f(HashedName, SymbolId) for every binding, in slot order.
  template <typename F>
  void for_each(F&& f) const {
    for (uint32_t i = 0; i < capacity; ++i)
      if (slots[i].symbol.is_some()) f(HashedName{ArenaStr(slots[i].ptr, slots[i].len), slots[i].hash}, slots[i].symbol);
  }

 private:
  void grow(Arena& arena);
  void rehash(Arena& arena, uint32_t new_capacity);
};
static_assert(std::is_trivially_copyable_v<NameBindings> && std::is_trivially_destructible_v<NameBindings>);

// The program's free names: one entry per name, in the order first added, each with the
// references under it in the order added.
struct UnresolvedEntry {
  HashedName name;
  ArenaVec<ReferenceId> references;
};

struct UnresolvedNames {
  ArenaVec<UnresolvedEntry> entries;
  uint32_t* index = nullptr;  // entry position + 1; 0 is an empty slot
  uint32_t capacity = 0;

  uint32_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  const UnresolvedEntry* begin() const { return entries.begin(); }
  const UnresolvedEntry* end() const { return entries.end(); }

  const UnresolvedEntry* find(const HashedName& name) const { return const_cast<UnresolvedNames*>(this)->find_mut(name); }
  UnresolvedEntry* find_mut(const HashedName& name);
  // Adds an entry for a name that has none yet; its text must already live in `arena`.
  void add_new(Arena& arena, const HashedName& name, ReferenceId reference);

 private:
  void rebuild_index(Arena& arena, uint32_t new_capacity);
};

}  // namespace zeq
