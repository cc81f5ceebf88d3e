#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace zeq {

// Names mapped to values, kept in the order they were first entered: the entries sit in one vector
// and are found through an open-addressed table of their indices. Most maps hold a few names, and
// this costs no allocation per name, where a node-based map costs one or two. The keys are
// borrowed and must outlive the map.
template <typename V>
class OrderedNameMap {
 public:
  struct Entry {
    std::string_view first;
    V second;
  };

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  Entry* begin() { return entries_.data(); }
  Entry* end() { return entries_.data() + entries_.size(); }
  const Entry* begin() const { return entries_.data(); }
  const Entry* end() const { return entries_.data() + entries_.size(); }

  Entry* find(std::string_view key) {
    const uint32_t* slot = lookup(key);
    return slot && *slot ? &entries_[*slot - 1] : end();
  }
  const Entry* find(std::string_view key) const { return const_cast<OrderedNameMap*>(this)->find(key); }
  size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }

  // The entry of `key`, and whether it was entered now (with `value`).
  std::pair<Entry*, bool> try_emplace(std::string_view key, V value) {
    if (2 * (entries_.size() + 1) > slots_.size()) grow();
    uint32_t* slot = lookup(key);
    if (*slot) return {&entries_[*slot - 1], false};
    entries_.push_back(Entry{key, std::move(value)});
    *slot = uint32_t(entries_.size());
    return {&entries_.back(), true};
  }
  V& operator[](std::string_view key) { return try_emplace(key, V{}).first->second; }

 private:
  static constexpr size_t kFirstRoom = 16;

  // Every byte counts, so names that share their ends do not collide.
  static uint64_t hash(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i) w |= uint64_t(uint8_t(p[i])) << (8 * i);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
  }

  // The slot holding `key`, or the empty slot where it would go; null while the table is empty.
  uint32_t* lookup(std::string_view key) {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(hash(key)) & mask;; i = (i + 1) & mask) {
      uint32_t& slot = slots_[i];
      if (slot == 0 || entries_[slot - 1].first == key) return &slot;
    }
  }

  void grow() {
    const size_t room = slots_.empty() ? 2 * kFirstRoom : 2 * slots_.size();
    slots_.assign(room, 0);
    entries_.reserve(room / 2);
    for (uint32_t i = 0; i < entries_.size(); ++i) {
      for (size_t j = size_t(hash(entries_[i].first)) & (room - 1);; j = (j + 1) & (room - 1)) {
        if (slots_[j] == 0) {
          slots_[j] = i + 1;
          break;
        }
      }
    }
  }

  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  // entry index + 1; 0 is free; a power of two, at most half full
};

}  // namespace zeq
