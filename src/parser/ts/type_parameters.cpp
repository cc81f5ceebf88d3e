// Type parameter lists and type arguments.
#include "parser/ts/ts.h"

namespace zeq {

TypeParameterList parse_ts_type_parameters(Parser& p, bool) {
  report_unexpected(p);
  return TypeParameterList{nullptr, false};
}

void check_reserved_arrow_type_parameters(Parser&, TSTypeParameterDeclaration*) {}

TSTypeParameterInstantiation* parse_type_arguments(Parser& p) {
  report_unexpected(p);
  return nullptr;
}

TSTypeParameterInstantiation* try_parse_type_arguments_in_expression(Parser&) { return nullptr; }

void check_reserved_type_name(Parser&, const BindingIdentifier&, std::string_view) {}

}  // namespace zeq
