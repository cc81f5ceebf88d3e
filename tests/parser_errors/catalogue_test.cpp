/*
 * Checks the catalogue of parse errors and the code that turns a compact error record into
 * readable text. A record carries a kind, spans, argument texts and flags; parse_error_text joins
 * it with the catalogue entry of its kind to give a message, labels, help and a code. The tests go
 * from the entries themselves, through the filling of `{}` placeholders, to fully rendered errors,
 * and end with which texts are borrowed and which are built.
 */
#include <gtest/gtest.h>

#include <string>

#include "parser/errors/error_catalogue.h"
#include "parser/errors/parse_error.h"
#include "parser/errors/parse_error_text.h"
#include "parser/modifiers.h"

namespace zeq {
namespace {

using EK = ParseErrorKind;
using MK = ModifierKind;

// Keeps the declared arities in step with the `{}` pairs in the texts. An argument count that is
// too small leaves a raw `{}` in the output, as the substitution test below shows.
TEST(ErrorCatalogue, PlaceholderCountsMatchArities) {
  // Walks the kinds by casting each number below the count, so a new kind is checked as soon as
  // the count includes it.
  for (uint32_t k = 0; k < kParseErrorKindCount; ++k) {
    const ParseErrorEntry& entry = parse_error_entry(EK(k));
    SCOPED_TRACE("kind " + std::to_string(k) + ": " + entry.message);
    EXPECT_EQ(count_placeholders(entry.message), entry.arity);
    EXPECT_LE(entry.arity, 3u);
    // Fatal, unlike the checks before it, because this count bounds the index into `labels` in the
    // loop below.
    ASSERT_LE(entry.label_count, 2u);
    for (uint32_t i = 0; i < entry.label_count; ++i) {
      // A label without text still marks a span, but has nowhere to put an argument.
      if (entry.labels[i].text == nullptr) {
        EXPECT_EQ(entry.labels[i].arity, 0u);
      } else {
        EXPECT_EQ(count_placeholders(entry.labels[i].text), entry.labels[i].arity);
      }
    }
    if (entry.help != nullptr) {
      // The only help with braces of its own: "Add a function body (`{}`)."
      const uint32_t literal = k == uint32_t(EK::ExpectedFunctionBody) ? 1 : 0;
      // For ExpectedFunctionBody the count is 1 and the literal is 1, which forces help_arity to
      // 0: its braces are text to print, not a slot.
      EXPECT_EQ(count_placeholders(entry.help), entry.help_arity + literal);
      EXPECT_LE(entry.help_arity, 3u);
    } else {
      EXPECT_EQ(entry.help_arity, 0u);
    }
    if (entry.help_alt != nullptr) {
      EXPECT_EQ(count_placeholders(entry.help_alt), 0u);
    }
    // Codes are stored as bare digits, without a prefix.
    if (entry.ts_code != nullptr) {
      const std::string_view code(entry.ts_code);
      EXPECT_TRUE(code.size() == 4 || code.size() == 5) << code;
      for (char c : code) EXPECT_TRUE(c >= '0' && c <= '9') << code;
    }
  }
  EXPECT_EQ(parse_error_entry(EK::Prebuilt).shape, ErrorShape::Prebuilt);
}

TEST(ErrorCatalogue, SubstitutionKeepsLiteralBraces) {
  const ArenaStr args[2] = {ArenaStr(">"), ArenaStr("gt")};
  std::string out;
  // Only an adjacent `{}` is a slot. In `{'{}'}` the outer `{` is followed by a quote, so it is
  // copied, and the inner pair takes `>`; the pair in `&{};` takes the next argument, `gt`.
  substitute_placeholders(out, "Unexpected token. Did you mean `{'{}'}` or `&{};`?", args, 2);
  EXPECT_EQ(out, "Unexpected token. Did you mean `{'>'}` or `&gt;`?");
  out.clear();
  const ArenaStr names[2] = {ArenaStr("'a'"), ArenaStr("b")};
  substitute_placeholders(out, "Did you mean `export { {} as {} } from 'some-module'`?", names, 2);
  EXPECT_EQ(out, "Did you mean `export { 'a' as b } from 'some-module'`?");
  out.clear();
  // One argument for two slots: the first is filled, the second stays as `{}`, and the lone `{` at
  // the very end is copied like other text.
  substitute_placeholders(out, "{}{}{", names, 1);
  EXPECT_EQ(out, "'a'{}{");
  // The first `{` is followed by another `{`, so it is literal; the pair in the middle counts, and
  // the last `}` is left over.
  EXPECT_EQ(count_placeholders("{{}}"), 1u);
  EXPECT_EQ(count_placeholders("{'{}'} &{};"), 2u);
}

// A null text and an empty text are different things here: null stands for has_text being false.
struct LabelCase {
  const char* text;  // nullptr: no text
  Span span;
  // Set where one label shows the problem and others may give context, as with an unclosed bracket
  // and its `Opened here`. In a redeclaration neither label is primary.
  bool primary;
};

struct TextCase {
  const char* name;
  ParseErrorRecord record;
  // A view with a length, because the `nul character` row has a zero byte inside its message: 21
  // characters, of which a C string would keep the 19 before that byte.
  std::string_view message;
  std::vector<LabelCase> labels;
  const char* help;  // nullptr: none
  const char* code;  // nullptr: none
};

// Flags select a variant of a kind's text: ReservedInGenerator has help only with the wrap flag,
// and ForLoopMultipleDeclarations says `for...in` instead of `for...of`.
ParseErrorRecord flagged(ParseErrorRecord r, uint8_t flags) { return with_flags(r, flags); }

// Adds the set of allowed modifiers from which the help is written. The flag is needed besides the
// bits because an empty set has a meaning of its own: with the flag it gives `No modifiers are
// allowed here.`, and without the flag there is no help.
ParseErrorRecord modifier_with_allowed(EK kind, MK modifier, uint32_t start, ModifierSet allowed) {
  // Only the start is passed; the end follows from the modifier's length, so `readonly` at 9 gives
  // 9..17.
  ParseErrorRecord r = modifier_error(kind, modifier, start);
  r.flags |= kParseErrorFlagAllowedSet;
  // Bits carry no order: a set built from Abstract and Declare is listed as `declare, abstract`.
  r.allowed_modifiers = allowed.bits;
  return r;
}

TEST(ErrorCatalogue, RepresentativeTexts) {
  // These are passed by pointer so that a row can leave a marker out. A null drops that label and
  // the next one moves up: without the middle marker the end label comes second.
  const Span middle{20, 27};
  const Span end{40, 47};
  const char* const kConflictHelp =
      "Conflict markers indicate that a merge was started but could not be completed due to merge conflicts.\n"
      "To resolve a conflict, keep only the code you want and then delete the lines containing conflict markers.\n"
      "If you're having merge conflicts after pulling new code, the top section is the code you already had and the "
      "bottom section is the remote code.\n"
      "If you're in the middle of a rebase, the top section is the code being rebased onto and the bottom section is "
      "the code coming from the current commit being rebased.\n"
      "If you have nested conflicts, resolve the outermost conflict first.";
  const char* const kMergeStart = "between this marker and `=======` is the code that we're merging into";
  const char* const kMergeMiddle = "between this marker and `>>>>>>>` is the incoming code";
  const char* const kMergeEnd = "this marker concludes the conflict region";
  // Several kinds have more than one row because arguments or flags change the outcome. For
  // ReservedTypeName the first argument picks the code: `Class` gives 2414, `Enum` 2431 and `Type
  // parameter` 2368. SetterParameterCount changes its help with a flag. In `jsx closing` the
  // record is given one span, so the second label is expected with an empty one.
  const TextCase cases[] = {
      {"redeclaration", redeclaration_error("a", {4, 5}, {11, 12}), "Identifier `a` has already been declared",
       {{"`a` has already been declared here", {4, 5}, false}, {"It can not be redeclared here", {11, 12}, false}},
       nullptr, nullptr},
      {"source too long", parse_error(EK::SourceTooLong, {}), "Source length exceeds 4 GiB limit", {}, nullptr, nullptr},
      {"binary", parse_error(EK::BinaryFile, {0, 3}), "File appears to be binary.", {}, nullptr, "1490"},
      {"expected", expected_token_error(";", "Identifier", {5, 8}), "Expected `;` but found `Identifier`",
       {{"`;` expected", {5, 8}, false}}, nullptr, nullptr},
      {"if (a { }", expected_closing_error(")", "{", {6, 7}, {3, 4}), "Expected `)` but found `{`",
       {{"`)` expected", {6, 7}, true}, {"Opened here", {3, 4}, false}}, nullptr, nullptr},
      {"list separator", expected_separator_error(",", "]", "Identifier", {4, 5}, {0, 1}),
       "Expected `,` or `]` but found `Identifier`",
       {{"`,` or `]` expected", {4, 5}, true}, {"Opened here", {0, 1}, false}}, nullptr, nullptr},
      {"conditional", [] {
         // This call passes two spans and no text, so the token that was found goes into the first
         // slot by hand; the message takes it from there as its argument.
         ParseErrorRecord r = parse_error2(EK::ExpectedConditionalColon, {8, 9}, {2, 3});
         r.texts[0] = std::string_view("}");
         return r;
       }(), "Expected `:` but found `}`",
       {{"`:` expected", {8, 9}, true}, {"Conditional starts here", {2, 3}, false}}, nullptr, nullptr},
      {"nul character", parse_error(EK::InvalidCharacter, {2, 3}, std::string_view("\0", 1)),
       std::string_view("Invalid Character `\0`", 21), {{nullptr, {2, 3}, false}}, nullptr, nullptr},
      {"regexp flag", parse_error(EK::RegExpUnexpectedFlag, {6, 7}, "x"),
       "Unexpected flag x in regular expression literal", {{nullptr, {6, 7}, false}},
       "The allowed flags are `gimsuydv`", nullptr},
      {"jsx gt", parse_error(EK::UnexpectedJsxCharacter, {5, 6}, ">", "gt"),
       "Unexpected token. Did you mean `{'>'}` or `&gt;`?", {{nullptr, {5, 6}, false}}, nullptr, nullptr},
      {"jsx rbrace", parse_error(EK::UnexpectedJsxCharacter, {5, 6}, "}", "rbrace"),
       "Unexpected token. Did you mean `{'}'}` or `&rbrace;`?", {{nullptr, {5, 6}, false}}, nullptr, nullptr},
      {"asi", parse_error(EK::MissingSemicolon, {9, 9}),
       "Expected a semicolon or an implicit semicolon after a statement, but found none",
       {{nullptr, {9, 9}, false}}, "Try inserting a semicolon here", nullptr},
      {"extends after implements", parse_error2(EK::ExtendsAfterImplements, {10, 24}, {25, 34}),
       "'extends' clause must precede 'implements' clause",
       {{"'implements' clause found here", {10, 24}, false}, {"'extends' clause found here", {25, 34}, false}},
       "Move the 'extends' clause before the 'implements' clause", "1173"},
      {"implements twice", parse_error2(EK::ImplementsAlreadySeen, {8, 20}, {21, 33}), "'implements' clause already seen",
       {{nullptr, {8, 20}, false}, {nullptr, {21, 33}, false}}, "Merge the two 'implements' clauses into one by a ','",
       "1175"},
      {"generator word with help", flagged(parse_error(EK::ReservedInGenerator, {3, 8}, "yield"), kParseErrorFlagWrapHelp),
       "Cannot use `yield` as an identifier in a generator context", {{nullptr, {3, 8}, false}},
       "Wrap this in parentheses if you want to use a `yield` expression here", nullptr},
      {"generator word", parse_error(EK::ReservedInGenerator, {3, 8}, "yield"),
       "Cannot use `yield` as an identifier in a generator context", {{nullptr, {3, 8}, false}}, nullptr, nullptr},
      {"export string", parse_error(EK::ExportStringWithoutFrom, {9, 12}, "\"a\"", "b"),
       "A string literal cannot be used as an exported binding without `from`", {{nullptr, {9, 12}, false}},
       "Did you mean `export { \"a\" as b } from 'some-module'`?", nullptr},
      {"illegal newline", [] {
         // The one argument serves twice, at the end of the message and at the start of the first
         // label.
         ParseErrorRecord r = parse_error2(EK::IllegalNewline, {0, 5}, {5, 6});
         r.texts[0] = std::string_view("throw");
         return r;
       }(),
       "Illegal newline after throw", {{"throw starts here", {0, 5}, false}, {"A newline is not expected here", {5, 6}, false}}, nullptr, nullptr},
      {"for in", flagged(parse_error(EK::ForLoopMultipleDeclarations, {5, 15}), kParseErrorFlagForIn),
       "Only a single declaration is allowed in a `for...in` statement", {{nullptr, {5, 15}, false}}, nullptr, nullptr},
      {"for of", parse_error(EK::ForLoopMultipleDeclarations, {5, 15}),
       "Only a single declaration is allowed in a `for...of` statement", {{nullptr, {5, 15}, false}}, nullptr, nullptr},
      {"export using", parse_error(EK::ExportUsing, {0, 6}, "x"), "Using declarations cannot be exported directly.",
       {{nullptr, {0, 6}, false}},
       "Remove the `export` here and add `export { x }` as a separate statement to export the declaration", nullptr},
      {"jsx closing", parse_error(EK::JsxClosingTagMismatch, {9, 10}, "a"), "Expected corresponding JSX closing tag for 'a'.",
       {{"Expected `</a>`", {9, 10}, true}, {"Opened here", {}, false}}, nullptr, nullptr},
      {"default clause twice", parse_error2(EK::DuplicateDefaultClause, {12, 20}, {30, 38}),
       "A 'default' clause cannot appear more than once in a 'switch' statement.",
       {{"First 'default' clause is here.", {12, 20}, false}, {"Another 'default' clause cannot appear here.", {30, 38}, false}},
       nullptr, "1113"},
      {"class name", parse_error(EK::ReservedTypeName, {6, 12}, "Class", "string"), "Class name cannot be 'string'",
       {{nullptr, {6, 12}, false}}, nullptr, "2414"},
      {"enum name", parse_error(EK::ReservedTypeName, {5, 11}, "Enum", "number"), "Enum name cannot be 'number'",
       {{nullptr, {5, 11}, false}}, nullptr, "2431"},
      {"type parameter name", parse_error(EK::ReservedTypeName, {2, 8}, "Type parameter", "string"),
       "Type parameter name cannot be 'string'", {{nullptr, {2, 8}, false}}, nullptr, "2368"},
      {"setter with parameters", flagged(parse_error(EK::SetterParameterCount, {8, 12}), kParseErrorFlagHasParameters),
       "A 'set' accessor must have exactly one parameter.", {{nullptr, {8, 12}, false}},
       "Remove parameters except the first one here", "1049"},
      {"setter without parameters", parse_error(EK::SetterParameterCount, {8, 9}),
       "A 'set' accessor must have exactly one parameter.", {{nullptr, {8, 9}, false}}, "Add a parameter here", "1049"},
      {"function body", parse_error(EK::ExpectedFunctionBody, {14, 15}), "Expected function body",
       {{nullptr, {14, 15}, false}}, "Add a function body (`{}`).", nullptr},
      {"switch clause", parse_error(EK::ExpectedSwitchClause, {12, 13}), "Expected switch clause",
       {{"`case` or `default` clause expected here", {12, 13}, false}},
       "If this is intended to be the condition for the switch statement, add `case` before it.", nullptr},
      {"modifier, none allowed", modifier_with_allowed(EK::ModifierNotAllowed, MK::Static, 0, ModifierSet::none()),
       "'static' modifier cannot be used here.", {{nullptr, {0, 6}, false}}, "No modifiers are allowed here.", nullptr},
      {"modifier, one allowed", modifier_with_allowed(EK::ModifierNotAllowed, MK::Public, 8, ModifierSet::of({MK::Declare})),
       "'public' modifier cannot be used here.", {{nullptr, {8, 14}, false}}, "Only 'declare' modifier is allowed here.",
       nullptr},
      {"modifier, several allowed",
       modifier_with_allowed(EK::ModifierNotAllowed, MK::Readonly, 0, ModifierSet::of({MK::Abstract, MK::Declare})),
       "'readonly' modifier cannot be used here.", {{nullptr, {0, 8}, false}},
       "Allowed modifiers are: declare, abstract", nullptr},
      {"modifier without help", modifier_error(EK::ModifierNotAllowed, MK::Async, 3), "'async' modifier cannot be used here.",
       {{nullptr, {3, 8}, false}}, nullptr, nullptr},
      {"accessor with", [] {
         // The set has two members, yet the help expects the singular form with `static` alone:
         // `accessor` is left out of the list, since the message is already about combining with
         // it.
         ParseErrorRecord r = modifier_with_allowed(EK::AccessorModifierCombination, MK::Readonly, 9,
                                                    ModifierSet::of({MK::Static, MK::Accessor}));
         return r;
       }(),
       "'accessor' modifier cannot be used with 'readonly' modifier.", {{nullptr, {9, 17}, false}},
       "Only 'static' modifier is allowed here.", "1243"},
      {"parameter modifiers in js",
       modifier_with_allowed(EK::ParameterModifierInJavaScript, MK::Private, 12, ModifierSet::none()),
       "Parameter modifiers can only be used in TypeScript files.", {{nullptr, {12, 19}, false}},
       "No modifiers are allowed here.", "8012"},
      {"diff marker, complete", diff_marker_error({0, 7}, &middle, &end), "Encountered diff marker",
       {{kMergeStart, {0, 7}, true}, {kMergeMiddle, middle, false}, {kMergeEnd, end, false}}, kConflictHelp, nullptr},
      {"diff marker, start only", diff_marker_error({0, 7}, nullptr, nullptr), "Encountered diff marker",
       {{kMergeStart, {0, 7}, true}}, kConflictHelp, nullptr},
      {"diff marker, no middle", diff_marker_error({0, 7}, nullptr, &end), "Encountered diff marker",
       {{kMergeStart, {0, 7}, true}, {kMergeEnd, end, false}}, kConflictHelp, nullptr},
      {"ts code", parse_error(EK::UsingInAmbient, {8, 13}), "'using' declarations are not allowed in ambient contexts.",
       {{nullptr, {8, 13}, false}}, nullptr, "1545"},
      {"cover initialized name", parse_error(EK::CoverInitializedName, {1, 6}), "Invalid assignment in object literal",
       {{nullptr, {1, 6}, false}},
       "Did you mean to use a ':'? An '=' can only follow a property name when the containing object literal is part of "
       "a destructuring pattern.",
       nullptr},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rendering gets the record and no source text, so whatever the text needs must already be
    // stored in the record.
    const ParseErrorText t = parse_error_text(c.record);
    EXPECT_EQ(t.message.view(), c.message);
    // Fatal, because the loop indexes both lists by the expected size; a mismatch also ends the
    // test before the rows that follow.
    ASSERT_EQ(t.labels.size(), c.labels.size());
    for (size_t i = 0; i < c.labels.size(); ++i) {
      EXPECT_EQ(t.labels[i].has_text, c.labels[i].text != nullptr);
      if (c.labels[i].text) {
        EXPECT_EQ(t.labels[i].text.view(), c.labels[i].text);
      }
      EXPECT_EQ(t.labels[i].span, c.labels[i].span);
      EXPECT_EQ(t.labels[i].primary, c.labels[i].primary);
    }
    EXPECT_EQ(t.has_help, c.help != nullptr);
    if (c.help) {
      EXPECT_EQ(t.help.view(), c.help);
    }
    if (c.code) {
      ASSERT_NE(t.ts_code, nullptr);
      // Compares the characters; plain equality on two `const char*` would compare addresses.
      EXPECT_STREQ(t.ts_code, c.code);
    } else {
      EXPECT_EQ(t.ts_code, nullptr);
    }
  }
}

TEST(ErrorCatalogue, FixedTextsStayBorrowed) {
  // A message without arguments can point at fixed text, so it is not owned. One with an argument
  // has to be assembled, here from `Invalid Number` and `Invalid BigInt`, and the result then owns
  // its storage.
  const ParseErrorText t = parse_error_text(parse_error(EK::UnexpectedToken, {0, 1}));
  EXPECT_FALSE(t.message.owned);
  EXPECT_EQ(t.message.view(), "Unexpected token");
  const ParseErrorText u = parse_error_text(parse_error(EK::InvalidNumber, {0, 2}, "Invalid BigInt"));
  EXPECT_TRUE(u.message.owned);
  EXPECT_EQ(u.message.view(), "Invalid Number Invalid BigInt");
}

}  // namespace
}  // namespace zeq
