// The parser's only entry: source text in, a complete program, its comments, module record and
// ordered diagnostics out. It never fails; every problem of the source is a diagnostic.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "allocator/arena.h"
#include "ast/ast.h"
#include "diagnostics/diagnostic.h"
#include "parser/module_record.h"
#include "parser/parse_options.h"
#include "span/span.h"

namespace zeq {

struct ParseResult {
  std::vector<ZeqDiagnostic> errors;
  Program program;
  ModuleRecord module_record;
  std::vector<Span> irregular_whitespaces;
  bool panicked = false;
  bool flow_pragma_seen = false;
};

ParseResult parse_program(Arena& arena, std::string_view source_text, SourceType source_type,
                          ParseOptions options);

}  // namespace zeq
