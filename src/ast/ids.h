// Table indices of semantic analysis as they sit in node cells and table columns.
// A stored id is the bitwise complement of its index: a stored 0 means "none", index 0 is stored
// as all ones, and the largest usable index is 0xFFFFFFFE.
#pragma once

#include <cstdint>
#include <optional>

#include "base/fatal.h"

namespace zeq {

template <typename Tag>
struct Id {
  uint32_t stored = 0;

  static constexpr Id none() { return Id{}; }
  static constexpr Id from_index(uint32_t index) {
    ZEQ_ASSERT(index != 0xFFFFFFFFu, "index_vec index overflow");
    return Id{~index};
  }
  static constexpr Id from_stored(uint32_t stored) { return Id{stored}; }

  constexpr bool is_none() const { return stored == 0; }
  constexpr bool is_some() const { return stored != 0; }
  // The index; asking an empty cell for its index is a broken invariant.
  constexpr uint32_t index() const {
    ZEQ_ASSERT(stored != 0, "id cell is empty");
    return ~stored;
  }
  constexpr std::optional<uint32_t> get() const {
    if (stored == 0) return std::nullopt;
    return ~stored;
  }
  constexpr void set(uint32_t index) { *this = from_index(index); }
  constexpr void clear() { stored = 0; }

  friend constexpr bool operator==(Id a, Id b) = default;
};

struct NodeIdTag {};
struct ScopeIdTag {};
struct SymbolIdTag {};
struct ReferenceIdTag {};

using NodeId = Id<NodeIdTag>;
using ScopeId = Id<ScopeIdTag>;
using SymbolId = Id<SymbolIdTag>;
using ReferenceId = Id<ReferenceIdTag>;

// Free-function forms of the same operations.
template <typename Tag>
constexpr std::optional<uint32_t> get_index(Id<Tag> id) {
  return id.get();
}
template <typename Tag>
constexpr void set_index(Id<Tag>& cell, uint32_t index) {
  cell.set(index);
}
template <typename Tag>
constexpr Id<Tag> id_from_stored(uint32_t stored) {
  return Id<Tag>::from_stored(stored);
}

// What the parser writes into every node-id cell.
inline constexpr NodeId kInitialNodeId = NodeId::from_index(0);

static_assert(sizeof(NodeId) == 4 && sizeof(ScopeId) == 4 && sizeof(SymbolId) == 4 && sizeof(ReferenceId) == 4);
static_assert(kInitialNodeId.stored == 0xFFFFFFFFu);

}  // namespace zeq
