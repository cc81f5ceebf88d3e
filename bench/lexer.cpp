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
#include "parser/lexer/lexer.h"

namespace {

using namespace zeq;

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

const std::vector<std::string>& corpus() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    const char* dir = std::getenv("ZEQ_BENCH_CORPUS");
    if (!dir) return out;
    size_t limit = 8u << 20;
    if (const char* mb = std::getenv("ZEQ_BENCH_LIMIT_MB")) limit = size_t(std::atoi(mb)) << 20;
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      auto ext = it->path().extension().string();
      if (it->is_regular_file() && (ext == ".js" || ext == ".mjs" || ext == ".cjs")) paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    size_t total = 0;
    for (const auto& p : paths) {
      std::ifstream in(p, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      std::string text = ss.str();
      if (text.empty() || !valid_utf8(text) || total + text.size() > limit) continue;
      total += text.size();
      out.push_back(std::move(text));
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
