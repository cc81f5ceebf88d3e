// Classes: the head with its heritage clauses, the body and every element kind.
#include "parser/js/grammar.h"
#include "parser/ts/ts.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

using MK = ModifierKind;

// Each modifier gets one bit and the highest one wins. `private` with `protected` gives 1 + 2 = 3
// and yields Protected, while `private` with `public` gives 5 and yields Public.
AccessibilityModifier element_accessibility(const ModifierList& m) {
  uint32_t bits = (m.contains(MK::Private) ? 1 : 0) | (m.contains(MK::Protected) ? 2 : 0) |
                  (m.contains(MK::Public) ? 4 : 0);
  if (bits == 0) return AccessibilityModifier::None;
  if (bits == 1) return AccessibilityModifier::Private;
  if (bits <= 3) return AccessibilityModifier::Protected;
  return AccessibilityModifier::Public;
}

// The static text of a non-computed key, and whether it has one.
bool static_key_name(const PropertyKey& key, bool computed, std::string_view* out) {
  // A computed key has no static name even when it holds a literal, so `["constructor"]` escapes
  // the rules for constructors. `out` is written only when the result is true.
  if (computed) return false;
  if (key.tag == PropertyKey::IdentifierName) {
    *out = as<IdentifierName>(key)->name.view();
    return true;
  }
  // A string key counts like an identifier, so `"constructor"` and `constructor` meet the same
  // checks. Numbers and private names fall through to false.
  if (key.tag == PropertyKey::StringLiteral) {
    *out = as<StringLiteral>(key)->value.view();
    return true;
  }
  return false;
}

// Supplies the name shown in error messages. Identifiers and strings give their value, and other
// keys give their source text as written. The result is copied into the arena, so it does not
// depend on the view it was made from.
ArenaStr property_key_text(Parser& p, const PropertyKey& key) {
  std::string_view name;
  if (key.tag == PropertyKey::IdentifierName) {
    name = as<IdentifierName>(key)->name.view();
  } else if (key.tag == PropertyKey::StringLiteral) {
    name = as<StringLiteral>(key)->value.view();
  } else {
    name = span_text(p, slot_span(key));
  }
  return arena_copy_str(p.arena, name);
}

// One superclass with its type arguments held apart, because the expression parser may hand them
// over joined in a single node. `type_arguments` is null when there are none.
struct HeritageEntry {
  Expression expression;
  TSTypeParameterInstantiation* type_arguments;
};

// Expects `extends` to be the current token. It reads a whole comma-separated list although a
// class has one superclass, so that parse_class can report the extra ones. Every way out pushes an
// entry first, so the list is never empty.
ArenaVec<HeritageEntry> parse_heritage_list(Parser& p) {
  ArenaVec<HeritageEntry> list(p.arena);
  advance_keyword(p);  // `extends`
  for (;;) {
    // The pending annotation must be fetched before the expression is parsed. It is bound only if
    // the expression turns out to be a call that can be marked.
    AnnotationRange pure = pending_pure(p);
    Expression e = parse_call_expression_rest(p);
    if (!range_empty(pure) && mark_pure_call(e)) bind_pure(p, pure);
    if (has_fatal(p)) {
      list.push(HeritageEntry{e, nullptr});
      break;
    }
    HeritageEntry entry{e, nullptr};
    // `A<T>` may arrive as one instantiation expression, which is split here into `A` and `<T>`.
    // If the expression parser stopped before the `<`, the arguments are read in the branch below.
    if (is_expr(e, Expression::TSInstantiationExpression)) {
      auto* inst = as<TSInstantiationExpression>(e);
      entry.expression = inst->expression;
      entry.type_arguments = inst->type_arguments;
    } else if (p.is_ts && at(p, K::LAngle)) {
      entry.type_arguments = parse_type_arguments(p);
    }
    list.push(entry);
    if (!eat(p, K::Comma)) break;
  }
  return list;
}

