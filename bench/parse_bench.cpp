// Parser throughput over real JavaScript: every .js/.mjs/.cjs/.jsx file under the directory named
// by ZEQ_BENCH_CORPUS (up to ZEQ_BENCH_LIMIT_MB megabytes, default 64), each parsed with a fresh
// arena the way one transform call does it. A .js file that only parses with JSX on is taken
// under its .jsx name.
//
//   BM_ParseCorpus              the whole mixed corpus, one call per file
//   BM_ParseCorpusPatterns      the same with regular-expression patterns validated
//   BM_ParseLargest             the largest files only (ZEQ_BENCH_LARGEST, default 8), one call per file
//   BM_ParseTypeScript          the .ts/.tsx/.mts/.cts files (definition files among them) under the
//                               folders of ZEQ_BENCH_TS_CORPUS, separated by ':'; by default the
//                               sources of rxjs and the definitions of @types/node in the source
//                               tree's node_modules
//
// With ZEQ_BENCH_ONCE set the program parses the corpus once (the TypeScript one when the value is
// "ts") and exits, for instruction counts under callgrind (which are stable where wall-clock
// figures are not); ZEQ_BENCH_PATTERNS=1 makes that parse validate patterns.
//
// With ZEQ_BENCH_PATTERNS_COMPARE set it times whole passes over the corpus instead, with pattern
// validation off and on in turn, ZEQ_BENCH_RUNS times each (default 9), and prints the best pass
// of each and what validation adds: on a shared machine the best pass is the one least disturbed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "allocator/arena.h"
#include "corpus.h"
#include "diagnostics/diagnostic.h"
#include "parser/parser.h"
#include "span/span.h"

namespace {

using namespace zeq;

struct SourceFile {
  std::string name;
  std::string text;
  SourceType type;
};

bool parses_cleanly(const std::string& text, SourceType type) {
  Arena arena;
  ParseResult r = parse_program(arena, text, type, ParseOptions{});
  return !has_error_diagnostic(r.errors);
}

const std::vector<SourceFile>& corpus() {
  static const std::vector<SourceFile> files = [] {
    std::vector<SourceFile> out;
    const char* dir = std::getenv("ZEQ_BENCH_CORPUS");
    if (!dir) return out;
    size_t total = 0;
    size_t with_errors = 0;
    for (bench::CorpusFile& f : bench::read_corpus(dir, bench::corpus_limit(64), true)) {
      SourceType type = source_type_from_path(f.name);
      if (!parses_cleanly(f.text, type) && std::filesystem::path(f.name).extension() == ".js") {
        SourceType jsx = source_type_from_path(f.name + "x");
        if (parses_cleanly(f.text, jsx)) type = jsx; else ++with_errors;
      }
      total += f.text.size();
      out.push_back({std::move(f.name), std::move(f.text), type});
    }
    std::fprintf(stderr, "parse corpus: %zu files, %zu bytes (%zu with error diagnostics)\n", out.size(), total,
                 with_errors);
    return out;
  }();
  return files;
}

std::vector<std::string> typescript_folders() {
  std::vector<std::string> out;
  if (const char* list = std::getenv("ZEQ_BENCH_TS_CORPUS")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string_view folder = rest.substr(0, colon);
      if (!folder.empty()) out.emplace_back(folder);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    return out;
  }
  std::string modules = std::string(ZEQ_BENCH_SOURCE_DIR) + "/node_modules/";
  return {modules + "rxjs/src", modules + "@types/node"};
}

const std::vector<SourceFile>& typescript_corpus() {
  static const std::vector<SourceFile> files = [] {
    std::vector<SourceFile> out;
    size_t total = 0;
    size_t with_errors = 0;
    for (const std::string& folder : typescript_folders()) {
      for (bench::CorpusFile& f : bench::read_corpus_files(folder.c_str(), bench::corpus_limit(64),
                                                           bench::is_typescript_extension)) {
        SourceType type = source_type_from_path(f.name);
        if (!parses_cleanly(f.text, type)) ++with_errors;
        total += f.text.size();
        out.push_back({folder + "/" + f.name, std::move(f.text), type});
      }
    }
    std::fprintf(stderr, "TypeScript corpus: %zu files, %zu bytes (%zu with error diagnostics)\n", out.size(), total,
                 with_errors);
    return out;
  }();
  return files;
}

std::vector<const SourceFile*> largest() {
  size_t n = 8;
  if (const char* s = std::getenv("ZEQ_BENCH_LARGEST")) n = size_t(std::atoi(s));
  std::vector<const SourceFile*> v;
  for (const auto& f : corpus()) v.push_back(&f);
  std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->text.size() > b->text.size(); });
  if (v.size() > n) v.resize(n);
  return v;
}

ParseOptions parse_options(bool patterns) {
  ParseOptions options;
  options.validate_regexp_patterns = patterns ? 1 : 0;
  return options;
}

