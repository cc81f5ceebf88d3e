// Unicode identifier properties (Unicode Standard Annex #31).
#pragma once

#include <cstdint>

namespace zeq {

bool is_id_start(uint32_t cp);     // Unicode ID_Start
bool is_id_continue(uint32_t cp);  // Unicode ID_Continue

}  // namespace zeq
