// The scope tree, symbol table, references and free names of one analysed program. The builder
// fills it; the walker and the Relay rewrite read it and append to it. Names, binding maps and
// reference lists live in the cell's arena, which stays put when the Scoping itself moves.
#pragma once

#include <cstdint>
#include <memory>

#include "allocator/arena.h"
#include "base/fatal.h"
#include "allocator/arena_str.h"
#include "allocator/arena_vec.h"
#include "semantic/flags.h"
#include "semantic/heap_map.h"
#include "semantic/ids.h"
#include "semantic/name_map.h"
#include "span/span.h"
#include "str/ident_hasher.h"

namespace zeq {

struct Reference {
  NodeId node_id;
  ScopeId scope_id;
  SymbolId symbol_id;
  ReferenceFlags flags = ReferenceFlags::None;
};

struct Redeclaration {
  NodeId node_id;
  Span span;
  SymbolFlags flags = SymbolFlags::None;
};

enum class EnumMemberValueKind : uint8_t { Number = 0, String = 1 };
struct EnumMemberValue {
  EnumMemberValueKind kind = EnumMemberValueKind::Number;
  double number = 0;
  ArenaStr string;  // in the scoping arena
};

template <typename Tag>
struct TableIdOps {
  static uint32_t hash(const Id<Tag>& k) { return mix_u32(k.stored); }
  static bool eq(const Id<Tag>& a, const Id<Tag>& b) { return a == b; }
};
using SymbolIdOps = TableIdOps<SymbolIdTag>;

struct ScopingCell {
  Arena arena;
  ArenaVec<NameBindings> bindings{arena};
  ArenaVec<HashedName> symbol_names{arena};
  ArenaVec<ArenaVec<ReferenceId>> resolved_reference_lists{arena};
  HeapMap<SymbolId, ArenaVec<Redeclaration>, SymbolIdOps> redeclarations;
  UnresolvedNames unresolved_by_name;
};

// Parallel symbol columns in one allocation.
struct SymbolColumns {
  void* block = nullptr;
  uint32_t len = 0;
  uint32_t cap = 0;
  Span* spans = nullptr;
  SymbolFlags* flags = nullptr;
  ScopeId* scope_ids = nullptr;
  NodeId* declarations = nullptr;
};

// Parallel scope columns in one allocation.
struct ScopeColumns {
  void* block = nullptr;
  uint32_t len = 0;
  uint32_t cap = 0;
  ScopeId* parent_ids = nullptr;
  NodeId* node_ids = nullptr;
  ScopeFlags* flags = nullptr;
};

// The reference rows, in one growable block.
struct ReferenceRows {
  Reference* rows = nullptr;
  uint32_t len = 0;
  uint32_t cap = 0;
};

struct Scoping {
  ReferenceRows references;
  SymbolColumns symbols;
  HeapSet<SymbolId, SymbolIdOps> pure_function_symbols;
  HeapMap<SymbolId, EnumMemberValue, SymbolIdOps> enum_member_values;
  HeapMap<SymbolId, ArenaVec<ScopeId>, SymbolIdOps> enum_body_scopes;
  HeapSet<SymbolId, SymbolIdOps> const_enum_symbols;
  ScopeColumns scopes;
  std::unique_ptr<ScopingCell> cell;

