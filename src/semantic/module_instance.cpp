/*
 * Computes the instance state of a namespace by recursing through its statements, nested
 * namespaces and export lists. An exported name is traced to the statement that declares it, first
 * in the bodies being examined and then in the lists around the builder's current node, and that
 * statement's state is used. Results are kept in the builder's cache, where a marker for
 * unfinished entries stops namespaces that refer to each other from recursing forever. The builder
 * must therefore stand at the namespace when the state is asked for, because the outer search
 * starts from its position and not from the node passed in.
 */
#include "semantic/module_instance.h"

#include <vector>

#include "parser/stack_runner.h"
#include "semantic/builder.h"

namespace zeq {

namespace {

// Marks a namespace whose state is being computed: a cycle through it counts as 0.
constexpr uint8_t kComputing = 0xFF;

// Looks through nested patterns for a binding of the name. Only a property's value is examined,
// never its key: `{a: [b, ...c]}` binds b and c but not a.
bool pattern_binds(BindingPattern p, const HashedName& name) {
  switch (p.tag) {
    case BindingPattern::BindingIdentifier: return is_same_identifier(p.as<BindingIdentifier>()->name, name);
    case BindingPattern::ObjectPattern: {
      const ObjectPattern& o = *p.as<ObjectPattern>();
      for (const BindingProperty& prop : o.properties)
        if (pattern_binds(prop.value, name)) return true;
      return o.rest && pattern_binds(o.rest->argument, name);
    }
    case BindingPattern::ArrayPattern: {
      const ArrayPattern& a = *p.as<ArrayPattern>();
      // Holes, as in `[, x]`, are absent elements and have no pattern to look into.
      for (BindingPattern e : a.elements)
        if (e.is_present() && pattern_binds(e, name)) return true;
      return a.rest && pattern_binds(a.rest->argument, name);
    }
    // The default value binds nothing, so only the left side counts: `x = y` binds x.
    case BindingPattern::AssignmentPattern: return pattern_binds(p.as<AssignmentPattern>()->left, name);
    default: return false;
  }
}

bool declaration_declares(Declaration d, const HashedName& name) {
  auto same = [&](const BindingIdentifier& id) { return is_same_identifier(id.name, name); };
  switch (d.tag) {
    case Declaration::VariableDeclaration:
      for (const VariableDeclarator& v : d.as<VariableDeclaration>()->declarations)
        if (pattern_binds(v.id, name)) return true;
      return false;
    case Declaration::FunctionDeclaration: {
      const Function& f = *d.as<Function>();
      // Without the null test an unnamed function would be dereferenced here; it declares no name.
      return f.id && same(*f.id);
    }
    case Declaration::ClassDeclaration: {
      const Class& c = *d.as<Class>();
      return c.id && same(*c.id);
    }
    case Declaration::TSTypeAliasDeclaration: return same(d.as<TSTypeAliasDeclaration>()->id);
    case Declaration::TSInterfaceDeclaration: return same(d.as<TSInterfaceDeclaration>()->id);
    case Declaration::TSEnumDeclaration: return same(d.as<TSEnumDeclaration>()->id);
    case Declaration::TSNamespaceDeclaration: return same(d.as<TSNamespaceDeclaration>()->id);
    case Declaration::TSImportEqualsDeclaration: return same(d.as<TSImportEqualsDeclaration>()->id);
    default: return false;  // ambient modules and global augmentations declare nothing here
  }
}

bool statement_declares(Statement s, const HashedName& name) {
  uint8_t tag = uint8_t(s.tag);
  // Tags 32 to 41 are carried over unchanged into a Declaration with the same node pointer, so
  // Statement and Declaration must number these kinds alike. Renumbering one of them alone would
  // cast nodes to the wrong type.
  if (tag >= 32 && tag <= 41) return declaration_declares(Declaration(Declaration::Tag(tag), s.node), name);
  if (s.tag == Statement::ExportedDeclaration) return declaration_declares(s.as<ExportedDeclaration>()->declaration, name);
  // A default export declares a name only if its function, class or interface has one; an exported
  // expression declares none.
  if (s.tag == Statement::ExportDefaultDeclaration) {
    ExportDefaultValue v = s.as<ExportDefaultDeclaration>()->declaration;
    switch (v.tag) {
      case ExportDefaultValue::FunctionDeclaration: {
        const Function& f = *v.as<Function>();
        return f.id && is_same_identifier(f.id->name, name);
      }
      case ExportDefaultValue::ClassDeclaration: {
        const Class& c = *v.as<Class>();
        return c.id && is_same_identifier(c.id->name, name);
      }
      case ExportDefaultValue::TSInterfaceDeclaration:
        return is_same_identifier(v.as<TSInterfaceDeclaration>()->id.name, name);
      default: return false;
    }
  }
  return false;
}

struct InstanceState {
  SemanticBuilder& b;
  StackBudget stack;
  // Statement lists of the module bodies under examination, outermost first.
  std::vector<const ArenaVec<Statement>*> bodies;

