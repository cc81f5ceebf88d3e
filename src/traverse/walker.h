// A pre-order walk over the whole syntax tree in declared field order, generated from the node
// tables. It keeps the ancestry and the current, hoist and block scopes, and offers two hooks:
//   void enter_expression(Expression& slot, WalkContext& ctx)  before an expression's children;
//                                         it may overwrite the slot, and the walk then goes on
//                                         with the new node (the old one's children are skipped)
//   void exit_program(Program& program, WalkContext& ctx)       after the body has been walked
#pragma once

#include <cstdint>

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

struct SavedScopes {
  ScopeId current, hoist, block;
};

template <typename Hooks>
struct Walker {
  Hooks& hooks;
  WalkContext& ctx;
  Class* pending_class = nullptr;  // the class whose scope starts at kClassScopeField

  template <typename T>
  void visit_node(T& node) {
    walk_node(node);
  }

  template <typename E>
  void visit_slot(E& slot) {
    if constexpr (std::is_same_v<E, Expression>) {
      walk_expression(slot);
    } else {
      // Wider enums repeat the expression tags: those go through walk_expression too.
      if (fits_slot<Expression>(slot)) {
        Expression e(Expression::Tag(uint8_t(slot.tag)), slot.node);
        walk_expression(e);
        ZEQ_ASSERT(fits_slot<Expression>(E(typename E::Tag(uint8_t(e.tag)), e.node)),
                   "replacement does not fit the slot");
        slot.tag = typename E::Tag(uint8_t(e.tag));
        slot.node = e.node;
        return;
      }
      dispatch(slot, [&](auto& n) { walk_node(n); });
    }
  }

  void walk_expression(Expression& slot) {
    hooks.enter_expression(slot, ctx);
    dispatch(slot, [&](auto& n) { walk_node(n); });
  }

  void enter_field(uint16_t tag) {
    ctx.ancestry.last().tag = tag;
    if (tag == kClassScopeField && pending_class != nullptr &&
        ctx.ancestry.last().node == static_cast<void*>(pending_class)) {
      enter_scope(pending_class->scope_id, ScopeChange::Current);
      pending_class = nullptr;
    }
  }

  void enter_scope(ScopeId id, ScopeChange change) {
    ZEQ_ASSERT(id.is_some(), "scope id cell was never filled");
    ctx.current_scope_id = id;
    if (change == ScopeChange::All) ctx.hoist_scope_id = id;
    if (change == ScopeChange::All || change == ScopeChange::CurrentAndBlock) ctx.block_scope_id = id;
  }

  template <typename T>
  void walk_node(T& node) {
    constexpr NodeKind kind = node_kind_of<T>;
    if constexpr (child_field_count(kind) == 0) {
      return;  // leaves have nothing to walk
    } else {
      SavedScopes saved{ctx.current_scope_id, ctx.hoist_scope_id, ctx.block_scope_id};
      constexpr ScopeChange change = scope_change(kind);
      Class* outer_pending = pending_class;
      if constexpr (kind == NodeKind::Class) {
        pending_class = &node;
      } else if constexpr (change != ScopeChange::None) {
        enter_scope(node.scope_id, change);
      }
      ctx.ancestry.push(AncestorEntry{first_child_field(kind), &node});
      visit_children(node, *this);
      ctx.ancestry.pop();
      pending_class = outer_pending;
      ctx.current_scope_id = saved.current;
      ctx.hoist_scope_id = saved.hoist;
      ctx.block_scope_id = saved.block;
    }
  }
};

}  // namespace walk_detail

// Walks the program: its scope applies to the whole body; exit_program runs at the end.
template <typename Hooks>
void walk_program(Hooks& hooks, Program& program, WalkContext& ctx) {
  walk_detail::Walker<Hooks> walker{hooks, ctx};
  walker.walk_node(program);
  hooks.exit_program(program, ctx);
}

}  // namespace zeq
