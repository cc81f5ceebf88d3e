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
  EXPECT_EQ(chunk_cache_take(cache, 32752, 64), nullptr);
  EXPECT_EQ(chunk_cache_take(cache, 32752, 16), block);
  EXPECT_EQ(chunk_cache_take(cache, 32752, 16), nullptr);
  std::free(block);
}

TEST(ArenaChunkCache, TrimFreesTheLargestBlocksFirst) {
  ArenaChunkCache cache;
  for (uint32_t size : {16368u, 65520u, 32752u, 16368u}) ASSERT_TRUE(chunk_cache_put(cache, std::malloc(size), size, 16));
  chunk_cache_trim(cache, 70000);
  EXPECT_EQ(cache.count, 3u);
  EXPECT_EQ(cache.bytes, size_t(16368 + 32752 + 16368));
  chunk_cache_trim(cache, 0);
  EXPECT_EQ(cache.count, 0u);
  EXPECT_EQ(cache.bytes, 0u);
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
