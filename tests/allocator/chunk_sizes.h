// The sizes of an arena's chunks, oldest first.
#pragma once

#include <cstdint>
#include <vector>

#include "allocator/arena.h"

namespace zeq::test {

inline std::vector<uint32_t> chunk_sizes(const Arena& a) {
  std::vector<uint32_t> sizes;
  for (const ArenaChunkFooter* f = a.footer; f != nullptr; f = f->prev) sizes.insert(sizes.begin(), f->size);
  return sizes;
}

}  // namespace zeq::test
