// Declarations: the declaration dispatcher and variable declarations with their declarators.
#include "semantic/walk/walk.h"

namespace zeq {

// Each case hands over to the visitor of its node type, which does its own enter and leave.
// Functions pass plain Function flags, where class methods add their constructor or accessor kind.
void SemanticWalk::declaration(Declaration d) {
  switch (d.tag) {
    case Declaration::VariableDeclaration: variable_declaration(*d.as<VariableDeclaration>()); return;
    case Declaration::FunctionDeclaration: function(*d.as<Function>(), ScopeFlags::Function); return;
    case Declaration::ClassDeclaration: class_node(*d.as<Class>()); return;
    case Declaration::TSTypeAliasDeclaration: type_alias(*d.as<TSTypeAliasDeclaration>()); return;
    case Declaration::TSInterfaceDeclaration: interface(*d.as<TSInterfaceDeclaration>()); return;
    case Declaration::TSEnumDeclaration: enum_declaration(*d.as<TSEnumDeclaration>()); return;
    case Declaration::TSAmbientModuleDeclaration: ambient_module(*d.as<TSAmbientModuleDeclaration>()); return;
    case Declaration::TSNamespaceDeclaration: namespace_declaration(*d.as<TSNamespaceDeclaration>()); return;
    case Declaration::TSGlobalAugmentation: global_augmentation(*d.as<TSGlobalAugmentation>()); return;
    case Declaration::TSImportEqualsDeclaration: import_equals(*d.as<TSImportEqualsDeclaration>()); return;
    default: fatal("declaration without a node");
  }
}

void SemanticWalk::variable_declaration(VariableDeclaration& n) {
  enter(n);
  // The depth stays raised through the declarators and the check, and is lowered by the same
  // condition before leaving.
  if (n.declare) ++b.ambient_depth;
  for (VariableDeclarator& d : n.declarations) variable_declarator(d, n);
  if (checks) [[unlikely]] check_using_declaration(b, n);
  if (n.declare) --b.ambient_depth;
  leave();
}

// Declares the names first, then visits the pattern, the type annotation and the initialiser, so
// in `let f = () => f()` the name already exists when the arrow function is walked.
void SemanticWalk::variable_declarator(VariableDeclarator& d, VariableDeclaration& parent) {
  enter(d);
  if (parent_kind() != NodeKind::VariableDeclaration) fatal("a declarator always sits in a variable declaration");
  SF ambient = parent.declare ? SF::Ambient : SF::None;
  if (parent.kind == VariableKind::Var) {
    declare_pattern(d.id, {PatternMode::Var, declaration_flags(K::Var) | ambient, declaration_excludes(K::Var, {})});
  } else {
    // Kinds other than Var and Let are declared as Const.
    K kind = parent.kind == VariableKind::Let ? K::Let : K::Const;
    declare_pattern(d.id, {PatternMode::Lexical, declaration_flags(kind) | ambient, declaration_excludes(kind, {})});
  }
  // Only a plain name whose initialiser is itself a marked function counts: `const f = g` and
  // `const {f} = ...` record nothing. This has to follow declare_pattern, as it needs the symbol
  // id of the declared name.
  if (d.id.tag == BindingPattern::BindingIdentifier && d.init.is_present()) {
    bool pure = (d.init.tag == Expression::ArrowFunctionExpression &&
                 d.init.as<ArrowFunctionExpression>()->no_side_effects) ||
                (d.init.tag == Expression::FunctionExpression && d.init.as<Function>()->no_side_effects);
    if (pure) scoping().pure_function_symbols.insert(d.id.as<BindingIdentifier>()->symbol_id);
  }
  binding_pattern(d.id);
  if (d.type_annotation) type_annotation(*d.type_annotation);
  if (d.init.is_present()) operand(d.init);
  if (checks && !typescript()) [[unlikely]] check_var_declarator(b, parent, d);
  leave();
}

}  // namespace zeq
