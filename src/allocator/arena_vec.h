// A growable list whose storage lives in an arena. Growth doubles (1, 2, 4, 8, ...) and reuses
// the block in place when it is the arena's latest allocation.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "allocator/arena.h"
#include "base/fatal.h"

namespace zeq {

// A copy of the list is shallow: it shares the elements but has its own len and cap, so a push
// through one copy is not counted by the other. A default-made list has no arena; it can be read
// as empty but must not grow.
template <typename T>
struct ArenaVec {
  static_assert(std::is_trivially_copyable_v<T> && kArenaPlaceable<T>,
                "arena list elements are moved bytewise and never destroyed");
  // Even one-byte elements get blocks aligned to 4; grow_to passes this same value to allocate and
  // grow, so both agree on the block.
  static constexpr size_t kAlign = alignof(T) < 4 ? 4 : alignof(T);

  T* ptr = nullptr;
  uint32_t len = 0;
  uint32_t cap = 0;
  Arena* arena = nullptr;

  ArenaVec() = default;
  explicit ArenaVec(Arena& a) : arena(&a) {}
  static ArenaVec with_capacity(Arena& a, uint32_t n) {
    ArenaVec v(a);
    if (n > 0) v.reserve(n);
    return v;
  }

  uint32_t size() const { return len; }
  bool empty() const { return len == 0; }
  T* begin() { return ptr; }
  T* end() { return ptr + len; }
  const T* begin() const { return ptr; }
  const T* end() const { return ptr + len; }
  T* data() { return ptr; }
  const T* data() const { return ptr; }

  T& operator[](size_t i) {
    ZEQ_ASSERT(i < len, "index out of bounds");
    return ptr[i];
  }
  const T& operator[](size_t i) const {
    ZEQ_ASSERT(i < len, "index out of bounds");
    return ptr[i];
  }
  // On an empty list len - 1 wraps to 0xFFFFFFFF, which the index check in operator[] rejects.
  T& back() { return (*this)[len - 1]; }
  const T& back() const { return (*this)[len - 1]; }

  void push(const T& value) {
    // The comparison falls back to cap + 1 where doubling gains no more than that: capacity 0 goes
    // to 1, 1 to 2, then 2 to 4.
    if (len == cap) [[unlikely]] grow_to(cap * 2 > cap + 1 ? size_t(cap) * 2 : size_t(cap) + 1);
    ptr[len++] = value;
  }
  void push_back(const T& value) { push(value); }

  T pop() {
    ZEQ_ASSERT(len > 0, "pop from an empty list");
    return ptr[--len];
  }

  void reserve(size_t additional) {
    size_t needed = size_t(len) + additional;
    if (needed < len) fatal("capacity overflow");
    if (needed <= cap) return;
    // Takes the larger of double and needed: with length and capacity 4, one more element gives 8,
    // ten more give 14.
    size_t new_cap = size_t(cap) * 2 > needed ? size_t(cap) * 2 : needed;
    grow_to(new_cap);
  }

  // Room for the remaining source elements plus one before filling from another list.
  void reserve_for_extend(size_t remaining) {
    // Adding one would wrap to 0 for the largest size_t, so that value is kept as it is.
    size_t want = remaining + 1 < remaining ? remaining : remaining + 1;
    if (cap - len < want) reserve(want);
  }

  void remove_first() {
    ZEQ_ASSERT(len > 0, "assertion failed: index < len");
    std::memmove(static_cast<void*>(ptr), ptr + 1, sizeof(T) * (len - 1));
    --len;
  }

  void insert(uint32_t index, const T& value) {
    ZEQ_ASSERT(index <= len, "insertion index out of bounds");
    if (len == cap) grow_to(cap * 2 > cap + 1 ? size_t(cap) * 2 : size_t(cap) + 1);
    std::memmove(static_cast<void*>(ptr + index + 1), ptr + index, sizeof(T) * (len - index));
    ptr[index] = value;
    ++len;
  }

  void truncate(uint32_t n) {
    if (n < len) len = n;
  }
  void clear() { len = 0; }

 private:
  void grow_to(size_t new_cap) {
    ZEQ_ASSERT(arena != nullptr, "arena list without an arena");
    // The count is tested as well, because a huge one could wrap the product to a small byte size,
    // and cap holds only 32 bits.
    if (new_cap * sizeof(T) > 0x7FFFFFFFu || new_cap > 0xFFFFFFFFu) fatal("capacity overflow");
    size_t new_bytes = new_cap * sizeof(T);
    void* p = cap == 0 ? arena->allocate(new_bytes, kAlign)
                       : arena->grow(ptr, kAlign, size_t(cap) * sizeof(T), kAlign, new_bytes);
    ptr = static_cast<T*>(p);
    cap = uint32_t(new_cap);
  }
};

}  // namespace zeq
