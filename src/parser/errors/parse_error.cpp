/*
 * Frees and deep-copies the diagnostic that a parse error record owns through a raw pointer. Plain
 * copies of a record share that pointer, so an independent copy must come from clone_parse_error.
 */
#include "parser/errors/parse_error.h"

#include <memory>
#include <optional>

#include "base/fatal.h"
#include "diagnostics/diagnostic.h"

namespace zeq {

namespace {

DiagnosticText copy_text(const DiagnosticText& t) {
  return t.is_owned() ? DiagnosticText::from_owned(t.view()) : DiagnosticText::from_static(t.view());
}

std::optional<DiagnosticText> copy_text(const std::optional<DiagnosticText>& t) {
  if (!t) return std::nullopt;
  return copy_text(*t);
}

}  // namespace

void release_parse_error(ParseErrorRecord& record) {
  if (record.diagnostic != nullptr) {
    free_diagnostic(ZeqDiagnostic{std::unique_ptr<ZeqDiagnosticInner>(record.diagnostic)});
    // Clearing the pointer makes a second release of the same record do nothing.
    record.diagnostic = nullptr;
  }
}

ParseErrorRecord clone_parse_error(const ParseErrorRecord& record) {
  // This also copies the pointer, so the block below must replace it; otherwise releasing both
  // records would free one diagnostic twice.
  ParseErrorRecord copy = record;
  if (record.diagnostic != nullptr) {
    const ZeqDiagnosticInner& from = *record.diagnostic;
    auto inner = std::make_unique<ZeqDiagnosticInner>();
    inner->message = copy_text(from.message);
    for (const LabeledSpan& l : from.labels) inner->labels.push_back(l);
    inner->help = copy_text(from.help);
    inner->note = copy_text(from.note);
    inner->severity = from.severity;
    inner->code.scope = copy_text(from.code.scope);
    inner->code.number = copy_text(from.code.number);
    inner->url = copy_text(from.url);
    copy.diagnostic = inner.release();
  }
  return copy;
}

}  // namespace zeq
