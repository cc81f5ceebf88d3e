// Files whose text cannot name a `graphql` identifier are not walked; every spelling that can
// name one (plain, escaped, or with a refused escape) still is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/transform.h"
#include "parser/parser.h"
#include "relay/relay_transform.h"
#include "semantic/builder.h"

namespace zeq {
namespace {

TEST(SourceGuard, Table) {
  struct Case {
    const char* source;
    bool may_name;
  };
  const Case cases[] = {
      {"", false},
      {"graphql", true},
      {"x = graphql`query A { x }`;", true},
      {"graphqlx", true},               // more than the word: still walked
      {"// graphql\n", true},           // a comment is enough
      {"graphq", false},
      {"raphql", false},
      {"graph ql", false},
      {"qqqq graph q l graphq", false},
      {"gr\\u0061phql", true},
      {"\\u{67}raphql", true},
      {"s = '\\u00e9';", true},         // any \u escape
      {"a\\\\u", true},                 // a run of backslashes before u
      {"gr\\aphql", true},              // refused escape between letters
      {"gr\\\\aphql", true},
      {"s = '\\n' + graph;", false},    // \n: quote before, n after
      {"s = 'x\\ty';", false},
      {"g\\x", false},
      {"x\\r", false},
      {"a\\r", true},                   // letters of the word on both sides
      {"q\\", false},
      {"\\", false},
      {"\\\\\\", false},
  };
  for (const Case& c : cases) EXPECT_EQ(source_may_name_graphql(c.source), c.may_name) << c.source;
}

std::string import_of(const char* binding, const char* name) {
  return std::string("import ") + binding + " from \"./__generated__/" + name + ".graphql.js\";\n";
}

TEST(SourceGuard, WholeRoadOnBothSides) {
  struct Case {
    const char* source;
    std::string code;
    size_t errors;
  };
  const Case cases[] = {
      {"x = graphql`query A { x }`;\n", import_of("_A", "A") + "x = _A;\n", 0},
      {"x = gr\\u0061phql`query A { x }`;\n", import_of("_A", "A") + "x = _A;\n", 0},
      {"x = \\u{67}raphql`query B { x }`;\n", import_of("_B", "B") + "x = _B;\n", 0},
      {"x = graphq\\u{00006C}`fragment C on U { id }`;\n", import_of("_C", "C") + "x = _C;\n", 0},
      {"x = gr\\u0061phql`{ x }`;\n", "", 1},
      {"x = foo`query A { x }`;\n", "x = foo`query A { x }`;\n", 0},
      {"x = graphqlx`query A { x }`;\n", "x = graphqlx`query A { x }`;\n", 0},
      {"let s = '\\n';\nx = foo`query A { x }`;\n", "let s = \"\\n\";\nx = foo`query A { x }`;\n", 0},
  };
  for (const Case& c : cases) {
    TransformResult r = transform_file("a.js", c.source, std::nullopt);
    EXPECT_EQ(r.code, c.code) << c.source;
    EXPECT_EQ(r.errors.size(), c.errors) << c.source;
  }
}

// The driver stops at parse errors, but a walk after them still meets the tag that a refused
// escape leaves behind.
TEST(SourceGuard, RefusedEscapeStillNamesTheTag) {
  Arena arena;
  ParseOptions options;
  options.hash_identifier_names = 1;
  SourceType type = source_type_from_path("a.js");
  ParseResult parsed = parse_program(arena, "x = gr\\aphql`query A { x }`;\n", type, options);
  ASSERT_FALSE(parsed.errors.empty());
  SemanticResult semantic = build_semantic(new_semantic_builder(), parsed.program);
  Scoping scoping = take_scoping(std::move(semantic));
  RelayTransform relay = new_relay_transform(RelayOptions{}, "a.js");
  auto [back, errors] = traverse_program(relay, arena, parsed.program, std::move(scoping));
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(parsed.program.body.size(), 2u);
  EXPECT_EQ(parsed.program.body[0].tag, Statement::ImportDeclaration);
}

}  // namespace
}  // namespace zeq
