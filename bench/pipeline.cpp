// Throughput of the whole transform and of each of its stages over real JavaScript: every
// .js/.mjs/.cjs/.jsx file under the directory named by ZEQ_BENCH_CORPUS (up to
// ZEQ_BENCH_LIMIT_MB megabytes, default 32), read once into memory. With ZEQ_BENCH_TYPESCRIPT set
// to a non-empty value, the .ts/.tsx/.mts/.cts files under it instead.
//
// One run passes over the whole corpus twice: once stage by stage (parse, semantic analysis,
// rewrite, print, and the release of the call's arenas and outputs; each timed on its own, with
// the driver's fixed settings, on the driver's private stack so that both passes reuse the
// thread's stack and arena chunks alike), once through transform_file. The difference between
// the two is the driver's own per-call work: the switch to the private stack, the conversion of
// diagnostics and source map, the result record. The report gives MB/s of source per stage and whole, the median of
// ZEQ_BENCH_RUNS runs (default 7) after one warm-up run, and the memory of one call: arena bytes
// (the call's arena plus the scoping tables' arena) and heap bytes in use at the end of each stage,
// per source byte (from a pass of its own, off the private stack, so that no kept chunk hides
// heap growth; heap figures are read only in that pass, never in a timed region). A .js file that only parses with JSX on is taken under its .jsx name.
// ZEQ_BENCH_JSON names a file that receives the same figures as JSON; ZEQ_BENCH_TRACE set names
// each file on standard error as the first pass reaches it (to find the file a stage fails on).
//
// This is a plain timing tool, not a Google Benchmark suite: the stages feed one another, so a
// single pass times them all.
#include <malloc.h>

#include "corpus.h"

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

#if __has_include("parser/parser.h") && __has_include("binding/transform.h")
#define ZEQ_BENCH_PIPELINE 1
#include "allocator/arena.h"
#include "binding/transform.h"
#include "codegen/printer.h"
#include "diagnostics/diagnostic.h"
#include "parser/parser.h"
#include "parser/stack_runner.h"
#include "relay/relay_transform.h"
#include "semantic/builder.h"
#include "semantic/scoping.h"
#include "span/span.h"
#endif

