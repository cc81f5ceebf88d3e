// The tree comparison on trees the parser builds: sources that differ only in what the
// comparison leaves out are equal, and a real difference is found where it is.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "conformance/corpus.h"
#include "conformance/enabled.h"
#include "conformance/tree_compare.h"

#if ZEQ_CONFORMANCE_PARSE
#include "parser/parser.h"

namespace zeq::conformance {
namespace {

// Both sources go through the same source type, and one arena holds both trees until the
// comparison is done. The file name passed on is made up and serves only to select script or
// module.
std::string compared(std::string_view a, std::string_view b, bool module = false) {
  SourceType type = test262_source_type(module ? "x.module.js" : "x.js");
  Arena arena;
  ParseResult pa = parse_program(arena, a, type, ParseOptions{});
  ParseResult pb = parse_program(arena, b, type, ParseOptions{});
  // No row expects this text, so a typo in a source fails its row instead of passing as two
  // equally broken trees.
  if (has_error_diagnostic(pa.errors) || has_error_diagnostic(pb.errors)) return "parse error";
  auto d = compare_trees(pa.program, pb.program);
  return d ? d->to_string() : "";
}

TEST(ParsedCompare, Table) {
  struct Case {
    std::string_view a, b, expected;
  };
  // An empty third column means equal. Otherwise the path leads to the node holding the first
  // difference, and a node's own values come before its children: `(a + b) * c` against `a + b *
  // c` reports the operator `*` vs `+` at the top expression, before any operand is looked at.
  const Case cases[] = {
      {"a + b * c;", "a + (b * c);", ""},
      {"((a));", "a", ""},
      {"x = 0xFF;", "x = 255;", ""},
      {"x = 1_000;", "x = 1000", ""},
      {"x = 'a\"b';", "x = \"a\\\"b\";", ""},
      {"x = 10n;", "x = 0xAn;", ""},
      {"/* one */ f(); // two", "f();", ""},
      {"(function () {});", "(function () {})", ""},
      {"a + b;", "a - b;", "Program.body[0].expression: BinaryExpression.operator_: `+` vs `-`"},
      {"(a + b) * c;", "a + b * c;", "Program.body[0].expression: BinaryExpression.operator_: `*` vs `+`"},
      {"f(a, b);", "f(a);", "Program.body[0].expression: CallExpression.arguments: 2 vs 1 entries"},
      {"[a, , b] = c;", "[a, b, ,] = c;",
       "Program.body[0].expression.left: ArrayAssignmentPattern.elements[1]: hole vs element"},
      {"var [, a] = b;", "var [, c] = b;",
       "Program.body[0].declarations[0].id.elements[1]: BindingIdentifier.name: `a` vs `c`"},
      {"x = `a${b}c`;", "x = `a${b}d`;",
       "Program.body[0].expression.right.quasis[1]: TemplateElement.raw: `c` vs `d`"},
      {"if (a) b; else c;", "if (a) b;", "Program.body[0]: IfStatement.alternate: present vs absent"},
      {"'use strict'; a;", "a;", "Program: Program.directives: 1 vs 0 entries"},
      {"x = /a/g;", "x = /a/i;", "Program.body[0].expression.right: RegExpLiteral.flags: /g vs /i"},
      {"import 'm';", "import {} from 'm';", "Program.body[0]: ImportDeclaration.specifiers: absent vs list"},
      {"class A { static x = 1 }", "class A { x = 1 }",
       "Program.body[0].body.body[0]: PropertyDefinition.static_: true vs false"},
      {"a?.b;", "a.b;", "Program.body[0].expression: kind ChainExpression vs DotMemberExpression"},
  };
  for (const Case& c : cases) {
    // Import declarations are legal only in modules. The choice rests on the first source alone
    // and applies to both, so a row starting with other module syntax, such as `export`, would be
    // parsed as a script.
    bool module = c.a.starts_with("import");
    EXPECT_EQ(compared(c.a, c.b, module), c.expected) << c.a << " | " << c.b;
  }
}

}  // namespace
}  // namespace zeq::conformance

#endif
