// The tree comparison on small trees built by hand: what it ignores, what it reports, and where.
#include "conformance/tree_compare.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ast/builders.h"
#include "ast/visit.h"

namespace zeq::conformance {
namespace {

using namespace std::literals;

// Builds nodes whose spans are all moved by `shift`, so that the two sides of a comparison never
// agree on spans.
struct Kit {
  // Held by reference, so the arena must outlive the kit and the nodes built through it. The two
  // sides of a comparison may share one arena, as in `outcome`.
  Arena& arena;
  // Zero leaves positions as the helpers give them. `outcome` gives the second side 100, so `at(0,
  // 5)` is {0, 5} in one tree and {100, 105} in the other.
  uint32_t shift = 0;

  Span at(uint32_t start, uint32_t end) const { return {start + shift, end + shift}; }

  // `E` is the slot type the node is wrapped in, and it can't be deduced from the argument. A
  // plain `slot(...)` gives an Expression; statements must ask for `slot<Statement>(...)`.
  template <SlotEnum E = Expression, AstNode T>
  E slot(const T& node) {
    return new_slot<E>(arena, node);
  }
  // `T` comes from the braced items, so they must share one slot or node type. Absent slots are
  // pushed like other items, which is how the pattern tests make holes.
  template <typename T>
  ArenaVec<T> list(std::initializer_list<T> items) {
    ArenaVec<T> v(arena);
    for (const T& item : items) v.push(item);
    return v;
  }

