// libFuzzer target over the whole transform. The first four input bytes pick the file name and
// the options; the rest is the source text. Texts reach transform_file the way the addon hands
// them over: as UTF-8, every malformed sequence already replaced by U+FFFD.
//
// Besides crashes, sanitizer reports, leaks and timeouts, a few properties of every result are
// checked (a failed one aborts, so libFuzzer keeps the input):
// - an error-severity diagnostic leaves the code empty and no map;
// - a map exists exactly when `sourcemap` was true and no error stopped the pipeline;
// - every label lies inside the source text;
// - the printed code is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "binding/transform.h"

namespace {

constexpr std::string_view kFileNames[16] = {
    "a.js",        "App.jsx",     "mod.mjs",     "lib.cjs",
    "a.ts",        "View.tsx",    "types.d.ts",  "x.d.mts",
    "m.mts",       "c.cts",       "noext",       "src/components/Feed.react.js",
    "/abs/dir/Query.jsx", "C:\\win\\file.js", "",    "dir.with.d.dots/file.ts",
};

// nullptr stands for an absent option.
constexpr const char* kLangs[8] = {nullptr, "js", "jsx", "ts", "tsx", "dts", "JS", ""};
constexpr const char* kSourceTypes[8] = {nullptr, "module", "script", "unambiguous",
                                         "commonjs", "Module", nullptr, ""};
constexpr const char* kArtifactDirs[8] = {nullptr, "__generated__", "src/__generated__", "/abs/generated",
                                          "../up/gen", "", "./gen", "a/b/c"};
constexpr const char* kLanguages[8] = {nullptr, "javascript", "typescript", "flow",
                                       "TypeScript", "", nullptr, nullptr};

std::optional<std::string> pick(const char* const (&table)[8], uint8_t bits) {
  const char* text = table[bits & 7];
  if (!text) return std::nullopt;
  return std::string(text);
}

uint8_t pick_bool(uint8_t bits) {
  switch (bits & 3) {
    case 0: return zeq::kOptFalse;
    case 1: return zeq::kOptTrue;
    default: return zeq::kOptAbsent;
  }
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is malformed.
size_t utf8_sequence(const uint8_t* s, size_t n, size_t i) {
  uint8_t b = s[i];
  if (b < 0x80) return 1;
  size_t len;
  uint8_t lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > n) return 0;
  if (s[i + 1] < lo || s[i + 1] > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if ((s[i + k] & 0xC0) != 0x80) return 0;
  return len;
}

std::string to_utf8(const uint8_t* s, size_t n) {
  std::string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    size_t len = utf8_sequence(s, n, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(reinterpret_cast<const char*>(s + i), len);
      i += len;
    }
  }
  return out;
}

bool valid_utf8(std::string_view text) {
  auto s = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    size_t len = utf8_sequence(s, text.size(), i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "transform_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t head[4] = {0, 0, 0, 0};
  size_t head_len = size < 4 ? size : 4;
  for (size_t i = 0; i < head_len; ++i) head[i] = data[i];

  std::string_view file_name = kFileNames[head[0] & 15];
  std::optional<zeq::TransformOptions> options;
  if (!(head[0] & 0x80)) {
    zeq::TransformOptions o;
    o.lang = pick(kLangs, head[1]);
    o.source_type = pick(kSourceTypes, head[1] >> 3);
    o.sourcemap = pick_bool(head[2]);
    o.eager_es_modules = pick_bool(head[2] >> 2);
    o.artifact_directory = pick(kArtifactDirs, head[2] >> 4);
    o.language = pick(kLanguages, head[3]);
    options = std::move(o);
  }
  bool want_map = options && options->sourcemap == zeq::kOptTrue;

  std::string source = to_utf8(data + head_len, size - head_len);
  zeq::TransformResult result = zeq::transform_file(file_name, source, std::move(options));

  bool has_error = false;
  for (const auto& e : result.errors) {
    if (e.severity == 0) has_error = true;
    for (const auto& label : e.labels)
      if (label.start > label.end || label.end > source.size()) broken("label outside the source text");
  }
  if (has_error && !result.code.empty()) broken("code printed despite an error");
  if (has_error && result.map) broken("map built despite an error");
  if (result.map && !want_map) broken("map built without the sourcemap option");
  if (want_map && !has_error && !result.map) broken("no map despite the sourcemap option");
  if (!valid_utf8(result.code)) broken("printed code is not valid UTF-8");
  return 0;
}
