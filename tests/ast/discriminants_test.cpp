// The fixed tags, kinds and operator values of the tree, checked at compile time, plus the
// numbering of child fields that the walker's ancestry tags follow.
#include <gtest/gtest.h>

#include "ast/ast.h"

namespace zeq {
namespace {

// ---- Expression and its sub-enums
static_assert(Expression::BooleanLiteral == 0 && Expression::NullLiteral == 1 && Expression::NumericLiteral == 2);
// These numbers are pinned one by one because other slot types repeat them: a changed Expression
// tag also changes the meaning of that value in Argument, PropertyKey, ForInit and the other types
// that widen from Expression.
static_assert(Expression::BigIntLiteral == 3 && Expression::RegExpLiteral == 4 && Expression::StringLiteral == 5);
static_assert(Expression::TemplateLiteral == 6 && Expression::IdentifierReference == 7 && Expression::Super == 8);
static_assert(Expression::ArrayExpression == 9 && Expression::ArrowFunctionExpression == 10);
static_assert(Expression::AssignmentExpression == 11 && Expression::AwaitExpression == 12);
static_assert(Expression::BinaryExpression == 13 && Expression::CallExpression == 14);
static_assert(Expression::ChainExpression == 15 && Expression::ClassExpression == 16);
static_assert(Expression::ConditionalExpression == 17 && Expression::FunctionExpression == 18);
static_assert(Expression::ImportExpression == 19 && Expression::LogicalExpression == 20);
static_assert(Expression::NewExpression == 21 && Expression::ObjectExpression == 22);
static_assert(Expression::ParenthesizedExpression == 23 && Expression::SequenceExpression == 24);
static_assert(Expression::TaggedTemplateExpression == 25 && Expression::ThisExpression == 26);
static_assert(Expression::UnaryExpression == 27 && Expression::UpdateExpression == 28);
static_assert(Expression::YieldExpression == 29 && Expression::PrivateBrandCheckExpression == 30);
static_assert(Expression::ImportMeta == 31 && Expression::NewTarget == 32 && Expression::JSXElement == 33);
static_assert(Expression::JSXFragment == 34 && Expression::TSAsExpression == 35);
static_assert(Expression::TSSatisfiesExpression == 36 && Expression::TSTypeAssertion == 37);
static_assert(Expression::TSNonNullExpression == 38 && Expression::TSInstantiationExpression == 39);
// The three member expressions sit apart at 48 to 50, and no assertion here places anything at 41
// to 47. MemberExpression, ChainElement, SimpleTarget and AssignmentTarget use the same three
// numbers, so a member tag keeps its value when it moves between these types.
static_assert(Expression::V8RuntimeCallExpression == 40 && Expression::BracketMemberExpression == 48);
static_assert(Expression::DotMemberExpression == 49 && Expression::PrivateMemberExpression == 50);
static_assert(MemberExpression::BracketMemberExpression == 48 && MemberExpression::PrivateMemberExpression == 50);

// Additions to the Expression tags start at 64, clear of the highest expression tag checked, 50.
// The value 64 therefore has no meaning by itself: it is a spread element in an Argument, an
// identifier name in a PropertyKey and a function body in a ConciseBody. Code must know the slot
// type before it reads the tag.
static_assert(Argument::SpreadElement == 64 && Argument::CallExpression == 14);
static_assert(ArrayLiteralElement::SpreadElement == 64 && ArrayLiteralElement::Elision == 65);
static_assert(PropertyKey::IdentifierName == 64 && PropertyKey::PrivateIdentifier == 65 && PropertyKey::StringLiteral == 5);
static_assert(ConciseBody::FunctionBody == 64 && ConciseBody::ObjectExpression == 22);
// Calls and non-null expressions are renumbered here, from 14 and 38 in Expression to 0 and 1,
// while the member tags stay at 48 to 50. A chain element's tag can't be read as an Expression
// tag: 0 would mean BooleanLiteral.
static_assert(ChainElement::CallExpression == 0 && ChainElement::TSNonNullExpression == 1);
static_assert(ChainElement::BracketMemberExpression == 48 && ChainElement::DotMemberExpression == 49 &&
              ChainElement::PrivateMemberExpression == 50);
static_assert(ObjectLiteralElement::Property == 0 && ObjectLiteralElement::SpreadElement == 1);

// ---- statements
static_assert(Statement::BlockStatement == 0 && Statement::BreakStatement == 1 && Statement::ContinueStatement == 2);
static_assert(Statement::DebuggerStatement == 3 && Statement::DoWhileStatement == 4 && Statement::EmptyStatement == 5);
static_assert(Statement::ExpressionStatement == 6 && Statement::ForInStatement == 7 && Statement::ForOfStatement == 8);
static_assert(Statement::ForStatement == 9 && Statement::IfStatement == 10 && Statement::LabeledStatement == 11);
static_assert(Statement::ReturnStatement == 12 && Statement::SwitchStatement == 13 && Statement::ThrowStatement == 14);
static_assert(Statement::TryStatement == 15 && Statement::WhileStatement == 16 && Statement::WithStatement == 17);
// Statement is made of three ranges: plain statements from 0, declarations from 32 and module
// declarations from 64. The last two repeat the numbers of Declaration and ModuleDeclaration
// exactly, which is what lets both widen to Statement without a change of tag.
static_assert(Statement::VariableDeclaration == 32 && Statement::FunctionDeclaration == 33 &&
              Statement::ClassDeclaration == 34 && Statement::TSImportEqualsDeclaration == 41);
static_assert(Statement::ImportDeclaration == 64 && Statement::TSNamespaceExportDeclaration == 71);
static_assert(Declaration::VariableDeclaration == 32 && Declaration::FunctionDeclaration == 33);
static_assert(Declaration::ClassDeclaration == 34 && Declaration::TSTypeAliasDeclaration == 35);
static_assert(Declaration::TSInterfaceDeclaration == 36 && Declaration::TSEnumDeclaration == 37);
static_assert(Declaration::TSAmbientModuleDeclaration == 38 && Declaration::TSNamespaceDeclaration == 39);
static_assert(Declaration::TSGlobalAugmentation == 40 && Declaration::TSImportEqualsDeclaration == 41);
static_assert(ModuleDeclaration::ImportDeclaration == 64 && ModuleDeclaration::ExportAllDeclaration == 65);
static_assert(ModuleDeclaration::ExportDefaultDeclaration == 66 && ModuleDeclaration::ExportedDeclaration == 67);
static_assert(ModuleDeclaration::ExportListDeclaration == 68 && ModuleDeclaration::ExportFromDeclaration == 69);
static_assert(ModuleDeclaration::TSExportAssignment == 70 && ModuleDeclaration::TSNamespaceExportDeclaration == 71);
// ForInit takes over the Expression tags, where 32 already means NewTarget, so a variable
// declaration can't keep its Declaration value of 32 and gets 64. For the same reason Declaration
// must not widen to ForInit, as asserted further down.
static_assert(ForInit::VariableDeclaration == 64 && ForInit::IdentifierReference == 7);
// This slot builds on AssignmentTarget instead of Expression, so an identifier is 0 here and 7 in
// ForInit. The declaration goes to 16, between the pattern tags 8 and 9 and the member tags from
// 48.
static_assert(ForInOfLeft::VariableDeclaration == 16 && ForInOfLeft::IdentifierReference == 0);
static_assert(ClassElement::StaticBlock == 0 && ClassElement::MethodDefinition == 1 &&
              ClassElement::PropertyDefinition == 2 && ClassElement::AccessorProperty == 3 &&
              ClassElement::TSIndexSignature == 4);

// ---- patterns and targets
static_assert(BindingPattern::BindingIdentifier == 0 && BindingPattern::ObjectPattern == 1 &&
              BindingPattern::ArrayPattern == 2 && BindingPattern::AssignmentPattern == 3);
// A compact numbering of its own for everything but member expressions: an identifier is 0 here
// but 7 in Expression, and TSNonNullExpression is 3 here but 38 there. Passing between the two
// types takes the remapping functions tested at the end of the namespace, not a plain copy of the
// tag.
static_assert(SimpleTarget::IdentifierReference == 0 && SimpleTarget::TSAsExpression == 1 &&
              SimpleTarget::TSSatisfiesExpression == 2 && SimpleTarget::TSNonNullExpression == 3 &&
              SimpleTarget::TSTypeAssertion == 4 && SimpleTarget::BracketMemberExpression == 48 &&
              SimpleTarget::PrivateMemberExpression == 50);
// The two patterns are placed at 8 and 9, above the SimpleTarget tags 0 to 4 and below the member
// tags, so that each simple target is also an assignment target with the same number.
static_assert(AssignmentTarget::ArrayAssignmentPattern == 8 && AssignmentTarget::ObjectAssignmentPattern == 9 &&
              AssignmentTarget::TSTypeAssertion == 4);
static_assert(AssignmentElement::AssignmentTargetWithInitializer == 16 && AssignmentElement::ObjectAssignmentPattern == 9);
static_assert(AssignmentProperty::ShorthandAssignmentProperty == 0 && AssignmentProperty::KeyedAssignmentProperty == 1);

// ---- modules and JSX
static_assert(ImportClauseItem::ImportSpecifier == 0 && ImportClauseItem::ImportDefaultSpecifier == 1 &&
              ImportClauseItem::ImportNamespaceSpecifier == 2);
static_assert(ModuleExportName::IdentifierName == 0 && ModuleExportName::IdentifierReference == 1 &&
              ModuleExportName::StringLiteral == 2);
static_assert(AttributeKey::IdentifierName == 0 && AttributeKey::StringLiteral == 1);
// The declarations need new numbers from 64 up because the Expression tags are kept: 33 and 34,
// their values in Declaration, already stand for JSXElement and JSXFragment. The tag for a
// parenthesized expression stays 23.
static_assert(ExportDefaultValue::FunctionDeclaration == 64 && ExportDefaultValue::ClassDeclaration == 65 &&
              ExportDefaultValue::TSInterfaceDeclaration == 66 && ExportDefaultValue::ParenthesizedExpression == 23);
static_assert(JSXElementName::JSXIdentifier == 0 && JSXElementName::IdentifierReference == 1 &&
              JSXElementName::JSXNamespacedName == 2 && JSXElementName::JSXMemberExpression == 3 &&
              JSXElementName::ThisExpression == 4);
// JSXMemberBase and JSXElementName number the same nodes differently. IdentifierReference is 0
// here and 1 there, ThisExpression is 2 here and 4 there, so a tag must not be carried from one to
// the other.
static_assert(JSXMemberBase::IdentifierReference == 0 && JSXMemberBase::JSXMemberExpression == 1 &&
              JSXMemberBase::ThisExpression == 2);
static_assert(JSXAttributeOrSpread::JSXAttribute == 0 && JSXAttributeOrSpread::JSXSpreadAttribute == 1);
static_assert(JSXAttributeName::JSXIdentifier == 0 && JSXAttributeName::JSXNamespacedName == 1);
static_assert(JSXAttributeValue::StringLiteral == 0 && JSXAttributeValue::JSXExpressionContainer == 1 &&
              JSXAttributeValue::JSXElement == 2 && JSXAttributeValue::JSXFragment == 3);
static_assert(JSXChild::JSXText == 0 && JSXChild::JSXElement == 1 && JSXChild::JSXFragment == 2 &&
              JSXChild::JSXExpressionContainer == 3 && JSXChild::JSXSpreadChild == 4);
static_assert(JSXContainedExpression::JSXEmptyExpression == 64 && JSXContainedExpression::CallExpression == 14);

// ---- TypeScript
static_assert(TSType::TSAnyKeyword == 0 && TSType::TSBigIntKeyword == 1 && TSType::TSBooleanKeyword == 2);
static_assert(TSType::TSIntrinsicKeyword == 3 && TSType::TSNeverKeyword == 4 && TSType::TSNullKeyword == 5);
static_assert(TSType::TSNumberKeyword == 6 && TSType::TSObjectKeyword == 7 && TSType::TSStringKeyword == 8);
static_assert(TSType::TSSymbolKeyword == 9 && TSType::TSThisType == 10 && TSType::TSUndefinedKeyword == 11);
static_assert(TSType::TSUnknownKeyword == 12 && TSType::TSVoidKeyword == 13 && TSType::TSArrayType == 14);
static_assert(TSType::TSConditionalType == 15 && TSType::TSConstructorType == 16 && TSType::TSFunctionType == 17);
static_assert(TSType::TSImportType == 18 && TSType::TSIndexedAccessType == 19 && TSType::TSInferType == 20);
static_assert(TSType::TSIntersectionType == 21 && TSType::TSLiteralType == 22 && TSType::TSMappedType == 23);
// No assertion covers 25; the checks go from 24 straight to 26. The tags after it must not be
// closed up, since TSTupleType is expected at 27 both here and in TSTupleEntry.
static_assert(TSType::TSNamedTupleMember == 24 && TSType::TSTemplateLiteralType == 26 && TSType::TSTupleType == 27);
static_assert(TSType::TSTypeLiteral == 28 && TSType::TSTypeOperator == 29 && TSType::TSTypePredicate == 30);
static_assert(TSType::TSTypeQuery == 31 && TSType::TSTypeReference == 32 && TSType::TSUnionType == 33);
static_assert(TSType::TSParenthesizedType == 34 && TSType::TSNullableType == 35 && TSType::TSNonNullableType == 36);
static_assert(TSType::TSQuestionType == 37);
static_assert(TSTupleEntry::TSOptionalType == 64 && TSTupleEntry::TSRestType == 65 && TSTupleEntry::TSTupleType == 27);
// Literals have their own order here: numeric is 1 and big integer 2, against 2 and 3 in
// Expression. Only BooleanLiteral has the same value in both, so the two sets of tags are not
// interchangeable.
static_assert(TSLiteralTypeValue::BooleanLiteral == 0 && TSLiteralTypeValue::NumericLiteral == 1 &&
              TSLiteralTypeValue::BigIntLiteral == 2 && TSLiteralTypeValue::StringLiteral == 3 &&
              TSLiteralTypeValue::TemplateLiteral == 4 && TSLiteralTypeValue::UnaryExpression == 5);
static_assert(TSEntityName::IdentifierReference == 0 && TSEntityName::TSQualifiedName == 1 &&
              TSEntityName::ThisExpression == 2);
// The first new operand takes 3, directly after the TSEntityName tags 0 to 2, which this slot
// repeats. A further entity name would therefore collide with TSImportType unless that tag moved
// as well.
static_assert(TSTypeQueryOperand::ThisExpression == 2 && TSTypeQueryOperand::TSImportType == 3);
static_assert(TSImportQualifier::IdentifierName == 0 && TSImportQualifier::TSImportQualifiedName == 1);
// Although it accepts the same two name forms as TSEntityName, this slot puts the external module
// reference first. IdentifierReference and TSQualifiedName are thus 1 and 2 here, one higher than
// 0 and 1 in TSEntityName.
static_assert(TSImportEqualsReference::TSExternalModuleReference == 0 &&
              TSImportEqualsReference::IdentifierReference == 1 && TSImportEqualsReference::TSQualifiedName == 2);
static_assert(TSTypePredicateSubject::Identifier == 0 && TSTypePredicateSubject::This == 1);
static_assert(TSNamespaceBody::TSNamespaceDeclaration == 0 && TSNamespaceBody::TSModuleBlock == 1);
static_assert(TSEnumMemberName::Identifier == 0 && TSEnumMemberName::String == 1 &&
              TSEnumMemberName::ComputedString == 2 && TSEnumMemberName::TemplateString == 3);
static_assert(TSTypeElement::TSIndexSignature == 0 && TSTypeElement::TSPropertySignature == 1 &&
              TSTypeElement::TSCallSignatureDeclaration == 2 && TSTypeElement::TSConstructSignatureDeclaration == 3 &&
              TSTypeElement::TSMethodSignature == 4);

// ---- widening repeats the narrower tags; the explicit remappings do not widen
static_assert(slot_widens<Expression, Argument>() && slot_widens<Expression, ArrayLiteralElement>());
static_assert(slot_widens<Expression, PropertyKey>() && slot_widens<Expression, ConciseBody>());
static_assert(slot_widens<Expression, ForInit>() && slot_widens<Expression, ExportDefaultValue>());
static_assert(slot_widens<Expression, JSXContainedExpression>() && slot_widens<MemberExpression, Expression>());
static_assert(slot_widens<Declaration, Statement>() && slot_widens<ModuleDeclaration, Statement>());
// Widening can be chained: SimpleTarget to AssignmentTarget to AssignmentElement.
// IdentifierReference is 0 at the start and must still be 0 at the end, which holds only while
// each step adds tags without moving the existing ones.
static_assert(slot_widens<SimpleTarget, AssignmentTarget>() && slot_widens<AssignmentTarget, AssignmentElement>());
static_assert(slot_widens<AssignmentTarget, ForInOfLeft>() && slot_widens<TSType, TSTupleEntry>());
static_assert(slot_widens<TSEntityName, TSTypeQueryOperand>() && slot_widens<MemberExpression, ChainElement>());
// These pairs share node types but not numbers. Reading a SimpleTarget identifier, tag 0, as an
// Expression would turn it into a BooleanLiteral, so the absence of widening is checked as firmly
// as its presence.
static_assert(!slot_widens<SimpleTarget, Expression>() && !slot_widens<ChainElement, Expression>());
static_assert(!slot_widens<Declaration, ForInit>() && !slot_widens<Statement, Declaration>());
// Widening is also an implicit C++ conversion, in one direction only: an Argument may hold a
// SpreadElement, for which Expression has no tag.
static_assert(std::is_convertible_v<Expression, Argument> && !std::is_convertible_v<Argument, Expression>);

// ---- byte enums
static_assert(uint8_t(BinaryOperator::Equality) == 0 && uint8_t(BinaryOperator::StrictInequality) == 3);
// Where only some members of an enum are pinned, a member inserted among implicitly numbered ones
// shifts the later checks. Swapping two unchecked neighbours would still pass, so compare the
// whole list when reordering.
static_assert(uint8_t(BinaryOperator::Exponential) == 13 && uint8_t(BinaryOperator::ShiftRightZeroFill) == 16);
static_assert(uint8_t(BinaryOperator::BitwiseAnd) == 19 && uint8_t(BinaryOperator::Instanceof) == 21);
static_assert(uint8_t(LogicalOperator::Or) == 0 && uint8_t(LogicalOperator::Coalesce) == 2);
static_assert(uint8_t(UnaryOperator::UnaryPlus) == 0 && uint8_t(UnaryOperator::Delete) == 6);
static_assert(uint8_t(UpdateOperator::Increment) == 0 && uint8_t(UpdateOperator::Decrement) == 1);
static_assert(uint8_t(AssignmentOperator::Assign) == 0 && uint8_t(AssignmentOperator::LogicalNullish) == 15);
static_assert(uint8_t(NumberNotation::Float) == 0 && uint8_t(NumberNotation::Hex) == 4);
static_assert(uint8_t(BigIntNotation::Decimal) == 0 && uint8_t(BigIntNotation::Hex) == 3);
static_assert(uint8_t(PropertyKind::Init) == 0 && uint8_t(PropertyKind::Set) == 2);
static_assert(uint8_t(ImportPhase::Source) == 0 && uint8_t(ImportPhase::Defer) == 1 && uint8_t(ImportPhase::None) == 2);
static_assert(RegExpFlags::G == 1 && RegExpFlags::I == 2 && RegExpFlags::M == 4 && RegExpFlags::S == 8);
static_assert(RegExpFlags::U == 16 && RegExpFlags::Y == 32 && RegExpFlags::D == 64 && RegExpFlags::V == 128);
static_assert(uint8_t(VariableKind::Var) == 0 && uint8_t(VariableKind::AwaitUsing) == 4);
static_assert(uint8_t(FunctionForm::FunctionDeclaration) == 0 && uint8_t(FunctionForm::TSEmptyBodyFunctionExpression) == 3);
static_assert(uint8_t(ParameterListKind::FunctionParameters) == 0 && uint8_t(ParameterListKind::SignatureParameters) == 3);
// None is 255, away from the real values 0 to 2, so zero-filled memory reads as Private and not as
// an absent modifier. ImportPhase handles this differently: its None is simply the next value, 2.
static_assert(uint8_t(AccessibilityModifier::Private) == 0 && uint8_t(AccessibilityModifier::Public) == 2 &&
              uint8_t(AccessibilityModifier::None) == 255);
static_assert(uint8_t(ClassForm::ClassDeclaration) == 0 && uint8_t(ClassForm::ClassExpression) == 1);
static_assert(uint8_t(MethodDefinitionForm::TSAbstractMethodDefinition) == 1);
static_assert(uint8_t(MethodKind::Constructor) == 0 && uint8_t(MethodKind::Set) == 3);
static_assert(uint8_t(PropertyDefinitionForm::TSAbstractPropertyDefinition) == 1);
static_assert(uint8_t(AccessorPropertyForm::TSAbstractAccessorProperty) == 1);
static_assert(uint8_t(ValueOrType::Value) == 0 && uint8_t(ValueOrType::Type) == 1);
static_assert(uint8_t(AttributesKeyword::With) == 0 && uint8_t(AttributesKeyword::Assert) == 1);
static_assert(uint8_t(TSMappedModifier::Present) == 0 && uint8_t(TSMappedModifier::Minus) == 2 &&
              uint8_t(TSMappedModifier::None) == 255);
static_assert(uint8_t(TSTypeOperatorKind::KeyOf) == 0 && uint8_t(TSTypeOperatorKind::Readonly) == 2);
static_assert(uint8_t(TSMethodKind::Method) == 0 && uint8_t(TSMethodKind::Set) == 2);
static_assert(uint8_t(TSNamespaceKeyword::Module) == 0 && uint8_t(TSNamespaceKeyword::Namespace) == 1);
static_assert(uint8_t(CommentKind::HtmlOpen) == 4 && uint8_t(CommentAnnotation::Key) == 13);

// ---- every node record is trivially destructible
#define NODE_BEGIN(Name, kind) static_assert(std::is_trivially_destructible_v<Name>);
#include "ast/nodes.def"

// ---- NodeKind, in syntax-tree order
static_assert(uint8_t(NodeKind::Program) == 0 && uint8_t(NodeKind::IdentifierName) == 1);
// NodeKind is a separate numbering from the slot tags above and the two must not be mixed.
// TSStringKeyword, for instance, is 136 as a node kind but 8 as a TSType tag, and TSThisType is
// 146 against 10.
static_assert(uint8_t(NodeKind::AssignmentRestElement) == 30 && uint8_t(NodeKind::Directive) == 39);
static_assert(uint8_t(NodeKind::Function) == 69 && uint8_t(NodeKind::Class) == 76);
static_assert(uint8_t(NodeKind::PrivateIdentifier) == 80 && uint8_t(NodeKind::ImportDeclaration) == 84);
static_assert(uint8_t(NodeKind::V8RuntimeCallExpression) == 96 && uint8_t(NodeKind::RegExpLiteral) == 102);
static_assert(uint8_t(NodeKind::JSXText) == 117 && uint8_t(NodeKind::ThisParameter) == 118);
static_assert(uint8_t(NodeKind::TSAnyKeyword) == 135 && uint8_t(NodeKind::TSStringKeyword) == 136);
static_assert(uint8_t(NodeKind::TSIntrinsicKeyword) == 140 && uint8_t(NodeKind::TSThisType) == 146);
static_assert(uint8_t(NodeKind::TSBigIntKeyword) == 148 && uint8_t(NodeKind::TSTypeReference) == 149);
static_assert(uint8_t(NodeKind::TSImportQualifiedName) == 174 && uint8_t(NodeKind::Decorator) == 185);
static_assert(uint8_t(NodeKind::TSQuestionType) == 191);

// One expected row for a node kind. The name is both the text node_kind_name must return and the
// label printed when the number is wrong.
struct KindCase {
  NodeKind kind;
  uint8_t value;
  std::string_view name;
};

TEST(NodeKind, NamesMatchValues) {
  // The samples are spread from 0 to 190, so a kind added or removed in the middle moves the
  // samples after it, and the first failing row shows roughly where the order changed.
  const KindCase cases[] = {
      {NodeKind::Program, 0, "Program"},
      {NodeKind::LabelIdentifier, 4, "LabelIdentifier"},
      {NodeKind::TemplateElement, 12, "TemplateElement"},
      {NodeKind::ParenthesizedExpression, 38, "ParenthesizedExpression"},
      {NodeKind::DebuggerStatement, 63, "DebuggerStatement"},
      {NodeKind::AccessorProperty, 82, "AccessorProperty"},
      {NodeKind::ExportSpecifier, 95, "ExportSpecifier"},
      {NodeKind::JSXElement, 103, "JSXElement"},
      {NodeKind::TSEnumMember, 121, "TSEnumMember"},
      {NodeKind::TSRestType, 134, "TSRestType"},
      {NodeKind::TSObjectKeyword, 147, "TSObjectKeyword"},
      {NodeKind::TSInterfaceHeritage, 164, "TSInterfaceHeritage"},
      {NodeKind::TSModuleBlock, 169, "TSModuleBlock"},
      {NodeKind::TSTemplateLiteralType, 178, "TSTemplateLiteralType"},
      {NodeKind::TSNamespaceExportDeclaration, 187, "TSNamespaceExportDeclaration"},
      {NodeKind::TSNonNullableType, 190, "TSNonNullableType"},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(uint8_t(c.kind), c.value) << c.name;
    EXPECT_EQ(node_kind_name(c.kind), c.name);
  }
}

// One expected child-field number. The tag needs 16 bits because the numbering runs past 255, up
// to 303, while a field's index within its node stays small.
struct FieldCase {
  NodeKind kind;
  uint8_t field;  // index among the node's child fields
  uint16_t tag;
};

// The walker numbers (node, child field) pairs consecutively in NodeKind order; these are the
// numbers its callers rely on.
TEST(ChildFields, NumberedInNodeKindOrder) {
  // Numbering starts at 1, so 0 is not the tag of a child field. Program has three fields and
  // takes 1 to 3, which puts ArrayExpression at 4; BracketMemberExpression takes 13 and 14, so
  // DotMemberExpression starts at 15. Adding a field to one node raises the tags of all later
  // nodes by one, and callers that store these numbers must follow.
  const FieldCase cases[] = {
      {NodeKind::Program, 0, 1},  // hashbang
      {NodeKind::Program, 1, 2},  // directives
      {NodeKind::Program, 2, 3},  // body
      {NodeKind::ArrayExpression, 0, 4},
      {NodeKind::BracketMemberExpression, 0, 13},
      {NodeKind::BracketMemberExpression, 1, 14},
      {NodeKind::DotMemberExpression, 0, 15},
      {NodeKind::DotMemberExpression, 1, 16},
      {NodeKind::PrivateMemberExpression, 0, 17},
      {NodeKind::PrivateMemberExpression, 1, 18},
      {NodeKind::CallExpression, 0, 19},
      {NodeKind::CallExpression, 1, 20},
      {NodeKind::CallExpression, 2, 21},
      {NodeKind::SpreadElement, 0, 25},
      {NodeKind::Directive, 0, 54},
      {NodeKind::BlockStatement, 0, 55},
      {NodeKind::Function, 0, 106},  // id
      {NodeKind::Function, 5, 111},  // body
      {NodeKind::Class, 0, 128},     // decorators
      {NodeKind::Class, 1, 129},     // id
      {NodeKind::Class, 2, 130},     // type parameters
      {NodeKind::JSXElement, 0, 174},
      {NodeKind::JSXSpreadChild, 0, 192},
      {NodeKind::TSTypeAnnotation, 0, 199},
      {NodeKind::TSTypeParameterDeclaration, 0, 225},
      {NodeKind::Decorator, 0, 297},
      {NodeKind::TSNonNullableType, 0, 303},
  };
  for (const FieldCase& c : cases) {
    // A tag is the first number of its kind plus the field index: field 5 of Function is 106 + 5 =
    // 111. The index is cast to int for the message because a uint8_t would be printed as a
    // character.
    EXPECT_EQ(first_child_field(c.kind) + c.field, c.tag) << node_kind_name(c.kind) << " field " << int(c.field);
  }
  EXPECT_EQ(child_field_count(NodeKind::Function), 6);
  // The table has one entry beyond the last kind, holding the number after the last tag. As tags
  // start at 1, 304 stands for 303 fields.
  EXPECT_EQ(kFirstChildField[kNodeKindCount], 304);  // 303 numbered fields
}

TEST(ByteEnums, DisplayTexts) {
  EXPECT_EQ(enum_text(BinaryOperator::StrictInequality), "!==");
  EXPECT_EQ(enum_text(BinaryOperator::ShiftRightZeroFill), ">>>");
  EXPECT_EQ(enum_text(BinaryOperator::Instanceof), "instanceof");
  EXPECT_EQ(enum_text(LogicalOperator::Coalesce), "??");
  EXPECT_EQ(enum_text(UnaryOperator::Typeof), "typeof");
  EXPECT_EQ(enum_text(UpdateOperator::Decrement), "--");
  // The backslash keeps the compiler from seeing the trigraph for a number sign, which language
  // modes before C++17 may replace inside string literals. The resulting text is still two
  // question marks and an equals sign.
  EXPECT_EQ(enum_text(AssignmentOperator::LogicalNullish), "?\?=");
  EXPECT_EQ(enum_text(AssignmentOperator::ShiftRightZeroFill), ">>>=");
  EXPECT_EQ(enum_text(VariableKind::AwaitUsing), "await using");
  EXPECT_EQ(enum_text(AccessibilityModifier::Protected), "protected");
  EXPECT_EQ(enum_text(TSTypeOperatorKind::KeyOf), "keyof");
  EXPECT_TRUE(is_valid_enum_value(BinaryOperator::In));
  // 22 is the first value after Instanceof, which is 21, so this checks the exact upper edge of
  // the range.
  EXPECT_FALSE(is_valid_enum_value(BinaryOperator(22)));
  // None is a named constant but not a valid value, being 255. Code that checks a modifier byte
  // has to deal with None separately before it treats a failed check as corrupt data.
  EXPECT_FALSE(is_valid_enum_value(AccessibilityModifier::None));
}

// Each value is one past the last operator of its enum, for example 3 after Coalesce at 2, so an
// off-by-one in the bounds check would show here. The process must die with the enum's name and
// the bad number in its error output; EXPECT_DEATH runs the call in a child process, so the test
// itself carries on.
TEST(ByteEnumsDeathTest, OutOfRangeNamesTheEnum) {
  EXPECT_DEATH(enum_text(BinaryOperator(22)), "Binary Operator: 22");
  EXPECT_DEATH(enum_text(LogicalOperator(3)), "Logical Operator: 3");
  EXPECT_DEATH(enum_text(UnaryOperator(7)), "Unary Operator: 7");
  EXPECT_DEATH(enum_text(UpdateOperator(2)), "Update Operator: 2");
  EXPECT_DEATH(enum_text(AssignmentOperator(16)), "Assignment Operator: 16");
}

// An id stores the bitwise complement of its index, which leaves 0 free to mean none. Index 0 is
// stored as 0xFFFFFFFF and index 5 as 0xFFFFFFFA. A zero-initialized id is therefore empty, and
// reading the stored field as if it were the index gives a wrong number.
TEST(Ids, ComplementEncoding) {
  EXPECT_TRUE(NodeId().is_none());
  EXPECT_EQ(NodeId::from_index(0).stored, 0xFFFFFFFFu);
  EXPECT_TRUE(id_from_stored<NodeIdTag>(0xFFFFFFFFu).is_some());
  EXPECT_EQ(id_from_stored<NodeIdTag>(0xFFFFFFFFu).index(), 0u);
  EXPECT_EQ(ScopeId::from_index(5).stored, ~5u);
  // The largest usable index is 0xFFFFFFFE, stored as 1. One more would be stored as 0 and could
  // not be told from none.
  EXPECT_EQ(SymbolId::from_index(0xFFFFFFFEu).stored, 1u);
  // get_index is the form for ids that may be empty: a stored 0 gives nullopt instead of a number.
  EXPECT_EQ(get_index(id_from_stored<ReferenceIdTag>(0)), std::nullopt);
  EXPECT_EQ(get_index(ReferenceId::from_index(3)), 3u);
  EXPECT_EQ(BlockStatement{}.node_id.index(), 0u);  // made with index 0
  // The semantic ids of a fresh node start out empty, in contrast to its node id, so code can test
  // whether a scope, symbol or reference has been assigned yet.
  EXPECT_TRUE(BlockStatement{}.scope_id.is_none());
  EXPECT_TRUE(BindingIdentifier{}.symbol_id.is_none());
  EXPECT_TRUE(IdentifierReference{}.reference_id.is_none());
}

// Checks the conversions between slots whose tags do not widen, in both directions.
// Default-constructed nodes are enough, since only the tags of the results are compared.
TEST(SlotRemapping, SimpleTargetsAndChainElements) {
  IdentifierReference id;
  TSNonNullExpression non_null;
  CallExpression call;
  DotMemberExpression member;
  auto t = simple_target_from_expression(Expression::from(&id));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->tag, SimpleTarget::IdentifierReference);
  EXPECT_EQ(uint8_t(t->tag), 0);
  // Here the tag really changes, from 38 to 3, while the member expression in the next check
  // passes through as 49.
  EXPECT_EQ(uint8_t(simple_target_from_expression(Expression::from(&non_null))->tag), 3);
  EXPECT_EQ(uint8_t(simple_target_from_expression(Expression::from(&member))->tag), 49);
  // A call can't be a simple target, so the result is empty. Callers must test it before they
  // dereference it, as the assertion above does for the identifier.
  EXPECT_FALSE(simple_target_from_expression(Expression::from(&call)));
  // The way back restores the original Expression tag: 7 became 0 and is 7 again.
  EXPECT_EQ(uint8_t(expression_from_simple_target(*t).tag), 7);
  auto c = chain_element_from_expression(Expression::from(&call));
  ASSERT_TRUE(c);
  EXPECT_EQ(uint8_t(c->tag), 0);
  EXPECT_EQ(uint8_t(chain_element_from_expression(Expression::from(&non_null))->tag), 1);
  // The two conversions accept different expressions: an identifier is a simple target but not a
  // chain element, and a call is the reverse. A non-null expression is accepted by both, as 3 in
  // one and 1 in the other.
  EXPECT_FALSE(chain_element_from_expression(Expression::from(&id)));
  EXPECT_EQ(uint8_t(expression_from_chain_element(*c).tag), 14);
}

}  // namespace
}  // namespace zeq

