// Declarations after leading modifiers, and the declarations only TypeScript has: type aliases,
// interfaces, enums, namespaces and `module` declarations, quoted ambient modules, `global`
// augmentations and import-equals declarations.
#include <vector>

#include "parser/ts/ts.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

using MK = ModifierKind;

// --- Where a declaration starts ---

// The declaration keywords, judged on the current token and the one after it.
bool keyword_starts_declaration(Parser& p) {
  // Only cur_kind and peek are used, so nothing is consumed and is_ts_declaration_start can ask
  // this before it takes a checkpoint.
  switch (cur_kind(p)) {
    case K::Class: case K::Const: case K::Enum: case K::Function: case K::Var: case K::Let:
      return true;
    // `import` can also open an expression such as `import(x)`, so the next token decides. The two
    // numbers are raw TokenKind values: renumbering the token kinds means revisiting them.
    case K::Import: {
      TokenKind n = peek(p).kind;
      return n == K::Ident || n == K::LCurly || n == K::Star || n == K::Str || kind_in(n, 39, 87);
    }
    // Both words are also ordinary identifiers. A name or string on the same line makes them
    // keywords; after a line break, `module` stands as a statement of its own.
    case K::Module: case K::Namespace: {
      Token n = peek(p);
      return !n.is_on_new_line && (is_binding_kind(n.kind) || n.kind == K::Str);
    }
    // `type = 5` is an assignment, because `=` is no binding name, while `type T` on one line is a
    // declaration. Unlike `module`, a string after the word does not count.
    case K::Type: case K::Interface: {
      Token n = peek(p);
      return !n.is_on_new_line && is_binding_kind(n.kind);
    }
    // There is no line-break test here, so `global` with its `{` on the next line still counts as
    // a declaration.
    case K::Global: {
      TokenKind n = peek(p).kind;
      return n == K::Ident || n == K::Export || n == K::LCurly;
    }
    default:
      return false;
  }
}

// Modifiers a declaration may start with that a line break ends (`declare\nconst x` is no
// declaration).
bool is_line_bound_modifier(TokenKind k) {
  // `static` and `export` are left out on purpose: is_ts_declaration_start steps over those two
  // itself, without asking about line breaks.
  switch (k) {
    case K::Async: case K::Accessor: case K::Abstract: case K::Declare: case K::Readonly: case K::Private:
    case K::Protected: case K::Public:
      return true;
    default:
      return false;
  }
}

// --- Modifier checks ---

void check_declaration_modifiers(Parser& p, const ModifierList& modifiers) {
  check_modifiers_allowed(modifiers, ModifierSite::TsDeclaration, p.errors);
}

// A `const` type parameter on a type alias or an interface.
void check_const_type_parameters(Parser& p, const TSTypeParameterDeclaration* params) {
  if (!params) return;
  for (const TSTypeParameter& tp : params->params) {
    if (tp.const_) push_error_kind(p, EK::ConstModifierPlacement, tp.span);
  }
}

// Returns null, with no error, when there is no `<`; callers store that null as "no type
// parameters". Aliases and interfaces share this path so that both get the `const` parameter
// check.
TSTypeParameterDeclaration* parse_declaration_type_parameters(Parser& p) {
  if (!at(p, K::LAngle)) return nullptr;
  TSTypeParameterDeclaration* params = parse_ts_type_parameters(p, true).declaration;
  check_const_type_parameters(p, params);
  return params;
}

// --- Module blocks ---

// `{ statements }` of a namespace, an ambient module or a global augmentation.
TSModuleBlock parse_module_block(Parser& p, bool is_namespace_body) {
  uint32_t start = cur_start(p);
  expect(p, K::LCurly);
  StatementList list;
  {
    CtxSave save(p);
    // With this flag off, parse_ts_declaration_statement can tell a nested statement from a
    // top-level one: in `declare namespace A { declare const x }` the inner `declare` is reported
    // because the context is ambient and no longer top level.
    p.set_ctx(kCtxTopLevel, false);
    list = parse_statement_list(p, is_namespace_body, false);
  }
  expect(p, K::RCurly);
  TSModuleBlock block{};
  init_node(block, span_from(p, start));
  block.directives = list.directives;
  block.body = list.statements;
  return block;
}

