// Source text in, printed text out: the parser's tree through the printer.
#include <gtest/gtest.h>

#include <string>

#include "codegen/printer.h"
#include "parser/parser.h"

namespace zeq {
namespace {

// Parses the source in an arena of its own and prints the tree with default options. The arena is
// declared first, so it outlives the parse result. Rows with import or a top-level await rely on
// the module default.
std::string print_source(const std::string& source, bool jsx = false, bool module = true) {
  Arena arena;
  SourceType type{};
  type.module_kind = module ? ModuleKind::Module : ModuleKind::Script;
  type.variant = jsx ? SyntaxVariant::Jsx : SyntaxVariant::Standard;
  type.extension = jsx ? FileExtension::Jsx : FileExtension::Js;
  ParseResult r = parse_program(arena, source, type, ParseOptions{});
  // A fatal gtest assertion needs a void function, so this is EXPECT; after a parse error the tree
  // is still printed and compared.
  EXPECT_TRUE(r.errors.empty()) << source;
  CodePrinter printer = new_code_printer();
  return generate(std::move(printer), r.program).code;
}

struct Case {
  const char* source;
  const char* printed;
};

// One property stays inline, while two properties or three numbers get a line each. A property
// whose value is the same name shrinks to shorthand: a:a prints as a.
TEST(PrinterSource, IssueExamples) {
  const Case cases[] = {
      {"function f(){if(a){b()}}", "function f() {\n\tif (a) {\n\t\tb();\n\t}\n}\n"},
      {"x={a:a,b:1};y={c};z=[1,2,3];", "x = {\n\ta,\n\tb: 1\n};\ny = { c };\nz = [\n\t1,\n\t2,\n\t3\n];\n"},
      {"a=1000;b=0.5;c=0xFF;d=1e12;e=0x10n;", "a = 1e3;\nb = .5;\nc = 255;\nd = 0xe8d4a51000;\ne = 16n;\n"},
      {"if (a) if (b) c;", "if (a) {\n\tif (b) c;\n}\n"},
      {"// lead\nfoo(); // trailing\n/* block */ bar();\n", "// lead\nfoo();\n/* block */ bar();\n"},
      {"x = (() => 1);", "x = (() => 1);\n"},
      {"x = (a * b) + c;", "x = a * b + c;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_source(c.source), c.printed) << c.source;
}

// Some parentheses must survive. Without them, a in b would turn the loop into for-in, let and
// async may not directly start a for-of head, and 'use strict' would become a directive. After for
// await, a bare async is allowed.
TEST(PrinterSource, Statements) {
  // A case with one statement stays on its line; two statements are broken out and indented.
  const Case cases[] = {
      {"if (a) b; else c;", "if (a) b;\nelse c;\n"},
      {"if (a) { if (b) c; } else d;", "if (a) {\n\tif (b) c;\n} else d;\n"},
      {"do ; while (x)", "do;\nwhile (x);\n"},
      {"switch (a) { case 1: throw b; default: c(); d(); }",
       "switch (a) {\n\tcase 1: throw b;\n\tdefault:\n\t\tc();\n\t\td();\n}\n"},
      {"for ((a in b);;);", "for ((a in b);;);\n"},
      {"for ((let) of x);", "for ((let) of x);\n"},
      {"for ((async) of x);", "for ((async) of x);\n"},
      {"async function f() { for await (async of x); }", "async function f() {\n\tfor await (async of x);\n}\n"},
      {"try { a() } catch { b() } finally { c() }",
       "try {\n\ta();\n} catch {\n\tb();\n} finally {\n\tc();\n}\n"},
      {"label: for (;;) continue label;", "label: for (;;) continue label;\n"},
      {"('use strict'); a;", "(\"use strict\");\na;\n"},
      {"'say \"hi\"'; \"it's\";", "'say \"hi\"';\n\"it's\";\n"},
      {"{}", "{}\n"},
      {"let {a: a, b: c, ...r} = o, [x, , y = 1, ...z] = p;",
       "let { a, b: c, ...r } = o, [x, , y = 1, ...z] = p;\n"},
      {"({a, b: c, ...d} = x);", "({a, b: c, ...d} = x);\n"},
      {"[...r] = x; [,] = x;", "[...r] = x;\n[,] = x;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_source(c.source), c.printed) << c.source;
}

TEST(PrinterSource, Expressions) {
  // Some rows guard the meaning. __proto__: __proto__ sets the prototype, which the shorthand
  // would not. \x00 before the digit 1 stays hexadecimal, since \01 would be an octal escape. The
  // space in a / /b/ prevents a // comment, and [1, ,] has length 2 because its last comma adds no
  // element.
  const Case cases[] = {
      {"(a + b) * c;", "(a + b) * c;\n"},
      {"((a));", "a;\n"},
      {"a ?? (b || c); (a || b) ?? c; a || (b || c);", "a ?? (b || c);\n(a || b) ?? c;\na || b || c;\n"},
      {"(-1) ** 2; (await x) ** 2; 2 ** -1;", "(-1) ** 2;\n(await x) ** 2;\n2 ** -1;\n"},
      {"x = (a, b); a, b;", "x = (a, b);\na, b;\n"},
      {"new (f())(); new (f().x)(); new a.b();", "new (f())();\nnew (f()).x();\nnew a.b();\n"},
      {"1..toString(); 1.5.toFixed(); (-1).x;", "1 .toString();\n1.5.toFixed();\n(-1).x;\n"},
      {"(let)[0];", "(let)[0];\n"},
      {"x = () => ({a: 1});", "x = () => ({ a: 1 });\n"},
      {"x = {__proto__: __proto__, a: b};", "x = {\n\t__proto__: __proto__,\n\ta: b\n};\n"},
      {"x = [1, , ];", "x = [1, ,];\n"},
      {"x = -0; y = a - -b; z = a + +b;", "x = -0;\ny = a - -b;\nz = a + +b;\n"},
      {"x = 'a\"b' + \"\\0\" + '\\x001' + '</SCRIPT>';",
       "x = \"a\\\"b\" + \"\\0\" + \"\\x001\" + \"<\\/SCRIPT>\";\n"},
      {"x = `a${b}c`; y = tag`\\unicode`;", "x = `a${b}c`;\ny = tag`\\unicode`;\n"},
      {"x = a / /b/gd;", "x = a / /b/dg;\n"},
      {"(function () {})(); (class {});", "(function() {})();\n(class {});\n"},
      {"x = a?.b?.(c)?.[d];", "x = a?.b?.(c)?.[d];\n"},
      {"x = /*#__PURE__*/ f();", "x = /*#__PURE__*/ f();\n"},
      {"x = typeof a === 'b' ? void 0 : delete c[d];", "x = typeof a === \"b\" ? void 0 : delete c[d];\n"},
      {"function* g() { yield; yield* a; x = yield b; }",
       "function* g() {\n\tyield;\n\tyield* a;\n\tx = yield b;\n}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_source(c.source), c.printed) << c.source;
}

// Parentheses around a default-exported function keep it an expression; without them it would be a
// hoisted declaration. An unwrapped decorator may only be a dotted name with an optional final
// call, so a[0] needs its parentheses and a.b() does not.
TEST(PrinterSource, ClassesAndModules) {
  const Case cases[] = {
      {"class A extends B { static async *[k]() {} #x = 1; get y() { return this.#x } static {} }",
       "class A extends B {\n\tstatic async *[k]() {}\n\t#x = 1;\n\tget y() {\n\t\treturn this.#x;\n\t}\n\tstatic {}\n}\n"},
      {"@dec class A {} @(a[0]) class B {} @a.b() class C {}",
       "@dec class A {}\n@(a[0]) class B {}\n@a.b() class C {}\n"},
      {"import a, { b as c, d } from 'm'; import * as ns from 'm'; import 'm'; import {} from 'm';",
       "import a, { b as c, d } from \"m\";\nimport * as ns from \"m\";\nimport \"m\";\nimport {} from \"m\";\n"},
      {"import { 'a' as a } from 'm'; import x from 'm' with { type: 'json' };",
       "import { a } from \"m\";\nimport x from \"m\" with { type: \"json\" };\n"},
      {"export { a as a, b as 'c' }; export * from 'm'; export * as ns from 'm'; export { x } from 'm';",
       "export { a, b as \"c\" };\nexport * from \"m\";\nexport * as ns from \"m\";\nexport { x } from \"m\";\n"},
      {"export default function () {} export const a = 1;", "export default function() {}\nexport const a = 1;\n"},
      {"export default (function () {});", "export default (function() {});\n"},
      {"export default class {}", "export default class {}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_source(c.source), c.printed) << c.source;
}

// JSX attribute strings have no backslash escapes, so the quote mark must be one that the value
// does not contain. Whitespace in JSX text is content, which is why the newlines and two-space
// indents come out unchanged and not as tabs.
TEST(PrinterSource, Jsx) {
  const Case cases[] = {
      {"<a title='say \"hi\"' />;", "<a title='say \"hi\"' />;\n"},
      {"<a title=\"it's\" />;", "<a title=\"it's\" />;\n"},
      {"<div>{/* note */}</div>;", "<div>{/* note */}</div>;\n"},
      {"<a.b.c />; <ns:tag ns:attr=\"1\" />; <this.x />;", "<a.b.c />;\n<ns:tag ns:attr=\"1\" />;\n<this.x />;\n"},
      {"<div>\n  hi\n  <b>{x}</b>\n</div>;", "<div>\n  hi\n  <b>{x}</b>\n</div>;\n"},
      {"<></>; <a {...p} />;", "<></>;\n<a {...p} />;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_source(c.source, true), c.printed) << c.source;
}

// Continuation lines of a block comment are re-indented: the seven spaces before * a become one
// tab, the level of the function body. A line comment runs to the end of its line, so among call
// arguments it forces line breaks; otherwise it would swallow the closing parenthesis.
TEST(PrinterSource, Comments) {
  const Case cases[] = {
      {"function f() {\n    /*\n       * a\n       */\n    x();\n}\n", "function f() {\n\t/*\n\t* a\n\t*/\n\tx();\n}\n"},
      {"// a\n// b\nx();\n", "// a\n// b\nx();\n"},
      {"function f() {\n// c\n}", "function f() {\n\t// c\n}\n"},
      {"f(\n// c\na);", "f(\n\t// c\n\ta\n);\n"},
      {"x = { a: /* b */ 1 };", "x = { a: /* b */ 1 };\n"},
      {"/*! license */\nx();", "/*! license */\nx();\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_source(c.source), c.printed) << c.source;
}

TEST(PrinterSource, SourceMapOfTwoDeclarations) {
  std::string source = "let a = 1;\nlet b = a;\n";
  Arena arena;
  SourceType type{};
  ParseResult r = parse_program(arena, source, type, ParseOptions{});
  ASSERT_TRUE(r.errors.empty());
  PrintOptions options;
  options.map_source_path = "input.js";
  CodePrinter printer = new_code_printer();
  apply_options(printer, options);
  PrintResult result = generate(std::move(printer), r.program);
  EXPECT_EQ(result.code, source);
  ASSERT_TRUE(result.map.has_value());
  // Each segment holds deltas of generated column, source, source line and source column. The
  // first line decodes to 0,0,0,0 and then 4,0,0,4 twice: let at column 0, a at 4 and 1 at 8.
  EXPECT_EQ(encode_source_map(*result.map).mappings, "AAAA,IAAI,IAAI;AACR,IAAI,IAAI");
}

}  // namespace
}  // namespace zeq

#include "ast/builders.h"

namespace zeq {
namespace {

// Nodes that a rewrite adds have empty spans and no raw text: they print with the default quote
// and record no mappings of their own.
TEST(PrinterSource, RewrittenNodesWithEmptySpans) {
  std::string source = "const q = graphql`query Q { a }`;\n";
  Arena arena;
  ParseResult r = parse_program(arena, source, SourceType{}, ParseOptions{});
  ASSERT_TRUE(r.errors.empty());
  // Fetched while the declaration is still body[0]; after the insert below, that index holds the
  // import.
  auto* decl = r.program.body[0].as<VariableDeclaration>();
  ArenaVec<Argument> args(arena);
  args.push(Argument::from(new_node(arena, StringLiteral{.value = ArenaStr("./__generated__/Q.graphql")})));
  // The tagged template leaves the tree here together with its source positions, so no token for
  // it is expected.
  decl->declarations[0].init = new_slot<Expression>(
      arena, CallExpression{.callee = Expression::from(new_identifier_reference(arena, {}, make_name("require"))),
                            .arguments = args});
  ImportDeclaration import{.specifiers = ArenaVec<ImportClauseItem>(arena),
                           .source = StringLiteral{.value = ArenaStr("./Q.graphql")}};
  import.specifiers->push(new_slot<ImportClauseItem>(
      arena, ImportDefaultSpecifier{.local = BindingIdentifier{.name = make_name("_Q")}}));
  // Going in at index 0 pushes const to the second output line. Token lines count from zero, so
  // the tokens should say 1.
  r.program.body.insert(0, Statement::from(new_node(arena, import)));
  PrintOptions options;
  options.map_source_path = "a.js";
  CodePrinter printer = new_code_printer();
  apply_options(printer, options);
  PrintResult result = generate(std::move(printer), r.program);
  EXPECT_EQ(result.code, "import _Q from \"./Q.graphql\";\nconst q = require(\"./__generated__/Q.graphql\");\n");
  ASSERT_TRUE(result.map.has_value());
  // Mappings only for `const` and `q`, both on the second generated line.
  ASSERT_EQ(result.map->tokens.size(), 2u);
  for (const SourceMapToken& t : result.map->tokens) EXPECT_EQ(t.generated_line, 1u);
  EXPECT_EQ(result.map->tokens[1].source_column, 6u);
}

}  // namespace
}  // namespace zeq

namespace zeq {
namespace {

// These comments sit inside a statement, not in front of one, and must come out at the same place
// on the same line.
TEST(PrinterSource, CommentsBeforeCatchAndItsBody) {
  const Case cases[] = {
      {"try {} /* c */ catch (e) {}", "try {} /* c */ catch (e) {}\n"},
      {"try {} /* c */ catch {}", "try {} /* c */ catch {}\n"},
      {"try {} catch (e) /* d */ {}", "try {} catch (e) /* d */ {}\n"},
      {"x = (/* c */ function () {});", "x = (/* c */ function() {});\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_source(c.source), c.printed) << c.source;
}

}  // namespace
}  // namespace zeq
