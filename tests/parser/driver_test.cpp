/*
 * Runs complete parses through `parse_into` and checks what the driver adds around the grammar.
 * Each test reads the outcome from a `Parsed`: the dumped tree, the error messages in order, and
 * the raw result with its program, flags and spans. The cases cover what may precede the first
 * statement, the order in which errors from different stages are joined, how an unambiguous source
 * is settled as module or script, nesting limits, and definition files. Where a source kind
 * changes the outcome, the same text is often parsed under two kinds and compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "tree_dump.h"

namespace zeq::test {
namespace {

TEST(Driver, EmptySource) {
  Parsed p;
  parse_into(p, "", js_source());
  EXPECT_TRUE(p.errors.empty());
  EXPECT_EQ(p.result.program.span, (Span{0, 0}));
  EXPECT_EQ(p.result.program.body.size(), 0u);
  EXPECT_FALSE(p.result.panicked);
}

TEST(Driver, HashbangAlone) {
  Parsed p;
  parse_into(p, "#!", js_source());
  // A hashbang with no text after it is still present, with an empty value, which differs from
  // having no hashbang.
  ASSERT_TRUE(p.result.program.hashbang.has_value());
  EXPECT_EQ(std::string(p.result.program.hashbang->value.view()), "");
  EXPECT_EQ(p.result.program.body.size(), 0u);
  EXPECT_TRUE(p.errors.empty());
}

TEST(Driver, HashbangLineThenStatements) {
  Parsed p;
  parse_into(p, "#!/usr/bin/env node\nfoo();", js_source());
  ASSERT_TRUE(p.result.program.hashbang.has_value());
  EXPECT_EQ(std::string(p.result.program.hashbang->value.view()), "/usr/bin/env node");
  // The span counts the two bytes of `#!` and the 17 of the text, but not the line break. The
  // value leaves out the `#!`.
  EXPECT_EQ(p.result.program.hashbang->span, (Span{0, 19}));
  EXPECT_EQ(p.tree, "call foo()");
  // The program span covers the whole source, hashbang included: 19 bytes, the line break, then 6
  // for `foo();`.
  EXPECT_EQ(p.result.program.span, (Span{0, 26}));
}

TEST(Driver, ByteOrderMarkIsIrregularWhitespaceAndNoHashbangFollows) {
  Parsed p;
  parse_into(p, "\xEF\xBB\xBFx;", js_source());
  EXPECT_FALSE(p.result.program.hashbang.has_value());
  ASSERT_EQ(p.result.irregular_whitespaces.size(), 1u);
  // The mark takes three bytes in UTF-8, hence 0..3.
  EXPECT_EQ(p.result.irregular_whitespaces[0], (Span{0, 3}));
  EXPECT_EQ(p.tree, "x");
}

TEST(Driver, FlowPragmaReplacesErrors) {
  Parsed p;
  std::string src = "// @flow\nlet x: number = 1;";
  parse_into(p, src, js_source());
  ASSERT_EQ(p.result.errors.size(), 1u);
  EXPECT_EQ(describe_error(p.result.errors[0]), "Flow is not supported [0..8]");
  EXPECT_TRUE(p.result.flow_pragma_seen);
}

TEST(Driver, FlowPragmaOnlyCountsInTheFirstComment) {
  Parsed p;
  parse_into(p, "/* a */ // @flow\nlet x: number = 1;", js_source());
  ASSERT_FALSE(p.result.errors.empty());
  EXPECT_NE(p.errors[0], "Flow is not supported");
  EXPECT_FALSE(p.result.flow_pragma_seen);
}

TEST(Driver, FatalErrorEmptiesTheProgramButKeepsComments) {
  Parsed p;
  parse_into(p, "// c\nfoo(;", js_source());
  EXPECT_TRUE(p.result.panicked);
  // The span is reset along with the body: it is 0..0 although the source is not empty. The
  // comment was collected before the failure and is kept.
  EXPECT_EQ(p.result.program.span, (Span{0, 0}));
  EXPECT_EQ(p.result.program.body.size(), 0u);
  EXPECT_EQ(p.result.program.comments.size(), 1u);
}

TEST(Driver, LexerErrorAtEndExplainsTheFailure) {
  // The string is unterminated; the lexer's error stands alone.
  Parsed p;
  parse_into(p, "a = 'abc", js_source());
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0], "Unterminated string");
}

