// Nodes a grammar routine returns after a fatal error: span 0..0, empty texts and lists.
#include "parser/js/grammar.h"

namespace zeq {

namespace {
// Start and end are both 0, so a node built on this span covers no source text.
constexpr Span kNone{0, 0};
}

Expression placeholder_expression(Parser& p) {
  return Expression(Expression::NullLiteral, new_node<NullLiteral>(p, kNone));
}

Statement placeholder_statement(Parser& p) {
  return Statement(Statement::DebuggerStatement, new_node<DebuggerStatement>(p, kNone));
}

// An empty `var` list. The kind is written out and the list is tied to the parser's arena, so a
// caller can loop over the declarations and find none.
Declaration placeholder_declaration(Parser& p) {
  auto* d = new_node<VariableDeclaration>(p, kNone);
  d->kind = VariableKind::Var;
  d->declarations = ArenaVec<VariableDeclarator>(p.arena);
  return Declaration(Declaration::VariableDeclaration, d);
}

SimpleTarget placeholder_simple_target(Parser& p) {
  return SimpleTarget(SimpleTarget::IdentifierReference, new_node<IdentifierReference>(p, kNone));
}

ClassElement placeholder_class_element(Parser& p) {
  auto* b = new_node<StaticBlock>(p, kNone);
  b->body = ArenaVec<Statement>(p.arena);
  return ClassElement(ClassElement::StaticBlock, b);
}

// The parameter list is a node of its own and is attached even though it is empty, so code that
// follows `params` finds a node there. The body is not set here.
Function* placeholder_function(Parser& p) {
  auto* params = new_node<FormalParameters>(p, kNone);
  params->kind = ParameterListKind::FunctionParameters;
  params->parameters = ArenaVec<FormalParameter>(p.arena);
  auto* f = new_node<Function>(p, kNone);
  f->params = params;
  f->form = FunctionForm::FunctionDeclaration;
  return f;
}

// Built by value, so the parser argument is unused and the node id is set by hand to index 0.
// `key.tag` says which member of the key holds the name, so the two are written together.
ImportAttribute placeholder_import_attribute(Parser&) {
  ImportAttribute a = blank_value<ImportAttribute>();
  a.node_id = NodeId::from_index(0);
  a.key.tag = AttributeKey::IdentifierName;
  a.key.identifier_name = IdentifierName{};
  a.value = StringLiteral{};
  return a;
}

ModuleExportName placeholder_module_export_name(Parser&) {
  ModuleExportName n = blank_value<ModuleExportName>();
  n.tag = ModuleExportName::IdentifierName;
  n.identifier_name = IdentifierName{};
  return n;
}

TSType placeholder_ts_type(Parser& p) { return TSType(TSType::TSAnyKeyword, new_node<TSAnyKeyword>(p, kNone)); }

// Stands for a signature whose parameter and value are both typed `any`. The two annotations are
// separate nodes, while the parameter is a part of the signature itself.
TSIndexSignature* placeholder_index_signature(Parser& p) {
  auto* s = new_node<TSIndexSignature>(p, kNone);
  auto* any = new_node<TSTypeAnnotation>(p, kNone);
  any->type_annotation = placeholder_ts_type(p);
  s->type_annotation = any;
  auto* param_type = new_node<TSTypeAnnotation>(p, kNone);
  param_type->type_annotation = placeholder_ts_type(p);
  s->parameter.type_annotation = param_type;
  return s;
}

JSXAttributeValue placeholder_jsx_attribute_value(Parser& p) {
  return JSXAttributeValue(JSXAttributeValue::StringLiteral, new_node<StringLiteral>(p, kNone));
}

// The opening element is built first, with `this` as its name because that needs no text. No
// closing element is set.
JSXElement* placeholder_jsx_element(Parser& p) {
  auto* opening = new_node<JSXOpeningElement>(p, kNone);
  opening->name = JSXElementName(JSXElementName::ThisExpression, new_node<ThisExpression>(p, kNone));
  opening->attributes = ArenaVec<JSXAttributeOrSpread>(p.arena);
  auto* e = new_node<JSXElement>(p, kNone);
  e->opening_element = opening;
  e->children = ArenaVec<JSXChild>(p.arena);
  return e;
}

JSXMemberExpression* placeholder_jsx_member_expression(Parser& p) {
  auto* m = new_node<JSXMemberExpression>(p, kNone);
  m->object = JSXMemberBase(JSXMemberBase::ThisExpression, new_node<ThisExpression>(p, kNone));
  return m;
}

}  // namespace zeq
