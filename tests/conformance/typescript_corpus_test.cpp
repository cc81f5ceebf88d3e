// Real TypeScript as test data (npm dev dependencies, never run): the library definition files of
// `typescript` (lib/*.d.ts), every definition file of `@types/node`, and the `.ts` sources of
// `rxjs` (src/). Each file parses with the source type its name gives (definition files as
// definition files) without an error, and the whole transform gives none either. The packages
// are found through the variables CMakeLists.txt sets; a missing package skips its test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "conformance/enabled.h"

#if ZEQ_CONFORMANCE_TYPESCRIPT
#include "binding/transform.h"
#include "conformance/corpus.h"
#include "parser/parser.h"

namespace zeq::conformance {
namespace {

namespace fs = std::filesystem;

struct SourceFile {
  std::string name;  // package name and the path inside the package, as the file name of the call
  std::string text;
};

std::optional<fs::path> package_dir(const char* variable) {
  const char* dir = std::getenv(variable);
  if (dir == nullptr || *dir == '\0') return std::nullopt;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return std::nullopt;
  return fs::path(dir);
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The files under `package/sub` whose names end in `suffix`, sorted; `recursive` descends.
std::vector<SourceFile> read_files(const fs::path& package, std::string_view label, std::string_view sub,
                                   std::string_view suffix, bool recursive) {
  std::vector<fs::path> paths;
  std::error_code ec;
  fs::path root = package / sub;
  auto consider = [&](const fs::directory_entry& e) {
    if (e.is_regular_file() && ends_with(e.path().filename().string(), suffix)) paths.push_back(e.path());
  };
  if (recursive) {
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      consider(*it);
    }
  } else {
    for (const auto& e : fs::directory_iterator(root, ec)) consider(e);
  }
  std::sort(paths.begin(), paths.end());
  std::vector<SourceFile> files;
  for (const fs::path& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files.push_back({std::string(label) + "/" + fs::relative(p, package).generic_string(), text.str()});
  }
  return files;
}

// Files the whole transform cannot take yet although they are valid TypeScript, with the reason.
// Each entry must still fail: a stale one is reported.
struct KnownFailure {
  std::string_view name;
  std::string_view reason;
};
constexpr KnownFailure kTransformFailures[] = {
    {"", ""},  // none at present; the empty entry keeps the table well-formed
};

const KnownFailure* known_transform_failure(std::string_view name) {
  for (const KnownFailure& f : kTransformFailures) {
    if (!f.name.empty() && f.name == name) return &f;
  }
  return nullptr;
}

std::string first_message(const std::vector<TransformError>& errors) {
  if (errors.empty()) return "";
  const TransformError& e = errors[0];
  std::string out = e.message;
  if (!e.labels.empty()) out += " (" + std::to_string(e.labels[0].start) + ".." + std::to_string(e.labels[0].end) + ")";
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

void check_files(std::string_view what, const std::vector<SourceFile>& files) {
  ASSERT_FALSE(files.empty()) << what;
  std::vector<std::string> parse_failures;
  std::vector<std::string> transform_failures;
  size_t bytes = 0;
  size_t known = 0;
  for (const SourceFile& f : files) {
    bytes += f.text.size();
    Arena arena;
    ParseResult parsed = parse_program(arena, f.text, source_type_from_path(f.name), ParseOptions{});
    if (has_error_diagnostic(parsed.errors)) parse_failures.push_back(f.name + ": " + first_error(parsed.errors));

    TransformResult result = transform_file(f.name, f.text, std::nullopt);
    const KnownFailure* expected = known_transform_failure(f.name);
    if (expected) {
      ++known;
      if (result.errors.empty()) transform_failures.push_back(f.name + ": listed as failing, but now transforms");
    } else if (!result.errors.empty()) {
      transform_failures.push_back(f.name + ": " + first_message(result.errors));
    }
  }
  std::printf("[typescript] %.*s: %zu files, %zu bytes, %zu with parse errors, %zu failing the transform, %zu listed\n",
              int(what.size()), what.data(), files.size(), bytes, parse_failures.size(), transform_failures.size(),
              known);
  EXPECT_TRUE(parse_failures.empty()) << what << " files with parse errors:\n" << joined(parse_failures);
  EXPECT_TRUE(transform_failures.empty()) << what << " files failing the transform:\n" << joined(transform_failures);
}

TEST(TypeScriptCorpus, TypeScriptLibraryDefinitions) {
  std::optional<fs::path> dir = package_dir("ZEQ_TYPESCRIPT_PACKAGE");
  if (!dir) GTEST_SKIP() << "node_modules/typescript is missing; run `npm install` in the source root";
  check_files("typescript/lib", read_files(*dir, "typescript", "lib", ".d.ts", false));
}

TEST(TypeScriptCorpus, NodeDefinitions) {
  std::optional<fs::path> dir = package_dir("ZEQ_TYPES_NODE_PACKAGE");
  if (!dir) GTEST_SKIP() << "node_modules/@types/node is missing; run `npm install` in the source root";
  check_files("@types/node", read_files(*dir, "@types/node", "", ".d.ts", true));
}

TEST(TypeScriptCorpus, RxjsSources) {
  std::optional<fs::path> dir = package_dir("ZEQ_RXJS_PACKAGE");
  if (!dir) GTEST_SKIP() << "node_modules/rxjs is missing; run `npm install` in the source root";
  check_files("rxjs/src", read_files(*dir, "rxjs", "src", ".ts", true));
}

}  // namespace
}  // namespace zeq::conformance

#endif  // ZEQ_CONFORMANCE_TYPESCRIPT
