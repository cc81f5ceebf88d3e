// Parser throughput over real JavaScript: every .js/.mjs/.cjs/.jsx file under the directory named
// by ZEQ_BENCH_CORPUS (up to ZEQ_BENCH_LIMIT_MB megabytes, default 64), each parsed with a fresh
// arena the way one transform call does it. A .js file that only parses with JSX on is taken
// under its .jsx name.
//
//   BM_ParseCorpus     the whole mixed corpus, one call per file
//   BM_ParseLargest    the largest files only (ZEQ_BENCH_LARGEST, default 8), one call per file
//   BM_ParseTypeScript the .ts/.tsx/.mts/.cts files (definition files among them) under the
//                      folders of ZEQ_BENCH_TS_CORPUS, separated by ':'; by default the sources of
//                      rxjs and the definitions of @types/node in the source tree's node_modules
//
// With ZEQ_BENCH_ONCE set the program parses the corpus once (the TypeScript one when the value is
// "ts") and exits, for instruction counts under callgrind (which are stable where wall-clock
// figures are not).
#include <benchmark/benchmark.h>

#include <algorithm>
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

size_t parse_one(const SourceFile& f) {
  Arena arena;
  ParseResult r = parse_program(arena, f.text, f.type, ParseOptions{});
  benchmark::DoNotOptimize(r.program.body.size());
  return arena.allocated_bytes();
}

void run(benchmark::State& state, const std::vector<const SourceFile*>& files) {
  if (files.empty()) {
    state.SkipWithError("set ZEQ_BENCH_CORPUS to a folder of JavaScript (ZEQ_BENCH_TS_CORPUS: of TypeScript)");
    return;
  }
  size_t bytes = 0;
  size_t arena_bytes = 0;
  for (const auto* f : files) bytes += f->text.size();
  for (auto _ : state) {
    arena_bytes = 0;
    for (const auto* f : files) arena_bytes += parse_one(*f);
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

void BM_ParseLargest(benchmark::State& state) { run(state, largest()); }
BENCHMARK(BM_ParseLargest)->Unit(benchmark::kMillisecond);

void BM_ParseTypeScript(benchmark::State& state) {
  std::vector<const SourceFile*> files;
  for (const auto& f : typescript_corpus()) files.push_back(&f);
  run(state, files);
}
BENCHMARK(BM_ParseTypeScript)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("ZEQ_BENCH_ONCE")) {
    size_t bytes = 0;
    const bool typescript = std::string_view(std::getenv("ZEQ_BENCH_ONCE")) == "ts";
    for (const auto& f : typescript ? typescript_corpus() : corpus()) {
      parse_one(f);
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
