// Borrowed UTF-8 text in the source or an arena, and growable text built in an arena.
#pragma once

#include <cstdint>
#include <string_view>

#include "allocator/arena.h"

namespace zeq {

// Pointer and length only: the text is not owned and need not end in a zero byte, so it must not
// outlive the source or arena it points into. Comparison is by bytes, not by address.
struct ArenaStr {
  const char* ptr = "";
  uint32_t len = 0;

  constexpr ArenaStr() = default;
  constexpr ArenaStr(const char* p, uint32_t n) : ptr(p), len(n) {}
  constexpr ArenaStr(std::string_view s) : ptr(s.data()), len(uint32_t(s.size())) {}

  constexpr std::string_view view() const { return {ptr, len}; }
  constexpr operator std::string_view() const { return view(); }
  constexpr bool empty() const { return len == 0; }
  constexpr uint32_t size() const { return len; }
  constexpr char operator[](size_t i) const { return ptr[i]; }
  friend bool operator==(ArenaStr a, ArenaStr b) { return a.view() == b.view(); }
  friend bool operator==(ArenaStr a, std::string_view b) { return a.view() == b; }
};

// Copies text into the arena.
ArenaStr arena_copy_str(Arena& arena, std::string_view text);

// Growable text. Its storage grows in place (downwards) while it is the arena's latest block.
struct StringBuilder {
  // Text lies in [start, end) and free room in [end, capacity_end). All three stay null until the
  // first reserve, which makes size and capacity 0.
  char* start = nullptr;
  char* end = nullptr;
  char* capacity_end = nullptr;
  Arena* arena = nullptr;

  explicit StringBuilder(Arena& a) : arena(&a) {}
  static StringBuilder with_capacity(Arena& a, size_t n) {
    StringBuilder b(a);
    if (n > 0) b.reserve(n);
    return b;
  }

  size_t size() const { return size_t(end - start); }
  size_t capacity() const { return size_t(capacity_end - start); }
  std::string_view view() const { return {start, size()}; }

  void reserve(size_t additional);
  void grow_one();

  void append_text(std::string_view text) {
    // Passing the whole size, not the shortfall, is enough even for a full buffer, since reserve
    // adds at least that much. Empty text skips memcpy because the pointers may be null.
    if (size_t(capacity_end - end) < text.size()) reserve(text.size());
    if (!text.empty()) std::memcpy(end, text.data(), text.size());
    end += text.size();
  }
  void push_byte(char c) {
    if (end == capacity_end) [[unlikely]] grow_one();
    *end++ = c;
  }
  void append_char(uint32_t code_point);

  // Shares the builder's storage, so take it after the last append: a later growth in place moves
  // the text down, and further bytes then overwrite its old position.
  ArenaStr finish() const { return ArenaStr(start ? start : "", uint32_t(size())); }
};

inline void append_text_to_builder(StringBuilder& b, std::string_view text) { b.append_text(text); }
inline void append_char_to_builder(StringBuilder& b, uint32_t cp) { b.append_char(cp); }

}  // namespace zeq
