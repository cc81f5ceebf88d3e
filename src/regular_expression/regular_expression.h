// The regular-expression validator's entry: the flags and the pattern of one literal, parsed by
// the ECMAScript pattern grammar into a pattern tree in the arena, or one diagnostic.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "allocator/arena.h"
#include "diagnostics/diagnostic.h"
#include "regular_expression/ast.h"

namespace zeq::regular_expression {

struct RegExpLiteralResult {
  const Pattern* pattern = nullptr;  // null when `error` is set
  ZeqDiagnostic error;
};

// `pattern_start` and `flags_start` are the source offsets of the two texts; every span of the
// tree and of the diagnostic is a source offset. Without flags text both modes are off.
RegExpLiteralResult parse_regexp_literal(Arena& arena, std::string_view pattern, uint32_t pattern_start,
                                         std::optional<std::string_view> flags, uint32_t flags_start);

}  // namespace zeq::regular_expression
