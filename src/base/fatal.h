// Fatal faults: broken internal invariants and exhausted memory. They are never reported to
// JavaScript; one report goes to standard error and the process aborts.
#pragma once

#include <cstddef>
#include <string_view>

namespace zeq {

[[noreturn]] void fatal(std::string_view message);

// Checks an internal invariant that no input can break.
#define ZEQ_ASSERT(cond, message)        \
  do {                                   \
    if (!(cond)) [[unlikely]]            \
      ::zeq::fatal(message);             \
  } while (0)

}  // namespace zeq
