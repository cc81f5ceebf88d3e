// The public parser test corpus: every file of pass/ and pass-explicit/ parses and is analysed
// without an error and every file of fail/ and early/ gives at least one, each parsed as a script
// or a module as its name says, with the parse settings of the transform and regular-expression
// patterns validated, and analysed with the early-error checks on. The few files whose outcome
// this system's own rules settle otherwise are listed, with the rule, in corpus.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "conformance/corpus.h"
#include "conformance/enabled.h"

#if ZEQ_CONFORMANCE_PARSE
#include "parser/parser.h"
#include "semantic/builder.h"

namespace zeq::conformance {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

struct Tally {
  size_t total = 0, as_expected = 0, skipped = 0;
  std::vector<std::string> failures;
};

Tally run_folder(const std::filesystem::path& corpus, std::string_view folder, bool expect_error) {
  Tally t;
  for (const CorpusFile& file : read_corpus_folder(corpus, folder)) {
    ++t.total;
    Arena arena;
    ParseOptions options;
    options.validate_regexp_patterns = 1;
    ParseResult result = parse_program(arena, file.text, test262_source_type(file.name), options);
    std::vector<ZeqDiagnostic> errors = std::move(result.errors);
    if (!has_error_diagnostic(errors)) {
      SemanticBuilder builder = new_semantic_builder();
      builder.check_syntax_errors = true;
      errors = build_semantic(std::move(builder), result.program).errors;
    }
    bool error = has_error_diagnostic(errors);
    if (test262_skip(file)) {
      // A skipped file must still be one the rules decide otherwise; a stale entry hides nothing.
      ++t.skipped;
      if (error == expect_error) t.failures.push_back(file.id() + ": skipped, but now as expected");
      continue;
    }
    if (error == expect_error) {
      ++t.as_expected;
    } else {
      t.failures.push_back(file.id() + ": " + (error ? first_error(errors) : "no error"));
    }
  }
  std::printf("[test262] %.*s: %zu files, %zu %s, %zu skipped, %zu failing\n", int(folder.size()), folder.data(),
              t.total, t.as_expected, expect_error ? "give an error" : "give no error", t.skipped,
              t.failures.size());
  return t;
}

class Test262 : public ::testing::Test {
 protected:
  void SetUp() override {
    corpus_ = find_test262_corpus();
    if (!corpus_) {
      GTEST_SKIP() << "node_modules/test262-parser-tests is missing under ZEQ_SOURCE_DIR (or the working "
                      "directory); run `npm install` in the source root";
    }
  }
  std::optional<std::filesystem::path> corpus_;
};

TEST_F(Test262, PassFilesParseWithoutErrors) {
  for (std::string_view folder : {"pass", "pass-explicit"}) {
    Tally t = run_folder(*corpus_, folder, false);
    ASSERT_GT(t.total, 0u) << folder;
    EXPECT_TRUE(t.failures.empty()) << folder << " files with errors:\n" << joined(t.failures);
  }
}

TEST_F(Test262, FailFilesGiveAnError) {
  for (std::string_view folder : {"fail", "early"}) {
    Tally t = run_folder(*corpus_, folder, true);
    ASSERT_GT(t.total, 0u) << folder;
    EXPECT_TRUE(t.failures.empty()) << folder << " files accepted:\n" << joined(t.failures);
  }
}

// Every entry of the skip list names a file that exists.
TEST_F(Test262, SkipListNamesCorpusFiles) {
  size_t found = 0;
  for (std::string_view folder : {"pass", "pass-explicit", "fail", "early"})
    for (const CorpusFile& file : read_corpus_folder(*corpus_, folder))
      if (test262_skip(file)) ++found;
  EXPECT_EQ(found, test262_skip_count());
}

}  // namespace
}  // namespace zeq::conformance

#endif