// Arena copy for the owners that hold their body by pointer. A global augmentation stores its
// block by value and calls parse_module_block directly.
TSModuleBlock* new_module_block(Parser& p, bool is_namespace_body) {
  TSModuleBlock block = parse_module_block(p, is_namespace_body);
  auto* n = new_node<TSModuleBlock>(p, block.span);
  *n = block;
  return n;
}

// --- Namespaces, ambient modules, global ---

// After `namespace` or `module`: `A.B.C { ... }`. Each further part of a dotted name is a
// declaration nested in the body of the one before, spanning from its own name to the end.
Declaration parse_ts_namespace(Parser& p, uint32_t start, TSNamespaceKeyword keyword, const ModifierList& modifiers) {
  // The names are read left to right, but the bodies can only be linked once the block exists, so
  // the parts wait here. At least one is pushed before the loop can end, which keeps parts[0]
  // valid below.
  std::vector<TSNamespaceDeclaration*> parts;
  uint32_t part_start = start;
  for (;;) {
    // The end of this span is provisional; the linking loop sets the real one after the block has
    // been parsed.
    auto* n = new_node<TSNamespaceDeclaration>(p, Span{part_start, part_start});
    n->id = *parse_binding_identifier(p);
    n->keyword = keyword;
    n->declare = false;
    parts.push_back(n);
    if (has_fatal(p) || !at(p, K::Dot)) break;
    bump(p);
    part_start = cur_start(p);
  }
  TSModuleBlock* block = new_module_block(p, true);
  // Read right after the block, so every part of a dotted name ends where the block ends.
  uint32_t end = p.prev_token_end;
  TSNamespaceBody body(TSNamespaceBody::TSModuleBlock, block);
  // Links from the inside out. For `A.B.C {}` the block goes to C, C becomes the body of B, and B
  // the body of A. The test compares before it decrements, so the unsigned index stops correctly
  // after part 0.
  for (size_t i = parts.size(); i-- > 0;) {
    parts[i]->body = body;
    parts[i]->span.end = end;
    body = TSNamespaceBody(TSNamespaceBody::TSNamespaceDeclaration, parts[i]);
  }
  // Only the outermost part carries `declare`; the nested ones keep the false set when they were
  // created.
  parts[0]->declare = modifiers.contains(MK::Declare);
  check_declaration_modifiers(p, modifiers);
  return Declaration(Declaration::TSNamespaceDeclaration, parts[0]);
}

// After `module`, at its quoted name.
Declaration parse_ts_ambient_module(Parser& p, uint32_t start, const ModifierList& modifiers) {
  StringLiteral id{};
  if (at(p, K::Str)) {
    id = *parse_string_literal_node(p);
  } else {
    report_unexpected(p);
    init_node(id, Span{0, 0});
  }
  // `declare module "x"` passes because parse_ts_declaration_statement turns the ambient context
  // on before it gets here. A plain `module "x" {}` outside such a context is reported, yet its
  // node is still built.
  if (!p.has_ctx(kCtxAmbient)) push_error_kind(p, EK::QuotedNameNotAmbient, id.span);
  TSModuleBlock* body = nullptr;
  // The body is optional: `declare module "x";` leaves it null and ends like any other statement.
  if (at(p, K::LCurly)) {
    body = new_module_block(p, false);
  } else {
    check_semicolon(p);
  }
  check_declaration_modifiers(p, modifiers);
  auto* n = new_node<TSAmbientModuleDeclaration>(p, span_from(p, start));
  n->id = id;
  n->body = body;
  n->declare = modifiers.contains(MK::Declare);
  return Declaration(Declaration::TSAmbientModuleDeclaration, n);
}

Declaration parse_ts_global(Parser& p, uint32_t start, const ModifierList& modifiers) {
  // Saved before the keyword is consumed, since the node records the span of `global` apart from
  // its full span, which begins at `start`.
  Span keyword = cur_span(p);
  expect(p, K::Global);
  TSModuleBlock body = parse_module_block(p, false);
  check_declaration_modifiers(p, modifiers);
  auto* n = new_node<TSGlobalAugmentation>(p, span_from(p, start));
  n->global_span = keyword;
  n->body = body;
  n->declare = modifiers.contains(MK::Declare);
  return Declaration(Declaration::TSGlobalAugmentation, n);
}

