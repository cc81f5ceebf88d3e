// Counts of one program that size the semantic tables before the walk.
#pragma once

#include <cstdint>

namespace zeq {

struct Program;

struct SemanticStats {
  uint32_t nodes = 0;
  uint32_t scopes = 0;
  uint32_t symbols = 0;
  uint32_t references = 0;
};

// Visits the program as the semantic walk will and counts what it will create. Allocates nothing.
SemanticStats count_program(const Program& program);

}  // namespace zeq
