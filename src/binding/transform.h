// The transform driver: one call runs the whole pipeline over one file. It touches no Node-API
// value and keeps no state between calls, so it runs on any thread.
#pragma once

#include <optional>
#include <string_view>

#include "binding/transform_options.h"

namespace zeq {

TransformResult transform_file(std::string_view file_name, std::string_view source_text,
                               std::optional<TransformOptions> options);

}  // namespace zeq
