// Id cells of the syntax tree. The id types are semantic analysis's table indices: a stored id
// is the bitwise complement of its index, so a stored 0 means "none" and index 0 is stored as
// all ones (the largest usable index is 0xFFFFFFFE).
#pragma once

#include <cstdint>
#include <optional>

#include "base/fatal.h"
#include "semantic/ids.h"

namespace zeq {

// The index in a cell, or none.
template <typename Tag>
constexpr std::optional<uint32_t> get_index(TableId<Tag> id) {
  if (id.is_none()) return std::nullopt;
  return ~id.stored;
}

// Writes an index into a cell; all ones cannot be stored (it would read as "none").
template <typename Tag>
constexpr void set_index(TableId<Tag>& cell, uint32_t index) {
  ZEQ_ASSERT(index != 0xFFFFFFFFu, "index_vec index overflow");
  cell = TableId<Tag>::from_index(index);
}

template <typename Tag>
constexpr TableId<Tag> id_from_stored(uint32_t stored) {
  return TableId<Tag>{stored};
}

// What the parser writes into every node-id cell.
inline constexpr NodeId kInitialNodeId = NodeId::from_index(0);

static_assert(sizeof(NodeId) == 4 && sizeof(ScopeId) == 4 && sizeof(SymbolId) == 4 && sizeof(ReferenceId) == 4);
static_assert(kInitialNodeId.stored == 0xFFFFFFFFu);

}  // namespace zeq
