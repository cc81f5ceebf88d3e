// Members of object types and interfaces, and index signatures.
#include "parser/ts/ts.h"

namespace zeq {

TypeMembers parse_type_members(Parser& p) {
  report_unexpected(p);
  return TypeMembers{cur_span(p), ArenaVec<TSTypeElement>{}};
}

bool is_index_signature_start(Parser&) { return false; }

TSIndexSignature* parse_ts_index_signature(Parser& p, uint32_t, const ModifierList&) {
  report_unexpected(p);
  return placeholder_index_signature(p);
}

}  // namespace zeq
