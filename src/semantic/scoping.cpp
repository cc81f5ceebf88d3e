/*
 * Keeps the storage behind a Scoping: symbols and scopes sit in malloc'd column blocks, references
 * in a plain row array, and names, binding maps and reference lists in the cell's arena. An id is
 * an index shared by parallel tables, so appending a symbol or scope extends its columns and its
 * cell vectors together. Declaring a name copies it into the arena, appends the symbol and then
 * binds it in the map of its scope; find_binding reads those maps and climbs the parent ids.
 * Growing a table can move its block, so pointers into it must not be kept across an append.
 */
#include "semantic/scoping.h"

#include <cstdlib>
#include <cstring>

#include "base/fatal.h"
#include "str/short_copy.h"

namespace zeq {

namespace {

// Doubles, but gives at least `needed` and at least 4: (0, 1) gives 4, (8, 9) gives 16 and (4,
// 100) gives 100. The arithmetic is in 64 bits so that doubling a large capacity cannot wrap.
uint32_t grown_capacity(uint32_t cap, uint32_t needed) {
  uint64_t want = uint64_t(cap) * 2;
  if (want < needed) want = needed;
  if (want < 4) want = 4;
  if (want > 0xFFFFFFFEu) fatal("capacity overflow");
  return uint32_t(want);
}

// A request for zero bytes becomes one byte, since malloc(0) may return null and would then be
// taken for a failure.
void* allocate_block(size_t bytes) {
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) fatal("out of memory");
  return p;
}

// The product is taken in 128 bits, so the limit is tested before size_t could cut anything off.
size_t column_bytes(uint32_t cap, size_t row_size) {
  unsigned __int128 b = static_cast<unsigned __int128>(cap) * row_size;
  if (b > 0x7FFFFFFFFFFFull) fatal("capacity overflow");
  return size_t(b);
}

// Columns are laid out by decreasing alignment so every column stays aligned.
void symbol_columns_resize(SymbolColumns& t, uint32_t new_cap) {
  constexpr size_t row = sizeof(Span) + sizeof(SymbolFlags) + sizeof(ScopeId) + sizeof(NodeId);
  char* block = static_cast<char*>(allocate_block(column_bytes(new_cap, row)));
  auto* spans = reinterpret_cast<Span*>(block);
  auto* flags = reinterpret_cast<SymbolFlags*>(spans + new_cap);
  auto* scope_ids = reinterpret_cast<ScopeId*>(flags + new_cap);
  auto* decls = reinterpret_cast<NodeId*>(scope_ids + new_cap);
  // On the first allocation the old column pointers are null, which memcpy must not be given even
  // for zero bytes.
  if (t.len > 0) {
    std::memcpy(static_cast<void*>(spans), t.spans, sizeof(Span) * t.len);
    std::memcpy(static_cast<void*>(flags), t.flags, sizeof(SymbolFlags) * t.len);
    std::memcpy(static_cast<void*>(scope_ids), t.scope_ids, sizeof(ScopeId) * t.len);
    std::memcpy(static_cast<void*>(decls), t.declarations, sizeof(NodeId) * t.len);
  }
  std::free(t.block);
  t.block = block;
  t.cap = new_cap;
  t.spans = spans;
  t.flags = flags;
  t.scope_ids = scope_ids;
  t.declarations = decls;
}

// Takes a fresh block instead of using realloc, because the start of a column depends on the
// capacity: going from 4 to 8 rows moves the node ids from behind 4 parent ids to behind 8.
// `new_cap` must be at least `len`, or the copies would overrun.
void scope_columns_resize(ScopeColumns& t, uint32_t new_cap) {
  constexpr size_t row = sizeof(ScopeId) + sizeof(NodeId) + sizeof(ScopeFlags);
  char* block = static_cast<char*>(allocate_block(column_bytes(new_cap, row)));
  auto* parents = reinterpret_cast<ScopeId*>(block);
  auto* nodes = reinterpret_cast<NodeId*>(parents + new_cap);
  auto* flags = reinterpret_cast<ScopeFlags*>(nodes + new_cap);
  if (t.len > 0) {
    std::memcpy(static_cast<void*>(parents), t.parent_ids, sizeof(ScopeId) * t.len);
    std::memcpy(static_cast<void*>(nodes), t.node_ids, sizeof(NodeId) * t.len);
    std::memcpy(static_cast<void*>(flags), t.flags, sizeof(ScopeFlags) * t.len);
  }
  std::free(t.block);
  t.block = block;
  t.cap = new_cap;
  t.parent_ids = parents;
  t.node_ids = nodes;
  t.flags = flags;
}

// Whole rows lie one after another, so realloc can carry them over unchanged.
void reference_rows_resize(ReferenceRows& t, uint32_t new_cap) {
  void* rows = std::realloc(t.rows, column_bytes(new_cap, sizeof(Reference)));
  if (rows == nullptr) fatal("out of memory");
  t.rows = static_cast<Reference*>(rows);
  t.cap = new_cap;
}

void reference_rows_reserve(ReferenceRows& t, uint32_t additional) {
  uint64_t needed = uint64_t(t.len) + additional;
  if (needed > 0xFFFFFFFEu) fatal("capacity overflow");
  if (needed > t.cap) reference_rows_resize(t, grown_capacity(t.cap, uint32_t(needed)));
}

// Does nothing when the free rows suffice: with 10 rows in a capacity of 16, 6 more fit, while 7
// more need 17 and grow the table to 32.
template <typename Columns, typename Resize>
void columns_reserve(Columns& t, uint32_t additional, Resize resize) {
  uint64_t needed = uint64_t(t.len) + additional;
  if (needed > 0xFFFFFFFEu) fatal("capacity overflow");
  if (needed <= t.cap) return;
  resize(t, grown_capacity(t.cap, uint32_t(needed)));
}

// An empty name takes no arena space but keeps its hash. Other names get their own bytes in the
// arena, so they no longer depend on the caller's text.
[[gnu::always_inline]] inline HashedName copy_name(Scoping& s, const HashedName& name) {
  const uint32_t n = name.text.len;
  if (n == 0) return HashedName{ArenaStr(), name.hash};
  char* p = static_cast<char*>(s.cell->arena.allocate(n, 1));
  copy_short_bytes(p, name.text.ptr, n);
  return HashedName{ArenaStr(p, n), name.hash};
}

// Writes one entry to each column and to both cell vectors, so index `i` means the same symbol in
// all of them. `name` is stored as given and not bound, so its text must already be in the arena.
[[gnu::always_inline]] inline SymbolId append_symbol(Scoping& s, Span span, const HashedName& name, SymbolFlags flags, ScopeId scope, NodeId node) {
  SymbolColumns& t = s.symbols;
  if (t.len == 0xFFFFFFFEu) fatal("index_vec index overflow");
  if (t.len == t.cap) symbol_columns_resize(t, grown_capacity(t.cap, t.len + 1));
  uint32_t i = t.len++;
  t.spans[i] = span;
  t.flags[i] = flags;
  t.scope_ids[i] = scope;
  t.declarations[i] = node;
  ScopingCell& c = *s.cell;
  c.symbol_names.push(name);
  c.resolved_reference_lists.push(ArenaVec<ReferenceId>(c.arena));
  return SymbolId::from_index(i);
}

}  // namespace