// --- Type aliases ---

Declaration parse_ts_type_alias(Parser& p, uint32_t start, const ModifierList& modifiers) {
  advance_keyword(p);  // `type`
  BindingIdentifier* id = parse_binding_identifier(p);
  check_reserved_type_name(p, *id, "Type alias");
  TSTypeParameterDeclaration* type_parameters = parse_declaration_type_parameters(p);
  expect(p, K::Eq);
  TSType type;
  // `intrinsic` alone is the compiler-provided body; `intrinsic.X` is an ordinary reference.
  if (at(p, K::Intrinsic) && peek(p).kind != K::Dot) {
    // The span must be read while `intrinsic` is still the current token; after the advance it
    // would describe the token that follows.
    Span span = cur_span(p);
    advance(p, K::Ident);
    type = TSType(TSType::TSIntrinsicKeyword, new_node<TSIntrinsicKeyword>(p, span));
  } else {
    type = parse_ts_type(p);
  }
  check_semicolon(p);
  check_declaration_modifiers(p, modifiers);
  auto* n = new_node<TSTypeAliasDeclaration>(p, span_from(p, start));
  n->id = *id;
  n->type_parameters = type_parameters;
  n->type_annotation = type;
  n->declare = modifiers.contains(MK::Declare);
  return Declaration(Declaration::TSTypeAliasDeclaration, n);
}

// --- Interfaces ---

TSEntityName placeholder_entity_name(Parser& p) {
  // Stands in for a heritage name that could not be read as one. Its caller has already reported
  // the error; the empty span marks a node with no source text of its own.
  return TSEntityName(TSEntityName::ThisExpression, new_node<ThisExpression>(p, Span{0, 0}));
}

// `extends A, B.C<T>` of an interface: only type names with type arguments are heritage; any
// other expression is read as one and reported.
ArenaVec<TSInterfaceHeritage> parse_interface_heritage(Parser& p) {
  ArenaVec<TSInterfaceHeritage> list(p.arena);
  Span keyword = cur_span(p);
  advance_keyword(p);  // `extends`
  // For `interface X extends {` the error goes on the keyword and the brace is left in place, so
  // the caller can still parse the body.
  if (at(p, K::LCurly)) {
    push_error_kind(p, EK::EmptyExtendsList, keyword);
    return list;
  }
  for (;;) {
    uint32_t start = cur_start(p);
    TSInterfaceHeritage item{};
    bool kept = false;
    if (at(p, K::This) || is_binding_kind(cur_kind(p))) {
      // The item is first tried as a type name, and the token after it decides. `A.B<T> {` stops
      // at `{` and is kept; `f() {` stops at `(`, so the parser goes back here and reads the item
      // again as an expression.
      ParserSnapshot snap = checkpoint(p);
      TSEntityName name = parse_type_name(p);
      TSTypeParameterInstantiation* args = nullptr;
      // `<<` is a single token, but in `A<<T>(x: T) => T>` it opens two lists, so it must count as
      // the start of type arguments too.
      if (at(p, K::LAngle) || at(p, K::ShiftLeft)) args = parse_type_arguments(p);
      TokenKind k = cur_kind(p);
      // End of input is accepted as well, which leaves a missing body to the code that parses the
      // body rather than blaming the heritage name.
      if (k == K::Implements || k == K::Comma || k == K::LCurly || k == K::Extends || k == K::Eof) {
        item.expression = name;
        item.type_arguments = args;
        // `extends this` is reported but kept, so the item does not go through the expression path
        // and draw the same error twice.
        if (name.tag == TSEntityName::ThisExpression) push_error_kind(p, EK::InvalidInterfaceExtends, span_from(p, start));
        kept = true;
      } else {
        restore(p, snap);
      }
    }
    if (!kept) {
      // An assignment expression stops at a comma, so in `extends f(), B` the name B is still read
      // as an item of its own.
      Expression e = parse_assignment_expression(p, true);
      push_error_kind(p, EK::InvalidInterfaceExtends, slot_span(e));
      item.expression = placeholder_entity_name(p);
    }
    init_node(item, span_from(p, start));
    list.push(item);
    if (has_fatal(p) || !eat(p, K::Comma)) break;
  }
  return list;
}

