// The pattern tree, property escapes, the rules where the grammar differs by mode, and the
// parser's pattern option.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pattern_util.h"
#include "regular_expression/property_names.inc"
#include "regular_expression/unicode_property.h"

namespace zeq::regular_expression::test {
namespace {

// Returns the first alternative and records a failure if there is not exactly one. EXPECT is used
// because ASSERT returns without a value, which a function returning a reference does not allow.
// The result refers into p, so whatever holds the tree must outlive it.
const Alternative& only_alternative(const Pattern& p) {
  EXPECT_EQ(p.body.body.size(), 1u);
  return p.body.body[0];
}

// Gives "ok" for an accepted pattern and otherwise the message with its prefix, without help or
// labels. The error is reached through a pointer, so success is tested first. The result is a
// string of its own, which lets callers pass a temporary Direct, as the rule tests do.
std::string error_message(const Direct& d) {
  return d.ok() ? "ok" : std::string(d.result.error.inner->message.view());
}

// In source text two slashes start a comment, so an empty pattern can be tried just by calling the
// validator directly. It gets the tree of (?:), a group whose one alternative has no terms.
TEST(PatternTree, EmptyPatternIsAnEmptyNonCapturingGroup) {
  Direct d("", std::nullopt, 7);
  ASSERT_TRUE(d.ok());
  const Alternative& a = only_alternative(d.tree());
  ASSERT_EQ(a.body.size(), 1u);
  ASSERT_EQ(a.body[0].kind, TermKind::IgnoreGroup);
  const IgnoreGroup* g = a.body[0].as<IgnoreGroup>();
  EXPECT_FALSE(g->has_modifiers);
  ASSERT_EQ(g->body.body.size(), 1u);
  EXPECT_EQ(g->body.body[0].body.size(), 0u);
  // No byte of the group was written, so the pattern's span is empty and stays at the offset
  // passed in.
  EXPECT_EQ(d.tree().span, (Span{7, 7}));
}

// The two values follow from UTF-16: 0x1F600 - 0x10000 is 0xF600, whose upper ten bits, 0x3D, give
// 0xD83D and whose lower ten, 0x200, give 0xDE00. Without u or v a pattern character is one 16-bit
// unit, so one source character becomes two terms.
TEST(PatternTree, AstralCharacterIsTwoUnitsOutsideUnicodeMode) {
  const std::string text = "\xF0\x9F\x98\x80";  // U+1F600, four bytes
  Direct plain(text, "g", 3);
  ASSERT_TRUE(plain.ok());
  const Alternative& a = only_alternative(plain.tree());
  ASSERT_EQ(a.body.size(), 2u);
  EXPECT_EQ(a.body[0].as<Character>()->value, 0xD83Du);
  EXPECT_EQ(a.body[1].as<Character>()->value, 0xDE00u);
  // Both halves span the whole character.
  EXPECT_EQ(a.body[0].as<Character>()->span, (Span{3, 7}));
  // The four source bytes cannot be shared out between the halves. Code that maps terms back to
  // the source must therefore not expect neighbouring terms to have separate spans.
  EXPECT_EQ(a.body[1].as<Character>()->span, (Span{3, 7}));

  Direct unicode(text, "u", 3);
  ASSERT_TRUE(unicode.ok());
  const Alternative& u = only_alternative(unicode.tree());
  ASSERT_EQ(u.body.size(), 1u);
  EXPECT_EQ(u.body[0].as<Character>()->value, 0x1F600u);
  EXPECT_EQ(u.body[0].as<Character>()->kind, CharacterKind::Symbol);

  // A quantifier after it repeats only the low half outside unicode mode.
  Direct quantified(text + "+", std::nullopt);
  ASSERT_TRUE(quantified.ok());
  // The high half stays a plain character at index 0 and the quantifier wraps the low half at
  // index 1, so the pattern matches one high unit followed by a run of low units.
  EXPECT_EQ(only_alternative(quantified.tree()).body[1].kind, TermKind::Quantifier);
}

TEST(PatternTree, CharactersOfEachKind) {
  struct Case {
    std::string_view pattern;
    std::string_view flags;
    CharacterKind kind;
    uint32_t value;
  };
  const Case cases[] = {
      {"\\cJ", "", CharacterKind::ControlLetter, 0x0A},
      {"\\x41", "", CharacterKind::HexadecimalEscape, 0x41},
      {"\\/", "u", CharacterKind::Identifier, '/'},
      {"\\q", "", CharacterKind::Identifier, 'q'},
      {"\\0", "u", CharacterKind::Null, 0},
      {"\\7", "", CharacterKind::Octal1, 7},
      {"\\08", "", CharacterKind::Octal1, 0},  // then the character 8
      {"\\41", "", CharacterKind::Octal2, 041},
      {"\\101", "", CharacterKind::Octal3, 0101},
      {"\\477", "", CharacterKind::Octal2, 047},  // a first digit of 4 takes two digits at most
      {"\\t", "", CharacterKind::SingleEscape, 0x09},
      {"\\v", "u", CharacterKind::SingleEscape, 0x0B},
      {"\\u0041", "", CharacterKind::UnicodeEscape, 0x41},
      {"\\uD83D\\uDE00", "u", CharacterKind::UnicodeEscape, 0x1F600},
      {"\\u{1F600}", "v", CharacterKind::UnicodeEscape, 0x1F600},
      {"\\uD83D", "u", CharacterKind::UnicodeEscape, 0xD83D},
      {"\\u", "", CharacterKind::Identifier, 'u'},
      {"\\c", "", CharacterKind::Symbol, '\\'},  // then the character c
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + "/" + std::string(c.flags));
    Direct d(c.pattern, c.flags);
    ASSERT_TRUE(d.ok()) << error_message(d);
    // Taken without a check on the number of terms, since rows such as \08, \477 and \c leave
    // further characters behind the one under test.
    const Term& t = only_alternative(d.tree()).body[0];
    ASSERT_EQ(t.kind, TermKind::Character);
    EXPECT_EQ(t.as<Character>()->kind, c.kind);
    EXPECT_EQ(t.as<Character>()->value, c.value);
  }
  // Outside unicode mode the two escapes of a surrogate pair stay two characters.
  Direct pair("\\uD83D\\uDE00", std::nullopt);
  // With u the same text is one character of value 0x1F600, as the table above has it.
  EXPECT_EQ(only_alternative(pair.tree()).body.size(), 2u);
}

// One pattern with seven terms, in order: the named group, "-", the lazy group with modifiers,
// \k<year>, \1, a{2,5}? and b{3,}. The indexes and spans below are counted from this text at
// offset 10, so a byte inserted here moves the later ones: (?<year>\d{4}) is 14 bytes, hence 10 to
// 24.
TEST(PatternTree, QuantifiersGroupsAndReferences) {
  Direct d("(?<year>\\d{4})-(?i-m:x)+?\\k<year>\\1a{2,5}?b{3,}", "u", 10);
  ASSERT_TRUE(d.ok()) << error_message(d);
  const Alternative& a = only_alternative(d.tree());
  ASSERT_EQ(a.body.size(), 7u);
  ASSERT_EQ(a.body[0].kind, TermKind::CapturingGroup);
  const CapturingGroup* g = a.body[0].as<CapturingGroup>();
  EXPECT_TRUE(g->has_name);
  EXPECT_EQ(g->name.view(), "year");
  EXPECT_EQ(g->span, (Span{10, 24}));
  // A group holds a disjunction, which holds alternatives, which hold terms, so the two body[0]
  // steps reach the first term of the first alternative. That term is the quantifier, and the \d
  // it repeats hangs below it in four->body.
  const Quantifier* four = g->body.body[0].body[0].as<Quantifier>();
  // An exact count is stored as a minimum and a maximum of the same value, with has_max set.
  EXPECT_EQ(four->min, 4u);
  EXPECT_TRUE(four->has_max);
  EXPECT_EQ(four->max, 4u);
  EXPECT_EQ(four->body.kind, TermKind::CharacterClassEscape);
  EXPECT_EQ(four->body.as<CharacterClassEscape>()->kind, ClassEscapeKind::D);

  ASSERT_EQ(a.body[2].kind, TermKind::Quantifier);
  const Quantifier* lazy = a.body[2].as<Quantifier>();
  EXPECT_FALSE(lazy->greedy);
  // "+" has a minimum of 1 and no upper bound. That is told by has_max, so max holds nothing to
  // compare here.
  EXPECT_FALSE(lazy->has_max);
  EXPECT_EQ(lazy->min, 1u);
  const IgnoreGroup* modifiers = lazy->body.as<IgnoreGroup>();
  ASSERT_TRUE(modifiers->has_modifiers);
  EXPECT_EQ(modifiers->modifiers.enabling, kModifierI);
  EXPECT_EQ(modifiers->modifiers.disabling, kModifierM);
  // The group opens at 25, its letters start at 27, and i-m is three bytes; the colon is left out.
  EXPECT_EQ(modifiers->modifiers.span, (Span{27, 30}));

  EXPECT_EQ(a.body[3].as<NamedReference>()->name.view(), "year");
  // The named group also takes a number, so \1 and \k<year> mean the same group, yet each keeps
  // the form in which it was written.
  EXPECT_EQ(a.body[4].as<IndexedReference>()->index, 1u);
  const Quantifier* range = a.body[5].as<Quantifier>();
  EXPECT_EQ(range->min, 2u);
  EXPECT_EQ(range->max, 5u);
  EXPECT_FALSE(range->greedy);
  // The span takes in the atom, the braces and the lazy mark: "a" is at 45 and a{2,5}? is 7 bytes.
  EXPECT_EQ(range->span, (Span{45, 52}));
  EXPECT_FALSE(a.body[6].as<Quantifier>()->has_max);

  // Names are kept with their escapes resolved.
  Direct escaped("(?<\\u{61}b\\u0063>.)", std::nullopt);
  ASSERT_TRUE(escaped.ok());
  EXPECT_EQ(only_alternative(escaped.tree()).body[0].as<CapturingGroup>()->name.view(), "abc");
}

TEST(PatternTree, ClassesInEachMode) {
  Direct ranges("[^a-z\\d-]", std::nullopt);
  ASSERT_TRUE(ranges.ok());
  const CharacterClass* c = only_alternative(ranges.tree()).body[0].as<CharacterClass>();
  EXPECT_TRUE(c->negative);
  // The contents are the range a-z, the escape \d and the last "-", which has no right end to make
  // a range with and so is a character.
  ASSERT_EQ(c->body.size(), 3u);
  EXPECT_EQ(c->body[0].kind, ClassContentKind::CharacterClassRange);
  EXPECT_EQ(c->body[1].kind, ClassContentKind::CharacterClassEscape);
  EXPECT_EQ(c->body[2].kind, ClassContentKind::Character);

  // Outside unicode mode a range with a class escape is three contents.
  Direct three("[\\w-z]", std::nullopt);
  ASSERT_TRUE(three.ok());
  // The contents are \w, "-" and "z". With u this shape is refused, as [\d-z] is in the error
  // tests.
  EXPECT_EQ(only_alternative(three.tree()).body[0].as<CharacterClass>()->body.size(), 3u);

  // strings tells whether the class can match something other than a single character; operands is
  // the number of entries in its body, where a range such as a-z counts as one.
  struct SetCase {
    std::string_view pattern;
    ClassKind kind;
    bool strings;
    uint32_t operands;
  };
  // A union has strings if one operand does, an intersection if both do, and a subtraction if its
  // left side does, so [a--\p{RGI_Emoji}] is false although the removed set has strings. \q{b|c}
  // lists single characters and stays false. A repeated operator makes one flat list:
  // \p{RGI_Emoji}--a--b has three operands, not a nested pair.
  const SetCase sets[] = {
      {"[a-z\\q{ab}]", ClassKind::Union, true, 2},
      {"[a\\q{b|c}]", ClassKind::Union, false, 2},
      {"[\\q{}]", ClassKind::Union, true, 1},
      {"[\\p{RGI_Emoji}&&\\q{ab}]", ClassKind::Intersection, true, 2},
      {"[\\p{RGI_Emoji}&&a]", ClassKind::Intersection, false, 2},
      {"[\\p{RGI_Emoji}--a--b]", ClassKind::Subtraction, true, 3},
      {"[a--\\p{RGI_Emoji}]", ClassKind::Subtraction, false, 2},
      {"[[\\q{ab}]]", ClassKind::Union, true, 1},
      {"[]", ClassKind::Union, false, 0},
  };
  for (const SetCase& s : sets) {
    SCOPED_TRACE(std::string(s.pattern));
    Direct d(s.pattern, "v");
    ASSERT_TRUE(d.ok()) << error_message(d);
    const CharacterClass* cls = only_alternative(d.tree()).body[0].as<CharacterClass>();
    EXPECT_EQ(cls->kind, s.kind);
    EXPECT_EQ(cls->strings, s.strings);
    EXPECT_EQ(cls->body.size(), s.operands);
  }
}

// The property escape table: names and values, lone names, properties of strings by mode.
TEST(UnicodeProperties, Escapes) {
  // Refused rows leave name, value and strings at their defaults, because the loop moves on once
  // the message is compared.
  struct Case {
    std::string_view pattern;
    std::string_view flags;
    std::string_view result;  // "ok" or the message after the prefix
    std::string_view name = {};
    std::string_view value = {};  // "-" for none
    bool strings = false;
  };
  // A lone category is filed under General_Category, so \p{Lu} and \p{General_Category=Lu} give
  // the same name and value. Aliases stay as written: gc and sc are not turned into long names.
  // Case counts, so "lu" is refused. A value must belong to its property: Lu is no script, Greek
  // is no category, and ASCII takes no value.
  const Case cases[] = {
      {"\\p{Lu}", "u", "ok", "General_Category", "Lu"},
      {"\\p{General_Category=Lu}", "u", "ok", "General_Category", "Lu"},
      {"\\p{gc=Uppercase_Letter}", "u", "ok", "gc", "Uppercase_Letter"},
      {"\\p{punct}", "u", "ok", "General_Category", "punct"},
      {"\\p{Script=Greek}", "u", "ok", "Script", "Greek"},
      {"\\p{sc=Grek}", "u", "ok", "sc", "Grek"},
      {"\\p{scx=Latn}", "u", "ok", "scx", "Latn"},
      {"\\p{Script_Extensions=Beria_Erfe}", "v", "ok", "Script_Extensions", "Beria_Erfe"},
      {"\\p{sc=Tols}", "u", "ok", "sc", "Tols"},
      {"\\p{sc=Qaac}", "u", "ok", "sc", "Qaac"},
      {"\\p{ASCII}", "u", "ok", "ASCII", "-"},
      {"\\P{Alphabetic}", "u", "ok", "Alphabetic", "-"},
      {"\\p{space}", "u", "ok", "space", "-"},
      {"\\p{RGI_Emoji}", "v", "ok", "RGI_Emoji", "-", true},
      {"\\p{Basic_Emoji}", "v", "ok", "Basic_Emoji", "-", true},
      {"\\p{RGI_Emoji}", "u", "Invalid unicode property `RGI_Emoji`"},
      {"\\P{RGI_Emoji}", "v", "Property name `RGI_Emoji` is not allowed here"},
      {"\\p{Foo}", "u", "Invalid unicode property name and/or value"},
      {"\\p{lu}", "u", "Invalid unicode property name and/or value"},
      {"\\p{Emoji_Test}", "v", "Invalid unicode property name and/or value"},
      {"\\p{WSpace}", "u", "Invalid unicode property name and/or value"},
      {"\\p{Script=Foo}", "u", "Invalid unicode property name"},
      {"\\p{Script=Lu}", "u", "Invalid unicode property name"},
      {"\\p{ASCII=Yes}", "u", "Invalid unicode property name"},
      {"\\p{gc=Greek}", "u", "Invalid unicode property name"},
      {"\\p", "u", "Unterminated unicode property escape"},
      {"\\p{}", "u", "Unterminated unicode property escape"},
      {"\\p{L", "u", "Unterminated unicode property escape"},
      {"\\p{Script=}", "u", "Invalid unicode property name and/or value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + "/" + std::string(c.flags));
    Direct d(c.pattern, c.flags);
    // A refused pattern has no tree to look at, so the message settles the row.
    if (c.result != "ok") {
      EXPECT_EQ(error_message(d), "Invalid regular expression: " + std::string(c.result));
      continue;
    }
    ASSERT_TRUE(d.ok()) << error_message(d);
    const Alternative& a = only_alternative(d.tree());
    ASSERT_EQ(a.body.size(), 1u);
    ASSERT_EQ(a.body[0].kind, TermKind::UnicodePropertyEscape);
    const UnicodePropertyEscape* e = a.body[0].as<UnicodePropertyEscape>();
    EXPECT_EQ(e->name.view(), c.name);
    // Compared before the value is read, since binary properties and properties of strings carry
    // none.
    EXPECT_EQ(e->has_value, c.value != "-");
    if (e->has_value) {
      EXPECT_EQ(e->value.view(), c.value);
    }
    EXPECT_EQ(e->strings, c.strings);
    // Index 0 is the backslash, so index 1 is the "p" or "P" that decides the sign.
    EXPECT_EQ(e->negative, c.pattern[1] == 'P');
  }
  // Without u or v, \p is the letter p and the braces are characters.
  Direct plain("\\p{Lu}", std::nullopt);
  ASSERT_TRUE(plain.ok());
  const Alternative& a = only_alternative(plain.tree());
  // The characters are "p", "{", "L", "u" and "}". The braces hold no number, so they form no
  // quantifier and fall back to plain text.
  ASSERT_EQ(a.body.size(), 5u);
  EXPECT_EQ(a.body[0].as<Character>()->kind, CharacterKind::Identifier);
  EXPECT_EQ(a.body[0].as<Character>()->value, uint32_t('p'));
  EXPECT_EQ(a.body[1].as<Character>()->value, uint32_t('{'));
}

TEST(UnicodeProperties, NameTables) {
  using namespace property_names;
  // The sizes catch an entry lost or added by mistake, so a change to a table needs its number
  // changed here too.
  EXPECT_EQ(std::size(kGeneralCategoryValues), 80u);
  EXPECT_EQ(std::size(kBinaryProperties), 98u);
  EXPECT_EQ(std::size(kStringProperties), 7u);
  EXPECT_EQ(std::size(kScriptValues), 346u);
  // Tests the order by the entries' own comparison. Equal neighbours would pass, so this does not
  // rule out duplicates.
  EXPECT_TRUE(std::is_sorted(std::begin(kScriptValues), std::end(kScriptValues)));
  EXPECT_TRUE(std::is_sorted(std::begin(kBinaryProperties), std::end(kBinaryProperties)));
  EXPECT_TRUE(std::is_sorted(std::begin(kGeneralCategoryValues), std::end(kGeneralCategoryValues)));
  // Long names and their short aliases are looked up alike: Inherited, Zinh and Qaai name one
  // script, as do Coptic, Copt and Qaac.
  for (std::string_view v : {"Zinh", "Qaai", "Inherited", "Common", "Zyyy", "Zzzz", "Unknown", "Coptic", "Copt",
                             "Qaac", "Sidetic", "Sidt", "Tai_Yo", "Tayo", "Tolong_Siki", "Hrkt", "Thai"}) {
    EXPECT_TRUE(is_script_value(v)) << v;
  }
  for (std::string_view v : {"cntrl", "digit", "punct", "Combining_Mark", "LC", "Cn"}) {
    EXPECT_TRUE(is_general_category_value(v)) << v;
  }
  for (std::string_view v : {"Any", "ASCII", "Assigned", "White_Space", "space", "ExtPict", "XIDC"}) {
    EXPECT_TRUE(is_binary_property(v)) << v;
  }
  EXPECT_FALSE(is_binary_property("Hyphen"));  // in the data, not among the accepted properties
  // Lookups heed case: "Greek" is accepted as a script in the escape table above.
  EXPECT_FALSE(is_script_value("greek"));
}

// The decisions where the grammar follows ECMAScript rather than a looser reading.
TEST(PatternRules, DuplicateNamesNeedDifferentAlternativesOfOneDisjunction) {
  struct Case {
    std::string_view pattern;
    bool ok;
  };
  // Two groups may share a name if some disjunction puts them in different alternatives, at
  // whatever depth. In (?:a|(?<n>b))(?:(?<n>c)) the text "bc" makes both take part, so it is
  // refused, while in ((?<n>a)|b)|((?<n>c)|d) the outer bar keeps them apart. In the last row this
  // holds for n across alternatives 1 and 2 and for m across 2 and 3.
  const Case cases[] = {
      // Groups of two sibling groups in one alternative can both take part in one match.
      {"(?:a|(?<n>b))(?:(?<n>c))", false},
      {"(?:(?<n>a)|b)(?<n>c)", false},
      {"(?<n>(?<n>a))", false},
      {"(?:(?<n>a)|(?<n>b))(?<n>c)", false},
      {"(?<n>a)|(?<n>b)", true},
      {"(?:(?<n>a)|(?<n>b))", true},
      {"(?:(?:(?<n>a))|(?<n>b))|(?<n>c)", true},
      {"((?<n>a)|b)|((?<n>c)|d)", true},
      {"(?<n>a)|(?:x|(?<n>b))(?<m>c)|(?<m>d)", true},
  };
  for (const Case& c : cases) {
    // The rule does not depend on the mode, so a row must give the same answer without flags and
    // with v.
    EXPECT_EQ(Direct(c.pattern, std::nullopt).ok(), c.ok) << c.pattern;
    EXPECT_EQ(Direct(c.pattern, "v").ok(), c.ok) << c.pattern << " with v";
  }
  // Classes hold no groups; with v they nest, so the class below runs to its last "]" and the
  // pattern fails on the "(" inside it, not on a second group named n.
  EXPECT_TRUE(Direct("(?<n>a)[(?<n>b)]", std::nullopt).ok());
  // With v the second "[" opens the empty class [], so the outer class is still open when the "("
  // comes.
  EXPECT_EQ(error_message(Direct("(?<n>a)[[](?<n>]", "v")), "Invalid regular expression: Invalid class atom");
}

TEST(PatternRules, LeadingZeroStartsNoBackReference) {
  // With u: refused, whatever the group count; without: a legacy octal escape.
  EXPECT_EQ(error_message(Direct("(a)\\01", "u")), "Invalid regular expression: Invalid decimal escape");
  // Here there is no group, in the case above there is one, and both fail alike: with u or v, \0
  // may not be followed by a digit.
  EXPECT_EQ(error_message(Direct("\\00", "v")), "Invalid regular expression: Invalid decimal escape");
  Direct legacy("(a)\\01", std::nullopt);
  ASSERT_TRUE(legacy.ok());
  const Term& t = only_alternative(legacy.tree()).body[1];
  ASSERT_EQ(t.kind, TermKind::Character);
  // Both digits belong to the escape, 0 and 1 making the value 1. Group 1 exists, yet the leading
  // zero keeps this from being a reference to it.
  EXPECT_EQ(t.as<Character>()->kind, CharacterKind::Octal2);
  EXPECT_EQ(t.as<Character>()->value, 1u);
  // A back-reference without u needs the group; otherwise it is octal.
  Direct reference("(a)\\1", std::nullopt);
  EXPECT_EQ(only_alternative(reference.tree()).body[1].kind, TermKind::IndexedReference);
}

TEST(PatternRules, ControlEscapeInClasses) {
  EXPECT_EQ(error_message(Direct("[\\c]", "u")), "Invalid regular expression: Invalid class atom");
  EXPECT_EQ(error_message(Direct("[\\c]", "v")), "Invalid regular expression: Invalid class atom");
  // The digit form of \c in a class belongs to the grammar without u; with u a letter has to
  // follow.
  EXPECT_EQ(error_message(Direct("[\\c1]", "u")), "Invalid regular expression: Invalid class atom");
  // Without u: a digit or "_" after \c is a control character; anything else leaves "\".
  struct Case {
    std::string_view pattern;
    std::vector<uint32_t> values;
  };
  // The value is the low five bits of the character after \c: "1" is 0x31 and gives 0x11, "_" is
  // 0x5F and gives 0x1F, "z" is 0x7A and gives 0x1A. If nothing usable follows, the backslash
  // stands for itself and "c" becomes the next character, so "c" is not lost.
  const Case cases[] = {
      {"[\\c1]", {0x11}}, {"[\\c_]", {0x1F}}, {"[\\cz]", {0x1A}}, {"[\\c]", {'\\', 'c'}}, {"[\\c*]", {'\\', 'c', '*'}},
  };
  for (const Case& c : cases) {
    Direct d(c.pattern, std::nullopt);
    ASSERT_TRUE(d.ok()) << c.pattern;
    const CharacterClass* cls = only_alternative(d.tree()).body[0].as<CharacterClass>();
    std::vector<uint32_t> values;
    // These rows yield plain characters, so the contents are read as Character without looking at
    // their kind; a row with a range or a class escape would need that check first.
    for (const ClassContent& content : cls->body) values.push_back(content.as<Character>()->value);
    EXPECT_EQ(values, c.values) << c.pattern;
  }
  // Outside a class, \c with a digit is "\", "c" and the digit.
  Direct outside("\\c1", std::nullopt);
  // Inside a class the same text is the single character 0x11.
  EXPECT_EQ(only_alternative(outside.tree()).body.size(), 3u);
}

TEST(PatternRules, EmptyClassSets) {
  // A class without contents is valid, also when negated or nested. What the next loop refuses is
  // an operator that lacks an operand.
  for (std::string_view p : {"[]", "[^]", "[[]]", "[^[^]]", "a[]b"}) EXPECT_TRUE(Direct(p, "v").ok()) << p;
  // The gap is tried before the first operator, after the last one, after a second one and on both
  // sides. Without v, [a--] is an out-of-order range instead, so this message belongs to the v
  // grammar.
  for (std::string_view p : {"[&&a]", "[a&&]", "[a--]", "[a&&b&&]", "[--]"}) {
    EXPECT_EQ(error_message(Direct(p, "v")), "Invalid regular expression: Expected nonempty class set expression")
        << p;
  }
}

TEST(PatternRules, InvalidNamedReferenceListsNamesOnce) {
  Direct d("(?<b>x)|(?<a>y)|(?<b>z)\\k<c>", "u");
  ASSERT_FALSE(d.ok());
  // Read through failure_of because error_message leaves out the help. The names come in order of
  // first appearance, not sorted, and "b" shows up once although two groups have it.
  EXPECT_EQ(failure_of(d.result.error).help, "Valid group names are: b, a");
}

// The pattern option of the parser: off, literals keep only their text; on, each gets its tree or
// its diagnostic in the parse errors, in source order with the other parse errors.
TEST(PatternOption, ParserRunsTheValidatorOnlyWhenAsked) {
  // "(" is a broken pattern, so an empty error list shows that the validator did not run. Default
  // options leave it off.
  InProgram off("(", "", ParseOptions{});
  EXPECT_TRUE(off.result.errors.empty());
  ASSERT_NE(off.literal(), nullptr);
  EXPECT_EQ(off.literal()->parsed_pattern, nullptr);
  EXPECT_EQ(off.literal()->pattern.view(), "(");

  InProgram on("a+|b", "g");
  EXPECT_TRUE(on.result.errors.empty());
  ASSERT_NE(on.literal(), nullptr);
  ASSERT_NE(on.literal()->parsed_pattern, nullptr);
  const Pattern& tree = *on.literal()->parsed_pattern;
  // The pattern starts at byte 6 of the program and has 4 bytes; the slashes and the flag lie
  // outside the span.
  EXPECT_EQ(tree.span, (Span{6, 10}));
  EXPECT_EQ(tree.body.body.size(), 2u);

  // Both flags u and v: the validator's error, then the parser's own.
  InProgram both("a", "uv");
  // Two separate checks object to the same flags and neither silences the other. The order is
  // checked too, so the validator has to report before the parser does.
  ASSERT_EQ(both.result.errors.size(), 2u);
  EXPECT_EQ(display(both.result.errors[0]), "Invalid regular expression: Invalid unicode flags combination `u` and `v`");
  EXPECT_EQ(display(both.result.errors[1]),
            "The 'u' and 'v' regular expression flags cannot be enabled at the same time");

  // Every literal of a program is checked; errors are not fatal to the parse.
  Arena arena;
  // The slash inside [/] does not end the first literal, and \1 without u and without a group is
  // an octal escape, so /(/u is the one bad pattern of the four. Counting bytes from "f" at 0, its
  // opening slash is at 9 and the "(" at 10, hence the label 10 to 11.
  ParseResult r = parse_program(arena, "f(/[/]/, /(/u, /\\1/, /a/);", script(), validating());
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(display(r.errors[0]), "Invalid regular expression: Unterminated capturing group");
  EXPECT_EQ(r.errors[0].inner->labels[0].span, (Span{10, 11}));
  EXPECT_EQ(r.program.body.size(), 1u);

  // A literal re-read after a rewind keeps one diagnostic.
  Arena arena2;
  // The first parenthesis may open an expression or arrow parameters, which is settled only at the
  // =>, so the default value can be read twice. The second reading must not add its diagnostic
  // again.
  ParseResult arrow = parse_program(arena2, "(a = /(/) => a;", script(), validating());
  ASSERT_EQ(arrow.errors.size(), 1u);
  EXPECT_EQ(display(arrow.errors[0]), "Invalid regular expression: Unterminated capturing group");
}

}  // namespace
}  // namespace zeq::regular_expression::test
