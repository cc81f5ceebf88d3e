#include "allocator/arena.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include <sys/mman.h>

#include "base/fatal.h"

namespace zeq {

namespace {

constexpr uintptr_t round_up(uintptr_t v, uintptr_t to) { return (v + to - 1) & ~(to - 1); }
constexpr bool is_power_of_two(size_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Chunks this large are placed on huge-page boundaries and marked for huge pages: the system
// allocator hands them out as fresh mappings, and faulting in fresh memory 4 KiB at a time cost
// more than filling it (one fault per 2 MiB instead of 512).
constexpr size_t kHugePageBytes = size_t(2) << 20;

void advise_huge_pages(uintptr_t base, size_t size) {
#if defined(MADV_HUGEPAGE)
  size_t whole = size & ~(kHugePageBytes - 1);
  if (whole != 0) madvise(reinterpret_cast<void*>(base), whole, MADV_HUGEPAGE);
#else
  (void)base;
  (void)size;
#endif
}

// The cache named by the innermost `ArenaChunkCacheScope` of this thread, or null: in practice
// the one the stack runner keeps per thread (thread_local there) and names while a call runs.
// It holds no data of any call, only free blocks; the scope that set it restores it.
thread_local ArenaChunkCache* active_chunk_cache = nullptr;

// The alignment a chunk's block was asked for: huge chunks sit on huge-page boundaries.
size_t block_alignment(uint32_t size, uint32_t align) {
  return size_t(size) + kMallocHeader >= kHugePageBytes && align < kHugePageBytes ? kHugePageBytes : align;
}

}  // namespace

ArenaChunkCache::~ArenaChunkCache() { chunk_cache_trim(*this, 0); }

void* chunk_cache_take(ArenaChunkCache& cache, uint32_t size, uint32_t align) {
  uint32_t taken = 0;
  return chunk_cache_take_fitting(cache, size, size, align, &taken);
}

void* chunk_cache_take_fitting(ArenaChunkCache& cache, uint32_t min_size, uint32_t max_size, uint32_t align,
                               uint32_t* size) {
  // The newest: its pages are the likeliest to be warm.
  for (uint32_t i = cache.count; i-- > 0;) {
    const ArenaChunkCache::Block b = cache.blocks[i];
    if (b.align != align || b.size < min_size || b.size > max_size) continue;
    cache.blocks[i] = cache.blocks[--cache.count];
    cache.bytes -= b.size;
    *size = b.size;
    return b.base;
  }
  return nullptr;
}

bool chunk_cache_put(ArenaChunkCache& cache, void* base, uint32_t size, uint32_t align) {
  if (cache.count == ArenaChunkCache::kSlots) return false;
  cache.blocks[cache.count++] = ArenaChunkCache::Block{base, size, align, cache.run};
  cache.bytes += size;
  cache.returned += size;
  return true;
}

void chunk_cache_trim(ArenaChunkCache& cache, size_t keep_bytes) {
  while (cache.bytes > keep_bytes) {
    uint32_t first = 0;
    for (uint32_t i = 1; i < cache.count; ++i) {
      const ArenaChunkCache::Block& b = cache.blocks[i];
      const ArenaChunkCache::Block& f = cache.blocks[first];
      // Runs are compared by their distance back from the current one, which stays right when
      // the counter wraps.
      uint32_t age = cache.run - b.run, first_age = cache.run - f.run;
      if (age > first_age || (age == first_age && b.size > f.size)) first = i;
    }
    ArenaChunkCache::Block b = cache.blocks[first];
    cache.blocks[first] = cache.blocks[--cache.count];
    cache.bytes -= b.size;
    std::free(b.base);
  }
}

void chunk_cache_end_run(ArenaChunkCache& cache, size_t floor, size_t ceiling) {
  cache.recent[cache.run % ArenaChunkCache::kRecentRuns] = cache.returned;
  cache.returned = 0;
  size_t keep = floor;
  for (size_t r : cache.recent) keep = std::max(keep, std::min(r, ceiling));
  chunk_cache_trim(cache, keep);
  cache.run += 1;
}

ArenaChunkCacheScope::ArenaChunkCacheScope(ArenaChunkCache* cache) : saved(active_chunk_cache) {
  active_chunk_cache = cache;
}

ArenaChunkCacheScope::~ArenaChunkCacheScope() { active_chunk_cache = saved; }

Arena& Arena::operator=(Arena&& other) noexcept {
  if (this != &other) {
    release();
    bump = other.bump;
    footer = other.footer;
    chunk_start = other.chunk_start;
    other.bump = 16;
    other.footer = nullptr;
    other.chunk_start = 16;
  }
  return *this;
}

Arena::~Arena() { release(); }

void Arena::release() {
  ArenaChunkFooter* f = footer;
  while (f != nullptr) {
    ArenaChunkFooter* prev = f->prev;
    void* block = reinterpret_cast<void*>(f->data_start);
    ArenaChunkCache* cache = active_chunk_cache;
    if (cache == nullptr || !chunk_cache_put(*cache, block, f->size, f->align)) std::free(block);
    f = prev;
  }
  footer = nullptr;
  bump = 16;
  chunk_start = 16;
}

namespace {

// The block size of a chunk that holds `s` bytes: whole pages less the system allocator's
// header. In a steady arena the page count is rounded up to eight steps per doubling, or to whole
// huge pages where that adds at most an eighth: memory faulted in 4 KiB at a time costs more
// than filling it.
size_t chunk_block_size(size_t s, bool steady) {
  constexpr size_t kPagesPerHugePage = kHugePageBytes / 4096;
  size_t pages = (s + kChunkOverhead + 4095) / 4096;
  if (steady && pages > 16) {
    size_t huge = (pages + kPagesPerHugePage - 1) & ~(kPagesPerHugePage - 1);
    size_t step = size_t(1) << (std::bit_width(pages) - 4);
    pages = huge - pages <= pages / 8 ? huge : (pages + step - 1) & ~(step - 1);
  }
  return pages * 4096 - kMallocHeader;
}

// Makes a new chunk, able to serve a request of `size` bytes at `align`, the arena's current
// one; `first_target` (an empty arena's first chunk only) asks for at least that many bytes and
// makes the arena steady. False when no chunk can be had.
bool add_chunk(Arena& arena, size_t size, size_t align, size_t first_target) {
  if (size > 0x7FFFFFD0u) return false;
  ArenaChunkFooter* last = arena.footer;
  const bool steady = last != nullptr ? last->steady != 0 : first_target != 0;
  size_t min = std::max<size_t>(size, steady ? kMinSteadyChunkRequest : kMinChunkRequest);
  size_t target = min;
  if (last != nullptr) {
    if (last->no_growth) return false;
    size_t grown = steady ? (size_t(last->arena_kib) << 10) / 8 : size_t(last->size) * 2 - 64;
    // A steady arena past a huge page grows by whole huge pages: a large tree is walked in an
    // order the TLB cannot follow on small pages.
    if (steady && (size_t(last->arena_kib) << 10) >= kHugePageBytes && grown < kHugePageBytes - kChunkOverhead)
      grown = kHugePageBytes - kChunkOverhead - kMallocHeader;
    if (grown > target) target = grown;
  } else if (first_target > target) {
    target = first_target;
  }
  size_t a = align > 16 ? align : 16;
  if (!is_power_of_two(a)) return false;
  size_t r = round_up(size, a);

  void* block = nullptr;
  size_t block_size = 0;
  bool huge = false;
  for (;;) {
    size_t s = target > r ? target : r;
    bool ok = s <= 0x7FFFFFD0u;
    if (ok) {
      block_size = chunk_block_size(s, steady);
      // The footer is wider here than the overhead allowance assumes: a request just below a
      // page multiple would not leave it room, so such a block takes one more page.
      if (block_size < r + sizeof(ArenaChunkFooter) + alignof(ArenaChunkFooter) - 1) block_size += 4096;
      // A huge chunk takes back the header allowance so it covers whole huge pages; its
      // recorded size stays the same.
      huge = block_size + kMallocHeader >= kHugePageBytes;
      size_t request = huge ? block_size + kMallocHeader : block_size;
      size_t block_align = block_alignment(uint32_t(block_size), uint32_t(a));
      ok = block_size <= (size_t(1) << 31) - a;
      if (ok && active_chunk_cache != nullptr) {
        uint32_t fits = uint32_t(block_size), taken = 0;
        uint32_t most = steady ? uint32_t(std::min<size_t>(block_size + block_size / 4, (size_t(1) << 31) - a)) : fits;
        block = chunk_cache_take_fitting(*active_chunk_cache, fits, most, uint32_t(a), &taken);
        if (block != nullptr) block_size = taken;
      }
      if (ok && block != nullptr) {
        huge = false;  // advised when it was first allocated
        break;
      }
      ok = ok && posix_memalign(&block, block_align, request) == 0;
    }
    if (ok) break;
    target >>= 1;
    if (target < min) return false;
  }

  uintptr_t base = reinterpret_cast<uintptr_t>(block);
  if (huge) advise_huge_pages(base, block_size + kMallocHeader);
  uintptr_t footer_addr = (base + block_size - sizeof(ArenaChunkFooter)) & ~uintptr_t(alignof(ArenaChunkFooter) - 1);
  uint64_t kib = (last != nullptr ? last->arena_kib : 0) + (block_size >> 10);
  auto* f = new (reinterpret_cast<void*>(footer_addr)) ArenaChunkFooter{
      base, uint32_t(a), uint32_t(block_size), last, footer_addr, 0, uint8_t(steady),
      uint32_t(std::min<uint64_t>(kib, 0xFFFFFFFFu))};
  if (last != nullptr) last->saved_bump = arena.bump;
  arena.footer = f;
  arena.chunk_start = base;
  arena.bump = footer_addr;
  return true;
}

}  // namespace

void* Arena::try_alloc_from_new_chunk(size_t align, size_t size) {
  if (!add_chunk(*this, size, align, 0)) return nullptr;
  uintptr_t p = (bump - size) & ~(uintptr_t(align) - 1);
  bump = p;
  return reinterpret_cast<void*>(p);
}

void Arena::expect(size_t bytes) {
  if (footer != nullptr) return;
  if (!add_chunk(*this, 0, 16, std::clamp<size_t>(bytes, kMinSteadyChunkRequest, 0x7FFFFFD0u)))
    fatal("out of memory");
}

void* Arena::alloc_from_new_chunk(size_t align, size_t size) {
  void* p = try_alloc_from_new_chunk(align, size);
  if (p == nullptr) fatal("out of memory");
  return p;
}

void* Arena::grow(void* old_address, size_t old_align, size_t old_size, size_t new_align, size_t new_size) {
  if (!is_power_of_two(new_align) || new_size > (size_t(1) << 31) - new_align) fatal("invalid arena layout");
  uintptr_t old = reinterpret_cast<uintptr_t>(old_address);
  if (new_align <= old_align && old == bump && new_size >= old_size) {
    uintptr_t q = (old + old_size - new_size) & ~(uintptr_t(old_align) - 1);
    if (q <= old && static_cast<intptr_t>(q - chunk_start) >= 0) {
      bump = q;
      std::memmove(reinterpret_cast<void*>(q), old_address, old_size);
      return reinterpret_cast<void*>(q);
    }
  }
  uintptr_t p = (bump - new_size) & ~(uintptr_t(new_align) - 1);
  void* result;
  if (p <= bump && static_cast<intptr_t>(p - chunk_start) >= 0) {
    bump = p;
    result = reinterpret_cast<void*>(p);
  } else {
    result = try_alloc_from_new_chunk(new_align, new_size);
    if (result == nullptr) fatal("memory allocation failed");
  }
  if (old_size > 0) std::memcpy(result, old_address, old_size < new_size ? old_size : new_size);
  return result;
}

size_t Arena::chunk_count() const {
  size_t n = 0;
  for (const ArenaChunkFooter* f = footer; f != nullptr; f = f->prev) ++n;
  return n;
}

size_t Arena::allocated_bytes() const {
  size_t n = 0;
  for (const ArenaChunkFooter* f = footer; f != nullptr; f = f->prev) n += f->size;
  return n;
}

}  // namespace zeq
