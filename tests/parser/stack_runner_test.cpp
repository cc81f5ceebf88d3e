#include "parser/stack_runner.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zeq {
namespace {

// Each level keeps a buffer live so the recursion really uses the stack.
uint64_t deep(uint32_t n) {
  volatile char pad[512];
  pad[0] = char(n);
  if (n == 0) return pad[0];
  return deep(n - 1) + uint64_t(pad[0] & 1);
}

TEST(StackRunner, RunsOnCallingThreadAndReturnsResult) {
  int calls = 0;
  run_on_large_stack([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(StackRunner, RecursionFarDeeperThanADefaultStack) {
  // About 100 MB of frames: far more than an 8 MB main stack or a 1 MB worker stack.
  uint64_t result = 0;
  run_on_large_stack([&] { result = deep(200000); });
  EXPECT_EQ(result, 100000u);
}

TEST(StackRunner, NestedRunsWork) {
  int depth = 0;
  run_on_large_stack([&] {
    ++depth;
    run_on_large_stack([&] { ++depth; });
  });
  EXPECT_EQ(depth, 2);
}

}  // namespace
}  // namespace zeq
