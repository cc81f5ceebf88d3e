// Binding names for added imports that clash with no name of the file and no earlier one.
#pragma once

#include <cstdint>
#include <string_view>

#include "allocator/arena.h"
#include "data_structures/ordered_name_map.h"
#include "str/ident_hasher.h"

namespace zeq {

struct UsedNameEntry {
  uint32_t number;       // highest counter seen or handed out for the base
  uint32_t underscores;  // leading '_' that go with it
};

// Base name (in the arena) -> entry.
struct UsedNames {
  OrderedNameMap<UsedNameEntry> map;
};

// Records an existing name of the file; only names starting with '_' count.
void register_used_name(UsedNames& names, Arena& arena, std::string_view name);

// The next free name for `wanted`, copied into the arena with its identifier hash.
HashedName generate_unique_name_in(UsedNames& names, Arena& arena, std::string_view wanted);

}  // namespace zeq
