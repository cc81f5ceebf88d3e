/*
 * Binds declared names to symbols, so that repeated declarations of a name share one symbol even
 * when they collide. A lookup reads the scope's own bindings first and then the hoisting map,
 * which stands in for names whose binding lives in an outer var scope. Declaring reuses what the
 * lookup finds or inserts a new symbol, while the two hoisting functions put the binding in the
 * var scope and leave an entry in the map for the blocks it passed or left.
 */
#include "semantic/binder.h"

#include "base/fatal.h"

namespace zeq {

namespace {

// The report owns a copy of the name, and the function stays out of line to keep this rare path
// out of the inlined lookup.
[[gnu::noinline]] void report_redeclaration(BinderState& b, const HashedName& name, Span first, Span second) {
  b.redeclaration_reports.push_back(RedeclarationReport{std::string(name.view()), first, second});
}

}  // namespace

void remember_hoisted(BinderState& b, ScopeId scope, const HashedName& name, SymbolId symbol) {
  uint32_t i = scope.index();
  if (i >= b.hoisted_through.size()) b.hoisted_through.resize(size_t(i) + 1, 0);
  b.hoisted_through[i] = 1;
  b.hoisting_map.insert(scoped_name(scope, name), symbol);
}

namespace {

// Inlined into the declarations, which call it once per name. `empty` receives the slot of the
// scope's map where the name would be bound when it binds none.
[[gnu::always_inline]] inline SymbolId lookup_conflicting(BinderState& b, ScopeId scope, Span span,
                                                          const HashedName& name, SymbolFlags excludes,
                                                          NameBindings::Slot** empty = nullptr) {
  Scoping& s = b.scoping;
  NameBindings::Slot* slot = s.cell->bindings.ptr[checked_scope(s, scope)].find_slot(name);
  SymbolId found = slot != nullptr ? slot->symbol : SymbolId::none();
  if (empty != nullptr) *empty = slot;
  if (found.is_none()) {
    uint32_t i = scope.index();
    // The vector grows only up to the highest scope that got an entry, so an index past its end
    // means the same as a 0.
    if (i < b.hoisted_through.size() && b.hoisted_through[i] != 0) {
      if (const SymbolId* hoisted = b.hoisting_map.find(scoped_name(scope, name))) found = *hoisted;
    }
  }
  if (found.is_none()) return found;
  SymbolFlags flags = symbol_flags(s, found);
  if (has_any(flags, SymbolFlags::FunctionExpressionName)) return SymbolId::none();
  // A collision doesn't stop the declaration: the symbol is still returned, so after `let x; let
  // x;` both declarations share it.
  if (has_any(flags, excludes)) [[unlikely]] report_redeclaration(b, name, symbol_span(s, found), span);
  return found;
}

}  // namespace

SymbolId lookup_conflicting_symbol(BinderState& b, ScopeId scope, Span span, const HashedName& name,
                                   SymbolFlags excludes) {
  return lookup_conflicting(b, scope, span, name, excludes);
}

SymbolId declare_symbol(BinderState& b, ScopeId scope, Span span, const HashedName& name, SymbolFlags flags,
                        SymbolFlags excludes, NodeId declaration) {
  Scoping& s = b.scoping;
  NameBindings::Slot* empty = nullptr;
  SymbolId existing = lookup_conflicting(b, scope, span, name, excludes, &empty);
  if (existing.is_some()) {
    record_redeclaration(s, existing, flags, declaration, span);
    set_symbol_flags(s, existing, symbol_flags(s, existing) | flags);
    return existing;
  }
  // The name may be bound in the scope after all (a function expression's own name, which never
  // conflicts): then the slot is not empty and insertion replaces the binding.
  if (empty != nullptr && empty->symbol.is_some()) empty = nullptr;
  // `empty` points into the scope's map and spares a second probe, so nothing may change that map
  // between the lookup and this call.
  return insert_symbol_at(s, span, name, flags, scope, declaration, empty);
}

SymbolId declare_var(BinderState& b, ScopeId current, Span span, const HashedName& name, SymbolFlags flags,
                     NodeId declaration) {
  Scoping& s = b.scoping;
  const SymbolFlags excludes = declaration_excludes(DeclarationKind::Var, {});
  ScopeId target = current;
  uint32_t intermediate = 0;
  // When `current` is itself a var scope, `intermediate` stays 0, both loops below are skipped and
  // the name is declared directly.
  while (!has_any(scope_flags(s, target), ScopeFlags::VarScopeMask)) {
    ScopeId parent = scope_parent_id(s, target);
    ZEQ_ASSERT(parent.is_some(), "the root scope receives every hoisted var");
    target = parent;
    ++intermediate;
  }
  SymbolId symbol = SymbolId::none();
  ScopeId at = current;
  // The innermost block that knows the name wins. For `{ let x; { var x; } }` the inner block
  // finds nothing, the outer one finds the `let`, and the `var` takes over that symbol, with a
  // report if the flags exclude each other.
  for (uint32_t i = 0; i < intermediate; ++i, at = scope_parent_id(s, at)) {
    SymbolId found = lookup_conflicting_symbol(b, at, span, name, excludes);
    if (found.is_none()) continue;
    symbol = found;
    record_redeclaration(s, found, flags, declaration, span);
    // The target may already bind the name: in `{ var x; var x; }` the second `var` finds the
    // symbol through the hoisting map, and its binding is in the target since the first.
    if (!has_binding(s, target, name)) move_binding(s, at, target, found);
    break;
  }
  if (symbol.is_none()) symbol = declare_symbol(b, target, span, name, flags, excludes, declaration);
  // Every block in between now knows the name as this symbol.
  const HashedName& stored = symbol_name(s, symbol);
  // The map borrows the text of its keys, hence the name held by the symbol tables rather than the
  // caller's.
  at = current;
  for (uint32_t i = 0; i < intermediate; ++i, at = scope_parent_id(s, at))
    remember_hoisted(b, at, stored, symbol);
  return symbol;
}

void hoist_block_function(BinderState& b, ScopeId current, SymbolId symbol) {
  Scoping& s = b.scoping;
  ScopeId target = scope_parent_id(s, current);
  while (target.is_some() && !has_any(scope_flags(s, target), ScopeFlags::VarScopeMask)) target = scope_parent_id(s, target);
  ZEQ_ASSERT(target.is_some(), "the root scope receives every hoisted function");
  const HashedName& name = symbol_name(s, symbol);
  // A name the var scope already binds keeps its symbol there, and the function stays bound in its
  // block alone.
  if (has_binding(s, target, name)) return;
  move_binding(s, current, target, symbol);
  // With the binding now in `target`, this entry lets a later declaration of the name in the block
  // still find the function's symbol.
  remember_hoisted(b, current, name, symbol);
}

}  // namespace zeq
