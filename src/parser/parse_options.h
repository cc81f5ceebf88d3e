// Options of one parse and the grammar-context bits.
#pragma once

#include <cstdint>

namespace zeq {

struct ParseOptions {
  uint8_t validate_regexp_patterns = 0;
  uint8_t allow_top_level_return = 0;
  uint8_t keep_parentheses = 1;
  uint8_t allow_v8_runtime_calls = 0;
  uint8_t hash_identifier_names = 1;
};

// Grammar-context bits, saved before a nested construct and restored after it on every path.
using ContextFlags = uint16_t;
inline constexpr ContextFlags kCtxIn = 0x1;
inline constexpr ContextFlags kCtxYield = 0x2;
inline constexpr ContextFlags kCtxAwait = 0x4;
inline constexpr ContextFlags kCtxReturn = 0x8;
inline constexpr ContextFlags kCtxDecorator = 0x10;
inline constexpr ContextFlags kCtxNoConditionalTypes = 0x20;
inline constexpr ContextFlags kCtxAmbient = 0x40;
inline constexpr ContextFlags kCtxTopLevel = 0x80;
inline constexpr ContextFlags kCtxNewTarget = 0x100;

// Deepest nesting of expressions, statements, patterns, types and JSX elements that a parse
// accepts; deeper sources end in the fatal "Maximum nesting depth exceeded".
inline constexpr uint32_t kMaxNestingDepth = 65536;

}  // namespace zeq
