// The syntax tree of JavaScript, JSX and TypeScript, generated from the tables in nodes.def
// (nodes and their fields), slots.def (enum slots) and kinds.def (operators and kinds).
//
// Every node is a plain record in the call's arena: `Span span`, `NodeId node_id`, then its
// fields in declared order. An enum slot is a one-byte tag and the address of the boxed node;
// tag 255 is an absent optional slot or a hole in a list. Nothing here has a destructor.
//
// Working with slots:
//   Expression e = Expression::from(call);        // the tag of the one variant holding the type
//   Statement s(Statement::FunctionDeclaration, f); // explicit tag where several variants hold it
//   if (e.tag == Expression::CallExpression) e.as<CallExpression>()->callee ...
//   Argument a = e;                               // a narrower slot widens for free
//   if (fits_slot<Expression>(a)) narrow_slot<Expression>(a) ...
//   dispatch(e, [](auto& node) { ... });          // the node, typed by its tag
//   e.kind(), e.span(), get_node_id_cell(e)
// Records: designated initialisers in field order, e.g. `IfStatement{.span = s, .test = t}`;
// builders.h moves them into the arena. visit.h visits children in declared order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "allocator/arena.h"
#include "allocator/arena_str.h"
#include "allocator/arena_vec.h"
#include "ast/comment.h"
#include "ast/ids.h"
#include "base/fatal.h"
#include "span/span.h"
#include "str/ident_hasher.h"

namespace zeq {

// The pattern tree of the regular-expression validator (only present when patterns are validated).
struct Pattern;

// ---------------------------------------------------------------- node types and NodeKind

#define NODE_BEGIN(Name, kind) struct Name;
#include "ast/nodes.def"

// The kind of a node as semantic analysis and the walker record it.
enum class NodeKind : uint8_t {
#define NODE_BEGIN(Name, kind) Name = kind,
#include "ast/nodes.def"
};

inline constexpr uint32_t kNodeKindCount = 192;

template <typename T>
struct NodeTraits {
  static constexpr bool kIsNode = false;
};
#define NODE_BEGIN(Name, k)                                \
  template <>                                              \
  struct NodeTraits<Name> {                                \
    static constexpr bool kIsNode = true;                  \
    static constexpr NodeKind kind = NodeKind::Name;       \
    static constexpr std::string_view name = #Name;        \
  };
#include "ast/nodes.def"

template <typename T>
concept AstNode = NodeTraits<std::remove_const_t<T>>::kIsNode;

template <typename T>
inline constexpr NodeKind node_kind_of = NodeTraits<std::remove_const_t<T>>::kind;

std::string_view node_kind_name(NodeKind kind);

// Tags of the inline tagged unions (ModuleExportName, AttributeKey), reachable through the union
// type itself (`ModuleExportName::StringLiteral`).
#define UNION_BEGIN(Name) \
  struct Name##Tags {     \
    enum Tag : uint8_t {
#define UNION_MEMBER(Name, Variant, Type, member, tag_value) Variant = tag_value,
#define UNION_END(Name) \
  }                     \
  ;                     \
  };
#include "ast/nodes.def"

// ---------------------------------------------------------------- byte enums

#define BYTE_ENUM_BEGIN(Enum, fault) enum class Enum : uint8_t {
#define ENUM_VALUE(Enum, Variant, value, text) Variant = value,
#define ENUM_ABSENT(Enum, Variant, value) Variant = value,
#define BYTE_ENUM_END(Enum) \
  }                         \
  ;
#include "ast/kinds.def"

// Display text of a value ("===", "typeof", "await using", ...); a value outside the enum is a
// fatal fault ("Binary Operator: 22").
#define BYTE_ENUM_BEGIN(Enum, fault) std::string_view enum_text(Enum value);
#include "ast/kinds.def"

// Whether a byte is one of the enum's variants (the absent value is not).
#define BYTE_ENUM_BEGIN(Enum, fault) bool is_valid_enum_value(Enum value);
#include "ast/kinds.def"

// The flags of a regular-expression literal: one bit per letter.
struct RegExpFlags {
  static constexpr uint8_t G = 1;
  static constexpr uint8_t I = 2;
  static constexpr uint8_t M = 4;
  static constexpr uint8_t S = 8;
  static constexpr uint8_t U = 16;
  static constexpr uint8_t Y = 32;
  static constexpr uint8_t D = 64;
  static constexpr uint8_t V = 128;