TEST(Driver, ErrorOrderLexerParserCoverModuleRecord) {
  // An invalid character (lexer), a const without initializer (parser), a leftover `{a = 1}`
  // (after the parser's own errors) and a duplicate export (module record).
  Parsed p;
  // The errors are grouped by the stage that found them, not by position: the invalid character is
  // the last byte of the source, yet it comes first.
  parse_into(p, "export { a }; const b; ({a = 1}); export { a }; \x01", js_source());
  ASSERT_EQ(p.errors.size(), 4u);
  EXPECT_EQ(p.errors[0], "Invalid Character `\x01`");
  EXPECT_EQ(p.errors[1], "Missing initializer in const declaration");
  EXPECT_EQ(p.errors[2], "Invalid assignment in object literal");
  EXPECT_EQ(p.errors[3], "Duplicated export 'a'");
}

TEST(Driver, CoverInitializedNamesReportInSourceOrder) {
  Parsed p;
  // The names are out of alphabetical order on purpose, so only sorting by position gives this
  // result. Each statement takes 10 bytes plus a space, which puts the properties at 2, 13 and 24.
  parse_into(p, "({c = 1}); ({a = 1}); ({b = 1});", js_source());
  ASSERT_EQ(p.result.errors.size(), 3u);
  EXPECT_EQ(p.result.errors[0].inner->labels[0].span.start, 2u);
  EXPECT_EQ(p.result.errors[1].inner->labels[0].span.start, 13u);
  EXPECT_EQ(p.result.errors[2].inner->labels[0].span.start, 24u);
}

TEST(Driver, DiffMarkerWithThreeLabels) {
  Parsed p;
  parse_into(p, "a;\n<<<<<<< HEAD\nb;\n=======\nc;\n>>>>>>> branch\n", js_source());
  ASSERT_EQ(p.result.errors.size(), 1u);
  const ZeqDiagnostic& d = p.result.errors[0];
  EXPECT_EQ(std::string(display(d)), "Encountered diff marker");
  ASSERT_EQ(d.inner->labels.size(), 3u);
  // Each label covers just the seven marker characters, not the branch name behind them: the
  // opening marker starts at 3, after `a;` and its line break, and ends at 10.
  EXPECT_EQ(d.inner->labels[0].span, (Span{3, 10}));
  EXPECT_EQ(d.inner->labels[1].span, (Span{19, 26}));
  EXPECT_EQ(d.inner->labels[2].span, (Span{30, 37}));
}

// --- Unambiguous sources ---

TEST(Driver, UnambiguousWithImportIsAModule) {
  Parsed p;
  // The `import` declaration settles the source as a module, and that makes `import.meta` legal as
  // well.
  parse_into(p, "import a from 'b';\nimport.meta;", js_source(ModuleKind::Unambiguous));
  EXPECT_EQ(p.result.program.source_type.module_kind, ModuleKind::Module);
  EXPECT_TRUE(p.errors.empty());
}

TEST(Driver, UnambiguousWithoutModuleSyntaxIsAScript) {
  Parsed p;
  // Nothing here is module syntax, so the source falls back to a script.
  parse_into(p, "var a = 1;", js_source(ModuleKind::Unambiguous));
  EXPECT_EQ(p.result.program.source_type.module_kind, ModuleKind::Script);
  EXPECT_TRUE(p.errors.empty());
}

TEST(Driver, UnambiguousAwaitIdentifierIsParsedAgainAsAModule) {
  Parsed p;
  // While the kind is open, `await(x)` can be a call of a function named `await`. The later
  // `import` makes the source a module, where it must be an await expression, so the first
  // statement has to be read again.
  parse_into(p, "await(x);\nimport a from 'b';", js_source(ModuleKind::Unambiguous));
  EXPECT_EQ(p.result.program.source_type.module_kind, ModuleKind::Module);
  EXPECT_EQ(p.tree, "(await paren(x)); import {default:a} b");
  EXPECT_TRUE(p.errors.empty());
}

TEST(Driver, UnambiguousReparseKeepsLaterStatementsAndErrors) {
  // The statement after the re-read one is neither lost nor duplicated, and the error of a later
  // statement survives.
  std::string src = "import a from \"a\";\nlet x = await\nfoo;\nconst y;";
  // A parse that starts out as a module serves as the reference. As script text, `await` followed
  // by a line break ends the `let` statement and `foo;` stands alone; read as a module, the two
  // become one statement. The reparse must therefore replace two statements by one and carry on
  // with `const y;` just once.
  Parsed module;
  parse_into(module, src, js_source(ModuleKind::Module));
  Parsed unambiguous;
  parse_into(unambiguous, src, js_source(ModuleKind::Unambiguous));
  EXPECT_EQ(unambiguous.tree, module.tree);
  EXPECT_EQ(unambiguous.tree, "import {default:a} a; let x=(await foo); const y");
  EXPECT_EQ(unambiguous.errors, module.errors);
  ASSERT_EQ(unambiguous.errors.size(), 1u);
  EXPECT_EQ(unambiguous.errors[0], "Missing initializer in const declaration");
}

