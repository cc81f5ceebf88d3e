// A list that keeps its first N elements inline and moves to the heap beyond that. Diagnostics
// usually carry one or two labels, so most of them never allocate label storage.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "base/fatal.h"

namespace zeq {

// Stores elements in an inline byte buffer until it is full, then moves them to a heap block that
// doubles as needed. A null heap_ means the elements are inline, and all access goes through
// data(), which picks the storage. Growing or moving the list can therefore invalidate pointers
// and references to its elements.
template <typename T, uint32_t N>
class SmallVec {
  static_assert(N > 0);

 public:
  SmallVec() = default;
  SmallVec(const SmallVec&) = delete;
  SmallVec& operator=(const SmallVec&) = delete;
  SmallVec(SmallVec&& other) noexcept { take(other); }
  SmallVec& operator=(SmallVec&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~SmallVec() { release(); }

  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // True once the elements live on the heap.
  bool spilled() const { return heap_ != nullptr; }

  T* data() { return heap_ ? heap_ : inline_data(); }
  const T* data() const { return heap_ ? heap_ : inline_data(); }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

  T& operator[](uint32_t i) {
    ZEQ_ASSERT(i < size_, "small list index out of bounds");
    return data()[i];
  }
  const T& operator[](uint32_t i) const {
    ZEQ_ASSERT(i < size_, "small list index out of bounds");
    return data()[i];
  }
  T& back() {
    ZEQ_ASSERT(size_ != 0, "small list is empty");
    return data()[size_ - 1];
  }

  template <typename... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity()) [[unlikely]] grow();
    T* slot = data() + size_;
    ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
    // Counted only once constructed, so a throwing constructor leaves no dead slot for clear to
    // destroy.
    ++size_;
    return *slot;
  }
  // Taking the value by copy lets a caller pass an element of this same list: the copy exists
  // before grow gives up the old storage.
  void push_back(T value) { emplace_back(std::move(value)); }

  // Keeps a heap block for reuse, so a spilled list stays spilled.
  void clear() {
    T* d = data();
    for (uint32_t i = 0; i < size_; ++i) d[i].~T();
    size_ = 0;
  }

 private:
  uint32_t capacity() const { return heap_ ? heap_capacity_ : N; }
  T* inline_data() { return std::launder(reinterpret_cast<T*>(inline_)); }
  const T* inline_data() const { return std::launder(reinterpret_cast<const T*>(inline_)); }

  [[gnu::noinline]] void grow() {
    uint32_t old_cap = capacity();
    // Keeps the doubled capacity within 32 bits.
    ZEQ_ASSERT(old_cap <= 0x3FFFFFFFu, "small list capacity overflow");
    uint32_t new_cap = old_cap < N ? N * 2 : old_cap * 2;
    T* fresh = static_cast<T*>(::operator new(sizeof(T) * new_cap, std::align_val_t(alignof(T))));
    T* old = data();
    for (uint32_t i = 0; i < size_; ++i) {
      ::new (static_cast<void*>(fresh + i)) T(std::move(old[i]));
      old[i].~T();
    }
    // Must run before heap_ is replaced, since it frees whatever heap_ points to. On the first
    // growth that is null and nothing is freed.
    free_heap();
    heap_ = fresh;
    heap_capacity_ = new_cap;
  }

  // Destroys no elements; they must already be destroyed or moved out.
  void free_heap() {
    if (heap_) ::operator delete(heap_, std::align_val_t(alignof(T)));
    heap_ = nullptr;
    heap_capacity_ = 0;
  }

  void release() {
    clear();
    free_heap();
  }

  // Expects this list to own no elements and no heap block, as after release or default
  // construction. A heap block changes hands without touching its elements; inline elements are
  // moved one by one. Either way `other` ends up empty and usable.
  void take(SmallVec& other) {
    if (other.heap_) {
      heap_ = other.heap_;
      heap_capacity_ = other.heap_capacity_;
      size_ = other.size_;
      other.heap_ = nullptr;
      other.heap_capacity_ = 0;
      other.size_ = 0;
      return;
    }
    T* src = other.inline_data();
    for (uint32_t i = 0; i < other.size_; ++i) {
      ::new (static_cast<void*>(inline_data() + i)) T(std::move(src[i]));
      src[i].~T();
    }
    size_ = other.size_;
    other.size_ = 0;
  }

  alignas(T) unsigned char inline_[sizeof(T) * N];
  T* heap_ = nullptr;
  uint32_t heap_capacity_ = 0;
  uint32_t size_ = 0;
};

}  // namespace zeq
