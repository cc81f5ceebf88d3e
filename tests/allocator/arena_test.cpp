#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocator/arena.h"
#include "allocator/arena_str.h"
#include "allocator/arena_vec.h"
#include "chunk_sizes.h"

namespace zeq {
namespace {

using test::chunk_sizes;

TEST(Arena, EmptyArenaServesZeroBytesWithoutAChunk) {
  Arena a;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.allocate(0, 1)), 16u);
  EXPECT_EQ(a.chunk_count(), 0u);
}

TEST(Arena, ChunksDoubleFrom16368) {
  Arena a;
  a.allocate(8, 8);
  EXPECT_EQ(chunk_sizes(a), (std::vector<uint32_t>{16368}));
  while (a.chunk_count() < 3) a.allocate(1000, 8);
  EXPECT_EQ(chunk_sizes(a), (std::vector<uint32_t>{16368, 32752, 65520}));
}

TEST(Arena, LargeFirstRequestGetsAChunkSizedToIt) {
  Arena a;
  a.allocate(40000, 8);
  EXPECT_EQ(chunk_sizes(a), (std::vector<uint32_t>{40944}));
}

TEST(Arena, RequestsJustBelowAPageMultipleStayInsideTheirChunk) {
  for (size_t pages : {4, 5, 6, 16, 40}) {
    for (size_t align : {1, 8, 16, 64}) {
      Arena a;
      size_t size = pages * 4096 - 48;
      auto p = reinterpret_cast<uintptr_t>(a.allocate(size, align));
      EXPECT_GE(p, a.chunk_start) << size;
      EXPECT_LE(p + size, reinterpret_cast<uintptr_t>(a.footer)) << size;
      std::memset(reinterpret_cast<void*>(p), 0, size);
    }
  }
}

// An arena sized for its workload: the first chunk holds it (whole pages, eight steps per
// doubling, or whole huge pages where they add at most an eighth), later chunks add an eighth of
// the arena instead of doubling, and at least a huge page once the arena holds one.
TEST(Arena, ExpectSizesTheFirstChunkAndGrowsByAnEighth) {
  struct Case {
    size_t expected;
    uint32_t first;
  };
  const Case cases[] = {
      {0, 4080},                  // at least one page
      {100, 4080},
      {40000, 40944},             // 10 pages: exact below 16
      {100000, 26 * 4096 - 16},   // 25 pages rounds up to a step of 2
      {1 << 20, 288 * 4096 - 16}, // 257 pages rounds up to a step of 32
      {1600000, 416 * 4096 - 16},  // 391 pages: a whole huge page would add more than an eighth
      {1950000, 512 * 4096 - 16},  // 477 pages: one whole huge page
      {3000000, 768 * 4096 - 16},  // 733 pages round up to a step of 64
  };
  for (const Case& c : cases) {
    Arena a;
    a.expect(c.expected);
    EXPECT_EQ(chunk_sizes(a), (std::vector<uint32_t>{c.first})) << c.expected;
    a.expect(10 * c.expected);  // sized already: no effect
    EXPECT_EQ(a.chunk_count(), 1u) << c.expected;
  }

  Arena a;
  a.expect(100000);
  while (a.chunk_count() < 3) a.allocate(1000, 8);
  // 106480 bytes hold 103 KiB: an eighth is 13184 bytes, four pages. Then 119 KiB: 15232, four.
  EXPECT_EQ(chunk_sizes(a), (std::vector<uint32_t>{106480, 16368, 16368}));
  // A request larger than the step still gets a chunk sized to it.
  a.allocate(50000, 8);
  EXPECT_EQ(a.current_chunk_size(), 53232u);  // 13 pages

  // Past a huge page, the arena grows by whole huge pages even where an eighth is less.
  Arena large;
  large.expect(3000000);
  while (large.chunk_count() < 2) large.allocate(100000, 8);
  EXPECT_EQ(chunk_sizes(large), (std::vector<uint32_t>{768 * 4096 - 16, 512 * 4096 - 16}));
}

TEST(Arena, AlignmentIsHonoured) {
  Arena a;
  for (size_t align : {1, 2, 4, 8, 16, 32, 64}) {
    a.allocate(3, 1);
    auto p = reinterpret_cast<uintptr_t>(a.allocate(5, align));
    EXPECT_EQ(p % align, 0u) << align;
  }
}