Scoping::Scoping() : cell(std::make_unique<ScopingCell>()) {}

Scoping::Scoping(Scoping&& o) noexcept
    : references(o.references),
      symbols(o.symbols),
      pure_function_symbols(std::move(o.pure_function_symbols)),
      enum_member_values(std::move(o.enum_member_values)),
      enum_body_scopes(std::move(o.enum_body_scopes)),
      const_enum_symbols(std::move(o.const_enum_symbols)),
      scopes(o.scopes),
      cell(std::move(o.cell)) {
  // The initialisers copied raw pointers; without this reset both destructors would free the same
  // blocks.
  o.references = ReferenceRows{};
  o.symbols = SymbolColumns{};
  o.scopes = ScopeColumns{};
}

Scoping& Scoping::operator=(Scoping&& o) noexcept {
  // Self-assignment must be skipped, as free_scoping would destroy the very tables about to be
  // taken.
  if (this != &o) {
    free_scoping(*this);
    references = o.references;
    o.references = ReferenceRows{};
    symbols = o.symbols;
    o.symbols = SymbolColumns{};
    pure_function_symbols = std::move(o.pure_function_symbols);
    enum_member_values = std::move(o.enum_member_values);
    enum_body_scopes = std::move(o.enum_body_scopes);
    const_enum_symbols = std::move(o.const_enum_symbols);
    scopes = o.scopes;
    o.scopes = ScopeColumns{};
    cell = std::move(o.cell);
  }
  return *this;
}