// --- Enums ---

TSEnumMember parse_ts_enum_member(Parser& p) {
  uint32_t start = cur_start(p);
  TSEnumMember member{};
  // Gives the member a name node with an empty span after a fatal error, so the rest of this
  // function can finish building the member.
  auto placeholder = [&]() {
    auto* name = new_node<IdentifierName>(p, Span{0, 0});
    return TSEnumMemberName(TSEnumMemberName::Identifier, name);
  };
  TokenKind k = cur_kind(p);
  if (k == K::LBrack) {
    bump(p);
    Expression e;
    {
      CtxSave save(p);
      // The brackets delimit the expression, so the `in` operator is allowed inside them whatever
      // the surrounding context says.
      p.set_ctx(kCtxIn, true);
      e = parse_expression(p);
    }
    expect(p, K::RBrack);
    // `["a"]` and a template without substitutions have names known at parse time and are
    // accepted. `[1]` is fatal as a numeric name, `[x]` as a computed one.
    if (is_expr(e, Expression::StringLiteral)) {
      member.id = TSEnumMemberName(TSEnumMemberName::ComputedString, e.node);
    } else if (is_expr(e, Expression::TemplateLiteral) && as<TemplateLiteral>(e)->expressions.empty()) {
      member.id = TSEnumMemberName(TSEnumMemberName::TemplateString, e.node);
    } else {
      record_fatal_kind(p, is_expr(e, Expression::NumericLiteral) ? EK::NumericEnumMember : EK::ComputedEnumMember,
                        slot_span(e));
      member.id = placeholder();
    }
  } else if (k == K::Str) {
    member.id = TSEnumMemberName(TSEnumMemberName::String, parse_string_literal_node(p));
  } else if (kind_in(k, 149, 155)) {
    record_fatal_kind(p, EK::NumericEnumMember, cur_span(p));
    // A template is a valid name only inside brackets; written bare it is fatal, even without
    // substitutions.
    member.id = placeholder();
  } else if (k == K::NoSubstitutionTemplate || k == K::TemplateHead) {
    record_fatal_kind(p, EK::ComputedEnumMember, cur_span(p));
    member.id = placeholder();
  } else {
    IdentifierName name = parse_identifier_name(p);
    member.id = TSEnumMemberName(TSEnumMemberName::Identifier, arena_new<IdentifierName>(p.arena, name));
  }
  member.initializer = Expression::absent();
  // Parsed as an assignment expression so that in `A = 1, B` the comma ends the member instead of
  // joining B to the initializer.
  if (eat(p, K::Eq)) member.initializer = parse_assignment_expression(p, true);
  init_node(member, span_from(p, start));
  return member;
}

// --- Functions ---

// `function` after the modifiers: a declaration, bodiless under `declare`.
Declaration parse_declared_function(Parser& p, uint32_t start, const ModifierList& modifiers) {
  bool is_async = false;
  // In TypeScript `async` is taken from the modifier list. Otherwise it may still be the current
  // token, and it counts only with `function` on the same line, since a line break there makes
  // `async` a plain identifier.
  if (p.is_ts) {
    is_async = modifiers.contains(MK::Async);
  } else if (at(p, K::Async)) {
    Token next = peek(p);
    if (next.kind == K::Function && !next.is_on_new_line) {
      advance_keyword(p);
      is_async = true;
    }
  }
  // parse_ts_declaration sends everything it does not handle here, such as `enum` in a JavaScript
  // source, so this is also where those tokens are reported.
  if (!at(p, K::Function)) {
    report_unexpected(p);
    return placeholder_declaration(p);
  }
  advance_keyword(p);
  bool generator = eat(p, K::Star);
  // Taken after the optional star, so for a generator this is the end of `*` and not of
  // `function`.
  uint32_t keyword_end = p.prev_token_end;
  FunctionKind kind = modifiers.contains(MK::Declare) ? kFnTsDeclaration : kFnDeclaration;
  BindingIdentifier* id = parse_function_id(p, kind, is_async, generator);
  Function* f = parse_function(p, start, id, is_async, generator, keyword_end, kind,
                               ParameterListKind::FunctionParameters, modifiers);
  return Declaration(Declaration::FunctionDeclaration, f);
}

}  // namespace

