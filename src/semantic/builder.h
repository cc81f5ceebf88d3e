// The semantic walk: one source-order pass over a parsed program that numbers every node, opens
// the scopes, declares the names, records and resolves every identifier reference and collects
// redeclaration errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ast/ast.h"
#include "data_structures/stack.h"
#include "diagnostics/diagnostic.h"
#include "semantic/binder.h"
#include "semantic/class.h"
#include "semantic/resolution.h"
#include "semantic/scoping.h"
#include "semantic/stats.h"
#include "span/span.h"

namespace zeq {

struct NodeEntry {
  NodeKind kind;
  NodeId parent;  // the node current before this one was entered
  const void* node;
};

// Every node by id: its kind, address, the scope current when it was entered and its parent.
struct NodeTable {
  std::vector<NodeKind> kinds;
  std::vector<const void*> nodes;
  std::vector<ScopeId> scope_ids;
  std::vector<NodeId> parent_ids;
  std::vector<uint8_t> flags;  // always 0

  uint32_t size() const { return uint32_t(kinds.size()); }
};

struct LabelRecord {
  HashedName name;
  NodeId node;
  bool used;
};

struct SemanticBuilder {
  // Settings; the transform driver keeps every default but `resolve_references`.
  bool check_syntax_errors = false;  // also turns build_class_table on
  bool build_class_table = false;
  bool evaluate_enums = false;
  bool build_node_table = false;
  // Off, references are recorded but not resolved (neither those of a signature when it has been
  // visited nor the rest at the end): they keep no symbol, and no name is listed as unresolved.
  // For a caller that reads neither (the driver, when the rewrite will not walk the program); the
  // early-error checks read them, so `check_syntax_errors` turns resolution back on.
  bool resolve_references = true;
  std::optional<SemanticStats> given_stats;
  double excess_capacity = 0.0;

  // State of the walk.
  SourceType source_type{SourceLanguage::JavaScript, ModuleKind::Module, SyntaxVariant::Standard, FileExtension::None};
  std::string_view source_text;
  BinderState binder;
  NodeId current_node_id = NodeId::from_index(0);
  uint32_t node_count = 0;
  ScopeId current_scope_id = ScopeId::from_index(0);
  std::optional<NodeTable> node_table;
  Stack<NodeEntry> ancestry;
  ReferenceFlags pending_reference_flags = ReferenceFlags::None;
  uint32_t ambient_depth = 0;
  std::vector<LabelRecord> labels;
  std::vector<NodeId> unreferenced_labels;
  // What the build needs only while it runs (the reference queue, the final pass's tables).
  Arena scratch;
  PendingReferences pending_references;  // set up by build_semantic, in `scratch`
  HeapMap<const void*, uint8_t> module_instance_cache;
  ClassTable class_table;
  ClassId current_class;  // the class whose body is being visited, while the class table is built
  std::vector<ZeqDiagnostic> errors;

  SemanticBuilder();
};

struct SemanticResult {
  std::optional<NodeTable> nodes;
  Scoping scoping;
  ClassTable class_table;
  std::vector<NodeId> unreferenced_labels;
  SourceType source_type;
  std::string_view source_text;
  const ArenaVec<Comment>* comments = nullptr;
  uint32_t node_count = 0;
  std::vector<ZeqDiagnostic> errors;
};

SemanticBuilder new_semantic_builder();
// Consumes the builder. The program's id cells are overwritten.
SemanticResult build_semantic(SemanticBuilder&& builder, Program& program);
// Moves the tables out of the result and releases the rest of it.
Scoping take_scoping(SemanticResult&& result);

void push_semantic_error(SemanticBuilder& b, ZeqDiagnostic diagnostic);

// Ancestry queries for the binder and the checker.
NodeEntry parent_entry(const SemanticBuilder& b);
NodeKind nth_ancestor_kind(const SemanticBuilder& b, uint32_t n);
// The innermost `Class` among the current node and its ancestors; null when there is none.
const void* nearest_class_ancestor(const SemanticBuilder& b);

// Climbs from the current node outward to the first node whose kind fails `test`; returns its
// kind (and address through `node`), or the Program's when every node passes.
template <typename Test>
NodeKind first_ancestor_failing(const SemanticBuilder& b, Test&& test, const void** node = nullptr) {
  const void* found = nullptr;
  NodeKind kind = NodeKind::Program;
  if (b.node_table) {
    const NodeTable& t = *b.node_table;
    ZEQ_ASSERT(t.size() != 0, "the ancestry is empty");
    uint32_t at = b.current_node_id.index();
    for (;;) {
      if (!test(t.kinds[at])) {
        kind = t.kinds[at];
        found = t.nodes[at];
        break;
      }
      uint32_t parent = t.parent_ids[at].index();
      if (parent == at) break;
      at = parent;
    }
  } else {
    Stack<NodeEntry>& stack = const_cast<Stack<NodeEntry>&>(b.ancestry);
    ZEQ_ASSERT(!stack.empty(), "the ancestry is empty");
    for (size_t i = stack.size(); i-- > 0;) {
      if (!test(stack[i].kind)) {
        kind = stack[i].kind;
        found = stack[i].node;
        break;
      }
    }
  }
  if (node) *node = found;
  return kind;
}

// After a build: every node-id, scope-id, symbol and reference cell the walk reaches is filled, and
// every reference is bound both ways or listed under its name among the free names. Returns an
// empty text when all holds, else what failed first.
std::string check_semantic_invariants(const Program& program, const Scoping& scoping);

}  // namespace zeq
