// The semantic builder over trees from the parser: redeclaration reports with their exact labels,
// JavaScript and TypeScript, and the invariants of the tables on every source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "parser/parser.h"
#include "semantic/builder.h"

namespace zeq {
namespace {

// Code of this type is sloppy unless it has a "use strict" directive, so `function f(a, a){}`
// gives no report here.
SourceType js_script() { return SourceType{SourceLanguage::JavaScript, ModuleKind::Script, SyntaxVariant::Standard, FileExtension::Js}; }
// Module code is strict from the start: the same `function f(a, a){}` is reported under this type.
SourceType js_module() { return SourceType{SourceLanguage::JavaScript, ModuleKind::Module, SyntaxVariant::Standard, FileExtension::Mjs}; }
SourceType ts() { return SourceType{SourceLanguage::TypeScript, ModuleKind::Module, SyntaxVariant::Standard, FileExtension::Ts}; }

// Everything one analysis yields, kept together because the results refer to each other. Members
// are destroyed in reverse order, so the arena, declared first, outlives the results made with it.
struct Parsed {
  Arena arena;
  ParseResult parse;
  SemanticResult semantic;
  // Empty when the tables are consistent; otherwise the text shows up in the failure message of
  // the test that compares it with "".
  std::string invariants;
};

// Parses and analyses one source. The object is on the heap before parsing starts and is filled in
// place, so the arena keeps its address while the result is passed around. Nothing is asserted
// here: callers check the parser's errors first, then the invariants and the semantic errors.
std::unique_ptr<Parsed> analyse(std::string_view source, SourceType type, bool node_table = false) {
  auto p = std::make_unique<Parsed>();
  ParseOptions options;
  options.keep_parentheses = 1;
  options.hash_identifier_names = 1;
  p->parse = parse_program(p->arena, source, type, options);
  SemanticBuilder b = new_semantic_builder();
  // Only the tests that go from a reference back to its syntax node need this table, so it is off
  // unless asked for.
  b.build_node_table = node_table;
  p->semantic = build_semantic(std::move(b), p->parse.program);
  p->invariants = check_semantic_invariants(p->parse.program, p->semantic.scoping);
  return p;
}

// One expected report. Spans are byte offsets with an exclusive end: in `let x; let x;` the names
// are {4, 5} and {11, 12}. `first` stays at the earliest declaration, so a third `let a` is again
// paired with the first one and not with the second.
struct Report {
  std::string name;
  Span first;
  Span second;
};

// An empty list of reports means that the source must analyse without an error.
struct Case {
  const char* source;
  SourceType type;
  std::vector<Report> reports;
};

TEST(ParsedRedeclaration, Table) {
  // Several rows repeat a source with one thing changed, to show what decides the outcome.
  // Duplicate parameters pass in a sloppy function with a plain list, but not after "use strict",
  // in a module, in a class, in an arrow or beside a default value. A namespace holding only a
  // type leaves its name free for `let N`, while one that exports a const takes the name `M` and
  // collides.
  const Case cases[] = {
      {"let x; let x;", js_script(), {{"x", {4, 5}, {11, 12}}}},
      {"let \xC3\xA9; let \xC3\xA9;", js_script(), {{"\xC3\xA9", {4, 6}, {12, 14}}}},
      {"let a; let a; let a;", js_script(), {{"a", {4, 5}, {11, 12}}, {"a", {4, 5}, {18, 19}}}},
      {"function f(a, a){}", js_script(), {}},
      {"\"use strict\"; function f(a, a){}", js_script(), {{"a", {25, 26}, {28, 29}}}},
      {"function f(a, a){}", js_module(), {{"a", {11, 12}, {14, 15}}}},
      {"class C { m(a, a){} }", js_script(), {{"a", {12, 13}, {15, 16}}}},
      {"(a, a) => {};", js_script(), {{"a", {1, 2}, {4, 5}}}},
      {"function f(a, a = 1){}", js_script(), {{"a", {11, 12}, {14, 15}}}},
      {"var x; var x;", js_script(), {}},
      {"function f(){} function f(){}", js_script(), {}},
      {"var f; function f(){}", ts(), {{"f", {4, 5}, {16, 17}}}},
      {"{ var x; } let x;", js_script(), {{"x", {6, 7}, {15, 16}}}},
      {"{ var x; let x; }", js_script(), {{"x", {6, 7}, {13, 14}}}},
      {"(function f(){ var f; });", js_script(), {}},
      {"try {} catch (e) { var e; }", js_script(), {}},
      {"try {} catch ([e]) { let e; }", js_script(), {{"e", {15, 16}, {25, 26}}}},
      {"import { x } from \"m\"; let x;", js_module(), {}},
      {"function C(){} class C {}", js_script(), {}},
      {"{ function g(){} } let g;", js_script(), {{"g", {11, 12}, {23, 24}}}},
      // TypeScript: the type and value spaces, merging kinds, overloads, instantiated namespaces.
      {"type A = 1; const A = 1;", ts(), {}},
      {"type A = 1; type A = 2;", ts(), {{"A", {5, 6}, {17, 18}}}},
      {"interface A {} class A {} namespace A { export type T = 1 }", ts(), {}},
      {"enum E { A } enum E { B } namespace E {}", ts(), {}},
      {"function f(): void; function f(a?: number) {}", ts(), {}},
      {"namespace N { type T = 1 } let N;", ts(), {}},
      {"namespace M { export const x = 1 } let M;", ts(), {{"M", {10, 11}, {39, 40}}}},
      {"const C = 1; namespace C { export const x = 1 }", ts(), {{"C", {6, 7}, {23, 24}}}},
      {"import x = require(\"a\"); import x = require(\"b\");", ts(), {{"x", {7, 8}, {32, 33}}}},
      {"declare const a: number; declare let a: string;", ts(), {{"a", {14, 15}, {37, 38}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto p = analyse(c.source, c.type);
    // A tree with parse errors would make the later comparisons meaningless, so the test stops
    // here. The message after `<<` is evaluated only on failure, when `errors[0]` exists.
    ASSERT_TRUE(p->parse.errors.empty()) << p->parse.errors[0].inner->message.view();
    EXPECT_EQ(p->invariants, "");
    const std::vector<ZeqDiagnostic>& errors = p->semantic.errors;
    // Must be an ASSERT, because the loop below uses the same index for both lists. Reports are
    // therefore also compared in order.
    ASSERT_EQ(errors.size(), c.reports.size());
    for (size_t i = 0; i < errors.size(); ++i) {
      const ZeqDiagnosticInner& d = *errors[i].inner;
      const Report& r = c.reports[i];
      EXPECT_EQ(d.message.view(), "Identifier `" + r.name + "` has already been declared");
      ASSERT_EQ(d.labels.size(), 2u);
      // The label text is optional; a missing one turns into "" and fails the comparison instead
      // of being read.
      EXPECT_EQ(d.labels[0].label.value_or(""), "`" + r.name + "` has already been declared here");
      EXPECT_EQ(d.labels[0].span, r.first);
      EXPECT_EQ(d.labels[1].label.value_or(""), "It can not be redeclared here");
      EXPECT_EQ(d.labels[1].span, r.second);
    }
  }
}

// The rows have no expected tables: each source only has to parse, keep the invariants and give no
// semantic error. A new kind of syntax can be covered by adding a row.
TEST(ParsedInvariants, AssortedSources) {
  const std::pair<const char*, SourceType> sources[] = {
      {"import a, { b as c } from 'm'; export { a }; export default c;", js_module()},
      {"const { x, y: [z = w] , ...rest } = obj; for (const k in o) {} for (let v of vs) v++;", js_module()},
      {"label: for (;;) { if (a) break label; else continue; }", js_script()},
      {"class K extends B { static #p = 1; static { this.#p; } get g() { return super.g; } }", js_module()},
      {"const f = async (a, {b} = {}) => { await a; }; function* g() { yield* f(); }", js_module()},
      {"switch (x) { case 1: let y; break; default: y = 2; }", js_script()},
      {"with (o) { p = q; }", js_script()},
      {"a = b ? c : d; e += f; g ||= h; delete i.j; k?.l?.(m);", js_module()},
      {"interface I<T> extends J<T> { m(x: T): void; [k: string]: T } type U = { [K in keyof I<1>]: I<1>[K] };", ts()},
      {"class C<T> implements I<T> { constructor(private p: T) {} m<U>(u: U): T | U { return u; } }", ts()},
      {"namespace N.M { export const v = 1 } declare module 'm' { export = N; } enum E { A = 1, B = A }", ts()},
      {"type F = <T>(t: T) => T extends infer R ? R : never; let f: typeof g = (x as any)!;", ts()},
  };
  for (auto& [source, type] : sources) {
    SCOPED_TRACE(source);
    auto p = analyse(source, type);
    ASSERT_TRUE(p->parse.errors.empty()) << p->parse.errors[0].inner->message.view();
    EXPECT_EQ(p->invariants, "");
    EXPECT_TRUE(p->semantic.errors.empty());
  }
  // JSX has to be enabled through the syntax variant, so these sources need a type of their own.
  // Their loop checks the parser's errors and the invariants, not the semantic errors.
  const SourceType jsx{SourceLanguage::JavaScript, ModuleKind::Module, SyntaxVariant::Jsx, FileExtension::Jsx};
  for (const char* source : {"const A = {}; <A.B x={y} {...z}>{w}<div/><></></A.B>;", "<Foo bar=\"1\">text</Foo>;"}) {
    SCOPED_TRACE(source);
    auto p = analyse(source, jsx);
    ASSERT_TRUE(p->parse.errors.empty()) << p->parse.errors[0].inner->message.view();
    EXPECT_EQ(p->invariants, "");
  }
}

TEST(ParsedResolution, GlobalsAndFlags) {
  auto p = analyse("g(); let x; x = g; x += 1; typeof h;", js_module());
  ASSERT_TRUE(p->parse.errors.empty());
  EXPECT_EQ(p->invariants, "");
  const Scoping& s = p->semantic.scoping;
  // The free names are grouped, one entry per name with all its references, so the three uses of
  // undeclared names give two entries.
  const UnresolvedNames& u = unresolved_by_name(s);
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u.begin()[0].name.view(), "g");
  // The two are the call `g()` and the right side of `x = g`.
  EXPECT_EQ(u.begin()[0].references.size(), 2u);
  EXPECT_EQ(u.begin()[1].name.view(), "h");
  // x: one write, one read-write, both bound.
  ASSERT_EQ(symbol_count(s), 1u);
  const ArenaVec<ReferenceId>& xs = symbol_resolved_references(s, SymbolId::from_index(0));
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_EQ(get_reference(s, xs[0]).flags, ReferenceFlags::Write);
  // `x += 1` needs the old value before it stores the new one, so it is a single reference with
  // both flags.
  EXPECT_EQ(get_reference(s, xs[1]).flags, ReferenceFlags::Read | ReferenceFlags::Write);
}

// Without resolution, references keep no symbol (those of a signature too) and no name is
// unresolved, while redeclarations are still reported; the early-error checks, which read the
// resolutions, turn it back on whatever the setting says.
TEST(ParsedResolution, SkippedOnlyWithoutChecks) {
  // One source with a case for each part of the result: a free name, a redeclaration, a parameter
  // used in a later default, and an export of a name that is not declared.
  const char* source = "g(); let x; x = g; let x; function f(a, b = a) { return a; } export { x, y };";
  for (bool checks : {false, true}) {
    Arena arena;
    ParseOptions options;
    options.hash_identifier_names = 1;
    ParseResult parsed = parse_program(arena, source, js_module(), options);
    ASSERT_TRUE(parsed.errors.empty());
    SemanticBuilder b = new_semantic_builder();
    // Switched off in both rounds, so the only difference between them is `check_syntax_errors`.
    b.resolve_references = false;
    b.check_syntax_errors = checks;
    SemanticResult r = build_semantic(std::move(b), parsed.program);
    const Scoping& s = r.scoping;
    std::vector<std::string> messages;
    for (const ZeqDiagnostic& d : r.errors) messages.push_back(std::string(d.inner->message.view()));
    // The second `let x` reuses the first symbol, so there are four and not five. The order gives
    // the indices used below: 0 is x and 2 is a.
    ASSERT_EQ(symbol_count(s), 4u);  // x, f, a, b
    if (!checks) {
      EXPECT_EQ(unresolved_by_name(s).size(), 0u);
      for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(symbol_resolved_references(s, SymbolId::from_index(i)).size(), 0u);
      // The references still get their rows; only the link to a symbol stays empty.
      for (uint32_t i = 0; i < reference_count(s); ++i)
        EXPECT_TRUE(get_reference(s, ReferenceId::from_index(i)).symbol_id.is_none());
      // A redeclaration is found when a name is declared, not when it is looked up, so it is
      // reported in this round too.
      EXPECT_EQ(messages, (std::vector<std::string>{"Identifier `x` has already been declared"}));
    } else {
      // g (twice) and y are free; x is written once and read by the export, a is read twice.
      EXPECT_EQ(unresolved_by_name(s).size(), 2u);
      EXPECT_EQ(symbol_resolved_references(s, SymbolId::from_index(0)).size(), 2u);
      EXPECT_EQ(symbol_resolved_references(s, SymbolId::from_index(2)).size(), 2u);
      // The report about y depends on knowing that the name is unresolved, so it appears only in
      // this round, after the redeclaration.
      EXPECT_EQ(messages, (std::vector<std::string>{"Identifier `x` has already been declared",
                                                    "Export 'y' is not defined"}));
    }
  }
}

}  // namespace
}  // namespace zeq

namespace zeq {
namespace {

// Every reference of the source as (start offset, declaration start or -1, flags).
struct RefExpectation {
  // Byte offset where the identifier begins.
  uint32_t at;
  // Signed, so that -1 can stand for a reference that binds to nothing in the source.
  int declared_at;
  // Raw bits, compared as a whole: a plain read is 0x1, a plain assignment 0x2, and `x += 1` or
  // `x++` has both, 0x3.
  uint8_t flags;
};

TEST(ParsedResolution, Table) {
  struct Case {
    const char* source;
    SourceType type;
    std::vector<RefExpectation> refs;
  };
  // A default value cannot see a `var` of the body: in `f(a = b) { var b; }` the b stays free, and
  // with an outer `let b` it binds there, at 4. Uses before a declaration still bind, as in
  // `export default v; let v;`, where 15 goes to 22. In `a.b = 1` the object a is expected as 0x21
  // and not as a write, since the variable itself is not assigned; the index b in `a[b] = 1` is a
  // plain 0x1.
  const Case cases[] = {
      // f(); function f(){}
      {"f(); function f(){}", js_script(), {{0, 14, 0x1}}},
      // function f(a = b) { var b; } : b never binds the body's var
      {"function f(a = b) { var b; }", js_script(), {{15, -1, 0x1}}},
      // let b; function f(a = b) { var b; }
      {"let b; function f(a = b) { var b; }", js_script(), {{22, 4, 0x1}}},
      // let x; { x = 1; } x += 1; x++;
      {"let x; { x = 1; } x += 1; x++;", js_script(), {{9, 4, 0x2}, {18, 4, 0x3}, {26, 4, 0x3}}},
      // a.b = 1; a[b] = 1;
      {"a.b = 1; a[b] = 1;", js_script(), {{0, -1, 0x21}, {9, -1, 0x21}, {11, -1, 0x1}}},
      // ({ x } = y); [z] = w;
      {"({ x } = y); [z] = w;", js_script(), {{3, -1, 0x2}, {9, -1, 0x1}, {14, -1, 0x2}, {19, -1, 0x1}}},
      // try {} catch (e) { e; }
      {"try {} catch (e) { e; }", js_script(), {{19, 14, 0x1}}},
      // { function g(){} } g();  sloppy: hoisted to the script scope
      {"{ function g(){} } g();", js_script(), {{19, 11, 0x1}}},
      // (function f(){ f; })
      {"(function f(){ f; });", js_script(), {{15, 10, 0x1}}},
      // class C { m() { C; } }
      {"class C { m() { C; } }", js_script(), {{16, 6, 0x1}}},
      // for (const k of ks) k;
      {"for (const k of ks) k;", js_script(), {{16, -1, 0x1}, {20, 11, 0x1}}},
      // delete o.p;
      {"delete o.p;", js_script(), {{7, -1, 0x21}}},
      // export default v; let v;
      {"export default v; let v;", js_module(), {{15, 22, 0x1}}},
      // Repeats from one scope: each keeps the flags of its own use.
      {"let x; x; x = 1; x++; x;", js_script(), {{7, 4, 0x1}, {10, 4, 0x2}, {17, 4, 0x3}, {22, 4, 0x1}}},
      {"let ab; let ac; ab; ac; ab;", js_script(), {{16, 4, 0x1}, {20, 12, 0x1}, {24, 4, 0x1}}},
      {"g; g = 1; g;", js_script(), {{0, -1, 0x1}, {3, -1, 0x2}, {10, -1, 0x1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // The node table is requested here because the offset of a reference is read from its syntax
    // node.
    auto p = analyse(c.source, c.type, true);
    ASSERT_TRUE(p->parse.errors.empty()) << p->parse.errors[0].inner->message.view();
    EXPECT_EQ(p->invariants, "");
    const Scoping& s = p->semantic.scoping;
    const NodeTable& table = *p->semantic.nodes;
    // The exact count catches extra references as well as lost ones, and it keeps the indices
    // below in range.
    ASSERT_EQ(reference_count(s), c.refs.size());
    // Rows are created in source order.
    for (uint32_t i = 0; i < c.refs.size(); ++i) {
      const Reference& row = get_reference(s, ReferenceId::from_index(i));
      const RefExpectation& e = c.refs[i];
      SCOPED_TRACE(i);
      // The kind has to be confirmed first, because the static cast on the next line checks
      // nothing at run time.
      ASSERT_EQ(table.kinds[row.node_id.index()], NodeKind::IdentifierReference);
      EXPECT_EQ(static_cast<const IdentifierReference*>(table.nodes[row.node_id.index()])->span.start, e.at);
      EXPECT_EQ(uint8_t(row.flags), e.flags);
      if (e.declared_at < 0) {
        EXPECT_TRUE(row.symbol_id.is_none());
      } else {
        // Stops before the span is read, since a reference without a symbol has no declaration to
        // point to.
        ASSERT_TRUE(row.symbol_id.is_some());
        EXPECT_EQ(symbol_span(s, row.symbol_id).start, uint32_t(e.declared_at));
      }
    }
  }
}

}  // namespace
}  // namespace zeq

namespace zeq {
namespace {

// Every valid program of the test262 parser tests (when installed) analyses without errors and
// keeps the table invariants.
TEST(ParsedCorpus, Test262PassFilesAnalyseCleanly) {
  const char* root = std::getenv("ZEQ_TEST262_PARSER_TESTS");
  // The null test comes first and short-circuits, so no path is built from a null pointer. Without
  // the corpus the test counts as skipped, not as passed.
  if (root == nullptr || !std::filesystem::is_directory(std::filesystem::path(root) / "pass"))
    GTEST_SKIP() << "test262 parser tests not installed";
  std::vector<std::filesystem::path> paths;
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(root) / "pass")) paths.push_back(e.path());
  // A directory iterator gives its entries in no fixed order; sorting makes the order of failures
  // the same on every run.
  std::sort(paths.begin(), paths.end());
  size_t analysed = 0;
  for (const auto& path : paths) {
    // Binary mode hands the parser the exact bytes, without translation of line endings.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    // The goal is chosen by file name: `x.module.js` is parsed as a module, and other names as a
    // script.
    bool is_module = path.filename().string().find(".module.js") != std::string::npos;
    auto p = analyse(source, is_module ? js_module() : js_script());
    if (has_error_diagnostic(p->parse.errors)) continue;  // the parser's concern
    // Counted only after the parser has accepted the file, so files skipped above do not add to
    // the total.
    ++analysed;
    EXPECT_EQ(p->invariants, "") << path.filename();
    EXPECT_TRUE(p->semantic.errors.empty()) << path.filename();
  }
  // Without this, an empty directory or a parser that rejects every file would let the test pass
  // with nothing checked.
  EXPECT_GT(analysed, 0u);
}

}  // namespace
}  // namespace zeq
