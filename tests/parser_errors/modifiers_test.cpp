#include <gtest/gtest.h>

#include <string>

#include "parser/errors/parse_error.h"
#include "parser/modifiers.h"

namespace zeq {
namespace {

using MK = ModifierKind;
using EK = ParseErrorKind;

struct Read {
  MK kind;
  uint32_t start;
};

struct ConflictCase {
  const char* name;
  std::vector<Read> reads;
  EK error;  // None: no error
  Span span;
  const char* text0;
  const char* text1;
};

TEST(Modifiers, ConflictsWhileReading) {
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
    for (const Read& r : c.reads) add_modifier(list, r.kind, r.start, errors);
    for (const Read& r : c.reads) {
      EXPECT_TRUE(list.contains(r.kind));
    }
    EXPECT_EQ(list.starts[uint8_t(c.reads.back().kind)], c.reads.back().start);
    if (c.error == EK::None) {
      EXPECT_TRUE(errors.empty());
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, c.error);
    EXPECT_EQ(errors[0].span(), c.span);
    EXPECT_EQ(std::string(errors[0].texts[0].view()), c.text0);
    EXPECT_EQ(std::string(errors[0].texts[1].view()), c.text1);
  }
}

TEST(Modifiers, TokenKindsAndTexts) {
  EXPECT_EQ(modifier_kind_from_token(10), MK::Const);
  EXPECT_EQ(modifier_kind_from_token(87), MK::Static);
  EXPECT_EQ(modifier_kind_from_token(56), MK::Declare);
  EXPECT_EQ(modifier_kind_from_token(4), MK::None);
  EXPECT_EQ(modifier_kind_text(MK::Accessor), "accessor");
  Arena arena;
  StringBuilder b(arena);
  append_modifier_set_text(ModifierSet::of({MK::Override, MK::Private, MK::Static}), b);
  EXPECT_EQ(b.view(), "private, static, override");
}

}  // namespace
}  // namespace zeq