namespace {

struct SourceFile {
  std::string name;  // relative to the corpus folder
  std::string text;
};

std::vector<SourceFile> load_corpus(const char* dir, size_t limit) {
  const char* typescript = std::getenv("ZEQ_BENCH_TYPESCRIPT");
  std::vector<zeq::bench::CorpusFile> files =
      typescript && *typescript ? zeq::bench::read_corpus_files(dir, limit, zeq::bench::is_typescript_extension)
                                : zeq::bench::read_corpus(dir, limit, true);
  std::vector<SourceFile> out;
  for (zeq::bench::CorpusFile& f : files) out.push_back({std::move(f.name), std::move(f.text)});
  return out;
}

double seconds_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

size_t heap_in_use() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

#if ZEQ_BENCH_PIPELINE

using namespace zeq;

enum Stage : int { kParse, kSemantic, kRewrite, kPrint, kRelease, kWhole, kStageCount };
constexpr const char* kStageNames[kStageCount] = {"parse", "semantic", "rewrite", "print", "release",
                                                  "transform_file"};

// Memory of one call of the staged pipeline, measured where each stage ends.
struct CallMemory {
  size_t arena_bytes = 0;
  size_t arena_used = 0;  // the same less the free room of each arena's current chunk
  size_t heap_bytes = 0;
};

// The driver's road with its fixed settings, timed stage by stage. Returns false when a stage
// stops the pipeline (such files are left out of the staged figures).
bool run_stages(const SourceFile& f, double (&t)[kStageCount], CallMemory* memory) {
  if (memory && std::getenv("ZEQ_BENCH_TRACE")) std::fprintf(stderr, "%s\n", f.name.c_str());
  size_t heap_base = memory ? heap_in_use() : 0;
  size_t heap_peak = 0;
  auto sample_heap = [&] {
    if (!memory) return;
    size_t now = heap_in_use();
    if (now > heap_base) heap_peak = std::max(heap_peak, now - heap_base);
  };
  std::chrono::steady_clock::time_point t0, t1, t2, t3, t4;
  bool ok = false;
  // Everything the call made is released at the end of this block, inside the timed region.
  [&] {
    t0 = std::chrono::steady_clock::now();
    Arena arena;
    SourceType source_type = source_type_from_path(f.name);
    ParseResult parsed = parse_program(arena, f.text, source_type, ParseOptions{});
    t1 = std::chrono::steady_clock::now();
    sample_heap();
    if (has_error_diagnostic(parsed.errors)) return;

    SemanticResult semantic = build_semantic(new_semantic_builder(), parsed.program);
    if (!semantic.errors.empty()) return;
    Scoping scoping = take_scoping(std::move(semantic));
    t2 = std::chrono::steady_clock::now();
    sample_heap();

    RelayTransform relay = new_relay_transform(RelayOptions{}, f.name);
    auto walked = traverse_program(relay, arena, parsed.program, std::move(scoping));
    t3 = std::chrono::steady_clock::now();
    sample_heap();
    if (has_error_diagnostic(walked.second)) return;

    CodePrinter printer = new_code_printer();
    apply_options(printer, PrintOptions{});
    PrintResult printed = generate(std::move(printer), parsed.program);
    t4 = std::chrono::steady_clock::now();
    sample_heap();
    if (memory) {
      auto used = [](const Arena& a) { return a.allocated_bytes() - (a.footer ? a.bump - a.chunk_start : 0); };
      memory->arena_bytes =
          arena.allocated_bytes() + (walked.first.cell ? walked.first.cell->arena.allocated_bytes() : 0);
      memory->arena_used = used(arena) + (walked.first.cell ? used(walked.first.cell->arena) : 0);
      memory->heap_bytes = heap_peak;
    }
    ok = !printed.code.empty() || f.text.empty();
  }();
  if (!ok) return false;
  auto t5 = std::chrono::steady_clock::now();
  t[kParse] += seconds_between(t0, t1);
  t[kSemantic] += seconds_between(t1, t2);
  t[kRewrite] += seconds_between(t2, t3);
  t[kPrint] += seconds_between(t3, t4);
  t[kRelease] += seconds_between(t4, t5);
  return true;
}

void json_text(std::FILE* out, std::string_view s) {
  std::fputc('"', out);
  for (char c : s) {
    if (c == '"' || c == '\\') std::fputc('\\', out);
    if (uint8_t(c) < 0x20) {
      std::fprintf(out, "\\u%04x", c);
      continue;
    }
    std::fputc(c, out);
  }
  std::fputc('"', out);
}

int run(std::vector<SourceFile>& corpus, int runs) {
  // Which files go through every stage; the memory of each call comes from the first pass.
  std::vector<char> staged(corpus.size(), 0);
  std::vector<CallMemory> memory(corpus.size());
  size_t staged_bytes = 0, total_bytes = 0;
  size_t failed = 0;
  std::string first_failed;
  {
    double t[kStageCount] = {};
    for (size_t i = 0; i < corpus.size(); ++i) {
      total_bytes += corpus[i].text.size();
      staged[i] = run_stages(corpus[i], t, &memory[i]);
      // A .js file with JSX in it gets the .jsx name.
      if (!staged[i] && std::filesystem::path(corpus[i].name).extension() == ".js") {
        SourceFile jsx{corpus[i].name + "x", corpus[i].text};
        if (run_stages(jsx, t, &memory[i])) {
          corpus[i].name = std::move(jsx.name);
          staged[i] = 1;
        }
      }
      if (staged[i]) {
        staged_bytes += corpus[i].text.size();
      } else {
        if (failed++ == 0) first_failed = corpus[i].name;
      }
    }
  }

  std::vector<double> samples[kStageCount];
  for (int r = 0; r <= runs; ++r) {
    double t[kStageCount] = {};
    for (size_t i = 0; i < corpus.size(); ++i)
      if (staged[i]) run_on_large_stack([&] { run_stages(corpus[i], t, nullptr); });
    auto w0 = std::chrono::steady_clock::now();
    size_t sink = 0;
    for (const auto& f : corpus) {
      TransformResult result = transform_file(f.name, f.text, std::nullopt);
      sink += result.code.size() + result.errors.size();
    }
    auto w1 = std::chrono::steady_clock::now();
    t[kWhole] = seconds_between(w0, w1);
    if (sink == size_t(-1)) std::fputs("", stderr);
    if (r == 0) continue;  // warm-up
    for (int s = 0; s < kStageCount; ++s) samples[s].push_back(t[s]);
  }

  double mb_staged = double(staged_bytes) / 1e6, mb_total = double(total_bytes) / 1e6;
  double mbps[kStageCount];
  for (int s = 0; s < kStageCount; ++s) {
    double sec = median(samples[s]);
    double mb = s == kWhole ? mb_total : mb_staged;
    mbps[s] = sec > 0 ? mb / sec : 0;
  }
  double staged_sum = 0;
  for (int s = kParse; s <= kRelease; ++s) staged_sum += median(samples[s]);

  // Memory per source byte: corpus-weighted, and the worst file of at least 64 KiB (smaller
  // files are dominated by the arena's first chunk).
  size_t arena_sum = 0, arena_used_sum = 0, heap_sum = 0;
  double arena_worst = 0, heap_worst = 0;
  std::string arena_worst_name;
  for (size_t i = 0; i < corpus.size(); ++i) {
    if (!staged[i]) continue;
    arena_sum += memory[i].arena_bytes;
    arena_used_sum += memory[i].arena_used;
    heap_sum += memory[i].heap_bytes;
    double n = double(corpus[i].text.size());
    if (n < 65536) continue;
    double a = double(memory[i].arena_bytes) / n, h = double(memory[i].heap_bytes) / n;
    if (a > arena_worst) {
      arena_worst = a;
      arena_worst_name = corpus[i].name;
    }
    heap_worst = std::max(heap_worst, h);
  }
  double arena_ratio = staged_bytes ? double(arena_sum) / double(staged_bytes) : 0;
  double arena_used_ratio = staged_bytes ? double(arena_used_sum) / double(staged_bytes) : 0;
  double heap_ratio = staged_bytes ? double(heap_sum) / double(staged_bytes) : 0;

  std::printf("corpus: %zu files, %.2f MB; %zu files (%.2f MB) pass every stage\n", corpus.size(), mb_total,
              corpus.size() - failed, mb_staged);
  if (failed) std::printf("  %zu stopped early (first: %s)\n", failed, first_failed.c_str());
  std::printf("median of %d runs:\n", runs);
  for (int s = 0; s < kStageCount; ++s)
    std::printf("  %-15s %9.1f MB/s  %8.1f ms\n", kStageNames[s], mbps[s], median(samples[s]) * 1e3);
  std::printf("  %-15s %9.1f MB/s  (parse+semantic+rewrite+print+release)\n", "stages together",
              staged_sum > 0 ? mb_staged / staged_sum : 0);
  std::printf("memory of one call, bytes per source byte:\n");
  std::printf("  arena (call + scoping): %.2f overall, %.2f worst file >= 64 KiB (%s)\n", arena_ratio, arena_worst,
              arena_worst_name.c_str());
  std::printf("  of which in use (less the free room of the last chunks): %.2f overall\n", arena_used_ratio);
  std::printf("  heap in use at stage ends (arenas, tables, output): %.2f overall, %.2f worst file >= 64 KiB\n",
              heap_ratio, heap_worst);

  if (const char* path = std::getenv("ZEQ_BENCH_JSON")) {
    std::FILE* out = std::fopen(path, "w");
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path);
      return 1;
    }
    std::fprintf(out, "{\n  \"files\": %zu,\n  \"bytes\": %zu,\n  \"stagedFiles\": %zu,\n  \"stagedBytes\": %zu,\n",
                 corpus.size(), total_bytes, corpus.size() - failed, staged_bytes);
    std::fprintf(out, "  \"runs\": %d,\n  \"mbPerSecond\": {", runs);
    for (int s = 0; s < kStageCount; ++s) std::fprintf(out, "%s\"%s\": %.2f", s ? ", " : "", kStageNames[s], mbps[s]);
    std::fprintf(out, "},\n  \"medianSeconds\": {");
    for (int s = 0; s < kStageCount; ++s)
      std::fprintf(out, "%s\"%s\": %.6f", s ? ", " : "", kStageNames[s], median(samples[s]));
    std::fprintf(out, "},\n  \"arenaBytesPerSourceByte\": %.3f,\n  \"arenaBytesPerSourceByteWorst\": %.3f,\n",
                 arena_ratio, arena_worst);
    std::fprintf(out, "  \"arenaBytesInUsePerSourceByte\": %.3f,\n", arena_used_ratio);
  std::fprintf(out, "  \"heapBytesPerSourceByte\": %.3f,\n  \"heapBytesPerSourceByteWorst\": %.3f,\n", heap_ratio,
                 heap_worst);
    std::fprintf(out, "  \"firstStopped\": ");
    json_text(out, first_failed);
    std::fprintf(out, "\n}\n");
    std::fclose(out);
  }
  return 0;
}

#endif

}  // namespace

int main() {
  const char* dir = std::getenv("ZEQ_BENCH_CORPUS");
  if (!dir) {
    std::fprintf(stderr, "set ZEQ_BENCH_CORPUS to a folder of JavaScript sources\n");
    return 2;
  }
  size_t limit = zeq::bench::corpus_limit(32);
  int runs = 7;
  if (const char* r = std::getenv("ZEQ_BENCH_RUNS")) runs = std::max(1, std::atoi(r));
  std::vector<SourceFile> corpus = load_corpus(dir, limit);
  if (corpus.empty()) {
    std::fprintf(stderr, "no JavaScript sources under %s\n", dir);
    return 2;
  }
#if ZEQ_BENCH_PIPELINE
  return run(corpus, runs);
#else
  (void)runs;
  std::fprintf(stderr, "the pipeline is not complete in this build\n");
  return 2;
#endif
}
