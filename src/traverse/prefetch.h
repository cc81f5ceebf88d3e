// Fetching ahead in lists of tree nodes, for the passes that visit a whole tree (the semantic
// walk and the printer). Those passes wait mostly on each node's first touch: the tree of a large
// file is far larger than the caches, and the pass before has evicted it.
#pragma once

#include <cstdint>

namespace zeq {

// The parser allocates downwards, children before their parent, so the subtree of a list entry
// lies from its node up to the node of the entry before it, and a pass in source order visits the
// node, then its first child, at the top of that range, and on downwards. Up to kPrefetchLines
// lines are fetched: the whole range when it is that short, else the node and the top of the
// range.
inline constexpr uintptr_t kPrefetchLines = 16;
[[gnu::always_inline]] inline void prefetch_subtree(const void* node, const void* earlier) {
  uintptr_t from = reinterpret_cast<uintptr_t>(node);
  uintptr_t span = reinterpret_cast<uintptr_t>(earlier) - from;
  if (span > kPrefetchLines * 64) {
    __builtin_prefetch(node);
    // Elsewhere (another chunk) the node alone.
    if (span > (uintptr_t(1) << 24)) return;
    from = reinterpret_cast<uintptr_t>(earlier) - (kPrefetchLines - 1) * 64;
    span = (kPrefetchLines - 1) * 64;
  }
  for (uintptr_t at = 0; at < span; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(from + at));
}

// Called as entry `i` of a list of tagged node pointers is visited: fetches the subtree of the
// entry kPrefetchAhead places on (and, at the first entry, of those before it).
inline constexpr uint32_t kPrefetchAhead = 2;
template <typename List>
[[gnu::always_inline]] inline void prefetch_next(const List& list, uint32_t i) {
  if (i == 0)
    for (uint32_t k = 1; k < kPrefetchAhead && k < list.len; ++k) prefetch_subtree(list.ptr[k].node, list.ptr[k - 1].node);
  uint32_t k = i + kPrefetchAhead;
  if (k < list.len) prefetch_subtree(list.ptr[k].node, list.ptr[k - 1].node);
}

}  // namespace zeq