TEST(Driver, UnambiguousTopLevelAwaitIsModuleSyntax) {
  Parsed p;
  // With a name on the same line, `await x` cannot be a plain identifier, so it counts as module
  // syntax in itself. The same text fixed as a script keeps the error.
  parse_into(p, "await x;", js_source(ModuleKind::Unambiguous));
  EXPECT_EQ(p.result.program.source_type.module_kind, ModuleKind::Module);
  EXPECT_TRUE(p.errors.empty());
  Parsed script;
  parse_into(script, "await x;", js_source(ModuleKind::Script));
  ASSERT_EQ(script.errors.size(), 1u);
  EXPECT_EQ(script.errors[0], "`await` is only allowed within async functions and at the top levels of modules");
}

TEST(Driver, AwaitInAClassFieldIsNoTopLevelAwait) {
  Parsed p;
  // A field initializer is evaluated like a method body, outside the top level, so its `await`
  // neither makes the source a module nor becomes legal.
  parse_into(p, "class A { x = await y; }", js_source(ModuleKind::Unambiguous));
  EXPECT_EQ(p.result.program.source_type.module_kind, ModuleKind::Script);
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0], "`await` is only allowed within async functions and at the top levels of modules");
}

TEST(Driver, UnambiguousHtmlCommentOnlyFailsInModules) {
  Parsed script;
  // `<!--` starts a comment in scripts but is an error in modules. The error can be reported only
  // after the kind is settled: the first source ends up a script and drops it, the second has an
  // `import` and keeps it.
  parse_into(script, "x;\n<!-- c\n", js_source(ModuleKind::Unambiguous));
  EXPECT_TRUE(script.errors.empty());
  Parsed module;
  parse_into(module, "import a from 'a';\n<!-- c\n", js_source(ModuleKind::Unambiguous));
  ASSERT_EQ(module.errors.size(), 1u);
  EXPECT_EQ(module.errors[0], "HTML comments are not allowed in modules");
}

// Where the grammar tells the next token from the source bytes, an HTML-like comment in front of it
// is passed over as the lexer does: `import` before `(`, `const` before `enum`, a keyword type
// before `.`.
TEST(Driver, HtmlCommentBeforeTheDecidingToken) {
  Parsed call;
  parse_into(call, "import <!-- c\n('a');", js_source(ModuleKind::Script));
  EXPECT_TRUE(call.errors.empty());
  ASSERT_EQ(call.result.program.body.size(), 1u);
  // An import declaration here would mean that the `(` behind the comment was missed.
  EXPECT_EQ(call.result.program.body[0].tag, Statement::ExpressionStatement);

  Parsed enumeration;
  parse_into(enumeration, "const <!-- c\nenum E {}", source_type_from_path("a.ts"));
  EXPECT_TRUE(enumeration.errors.empty());
  ASSERT_EQ(enumeration.result.program.body.size(), 1u);
  ASSERT_EQ(enumeration.result.program.body[0].tag, Statement::TSEnumDeclaration);
  // The tag is asserted first because the cast itself checks nothing. The flag shows that `const`
  // was taken as part of the enum and did not start a variable declaration.
  EXPECT_TRUE(static_cast<const TSEnumDeclaration*>(enumeration.result.program.body[0].node)->const_);

  Parsed qualified;
  // The `.` on the next line turns `string` into the start of the qualified name `string.y`; taken
  // as the keyword type, it would leave `.y` over as an error.
  parse_into(qualified, "let x: string <!-- c\n.y;", source_type_from_path("a.ts"));
  EXPECT_TRUE(qualified.errors.empty());
}

TEST(Driver, UnambiguousImportMetaErrorOnlyForScripts) {
  Parsed p;
  parse_into(p, "import.meta;", js_source(ModuleKind::Unambiguous));
  // import.meta is module syntax, so the source is a module and the deferred error is dropped.
  EXPECT_EQ(p.result.program.source_type.module_kind, ModuleKind::Module);
  EXPECT_TRUE(p.errors.empty());
  Parsed script;
  parse_into(script, "import.meta;", js_source(ModuleKind::Script));
  ASSERT_EQ(script.errors.size(), 1u);
  EXPECT_EQ(script.errors[0], "Unexpected import.meta expression");
}

TEST(Driver, CommonJsAllowsTopLevelReturnAndNewTarget) {
  Parsed p;
  // CommonJS code runs inside a function wrapper, so both forms are legal at its top level, unlike
  // in a script.
  parse_into(p, "return new.target;", js_source(ModuleKind::CommonJs));
  EXPECT_TRUE(p.errors.empty());
}

// --- Nesting depth ---

