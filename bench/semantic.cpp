// Semantic analysis alone, with the driver's settings and with the early-error checks on: every
// source file under ZEQ_BENCH_CORPUS (.js, .mjs, .cjs, .jsx, and .ts, .tsx, .mts, .cts with their
// definition files; up to ZEQ_BENCH_LIMIT_MB megabytes, default 32) is parsed once with the
// driver's parse settings, then each run analyses every parsed program once per setting, the two
// settings taking turns so that both see the same machine. The report gives MB/s of source for
// each setting (best and median of ZEQ_BENCH_RUNS runs, default 9, after one warm-up run) and the
// cost of the checks as the ratio of the best times.
//
// With ZEQ_BENCH_ONCE set to "off" or "on" the program analyses the corpus once with that
// setting and exits, for instruction counts under callgrind or perf.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "allocator/arena.h"
#include "corpus.h"
#include "diagnostics/diagnostic.h"
#include "parser/parser.h"
#include "semantic/builder.h"
#include "span/span.h"

namespace {

using namespace zeq;

struct Parsed {
  std::string name;
  std::string text;
  std::unique_ptr<Arena> arena;
  ParseResult result;
};

std::vector<Parsed> parse_corpus(const char* dir, size_t limit) {
  ParseOptions options;
  options.validate_regexp_patterns = 0;
  options.allow_top_level_return = 0;
  options.keep_parentheses = 1;
  options.allow_v8_runtime_calls = 0;
  options.hash_identifier_names = 1;
  std::vector<Parsed> out;
  for (bench::CorpusFile& file : bench::read_corpus(dir, limit, true, true)) {
    // A .js file that only parses with JSX on is taken under its .jsx name.
    bool js = file.name.size() > 3 && file.name.compare(file.name.size() - 3, 3, ".js") == 0;
    for (const std::string& name : {file.name, file.name + "x"}) {
      if (name != file.name && !js) break;
      Parsed f{name, file.text, std::make_unique<Arena>(), {}};
      f.result = parse_program(*f.arena, f.text, source_type_from_path(f.name), options);
      if (has_error_diagnostic(f.result.errors)) continue;
      out.push_back(std::move(f));
      break;
    }
  }
  return out;
}

// One analysis of every program; the results are released inside the timed region, as the
// driver releases them.
double analyse_all(std::vector<Parsed>& files, bool checks, size_t* errors) {
  auto t0 = std::chrono::steady_clock::now();
  for (Parsed& f : files) {
    SemanticBuilder b = new_semantic_builder();
    b.check_syntax_errors = checks;
    SemanticResult r = build_semantic(std::move(b), f.result.program);
    if (errors) *errors += r.errors.size();
  }
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main() {
  const char* dir = std::getenv("ZEQ_BENCH_CORPUS");
  if (!dir || !*dir) {
    std::fprintf(stderr, "ZEQ_BENCH_CORPUS must name a folder of sources\n");
    return 1;
  }
  std::vector<Parsed> files = parse_corpus(dir, bench::corpus_limit(32));
  size_t bytes = 0;
  for (const Parsed& f : files) bytes += f.text.size();
  if (files.empty()) {
    std::fprintf(stderr, "no source parses without errors under %s\n", dir);
    return 1;
  }
  if (const char* once = std::getenv("ZEQ_BENCH_ONCE")) {
    analyse_all(files, std::strcmp(once, "on") == 0, nullptr);
    return 0;
  }
  int runs = 9;
  if (const char* r = std::getenv("ZEQ_BENCH_RUNS")) runs = std::max(1, std::atoi(r));
  size_t errors_off = 0, errors_on = 0;
  analyse_all(files, false, &errors_off);
  analyse_all(files, true, &errors_on);
  std::vector<double> off, on;
  for (int i = 0; i < runs; ++i) {
    off.push_back(analyse_all(files, false, nullptr));
    on.push_back(analyse_all(files, true, nullptr));
  }
  double mb = double(bytes) / 1e6;
  double best_off = *std::min_element(off.begin(), off.end());
  double best_on = *std::min_element(on.begin(), on.end());
  std::printf("corpus: %zu files, %.2f MB (diagnostics: %zu without checks, %zu with)\n", files.size(), mb, errors_off,
              errors_on);
  std::printf("semantic, %d runs       best MB/s   median MB/s   best ms\n", runs);
  std::printf("  driver settings   %11.1f %13.1f %9.2f\n", mb / best_off, mb / median(off), best_off * 1e3);
  std::printf("  checks on         %11.1f %13.1f %9.2f\n", mb / best_on, mb / median(on), best_on * 1e3);
  std::printf("  cost of the checks: %+.1f%% (best times)\n", (best_on / best_off - 1) * 100);
  return 0;
}
