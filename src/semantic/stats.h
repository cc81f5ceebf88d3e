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

// A guess from the length of the source alone, for sizing the tables without a pass over the
// tree. Density varies forty-fold between minified code and commented sources, so the guess sits
// near the dense end of ordinary code (a reference per 32 bytes, a symbol per 128, a scope per
// 256) and the tables grow past it as usual: over-reserving costs memory on every sparse file,
// growing costs one copy on the dense ones.
constexpr SemanticStats estimate_from_source_length(uint32_t length) {
  return SemanticStats{length / 3 + 1, length / 256 + 4, length / 128 + 16, length / 32 + 16};
}

}  // namespace zeq
