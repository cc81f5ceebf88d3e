// The transform driver: one call runs the whole pipeline over one file. It touches no Node-API
// value and keeps no state between calls, so it runs on any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "binding/transform_options.h"
#include "diagnostics/diagnostic.h"
#include "sourcemap/source_map.h"

namespace zeq {

TransformResult transform_file(std::string_view file_name, std::string_view source_text,
                               std::optional<TransformOptions> options);

// One error record per diagnostic, in order, each with its code frame rendered against one
// shared copy of the source text and file name. The frames together are held to
// frame_budget(source size): once they pass it, each later error's frame is its header alone
// (message, labels and help stay in the record).
std::vector<TransformError> diagnostics_to_errors(std::vector<ZeqDiagnostic> diagnostics, std::string_view file_name,
                                                  std::string_view source_text);

// 16 MiB, or four times the source size when that is more.
size_t frame_budget(size_t source_size);

JsSourceMap source_map_to_js(const SourceMap& map);

}  // namespace zeq