namespace zeq {
namespace {

// set_index stores the complement too, so 0xFFFFFFFE becomes 1 and is still accepted. For
// 0xFFFFFFFF the complement would be 0, the empty id, so the call ends the process instead of
// silently storing none.
TEST(IdsDeathTest, AllOnesIsNotAnIndex) {
  NodeId cell;
  set_index(cell, 0xFFFFFFFEu);
  EXPECT_EQ(cell.stored, 1u);
  EXPECT_DEATH(set_index(cell, 0xFFFFFFFFu), "index_vec index overflow");
}

// The content span drops the delimiters according to the comment's kind, while comment_span keeps
// the full range. Two characters go from the front of line and block comments, three for the HTML
// close form and four for the open form. Only block comments also lose two at the end, so 10 to 20
// becomes 12 to 18 for a block but 12 to 20 for a line comment.
TEST(Comments, ContentBetweenDelimiters) {
  struct Case {
    CommentKind kind;
    uint32_t start, end;
    Span content;
  } cases[] = {
      {CommentKind::Line, 10, 20, {12, 20}},            // `// ...` up to the line end
      {CommentKind::Block, 10, 20, {12, 18}},           // `/* ... */`
      {CommentKind::BlockMultiline, 0, 9, {2, 7}},
      {CommentKind::HtmlClose, 5, 12, {8, 12}},         // `-->`
      {CommentKind::HtmlOpen, 5, 12, {9, 12}},          // `<!--`
  };
  for (const Case& c : cases) {
    Comment comment{.start = c.start, .end = c.end, .kind = c.kind};
    EXPECT_EQ(comment_content_span(comment), c.content) << int(c.kind);
    EXPECT_EQ(comment_span(comment), (Span{c.start, c.end}));
  }
  EXPECT_FALSE(is_leading_comment(Comment{}));  // trailing until attached
}

}  // namespace
}  // namespace zeq
