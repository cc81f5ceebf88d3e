// Runs a function on a private, lazily committed stack large enough for the deepest nesting the
// parser accepts, so no source can exhaust the caller's stack (thread-pool workers have small
// ones). No thread is created: the function runs on the calling thread. Each thread maps its
// stack once and keeps it for later runs (released when the thread ends); its lowest pages are
// a guard, so running off the end faults. While a function runs there, arenas of the thread
// reuse the chunks of earlier runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zeq {

// Bytes reserved for the private stack; pages are committed only when touched. Sanitizer builds
// have frames several times larger.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr size_t kLargeStackBytes = size_t(4) << 30;
#else
inline constexpr size_t kLargeStackBytes = size_t(512) << 20;
#endif

void run_on_large_stack_impl(void (*fn)(void*), void* data);

// Same, telling the function the lowest address of the stack it runs on (null when no private
// stack could be mapped and it runs in place).
void run_on_large_stack_with_base(void (*fn)(void* data, void* stack_base), void* data);

template <typename F>
void run_on_large_stack(F&& f) {
  run_on_large_stack_impl([](void* d) { (*static_cast<F*>(d))(); }, &f);
}

// Growing on demand: a recursive walk starts on the caller's stack and moves to a private stack
// only when its frames pass a budget, since mapping (and faulting in) a private stack costs more
// than the whole walk of a small input. Each recursive entry checks `stack_low` first, before
// any side effect, and re-enters itself through `on_fresh_stack`; a private stack that runs low
// in turn hands over to another one.
inline constexpr size_t kInPlaceStackBytes =
#if defined(__SANITIZE_ADDRESS__)
    size_t(256) << 10;
#else
    size_t(64) << 10;
#endif
// Room kept free at the low end of a private stack before the next one is taken.
inline constexpr size_t kPrivateStackReserve = size_t(1) << 20;

struct StackBudget {
  uintptr_t floor = 0;  // frames below this address move to a private stack; 0: never
};

// A budget of kInPlaceStackBytes below the calling frame.
[[gnu::always_inline]] inline StackBudget stack_budget_from_here() {
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return StackBudget{here > kInPlaceStackBytes ? here - kInPlaceStackBytes : 0};
}

// The current stack pointer. Read directly where the instruction set allows: the frame address
// would make every function that checks its stack keep a frame pointer.
[[gnu::always_inline]] inline uintptr_t stack_pointer() {
  uintptr_t sp;
#if defined(__x86_64__)
  asm("movq %%rsp, %0" : "=r"(sp));
#elif defined(__aarch64__)
  asm("mov %0, sp" : "=r"(sp));
#else
  sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
  return sp;
}

[[gnu::always_inline]] inline bool stack_low(const StackBudget& budget) { return stack_pointer() < budget.floor; }

template <typename F>
[[gnu::noinline]] auto on_fresh_stack(StackBudget& budget, F f) -> decltype(f()) {
  using R = decltype(f());
  R result{};
  struct Call {
    StackBudget& budget;
    F& f;
    R& result;
  } call{budget, f, result};
  StackBudget saved = budget;
  run_on_large_stack_with_base(
      [](void* d, void* base) {
        auto* c = static_cast<Call*>(d);
        // No private stack to be had: stay in place; the caller's own depth limit still applies.
        c->budget.floor = base ? reinterpret_cast<uintptr_t>(base) + kPrivateStackReserve : 0;
        c->result = c->f();
      },
      &call);
  budget = saved;
  return result;
}

}  // namespace zeq
