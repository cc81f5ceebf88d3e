// Bad input never crashes, hangs or reads out of bounds: prefixes and random mutations of valid
// sources, in every source type. Run under the sanitizer build to catch memory errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tree_dump.h"

namespace zeq::test {
namespace {

const char* const kSeeds[] = {
    "import a, { b as c } from 'm' with { type: 'json' };\nexport default class A extends B {\n  #x = 1;\n"
    "  static { this.y = 2; }\n  get z() { return this.#x; }\n  async *m(a = 1, {b, ...c}, [d] = []) { yield* a; }\n}\n",
    "for (let i = 0; i < 10; i++) { if (a?.b?.[c]) continue; else break; }\nswitch (x) { case 1: y(); default: z }\n"
    "try { throw new Error(`a${b}c`) } catch ({ message }) { label: while (1) break label; } finally {}\n",
    "const f = async (x, y = () => {}) => { await x; return (a, b) => a ** b ** -c; };\n"
    "({ a, b: [c, ...d], ...e } = obj); [a, , b = 1, ...c] = arr; x ?" "?= y ||= z &&= w;\n",
    "const el = <div className=\"a\" {...props} on={() => f(1)}>text {value} <b.c d:e='f'/><></></div>;\n",
    "/* @__PURE__ */ foo(); // comment\n/re[/]gex/gi.test(s) ? `${`nested ${x}`}` : 0x1f + 1e3 + 1_000n;\n",
};

// Cycles through eight source types: the remainder by 4 picks the kind and the next bit turns JSX
// on. Variant 5 is Script with JSX. The variant must not be negative, or the index would be too.
SourceType source_of(int variant) {
  static const ModuleKind kKinds[] = {ModuleKind::Module, ModuleKind::Script, ModuleKind::Unambiguous,
                                      ModuleKind::CommonJs};
  SourceType t = js_source(kKinds[variant % 4], (variant / 4) % 2 == 1);
  return t;
}

TEST(Robustness, EveryPrefixOfTheSeeds) {
  int variant = 0;
  for (const char* seed : kSeeds) {
    std::string s(seed);
    // The bound is inclusive, so both the empty source and the complete seed are parsed.
    for (size_t n = 0; n <= s.size(); ++n) {
      Parsed p;
      parse_into(p, std::string_view(s.data(), n), source_of(variant++), false);
      if (p.result.panicked) {
        // A panicked parse must hand back an empty body, not a partial tree.
        EXPECT_EQ(p.result.program.body.size(), 0u);
      }
    }
  }
}

TEST(Robustness, RandomMutationsOfTheSeeds) {
  // The fixed seed makes a failing mutation repeatable.
  std::mt19937 rng(0x5eed);
  static const char kBytes[] = "(){}[]<>;,.=+-*/%!?:'\"`$#@\\ \n\tabz09_";
  int variant = 0;
  for (const char* seed : kSeeds) {
    for (int round = 0; round < 400; ++round) {
      std::string s(seed);
      int edits = 1 + int(rng() % 4);
      // Erasing can empty the string, and the remainder by its size would then divide by zero.
      for (int e = 0; e < edits && !s.empty(); ++e) {
        size_t at = rng() % s.size();
        switch (rng() % 3) {
          // The size less one keeps the terminating NUL out of the choice.
          case 0: s[at] = kBytes[rng() % (sizeof(kBytes) - 1)]; break;
          // Near the end, erase removes just what is left.
          case 1: s.erase(at, 1 + rng() % 3); break;
          default: s.insert(at, 1, kBytes[rng() % (sizeof(kBytes) - 1)]); break;
        }
      }
      Parsed p;
      parse_into(p, s, source_of(variant++), false);
      if (p.result.panicked) {
        EXPECT_EQ(p.result.program.body.size(), 0u);
      }
    }
  }
}

TEST(Robustness, RandomBytes) {
  std::mt19937 rng(42);
  for (int round = 0; round < 300; ++round) {
    std::string s;
    size_t n = rng() % 200;
    // Stays within ASCII, control characters and NUL included.
    for (size_t i = 0; i < n; ++i) s.push_back(char(rng() % 128));
    Parsed p;
    parse_into(p, s, source_of(round), false);
  }
}

}  // namespace
}  // namespace zeq::test
