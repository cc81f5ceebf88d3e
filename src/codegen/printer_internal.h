// Shared routines of the printer's node printers.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/fatal.h"
#include "codegen/printer.h"
#include "traverse/prefetch.h"

namespace zeq {

inline constexpr size_t kNoOffset = SIZE_MAX;

// ---- output primitives
// The common cases of these run for most tokens, so they are inline; the rest is out of line.
inline void print_indent(CodePrinter& p) {
  if (p.options.compact_output) return;
  if (p.pending_space) {
    p.code.print_ascii_byte(' ');
    p.pending_space = false;
    return;
  }
  p.code.print_indent_chars(size_t(p.options.indent_width) * p.indent_level);
}
void print_word_separator_non_ascii(CodePrinter& p);
inline constexpr auto kAsciiWordByte = [] {
  std::array<bool, 128> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  t['$'] = t['_'] = true;
  return t;
}();
inline void print_word_separator(CodePrinter& p) {
  size_t n = p.code.len();
  if (n == 0) return;
  if (n == p.last_word_end) {
    p.code.print_ascii_byte(' ');
    return;
  }
  uint8_t last = p.code.last_byte();
  if (last >= 0x80) [[unlikely]] {
    print_word_separator_non_ascii(p);
    return;
  }
  if (kAsciiWordByte[last]) p.code.print_ascii_byte(' ');
}
// The word separator and a word of at most 32 bytes with one capacity check, for a printer with
// `fast_words` set. Writes nothing and returns false when the output is empty or ends in a
// non-ASCII byte, the word is longer, or the buffer has no room: the caller takes the general way.
inline bool print_word_fast(CodePrinter& p, std::string_view word) {
  CodeBuffer& b = p.code;
  const size_t len = b.length;
  const size_t n = word.size();
  if (n > 32 || len == 0 || b.capacity - len < n + 1) return false;
  char* dst = b.data() + len;
  const auto last = uint8_t(dst[-1]);
  if (last >= 0x80) return false;
  const size_t space = (len == p.last_word_end || kAsciiWordByte[last]) ? 1 : 0;
  dst[0] = ' ';
  dst += space;
  if (__builtin_constant_p(n))
    std::memcpy(dst, word.data(), n);
  else
    copy_short_bytes(dst, word.data(), n);
  b.length = len + space + n;
  return true;
}
inline void print_soft_space(CodePrinter& p) {
  if (!p.options.compact_output) p.code.print_ascii_byte(' ');
}
inline void print_byte(CodePrinter& p, char c) { p.code.print_ascii_byte(uint8_t(c)); }
inline void print_text(CodePrinter& p, std::string_view s) { p.code.print_str(s); }
inline void print_newline(CodePrinter& p) {
  if (!p.options.compact_output) p.code.print_ascii_byte('\n');
}
inline void print_statement_end(CodePrinter& p) {
  if (p.options.compact_output)
    p.owed_semicolon = true;
  else
    p.code.print_str(";\n");
}
inline void flush_owed_semicolon(CodePrinter& p) {
  if (p.owed_semicolon) [[unlikely]] {
    p.code.print_ascii_byte(';');
    p.owed_semicolon = false;
  }
}
inline void indent_more(CodePrinter& p) { ++p.indent_level; }
inline void indent_less(CodePrinter& p) { --p.indent_level; }

// ---- operator and keyword texts
// The tree's enum texts, as constant tables the compiler can index inline (enum_text is out of
// line and checks its argument).
#define BYTE_ENUM_BEGIN(Enum, fault) \
  constexpr std::string_view token_text(Enum value) { \
    switch (value) {
#define ENUM_VALUE(Enum, Variant, value, text) \
  case Enum::Variant: return text;
#define BYTE_ENUM_END(Enum) \
  default: break;           \
  }                         \
  return {};                \
  }
#include "ast/kinds.def"
// Indexed by the operator value: no switch on the hot path.
template <typename Enum, size_t N>
constexpr std::array<std::string_view, N> token_text_table() {
  std::array<std::string_view, N> table{};
  for (size_t i = 0; i < N; ++i) table[i] = token_text(Enum(i));
  return table;
}
inline constexpr auto kBinaryOperatorText = token_text_table<BinaryOperator, 22>();
inline constexpr auto kLogicalOperatorText = token_text_table<LogicalOperator, 3>();
inline constexpr auto kAssignmentOperatorText = token_text_table<AssignmentOperator, 16>();
inline constexpr auto kVariableKindText = token_text_table<VariableKind, 5>();
template <size_t N>
inline std::string_view table_text(const std::array<std::string_view, N>& table, uint8_t value) {
  ZEQ_ASSERT(value < N, "operator value outside its enum");
  return table[value];
}
static_assert(kBinaryOperatorText[21] == "instanceof" && !kBinaryOperatorText[0].empty());
static_assert(kLogicalOperatorText[2] == "??");
static_assert(token_text(AssignmentOperator::LogicalNullish) == "?\?=");

// ---- source map (the checks for a builder are inline: most runs print without a map)
void record_mapping(CodePrinter& p, Span span);
void record_mapping_at(CodePrinter& p, uint32_t offset);
void record_named_mapping(CodePrinter& p, Span span, std::string_view printed_name);
void record_end_mapping(CodePrinter& p, Span span);
void record_closing_mapping(CodePrinter& p, Span span);
// At span.start, when the span is not empty.
inline void add_mapping(CodePrinter& p, Span span) {
  if (p.sourcemap_builder) record_mapping(p, span);
}
inline void add_mapping_at(CodePrinter& p, uint32_t offset) {
  if (p.sourcemap_builder) record_mapping_at(p, offset);
}
inline void add_named_mapping(CodePrinter& p, Span span, std::string_view printed_name) {
  if (p.sourcemap_builder) record_named_mapping(p, span, printed_name);
}
inline void add_end_mapping(CodePrinter& p, Span span) {
  if (p.sourcemap_builder) record_end_mapping(p, span);
}
// At end - 1 when inside the source.
inline void add_closing_mapping(CodePrinter& p, Span span) {
  if (p.sourcemap_builder) record_closing_mapping(p, span);
}

// ---- previous-operator spacing
void print_space_after_operator(CodePrinter& p, PrevOpKind kind, uint8_t value);
// Only an operator written right after another one can need a space: that check is inline.
inline void print_space_before_operator(CodePrinter& p, PrevOpKind kind, uint8_t value) {
  if (p.code.len() == p.prev_op_end && p.prev_op_kind != PrevOpKind::None) print_space_after_operator(p, kind, value);
}

// ---- comments
// Whether a group of comments attached at `offset` is still in the store.
inline bool has_comments_at(const CodePrinter& p, uint32_t offset) {
  const size_t word = offset >> 6;
  return word < p.comment_map.live_words && ((p.comment_map.live_bits[word] >> (offset & 63)) & 1) != 0;
}
// The group attached at an offset that has one (live or taken). Asked only where a bit is set,
// a few times per group: mostly the group last asked for or the next one, else it is searched.
inline CommentGroup& comment_group_at(CodePrinter& p, uint32_t offset) {
  std::vector<CommentGroup>& groups = p.comment_map.groups;
  const size_t last = p.comment_map.last_group;
  for (size_t i = last; i < last + 2 && i < groups.size(); ++i) {
    if (groups[i].offset == offset) {
      p.comment_map.last_group = uint32_t(i);
      return groups[i];
    }
  }
  size_t lo = 0, hi = groups.size();
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    if (groups[mid].offset <= offset)
      lo = mid;
    else
      hi = mid;
  }
  ZEQ_ASSERT(lo < groups.size() && groups[lo].offset == offset, "comment group missing");
  p.comment_map.last_group = uint32_t(lo);
  return groups[lo];
}
// Takes the group at `offset` out of the store (it must be live) and returns it.
inline const CommentGroup& take_comment_group(CodePrinter& p, uint32_t offset) {
  p.comment_map.live_bits[offset >> 6] &= ~(uint64_t(1) << (offset & 63));
  --p.comment_map.live_groups;
  return comment_group_at(p, offset);
}
// Puts a taken group back.
inline void restore_comment_group(CodePrinter& p, uint32_t offset) {
  p.comment_map.live_bits[offset >> 6] |= uint64_t(1) << (offset & 63);
  ++p.comment_map.live_groups;
}
void gather_comments(CodePrinter& p, const Program& program);
void print_comments_from_map(CodePrinter& p, uint32_t offset);
void print_leading_comments_from_map(CodePrinter& p, uint32_t offset);
void print_key_comments_from_map(CodePrinter& p, uint32_t offset);
void print_license_comments_before(CodePrinter& p, uint32_t offset);
bool has_license_comments_before(const CodePrinter& p, uint32_t offset);
// The list, no trailing indentation.
inline void print_comments_at(CodePrinter& p, uint32_t offset) {
  if (has_comments_at(p, offset)) print_comments_from_map(p, offset);
}
// The list, then indentation.
inline void print_leading_comments(CodePrinter& p, uint32_t offset) {
  if (has_comments_at(p, offset)) print_leading_comments_from_map(p, offset);
}
bool print_comments_on_own_lines(CodePrinter& p, uint32_t offset);
void print_annotation_comments(CodePrinter& p, Expression e);
inline void print_pending_license_comments(CodePrinter& p, uint32_t offset) {
  if (!p.pending_license_positions.empty() && p.pending_license_positions.front() < offset)
    print_license_comments_before(p, offset);
}
inline bool has_pending_license_before(const CodePrinter& p, uint32_t offset) {
  return !p.pending_license_positions.empty() && p.pending_license_positions.front() < offset &&
         has_license_comments_before(p, offset);
}
inline void print_key_comments(CodePrinter& p, uint32_t offset) {
  if (p.key_comment_seen && has_comments_at(p, offset)) print_key_comments_from_map(p, offset);
}
enum class AnnotationKind : uint8_t { Pure, NoSideEffects };
void print_pure_annotation(CodePrinter& p, uint32_t start, AnnotationKind kind, bool own_line);
void print_end_license_comments(CodePrinter& p, const Program& program, PrintResult& result);

