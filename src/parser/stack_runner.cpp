#include "parser/stack_runner.h"

#include <sys/mman.h>
#include <unistd.h>
#if !defined(__x86_64__)
#include <ucontext.h>
#endif

#include <cstdint>

#include "allocator/arena.h"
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
#if !defined(__x86_64__)
  ucontext_t caller;
  ucontext_t callee;
#endif
#if defined(ZEQ_FIBER_ANNOTATIONS)
  const void* caller_bottom;
  size_t caller_size;
#endif
};

// Runs on the private stack: the call itself, between the sanitizer's fiber notes.
void run_call(void* data) {
  auto* call = static_cast<StackCall*>(data);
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
}

#if defined(__x86_64__)
// Calls entry(arg) with the stack pointer at `top` (16-byte aligned) and returns on the caller's
// stack. Every register the callee must keep is kept by the ordinary call, so nothing else is
// saved; ucontext's switches cost three system calls a run for the signal mask, which is never
// changed here. The frame pointer holds the old stack, so unwinders can step across.
extern "C" void zeq_call_on_stack(void* arg, void (*entry)(void*), void* top);
asm(R"(
  .text
  .p2align 4
  .globl zeq_call_on_stack
  .hidden zeq_call_on_stack
  .type zeq_call_on_stack, @function
zeq_call_on_stack:
  .cfi_startproc
  pushq %rbp
  .cfi_def_cfa_offset 16
  .cfi_offset %rbp, -16
  movq %rsp, %rbp
  .cfi_def_cfa_register %rbp
  movq %rdx, %rsp
  callq *%rsi
  movq %rbp, %rsp
  popq %rbp
  .cfi_def_cfa %rsp, 8
  ret
  .cfi_endproc
  .size zeq_call_on_stack, .-zeq_call_on_stack
)");
#else
void trampoline(unsigned hi, unsigned lo) {
  run_call(reinterpret_cast<void*>((uintptr_t(hi) << 32) | uintptr_t(lo)));
  // Returning resumes `caller` through uc_link.
}
#endif

// Inaccessible bytes at the low end of every private stack: running past the end faults at once
// instead of writing over whatever is mapped below. Larger than a page so that one big frame
// cannot step over it.
constexpr size_t kGuardBytes = size_t(64) << 10;

// Bytes at the top of the thread's stack that stay committed between calls; a call that went
// deeper gives the rest back, so one deep source does not keep its stack resident.
constexpr size_t kKeptStackBytes = size_t(2) << 20;

// Arena chunk bytes the thread keeps between calls (see ArenaChunkCache): enough for the two
// arenas of a call on a source of a hundred kilobytes or two. A call that used more keeps what it
// used, up to kKeptLargeChunkBytes, for the next few calls (chunk_cache_end_run): the system
// hands memory that large out as fresh pages, which the kernel must clear on every call, and
// clearing them cost a large file a fifth of its time. Anything beyond goes back to the system
// allocator.
constexpr size_t kKeptChunkBytes = size_t(8) << 20;
constexpr size_t kKeptLargeChunkBytes = size_t(64) << 20;

void* map_private_stack() {
  void* stack = mmap(nullptr, kLargeStackBytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return nullptr;
  if (mprotect(stack, kGuardBytes, PROT_NONE) != 0) {
    munmap(stack, kLargeStackBytes);
    return nullptr;
  }
  return stack;
}

// What a thread keeps between calls, thread_local and released when the thread ends: its private
// stack (mapping and unmapping one per call cost a fresh page fault for every stack page touched,
// and mmap/munmap serialise on the process-wide address-space lock) and the arena chunks of its
// last calls. Neither carries data from one call to the next.
struct ThreadResources {
  void* stack = nullptr;  // whole mapping, guard included; null until first needed
  bool stack_busy = false;
  ArenaChunkCache chunks;

  ThreadResources() = default;
  ThreadResources(const ThreadResources&) = delete;
  ThreadResources& operator=(const ThreadResources&) = delete;
  ~ThreadResources() {
    if (stack != nullptr) munmap(stack, kLargeStackBytes);
  }
};

thread_local ThreadResources thread_resources;

void run_on_stack(void (*fn)(void*, void*), void* data, void* mapping) {
  void* low = static_cast<char*>(mapping) + kGuardBytes;
  size_t size = kLargeStackBytes - kGuardBytes;
  StackCall call{};
  call.fn = fn;
  call.data = data;
  call.stack = low;
#if defined(ZEQ_FIBER_ANNOTATIONS)
  void* fake_stack = nullptr;
  __sanitizer_start_switch_fiber(&fake_stack, low, size);
#endif
#if defined(__x86_64__)
  zeq_call_on_stack(&call, &run_call, static_cast<char*>(low) + size);
#else
  if (getcontext(&call.callee) != 0) fatal("getcontext failed");
  call.callee.uc_stack.ss_sp = low;
  call.callee.uc_stack.ss_size = size;
  call.callee.uc_link = &call.caller;
  uintptr_t addr = reinterpret_cast<uintptr_t>(&call);
  makecontext(&call.callee, reinterpret_cast<void (*)()>(&trampoline), 2, unsigned(addr >> 32),
              unsigned(addr & 0xFFFFFFFFu));
  if (swapcontext(&call.caller, &call.callee) != 0) fatal("swapcontext failed");
#endif
#if defined(ZEQ_FIBER_ANNOTATIONS)
  __sanitizer_finish_switch_fiber(fake_stack, nullptr, nullptr);
#endif
}

// Gives back the pages of a kept stack below its top kKeptStackBytes when the call went that
// deep. Frames touch the stack contiguously, so the pages just below the kept part tell; a probe
// of a few of them (in case one large frame stepped over a page) is far cheaper than a walk of
// the whole range's page tables on every call.
constexpr size_t kProbePages = 16;

void trim_kept_stack(void* mapping) {
  char* low = static_cast<char*>(mapping) + kGuardBytes;
  size_t below_kept = kLargeStackBytes - kGuardBytes - kKeptStackBytes;
  size_t probe_bytes = kProbePages * 4096;
  long page = sysconf(_SC_PAGESIZE);
  size_t pages = page > 0 ? probe_bytes / size_t(page) : 0;
  unsigned char resident[kProbePages] = {};
  bool deep = true;
  if (pages > 0 && pages <= kProbePages && mincore(low + below_kept - probe_bytes, probe_bytes, resident) == 0) {
    deep = false;
    for (size_t i = 0; i < pages; ++i) deep |= (resident[i] & 1) != 0;
  }
  if (deep) madvise(low, below_kept, MADV_DONTNEED);
}

}  // namespace

void run_on_large_stack_with_base(void (*fn)(void*, void*), void* data) {
  ThreadResources& r = thread_resources;
  if (!r.stack_busy) {
    if (r.stack == nullptr) r.stack = map_private_stack();
    if (r.stack != nullptr) {
      r.stack_busy = true;
      {
        ArenaChunkCacheScope chunks(&r.chunks);
        run_on_stack(fn, data, r.stack);
      }
      r.stack_busy = false;
      trim_kept_stack(r.stack);
      chunk_cache_end_run(r.chunks, kKeptChunkBytes, kKeptLargeChunkBytes);
      return;
    }
  }
  // The thread's own stack is in use further up (a walk ran it low) or cannot be mapped: a
  // mapping of its own for this run.
  void* stack = map_private_stack();
  if (stack == nullptr) {
    // No private stack to be had: run in place (the nesting limit still applies).
    fn(data, nullptr);
    return;
  }
  run_on_stack(fn, data, stack);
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
