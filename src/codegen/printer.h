// The code printer: turns a Program back into source text, optionally with a source map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ast/ast.h"
#include "codegen/sourcemap_builder.h"
#include "data_structures/code_buffer.h"
#include "data_structures/stack.h"
#include "sourcemap/source_map.h"

namespace zeq {

struct Scoping;

enum class LicenseCommentMode : uint8_t { Drop, InPlace, AtEnd, Linked, Returned };

struct PrintOptions {
  std::optional<std::string> map_source_path;
  LicenseCommentMode license_comments = LicenseCommentMode::InPlace;
  std::string license_link_path;  // the path of the Linked mode
  bool keep_plain_comments = true;
  bool keep_jsdoc_comments = true;
  bool keep_annotation_comments = true;
  uint32_t indent_width = 1;
  uint32_t start_indent_level = 0;
  bool prefer_single_quote = false;
  bool compact_output = false;
  bool escape_non_ascii = false;
  uint8_t indent_char = '\t';
};

struct PrintResult {
  std::string code;
  std::vector<Comment> license_comments;
  std::optional<SourceMap> map;
};

// Precedence levels; higher binds tighter.
enum class Precedence : uint8_t {
  Lowest = 0,
  Comma = 1,
  Spread = 2,
  Yield = 3,
  Assignment = 4,
  Conditional = 5,
  NullishCoalescing = 6,
  LogicalOr = 7,
  LogicalAnd = 8,
  BitOr = 9,
  BitXor = 10,
  BitAnd = 11,
  Equals = 12,
  Compare = 13,
  Shift = 14,
  Additive = 15,
  Multiplicative = 16,
  Exponentiation = 17,
  Prefix = 18,
  Postfix = 19,
  New = 20,
  Call = 21,
  Member = 22,
};

// Expression context flags.
inline constexpr uint8_t kCtxForbidIn = 1;
inline constexpr uint8_t kCtxForbidCall = 2;
inline constexpr uint8_t kCtxTypeScript = 4;
inline constexpr uint8_t kCtxTaggedTemplate = 8;

enum class PrevOpKind : uint8_t { None, Binary, Unary, Update };

// One binary or logical expression of a chain being printed.
struct BinaryFrame {
  const void* node;
  uint8_t is_logical;
  uint8_t op;
  uint8_t wrap;
  uint8_t precedence;
  uint8_t left_precedence;
  uint8_t right_precedence;
  uint8_t context;
};

// One link of a chain of nodes (a node and its slot tag, where it has one).
struct ChainLink {
  const void* node;
  uint8_t tag;
};

// The leading comments kept for printing, grouped by the offset they are attached to. The
// groups are gathered once into flat arrays; taking a group out only clears its bit, so most of
// the printer's many questions ("anything at this offset?") are one bit test.
struct CommentGroup {
  uint32_t offset;
  uint32_t first;  // index into `comments`
  uint32_t count;
};
struct CommentStore {
  std::vector<Comment> comments;     // by group, in source order within a group
  std::vector<CommentGroup> groups;  // by offset
  std::vector<uint64_t> live;        // one bit per offset whose group is still in the store
  // `live` as a plain pointer and length, read on every check (no comments: null and 0).
  uint64_t* live_bits = nullptr;
  size_t live_words = 0;
  uint32_t live_groups = 0;
  // The group last looked up: the printer mostly asks for groups in source order, each a few times.
  uint32_t last_group = 0;
};

// Replacement texts of private names, one optional map per class number (classes numbered in
// the order their bodies start printing); names are given without '#'.
using PrivateNameMap = std::unordered_map<std::string, std::string>;
using PrivateNameTable = std::vector<std::optional<PrivateNameMap>>;

struct CodePrinter {
  std::optional<SourcemapBuilder> sourcemap_builder;
  CodeBuffer code;
  PrintOptions options;
  uint8_t quote = '"';
  bool has_source_text = false;
  std::string_view source_text;
  const Scoping* scoping = nullptr;
  const PrivateNameTable* private_names = nullptr;
  Stack<uint32_t> class_stack;
  uint32_t class_counter = 0;
  Stack<BinaryFrame> binary_stack;
  // The links of a chain being printed without recursion (`A[][]`, `A.B.C`, `<a.b.c>`), each
  // chain above the ones that enclose it.
  Stack<ChainLink> chain_stack;
  CommentStore comment_map;
  std::unordered_map<uint32_t, Comment> annotation_map;
  std::vector<uint32_t> pending_license_positions;
  bool key_comment_seen = false;
  uint32_t indent_level = 0;
  bool pending_space = false;
  bool owed_semicolon = false;
  PrevOpKind prev_op_kind = PrevOpKind::None;
  uint8_t prev_op_value = 0;
  size_t prev_op_end = 0;
  size_t last_word_end = SIZE_MAX;
  size_t last_integer_end = SIZE_MAX;
  size_t statement_start = SIZE_MAX;
  size_t arrow_body_start = SIZE_MAX;
  size_t export_default_start = SIZE_MAX;
  bool jsx = false;
  // Set by generate: words print without a source map or escaping (`fast_words`), and names
  // need no symbol table as well (`fast_names`); then most words take one inline path.
  bool fast_words = false;
  bool fast_names = false;
};

CodePrinter new_code_printer();
CodePrinter& apply_options(CodePrinter& printer, PrintOptions options);
PrintResult generate(CodePrinter&& printer, const Program& program);

}  // namespace zeq
