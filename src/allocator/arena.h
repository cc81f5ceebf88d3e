// The per-call bump arena. Blocks are handed out downwards from the top of the current chunk;
// chunks double in size (or, in an arena sized with `expect`, grow it by a steady part) and are
// all released at once with the arena. Nothing placed in an arena is ever destroyed, so only
// trivially destructible types may live there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace zeq {

// Sits at the end of every chunk's memory block.
struct ArenaChunkFooter {
  uintptr_t data_start;
  uint32_t align;
  uint32_t size;  // usable block size (huge chunks ask the system allocator for 16 bytes more)
  ArenaChunkFooter* prev;
  uintptr_t saved_bump;  // the arena's bump when a newer chunk replaced this one
  uint8_t no_growth;
  uint8_t steady;       // the arena was sized with `expect`: later chunks grow it by an eighth
  uint32_t arena_kib;   // KiB in this chunk and the ones before it
};

// Bytes kept below the block end for the footer plus allocator overhead, and the allowance
// for the system allocator's own header inside a 4096-byte multiple.
inline constexpr uint32_t kChunkOverhead = 48;
inline constexpr uint32_t kMallocHeader = 16;
inline constexpr uint32_t kMinChunkRequest = 16336;
// The smallest chunk of an arena sized with `expect`: one page.
inline constexpr uint32_t kMinSteadyChunkRequest = 4096 - kChunkOverhead;
static_assert(sizeof(ArenaChunkFooter) <= kChunkOverhead);

struct Arena {
  uintptr_t bump = 16;
  ArenaChunkFooter* footer = nullptr;
  uintptr_t chunk_start = 16;

  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  Arena(Arena&& other) noexcept { *this = std::move(other); }
  Arena& operator=(Arena&& other) noexcept;
  ~Arena();

  // Fast path inlined at every caller; the slow path creates a chunk or aborts.
  void* allocate(size_t size, size_t align) {
    // A chunk's start is aligned to 16, so for smaller alignments one compare of the size with
    // the room left tells that the rounded-down block stays inside the chunk.
    if (__builtin_constant_p(align) && align <= 16) {
      if (size <= bump - chunk_start) [[likely]] {
        bump = (bump - size) & ~(uintptr_t(align) - 1);
        return reinterpret_cast<void*>(bump);
      }
      return alloc_from_new_chunk(align, size);
    }
    uintptr_t p = (bump - size) & ~(uintptr_t(align) - 1);
    if (static_cast<intptr_t>(p - chunk_start) >= 0 && p <= bump) {
      bump = p;
      return reinterpret_cast<void*>(p);
    }
    return alloc_from_new_chunk(align, size);
  }

  void* alloc_from_new_chunk(size_t align, size_t size);
  // Same, but returns null instead of aborting when no chunk can be had.
  void* try_alloc_from_new_chunk(size_t align, size_t size);

  // Sizes an empty arena for about `bytes` in all: its first chunk holds that much (at least a
  // page), and each later chunk grows the arena by an eighth of what it holds instead of
  // doubling (by at least a huge page once it holds one), so that the free room of the last
  // chunk stays a small part of the whole. Chunk sizes are rounded up to eight steps per
  // doubling, so that arenas of similar size share chunks through the chunk cache, or to whole
  // huge pages where that adds at most an eighth. An arena that already has a chunk keeps its
  // growth.
  void expect(size_t bytes);

  // Grows (or moves) a block; the latest block grows in place downwards when the chunk has room.
  void* grow(void* old_address, size_t old_align, size_t old_size, size_t new_align, size_t new_size);

  void release();

  // Introspection for tests and statistics.
  size_t chunk_count() const;
  size_t allocated_bytes() const;  // sum of chunk block sizes
  uint32_t current_chunk_size() const { return footer ? footer->size : 0; }
};

