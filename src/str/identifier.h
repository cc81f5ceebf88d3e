// The identifier-part test used when reading JSX names.
#pragma once

#include <cstdint>

namespace zeq {

// ASCII letters, digits, '$' and '_'; U+200C and U+200D; otherwise Unicode ID_Continue.
bool is_identifier_part(uint32_t cp);

}  // namespace zeq
