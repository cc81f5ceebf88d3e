/*
 * Compares a finished Scoping with the program it describes and returns the first mismatch as
 * text, or an empty string when all checks pass. One walk over the tree checks node ids, scopes,
 * symbols and references against the table rows; a second pass over the tables alone then counts
 * how often each reference is listed. Both write to one failure string that keeps its first
 * message, so a later mismatch, often a mere consequence, cannot hide the earlier one.
 */
#include <string>
#include <vector>

#include "ast/visit.h"
#include "parser/stack_runner.h"
#include "semantic/builder.h"

namespace zeq {

namespace {

struct InvariantCheck {
  const Scoping& s;
  std::string failure;
  uint32_t next_id = 0;
  std::vector<uint32_t> listed;  // how often each reference is listed (resolved or free)

  [[gnu::noinline]] void fail(std::string_view what) {
    if (failure.empty()) failure = std::string(what);
  }
  // Kept out of line so the recursive frames stay small.
  [[gnu::noinline]] void fail_at(std::string_view node, std::string_view what) {
    if (failure.empty()) failure = std::string(node) + " " + std::string(what);
  }

  template <typename T>
  void visit_node(const T& node) {
    constexpr NodeKind kind = node_kind_of<T>;
    constexpr std::string_view name = NodeTraits<T>::name;
    // Node ids follow the walk, which enters nodes in declared field order.
    if (node.node_id != NodeId::from_index(next_id)) fail_at(name, "has node id out of order");
    // Advances after a mismatch too, since the walk does not stop at a failure.
    ++next_id;
    if constexpr (node_has_scope(kind)) {
      // The range test comes first, so scope_node_id is asked only about rows that exist.
      if (node.scope_id.is_none() || node.scope_id.index() >= scope_count(s)) {
        fail_at(name, "has no scope");
      } else if (scope_node_id(s, node.scope_id) != node.node_id) {
        fail_at(name, "scope names another node");
      }
    }
    if constexpr (kind == NodeKind::BindingIdentifier) {
      if (node.symbol_id.is_none() || node.symbol_id.index() >= symbol_count(s)) fail("BindingIdentifier without a symbol");
    }
    if constexpr (kind == NodeKind::IdentifierReference) check_reference(node);
    visit_children(node, *this);
  }

  void check_reference(const IdentifierReference& r) {
    if (r.reference_id.is_none() || r.reference_id.index() >= reference_count(s)) {
      fail("IdentifierReference without a reference");
      return;
    }
    const Reference& row = get_reference(s, r.reference_id);
    if (row.node_id != r.node_id) fail("reference row names another node");
    // A bound row must appear in its symbol's list, an unbound one in the entry for its own name.
    if (row.symbol_id.is_some()) {
      bool found = false;
      for (ReferenceId id : symbol_resolved_references(s, row.symbol_id)) found |= id == r.reference_id;
      if (!found) fail("bound reference missing from its symbol's list");
      if (!is_same_identifier(symbol_name(s, row.symbol_id), r.name)) fail("reference bound to a symbol of another name");
    } else {
      const UnresolvedEntry* e = unresolved_by_name(s).find(r.name);
      bool found = false;
      if (e)
        for (ReferenceId id : e->references) found |= id == r.reference_id;
      if (!found) fail("unresolved reference missing from the free names");
    }
  }

  void check_lists() {
    // Counting from the tables also covers what the walk cannot see: a row that no visited
    // identifier names, or one listed twice. A reference in both a symbol's list and a free name's
    // entry ends at 2, one in neither at 0, and both fail.
    listed.assign(reference_count(s), 0);
    for (uint32_t i = 0; i < symbol_count(s); ++i)
      for (ReferenceId id : symbol_resolved_references(s, SymbolId::from_index(i))) {
        if (get_reference(s, id).symbol_id != SymbolId::from_index(i)) fail("symbol lists a reference bound elsewhere");
        ++listed[id.index()];
      }
    for (const UnresolvedEntry& e : unresolved_by_name(s))
      for (ReferenceId id : e.references) {
        if (get_reference(s, id).symbol_id.is_some()) fail("free name lists a bound reference");
        ++listed[id.index()];
      }
    for (uint32_t n : listed)
      if (n != 1) fail("a reference is listed other than exactly once");
  }
};

}  // namespace

std::string check_semantic_invariants(const Program& program, const Scoping& scoping) {
  InvariantCheck c{scoping, {}, 0, {}};
  // The visitor recurses once per tree level, so deep programs need the large stack.
  run_on_large_stack([&] { c.visit_node(program); });
  c.check_lists();
  return c.failure;
}

}  // namespace zeq
