// A compact text form of TypeScript types, members and type parameter lists for the type
// grammar's table tests, and helpers that parse a type in a declaration's annotation.
#pragma once

#include <string>
#include <string_view>

#include "tree_dump.h"

namespace zeq::test {

std::string dump_ts_type(const TSType& t);
std::string dump_type_parameters(const TSTypeParameterDeclaration* d);
std::string dump_type_arguments(const TSTypeParameterInstantiation* a);
std::string dump_type_element(const TSTypeElement& m);
// An expression with the type arguments of calls, tagged templates and instantiation
// expressions shown (`call f<T>(x)`, `inst(f<T>)`); operators as in dump_expression.
std::string dump_ts_expression(const Expression& e);

// Every error of the parse as describe_error gives it, joined by " | ".
std::string all_errors(const Parsed& p);

SourceType ts_source(FileExtension ext = FileExtension::Ts);

// Parses `let x: <type>;` as TypeScript; the dump of the annotation's type (empty when the
// parse did not get that far) and every error.
struct ParsedType {
  Parsed parsed;
  std::string type;
};
void parse_type_into(ParsedType& out, std::string_view type_text, std::string& source_buffer);

// The type annotation of the first declarator of the first statement, if there is one.
const TSTypeAnnotation* first_declarator_annotation(const Program& program);

}  // namespace zeq::test
