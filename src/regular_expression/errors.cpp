/*
 * Turns a pattern error kind and its source span into a finished diagnostic with message, label
 * and help. A table indexed by the kind supplies the message format and the fixed help; base_error
 * fills in the format and labels the span, and each public builder then adds the help. Most kinds
 * go through pattern_error, while three have builders of their own because they need group names,
 * a group count or a second span. Nothing here keeps state between calls.
 */
#include "regular_expression/errors.h"

#include <string>

#include "base/fatal.h"

namespace zeq::regular_expression {

namespace {

// Shared by the lone quantifier and the invalid braced quantifier entries.
constexpr std::string_view kQuantifierHelp =
    "Quantifiers must follow an expression. To match literally, escape it with `\\`";

// Rows are found by position, so they must follow the order of PatternError exactly; the names in
// the row comments are not checked by the compiler. A row too many fails to compile, but a missing
// one shifts the later rows and leaves an empty entry at the end. In a message the first {} takes
// the common prefix and the second the argument. Help texts are not formatted, so braces in them,
// as in `{n,m}`, are literal.
constexpr PatternErrorEntry kEntries[kPatternErrorCount] = {
    /* UnknownFlag */ {"{} Unknown flag: `{}` found", "Valid flags are: d, g, i, m, s, u, v, y"},
    /* EmptyModifiers */ {"{} Empty modifiers", "Use `(?:...)` for non-capturing groups or add modifiers"},
    /* LoneQuantifier */ {"{} Lone quantifier found, expected with `{}`", kQuantifierHelp},
    /* DuplicatedFlag */ {"{} Duplicated flag: `{}` found", "Remove the duplicate flag"},
    /* InvalidModifiers */ {"{} Invalid modifiers", "A modifier cannot be both enabled and disabled"},
    /* UnknownModifiers */ {"{} Unknown modifiers", "Valid modifiers are: i, m, s"},
    /* InvalidClassAtom */
    {"{} Invalid class atom", "This character or escape sequence is not valid inside a character class"},
    /* DuplicatedModifier */ {"{} Duplicated modifier", "Each modifier can only appear once"},
    /* Unterminated */ {"{} Unterminated {}", "Add the missing closing delimiter"},
    /* EmptyGroupSpecifier */
    {"{} Group specifier is empty", "Provide a name for the capturing group: `(?<name>...)`"},
    /* InvalidUnicodeFlags */
    {"{} Invalid unicode flags combination `u` and `v`", "The `v` flag is a superset of `u`. Use only either of them"},
    /* InvalidSurrogatePair */
    {"{} Invalid surrogate pair",
     "A high surrogate (0xD800-0xDBFF) must be followed by a low surrogate (0xDC00-0xDFFF)"},
    /* InvalidClassWithStrings */
    {"{} Invalid character class with strings unicode property",
     "Properties that match string related unicode properties require the `v` flag"},
    /* InvalidNamedReference */ {"{} Invalid named reference", ""},
    /* TooLargeNumberDigits */ {"{} Number is too large in {} digits", "The number exceeds the maximum allowed value"},
    /* InvalidUnicodeProperty */
    {"{} Invalid unicode property {}", "Check the property name spelling or use a valid Unicode property"},
    /* ParseIncomplete */
    {"{} Could not parse the entire pattern", "Check for unbalanced brackets or invalid escape sequences"},
    /* TooManyCapturingGroups */
    {"{} Too many capturing groups", "Use non-capturing groups `(?:...)` to reduce the count"},
    /* InvalidBracedQuantifier */ {"{} Invalid braced quantifier", kQuantifierHelp},
    /* InvalidIndexedReference */ {"{} Invalid indexed reference", ""},
    /* EmptyClassSetExpression */
    {"{} Expected nonempty class set expression", "Add characters or properties to the class set expression"},
    /* InvalidExtendedAtomEscape */
    {"{} Invalid extended atom escape", "Use a valid escape sequence or remove the backslash"},
    /* BracedQuantifierOutOfOrder */
    {"{} Numbers out of order in braced quantifier",
     "In `{n,m}`, the minimum `n` must be less than or equal to the maximum `m`"},
    /* InvalidUnicodeEscape */
    {"{} Invalid unicode escape sequence", "Use `\\uXXXX` or `\\u{XXXXX}` format for unicode escapes"},
    /* DuplicatedCapturingGroupNames */
    {"{} Duplicated capturing group names", "Duplicate names must be in different alternatives"},
    /* CharacterClassRangeInvalidAtom */
    {"{} Character class range with invalid atom",
     "Character class ranges must use single characters, not character classes or escape sequences like `\\d`"},
    /* CharacterRangeOutOfOrder */
    {"{} Character {} range out of order",
     "In a character range `[a-z]`, the first character must have a smaller code point than the second"},
    /* InvalidUnicodePropertyOfStrings */
    {"{} Invalid unicode property `{}`", "Enable `UnicodeSetsMode` to use this property"},
    /* TooLargeNumberInBracedQuantifier */
    {"{} Number is too large in braced quantifier", "Use a smaller number in the quantifier"},
    /* UnexpectedCharacter */
    {"{} Unexpected character inside of {}", "Escape this character with `\\` or remove it"},
    /* UnexpectedAmpersand */
    {"{} Unexpected `&` inside of class intersection",
     "A third `&` is not allowed after `&&`. Did you mean `[a&&[b]]`?"},
    /* InvalidClassOperands */
    {"{} Invalid class operands inside of character class contents",
     "Negated character classes cannot contain string related unicode properties"},
    /* CharacterClassRangeOutOfOrder */
    {"{} Character class range out of order", "If you meant to use set subtraction `--`, enable the `v` flag"},
    /* PropertyNameNotAllowed */
    {"{} Property name `{}` is not allowed here",
     "Negated character classes cannot contain properties that match string related unicode properties"},
    /* InvalidDecimalEscape */
    {"{} Invalid decimal escape", "A back-reference starts with a digit from 1 to 9; `\\0` stands alone for U+0000"},
    /* TooDeepNesting */ {"{} Maximum nesting depth exceeded", "Reduce the nesting of groups and classes"},
};

// Fills at most two {} slots in one pass. "{} Unterminated {}" with "character class" gives the
// prefix followed by " Unterminated character class". A format with one slot ignores `arg`, and
// braces inside `arg` are copied as they are because the output is not scanned again.
std::string format_message(std::string_view format, std::string_view arg) {
  std::string out;
  // Enough for both insertions, so the string does not grow while it is built; the replaced braces
  // make it a slight overestimate.
  out.reserve(format.size() + kPatternErrorPrefix.size() + arg.size());
  int slot = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{' && i + 1 < format.size() && format[i + 1] == '}' && slot < 2) {
      out += slot == 0 ? kPatternErrorPrefix : arg;
      ++slot;
      // Skips the closing brace; the loop's own increment skips the opening one.
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// The part common to all builders, without help. The message is assembled at run time, so it is
// passed as an owned string rather than as a view of a literal.
ZeqDiagnostic base_error(PatternError kind, Span span, std::string_view arg) {
  return set_span_label(new_error_owned(format_message(pattern_error_entry(kind).message, arg)), span);
}

}  // namespace

const PatternErrorEntry& pattern_error_entry(PatternError kind) {
  // Guards the array access below against a value outside the enumeration, such as one made by a
  // cast.
  ZEQ_ASSERT(uint32_t(kind) < kPatternErrorCount, "pattern error kind out of range");
  return kEntries[uint32_t(kind)];
}

// Builds the diagnostic for kinds whose help is fixed. The three kinds refused here have builders
// below; two of them have an empty help in the table, which would otherwise reach the user.
ZeqDiagnostic pattern_error(PatternError kind, Span span, std::string_view arg) {
  ZEQ_ASSERT(kind != PatternError::InvalidNamedReference && kind != PatternError::InvalidIndexedReference &&
                 kind != PatternError::DuplicatedCapturingGroupNames,
             "pattern error with a help of its own built without it");
  // The one kind whose help depends on its argument: for hex digits the limit is the largest code
  // point, so the range can be stated. Other arguments get the general text from the table.
  if (kind == PatternError::TooLargeNumberDigits && arg == "hex") {
    return set_help(base_error(kind, span, arg), "Use a valid code point value (0x0 to 0x10FFFF)");
  }
  return set_help(base_error(kind, span, arg), pattern_error_entry(kind).help);
}

// Lists the names in the order given, without removing duplicates: "a" and "b" give "Valid group
// names are: a, b". An empty list gets a sentence of its own instead of a heading with nothing
// after it.
ZeqDiagnostic invalid_named_reference(Span span, std::span<const std::string_view> group_names) {
  ZeqDiagnostic d = base_error(PatternError::InvalidNamedReference, span, {});
  if (group_names.empty()) return set_help(std::move(d), "There are no named capturing groups defined in this pattern");
  std::string help = "Valid group names are: ";
  for (size_t i = 0; i < group_names.size(); ++i) {
    if (i > 0) help += ", ";
    help += group_names[i];
  }
  // This help is built at run time, so its string is moved into the diagnostic; the literal above
  // needs no owner.
  return set_help_owned(std::move(d), std::move(help));
}

// Zero and one have fixed sentences, the second to keep the singular. A count of 3 gives "This
// pattern only has 3 capturing groups".
ZeqDiagnostic invalid_indexed_reference(Span span, uint32_t group_count) {
  ZeqDiagnostic d = base_error(PatternError::InvalidIndexedReference, span, {});
  if (group_count == 0) return set_help(std::move(d), "There are no capturing groups defined in this pattern");
  if (group_count == 1) return set_help(std::move(d), "This pattern only has 1 capturing group");
  return set_help_owned(std::move(d), "This pattern only has " + std::to_string(group_count) + " capturing groups");
}

// base_error labels only `first`, so both spans are set afterwards to show the two groups
// together. The help is still the fixed one from the table; this kind has its own builder because
// pattern_error takes a single span.
ZeqDiagnostic duplicated_capturing_group_names(Span first, Span second) {
  ZeqDiagnostic d = base_error(PatternError::DuplicatedCapturingGroupNames, first, {});
  d = set_two_span_labels(std::move(d), first, second);
  return set_help(std::move(d), pattern_error_entry(PatternError::DuplicatedCapturingGroupNames).help);
}

}  // namespace zeq::regular_expression
