/*
 * Copies text into an arena and grows the buffer behind StringBuilder. Appends call reserve when
 * the room runs out; it allocates a first block, extends the arena's latest block downwards, or
 * moves the text to a new block. A block left behind stays in the arena until that is released.
 */
#include "allocator/arena_str.h"

#include "base/fatal.h"
#include "str/utf8.h"

namespace zeq {

ArenaStr arena_copy_str(Arena& arena, std::string_view text) {
  if (text.empty()) return ArenaStr();
  char* p = static_cast<char*>(arena.allocate(text.size(), 1));
  std::memcpy(p, text.data(), text.size());
  return ArenaStr(p, uint32_t(text.size()));
}

void StringBuilder::reserve(size_t additional) {
  size_t cap = capacity();
  size_t len = size();
  if (cap == 0) {
    size_t n = additional > 8 ? additional : 8;
    if (n > 0x7FFFFFFFu) fatal("StringBuilder cannot grow beyond isize::MAX");
    start = static_cast<char*>(arena->allocate(n, 1));
    end = start;
    capacity_end = start + n;
    return;
  }
  // The capacity at least doubles, which keeps bytewise appends cheap: from capacity 8, a request
  // for 3 gives 16 and one for 20 gives 28.
  size_t growth = additional;
  if (cap > growth) growth = cap;
  if (growth < 8) growth = 8;
  size_t new_cap = cap + growth;
  if (new_cap < cap || new_cap > 0x7FFFFFFFu) fatal("StringBuilder cannot grow beyond isize::MAX");
  uintptr_t s = reinterpret_cast<uintptr_t>(start);
  // Equality with bump shows that no later block lies below this one; the other tests reject an
  // address that wraps past zero or falls under the chunk's start.
  if (s == arena->bump && s - growth <= s && static_cast<intptr_t>(s - growth - arena->chunk_start) >= 0) {
    // The latest block: grow downwards in place.
    char* new_start = start - growth;
    arena->bump = reinterpret_cast<uintptr_t>(new_start);
    std::memmove(new_start, start, len);
    start = new_start;
    end = new_start + len;
    capacity_end = new_start + new_cap;
    return;
  }
  char* p;
  uintptr_t q = arena->bump - new_cap;
  if (q <= arena->bump && static_cast<intptr_t>(q - arena->chunk_start) >= 0) {
    arena->bump = q;
    p = reinterpret_cast<char*>(q);
  } else {
    p = static_cast<char*>(arena->try_alloc_from_new_chunk(1, new_cap));
    if (p == nullptr) fatal("memory allocation failed");
  }
  if (len > 0) std::memcpy(p, start, len);
  start = p;
  end = p + len;
  capacity_end = p + new_cap;
}

void StringBuilder::grow_one() { reserve(0); }

void StringBuilder::append_char(uint32_t cp) {
  if (cp < 0x80) {
    push_byte(char(cp));
    return;
  }
  char buf[4];
  append_text(std::string_view(buf, write_utf8(cp, buf)));
}

}  // namespace zeq
