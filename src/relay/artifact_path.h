// Where a template's generated artifact lives, relative to the file being rewritten, and which
// operation or fragment name a template's text declares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeq {

enum class RelayLanguage : uint8_t { TypeScript = 0, JavaScript = 1, Flow = 2 };

// Cuts at '/' and '\'; drops empty pieces and "."; ".." removes the last kept component unless
// there is none or it is itself "..".
std::vector<std::string_view> split_path_components(std::string_view path);

// The parent directory of a file name ('/' separated); empty for a bare name or no parent.
std::string_view path_parent(std::string_view file_name);

// The artifact directory seen from the file's directory ("." when they are the same).
std::string relative_artifact_directory(std::string_view file_name, std::string_view artifact_directory);

// The module path written into the rewritten code.
std::string artifact_path(const std::optional<std::string>& relative_directory, RelayLanguage language,
                          std::string_view name);

// The first operation or fragment name declared by one quasi's raw text, if any.
std::optional<std::string_view> find_operation_name_in_quasi(std::string_view raw);

}  // namespace zeq
