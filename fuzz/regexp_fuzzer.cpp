// libFuzzer target over the regular-expression validator alone. The first input byte gives the
// flags: 0xFF for no flags text, otherwise its low four bits are the length of the flags text
// that follows; the rest is the pattern, as raw bytes (the validator must take any byte string).
//
// Besides crashes, sanitizer reports, leaks and timeouts, each result is checked (a failed check
// aborts, so libFuzzer keeps the input):
// - exactly one of tree and diagnostic;
// - a diagnostic has at least one label, and every label lies in the pattern or the flags;
// - the tree spans exactly the pattern.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "allocator/arena.h"
#include "regular_expression/regular_expression.h"

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "regexp_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  std::optional<std::string_view> flags;
  size_t pos = 1;
  if (data[0] != 0xFF) {
    size_t n = data[0] & 15;
    if (n > size - 1) n = size - 1;
    flags = std::string_view(text + 1, n);
    pos += n;
  }
  std::string_view pattern(text + pos, size - pos);
  // Offsets as in a source: "x = /" before the pattern, the flags after its closing slash.
  const uint32_t pattern_start = 5;
  const uint32_t flags_start = pattern_start + uint32_t(pattern.size()) + 1;
  const uint32_t end = flags_start + uint32_t(flags ? flags->size() : 0);

  zeq::Arena arena;
  zeq::regular_expression::RegExpLiteralResult r =
      zeq::regular_expression::parse_regexp_literal(arena, pattern, pattern_start, flags, flags_start);
  if ((r.pattern == nullptr) == (r.error.inner == nullptr)) broken("not exactly one of tree and diagnostic");
  if (r.error.inner) {
    if (r.error.inner->labels.empty()) broken("diagnostic without a label");
    for (const zeq::LabeledSpan& label : r.error.inner->labels) {
      if (label.span.start > label.span.end || label.span.start < pattern_start || label.span.end > end) {
        broken("label outside the literal");
      }
    }
  } else if (r.pattern->span.start != pattern_start || r.pattern->span.end != pattern_start + pattern.size()) {
    broken("tree does not span the pattern");
  }
  return 0;
}
