// The printer's round trip, shared by the corpus tests: print with the transform's settings,
// parse the printed text again, compare the trees (printer_rewrites on), print again.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.h"
#include "span/span.h"

namespace zeq::conformance {

// The transform's print settings.
std::string print_as_transform(const Program& program);

// Why `text`, parsed as `type`, fails the round trip, or "" when it passes; `printed` receives
// the first print.
std::string round_trip(std::string_view text, SourceType type, std::string& printed);

// A short view of a text around a byte offset, on one line.
std::string excerpt(std::string_view text, size_t at);

bool is_utf8(std::string_view text);

// Why the source map of `text`, parsed as `type` and printed with a map, is unsound, or "" when
// it is sound: every mapping lies inside both texts, the mappings come in generated order, and a
// mapping at an identifier of the output points at the same identifier in the source (or at the
// name the mapping carries). `mappings` receives the number of mappings.
std::string check_source_map(std::string_view text, SourceType type, size_t& mappings);

// The files under `root` (recursively when `recursive`) whose names end in one of `suffixes`,
// sorted by path; names are `label` + "/" + the path under `root`.
struct SourceFile {
  std::string name;
  std::string text;
};
std::vector<SourceFile> read_source_files(const std::filesystem::path& root, std::string_view label,
                                          std::initializer_list<std::string_view> suffixes, bool recursive);

}  // namespace zeq::conformance
