// Owned text that keeps up to 12 bytes inline and longer texts on the heap.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "base/fatal.h"

namespace zeq {

// len_ alone tells which union member is live: 12 bytes still sit in inline_, while 13 go to an
// owned heap_ array.
class CompactStr {
 public:
  static constexpr size_t kInline = 12;

  CompactStr() = default;
  explicit CompactStr(std::string_view s) { assign(s); }
  CompactStr(const CompactStr& o) { assign(o.view()); }
  CompactStr& operator=(const CompactStr& o) {
    if (this != &o) {
      // After the swap tmp holds the old text, and its destructor frees it.
      CompactStr tmp(o);
      swap(tmp);
    }
    return *this;
  }
  CompactStr(CompactStr&& o) noexcept { swap(o); }
  CompactStr& operator=(CompactStr&& o) noexcept {
    // The old text passes to o, which frees it later.
    swap(o);
    return *this;
  }
  ~CompactStr() {
    if (len_ > kInline) delete[] heap_;
  }

  // Short text is viewed inside this object, so moving or destroying it invalidates the view.
  std::string_view view() const { return {len_ > kInline ? heap_ : inline_, len_}; }
  size_t size() const { return len_; }
  bool is_inline() const { return len_ <= kInline; }
  friend bool operator==(const CompactStr& a, std::string_view b) { return a.view() == b; }

 private:
  // Frees nothing, so it suits only a freshly constructed object.
  void assign(std::string_view s) {
    len_ = uint32_t(s.size());
    if (s.size() <= kInline) {
      if (!s.empty()) std::memcpy(inline_, s.data(), s.size());
    } else {
      heap_ = new (std::nothrow) char[s.size()];
      if (heap_ == nullptr) fatal("out of memory");
      std::memcpy(heap_, s.data(), s.size());
    }
  }
  void swap(CompactStr& o) noexcept {
    char tmp[kInline];
    // The 12 raw bytes also carry heap_, so ownership moves without testing which member is live.
    std::memcpy(tmp, inline_, kInline);
    std::memcpy(inline_, o.inline_, kInline);
    std::memcpy(o.inline_, tmp, kInline);
    std::swap(len_, o.len_);
  }

  union {
    char inline_[kInline] = {};
    char* heap_;
  };
  uint32_t len_ = 0;
};

}  // namespace zeq
