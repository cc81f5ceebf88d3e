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

// After these a `/` is division; elsewhere it starts a regular expression.
constexpr bool ends_operand_kind(TokenKind k) {
  switch (k) {
    case TokenKind::Ident:
    case TokenKind::This:
    case TokenKind::Super:
    case TokenKind::RParen:
    case TokenKind::RBrack:
    case TokenKind::RCurly:
    case TokenKind::Str:
    case TokenKind::RegExp:
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateTail:
    case TokenKind::PrivateIdentifier:
    case TokenKind::True:
    case TokenKind::False:
    case TokenKind::Null:
    case TokenKind::Plus2:
    case TokenKind::Minus2:
      return true;
    default:
      return is_numeric_kind(k) || is_contextual_keyword(k);
  }
}

struct KindTable {
  bool ends_operand[256] = {};
  constexpr KindTable() {
    for (int k = 0; k < int(kTokenKindCount); ++k) ends_operand[k] = ends_operand_kind(TokenKind(k));
  }
};
constexpr KindTable kKinds;

size_t lex_file(const std::string& text) {
  Arena arena;
  Lexer lexer;
  SourceType st;
  st.module_kind = ModuleKind::Module;
  lexer_init(lexer, arena, text, st);
  size_t count = 0;
  TokenKind prev = TokenKind::Semicolon;
  // Brace depth inside each open template substitution.
  uint32_t depth[256];
  int open = 0;
  for (;;) {
    Token t = next_token(lexer);
    if ((t.kind == TokenKind::Slash || t.kind == TokenKind::SlashEq) && !kKinds.ends_operand[kind_value(prev)]) {
      read_regexp(lexer, t);
    } else if (t.kind == TokenKind::LCurly && open > 0) {
      ++depth[open - 1];
    } else if (t.kind == TokenKind::RCurly && open > 0) {
      if (depth[open - 1] == 0) {
        --open;
        read_template_continuation(lexer, t);
      } else {
        --depth[open - 1];
      }
    }
    if ((t.kind == TokenKind::TemplateHead || t.kind == TokenKind::TemplateMiddle) && open < 256) depth[open++] = 0;
    ++count;
    if (t.kind == TokenKind::Eof) break;
    prev = t.kind;
  }
  return count;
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
