#include "parser/ts/ts.h"

namespace zeq {

TSType parse_ts_type(Parser& p) {
  report_unexpected(p);
  return placeholder_ts_type(p);
}

TSTypeAnnotation* parse_type_annotation(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // :
  TSType type = parse_ts_type(p);
  auto* n = new_node<TSTypeAnnotation>(p, span_from(p, start));
  n->type_annotation = type;
  return n;
}

TSType parse_type_or_predicate(Parser& p) { return parse_ts_type(p); }

TSTypeAnnotation* parse_ts_return_type_annotation(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // :
  TSType type;
  {
    CtxSave save(p);
    p.set_ctx(kCtxNoConditionalTypes, false);
    type = parse_type_or_predicate(p);
  }
  auto* n = new_node<TSTypeAnnotation>(p, span_from(p, start));
  n->type_annotation = type;
  return n;
}

TSEntityName parse_type_name(Parser& p) {
  report_unexpected(p);
  return TSEntityName(TSEntityName::ThisExpression, new_node<ThisExpression>(p, Span{0, 0}));
}

bool is_start_of_type(Parser&, bool) { return false; }

TSTypeAssertion* parse_ts_type_assertion(Parser& p) {
  uint32_t start = cur_start(p);
  report_unexpected(p);
  auto* n = new_node<TSTypeAssertion>(p, span_from(p, start));
  n->type_annotation = placeholder_ts_type(p);
  n->expression = placeholder_expression(p);
  return n;
}

void parse_ts_implements_list(Parser& p, ArenaVec<TSClassImplements>&) { report_unexpected(p); }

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

bool is_ts_declaration_start(Parser&) { return false; }

Statement parse_ts_declaration_statement(Parser& p, uint32_t, StatementContext) {
  report_unexpected(p);
  return placeholder_statement(p);
}

Declaration parse_ts_enum(Parser& p, uint32_t, const ModifierList&) {
  report_unexpected(p);
  return placeholder_declaration(p);
}

Declaration parse_ts_declaration(Parser& p, uint32_t, const ModifierList&, ArenaVec<Decorator>) {
  report_unexpected(p);
  return placeholder_declaration(p);
}

TSInterfaceDeclaration* parse_ts_interface(Parser& p, uint32_t start, const ModifierList&) {
  report_unexpected(p);
  auto* n = new_node<TSInterfaceDeclaration>(p, Span{start, start});
  return n;
}

Statement parse_ts_import_equals(Parser& p, uint32_t, BindingIdentifier*, ValueOrType) {
  report_unexpected(p);
  return placeholder_statement(p);
}

bool ts_statement_imports_module(Statement) { return false; }

void ts_exported_declaration_names(const Declaration&, std::vector<NameSpan>&, bool*) {}

bool ts_interface_name(void*, NameSpan*) { return false; }

bool is_index_signature_start(Parser&) { return false; }

TSIndexSignature* parse_ts_index_signature(Parser& p, uint32_t, const ModifierList&) {
  report_unexpected(p);
  return placeholder_index_signature(p);
}

}  // namespace zeq