// Chunk blocks of released arenas, kept for the next arenas of the same thread: a run of calls
// then reuses memory whose pages are already faulted in, instead of asking the system for fresh
// pages (which the kernel must fault in and clear) on every call. A doubling arena takes only a
// block of exactly the size and alignment its new chunk needs, so its chunk sizes are the same
// with or without the cache; a steady one (`Arena::expect`) also takes a block up to a quarter
// larger, since its chunk sizes follow the length of each call's source.
// A thread's arenas use a cache only while `ArenaChunkCacheScope` names one (the stack runner
// does around each call); elsewhere chunks go straight to and from the system allocator.
struct ArenaChunkCache {
  struct Block {
    void* base;
    uint32_t size;   // the footer's block size
    uint32_t align;  // the footer's alignment
    uint32_t run;    // the owner's run that gave it back
  };
  // Room for the chunks of several calls: each leaves a few dozen small ones, and with slots
  // for only about one call's worth, the larger chunks of later calls found them all taken and
  // went back to the system, to be asked for (and faulted in) afresh.
  static constexpr uint32_t kSlots = 256;
  Block blocks[kSlots];
  uint32_t count = 0;
  size_t bytes = 0;  // sum of the kept blocks' sizes
  // What the owner's last runs gave back (see chunk_cache_end_run): the current run's so far,
  // and the totals of the runs before it, each run's at its number modulo kRecentRuns.
  static constexpr uint32_t kRecentRuns = 4;
  size_t returned = 0;
  size_t recent[kRecentRuns] = {};
  uint32_t run = 0;  // counts the owner's runs

  ArenaChunkCache() = default;
  ArenaChunkCache(const ArenaChunkCache&) = delete;
  ArenaChunkCache& operator=(const ArenaChunkCache&) = delete;
  ~ArenaChunkCache();
};

// A kept block of exactly this size and alignment, or null.
void* chunk_cache_take(ArenaChunkCache& cache, uint32_t size, uint32_t align);
// The newest kept block of this alignment whose size is in [min_size, max_size], with its size in
// `size`; null when there is none.
void* chunk_cache_take_fitting(ArenaChunkCache& cache, uint32_t min_size, uint32_t max_size, uint32_t align,
                               uint32_t* size);
// Keeps a block; false (and the block stays the caller's) when every slot is taken.
bool chunk_cache_put(ArenaChunkCache& cache, void* base, uint32_t size, uint32_t align);
// Frees kept blocks until at most `keep_bytes` remain: those given back in the earliest runs
// first, since the latest run's are the ones the next calls are likeliest to ask for again, and
// the largest first among those of one run.
void chunk_cache_trim(ArenaChunkCache& cache, size_t keep_bytes);
// Ends one run of the cache's owner (one call): trims the cache to `floor` bytes, or to the most
// that one of the last kRecentRuns runs gave back, up to `ceiling`. A large source then finds its
// pages already faulted in on the next calls, also with small calls between; after kRecentRuns
// runs that used less, the thread is back to `floor`.
void chunk_cache_end_run(ArenaChunkCache& cache, size_t floor, size_t ceiling);

// Names the cache this thread's arenas take chunks from and give them back to, for its lifetime.
struct ArenaChunkCacheScope {
  ArenaChunkCache* saved;
  explicit ArenaChunkCacheScope(ArenaChunkCache* cache);
  ~ArenaChunkCacheScope();
  ArenaChunkCacheScope(const ArenaChunkCacheScope&) = delete;
  ArenaChunkCacheScope& operator=(const ArenaChunkCacheScope&) = delete;
};

template <typename T>
inline constexpr bool kArenaPlaceable = std::is_trivially_destructible_v<T>;

template <typename T, typename... Args>
T* arena_new(Arena& arena, Args&&... args) {
  static_assert(kArenaPlaceable<T>, "arena values are never destroyed");
  void* p = arena.allocate(sizeof(T), alignof(T));
  return new (p) T{std::forward<Args>(args)...};
}

template <typename T>
T* arena_alloc_array(Arena& arena, size_t count) {
  static_assert(kArenaPlaceable<T>, "arena values are never destroyed");
  return static_cast<T*>(arena.allocate(sizeof(T) * count, alignof(T)));
}

// A single value owned by an arena; null is the absent value of an optional box.
template <typename T>
using ArenaBox = T*;

}  // namespace zeq
