/*
 * Sets up, serves and ends one walk, with the scoping tables held in the context throughout.
 * Initialisation must come first, since the helpers use its tables, current scope and arena.
 * Taking the tables back leaves the context needing initialisation before another walk.
 */
#include "traverse/walk_context.h"

namespace zeq {

void init_walk_context(WalkContext& ctx, Scoping scoping, Arena& arena) {
  ctx.scoping = std::move(scoping);
  ctx.current_scope_id = ctx.hoist_scope_id = ctx.block_scope_id = ScopeId::from_index(0);
  ctx.used_names.reset();
  ctx.ancestry.clear();
  ctx.ancestry.reserve_entries(kInitialAncestry);
  // Keeps top[-1] valid before the first node is pushed.
  ctx.ancestry.push(AncestorEntry{0, nullptr});
  ctx.arena = &arena;
}

void grow_ancestry(WalkContext& ctx) { ctx.ancestry.grow_stack(); }

Scoping take_scoping_back(WalkContext& ctx) {
  ctx.used_names.reset();
  return std::move(ctx.scoping);
}

HashedName generate_unique_name(WalkContext& ctx, std::string_view wanted) {
  // Seeds the set from every symbol, whatever its scope, plus the unresolved names; later calls
  // skip this scan.
  if (!ctx.used_names) {
    UsedNames& names = ctx.used_names.emplace();
    const Scoping& s = ctx.scoping;
    for (uint32_t i = 0; i < symbol_count(s); ++i)
      register_used_name(names, *ctx.arena, symbol_name(s, SymbolId::from_index(i)).view());
    for (const UnresolvedEntry& entry : unresolved_by_name(s)) register_used_name(names, *ctx.arena, entry.name.view());
  }
  return generate_unique_name_in(*ctx.used_names, *ctx.arena, wanted);
}

ReferenceId add_reference(WalkContext& ctx, SymbolId symbol, ReferenceFlags flags) {
  ReferenceId id = create_reference(ctx.scoping, NodeId::from_index(0), ctx.current_scope_id, symbol, flags);
  add_resolved_reference(ctx.scoping, symbol, id);
  return id;
}

ReferenceId add_unresolved_reference(WalkContext& ctx, const HashedName& name, ReferenceFlags flags) {
  ReferenceId id = create_reference(ctx.scoping, NodeId::from_index(0), ctx.current_scope_id, SymbolId::none(), flags);
  // Filed at the root by name, though the reference itself records the current scope.
  add_root_unresolved_reference(ctx.scoping, name, id);
  return id;
}

}  // namespace zeq