// Works on a finished method, since it looks at the flags, the type parameters and the body. The
// checks are independent and several may fire: `async *constructor() {}` is reported both as async
// and as a generator.
void check_class_method(Parser& p, MethodDefinition* m, bool is_abstract) {
  if (is_abstract && m->key.tag == PropertyKey::PrivateIdentifier) {
    push_error_kind(p, EK::AbstractPrivateName, slot_span(m->key));
  }
  std::string_view name;
  if (static_key_name(m->key, m->computed, &name)) {
    Span key_span = slot_span(m->key);
    if (m->static_ && name == "prototype" && !p.has_ctx(kCtxAmbient)) {
      push_error_kind(p, EK::StaticPrototype, key_span);
    }
    if (!m->static_ && name == "constructor") {
      if (m->kind == MethodKind::Get || m->kind == MethodKind::Set) push_error_kind(p, EK::ConstructorAccessor, key_span);
      if (m->value->async) push_error_kind(p, EK::AsyncConstructor, key_span);
      if (m->value->generator) push_error_kind(p, EK::GeneratorConstructor, key_span);
      if (is_abstract) push_error_kind(p, EK::AbstractModifierPlacement, key_span);
      // Getters and setters are left out because check_getter_params and check_setter_params
      // report their type parameters.
      if ((m->kind == MethodKind::Constructor || m->kind == MethodKind::Method) && m->value->type_parameters) {
        push_error_kind(p, EK::ConstructorTypeParameters, m->value->type_parameters->span);
      }
    }
  }
  // The error is a zero-width mark at the start of the body, so it does not cover the whole
  // implementation.
  if (p.has_ctx(kCtxAmbient) && m->value->body) {
    uint32_t at_ = m->value->body->span.start;
    push_error_kind(p, EK::AmbientImplementation, Span{at_, at_});
  }
}

// Modifiers are read before the name, but some are wrong only for a private name, so that check
// has to wait until the name's kind is known.
PropertyKeyResult parse_class_element_name(Parser& p, const ModifierList& modifiers) {
  // `const`, `in` and `out` report in source order, like every other disallowed modifier.
  check_modifiers_allowed(modifiers, ModifierSite::ClassElementName, p.errors);
  if (at(p, K::PrivateIdentifier)) {
    Span span = cur_span(p);
    PrivateIdentifier name = parse_private_name(p);
    if (p.is_ts) check_modifiers_allowed(modifiers, ModifierSite::PrivateNamedClassElement, p.errors);
    // The stored name leaves out the `#`, which is why `#constructor` compares equal to the bare
    // word.
    if (name.name.view() == "constructor") push_error_kind(p, EK::PrivateConstructorName, span);
    auto* n = arena_new<PrivateIdentifier>(p.arena, name);
    return PropertyKeyResult{mk<PropertyKey>(PropertyKey::PrivateIdentifier, n), false};
  }
  return parse_property_key(p);
}

// Runs in two passes: `export` is refused in any source, then plain JavaScript refuses the
// modifiers that only TypeScript has. `export` is in the second allowed set so that it is not
// reported twice.
void check_element_modifiers(Parser& p, const ModifierList& modifiers) {
  report_modifiers(p, modifiers, ModifierSet::all().without(MK::Export), EK::ModifierOnClassElement, false);
  if (!p.is_ts) {
    ModifierSet js_allowed = ModifierSet::of({MK::Static, MK::Async, MK::Default, MK::Accessor, MK::Export});
    report_modifiers(p, modifiers, js_allowed, EK::ModifierInJavaScript, false);
  }
}

// Call this once the function is parsed, because the span runs from `start` to the last consumed
// token.
MethodDefinition* new_method(Parser& p, uint32_t start, MethodKind kind, PropertyKeyResult key, Function* f,
                             const ModifierList& modifiers, ArenaVec<Decorator> decorators, bool optional) {
  auto* m = new_node<MethodDefinition>(p, span_from(p, start));
  m->form = modifiers.contains(MK::Abstract) ? MethodDefinitionForm::TSAbstractMethodDefinition
                                             : MethodDefinitionForm::MethodDefinition;
  m->kind = kind;
  m->computed = key.computed;
  m->static_ = modifiers.contains(MK::Static);
  m->decorators = decorators;
  m->key = key.key;
  m->value = f;
  m->override = modifiers.contains(MK::Override);
  m->optional = optional;
  m->accessibility = element_accessibility(modifiers);
  return m;
}

