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
  // Default-initialised: the bytes past `length` are written before they are read.
  std::unique_ptr<char[]> bigger(new char[cap]);
  if (length != 0) std::memcpy(bigger.get(), storage.get(), length);
  storage = std::move(bigger);
  capacity = cap;
}

}  // namespace zeq
