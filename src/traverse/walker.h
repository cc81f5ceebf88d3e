// A pre-order walk over the whole syntax tree in declared field order, generated from the node
// tables. It keeps the ancestry and the current, hoist and block scopes, and offers two hooks:
//   void enter_expression(Expression& slot, WalkContext& ctx)  before an expression's children;
//                                         it may overwrite the slot, and the walk then goes on
//                                         with the new node (the old one's children are skipped)
//   void exit_program(Program& program, WalkContext& ctx)       after the body has been walked
// The enter hook runs for every expression, unless the hooks name the tags it acts on (see
// kHookTags below); either way it should be an inline tag test.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "ast/ast.h"
#include "ast/visit.h"
#include "base/fatal.h"
#include "traverse/walk_context.h"

namespace zeq {

namespace walk_detail {

enum class ScopeChange : uint8_t { None, Current, CurrentAndBlock, All };

constexpr ScopeChange scope_change(NodeKind kind) {
  switch (kind) {
    case NodeKind::Program:
    case NodeKind::Function:
    case NodeKind::ArrowFunctionExpression:
    case NodeKind::StaticBlock:
    case NodeKind::TSAmbientModuleDeclaration:
    case NodeKind::TSNamespaceDeclaration:
    case NodeKind::TSGlobalAugmentation:
      return ScopeChange::All;
    case NodeKind::BlockStatement:
      return ScopeChange::CurrentAndBlock;
    case NodeKind::CatchClause:
    case NodeKind::ForStatement:
    case NodeKind::ForInStatement:
    case NodeKind::ForOfStatement:
    case NodeKind::SwitchStatement:
    case NodeKind::Class:
    case NodeKind::TSInterfaceDeclaration:
    case NodeKind::TSTypeAliasDeclaration:
    case NodeKind::TSEnumBody:
    case NodeKind::TSFunctionType:
    case NodeKind::TSConstructorType:
    case NodeKind::TSConditionalType:
    case NodeKind::TSMappedType:
    case NodeKind::TSMethodSignature:
    case NodeKind::TSCallSignatureDeclaration:
    case NodeKind::TSConstructSignatureDeclaration:
      return ScopeChange::Current;
    default:
      return ScopeChange::None;
  }
}

// The class scope starts after the decorators and the id.
inline constexpr uint16_t kClassScopeField = uint16_t(first_child_field(NodeKind::Class) + 2);

// Tags of `E` that hold an expression (the same node type under the same tag).
template <typename E>
inline constexpr std::array<bool, 256> kExpressionTags = [] {
  std::array<bool, 256> t{};
  for (size_t i = 0; i < 255; ++i) t[i] = fits_slot<Expression>(E(typename E::Tag(uint8_t(i)), nullptr));
  return t;
}();

template <typename E>
inline constexpr bool kHasExpressionTags = [] {
  for (bool b : kExpressionTags<E>) if (b) return true;
  return false;
}();

// Tags of `E` whose node has children to walk; leaves need no dispatch.
template <typename E>
inline constexpr std::array<bool, 256> kSlotWalks = [] {
  std::array<bool, 256> t{};
  for (size_t i = 0; i < 255; ++i) {
    uint8_t k = SlotInfo<E>::kinds[i];
    t[i] = k != 0xFF && child_field_count(NodeKind(k)) > 0;
  }
  return t;
}();

// Whether a node type, enum or inline union can lead the walk anywhere: nodes with child fields,
// enums with such a node or with an expression tag (the enter hook sees every expression).
template <typename T>
inline constexpr bool kNodeWalks = child_field_count(node_kind_of<T>) > 0;

template <typename E>
inline constexpr bool kEnumWalks = [] {
  for (size_t i = 0; i < 256; ++i)
    if (kSlotWalks<E>[i] || kExpressionTags<E>[i]) return true;
  return false;
}();

template <typename U>
inline constexpr bool kUnionWalks = false;
#define UNION_BEGIN(Name) \
  template <>             \
  inline constexpr bool kUnionWalks<Name> = false
#define UNION_MEMBER(Name, Variant, Type, member, tag) || kNodeWalks<Type>
#define UNION_END(Name) ;
#include "ast/nodes.def"

template <typename Hooks, typename T>
void walk_node(Hooks& hooks, T& node, WalkContext& ctx);
template <typename Hooks>
void walk_expression_node(Hooks& hooks, Expression& slot, WalkContext& ctx);
template <typename Hooks, typename E>
void walk_slot_node(Hooks& hooks, E& slot, WalkContext& ctx);

[[gnu::always_inline]] inline void push_ancestor(WalkContext& ctx, uint16_t tag, void* node) {
  Stack<AncestorEntry>& a = ctx.ancestry;
  if (a.top == a.end) [[unlikely]] grow_ancestry(ctx);
  a.top->tag = tag;
  a.top->node = node;
  ++a.top;
}

[[gnu::always_inline]] inline void pop_ancestor(WalkContext& ctx) { --ctx.ancestry.top; }

// Retags the current ancestor: one store.
[[gnu::always_inline]] inline void set_ancestor_field(WalkContext& ctx, uint16_t tag) { ctx.ancestry.top[-1].tag = tag; }

// Expression tags the enter hook acts on. A hook may declare them with
//   static constexpr bool enters_expression(uint8_t tag)
// (false meaning that it leaves such a slot alone), which spares every other slot the call.
template <typename Hooks>
inline constexpr std::array<bool, 256> kHookTags = [] {
  std::array<bool, 256> t{};
  for (size_t i = 0; i < 255; ++i) {
    if (SlotInfo<Expression>::kinds[i] == 0xFF) continue;
    if constexpr (requires { Hooks::enters_expression(uint8_t(0)); }) {
      t[i] = Hooks::enters_expression(uint8_t(i));
    } else {
      t[i] = true;
    }
  }
  return t;
}();

template <typename Hooks>
[[gnu::always_inline]] inline void walk_expression(Hooks& hooks, Expression& slot, WalkContext& ctx) {
  if (kHookTags<Hooks>[uint8_t(slot.tag)]) hooks.enter_expression(slot, ctx);
  if (kSlotWalks<Expression>[uint8_t(slot.tag)]) walk_expression_node(hooks, slot, ctx);
}

// The hook on an expression held by a wider slot, through an expression slot of its own.
template <typename Hooks, typename E>
[[gnu::noinline]] void enter_wide_expression(Hooks& hooks, E& slot, WalkContext& ctx) {
  Expression e(Expression::Tag(uint8_t(slot.tag)), slot.node);
  hooks.enter_expression(e, ctx);
  ZEQ_ASSERT(kExpressionTags<E>[uint8_t(e.tag)], "replacement does not fit the slot");
  slot.tag = typename E::Tag(uint8_t(e.tag));
  slot.node = e.node;
}

// A slot of any enum. Its expression tags hold the same node types as in `Expression`, so after
// the hook the slot's own dispatch walks them.
template <typename Hooks, typename E>
[[gnu::always_inline]] inline void walk_slot(Hooks& hooks, E& slot, WalkContext& ctx) {
  if constexpr (std::is_same_v<E, Expression>) {
    walk_expression(hooks, slot, ctx);
  } else {
    if constexpr (kHasExpressionTags<E>) {
      if (kExpressionTags<E>[uint8_t(slot.tag)] && kHookTags<Hooks>[uint8_t(slot.tag)])
        enter_wide_expression(hooks, slot, ctx);
    }
    if (kSlotWalks<E>[uint8_t(slot.tag)]) walk_slot_node(hooks, slot, ctx);
  }
}

template <typename Hooks>
struct UnionVisit {
  Hooks& hooks;
  WalkContext& ctx;
  template <typename T>
  void visit_node(T& child) {
    walk_node(hooks, child, ctx);
  }
};

template <typename Hooks, typename U>
inline void walk_union(Hooks& hooks, U& u, WalkContext& ctx) {
  visit_union(u, UnionVisit<Hooks>{hooks, ctx});
}

// A class enters its scope at the field after the decorators and the id.
template <typename T>
[[gnu::always_inline]] inline void before_field([[maybe_unused]] T& node, [[maybe_unused]] WalkContext& ctx,
                                                [[maybe_unused]] uint16_t tag) {
  if constexpr (std::is_same_v<T, Class>) {
    if (tag == kClassScopeField) {
      ZEQ_ASSERT(node.scope_id.is_some(), "scope id cell was never filled");
      ctx.current_scope_id = node.scope_id;
    }
  }
}

#include "traverse/generated/walk_fields.h"

template <typename Hooks, typename T>
inline void walk_node(Hooks& hooks, T& node, WalkContext& ctx) {
  constexpr NodeKind kind = node_kind_of<T>;
  if constexpr (child_field_count(kind) == 0) {
    return;  // leaves have nothing to walk
  } else if constexpr (kind == NodeKind::Class) {
    ScopeId saved = ctx.current_scope_id;
    push_ancestor(ctx, first_child_field(kind), &node);
    walk_fields(hooks, node, ctx);
    pop_ancestor(ctx);
    ctx.current_scope_id = saved;
  } else {
    constexpr ScopeChange change = scope_change(kind);
    [[maybe_unused]] ScopeId saved_current, saved_hoist, saved_block;
    if constexpr (change != ScopeChange::None) {
      ZEQ_ASSERT(node.scope_id.is_some(), "scope id cell was never filled");
      saved_current = ctx.current_scope_id;
      ctx.current_scope_id = node.scope_id;
      if constexpr (change == ScopeChange::All) {
        saved_hoist = ctx.hoist_scope_id;
        ctx.hoist_scope_id = node.scope_id;
      }
      if constexpr (change == ScopeChange::All || change == ScopeChange::CurrentAndBlock) {
        saved_block = ctx.block_scope_id;
        ctx.block_scope_id = node.scope_id;
      }
    }
    push_ancestor(ctx, first_child_field(kind), &node);
    walk_fields(hooks, node, ctx);
    pop_ancestor(ctx);
    if constexpr (change != ScopeChange::None) {
      ctx.current_scope_id = saved_current;
      if constexpr (change == ScopeChange::All) ctx.hoist_scope_id = saved_hoist;
      if constexpr (change == ScopeChange::All || change == ScopeChange::CurrentAndBlock) ctx.block_scope_id = saved_block;
    }
  }
}

// The dispatch routines: one per enum, out of line (the recursion goes through them).
template <typename Hooks>
[[gnu::noinline]] void walk_expression_node(Hooks& hooks, Expression& slot, WalkContext& ctx) {
  dispatch(slot, [&](auto& n) { walk_node(hooks, n, ctx); });
}

template <typename Hooks, typename E>
[[gnu::noinline]] void walk_slot_node(Hooks& hooks, E& slot, WalkContext& ctx) {
  dispatch(slot, [&](auto& n) { walk_node(hooks, n, ctx); });
}

}  // namespace walk_detail

// Walks the program: its scope applies to the whole body; exit_program runs at the end.
template <typename Hooks>
void walk_program(Hooks& hooks, Program& program, WalkContext& ctx) {
  walk_detail::walk_node(hooks, program, ctx);
  hooks.exit_program(program, ctx);
}

}  // namespace zeq