// The caller has consumed `get` or `set`. `start` lies further back, at the first decorator or
// modifier, so the method's span covers them.
ClassElement parse_class_accessor(Parser& p, uint32_t start, bool is_abstract, MethodKind kind,
                                  const ModifierList& modifiers, ArenaVec<Decorator> decorators) {
  PropertyKeyResult key = parse_class_element_name(p, modifiers);
  ModifierList none{};
  // The function starts at the current token, after the key, so its span leaves out the key, which
  // belongs to the method.
  Function* f = parse_function(p, cur_start(p), nullptr, modifiers.contains(MK::Async), false, p.prev_token_end,
                               kFnClassMethod, ParameterListKind::MethodParameters, none);
  MethodDefinition* m = new_method(p, start, kind, key, f, modifiers, decorators, false);
  check_class_method(p, m, is_abstract);
  if (kind == MethodKind::Get) {
    check_getter_params(p, *f);
  } else {
    check_setter_params(p, *f);
  }
  if (is_abstract && f->body) {
    push_error(p, parse_error(EK::AbstractAccessorImplementation, slot_span(key.key), property_key_text(p, key.key)));
  }
  // In TypeScript check_element_modifiers lets these three through, because other elements may
  // carry them. An accessor may not, so each one present is reported at its own position.
  for (MK k : {MK::Declare, MK::Async, MK::Accessor}) {
    if (!modifiers.contains(k)) continue;
    EK ek = k == MK::Accessor ? EK::AccessorModifierPlacement : EK::ModifierNotAllowed;
    push_error(p, modifier_error(ek, k, modifiers.starts[uint8_t(k)]));
  }
  return mk<ClassElement>(ClassElement::MethodDefinition, m);
}

// Replaces the context inherited from the surrounding code, and CtxSave puts it back on return. An
// enclosing async or generator function thus does not make `await` or `yield` operators here, and
// `in` works even when the class sits in a `for` head.
Expression parse_field_initializer(Parser& p) {
  CtxSave save(p);
  // An initializer runs like a method body: an `await` there is no top-level await.
  p.set_ctx(kCtxTopLevel, false);
  p.set_ctx(kCtxIn, true);
  p.set_ctx(kCtxNewTarget, true);
  p.set_ctx(kCtxYield, false);
  p.set_ctx(kCtxAwait, false);
  return parse_assignment_expression(p, true);
}

// Reports at most one problem, in the order initializer, missing type, forbidden place. The last
// covers ambient, static and abstract members, which the callers combine into one flag.
void check_definite(Parser& p, Span bang, bool has_init, bool has_type, bool not_permitted) {
  if (has_init) {
    push_error_kind(p, EK::DefiniteWithInitializer, bang);
  } else if (!has_type) {
    push_error_kind(p, EK::DefiniteWithoutType, bang);
  } else if (not_permitted) {
    push_error_kind(p, EK::DefiniteAssertionNotPermitted, bang);
  }
}

