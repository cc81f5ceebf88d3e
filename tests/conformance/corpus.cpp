/*
 * Finds the corpus folder on disk, loads one subfolder at a time into memory, and tells how a
 * loaded file is to be parsed and whether it is exempt from the normal expectation. A caller gets
 * the path first, hands it to the folder reader, then passes the records to the type and skip
 * lookups, which touch no disk and depend only on the name or id and a constant table. A missing
 * folder shows up as nullopt or an empty vector, so callers have to test for both.
 */
#include "conformance/corpus.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace zeq::conformance {

std::optional<std::filesystem::path> find_test262_corpus() {
  const char* root = std::getenv("ZEQ_SOURCE_DIR");
  // An empty variable is treated like an unset one: both fall back to ".".
  std::filesystem::path base = root != nullptr && *root != '\0' ? std::filesystem::path(root) : ".";
  std::filesystem::path corpus = base / "node_modules" / "test262-parser-tests";
  std::error_code ec;
  // The error_code overload turns a path that cannot be examined into false, where the plain
  // overload could throw.
  if (!std::filesystem::is_directory(corpus / "pass", ec)) return std::nullopt;
  return corpus;
}

std::vector<CorpusFile> read_corpus_folder(const std::filesystem::path& corpus, std::string_view folder) {
  std::vector<CorpusFile> files;
  std::error_code ec;
  // With `ec`, a folder that cannot be opened gives the end iterator, so the loop body never runs
  // and the result is empty.
  for (const auto& entry : std::filesystem::directory_iterator(corpus / folder, ec)) {
    if (!entry.is_regular_file()) continue;
    // Binary mode keeps CR LF pairs as stored, so byte offsets count the bytes of the file.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files.push_back({std::string(folder), entry.path().filename().string(), text.str()});
  }
  // Directory iteration has no defined order; sorting keeps reports comparable between runs.
  std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
  return files;
}

SourceType test262_source_type(std::string_view name) {
  // Both dots are part of the match: `x.module.js` is a module, `module.js` is a script.
  bool module = name.find(".module.") != std::string_view::npos;
  return SourceType{SourceLanguage::JavaScript, module ? ModuleKind::Module : ModuleKind::Script,
                    SyntaxVariant::Standard, FileExtension::Js};
}

namespace {

// The transform's parse and analysis leave these to another stage, or accept them by rule.
constexpr std::string_view kEightNine =
    "`\\8` and `\\9` in strings of sloppy code stand for the digit; only strict code refuses them";
constexpr std::string_view kLineSeparator = "only LF and CR end a string literal; U+2028 and U+2029 are ordinary characters in it";
constexpr std::string_view kVarForInInitializer =
    "an initializer in the head of a sloppy-mode `for (var x = ... in ...)` with a plain name is accepted";
constexpr std::string_view kClassFields = "fields are class elements";
constexpr std::string_view kCatchVar =
    "a `var` may redeclare a plain catch parameter, whatever statement declares it (a for-of head included)";
constexpr std::string_view kSloppyBlockFunctions =
    "in sloppy code, function declarations of one name may repeat in a block";

constexpr CorpusSkip kSkips[] = {
    {"fail/0d5e450f1da8a92a.js", kEightNine},
    {"fail/748656edbfb2d0bb.js", kEightNine},
    {"fail/79f882da06f88c9f.js", kEightNine},
    {"fail/92b6af54adef3624.js", kEightNine},
    {"fail/647e21f8f157c338.js", kLineSeparator},
    {"fail/8af69d8f15295ed2.js", kLineSeparator},
    {"fail/e3fbcf63d7e43ead.js", kVarForInInitializer},  // for(var x=1 in [1,2,3]) 0
    {"fail/98204d734f8c72b3.js", kClassFields},  // class {a}
    {"fail/ef81b93cf9bdb4ec.js", kClassFields},  // class {a=0}
    {"early/0f5f47108da5c34e.js", kCatchVar},  // try {} catch(a) { for(var a of 1); }
    {"early/12a74c60f52a60de.js", kSloppyBlockFunctions},
    {"early/1aff49273f3e3a98.js", kSloppyBlockFunctions},
    {"early/be7329119eaa3d47.js", kSloppyBlockFunctions},
    {"early/ec31fa5e521c5df4.js", kSloppyBlockFunctions},
};

}  // namespace

// The result points into the constant table, so it outlives `file`; nobody has to free it.
const CorpusSkip* test262_skip(const CorpusFile& file) {
  std::string id = file.id();
  for (const CorpusSkip& s : kSkips)
    if (s.id == id) return &s;
  return nullptr;
}

size_t test262_skip_count() { return std::size(kSkips); }

std::string first_error(const std::vector<ZeqDiagnostic>& diagnostics) {
  for (const ZeqDiagnostic& d : diagnostics) {
    if (!d.inner || d.inner->severity != Severity::Error) continue;
    std::string out(display(d));
    if (!d.inner->labels.empty()) {
      // Only the first label is shown: a span from 4 to 7 appends " (4..7)".
      const LabeledSpan& label = d.inner->labels[0];
      out += " (" + std::to_string(label.span.start) + ".." + std::to_string(label.span.end) + ")";
    }
    return out;
  }
  return "";
}

}  // namespace zeq::conformance
