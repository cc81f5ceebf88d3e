// TypeScript declarations: type aliases, interfaces, enums, namespaces, ambient modules, global
// augmentations and import-equals declarations.
#include "semantic/enum_evaluation.h"
#include "semantic/module_instance.h"
#include "semantic/walk/walk.h"

namespace zeq {

void SemanticWalk::type_alias(TSTypeAliasDeclaration& n) {
  enter(n);
  // The ambient depth is a counter because ambient declarations nest. Each routine here that
  // raises it lowers it again under the same condition before leaving.
  if (n.declare) ++b.ambient_depth;
  SF flags = declaration_flags(K::TypeAlias) | (n.declare ? SF::Ambient : SF::None);
  // The name goes into the enclosing scope, before the alias opens its own. Type parameters land
  // in the inner scope, so `T` in `type A<T> = T[]` is not visible outside.
  declare_identifier(n.id, b.current_scope_id, flags, declaration_excludes(K::TypeAlias, {}));
  binding_identifier(n.id);
  open_scope(n.scope_id, ScopeFlags::None);
  if (n.type_parameters) type_parameter_declaration(*n.type_parameters);
  ts_type(n.type_annotation);
  leave_scope();
  if (n.declare) --b.ambient_depth;
  leave();
}

void SemanticWalk::interface(TSInterfaceDeclaration& n) {
  enter(n);
  if (n.declare) ++b.ambient_depth;
  SF flags = declaration_flags(K::Interface) | (n.declare ? SF::Ambient : SF::None);
  declare_identifier(n.id, b.current_scope_id, flags, declaration_excludes(K::Interface, {}));
  binding_identifier(n.id);
  open_scope(n.scope_id, ScopeFlags::None);
  if (n.type_parameters) type_parameter_declaration(*n.type_parameters);
  // Heritage is walked inside the interface's scope, so that `interface A<T> extends B<T>` finds
  // `T`.
  for (TSInterfaceHeritage& h : n.extends) heritage(h);
  TSInterfaceBody& body = *n.body;
  // The body is a node of its own but opens no scope; its members share the one that holds the
  // type parameters.
  enter(body);
  for (TSTypeElement m : body.body) type_element(m);
  leave();
  leave_scope();
  if (n.declare) --b.ambient_depth;
  leave();
}

void SemanticWalk::enum_declaration(TSEnumDeclaration& n) {
  enter(n);
  if (n.declare) ++b.ambient_depth;
  // The kind selects both the flags and the excludes, so the two lookups must use the same one.
  K kind = n.const_ ? K::ConstEnum : K::RegularEnum;
  SF flags = declaration_flags(kind) | (n.declare ? SF::Ambient : SF::None);
  declare_identifier(n.id, b.current_scope_id, flags, declaration_excludes(kind, {}));
  binding_identifier(n.id);
  TSEnumBody& body = n.body;
  enter(body);
  // The scope id is stored on the body, not on the enum. Members are declared in this scope, so an
  // initializer can name another member directly, as in `enum E { A = 1, B = A }`.
  open_scope(body.scope_id, ScopeFlags::None);
  for (TSEnumMember& m : body.members) {
    enter(m);
    HashedName name;
    Span span = get_span(m.id);
    // The spellings `A`, `"A"`, `["A"]` and a computed template without substitutions all yield
    // the same name, so a repeated member is caught however it is written.
    switch (m.id.tag) {
      case TSEnumMemberName::Identifier: name = m.id.as<IdentifierName>()->name; break;
      case TSEnumMemberName::String:
      case TSEnumMemberName::ComputedString: name = HashedName::make(m.id.as<StringLiteral>()->value); break;
      case TSEnumMemberName::TemplateString: {
        TemplateLiteral& t = *m.id.as<TemplateLiteral>();
        // A member needs a name known without evaluation, so the template must be a single piece
        // with a cooked value. Anything else ends the walk.
        if (!t.expressions.empty() || t.quasis.size() != 1 || !t.quasis[0].cooked)
          fatal("`TSEnumMemberName::TemplateString` should have no substitution and at least one quasi");
        name = HashedName::make(*t.quasis[0].cooked);
        break;
      }
      default: fatal("enum member name without a node");
    }
    declare(b.current_scope_id, span, name, declaration_flags(K::EnumMember), declaration_excludes(K::EnumMember, {}));
    // The key is numbered only after the member is declared. The first switch has already stopped
    // on unknown tags, so the default here stands for the two string forms.
    switch (m.id.tag) {
      case TSEnumMemberName::Identifier: leaf(*m.id.as<IdentifierName>()); break;
      case TSEnumMemberName::TemplateString: template_literal(*m.id.as<TemplateLiteral>()); break;
      default: string_literal(*m.id.as<StringLiteral>()); break;
    }
    if (m.initializer.is_present()) expression(m.initializer);
    leave();
  }
  leave_scope();
  leave();
  // Evaluation needs the members declared and their initializers walked, so it waits until the
  // body has been left.
  if (enums && n.id.symbol_id.is_some()) [[unlikely]] evaluate_enum(scoping(), n);
  if (checks) [[unlikely]] check_enum_members(b, n);
  if (n.declare) --b.ambient_depth;
  leave();
}

// Opens no scope itself: the caller must have opened the TsModuleBlock scope that the statements
// declare into.
void SemanticWalk::module_block(TSModuleBlock& block) {
  enter(block);
  for (Directive& d : block.directives) directive(d);
  statements(block.body);
  leave();
}

void SemanticWalk::ambient_module(TSAmbientModuleDeclaration& n) {
  enter(n);
  if (n.declare) ++b.ambient_depth;
  // The name is a string, so no symbol is declared for it.
  string_literal(n.id);
  ScopeFlags flags = ScopeFlags::TsModuleBlock;
  // Directives are read ahead of the walk because open_scope needs the final flags. The body may
  // be absent, as in `declare module "x";`, and the scope is opened even then.
  if (n.body && has_use_strict_directive(n.body->directives)) flags |= ScopeFlags::StrictMode;
  open_scope(n.scope_id, flags);
  if (n.body) module_block(*n.body);
  leave_scope();
  if (checks) [[unlikely]] check_ambient_module(b, n);
  if (n.declare) --b.ambient_depth;
  leave();
}

void SemanticWalk::namespace_declaration(TSNamespaceDeclaration& n) {
  // `namespace A.B.C` recurses here once per dot without passing through statement, so this
  // routine needs a stack test of its own.
  if (stack_low(stack)) [[unlikely]] return on_fresh([&] { namespace_declaration(n); });
  enter(n);
  if (n.declare) ++b.ambient_depth;
  // A namespace with state 0 counts as not instantiated. This is worked out before the declaration
  // because it decides which flags and excludes the name gets.
  uint8_t state = module_instance_state(b, n);
  K kind = state != 0 ? K::NamespaceInstantiated : K::NamespaceNotInstantiated;
  SF flags = declaration_flags(kind) | (n.declare ? SF::Ambient : SF::None);
  declare_identifier(n.id, b.current_scope_id, flags, declaration_excludes(kind, {}));
  binding_identifier(n.id);
  ScopeFlags scope = ScopeFlags::TsModuleBlock;
  // In `namespace A.B { "use strict"; }` only `B` has a block as its body, so only the scope of
  // `B` gets the flag from the directive.
  if (n.body.tag == TSNamespaceBody::TSModuleBlock && has_use_strict_directive(n.body.as<TSModuleBlock>()->directives))
    scope |= ScopeFlags::StrictMode;
  open_scope(n.scope_id, scope);
  // The inner namespace is walked with the outer one's scope current, so `B` of `A.B` is declared
  // inside `A`.
  if (n.body.tag == TSNamespaceBody::TSNamespaceDeclaration) namespace_declaration(*n.body.as<TSNamespaceDeclaration>());
  else module_block(*n.body.as<TSModuleBlock>());
  leave_scope();
  if (checks) [[unlikely]] check_namespace(b, n);
  if (n.declare) --b.ambient_depth;
  leave();
}

void SemanticWalk::global_augmentation(TSGlobalAugmentation& n) {
  enter(n);
  if (n.declare) ++b.ambient_depth;
  open_scope(n.scope_id, ScopeFlags::TsModuleBlock);
  module_block(n.body);
  leave_scope();
  if (checks) [[unlikely]] check_global_augmentation(b, n);
  if (n.declare) --b.ambient_depth;
  leave();
}

void SemanticWalk::import_equals(TSImportEqualsDeclaration& n) {
  enter(n);
  declare_identifier(n.id, b.current_scope_id, declaration_flags(K::ImportEquals),
                     declaration_excludes(K::ImportEquals, {}));
  binding_identifier(n.id);
  // `import type X = N` uses its target as a type only; without `type` the alias may stand for a
  // value as well, so both flags are set.
  RF flags = n.import_kind == ValueOrType::Type ? RF::Type : RF::Read | RF::Type;
  switch (n.module_reference.tag) {
    case TSImportEqualsReference::TSExternalModuleReference: {
      TSExternalModuleReference& r = *n.module_reference.as<TSExternalModuleReference>();
      enter(r);
      string_literal(r.expression);
      leave();
      break;
    }
    case TSImportEqualsReference::IdentifierReference:
      // A plain name gets the Namespace flag here. For `N.A` qualified_name adds it, so that case
      // passes the flags as they are.
      b.pending_reference_flags = flags | RF::Namespace;
      reference(*n.module_reference.as<IdentifierReference>());
      break;
    case TSImportEqualsReference::TSQualifiedName:
      b.pending_reference_flags = flags;
      qualified_name(*n.module_reference.as<TSQualifiedName>());
      break;
    default: fatal("module reference without a node");
  }
  b.pending_reference_flags = RF::None;
  leave();
}

}  // namespace zeq
