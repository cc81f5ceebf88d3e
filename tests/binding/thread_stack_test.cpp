// The private stack a thread keeps between runs: reused, guarded at its low end, and given back
// past its top few megabytes after a run that went deeper.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

#include "allocator/arena.h"
#include "parser/stack_runner.h"

namespace zeq {
namespace {

uintptr_t base_of_run() {
  uintptr_t base = 0;
  run_on_large_stack_with_base([](void* d, void* b) { *static_cast<uintptr_t*>(d) = reinterpret_cast<uintptr_t>(b); },
                               &base);
  return base;
}

uint64_t deep(uint32_t n) {
  volatile char pad[1024];
  pad[0] = char(n);
  if (n == 0) return pad[0];
  return deep(n - 1) + uint64_t(pad[0] & 1);
}

bool resident(uintptr_t address) {
  long page = sysconf(_SC_PAGESIZE);
  uintptr_t start = address & ~uintptr_t(page - 1);
  unsigned char v = 0;
  return mincore(reinterpret_cast<void*>(start), size_t(page), &v) == 0 && (v & 1) != 0;
}

TEST(ThreadStack, ConsecutiveRunsShareOneStack) {
  uintptr_t first = base_of_run();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(base_of_run(), first);
  EXPECT_EQ(base_of_run(), first);
}

TEST(ThreadStack, EachThreadHasItsOwn) {
  uintptr_t here = base_of_run();
  uintptr_t there = 0;
  std::thread t([&] { there = base_of_run(); });
  t.join();
  EXPECT_NE(there, 0u);
  EXPECT_NE(there, here);
}

// Runs on the kept stack, and from there `inner`; returns that stack's base and what `inner` gave.
struct NestedRun {
  uintptr_t outer = 0;
  uintptr_t inner = 0;
};
NestedRun nested_run(uintptr_t (*inner)()) {
  struct Data {
    uintptr_t (*inner)();
    NestedRun result;
  } data{inner, {}};
  run_on_large_stack_with_base(
      [](void* d, void* b) {
        auto* x = static_cast<Data*>(d);
        x->result.outer = reinterpret_cast<uintptr_t>(b);
        x->result.inner = x->inner();
      },
      &data);
  return data.result;
}

TEST(ThreadStack, ANestedRunInTheKeptStackStaysOnIt) {
  NestedRun r = nested_run([] {
    uintptr_t frame = 0;
    run_on_large_stack([&] { frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); });
    return frame;
  });
  EXPECT_GT(r.inner, r.outer);
  EXPECT_LT(r.inner, r.outer + kLargeStackBytes);
}

TEST(ThreadStack, ARequestWhileTheKeptStackIsBusyGetsAnotherStack) {
  // The form with a base always switches: a walk asks for it when its stack runs low.
  NestedRun r = nested_run(base_of_run);
  EXPECT_NE(r.inner, 0u);
  EXPECT_NE(r.inner, r.outer);
  EXPECT_EQ(base_of_run(), r.outer);
}

TEST(ThreadStack, TheLowEndIsAGuard) {
  uintptr_t base = base_of_run();
  ASSERT_NE(base, 0u);
  EXPECT_DEATH({ *reinterpret_cast<volatile char*>(base - 1) = 1; }, "");
}

TEST(ThreadStack, ADeepRunGivesItsLowerPagesBack) {
  uintptr_t base = base_of_run();
  uintptr_t top = base + kLargeStackBytes - 65536;  // the usable stack ends at the mapping's end
  // About 40 MB of frames; a page 16 MB below the top is surely among them.
  uintptr_t probe = top - (size_t(16) << 20);
  bool touched = false;
  struct Deep {
    uintptr_t probe;
    bool* touched;
  } d{probe, &touched};
  run_on_large_stack_with_base(
      [](void* p, void*) {
        auto* x = static_cast<Deep*>(p);
        deep(40000);
        *x->touched = resident(x->probe);
      },
      &d);
  EXPECT_TRUE(touched);
  EXPECT_FALSE(resident(probe));
}

TEST(ThreadStack, RunsKeepArenaChunksForTheNextRun) {
  uintptr_t first = 0, second = 0;
  auto run = [](uintptr_t* out) {
    run_on_large_stack([&] {
      Arena a;
      a.allocate(64, 8);
      *out = a.chunk_start;
    });
  };
  run(&first);
  run(&second);
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace zeq
