// Parser throughput over real JavaScript: every .js/.mjs/.cjs/.jsx file under the directory named
// by ZEQ_BENCH_CORPUS (up to ZEQ_BENCH_LIMIT_MB megabytes, default 64), each parsed with a fresh
// arena the way one transform call does it. A .js file that only parses with JSX on is taken
// under its .jsx name.
//
//   BM_ParseCorpus     the whole mixed corpus, one call per file
//   BM_ParseLargest    the largest files only (ZEQ_BENCH_LARGEST, default 8), one call per file
//
// With ZEQ_BENCH_ONCE set the program parses the corpus once and exits, for instruction counts
// under callgrind (which are stable where wall-clock figures are not).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "allocator/arena.h"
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

bool valid_utf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    auto b = uint8_t(s[i]);
    size_t n = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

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
    size_t limit = size_t(64) << 20;
    if (const char* mb = std::getenv("ZEQ_BENCH_LIMIT_MB")) limit = size_t(std::atoi(mb)) << 20;
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      auto ext = it->path().extension().string();
      if (it->is_regular_file() && (ext == ".js" || ext == ".mjs" || ext == ".cjs" || ext == ".jsx"))
        paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    size_t total = 0;
    size_t with_errors = 0;
    for (const auto& p : paths) {
      std::ifstream in(p, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      std::string text = ss.str();
      if (text.empty() || !valid_utf8(text) || total + text.size() > limit) continue;
      std::string name = std::filesystem::relative(p, dir, ec).string();
      SourceType type = source_type_from_path(name);
      if (!parses_cleanly(text, type) && p.extension() == ".js") {
        SourceType jsx = source_type_from_path(name + "x");
        if (parses_cleanly(text, jsx)) type = jsx; else ++with_errors;
      }
      total += text.size();
      out.push_back({std::move(name), std::move(text), type});
    }
    std::fprintf(stderr, "parse corpus: %zu files, %zu bytes (%zu with error diagnostics)\n", out.size(), total,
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
    state.SkipWithError("set ZEQ_BENCH_CORPUS to a folder of JavaScript");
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

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("ZEQ_BENCH_ONCE")) {
    size_t bytes = 0;
    for (const auto& f : corpus()) {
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