  uint8_t bits = 0;

  constexpr bool contains(uint8_t flag) const { return (bits & flag) != 0; }
  constexpr bool is_empty() const { return bits == 0; }
  constexpr void insert(uint8_t flag) { bits = uint8_t(bits | flag); }
  friend constexpr bool operator==(RegExpFlags, RegExpFlags) = default;
};

// ---------------------------------------------------------------- enum slots

template <typename E>
struct SlotInfo {
  static constexpr bool kIsSlot = false;
};

template <typename E>
concept SlotEnum = SlotInfo<std::remove_const_t<E>>::kIsSlot;

// Every tag of `Narrow` names the same node type in `Wide`: a narrow slot is a valid wide slot
// as it stands.
template <typename Narrow, typename Wide>
constexpr bool slot_widens() {
  if constexpr (!SlotInfo<Narrow>::kIsSlot || !SlotInfo<Wide>::kIsSlot) {
    return false;
  } else {
    for (size_t t = 0; t < 256; ++t) {
      uint8_t k = SlotInfo<Narrow>::kinds[t];
      if (k != 0xFF && k != SlotInfo<Wide>::kinds[t]) return false;
    }
    return true;
  }
}

// The only tag of `E` whose variant holds a `T`; -1 when none does, -2 when several do (a
// class or function under both an expression and a declaration tag, two kinds of string name).
template <typename E, typename T>
constexpr int unique_slot_tag() {
  int found = -1;
  for (size_t t = 0; t < 255; ++t) {
    if (SlotInfo<E>::kinds[t] != uint8_t(node_kind_of<T>)) continue;
    if (found >= 0) return -2;
    found = int(t);
  }
  return found;
}

#define ZEQ_SLOT_MEMBERS(E)                                                             \
  Tag tag = Tag(255);                                                                   \
  void* node = nullptr;                                                                 \
                                                                                        \
  static constexpr uint8_t kAbsent = 255;                                               \
  constexpr E() = default;                                                              \
  constexpr E(Tag t, void* n) : tag(t), node(n) {}                                      \
  /* A slot of an enum whose variants this enum repeats converts for free. */           \
  template <typename N>                                                                 \
    requires(!std::is_same_v<N, E> && slot_widens<N, E>())                              \
  constexpr E(N narrow) : tag(Tag(uint8_t(narrow.tag))), node(narrow.node) {}           \
  static constexpr E absent() { return E(); }                                           \
  constexpr bool is_absent() const { return uint8_t(tag) == kAbsent; }                  \
  constexpr bool is_present() const { return uint8_t(tag) != kAbsent; }                 \
  constexpr explicit operator bool() const { return is_present(); }                     \
  /* Whether the slot holds a node of type T (under any of its tags). */                \
  template <typename T>                                                                 \
  bool is() const;                                                                      \
  /* The node, which must be a T. */                                                    \
  template <typename T>                                                                 \
  T* as() const;                                                                        \
  /* A slot of the one variant that holds a T. */                                       \
  template <typename T>                                                                 \
  static E from(T* n);                                                                  \
  NodeKind kind() const;                                                                \
  Span span() const { return *static_cast<const Span*>(node); }

#define SLOT_BEGIN(E) \
  struct E {          \
    enum Tag : uint8_t {
#define VARIANT(E, Variant, NodeType, tag) Variant = tag,
#define SLOT_END(E) \
  }                 \
  ;                 \
  ZEQ_SLOT_MEMBERS(E)};
#include "ast/slots.def"
#undef ZEQ_SLOT_MEMBERS

// Defined nowhere on purpose: a tag given twice makes the table below fail to compile.
void slot_tag_defined_twice();

#define SLOT_BEGIN(E)                                                    \
  template <>                                                            \
  struct SlotInfo<E> {                                                   \
    static constexpr bool kIsSlot = true;                                \
    static constexpr std::string_view name = #E;                         \
    /* NodeKind of the node type behind each tag; 0xFF for no variant */ \
    static constexpr std::array<uint8_t, 256> kinds = [] {               \
      std::array<uint8_t, 256> t{};                                      \
      for (auto& k : t) k = 0xFF;
#define VARIANT(E, Variant, NodeType, tag)            \
  if (t[tag] != 0xFF) slot_tag_defined_twice();       \
  t[tag] = uint8_t(NodeKind::NodeType);
#define SLOT_END(E) \
  return t;         \
  }                 \
  ();               \
  }                 \
  ;
