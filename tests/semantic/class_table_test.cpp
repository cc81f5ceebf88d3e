// The class table built on its own (without the checks): elements, private-name uses and the
// class around each class.
#include "checker_test_util.h"

namespace zeq::test {
namespace {

std::unique_ptr<Checked> tabled(std::string_view source) {
  CheckSettings settings;
  settings.checks = false;
  settings.class_table = true;
  std::unique_ptr<Checked> c = analyse_checked(source, js_script(), settings);
  EXPECT_TRUE(c->parse.errors.empty()) << source;
  EXPECT_TRUE(c->semantic.errors.empty()) << source;
  return c;
}

struct Element {
  std::string name;
  Span span;
  bool is_private;
  bool is_static;
  uint8_t kind;
};

void expect_elements(const ClassTable& t, uint32_t c, const std::vector<Element>& expected) {
  const std::vector<ClassElementRecord>& got = t.elements[c];
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(got[i].name.view(), expected[i].name);
    EXPECT_EQ(got[i].span, expected[i].span);
    EXPECT_EQ(got[i].is_private, expected[i].is_private);
    EXPECT_EQ(got[i].is_static, expected[i].is_static);
    EXPECT_EQ(got[i].kind, expected[i].kind);
  }
}

TEST(ClassTable, FieldAndItsUse) {
  std::string s = "class A { #x; m() { this.#x } }";
  auto c = tabled(s);
  const ClassTable& t = c->semantic.class_table;
  ASSERT_EQ(t.size(), 1u);
  expect_elements(t, 0, {{"x", at(s, "#x"), true, false, kElementProperty}, {"m", at(s, "m"), false, false, kElementMethod}});
  ASSERT_EQ(t.private_uses[0].size(), 1u);
  const PrivateNameUse& use = t.private_uses[0][0];
  EXPECT_EQ(use.name.view(), "x");
  EXPECT_EQ(use.span, at(s, "#x", 1));
  ASSERT_EQ(use.elements.count, 1);
  EXPECT_EQ(use.elements.index[0], 0u);
  // The use keeps the node id of its private name.
  const Statement& body = c->parse.program.body[0];
  EXPECT_EQ(t.declarations[0], body.as<Class>()->node_id);
  EXPECT_TRUE(use.node.is_some());
}

TEST(ClassTable, AccessorPairsAndKinds) {
  std::string s = "class A { get #v() {} set #v(x) {} static accessor #a; m() { this.#v; #a in this; this.#w; } }";
  auto c = tabled(s);
  const ClassTable& t = c->semantic.class_table;
  Span m = at(s, "m() {");
  expect_elements(t, 0,
                  {{"v", at(s, "#v"), true, false, kElementMethod | kElementGetter},
                   {"v", at(s, "#v", 1), true, false, kElementMethod | kElementSetter},
                   {"a", at(s, "#a"), true, true, kElementAccessor},
                   {"m", Span{m.start, m.start + 1}, false, false, kElementMethod}});
  const std::vector<PrivateNameUse>& uses = t.private_uses[0];
  ASSERT_EQ(uses.size(), 3u);
  EXPECT_EQ(uses[0].elements.count, 2);  // the getter and its setter
  EXPECT_EQ(uses[0].elements.index[0], 0u);
  EXPECT_EQ(uses[0].elements.index[1], 1u);
  EXPECT_EQ(uses[1].elements.count, 1);
  EXPECT_EQ(uses[1].elements.index[0], 2u);
  EXPECT_EQ(uses[2].elements.count, 0);  // #w is declared nowhere
}

TEST(ClassTable, KeysThatAreRecorded) {
  // A computed key without a static name and a constructor are left out; a string, a number and a
  // computed string are recorded under their static names.
  std::string s = "class A { [k] = 1; \"a\" = 2; 1() {} [\"c\"]() {} constructor() {} static {} }";
  auto c = tabled(s);
  Span one = at(s, "1()");
  expect_elements(c->semantic.class_table, 0,
                  {{"a", at(s, "\"a\""), false, false, kElementProperty},
                   {"1", Span{one.start, one.start + 1}, false, false, kElementMethod},
                   {"c", at(s, "\"c\""), false, false, kElementMethod}});
}

TEST(ClassTable, EnclosingClasses) {
  std::string s = "class A { m() { class B {} } x = class C { #y; }; } class D {}";
  auto c = tabled(s);
  const ClassTable& t = c->semantic.class_table;
  ASSERT_EQ(t.size(), 4u);  // A, B, C, D in the order their bodies are entered
  EXPECT_TRUE(t.enclosing[0].is_none());
  EXPECT_EQ(t.enclosing[1], ClassId::from_index(0));
  EXPECT_EQ(t.enclosing[2], ClassId::from_index(0));  // a class in a field initializer
  EXPECT_TRUE(t.enclosing[3].is_none());
  expect_elements(t, 2, {{"y", at(s, "#y"), true, false, kElementProperty}});
}

TEST(ClassTable, OffByDefault) {
  auto c = analyse_checked("class A { #x; m() { this.#x } }", js_script(), CheckSettings{false, false, false, false});
  EXPECT_EQ(c->semantic.class_table.size(), 0u);
}

}  // namespace
}  // namespace zeq::test
