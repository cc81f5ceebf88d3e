// A small open-addressing hash map on the general heap for the tables that are keyed by ids or
// node addresses. Keys and values are trivially copyable; no removal.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "base/fatal.h"

namespace zeq {

// The table takes the low bits of the hash, and the low bits of a product depend on the low bits
// of `x` alone; the shifted term mixes in the upper half.
inline uint32_t mix_u32(uint32_t x) { return (x * 0x9E3779B9u) ^ (x >> 16); }
inline uint32_t mix_u64(uint64_t x) {
  x *= 0x9E3779B97F4A7C15ull;
  return uint32_t(x >> 32) ^ uint32_t(x);
}

// Hashes the raw bytes, so equal keys must have equal bytes, with no padding. Keys are at most 4
// bytes, widened with zeros, or exactly 8.
template <typename Key>
struct DefaultKeyOps {
  static uint32_t hash(const Key& k) {
    if constexpr (sizeof(Key) <= 4) {
      uint32_t v = 0;
      std::memcpy(&v, &k, sizeof(Key));
      return mix_u32(v);
    } else {
      static_assert(sizeof(Key) == 8);
      uint64_t v;
      std::memcpy(&v, &k, 8);
      return mix_u64(v);
    }
  }
  static bool eq(const Key& a, const Key& b) { return a == b; }
};

// Linear probing over a capacity that is 0 or a power of two, so `& mask` replaces a modulo. At
// most three quarters of the slots are filled, so a probe meets a free slot and ends.
template <typename Key, typename Value, typename Ops = DefaultKeyOps<Key>>
struct HeapMap {
  static_assert(std::is_trivially_copyable_v<Key> && std::is_trivially_copyable_v<Value>);
  struct Slot {
    Key key;
    Value value;
    bool used;
  };

  Slot* slots = nullptr;
  uint32_t capacity = 0;
  uint32_t count = 0;

  HeapMap() = default;
  HeapMap(const HeapMap&) = delete;
  HeapMap& operator=(const HeapMap&) = delete;
  // Swapping with the null defaults leaves the source empty and still usable.
  HeapMap(HeapMap&& o) noexcept { swap(o); }
  HeapMap& operator=(HeapMap&& o) noexcept {
    if (this != &o) {
      HeapMap tmp(std::move(o));
      swap(tmp);
    }
    return *this;
  }
  ~HeapMap() { std::free(slots); }

  void swap(HeapMap& o) {
    std::swap(slots, o.slots);
    std::swap(capacity, o.capacity);
    std::swap(count, o.count);
  }
  void clear() {
    std::free(slots);
    slots = nullptr;
    capacity = count = 0;
  }

  uint32_t size() const { return count; }
  bool empty() const { return count == 0; }

  Value* find(const Key& key) {
    // Also covers a map without slots, where `capacity - 1` would wrap.
    if (count == 0) return nullptr;
    uint32_t mask = capacity - 1;
    for (uint32_t i = Ops::hash(key) & mask;; i = (i + 1) & mask) {
      // Single entries are never removed, so a free slot proves that the key is absent.
      if (!slots[i].used) return nullptr;
      if (Ops::eq(slots[i].key, key)) return &slots[i].value;
    }
  }
  const Value* find(const Key& key) const { return const_cast<HeapMap*>(this)->find(key); }
  bool contains(const Key& key) const { return find(key) != nullptr; }

  // Returns the value slot for `key`, inserting `initial` when the key is new.
  Value& get_or_insert(const Key& key, const Value& initial, bool* inserted = nullptr) {
    // Runs before the key is looked up, so even a hit can move the table and leave earlier
    // pointers into it dangling. With 8 slots the sixth entry still fits (24 > 24 is false), and
    // the next call grows to 16.
    if ((count + 1) * 4 > capacity * 3) grow();
    uint32_t mask = capacity - 1;
    for (uint32_t i = Ops::hash(key) & mask;; i = (i + 1) & mask) {
      Slot& s = slots[i];
      if (!s.used) {
        s.key = key;
        s.value = initial;
        s.used = true;
        ++count;
        if (inserted) *inserted = true;
        return s.value;
      }
      if (Ops::eq(s.key, key)) {
        if (inserted) *inserted = false;
        return s.value;
      }
    }
  }
  void insert(const Key& key, const Value& value) { get_or_insert(key, value) = value; }

  void reserve(uint32_t n) {
    while (n * 4 > capacity * 3) grow();
  }

  template <typename F>
  void for_each(F&& f) const {
    // Visits in slot order, not insertion order. `f` must not add entries, since growing
    // rearranges the slots.
    for (uint32_t i = 0; i < capacity; ++i)
      if (slots[i].used) f(slots[i].key, slots[i].value);
  }

 private:
  void grow() {
    uint32_t new_capacity = capacity == 0 ? 8 : capacity * 2;
    if (new_capacity == 0 || new_capacity > (1u << 30)) fatal("capacity overflow");
    Slot* fresh = static_cast<Slot*>(std::calloc(new_capacity, sizeof(Slot)));
    if (fresh == nullptr) fatal("out of memory");
    uint32_t mask = new_capacity - 1;
    // The keys are already distinct, so each one takes the first free slot without a comparison.
    for (uint32_t i = 0; i < capacity; ++i) {
      if (!slots[i].used) continue;
      uint32_t j = Ops::hash(slots[i].key) & mask;
      while (fresh[j].used) j = (j + 1) & mask;
      fresh[j] = slots[i];
    }
    std::free(slots);
    slots = fresh;
    capacity = new_capacity;
  }
};

struct Empty {};

template <typename Key, typename Ops = DefaultKeyOps<Key>>
struct HeapSet {
  HeapMap<Key, Empty, Ops> map;
  bool insert(const Key& key) {
    bool inserted = false;
    map.get_or_insert(key, Empty{}, &inserted);
    return inserted;
  }
  bool contains(const Key& key) const { return map.contains(key); }
  uint32_t size() const { return map.size(); }
  bool empty() const { return map.empty(); }
  void clear() { map.clear(); }
};

}  // namespace zeq
