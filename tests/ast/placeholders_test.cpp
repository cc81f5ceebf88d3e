// The nodes a grammar routine returns after a fatal error: span (0, 0), node id index 0, empty
// texts and lists, absent optional parts.
#include <gtest/gtest.h>

#include "tree_util.h"

namespace zeq {
namespace {

constexpr Span kZero{0, 0};

// Every node reachable from a placeholder has span (0, 0) and node id index 0.
struct AllZero {
  // Counts the nodes visited, root included, which lets a test check the shape of the tree as well
  // as its zeros.
  int nodes = 0;
  // Once false this stays false, so a later good node can't hide an earlier bad one.
  bool ok = true;
  // Checks the node, then hands itself to visit_children, which calls back here for the nodes
  // below; that recursion covers the whole tree.
  template <typename T>
  void visit_node(T& node) {
    ++nodes;
    // Index 0 is stored as all ones, so a comparison of stored with 0 would reject every correct
    // placeholder.
    ok = ok && node.span == kZero && node.node_id.stored == 0xFFFFFFFFu;
    visit_children(node, *this);
  }
};

// Walks from node and returns how many nodes were reached. A failure message names the kind of the
// root, not of the descendant that was wrong.
template <AstNode T>
int check_zero(T& node) {
  AllZero z;
  z.visit_node(node);
  EXPECT_TRUE(z.ok) << node_kind_name(node_kind_of<T>);
  return z.nodes;
}

// For a slot, dispatch supplies the node with its concrete type, and the inner call then picks the
// AstNode overload above, so this doesn't call itself.
template <SlotEnum E>
int check_zero(E slot) {
  return dispatch(slot, [](auto& node) { return check_zero(node); });
}

TEST(Placeholders, SlotsAndTags) {
  Arena arena;
  // Tags are compared as plain numbers, so reordering a slot's alternatives shows up here even
  // where the kind is unchanged.
  struct Case {
    uint8_t tag;
    uint8_t expected_tag;
    NodeKind kind;
    NodeKind expected_kind;
  };
  Expression e = new_placeholder_expression(arena);
  Statement s = new_placeholder_statement(arena);
  Declaration d = new_placeholder_declaration(arena);
  SimpleTarget target = new_placeholder_identifier<SimpleTarget>(arena);
  BindingPattern pattern = new_placeholder_identifier<BindingPattern>(arena);
  AssignmentProperty ap = new_placeholder_assignment_property(arena);
  ClassElement ce = new_placeholder_class_element(arena);
  TSEnumMemberName emn = new_placeholder_enum_member_name(arena);
  TSType type = new_placeholder_ts_type(arena);
  TSEntityName entity = new_placeholder_entity_name(arena);
  JSXAttributeValue jav = new_placeholder_jsx_attribute_value(arena);
  const Case cases[] = {
      {e.tag, 1, e.kind(), NodeKind::NullLiteral},
      {s.tag, 3, s.kind(), NodeKind::DebuggerStatement},
      {d.tag, 32, d.kind(), NodeKind::VariableDeclaration},
      {target.tag, 0, target.kind(), NodeKind::IdentifierReference},
      {pattern.tag, 0, pattern.kind(), NodeKind::BindingIdentifier},
      {ap.tag, 0, ap.kind(), NodeKind::ShorthandAssignmentProperty},
      {ce.tag, 0, ce.kind(), NodeKind::StaticBlock},
      {emn.tag, 0, emn.kind(), NodeKind::IdentifierName},
      {type.tag, 0, type.kind(), NodeKind::TSAnyKeyword},
      {entity.tag, 2, entity.kind(), NodeKind::ThisExpression},
      {jav.tag, 0, jav.kind(), NodeKind::StringLiteral},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.tag, c.expected_tag) << node_kind_name(c.expected_kind);
    EXPECT_EQ(c.kind, c.expected_kind);
  }
  // One node each, but the shorthand property holds its (empty) identifier inline.
  EXPECT_EQ(check_zero(e) + check_zero(s) + check_zero(d) + check_zero(target) + check_zero(pattern) +
                check_zero(ce) + check_zero(emn) + check_zero(type) + check_zero(entity) + check_zero(jav),
            10);
  // The count is 2: the property and the identifier within it. In the sum above each slot
  // contributes at least its own root, so a total of 10 for ten slots means that none of them has
  // a child.
  EXPECT_EQ(check_zero(ap), 2);

