// TypeScript types and type annotations.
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

TSEntityName parse_qualified_name_rest(Parser& p, TSEntityName name, uint32_t start) {
  while (at(p, K::Dot) && !has_fatal(p)) {
    bump(p);
    auto* q = new_node<TSQualifiedName>(p, Span{start, start});
    q->left = name;
    q->right = parse_identifier_name(p);
    q->span = span_from(p, start);
    name = TSEntityName(TSEntityName::TSQualifiedName, q);
  }
  return name;
}

TSEntityName parse_type_name(Parser& p) {
  uint32_t start = cur_start(p);
  TSEntityName name;
  if (at(p, K::This)) {
    Span span = cur_span(p);
    advance_keyword(p);
    name = TSEntityName(TSEntityName::ThisExpression, new_node<ThisExpression>(p, span));
  } else {
    IdentifierName id = parse_identifier_name(p);
    auto* ref = new_node<IdentifierReference>(p, id.span);
    ref->name = id.name;
    name = TSEntityName(TSEntityName::IdentifierReference, ref);
  }
  return parse_qualified_name_rest(p, name, start);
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

void parse_ts_implements_list(Parser& p, ArenaVec<TSClassImplements>& list) {
  for (;;) {
    uint32_t start = cur_start(p);
    TSClassImplements item{};
    item.expression = parse_type_name(p);
    item.type_arguments = at(p, K::LAngle) ? parse_type_arguments(p) : nullptr;
    init_node(item, span_from(p, start));
    list.push(item);
    if (has_fatal(p) || !eat(p, K::Comma)) break;
  }
}

}  // namespace zeq
