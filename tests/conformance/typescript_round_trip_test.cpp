// The printer's round trip over TypeScript: the library definition files of `typescript`, the
// definition files of `@types/node`, the `.ts` sources of `rxjs` (npm dev dependencies, read as
// data only) and the TSX fixtures of tests/fixtures/tsx. Every file that parses prints, parses
// again to the same tree (see tree_compare.h) and prints again to the same text; its source map
// stays inside both texts, in order, with each mapped identifier on the same name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conformance/enabled.h"

#if ZEQ_CONFORMANCE_TYPESCRIPT_ROUND_TRIP
#include "conformance/corpus.h"
#include "conformance/round_trip.h"
#include "conformance/tree_compare.h"
#include "parser/parser.h"

namespace zeq::conformance {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> dir_from(const char* variable, std::string_view sub = "") {
  const char* dir = std::getenv(variable);
  if (dir == nullptr || *dir == '\0') return std::nullopt;
  fs::path p = fs::path(dir) / sub;
  std::error_code ec;
  if (!fs::is_directory(p, ec)) return std::nullopt;
  return p;
}

// Files the round trip cannot take yet, with the reason; each entry must still fail.
struct KnownFailure {
  std::string_view name;
  std::string_view reason;
};
constexpr KnownFailure kKnownFailures[] = {
    {"", ""},
};

const KnownFailure* known_failure(std::string_view name) {
  for (const KnownFailure& f : kKnownFailures)
    if (!f.name.empty() && f.name == name) return &f;
  return nullptr;
}

std::string joined(const std::vector<std::string>& lines, size_t limit = 40) {
  std::string out;
  for (size_t i = 0; i < lines.size() && i < limit; ++i) out += "  " + lines[i] + "\n";
  if (lines.size() > limit) out += "  ... and " + std::to_string(lines.size() - limit) + " more\n";
  return out;
}

void check_files(std::string_view what, const std::vector<SourceFile>& files) {
  ASSERT_FALSE(files.empty()) << what;
  size_t round_trips = 0, not_parsed = 0, mappings = 0, bytes = 0, known = 0;
  std::vector<std::string> failures, unparsed;
  for (const SourceFile& f : files) {
    SourceType type = source_type_from_path(f.name);
    {
      Arena arena;
      ParseResult parsed = parse_program(arena, f.text, type, ParseOptions{});
      if (has_error_diagnostic(parsed.errors)) {
        // The grammar's own corpus test reports these.
        ++not_parsed;
        unparsed.push_back(f.name + ": " + first_error(parsed.errors));
        continue;
      }
    }
    bytes += f.text.size();
    std::string printed;
    std::string why = round_trip(f.text, type, printed);
    size_t n = 0;
    if (why.empty()) why = check_source_map(f.text, type, n);
    mappings += n;
    const KnownFailure* listed = known_failure(f.name);
    if (listed) ++known;
    if (why.empty()) {
      ++round_trips;
      if (listed) failures.push_back(f.name + ": listed as failing (" + std::string(listed->reason) + "), but passes");
    } else if (!listed) {
      failures.push_back(f.name + ": " + why);
    }
  }
  std::printf("[typescript round trip] %.*s: %zu files, %zu bytes printed, %zu round trips, %zu mappings checked, "
              "%zu not parsed, %zu failing, %zu listed\n",
              int(what.size()), what.data(), files.size(), bytes, round_trips, mappings, not_parsed, failures.size(),
              known);
  if (!unparsed.empty()) std::printf("  not parsed:\n%s", joined(unparsed, 5).c_str());
  EXPECT_TRUE(failures.empty()) << what << " files failing the round trip:\n" << joined(failures);
}

TEST(TypeScriptRoundTrip, TypeScriptLibraryDefinitions) {
  auto dir = dir_from("ZEQ_TYPESCRIPT_PACKAGE", "lib");
  if (!dir) GTEST_SKIP() << "node_modules/typescript is missing; run `npm install` in the source root";
  check_files("typescript/lib", read_source_files(*dir, "typescript/lib", {".d.ts"}, false));
}

TEST(TypeScriptRoundTrip, NodeDefinitions) {
  auto dir = dir_from("ZEQ_TYPES_NODE_PACKAGE");
  if (!dir) GTEST_SKIP() << "node_modules/@types/node is missing; run `npm install` in the source root";
  check_files("@types/node", read_source_files(*dir, "@types/node", {".d.ts"}, true));
}

TEST(TypeScriptRoundTrip, RxjsSources) {
  auto dir = dir_from("ZEQ_RXJS_PACKAGE", "src");
  if (!dir) GTEST_SKIP() << "node_modules/rxjs is missing; run `npm install` in the source root";
  check_files("rxjs/src", read_source_files(*dir, "rxjs/src", {".ts"}, true));
}

TEST(TypeScriptRoundTrip, TsxFixtures) {
  auto dir = dir_from("ZEQ_SOURCE_DIR", "tests/fixtures/tsx");
  ASSERT_TRUE(dir) << "tests/fixtures/tsx is missing under ZEQ_SOURCE_DIR";
  std::vector<SourceFile> files = read_source_files(*dir, "tsx", {".tsx"}, false);
  check_files("tests/fixtures/tsx", files);
  // The fixtures are ours: every one of them must parse.
  for (const SourceFile& f : files) {
    Arena arena;
    ParseResult parsed = parse_program(arena, f.text, source_type_from_path(f.name), ParseOptions{});
    EXPECT_FALSE(has_error_diagnostic(parsed.errors)) << f.name << ": " << first_error(parsed.errors);
  }
}

// The printer's rewrites of TypeScript, each printed as its rule says and read back as the same
// tree.
TEST(TypeScriptRoundTrip, RewrittenFormsRoundTrip) {
  struct Case {
    std::string_view file, source, printed;
  };
  const Case cases[] = {
      {"a.ts", "enum E { A = 0x10 }", "enum E {\n\tA = 16\n}\n"},
      {"a.ts", "namespace A.B { }", "namespace A.B {}\n"},
      {"a.ts", "declare module 'm'", "declare module \"m\";\n"},
      {"a.ts", "import a = require('m')", "import a = require(\"m\");\n"},
      {"a.ts", "((a as B)) | (c)", "(a as B) | c;\n"},
      {"a.ts", "((a satisfies B[])) < c", "(a satisfies B[]) < c;\n"},
      {"a.ts", "((f<T>)) - 1", "(f<T>) - 1;\n"},
      {"a.ts", "((f<A>))<B>", "(f<A>)<B>;\n"},
      {"a.ts", "((a as B)) ? c : d", "(a as B) ? c : d;\n"},
      {"a.ts", "type A = | B", "type A = B;\n"},
      {"a.ts", "export = ((a, b))", "export = (a, b);\n"},
      {"a.ts", "enum E { A = ((1, 2)) }", "enum E {\n\tA = (1, 2)\n}\n"},
      {"a.tsx", "let f = <T,>(x: T) => x", "let f = <T,>(x: T) => x;\n"},
  };
  for (const Case& c : cases) {
    std::string printed;
    EXPECT_EQ(round_trip(c.source, source_type_from_path(c.file), printed), "") << c.source;
    EXPECT_EQ(printed, c.printed) << c.source;
  }
}

}  // namespace
}  // namespace zeq::conformance

#endif  // ZEQ_CONFORMANCE_TYPESCRIPT_ROUND_TRIP
