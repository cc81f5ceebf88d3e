// What the early-error checks share: the walk over the ancestry, name suggestions, the strictness
// note, the formal-parameter test and the common diagnostics.
#include "semantic/checker/checker.h"

#include "diagnostics/diagnostic.h"

namespace zeq {

// Both storages start at the current node itself, so a check that wants what encloses the node has
// to call next() first.
Ancestors::Ancestors(const SemanticBuilder& b) : b_(b), table_(b.node_table ? &*b.node_table : nullptr) {
  if (table_) {
    ZEQ_ASSERT(table_->size() != 0, "the ancestry is empty");
    at_ = b.current_node_id.index();
  } else {
    ZEQ_ASSERT(b.ancestry.top != b.ancestry.start, "the ancestry is empty");
    at_ = uint32_t(b.ancestry.size() - 1);
  }
}

NodeId Ancestors::id() const {
  if (table_) return NodeId::from_index(at_);
  // An entry keeps the id of the node current before it, its parent: the node's own id is kept
  // by the entry above it, or is the current node's.
  return at_ + 1 == b_.ancestry.size() ? b_.current_node_id : b_.ancestry.start[at_ + 1].parent;
}

void Ancestors::next() {
  if (done_) return;
  if (table_) {
    uint32_t parent = table_->parent_ids[at_].index();
    // In the table the root is its own parent, so a step that stays put ends the walk. The root
    // has been visited by then.
    if (parent == at_) done_ = true;
    at_ = parent;
  } else if (at_ == 0) {
    done_ = true;
  } else {
    --at_;
  }
}

std::optional<AncestorEntry> find_ancestor(const SemanticBuilder& b, NodeId id) {
  // With a table the entry is read straight by index, without a walk, so nullopt can come only
  // from the stack branch below.
  if (b.node_table) {
    const NodeTable& t = *b.node_table;
    uint32_t i = id.index();
    return AncestorEntry{t.kinds[i], t.nodes[i]};
  }
  for (Ancestors a(b); !a.done(); a.next())
    if (a.id() == id) return AncestorEntry{a.kind(), a.node()};
  return std::nullopt;
}

std::string format_text(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  append_formatted(text_sink(out), format, args);
  return out;
}

// Starting from distance 3 with a strict comparison accepts distances 1 and 2 and keeps the
// earlier candidate on a tie. For `colr`, `colors` (2) gives way to `color` (1). An exact match
// yields nullopt, since there is nothing to suggest.
std::optional<std::string_view> closest_name(std::string_view wanted, const std::vector<std::string_view>& candidates) {
  std::optional<std::string_view> best;
  uint32_t best_distance = 3;
  for (std::string_view c : candidates) {
    size_t difference = c.size() > wanted.size() ? c.size() - wanted.size() : wanted.size() - c.size();
    // The edit distance is at least the difference in length, so such a candidate cannot qualify
    // and the costlier call is spared.
    if (difference > 2) continue;
    uint32_t d = edit_distance(wanted, c);
    if (d == 0) return std::nullopt;
    if (d < best_distance) {
      best_distance = d;
      best = c;
    }
  }
  return best;
}

std::string_view strictness_note(const SemanticBuilder& b, std::string_view own) {
  for (Ancestors a(b); !a.done(); a.next())
    if (a.kind() == NodeKind::Class) return "Classes are always strict mode code";
  if (b.source_type.is_module()) return "Modules are always strict mode code";
  return own;
}

// The nearest function ends the search, so code in the body of a function used as a default value
// does not count as being in the outer parameters.
bool in_formal_parameters(const SemanticBuilder& b) {
  NodeKind previous = NodeKind::Program;
  for (Ancestors a(b); !a.done(); a.next()) {
    switch (a.kind()) {
      case NodeKind::FormalParameter: return true;
      case NodeKind::FunctionRestParameter:
        // `previous` is the child the walk came from: the binding of the rest parameter counts,
        // while its other children let the walk go on upwards.
        if (previous == NodeKind::BindingRestElement) return true;
        break;
      case NodeKind::Function:
      case NodeKind::ArrowFunctionExpression:
      case NodeKind::Program: return false;
      default: break;
    }
    previous = a.kind();
  }
  return false;
}

void report_function_statement(SemanticBuilder& b, Span function, bool strict) {
  std::string_view help =
      strict ? "In strict mode code, functions can only be declared at top level or inside a block"
             : "In non-strict mode code, functions can only be declared at top level, inside a block, or as the body "
               "of an if statement";
  push_semantic_error(b, set_help(set_span_label(new_error("Invalid function declaration"), function), help));
}

ZeqDiagnostic redeclaration_error(std::string_view name, Span first, Span second) {
  return set_labels(new_error_owned(format_text("Identifier `{}` has already been declared", {name})),
                    labeled_span(format_text("`{}` has already been declared here", {name}), first),
                    labeled_span(std::string("It can not be redeclared here"), second));
}

Span leading_bytes(std::string_view source, Span span, uint32_t length) {
  // Cutting inside a UTF-8 character would split it, so the end moves back over continuation
  // bytes. For `aé` (3 bytes) and length 2, the end goes from 2 to 1, leaving `a`.
  uint32_t end = span.end - span.start > length ? span.start + length : span.end;
  while (end > span.start && end < source.size() && (uint8_t(source[end]) & 0xC0) == 0x80) --end;
  return Span{span.start, end};
}

}  // namespace zeq