Scoping::~Scoping() { free_scoping(*this); }

// The tables are reset once their blocks are freed, so a second call, such as the destructor's
// after an explicit one, frees only null.
void free_scoping(Scoping& s) {
  std::free(s.symbols.block);
  s.symbols = SymbolColumns{};
  std::free(s.scopes.block);
  s.scopes = ScopeColumns{};
  std::free(s.references.rows);
  s.references = ReferenceRows{};
  s.pure_function_symbols.clear();
  // Enum strings and scope lists point into the arena, so these entries are dropped before the
  // cell that owns it.
  s.enum_member_values.clear();
  s.enum_body_scopes.clear();
  s.const_enum_symbols.clear();
  s.cell.reset();
}

// Changes capacities, not lengths. The symbol count also sizes the two cell vectors that
// append_symbol pushes to, and the scope count sizes the vector of maps that add_scope extends.
void reserve_scoping(Scoping& s, uint32_t symbols, uint32_t references, uint32_t scopes) {
  columns_reserve(s.symbols, symbols, symbol_columns_resize);
  ScopingCell& c = *s.cell;
  c.symbol_names.reserve(symbols);
  c.resolved_reference_lists.reserve(symbols);
  c.bindings.reserve(scopes);
  reference_rows_reserve(s.references, references);
  columns_reserve(s.scopes, scopes, scope_columns_resize);
}

void reserve_bindings(Scoping& s, ScopeId scope, uint32_t additional) {
  ScopingCell& c = *s.cell;
  c.bindings[checked_scope(s, scope)].reserve(c.arena, additional);
}

// The length test comes first so that `len + 1` cannot wrap.
void grow_reference_rows(Scoping& s) {
  if (s.references.len >= 0xFFFFFFFEu) fatal("index_vec index overflow");
  reference_rows_resize(s.references, grown_capacity(s.references.cap, s.references.len + 1));
}

// Pushes an empty binding map along with the columns, so a scope's index also finds its map. A
// root scope has no parent, which is what ends the climb in find_binding.
ScopeId add_scope(Scoping& s, ScopeId parent, NodeId node, ScopeFlags flags) {
  ScopeColumns& t = s.scopes;
  if (t.len == 0xFFFFFFFEu) fatal("index_vec index overflow");
  if (t.len == t.cap) scope_columns_resize(t, grown_capacity(t.cap, t.len + 1));
  uint32_t i = t.len++;
  t.parent_ids[i] = parent;
  t.node_ids[i] = node;
  t.flags[i] = flags;
  s.cell->bindings.push(NameBindings{});
  return ScopeId::from_index(i);
}

// The symbol gets a scope id but no entry in that scope's map, so lookups by name miss it until a
// binding is added separately.
SymbolId create_symbol(Scoping& s, Span span, const HashedName& name, SymbolFlags flags, ScopeId scope, NodeId node) {
  return append_symbol(s, span, copy_name(s, name), flags, scope, node);
}

// `empty` stays usable across the append, because append_symbol touches no binding map. One arena
// copy of the name serves both the symbol and the map key.
SymbolId insert_symbol_at(Scoping& s, Span span, const HashedName& name, SymbolFlags flags, ScopeId scope, NodeId node,
                          NameBindings::Slot* empty) {
  const uint32_t scope_index = checked_scope(s, scope);
  HashedName copied = copy_name(s, name);
  SymbolId id = append_symbol(s, span, copied, flags, scope, node);
  ScopingCell& c = *s.cell;
  c.bindings.ptr[scope_index].insert_at(c.arena, empty, copied, id);
  return id;
}

SymbolId insert_symbol(Scoping& s, Span span, const HashedName& name, SymbolFlags flags, ScopeId scope, NodeId node) {
  return insert_symbol_at(s, span, name, flags, scope, node, nullptr);
}

