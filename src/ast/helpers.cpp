/*
 * Answers small questions about syntax tree nodes without changing them: what name a key has,
 * whether a body carries a "use strict" directive, what an expression or parameter list looks
 * like. The helpers build on each other: the name functions share the template and regular
 * expression helpers, the directive functions end in one list scan, and the expression tests strip
 * wrappers before looking at a tag. A shape that does not match gives nullopt, nullptr or false,
 * while a tag that a closed set of names cannot have is a fatal fault.
 */
#include "ast/helpers.h"

#include <charconv>
#include <cmath>

namespace zeq {

namespace {

constexpr std::string_view kUseStrict = "use strict";

// The cooked text of a template literal without substitutions.
std::optional<ArenaStr> single_quasi_cooked(const TemplateLiteral& t) {
  if (t.quasis.size() != 1 || !t.expressions.empty()) return std::nullopt;
  // The quasi may itself lack cooked text, so callers have one empty result to test for both
  // cases.
  return t.quasis[0].cooked;
}

CompactStr regexp_text(const RegExpLiteral& r) {
  std::string text;
  // Two slashes and at most eight flag letters make the 10 extra bytes.
  text.reserve(r.pattern.size() + 10);
  text += '/';
  text += r.pattern.view();
  text += '/';
  append_regexp_flags(r.flags, text);
  return CompactStr(text);
}

}  // namespace

// NaN and the infinities go first because `to_chars` would spell them "nan" and "inf", not as
// JavaScript does. Everything else is positional: 1e21 gives "1000000000000000000000" and 1e-7
// gives "0.0000001".
CompactStr format_number_plain(double value) {
  if (std::isnan(value)) return CompactStr("NaN");
  if (std::isinf(value)) return CompactStr(value < 0 ? "-Infinity" : "Infinity");
  // Fixed notation of the shortest round-trip digits: at most 309 integer digits plus a sign,
  // or 324 fraction digits after "0.".
  char buffer[340];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  ZEQ_ASSERT(result.ec == std::errc(), "number text does not fit");
  std::string_view text(buffer, size_t(result.ptr - buffer));
  // JavaScript turns negative zero into "0", so both zeros must name the same key.
  if (text == "-0") text = "0";
  return CompactStr(text);
}

// Keys written differently can give one name: `a` and `"a"` both give "a". An
// `IdentifierReference` key takes the default branch, since its name is that of a variable and not
// of the property.
std::optional<CompactStr> get_static_key_name(PropertyKey key) {
  switch (key.tag) {
    case PropertyKey::IdentifierName: return CompactStr(key.as<IdentifierName>()->name.view());
    case PropertyKey::StringLiteral: return CompactStr(key.as<StringLiteral>()->value.view());
    case PropertyKey::BigIntLiteral: return CompactStr(key.as<BigIntLiteral>()->value.view());
    case PropertyKey::NullLiteral: return CompactStr("null");
    // Uses the value and not the source text, so a key written `0x10` is named "16".
    case PropertyKey::NumericLiteral: return format_number_plain(key.as<NumericLiteral>()->value);
    case PropertyKey::RegExpLiteral: return regexp_text(*key.as<RegExpLiteral>());
    case PropertyKey::TemplateLiteral:
      if (auto cooked = single_quasi_cooked(*key.as<TemplateLiteral>())) return CompactStr(cooked->view());
      return std::nullopt;
    default: return std::nullopt;
  }
}

std::optional<CompactStr> get_property_key_name(PropertyKey key) {
  // With the '#' gone, `#a` and `a` give the same result; a caller that must tell them apart has
  // to check the tag.
  if (key.tag == PropertyKey::PrivateIdentifier) return CompactStr(key.as<PrivateIdentifier>()->name.view());
  return get_static_key_name(key);
}

ArenaStr get_enum_member_name(TSEnumMemberName name) {
  switch (name.tag) {
    case TSEnumMemberName::Identifier: return name.as<IdentifierName>()->name.text;
    case TSEnumMemberName::String:
    case TSEnumMemberName::ComputedString: return name.as<StringLiteral>()->value;
    case TSEnumMemberName::TemplateString:
      if (auto cooked = single_quasi_cooked(*name.as<TemplateLiteral>())) return *cooked;
      fatal("`TSEnumMemberName::TemplateString` should have no substitution and at least one quasi");
  }
  // The switch has no default, so a tag outside the listed ones ends here.
  fatal("enum member name without a node");
}

CompactStr get_numeric_literal_text(const NumericLiteral& literal) {
  // The spelling wins over the value: `0xFF` stays "0xFF" and becomes "255" only when the literal
  // has no raw text.
  if (literal.raw) return CompactStr(literal.raw->view());
  return format_number_plain(literal.value);
}

CompactStr format_regexp_flags(RegExpFlags flags) {
  // Each of the eight flags is visited once, so `n` stays at or below 8.
  char letters[16];
  size_t n = 0;
  for_each_regexp_flag_letter(flags, [&](char c) { letters[n++] = c; });
  return CompactStr(std::string_view(letters, n));
}

void append_regexp_flags(RegExpFlags flags, StringBuilder& out) {
  for_each_regexp_flag_letter(flags, [&](char c) { out.push_byte(c); });
}

void append_regexp_flags(RegExpFlags flags, std::string& out) {
  for_each_regexp_flag_letter(flags, [&](char c) { out.push_back(c); });
}

ArenaStr module_export_name_value(const ModuleExportName& name) {
  // The tag has to be checked first because it says which member of the union may be read.
  switch (name.tag) {
    case ModuleExportName::IdentifierName: return name.identifier_name.name.text;
    case ModuleExportName::IdentifierReference: return name.identifier_reference.name.text;
    case ModuleExportName::StringLiteral: return name.string_literal.value;
  }
  fatal("export name without a member");
}

std::string module_export_name_display(const ModuleExportName& name) {
  std::string text;
  // The quotes keep a string name apart from an identifier with the same letters.
  if (name.tag == ModuleExportName::StringLiteral) {
    text += '"';
    text += name.string_literal.value.view();
    text += '"';
  } else {
    text += module_export_name_value(name).view();
  }
  return text;
}

std::optional<std::pair<ArenaStr, Span>> get_property_name_and_span(ObjectLiteralElement element) {
  if (element.tag != ObjectLiteralElement::Property) return std::nullopt;
  const Property& p = *element.as<Property>();
  // A computed key is refused even when it is a constant such as `["a"]`. Unlike
  // `get_static_key_name`, numbers and templates give nothing here either.
  if (p.shorthand || p.computed) return std::nullopt;
  switch (p.key.tag) {
    case PropertyKey::IdentifierName: return std::pair{p.key.as<IdentifierName>()->name.text, p.key.span()};
    case PropertyKey::IdentifierReference:
      return std::pair{p.key.as<IdentifierReference>()->name.text, p.key.span()};
    case PropertyKey::StringLiteral: return std::pair{p.key.as<StringLiteral>()->value, p.key.span()};
    default: return std::nullopt;
  }
}

bool is_use_strict_directive(const Directive& directive) { return directive.directive.view() == kUseStrict; }

bool has_use_strict_directive(const ArenaVec<Directive>& directives) {
  // The whole list is searched because "use strict" counts after other directives too, as in `"use
  // asm"; "use strict";`.
  for (const Directive& d : directives)
    if (is_use_strict_directive(d)) return true;
  return false;
}

bool has_use_strict_program(const Program& program) { return has_use_strict_directive(program.directives); }

bool has_use_strict_body(const FunctionBody& body) { return has_use_strict_directive(body.directives); }

bool has_use_strict_function(const Function& function) {
  // A function without a body, such as an overload signature, has no directives; the null test
  // must precede the dereference.
  return function.body != nullptr && has_use_strict_body(*function.body);
}

bool has_use_strict_arrow(const ArrowFunctionExpression& arrow) {
  // An arrow whose body is a bare expression cannot hold directives.
  return arrow.body.tag == ConciseBody::FunctionBody && has_use_strict_body(*arrow.body.as<FunctionBody>());
}

bool has_use_strict_ambient_module(const TSAmbientModuleDeclaration& declaration) {
  return declaration.body != nullptr && has_use_strict_directive(declaration.body->directives);
}

bool has_use_strict_namespace(const TSNamespaceDeclaration& declaration) {
  return has_use_strict_namespace_body(declaration.body);
}

bool has_use_strict_namespace_body(TSNamespaceBody body) {
  // Only a block is examined; for another kind of body the answer is false, with no descent into
  // it.
  return body.tag == TSNamespaceBody::TSModuleBlock && has_use_strict_directive(body.as<TSModuleBlock>()->directives);
}

Expression skip_expression_wrappers(Expression e) {
  // Each round removes one layer, in whatever order they nest: `((x as T)!)` loses parentheses,
  // `!`, parentheses and `as` before `x` is returned. The `break` leaves only the switch, so the
  // loop goes on until a tag is no wrapper. A `ChainExpression` is not one and is returned as it
  // is.
  for (;;) {
    switch (e.tag) {
      case Expression::ParenthesizedExpression: e = e.as<ParenthesizedExpression>()->expression; break;
      case Expression::TSAsExpression: e = e.as<TSAsExpression>()->expression; break;
      case Expression::TSSatisfiesExpression: e = e.as<TSSatisfiesExpression>()->expression; break;
      case Expression::TSNonNullExpression: e = e.as<TSNonNullExpression>()->expression; break;
      case Expression::TSInstantiationExpression: e = e.as<TSInstantiationExpression>()->expression; break;
      case Expression::TSTypeAssertion: e = e.as<TSTypeAssertion>()->expression; break;
      default: return e;
    }
  }
}

IdentifierReference* get_identifier_reference(Expression expression) {
  Expression inner = skip_expression_wrappers(expression);
  if (inner.tag != Expression::IdentifierReference) return nullptr;
  return inner.as<IdentifierReference>();
}

// Compares the name only and looks up no scope, so a local variable of that name matches as well.
bool is_identifier_named(Expression expression, std::string_view name) {
  IdentifierReference* id = get_identifier_reference(expression);
  return id != nullptr && id->name.view() == name;
}

// For `(module as any)?.["exports"]` the chain is opened, the bracket form is found, the object is
// stripped to `module` and the string is compared with `property`.
bool is_member_access_of(Expression expression, std::string_view object, std::string_view property) {
  Expression e = skip_expression_wrappers(expression);
  if (e.tag == Expression::ChainExpression) {
    ChainElement element = e.as<ChainExpression>()->expression;
    // Other chain elements, a call for example, are no member access and stop here before the
    // conversion.
    if (element.tag != ChainElement::DotMemberExpression && element.tag != ChainElement::BracketMemberExpression)
      return false;
    e = expression_from_chain_element(element);
  }
  if (e.tag == Expression::DotMemberExpression) {
    const DotMemberExpression& m = *e.as<DotMemberExpression>();
    return is_identifier_named(m.object, object) && m.property.name.view() == property;
  }
  if (e.tag != Expression::BracketMemberExpression) return false;
  const BracketMemberExpression& m = *e.as<BracketMemberExpression>();
  if (!is_identifier_named(m.object, object)) return false;
  // The key is not stripped of wrappers, so `a["b"]` matches but `a[("b")]` does not.
  switch (m.expression.tag) {
    case Expression::StringLiteral: return m.expression.as<StringLiteral>()->value.view() == property;
    case Expression::TemplateLiteral: {
      auto cooked = single_quasi_cooked(*m.expression.as<TemplateLiteral>());
      return cooked && cooked->view() == property;
    }
    case Expression::RegExpLiteral: {
      const RegExpLiteral& r = *m.expression.as<RegExpLiteral>();
      // A regular expression used as a key is converted to its text; that text is rebuilt from
      // pattern and flags only when the source text is absent.
      if (r.raw) return r.raw->view() == property;
      return regexp_text(r) == property;
    }
    default: return false;
  }
}

StringLiteral* get_require_call_argument(const CallExpression& call) {
  // The callee may be wrapped, so `(require)("a")` passes, while the argument must be a bare
  // string literal: a template or a parenthesized string gives nullptr.
  if (!is_identifier_named(call.callee, "require") || call.arguments.size() != 1) return nullptr;
  Argument argument = call.arguments[0];
  if (argument.tag != Argument::StringLiteral) return nullptr;
  return argument.as<StringLiteral>();
}

// A default value is looked through, so `x = 1` gives `x`; object and array patterns give nullptr.
BindingIdentifier* get_binding_identifier(BindingPattern pattern) {
  while (pattern.tag == BindingPattern::AssignmentPattern) pattern = pattern.as<AssignmentPattern>()->left;
  if (pattern.tag != BindingPattern::BindingIdentifier) return nullptr;
  return pattern.as<BindingIdentifier>();
}

// True for `(a, b)` and for an empty list, false for `(a = 1)`, `({a})` and `(...r)`. ECMAScript
// forbids a "use strict" directive in a function whose list is not simple.
bool is_simple_parameter_list(const FormalParameters& params) {
  if (params.rest != nullptr) return false;
  for (const FormalParameter& p : params.parameters)
    if (p.pattern.tag != BindingPattern::BindingIdentifier || p.initializer.is_present()) return false;
  return true;
}

uint32_t count_parameters(const FormalParameters& params) {
  // The rest parameter is stored apart from the list, so `(a, b, ...c)` counts 2 + 1 = 3.
  return params.parameters.size() + (params.rest != nullptr ? 1 : 0);
}

bool has_declarator_initializer(const VariableDeclaration& declaration) {
  for (const VariableDeclarator& d : declaration.declarations)
    if (d.init.is_present()) return true;
  return false;
}

bool is_type_only_default_export(ExportDefaultValue value) {
  switch (value.tag) {
    case ExportDefaultValue::TSInterfaceDeclaration: return true;
    case ExportDefaultValue::ClassDeclaration: {
      const Class& c = *value.as<Class>();
      return c.declare || c.abstract;
    }
    case ExportDefaultValue::FunctionDeclaration: {
      const Function& f = *value.as<Function>();
      // A missing body alone is enough, which covers overload signatures whatever their form.
      return f.body == nullptr || f.form == FunctionForm::TSDeclareFunction ||
             f.form == FunctionForm::TSEmptyBodyFunctionExpression || f.declare;
    }
    default: return false;
  }
}

bool is_transparent_node_kind(NodeKind kind) {
  switch (kind) {
    case NodeKind::ImportDeclaration:
    case NodeKind::ExportedDeclaration:
    case NodeKind::ExportListDeclaration:
    case NodeKind::ExportFromDeclaration:
    case NodeKind::ExportDefaultDeclaration:
    case NodeKind::ExportAllDeclaration:
    case NodeKind::TSExportAssignment:
    case NodeKind::TSNamespaceExportDeclaration: return true;
    // A node kind missing from the list counts as opaque, so a new export form has to be added
    // above to be looked through.
    default: return false;
  }
}

}  // namespace zeq
