/*
 * Serves the TypeScript entry points that the JavaScript grammar calls. Types, type parameter and
 * argument lists, and most declarations report the current token as unexpected and return a
 * placeholder, a bare node or null, so the caller can go on building its own node. Dotted names,
 * `implements` lists and `import x = ...` are read in full, apart from type arguments. Type names
 * and import-equals share parse_qualified_name_rest, which extends a first name they have already
 * wrapped in a node. Errors gather on the parser, and loops test has_fatal so that they end after
 * a fatal one.
 */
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
    // Conditional types are allowed again for the return type alone. The block ends the life of
    // `save` right after the type, so the changed context does not reach the tokens that follow.
    CtxSave save(p);
    p.set_ctx(kCtxNoConditionalTypes, false);
    type = parse_type_or_predicate(p);
  }
  auto* n = new_node<TSTypeAnnotation>(p, span_from(p, start));
  n->type_annotation = type;
  return n;
}

namespace {

// `.b.c` after the first name of a qualified name that starts at `start`.
TSEntityName parse_qualified_name_rest(Parser& p, TSEntityName name, uint32_t start) {
  // Nests to the left: for `a.b.c` the first round makes `a.b` and the second puts that on the
  // left of `c`. With no dot the name comes back unchanged.
  while (at(p, K::Dot) && !has_fatal(p)) {
    bump(p);
    // The end is unknown until the right-hand name is read, so the span starts out empty and is
    // set afterwards.
    auto* q = new_node<TSQualifiedName>(p, Span{start, start});
    q->left = name;
    q->right = parse_identifier_name(p);
    q->span = span_from(p, start);
    name = TSEntityName(TSEntityName::TSQualifiedName, q);
  }
  return name;
}

}  // namespace

TSEntityName parse_type_name(Parser& p) {
  uint32_t start = cur_start(p);
  TSEntityName name;
  // `this` may head a type name and gets its own node kind. Its span is saved first, because
  // advancing makes the next token current.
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

// Reads at least one item, even when no name follows. `A, B<T>` takes two rounds, and the list
// ends at the first item without a comma after it or after a fatal error.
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

Statement parse_ts_import_equals(Parser& p, ValueOrType import_kind, BindingIdentifier* id, uint32_t start) {
  expect(p, K::Eq);
  TSImportEqualsReference reference;
  bool external = false;
  // `require` means an external module only before `(`. `import x = require.y` goes to the other
  // branch and is read as a dotted name.
  if (at(p, K::Require) && peek(p).kind == K::LParen) {
    uint32_t ref_start = cur_start(p);
    advance_keyword(p);
    expect(p, K::LParen);
    StringLiteral source{};
    // With something other than a string, `source` keeps its initial state and the node is still
    // built around it.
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
    // Reported as a reserved word but then used as an ordinary name, so the rest of `import x =
    // this.y` is still read.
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
    // The tag changes only if at least one `.name` followed; otherwise `reference` keeps the plain
    // identifier set above.
    if (name.tag == TSEntityName::TSQualifiedName)
      reference = TSImportEqualsReference(TSImportEqualsReference::TSQualifiedName, name.as<TSQualifiedName>());
  }
  check_semicolon(p);
  auto* d = new_node<TSImportEqualsDeclaration>(p, span_from(p, start));
  d->import_kind = import_kind;
  // `id` may be null, in which case the declaration's own `id` is left as new_node made it.
  if (id) d->id = *id;
  d->module_reference = reference;
  if (!p.is_ts) push_error_kind(p, ParseErrorKind::ImportEqualsInJavaScript, d->span);
  // `import type A = B.C` is an error, while `import type A = require("m")` is allowed. Both
  // checks come last because they report the span of the whole declaration.
  if (import_kind == ValueOrType::Type && !external) push_error_kind(p, ParseErrorKind::ImportTypeAlias, d->span);
  return Statement(Statement::TSImportEqualsDeclaration, d);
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