#include "ast/slots.def"

#define SLOT_BEGIN(E)                                                                     \
  template <typename T>                                                                   \
  inline bool E::is() const {                                                             \
    return SlotInfo<E>::kinds[uint8_t(tag)] == uint8_t(node_kind_of<T>);                  \
  }                                                                                       \
  template <typename T>                                                                   \
  inline T* E::as() const {                                                               \
    ZEQ_ASSERT(is<T>(), "slot holds another node type");                                  \
    return static_cast<T*>(node);                                                         \
  }                                                                                       \
  template <typename T>                                                                   \
  inline E E::from(T* n) {                                                                \
    constexpr int t = unique_slot_tag<E, T>();                                            \
    static_assert(t != -1, "no variant of this slot holds that node type");               \
    static_assert(t != -2, "several variants hold that node type: give the tag");         \
    return E(Tag(t), n);                                                                  \
  }                                                                                       \
  inline NodeKind E::kind() const {                                                       \
    uint8_t k = SlotInfo<E>::kinds[uint8_t(tag)];                                         \
    ZEQ_ASSERT(k != 0xFF, "slot tag without a variant");                                  \
    return NodeKind(k);                                                                   \
  }
#include "ast/slots.def"

// Whether a wide slot's tag is one of `Narrow`'s (with the same node type).
template <typename Narrow, typename Wide>
constexpr bool fits_slot(Wide wide) {
  uint8_t k = SlotInfo<Narrow>::kinds[uint8_t(wide.tag)];
  return k != 0xFF && k == SlotInfo<Wide>::kinds[uint8_t(wide.tag)];
}

// The same slot as the narrower enum; it must fit.
template <typename Narrow, typename Wide>
Narrow narrow_slot(Wide wide) {
  ZEQ_ASSERT(fits_slot<Narrow>(wide), "slot does not fit the narrower enum");
  return Narrow(typename Narrow::Tag(uint8_t(wide.tag)), wide.node);
}

// The span of the node behind any slot: every node starts with its span.
template <SlotEnum E>
inline Span get_span(E slot) {
  return *static_cast<const Span*>(slot.node);
}

// Calls `f(node)` with the node behind the slot, typed by its tag.
#define SLOT_BEGIN(E)                           \
  template <typename F>                         \
  inline decltype(auto) dispatch(E slot, F&& f) { \
    switch (uint8_t(slot.tag)) {
#define VARIANT(E, Variant, NodeType, tag) \
  case tag:                                \
    return f(*static_cast<::zeq::NodeType*>(slot.node));
#define SLOT_END(E) \
  default:          \
    fatal("dispatch on a slot without a node: " #E); \
    }               \
    }
#include "ast/slots.def"

// ---------------------------------------------------------------- node records

#define NODE_BEGIN(Name, kind) \
  struct Name {                \
    Span span{};               \
    NodeId node_id = NodeId::from_index(0);
#define NODE_END(Name) \
  }                    \
  ;
#define CELL(IdType, field) IdType field{};
#define DATA(Type, field) Type field{};
#define OPT_ENUM(Type, field) Type field = Type::None;
#define OPT_DATA(Type, field) std::optional<Type> field{};
#define INLINE(Type, field) Type field{};
#define OPT_INLINE(Type, field) std::optional<Type> field{};
#define BOX(Type, field) Type* field = nullptr;
#define OPT_BOX(Type, field) Type* field = nullptr;
#define SLOT(Enum, field) Enum field{};
#define OPT_SLOT(Enum, field) Enum field{};
#define LIST(Type, field) ArenaVec<Type> field{};
#define SLOT_LIST(Enum, field) ArenaVec<Enum> field{};
#define HOLEY_SLOT_LIST(Enum, field) ArenaVec<Enum> field{};
#define OPT_SLOT_LIST(Enum, field) std::optional<ArenaVec<Enum>> field{};
#define UNION(Type, field) Type field{};
#define OPT_UNION(Type, field) std::optional<Type> field{};
#define OPT_FOREIGN(Type, field) const Type* field = nullptr;
// A default union holds its tag-0 member, empty; other unions are made through `of`.
#define UNION_BEGIN(Name)               \
  struct Name : Name##Tags {            \
    Name();                             \
    Tag tag = Tag(0);                   \
    union {                             \
      uint8_t unset_;
#define UNION_MEMBER(Name, Variant, Type, member, tag_value) ::zeq::Type member;
#define UNION_END(Name)          \
  }                              \
  ;                              \
  template <typename T>          \
  static Name of(const T& value); \
  template <typename T>          \
  bool is() const;               \
  template <typename T>          \
  T& as();                       \
  template <typename T>          \
  const T& as() const;           \
  Span span() const;             \
  }                              \
  ;
