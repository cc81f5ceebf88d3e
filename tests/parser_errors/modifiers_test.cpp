/*
 * Tests modifier parsing in three stages: deciding whether a token is a modifier at all, adding it
 * to a ModifierList while checking it against those already read, and checking the finished list
 * against the place where it stands. The tests are tables of small cases, with SCOPED_TRACE naming
 * the failing row. Conflicts found by add_modifier and site errors from check_modifiers_allowed go
 * into separate ParseErrorList objects, so the two stages can be judged apart. Spans are derived
 * from the start offset and the length of the keyword.
 */
#include <gtest/gtest.h>

#include <string>

#include "parser/errors/parse_error.h"
#include "parser/errors/parse_error_text.h"
#include "parser/lexer/token.h"
#include "parser/modifiers.h"

namespace zeq {
namespace {

using MK = ModifierKind;
using EK = ParseErrorKind;

// One modifier as the parser would meet it. No end is stored, because the keyword's length gives
// it: Private at 7 ends at 7 + 7 = 14.
struct Read {
  MK kind;
  uint32_t start;
};

// The span belongs to the modifier read last, the one that caused the conflict. An unused text is
// an empty string, not null, since both texts are compared.
struct ConflictCase {
  const char* name;
  std::vector<Read> reads;
  EK error;  // None: no error
  Span span;
  const char* text0;
  const char* text1;
};

TEST(Modifiers, ConflictsWhileReading) {
  // Which error appears depends on reading order: `declare override` is a bad combination, while
  // `override declare` is reported as ModifierInAmbient. For ModifierCombination the texts can
  // keep a fixed order instead: `private abstract` and `abstract private` both give "private" then
  // "abstract", and just the span moves. For ModifierOrder, text0 is the late modifier and text1
  // the one it should have preceded.
  const ConflictCase cases[] = {
      {"public private", {{MK::Public, 0}, {MK::Private, 7}}, EK::AccessibilityAlreadySeen, {7, 14}, "private", ""},
      {"readonly readonly", {{MK::Readonly, 0}, {MK::Readonly, 9}}, EK::ModifierAlreadySeen, {9, 17}, "readonly", ""},
      {"readonly static", {{MK::Readonly, 0}, {MK::Static, 9}}, EK::ModifierOrder, {9, 15}, "static", "readonly"},
      {"abstract private", {{MK::Abstract, 0}, {MK::Private, 9}}, EK::ModifierCombination, {9, 16}, "private", "abstract"},
      {"private abstract", {{MK::Private, 0}, {MK::Abstract, 8}}, EK::ModifierCombination, {8, 16}, "private", "abstract"},
      {"declare override", {{MK::Declare, 0}, {MK::Override, 8}}, EK::ModifierCombination, {8, 16}, "override", "declare"},
      {"override declare", {{MK::Override, 0}, {MK::Declare, 9}}, EK::ModifierInAmbient, {9, 16}, "override", ""},
      {"async abstract", {{MK::Async, 0}, {MK::Abstract, 6}}, EK::ModifierCombination, {6, 14}, "async", "abstract"},
      {"abstract async", {{MK::Abstract, 0}, {MK::Async, 9}}, EK::ModifierCombination, {9, 14}, "async", "abstract"},
      {"static abstract", {{MK::Static, 0}, {MK::Abstract, 7}}, EK::ModifierCombination, {7, 15}, "static", "abstract"},
      {"static public", {{MK::Static, 0}, {MK::Public, 7}}, EK::ModifierOrder, {7, 13}, "public", "static"},
      {"export declare", {{MK::Export, 0}, {MK::Declare, 7}}, EK::None, {}, "", ""},
      {"declare export", {{MK::Declare, 0}, {MK::Export, 8}}, EK::ModifierOrder, {8, 14}, "export", "declare"},
      {"public static readonly", {{MK::Public, 0}, {MK::Static, 7}, {MK::Readonly, 14}}, EK::None, {}, "", ""},
      {"accessor static", {{MK::Accessor, 0}, {MK::Static, 9}}, EK::ModifierOrder, {9, 15}, "static", "accessor"},
  };
  for (const ConflictCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModifierList list;
    ParseErrorList errors;
    // The modifiers are added one by one because each call compares the new one with what the list
    // already holds.
    for (const Read& r : c.reads) add_modifier(list, r.kind, r.start, errors);
    // A rejected modifier still joins the list, so later checks see what was written in the
    // source.
    for (const Read& r : c.reads) {
      EXPECT_TRUE(list.contains(r.kind));
    }
    // starts is indexed by the numeric value of the kind. For `readonly readonly` the second
    // start, 9, replaces the first, 0.
    EXPECT_EQ(list.starts[uint8_t(c.reads.back().kind)], c.reads.back().start);
    if (c.error == EK::None) {
      EXPECT_TRUE(errors.empty());
      continue;
    }
    // One conflict must give exactly one error, even where more than one rule might apply. The
    // assertion also guards the errors[0] reads below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, c.error);
    EXPECT_EQ(errors[0].span(), c.span);
    EXPECT_EQ(std::string(errors[0].texts[0].view()), c.text0);
    EXPECT_EQ(std::string(errors[0].texts[1].view()), c.text1);
  }
}

TEST(Modifiers, TokenKindsAndTexts) {
  EXPECT_EQ(modifier_kind_text(MK::Accessor), "accessor");
  Arena arena;
  StringBuilder b(arena);
  // The set is built as override, private, static but printed as "private, static, override", so
  // the text follows a fixed order and not the order of the arguments. Help texts listing allowed
  // modifiers depend on this.
  append_modifier_set_text(ModifierSet::of({MK::Override, MK::Private, MK::Static}), b);
  EXPECT_EQ(b.view(), "private, static, override");
}

// One error as the user would see it, after parse_error_text has turned the record into words.
struct Expected {
  const char* message;
  Span span;
  const char* help;  // nullptr: none
};

// An empty errors vector means that the site accepts the whole list.
struct CheckCase {
  const char* name;
  ModifierSite site;
  std::vector<Read> reads;
  std::vector<Expected> errors;
};

TEST(Modifiers, CheckAgainstSite) {
  // The same modifier gets a different message by site: readonly is named in a general "cannot be
  // used here" on a function, but on a class method the text says where it may appear. A list may
  // be partly valid, as with `protected static` on a private name, where just protected is
  // reported. The "source order" row adds readonly at 10 before private at 2, yet expects private
  // first, so errors must be sorted by position.
  const CheckCase cases[] = {
      {"static class", ModifierSite::ClassDeclaration, {{MK::Static, 0}},
       {{"'static' modifier cannot be used here.", {0, 6}, "Allowed modifiers are: declare, abstract"}}},
      {"declare abstract class", ModifierSite::ClassDeclaration, {{MK::Declare, 0}, {MK::Abstract, 8}}, {}},
      {"source order", ModifierSite::FunctionDeclaration, {{MK::Readonly, 10}, {MK::Private, 2}},
       {{"'private' modifier cannot be used here.", {2, 9}, "Allowed modifiers are: declare, async"},
        {"'readonly' modifier cannot be used here.", {10, 18}, "Allowed modifiers are: declare, async"}}},
      {"object member", ModifierSite::ObjectMember, {{MK::Public, 1}},
       {{"'public' modifier cannot be used here.", {1, 7}, "No modifiers are allowed here."}}},
      {"object method", ModifierSite::ObjectMethod, {{MK::Static, 1}},
       {{"'static' modifier cannot be used here.", {1, 7}, "Only 'async' modifier is allowed here."}}},
      {"class property", ModifierSite::ClassProperty, {{MK::Async, 2}},
       {{"'async' modifier cannot be used here.", {2, 7}, nullptr}}},
      {"const enum", ModifierSite::TsEnumDeclaration, {{MK::Const, 0}}, {}},
      {"js class element", ModifierSite::ClassElementInJavaScript, {{MK::Public, 2}, {MK::Static, 9}},
       {{"The 'public' modifier can only be used in TypeScript files.", {2, 8}, nullptr}}},
      {"static block", ModifierSite::ClassStaticBlock, {{MK::Public, 2}},
       {{"Modifiers cannot appear here.", {2, 8}, nullptr}}},
      {"class index signature", ModifierSite::ClassIndexSignature, {{MK::Public, 2}},
       {{"'public' modifier cannot appear on an index signature.", {2, 8}, "Allowed modifiers are: static, readonly"}}},
      {"private name", ModifierSite::PrivateNamedClassElement, {{MK::Protected, 2}, {MK::Static, 12}},
       {{"An accessibility modifier cannot be used with a private identifier.", {2, 11},
         "Private identifiers are enforced at runtime, while accessibility modifiers only affect type checking, so using "
         "both is redundant."}}},
      {"const member", ModifierSite::ClassElementName, {{MK::Const, 2}},
       {{"A class member cannot have the 'const' keyword.", {2, 7}, "Did you mean `readonly`?"}}},
      {"in member", ModifierSite::ClassElementName, {{MK::In, 2}},
       {{"'in' modifier can only appear on a type parameter of a class, interface or type alias.", {2, 4}, nullptr}}},
      {"accessor readonly", ModifierSite::AccessorProperty, {{MK::Accessor, 2}, {MK::Readonly, 11}},
       {{"'accessor' modifier cannot be used with 'readonly' modifier.", {11, 19},
         "Allowed modifiers are: private, protected, public, static, abstract, override"}}},
      {"declare method", ModifierSite::ClassMethod, {{MK::Declare, 2}},
       {{"'declare' modifier cannot appear on class elements of this kind.", {2, 9},
         "Allowed modifiers are: private, protected, public, static, abstract, override, async"}}},
      {"readonly method", ModifierSite::ClassMethod, {{MK::Readonly, 2}},
       {{"'readonly' modifier can only appear on a property declaration or index signature.", {2, 10}, nullptr}}},
      {"accessor method", ModifierSite::ClassMethod, {{MK::Accessor, 2}},
       {{"'accessor' modifier can only appear on a property declaration.", {2, 10}, nullptr}}},
      {"declare constructor", ModifierSite::ClassConstructor, {{MK::Declare, 2}},
       {{"'declare' modifier cannot appear on a constructor declaration.", {2, 9}, nullptr}}},
      {"async getter", ModifierSite::ClassGetSetAccessor, {{MK::Async, 2}},
       {{"'async' modifier cannot be used here.", {2, 7}, nullptr}}},
      {"js parameter", ModifierSite::ParameterInJavaScript, {{MK::Private, 12}},
       {{"Parameter modifiers can only be used in TypeScript files.", {12, 19}, "No modifiers are allowed here."}}},
      {"constructor parameter", ModifierSite::ConstructorParameter, {{MK::Static, 12}},
       {{"'static' modifier cannot appear on a parameter.", {12, 18},
         "Allowed modifiers are: private, protected, public, readonly, override"}}},
      {"property signature", ModifierSite::PropertySignature, {{MK::Public, 2}},
       {{"'public' modifier cannot appear on a type member.", {2, 8}, "Only 'readonly' modifier is allowed here."}}},
      {"method signature", ModifierSite::OtherTypeMember, {{MK::Readonly, 2}},
       {{"'readonly' modifier can only appear on a property declaration or index signature.", {2, 10}, nullptr}}},
      {"function type parameter", ModifierSite::TypeParameter, {{MK::In, 2}, {MK::Const, 5}},
       {{"'in' modifier cannot be used on a type parameter.", {2, 4}, nullptr}}},
      {"class type parameter", ModifierSite::DeclarationTypeParameter, {{MK::In, 2}, {MK::Out, 5}}, {}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModifierList list;
    // Conflicts between the modifiers themselves land here and are deliberately not examined, so
    // that they cannot change the count of site errors below.
    ParseErrorList reading;
    for (const Read& r : c.reads) add_modifier(list, r.kind, r.start, reading);
    ParseErrorList errors;
    check_modifiers_allowed(list, c.site, errors);
    // A wrong count stops the test at once, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(errors.size(), c.errors.size());
    for (size_t i = 0; i < c.errors.size(); ++i) {
      const ParseErrorText t = parse_error_text(errors[i]);
      EXPECT_EQ(t.message.view(), c.errors[i].message);
      ASSERT_EQ(t.labels.size(), 1u);
      EXPECT_EQ(t.labels[0].span, c.errors[i].span);
      // A null help pointer demands that no help is present, which is stricter than an empty text.
      // The text is compared just when one is expected, because a string_view cannot be built from
      // null.
      EXPECT_EQ(t.has_help, c.errors[i].help != nullptr);
      if (c.errors[i].help) {
        EXPECT_EQ(t.help.view(), c.errors[i].help);
      }
    }
  }
}

// The inputs of one take_modifier call. present holds the modifiers already read, and
// next_on_new_line tells whether a line break precedes the next token.
struct TakeCase {
  const char* name;
  uint8_t token;
  uint8_t next;
  bool next_on_new_line;
  ModifierSet present;
  bool allow_const;
  bool stop_before_static_block;
  bool taken;
};

TEST(Modifiers, ReadingRules) {
  using TK = TokenKind;
  constexpr auto k = [](TK t) { return kind_value(t); };
  // A keyword counts as a modifier when what follows can still be a member name. `private (` and
  // `private =` make private the name itself, while `[`, a string or `#x` can start a name. A line
  // break stops private but not static. A second static is left as a name once the set contains
  // one, and `static {` is refused just when the caller wants to stop before a static block. const
  // needs allow_const, and even then `const x` on a new line is refused.
  const TakeCase cases[] = {
      {"private x", k(TK::Private), k(TK::Ident), false, {}, false, false, true},
      {"private on its own line", k(TK::Private), k(TK::Ident), true, {}, false, false, false},
      {"private =", k(TK::Private), k(TK::Eq), false, {}, false, false, false},
      {"private (", k(TK::Private), k(TK::LParen), false, {}, false, false, false},
      {"private [", k(TK::Private), k(TK::LBrack), false, {}, false, false, true},
      {"private 'x'", k(TK::Private), k(TK::Str), false, {}, false, false, true},
      {"private #x", k(TK::Private), k(TK::PrivateIdentifier), false, {}, false, false, true},
      {"async *", k(TK::Async), k(TK::Star), false, {}, false, false, true},
      {"static x after a line break", k(TK::Static), k(TK::Ident), true, {}, false, false, true},
      {"static static", k(TK::Static), k(TK::Static), false, ModifierSet::of({MK::Static}), false, false, false},
      {"static block", k(TK::Static), k(TK::LCurly), false, {}, false, true, false},
      {"static { as member", k(TK::Static), k(TK::LCurly), false, {}, false, false, true},
      {"const x, not allowed", k(TK::Const), k(TK::Ident), false, {}, false, false, false},
      {"const enum, allowed", k(TK::Const), k(TK::Enum), false, {}, true, false, true},
      {"const x on a new line", k(TK::Const), k(TK::Ident), true, {}, true, false, false},
      {"identifier", k(TK::Ident), k(TK::Ident), false, {}, true, true, false},
  };
  for (const TakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(take_modifier(c.token, c.next, c.next_on_new_line, c.present, c.allow_const, c.stop_before_static_block),
              c.taken);
  }
  // modifier_follows judges by the following tokens alone: const is accepted before enum but not
  // before an identifier, and get may be separated from its name by a line break.
  EXPECT_TRUE(modifier_follows(k(TK::Const), k(TK::Enum), false));
  EXPECT_FALSE(modifier_follows(k(TK::Const), k(TK::Ident), false));
  EXPECT_TRUE(modifier_follows(k(TK::Get), k(TK::PrivateIdentifier), true));
  EXPECT_FALSE(modifier_follows(k(TK::Get), k(TK::LParen), false));
  // With the same next token and line break, accessor is taken and private is not, so the
  // line-break rule depends on the modifier.
  EXPECT_TRUE(take_modifier_until_declaration(k(TK::Accessor), k(TK::Ident), true));
  EXPECT_FALSE(take_modifier_until_declaration(k(TK::Private), k(TK::Ident), true));
  EXPECT_TRUE(take_modifier_until_declaration(k(TK::Const), k(TK::Enum), false));
  EXPECT_FALSE(take_modifier_until_declaration(k(TK::Const), k(TK::Ident), false));
}

TEST(Modifiers, EveryModifierTokenMaps) {
  // Walks the token values from 0 up to and including At and demands that the mapping and
  // is_modifier_kind agree in both directions. The counter is wider than uint8_t, so it could not
  // wrap before reaching the bound, and a failure prints it as a number.
  for (uint32_t t = 0; t <= kind_value(TokenKind::At); ++t) {
    EXPECT_EQ(modifier_kind_from_token(uint8_t(t)) != MK::None, is_modifier_kind(TokenKind(t))) << t;
  }
  // The loop proves just that a modifier token maps to something other than None. These three
  // check that the kind is the right one.
  EXPECT_EQ(modifier_kind_from_token(kind_value(TokenKind::Const)), MK::Const);
  EXPECT_EQ(modifier_kind_from_token(kind_value(TokenKind::Static)), MK::Static);
  EXPECT_EQ(modifier_kind_from_token(kind_value(TokenKind::Declare)), MK::Declare);
}

}  // namespace
}  // namespace zeq
