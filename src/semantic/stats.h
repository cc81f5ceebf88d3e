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
// The same on the caller's stack, for callers already on a large one.
SemanticStats count_program_in_place(const Program& program);

// A generous guess from the length of the source alone, for sizing the tables without a pass
// over the tree. Identifiers take at least two bytes with their separator, so a reference per
// six bytes, a symbol per twelve and a scope per twenty-four cover ordinary code; the tables
// grow as usual past the guess.
constexpr SemanticStats estimate_from_source_length(uint32_t length) {
  return SemanticStats{length / 3 + 1, length / 24 + 4, length / 12 + 16, length / 6 + 16};
}

}  // namespace zeq
