// TypeScript declarations: type aliases, interfaces, enums, namespaces, ambient modules, import-equals.
#include "parser/ts/ts.h"

namespace zeq {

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

Statement parse_ts_import_equals(Parser& p, ValueOrType import_kind, BindingIdentifier* id, uint32_t start) {
  expect(p, K::Eq);
  TSImportEqualsReference reference;
  bool external = false;
  if (at(p, K::Require) && peek(p).kind == K::LParen) {
    uint32_t ref_start = cur_start(p);
    advance_keyword(p);
    expect(p, K::LParen);
    StringLiteral source{};
    if (at(p, K::Str)) {
      source = *parse_string_literal_node(p);
    } else {
      report_unexpected(p);
    }
    expect(p, K::RParen);
    auto* ext = new_node<TSExternalModuleReference>(p, span_from(p, ref_start));
    ext->expression = source;
    reference = TSImportEqualsReference(TSImportEqualsReference::TSExternalModuleReference, ext);
    external = true;
  } else {
    uint32_t ref_start = cur_start(p);
    IdentifierReference* first;
    if (at(p, K::This)) {
      push_error(p, parse_error(ParseErrorKind::ReservedWordIdentifier, cur_span(p), "this"));
      first = new_node<IdentifierReference>(p, cur_span(p));
      first->name = make_name(p, "this");
      bump(p);
    } else {
      IdentifierName name = parse_identifier_name(p);
      first = new_node<IdentifierReference>(p, name.span);
      first->name = name.name;
    }
    reference = TSImportEqualsReference(TSImportEqualsReference::IdentifierReference, first);
    TSEntityName name =
        parse_qualified_name_rest(p, TSEntityName(TSEntityName::IdentifierReference, first), ref_start);
    if (name.tag == TSEntityName::TSQualifiedName)
      reference = TSImportEqualsReference(TSImportEqualsReference::TSQualifiedName, name.as<TSQualifiedName>());
  }
  check_semicolon(p);
  auto* d = new_node<TSImportEqualsDeclaration>(p, span_from(p, start));
  d->import_kind = import_kind;
  if (id) d->id = *id;
  d->module_reference = reference;
  if (!p.is_ts) push_error_kind(p, ParseErrorKind::ImportEqualsInJavaScript, d->span);
  if (import_kind == ValueOrType::Type && !external) push_error_kind(p, ParseErrorKind::ImportTypeAlias, d->span);
  return Statement(Statement::TSImportEqualsDeclaration, d);
}

bool ts_statement_imports_module(Statement) { return false; }

void ts_exported_declaration_names(const Declaration&, std::vector<NameSpan>&, bool*) {}

bool ts_interface_name(void*, NameSpan*) { return false; }

}  // namespace zeq
