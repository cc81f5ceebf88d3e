// Lexer throughput over real JavaScript: every .js/.mjs/.cjs file under the directory named by
// ZEQ_BENCH_CORPUS (up to ZEQ_BENCH_LIMIT_MB megabytes, default 8), lexed token by token with
// regular expressions and template continuations re-read the way the grammar asks for them.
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
#include "corpus.h"
#include "parser/lexer/lexer.h"
#include "token_loop.h"

namespace {

using namespace zeq;

const std::vector<std::string>& corpus() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    const char* dir = std::getenv("ZEQ_BENCH_CORPUS");
    if (!dir) return out;
    size_t total = 0;
    for (bench::CorpusFile& f : bench::read_corpus(dir, bench::corpus_limit(8), false)) {
      total += f.text.size();
      out.push_back(std::move(f.text));
    }
    std::fprintf(stderr, "lexer corpus: %zu files, %zu bytes\n", out.size(), total);
    return out;
  }();
  return files;
}

size_t lex_file(const std::string& text) {
  Arena arena;
  Lexer lexer;
  SourceType st;
  st.module_kind = ModuleKind::Module;
  lexer_init(lexer, arena, text, st);
  return bench::for_each_token(lexer, [](const Token&, const RegExpToken*) {});
}

void BM_LexCorpus(benchmark::State& state) {
  const auto& files = corpus();
  if (files.empty()) {
    state.SkipWithError("set ZEQ_BENCH_CORPUS to a directory of JavaScript files");
    return;
  }
  size_t bytes = 0;
  for (const auto& f : files) bytes += f.size();
  size_t tokens = 0;
  for (auto _ : state) {
    for (const auto& f : files) tokens += lex_file(f);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(bytes) * state.iterations());
  state.counters["tokens"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LexCorpus)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