  // Dotted names and nested bodies recurse once per level; deep ones go on a fresh stack.
  uint8_t of_namespace(const TSNamespaceDeclaration& ns) {
    // This must come before the cache is touched: the call starts over on the new stack, and if
    // the entry were already inserted it would find its own marker and return 0.
    if (stack_low(stack)) [[unlikely]] return on_fresh_stack(stack, [&] { return of_namespace(ns); });
    bool inserted = false;
    uint8_t& cached = b.module_instance_cache.get_or_insert(&ns, kComputing, &inserted);
    // Meeting the marker means the search has come back to a namespace still in progress. For
    // `namespace A { export { A } }` the specifier leads back to A, which answers 0 here, and A
    // itself ends as 0.
    if (!inserted) return cached == kComputing ? 0 : cached;
    uint8_t state;
    if (ns.body.tag == TSNamespaceBody::TSNamespaceDeclaration) {
      // For `namespace A.B {}` the body of A is the declaration of B, so A takes B's state. There
      // is no statement list at this level to push on bodies.
      state = of_namespace(*ns.body.as<TSNamespaceDeclaration>());
    } else {
      state = of_body(ns.body.as<TSModuleBlock>()->body);
    }
    // The cache may have grown meanwhile: look the slot up again.
    *b.module_instance_cache.find(&ns) = state;
    return state;
  }

  uint8_t of_body(const ArenaVec<Statement>& statements) {
    // Pushed so that specifiers inside can find names declared in this list. The loop leaves by
    // break and not by return, so that the matching pop runs on each path.
    bodies.push_back(&statements);
    uint8_t state = 0;
    for (Statement s : statements) {
      state = of_statement(s);
      if (state != 0) break;
    }
    bodies.pop_back();
    return state;
  }

  uint8_t of_declaration(Declaration d) {
    switch (d.tag) {
      case Declaration::TSTypeAliasDeclaration:
      case Declaration::TSInterfaceDeclaration:
      case Declaration::TSImportEqualsDeclaration: return 0;
      case Declaration::TSEnumDeclaration: return d.as<TSEnumDeclaration>()->const_ ? 2 : 1;
      case Declaration::TSNamespaceDeclaration: return of_namespace(*d.as<TSNamespaceDeclaration>());
      case Declaration::TSAmbientModuleDeclaration: {
        const TSAmbientModuleDeclaration& m = *d.as<TSAmbientModuleDeclaration>();
        // An ambient module without a body has no statements to judge and counts as holding
        // values.
        return m.body ? of_body(m.body->body) : 1;
      }
      case Declaration::TSGlobalAugmentation: return 1;
      default: return 1;
    }
  }

