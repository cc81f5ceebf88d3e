// The Relay rewrite: every `graphql` tagged template becomes a reference to its generated
// artifact module, either an identifier bound by a new default import or a `require` call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "allocator/arena.h"
#include "ast/ast.h"
#include "data_structures/ordered_name_map.h"
#include "diagnostics/diagnostic.h"
#include "relay/artifact_path.h"
#include "semantic/scoping.h"
#include "traverse/walk_context.h"

namespace zeq {

struct RelayOptions {
  std::optional<std::string> artifact_directory;
  bool eager_es_modules = true;
  RelayLanguage language = RelayLanguage::JavaScript;
};

// One pending default import.
struct RelayImport {
  HashedName binding;
  SymbolId symbol;
  ArenaStr path;
};

struct RelayTransform {
  std::vector<RelayImport> imports;
  std::vector<ZeqDiagnostic> errors;
  // Each operation's artifact path, made once: the templates of one operation share its text.
  OrderedNameMap<ArenaStr> artifact_paths;
  RelayOptions options;
  std::optional<std::string> relative_artifact_directory;

  // Only tagged templates are looked at; the walker calls the hook for nothing else.
  static constexpr bool enters_expression(uint8_t tag) { return tag == Expression::TaggedTemplateExpression; }
  void enter_expression(Expression& slot, WalkContext& ctx) {
    if (slot.tag == Expression::TaggedTemplateExpression) [[unlikely]]
      enter_tagged_template(slot, ctx);
  }
  void enter_tagged_template(Expression& slot, WalkContext& ctx);
  void exit_program(Program& program, WalkContext& ctx);
};

RelayTransform new_relay_transform(RelayOptions options, std::string_view file_name);

// The first name declared by the template's quasis, each scanned on its own raw text.
std::optional<ArenaStr> find_operation_name(const TemplateLiteral& quasi);

// False only when no identifier lexed from `source` can have the name "graphql": the text holds
// no plain "graphql", no `\u` escape of one of its letters, and no other escape or backslash
// between letters of the word (a refused escape drops out of a name, so "gr\aphql" still names
// graphql, with an error).
bool source_may_name_graphql(std::string_view source);

// Whether traverse_program walks a program of this source text.
bool rewrite_walks(std::string_view source_text);

// How often `graphql` is followed at once by a backquote: how many templates a file has, as they
// are usually written.
uint32_t count_plain_graphql_tags(std::string_view source);

// Walks the program with the rewrite; returns the tables and the rewrite's diagnostics. A program
// whose source text names no "graphql" identifier has no template to match, so the walk, which
// would change nothing, is skipped; a tree without source text (built by hand) is always walked.
// Only the walk reads the tables.
std::pair<Scoping, std::vector<ZeqDiagnostic>> traverse_program(RelayTransform& transform, Arena& arena,
                                                                Program& program, Scoping scoping);

}  // namespace zeq