// ---- expressions
void print_expression(CodePrinter& p, Expression e, Precedence prec, uint8_t ctx);
// The name an identifier prints: its symbol's name when the printer holds a Scoping, else its own.
std::string_view scoped_name(const CodePrinter& p, const IdentifierReference& id);
std::string_view scoped_name(const CodePrinter& p, const BindingIdentifier& id);
inline std::string_view printed_name(const CodePrinter& p, const IdentifierReference& id) {
  return p.scoping ? scoped_name(p, id) : id.name.view();
}
inline std::string_view printed_name(const CodePrinter& p, const BindingIdentifier& id) {
  return p.scoping ? scoped_name(p, id) : id.name.view();
}
void print_identifier_reference_general(CodePrinter& p, const IdentifierReference& id);
inline void print_identifier_reference(CodePrinter& p, const IdentifierReference& id) {
  if (!p.fast_names || !print_word_fast(p, id.name.view())) print_identifier_reference_general(p, id);
}
// A name's bytes, escaped when non-ASCII escaping is on.
void print_escaped_name_text(CodePrinter& p, std::string_view name);
inline void print_name_text(CodePrinter& p, std::string_view name) {
  if (p.options.escape_non_ascii) [[unlikely]]
    print_escaped_name_text(p, name);
  else
    p.code.print_str(name);
}
void print_binding_identifier_general(CodePrinter& p, const BindingIdentifier& id);
inline void print_binding_identifier(CodePrinter& p, const BindingIdentifier& id) {
  if (!p.fast_names || !print_word_fast(p, id.name.view())) print_binding_identifier_general(p, id);
}
void print_identifier_name_general(CodePrinter& p, const IdentifierName& id);
inline void print_identifier_name(CodePrinter& p, const IdentifierName& id) {
  if (!p.fast_words || !print_word_fast(p, id.name.view())) print_identifier_name_general(p, id);
}
void print_label(CodePrinter& p, const LabelIdentifier& id);
void print_string_literal(CodePrinter& p, const StringLiteral& s, bool allow_template);
void print_fixed_quote_string(CodePrinter& p, const StringLiteral& s);
void print_arguments(CodePrinter& p, Span call_span, const ArenaVec<Argument>& args);
void print_property_key(CodePrinter& p, PropertyKey key, bool computed);
void print_private_identifier(CodePrinter& p, const PrivateIdentifier& id);
Expression skip_parens(Expression e);

