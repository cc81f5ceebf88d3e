#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace zeq {

void fatal(std::string_view message) {
  // write(2) rather than stdio: the fault may be exhausted memory.
  constexpr std::string_view prefix = "fatal: ";
  (void)!::write(2, prefix.data(), prefix.size());
  (void)!::write(2, message.data(), message.size());
  (void)!::write(2, "\n", 1);
  std::abort();
}

}  // namespace zeq
