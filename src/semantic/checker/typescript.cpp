// Early errors of TypeScript: abstract members outside abstract classes, missing implementations
// of overloads, parameter properties, accessors without bodies, the positions of type
// predicates, `infer`, ambient modules, namespaces and global augmentations, JSDoc nullable types,
// enum members without initializers, `export =` beside other exports, annotated loop variables
// and repeated parameter names in signatures.
#include "ast/helpers.h"
#include "diagnostics/small_vec.h"
#include "semantic/checker/checker.h"

namespace zeq {

namespace {

void push(SemanticBuilder& b, ZeqDiagnostic d) { push_semantic_error(b, std::move(d)); }

// Both ends are inclusive, so a span contains itself.
bool contains(Span outer, Span inner) { return outer.start <= inner.start && inner.end <= outer.end; }

// Two keys name the same method when their static names match, or when neither has one.
bool same_static_name(const std::optional<CompactStr>& a, const std::optional<CompactStr>& b) {
  if (!a || !b) return !a && !b;
  return a->view() == b->view();
}

// Yields the method only if a body is expected and absent: abstract and optional methods may go
// without one. Null thus covers both other kinds of element and methods that need no
// implementation here.
const MethodDefinition* bodiless_method(ClassElement e) {
  if (e.tag != ClassElement::MethodDefinition) return nullptr;
  const MethodDefinition& m = *e.as<MethodDefinition>();
  if (m.form == MethodDefinitionForm::TSAbstractMethodDefinition || m.optional || m.value->body != nullptr) return nullptr;
  return &m;
}

void check_abstract_members(SemanticBuilder& b, const Class& c) {
  for (ClassElement e : c.body->body) {
    switch (e.tag) {
      case ClassElement::MethodDefinition: {
        const MethodDefinition& m = *e.as<MethodDefinition>();
        if (m.form == MethodDefinitionForm::TSAbstractMethodDefinition)
          push(b, set_span_label(new_ts_error("Abstract methods can only appear within an abstract class.", "1244"),
                                 get_span(m.key)));
        break;
      }
      case ClassElement::PropertyDefinition: {
        const PropertyDefinition& p = *e.as<PropertyDefinition>();
        if (p.form == PropertyDefinitionForm::TSAbstractPropertyDefinition)
          push(b, set_span_label(new_ts_error("Abstract properties can only appear within an abstract class.", "1253"),
                                 get_span(p.key)));
        break;
      }
      case ClassElement::AccessorProperty: {
        const AccessorProperty& p = *e.as<AccessorProperty>();
        if (p.form == AccessorPropertyForm::TSAbstractAccessorProperty)
          push(b, set_span_label(new_ts_error("Abstract properties can only appear within an abstract class.", "1253"),
                                 get_span(p.key)));
        break;
      }
      default: break;
    }
  }
}

// Walks runs of neighbouring signatures and reports the last one of a run that no method of the
// same name follows. In `foo(); foo(); foo() {}` both signatures are followed and nothing is
// reported; in `foo(); bar() {}` the error lands on `foo`.
void check_overload_implementations(SemanticBuilder& b, const Class& c) {
  const ArenaVec<ClassElement>& elements = c.body->body;
  bool continues_run = false;  // the previous element was a bodiless method of the same name
  for (uint32_t i = 0; i < elements.size(); ++i) {
    const MethodDefinition* m = bodiless_method(elements[i]);
    if (m == nullptr) {
      continues_run = false;
      continue;
    }
    std::optional<CompactStr> name = get_static_key_name(m->key);
    bool followed = false;
    // The next element may have a body or not: an implementation closes the run, another signature
    // carries it on and is judged in its own turn. The bound keeps the last element from reading
    // past the end.
    if (i + 1 < elements.size() && elements[i + 1].tag == ClassElement::MethodDefinition)
      followed = same_static_name(name, get_static_key_name(elements[i + 1].as<MethodDefinition>()->key));
    // A lone signature without a static name is let through. In `[a](); [b]();` the second is
    // reported, because the first made it part of a run.
    if (!followed && (name || continues_run)) {
      if (m->kind == MethodKind::Constructor) {
        push(b, set_span_label(new_ts_error("Constructor implementation is missing.", "2390"), get_span(m->key)));
      } else {
        push(b, set_span_label(
                    new_ts_error("Function implementation is missing or not immediately following the declaration.", "2391"),
                    get_span(m->key)));
      }
    }
    continues_run = followed;
  }
}

// The kinds that may directly hold a namespace. The namespace declaration itself is among them
// because in `namespace A.B {}` the inner one is the body of the outer, with no block between.
bool is_module_wrapper_or_owner(NodeKind kind) {
  return kind == NodeKind::Program || kind == NodeKind::TSAmbientModuleDeclaration ||
         kind == NodeKind::TSNamespaceDeclaration || kind == NodeKind::TSGlobalAugmentation ||
         kind == NodeKind::TSModuleBlock;
}

bool is_module_like(NodeKind kind) {
  return kind == NodeKind::TSAmbientModuleDeclaration || kind == NodeKind::TSNamespaceDeclaration ||
         kind == NodeKind::TSGlobalAugmentation;
}

}  // namespace

// The two checks have separate conditions: abstract members are legal in an abstract class, and in
// ambient code methods have no implementations to look for. An abstract class outside ambient code
// still gets the overload check.
void check_ts_class(SemanticBuilder& b, const Class& c) {
  if (!c.abstract) check_abstract_members(b, c);
  if (!checker_ambient(b)) check_overload_implementations(b, c);
}

void check_ts_method(SemanticBuilder& b, const MethodDefinition& method) {
  const Function& f = *method.value;
  // A parameter property declares a field that the constructor body fills, so it makes no sense on
  // a signature. Any one of the three modifiers is enough, and every such parameter gets its own
  // error.
  if (method.kind == MethodKind::Constructor && f.body == nullptr) {
    for (const FormalParameter& p : f.params->parameters) {
      if (p.accessibility == AccessibilityModifier::None && !p.readonly && !p.override) continue;
      push(b, set_span_label(new_ts_error("A parameter property is only allowed in a constructor implementation.", "2369"),
                             p.span));
    }
  }
  // check_overload_implementations also sees accessors without a body; this test is made per
  // method and adds the accessor's own message. Abstract and ambient accessors are exempt.
  if ((method.kind == MethodKind::Get || method.kind == MethodKind::Set) &&
      method.form != MethodDefinitionForm::TSAbstractMethodDefinition && f.body == nullptr && !checker_ambient(b))
    push(b, set_span_label(new_error("Getters and setters must have an implementation."), get_span(method.key)));
}

// Reports a type marked with `?` or `!` and suggests a replacement. `string?` gives 17019 and
// `string | null | undefined`; `!string` gives 17020 and plain `string`.
void check_jsdoc_type(SemanticBuilder& b, const TSTypeAnnotation& annotation) {
  TSType t = annotation.type_annotation;
  bool postfix;
  std::string_view mark;
  if (t.tag == TSType::TSNullableType) {
    postfix = t.as<TSNullableType>()->postfix;
    mark = "?";
  } else if (t.tag == TSType::TSNonNullableType) {
    postfix = t.as<TSNonNullableType>()->postfix;
    mark = "!";
  } else {
    return;
  }
  Span span = get_span(t);
  std::string_view text = b.source_text.substr(span.start, span.end - span.start);
  // The span includes the mark, a single byte at the end or start, which is cut off here. An empty
  // text is passed through, since the first cut would underflow and the second would throw.
  std::string_view inner = text.empty() ? text : postfix ? text.substr(0, text.size() - 1) : text.substr(1);
  std::string suggestion = mark == "?" ? format_text("{} | null | undefined", {inner}) : std::string(inner);
  push(b, set_help_owned(set_span_label(new_ts_error_owned(format_text("'{}' at the {} of a type is not valid TypeScript "
                                                                       "syntax.",
                                                                       {mark, postfix ? "end" : "start"}),
                                                           postfix ? "17019" : "17020"),
                                        span),
                         format_text("Did you mean to write '{}'?", {suggestion})));
}

// A conditional type around the `infer` is not enough: its `extends` part must contain it.
// Otherwise the walk goes on, so an `infer` in a branch is still accepted if an outer conditional
// type has the whole of it in its `extends` clause.
void check_infer_type(SemanticBuilder& b, const TSInferType& infer) {
  for (Ancestors a(b); !a.done(); a.next())
    if (a.kind() == NodeKind::TSConditionalType && contains(get_span(a.as<TSConditionalType>().extends_type), infer.span))
      return;
  push(b, set_span_label(new_ts_error("'infer' declarations are only permitted in the 'extends' clause of a conditional "
                                      "type.",
                                      "1338"),
                         infer.span));
}

// Expects the predicate to be the current node. It must be the whole of a type annotation, and
// that annotation must belong directly to something with a return type; a predicate nested in
// another type, or on a parameter, stays disallowed.
void check_type_predicate(SemanticBuilder& b, const TSTypePredicate& predicate) {
  Ancestors a(b);
  a.next();  // past the predicate
  bool allowed = false;
  if (!a.done() && a.kind() == NodeKind::TSTypeAnnotation) {
    a.next();
    if (!a.done()) {
      switch (a.kind()) {
        case NodeKind::TSCallSignatureDeclaration:
        case NodeKind::TSFunctionType:
        case NodeKind::ArrowFunctionExpression: allowed = true; break;
        case NodeKind::TSMethodSignature: allowed = a.as<TSMethodSignature>().kind == TSMethodKind::Method; break;
        case NodeKind::Function: {
          // The function node does not tell how it is used, so its parent decides: getters,
          // setters and constructors are refused, while plain functions and methods pass.
          a.next();
          if (a.done() || a.kind() == NodeKind::Program) {
            allowed = true;
          } else if (a.kind() == NodeKind::MethodDefinition) {
            allowed = a.as<MethodDefinition>().kind == MethodKind::Method;
          } else if (a.kind() == NodeKind::Property) {
            allowed = a.as<Property>().kind == PropertyKind::Init;
          } else {
            allowed = true;
          }
          break;
        }
        default: break;
      }
    }
  }
  if (!allowed)
    push(b, set_span_label(new_ts_error("A type predicate is only allowed in return type position for functions and "
                                        "methods.",
                                        "1228"),
                           predicate.span));
}

// A member without an initializer continues from the one before it, which needs a number there. In
// `A = "x", B, C` both B and C are reported, as a missing initializer leaves the flag unchanged;
// in `A = "x", B = 1, C` the flag is cleared at B.
void check_enum_members(SemanticBuilder& b, const TSEnumDeclaration& declaration) {
  bool needs_initializer = false;
  for (const TSEnumMember& m : declaration.body.members) {
    if (m.initializer.is_present()) {
      Expression e = m.initializer;
      while (e.tag == Expression::ParenthesizedExpression) e = e.as<ParenthesizedExpression>()->expression;
      // The choice rests on the form of the expression, not its value: the listed forms may yield
      // a number, and no evaluation is done.
      switch (e.tag) {
        case Expression::NumericLiteral:
        case Expression::IdentifierReference:
        case Expression::BinaryExpression:
        case Expression::UnaryExpression:
        case Expression::BracketMemberExpression:
        case Expression::DotMemberExpression:
        case Expression::PrivateMemberExpression: needs_initializer = false; break;
        default: needs_initializer = true; break;
      }
      continue;
    }
    if (needs_initializer) push(b, set_span_label(new_error("Enum member must have initializer."), m.span));
  }
}

// Finds at most one error of position, 2435 inside another module or namespace and 1234 elsewhere,
// and then checks the body whether or not the position was right.
void check_ambient_module(SemanticBuilder& b, const TSAmbientModuleDeclaration& declaration) {
  constexpr std::string_view kNested = "Ambient modules cannot be nested in other modules or namespaces.";
  constexpr std::string_view kTopLevel = "An ambient module declaration is only allowed at the top level in a file.";
  Ancestors a(b);
  a.next();  // past the declaration
  std::optional<ZeqDiagnostic> error;
  if (a.done() || a.kind() == NodeKind::Program) {
    // accepted
  } else if (a.kind() == NodeKind::TSModuleBlock) {
    a.next();
    NodeKind owner = a.done() ? NodeKind::Program : a.kind();
    if (owner == NodeKind::TSNamespaceDeclaration || owner == NodeKind::TSGlobalAugmentation) {
      error = new_ts_error(kNested, "2435");
    } else if (owner == NodeKind::TSAmbientModuleDeclaration) {
      a.next();
      // One level of nesting is accepted: in a script, an ambient module whose outer ambient
      // module stands directly in the program. In a module source, or one level deeper, it is an
      // error.
      bool outer_at_top = !a.done() && a.kind() == NodeKind::Program;
      if (!b.source_type.is_script() || !outer_at_top) error = new_ts_error(kNested, "2435");
    } else {
      error = new_ts_error(kTopLevel, "1234");
    }
  } else if (is_module_like(a.kind())) {
    error = new_ts_error(kNested, "2435");
  } else {
    error = new_ts_error(kTopLevel, "1234");
  }
  if (error) push(b, set_span_label(std::move(*error), declaration.span));
  // A declaration may come without a body, as in `declare module "a";`.
  if (declaration.body) check_export_assignment(b, declaration.body->body);
}

void check_namespace_position(SemanticBuilder& b, Span declaration) {
  Ancestors a(b);
  for (a.next(); !a.done(); a.next()) {
    if (is_transparent_node_kind(a.kind())) continue;
    if (is_module_wrapper_or_owner(a.kind())) return;
    // Leaving by break keeps the walk unfinished, which is how the code below tells a wrong parent
    // from having run out of ancestors.
    break;
  }
  if (a.done()) return;
  push(b, set_span_label(new_ts_error("A namespace declaration is only allowed at the top level of a namespace or module.",
                                      "1235"),
                         declaration));
}

void check_namespace(SemanticBuilder& b, const TSNamespaceDeclaration& declaration) {
  check_namespace_position(b, declaration.span);
  // In `namespace A.B.C {}` the statements belong to the innermost name, so the nested bodies are
  // followed down until the block is reached.
  TSNamespaceBody body = declaration.body;
  while (body.tag == TSNamespaceBody::TSNamespaceDeclaration) body = body.as<TSNamespaceDeclaration>()->body;
  check_export_assignment(b, body.as<TSModuleBlock>()->body);
}

void check_global_augmentation(SemanticBuilder& b, const TSGlobalAugmentation& augmentation) {
  check_namespace_position(b, augmentation.span);
  // The position has been checked already, so an augmentation that is both misplaced and lacks
  // `declare` gets two errors.
  if (augmentation.declare || checker_ambient(b)) return;
  push(b, set_span_label(new_ts_error("Augmentations for the global scope should have 'declare' modifier unless they "
                                      "appear in already ambient context.",
                                      "2670"),
                         augmentation.global_span));
}

// Takes two passes because `export =` may stand before or after the exports it conflicts with. The
// first pass gathers what is present, the second reports every `export =` in the list.
void check_export_assignment(SemanticBuilder& b, const ArenaVec<Statement>& statements) {
  bool assignment = false;
  bool other_exports = false;
  for (Statement s : statements) {
    switch (s.tag) {
      case Statement::TSExportAssignment: assignment = true; break;
      case Statement::ExportAllDeclaration:
      case Statement::ExportDefaultDeclaration:
      case Statement::ExportedDeclaration: other_exports = true; break;
      case Statement::ExportListDeclaration:
        // An empty `export {}` exports nothing and so does not conflict: `export = a; export {};`
        // passes, `export = a; export { b };` does not.
        other_exports = other_exports || !s.as<ExportListDeclaration>()->specifiers.empty();
        break;
      case Statement::ExportFromDeclaration:
        other_exports = other_exports || !s.as<ExportFromDeclaration>()->specifiers.empty();
        break;
      default: break;
    }
  }
  if (!assignment || !other_exports) return;
  for (Statement s : statements) {
    if (s.tag != Statement::TSExportAssignment) continue;
    push(b, set_help(set_span_label(new_ts_error("An export assignment cannot be used in a module with other exported "
                                                 "elements",
                                                 "2309"),
                                    get_span(s)),
                     "If you want to use `export =`, remove other `export`s and put all of them to the right hand value "
                     "of `export =`. If you want to use `export`s, remove `export =` statement."));
  }
}

// A loop head that assigns to an existing target has no declarators and is skipped. `for (const x:
// string of xs)` gives 2483, the same with `in` gives 2404, each labelled on the annotation.
void check_for_head_annotations(SemanticBuilder& b, ForInOfLeft left, bool of) {
  if (left.tag != ForInOfLeft::VariableDeclaration) return;
  for (const VariableDeclarator& d : left.as<VariableDeclaration>()->declarations) {
    if (!d.type_annotation) continue;
    push(b, set_help(set_span_label(new_ts_error_owned(format_text("The left-hand side of a '{}' statement cannot use a "
                                                                   "type annotation.",
                                                                   {of ? "for...of" : "for...in"}),
                                                       of ? "2483" : "2404"),
                                    d.type_annotation->span),
                     "This iterator's type will be inferred from the iterable. You can safely remove the type "
                     "annotation."));
  }
}

void check_signature_parameter_names(SemanticBuilder& b, const FormalParameters& params) {
  if (params.kind != ParameterListKind::SignatureParameters || params.parameters.size() < 2) return;
  // Holds one entry per distinct name, with the span of its latest occurrence. The names are
  // pointers into the tree, not copies.
  SmallVec<std::pair<const HashedName*, Span>, 16> seen;
  auto visit = [&](const BindingIdentifier& id) {
    for (auto& [name, span] : seen) {
      if (!is_same_identifier(*name, id.name)) continue;
      push(b, redeclaration_error(id.name.view(), span, id.span));
      // Moving the span on makes each report point to the nearest earlier occurrence: `(a, a, a)`
      // gives first with second, then second with third.
      span = id.span;
      return;
    }
    seen.emplace_back(&id.name, id.span);
  };
  for (const FormalParameter& p : params.parameters) for_each_binding_identifier(p.pattern, visit);
  // The rest parameter comes last in the source, so visiting it last makes it the redeclaration
  // when its name clashes.
  if (params.rest) for_each_binding_identifier(params.rest->rest.argument, visit);
}

}  // namespace zeq
