#include "data_structures/code_buffer.h"

#include <string>

namespace zeq {

void code_buffer_non_ascii(uint8_t byte) {
  fatal("byte " + std::to_string(byte) + " is not ASCII");
}

}  // namespace zeq
