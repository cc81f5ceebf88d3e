// Whether a TypeScript namespace is instantiated: 0 (types only), 1 (holds values) or 2 (only
// const enums). Cached per namespace node for the build.
#pragma once

#include <cstdint>

#include "ast/ast.h"

namespace zeq {

struct SemanticBuilder;

uint8_t module_instance_state(SemanticBuilder& b, const TSNamespaceDeclaration& ns);

}  // namespace zeq