bool is_ts_declaration_start(Parser& p) {
  if (keyword_starts_declaration(p)) return true;
  ParserSnapshot snap = checkpoint(p);
  p.fatal = FatalErrorSlot{};
  bool result = false;
  // Each pass either consumes a token or leaves the loop, so it ends. For `abstract class C`,
  // `abstract` is stepped over because `class` is on the same line, and then `class` gives true.
  for (;;) {
    TokenKind k = cur_kind(p);
    if (is_line_bound_modifier(k)) {
      if (peek(p).is_on_new_line) break;
      bump(p);
      continue;
    }
    if (k == K::Static) {
      bump(p);
      continue;
    }
    // The tokens tested here settle the matter at once, as in `export {` or `export type *`.
    // Otherwise the loop goes on behind `export`: in `export type T = X` the next pass judges
    // `type T` by the ordinary keyword rule.
    if (k == K::Export) {
      bump(p);
      TokenKind n = cur_kind(p);
      if (n == K::Type) {
        TokenKind after = peek(p).kind;
        if (after == K::LCurly || after == K::Star || after == K::At) {
          result = true;
          break;
        }
      } else if (n == K::LCurly || n == K::Star || n == K::At || n == K::Default || n == K::As || n == K::Eq) {
        result = true;
        break;
      }
      continue;
    }
    result = keyword_starts_declaration(p);
    break;
  }
  // All exits from the loop are breaks, so the parser is put back on every path. A return inside
  // the loop would leave the modifiers consumed.
  restore(p, snap);
  return result;
}

Statement parse_ts_declaration_statement(Parser& p, uint32_t start, StatementContext context) {
  ModifierList modifiers = parse_modifiers_until_declaration(p);
  bool declare = modifiers.contains(MK::Declare);
  // Must come before the ambient context is turned on below; tested afterwards, a `declare` would
  // count as being inside the ambient context it creates itself.
  if (declare && p.has_ctx(kCtxAmbient) && !p.has_ctx(kCtxTopLevel)) {
    push_error_kind(p, EK::DeclareInAmbientContext, modifiers.span_of(MK::Declare));
  }
  Declaration d;
  {
    CtxSave save(p);
    // This clears as well as sets: without `async`, a declaration does not inherit the await
    // context around it.
    p.set_ctx(kCtxAwait, modifiers.contains(MK::Async));
    if (declare) p.set_ctx(kCtxAmbient, true);
    d = parse_ts_declaration(p, start, modifiers, ArenaVec<Decorator>(p.arena));
  }
  // The comparison relies on the order of the StatementContext values, with the single-statement
  // positions from kStmtIf upward. The declaration is parsed first so that the error can cover all
  // of it.
  if (context >= kStmtIf) push_error_kind(p, EK::DeclarationSingleStatement, slot_span(d));
  // The tag is converted by number, so each Declaration tag must have the same value as its
  // Statement counterpart. ts_statement_imports_module relies on the same match.
  return Statement(Statement::Tag(uint8_t(d.tag)), d.node);
}

