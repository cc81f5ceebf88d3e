// The early-error checks refuse nothing in valid TypeScript: the library definition files of
// `typescript`, the definition files of `@types/node` and the `.ts` sources of `rxjs` (npm dev
// dependencies, test data only) are analysed with the checks on and give no diagnostic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conformance/corpus.h"
#include "parser/parser.h"
#include "semantic/builder.h"

namespace zeq::conformance {
namespace {

namespace fs = std::filesystem;

// Every file under the package's folder `sub` whose name ends in `suffix`, with the name the call
// would be given (the package name and the path inside it).
void check_package(const char* variable, std::string_view label, std::string_view sub, std::string_view suffix) {
  const char* dir = std::getenv(variable);
  std::error_code ec;
  if (dir == nullptr || !fs::is_directory(fs::path(dir) / sub, ec)) GTEST_SKIP() << label << " is missing; run `npm install`";
  std::vector<fs::path> paths;
  for (auto it = fs::recursive_directory_iterator(fs::path(dir) / sub, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (it->is_regular_file() && name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  ASSERT_FALSE(paths.empty()) << label;
  std::vector<std::string> refused;
  for (const fs::path& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    std::string name = std::string(label) + "/" + fs::relative(p, dir).generic_string();
    Arena arena;
    ParseOptions options;
    options.keep_parentheses = 1;
    options.hash_identifier_names = 1;
    ParseResult parsed = parse_program(arena, source, source_type_from_path(name), options);
    if (has_error_diagnostic(parsed.errors)) continue;  // the parse's own corpus test reports these
    SemanticBuilder b = new_semantic_builder();
    b.check_syntax_errors = true;
    b.evaluate_enums = true;
    SemanticResult result = build_semantic(std::move(b), parsed.program);
    if (!result.errors.empty()) refused.push_back(name + ": " + first_error(result.errors));
  }
  std::printf("[checks] %.*s: %zu files, %zu refused\n", int(label.size()), label.data(), paths.size(), refused.size());
  std::string list;
  for (const std::string& r : refused) list += "  " + r + "\n";
  EXPECT_TRUE(refused.empty()) << label << " files the checks refuse:\n" << list;
}

TEST(CheckerCorpus, TypeScriptLibraryDefinitions) { check_package("ZEQ_TYPESCRIPT_PACKAGE", "typescript", "lib", ".d.ts"); }

TEST(CheckerCorpus, NodeDefinitions) { check_package("ZEQ_TYPES_NODE_PACKAGE", "@types/node", "", ".d.ts"); }

TEST(CheckerCorpus, RxjsSources) { check_package("ZEQ_RXJS_PACKAGE", "rxjs", "src", ".ts"); }

}  // namespace
}  // namespace zeq::conformance