  // Makes a reference from whatever word it gets, without looking at keywords: `ref("this")` is an
  // IdentifierReference and not a ThisExpression. The "kind" case relies on this, and the rewrite
  // cases use it for `Infinity` and `NaN`.
  Expression ref(std::string_view name) {
    return Expression::from(new_identifier_reference(arena, at(0, 1), make_name(name)));
  }
  BindingPattern binding(std::string_view name) {
    return BindingPattern::from(new_binding_identifier(arena, at(0, 1), make_name(name)));
  }
  // `value` and `raw` are stored as given and nothing here checks that they agree. The "number
  // value" case uses this: both sides have the raw text `.1` but different doubles, so the
  // reported difference has to come from the value.
  Expression num(double value, std::string_view raw, NumberNotation notation = NumberNotation::Decimal) {
    return slot(NumericLiteral{.span = at(0, 2), .notation = notation, .raw = ArenaStr(raw), .value = value});
  }
  // `value` is the decoded text and `raw` the spelling with its quotes, so `'it'` and `"it"` are
  // built with the same value and two raws.
  Expression str(std::string_view value, std::string_view raw) {
    return slot(StringLiteral{.span = at(0, 3), .value = value, .raw = ArenaStr(raw)});
  }
  Expression bin(BinaryOperator op, Expression left, Expression right) {
    return slot(BinaryExpression{.span = at(0, 5), .operator_ = op, .left = left, .right = right});
  }
  // Adds the wrapper and leaves the inner node untouched. A test that wants the `parenthesized`
  // flag of a function must set it on the function itself.
  Expression paren(Expression inner) { return slot(ParenthesizedExpression{.span = at(0, 7), .expression = inner}); }
  Statement expr_stmt(Expression e) { return new_slot<Statement>(arena, ExpressionStatement{.span = at(0, 9), .expression = e}); }
  Program program(std::initializer_list<Statement> body) {
    return Program{.span = at(0, 20), .source_text = "source"sv, .body = list(body)};
  }
};

// Fills every id cell, as semantic analysis would; the comparison must not look at them.
struct Stamp {
  // Carried through the whole walk, because the same Stamp is handed on to the children.
  uint32_t next = 7;
  template <typename T>
  void visit_node(T& node) {
    // The increment comes before the other cells are filled, so they get the following number: the
    // first node has node id 7 and its scope, symbol or reference cell gets 8, which is also the
    // next node's id. Ids may repeat across cells, since they only have to be filled in.
    node.node_id.set(next++);
    // The `requires` tests are settled at compile time for each node type, so one template serves
    // nodes with and without these cells.
    if constexpr (requires { node.scope_id; }) node.scope_id.set(next);
    if constexpr (requires { node.symbol_id; }) node.symbol_id.set(next);
    if constexpr (requires { node.reference_id; }) node.reference_id.set(next);
    // Goes down by recursion, with native stack use that grows with the depth of the tree. That
    // suits the small trees of the tables; the deep chain test compares its trees without stamping
    // them.
    visit_children(node, *this);
  }
};

using Build = std::function<Program(Kit&)>;

// Holds functions that build the trees, not the trees themselves. `outcome` can therefore give
// each side its own kit, and the rewrite table can run one case twice on fresh trees.
struct Case {
  const char* name;
  Build a, b;
  const char* expected;  // "" for equal trees
};

// Builds both sides, compares them and turns the result into one string, so a table can check
// equal and different trees with the same EXPECT_EQ. The returned string owns its text and stays
// valid after the arena is gone.
std::string outcome(const Case& c, CompareOptions options = {}) {
  Arena arena;
  // One arena, two shifts: nodes at the same place in the two trees have spans 100 apart.
  Kit ka{arena, 0}, kb{arena, 100};
  Program a = c.a(ka);
  Program b = c.b(kb);
  // Stamps one side only. The id cells of `a` stay as built, so a comparison that read them would
  // see differences in the cases that expect "".
  Stamp{}.visit_node(b);
  auto d = compare_trees(a, b, options);
  return d ? d->to_string() : "";
}

// The expression ends up as the expression of the first statement, which is why so many expected
// paths begin with `Program.body[0].expression`.
Program one_expression(Kit& k, Expression e) { return k.program({k.expr_stmt(e)}); }

// Runs with the default options, so the printer's rewrites are off here.
TEST(TreeCompare, Table) {
  using BO = BinaryOperator;
  // In an expected string the text up to the first ": " is the path to the node, and the rest is
  // the detail. A differing value, list length or missing child is reported at the node that owns
  // the field, as in `Program.body[0]: IfStatement.alternate: ...`; a differing kind is reported
  // at the child. Lists are walked before their lengths decide: `a` against `b, c` reports the
  // name in body[0], while `a, b` against `a` reports `2 vs 1 entries`.
  const std::vector<Case> cases = {
      {"same tree, other spans and ids",
       [](Kit& k) { return one_expression(k, k.bin(BO::Addition, k.ref("a"), k.num(1, "1"))); },
       [](Kit& k) { return one_expression(k, k.bin(BO::Addition, k.ref("a"), k.num(1, "1"))); }, ""},
      {"parentheses on one side, twice",
       [](Kit& k) { return one_expression(k, k.bin(BO::Multiplication, k.ref("a"), k.ref("b"))); },
       [](Kit& k) { return one_expression(k, k.paren(k.paren(k.bin(BO::Multiplication, k.ref("a"), k.ref("b"))))); },
       ""},
      {"parenthesized operand",
       [](Kit& k) { return one_expression(k, k.bin(BO::Addition, k.paren(k.ref("a")), k.ref("b"))); },
       [](Kit& k) { return one_expression(k, k.bin(BO::Addition, k.ref("a"), k.paren(k.ref("b")))); }, ""},
      {"number spelling and notation",
       [](Kit& k) { return one_expression(k, k.num(255, "0xFF", NumberNotation::Hex)); },
       [](Kit& k) { return one_expression(k, k.num(255, "255")); }, ""},
      {"string quotes",
       [](Kit& k) { return one_expression(k, k.str("it", "'it'")); },
       [](Kit& k) { return one_expression(k, k.str("it", "\"it\"")); }, ""},
      {"operator",
       [](Kit& k) { return one_expression(k, k.bin(BO::Addition, k.ref("a"), k.ref("b"))); },
       [](Kit& k) { return one_expression(k, k.bin(BO::Subtraction, k.ref("a"), k.ref("b"))); },
       "Program.body[0].expression: BinaryExpression.operator_: `+` vs `-`"},
      {"operator under parentheses",
       [](Kit& k) { return one_expression(k, k.paren(k.bin(BO::In, k.ref("a"), k.ref("b")))); },
       [](Kit& k) { return one_expression(k, k.bin(BO::Instanceof, k.ref("a"), k.ref("b"))); },
       "Program.body[0].expression: BinaryExpression.operator_: `in` vs `instanceof`"},
      {"name",
       [](Kit& k) { return one_expression(k, k.bin(BO::Addition, k.ref("a"), k.ref("b"))); },
       [](Kit& k) { return one_expression(k, k.bin(BO::Addition, k.ref("a"), k.ref("c"))); },
       "Program.body[0].expression.right: IdentifierReference.name: `b` vs `c`"},
      {"kind",
       [](Kit& k) { return one_expression(k, k.bin(BO::Addition, k.ref("a"), k.ref("this"))); },
       [](Kit& k) { return one_expression(k, k.bin(BO::Addition, k.ref("a"), k.slot(ThisExpression{}))); },
       "Program.body[0].expression.right: kind IdentifierReference vs ThisExpression"},
      {"number value",
       [](Kit& k) { return one_expression(k, k.num(0.1, ".1")); },
       [](Kit& k) { return one_expression(k, k.num(0.10000000000000002, ".1")); },
       "Program.body[0].expression: NumericLiteral.value: 0.10000000000000001 vs 0.10000000000000002"},
      {"string value",
       [](Kit& k) { return one_expression(k, k.str("a\nb", "'a\\nb'")); },
       [](Kit& k) { return one_expression(k, k.str("a\\nb", "'a\\\\nb'")); },
       "Program.body[0].expression: StringLiteral.value: `a\\nb` vs `a\\\\nb`"},
      {"statement count",
       [](Kit& k) { return k.program({k.expr_stmt(k.ref("a")), k.expr_stmt(k.ref("b"))}); },
       [](Kit& k) { return k.program({k.expr_stmt(k.ref("a"))}); }, "Program: Program.body: 2 vs 1 entries"},
      {"first difference in pre-order",
       [](Kit& k) { return k.program({k.expr_stmt(k.ref("a")), k.expr_stmt(k.ref("b"))}); },
       [](Kit& k) { return k.program({k.expr_stmt(k.ref("x")), k.expr_stmt(k.num(1, "1"))}); },
       "Program.body[0].expression: IdentifierReference.name: `a` vs `x`"},
      {"earlier element before a longer list",
       [](Kit& k) { return k.program({k.expr_stmt(k.ref("a"))}); },
       [](Kit& k) { return k.program({k.expr_stmt(k.ref("b")), k.expr_stmt(k.ref("c"))}); },
       "Program.body[0].expression: IdentifierReference.name: `a` vs `b`"},
      {"optional child",
       [](Kit& k) {
         return k.program({k.slot<Statement>(IfStatement{.test = k.ref("a"), .consequent = k.expr_stmt(k.ref("b")),
                                                         .alternate = k.expr_stmt(k.ref("c"))})});
       },
       [](Kit& k) {
         // `alternate` is left at its default, the absent slot.
         return k.program({k.slot<Statement>(IfStatement{.test = k.ref("a"), .consequent = k.expr_stmt(k.ref("b"))})});
       },
       "Program.body[0]: IfStatement.alternate: present vs absent"},
      {"template raw text counts",
       [](Kit& k) {
         // Both sides have the cooked text `A`, so only the raw text can tell them apart. The raw
         // is the four characters `\x41`; reports double a backslash, hence `\\x41` in the message
         // and four backslashes in the C++ literal below.
         return one_expression(k, k.slot(TemplateLiteral{.quasis = k.list({TemplateElement{
                                                             .tail = true, .raw = "\\x41"sv, .cooked = ArenaStr("A")}})}));
       },
       [](Kit& k) {
         return one_expression(k, k.slot(TemplateLiteral{.quasis = k.list({TemplateElement{
                                                             .tail = true, .raw = "A"sv, .cooked = ArenaStr("A")}})}));
       },
       "Program.body[0].expression.quasis[0]: TemplateElement.raw: `\\\\x41` vs `A`"},
      {"directive text counts",
       [](Kit& k) {
         Program p = k.program({});
         // The two directives share the string value `use strict` and differ in two texts. The
         // quotes in `raw` must be passed over, and the `directive` text, with `\x20` for the
         // space on the other side, must be reported.
         p.directives = k.list({Directive{.expression = StringLiteral{.value = "use strict"sv, .raw = ArenaStr("'use strict'")},
                                          .directive = "use strict"sv}});
         return p;
       },
       [](Kit& k) {
         Program p = k.program({});
         p.directives = k.list({Directive{.expression = StringLiteral{.value = "use strict"sv, .raw = ArenaStr("\"use strict\"")},
                                          .directive = "use\\x20strict"sv}});
         return p;
       },
       "Program.directives[0]: Directive.directive: `use strict` vs `use\\\\x20strict`"},
      {"function parenthesized flag",
       [](Kit& k) {
         auto* params = new_node(k.arena, FormalParameters{});
         return one_expression(k, k.slot(Function{.params = params, .form = FunctionForm::FunctionExpression}));
       },
       [](Kit& k) {
         auto* params = new_node(k.arena, FormalParameters{});
         // Differs from the first side in both the wrapper and the flag. Each has to be ignored
         // for the trees to come out equal.
         return one_expression(
             k, k.paren(k.slot(Function{.params = params, .form = FunctionForm::FunctionExpression, .parenthesized = true})));
       },
       ""},
      {"function flags count",
       [](Kit& k) {
         auto* params = new_node(k.arena, FormalParameters{});
         return one_expression(k, k.slot(Function{.params = params, .form = FunctionForm::FunctionExpression}));
       },
       [](Kit& k) {
         auto* params = new_node(k.arena, FormalParameters{});
         // The counterpart of the case above: ignoring `parenthesized` must not spread to the
         // other flags of a function.
         return one_expression(k, k.slot(Function{.params = params, .form = FunctionForm::FunctionExpression, .async = true}));
       },
       "Program.body[0].expression: Function.async: false vs true"},
  };
  // EXPECT_EQ does not stop the loop, so one failing row does not hide later ones; the case name
  // says which row it was.
  for (const Case& c : cases) EXPECT_EQ(outcome(c), c.expected) << c.name;
}

// Leaves the shape of a chain to the caller. `a || (b || c)` and `(a || b) || c` are the same
// three operands nested on different sides, which is what the chain cases need.
Expression logical(Kit& k, LogicalOperator op, Expression left, Expression right) {
  return k.slot(LogicalExpression{.operator_ = op, .left = left, .right = right});
}
Expression sequence(Kit& k, std::initializer_list<Expression> items) {
  return k.slot(SequenceExpression{.expressions = k.list(items)});
}
// 2e308 is above the largest double, about 1.8e308, so this spelling does read as infinity. The
// rewrite goes by the value, as raw texts do not count.
Expression infinity(Kit& k) { return k.num(std::numeric_limits<double>::infinity(), "2e308"); }
// The flags are taken as given, with no check against the key or value. Mind the order of the last
// two, `shorthand` then `computed`: swapped arguments would still compile.
Expression property_object(Kit& k, PropertyKey key, Expression value, bool shorthand, bool computed) {
  auto* p = new_property(k.arena, k.at(1, 4), PropertyKind::Init, false, shorthand, computed, key, value);
  return k.slot(ObjectExpression{.properties = k.list({ObjectLiteralElement::from(p)})});
}
// A plain key is an IdentifierName. The computed key `[Infinity]` is built from `k.ref(...)`
// instead, since the brackets hold an expression.
PropertyKey name_key(Kit& k, std::string_view name) {
  return PropertyKey::from(new_node(k.arena, IdentifierName{.name = make_name(name)}));
}

// What the printer writes differently on purpose: equal with the printer's rewrites, different
// without them (the second expectation).
TEST(TreeCompare, PrinterRewrites) {
  using LO = LogicalOperator;
  // Each row is checked under both settings: `c.expected` is the outcome with the rewrites,
  // `plain` the one without. Rows where the two agree show a limit of a rewrite, such as
  // `__proto__` or the word `NaN`.
  struct RewriteCase {
    Case c;
    const char* plain;  // the outcome without the rewrites
  };
  // With the rewrites on, paths follow the flattened lists and not the fields. `a, (b, c)` against
  // `a, b, d` is compared as three entries and differs at `expressions[2]`, though the left
  // sequence holds two expressions itself. Logical chains are reported under `operands`, where the
  // plain comparison says `left`. A different operator is one operand: `a || (b && c)` gives [a, b
  // && c] and `(a && b) || c` gives [a && b, c], so they differ at `operands[0]`.
  const std::vector<RewriteCase> cases = {
      {{"+Infinity as a word", [](Kit& k) { return one_expression(k, infinity(k)); },
        [](Kit& k) { return one_expression(k, k.ref("Infinity")); }, ""},
       "Program.body[0].expression: kind NumericLiteral vs IdentifierReference"},
      {{"another word is another tree", [](Kit& k) { return one_expression(k, infinity(k)); },
        [](Kit& k) { return one_expression(k, k.ref("NaN")); },
        "Program.body[0].expression: kind NumericLiteral vs IdentifierReference"},
       "Program.body[0].expression: kind NumericLiteral vs IdentifierReference"},
      {{"key of +Infinity as [Infinity]",
        [](Kit& k) { return one_expression(k, property_object(k, PropertyKey(infinity(k)), k.num(1, "1"), false, false)); },
        [](Kit& k) { return one_expression(k, property_object(k, PropertyKey(k.ref("Infinity")), k.num(1, "1"), false, true)); },
        ""},
       "Program.body[0].expression.properties[0]: Property.computed: false vs true"},
      {{"a: a as a",
        [](Kit& k) { return one_expression(k, property_object(k, name_key(k, "a"), k.ref("a"), false, false)); },
        [](Kit& k) { return one_expression(k, property_object(k, name_key(k, "a"), k.ref("a"), true, false)); }, ""},
       "Program.body[0].expression.properties[0]: Property.shorthand: false vs true"},
      {{"__proto__ keeps its form",
        [](Kit& k) { return one_expression(k, property_object(k, name_key(k, "__proto__"), k.ref("__proto__"), false, false)); },
        [](Kit& k) { return one_expression(k, property_object(k, name_key(k, "__proto__"), k.ref("__proto__"), true, false)); },
        "Program.body[0].expression.properties[0]: Property.shorthand: false vs true"},
       "Program.body[0].expression.properties[0]: Property.shorthand: false vs true"},
      {{"(a, b), c as a, b, c",
        [](Kit& k) { return one_expression(k, sequence(k, {k.paren(sequence(k, {k.ref("a"), k.ref("b")})), k.ref("c")})); },
        [](Kit& k) { return one_expression(k, sequence(k, {k.ref("a"), k.ref("b"), k.ref("c")})); }, ""},
       "Program.body[0].expression.expressions[0]: kind SequenceExpression vs IdentifierReference"},
      {{"(a, b), c as a, (b, c)",
        [](Kit& k) { return one_expression(k, sequence(k, {sequence(k, {k.ref("a"), k.ref("b")}), k.ref("c")})); },
        [](Kit& k) { return one_expression(k, sequence(k, {k.ref("a"), sequence(k, {k.ref("b"), k.ref("c")})})); }, ""},
       "Program.body[0].expression.expressions[0]: kind SequenceExpression vs IdentifierReference"},
      {{"a flat sequence still counts its expressions",
        [](Kit& k) { return one_expression(k, sequence(k, {k.ref("a"), sequence(k, {k.ref("b"), k.ref("c")})})); },
        [](Kit& k) { return one_expression(k, sequence(k, {k.ref("a"), k.ref("b"), k.ref("d")})); },
        "Program.body[0].expression.expressions[2]: IdentifierReference.name: `c` vs `d`"},
       "Program.body[0].expression.expressions[1]: kind SequenceExpression vs IdentifierReference"},
      {{"a || (b || c) as (a || b) || c",
        [](Kit& k) { return one_expression(k, logical(k, LO::Or, k.ref("a"), k.paren(logical(k, LO::Or, k.ref("b"), k.ref("c"))))); },
        [](Kit& k) { return one_expression(k, logical(k, LO::Or, logical(k, LO::Or, k.ref("a"), k.ref("b")), k.ref("c"))); },
        ""},
       "Program.body[0].expression.left: kind IdentifierReference vs LogicalExpression"},
      {{"operands in order",
        [](Kit& k) { return one_expression(k, logical(k, LO::And, k.ref("a"), logical(k, LO::And, k.ref("b"), k.ref("c")))); },
        [](Kit& k) { return one_expression(k, logical(k, LO::And, logical(k, LO::And, k.ref("a"), k.ref("c")), k.ref("b"))); },
        "Program.body[0].expression.operands[1]: IdentifierReference.name: `b` vs `c`"},
       "Program.body[0].expression.left: kind IdentifierReference vs LogicalExpression"},
      {{"another operator ends the chain",
        [](Kit& k) { return one_expression(k, logical(k, LO::Or, k.ref("a"), logical(k, LO::And, k.ref("b"), k.ref("c")))); },
        [](Kit& k) { return one_expression(k, logical(k, LO::Or, logical(k, LO::And, k.ref("a"), k.ref("b")), k.ref("c"))); },
        "Program.body[0].expression.operands[0]: kind IdentifierReference vs LogicalExpression"},
       "Program.body[0].expression.left: kind IdentifierReference vs LogicalExpression"},
      {{"if consequent in an added block",
        [](Kit& k) {
          // `if (b) c` without `else` is the open `if` that makes a block matter: an `else`
          // written right after it would attach to it and not to the outer `if`.
          Statement inner = k.slot<Statement>(IfStatement{.test = k.ref("b"), .consequent = k.expr_stmt(k.ref("c"))});
          // Exactly one statement, as the rewrite requires of a block it looks through.
          Statement block = k.slot<Statement>(BlockStatement{.body = k.list({inner})});
          return k.program({k.slot<Statement>(IfStatement{.test = k.ref("a"), .consequent = block})});
        },
        [](Kit& k) {
          Statement inner = k.slot<Statement>(IfStatement{.test = k.ref("b"), .consequent = k.expr_stmt(k.ref("c"))});
          return k.program({k.slot<Statement>(IfStatement{.test = k.ref("a"), .consequent = inner})});
        },
        ""},
       "Program.body[0].consequent: kind BlockStatement vs IfStatement"},
      {{"only around a statement that ends in an open if",
        [](Kit& k) {
          // The block has one statement too, but `c` does not end in an open `if`. It therefore
          // counts as a block under both settings.
          Statement block = k.slot<Statement>(BlockStatement{.body = k.list({k.expr_stmt(k.ref("c"))})});
          return k.program({k.slot<Statement>(IfStatement{.test = k.ref("a"), .consequent = block})});
        },
        [](Kit& k) { return k.program({k.slot<Statement>(IfStatement{.test = k.ref("a"), .consequent = k.expr_stmt(k.ref("c"))})}); },
        "Program.body[0].consequent: kind BlockStatement vs ExpressionStatement"},
       "Program.body[0].consequent: kind BlockStatement vs ExpressionStatement"},
  };
  // `outcome` calls the builders anew for each of the two checks, so neither run sees trees that
  // the other has stamped.
  for (const RewriteCase& rc : cases) {
    EXPECT_EQ(outcome(rc.c, {.printer_rewrites = true}), rc.c.expected) << rc.c.name;
    EXPECT_EQ(outcome(rc.c), rc.plain) << rc.c.name << " (without the rewrites)";
  }
}

// `[a, , b]` against `[a, b, ]` and `[, a]` against `[, b]`: holes keep their places.
TEST(TreeCompare, HolesInPatterns) {
  Arena arena;
  Kit k{arena};
  // Takes holes as absent slots among the elements, so an index counts holes as well.
  auto pattern = [&](std::initializer_list<BindingPattern> elements) {
    return ArrayPattern{.elements = k.list(elements)};
  };
  // Both lists have three entries, [a, hole, b] and [a, b, hole]. Their lengths agree, and the
  // difference has to be found at index 1, where a hole meets an element.
  ArrayPattern a = pattern({k.binding("a"), BindingPattern::absent(), k.binding("b")});
  ArrayPattern b = pattern({k.binding("a"), k.binding("b"), BindingPattern::absent()});
  // The path is the bare root kind, because a hole has no node to lead to; the index is part of
  // the detail instead.
  EXPECT_EQ(compare_nodes(a, b)->to_string(), "ArrayPattern: ArrayPattern.elements[1]: hole vs element");

  // Two holes at the same place are equal, so the walk goes on to the names. The reported index is
  // 1 and not 0: the leading hole keeps its number.
  ArrayPattern c = pattern({BindingPattern::absent(), k.binding("a")});
  ArrayPattern d = pattern({BindingPattern::absent(), k.binding("b")});
  EXPECT_EQ(compare_nodes(c, d)->to_string(), "ArrayPattern.elements[1]: BindingIdentifier.name: `a` vs `b`");
  EXPECT_FALSE(compare_nodes(c, c).has_value());
}

// `import "m"` has no specifier list; `import {} from "m"` has an empty one.
TEST(TreeCompare, AbsentAndEmptyLists) {
  Arena arena;
  ImportDeclaration bare{.source = StringLiteral{.value = "m"sv}};
  // An empty list is still a list and needs an arena to be made, whereas `bare` leaves the
  // optional field unset.
  ImportDeclaration braces{.specifiers = ArenaVec<ImportClauseItem>(arena), .source = StringLiteral{.value = "m"sv}};
  EXPECT_EQ(compare_nodes(bare, braces)->to_string(), "ImportDeclaration: ImportDeclaration.specifiers: absent vs list");
  EXPECT_FALSE(compare_nodes(braces, braces).has_value());
}

// Export names: an identifier against a string, then two strings.
TEST(TreeCompare, UnionMembers) {
  Arena arena;
  auto specifier = [](ModuleExportName local, ModuleExportName exported) {
    return ExportSpecifier{.local = local, .exported = exported};
  };
  // The `local` name in every specifier below, so that the differences can only come from
  // `exported`.
  auto ident = ModuleExportName::of(IdentifierReference{.name = make_name("a")});
  auto name = ModuleExportName::of(IdentifierName{.name = make_name("b")});
  auto string = ModuleExportName::of(StringLiteral{.value = "b"sv, .raw = ArenaStr("'b'")});
  auto string2 = ModuleExportName::of(StringLiteral{.value = "b"sv, .raw = ArenaStr("\"b\"")});
  // Both names spell `b`, yet an identifier and a string are different kinds. The path goes
  // through the field `exported` to the member that the union holds.
  EXPECT_EQ(compare_nodes(specifier(ident, name), specifier(ident, string))->to_string(),
            "ExportSpecifier.exported: kind IdentifierName vs StringLiteral");
  // Two strings with the same value and other quotes are equal here as well: ignoring `raw` also
  // applies to a literal held in a union.
  EXPECT_FALSE(compare_nodes(specifier(ident, string), specifier(ident, string2)).has_value());
}

// Slots compared directly, and the slot tag: a function as an `export default` expression (18)
// against the same function as a declaration (64).
TEST(TreeCompare, Slots) {
  Arena arena;
  Kit k{arena};
  // The wrapper is the root itself here, so looking through parentheses has to work at the start
  // of the walk and not just below a parent.
  EXPECT_FALSE(compare_slots(k.ref("a"), k.paren(k.ref("a"))).has_value());
  // `compare_slots` answers this case itself, before there are two nodes to walk. The path is
  // empty, so the string starts with the separator.
  EXPECT_EQ(compare_slots(Expression::absent(), k.ref("a"))->to_string(), ": absent vs present");
  auto* params = new_node(arena, FormalParameters{});
  // Both slots below point to this one node, so nothing in the tree differs except the tag. A
  // shortcut that took equal pointers for equal trees would miss the difference.
  auto* fn = new_node(arena, Function{.params = params, .form = FunctionForm::FunctionDeclaration});
  ExportDefaultValue as_expression(ExportDefaultValue::FunctionExpression, fn);
  ExportDefaultValue as_declaration(ExportDefaultValue::FunctionDeclaration, fn);
  // The tags are compared as well as the node kinds, which agree here, and the message gives their
  // numbers.
  EXPECT_EQ(compare_slots(as_expression, as_declaration)->to_string(), "Function: Function under slot tag 18 vs 64");
}

// A chain far deeper than the native stack would allow a recursive walk: `-(-(...-a))`, with
// the difference at the bottom.
TEST(TreeCompare, DeepTreesDoNotRecurse) {
  constexpr int kDepth = 200000;
  Arena arena;
  Kit k{arena};
  // Builds from the leaf outwards in a loop, so making the tree does not recurse either. With a
  // depth of 2 and the leaf `a` the result is `-(-a)`.
  auto chain = [&](std::string_view leaf) {
    Expression e = k.ref(leaf);
    for (int i = 0; i < kDepth; ++i) e = k.slot(UnaryExpression{.operator_ = UnaryOperator::UnaryNegation, .argument = e});
    return e;
  };
  Expression a = chain("a"), b = chain("b");
  // The second chain is built separately, so the walk has to reach the leaf through different
  // nodes to find the two equal.
  EXPECT_FALSE(compare_slots(a, chain("a")).has_value());
  auto d = compare_slots(a, b);
  // ASSERT and not EXPECT: the lines below dereference `d`, so the test must end here if there is
  // no difference.
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->detail, "IdentifierReference.name: `a` vs `b`");
  std::string expected_path = "UnaryExpression";
  // One step for each level, after the root's kind: 15 + 200000 * 9 = 1,800,015 characters. The
  // detail is checked separately above, so a wrong leaf message shows up without this long text.
  for (int i = 0; i < kDepth; ++i) expected_path += ".argument";
  EXPECT_EQ(d->path, expected_path);
}

}  // namespace
}  // namespace zeq::conformance