  const VariableDeclaration& var = *d.as<VariableDeclaration>();
  EXPECT_EQ(var.kind, VariableKind::Var);
  EXPECT_TRUE(var.declarations.empty());
  EXPECT_FALSE(ap.as<ShorthandAssignmentProperty>()->init);
  EXPECT_TRUE(ap.as<ShorthandAssignmentProperty>()->binding.name.view().empty());
  EXPECT_TRUE(ce.as<StaticBlock>()->body.empty());
  // No scope is assigned yet; the id is explicitly none rather than the first scope.
  EXPECT_TRUE(ce.as<StaticBlock>()->scope_id.is_none());
  EXPECT_TRUE(jav.as<StringLiteral>()->value.empty());
  EXPECT_FALSE(jav.as<StringLiteral>()->raw);
}

TEST(Placeholders, Records) {
  Arena arena;
  // This record is returned by value and needs no arena, since it has no child nodes or lists to
  // allocate.
  IdentifierName name = new_placeholder_identifier_name();
  EXPECT_TRUE(name.name.view().empty());
  EXPECT_EQ(check_zero(name), 1);

  BindingIdentifier binding = new_placeholder_binding_identifier();
  EXPECT_TRUE(binding.symbol_id.is_none());
  EXPECT_EQ(check_zero(binding), 1);

  BindingProperty property = new_placeholder_binding_property(arena);
  EXPECT_EQ(property.key.tag, PropertyKey::NullLiteral);
  EXPECT_EQ(property.value.tag, BindingPattern::BindingIdentifier);
  // Three nodes: the property, its null key and its empty identifier value.
  EXPECT_EQ(check_zero(property), 3);

  Property* object_property = new_placeholder_property(arena);
  EXPECT_EQ(object_property->kind, PropertyKind::Init);
  EXPECT_FALSE(object_property->method || object_property->shorthand || object_property->computed);
  EXPECT_EQ(object_property->key.tag, PropertyKey::NullLiteral);
  EXPECT_EQ(object_property->value.tag, Expression::NullLiteral);
  // Again three, but the value here is a null literal expression where the binding property has an
  // identifier.
  EXPECT_EQ(check_zero(*object_property), 3);

  Function* function = new_placeholder_function(arena);
  EXPECT_FALSE(function->id);
  EXPECT_EQ(function->form, FunctionForm::FunctionDeclaration);
  EXPECT_FALSE(function->generator || function->async || function->declare || function->no_side_effects ||
               function->parenthesized);
  EXPECT_EQ(function->params->kind, ParameterListKind::FunctionParameters);
  EXPECT_TRUE(function->params->parameters.empty());
  EXPECT_EQ(function->params->rest, nullptr);
  EXPECT_EQ(function->body, nullptr);
  // The function and its parameter list make 2. The body is null, so the walk adds nothing for it;
  // code that receives this placeholder must test body before using it, whereas params is present.
  EXPECT_EQ(check_zero(*function), 2);

  ImportAttribute attribute = new_placeholder_import_attribute();
  EXPECT_EQ(attribute.key.tag, AttributeKey::IdentifierName);
  EXPECT_TRUE(attribute.key.identifier_name.name.view().empty());
  EXPECT_TRUE(attribute.value.value.empty());
  // The attribute, its identifier key and its string value, which is present but empty, make 3.
  EXPECT_EQ(check_zero(attribute), 3);

  ModuleExportName export_name = new_placeholder_module_export_name();
  EXPECT_EQ(export_name.tag, ModuleExportName::IdentifierName);
  // The span is asked of the slot itself, which passes on that of the name it holds.
  EXPECT_EQ(export_name.span(), kZero);
  EXPECT_TRUE(export_name.as<IdentifierName>().name.view().empty());

  TSIndexSignature* signature = new_placeholder_index_signature(arena);
  EXPECT_FALSE(signature->readonly || signature->static_);
  EXPECT_TRUE(signature->parameter.name.view().empty());
  EXPECT_EQ(signature->parameter.type_annotation->type_annotation.tag, TSType::TSAnyKeyword);
  EXPECT_EQ(signature->type_annotation->type_annotation.tag, TSType::TSAnyKeyword);
  // The signature is 1, its parameter with annotation and `any` type adds 3, and its own
  // annotation with another `any` adds 2, giving 6.
  EXPECT_EQ(check_zero(*signature), 6);

  TSIndexSignatureParameter parameter = new_placeholder_index_signature_parameter(arena);
  EXPECT_TRUE(parameter.name.view().empty());
  EXPECT_EQ(parameter.type_annotation->type_annotation.tag, TSType::TSAnyKeyword);
  EXPECT_EQ(check_zero(parameter), 3);

  JSXElement* element = new_placeholder_jsx_element(arena);
  // The element name is a `this` expression, so code reading the name finds a real node and no
  // null.
  EXPECT_EQ(element->opening_element->name.tag, JSXElementName::ThisExpression);
  EXPECT_TRUE(element->opening_element->attributes.empty());
  EXPECT_EQ(element->opening_element->type_arguments, nullptr);
  EXPECT_TRUE(element->children.empty());
  EXPECT_EQ(element->closing_element, nullptr);
  // The element, its opening element and the name make 3; the null closing element and the empty
  // children add none.
  EXPECT_EQ(check_zero(*element), 3);

  JSXMemberExpression* member = new_placeholder_jsx_member_expression(arena);
  EXPECT_EQ(member->object.tag, JSXMemberBase::ThisExpression);
  EXPECT_TRUE(member->property.name.empty());
  // The member expression, its `this` object and its empty property name make 3.
  EXPECT_EQ(check_zero(*member), 3);
}

// Lists a placeholder holds can take entries later: they grow in the call's arena.
TEST(Placeholders, ListsGrowInTheArena) {
  Arena arena;
  Declaration d = new_placeholder_declaration(arena);
  // push takes no arena, so the list must already carry one from the moment the placeholder was
  // built. A default declarator is enough here, since the check concerns the size alone.
  d.as<VariableDeclaration>()->declarations.push(VariableDeclarator{});
  EXPECT_EQ(d.as<VariableDeclaration>()->declarations.size(), 1u);
  JSXElement* element = new_placeholder_jsx_element(arena);
  // The same holds one level up for children, which starts empty and must accept its first entry.
  element->children.push(new_slot<JSXChild>(arena, JSXText{}));
  EXPECT_EQ(element->children.size(), 1u);
}

}  // namespace
}  // namespace zeq
