// Files whose text cannot name a `graphql` identifier are not walked; every spelling that can
// name one (plain, escaped, or with a refused escape) still is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/transform.h"
#include "parser/parser.h"
#include "relay/relay_transform.h"
#include "semantic/builder.h"
#include "traverse/walker.h"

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
      {"\\u0067", true},
      {"\\u{000000067}", true},
      {"s = '\\\\u0061';", true},      // a run of backslashes before u
      {"s = '\\u00e9';", false},        // no letter of the word, not between letters
      {"s = '\\u0041';", false},        // 'A' is no letter of the word
      {"s = '\\uD83D\\uDE00';", false},
      {"gr\\u0020aphql", true},         // refused escape between letters
      {"gr\\u0020\\u0020aphql", true},
      {"a\\u{20}r", true},
      {"x\\u0020r", false},
      {"a\\u0020", false},
      {"\\u00", true},                  // does not scan
      {"\\u{}", true},
      {"\\u{110000}", true},
      {"\\u{10FFFF", true},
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
TEST(SourceGuard, RefusedEscapesStillNameTheTag) {
  for (const char* source : {"x = gr\\aphql`query A { x }`;\n", "x = gr\\u0020aphql`query A { x }`;\n",
                             "x = graph\\u{D800}ql`query A { x }`;\n"}) {
    Arena arena;
    ParseOptions options;
    options.hash_identifier_names = 1;
    ParseResult parsed = parse_program(arena, source, source_type_from_path("a.js"), options);
    ASSERT_FALSE(parsed.errors.empty()) << source;
    SemanticResult semantic = build_semantic(new_semantic_builder(), parsed.program);
    Scoping scoping = take_scoping(std::move(semantic));
    RelayTransform relay = new_relay_transform(RelayOptions{}, "a.js");
    auto [back, errors] = traverse_program(relay, arena, parsed.program, std::move(scoping));
    EXPECT_TRUE(errors.empty()) << source;
    ASSERT_EQ(parsed.program.body.size(), 2u) << source;
    EXPECT_EQ(parsed.program.body[0].tag, Statement::ImportDeclaration) << source;
  }
}

// Templates anywhere in a parsed program are rewritten, and the reference each one adds records
// the innermost scope around it.
TEST(WalkScopes, ReferenceScopeOfParsedTemplates) {
  struct Case {
    const char* file;
    const char* source;
    uint32_t depth;  // parents between the reference's scope and the root
    bool function;   // the scope is a function's
  };
  const Case cases[] = {
      {"a.js", "graphql`query Q { x }`;", 0, false},
      {"a.js", "function f() { graphql`query Q { x }`; }", 1, true},
      {"a.js", "function f(a = graphql`query Q { x }`) {}", 1, true},
      {"a.js", "{ graphql`query Q { x }`; }", 1, false},
      {"a.js", "const f = () => graphql`query Q { x }`;", 1, true},
      {"a.js", "class A { m() { graphql`query Q { x }`; } }", 2, true},
      {"a.js", "class A { [graphql`query Q { x }`] = 1; }", 1, false},
      {"a.js", "class A { p = graphql`query Q { x }`; }", 1, false},
      {"a.js", "class A extends graphql`query Q { x }` {}", 1, false},
      {"a.ts", "@d(graphql`query Q { x }`) class A {}", 0, false},
      {"a.jsx", "<a b={graphql`query Q { x }`} />;", 0, false},
      {"a.js", "for (let i = graphql`query Q { x }`;;) {}", 1, false},
      {"a.js", "try {} catch (e) { graphql`query Q { x }`; }", 2, false},
      {"a.js", "switch (x) { case 1: graphql`query Q { x }`; }", 1, false},
      {"a.js", "f(1, graphql`query Q { x }`);", 0, false},
      {"a.js", "x = [, graphql`query Q { x }`];", 0, false},
      {"a.js", "x = { a: graphql`query Q { x }` };", 0, false},
      {"a.js", "export default graphql`query Q { x }`;", 0, false},
  };
  for (const Case& c : cases) {
    Arena arena;
    ParseOptions options;
    options.keep_parentheses = 1;
    options.hash_identifier_names = 1;
    ParseResult parsed = parse_program(arena, c.source, source_type_from_path(c.file), options);
    ASSERT_TRUE(parsed.errors.empty()) << c.source << ": " << parsed.errors[0].inner->message.view();
    SemanticResult semantic = build_semantic(new_semantic_builder(), parsed.program);
    ASSERT_TRUE(semantic.errors.empty()) << c.source;
    Scoping scoping = take_scoping(std::move(semantic));
    uint32_t before = reference_count(scoping);
    RelayTransform relay = new_relay_transform(RelayOptions{}, c.file);
    auto [back, errors] = traverse_program(relay, arena, parsed.program, std::move(scoping));
    EXPECT_TRUE(errors.empty()) << c.source;
    ASSERT_EQ(reference_count(back), before + 1) << c.source;
    EXPECT_EQ(parsed.program.body[0].tag, Statement::ImportDeclaration) << c.source;
    ScopeId scope = get_reference(back, ReferenceId::from_index(before)).scope_id;
    uint32_t depth = 0;
    for (ScopeId s = scope_parent_id(back, scope); s.is_some(); s = scope_parent_id(back, s)) ++depth;
    EXPECT_EQ(depth, c.depth) << c.source;
    EXPECT_EQ((scope_flags(back, scope) & ScopeFlags::Function) != ScopeFlags::None, c.function) << c.source;
  }
}

// A hook that declares no tags is called for every expression slot, wider enums included.
struct CountingHooks {
  int entered = 0;
  void enter_expression(Expression&, WalkContext&) { ++entered; }
  void exit_program(Program&, WalkContext&) {}
};

TEST(WalkScopes, HookSeesEveryExpressionSlot) {
  Arena arena;
  ParseOptions options;
  options.keep_parentheses = 1;
  options.hash_identifier_names = 1;
  // The call, f, a, the array, b, c (a spread's argument), the object, e, the arrow and g.
  ParseResult parsed = parse_program(arena, "f(a, [b, ...c], { d: e }, () => g);", source_type_from_path("a.js"), options);
  ASSERT_TRUE(parsed.errors.empty());
  SemanticResult semantic = build_semantic(new_semantic_builder(), parsed.program);
  WalkContext ctx;
  init_walk_context(ctx, take_scoping(std::move(semantic)), arena);
  CountingHooks hooks;
  walk_program(hooks, parsed.program, ctx);
  EXPECT_EQ(hooks.entered, 10);
  EXPECT_EQ(ctx.ancestry.size(), 1u);  // only the bottom entry is left
}

}  // namespace
}  // namespace zeq