TEST(Arena, AllocationsAreDistinctAndWritable) {
  Arena a;
  std::vector<char*> blocks;
  for (int i = 0; i < 5000; ++i) {
    char* p = static_cast<char*>(a.allocate(24, 8));
    std::memset(p, i & 0xFF, 24);
    blocks.push_back(p);
  }
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(uint8_t(blocks[i][23]), uint8_t(i & 0xFF));
}

TEST(ArenaVec, CapacitiesDouble) {
  Arena a;
  ArenaVec<uint64_t> v(a);
  std::vector<uint32_t> caps;
  for (uint64_t i = 0; i < 8; ++i) {
    v.push(i);
    caps.push_back(v.cap);
  }
  EXPECT_EQ(caps, (std::vector<uint32_t>{1, 2, 4, 4, 8, 8, 8, 8}));
  for (uint64_t i = 0; i < 8; ++i) EXPECT_EQ(v[i], i);
}

TEST(ArenaVec, LatestListGrowsInPlaceOlderOneMoves) {
  Arena a;
  ArenaVec<uint32_t> older(a);
  older.push(1);
  ArenaVec<uint32_t> latest(a);
  latest.push(7);
  uint32_t* latest_before = latest.ptr;
  uintptr_t bump_before = a.bump;
  latest.push(8);  // grows in place: ends where it ended, starts lower
  EXPECT_EQ(latest.ptr + 2, latest_before + 1);
  EXPECT_LT(a.bump, bump_before);
  EXPECT_EQ(latest[0], 7u);
  EXPECT_EQ(latest[1], 8u);

  uint32_t* older_before = older.ptr;
  older.push(2);  // not the latest block: copied
  EXPECT_NE(older.ptr, older_before);
  EXPECT_EQ(older[0], 1u);
  EXPECT_EQ(older[1], 2u);
}

TEST(ArenaVec, ReserveAndRemoveFirst) {
  Arena a;
  ArenaVec<uint32_t> v(a);
  v.reserve(5);
  EXPECT_EQ(v.cap, 5u);
  v.reserve(6);
  EXPECT_EQ(v.cap, 10u);
  for (uint32_t i = 0; i < 4; ++i) v.push(i);
  v.remove_first();
  ASSERT_EQ(v.len, 3u);
  EXPECT_EQ(v[0], 1u);
  EXPECT_EQ(v[2], 3u);
}

TEST(ArenaVecDeath, OutOfBoundsAndEmptyRemoveAreFatal) {
  Arena a;
  ArenaVec<uint32_t> v(a);
  EXPECT_DEATH(v.remove_first(), "assertion failed: index < len");
  EXPECT_DEATH((void)v[0], "index out of bounds");
}

TEST(StringBuilder, CapacityEightThenSixteen) {
  Arena a;
  StringBuilder b(a);
  b.append_text("a");
  EXPECT_EQ(b.capacity(), 8u);
  b.append_text("bcdefghi");
  EXPECT_EQ(b.capacity(), 16u);
  EXPECT_EQ(b.finish().view(), "abcdefghi");
}

TEST(StringBuilder, GrowsInPlaceWhileLatestAndCopiesOtherwise) {
  Arena a;
  StringBuilder b(a);
  b.append_text("hello");
  uintptr_t bump = a.bump;
  b.append_text(" world, longer");
  EXPECT_LT(a.bump, bump);
  EXPECT_EQ(b.view(), "hello world, longer");
  a.allocate(4, 4);  // someone else allocates: the builder is no longer the latest block
  const char* before = b.start;
  b.append_text(std::string(40, 'x'));
  EXPECT_NE(b.start, before);
  EXPECT_EQ(b.view(), "hello world, longer" + std::string(40, 'x'));
}

TEST(StringBuilder, AppendCharEncodesUtf8) {
  Arena a;
  StringBuilder b(a);
  for (uint32_t cp : {0x41u, 0xE9u, 0x20ACu, 0x1F600u}) b.append_char(cp);
  EXPECT_EQ(b.view(), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace zeq
