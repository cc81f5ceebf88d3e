/*
 * Checks how parser error records become ZeqDiagnostic values with a message, labels, help and
 * display code. The first tests convert hand-built records, singly through error_to_diagnostic or
 * in bulk through convert_parse_errors, and follow who owns a prebuilt diagnostic when a
 * ParseErrorList is cloned, truncated or emptied. The last two feed export statements to a
 * ModuleRecordBuilder and read the diagnostics that finish_module_record returns. Spans are byte
 * offsets, start included and end excluded, and results are read through the inner pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/diagnostic.h"
#include "parser/errors/parse_error.h"
#include "parser/errors/parse_error_diagnostic.h"
#include "parser/module_record.h"

namespace zeq {
namespace {

using EK = ParseErrorKind;

TEST(ErrorToDiagnostic, FullRecord) {
  // The first span belongs to the token that was found and the second to the opener. Label order
  // follows: {6, 7} comes first as the primary label, then {3, 4} as a secondary one.
  ParseErrorRecord r = expected_closing_error(")", "{", {6, 7}, {3, 4});
  ZeqDiagnostic d = error_to_diagnostic(r);
  ASSERT_NE(d.inner, nullptr);
  EXPECT_EQ(d.inner->severity, Severity::Error);
  EXPECT_EQ(d.inner->message.view(), "Expected `)` but found `{`");
  ASSERT_EQ(d.inner->labels.size(), 2u);
  EXPECT_EQ(d.inner->labels[0].label, std::optional<std::string>("`)` expected"));
  EXPECT_EQ(d.inner->labels[0].span, (Span{6, 7}));
  EXPECT_TRUE(d.inner->labels[0].primary);
  EXPECT_EQ(d.inner->labels[1].label, std::optional<std::string>("Opened here"));
  EXPECT_EQ(d.inner->labels[1].span, (Span{3, 4}));
  EXPECT_FALSE(d.inner->labels[1].primary);
  EXPECT_FALSE(d.inner->help.has_value());
  EXPECT_FALSE(display_code(d.inner->code).has_value());
}

TEST(ErrorToDiagnostic, EmptySpanHelpAndCode) {
  // A zero-width span still has to yield a label, because {9, 9} is the spot where the help text
  // says to insert the semicolon.
  ParseErrorRecord asi = parse_error(EK::MissingSemicolon, {9, 9});
  ZeqDiagnostic d = error_to_diagnostic(asi);
  ASSERT_EQ(d.inner->labels.size(), 1u);
  EXPECT_FALSE(d.inner->labels[0].label.has_value());
  EXPECT_EQ(d.inner->labels[0].span, (Span{9, 9}));
  ASSERT_TRUE(d.inner->help.has_value());
  EXPECT_EQ(d.inner->help->view(), "Try inserting a semicolon here");
  // An unowned message shows that this kind uses fixed text without allocating a string for it.
  EXPECT_FALSE(d.inner->message.is_owned());

  // The record has a real span, {0, 3}, yet this kind must produce no label at all.
  ParseErrorRecord binary = parse_error(EK::BinaryFile, {0, 3});
  ZeqDiagnostic b = error_to_diagnostic(binary);
  EXPECT_EQ(b.inner->labels.size(), 0u);
  EXPECT_EQ(display_code(b.inner->code), std::optional<std::string>("TS(1490)"));

  // The two texts fill the message in argument order: "Class" opens it and "string" is the quoted
  // name.
  ParseErrorRecord name = parse_error(EK::ReservedTypeName, {6, 12}, "Class", "string");
  ZeqDiagnostic n = error_to_diagnostic(name);
  EXPECT_EQ(n.inner->message.view(), "Class name cannot be 'string'");
  EXPECT_EQ(display_code(n.inner->code), std::optional<std::string>("TS(2414)"));
}

// Builds a diagnostic with an owned message, one label and a help text, so a transfer or copy that
// loses one of them shows up.
ZeqDiagnostic ready_made() {
  return set_help(set_span_label(new_error_owned("Invalid regular expression: x"), {2, 5}), "a help");
}

TEST(ErrorToDiagnostic, PrebuiltIsHandedOver) {
  ParseErrorList list;
  list.push(parse_error(EK::UnexpectedToken, {0, 1}));
  list.push(prebuilt_error(ready_made()));
  list.push(parse_error(EK::InvalidNumber, {4, 6}, "Invalid BigInt"));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].kind, EK::Prebuilt);
  // No span was passed to prebuilt_error, so {2, 5} comes from the label inside the diagnostic.
  EXPECT_EQ(list[1].span(), (Span{2, 5}));

  // A checkpoint copy owns its own diagnostic.
  ParseErrorList saved = list.clone();
  ASSERT_NE(saved[1].diagnostic, nullptr);
  EXPECT_NE(saved[1].diagnostic, list[1].diagnostic);

  std::vector<ZeqDiagnostic> out;
  // Conversion empties the list and keeps push order, with the prebuilt entry staying between its
  // neighbours.
  convert_parse_errors(list, out);
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].inner->message.view(), "Unexpected token");
  EXPECT_EQ(out[1].inner->message.view(), "Invalid regular expression: x");
  EXPECT_EQ(out[1].inner->help->view(), "a help");
  EXPECT_EQ(out[2].inner->message.view(), "Invalid Number Invalid BigInt");

  // The saved copy is converted after the original gave its diagnostic away, so a shared pointer
  // would fail here.
  std::vector<ZeqDiagnostic> again;
  convert_parse_errors(saved, again);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[1].inner->message.view(), "Invalid regular expression: x");
  ASSERT_EQ(again[1].inner->labels.size(), 1u);
  EXPECT_EQ(again[1].inner->labels[0].span, (Span{2, 5}));
}

TEST(ErrorToDiagnostic, TruncationReleasesOwnedDiagnostics) {
  // Run under the sanitizer build: a leak here fails it.
  ParseErrorList list;
  list.push(parse_error(EK::UnexpectedToken, {0, 1}));
  list.push(prebuilt_error(ready_made()));
  list.push(prebuilt_error(ready_made()));
  // Two prebuilt records are dropped here; the push that follows checks that the shortened list
  // still accepts owned diagnostics.
  list.truncate(1);
  EXPECT_EQ(list.size(), 1u);
  list.push(prebuilt_error(ready_made()));
  // take_last hands ownership to the caller, who must release it. Release also nulls the pointer,
  // so the record no longer refers to freed memory.
  ParseErrorRecord taken = list.take_last();
  release_parse_error(taken);
  EXPECT_EQ(taken.diagnostic, nullptr);
  FatalErrorSlot slot;
  EXPECT_TRUE(slot.empty());
}

TEST(FinishModuleRecord, DiagnosticsOfDuplicateExports) {
  const std::string_view src = "export { a }; export { a };";
  ModuleRecordBuilder b;
  ExportSpecifierNames first{NameSpan{src.substr(9, 1), {9, 10}}, NameSpan{src.substr(9, 1), {9, 10}}, false};
  ExportSpecifierNames second{NameSpan{src.substr(23, 1), {23, 24}}, NameSpan{src.substr(23, 1), {23, 24}}, false};
  record_export_specifiers(b, {0, 13}, nullptr, &first, 1, false);
  record_export_specifiers(b, {14, 27}, nullptr, &second, 1, false);
  FinishedModuleRecord f = finish_module_record(std::move(b), SourceLanguage::JavaScript);
  ASSERT_EQ(f.diagnostics.size(), 1u);
  const ZeqDiagnosticInner& d = *f.diagnostics[0].inner;
  EXPECT_EQ(d.message.view(), "Duplicated export 'a'");
  ASSERT_EQ(d.labels.size(), 2u);
  EXPECT_EQ(d.labels[0].label, std::optional<std::string>("Export has already been declared here"));
  EXPECT_EQ(d.labels[0].span, (Span{9, 10}));
  EXPECT_EQ(d.labels[1].label, std::optional<std::string>("It cannot be redeclared here"));
  EXPECT_EQ(d.labels[1].span, (Span{23, 24}));
  EXPECT_FALSE(display_code(d.code).has_value());

  // A second builder is needed because finishing consumed the first. The same two exports give no
  // diagnostic for TypeScript.
  ModuleRecordBuilder ts;
  record_export_specifiers(ts, {0, 13}, nullptr, &first, 1, false);
  record_export_specifiers(ts, {14, 27}, nullptr, &second, 1, false);
  EXPECT_TRUE(finish_module_record(std::move(ts), SourceLanguage::TypeScript).diagnostics.empty());
}

TEST(FinishModuleRecord, MultipleDefaultsCarryTheirCode) {
  ModuleRecordBuilder b;
  record_export_default(b, {0, 17}, {7, 14}, nullptr);
  record_export_default(b, {18, 35}, {25, 32}, nullptr);
  FinishedModuleRecord f = finish_module_record(std::move(b), SourceLanguage::JavaScript);
  // Two defaults share one diagnostic with a label for both places.
  ASSERT_EQ(f.diagnostics.size(), 1u);
  EXPECT_EQ(f.diagnostics[0].inner->message.view(), "A module cannot have multiple default exports.");
  EXPECT_EQ(f.diagnostics[0].inner->labels.size(), 2u);
  EXPECT_EQ(display_code(f.diagnostics[0].inner->code), std::optional<std::string>("TS(2528)"));
}

}  // namespace
}  // namespace zeq