// Handles what is left after accessors, constructors and index signatures. A leading `*`, or a `(`
// or `<` after the key, makes it a method; otherwise it is an `accessor` property or a field.
ClassElement parse_class_member(Parser& p, uint32_t start, bool is_abstract, const ModifierList& modifiers,
                                ArenaVec<Decorator> decorators) {
  bool generator = eat(p, K::Star);
  PropertyKeyResult key = parse_class_element_name(p, modifiers);
  Span question{};
  bool optional = false;
  // The `?` is read before the split because methods and properties may both have it, as in `a?()`
  // and `a?: T`. Whether it is allowed is judged later.
  if (at(p, K::Question)) {
    question = cur_span(p);
    optional = true;
    bump(p);
  }
  if (generator || at(p, K::LParen) || at(p, K::LAngle)) {
    if (modifiers.contains(MK::Declare)) {
      ParseErrorRecord r = modifier_error(EK::ModifierOnClassElement, MK::Declare, modifiers.starts[0]);
      // The permitted modifiers travel with the record, so the message can list them.
      r.flags |= kParseErrorFlagAllowedSet;
      r.allowed_modifiers = ModifierSet::of({MK::Private, MK::Protected, MK::Public, MK::Static, MK::Abstract,
                                             MK::Override, MK::Async})
                                .bits;
      push_error(p, r);
    }
    if (modifiers.contains(MK::Readonly)) {
      push_error(p, modifier_error(EK::ModifierOnlyOnProperty, MK::Readonly, modifiers.starts[uint8_t(MK::Readonly)]));
    }
    if (modifiers.contains(MK::Accessor)) {
      push_error(p, modifier_error(EK::AccessorModifierPlacement, MK::Accessor, modifiers.starts[uint8_t(MK::Accessor)]));
    }
    ModifierList none{};
    Function* f = parse_function(p, cur_start(p), nullptr, modifiers.contains(MK::Async), generator,
                                 p.prev_token_end, kFnClassMethod, ParameterListKind::MethodParameters, none);
    MethodDefinition* m = new_method(p, start, MethodKind::Method, key, f, modifiers, decorators, optional);
    check_class_method(p, m, is_abstract);
    // An abstract method is parsed with its body if it has one and reported afterwards, so the
    // tokens after it are still read correctly.
    if (is_abstract && f->body) {
      push_error(p, parse_error(EK::AbstractMethodImplementation, slot_span(key.key), property_key_text(p, key.key)));
    }
    return mk<ClassElement>(ClassElement::MethodDefinition, m);
  }
  Span bang{};
  bool definite = false;
  if (at(p, K::Bang)) {
    bang = cur_span(p);
    definite = true;
    bump(p);
    // The span is widened by one to take in the `!` right after the `?`. With `?` at 5 to 6, the
    // error covers 5 to 7.
    if (optional) push_error_kind(p, EK::OptionalAndDefinite, Span{question.start, question.end + 1});
  }
  std::string_view name;
  bool has_name = static_key_name(key.key, key.computed, &name);
  // Accessor properties build their own node type and return here, so none of the field checks
  // further down apply to them.
  if (modifiers.contains(MK::Accessor)) {
    if (optional) push_error_kind(p, EK::OptionalAccessorProperty, question);
    if (!key.computed && key.key.tag == PropertyKey::StringLiteral && name == "constructor") {
      push_error_kind(p, EK::ConstructorField, slot_span(key.key));
    }
    TSTypeAnnotation* type = (p.is_ts && at(p, K::Colon)) ? parse_type_annotation(p) : nullptr;
    Expression value = absent_slot<Expression>();
    if (eat(p, K::Eq)) value = parse_field_initializer(p);
    check_semicolon(p);
    ModifierSet allowed = ModifierSet::of(
        {MK::Private, MK::Protected, MK::Public, MK::Static, MK::Abstract, MK::Override, MK::Accessor});
    report_modifiers(p, modifiers, allowed, EK::AccessorModifierCombination, true);
    if (definite && !modifiers.contains(MK::Declare)) {
      check_definite(p, bang, slot_present(value), type != nullptr,
                     p.has_ctx(kCtxAmbient) || modifiers.contains(MK::Static) || modifiers.contains(MK::Abstract));
    }
    auto* n = new_node<AccessorProperty>(p, span_from(p, start));
    n->form = modifiers.contains(MK::Abstract) ? AccessorPropertyForm::TSAbstractAccessorProperty
                                               : AccessorPropertyForm::AccessorProperty;
    n->computed = key.computed;
    n->static_ = modifiers.contains(MK::Static);
    n->override = modifiers.contains(MK::Override);
    n->decorators = decorators;
    n->key = key.key;
    n->type_annotation = type;
    n->value = value;
    n->definite = definite;
    n->accessibility = element_accessibility(modifiers);
    return mk<ClassElement>(ClassElement::AccessorProperty, n);
  }
  TSTypeAnnotation* type = (p.is_ts && at(p, K::Colon)) ? parse_type_annotation(p) : nullptr;
  Expression value = absent_slot<Expression>();
  if (eat(p, K::Eq)) value = parse_field_initializer(p);
  // The empty branch must come first: a field may end at `}` or at the end of input without a
  // semicolon, even on the same line. Otherwise a semicolon or a line break is needed, so `a = 1 b
  // = 2` on one line is fatal.
  if (at(p, K::Eof) || at(p, K::RCurly)) {
  } else if (at(p, K::Semicolon)) {
    bump(p);
  } else if (!p.token.is_on_new_line) {
    record_fatal(p, expected_token_error(";", to_str(cur_kind(p)), cur_span(p)));
    return placeholder_class_element(p);
  }
  if (modifiers.contains(MK::Async)) push_error(p, modifier_error(EK::ModifierNotAllowed, MK::Async, modifiers.starts[uint8_t(MK::Async)]));
  // `has_name` is false for computed keys, so `["constructor"] = 1` stays legal while `constructor
  // = 1` and `"constructor" = 1` are refused.
  if (has_name && name == "constructor") {
    push_error_kind(p, EK::ConstructorFieldName, slot_span(key.key));
  } else if (has_name && modifiers.contains(MK::Static) && name == "prototype" && !p.has_ctx(kCtxAmbient)) {
    push_error_kind(p, EK::StaticPrototype, slot_span(key.key));
  }
  if (is_abstract) {
    if (key.key.tag == PropertyKey::PrivateIdentifier) {
      // The error marks the modifier and not the name. `abstract` has eight letters, so one at
      // offset 4 gives the span 4 to 12.
      uint32_t s = modifiers.starts[uint8_t(MK::Abstract)];
      push_error_kind(p, EK::AbstractPrivateName, Span{s, s + 8});
    }
    if (slot_present(value)) {
      push_error(p, parse_error(EK::AbstractPropertyInitializer, slot_span(key.key), property_key_text(p, key.key)));
    }
  }
  // Matches the rule for ambient `const`: `readonly x = 1` may keep its value, while `readonly x:
  // number = 1` or a field without `readonly` is reported. A `declare` field gets here with the
  // ambient flag set by parse_class_element.
  if (p.has_ctx(kCtxAmbient) && slot_present(value) && !(modifiers.contains(MK::Readonly) && !type)) {
    push_error_kind(p, EK::AmbientInitializer, slot_span(value));
  }
  if (definite) {
    check_definite(p, bang, slot_present(value), type != nullptr,
                   p.has_ctx(kCtxAmbient) || modifiers.contains(MK::Static) || modifiers.contains(MK::Abstract));
  }
  // Built only after the terminator has been handled, so a closing semicolon lies inside the span.
  auto* n = new_node<PropertyDefinition>(p, span_from(p, start));
  n->form = modifiers.contains(MK::Abstract) ? PropertyDefinitionForm::TSAbstractPropertyDefinition
                                             : PropertyDefinitionForm::PropertyDefinition;
  n->computed = key.computed;
  n->static_ = modifiers.contains(MK::Static);
  n->declare = modifiers.contains(MK::Declare);
  n->decorators = decorators;
  n->key = key.key;
  n->type_annotation = type;
  n->value = value;
  n->override = modifiers.contains(MK::Override);
  n->optional = optional;
  n->definite = definite;
  n->readonly = modifiers.contains(MK::Readonly);
  n->accessibility = element_accessibility(modifiers);
  return mk<ClassElement>(ClassElement::PropertyDefinition, n);
}

