// Running the semantic builder over a hand-built tree, with the invariant check.
#pragma once

#include <string>

#include "semantic/builder.h"
#include "tree.h"

namespace zeq::test {

struct Analysis {
  SemanticResult result;
  std::string invariants;
};

inline Analysis analyse(Program& program, bool node_table = false) {
  SemanticBuilder b = new_semantic_builder();
  b.build_node_table = node_table;
  Analysis a{build_semantic(std::move(b), program), {}};
  a.invariants = check_semantic_invariants(program, a.result.scoping);
  return a;
}

}  // namespace zeq::test