Declaration parse_ts_declaration(Parser& p, uint32_t start, const ModifierList& modifiers,
                                 ArenaVec<Decorator> decorators) {
  TokenKind k = cur_kind(p);
  // Classes are handled first because they alone take the decorators. For any other declaration
  // each decorator is reported and parsing goes on.
  if (k == K::Class) {
    return Declaration(Declaration::ClassDeclaration,
                       parse_class(p, start, ClassForm::ClassDeclaration, modifiers, decorators));
  }
  for (const Decorator& d : decorators) push_error_kind(p, EK::DecoratorsNotValid, d.span);
  switch (k) {
    case K::Var:
    case K::Let:
    case K::Const: {
      VariableKind kind = k == K::Var ? VariableKind::Var : k == K::Let ? VariableKind::Let : VariableKind::Const;
      advance_keyword(p);
      VariableDeclaration* d =
          parse_variable_declaration(p, start, kind, true, modifiers.contains(MK::Declare), true);
      check_declaration_modifiers(p, modifiers);
      return Declaration(Declaration::VariableDeclaration, d);
    }
    case K::Using:
    case K::Await: {
      // If no binding follows, control drops to parse_declared_function, which reports the token.
      // Otherwise the whole declaration is read before it is rejected, so that the error can carry
      // its full span and first name.
      if (k == K::Using ? !is_using_binding_start(p) : !is_await_using_start(p)) break;
      VariableDeclaration* d = parse_using_declaration(p, kStmtTopLevel);
      check_semicolon(p);
      d->span = span_from(p, start);
      // Stays empty when there is no declarator or the first one is a destructuring pattern.
      ArenaStr name;
      if (!d->declarations.empty() && d->declarations[0].id.tag == BindingPattern::BindingIdentifier) {
        name = as<BindingIdentifier>(d->declarations[0].id)->name.text;
      }
      record_fatal(p, parse_error(EK::ExportUsing, d->span, name));
      return placeholder_declaration(p);
    }
    case K::Enum:
      if (!p.is_ts) break;
      return parse_ts_enum(p, start, modifiers);
    case K::Import: {
      check_modifiers_allowed(modifiers, ModifierSite::TsImportEquals, p.errors);
      advance_keyword(p);
      ValueOrType import_kind = ValueOrType::Value;
      // `type` may be the keyword or the imported name. In `import type A = ...` it is first read
      // as a name, then the following A makes it the keyword and replaces the id. In `import type
      // = ...` the next token is `=`, so the binding is called `type`.
      bool type_keyword = at(p, K::Type);
      BindingIdentifier* id = parse_binding_identifier(p);
      if (p.is_ts && type_keyword && is_binding_kind(cur_kind(p))) {
        import_kind = ValueOrType::Type;
        id = parse_binding_identifier(p);
      }
      Statement s = parse_ts_import_equals(p, import_kind, id, start);
      return Declaration(Declaration::TSImportEqualsDeclaration, s.node);
    }
    case K::Namespace:
      if (!p.is_ts) break;
      advance_keyword(p);
      return parse_ts_namespace(p, start, TSNamespaceKeyword::Namespace, modifiers);
    case K::Module:
      if (!p.is_ts) break;
      advance_keyword(p);
      if (at(p, K::Str)) return parse_ts_ambient_module(p, start, modifiers);
      return parse_ts_namespace(p, start, TSNamespaceKeyword::Module, modifiers);
    case K::Type:
      if (!p.is_ts) break;
      return parse_ts_type_alias(p, start, modifiers);
    case K::Global:
      if (!p.is_ts) break;
      return parse_ts_global(p, start, modifiers);
    case K::Interface:
      if (!p.is_ts) break;
      return Declaration(Declaration::TSInterfaceDeclaration, parse_ts_interface(p, start, modifiers));
    default:
      break;
  }
  return parse_declared_function(p, start, modifiers);
}

Declaration parse_ts_enum(Parser& p, uint32_t start, const ModifierList& modifiers) {
  expect(p, K::Enum);
  BindingIdentifier* id = parse_binding_identifier(p);
  check_reserved_type_name(p, *id, "Enum");
  auto* n = new_node<TSEnumDeclaration>(p, Span{start, start});
  n->id = *id;
  // In `const enum E` the `const` has to be in the modifier list by now: as the current token it
  // would have led parse_ts_declaration to a variable declaration.
  n->const_ = modifiers.contains(MK::Const);
  n->declare = modifiers.contains(MK::Declare);
  uint32_t body_start = cur_start(p);
  Span open = cur_span(p);
  expect(p, K::LCurly);
  ArenaVec<TSEnumMember> members(p.arena);
  // The end-of-input test stops an unclosed enum from looping, and the fatal test stops after a
  // member with an invalid name. Testing for `}` first lets `{ A, }` end after its trailing comma.
  while (!at(p, K::RCurly) && !at(p, K::Eof) && !has_fatal(p)) {
    members.push(parse_ts_enum_member(p));
    if (!expect_separator(p, K::Comma, K::RCurly, open)) break;
  }
  expect(p, K::RCurly);
  init_node(n->body, span_from(p, body_start));
  n->body.members = members;
  check_modifiers_allowed(modifiers, ModifierSite::TsEnumDeclaration, p.errors);
  n->span = span_from(p, start);
  return Declaration(Declaration::TSEnumDeclaration, n);
}