size_t parse_one(const SourceFile& f, bool patterns = false) {
  Arena arena;
  ParseResult r = parse_program(arena, f.text, f.type, parse_options(patterns));
  benchmark::DoNotOptimize(r.program.body.size());
  return arena.allocated_bytes();
}

void run(benchmark::State& state, const std::vector<const SourceFile*>& files, bool patterns = false) {
  if (files.empty()) {
    state.SkipWithError("set ZEQ_BENCH_CORPUS to a folder of JavaScript (ZEQ_BENCH_TS_CORPUS: of TypeScript)");
    return;
  }
  size_t bytes = 0;
  size_t arena_bytes = 0;
  for (const auto* f : files) bytes += f->text.size();
  for (auto _ : state) {
    arena_bytes = 0;
    for (const auto* f : files) arena_bytes += parse_one(*f, patterns);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  // bytes_per_second counts in 2^20-byte units; this one in millions of bytes, like every other
  // figure the benchmarks print.
  state.counters["MB_per_s"] =
      benchmark::Counter(double(state.iterations()) * double(bytes) / 1e6, benchmark::Counter::kIsRate);
  state.counters["files"] = double(files.size());
  state.counters["arena_per_byte"] = double(arena_bytes) / double(bytes);
}

void BM_ParseCorpus(benchmark::State& state) {
  std::vector<const SourceFile*> files;
  for (const auto& f : corpus()) files.push_back(&f);
  run(state, files);
}
BENCHMARK(BM_ParseCorpus)->Unit(benchmark::kMillisecond);

void BM_ParseCorpusPatterns(benchmark::State& state) {
  std::vector<const SourceFile*> files;
  for (const auto& f : corpus()) files.push_back(&f);
  run(state, files, true);
}
BENCHMARK(BM_ParseCorpusPatterns)->Unit(benchmark::kMillisecond);

void BM_ParseLargest(benchmark::State& state) { run(state, largest()); }
BENCHMARK(BM_ParseLargest)->Unit(benchmark::kMillisecond);

void BM_ParseTypeScript(benchmark::State& state) {
  std::vector<const SourceFile*> files;
  for (const auto& f : typescript_corpus()) files.push_back(&f);
  run(state, files);
}
BENCHMARK(BM_ParseTypeScript)->Unit(benchmark::kMillisecond);

}  // namespace

double pass_seconds(bool patterns) {
  auto start = std::chrono::steady_clock::now();
  for (const auto& f : corpus()) parse_one(f, patterns);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Best pass with pattern validation off and on, the two interleaved so that both see the same
// machine load.
int compare_patterns() {
  size_t bytes = 0;
  size_t differing = 0;
  for (const auto& f : corpus()) {
    bytes += f.text.size();
    Arena a, b;
    ParseResult off = parse_program(a, f.text, f.type, parse_options(false));
    ParseResult on = parse_program(b, f.text, f.type, parse_options(true));
    if (off.errors.size() != on.errors.size()) {
      ++differing;
      for (const ZeqDiagnostic& d : on.errors) std::fprintf(stderr, "  %s: %.*s\n", f.name.c_str(), int(display(d).size()), display(d).data());
    }
  }
  if (corpus().empty()) {
    std::fprintf(stderr, "set ZEQ_BENCH_CORPUS to a folder of JavaScript\n");
    return 1;
  }
  int runs = 9;
  if (const char* s = std::getenv("ZEQ_BENCH_RUNS")) runs = std::max(1, std::atoi(s));
  pass_seconds(false);
  pass_seconds(true);
  double best_off = 1e30, best_on = 1e30;
  for (int i = 0; i < runs; ++i) {
    best_off = std::min(best_off, pass_seconds(false));
    best_on = std::min(best_on, pass_seconds(true));
  }
  double mb = double(bytes) / 1e6;
  std::printf("parse, best of %d passes over %.2f MB (%zu files whose diagnostics differ with validation):\n", runs, mb,
              differing);
  std::printf("  patterns not validated  %8.2f ms  %8.1f MB/s\n", best_off * 1e3, mb / best_off);
  std::printf("  patterns validated      %8.2f ms  %8.1f MB/s  (%+.2f%%)\n", best_on * 1e3, mb / best_on,
              (best_on / best_off - 1) * 100);
  return 0;
}

int main(int argc, char** argv) {
  if (std::getenv("ZEQ_BENCH_PATTERNS_COMPARE")) return compare_patterns();
  if (std::getenv("ZEQ_BENCH_ONCE")) {
    bool patterns = std::getenv("ZEQ_BENCH_PATTERNS") != nullptr;
    size_t bytes = 0;
    const bool typescript = std::string_view(std::getenv("ZEQ_BENCH_ONCE")) == "ts";
    for (const auto& f : typescript ? typescript_corpus() : corpus()) {
      parse_one(f, patterns);
      bytes += f.text.size();
    }
    std::fprintf(stderr, "parsed %zu bytes once\n", bytes);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
