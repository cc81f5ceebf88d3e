// A growable stack with a fixed byte limit (the largest multiple of the entry size not above
// 2^31 - 1). Storage starts at 4 entries and doubles; growing at the limit is fatal.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "base/fatal.h"

namespace zeq {

template <typename T>
struct Stack {
  static_assert(std::is_trivially_copyable_v<T>);
  static constexpr size_t kMaxBytes = (size_t(0x7FFFFFFF) / sizeof(T)) * sizeof(T);

  T* top = nullptr;    // next free slot
  T* start = nullptr;  // first entry
  T* end = nullptr;    // end of the storage

  Stack() = default;
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;
  ~Stack() { std::free(start); }

  bool empty() const { return top == start; }
  size_t size() const { return size_t(top - start); }
  size_t capacity_bytes() const { return size_t(end - start) * sizeof(T); }
  T& last() {
    ZEQ_ASSERT(top != start, "stack is empty");
    return top[-1];
  }
  T& operator[](size_t i) {
    ZEQ_ASSERT(i < size(), "stack index out of bounds");
    return start[i];
  }

  void push(const T& value) {
    if (top == end) [[unlikely]] grow_and_push_slot();
    *top++ = value;
  }
  T pop() {
    ZEQ_ASSERT(top != start, "pop from an empty stack");
    return *--top;
  }
  void clear() { top = start; }
  // Makes room for at least `entries` entries up front.
  void reserve_entries(size_t entries) {
    if (size_t(end - start) < entries) rebuild(entries * sizeof(T));
  }

  void grow_stack(size_t limit = kMaxBytes) {
    size_t cur = capacity_bytes();
    if (cur >= limit) fatal("Cannot grow beyond `Self::MAX_CAPACITY`");
    size_t next = cur * 2 > limit ? limit : cur * 2;
    rebuild(next);
  }

 private:
  void grow_and_push_slot() {
    if (start == end) rebuild(4 * sizeof(T));
    else grow_stack();
  }
  void rebuild(size_t bytes) {
    size_t n = size();
    T* p = static_cast<T*>(std::realloc(start, bytes));
    if (p == nullptr) fatal("out of memory");
    start = p;
    top = p + n;
    end = p + bytes / sizeof(T);
  }
};

}  // namespace zeq
