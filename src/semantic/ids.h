// Table indices of semantic analysis. A stored id is the complement of its index, so a zeroed
// cell reads as "none" and index 0 is stored as all ones.
#pragma once

#include <cstdint>

#include "base/fatal.h"

namespace zeq {

template <typename Tag>
struct TableId {
  uint32_t stored = 0;

  static constexpr TableId none() { return TableId{}; }
  static constexpr TableId from_index(uint32_t index) { return TableId{~index}; }
  constexpr bool is_none() const { return stored == 0; }
  constexpr bool is_some() const { return stored != 0; }
  constexpr uint32_t index() const {
    if (stored == 0) [[unlikely]] fatal("called `Option::unwrap()` on a `None` value");
    return ~stored;
  }
  friend constexpr bool operator==(TableId a, TableId b) = default;
};

struct NodeIdTag {};
struct ScopeIdTag {};
struct SymbolIdTag {};
struct ReferenceIdTag {};

using NodeId = TableId<NodeIdTag>;
using ScopeId = TableId<ScopeIdTag>;
using SymbolId = TableId<SymbolIdTag>;
using ReferenceId = TableId<ReferenceIdTag>;

}  // namespace zeq
