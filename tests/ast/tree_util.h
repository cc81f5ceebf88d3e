// Visitors that the tree tests share: one records what a walk reaches, one numbers the cells the
// way semantic analysis does (pre-order), so that tests can check both against the source.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ast/builders.h"
#include "ast/visit.h"

namespace zeq::testing {

// "Kind `source text`" for every node reached, in order.
struct Recorder {
  std::string_view source;
  std::vector<std::string> entries;
  std::vector<uint16_t> fields;  // every child field entered, in order

  explicit Recorder(std::string_view text) : source(text) {}

  template <typename T>
  void visit_node(T& node) {
    std::string entry(node_kind_name(node_kind_of<T>));
    entry += " `";
    entry += source.substr(node.span.start, node.span.end - node.span.start);
    entry += '`';
    entries.push_back(entry);
    visit_children(node, *this);
  }
  void enter_field(uint16_t tag) { fields.push_back(tag); }
};

// Writes node ids in pre-order, a scope id into every scope-bearing node, a symbol id into every
// BindingIdentifier and a reference id into every IdentifierReference.
struct Numberer {
  uint32_t nodes = 0, scopes = 0, symbols = 0, references = 0;

  template <typename T>
  void visit_node(T& node) {
    set_index(node.node_id, nodes++);
    if constexpr (requires { node.scope_id; }) set_index(node.scope_id, scopes++);
    if constexpr (requires { node.symbol_id; }) set_index(node.symbol_id, symbols++);
    if constexpr (requires { node.reference_id; }) set_index(node.reference_id, references++);
    visit_children(node, *this);
  }
};

inline Span span_of(std::string_view source, std::string_view part, size_t from = 0) {
  size_t at = source.find(part, from);
  return {uint32_t(at), uint32_t(at + part.size())};
}

template <typename T>
inline ArenaVec<T> list_of(Arena& arena, std::initializer_list<T> items) {
  ArenaVec<T> v(arena);
  for (const T& item : items) v.push(item);
  return v;
}

}  // namespace zeq::testing
