// The bracketed and keyword-led type forms: tuples, mapped types, template literal types,
// `typeof` queries, `import(...)` types and type literals.
#include "parser/ts/type_internal.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

// What a tuple remembers while its elements are read: the last optional element.
struct TupleState {
  // Once set, this stays set for the whole tuple. In `[A?, B, C]` both B and C are reported, each
  // pointing back to `A?`; `last_optional` has meaning only while this is true.
  bool optional_seen = false;
  Span last_optional{};
};

// `label:` or `label?:` at a name.
bool is_named_tuple_member_start(Parser& p) {
  // Two tokens of lookahead are needed because `A?` alone is an optional element: `[a?: T]` has a
  // label, `[A?]` does not.
  if (!is_name_kind(cur_kind(p))) return false;
  TokenKind next = peek(p).kind;
  if (next == K::Colon) return true;
  return next == K::Question && lookahead_two_ahead_kind(p) == K::Colon;
}

// The tag is carried over by number, so both tag enums must give the same value to every type that
// can be a tuple element.
TSTupleEntry as_entry(TSType t) { return TSTupleEntry(TSTupleEntry::Tag(uint8_t(t.tag)), t.node); }

// The type parser reads `T?` as a nullable type. In a tuple it means an optional element, so the
// inner type is wrapped again under the same span.
TSTupleEntry optional_entry(Parser& p, TSNullableType* nullable) {
  auto* n = new_node<TSOptionalType>(p, nullable->span);
  n->type_annotation = nullable->type_annotation;
  return TSTupleEntry(TSTupleEntry::TSOptionalType, n);
}

// Tells `T?` from the prefix form `?T`, which has the same tag but stays a nullable type in a
// tuple.
bool is_postfix_nullable(TSType t) { return t.tag == TSType::TSNullableType && t.as<TSNullableType>()->postfix; }

TSTupleEntry parse_tuple_element(Parser& p, TupleState& state) {
  uint32_t start = cur_start(p);
  bool rest = eat(p, K::Dot3);
  TSTupleEntry entry;
  bool optional = false;
  if (is_named_tuple_member_start(p)) {
    // Starts after any `...`, so in `...a: T` the named member covers `a: T` and the rest node
    // around it covers everything.
    uint32_t label_start = cur_start(p);
    IdentifierName label = parse_identifier_name(p);
    optional = eat(p, K::Question);
    bump(p);  // :
    // In `a: ...T` the dots are reported and skipped. They do not make the element a rest element,
    // since `rest` records only dots before the label.
    if (at(p, K::Dot3)) {
      push_error_kind(p, EK::RestTupleLabel, cur_span(p));
      bump(p);
    }
    TSType type = parse_ts_type(p);
    TSTupleEntry element = as_entry(type);
    // After a label both `T?` and `?T` are errors, because the `?` belongs on the label. Only the
    // postfix form is turned into an optional type, and neither one sets `optional`.
    if (type.tag == TSType::TSNullableType) {
      push_error_kind(p, EK::OptionalTupleLabel, slot_span(type));
      if (is_postfix_nullable(type)) element = optional_entry(p, type.as<TSNullableType>());
    }
    auto* member = new_node<TSNamedTupleMember>(p, span_from(p, label_start));
    member->optional = optional;
    member->label = label;
    member->element_type = element;
    entry = TSTupleEntry(TSTupleEntry::TSNamedTupleMember, member);
    if (rest) {
      if (optional) push_error_kind(p, EK::OptionalRestTupleMember, span_from(p, start));
      auto* r = new_node<TSRestType>(p, span_from(p, start));
      r->type_annotation = TSType(TSType::TSNamedTupleMember, member);
      entry = TSTupleEntry(TSTupleEntry::TSRestType, r);
    }
  } else {
    TSType type = parse_ts_type(p);
    // Tested before the nullable case, so `...T?` keeps its nullable type inside the rest node.
    if (rest) {
      auto* r = new_node<TSRestType>(p, span_from(p, start));
      r->type_annotation = type;
      entry = TSTupleEntry(TSTupleEntry::TSRestType, r);
    } else if (is_postfix_nullable(type)) {
      entry = optional_entry(p, type.as<TSNullableType>());
      optional = true;
    } else {
      entry = as_entry(type);
    }
  }
  Span span = span_from(p, start);
  // Rest elements neither set nor break the order: `[A?, ...B[]]` is accepted, while `[A?, B]` is
  // reported.
  if (optional && !rest) {
    state.optional_seen = true;
    state.last_optional = span;
  } else if (!rest && state.optional_seen) {
    push_error(p, parse_error2(EK::RequiredAfterOptionalElement, span, state.last_optional));
  }
  return entry;
}