#include "ast/nodes.def"

#define UNION_BEGIN(Name) inline Name::Name() : unset_(0) {
#define UNION_MEMBER(Name, Variant, Type, member, tag_value) \
  if constexpr (tag_value == 0) member = ::zeq::Type{};
#define UNION_END(Name) }
#include "ast/nodes.def"

#define UNION_BEGIN(Name)                           \
  template <typename X>                             \
  inline Name Name::of(const X& value) {            \
    Name result;
#define UNION_MEMBER(Name, Variant, Type, member, tag_value) \
  if constexpr (std::is_same_v<X, ::zeq::Type>) {      \
    result.tag = Name::Variant;                        \
    result.member = value;                             \
    return result;                                     \
  } else
#define UNION_END(Name)                                                   \
  {                                                                       \
    static_assert(sizeof(X) == 0, "not a member of this union");          \
    return result;                                                        \
  }                                                                       \
  }
#include "ast/nodes.def"

#define UNION_BEGIN(Name)         \
  template <typename X>           \
  inline bool Name::is() const {
#define UNION_MEMBER(Name, Variant, Type, member, tag_value) \
  if constexpr (std::is_same_v<X, ::zeq::Type>) return this->tag == Name::Variant; else
#define UNION_END(Name) \
  return false;         \
  }
#include "ast/nodes.def"

#define UNION_BEGIN(Name)   \
  template <typename X>     \
  inline X& Name::as() {
#define UNION_MEMBER(Name, Variant, Type, member, tag_value)                        \
  if constexpr (std::is_same_v<X, ::zeq::Type>) {                             \
    ZEQ_ASSERT(this->tag == Name::Variant, "union holds another member");           \
    return member;                                                            \
  } else
#define UNION_END(Name)                                                   \
  {                                                                       \
    static_assert(sizeof(X) == 0, "not a member of this union");          \
  }                                                                       \
  }
#include "ast/nodes.def"

