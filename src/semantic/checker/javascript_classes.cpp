// Early errors of classes (anonymous declarations, repeated constructors, private names used
// outside any class, undeclared or declared twice), of `super`, and of module exports and
// redeclared imports.
#include <algorithm>
#include <unordered_map>

#include "semantic/checker/checker.h"

namespace zeq {

namespace {

void push(SemanticBuilder& b, ZeqDiagnostic d) { push_semantic_error(b, std::move(d)); }

// Requires a node whose span is its first member, since the address is reinterpreted as a Span.
// check_super uses it where it knows the parent is a call or `new` but has just an untyped
// pointer.
Span node_span(const void* node) { return *static_cast<const Span*>(node); }

// Root bindings are listed in the order their symbols were made, which is the order of the
// declarations rather than of the map's slots.
void sort_by_symbol(std::vector<std::pair<std::string_view, SymbolId>>& names) {
  // Gives errors and suggestions an order that does not depend on hashing.
  std::sort(names.begin(), names.end(), [](const auto& x, const auto& y) { return x.second.index() < y.second.index(); });
}

std::vector<std::pair<std::string_view, SymbolId>> root_bindings(const SemanticBuilder& b) {
  std::vector<std::pair<std::string_view, SymbolId>> names;
  // Scope 0 is the root scope. The names are views, so they must not outlive the storage behind
  // the bindings.
  scope_bindings(b.binder.scoping, ScopeId::from_index(0)).for_each([&](const HashedName& name, SymbolId symbol) {
    names.emplace_back(name.view(), symbol);
  });
  sort_by_symbol(names);
  return names;
}

// The private element names of a class and of every class around it, innermost first.
std::vector<std::string_view> private_names_in_reach(const ClassTable& table, ClassId id) {
  std::vector<std::string_view> names;
  // Outer classes are included because code in a nested class may use their private names as well.
  for (ClassId c = id; c.is_some(); c = table.enclosing[c.index()])
    for (const ClassElementRecord& e : table.elements[c.index()])
      if (e.is_private) names.push_back(e.name.view());
  return names;
}

// Needs a current class, because its id indexes the table without a test; check_class makes sure
// of that before calling. The elements of the enclosing classes must be recorded by then, or valid
// uses would be reported.
void check_undeclared_private_names(SemanticBuilder& b) {
  const ClassTable& table = b.class_table;
  ClassId id = b.current_class;
  std::optional<std::vector<std::string_view>> candidates;
  for (const PrivateNameUse& use : table.private_uses[id.index()]) {
    // A use with elements is already matched within its own class, which is why the search below
    // starts at the enclosing one.
    if (use.elements.count != 0) continue;
    bool declared = false;
    for (ClassId c = table.enclosing[id.index()]; c.is_some() && !declared; c = table.enclosing[c.index()])
      declared = find_private_elements(table, c, use.name.view()).count != 0;
    if (declared) continue;
    ZeqDiagnostic d = set_span_label(
        new_error_owned(format_text("Private field '#{}' must be declared in an enclosing class", {use.name.view()})),
        use.span);
    // Gathered at the first error and reused for later ones, so a class without errors does not
    // pay for the list.
    if (!candidates) candidates = private_names_in_reach(table, id);
    if (std::optional<std::string_view> suggestion = closest_name(use.name.view(), *candidates))
      d = set_help_owned(std::move(d), format_text("Did you mean '#{}'?", {*suggestion}));
    push(b, std::move(d));
  }
}

// A constructor's label covers its key when the key is a name or a string, else the method.
Span constructor_label(const MethodDefinition& m) {
  switch (m.key.tag) {
    case PropertyKey::StringLiteral:
    case PropertyKey::IdentifierName:
    case PropertyKey::IdentifierReference: return get_span(m.key);
    default: return m.span;
  }
}

// `call_span` matters for calls alone; check_super passes an empty span for property access.
void report_super(SemanticBuilder& b, const Super& super, bool call, Span call_span) {
  if (call) {
    push(b, set_span_label(new_ts_error("Super calls are not permitted outside constructors or in nested functions inside "
                                        "constructors.",
                                        "2337"),
                           call_span));
  } else {
    push(b, set_span_label(
                new_error("'super' can only be referenced in members of derived classes or object literal expressions."),
                super.span));
  }
}

// How `super` fares in the function `function` (a scope's node): accepted, refused, or refused
// with the derived-class error (`class_without_extends` set).
enum class SuperInFunction : uint8_t { Accepted, Refused, NotDerived };

SuperInFunction super_in_function(const SemanticBuilder& b, const void* function, bool call, const Class** c) {
  // Climbs from `super` to the function that owns the scope, then one step more to what holds that
  // function, because the holder decides whether `super` is allowed.
  Ancestors a(b);
  while (!a.done() && a.node() != function) a.next();
  if (a.done()) return SuperInFunction::Refused;
  a.next();
  if (a.done()) return SuperInFunction::Refused;
  if (a.kind() == NodeKind::Property) {
    const Property& p = a.as<Property>();
    // Getters and setters have a kind other than Init and count as methods. `{ m() { super.x; } }`
    // is accepted, while `{ m: function () { super.x; } }` is refused.
    bool method = p.method || p.kind != PropertyKind::Init;
    // The function must be the property's value, not something inside its computed key. `super()`
    // is refused in object literals altogether.
    return !call && method && p.value.node == function ? SuperInFunction::Accepted : SuperInFunction::Refused;
  }
  if (a.kind() != NodeKind::MethodDefinition) return SuperInFunction::Refused;
  const MethodDefinition& m = a.as<MethodDefinition>();
  // Refuses a function that hangs on the method elsewhere than as its value.
  if (m.value != function) return SuperInFunction::Refused;
  if (!call) return SuperInFunction::Accepted;
  // Property access has been accepted by now, so from here on it is about `super()`, which needs a
  // constructor and then an `extends` clause.
  if (m.kind != MethodKind::Constructor) return SuperInFunction::Refused;
  a.next();  // the class body
  a.next();  // the class
  ZEQ_ASSERT(!a.done() && a.kind() == NodeKind::Class, "a method sits in a class body");
  *c = &a.as<Class>();
  return (*c)->super_class.is_present() ? SuperInFunction::Accepted : SuperInFunction::NotDerived;
}

// Whether the current node lies in the value of a property or accessor of the class `c`.
bool in_class_field_value(const SemanticBuilder& b, const void* c) {
  // The last three nodes met on the way out: the member's child, the member, the class body.
  AncestorEntry child{NodeKind::Program, nullptr}, member = child, body = child;
  for (Ancestors a(b); !a.done(); a.next()) {
    // Until the class is reached, the three entries shift by one per step. For `class { x =
    // super.y }` they end as the member expression, the property definition and the class body.
    if (a.node() != c) {
      child = member;
      member = body;
      body = AncestorEntry{a.kind(), a.node()};
      continue;
    }
    // Fewer than three nodes lie between, so `super` cannot be inside a member's value.
    if (child.node == nullptr) return false;
    // Comparing with the value separates `x = super.y` from a computed key such as `[super.y] =
    // 1`, which belongs to the code around the class.
    if (member.kind == NodeKind::PropertyDefinition)
      return static_cast<const PropertyDefinition*>(member.node)->value.node == child.node;
    if (member.kind == NodeKind::AccessorProperty)
      return static_cast<const AccessorProperty*>(member.node)->value.node == child.node;
    return false;
  }
  return false;
}

}  // namespace

void check_private_identifier_outside_class(SemanticBuilder& b, const PrivateIdentifier& identifier) {
  // Reports without any test of its own, so the caller must already know that no class surrounds
  // the identifier.
  push(b, set_span_label(new_error_owned(format_text("Private identifier '#{}' is not allowed outside class bodies",
                                                     {identifier.name.view()})),
                         identifier.span));
}

// Walks the scopes outward until one decides about `super`. Accepting returns at once; refusing
// breaks out to the shared report at the end, except for the missing `extends` case, which reports
// by itself.
void check_super(SemanticBuilder& b, const Super& super) {
  Ancestors parent(b);
  // `new super()` is handled like `super()`. Any other parent, such as the member expression in
  // `super.x`, makes it a property access.
  bool call = parent.kind() == NodeKind::CallExpression || parent.kind() == NodeKind::NewExpression;
  Span call_span = call ? node_span(parent.node()) : Span{};
  const Scoping& s = b.binder.scoping;
  for (ScopeId id = b.current_scope_id; id.is_some(); id = scope_parent_id(s, id)) {
    // Reaching the root scope means nothing around `super` gave it a meaning.
    if (scope_parent_id(s, id).is_none()) break;
    ScopeFlags flags = scope_flags(s, id);
    std::optional<AncestorEntry> owner = find_ancestor(b, scope_node_id(s, id));
    ZEQ_ASSERT(owner.has_value(), "the scopes around the current node belong to its ancestors");
    if (owner->kind == NodeKind::Class) {
      // In a computed key or the `extends` clause this class does not decide, so the walk carries
      // on to whatever surrounds it.
      if (!in_class_field_value(b, owner->node)) continue;
      // A field value may read `super.x` but cannot call `super()`, even in a derived class.
      // Static blocks follow the same rule below.
      if (call) break;
      return;
    }
    if (has_any(flags, ScopeFlags::ClassStaticBlock)) {
      if (call) break;
      return;
    }
    // Arrows are passed over because they take `super` from their surroundings: `constructor() {
    // (() => super())(); }` is judged by the constructor.
    if (has_any(flags, ScopeFlags::Function) && !has_any(flags, ScopeFlags::Arrow)) {
      const Class* c = nullptr;
      switch (super_in_function(b, owner->node, call, &c)) {
        case SuperInFunction::Accepted: return;
        // This leaves the switch alone; the `break` after the switch ends the scope walk and leads
        // to the report.
        case SuperInFunction::Refused: break;
        case SuperInFunction::NotDerived:
          push(b, set_help(set_labels(new_error("'super' can only be referenced in a derived class."),
                                      labeled_span(super.span),
                                      labeled_span(std::string("class does not have `extends`"), c->span)),
                           "either remove this super, or extend the class"));
          return;
      }
      break;
    }
  }
  report_super(b, super, call, call_span);
}

void check_class(SemanticBuilder& b, const Class& c) {
  if (b.current_class.is_some()) check_undeclared_private_names(b);
  if (c.form == ClassForm::ClassDeclaration && !c.id) {
    Ancestors a(b);
    a.next();
    // `export default class {}` is the one place where a declaration may lack a name. The label
    // covers the five letters of `class`.
    if (a.done() || a.kind() != NodeKind::ExportDefaultDeclaration)
      push(b, set_span_label(new_error("A class name is required."), leading_bytes(b.source_text, c.span, 5)));
  }
  const MethodDefinition* constructor = nullptr;
  for (ClassElement e : c.body->body) {
    if (e.tag != ClassElement::MethodDefinition) continue;
    const MethodDefinition& m = *e.as<MethodDefinition>();
    // Overload signatures have no body and may repeat, so `constructor(a); constructor(a, b) {}`
    // counts as one implementation.
    if (m.kind != MethodKind::Constructor || m.value->body == nullptr) continue;
    if (constructor == nullptr) {
      constructor = &m;
      continue;
    }
    push(b, set_labels(new_error("Multiple constructor implementations are not allowed."),
                       labeled_span(std::string("constructor has already been declared here"), constructor_label(*constructor)),
                       labeled_span(std::string("it cannot be redeclared here"), constructor_label(m))));
    // A third constructor gets no further error.
    break;
  }
}

// Goes through the whole class table in one run. Despite the name it also reports public
// duplicates, but in TypeScript sources only.
void check_private_names(SemanticBuilder& b) {
  const ClassTable& table = b.class_table;
  const bool typescript = b.source_type.is_typescript();
  constexpr uint8_t kAccessorKinds = kElementGetter | kElementSetter;
  for (uint32_t c = 0; c < table.size(); ++c) {
    const std::vector<ClassElementRecord>& elements = table.elements[c];
    // Per name and privacy: the latest setter and the latest other element.
    struct Slots {
      int32_t setter = -1;
      int32_t other = -1;
    };
    // Index 0 holds public names and index 1 private ones, so `x` and `#x` do not meet.
    std::unordered_map<std::string_view, Slots> groups[2];
    for (uint32_t i = 0; i < elements.size(); ++i) {
      const ClassElementRecord& e = elements[i];
      Slots& group = groups[e.is_private ? 1 : 0][e.name.view()];
      bool setter = (e.kind & kElementSetter) != 0;
      int32_t& own = setter ? group.setter : group.other;
      int32_t other = setter ? group.other : group.setter;
      // The element's own slot comes first, since a duplicate of the same sort must not be hidden
      // by a valid partner. For `get #x`, `set #x`, `get #x` the third finds the first getter and
      // clashes; compared with the setter it would pass as a pair.
      int32_t earlier = own != -1 ? own : other;
      // Written through the reference before any exit below, so the next element of this name is
      // compared with the latest one even after an error.
      own = int32_t(i);
      if (earlier == -1) continue;
      const ClassElementRecord& d = elements[uint32_t(earlier)];
      bool clash = true;
      if ((e.kind & kAccessorKinds) != 0 && (d.kind & kAccessorKinds) != 0 && e.kind != d.kind)
        clash = e.is_static != d.is_static;
      if (!clash) continue;
      // JavaScript lets public members repeat, the later one winning. TypeScript refuses that when
      // both sit on the same side, static or instance.
      if (!e.is_private && (!typescript || e.is_static != d.is_static)) continue;
      // TypeScript has its own message for a private name shared between static and instance. In
      // JavaScript the same case gets the ordinary redeclaration error.
      if (e.is_private && e.is_static != d.is_static && typescript) {
        std::string_view name = e.name.view();
        push(b, set_labels(new_ts_error_owned(format_text("Duplicate identifier `#{}`. Static and instance elements cannot "
                                                          "share the same private name.",
                                                          {name}),
                                              "2804"),
                           labeled_span(format_text("`#{}` has already been declared here", {name}), d.span),
                           labeled_span(std::string("It can not be redeclared here"), e.span)));
        continue;
      }
      std::string_view key = b.source_text.substr(d.span.start, d.span.end - d.span.start);
      push(b, redeclaration_error(key, d.span, e.span));
    }
  }
}

void check_module_exports(SemanticBuilder& b, const Program& program) {
  if (b.source_type.is_typescript() || !b.source_type.is_module()) return;
  std::optional<std::vector<std::string_view>> candidates;
  for (Statement s : program.body) {
    if (s.tag != Statement::ExportListDeclaration) continue;
    for (const ExportSpecifier& specifier : s.as<ExportListDeclaration>()->specifiers) {
      if (specifier.local.tag != ModuleExportName::IdentifierReference) continue;
      const IdentifierReference& local = specifier.local.identifier_reference;
      // Relies on references being resolved already, so this must run once binding is complete. An
      // export may precede its declaration, and an earlier run would report it wrongly.
      if (get_reference(b.binder.scoping, local.reference_id).symbol_id.is_some()) continue;
      ZeqDiagnostic d =
          set_span_label(new_error_owned(format_text("Export '{}' is not defined", {local.name.view()})), local.span);
      // The root names are collected at the first error and kept for the rest.
      if (!candidates) {
        candidates.emplace();
        for (const auto& [name, symbol] : root_bindings(b)) candidates->push_back(name);
      }
      if (std::optional<std::string_view> suggestion = closest_name(local.name.view(), *candidates))
        d = set_help_owned(std::move(d), format_text("Did you mean '{}'?", {*suggestion}));
      push(b, std::move(d));
    }
  }
}

void check_import_redeclaration(SemanticBuilder& b) {
  if (b.source_type.is_typescript() || !b.source_type.is_module()) return;
  const Scoping& s = b.binder.scoping;
  constexpr SymbolFlags kValues = SymbolFlags::FunctionScopedVariable | SymbolFlags::BlockScopedVariable |
                                  SymbolFlags::Class | SymbolFlags::Function;
  std::vector<std::pair<std::string_view, SymbolId>> redeclared;
  scope_bindings(s, ScopeId::from_index(0)).for_each([&](const HashedName& name, SymbolId symbol) {
    SymbolFlags flags = symbol_flags(s, symbol);
    // A symbol with both an import flag and a value flag was imported and then declared again, as
    // in `import { a } from "m"; var a;`.
    if (!has_any(flags, SymbolFlags::Import) || !has_any(flags, kValues)) return;
    const ArenaVec<Redeclaration>* list = symbol_redeclarations(s, symbol);
    if (list != nullptr && list->size() >= 2) redeclared.emplace_back(name.view(), symbol);
  });
  // The bindings arrive in slot order, so they are gathered first and sorted before anything is
  // reported.
  sort_by_symbol(redeclared);
  for (const auto& [name, symbol] : redeclared) {
    const ArenaVec<Redeclaration>& list = *symbol_redeclarations(s, symbol);
    // Pairs the first record with the last, giving one error per name even when it was declared
    // three times.
    push(b, redeclaration_error(name, list[0].span, list[list.size() - 1].span));
  }
}

}  // namespace zeq
