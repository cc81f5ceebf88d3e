/*
 * Checks how a path decides a file's source type, how spans merge and cut text, and how edit
 * distance is counted. The path cases run from a table that pairs each path with the full expected
 * type, and a mismatch prints its parts as numbers. Span offsets are bytes, whereas edit distance
 * works on code points.
 */
#include <gtest/gtest.h>

#include "span/span.h"

namespace zeq {
namespace {

using L = SourceLanguage;
using M = ModuleKind;
using V = SyntaxVariant;
using E = FileExtension;

struct PathCase {
  const char* path;
  SourceType expected;
};

TEST(SourceType, FromPath) {
  // Expected whenever no known extension is found: wrong case, a bare ".ts", no file name at all,
  // or a path ending in "..".
  const SourceType js_module{L::JavaScript, M::Module, V::Standard, E::None};
  // A ".d." within the name marks a definition file, even with more text after it as in
  // "a.d.b.ts", but ".d.cts" has nothing before the ".d" and stays plain TypeScript. Backslashes
  // don't split the path, so the last case is one long name containing ".d.".
  const PathCase cases[] = {
      {"src/a.ts", {L::TypeScript, M::Unambiguous, V::Standard, E::Ts}},
      {"a.d.ts", {L::TypeScriptDefinition, M::Unambiguous, V::Standard, E::Ts}},
      {"a.d.b.ts", {L::TypeScriptDefinition, M::Unambiguous, V::Standard, E::Ts}},
      {"a.d.mts", {L::TypeScriptDefinition, M::Module, V::Standard, E::Mts}},
      {"x.d.cts", {L::TypeScriptDefinition, M::CommonJs, V::Standard, E::Cts}},
      {"a.d.cts", {L::TypeScriptDefinition, M::CommonJs, V::Standard, E::Cts}},
      {".d.cts", {L::TypeScript, M::CommonJs, V::Standard, E::Cts}},
      {".d.mts", {L::TypeScript, M::Module, V::Standard, E::Mts}},
      {"a.d.tsx", {L::TypeScript, M::Unambiguous, V::Jsx, E::Tsx}},
      {"a.d.js", {L::JavaScript, M::Unambiguous, V::Standard, E::Js}},
      {"a.js", {L::JavaScript, M::Unambiguous, V::Standard, E::Js}},
      {"a.mjs", {L::JavaScript, M::Module, V::Standard, E::Mjs}},
      {"a.cjs", {L::JavaScript, M::CommonJs, V::Standard, E::Cjs}},
      {"a.jsx", {L::JavaScript, M::Unambiguous, V::Jsx, E::Jsx}},
      {"a.mts", {L::TypeScript, M::Module, V::Standard, E::Mts}},
      {"a.cts", {L::TypeScript, M::CommonJs, V::Standard, E::Cts}},
      {"a.tsx", {L::TypeScript, M::Unambiguous, V::Jsx, E::Tsx}},
      {"Component.JSX", js_module},
      {"A.TS", js_module},
      {"a.", js_module},
      {".ts", js_module},
      {"README", js_module},
      {"", js_module},
      {"/", js_module},
      {"a.ts/", {L::TypeScript, M::Unambiguous, V::Standard, E::Ts}},
      {"dir//a.ts", {L::TypeScript, M::Unambiguous, V::Standard, E::Ts}},
      {"dir/a.ts/.", {L::TypeScript, M::Unambiguous, V::Standard, E::Ts}},
      {"a.ts/..", js_module},
      {"C:\\dir\\x.d.y\\a.ts", {L::TypeScriptDefinition, M::Unambiguous, V::Standard, E::Ts}},
  };
  for (const PathCase& c : cases) {
    SourceType got = source_type_from_path(c.path);
    EXPECT_EQ(got, c.expected) << c.path << " gave " << int(got.language) << "," << int(got.module_kind) << ","
                               << int(got.variant) << "," << int(got.extension);
  }
}

TEST(SourceType, ParseFileExtensionIsCaseSensitive) {
  EXPECT_EQ(parse_file_extension("tsx"), E::Tsx);
  EXPECT_EQ(parse_file_extension("JS"), std::nullopt);
  EXPECT_EQ(parse_file_extension("Ts"), std::nullopt);
  EXPECT_EQ(parse_file_extension(""), std::nullopt);
}

TEST(Span, MergeAndText) {
  // The merged span takes the smaller start and the larger end: 2 and 9.
  EXPECT_EQ((Span{5, 9}.merge(Span{2, 7})), (Span{2, 9}));
  EXPECT_EQ(span_source_text({1, 3}, "abcd"), "bc");
  // The end is exclusive, so this span would start in the middle of the two-byte é; the next one
  // runs past the end. Both must abort.
  EXPECT_DEATH(span_source_text({1, 2}, "\xC3\xA9"), "span");
  EXPECT_DEATH(span_source_text({0, 5}, "abcd"), "span");
}

TEST(EditDistance, CountsCodePoints) {
  EXPECT_EQ(edit_distance("flaw", "lawn"), 2u);
  EXPECT_EQ(edit_distance("ab", "ab"), 0u);
  EXPECT_EQ(edit_distance("", "abc"), 3u);
  EXPECT_EQ(edit_distance("abc", ""), 3u);
  EXPECT_EQ(edit_distance("\xC3\xA9", "e"), 1u);
  // Two substitutions (k to s, e to i) and one added g.
  EXPECT_EQ(edit_distance("kitten", "sitting"), 3u);
}

}  // namespace
}  // namespace zeq
