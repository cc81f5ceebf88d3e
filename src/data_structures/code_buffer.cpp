#include "data_structures/code_buffer.h"

#include <string>

namespace zeq {

void code_buffer_non_ascii(uint8_t byte) {
  fatal("byte " + std::to_string(byte) + " is not ASCII");
}

void CodeBuffer::grow(size_t extra) {
  size_t want = length + extra;
  size_t cap = capacity < 64 ? 64 : capacity * 2;
  if (cap < want) cap = want;
#if defined(__cpp_lib_string_resize_and_overwrite)
  // The bytes past `length` are written before they are read: they need no clearing, and the
  // pages of a large buffer are first touched by the output itself.
  storage.resize_and_overwrite(cap, [](char*, size_t n) { return n; });
#else
  storage.resize(cap);
#endif
  bytes = storage.data();
  capacity = cap;
}

}  // namespace zeq
