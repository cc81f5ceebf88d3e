// The builder's entry points: the settings and their defaults, the ancestry queries, and the
// build itself, which sizes the tables, runs the walk (walk/) and assembles the result.
#include "semantic/builder.h"

#include "base/fatal.h"
#include "parser/stack_runner.h"
#include "semantic/walk/walk.h"

namespace zeq {

SemanticBuilder::SemanticBuilder() { ancestry.reserve_entries(64); }

SemanticBuilder new_semantic_builder() { return SemanticBuilder(); }

void push_semantic_error(SemanticBuilder& b, ZeqDiagnostic diagnostic) { b.errors.push_back(std::move(diagnostic)); }

NodeEntry parent_entry(const SemanticBuilder& b) {
  if (b.node_table) {
    const NodeTable& t = *b.node_table;
    ZEQ_ASSERT(t.size() != 0, "no current node");
    uint32_t parent = t.parent_ids[b.current_node_id.index()].index();
    return NodeEntry{t.kinds[parent], t.parent_ids[parent], t.nodes[parent]};
  }
  Stack<NodeEntry>& stack = const_cast<Stack<NodeEntry>&>(b.ancestry);
  ZEQ_ASSERT(!stack.empty(), "the ancestry is empty");
  size_t n = stack.size();
  return n == 1 ? stack[0] : stack[n - 2];
}

NodeKind nth_ancestor_kind(const SemanticBuilder& b, uint32_t n) {
  if (b.node_table) {
    const NodeTable& t = *b.node_table;
    uint32_t at = b.current_node_id.index();
    for (uint32_t i = 0; i < n; ++i) at = t.parent_ids[at].index();
    return t.kinds[at];
  }
  Stack<NodeEntry>& stack = const_cast<Stack<NodeEntry>&>(b.ancestry);
  ZEQ_ASSERT(!stack.empty(), "the ancestry is empty");
  size_t size = stack.size();
  return stack[n < size ? size - 1 - n : 0].kind;
}

const void* nearest_class_ancestor(const SemanticBuilder& b) {
  const void* found = nullptr;
  first_ancestor_failing(b, [&](NodeKind kind) { return kind != NodeKind::Class; }, &found);
  return found;
}

SemanticResult build_semantic(SemanticBuilder&& builder, Program& program) {
  SemanticBuilder& b = builder;
  b.source_type = program.source_type;
  b.source_text = program.source_text.view();

  // Only the node table needs the exact node count; the other tables are sized from the source
  // length, which saves a pass over the whole tree.
  SemanticStats stats = b.given_stats      ? *b.given_stats
                        : b.build_node_table ? count_program(program)
                                             : estimate_from_source_length(program.source_text.len);
  if (b.excess_capacity != 0.0) {
    double factor = 1.0 + b.excess_capacity;
    stats.scopes = uint32_t(double(stats.scopes) * factor);
    stats.symbols = uint32_t(double(stats.symbols) * factor);
    stats.references = uint32_t(double(stats.references) * factor);
  }
  if (b.build_node_table) {
    b.node_table.emplace();
    b.node_table->kinds.reserve(stats.nodes);
    b.node_table->nodes.reserve(stats.nodes);
    b.node_table->scope_ids.reserve(stats.nodes);
    b.node_table->parent_ids.reserve(stats.nodes);
    b.node_table->flags.reserve(stats.nodes);
  }
  // Names, binding maps and reference lists take about a byte per source byte.
  b.binder.scoping.cell->arena.expect(program.source_text.len);
  reserve_scoping(b.binder.scoping, stats.symbols, stats.references, stats.scopes);
  // The checks read the class table and the resolutions.
  if (b.check_syntax_errors) {
    b.build_class_table = true;
    b.resolve_references = true;
  }
  // The queue, with room for the final pass's tables behind it; neither without resolution.
  if (b.resolve_references) {
    b.scratch.expect(size_t(stats.references) * sizeof(PendingReference) +
                     final_pass_scratch_bytes(stats.scopes, stats.symbols));
    b.pending_references = PendingReferences::with_capacity(b.scratch, stats.references);
  } else {
    b.pending_references = PendingReferences(b.scratch);
  }

  // The walk recurses with the nesting of the source: it starts on the caller's stack and moves
  // to a private one only when its frames pass the budget.
  SemanticWalk walk{b,
                    b.build_node_table,
                    b.check_syntax_errors,
                    b.build_class_table,
                    b.evaluate_enums,
                    b.build_node_table || b.check_syntax_errors,
                    b.resolve_references,
                    stack_budget_from_here()};
  walk.program(program);
  b.pending_references = PendingReferences();
  b.scratch.release();

  SemanticResult result;
  result.nodes = std::move(b.node_table);
  result.scoping = std::move(b.binder.scoping);
  result.class_table = std::move(b.class_table);
  result.unreferenced_labels = std::move(b.unreferenced_labels);
  result.source_type = b.source_type;
  result.source_text = b.source_text;
  result.comments = &program.comments;
  result.node_count = b.node_count;
  result.errors = std::move(b.errors);
  return result;
}

Scoping take_scoping(SemanticResult&& result) {
  Scoping s = std::move(result.scoping);
  result.nodes.reset();
  result.class_table = ClassTable{};
  result.unreferenced_labels.clear();
  return s;
}

}  // namespace zeq
