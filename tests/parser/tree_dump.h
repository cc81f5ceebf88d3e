// A compact text form of parsed trees for table tests: the shapes that matter (grouping, node
// kinds, names), not every field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.h"
#include "diagnostics/diagnostic.h"
#include "parser/parser.h"

namespace zeq::test {

std::string dump_expression(const Expression& e);
std::string dump_statement(const Statement& s);
std::string dump_program(const Program& program);

struct Parsed {
  Arena arena;
  ParseResult result;
  std::string tree;
  std::vector<std::string> errors;  // messages only
};

SourceType js_source(ModuleKind kind = ModuleKind::Module, bool jsx = false);
// Parses and dumps; the source must outlive the result.
void parse_into(Parsed& out, std::string_view source, SourceType type = js_source(), bool dump = true);
// One row of a tree-shape table: the source parses without errors to the dumped tree.
struct ShapeCase {
  const char* source;
  const char* tree;
};
void expect_shape(const ShapeCase& c, SourceType type);

// Message, then each label as [start..end label] and the help, in one line.
std::string describe_error(const ZeqDiagnostic& d);

// The source gives at least one error, and the first is `error` as describe_error writes it.
void expect_first_error(std::string_view source, SourceType type, std::string_view error);

}  // namespace zeq::test
