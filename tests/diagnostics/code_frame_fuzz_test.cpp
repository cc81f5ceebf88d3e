// Random label spans over random sources: rendering must stay in bounds (run under the sanitizer
// build) and always produce a frame that starts with the header.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "diagnostics/handlers/graphical/code_frame.h"

namespace zeq {
namespace {

// Joins 0 to 40 fragments picked with repeats, so the source may be empty, and a "\r" picked just
// before a "\n" forms one CRLF. Each fragment is whole UTF-8, so the result is valid UTF-8.
std::string random_source(std::mt19937& rng) {
  static const char* const kFragments[] = {
      "a", "b", " ", "  ", "\t", "\n", "\r\n", "\r", "let", "=", ";", "\xC3\xA9", "\xE4\xB8\xAD",
      "\xF0\x9F\x98\x80", "e\xCC\x81", "\x1B[31m", "m", "\xEF\xBD\x81", "-", "\xE2\x80\x8B",
  };
  std::uniform_int_distribution<int> fragments(0, int(std::size(kFragments)) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  std::string s;
  for (int i = length(rng); i > 0; --i) s += kFragments[fragments(rng)];
  return s;
}

TEST(CodeFrameFuzz, RandomSpansStayInBounds) {
  // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
  std::mt19937 rng(12345);
  for (int round = 0; round < 4000; ++round) {
    std::string source = random_source(rng);
    // The bound is inclusive: a 10-byte source gives offsets 0 to 13, past its end as well as
    // inside multi-byte characters.
    uint32_t limit = uint32_t(source.size()) + 3;
    std::uniform_int_distribution<uint32_t> offset(0, limit);
    std::uniform_int_distribution<int> count(0, 4);
    ZeqDiagnostic d = new_error(round % 3 == 0 ? "a message that is long enough to need wrapping "
                                                 "when the header is drawn at seventy-eight columns"
                                               : "m");
    for (int i = count(rng); i > 0; --i) {
      uint32_t a = offset(rng), b = offset(rng);
      // About a quarter of reversed pairs stay reversed, so 7 and 2 usually become 2 and 7 but
      // sometimes reach the renderer as drawn.
      if (rng() % 4 != 0 && a > b) std::swap(a, b);
      if (rng() % 5 == 0) b = a;
      switch (rng() % 3) {
        case 0: d = add_label(std::move(d), labeled_span({a, b})); break;
        case 1: d = add_label(std::move(d), labeled_span("t", {a, b})); break;
        default: d = add_label(std::move(d), labeled_span("two\nlines", {a, b})); break;
      }
    }
    // Odd rounds add help while multiples of three take the long message, so six consecutive
    // rounds cover all four combinations.
    if (round % 2) d = set_help(std::move(d), "some help");
    DiagnosticWithSource pair{make_diagnostic_source(source, "f.js"), std::move(d)};
    std::string out = render_code_frame(renderable(pair));
    ASSERT_GE(out.size(), 5u);
    ASSERT_EQ(out.substr(0, 5), "\n  x ");
  }
}

}  // namespace
}  // namespace zeq
