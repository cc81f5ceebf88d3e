#include "data_structures/code_buffer.h"

#include <string>

namespace zeq {

void code_buffer_non_ascii(uint8_t byte) {
  fatal("byte " + std::to_string(byte) + " is not ASCII");
}

void CodeBuffer::grow(size_t extra) {
  size_t want = length + extra;
  size_t cap = storage.size() < 64 ? 64 : storage.size() * 2;
  if (cap < want) cap = want;
  storage.resize(cap);
}

}  // namespace zeq
