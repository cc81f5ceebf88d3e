#include "parser/errors/parse_error.h"

#include "base/fatal.h"

namespace zeq {

void release_parse_error(ParseErrorRecord& record) {
  if (record.diagnostic != nullptr) {
    // Owned diagnostics arrive with the diagnostics record; none can be built before that.
    fatal("parse error record owns a diagnostic that cannot be released");
  }
  record.diagnostic = nullptr;
}

ParseErrorRecord clone_parse_error(const ParseErrorRecord& record) {
  ZEQ_ASSERT(record.diagnostic == nullptr, "cloning an owned diagnostic is not supported yet");
  return record;
}

}  // namespace zeq
