// The benchmark corpus: the JavaScript sources under a folder, in sorted path order, non-empty
// and valid UTF-8, up to a byte limit. Read once into memory by each benchmark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zeq::bench {

struct CorpusFile {
  std::string name;  // relative to the corpus folder
  std::string text;
};

inline bool valid_utf8(const std::string& s) {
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

// ZEQ_BENCH_LIMIT_MB megabytes when set, else the benchmark's own default.
inline size_t corpus_limit(size_t default_mb) {
  if (const char* mb = std::getenv("ZEQ_BENCH_LIMIT_MB")) return size_t(std::atoi(mb)) << 20;
  return default_mb << 20;
}

inline bool is_javascript_extension(const std::string& ext, bool with_jsx) {
  return ext == ".js" || ext == ".mjs" || ext == ".cjs" || (with_jsx && ext == ".jsx");
}
inline bool is_typescript_extension(const std::string& ext) {
  return ext == ".ts" || ext == ".tsx" || ext == ".mts" || ext == ".cts";
}

// The files under `dir` whose extension `wanted` accepts, sorted, up to `limit` bytes; a file that
// would pass the limit is skipped, so smaller later ones may still fit.
template <typename Wanted>
inline std::vector<CorpusFile> read_corpus_files(const char* dir, size_t limit, Wanted wanted) {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file() && wanted(it->path().extension().string())) paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<CorpusFile> out;
  size_t total = 0;
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (text.empty() || !valid_utf8(text) || total + text.size() > limit) continue;
    total += text.size();
    out.push_back({std::filesystem::relative(p, dir, ec).string(), std::move(text)});
  }
  return out;
}

// .js, .mjs and .cjs files, .jsx ones when `with_jsx`, and .ts, .tsx, .mts and .cts ones when
// `with_typescript`.
inline std::vector<CorpusFile> read_corpus(const char* dir, size_t limit, bool with_jsx, bool with_typescript = false) {
  return read_corpus_files(dir, limit, [&](const std::string& ext) {
    return is_javascript_extension(ext, with_jsx) || (with_typescript && is_typescript_extension(ext));
  });
}

}  // namespace zeq::bench
