// Imports and exports.
#include "semantic/walk/walk.h"

namespace zeq {

// The name is stored inside the union itself, not behind a pointer, and the tag says which member
// is valid. Only the identifier reference form is looked up as a variable; callers that want it
// treated as an export must set the pending flags first.
void SemanticWalk::module_export_name(ModuleExportName& name) {
  switch (name.tag) {
    case ModuleExportName::IdentifierName: leaf(name.identifier_name); return;
    case ModuleExportName::IdentifierReference: reference(name.identifier_reference); return;
    case ModuleExportName::StringLiteral: string_literal(name.string_literal); return;
    default: fatal("union without a member: ModuleExportName");
  }
}

void SemanticWalk::with_clause(WithClause& w) {
  enter(w);
  for (ImportAttribute& a : w.with_entries) {
    enter(a);
    // A key may be written either way, as in `{ type: "json" }` or `{ "type": "json" }`, but the
    // value is a string in both.
    if (a.key.tag == AttributeKey::IdentifierName) leaf(a.key.identifier_name);
    else string_literal(a.key.string_literal);
    string_literal(a.value);
    leave();
  }
  leave();
}

void SemanticWalk::import_declaration(ImportDeclaration& n) {
  enter(n);
  // `import "m"` binds no names and goes straight to its source.
  if (n.specifiers) {
    for (ImportClauseItem item : *n.specifiers) {
      // This is called after the specifier is entered, so the specifier is the current node when
      // its name is declared. Type and value imports get different symbol flags but the same
      // exclusions.
      auto declare_local = [&](BindingIdentifier& local, bool type_only) {
        SF flags = type_only ? SF::TypeImport : SF::Import;
        declare_identifier(local, b.current_scope_id, flags, declaration_excludes(K::Import, {}));
      };
      // `import type` applies to the whole declaration, default and namespace imports included.
      const bool declaration_type_only = n.import_kind == ValueOrType::Type;
      switch (item.tag) {
        case ImportClauseItem::ImportSpecifier: {
          ImportSpecifier& s = *item.as<ImportSpecifier>();
          enter(s);
          // A named import can also be marked on its own: in `import { type A, B }` the name `A`
          // becomes a TypeImport and `B` an Import.
          declare_local(s.local, declaration_type_only || s.import_kind == ValueOrType::Type);
          // The imported name belongs to the other module and declares no symbol here. In `a as b`
          // it is visited first and the local `b` after it.
          module_export_name(s.imported);
          binding_identifier(s.local);
          leave();
          break;
        }
        case ImportClauseItem::ImportDefaultSpecifier: {
          ImportDefaultSpecifier& s = *item.as<ImportDefaultSpecifier>();
          enter(s);
          declare_local(s.local, declaration_type_only);
          binding_identifier(s.local);
          leave();
          break;
        }
        case ImportClauseItem::ImportNamespaceSpecifier: {
          ImportNamespaceSpecifier& s = *item.as<ImportNamespaceSpecifier>();
          enter(s);
          declare_local(s.local, declaration_type_only);
          binding_identifier(s.local);
          leave();
          break;
        }
        default: fatal("import specifier without a node");
      }
    }
  }
  string_literal(n.source);
  if (n.with_clause) with_clause(*n.with_clause);
  leave();
}

// Functions, classes and interfaces declare their own names if they have one. The other tags match
// those of Expression and are converted.
void SemanticWalk::export_default(ExportDefaultDeclaration& n) {
  enter(n);
  ExportDefaultValue v = n.declaration;
  switch (v.tag) {
    case ExportDefaultValue::FunctionDeclaration: function(*v.as<Function>(), ScopeFlags::Function); break;
    case ExportDefaultValue::ClassDeclaration: class_node(*v.as<Class>()); break;
    case ExportDefaultValue::TSInterfaceDeclaration: interface(*v.as<TSInterfaceDeclaration>()); break;
    default: {
      Expression e(Expression::Tag(uint8_t(v.tag)), v.node);
      // `export default Foo` may export a value, a type or both under that name, so the reference
      // is allowed to find either. A larger expression can yield only a value and gets no such
      // flags.
      if (e.tag == Expression::IdentifierReference) b.pending_reference_flags = RF::Read | RF::Type;
      expression(e);
      b.pending_reference_flags = RF::None;
      break;
    }
  }
  leave();
}

void SemanticWalk::export_all(ExportAllDeclaration& n) {
  enter(n);
  // Only `export * as ns` has a name, and it is absent in a plain `export *`.
  if (n.exported) module_export_name(*n.exported);
  string_literal(n.source);
  if (n.with_clause) with_clause(*n.with_clause);
  leave();
}

// The exported names are declared by the inner declaration; this adds just the node around it.
void SemanticWalk::exported_declaration(ExportedDeclaration& n) {
  enter(n);
  declaration(n.declaration);
  leave();
}

void SemanticWalk::export_list(ExportListDeclaration& n) {
  enter(n);
  for (ExportSpecifier& specifier : n.specifiers) {
    enter(specifier);
    if (specifier.local.tag == ModuleExportName::IdentifierReference) {
      // Either mark is enough. In `export { type A, B }`, `A` is looked up with Type alone and `B`
      // with Read | Type, since `B` may name a value or a type.
      bool type_only = n.export_kind == ValueOrType::Type || specifier.export_kind == ValueOrType::Type;
      b.pending_reference_flags = type_only ? RF::Type : RF::Read | RF::Type;
    }
    module_export_name(specifier.local);
    // The local name is the one that refers to a binding here. The flags are cleared before the
    // exported name, which is merely the name others see.
    b.pending_reference_flags = RF::None;
    module_export_name(specifier.exported);
    leave();
  }
  leave();
}

// The names on both sides belong to other modules' exports, so no pending flags are set for them,
// unlike in export_list.
void SemanticWalk::export_from(ExportFromDeclaration& n) {
  enter(n);
  for (ExportSpecifier& specifier : n.specifiers) {
    enter(specifier);
    module_export_name(specifier.local);
    module_export_name(specifier.exported);
    leave();
  }
  string_literal(n.source);
  if (n.with_clause) with_clause(*n.with_clause);
  leave();
}

void SemanticWalk::export_assignment(TSExportAssignment& n) {
  enter(n);
  // As with a default export, `export = Foo` may pass on a value or a type when it names an
  // identifier directly.
  if (n.expression.tag == Expression::IdentifierReference) b.pending_reference_flags = RF::Read | RF::Type;
  expression(n.expression);
  b.pending_reference_flags = RF::None;
  leave();
}

void SemanticWalk::namespace_export(TSNamespaceExportDeclaration& n) {
  enter(n);
  // The name in `export as namespace Foo` is a leaf, so no symbol is declared for it here.
  leaf(n.id);
  leave();
}

}  // namespace zeq
