// Runs a function on a private, lazily committed stack large enough for the deepest nesting the
// parser accepts, so no source can exhaust the caller's stack (thread-pool workers have small
// ones). No thread is created: the function runs on the calling thread.
#pragma once

#include <cstddef>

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

}  // namespace zeq
