// Early errors of classes, `super` and private names: each rule with a source that breaks it and
// the exact diagnostic, and near misses that give none.
#include "checker_test_util.h"

namespace zeq::test {
namespace {

using S = std::string_view;

// A private name may occur twice in a class when the two are a getter and a setter of the same
// static-ness. The source with an instance getter and a static setter runs twice: as a script it
// expects the plain redeclaration, as a TypeScript module the message that names the static and
// instance clash.
TEST(CheckPrivateNames, DuplicateElements) {
  constexpr const char* kStaticAndInstance =
      "Duplicate identifier `#x`. Static and instance elements cannot share the same private name.";
  // The third argument of `at` picks an occurrence counted from zero, so `at(s, "#x", 1)` is the
  // second `#x`. In the last row `a` needs the literal span 10 to 11, because a search for "a"
  // would stop at byte 2, inside `class`. The static `a` there clashes with neither instance
  // field.
  const CheckCase cases[] = {
      row("class A { #x; #x; }", js_script(), [](S s) { return std::vector<Expected>{redeclared("#x", at(s, "#x"), at(s, "#x", 1))}; }),
      row("class A { get #x() {} static set #x(v) {} }", js_script(),
          [](S s) { return std::vector<Expected>{redeclared("#x", at(s, "#x"), at(s, "#x", 1))}; }),
      row("class A { get #x() {} static set #x(v) {} }", ts_module(), [&](S s) {
        // Entries are positional: the two empty ones hold the places of help and note, so that
        // "2804" lands in the fifth.
        return std::vector<Expected>{{kStaticAndInstance,
                                      {{"`#x` has already been declared here", at(s, "#x")},
                                       {"It can not be redeclared here", at(s, "#x", 1)}},
                                      std::nullopt,
                                      std::nullopt,
                                      "2804"}};
      }),
      // A method and a field of one private name.
      row("class A { #m() {} #m = 1; }", js_script(),
          [](S s) { return std::vector<Expected>{redeclared("#m", at(s, "#m"), at(s, "#m", 1))}; }),
      clean("class A { get #x() {} set #x(v) {} static get #y() {} static set #y(v) {} }", js_script()),
      // Public names may repeat in JavaScript; TypeScript refuses those of the same static-ness.
      clean("class A { a = 1; a = 2; m() {} m() {} }", js_script()),
      row("class A { a = 1; \"a\" = 2; static a = 3; }", ts_module(),
          [](S s) { return std::vector<Expected>{redeclared("a", Span{10, 11}, at(s, "\"a\""))}; }),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// A private name is looked up in the class around it and then in the classes around that one.
// Order inside a body does not matter, so a use before the declaration passes.
TEST(CheckPrivateNames, UndeclaredAndOutsideClasses) {
  const CheckCase cases[] = {
      row("class A { m() { this.#y; } }", js_script(), [](S s) {
        return std::vector<Expected>{{"Private field '#y' must be declared in an enclosing class", {{std::nullopt, at(s, "#y")}}}};
      }),
      row("class A { #x; m() { this.#xx; } }", js_script(), [](S s) {
        // `#xx` is one character away from the declared `#x`, so the help suggests it. The rows
        // whose class declares no private name expect no help.
        return std::vector<Expected>{
            {"Private field '#xx' must be declared in an enclosing class", {{std::nullopt, at(s, "#xx")}}, "Did you mean '#x'?"}};
      }),
      row("class A { static m(o) { return #y in o; } }", js_script(), [](S s) {
        return std::vector<Expected>{{"Private field '#y' must be declared in an enclosing class", {{std::nullopt, at(s, "#y")}}}};
      }),
      row("this.#x;", js_script(), [](S s) {
        // With no class around there is nowhere to declare the name, hence a different message
        // from the undeclared case.
        return std::vector<Expected>{{"Private identifier '#x' is not allowed outside class bodies", {{std::nullopt, at(s, "#x")}}}};
      }),
      // Declared in the class around, used before its declaration, or through the brand check.
      clean("class A { #x; m() { class B { n() { this.#x; } } } }", js_script()),
      clean("class A { m() { return this.#x + (#x in this); } #x = 1; }", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

TEST(CheckClasses, NamesAndConstructors) {
  // The label covers the first five bytes of the class, which is exactly `class` when no decorator
  // comes before it. In the accented source the two-byte characters take bytes 2 to 3 and 4 to 5,
  // so a cut at 5 would split the second one and the span ends at 4. Default exports and class
  // expressions may go unnamed.
  const CheckCase cases[] = {
      row("class {}", js_script(),
          [](S s) { return std::vector<Expected>{{"A class name is required.", {{std::nullopt, at(s, "class")}}}}; }),
      // The first five bytes of a decorated class, cut back to the end of the character they split.
      row("@a\xC3\xA9\xC3\xA9 class {}", js_script(),
          [](S) { return std::vector<Expected>{{"A class name is required.", {{std::nullopt, Span{0, 4}}}}}; }),
      row("@a class {}", js_script(),
          [](S) { return std::vector<Expected>{{"A class name is required.", {{std::nullopt, Span{0, 5}}}}}; }),
      clean("export default class {} const c = class {};", js_module()),
      row("class A { constructor() {} constructor() {} constructor() {} }", js_script(), [](S s) {
        // Three constructors give one diagnostic, which labels the first two; the third adds
        // nothing.
        return std::vector<Expected>{{"Multiple constructor implementations are not allowed.",
                                      {{"constructor has already been declared here", at(s, "constructor")},
                                       {"it cannot be redeclared here", at(s, "constructor", 1)}}}};
      }),
      row("class A { \"constructor\"() {} constructor() {} }", js_script(), [](S s) {
        // A quoted "constructor" is a constructor too, and its label includes the quotes. The
        // search for the bare word also matches inside them, so the second constructor is
        // occurrence 1.
        return std::vector<Expected>{{"Multiple constructor implementations are not allowed.",
                                      {{"constructor has already been declared here", at(s, "\"constructor\"")},
                                       {"it cannot be redeclared here", at(s, "constructor", 1)}}}};
      }),
      clean("class A { constructor() {} static constructor() {} }", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

// Arrows take `super` from the code around them, while ordinary functions cut it off. Member
// access is accepted in methods, accessors, fields and static blocks even without `extends`; a
// call needs both the constructor and `extends`.
TEST(CheckSuper, CallsAndMemberAccesses) {
  // Goes with a label over the whole `super()`, whereas the member message labels just the word
  // `super`.
  constexpr const char* kCall = "Super calls are not permitted outside constructors or in nested functions inside constructors.";
  constexpr const char* kMember = "'super' can only be referenced in members of derived classes or object literal expressions.";
  const CheckCase cases[] = {
      row("class A { constructor() { super(); } }", js_script(), [](S s) {
        // The class fills the source, so its label runs from 0 to the source's size. The cast is
        // there because braces refuse an implicit narrowing of `size()`.
        return std::vector<Expected>{{"'super' can only be referenced in a derived class.",
                                      {{std::nullopt, at(s, "super")}, {"class does not have `extends`", Span{0, uint32_t(s.size())}}},
                                      "either remove this super, or extend the class"}};
      }),
      row("class A extends B { m() { super(); } }", js_script(),
          [&](S s) { return std::vector<Expected>{{kCall, {{std::nullopt, at(s, "super()")}}, {}, {}, "2337"}}; }),
      row("class A extends B { x = super(); static { super(); } }", js_script(), [&](S s) {
        // Neither a field initializer nor a static block counts as the constructor, even in a
        // derived class. Each call gets its own diagnostic, in source order.
        return std::vector<Expected>{{kCall, {{std::nullopt, at(s, "super()")}}, {}, {}, "2337"},
                                     {kCall, {{std::nullopt, at(s, "super()", 1)}}, {}, {}, "2337"}};
      }),
      row("class A extends B { constructor() { function f() { super(); } } }", js_script(),
          [&](S s) { return std::vector<Expected>{{kCall, {{std::nullopt, at(s, "super()")}}, {}, {}, "2337"}}; }),
      row("({ f: function () { super.x; } });", js_script(),
          [&](S s) { return std::vector<Expected>{{kMember, {{std::nullopt, at(s, "super")}}}}; }),
      row("function f() { super.x; } super.y;", js_script(), [&](S s) {
        return std::vector<Expected>{{kMember, {{std::nullopt, at(s, "super")}}}, {kMember, {{std::nullopt, at(s, "super", 1)}}}};
      }),
      // A computed key belongs to the code around the class.
      row("class A extends B { [super.x]() {} }", js_script(),
          [&](S s) { return std::vector<Expected>{{kMember, {{std::nullopt, at(s, "super")}}}}; }),
      clean("class A extends B { constructor() { super(); () => super(); } }", js_script()),
      clean("class A { m() { super.m(); } x = super.y; static { super.z; } get g() { return () => super.g; } }", js_script()),
      clean("({ m() { super.x; }, get y() { return super.y; }, set y(v) { super.y = v; } });", js_script()),
  };
  for (const CheckCase& c : cases) expect_checks(c);
}

}  // namespace
}  // namespace zeq::test