// The `{ ... }` of import type options, each entry `key: value`.
ObjectExpression* parse_import_attributes_object(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // {
  SlotList<ObjectLiteralElement> entries(p);
  while (!at(p, K::RCurly) && !at(p, K::Eof) && !has_fatal(p)) {
    uint32_t entry_start = cur_start(p);
    // The spread is parsed to get past it and reported, but no entry is added, so the resulting
    // object does not contain it.
    if (at(p, K::Dot3)) {
      SpreadElement* spread = parse_spread_element(p);
      push_error_kind(p, EK::ImportTypeOptionsSpread, spread->span);
    } else {
      PropertyKey key;
      bool computed = false;
      // A computed key is an error here, yet the property is still built with it and marked as
      // computed.
      if (at(p, K::LBrack)) {
        bump(p);
        key = widen<PropertyKey>(parse_assignment_expression_in(p));
        expect(p, K::RBrack);
        computed = true;
        push_error_kind(p, EK::ImportAttributeKey, span_from(p, entry_start));
      } else if (at(p, K::Str)) {
        key = PropertyKey(PropertyKey::StringLiteral, parse_string_literal_node(p));
      } else {
        IdentifierName name = parse_identifier_name(p);
        // The key holds a pointer, so the local name is copied into the arena to outlive this
        // block.
        key = PropertyKey(PropertyKey::IdentifierName, arena_new<IdentifierName>(p.arena, name));
      }
      expect(p, K::Colon);
      Expression value = parse_assignment_expression_in(p);
      auto* prop = new_node<Property>(p, span_from(p, entry_start));
      prop->kind = PropertyKind::Init;
      prop->computed = computed;
      prop->key = key;
      prop->value = value;
      entries.push(ObjectLiteralElement(ObjectLiteralElement::Property, prop));
    }
    // A trailing comma is fine, because the loop condition then sees the `}`. Without a comma the
    // loop ends and the `}` is required.
    if (!eat(p, K::Comma)) break;
  }
  expect(p, K::RCurly);
  auto* n = new_node<ObjectExpression>(p, span_from(p, start));
  n->properties = entries.finish();
  return n;
}

// `{ with: { ... } }` after the module name of an import type.
ObjectExpression* parse_import_type_options(Parser& p) {
  uint32_t start = cur_start(p);
  expect(p, K::LCurly);
  uint32_t key_start = cur_start(p);
  // Taken together with the span before the key is read, while the word is still the current
  // token. An escaped spelling or a quoted `"with"` does not count, but the key is parsed all the
  // same.
  bool valid_key = (at(p, K::With) || at(p, K::Assert)) && !p.token.escaped;
  Span key_span = cur_span(p);
  PropertyKeyResult key = parse_property_key(p);
  if (!valid_key) push_error_kind(p, EK::ImportTypeOptionsWith, key_span);
  expect(p, K::Colon);
  Expression value = at(p, K::LCurly) ? Expression(Expression::ObjectExpression, parse_import_attributes_object(p))
                                      : parse_assignment_expression_in(p);
  auto* prop = new_node<Property>(p, span_from(p, key_start));
  prop->kind = PropertyKind::Init;
  prop->computed = key.computed;
  prop->key = key.key;
  prop->value = value;
  // One trailing comma is allowed. A second entry after it fails at the `}` that comes next.
  eat(p, K::Comma);
  expect(p, K::RCurly);
  auto* n = new_node<ObjectExpression>(p, span_from(p, start));
  SlotList<ObjectLiteralElement> entries(p);
  entries.push(ObjectLiteralElement(ObjectLiteralElement::Property, prop));
  n->properties = entries.finish();
  return n;
}

}  // namespace