#define UNION_BEGIN(Name)                                           \
  template <typename X>                                             \
  inline const X& Name::as() const {                                \
    return const_cast<Name*>(this)->template as<X>();               \
  }                                                                 \
  inline Span Name::span() const {                                  \
    switch (uint8_t(tag)) {
#define UNION_MEMBER(Name, Variant, Type, member, tag_value) \
  case tag_value:                                      \
    return member.span;
#define UNION_END(Name)                        \
  default:                                     \
    fatal("union without a member: " #Name);   \
    }                                          \
    }
#include "ast/nodes.def"

// ---------------------------------------------------------------- per-kind tables

namespace ast_detail {

// How many child fields each node kind has (the fields a walk visits, present or not).
inline constexpr std::array<uint8_t, kNodeKindCount> kChildFieldCounts = [] {
  std::array<uint8_t, kNodeKindCount> counts{};
#define NODE_BEGIN(Name, kind) { uint8_t& c = counts[kind];
#define NODE_END(Name) (void)c; }
#define INLINE(Type, field) ++c;
#define OPT_INLINE(Type, field) ++c;
#define BOX(Type, field) ++c;
#define OPT_BOX(Type, field) ++c;
#define SLOT(Enum, field) ++c;
#define OPT_SLOT(Enum, field) ++c;
#define LIST(Type, field) ++c;
#define SLOT_LIST(Enum, field) ++c;
#define HOLEY_SLOT_LIST(Enum, field) ++c;
#define OPT_SLOT_LIST(Enum, field) ++c;
#define UNION(Type, field) ++c;
#define OPT_UNION(Type, field) ++c;
#define OPT_FOREIGN(Type, field) ++c;
#include "ast/nodes.def"
  return counts;
}();

inline constexpr std::array<uint8_t, kNodeKindCount> kKindDeclared = [] {
  std::array<uint8_t, kNodeKindCount> seen{};
#define NODE_BEGIN(Name, kind) ++seen[kind];
#include "ast/nodes.def"
  return seen;
}();

}  // namespace ast_detail

// Every NodeKind from 0 to 191 names exactly one node type.
static_assert([] {
  for (uint8_t n : ast_detail::kKindDeclared)
    if (n != 1) return false;
  return true;
}());

// Child fields numbered consecutively from 1 over the node kinds in NodeKind order and, within a
// node, over its child fields in declared order (0 is left for "no parent"). The walker's
// ancestry tags follow this numbering.
inline constexpr std::array<uint16_t, kNodeKindCount + 1> kFirstChildField = [] {
  std::array<uint16_t, kNodeKindCount + 1> first{};
  uint16_t next = 1;
  for (size_t k = 0; k < kNodeKindCount; ++k) {
    first[k] = next;
    next = uint16_t(next + ast_detail::kChildFieldCounts[k]);
  }
  first[kNodeKindCount] = next;
  return first;
}();

inline constexpr uint8_t child_field_count(NodeKind kind) { return ast_detail::kChildFieldCounts[uint8_t(kind)]; }
inline constexpr uint16_t first_child_field(NodeKind kind) { return kFirstChildField[uint8_t(kind)]; }

// Whether nodes of a kind carry a scope-id cell.
inline constexpr std::array<bool, kNodeKindCount> kNodeHasScope = [] {
  std::array<bool, kNodeKindCount> has{};
#define NODE_BEGIN(Name, kind) { bool& h = has[kind];
#define NODE_END(Name) (void)h; }
#define CELL(IdType, field) if constexpr (std::is_same_v<IdType, ScopeId>) h = true;
#include "ast/nodes.def"
  return has;
}();

inline constexpr bool node_has_scope(NodeKind kind) { return kNodeHasScope[uint8_t(kind)]; }

// The node-id cell of any node, reached through its address (it follows the span).
inline NodeId& node_id_cell(void* node) {
  return *reinterpret_cast<NodeId*>(static_cast<char*>(node) + sizeof(Span));
}
template <SlotEnum E>
inline NodeId& get_node_id_cell(E slot) {
  return node_id_cell(slot.node);
}

// ---------------------------------------------------------------- layout checks

#define NODE_BEGIN(Name, kind)                                                          \
  static_assert(std::is_trivially_destructible_v<Name>, #Name " must be trivially destructible"); \
  static_assert(std::is_trivially_copyable_v<Name>, #Name " must be trivially copyable");        \
  static_assert(std::is_standard_layout_v<Name>, #Name " must be standard layout");              \
  static_assert(offsetof(Name, span) == 0 && offsetof(Name, node_id) == sizeof(Span),           \
                #Name " must start with its span and node id");
#define UNION_BEGIN(Name) \
  static_assert(std::is_trivially_destructible_v<Name> && std::is_trivially_copyable_v<Name>);
#include "ast/nodes.def"

#define SLOT_BEGIN(E)                                                                     \
  static_assert(std::is_trivially_destructible_v<E> && std::is_trivially_copyable_v<E>); \
  static_assert(sizeof(E) == 2 * sizeof(void*));
#include "ast/slots.def"

// ---------------------------------------------------------------- explicit remappings

// An expression as a simple assignment target: IdentifierReference 7 -> 0, TSAsExpression
// 35 -> 1, TSSatisfiesExpression 36 -> 2, TSNonNullExpression 38 -> 3, TSTypeAssertion 37 -> 4,
// member expressions keep 48 to 50. Anything else is not a simple target.
std::optional<SimpleTarget> simple_target_from_expression(Expression expression);
Expression expression_from_simple_target(SimpleTarget target);

// An expression as the element of a ChainExpression: CallExpression 14 -> 0,
// TSNonNullExpression 38 -> 1, member expressions keep 48 to 50.
std::optional<ChainElement> chain_element_from_expression(Expression expression);
Expression expression_from_chain_element(ChainElement element);

}  // namespace zeq
