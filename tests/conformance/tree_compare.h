// Structural equality of two syntax trees, for the printer's round trip: print, parse again,
// compare. Two trees are equal when they have the same node kinds in the same child fields and
// the same values, where these do not count:
//   - spans (also the span-valued fields), node ids and the id cells of semantic analysis;
//   - ParenthesizedExpression and TSParenthesizedType wrappers (looked through on both sides),
//     and the `parenthesized` flag of functions and arrows that such a wrapper sets;
//   - raw source texts: the optional `raw` of literals, the notation of numbers and big integers
//     (`0xFF` and `255` are the same value), the program's source text and its comments.
// Template raw texts, directive texts and every other value do count.
//
// The walk goes through the generated child visit and keeps its own stack, so deep trees do not
// recurse. The first difference in pre-order is reported with the path that leads to it.
#pragma once

#include <optional>
#include <string>

#include "ast/ast.h"

namespace zeq::conformance {

struct TreeDifference {
  // From the root's kind through the child fields, e.g. "Program.body[2].expression.left".
  std::string path;
  // What differs there, e.g. "BinaryExpression.operator_: `+` vs `-`" or
  // "kind IdentifierReference vs ThisExpression".
  std::string detail;

  std::string to_string() const { return path + ": " + detail; }
};

struct CompareOptions {
  // Also take as equal what the printer writes differently on purpose and what reads back as
  // another tree of the same meaning:
  //   - +Infinity prints as the word `Infinity` (a reference, or a key's name), and a key of
  //     +Infinity as the computed key `[Infinity]`;
  //   - a property or binding property `a: a` prints as `a` (only `__proto__` keeps its form), so
  //     their `shorthand` flags do not count;
  //   - a sequence inside a sequence prints without parentheses: nested sequences count as the
  //     one flat list of their expressions;
  //   - a logical operand that is the same logical operator prints without parentheses: a chain
  //     of one logical operator counts as its list of operands, whichever way it leans;
  //   - an `if` consequent that ends in an `if` without `else` (through loop, `with` and label
  //     bodies and `else if`s) prints inside a block: such a block of one statement counts as
  //     that statement;
  //   - a union or intersection type of one member (`| A`) prints as that member.
  bool printer_rewrites = false;
};

// A node reached through a slot or held directly; the slot tag is -1 for a node held inline or
// boxed (and for the roots).
struct NodeRef {
  const void* node = nullptr;
  NodeKind kind = NodeKind::Program;
  int tag = -1;
};

std::optional<TreeDifference> compare_node_refs(NodeRef a, NodeRef b, CompareOptions options = {});

inline std::optional<TreeDifference> compare_trees(const Program& a, const Program& b, CompareOptions options = {}) {
  return compare_node_refs({&a, NodeKind::Program}, {&b, NodeKind::Program}, options);
}

template <AstNode T>
std::optional<TreeDifference> compare_nodes(const T& a, const T& b, CompareOptions options = {}) {
  return compare_node_refs({&a, node_kind_of<T>}, {&b, node_kind_of<T>}, options);
}

template <SlotEnum E>
std::optional<TreeDifference> compare_slots(E a, E b, CompareOptions options = {}) {
  if (a.is_absent() || b.is_absent()) {
    if (a.is_absent() && b.is_absent()) return std::nullopt;
    return TreeDifference{"", a.is_absent() ? "absent vs present" : "present vs absent"};
  }
  return compare_node_refs({a.node, a.kind(), int(uint8_t(a.tag))}, {b.node, b.kind(), int(uint8_t(b.tag))}, options);
}

}  // namespace zeq::conformance