TSType parse_tuple_type(Parser& p) {
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  bump(p);  // [
  SlotList<TSTupleEntry> elements(p);
  // One state is shared by all elements of this tuple, and a nested tuple gets its own.
  TupleState state;
  while (!at(p, K::RBrack) && !at(p, K::Eof) && !has_fatal(p)) {
    elements.push(parse_tuple_element(p, state));
    if (!expect_separator(p, K::Comma, K::RBrack, open)) break;
  }
  expect(p, K::RBrack);
  auto* n = new_node<TSTupleType>(p, span_from(p, start));
  n->element_types = elements.finish();
  return TSType(TSType::TSTupleType, n);
}

// Tells `{ [K in T]: U }` from a type literal such as `{ [k: string]: U }` by the `in` after the
// name, without moving the parser.
bool is_mapped_type_start(Parser& p) {
  TokenScan s(p);
  s.next();  // {
  // A sign cannot begin a type member, so `+readonly` or `-readonly` settles it without looking
  // for the bracket.
  if (s.at(K::Plus) || s.at(K::Minus)) {
    s.next();
    return s.at(K::Readonly);
  }
  // `readonly` alone decides nothing: `{ readonly x: T }` and `{ readonly: T }` both fail at the
  // next test, which wants a `[`.
  if (s.at(K::Readonly)) s.next();
  if (!s.at(K::LBrack)) return false;
  s.next();
  if (!is_name_kind(s.kind())) return false;
  s.next();
  return s.at(K::In);
}

TSType parse_mapped_type(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // {
  TSMappedModifier readonly = TSMappedModifier::None;
  if (at(p, K::Readonly)) {
    bump(p);
    readonly = TSMappedModifier::Present;
  } else if ((at(p, K::Plus) || at(p, K::Minus)) && peek(p).kind == K::Readonly) {
    readonly = at(p, K::Plus) ? TSMappedModifier::Plus : TSMappedModifier::Minus;
    bump(p);
    bump(p);
  }
  expect(p, K::LBrack);
  // Gives up at once, without reading on to the closing brace.
  if (!is_name_kind(cur_kind(p))) {
    report_unexpected(p);
    return placeholder_ts_type(p);
  }
  BindingIdentifier key{};
  // The key is built by hand from the current token's span and text, so this has to be done before
  // advancing.
  init_node(key, cur_span(p));
  key.name = make_name(p, cur_text(p));
  advance(p, K::Ident);
  expect(p, K::In);
  TSType constraint = parse_ts_type(p);
  // Stays absent unless there is a renaming clause, as in `{ [K in T as U]: V }`.
  TSType name_type = TSType::absent();
  if (eat(p, K::As)) name_type = parse_ts_type(p);
  expect(p, K::RBrack);
  TSMappedModifier optional = TSMappedModifier::None;
  // `?` gives Present, `+?` gives Plus and `-?` gives Minus. After a sign the `?` is required.
  if (eat(p, K::Question)) {
    optional = TSMappedModifier::Present;
  } else if (at(p, K::Plus) || at(p, K::Minus)) {
    optional = at(p, K::Plus) ? TSMappedModifier::Plus : TSMappedModifier::Minus;
    bump(p);
    expect(p, K::Question);
  }
  TSType type = TSType::absent();
  if (eat(p, K::Colon)) type = parse_ts_type(p);
  eat(p, K::Semicolon);
  expect(p, K::RCurly);
  auto* n = new_node<TSMappedType>(p, span_from(p, start));
  n->key = key;
  n->constraint = constraint;
  n->name_type = name_type;
  n->type_annotation = type;
  n->optional = optional;
  n->readonly = readonly;
  return TSType(TSType::TSMappedType, n);
}