// Leaves the symbol's own scope id as it is, unlike move_binding.
void insert_name_binding(Scoping& s, ScopeId scope, const HashedName& name, SymbolId symbol) {
  ScopingCell& c = *s.cell;
  c.bindings[checked_scope(s, scope)].insert(c.arena, name, symbol);
}

void add_binding(Scoping& s, ScopeId scope, const HashedName& name, SymbolId symbol) {
  insert_name_binding(s, scope, copy_name(s, name), symbol);
}

bool has_binding(const Scoping& s, ScopeId scope, const HashedName& name) {
  return get_binding(s, scope, name).is_some();
}

// The nearest binding wins, so an `x` bound in a function scope hides an `x` bound in the program
// scope.
SymbolId find_binding(const Scoping& s, ScopeId scope, const HashedName& name) {
  for (;;) {
    uint32_t i = checked_scope(s, scope);
    SymbolId found = s.cell->bindings[i].get(name);
    if (found.is_some()) return found;
    ScopeId parent = s.scopes.parent_ids[i];
    if (parent.is_none()) return SymbolId::none();
    scope = parent;
  }
}

// The removed slot's text already lives in the arena, so it is bound again without a copy. When
// `from` does not bind the name, nothing is inserted, yet the symbol's scope id still becomes
// `to`.
void move_binding(Scoping& s, ScopeId from, ScopeId to, SymbolId symbol) {
  ScopingCell& c = *s.cell;
  const HashedName name = c.symbol_names[checked_symbol(s, symbol)];
  NameBindings::Slot removed = c.bindings[checked_scope(s, from)].remove(name);
  if (removed.symbol.is_some()) {
    c.bindings[checked_scope(s, to)].insert(c.arena, HashedName{ArenaStr(removed.ptr, removed.len), removed.hash},
                                             removed.symbol);
  }
  set_symbol_scope_id(s, symbol, to);
}

void take_over_bindings(Scoping& s, ScopeId from, ScopeId to) {
  ScopingCell& c = *s.cell;
  NameBindings& src = c.bindings[checked_scope(s, from)];
  NameBindings& dst = c.bindings[checked_scope(s, to)];
  ZEQ_ASSERT(dst.empty(), "the taking scope already binds names");
  dst = src;
  // `from` gets a fresh map so that the two scopes do not go on sharing the same slots.
  src = NameBindings{};
  dst.for_each([&](const HashedName&, SymbolId symbol) { set_symbol_scope_id(s, symbol, to); });
}

void add_resolved_reference(Scoping& s, SymbolId symbol, ReferenceId reference) {
  s.cell->resolved_reference_lists[checked_symbol(s, symbol)].push(reference);
}

// Keeps one entry per name: three unresolved uses of `foo` copy the text once and leave three ids
// in its list.
void add_root_unresolved_reference(Scoping& s, const HashedName& name, ReferenceId reference) {
  ScopingCell& c = *s.cell;
  if (UnresolvedEntry* entry = c.unresolved_by_name.find_mut(name)) {
    entry->references.push(reference);
  } else {
    c.unresolved_by_name.add_new(c.arena, copy_name(s, name), reference);
  }
}

// The first redeclaration creates a list of two records, the original declaration and the new one;
// a later one adds a single record. The original is rebuilt from the symbol's columns, so this
// must run before the caller merges new flags into the symbol.
void record_redeclaration(Scoping& s, SymbolId symbol, SymbolFlags flags, NodeId node, Span span) {
  uint32_t i = checked_symbol(s, symbol);
  ScopingCell& c = *s.cell;
  if (ArenaVec<Redeclaration>* list = c.redeclarations.find(symbol)) {
    list->push(Redeclaration{node, span, flags});
    return;
  }
  NodeId first_node = s.symbols.declarations[i];
  if (first_node.is_none()) fatal("redeclaration of a symbol without a declaring node");
  ArenaVec<Redeclaration> list = ArenaVec<Redeclaration>::with_capacity(c.arena, 2);
  list.push(Redeclaration{first_node, s.symbols.spans[i], s.symbols.flags[i]});
  list.push(Redeclaration{node, span, flags});
  c.redeclarations.insert(symbol, list);
}

}  // namespace zeq
