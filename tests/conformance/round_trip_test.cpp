// The printer's round trip over the pass files of the public parser test corpus: the printed
// text parses without an error, gives the same tree as the source (spans, ids, parentheses,
// source spellings and the printer's deliberate rewrites aside; see tree_compare.h), and printing
// it again gives the same text.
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

#include "conformance/corpus.h"
#include "conformance/enabled.h"
#include "conformance/tree_compare.h"

#if ZEQ_CONFORMANCE_ROUND_TRIP
#include "conformance/round_trip.h"
#include "parser/parser.h"

namespace zeq::conformance {
namespace {

std::string round_trip(const CorpusFile& file, std::string& printed, std::optional<SourceType> given = {}) {
  return conformance::round_trip(std::string_view(file.text), given ? *given : test262_source_type(file.name), printed);
}

// The printer's deliberate rewrites, each printed as its rule says and taken back as the same
// tree.
TEST(Test262RoundTrip, RewrittenFormsRoundTrip) {
  struct Case {
    std::string_view source, printed;
  };
  const Case cases[] = {
      {"a || (b || c)", "a || b || c;\n"},
      {"a ?? (b ?? c)", "a ?? b ?? c;\n"},
      {"((a, b), c)", "a, b, c;\n"},
      {"x = (a, (b, c))", "x = (a, b, c);\n"},
      {"({ a: a })", "({ a });\n"},
      {"var { a: a } = b", "var { a } = b;\n"},
      {"2e308", "Infinity;\n"},
      {"({ 2e308: 1 })", "({ [Infinity]: 1 });\n"},
      {"if (a) for (;;) if (b) c;", "if (a) {\n\tfor (;;) if (b) c;\n}\n"},
  };
  for (const Case& c : cases) {
    CorpusFile file{"inline", "case.js", std::string(c.source)};
    std::string printed;
    EXPECT_EQ(round_trip(file, printed), "") << c.source;
    EXPECT_EQ(printed, c.printed) << c.source;
  }
}

TEST(Test262RoundTrip, PassFilesPrintParseAndPrintAgain) {
  auto corpus = find_test262_corpus();
  if (!corpus) {
    GTEST_SKIP() << "node_modules/test262-parser-tests is missing under ZEQ_SOURCE_DIR (or the working "
                    "directory); run `npm install` in the source root";
  }
  for (std::string_view folder : {"pass", "pass-explicit"}) {
    std::vector<CorpusFile> files = read_corpus_folder(*corpus, folder);
    ASSERT_FALSE(files.empty()) << folder;
    size_t round_trips = 0, not_parsed = 0, skipped = 0;
    std::vector<std::string> failures;
    for (const CorpusFile& file : files) {
      if (test262_skip(file)) {
        ++skipped;
        continue;
      }
      {
        // Files that do not parse are the parse test's failures.
        Arena arena;
        if (has_error_diagnostic(
                parse_program(arena, file.text, test262_source_type(file.name), ParseOptions{}).errors)) {
          ++not_parsed;
          continue;
        }
      }
      std::string printed;
      std::string why = round_trip(file, printed);
      if (why.empty()) {
        ++round_trips;
      } else {
        failures.push_back(file.id() + ": " + why);
      }
    }
    std::printf("[test262 round trip] %.*s: %zu files, %zu round trips, %zu skipped, %zu not parsed, %zu failing\n",
                int(folder.size()), folder.data(), files.size(), round_trips, skipped, not_parsed, failures.size());
    std::string list;
    for (const std::string& f : failures) list += "  " + f + "\n";
    EXPECT_TRUE(failures.empty()) << folder << " files failing the round trip:\n" << list;
  }
}

// Any folder of JavaScript named by ZEQ_ROUND_TRIP_DIR (for instance an installed package),
// each file typed by its name; skipped without the variable. Files that are not UTF-8 (the
// parser's input always is) or do not parse are counted and left out.
TEST(RoundTrip, FolderFromEnvironment) {
  const char* dir = std::getenv("ZEQ_ROUND_TRIP_DIR");
  if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "set ZEQ_ROUND_TRIP_DIR to a folder of JavaScript files";
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
    std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".js" || ext == ".mjs" || ext == ".cjs" || ext == ".jsx")) paths.push_back(e.path());
  }
  std::sort(paths.begin(), paths.end());
  size_t round_trips = 0, not_parsed = 0, bytes = 0;
  std::vector<std::string> failures;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    CorpusFile file{"", path.string(), text.str()};
    SourceType type = source_type_from_path(path.filename().string());
    if (!is_utf8(file.text)) {
      ++not_parsed;
      continue;
    }
    {
      Arena arena;
      if (has_error_diagnostic(parse_program(arena, file.text, type, ParseOptions{}).errors)) {
        ++not_parsed;
        continue;
      }
    }
    bytes += file.text.size();
    std::string printed;
    std::string why = round_trip(file, printed, type);
    if (why.empty()) {
      ++round_trips;
    } else {
      failures.push_back(file.name + ": " + why);
    }
  }
  std::printf("[round trip] %s: %zu files (%zu bytes parsed), %zu round trips, %zu not parsed, %zu failing\n", dir,
              paths.size(), bytes, round_trips, not_parsed, failures.size());
  std::string list;
  for (const std::string& f : failures) list += "  " + f + "\n";
  EXPECT_TRUE(failures.empty()) << "files failing the round trip:\n" << list;
}

}  // namespace
}  // namespace zeq::conformance

#endif