// Tests whether a member can begin at the token left after the modifiers. parse_class_element
// rejects any other token and returns a placeholder.
bool can_start_member_name(TokenKind k) {
  return k == K::LBrack || k == K::Star || k == K::PrivateIdentifier || is_name_kind(k) || is_literal_kind(k);
}

// The order of the tests matters, because `static`, `get`, `set` and `constructor` can also be
// ordinary names. Each special form is recognised by the token that follows, and what matches none
// of them goes to parse_class_member.
ClassElement parse_class_element(Parser& p) {
  uint32_t start = cur_start(p);
  ArenaVec<Decorator> decorators = parse_decorators(p);
  ModifierList modifiers = parse_modifiers(p, true, true);
  bool is_abstract = modifiers.contains(MK::Abstract);

  // Only `static` directly before `{` opens a block. With anything else after it, as in `static()
  // {}`, it is treated as a name.
  if (at(p, K::Static) && peek(p).kind == K::LCurly) {
    for (const Decorator& d : decorators) push_error_kind(p, EK::DecoratorsNotValid, d.span);
    report_modifiers(p, modifiers, ModifierSet::none(), EK::ModifiersNotAllowed, false);
    advance_keyword(p);
    ArenaVec<Statement> body(p.arena);
    {
      // The inner scope restores the context before the node is built. `return` and `yield` are
      // switched off in the block even when the class lies inside a function that permits them.
      CtxSave save(p);
      p.set_ctx(kCtxIn, true);
      p.set_ctx(kCtxAwait, true);
      p.set_ctx(kCtxNewTarget, true);
      p.set_ctx(kCtxYield, false);
      p.set_ctx(kCtxReturn, false);
      p.set_ctx(kCtxTopLevel, false);
      body = parse_block_body(p);
    }
    auto* n = new_node<StaticBlock>(p, span_from(p, start));
    n->body = body;
    return mk<ClassElement>(ClassElement::StaticBlock, n);
  }

  ClassElement element;
  TokenKind k = cur_kind(p);
  // `get` is a keyword only when a member name follows. `get()`, `get = 1` and `get;` fall through
  // and declare a member named `get`; the same holds for `set`.
  if ((k == K::Get || k == K::Set)) {
    Token next = peek(p);
    if (is_name_kind(next.kind) || next.kind == K::PrivateIdentifier || next.kind == K::LBrack ||
        is_literal_kind(next.kind)) {
      MethodKind kind = k == K::Get ? MethodKind::Get : MethodKind::Set;
      advance_keyword(p);
      check_element_modifiers(p, modifiers);
      element = parse_class_accessor(p, start, is_abstract, kind, modifiers, decorators);
      goto finish;
    }
  }
  // `"constructor"()` counts as the constructor, but `static constructor()` is an ordinary method
  // and is left to parse_class_member. With a `<` next, only the unquoted form is taken here.
  if (!modifiers.contains(MK::Static) &&
      (k == K::Constructor || (k == K::Str && cur_text(p) == "constructor")) &&
      (peek(p).kind == K::LParen || (k == K::Constructor && peek(p).kind == K::LAngle))) {
    check_element_modifiers(p, modifiers);
    PropertyKeyResult key{};
    key.computed = false;
    if (k == K::Constructor) {
      IdentifierName name = parse_identifier_name(p);
      key.key = mk<PropertyKey>(PropertyKey::IdentifierName, arena_new<IdentifierName>(p.arena, name));
    } else {
      key.key = mk<PropertyKey>(PropertyKey::StringLiteral, parse_string_literal_node(p));
    }
    if (modifiers.contains(MK::Declare)) push_error(p, modifier_error(EK::DeclareConstructor, MK::Declare, modifiers.starts[0]));
    if (modifiers.contains(MK::Readonly)) push_error(p, modifier_error(EK::ModifierOnlyOnProperty, MK::Readonly, modifiers.starts[uint8_t(MK::Readonly)]));
    if (modifiers.contains(MK::Accessor)) push_error(p, modifier_error(EK::AccessorModifierPlacement, MK::Accessor, modifiers.starts[uint8_t(MK::Accessor)]));
    ModifierList none{};
    Function* f = parse_function(p, cur_start(p), nullptr, modifiers.contains(MK::Async), false, p.prev_token_end,
                                 kFnConstructor, ParameterListKind::MethodParameters, none);
    MethodDefinition* m = new_method(p, start, MethodKind::Constructor, key, f, modifiers, decorators, false);
    m->static_ = false;
    check_class_method(p, m, is_abstract);
    // A constructor may declare neither a `this` parameter nor a return type. Both are parsed by
    // the common function parser, so they can only be refused afterwards.
    if (f->this_parameter) push_error_kind(p, EK::ConstructorThisParameter, f->this_parameter->span);
    if (f->return_type) push_error_kind(p, EK::ConstructorTypeAnnotation, f->return_type->span);
    element = mk<ClassElement>(ClassElement::MethodDefinition, m);
    goto finish;
  }
  // This must precede the general member case, because `[` also begins a computed key: `[k:
  // string]: T` is a signature, `[k]: T` a field. It returns at once, having checked decorators
  // and modifiers itself.
  if (p.is_ts && is_index_signature_start(p)) {
    for (const Decorator& d : decorators) push_error_kind(p, EK::DecoratorsNotValid, d.span);
    report_modifiers(p, modifiers, ModifierSet::of({MK::Static, MK::Readonly}), EK::ModifierOnIndexSignature, true);
    return mk<ClassElement>(ClassElement::TSIndexSignature, parse_ts_index_signature(p, start, modifiers));
  }
  check_element_modifiers(p, modifiers);
  if (can_start_member_name(cur_kind(p))) {
    CtxSave save(p);
    // `declare` makes this one member ambient, which changes the initializer, `!` and body checks
    // inside parse_class_member. CtxSave ends that with the block, so the next member is not
    // affected.
    if (modifiers.contains(MK::Declare)) p.set_ctx(kCtxAmbient, true);
    element = parse_class_member(p, start, is_abstract, modifiers, decorators);
  } else {
    report_unexpected(p);
    return placeholder_class_element(p);
  }
// The member, accessor and constructor paths meet here. A method without a body is an overload or
// a bare signature, so each of its decorators is reported.
finish:
  if (element.tag == ClassElement::MethodDefinition) {
    auto* m = static_cast<MethodDefinition*>(element.node);
    if (!m->value->body) {
      for (const Decorator& d : m->decorators) push_error_kind(p, EK::DecoratorOnOverload, d.span);
    }
  }
  return element;
}

}  // namespace

