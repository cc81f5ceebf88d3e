// The plain records of one transform call: options as read from JavaScript and the result that
// is turned back into JavaScript values. Nothing here touches Node-API.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "span/span.h"

namespace zeq {

// Optional booleans as read: 0 false, 1 true, 2 absent.
enum : uint8_t { kOptFalse = 0, kOptTrue = 1, kOptAbsent = 2 };

struct TransformOptions {
  std::optional<std::string> lang;
  std::optional<std::string> source_type;
  uint8_t sourcemap = kOptAbsent;
  std::optional<std::string> artifact_directory;
  std::optional<std::string> language;
  uint8_t eager_es_modules = kOptAbsent;
};

struct ErrorLabel {
  std::optional<std::string> message;
  uint32_t start = 0;
  uint32_t end = 0;
};

// Severity in the JavaScript numbering: 0 Error, 1 Warning, 2 Advice.
struct TransformError {
  std::string message;
  std::vector<ErrorLabel> labels;
  std::optional<std::string> help_message;
  std::optional<std::string> codeframe;
  uint8_t severity = 0;
};

struct JsSourceMap {
  std::string mappings;
  std::vector<std::string> names;
  std::vector<std::string> sources;
  std::optional<std::string> file;
  std::optional<std::string> source_root;
  std::optional<std::vector<std::string>> sources_content;
  std::optional<std::vector<uint32_t>> ignore_list;
  uint8_t version = 3;
};

struct TransformResult {
  std::string code;
  std::vector<TransformError> errors;
  std::optional<JsSourceMap> map;
};

// `lang` ("js", "jsx", "ts", "tsx", "dts") replaces the file name; `sourceType` overrides the
// module kind only. Unknown texts change nothing and never give a diagnostic.
SourceType source_type_from_options(std::string_view file_name, const std::optional<std::string>& lang,
                                    const std::optional<std::string>& source_type);

}  // namespace zeq