// ---- statements
void print_statement(CodePrinter& p, Statement s, uint8_t ctx);
void print_statement_list(CodePrinter& p, const ArenaVec<Directive>& directives,
                          const ArenaVec<Statement>& body, uint32_t end);
void print_block(CodePrinter& p, Span span, const ArenaVec<Statement>& body);
void print_block_statement(CodePrinter& p, const BlockStatement& b);
void print_variable_declaration(CodePrinter& p, const VariableDeclaration& d, uint8_t ctx);

// ---- functions, classes, patterns
void print_function(CodePrinter& p, const Function& f, uint8_t ctx);
void print_function_body(CodePrinter& p, const FunctionBody& body, uint8_t ctx);
void print_formal_parameters(CodePrinter& p, const FormalParameters& params, uint8_t ctx);
void print_this_and_parameters(CodePrinter& p, const ThisParameter* this_param, const FormalParameters& params,
                               uint8_t ctx);
void print_class(CodePrinter& p, const Class& c, uint8_t ctx);
void print_binding_pattern_general(CodePrinter& p, BindingPattern pattern);
// Names are most patterns: they print without the frame the nested forms need.
inline void print_binding_pattern(CodePrinter& p, BindingPattern pattern) {
  if (pattern.tag == BindingPattern::BindingIdentifier)
    print_binding_identifier(p, *pattern.as<BindingIdentifier>());
  else
    print_binding_pattern_general(p, pattern);
}
void print_simple_target(CodePrinter& p, SimpleTarget t, Precedence prec, uint8_t ctx);
void print_assignment_target(CodePrinter& p, AssignmentTarget t, Precedence prec, uint8_t ctx);
void print_arrow_function(CodePrinter& p, const ArrowFunctionExpression& a, Precedence prec, uint8_t ctx);