TSInterfaceDeclaration* parse_ts_interface(Parser& p, uint32_t start, const ModifierList& modifiers) {
  advance_keyword(p);  // `interface`
  auto* n = new_node<TSInterfaceDeclaration>(p, Span{start, start});
  BindingIdentifier* id = parse_binding_identifier(p);
  check_reserved_type_name(p, *id, "Interface");
  n->id = *id;
  n->type_parameters = parse_declaration_type_parameters(p);
  n->extends = ArenaVec<TSInterfaceHeritage>(p.arena);
  n->declare = modifiers.contains(MK::Declare);

  Span implements_keyword{};
  bool seen_implements = false;
  bool seen_extends = false;
  // Clauses are accepted in any order and number so that each misuse gets its own error and the
  // body is still reached. Only the first `extends` list is stored in the node.
  while ((at(p, K::Implements) || at(p, K::Extends)) && !has_fatal(p)) {
    Span keyword = cur_span(p);
    if (at(p, K::Implements)) {
      if (!p.is_ts) push_error_kind(p, EK::ImplementsInJavaScript, keyword);
      if (seen_implements) {
        push_error(p, parse_error2(EK::ImplementsAlreadySeen, keyword, implements_keyword));
      } else {
        seen_implements = true;
        implements_keyword = keyword;
      }
      advance_keyword(p);
      // The list is parsed only to move past it; an interface node has no place for it.
      ArenaVec<TSClassImplements> dropped(p.arena);
      parse_ts_implements_list(p, dropped);
      continue;
    }
    if (seen_extends) {
      push_error_kind(p, EK::ExtendsAlreadySeen, keyword);
      parse_interface_heritage(p);
      continue;
    }
    if (seen_implements) push_error(p, parse_error2(EK::ExtendsAfterImplements, implements_keyword, keyword));
    seen_extends = true;
    n->extends = parse_interface_heritage(p);
  }

  TypeMembers members = parse_type_members(p);
  auto* body = new_node<TSInterfaceBody>(p, members.span);
  body->body = members.members;
  n->body = body;
  check_modifiers_allowed(modifiers, ModifierSite::TsInterfaceDeclaration, p.errors);
  // Reported once, at the first `implements`, however many such clauses there were; repeats
  // already got their own error in the loop.
  if (seen_implements) push_error_kind(p, EK::InterfaceImplements, implements_keyword);
  n->span = span_from(p, start);
  return n;
}

