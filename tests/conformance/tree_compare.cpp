/*
 * Compares two syntax trees in step and reports the first difference in pre-order, with a path
 * from the root to where it lies. Tables and overloads for the node kinds are generated by
 * including the node definition list several times under different macros. The walk pops a pair of
 * nodes from an explicit stack, checks kind and slot tag, then plain values, then pairs up the
 * children and pushes them. Parentheses are removed whenever a reference is made, and with
 * `printer_rewrites` on, forms the printer deliberately changes are brought to one shape before
 * pairing. The walk's scratch lists are refilled for each node.
 */
#include "conformance/tree_compare.h"

#include <array>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ast/visit.h"

namespace zeq::conformance {
namespace {

// ---------------------------------------------------------------- field tables

inline constexpr uint16_t kFieldCount = kFirstChildField[kNodeKindCount];

// The name of every child field by its number, and whether it is a list.
struct FieldInfo {
  std::string_view name;
  bool list = false;
};

// Expands the node list at compile time into one entry per child field. The entries are addressed
// by the same global numbers that `kFirstChildField` hands out, so a field number alone is enough
// to name a step in a path.
constexpr std::array<FieldInfo, kFieldCount> kFields = [] {
  std::array<FieldInfo, kFieldCount> fields{};
// Starts counting at the node's first field number. ONE and MANY then each fill one entry and move
// on, so the declaration order has to agree with the numbering.
#define NODE_BEGIN(Name, kind) { uint16_t t = kFirstChildField[kind];
#define NODE_END(Name) (void)t; }
#define ONE(field) fields[t++] = {#field, false};
#define MANY(field) fields[t++] = {#field, true};
#define INLINE(Type, field) ONE(field)
#define OPT_INLINE(Type, field) ONE(field)
#define BOX(Type, field) ONE(field)
#define OPT_BOX(Type, field) ONE(field)
#define SLOT(Enum, field) ONE(field)
#define OPT_SLOT(Enum, field) ONE(field)
#define LIST(Type, field) MANY(field)
#define SLOT_LIST(Enum, field) MANY(field)
#define HOLEY_SLOT_LIST(Enum, field) MANY(field)
#define OPT_SLOT_LIST(Enum, field) MANY(field)
#define UNION(Type, field) ONE(field)
#define OPT_UNION(Type, field) ONE(field)
#define OPT_FOREIGN(Type, field) ONE(field)
#include "ast/nodes.def"
#undef ONE
#undef MANY
  return fields;
}();

// Where a list field keeps its elements, so that a child's address gives its index (holes
// included).
struct ListStorage {
  const void* base = nullptr;
  size_t element_size = 0;
};

// Generates one `list_storage` overload per node type. `want` is the field's position among the
// node's own child fields, counted from zero, not its global number.
#define NODE_BEGIN(Name, kind)                                          \
  [[maybe_unused]] ListStorage list_storage(const Name& n, uint16_t want) { \
    uint16_t local = 0;                                                 \
    (void)n;                                                            \
    (void)want;
#define NODE_END(Name) \
  (void)local;         \
  return {};           \
  }
// Fields that are not lists must still be counted; otherwise the lists declared after them would
// answer to the wrong number.
#define SKIP ++local;
#define VEC(field, Elem) \
  if (local++ == want) return {n.field.data(), sizeof(Elem)};
#define INLINE(Type, field) SKIP
#define OPT_INLINE(Type, field) SKIP
#define BOX(Type, field) SKIP
#define OPT_BOX(Type, field) SKIP
#define SLOT(Enum, field) SKIP
#define OPT_SLOT(Enum, field) SKIP
#define LIST(Type, field) VEC(field, Type)
#define SLOT_LIST(Enum, field) VEC(field, Enum)
#define HOLEY_SLOT_LIST(Enum, field) VEC(field, Enum)
// An absent optional list gives a null base, which `list_index` turns into -1.
#define OPT_SLOT_LIST(Enum, field) \
  if (local++ == want) return n.field ? ListStorage{n.field->data(), sizeof(Enum)} : ListStorage{};
#define UNION(Type, field) SKIP
#define OPT_UNION(Type, field) SKIP
#define OPT_FOREIGN(Type, field) SKIP
#include "ast/nodes.def"
#undef SKIP
#undef VEC

// ---------------------------------------------------------------- plain values

// Values that only say how the source spelled something.
constexpr bool is_spelling_field(std::string_view field) {
  // These are matched by field name in whatever node declares them. `0xFF` and `255` thus compare
  // by value alone.
  return field == "notation" || field == "parenthesized" || field == "source_text";
}

// Spans differ as soon as the layout does, and comment lists are not part of the compared
// structure, so both types are left out wherever they occur.
template <typename T>
constexpr bool kComparedType = !std::is_same_v<T, Span> && !std::is_same_v<T, ArenaVec<Comment>>;

// The limit counts bytes of the input before escaping, so the result can be longer than 48.
// Backslashes are doubled to keep a real newline, shown as `\n`, apart from a backslash followed
// by an n, shown as `\\n`.
std::string quoted(std::string_view text) {
  constexpr size_t kShown = 48;
  std::string out = "`";
  for (size_t i = 0; i < text.size() && i < kShown; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7F) {
      // Room for the four characters of a form like `\x1F` and the terminator.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  if (text.size() > kShown) out += "...";
  out += '`';
  return out;
}

bool same(bool a, bool b) { return a == b; }
// Comparing bits keeps 0 and -0 apart and lets a NaN equal itself when the bits agree; `==` would
// do the opposite in both cases.
bool same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
// Strings compare by content, since equal names in two trees need not share storage.
bool same(ArenaStr a, ArenaStr b) { return a.view() == b.view(); }
bool same(const HashedName& a, const HashedName& b) { return a.view() == b.view(); }
// Absent and empty are different values here: an empty string equals only another present, empty
// one.
bool same(const std::optional<ArenaStr>& a, const std::optional<ArenaStr>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || a->view() == b->view();
}
bool same(RegExpFlags a, RegExpFlags b) { return a == b; }
bool same(SourceType a, SourceType b) { return a == b; }
template <typename E>
  requires std::is_enum_v<E>
bool same(E a, E b) {
  return a == b;
}

std::string show(bool v) { return v ? "true" : "false"; }
std::string show(double v) {
  char buf[40];
  // Seventeen significant digits tell any two distinct finite doubles apart, so a reported pair
  // does not read as equal; 0.1 shows as 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
std::string show(ArenaStr v) { return quoted(v.view()); }
std::string show(const HashedName& v) { return quoted(v.view()); }
std::string show(const std::optional<ArenaStr>& v) { return v ? quoted(v->view()) : "absent"; }
std::string show(RegExpFlags v) {
  std::string out = "/";
  constexpr std::string_view kLetters = "gimsuydv";  // bit order
  // Bit i selects letter i: bits 0 and 2 give `/gm`.
  for (size_t i = 0; i < kLetters.size(); ++i)
    if (v.contains(uint8_t(1u << i))) out += kLetters[i];
  return out;
}
std::string show(SourceType v) {
  return "language " + std::to_string(int(v.language)) + ", module kind " + std::to_string(int(v.module_kind)) +
         ", variant " + std::to_string(int(v.variant));
}
template <typename E>
  requires std::is_enum_v<E>
std::string show(E v) {
  // Both `requires` tests adapt to the enum at hand: one without a `None` member or without
  // `enum_text` skips that branch and ends at its numeric value. The validity check comes first so
  // that `enum_text` is asked only about declared values.
  if constexpr (requires { E::None; }) {
    if (v == E::None) return "none";
  }
  if constexpr (requires { enum_text(v); }) {
    if (is_valid_enum_value(v)) return "`" + std::string(enum_text(v)) + "`";
  }
  return "value " + std::to_string(int(v));
}

template <typename T>
std::string value_detail(std::string_view node, std::string_view field, const T& a, const T& b) {
  return std::string(node) + "." + std::string(field) + ": " + show(a) + " vs " + show(b);
}

// With `kCompared` false, the branch is discarded at compile time, so field types that have no
// `same` or `show` overload still compile.
template <bool kCompared, typename T>
std::optional<std::string> value_difference(std::string_view node, std::string_view field, const T& a, const T& b) {
  if constexpr (kCompared) {
    if (!same(a, b)) return value_detail(node, field, a, b);
  }
  return std::nullopt;
}

template <typename E>
std::optional<std::string> hole_detail(std::string_view node, std::string_view field, const ArenaVec<E>& a,
                                       const ArenaVec<E>& b) {
  // Sizes are settled first, so the loop can index both lists with one counter.
  if (a.size() != b.size()) {
    return std::string(node) + "." + std::string(field) + ": " + std::to_string(a.size()) + " vs " +
           std::to_string(b.size()) + " entries";
  }
  // `[a, , b]` against `[a, b, ,]` has three entries on both sides and differs at index 1, hole vs
  // element.
  for (uint32_t i = 0; i < a.size(); ++i) {
    if (a[i].is_present() != b[i].is_present()) {
      return std::string(node) + "." + std::string(field) + "[" + std::to_string(i) + "]: " +
             (a[i].is_present() ? "element vs hole" : "hole vs element");
    }
  }
  return std::nullopt;
}

// The plain values of one node, and the shape facts the child visit does not show (holes, an
// empty list against an absent one).
struct PassOver {
  // Set by `pass_over_for` for one pair of nodes; the named field is then not compared for that
  // pair.
  bool computed = false;
  bool shorthand = false;
  bool skips(std::string_view field) const {
    return (computed && field == "computed") || (shorthand && field == "shorthand");
  }
};

// Generates one `data_difference` overload per node type. It tests the fields in declared order
// and returns at the first difference, so a message names a single field.
#define NODE_BEGIN(Name, kind)                                                               \
  [[maybe_unused]] std::optional<std::string> data_difference(const Name& a, const Name& b, \
                                                              const PassOver& pass_over) {  \
    [[maybe_unused]] constexpr std::string_view node = #Name;                                \
    (void)a;                                                                                 \
    (void)b;                                                                                 \
    (void)pass_over;
#define NODE_END(Name) \
  return std::nullopt; \
  }
// Two filters apply: `pass_over` at run time for this pair of nodes, and `compared` at compile
// time for the field's type and name.
#define VALUE(compared, field)                                                   \
  if (!pass_over.skips(#field))                                                  \
    if (auto d = value_difference<(compared)>(node, #field, a.field, b.field)) return d;
#define DATA(Type, field) VALUE(kComparedType<Type> && !is_spelling_field(#field), field)
#define OPT_ENUM(Type, field) VALUE(true, field)
// An optional `raw` is a source spelling and is left out. A `raw` declared through DATA is not
// covered by this and is compared, as it is for template elements.
#define OPT_DATA(Type, field) VALUE(std::string_view(#field) != "raw", field)
#define HOLEY_SLOT_LIST(Enum, field) \
  if (auto d = hole_detail(node, #field, a.field, b.field)) return d;
// Only presence is tested here. An absent list and an empty one both have no children to visit, so
// without this `import 'm'` and `import {} from 'm'` would count as equal.
#define OPT_SLOT_LIST(Enum, field)                                                        \
  if (a.field.has_value() != b.field.has_value()) {                                       \
    return std::string(node) + "." #field ": " + (a.field ? "list vs absent" : "absent vs list"); \
  }
#include "ast/nodes.def"
#undef VALUE

// ---------------------------------------------------------------- the walk

NodeRef look_through_parentheses(NodeRef r) {
  // Loops because parentheses nest: `((a))` comes out as `a`. The tag is taken from the inner slot
  // too, so the later tag check sees what stands inside the parentheses.
  for (;;) {
    if (r.kind == NodeKind::ParenthesizedExpression) {
      Expression inner = static_cast<const ParenthesizedExpression*>(r.node)->expression;
      r = {inner.node, inner.kind(), int(uint8_t(inner.tag))};
    } else if (r.kind == NodeKind::TSParenthesizedType) {
      TSType inner = static_cast<const TSParenthesizedType*>(r.node)->type_annotation;
      r = {inner.node, inner.kind(), int(uint8_t(inner.tag))};
    } else {
      return r;
    }
  }
}

// References to slots are made here, which is why the rest of the walk need not expect a
// parenthesized node.
template <SlotEnum E>
NodeRef ref_of(E slot) {
  return look_through_parentheses({slot.node, slot.kind(), int(uint8_t(slot.tag))});
}

// ---- the printer's rewrites

bool is_positive_infinity(NodeRef r) {
  // A literal too large for a double, such as `2e308`, has this value.
  return r.kind == NodeKind::NumericLiteral &&
         std::bit_cast<uint64_t>(static_cast<const NumericLiteral*>(r.node)->value) ==
             std::bit_cast<uint64_t>(std::numeric_limits<double>::infinity());
}

// `Infinity` read as an identifier (a reference, or the name of a key).
bool is_infinity_name(NodeRef r) {
  if (r.kind == NodeKind::IdentifierReference) return static_cast<const IdentifierReference*>(r.node)->name.view() == "Infinity";
  if (r.kind == NodeKind::IdentifierName) return static_cast<const IdentifierName*>(r.node)->name.view() == "Infinity";
  return false;
}

bool infinity_pair(NodeRef a, NodeRef b) {
  // At least one side has to be the numeric literal. Two names `Infinity` give false and go
  // through the ordinary comparison.
  return (is_positive_infinity(a) && (is_infinity_name(b) || is_positive_infinity(b))) ||
         (is_positive_infinity(b) && is_infinity_name(a));
}

// The key slot of a node with a `computed` flag, if it has one.
template <typename T>
std::optional<NodeRef> computed_key(const T& n) {
  // Chooses by the members the type has: a slot called `key` first, then a slot called `name`.
  // Types with neither give nullopt, and their `computed` flag is always compared.
  if constexpr (requires { n.computed; n.key.tag; }) {
    return ref_of(n.key);
  } else if constexpr (requires { n.computed; n.name.tag; }) {
    return ref_of(n.name);
  } else {
    return std::nullopt;
  }
}

// The form matters for this one name: `{ __proto__: x }` sets the prototype, while the shorthand
// `{ __proto__ }` defines an ordinary property.
bool names_proto(NodeRef key) {
  return key.kind == NodeKind::IdentifierName && static_cast<const IdentifierName*>(key.node)->name.view() == "__proto__";
}

// Decides which flags may differ between these two nodes. Without `printer_rewrites` nothing is
// passed over and the comparison is strict.
template <typename T>
PassOver pass_over_for(const T& a, const T& b, bool printer_rewrites) {
  PassOver p;
  if (!printer_rewrites) return p;
  if constexpr (std::is_same_v<T, Property> || std::is_same_v<T, BindingProperty>) {
    // `a: a` prints as `a` whatever the source wrote; only `__proto__` keeps its form.
    p.shorthand = !names_proto(ref_of(a.key)) && !names_proto(ref_of(b.key));
  }
  if constexpr (requires { a.computed; }) {
    // A key of +Infinity prints as `[Infinity]`.
    std::optional<NodeRef> ka = computed_key(a), kb = computed_key(b);
    // `{ 2e308: 1 }` and `{ [Infinity]: 1 }` differ in `computed`, but their keys form an infinity
    // pair, so the flag is ignored. With any other keys, a differing flag remains a difference.
    if (a.computed != b.computed && ka && kb) p.computed = infinity_pair(*ka, *kb);
  }
  return p;
}

// The field number that stands for the operands of a flattened logical chain in paths.
constexpr uint16_t kOperandsField = kFieldCount;

// One visited child: the field it belongs to, the node behind any parentheses, and where it is
// stored in its holder.
struct Child {
  uint16_t field;
  NodeRef ref;
  const void* at;       // the slot or the inline node inside its holder
  int64_t index = -1;   // set for flattened lists, where `at` says nothing
};

// The visitor handed to `visit_children`. It relies on `enter_field` being called before the
// children of a field, since each child is filed under the number announced last.
struct Collector {
  std::vector<Child>& out;
  uint16_t field = 0;

  void enter_field(uint16_t tag) { field = tag; }
  template <typename T>
  void visit_node(const T& node) {
    // A node held directly has no slot tag, so it gets -1, and two such nodes agree in the tag
    // check.
    out.push_back({field, look_through_parentheses({&node, node_kind_of<T>, -1}), &node});
  }
  template <typename E>
  void visit_slot(const E& slot) {
    // Keeps the address of the slot, not of the node it points to, because the list index is
    // worked out from the slot's place in the list's storage.
    out.push_back({field, ref_of(slot), &slot});
  }
};

// `(a, b), c` and `a, (b, c)` print as `a, b, c`: the expressions of nested sequences in order.
void flatten_sequence(const SequenceExpression& root, uint16_t field, std::vector<Child>& out) {
  out.clear();
  std::vector<NodeRef> pending;
  // Pushed back to front so that the first expression is popped first. For `a, (b, c)` the stack
  // yields `a`, then the inner sequence, which is replaced by `b` and `c`; the output is a, b, c
  // with indices 0, 1, 2.
  for (auto it = root.expressions.end(); it != root.expressions.begin();) pending.push_back(ref_of(*--it));
  while (!pending.empty()) {
    NodeRef r = pending.back();
    pending.pop_back();
    if (r.kind == NodeKind::SequenceExpression) {
      const auto& inner = static_cast<const SequenceExpression*>(r.node)->expressions;
      for (auto it = inner.end(); it != inner.begin();) pending.push_back(ref_of(*--it));
    } else {
      out.push_back({field, r, nullptr, int64_t(out.size())});
    }
  }
}

// `a || (b || c)` prints as `a || b || c`: the operands of a chain of one logical operator, in
// order, whichever way the chain leans.
void flatten_logical(const LogicalExpression& root, std::vector<Child>& out) {
  out.clear();
  // The right side goes in first so that the left comes off first and operands keep their source
  // order.
  std::vector<NodeRef> pending{ref_of(root.right), ref_of(root.left)};
  while (!pending.empty()) {
    NodeRef r = pending.back();
    pending.pop_back();
    if (r.kind == NodeKind::LogicalExpression) {
      const auto* inner = static_cast<const LogicalExpression*>(r.node);
      // Only the root's operator is flattened: in `a || b && c` the `&&` expression stays one
      // operand, and its own operands are compared when the walk reaches it.
      if (inner->operator_ == root.operator_) {
        pending.push_back(ref_of(inner->right));
        pending.push_back(ref_of(inner->left));
        continue;
      }
    }
    out.push_back({kOperandsField, r, nullptr, int64_t(out.size())});
  }
}

// Whether a statement ends in an `if` without `else`, looking through loop, `with` and label
// bodies and the alternates of `if`s: as an `if` consequent such a statement prints inside a
// block the source did not have, so that a following `else` stays with the outer `if`.
bool ends_in_open_if(NodeRef r) {
  for (;;) {
    switch (r.kind) {
      case NodeKind::IfStatement: {
        const auto* s = static_cast<const IfStatement*>(r.node);
        // Nothing follows the consequent, so an `else` printed next would attach to this `if`.
        if (s->alternate.is_absent()) return true;
        r = ref_of(s->alternate);
        break;
      }
      case NodeKind::ForStatement: r = ref_of(static_cast<const ForStatement*>(r.node)->body); break;
      case NodeKind::ForInStatement: r = ref_of(static_cast<const ForInStatement*>(r.node)->body); break;
      case NodeKind::ForOfStatement: r = ref_of(static_cast<const ForOfStatement*>(r.node)->body); break;
      case NodeKind::WhileStatement: r = ref_of(static_cast<const WhileStatement*>(r.node)->body); break;
      case NodeKind::WithStatement: r = ref_of(static_cast<const WithStatement*>(r.node)->body); break;
      case NodeKind::LabeledStatement: r = ref_of(static_cast<const LabeledStatement*>(r.node)->body); break;
      // A block or any other statement closes the question, since a following `else` cannot reach
      // into it.
      default: return false;
    }
  }
}

// The one statement of a block that the printer added around an `if` consequent.
std::optional<NodeRef> added_block_content(NodeRef r) {
  // All three conditions must hold: a block, exactly one statement, and that statement ending in
  // an open `if`. A block around anything else, such as `{ b; }`, is kept and shows up as a
  // difference.
  if (r.kind != NodeKind::BlockStatement) return std::nullopt;
  const auto& body = static_cast<const BlockStatement*>(r.node)->body;
  if (body.size() != 1) return std::nullopt;
  NodeRef inner = ref_of(body[0]);
  if (!ends_in_open_if(inner)) return std::nullopt;
  return inner;
}

void look_through_added_block(std::vector<Child>& ca, std::vector<Child>& cb) {
  // Depends on the declaration order of the `if` node: the consequent has to be its second child
  // field.
  const uint16_t consequent = uint16_t(kFirstChildField[uint8_t(NodeKind::IfStatement)] + 1);
  Child* x = nullptr;
  Child* y = nullptr;
  for (Child& c : ca)
    if (c.field == consequent) x = &c;
  for (Child& c : cb)
    if (c.field == consequent) y = &c;
  // A block on both sides or on neither needs no adjusting. Only a one-sided block can be the
  // printer's, and it may be on either side.
  if (x == nullptr || y == nullptr || (x->ref.kind == NodeKind::BlockStatement) == (y->ref.kind == NodeKind::BlockStatement)) return;
  Child* block = x->ref.kind == NodeKind::BlockStatement ? x : y;
  // Only the reference changes; field and address stay, so the path is the same as without the
  // block.
  if (auto inner = added_block_content(block->ref)) block->ref = *inner;
}

// Steps link upward by index, so the walk records one small entry per child pair and builds the
// text of a path only once a difference is found.
struct Step {
  uint32_t parent;  // index of the parent step; kNoStep at the root
  uint16_t field;   // 0 at the root
  int64_t index;    // list index, or -1
};
constexpr uint32_t kNoStep = UINT32_MAX;

// One unit of work on the stack. When `pending` is set, it indexes the message list and the walk
// returns before looking at `a` or `b`.
struct Item {
  NodeRef a, b;
  uint32_t step;
  int32_t pending = -1;  // >= 0: a difference found earlier, reported when reached in pre-order
};

struct Walk {
  CompareOptions options;
  // Grows for the whole walk and never shrinks, because stacked items and later steps refer to
  // entries by index.
  std::vector<Step> steps;
  std::vector<Item> stack;
  std::vector<std::string> pending;
  // Scratch lists, refilled for each node. `node` copies what it needs into stack items before
  // `run` takes the next pair, so no earlier contents are needed again.
  std::vector<Child> ca, cb;
  NodeKind root_kind = NodeKind::Program;

  std::string path(uint32_t step) const {
    std::vector<uint32_t> chain;
    // Follows the parents from the step up to the root; the loop below reads the chain backwards
    // to write the path from the root down.
    for (uint32_t s = step; s != kNoStep; s = steps[s].parent) chain.push_back(s);
    std::string out(node_kind_name(root_kind));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const Step& s = steps[*it];
      if (s.field == 0) continue;
      out += '.';
      // The operands number is one past the end of `kFields`, so it has to be handled before the
      // table is indexed.
      out += s.field == kOperandsField ? std::string_view("operands") : kFields[s.field].name;
      if (s.index >= 0) out += "[" + std::to_string(s.index) + "]";
    }
    return out;
  }

  TreeDifference difference(uint32_t step, std::string detail) const { return {path(step), std::move(detail)}; }

  template <typename T>
  void collect(const T& a, const T& b);
  template <typename T>
  std::optional<TreeDifference> node(const T& a, const T& b, uint32_t step);
  std::optional<TreeDifference> run(NodeRef a, NodeRef b);
};

// Divides the distance from the start of the storage by the element size: 32 bytes in with 16-byte
// elements is index 2. Holes occupy elements too, so they count. Without storage or address the
// answer is -1.
int64_t list_index(const ListStorage& storage, const void* at) {
  if (storage.base == nullptr || storage.element_size == 0 || at == nullptr) return -1;
  auto offset = static_cast<const char*>(at) - static_cast<const char*>(storage.base);
  return int64_t(offset) / int64_t(storage.element_size);
}

// `| A` and `& A` print as `A`: a union or intersection of one member counts as that member.
void look_through_single_members(std::vector<Child>& children) {
  for (Child& c : children) {
    // Repeats because such types can nest: a one-member union holding a one-member intersection
    // comes down to the innermost type.
    for (;;) {
      if (c.ref.kind == NodeKind::TSUnionType || c.ref.kind == NodeKind::TSIntersectionType) {
        const ArenaVec<TSType>& types = c.ref.kind == NodeKind::TSUnionType
                                            ? static_cast<const TSUnionType*>(c.ref.node)->types
                                            : static_cast<const TSIntersectionType*>(c.ref.node)->types;
        if (types.size() == 1) {
          c.ref = ref_of(types[0]);
          continue;
        }
      }
      break;
    }
  }
}

template <typename T>
void Walk::collect(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, SequenceExpression>) {
    if (options.printer_rewrites) {
      // Flattened expressions keep the sequence's own field number, so `node` finds them in its
      // normal field loop and paths still say `expressions`.
      uint16_t field = kFirstChildField[uint8_t(NodeKind::SequenceExpression)];
      flatten_sequence(a, field, ca);
      flatten_sequence(b, field, cb);
      return;
    }
  }
  if constexpr (std::is_same_v<T, LogicalExpression>) {
    if (options.printer_rewrites) {
      flatten_logical(a, ca);
      flatten_logical(b, cb);
      return;
    }
  }
  ca.clear();
  cb.clear();
  Collector collect_a{ca};
  visit_children(a, collect_a);
  Collector collect_b{cb};
  visit_children(b, collect_b);
  // Has to follow the visits, since it edits the collected children in place.
  if constexpr (std::is_same_v<T, IfStatement>) {
    if (options.printer_rewrites) look_through_added_block(ca, cb);
  }
  if (options.printer_rewrites) {
    look_through_single_members(ca);
    look_through_single_members(cb);
  }
}

// Compares one pair of nodes of the same type. A difference in their own values is returned at
// once; differences in the children are only queued, so they wait until whatever comes before them
// has been walked.
template <typename T>
std::optional<TreeDifference> Walk::node(const T& a, const T& b, uint32_t step) {
  if (auto d = data_difference(a, b, pass_over_for(a, b, options.printer_rewrites))) {
    return difference(step, std::move(*d));
  }
  collect(a, b);

  // One group per child field, in declared order (the flattened operands form one group of
  // their own); each group's items go on the stack in reverse so that they come off it in order.
  constexpr NodeKind kind = node_kind_of<T>;
  // Field numbers are contiguous across kinds, so the next kind's first number marks the end of
  // this one's range.
  const uint16_t first = kFirstChildField[uint8_t(kind)];
  const uint16_t end = kFirstChildField[uint8_t(kind) + 1];
  std::vector<uint16_t> fields;
  for (uint16_t f = first; f < end; ++f) fields.push_back(f);
  // Looking at one side is enough: both were flattened the same way, and a logical expression
  // always yields at least two operands.
  if (!ca.empty() && ca[0].field == kOperandsField) fields = {kOperandsField};
  std::vector<Item> items;
  size_t ia = 0, ib = 0;
  // `ia` and `ib` mark the start of the current field's group in each list, `na` and `nb` its
  // length. This works only because children were collected in field order.
  for (uint16_t field : fields) {
    size_t na = 0, nb = 0;
    while (ia + na < ca.size() && ca[ia + na].field == field) ++na;
    while (ib + nb < cb.size() && cb[ib + nb].field == field) ++nb;
    const bool list = field == kOperandsField || kFields[field].list;
    const std::string_view name = field == kOperandsField ? std::string_view("operands") : kFields[field].name;
    ListStorage sa = list && field != kOperandsField ? list_storage(a, uint16_t(field - first)) : ListStorage{};
    ListStorage sb = list && field != kOperandsField ? list_storage(b, uint16_t(field - first)) : ListStorage{};
    // Pairs as many children as both sides have, even if the counts differ. For `f(a, b)` against
    // `f(a)` the two `a` are queued as a pair, followed by the message "2 vs 1 entries".
    for (size_t k = 0; k < na && k < nb; ++k) {
      const Child& x = ca[ia + k];
      const Child& y = cb[ib + k];
      // A single child has no index, a flattened one brings its own, and for the others it follows
      // from the address.
      int64_t index = !list ? -1 : x.index >= 0 ? x.index : list_index(sa, x.at);
      int64_t index_b = !list ? -1 : y.index >= 0 ? y.index : list_index(sb, y.at);
      steps.push_back({step, field, index});
      uint32_t child_step = uint32_t(steps.size() - 1);
      if (index != index_b) {
        // Only holes shift indices, and the hole layout was compared with the values.
        pending.push_back("index " + std::to_string(index) + " vs " + std::to_string(index_b));
        items.push_back({x.ref, y.ref, child_step, int32_t(pending.size() - 1)});
      } else {
        items.push_back({x.ref, y.ref, child_step});
      }
    }
    // Filed under the parent's step, so the path ends at the holder and the message itself names
    // the field, as in `Program.body[0]: IfStatement.alternate: present vs absent`.
    if (na != nb) {
      std::string detail = std::string(node_kind_name(kind)) + "." + std::string(name) + ": ";
      if (list) {
        detail += std::to_string(na) + " vs " + std::to_string(nb) + " entries";
      } else {
        detail += na != 0 ? "present vs absent" : "absent vs present";
      }
      pending.push_back(std::move(detail));
      items.push_back({{}, {}, step, int32_t(pending.size() - 1)});
    }
    ia += na;
    ib += nb;
  }
  // A child whose field number is out of range or out of order would be left over after the loop
  // and never compared; the assertion makes that visible.
  ZEQ_ASSERT(ia == ca.size() && ib == cb.size(), "child visited outside its node's fields");
  for (auto it = items.rbegin(); it != items.rend(); ++it) stack.push_back(*it);
  return std::nullopt;
}

std::optional<TreeDifference> Walk::run(NodeRef a, NodeRef b) {
  a = look_through_parentheses(a);
  b = look_through_parentheses(b);
  root_kind = a.kind;
  // Step 0 is the root; the first stack item refers to it by that index.
  steps.push_back({kNoStep, 0, -1});
  stack.push_back({a, b, 0});
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    // Reported only when popped, so a difference inside an earlier sibling's subtree is returned
    // before it.
    if (item.pending >= 0) return difference(item.step, pending[size_t(item.pending)]);
    if (options.printer_rewrites && infinity_pair(item.a, item.b)) {
      // +Infinity prints as the word `Infinity`.
      if (item.a.kind != NodeKind::NumericLiteral || item.b.kind != NodeKind::NumericLiteral) continue;
    }
    // Has to come before the dispatch below, which casts both nodes to the type chosen by the
    // first one's kind.
    if (item.a.kind != item.b.kind) {
      return difference(item.step, "kind " + std::string(node_kind_name(item.a.kind)) + " vs " +
                                       std::string(node_kind_name(item.b.kind)));
    }
    // The same kind of node can sit under different alternatives of a slot; such a pair is a
    // difference even if the contents match.
    if (item.a.tag != item.b.tag) {
      return difference(item.step, std::string(node_kind_name(item.a.kind)) + " under slot tag " +
                                       std::to_string(item.a.tag) + " vs " + std::to_string(item.b.tag));
    }
    std::optional<TreeDifference> found;
    // The node list expands to one case per kind, each casting the untyped pointers and calling
    // the matching `node` instance.
    switch (item.a.kind) {
#define NODE_BEGIN(Name, kind)                                                                            \
  case NodeKind::Name:                                                                                    \
    found = node(*static_cast<const Name*>(item.a.node), *static_cast<const Name*>(item.b.node), item.step); \
    break;
#include "ast/nodes.def"
    }
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace

// Every call starts a new walk, so no steps or messages carry over between comparisons.
std::optional<TreeDifference> compare_node_refs(NodeRef a, NodeRef b, CompareOptions options) {
  Walk walk;
  walk.options = options;
  return walk.run(a, b);
}

}  // namespace zeq::conformance