// Expects `class` to be the current token. The node is created first and filled in as the parts
// are read, so absent parts keep the empty values set here and the span is completed last.
Class* parse_class(Parser& p, uint32_t start, ClassForm form, const ModifierList& modifiers,
                   ArenaVec<Decorator> decorators) {
  // A class expression begins at its first decorator, while a declaration keeps the start chosen
  // by its caller.
  if (form == ClassForm::ClassExpression && !decorators.empty()) start = decorators[0].span.start;
  advance_keyword(p);  // `class`
  auto* c = new_node<Class>(p, Span{start, start});
  c->decorators = decorators;
  c->type_parameters = nullptr;
  c->super_class = absent_slot<Expression>();
  c->super_type_arguments = nullptr;
  c->implements = ArenaVec<TSClassImplements>(p.arena);
  c->form = form;
  c->abstract = modifiers.contains(MK::Abstract);
  c->declare = modifiers.contains(MK::Declare);

  TokenKind k = cur_kind(p);
  bool take_name = is_binding_kind(k);
  // `implements` can be a class name or a clause. In `class implements {}` it is the name; in
  // `class implements A {}` the following name makes it the clause, and the class is left unnamed.
  if (k == K::Implements) {
    TokenKind n = peek(p).kind;
    if (is_name_kind(n) || is_literal_kind(n) || n == K::PrivateIdentifier) take_name = false;
  }
  if (take_name) {
    BindingIdentifier* id = parse_binding_identifier(p);
    c->id = *id;
    if (p.is_ts && !id->name.view().empty()) check_reserved_type_name(p, *id, "Class");
  }
  if (p.is_ts && at(p, K::LAngle)) c->type_parameters = parse_ts_type_parameters(p, true).declaration;

  Span implements_span{};
  bool seen_implements = false;
  bool seen_extends = false;
  // Clauses are accepted in any order and number so that a misplaced one gets a specific error.
  // `class A implements B extends C {}` is reported, yet `C` still becomes the superclass.
  while (at(p, K::Implements) || at(p, K::Extends)) {
    if (at(p, K::Implements)) {
      Span kw = cur_span(p);
      if (!p.is_ts) push_error_kind(p, EK::ImplementsInJavaScript, kw);
      if (seen_implements) {
        push_error(p, parse_error2(EK::ImplementsAlreadySeen, kw, implements_span));
      } else {
        seen_implements = true;
        implements_span = kw;
      }
      advance_keyword(p);
      parse_ts_implements_list(p, c->implements);
      continue;
    }
    Span kw = cur_span(p);
    // A second `extends` list is parsed only to get past it. Its entries are dropped, and the
    // first superclass stays in place.
    if (seen_extends) {
      push_error_kind(p, EK::ExtendsAlreadySeen, kw);
      parse_heritage_list(p);
      continue;
    }
    if (seen_implements) push_error(p, parse_error2(EK::ExtendsAfterImplements, implements_span, kw));
    seen_extends = true;
    ArenaVec<HeritageEntry> list = parse_heritage_list(p);
    // The first entry becomes the superclass and the others are reported. For `extends A, B<C>`
    // the error runs from `B` to the closing `>`, since the type arguments may end later than the
    // expression.
    for (uint32_t i = 0; i < list.size(); ++i) {
      if (i == 0) {
        c->super_class = list[0].expression;
        c->super_type_arguments = list[0].type_arguments;
      } else {
        Span s = slot_span(list[i].expression);
        uint32_t end = list[i].type_arguments ? list[i].type_arguments->span.end : s.end;
        push_error_kind(p, EK::ExtendsMultipleClasses, Span{s.start, end});
      }
    }
  }

  uint32_t body_start = cur_start(p);
  Span open = cur_span(p);
  expect(p, K::LCurly);
  SlotList<ClassElement> elements(p);
  // Stray semicolons between members add no element. The fatal test ends the loop after a failed
  // member, whose placeholder is still pushed.
  while (!at(p, K::RCurly) && !at(p, K::Eof) && !at(p, K::Undetermined) && !has_fatal(p)) {
    if (eat(p, K::Semicolon)) continue;
    elements.push(parse_class_element(p));
  }
  ArenaVec<ClassElement> element_list = elements.finish();
  expect_closing(p, K::RCurly, open);
  auto* body = new_node<ClassBody>(p, span_from(p, body_start));
  body->body = element_list;
  c->body = body;
  // Only `declare` and `abstract` are valid on a class. The check runs after the body, so its
  // errors are recorded after those of the members.
  report_modifiers(p, modifiers, ModifierSet::of({MK::Declare, MK::Abstract}), EK::ModifierNotAllowed, true);
  c->span = span_from(p, start);
  return c;
}