// ---- modules and JSX
void print_module_declaration(CodePrinter& p, Statement s, uint8_t ctx);
void print_jsx_element(CodePrinter& p, const JSXElement& e, uint8_t ctx);
void print_jsx_fragment(CodePrinter& p, const JSXFragment& f, uint8_t ctx);

// ---- TypeScript types (print_ts_type.cpp); each adds the inside-a-type context flag
void print_ts_type(CodePrinter& p, TSType t, uint8_t ctx);
void print_ts_type_annotation(CodePrinter& p, const TSTypeAnnotation* annotation, uint8_t ctx);  // ": T"
void print_ts_type_parameters(CodePrinter& p, const TSTypeParameterDeclaration* params, uint8_t ctx);
void print_ts_type_arguments(CodePrinter& p, const TSTypeParameterInstantiation* args, uint8_t ctx);
void print_ts_entity_name(CodePrinter& p, TSEntityName name);
void print_ts_index_signature(CodePrinter& p, const TSIndexSignature& s, uint8_t ctx);
// `{ members }` of a type literal or an interface body, each member on its line ending with `;`.
void print_ts_type_members(CodePrinter& p, Span span, const ArenaVec<TSTypeElement>& members, uint8_t ctx);
// The space between a keyword and a type: none in compact output before a punctuator.
void print_space_before_type(CodePrinter& p, TSType t);

// ---- TypeScript declarations and expressions (print_ts_declaration.cpp)
// A declaration (tags 35 to 41) without the frame its statement or `export` gives it.
void print_ts_declaration(CodePrinter& p, Declaration d, uint8_t ctx);
void print_ts_interface(CodePrinter& p, const TSInterfaceDeclaration& d, uint8_t ctx);
// The four expression forms; their outer parentheses come from print_expression.
void print_ts_as_expression(CodePrinter& p, const TSAsExpression& e, uint8_t ctx);
void print_ts_satisfies_expression(CodePrinter& p, const TSSatisfiesExpression& e, uint8_t ctx);
void print_ts_type_assertion(CodePrinter& p, const TSTypeAssertion& e, uint8_t ctx);
void print_ts_instantiation_expression(CodePrinter& p, const TSInstantiationExpression& e, uint8_t ctx);

// ---- literals (print_literal.cpp)
void print_numeric_literal(CodePrinter& p, const NumericLiteral& n, Precedence prec, uint8_t ctx);
void print_bigint(CodePrinter& p, const BigIntLiteral& b, Precedence prec);
void print_regexp(CodePrinter& p, const RegExpLiteral& r);
void print_template_literal(CodePrinter& p, const TemplateLiteral& t, uint8_t ctx);
void print_template_text(CodePrinter& p, std::string_view raw);  // an untagged template's raw text

}  // namespace zeq
