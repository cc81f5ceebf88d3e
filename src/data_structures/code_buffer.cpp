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
  storage.resize(cap);
  bytes = storage.data();
  capacity = cap;
}

}  // namespace zeq
