// Questions several stages ask of the syntax tree: static names of keys, "use strict"
// directives, the shapes of expressions seen through parentheses and TypeScript wrappers, and
// `require("...")` calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "allocator/arena_str.h"
#include "ast/ast.h"
#include "str/compact_str.h"

namespace zeq {

// ---- names

// The name a key has without evaluating anything: an identifier key's name, a string's value,
// a BigInt's digits, "null", a number's shortest round-trip text in plain positional form, a
// regular expression as "/pattern/flags", a template without substitutions' cooked text. None for
// computed expressions, templates with substitutions and private names.
std::optional<CompactStr> get_static_key_name(PropertyKey key);
// The same, but a private name gives its name without '#'.
std::optional<CompactStr> get_property_key_name(PropertyKey key);

// The name of an enum member; a template with substitutions, with other than one quasi or
// without cooked text is a fatal fault.
ArenaStr get_enum_member_name(TSEnumMemberName name);

// The literal's source text, or its value as a decimal number when it has none.
CompactStr get_numeric_literal_text(const NumericLiteral& literal);

// A double as the shortest decimal text that reads back as the same value, without exponent.
CompactStr format_number_plain(double value);

// The set flags in the order d, g, i, m, s, u, v, y.
CompactStr format_regexp_flags(RegExpFlags flags);
template <typename F>
inline void for_each_regexp_flag_letter(RegExpFlags flags, F&& f) {
  constexpr std::pair<uint8_t, char> kOrder[] = {{RegExpFlags::D, 'd'}, {RegExpFlags::G, 'g'}, {RegExpFlags::I, 'i'},
                                                 {RegExpFlags::M, 'm'}, {RegExpFlags::S, 's'}, {RegExpFlags::U, 'u'},
                                                 {RegExpFlags::V, 'v'}, {RegExpFlags::Y, 'y'}};
  for (auto [bit, letter] : kOrder)
    if (flags.contains(bit)) f(letter);
}
void append_regexp_flags(RegExpFlags flags, StringBuilder& out);
void append_regexp_flags(RegExpFlags flags, std::string& out);

// An export name's name, or a string name's value.
ArenaStr module_export_name_value(const ModuleExportName& name);
// How an export name displays: the name, or a string name in double quotes.
std::string module_export_name_display(const ModuleExportName& name);

// For a plain property (neither shorthand nor computed) keyed by an identifier or a string: the
// name and the key's span.
std::optional<std::pair<ArenaStr, Span>> get_property_name_and_span(ObjectLiteralElement element);

// ---- "use strict" on the raw directive text (escapes are not processed)

bool is_use_strict_directive(const Directive& directive);
bool has_use_strict_directive(const ArenaVec<Directive>& directives);
bool has_use_strict_program(const Program& program);
bool has_use_strict_body(const FunctionBody& body);
bool has_use_strict_function(const Function& function);
bool has_use_strict_arrow(const ArrowFunctionExpression& arrow);
bool has_use_strict_ambient_module(const TSAmbientModuleDeclaration& declaration);
bool has_use_strict_namespace(const TSNamespaceDeclaration& declaration);
bool has_use_strict_namespace_body(TSNamespaceBody body);

// ---- expression shapes

// The expression inside parentheses, `as`, `satisfies`, `!`, instantiation expressions and
// `<T>e` type assertions, however deeply nested.
Expression skip_expression_wrappers(Expression expression);

IdentifierReference* get_identifier_reference(Expression expression);
bool is_identifier_named(Expression expression, std::string_view name);
// `object.property` or `object["property"]` (also as the element of one optional chain).
bool is_member_access_of(Expression expression, std::string_view object, std::string_view property);
// The string of `require("...")`: a callee named `require` and exactly one string argument.
StringLiteral* get_require_call_argument(const CallExpression& call);

// ---- patterns, parameters, declarations

BindingIdentifier* get_binding_identifier(BindingPattern pattern);
bool is_simple_parameter_list(const FormalParameters& params);
uint32_t count_parameters(const FormalParameters& params);
bool has_declarator_initializer(const VariableDeclaration& declaration);
bool is_type_only_default_export(ExportDefaultValue value);

// Import and export declarations, `export =` and `export as namespace`: ancestor searches of
// semantic analysis look through them.
bool is_transparent_node_kind(NodeKind kind);

}  // namespace zeq