  Scoping();
  Scoping(Scoping&& other) noexcept;
  Scoping& operator=(Scoping&& other) noexcept;
  Scoping(const Scoping&) = delete;
  Scoping& operator=(const Scoping&) = delete;
  ~Scoping();
};

// Releases every table and the cell; the Scoping is left empty and unusable until reassigned.
void free_scoping(Scoping& s);

void reserve_scoping(Scoping& s, uint32_t symbols, uint32_t references, uint32_t scopes);

// Room for `additional` more bindings in the map of `scope`.
void reserve_bindings(Scoping& s, ScopeId scope, uint32_t additional);

ScopeId add_scope(Scoping& s, ScopeId parent, NodeId node, ScopeFlags flags);
SymbolId insert_symbol(Scoping& s, Span span, const HashedName& name, SymbolFlags flags, ScopeId scope, NodeId node);
// The same, where `empty` is the slot of the scope's map that find_slot gave for the name.
SymbolId insert_symbol_at(Scoping& s, Span span, const HashedName& name, SymbolFlags flags, ScopeId scope, NodeId node,
                          NameBindings::Slot* empty);
SymbolId create_symbol(Scoping& s, Span span, const HashedName& name, SymbolFlags flags, ScopeId scope, NodeId node);
void add_binding(Scoping& s, ScopeId scope, const HashedName& name, SymbolId symbol);
// The map insertion of add_binding; `name` must already live in the scoping arena.
void insert_name_binding(Scoping& s, ScopeId scope, const HashedName& name, SymbolId symbol);
// Binds each of `count` symbols, `symbol_at(i)` for i from 0, under its own name in `scope`, in
// that order: the same as insert_name_binding one at a time, in a map sized for all of them
// first. Each insertion into a large map would wait on memory for its slot; the slots of the
// names a few places ahead are already on their way.
template <typename F>
void bind_symbols_in_order(Scoping& s, ScopeId scope, uint32_t count, F&& symbol_at);
bool has_binding(const Scoping& s, ScopeId scope, const HashedName& name);
// The symbol bound to `name` in `scope` alone; none when it binds nothing of that name.
inline SymbolId get_binding(const Scoping& s, ScopeId scope, const HashedName& name);
SymbolId find_binding(const Scoping& s, ScopeId scope, const HashedName& name);
void move_binding(Scoping& s, ScopeId from, ScopeId to, SymbolId symbol);
inline ReferenceId create_reference(Scoping& s, NodeId node, ScopeId scope, SymbolId symbol, ReferenceFlags flags);
void add_resolved_reference(Scoping& s, SymbolId symbol, ReferenceId reference);
void add_root_unresolved_reference(Scoping& s, const HashedName& name, ReferenceId reference);
void record_redeclaration(Scoping& s, SymbolId symbol, SymbolFlags flags, NodeId node, Span span);
// Moves every binding of `from` to `to` (whose map must be empty) and makes `to` their scope.
void take_over_bindings(Scoping& s, ScopeId from, ScopeId to);

// Readers.
inline uint32_t scope_count(const Scoping& s) { return s.scopes.len; }
inline uint32_t symbol_count(const Scoping& s) { return s.symbols.len; }
inline uint32_t reference_count(const Scoping& s) { return s.references.len; }

inline uint32_t checked_scope(const Scoping& s, ScopeId id) {
  uint32_t i = id.index();
  ZEQ_ASSERT(i < s.scopes.len, "index out of bounds");
  return i;
}
inline uint32_t checked_symbol(const Scoping& s, SymbolId id) {
  uint32_t i = id.index();
  ZEQ_ASSERT(i < s.symbols.len, "index out of bounds");
  return i;
}
inline uint32_t checked_reference(const Scoping& s, ReferenceId id) {
  uint32_t i = id.index();
  ZEQ_ASSERT(i < s.references.len, "index out of bounds");
  return i;
}

inline ScopeId scope_parent_id(const Scoping& s, ScopeId id) { return s.scopes.parent_ids[checked_scope(s, id)]; }
inline NodeId scope_node_id(const Scoping& s, ScopeId id) { return s.scopes.node_ids[checked_scope(s, id)]; }
inline ScopeFlags scope_flags(const Scoping& s, ScopeId id) { return s.scopes.flags[checked_scope(s, id)]; }
inline void set_scope_flags(Scoping& s, ScopeId id, ScopeFlags f) { s.scopes.flags[checked_scope(s, id)] = f; }
inline const NameBindings& scope_bindings(const Scoping& s, ScopeId id) { return s.cell->bindings[checked_scope(s, id)]; }

inline Span symbol_span(const Scoping& s, SymbolId id) { return s.symbols.spans[checked_symbol(s, id)]; }
inline SymbolFlags symbol_flags(const Scoping& s, SymbolId id) { return s.symbols.flags[checked_symbol(s, id)]; }
inline void set_symbol_flags(Scoping& s, SymbolId id, SymbolFlags f) { s.symbols.flags[checked_symbol(s, id)] = f; }
inline ScopeId symbol_scope_id(const Scoping& s, SymbolId id) { return s.symbols.scope_ids[checked_symbol(s, id)]; }
inline void set_symbol_scope_id(Scoping& s, SymbolId id, ScopeId scope) { s.symbols.scope_ids[checked_symbol(s, id)] = scope; }
inline NodeId symbol_declaration(const Scoping& s, SymbolId id) { return s.symbols.declarations[checked_symbol(s, id)]; }
inline const HashedName& symbol_name(const Scoping& s, SymbolId id) { return s.cell->symbol_names[id.index()]; }
inline const ArenaVec<ReferenceId>& symbol_resolved_references(const Scoping& s, SymbolId id) {
  return s.cell->resolved_reference_lists[id.index()];
}
// The redeclaration records of a symbol; null when it was declared once.
inline const ArenaVec<Redeclaration>* symbol_redeclarations(const Scoping& s, SymbolId id) {
  return s.cell->redeclarations.find(id);
}

template <typename F>
void bind_symbols_in_order(Scoping& s, ScopeId scope, uint32_t count, F&& symbol_at) {
  constexpr uint32_t kAhead = 12;
  reserve_bindings(s, scope, count);
  NameBindings& map = s.cell->bindings[checked_scope(s, scope)];
  for (uint32_t i = 0; i < count && i < kAhead; ++i) map.prefetch(symbol_name(s, symbol_at(i)));
  for (uint32_t i = 0; i < count; ++i) {
    if (i + kAhead < count) map.prefetch(symbol_name(s, symbol_at(i + kAhead)));
    SymbolId symbol = symbol_at(i);
    map.insert(s.cell->arena, symbol_name(s, symbol), symbol);
  }
}

inline const Reference& get_reference(const Scoping& s, ReferenceId id) { return s.references.rows[checked_reference(s, id)]; }
inline Reference& get_reference_mut(Scoping& s, ReferenceId id) { return s.references.rows[checked_reference(s, id)]; }

inline SymbolId get_binding(const Scoping& s, ScopeId scope, const HashedName& name) {
  return s.cell->bindings.ptr[checked_scope(s, scope)].get(name);
}

// Room for at least one more reference row; fatal past the largest id.
void grow_reference_rows(Scoping& s);

inline ReferenceId create_reference(Scoping& s, NodeId node, ScopeId scope, SymbolId symbol, ReferenceFlags flags) {
  ReferenceRows& t = s.references;
  if (t.len == t.cap) [[unlikely]] grow_reference_rows(s);
  uint32_t index = t.len++;
  // Field by field: a whole-record store of the padded row goes through the stack.
  Reference& row = t.rows[index];
  row.node_id = node;
  row.scope_id = scope;
  row.symbol_id = symbol;
  row.flags = flags;
  return ReferenceId::from_index(index);
}

inline const UnresolvedNames& unresolved_by_name(const Scoping& s) { return s.cell->unresolved_by_name; }

}  // namespace zeq
