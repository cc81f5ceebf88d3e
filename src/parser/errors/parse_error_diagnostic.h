// Turning error records (and the module record's texts) into diagnostics at the end of a parse.
#pragma once

#include <vector>

#include "diagnostics/diagnostic.h"
#include "parser/errors/parse_error.h"
#include "parser/errors/parse_error_text.h"

namespace zeq {

// The diagnostic for one record. A record of kind 231 hands over its diagnostic (the record is
// left plain); every other record is left as it was.
ZeqDiagnostic error_to_diagnostic(ParseErrorRecord& record);

// The diagnostic for a set of texts laid out by the catalogue; severity Error.
ZeqDiagnostic error_text_to_diagnostic(ParseErrorText&& text);

// Appends one diagnostic per record, in order, and leaves the list empty.
void convert_parse_errors(ParseErrorList& list, std::vector<ZeqDiagnostic>& out);

// A record of kind 231 that owns `diagnostic`.
ParseErrorRecord prebuilt_error(ZeqDiagnostic diagnostic);

}  // namespace zeq
