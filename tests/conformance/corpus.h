// The public parser test corpus (npm package test262-parser-tests, installed as a dev
// dependency): where it is, its files, and how each one is meant to be parsed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "span/span.h"

namespace zeq::conformance {

struct CorpusFile {
  std::string folder;  // "pass", "pass-explicit", "fail", ...
  std::string name;    // e.g. "0140c25a4177e5f7.module.js"
  std::string text;

  std::string id() const { return folder + "/" + name; }
};

// node_modules/test262-parser-tests under the source root that CTest passes in ZEQ_SOURCE_DIR
// (the working directory when the variable is unset); nullopt when the folder is missing.
std::optional<std::filesystem::path> find_test262_corpus();

// Every file of one folder of the corpus, sorted by name.
std::vector<CorpusFile> read_corpus_folder(const std::filesystem::path& corpus, std::string_view folder);

// A file whose name contains ".module." is a module, every other one a script; neither has JSX.
SourceType test262_source_type(std::string_view name);

// Why a file of the corpus is left out, or null. Only files whose outcome this system's own
// rules settle otherwise are left out; `rule` says which rule.
struct CorpusSkip {
  std::string_view id;
  std::string_view rule;
};
const CorpusSkip* test262_skip(const CorpusFile& file);
size_t test262_skip_count();

// The first error of a list as "message (start..end)", or "" when there is none.
std::string first_error(const std::vector<ZeqDiagnostic>& diagnostics);

}  // namespace zeq::conformance
