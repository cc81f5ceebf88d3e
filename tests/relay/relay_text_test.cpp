/*
 * Checks the text helpers of the Relay transform against tables of inputs and expected results,
 * without parsing a program. A path goes through relative_artifact_directory and then
 * artifact_path, while the split and parent helpers are tested alone. Further tables cover the
 * estimate of graphql tags and the operation name found in template text. The unique name tests
 * keep a set of used names between calls, so the order of their calls matters.
 */
#include <gtest/gtest.h>

#include "relay/artifact_path.h"
#include "relay/relay_transform.h"
#include "relay/unique_name.h"

namespace zeq {
namespace {

// Without a directory, rel stays empty and artifact_path falls back to ./__generated__ beside the
// file. With one, the route from the file's folder is worked out first.
std::string path_for(const char* file, std::optional<std::string> dir, RelayLanguage lang = RelayLanguage::JavaScript) {
  std::optional<std::string> rel;
  if (dir) rel = relative_artifact_directory(file, *dir);
  return artifact_path(rel, lang, "FooQuery");
}

TEST(ArtifactPath, Table) {
  struct Case {
    const char* file;
    std::optional<std::string> dir;
    RelayLanguage lang;
    const char* expected;
  };
  // src/components/A.js and src/__generated__ share src, so one step up gives ../__generated__.
  // The drive letter matches in either case, yet Src and src are different folders. A route that
  // already starts with a dot, such as .hidden, gets no ./ in front.
  const Case cases[] = {
      {"src/A.js", std::nullopt, RelayLanguage::JavaScript, "./__generated__/FooQuery.graphql.js"},
      {"src/A.js", std::nullopt, RelayLanguage::TypeScript, "./__generated__/FooQuery.graphql.ts"},
      {"src/A.js", std::nullopt, RelayLanguage::Flow, "./__generated__/FooQuery.graphql.js"},
      {"src/components/A.js", "src/__generated__", RelayLanguage::JavaScript, "../__generated__/FooQuery.graphql.js"},
      {"src/A.js", "src", RelayLanguage::JavaScript, "./FooQuery.graphql.js"},
      {"src/A.js", "src/gen", RelayLanguage::JavaScript, "./gen/FooQuery.graphql.js"},
      {"A.js", ".hidden", RelayLanguage::JavaScript, ".hidden/FooQuery.graphql.js"},
      {"C:/app/src/A.js", "c:/app/gen", RelayLanguage::JavaScript, "../gen/FooQuery.graphql.js"},
      {"C:\\app\\src\\A.js", "gen/x", RelayLanguage::JavaScript, "./gen/x/FooQuery.graphql.js"},
      {"src/A.js", "", RelayLanguage::JavaScript, "../FooQuery.graphql.js"},
      {"/abs/src/A.js", "abs/gen", RelayLanguage::TypeScript, "../gen/FooQuery.graphql.ts"},
      {"A.js", "g", RelayLanguage::JavaScript, "./g/FooQuery.graphql.js"},
      {"Src/A.js", "src/gen", RelayLanguage::JavaScript, "../src/gen/FooQuery.graphql.js"},
  };
  for (const Case& c : cases) EXPECT_EQ(path_for(c.file, c.dir, c.lang), c.expected) << c.file << " + " << c.dir.value_or("<none>");
}

TEST(ArtifactPath, SplitComponents) {
  using V = std::vector<std::string_view>;
  // The .. cancels the b before it and the lone dot is dropped, which leaves a and c. A leading ..
  // has nothing to cancel, so it stays.
  EXPECT_EQ(split_path_components("a/./b/../c"), (V{"a", "c"}));
  EXPECT_EQ(split_path_components("../x"), (V{"..", "x"}));
  EXPECT_EQ(split_path_components("/a//b\\c/"), (V{"a", "b", "c"}));
  EXPECT_EQ(split_path_components("../../y"), (V{"..", "..", "y"}));
  EXPECT_EQ(split_path_components(""), V{});
}

TEST(ArtifactPath, Parent) {
  EXPECT_EQ(path_parent("src/A.js"), "src");
  EXPECT_EQ(path_parent("A.js"), "");
  EXPECT_EQ(path_parent("/"), "");
  EXPECT_EQ(path_parent(""), "");
  EXPECT_EQ(path_parent("a/b/"), "a");
  EXPECT_EQ(path_parent("/A.js"), "/");
}

// The estimate of a file's templates counts the tag written right before its backquote.
TEST(PlainTags, Count) {
  const std::pair<std::string_view, uint32_t> cases[] = {
      {"", 0},
      {"graphql", 0},
      {"graphql`", 1},
      {"graphql`query A { x }`; graphql`query B { x }`", 2},
      {"graphql`graphql``", 2},
      {"graphql `x`", 0},            // a tag apart from its template is left to growth
      {"graphqlgraphql`", 1},
      {"// graphql`x`\n", 1},      // an estimate: comments count too
      {"Graphql`x`", 0},
  };
  for (const auto& [source, n] : cases) EXPECT_EQ(count_plain_graphql_tags(source), n) << source;
}

TEST(OperationName, Table) {
  // The keyword must be a whole word in lower case, but may stand anywhere, even inside braces.
  // Comments between keyword and name are skipped. The name is not checked as an identifier: 1abc
  // passes, while one starting with a non-ASCII byte gives no result.
  const std::pair<const char*, std::optional<std::string_view>> cases[] = {
      {"query AppQuery { viewer { id } }", "AppQuery"},
      {"  # query Hidden\n fragment Foo on User { id }", "Foo"},
      {"{ subscription status }", "status"},
      {"query{ x }", std::nullopt},
      {"query ($a: Int) { x }", std::nullopt},
      {"query", std::nullopt},
      {"query ", std::nullopt},
      {"mutation\n  DoIt { x }", "DoIt"},
      {"query # comment\n Named { x }", "Named"},
      {"query#c\nNamed", "Named"},
      {"query 1abc", "1abc"},
      {"Query Foo", std::nullopt},
      {"queryFoo Bar", std::nullopt},
      {"# only a comment", std::nullopt},
      {"\xC3\xA9query Foo", "Foo"},
      {"fragment \xC3\xA9t\xC3\xA9", std::nullopt},
  };
  for (auto& [text, expected] : cases) EXPECT_EQ(find_operation_name_in_quasi(text), expected) << text;
}

struct Names {
  Arena arena;
  UsedNames used;
  // Also checks that the hash returned with the name is the hash of its final text, since the set
  // looks names up by hash.
  std::string next(std::string_view wanted) {
    HashedName n = generate_unique_name_in(used, arena, wanted);
    EXPECT_EQ(n.hash, hash_identifier(n.view()));
    return std::string(n.view());
  }
};

TEST(UniqueName, Sequences) {
  Names a;
  // Trailing digits of the wanted name are dropped before numbering, so FooQuery2 continues the
  // FooQuery series with 3, and 123 shrinks to a bare underscore.
  EXPECT_EQ(a.next("FooQuery"), "_FooQuery");
  EXPECT_EQ(a.next("FooQuery"), "_FooQuery2");
  EXPECT_EQ(a.next("FooQuery2"), "_FooQuery3");
  EXPECT_EQ(a.next("BarQuery"), "_BarQuery");
  EXPECT_EQ(a.next("123"), "_");
  EXPECT_EQ(a.next("__"), "_2");
}

TEST(UniqueName, RegisteredNames) {
  // The next number follows the highest one registered: 9 and 3 give 10. A suffix with a leading
  // zero, or one too large for 32 bits such as 4294967296, does not count. 4294967295 has no
  // successor in 32 bits, so the name moves on to two underscores.
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{"_FooQuery"}, "_FooQuery2"},
      {{"_FooQuery1"}, "_FooQuery"},
      {{"_FooQuery01"}, "_FooQuery"},
      {{"_FooQuery12345678901"}, "_FooQuery"},
      {{"_FooQuery4294967296"}, "_FooQuery"},
      {{"__FooQuery5"}, "__FooQuery6"},
      {{"__FooQuery5", "_FooQuery9"}, "__FooQuery6"},
      {{"_FooQuery9", "_FooQuery3"}, "_FooQuery10"},
      {{"FooQuery"}, "_FooQuery"},
      {{"_FooQuery4294967295"}, "__FooQuery2"},
  };
  for (auto& [declared, expected] : cases) {
    Names n;
    for (const char* d : declared) register_used_name(n.used, n.arena, d);
    EXPECT_EQ(n.next("FooQuery"), expected) << declared[0];
  }
}

}  // namespace
}  // namespace zeq