std::string nested(const char* open, const char* middle, const char* close, int depth) {
  std::string s;
  // With `[`, `0`, `]` and depth 3 this gives `[[[0]]]`. An empty `close` nests to the right
  // instead: `a = ` gives `a = a = a = 0`.
  for (int i = 0; i < depth; ++i) s += open;
  s += middle;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// `open` and `close` are repeated once per level, while `prefix` and `suffix` are added once
// around the whole. They let the same brackets be read as something else, such as a binding
// pattern in `let [[a]] = b;`.
struct DepthCase {
  const char* open;
  const char* middle;
  const char* close;
  const char* prefix = "";
  const char* suffix = "";
};

class DeepNesting : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DeepNesting, TenThousandLevelsParse) {
  const DepthCase& c = GetParam();
  std::string src = c.prefix + nested(c.open, c.middle, c.close, 10000) + c.suffix;
  Parsed p;
  // JSX is switched on for all the forms because `<a>` needs it.
  parse_into(p, src, js_source(ModuleKind::Module, true), false);
  EXPECT_TRUE(p.errors.empty()) << c.open << ": " << (p.errors.empty() ? "" : p.errors[0]);
  EXPECT_FALSE(p.result.panicked);
}

TEST_P(DeepNesting, FarDeeperStopsWithTheNestingError) {
  const DepthCase& c = GetParam();
  // Together with the test above, this pins the limit for each form between 10,000 and 200,000
  // levels. Going past it must end in an ordinary diagnostic, not a stack overflow, and the levels
  // left open must add no errors of their own.
  std::string src = c.prefix + nested(c.open, c.middle, c.close, 200000) + c.suffix;
  Parsed p;
  parse_into(p, src, js_source(ModuleKind::Module, true), false);
  ASSERT_EQ(p.errors.size(), 1u) << c.open;
  EXPECT_EQ(p.errors[0], "Maximum nesting depth exceeded");
  EXPECT_TRUE(p.result.panicked);
}

// Each form recurses along its own path through the grammar, so each needs its own case. `[`
// appears three times: as an array literal, as a `let` pattern, and as a literal that the final `
// = b;` turns into an assignment target. `{a:` at the start of a statement opens a block with a
// label, whereas `({ a: ` nests object literals.
INSTANTIATE_TEST_SUITE_P(
    Forms, DeepNesting,
    ::testing::Values(DepthCase{"[", "0", "]"}, DepthCase{"(", "0", ")"}, DepthCase{"{", "", "}"},
                      DepthCase{"function f(){", "", "}"}, DepthCase{"(function(){", "", "})"},
                      DepthCase{"<a>", "", "</a>"}, DepthCase{"a = ", "0", ""}, DepthCase{"`${", "0", "}`"},
                      DepthCase{"!", "a", ""}, DepthCase{"a ** ", "b", ""}, DepthCase{"x => ", "0", ""},
                      DepthCase{"a ? b : ", "c", ""}, DepthCase{"new ", "a", ""}, DepthCase{"if (a) ", ";", ""},
                      DepthCase{"{a:", "0", "}"}, DepthCase{"[", "a", "]", "let ", " = b;"}, DepthCase{"[", "a", "]", "", " = b;"},
                      DepthCase{"class A { m() { ", "", "} }"}, DepthCase{"({ m() { return ", "0", "} })"},
                      DepthCase{"({ a: ", "0", "})"}, DepthCase{"f(", "0", ")"}, DepthCase{"a[", "0", "]"},
                      DepthCase{"async () => ", "await 0", ""}, DepthCase{"try { ", "", "} finally {}"}));

}  // namespace
}  // namespace zeq::test

namespace zeq::test {
namespace {

TEST(Driver, DefinitionFileRejectsStatementsOnce) {
  SourceType dts = js_source(ModuleKind::Module);
  dts.language = SourceLanguage::TypeScriptDefinition;
  dts.extension = FileExtension::Ts;
  Parsed p;
  parse_into(p, "foo(); bar();", dts);
  ASSERT_EQ(p.errors.size(), 1u);
  // Both calls are statements, but only the first, `foo();` at 0..6, is reported, so a long run of
  // statements yields one error.
  EXPECT_EQ(describe_error(p.result.errors[0]), "Statements are not allowed in ambient contexts. [0..6]");
}

TEST(Driver, DefinitionFileAllowsDeclarationsWithoutInitializers) {
  SourceType dts = js_source(ModuleKind::Module);
  dts.language = SourceLanguage::TypeScriptDefinition;
  dts.extension = FileExtension::Ts;
  Parsed p;
  // In an ordinary file the `const` would lack its initializer and the function its body; a
  // definition file only describes them.
  parse_into(p, "const a; export function f();", dts);
  EXPECT_TRUE(p.errors.empty()) << (p.errors.empty() ? "" : p.errors[0]);
}

}  // namespace
}  // namespace zeq::test
