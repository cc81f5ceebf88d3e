#include "conformance/corpus.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace zeq::conformance {

std::optional<std::filesystem::path> find_test262_corpus() {
  const char* root = std::getenv("ZEQ_SOURCE_DIR");
  std::filesystem::path base = root != nullptr && *root != '\0' ? std::filesystem::path(root) : ".";
  std::filesystem::path corpus = base / "node_modules" / "test262-parser-tests";
  std::error_code ec;
  if (!std::filesystem::is_directory(corpus / "pass", ec)) return std::nullopt;
  return corpus;
}

std::vector<CorpusFile> read_corpus_folder(const std::filesystem::path& corpus, std::string_view folder) {
  std::vector<CorpusFile> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(corpus / folder, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files.push_back({std::string(folder), entry.path().filename().string(), text.str()});
  }
  std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
  return files;
}

SourceType test262_source_type(std::string_view name) {
  bool module = name.find(".module.") != std::string_view::npos;
  return SourceType{SourceLanguage::JavaScript, module ? ModuleKind::Module : ModuleKind::Script,
                    SyntaxVariant::Standard, FileExtension::Js};
}

namespace {

// The parse of the transform leaves these to other stages, or accepts them by rule.
constexpr std::string_view kStrictOctal =
    "legacy octal literals and octal escapes in strict code are early errors of the checker, which the transform leaves off";
constexpr std::string_view kEightNine = "`\\8` and `\\9` in strings stand for the digit; only the checker refuses them, in strict code";
constexpr std::string_view kLineSeparator = "only LF and CR end a string literal; U+2028 and U+2029 are ordinary characters in it";
constexpr std::string_view kFunctionBody =
    "a function declaration as the body of a loop or `with` is an early error of the checker";
constexpr std::string_view kForHead =
    "an initializer in a for-of head, or in a `var` for-in head, is an early error of the checker (the parse refuses "
    "one only for a `let` or `const` for-in head)";
constexpr std::string_view kClassFields = "fields are class elements";
constexpr std::string_view kAnonymousClass = "a class declaration without a name is an early error of the checker";
constexpr std::string_view kModuleAwait = "`await` as a binding name in module code is an early error of the checker";

constexpr CorpusSkip kSkips[] = {
    {"fail/11d61dbd7c1fbd1b.js", kStrictOctal},
    {"fail/147fa078a7436e0e.js", kStrictOctal},
    {"fail/15a6123f6b825c38.js", kStrictOctal},
    {"fail/175c1c09015415e1.js", kStrictOctal},
    {"fail/19699bcdea35eb46.js", kStrictOctal},
    {"fail/295b0ed4d7872983.js", kStrictOctal},
    {"fail/2d46c7c14cfb0330.js", kStrictOctal},
    {"fail/3078b4fed5626e2a.js", kStrictOctal},
    {"fail/37e9fb0470e7ec3d.js", kStrictOctal},
    {"fail/3990bb94b19b1071.module.js", kStrictOctal},
    {"fail/3bc2b27a7430f818.js", kStrictOctal},
    {"fail/4ce3c0a393c624d5.js", kStrictOctal},
    {"fail/5c63ac420337d014.js", kStrictOctal},
    {"fail/618f5bdbe9497960.js", kStrictOctal},
    {"fail/66e667cc2b718770.js", kStrictOctal},
    {"fail/6ac4f95d48362a35.js", kStrictOctal},
    {"fail/80bfa9f27278bbba.js", kStrictOctal},
    {"fail/8dc484a35dd0dc16.js", kStrictOctal},
    {"fail/938db8c9f82c8cb5.module.js", kStrictOctal},
    {"fail/974222e3683f284a.js", kStrictOctal},
    {"fail/a028a9ab5777d337.js", kStrictOctal},
    {"fail/ab35979364766bf0.js", kStrictOctal},
    {"fail/af3a9b653481f43a.js", kStrictOctal},
    {"fail/bfadeead1ddbd122.js", kStrictOctal},
    {"fail/ca2716d236c027cd.js", kStrictOctal},
    {"fail/ca27a03a9d04acd2.js", kStrictOctal},
    {"fail/d04aecd166354406.js", kStrictOctal},
    {"fail/d201e6e384a593bb.js", kStrictOctal},
    {"fail/f6924dd818b18733.js", kStrictOctal},
    {"fail/0d5e450f1da8a92a.js", kEightNine},
    {"fail/748656edbfb2d0bb.js", kEightNine},
    {"fail/79f882da06f88c9f.js", kEightNine},
    {"fail/92b6af54adef3624.js", kEightNine},
    {"fail/647e21f8f157c338.js", kLineSeparator},
    {"fail/8af69d8f15295ed2.js", kLineSeparator},
    {"fail/665ab370012f20cf.js", kFunctionBody},  // with
    {"fail/6cd36f7e68bdfb7a.js", kFunctionBody},  // for
    {"fail/c7ad2478fd72bffe.js", kFunctionBody},  // for-in
    {"fail/e808e347646c2670.js", kFunctionBody},  // for-of
    {"fail/efcb54b62e8f0e06.js", kFunctionBody},  // while
    {"fail/f2db53245b89c72f.js", kFunctionBody},  // while
    {"fail/2b050de45ab44c8c.js", kForHead},
    {"fail/317c81f05510f4ad.js", kForHead},
    {"fail/4e2cce832b4449f1.js", kForHead},
    {"fail/5059efc702f08060.js", kForHead},
    {"fail/67c714796e7f40a4.js", kForHead},
    {"fail/73d061b5d635a807.js", kForHead},
    {"fail/76465e2c7af91e73.js", kForHead},
    {"fail/858b72be7f8f19d7.js", kForHead},
    {"fail/8b72c44bd531621a.js", kForHead},
    {"fail/8d5ef4dee9c7c622.js", kForHead},
    {"fail/e3fbcf63d7e43ead.js", kForHead},  // `for (var x = 1 in y)`: accepted outright
    {"fail/e6559958e6954318.js", kForHead},
    {"fail/98204d734f8c72b3.js", kClassFields},  // class {a}
    {"fail/ef81b93cf9bdb4ec.js", kClassFields},  // class {a=0}
    {"fail/d83b095618ef4c4f.js", kAnonymousClass},
    {"fail/edb15336bfbe0a8e.js", kAnonymousClass},
    {"fail/2226edabbd2261a7.module.js", kModuleAwait},
};

}  // namespace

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
      const LabeledSpan& label = d.inner->labels[0];
      out += " (" + std::to_string(label.span.start) + ".." + std::to_string(label.span.end) + ")";
    }
    return out;
  }
  return "";
}

}  // namespace zeq::conformance
