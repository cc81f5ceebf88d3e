// Every pattern error with its message, help and labels, each triggered inside a program (so the
// labels are source offsets past a two-byte character), and the near misses that are accepted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regular_expression/pattern_parser.h"  // kMaxPatternNesting
#include "pattern_util.h"

namespace zeq::regular_expression::test {
namespace {

// Shared by the lone quantifier rows and the invalid braced quantifier rows, where a quantifier
// has nothing to repeat. Bounds that are out of order or too large carry a help of their own,
// since there the quantifier does have its atom.
constexpr std::string_view kQuantifierHelp =
    "Quantifiers must follow an expression. To match literally, escape it with `\\`";
// Shared by the unterminated rows, whose labels start at the opening token so that the reader sees
// what was left open. In [[[a] the innermost class is closed but the second bracket is not, so the
// label runs from 1 to the end at 5.
constexpr std::string_view kClosingHelp = "Add the missing closing delimiter";

// One row: a literal written as pattern and flags, and the single diagnostic it must give. The
// views point at string literals, which live for the whole run, so a row owns no text. A pattern
// with a NUL byte inside would be cut short, because the view takes its length from a C string.
struct ErrorCase {
  std::string_view pattern;
  std::string_view flags;
  std::string_view message;  // after "Invalid regular expression: "
  std::string_view help;
  // Counted from the pattern's first byte (the closing slash sits at the pattern's length).
  std::vector<Span> spans;
};

// Labels may lie past the pattern: in /a/uv the pattern is byte 0, the closing slash 1, "u" 2 and
// "v" 3, so the span 3 to 4 marks the second of the two clashing flags. An empty span, such as 1
// to 1 for a), marks the point where text was left over. Duplicated group names are the one case
// with two labels, one for each name.
const std::vector<ErrorCase>& error_cases() {
  // Number limits come in layers. A quantifier bound of 9007199254740991 is among the near misses,
  // one more is too large for a quantifier, and 18446744073709551616, which is 2 to the 64th,
  // gives the decimal digits message instead. Likewise 0x110000 is one past the last code point,
  // while 0x123456789 needs more than 32 bits and gets the hex digits message. Moving a quantifier
  // limit means changing this table and the accepted one.
  static const std::vector<ErrorCase> cases = {
      // flags (the lexer itself refuses unknown and repeated letters; see FlagErrors below)
      {"a", "uv", "Invalid unicode flags combination `u` and `v`",
       "The `v` flag is a superset of `u`. Use only either of them", {{3, 4}}},
      {"a", "vu", "Invalid unicode flags combination `u` and `v`",
       "The `v` flag is a superset of `u`. Use only either of them", {{3, 4}}},
      {"a", "gvu", "Invalid unicode flags combination `u` and `v`",
       "The `v` flag is a superset of `u`. Use only either of them", {{4, 5}}},
      // modifiers: the label covers the modifier letters
      {"(?-:a)", "", "Empty modifiers", "Use `(?:...)` for non-capturing groups or add modifiers", {{2, 3}}},
      {"(?i-i:a)", "", "Invalid modifiers", "A modifier cannot be both enabled and disabled", {{2, 5}}},
      {"(?ix:a)", "", "Unknown modifiers", "Valid modifiers are: i, m, s", {{2, 4}}},
      {"(?i)", "", "Unknown modifiers", "Valid modifiers are: i, m, s", {{2, 4}}},
      {"(?ii:a)", "", "Duplicated modifier", "Each modifier can only appear once", {{2, 4}}},
      {"(?m-ss:a)", "", "Duplicated modifier", "Each modifier can only appear once", {{2, 6}}},
      // quantifiers
      {"a|*", "u", "Lone quantifier found, expected with `Atom`", kQuantifierHelp, {{2, 3}}},
      {"a|+?", "", "Lone quantifier found, expected with `ExtendedAtom`", kQuantifierHelp, {{2, 4}}},
      {"(?=a)*", "u", "Lone quantifier found, expected with `Atom`", kQuantifierHelp, {{5, 6}}},
      {"(?<=a)?", "", "Lone quantifier found, expected with `ExtendedAtom`", kQuantifierHelp, {{6, 7}}},
      {"^*", "", "Lone quantifier found, expected with `ExtendedAtom`", kQuantifierHelp, {{1, 2}}},
      {"{2}", "", "Invalid braced quantifier", kQuantifierHelp, {{0, 3}}},
      {"a*{1,2}", "", "Invalid braced quantifier", kQuantifierHelp, {{2, 7}}},
      {"a{2,1}", "", "Numbers out of order in braced quantifier",
       "In `{n,m}`, the minimum `n` must be less than or equal to the maximum `m`", {{1, 6}}},
      {"a{9007199254740992}", "", "Number is too large in braced quantifier", "Use a smaller number in the quantifier",
       {{1, 19}}},
      {"a{1,9007199254740992}", "u", "Number is too large in braced quantifier",
       "Use a smaller number in the quantifier", {{1, 21}}},
      {"a{18446744073709551616}", "", "Number is too large in decimal digits",
       "The number exceeds the maximum allowed value", {{1, 23}}},
      // escapes
      {"\\u{123456789}", "u", "Number is too large in hex digits", "Use a valid code point value (0x0 to 0x10FFFF)",
       {{0, 13}}},
      {"\\u{110000}", "u", "Invalid unicode escape sequence", "Use `\\uXXXX` or `\\u{XXXXX}` format for unicode escapes",
       {{0, 10}}},
      {"\\u12", "u", "Invalid unicode escape sequence", "Use `\\uXXXX` or `\\u{XXXXX}` format for unicode escapes",
       {{0, 2}}},
      {"\\u{12", "v", "Invalid unicode escape sequence", "Use `\\uXXXX` or `\\u{XXXXX}` format for unicode escapes",
       {{0, 5}}},
      {"(a)\\2", "u", "Invalid indexed reference", "This pattern only has 1 capturing group", {{3, 5}}},
      {"\\1", "u", "Invalid indexed reference", "There are no capturing groups defined in this pattern", {{0, 2}}},
      {"(a)(b)(c)\\4", "u", "Invalid indexed reference", "This pattern only has 3 capturing groups", {{9, 11}}},
      {"(a)\\01", "u", "Invalid decimal escape",
       "A back-reference starts with a digit from 1 to 9; `\\0` stands alone for U+0000", {{3, 6}}},
      {"\\k<a>", "u", "Invalid named reference", "There are no named capturing groups defined in this pattern",
       {{0, 5}}},
      {"(?<b>x)(?<a>y)|(?<b>z)\\k<c>", "", "Invalid named reference", "Valid group names are: b, a", {{22, 27}}},
      {"(?<a>x)\\ka", "", "Group specifier is empty", "Provide a name for the capturing group: `(?<name>...)`",
       {{7, 9}}},
      {"a\\-", "u", "Could not parse the entire pattern", "Check for unbalanced brackets or invalid escape sequences",
       {{2, 2}}},
      // groups and names
      {"a)", "", "Could not parse the entire pattern", "Check for unbalanced brackets or invalid escape sequences",
       {{1, 1}}},
      {"a]", "u", "Could not parse the entire pattern", "Check for unbalanced brackets or invalid escape sequences",
       {{1, 1}}},
      {"x}", "v", "Could not parse the entire pattern", "Check for unbalanced brackets or invalid escape sequences",
       {{1, 1}}},
      {"(?<>a)", "", "Group specifier is empty", "Provide a name for the capturing group: `(?<name>...)`", {{0, 4}}},
      {"(?<1a>b)", "u", "Group specifier is empty", "Provide a name for the capturing group: `(?<name>...)`",
       {{0, 4}}},
      {"(?<\\u0031>a)", "", "Invalid unicode escape sequence",
       "Use `\\uXXXX` or `\\u{XXXXX}` format for unicode escapes", {{3, 9}}},
      {"(?<\xF0\x9F\x98\x80>a)", "", "Invalid surrogate pair",
       "A high surrogate (0xD800-0xDBFF) must be followed by a low surrogate (0xDC00-0xDFFF)", {{3, 7}}},
      {"(?<n>a)(?<n>b)", "", "Duplicated capturing group names", "Duplicate names must be in different alternatives",
       {{3, 4}, {10, 11}}},
      // unterminated constructs
      {"(?=a", "", "Unterminated lookaround assertion", kClosingHelp, {{0, 4}}},
      {"(?<ab", "", "Unterminated capturing group name", kClosingHelp, {{0, 5}}},
      {"(?<a-b>c)", "u", "Unterminated capturing group name", kClosingHelp, {{0, 4}}},
      {"(?:a", "", "Unterminated ignore group", kClosingHelp, {{0, 4}}},
      {"(?i:a", "", "Unterminated ignore group", kClosingHelp, {{0, 5}}},
      {"(a", "", "Unterminated capturing group", kClosingHelp, {{0, 2}}},
      {"[[[a]", "v", "Unterminated nested class", kClosingHelp, {{1, 5}}},
      {"[[b]", "v", "Unterminated character class", kClosingHelp, {{0, 4}}},
      {"[\\q{a]", "v", "Unterminated class string disjunction", kClosingHelp, {{1, 5}}},
      {"\\p{L", "u", "Unterminated unicode property escape", kClosingHelp, {{0, 4}}},
      {"\\pL", "u", "Unterminated unicode property escape", kClosingHelp, {{0, 2}}},
      // classes
      {"[\\c]", "u", "Invalid class atom", "This character or escape sequence is not valid inside a character class",
       {{1, 3}}},
      {"[\\1]", "u", "Invalid class atom", "This character or escape sequence is not valid inside a character class",
       {{1, 3}}},
      {"(?<k>.)[\\k]", "", "Invalid class atom",
       "This character or escape sequence is not valid inside a character class", {{8, 10}}},
      {"[(]", "v", "Invalid class atom", "This character or escape sequence is not valid inside a character class",
       {{1, 2}}},
      {"[a!!b]", "v", "Invalid class atom", "This character or escape sequence is not valid inside a character class",
       {{2, 3}}},
      {"[\\d-z]", "u", "Character class range with invalid atom",
       "Character class ranges must use single characters, not character classes or escape sequences like `\\d`",
       {{1, 5}}},
      {"[a-\\q{b}]", "v", "Character class range with invalid atom",
       "Character class ranges must use single characters, not character classes or escape sequences like `\\d`",
       {{1, 4}}},
      {"[z-a]", "", "Character class atom range out of order",
       "In a character range `[a-z]`, the first character must have a smaller code point than the second", {{1, 4}}},
      {"[z-a]", "v", "Character class set range out of order",
       "In a character range `[a-z]`, the first character must have a smaller code point than the second", {{1, 4}}},
      {"[a--]", "", "Character class range out of order",
       "If you meant to use set subtraction `--`, enable the `v` flag", {{1, 4}}},
      {"[a&&]", "v", "Expected nonempty class set expression",
       "Add characters or properties to the class set expression", {{2, 4}}},
      {"[--a]", "v", "Expected nonempty class set expression",
       "Add characters or properties to the class set expression", {{1, 3}}},
      {"[a--bc]", "v", "Unexpected character inside of class subtraction",
       "Escape this character with `\\` or remove it", {{5, 6}}},
      {"[a&&b--c]", "v", "Unexpected character inside of class intersection",
       "Escape this character with `\\` or remove it", {{5, 6}}},
      {"[a&&&b]", "v", "Unexpected `&` inside of class intersection",
       "A third `&` is not allowed after `&&`. Did you mean `[a&&[b]]`?", {{4, 5}}},
      {"[^\\p{RGI_Emoji}]", "v", "Invalid character class with strings unicode property",
       "Properties that match string related unicode properties require the `v` flag", {{0, 16}}},
      {"[^\\q{ab}]", "v", "Invalid character class with strings unicode property",
       "Properties that match string related unicode properties require the `v` flag", {{0, 9}}},
      {"[[^\\q{ab}]]", "v", "Invalid class operands inside of character class contents",
       "Negated character classes cannot contain string related unicode properties", {{1, 10}}},
      // property escapes
      {"\\p{RGI_Emoji}", "u", "Invalid unicode property `RGI_Emoji`", "Enable `UnicodeSetsMode` to use this property",
       {{3, 12}}},
      {"\\P{RGI_Emoji}", "v", "Property name `RGI_Emoji` is not allowed here",
       "Negated character classes cannot contain properties that match string related unicode properties", {{3, 12}}},
      {"\\p{Foo}", "u", "Invalid unicode property name and/or value",
       "Check the property name spelling or use a valid Unicode property", {{3, 6}}},
      {"\\p{sc=Foo}", "u", "Invalid unicode property name",
       "Check the property name spelling or use a valid Unicode property", {{3, 9}}},
  };
  // A reference to a function-local static: the rows are built on the first call rather than
  // before main, and stay valid for later callers.
  return cases;
}

// Runs each row as a literal inside a whole program, so lexer, parser and validator all take part.
// The mode shapes the expected text: [z-a] is a class atom range without flags and a class set
// range with v, and [a--] without flags is a range from "a" (0x61) down to "-" (0x2D), while with
// v it is a subtraction that lacks an operand.
TEST(PatternErrors, EveryKindWithMessageHelpAndLabels) {
  for (const ErrorCase& c : error_cases()) {
    // Names the row in a failure message. A failed ASSERT below leaves the whole test, so the rows
    // after it go unchecked, while a failed EXPECT lets the loop go on.
    SCOPED_TRACE("/" + std::string(c.pattern) + "/" + std::string(c.flags));
    InProgram parsed(c.pattern, c.flags);
    // Takes the validator's diagnostics apart from the parser's own. For the flags uv the parser
    // adds a second error after the validator's, so result.errors holds 2 entries where this list
    // must hold 1.
    std::vector<const ZeqDiagnostic*> errors = parsed.pattern_errors();
    // The count guards the read of errors[0] below, and a second diagnostic for the same pattern
    // would fail here too.
    ASSERT_EQ(errors.size(), 1u);
    Failure f = failure_of(*errors[0]);
    EXPECT_EQ(f.message, "Invalid regular expression: " + std::string(c.message));
    EXPECT_EQ(f.help, c.help);
    std::vector<Span> expected;
    // Table spans are relative to the pattern, diagnostics to the program source, so both ends are
    // shifted, in bytes. The shift is 6, as the tree span 6 to 10 of the four-byte pattern a+|b
    // shows in the tree tests; the row (a with span 0 to 2 is thus expected at 6 to 8.
    for (Span s : c.spans) expected.push_back(Span{s.start + kPatternOffset, s.end + kPatternOffset});
    EXPECT_EQ(f.spans, expected);
    // A bad pattern does not cost the program its literal: the node is there without a tree. The
    // same null tree is left when validation is turned off, so null alone does not mean that the
    // pattern is bad; the diagnostic tells the two apart.
    ASSERT_NE(parsed.literal(), nullptr);
    EXPECT_EQ(parsed.literal()->parsed_pattern, nullptr);
  }
}

// The lexer refuses unknown and repeated flag letters before the validator runs, so these go to
// the validator directly: the label runs from the end of the previous letter to the end of the
// offending one, the letter itself even when it takes several bytes.
TEST(PatternErrors, FlagErrors) {
  struct Case {
    std::string_view flags;
    std::string_view message;
    std::string_view help;
    Span span;  // from the flags' first byte
  };
  // Help for unknown letters. A repeated letter and the clash of u and v have a help of their own,
  // since the letter is a valid flag there.
  constexpr std::string_view kFlagsHelp = "Valid flags are: d, g, i, m, s, u, v, y";
  // Spans count bytes, not letters: the letter written C3 A9 takes two bytes, so its span is 1 to
  // 3. A repeated letter is labelled where it comes back, in gig at 2 to 3, and the clash in vgu
  // is reported at "u" although "g" stands between the two.
  const Case cases[] = {
      {"gx", "Unknown flag: `x` found", kFlagsHelp, {1, 2}},
      {"q", "Unknown flag: `q` found", kFlagsHelp, {0, 1}},
      {"g\xC3\xA9", "Unknown flag: `\xC3\xA9` found", kFlagsHelp, {1, 3}},
      {"gig", "Duplicated flag: `g` found", "Remove the duplicate flag", {2, 3}},
      {"uu", "Duplicated flag: `u` found", "Remove the duplicate flag", {1, 2}},
      {"vv", "Duplicated flag: `v` found", "Remove the duplicate flag", {1, 2}},
      {"vgu", "Invalid unicode flags combination `u` and `v`",
       "The `v` flag is a superset of `u`. Use only either of them", {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flags));
    // Pattern "ab" at offset 20: the flags start at 23.
    Direct d("ab", c.flags, 20);
    ASSERT_FALSE(d.ok());
    Failure f = failure_of(d.result.error);
    EXPECT_EQ(f.message, "Invalid regular expression: " + std::string(c.message));
    EXPECT_EQ(f.help, c.help);
    // The pattern starts at 20, has 2 bytes and is followed by 1 for the closing slash, which
    // gives 23; for gx the span 1 to 2 becomes 24 to 25. The outer braces make the vector, the
    // inner pair its one Span.
    EXPECT_EQ(f.spans, (std::vector<Span>{{23 + c.span.start, 23 + c.span.end}}));
  }
  // Flags are checked before the pattern: a bad pattern with a bad flag reports the flag.
  Direct both("(", "x");
  // The pattern "(" would be refused by itself as an unterminated group, so the message checked
  // next shows which check comes first. The flags also decide which grammar the pattern is read
  // with, so they have to be known before it.
  ASSERT_FALSE(both.ok());
  EXPECT_EQ(failure_of(both.result.error).message, "Invalid regular expression: Unknown flag: `x` found");
  // No flags text: both modes off.
  EXPECT_TRUE(Direct("\\-", std::nullopt).ok());
  // With u, "-" may not be escaped outside a class, while without it the escape is just the
  // character; the pair therefore shows that absent flags select the looser grammar. Inside a
  // class the same escape is accepted with u, as the near misses show.
  EXPECT_FALSE(Direct("\\-", "u").ok());
}

// A lone backslash at the end cannot end a literal (the lexer reads it as escaping the slash),
// but the validator refuses it when called directly.
TEST(PatternErrors, TrailingBackslash) {
  // std::nullopt means that there is no flags text at all, so the grammar without u and v applies.
  // There a backslash with nothing after it has a message of its own.
  Direct plain("a\\", std::nullopt, 10);
  ASSERT_FALSE(plain.ok());
  Failure f = failure_of(plain.result.error);
  EXPECT_EQ(f.message, "Invalid regular expression: Invalid extended atom escape");
  EXPECT_EQ(f.help, "Use a valid escape sequence or remove the backslash");
  // The backslash is the second byte, at 10 + 1, and the label covers that one byte.
  EXPECT_EQ(f.spans, (std::vector<Span>{{11, 12}}));

  // Nor can a class that the lexer sees closed be open here, outside unicode-sets mode.
  Direct open_class("[a", std::nullopt, 10);
  ASSERT_FALSE(open_class.ok());
  EXPECT_EQ(failure_of(open_class.result.error).message, "Invalid regular expression: Unterminated character class");
  // Nothing closed the class, so the label runs from its bracket at 10 to the end of the pattern
  // at 12.
  EXPECT_EQ(failure_of(open_class.result.error).spans, (std::vector<Span>{{10, 12}}));

  // The same two bytes with u end in the general message for text left over. The label is empty
  // and sits at the backslash, 11 to 11, instead of covering it.
  Direct unicode("a\\", "u", 10);
  ASSERT_FALSE(unicode.ok());
  f = failure_of(unicode.result.error);
  EXPECT_EQ(f.message, "Invalid regular expression: Could not parse the entire pattern");
  EXPECT_EQ(f.spans, (std::vector<Span>{{11, 11}}));
}

// Groups and classes nest as deep as the parser's own constructs may, and no deeper; the deep
// parse runs without exhausting the stack.
TEST(PatternErrors, NestingIsBounded) {
  // Builds depth openers, one "a" and depth closers: depth 2 with "(" and ")" gives ((a)). The
  // strings may hold several tokens, and then one step adds several levels.
  auto nested = [](size_t depth, std::string_view open, std::string_view close) {
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += open;
    s += "a";
    for (size_t i = 0; i < depth; ++i) s += close;
    return s;
  };
  // The limit itself must be accepted; together with the cases of one level more below, this pins
  // it from both sides. Parsing this deep also has to fit the stack, so raising kMaxPatternNesting
  // makes this test use more of it.
  EXPECT_TRUE(Direct(nested(kMaxPatternNesting, "(", ")"), "u").ok());
  EXPECT_TRUE(Direct(nested(kMaxPatternNesting, "[", "]"), "v").ok());
  // One step opens two groups, a non-capturing one and a lookahead, hence half the count: with a
  // limit of 100, 50 steps would make 100 levels. Mixed constructs may thus go as deep as a single
  // kind.
  EXPECT_TRUE(Direct(nested(kMaxPatternNesting / 2, "(?:(?=", "))"), "").ok());

  std::string groups = nested(kMaxPatternNesting + 1, "(", ")");
  Direct deep_groups(groups, std::nullopt, 5);
  ASSERT_FALSE(deep_groups.ok());
  // Counting from 1, opener n lies at 5 + n - 1. The refused one has n = kMaxPatternNesting + 1,
  // which gives the start 5 + kMaxPatternNesting expected below, and the label is one byte wide.
  Failure f = failure_of(deep_groups.result.error);
  EXPECT_EQ(f.message, "Invalid regular expression: Maximum nesting depth exceeded");
  EXPECT_EQ(f.help, "Reduce the nesting of groups and classes");
  // The label is the "(" one level too deep.
  EXPECT_EQ(f.spans, (std::vector<Span>{{5 + kMaxPatternNesting, 6 + kMaxPatternNesting}}));

  // The v flag is needed here, since it is the mode in which a bracket inside a class opens
  // another class.
  Direct deep_classes(nested(kMaxPatternNesting + 1, "[", "]"), "v");
  ASSERT_FALSE(deep_classes.ok());
  EXPECT_EQ(failure_of(deep_classes.result.error).message,
            "Invalid regular expression: Maximum nesting depth exceeded");
  // Outside unicode-sets mode "[" inside a class is a character: nothing nests.
  EXPECT_TRUE(Direct("[" + std::string(200000, '[') + "]", "u").ok());
}

// Patterns close to an error that the grammar accepts.
TEST(PatternErrors, NearMissesAreAccepted) {
  // Without u or v the grammar forgives more: a brace that forms no quantifier, as in a{2 or
  // a{,2}, is plain text, and a lookahead may be repeated. With v, a negated class may hold
  // \q{a|b}, whose strings are single characters, and \p{RGI_Emoji}&&a, because intersecting with
  // one character leaves no longer string.
  struct Case {
    std::string_view pattern;
    std::string_view flags;
  };
  const Case cases[] = {
      {"a", "gimsuy"}, {"a", "dgimsvy"}, {"a", ""},
      {"(?i-:a)", ""}, {"(?-i:a)", ""}, {"(?ims-:a)", ""}, {"(?i-ms:a)", "u"},
      {"a{2,}", ""}, {"a{2", ""}, {"x{", ""}, {"{", ""}, {"}", ""}, {"]", ""}, {"a{,2}", ""},
      {"a{9007199254740991}", ""}, {"a{0,9007199254740991}?", "u"}, {"(?=a)*", ""}, {"(?!a){2}", ""},
      {"(a)\\1", "u"}, {"\\1(a)", "u"}, {"\\2(a)", ""}, {"\\0", "u"}, {"\\01", ""}, {"\\08", ""}, {"\\8", ""},
      {"\\k<a>", ""}, {"\\k", ""}, {"(?<a>.)\\k<a>", ""}, {"(?<$_\\u0061\\u{62}>.)\\k<$_ab>", ""},
      {"(?<\\uD835\\uDC9C>.)", ""}, {"(?<\xF0\x9D\x92\x9C>.)", ""}, {"(?<\xF0\x9D\x92\x9C>.)", "u"},
      {"(?<a>x)|(?<a>y)", ""}, {"(?:(?<a>x)|(?<a>y))\\k<a>", "u"}, {"(?:(?<a>x)|b)|(?<a>y)", ""},
      {"\\u{10FFFF}", "u"}, {"\\u{000000041}", "u"}, {"\\uD83D\\uDE00", "u"}, {"\\u{1F600}", ""}, {"\\u12", ""},
      {"\\cA\\cz", ""}, {"\\c1", ""}, {"[\\c]", ""}, {"[\\c1\\c_]", ""}, {"[\\cA]", "u"}, {"\\A\\z\\Z", "u"},
      {"[a-z\\d-]", "u"}, {"[\\d-z]", ""}, {"[-a]", "u"}, {"[a-]", ""}, {"[\\-]", "u"}, {"[+--]", ""},
      {"[]", ""}, {"[^]", ""}, {"[]", "v"}, {"[^]", "v"}, {"[a--b]", "v"}, {"[a&&b&&c]", "v"}, {"[\\q{}]", "v"},
      {"[\\q{abc|d}]", "v"}, {"[^\\q{a|b}]", "v"}, {"[a&b]", "v"}, {"[\\&\\-\\!]", "v"}, {"[[a-z]--[aeiou]]", "v"},
      {"[\\p{RGI_Emoji}--\\q{x}]", "v"}, {"[^[a]&&[b]]", "v"}, {"[^\\p{RGI_Emoji}&&a]", "v"},
      {"\\p{Lu}", "u"}, {"\\P{Lu}", "v"}, {"[\\p{L}\\P{N}]", "u"},
  };
  for (const Case& c : cases) {
    InProgram parsed(c.pattern, c.flags);
    // Looks at the full error list, not just the validator's part, so a complaint by the parser
    // itself fails the row too. The streamed text names the row, as there is no trace in this
    // loop.
    EXPECT_TRUE(parsed.result.errors.empty())
        << "/" << c.pattern << "/" << c.flags << ": " << (parsed.result.errors.empty() ? "" : display(parsed.result.errors[0]));
    ASSERT_NE(parsed.literal(), nullptr);
    // An empty error list would also be seen with validation turned off; the tree shows that the
    // pattern was really parsed.
    EXPECT_NE(parsed.literal()->parsed_pattern, nullptr) << c.pattern;
  }
}

}  // namespace
}  // namespace zeq::regular_expression::test
