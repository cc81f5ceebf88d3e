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

// Starts on this thread's stack and moves on when the budget runs out.
uint64_t deep_on_demand(StackBudget& budget, uint32_t n, uint32_t* switches) {
  if (stack_low(budget)) {
    ++*switches;
    return on_fresh_stack(budget, [&] { return deep_on_demand(budget, n, switches); });
  }
  volatile char pad[512];
  pad[0] = char(n);
  if (n == 0) return pad[0];
  return deep_on_demand(budget, n - 1, switches) + uint64_t(pad[0] & 1);
}

TEST(StackRunner, GrowsOnDemandFarDeeperThanADefaultStack) {
  StackBudget budget = stack_budget_from_here();
  uint32_t switches = 0;
  EXPECT_EQ(deep_on_demand(budget, 200000, &switches), 100000u);
  EXPECT_GE(switches, 1u);
  EXPECT_EQ(budget.floor, stack_budget_from_here().floor);
}

TEST(StackRunner, ShallowWalkStaysInPlace) {
  StackBudget budget = stack_budget_from_here();
  uint32_t switches = 0;
  EXPECT_EQ(deep_on_demand(budget, 20, &switches), 10u);
  EXPECT_EQ(switches, 0u);
}

}  // namespace
}  // namespace zeq
