/*
 * Turns node kinds and byte enums into text, checks enum bytes, and converts expression slots to
 * and from two narrower slot types. The names and switches are expanded from the .def lists, so
 * they follow the entries there. The conversions rewrite only the tag and pass the node address
 * on, so both slots refer to the same node. Narrowing reports a misfit as nullopt, while widening
 * back treats an unknown tag as fatal.
 */
#include "ast/ast.h"

#include <string>

namespace zeq {

namespace {

// Never returns, which lets enum_text end in this call without a return value.
[[noreturn]] void bad_enum_value(std::string_view fault, uint8_t value) {
  std::string message(fault);
  message += ": ";
  message += std::to_string(unsigned(value));
  fatal(message);
}

constexpr std::array<std::string_view, kNodeKindCount> kNodeKindNames = [] {
  std::array<std::string_view, kNodeKindCount> names{};
#define NODE_BEGIN(Name, kind) names[kind] = #Name;
#include "ast/nodes.def"
  return names;
}();

}  // namespace

std::string_view node_kind_name(NodeKind kind) {
  ZEQ_ASSERT(uint8_t(kind) < kNodeKindCount, "node kind out of range");
  return kNodeKindNames[uint8_t(kind)];
}

// This macro leaves the function and its switch open for the ENUM_VALUE cases, and BYTE_ENUM_END
// closes both. The fault text goes into a local because the end macro receives only the enum's
// name.
#define BYTE_ENUM_BEGIN(Enum, fault)       \
  std::string_view enum_text(Enum value) { \
    constexpr std::string_view fault_name = fault; \
    switch (value) {
#define ENUM_VALUE(Enum, Variant, value, text) \
  case Enum::Variant:                          \
    return text;
#define BYTE_ENUM_END(Enum)                  \
  default:                                   \
    break;                                   \
    }                                        \
    bad_enum_value(fault_name, uint8_t(value)); \
    }
#include "ast/kinds.def"

#define BYTE_ENUM_BEGIN(Enum, fault)            \
  bool is_valid_enum_value(Enum value) {        \
    switch (value) {
#define ENUM_VALUE(Enum, Variant, value, text) \
  case Enum::Variant:                          \
    return true;
#define BYTE_ENUM_END(Enum) \
  default:                  \
    return false;           \
    }                       \
    }
#include "ast/kinds.def"

// Looks at the outer node only: a wrapper such as TSAsExpression is accepted whatever it wraps, so
// a caller that cares must check the inner expression itself. An absent slot, tag 255, gives
// nullopt.
std::optional<SimpleTarget> simple_target_from_expression(Expression expression) {
  switch (expression.tag) {
    case Expression::IdentifierReference: return SimpleTarget(SimpleTarget::IdentifierReference, expression.node);
    case Expression::TSAsExpression: return SimpleTarget(SimpleTarget::TSAsExpression, expression.node);
    case Expression::TSSatisfiesExpression: return SimpleTarget(SimpleTarget::TSSatisfiesExpression, expression.node);
    case Expression::TSNonNullExpression: return SimpleTarget(SimpleTarget::TSNonNullExpression, expression.node);
    case Expression::TSTypeAssertion: return SimpleTarget(SimpleTarget::TSTypeAssertion, expression.node);
    case Expression::BracketMemberExpression:
    case Expression::DotMemberExpression:
    case Expression::PrivateMemberExpression:
      // Member tags have equal numbers in both enums, so 48 stays 48; renumbering them in one enum
      // alone would break this cast.
      return SimpleTarget(SimpleTarget::Tag(uint8_t(expression.tag)), expression.node);
    default: return std::nullopt;
  }
}

Expression expression_from_simple_target(SimpleTarget target) {
  switch (target.tag) {
    case SimpleTarget::IdentifierReference: return Expression(Expression::IdentifierReference, target.node);
    case SimpleTarget::TSAsExpression: return Expression(Expression::TSAsExpression, target.node);
    case SimpleTarget::TSSatisfiesExpression: return Expression(Expression::TSSatisfiesExpression, target.node);
    case SimpleTarget::TSNonNullExpression: return Expression(Expression::TSNonNullExpression, target.node);
    case SimpleTarget::TSTypeAssertion: return Expression(Expression::TSTypeAssertion, target.node);
    case SimpleTarget::BracketMemberExpression:
    case SimpleTarget::DotMemberExpression:
    case SimpleTarget::PrivateMemberExpression:
      return Expression(Expression::Tag(uint8_t(target.tag)), target.node);
  }
  // Reached by an absent target, whose tag 255 matches no case.
  fatal("simple target without a node");
}

std::optional<ChainElement> chain_element_from_expression(Expression expression) {
  switch (expression.tag) {
    case Expression::CallExpression: return ChainElement(ChainElement::CallExpression, expression.node);
    // This node type has tag 1 here but 3 in SimpleTarget, where 1 means TSAsExpression, so a raw
    // tag must not be carried from one to the other.
    case Expression::TSNonNullExpression: return ChainElement(ChainElement::TSNonNullExpression, expression.node);
    case Expression::BracketMemberExpression:
    case Expression::DotMemberExpression:
    case Expression::PrivateMemberExpression:
      return ChainElement(ChainElement::Tag(uint8_t(expression.tag)), expression.node);
    default: return std::nullopt;
  }
}

Expression expression_from_chain_element(ChainElement element) {
  switch (element.tag) {
    case ChainElement::CallExpression: return Expression(Expression::CallExpression, element.node);
    case ChainElement::TSNonNullExpression: return Expression(Expression::TSNonNullExpression, element.node);
    case ChainElement::BracketMemberExpression:
    case ChainElement::DotMemberExpression:
    case ChainElement::PrivateMemberExpression:
      return Expression(Expression::Tag(uint8_t(element.tag)), element.node);
  }
  fatal("chain element without a node");
}

}  // namespace zeq
