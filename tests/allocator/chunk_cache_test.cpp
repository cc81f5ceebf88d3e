/*
 * Exercises a cache that holds arena chunks between uses. While an ArenaChunkCacheScope is active,
 * a destroyed Arena gives its chunks to the scope's cache and a later Arena can take them back. To
 * inspect what was given back, a test first ends the arena's life, then reads count and bytes.
 * Other tests put, take and trim malloc blocks directly: a successful put hands the block to the
 * cache, and a take hands it back to the caller, who must free it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "allocator/arena.h"
#include "chunk_sizes.h"

namespace zeq {
namespace {

using test::chunk_sizes;

void fill_three_chunks(Arena& a) {
  while (a.chunk_count() < 3) a.allocate(1000, 8);
}

TEST(ArenaChunkCache, ReleasedChunksServeTheNextArenaWithTheSameSizes) {
  ArenaChunkCache cache;
  ArenaChunkCacheScope scope(&cache);
  std::vector<uintptr_t> first;
  {
    Arena a;
    fill_three_chunks(a);
    for (const ArenaChunkFooter* f = a.footer; f != nullptr; f = f->prev) first.push_back(f->data_start);
  }
  EXPECT_EQ(cache.count, 3u);
  EXPECT_EQ(cache.bytes, size_t(16368 + 32752 + 65520));
  Arena b;
  fill_three_chunks(b);
  EXPECT_EQ(chunk_sizes(b), (std::vector<uint32_t>{16368, 32752, 65520}));
  std::vector<uintptr_t> second;
  for (const ArenaChunkFooter* f = b.footer; f != nullptr; f = f->prev) second.push_back(f->data_start);
  // Both walks run from the newest chunk to the oldest, and the three sizes differ, so equality
  // means each block returned to its own place in the size sequence.
  EXPECT_EQ(second, first);
  EXPECT_EQ(cache.count, 0u);
  EXPECT_EQ(cache.bytes, 0u);
}

TEST(ArenaChunkCache, HugeChunksAreKeptAndReusedToo) {
  ArenaChunkCache cache;
  ArenaChunkCacheScope scope(&cache);
  uintptr_t first = 0;
  uint32_t size = 0;
  {
    Arena a;
    a.allocate(size_t(3) << 20, 8);
    first = a.chunk_start;
    size = a.current_chunk_size();
  }
  EXPECT_EQ(cache.count, 1u);
  Arena b;
  b.allocate(size_t(3) << 20, 8);
  EXPECT_EQ(b.chunk_start, first);
  EXPECT_EQ(b.current_chunk_size(), size);
  EXPECT_EQ(b.chunk_start % (size_t(2) << 20), 0u);
}

TEST(ArenaChunkCache, OnlyAnExactSizeAndAlignmentIsTaken) {
  ArenaChunkCache cache;
  void* block = std::malloc(32752);
  ASSERT_TRUE(chunk_cache_put(cache, block, 32752, 16));
  EXPECT_EQ(chunk_cache_take(cache, 16368, 16), nullptr);
  // The alignment must match the one given at put, so the block stays cached for the next request.
  // The take after that removes it, which is why repeating it finds nothing.
  EXPECT_EQ(chunk_cache_take(cache, 32752, 64), nullptr);
  EXPECT_EQ(chunk_cache_take(cache, 32752, 16), block);
  EXPECT_EQ(chunk_cache_take(cache, 32752, 16), nullptr);
  std::free(block);
}

TEST(ArenaChunkCache, TheNewestFittingBlockIsTaken) {
  ArenaChunkCache cache;
  void* blocks[4];
  const uint32_t sizes[4] = {24560, 40944, 24560, 20464};
  for (int i = 0; i < 4; ++i) {
    blocks[i] = std::malloc(sizes[i]);
    ASSERT_TRUE(chunk_cache_put(cache, blocks[i], sizes[i], 16));
  }
  uint32_t size = 0;
  EXPECT_EQ(chunk_cache_take_fitting(cache, 40945, 60000, 16, &size), nullptr);
  // Block 3 is newer but its 20464 bytes fall below 22000, so block 2 wins. The next call prefers
  // block 1 to block 0 because it is newer, although it is larger.
  EXPECT_EQ(chunk_cache_take_fitting(cache, 22000, 50000, 16, &size), blocks[2]);
  EXPECT_EQ(size, 24560u);
  EXPECT_EQ(chunk_cache_take_fitting(cache, 22000, 50000, 16, &size), blocks[1]);
  EXPECT_EQ(size, 40944u);
  EXPECT_EQ(chunk_cache_take_fitting(cache, 22000, 30000, 16, &size), blocks[0]);
  EXPECT_EQ(size, 24560u);
  EXPECT_EQ(cache.count, 1u);
  EXPECT_EQ(cache.bytes, size_t(20464));
  // Only block 3 is still owned by the cache and trim frees it; the loop frees the three blocks
  // that were taken out.
  chunk_cache_trim(cache, 0);
  for (int i = 0; i < 3; ++i) std::free(blocks[i]);
}

TEST(ArenaChunkCache, ASizedArenaTakesABlockUpToAQuarterLarger) {
  ArenaChunkCache cache;
  ArenaChunkCacheScope scope(&cache);
  void* near = std::malloc(122864);  // 30 pages; the arena asks for 26 (106480 bytes)
  void* far = std::malloc(139248);   // 34 pages: more than a quarter larger
  // A quarter above 106480 is 133100: 122864 lies within it, 139248 does not.
  ASSERT_TRUE(chunk_cache_put(cache, far, 139248, 16));
  ASSERT_TRUE(chunk_cache_put(cache, near, 122864, 16));
  {
    Arena a;
    a.expect(100000);
    EXPECT_EQ(a.chunk_start, reinterpret_cast<uintptr_t>(near));
    EXPECT_EQ(chunk_sizes(a), (std::vector<uint32_t>{122864}));
  }
  // A doubling arena takes only its exact size.
  void* larger = std::malloc(20464);
  // The finished arena has given its block back, so this frees both earlier blocks and the test
  // must not free them itself.
  chunk_cache_trim(cache, 0);
  ASSERT_TRUE(chunk_cache_put(cache, larger, 20464, 16));
  Arena b;
  b.allocate(8, 8);
  EXPECT_NE(b.chunk_start, reinterpret_cast<uintptr_t>(larger));
  EXPECT_EQ(chunk_sizes(b), (std::vector<uint32_t>{16368}));
  EXPECT_EQ(cache.count, 1u);
}

TEST(ArenaChunkCache, TrimFreesTheLargestBlocksFirst) {
  ArenaChunkCache cache;
  for (uint32_t size : {16368u, 65520u, 32752u, 16368u}) ASSERT_TRUE(chunk_cache_put(cache, std::malloc(size), size, 16));
  // The four blocks total 131008 bytes. Dropping the 65520 block leaves 65488, already under
  // 70000, so the other three stay.
  chunk_cache_trim(cache, 70000);
  EXPECT_EQ(cache.count, 3u);
  EXPECT_EQ(cache.bytes, size_t(16368 + 32752 + 16368));
  chunk_cache_trim(cache, 0);
  EXPECT_EQ(cache.count, 0u);
  EXPECT_EQ(cache.bytes, 0u);
}

TEST(ArenaChunkCache, ALargeRunsChunksStayForTheNextFewRunsUpToACeiling) {
  ArenaChunkCache cache;
  ArenaChunkCacheScope scope(&cache);
  constexpr size_t kFloor = 20000, kCeiling = 100000;
  auto run = [&](size_t chunks) {
    {
      Arena a;
      while (a.chunk_count() < chunks) a.allocate(1000, 8);
    }
    // The arena must be gone by now, so that its chunks are in the cache when the run is closed.
    chunk_cache_end_run(cache, kFloor, kCeiling);
  };
  // 16368 + 32752 + 65520 bytes given back, above the ceiling: the largest block goes.
  run(3);
  EXPECT_EQ(cache.bytes, size_t(16368 + 32752));
  // Runs that use only the first block keep the rest while the large run is among the last four.
  for (int i = 0; i < 3; ++i) {
    run(1);
    EXPECT_EQ(cache.bytes, size_t(16368 + 32752)) << i;
  }
  run(1);
  // The large run has left the last four, so the 49120 bytes held are cut towards the floor of
  // 20000: dropping 32752 leaves 16368.
  EXPECT_EQ(cache.bytes, size_t(16368));
  EXPECT_EQ(cache.returned, 0u);
}

TEST(ArenaChunkCache, TrimFreesTheBlocksOfEarlierRunsFirst) {
  ArenaChunkCache cache;
  ASSERT_TRUE(chunk_cache_put(cache, std::malloc(16368), 16368, 16));
  chunk_cache_end_run(cache, size_t(1) << 30, size_t(1) << 30);
  for (uint32_t size : {65520u, 32752u}) ASSERT_TRUE(chunk_cache_put(cache, std::malloc(size), size, 16));
  // Freeing the older 16368 block brings 114640 down to exactly 98272, which is allowed. Largest
  // first would have left 49120.
  chunk_cache_trim(cache, 65520 + 32752);
  EXPECT_EQ(cache.count, 2u);
  EXPECT_EQ(cache.bytes, size_t(65520 + 32752));
  chunk_cache_trim(cache, 65520);
  EXPECT_EQ(cache.count, 1u);
  EXPECT_EQ(cache.bytes, size_t(32752));
  chunk_cache_trim(cache, 0);
}

TEST(ArenaChunkCache, AFullCacheLeavesTheBlockToTheSystemAllocator) {
  ArenaChunkCache cache;
  ArenaChunkCacheScope scope(&cache);
  std::vector<Arena> arenas(ArenaChunkCache::kSlots + 3);
  for (Arena& a : arenas) a.allocate(8, 8);
  arenas.clear();
  EXPECT_EQ(cache.count, ArenaChunkCache::kSlots);
}

TEST(ArenaChunkCache, ScopesNestAndRestoreTheOuterCache) {
  ArenaChunkCache outer, inner;
  ArenaChunkCacheScope a(&outer);
  {
    ArenaChunkCacheScope b(&inner);
    // Destroyed before the scope declared above it, so its chunk goes to the inner cache.
    Arena x;
    x.allocate(8, 8);
  }
  EXPECT_EQ(inner.count, 1u);
  {
    Arena y;
    y.allocate(8, 8);
  }
  EXPECT_EQ(outer.count, 1u);
  {
    ArenaChunkCacheScope none(nullptr);
    Arena z;
    z.allocate(8, 8);
  }
  EXPECT_EQ(outer.count, 1u);
}

}  // namespace
}  // namespace zeq
