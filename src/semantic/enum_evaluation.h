// The constant values of TypeScript enum members: numbers and strings folded from literals,
// templates, unary and binary operators and references to members of the same or another enum,
// recorded in the scoping tables as each enum body is left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ast/ast.h"
#include "semantic/scoping.h"

namespace zeq {

// A number, a string, or nothing: what the evaluator does not fold.
struct EnumOutcome {
  enum class Kind : uint8_t { None, Number, String };
  Kind kind = Kind::None;
  double number = 0;
  std::string string;

  static EnumOutcome of(double value) { return EnumOutcome{Kind::Number, value, {}}; }
  static EnumOutcome of(std::string value) { return EnumOutcome{Kind::String, 0, std::move(value)}; }
  bool is_number() const { return kind == Kind::Number; }
  bool is_string() const { return kind == Kind::String; }
  bool is_none() const { return kind == Kind::None; }
};

struct EnumContext {
  SymbolId enum_symbol;
  ScopeId body_scope;
};

// Records the body's scope under the enum's symbol (and a const enum among the const enums),
// then the value of every member that has one. The enum's name must have its symbol.
void evaluate_enum(Scoping& s, const TSEnumDeclaration& declaration);

EnumOutcome evaluate_constant(const Scoping& s, Expression e, const EnumContext& context);

// The recorded value of the member `name` of the enum `enum_symbol`, in the first of its bodies
// that declares it.
EnumOutcome member_value(const Scoping& s, SymbolId enum_symbol, const HashedName& name);

// ECMAScript ToNumber of a string.
double string_to_number(std::string_view text);

}  // namespace zeq
