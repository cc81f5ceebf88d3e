#include "semantic/stats.h"

#include "ast/visit.h"
#include "parser/stack_runner.h"

namespace zeq {

namespace {

// The walk enters every node in declared field order, so the generic child visit sees the same
// nodes: one entry per node, one scope per node with a scope cell, one symbol per declared name
// and one reference per identifier reference.
struct Counter {
  SemanticStats stats;

  template <typename T>
  void visit_node(const T& node) {
    constexpr NodeKind kind = node_kind_of<T>;
    ++stats.nodes;
    if constexpr (kind != NodeKind::Program && node_has_scope(kind)) ++stats.scopes;
    if constexpr (kind == NodeKind::BindingIdentifier || kind == NodeKind::TSEnumMember) ++stats.symbols;
    if constexpr (kind == NodeKind::IdentifierReference) ++stats.references;
    visit_children(node, *this);
  }
};

}  // namespace

SemanticStats count_program_in_place(const Program& program) {
  Counter c;
  c.stats.scopes = 1;
  c.visit_node(program);
  return c.stats;
}

SemanticStats count_program(const Program& program) {
  SemanticStats stats;
  run_on_large_stack([&] { stats = count_program_in_place(program); });
  return stats;
}

}  // namespace zeq