Statement parse_class_statement(Parser& p, uint32_t start, StatementContext context, const ModifierList& modifiers,
                                ArenaVec<Decorator> decorators) {
  Class* c = parse_class(p, start, ClassForm::ClassDeclaration, modifiers, decorators);
  // A class may not be the sole body of an `if` or a similar statement. The span stops where the
  // class body starts, so only the head is marked.
  if (context >= kStmtIf) push_error_kind(p, EK::InvalidClassDeclaration, Span{c->span.start, c->body->span.start});
  return mk_stmt(Statement::ClassDeclaration, c);
}

namespace {
// A rest parameter counts as one, so `(a, ...b)` gives 2.
uint32_t parameter_count(const Function& f) { return f.params->parameters.size() + (f.params->rest ? 1 : 0); }
}  // namespace

// Reports at most one error, with type parameters taking precedence over ordinary ones.
void check_getter_params(Parser& p, const Function& f) {
  if (f.type_parameters) {
    push_error_kind(p, EK::AccessorTypeParameters, f.type_parameters->span);
  } else if (parameter_count(f) > 0) {
    push_error_kind(p, EK::GetterParameters, f.params->span);
  }
}

// Stops at the first broken rule, so a setter gets at most one error from here. The later tests
// rely on the earlier ones having passed.
void check_setter_params(Parser& p, const Function& f) {
  if (f.type_parameters) {
    push_error_kind(p, EK::AccessorTypeParameters, f.type_parameters->span);
    return;
  }
  uint32_t count = parameter_count(f);
  // `set x()` counts 0 and `set x(a, b)` counts 2; both fail, and the flag tells the two cases
  // apart. `set x(...a)` counts 1, so the rest test below has to catch it.
  if (count != 1) {
    ParseErrorRecord r = parse_error(EK::SetterParameterCount, f.params->span);
    if (count > 0) r.flags |= kParseErrorFlagHasParameters;
    push_error(p, r);
    return;
  }
  if (f.params->rest) {
    push_error_kind(p, EK::SetterRestParameter, f.params->rest->span);
    return;
  }
  // The remaining rules are TypeScript's own. In plain JavaScript `set x(a = 1) {}` is valid and
  // must not be reported.
  if (!p.is_ts) return;
  if (f.return_type) {
    push_error_kind(p, EK::SetterReturnType, f.return_type->span);
    return;
  }
  // Index 0 exists because the count is exactly one and a rest parameter has been ruled out.
  const FormalParameter& param = f.params->parameters[0];
  if (param.optional) {
    push_error_kind(p, EK::SetterOptionalParameter, param.span);
    return;
  }
  if (param.initializer) push_error_kind(p, EK::SetterInitializer, f.params->span);
}

}  // namespace zeq
