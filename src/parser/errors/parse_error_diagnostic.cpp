/*
 * Turns error records into diagnostics once the parse is over. A record that already owns a
 * diagnostic hands over its pointer; any other goes through parse_error_text, whose texts then
 * fill a new diagnostic. prebuilt_error works the other way and stores a finished diagnostic in a
 * record as a raw pointer.
 */
#include "parser/errors/parse_error_diagnostic.h"

#include <memory>

#include "base/fatal.h"

namespace zeq {

namespace {

DiagnosticText to_diagnostic_text(ErrorText& text) {
  return text.owned ? DiagnosticText::from_owned(text.filled) : DiagnosticText::from_static(text.fixed);
}

}  // namespace

ZeqDiagnostic error_text_to_diagnostic(ParseErrorText&& text) {
  ZeqDiagnostic d = new_diagnostic(Severity::Error, to_diagnostic_text(text.message));
  for (ErrorLabelText& l : text.labels) {
    LabeledSpan label;
    if (l.has_text) label.label = std::string(l.text.view());
    label.span = l.span;
    label.primary = l.primary;
    d = add_label(std::move(d), std::move(label));
  }
  if (text.has_help) d = set_help_owned(std::move(d), to_diagnostic_text(text.help));
  if (text.ts_code != nullptr) {
    d.inner->code.scope = DiagnosticText::from_static("TS");
    d.inner->code.number = DiagnosticText::from_static(text.ts_code);
  }
  return d;
}

ZeqDiagnostic error_to_diagnostic(ParseErrorRecord& record) {
  if (parse_error_owns_diagnostic(record.kind)) {
    ZEQ_ASSERT(record.diagnostic != nullptr, "prebuilt error record without its diagnostic");
    ZeqDiagnostic d{std::unique_ptr<ZeqDiagnosticInner>(record.diagnostic)};
    // Leaves a single owner. convert_parse_errors clears the list afterwards, and that runs
    // release_parse_error on this same record.
    record.diagnostic = nullptr;
    return d;
  }
  return error_text_to_diagnostic(parse_error_text(record));
}

void convert_parse_errors(ParseErrorList& list, std::vector<ZeqDiagnostic>& out) {
  out.reserve(out.size() + list.size());
  for (ParseErrorRecord& r : list) out.push_back(error_to_diagnostic(r));
  list.clear();
}

ParseErrorRecord prebuilt_error(ZeqDiagnostic diagnostic) {
  ZEQ_ASSERT(diagnostic.inner != nullptr, "prebuilt error from a released diagnostic");
  ParseErrorRecord r;
  r.kind = ParseErrorKind::Prebuilt;
  // Lets span() answer for a prebuilt record too; a diagnostic without labels leaves the default
  // span.
  if (!diagnostic.inner->labels.empty()) r.spans[0] = diagnostic.inner->labels[0].span;
  r.diagnostic = diagnostic.inner.release();
  return r;
}

}  // namespace zeq