  uint8_t of_statement(Statement s) {
    if (stack_low(stack)) [[unlikely]] return on_fresh_stack(stack, [&] { return of_statement(s); });
    uint8_t tag = uint8_t(s.tag);
    if (tag >= 32 && tag <= 41) return of_declaration(Declaration(Declaration::Tag(tag), s.node));
    switch (s.tag) {
      case Statement::ExportDefaultDeclaration:
        return s.as<ExportDefaultDeclaration>()->declaration.tag == ExportDefaultValue::TSInterfaceDeclaration ? 0 : 1;
      case Statement::ExportedDeclaration: {
        Declaration d = s.as<ExportedDeclaration>()->declaration;
        // Exporting changes the answer for an import alias: a plain `import a = b` gives 0, while
        // the exported form falls to the default and gives 1.
        switch (d.tag) {
          case Declaration::TSTypeAliasDeclaration:
          case Declaration::TSInterfaceDeclaration: return 0;
          case Declaration::TSNamespaceDeclaration:
          case Declaration::TSAmbientModuleDeclaration: return of_declaration(d);
          default: return 1;
        }
      }
      case Statement::ExportListDeclaration:
        for (const ExportSpecifier& specifier : s.as<ExportListDeclaration>()->specifiers) {
          uint8_t state = of_specifier(specifier);
          if (state != 0) return state;
        }
        // Reached for an empty list, or when each specifier leads to a declaration of state 0.
        return 0;
      default: return 1;
    }
  }

  uint8_t of_specifier(const ExportSpecifier& specifier) {
    // Only an identifier can be looked up among the declarations; other forms of name count as
    // values.
    if (specifier.local.tag != ModuleExportName::IdentifierReference) return 1;
    const HashedName& name = specifier.local.identifier_reference.name;
    // Innermost body first, so that an inner declaration shadows an outer one of the same name.
    for (size_t i = bodies.size(); i-- > 0;) {
      for (Statement s : *bodies[i])
        if (statement_declares(s, name)) return of_found(s);
    }
    // Then the statement lists around the namespace, from the inside out.
    uint8_t found = 1;
    // The enclosing walk cannot be stopped early, so this flag turns the remaining calls into
    // no-ops and keeps the innermost match.
    bool done = false;
    for_each_enclosing_list([&](const ArenaVec<Statement>& list) {
      if (done) return;
      for (Statement s : list) {
        if (statement_declares(s, name)) {
          found = of_found(s);
          done = true;
          return;
        }
      }
    });
    // Still 1 if no list declares the name: an unresolved export counts as a value.
    return found;
  }

  uint8_t of_found(Statement s) {
    // An alias that an export list names counts as a value, although of_statement alone would give
    // 0 for the plain declaration.
    if (s.tag == Statement::TSImportEqualsDeclaration) return 1;
    return of_statement(s);
  }

  template <typename F>
  void for_each_enclosing_list(F&& f) {
    auto visit = [&](NodeKind kind, const void* node) {
      switch (kind) {
        case NodeKind::Program: f(static_cast<const Program*>(node)->body); break;
        case NodeKind::BlockStatement: f(static_cast<const BlockStatement*>(node)->body); break;
        case NodeKind::TSModuleBlock: f(static_cast<const TSModuleBlock*>(node)->body); break;
        default: break;
      }
    };
    // With a node table the climb follows parent ids from the current node; otherwise the
    // builder's ancestry stack is read from its top. Both go from the inside out, which the
    // shadowing in of_specifier relies on.
    if (b.node_table) {
      const NodeTable& t = *b.node_table;
      uint32_t at = b.current_node_id.index();
      for (;;) {
        visit(t.kinds[at], t.nodes[at]);
        uint32_t parent = t.parent_ids[at].index();
        // The root is its own parent, and that is the only exit from this loop.
        if (parent == at) break;
        at = parent;
      }
    } else {
      for (size_t i = b.ancestry.size(); i-- > 0;) visit(b.ancestry[i].kind, b.ancestry[i].node);
    }
  }
};

}  // namespace

uint8_t module_instance_state(SemanticBuilder& b, const TSNamespaceDeclaration& ns) {
  // The stack budget and the body list are new for each call; only the cache in the builder
  // outlives it.
  InstanceState s{b, stack_budget_from_here(), {}};
  return s.of_namespace(ns);
}

}  // namespace zeq
