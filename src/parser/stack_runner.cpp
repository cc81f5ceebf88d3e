#include "parser/stack_runner.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <cstdint>

#include "base/fatal.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define ZEQ_FIBER_ANNOTATIONS 1
#endif

namespace zeq {

namespace {

// The low end of the private stack this thread runs on, or 0 on its own stack. Set only while a
// function runs on a private stack and restored when it returns, so it carries nothing between
// calls; it lets a nested request for a large stack run in place instead of mapping another one.
thread_local uintptr_t current_private_stack = 0;

struct StackCall {
  void (*fn)(void*, void*);
  void* data;
  void* stack;
  ucontext_t caller;
  ucontext_t callee;
#if defined(ZEQ_FIBER_ANNOTATIONS)
  const void* caller_bottom;
  size_t caller_size;
#endif
};

void trampoline(unsigned hi, unsigned lo) {
  auto* call = reinterpret_cast<StackCall*>((uintptr_t(hi) << 32) | uintptr_t(lo));
#if defined(ZEQ_FIBER_ANNOTATIONS)
  __sanitizer_finish_switch_fiber(nullptr, &call->caller_bottom, &call->caller_size);
#endif
  uintptr_t outer = current_private_stack;
  current_private_stack = reinterpret_cast<uintptr_t>(call->stack);
  call->fn(call->data, call->stack);
  current_private_stack = outer;
#if defined(ZEQ_FIBER_ANNOTATIONS)
  __sanitizer_start_switch_fiber(nullptr, call->caller_bottom, call->caller_size);
#endif
  // Returning resumes `caller` through uc_link.
}

}  // namespace

void run_on_large_stack_with_base(void (*fn)(void*, void*), void* data) {
  void* stack = mmap(nullptr, kLargeStackBytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) {
    // No private stack to be had: run in place (the nesting limit still applies).
    fn(data, nullptr);
    return;
  }
  StackCall call{};
  call.fn = fn;
  call.data = data;
  call.stack = stack;
  if (getcontext(&call.callee) != 0) fatal("getcontext failed");
  call.callee.uc_stack.ss_sp = stack;
  call.callee.uc_stack.ss_size = kLargeStackBytes;
  call.callee.uc_link = &call.caller;
  uintptr_t addr = reinterpret_cast<uintptr_t>(&call);
  makecontext(&call.callee, reinterpret_cast<void (*)()>(&trampoline), 2, unsigned(addr >> 32),
              unsigned(addr & 0xFFFFFFFFu));
#if defined(ZEQ_FIBER_ANNOTATIONS)
  void* fake_stack = nullptr;
  __sanitizer_start_switch_fiber(&fake_stack, stack, kLargeStackBytes);
#endif
  if (swapcontext(&call.caller, &call.callee) != 0) fatal("swapcontext failed");
#if defined(ZEQ_FIBER_ANNOTATIONS)
  __sanitizer_finish_switch_fiber(fake_stack, nullptr, nullptr);
#endif
  munmap(stack, kLargeStackBytes);
}

void run_on_large_stack_impl(void (*fn)(void*), void* data) {
  // Already on a private stack with at least half of it free: that is as large as a new one.
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (current_private_stack != 0 && here > current_private_stack &&
      here - current_private_stack >= kLargeStackBytes / 2) {
    fn(data);
    return;
  }
  struct Plain {
    void (*fn)(void*);
    void* data;
  } plain{fn, data};
  run_on_large_stack_with_base([](void* d, void*) { auto* pl = static_cast<Plain*>(d); pl->fn(pl->data); }, &plain);
}

}  // namespace zeq