// Expects to be at the opening piece of a template that has a substitution. For `a${T}b${U}c` it
// collects the texts a, b, c and the types T, U, so a complete literal has one more text than
// types.
TSType parse_template_literal_type(Parser& p) {
  uint32_t start = cur_start(p);
  ArenaVec<TemplateElement> quasis(p.arena);
  quasis.push(parse_template_element(p, false));
  SlotList<TSType> types(p);
  for (;;) {
    types.push(parse_ts_type(p));
    if (has_fatal(p)) break;
    // The `}` after a type was read as a plain token. It has to be read again as template text
    // before the tests below can see a middle or a tail.
    if (at(p, K::RCurly)) lex_template_continuation(p);
    if (at(p, K::TemplateMiddle)) {
      quasis.push(parse_template_element(p, false));
      continue;
    }
    if (at(p, K::TemplateTail)) {
      quasis.push(parse_template_element(p, false));
      break;
    }
    // Anything else after a substitution's type (`${A B}`) is an error, as in expressions.
    expect(p, K::TemplateTail);
    break;
  }
  auto* n = new_node<TSTemplateLiteralType>(p, span_from(p, start));
  n->quasis = quasis;
  n->types = types.finish();
  return TSType(TSType::TSTemplateLiteralType, n);
}

TSType parse_type_query(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // typeof
  TSTypeQueryOperand operand;
  TSTypeParameterInstantiation* args = nullptr;
  if (at(p, K::Import)) {
    operand = TSTypeQueryOperand(TSTypeQueryOperand::TSImportType, parse_import_type(p));
  } else {
    TSEntityName name = parse_type_name(p);
    // Carried over by number as in as_entry, so the tags of entity names and query operands must
    // agree.
    operand = TSTypeQueryOperand(TSTypeQueryOperand::Tag(uint8_t(name.tag)), name.node);
    // A `<` on the next line does not belong to the query. The `import(...)` branch leaves `args`
    // null because parse_import_type stores the type arguments on its own node.
    if (!p.token.is_on_new_line) args = parse_type_arguments(p);
  }
  auto* n = new_node<TSTypeQuery>(p, span_from(p, start));
  n->expr_name = operand;
  n->type_arguments = args;
  return TSType(TSType::TSTypeQuery, n);
}

TSImportType* parse_import_type(Parser& p) {
  uint32_t start = cur_start(p);
  expect(p, K::Import);
  expect(p, K::LParen);
  StringLiteral argument{};
  // Anything other than a string is read as a type and reported, and the argument takes over that
  // type's span so that the rest can still be parsed.
  if (at(p, K::Str)) {
    argument = *parse_string_literal_node(p);
  } else {
    TSType type = parse_ts_type(p);
    push_error_kind(p, EK::StringLiteralExpected, slot_span(type));
    init_node(argument, slot_span(type));
    argument.value = ArenaStr("");
  }
  ObjectExpression* options = nullptr;
  if (eat(p, K::Comma)) options = parse_import_type_options(p);
  expect(p, K::RParen);
  TSImportQualifier qualifier = TSImportQualifier::absent();
  if (eat(p, K::Dot)) {
    uint32_t name_start = cur_start(p);
    IdentifierName first = parse_identifier_name(p);
    qualifier = TSImportQualifier(TSImportQualifier::IdentifierName, arena_new<IdentifierName>(p.arena, first));
    // Nests to the left: `.A.B.C` puts `A.B` on the left of `C`. A single name stays an
    // identifier, copied into the arena because the qualifier holds a pointer.
    while (!has_fatal(p) && eat(p, K::Dot)) {
      auto* q = new_node<TSImportQualifiedName>(p, Span{name_start, name_start});
      q->left = qualifier;
      q->right = parse_identifier_name(p);
      q->span = span_from(p, name_start);
      qualifier = TSImportQualifier(TSImportQualifier::TSImportQualifiedName, q);
    }
  }
  TSTypeParameterInstantiation* args = parse_type_reference_arguments(p);
  auto* n = new_node<TSImportType>(p, span_from(p, start));
  n->argument = argument;
  n->options = options;
  n->qualifier = qualifier;
  n->type_arguments = args;
  return n;
}

// The span comes from parse_type_members and runs from the `{` through the `}`.
TSType parse_type_literal(Parser& p) {
  TypeMembers members = parse_type_members(p);
  auto* n = new_node<TSTypeLiteral>(p, members.span);
  n->members = members.members;
  return TSType(TSType::TSTypeLiteral, n);
}

}  // namespace zeq