Statement parse_ts_import_equals(Parser& p, ValueOrType import_kind, BindingIdentifier* id, uint32_t start) {
  expect(p, K::Eq);
  TSImportEqualsReference reference;
  bool external = false;
  // `require(` only: `import x = require.y` names a namespace member like any other path.
  if (at(p, K::Require) && peek(p).kind == K::LParen) {
    uint32_t ref_start = cur_start(p);
    advance_keyword(p);
    expect(p, K::LParen);
    StringLiteral source{};
    if (at(p, K::Str)) {
      source = *parse_string_literal_node(p);
    } else {
      report_unexpected(p);
    }
    expect(p, K::RParen);
    auto* ext = new_node<TSExternalModuleReference>(p, span_from(p, ref_start));
    ext->expression = source;
    reference = TSImportEqualsReference(TSImportEqualsReference::TSExternalModuleReference, ext);
    external = true;
  } else {
    uint32_t ref_start = cur_start(p);
    IdentifierReference* first;
    // `this` is reported but still turned into a reference of that name, so a path such as
    // `this.A` can be read to its end.
    if (at(p, K::This)) {
      push_error(p, parse_error(ParseErrorKind::ReservedWordIdentifier, cur_span(p), "this"));
      first = new_node<IdentifierReference>(p, cur_span(p));
      first->name = make_name(p, "this");
      bump(p);
    } else {
      IdentifierName name = parse_identifier_name(p);
      first = new_node<IdentifierReference>(p, name.span);
      first->name = name.name;
    }
    // Set to the single name first and replaced only if dots follow: `A` stays an identifier
    // reference, `A.B` becomes a qualified name.
    reference = TSImportEqualsReference(TSImportEqualsReference::IdentifierReference, first);
    TSEntityName name =
        parse_qualified_name_rest(p, TSEntityName(TSEntityName::IdentifierReference, first), ref_start);
    if (name.tag == TSEntityName::TSQualifiedName)
      reference = TSImportEqualsReference(TSImportEqualsReference::TSQualifiedName, name.as<TSQualifiedName>());
  }
  check_semicolon(p);
  auto* d = new_node<TSImportEqualsDeclaration>(p, span_from(p, start));
  d->import_kind = import_kind;
  // `id` may be null, in which case the node keeps the id it was created with.
  if (id) d->id = *id;
  d->module_reference = reference;
  if (!p.is_ts) push_error_kind(p, ParseErrorKind::ImportEqualsInJavaScript, d->span);
  // `import type A = require("m")` is allowed, while `import type A = B.C` is reported, because
  // only the first refers to a module.
  if (import_kind == ValueOrType::Type && !external) push_error_kind(p, ParseErrorKind::ImportTypeAlias, d->span);
  return Statement(Statement::TSImportEqualsDeclaration, d);
}

bool ts_statement_imports_module(Statement s) {
  // An exported declaration is unwrapped first, so `export import a = require("m")` gives true
  // just like the unexported form. `import a = A.B` gives false.
  if (s.tag == Statement::ExportedDeclaration) {
    Declaration d = s.as<ExportedDeclaration>()->declaration;
    s = Statement(Statement::Tag(uint8_t(d.tag)), d.node);
  }
  if (s.tag != Statement::TSImportEqualsDeclaration) return false;
  return s.as<TSImportEqualsDeclaration>()->module_reference.tag == TSImportEqualsReference::TSExternalModuleReference;
}

// `is_type` is written only for the kinds handled here, so the caller must initialise it. A
// `declare` enum or namespace counts as a type, one without `declare` as a value. For `A.B` only A
// is added, since B is nested in its body.
void ts_exported_declaration_names(const Declaration& d, std::vector<NameSpan>& out, bool* is_type) {
  auto add = [&](const BindingIdentifier& id) { out.push_back(NameSpan{id.name.text, id.span}); };
  switch (d.tag) {
    case Declaration::TSTypeAliasDeclaration:
      add(d.as<TSTypeAliasDeclaration>()->id);
      *is_type = true;
      break;
    case Declaration::TSInterfaceDeclaration:
      add(d.as<TSInterfaceDeclaration>()->id);
      *is_type = true;
      break;
    case Declaration::TSEnumDeclaration:
      add(d.as<TSEnumDeclaration>()->id);
      *is_type = d.as<TSEnumDeclaration>()->declare;
      break;
    case Declaration::TSNamespaceDeclaration:
      add(d.as<TSNamespaceDeclaration>()->id);
      *is_type = d.as<TSNamespaceDeclaration>()->declare;
      break;
    case Declaration::TSImportEqualsDeclaration:
      add(d.as<TSImportEqualsDeclaration>()->id);
      *is_type = d.as<TSImportEqualsDeclaration>()->import_kind == ValueOrType::Type;
      break;
    default:
      // Ambient modules with a quoted name and global augmentations bind no name.
      break;
  }
}

// The cast is unchecked, so the pointer must really be a TSInterfaceDeclaration. `out` is
// overwritten without a null test, and the result is true on every call.
bool ts_interface_name(void* interface_declaration, NameSpan* out) {
  const BindingIdentifier& id = static_cast<TSInterfaceDeclaration*>(interface_declaration)->id;
  *out = NameSpan{id.name.text, id.span};
  return true;
}

}  // namespace zeq
