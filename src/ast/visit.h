// The child visit of every node, generated from nodes.def: `visit_children(node, visitor)` visits
// the node's child fields in declared order. The visitor provides
//   visit_node(T& child)        for a child node held inline or boxed, or an element of a list
//                               of inline nodes (also the active member of an inline union);
//   visit_slot(E& slot)         optional: for a present slot (absent optional slots and list holes
//                               are skipped). Without it the slot's node goes to visit_node;
//   enter_field(uint16_t tag)   optional: called before each child field, present or not, with
//                               the field's number (see kFirstChildField in ast.h).
// A const node gives const children. Nothing here recurses: the visitor decides whether to go on
// with `visit_children(child, *this)`.
#pragma once

#include <cstdint>
#include <type_traits>

#include "ast/ast.h"

namespace zeq {

namespace visit_detail {

template <typename V>
inline void enter_field(V& v, uint16_t tag) {
  if constexpr (requires { v.enter_field(tag); }) v.enter_field(tag);
}

template <typename V, typename E>
inline void slot(V& v, E& s) {
  if constexpr (requires { v.visit_slot(s); }) {
    v.visit_slot(s);
  } else {
    dispatch(s, [&](auto& node) {
      if constexpr (std::is_const_v<E>) {
        v.visit_node(std::as_const(node));
      } else {
        v.visit_node(node);
      }
    });
  }
}

}  // namespace visit_detail

// The active member of an inline tagged union.
#define UNION_BEGIN(Name)                                   \
  template <typename U, typename V>                         \
    requires std::is_same_v<std::remove_const_t<U>, Name>   \
  inline void visit_union(U& u, V&& v) {                    \
    switch (uint8_t(u.tag)) {
#define UNION_MEMBER(Name, Variant, Type, member, tag_value) \
  case tag_value:                                            \
    v.visit_node(u.member);                                  \
    return;
#define UNION_END(Name)                              \
  default:                                           \
    fatal("union without a member: " #Name);         \
    }                                                \
    }
#include "ast/nodes.def"

// Calls `f(node)` with a node known only by its kind and address (an ancestry entry, say).
template <typename F>
inline decltype(auto) dispatch_node(NodeKind kind, void* node, F&& f) {
  switch (kind) {
#define NODE_BEGIN(Name, k) \
  case NodeKind::Name:      \
    return f(*static_cast<Name*>(node));
#include "ast/nodes.def"
  }
  fatal("node kind out of range");
}

#define NODE_BEGIN(Name, kind)                                          \
  template <typename N, typename V>                                     \
    requires std::is_same_v<std::remove_const_t<N>, Name>               \
  inline void visit_children([[maybe_unused]] N& n, [[maybe_unused]] V&& v) { \
    [[maybe_unused]] uint16_t field_tag = kFirstChildField[kind];
#define NODE_END(Name) }
#define INLINE(Type, field)                         \
  visit_detail::enter_field(v, field_tag++);        \
  v.visit_node(n.field);
#define OPT_INLINE(Type, field)                     \
  visit_detail::enter_field(v, field_tag++);        \
  if (n.field) v.visit_node(*n.field);
#define BOX(Type, field)                            \
  visit_detail::enter_field(v, field_tag++);        \
  v.visit_node(*n.field);
#define OPT_BOX(Type, field)                        \
  visit_detail::enter_field(v, field_tag++);        \
  if (n.field) v.visit_node(*n.field);
#define SLOT(Enum, field)                           \
  visit_detail::enter_field(v, field_tag++);        \
  visit_detail::slot(v, n.field);
#define OPT_SLOT(Enum, field)                       \
  visit_detail::enter_field(v, field_tag++);        \
  if (n.field.is_present()) visit_detail::slot(v, n.field);
#define LIST(Type, field)                           \
  visit_detail::enter_field(v, field_tag++);        \
  for (auto& child : n.field) v.visit_node(child);
#define SLOT_LIST(Enum, field)                      \
  visit_detail::enter_field(v, field_tag++);        \
  for (auto& child : n.field) visit_detail::slot(v, child);
#define HOLEY_SLOT_LIST(Enum, field)                \
  visit_detail::enter_field(v, field_tag++);        \
  for (auto& child : n.field)                       \
    if (child.is_present()) visit_detail::slot(v, child);
#define OPT_SLOT_LIST(Enum, field)                  \
  visit_detail::enter_field(v, field_tag++);        \
  if (n.field)                                      \
    for (auto& child : *n.field) visit_detail::slot(v, child);
#define UNION(Type, field)                          \
  visit_detail::enter_field(v, field_tag++);        \
  visit_union(n.field, v);
#define OPT_UNION(Type, field)                      \
  visit_detail::enter_field(v, field_tag++);        \
  if (n.field) visit_union(*n.field, v);
#define OPT_FOREIGN(Type, field) visit_detail::enter_field(v, field_tag++);
#include "ast/nodes.def"

}  // namespace zeq
