// The child fields of every node type in declared order, generated from nodes.def:
// `walk_fields(hooks, node, ctx)` walks them with the ancestor entry of `node` already pushed.
// Each walked field first retags the entry (the first field's tag is the pushed one); fields whose
// type has nothing to walk are passed over without a store. The walker (walker.h) supplies
//   walk_node(hooks, child, ctx)   for a node held inline, boxed or in a list
//   walk_slot(hooks, slot, ctx)    for a present enum slot
//   before_field(node, ctx, tag)   called at every field position (the class scope starts there)
// and includes this file inside namespace zeq::walk_detail.
#pragma once

// A list of slots: the next element's node is fetched while the current one is walked.
template <bool kHoles, typename Hooks, typename E>
[[gnu::always_inline]] inline void walk_slot_list(Hooks& hooks, ArenaVec<E>& list, WalkContext& ctx) {
  E* p = list.begin();
  E* end = list.end();
  for (; p != end; ++p) {
    if (p + 1 != end) __builtin_prefetch(p[1].node);
    if constexpr (kHoles) {
      if (p->is_absent()) continue;
    }
    walk_slot(hooks, *p, ctx);
  }
}

#define NODE_BEGIN(Name, kind)                                                          \
  template <typename Hooks>                                                             \
  inline void walk_fields([[maybe_unused]] Hooks& hooks, [[maybe_unused]] Name& n,      \
                          [[maybe_unused]] WalkContext& ctx) {                          \
    [[maybe_unused]] uint16_t field_tag = kFirstChildField[kind];                       \
    [[maybe_unused]] uint16_t field_index = 0;
#define NODE_END(Name) }

#define ZEQ_FIELD(walkable, ...)                                               \
  {                                                                            \
    [[maybe_unused]] constexpr bool field_walkable = walkable;                 \
    before_field(n, ctx, field_tag);                                           \
    if constexpr (field_walkable) {                                            \
      if (field_index != 0) set_ancestor_field(ctx, field_tag);                \
      __VA_ARGS__;                                                             \
    }                                                                          \
    ++field_tag;                                                               \
    ++field_index;                                                             \
  }

#define INLINE(Type, field) ZEQ_FIELD(kNodeWalks<Type>, walk_node(hooks, n.field, ctx))
#define OPT_INLINE(Type, field) ZEQ_FIELD(kNodeWalks<Type>, if (n.field) walk_node(hooks, *n.field, ctx))
#define BOX(Type, field) ZEQ_FIELD(kNodeWalks<Type>, walk_node(hooks, *n.field, ctx))
#define OPT_BOX(Type, field) ZEQ_FIELD(kNodeWalks<Type>, if (n.field) walk_node(hooks, *n.field, ctx))
#define SLOT(Enum, field) ZEQ_FIELD(kEnumWalks<Enum>, walk_slot(hooks, n.field, ctx))
#define OPT_SLOT(Enum, field) ZEQ_FIELD(kEnumWalks<Enum>, if (n.field.is_present()) walk_slot(hooks, n.field, ctx))
#define LIST(Type, field) ZEQ_FIELD(kNodeWalks<Type>, for (Type& child : n.field) walk_node(hooks, child, ctx))
#define SLOT_LIST(Enum, field) ZEQ_FIELD(kEnumWalks<Enum>, walk_slot_list<false>(hooks, n.field, ctx))
#define HOLEY_SLOT_LIST(Enum, field) ZEQ_FIELD(kEnumWalks<Enum>, walk_slot_list<true>(hooks, n.field, ctx))
#define OPT_SLOT_LIST(Enum, field) ZEQ_FIELD(kEnumWalks<Enum>, if (n.field) walk_slot_list<false>(hooks, *n.field, ctx))
#define UNION(Type, field) ZEQ_FIELD(kUnionWalks<Type>, walk_union(hooks, n.field, ctx))
#define OPT_UNION(Type, field) ZEQ_FIELD(kUnionWalks<Type>, if (n.field) walk_union(hooks, *n.field, ctx))
#define OPT_FOREIGN(Type, field) ZEQ_FIELD(false, )
#include "ast/nodes.def"
#undef ZEQ_FIELD

