// Import and export declarations in every form, module export names, import attributes and the
// `import(...)` call.
#include "parser/js/grammar.h"
#include <vector>

#include "parser/ts/ts.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

bool name_token(TokenKind k) { return is_name_kind(k); }

// Takes a string or an identifier name and never yields the IdentifierReference tag;
// parse_export_list retags a local name once it knows the list has no `from`. A string with a lone
// surrogate is fatal, and the caller gets a placeholder instead of a name.
ModuleExportName parse_module_export_name(Parser& p) {
  ModuleExportName n = blank_value<ModuleExportName>();
  if (at(p, K::Str)) {
    if (p.token.lone_surrogates) {
      record_fatal_kind(p, EK::ExportNameLoneSurrogate, cur_span(p));
      return placeholder_module_export_name(p);
    }
    n.tag = ModuleExportName::StringLiteral;
    n.string_literal = *parse_string_literal_node(p);
    return n;
  }
  n.tag = ModuleExportName::IdentifierName;
  n.identifier_name = parse_identifier_name(p);
  return n;
}

// The default case serves the IdentifierName tag, so a new tag added to ModuleExportName would
// silently read identifier_name here and in export_name_text.
Span export_name_span(const ModuleExportName& n) {
  switch (n.tag) {
    case ModuleExportName::StringLiteral: return n.string_literal.span;
    case ModuleExportName::IdentifierReference: return n.identifier_reference.span;
    default: return n.identifier_name.span;
  }
}
std::string_view export_name_text(const ModuleExportName& n) {
  switch (n.tag) {
    case ModuleExportName::StringLiteral: return n.string_literal.value.view();
    case ModuleExportName::IdentifierReference: return n.identifier_reference.name.view();
    default: return n.identifier_name.name.view();
  }
}


// The display text of a name: a string name in double quotes.
ArenaStr export_name_display(Parser& p, const ModuleExportName& n) {
  // Names other than strings are shown as written, without quotes, so an error message tells the
  // string `"a"` apart from the identifier `a`.
  if (n.tag != ModuleExportName::StringLiteral) return ArenaStr(export_name_text(n));
  StringBuilder b(p.arena);
  b.push_byte('"');
  b.append_text(n.string_literal.value.view());
  b.push_byte('"');
  return b.finish();
}

// --- Module record ---

NameSpan name_span(std::string_view text, Span span) { return NameSpan{ArenaStr(text), span}; }

NameSpan module_export_name_span(const ModuleExportName& n) { return name_span(export_name_text(n), export_name_span(n)); }

// Turns a finished import node into bindings for the module record. For `import a, { b as c } from
// "m"` it passes two: a default import bound to `a`, and the name `b` bound to `c`. Both `import
// "m"` and `import {} from "m"` pass none.
void record_import(Parser& p, const ImportDeclaration& d) {
  NameSpan specifier = name_span(d.source.value.view(), d.source.span);
  // This vector lives on the parser and is refilled on each call, which saves an allocation per
  // import. Its contents hold only until the next record_import, so it is cleared first.
  std::vector<ImportBinding>& bindings = p.import_bindings;
  bindings.clear();
  if (d.specifiers) {
    bindings.reserve(d.specifiers->size());
    for (const ImportClauseItem& item : *d.specifiers) {
      ImportBinding b{};
      switch (item.tag) {
        case ImportClauseItem::ImportSpecifier: {
          auto* s = static_cast<ImportSpecifier*>(item.node);
          b.import_name.kind = ImportImportNameKind::Name;
          b.import_name.name = module_export_name_span(s->imported);
          b.local_name = name_span(s->local.name.view(), s->local.span);
          break;
        }
        case ImportClauseItem::ImportDefaultSpecifier: {
          auto* s = static_cast<ImportDefaultSpecifier*>(item.node);
          // A default import has no written import name, so the local name fills both fields, and
          // it is the Default kind that tells a reader not to take it as an export called by that
          // name.
          b.import_name.kind = ImportImportNameKind::Default;
          b.import_name.name = name_span(s->local.name.view(), s->local.span);
          b.local_name = b.import_name.name;
          break;
        }
        case ImportClauseItem::ImportNamespaceSpecifier: {
          auto* s = static_cast<ImportNamespaceSpecifier*>(item.node);
          b.import_name.kind = ImportImportNameKind::NamespaceObject;
          // The `*` entry carries the span of the whole `* as ns` specifier, while the local name
          // has its own narrower span.
          b.import_name.name = name_span("*", s->span);
          b.local_name = name_span(s->local.name.view(), s->local.span);
          break;
        }
      }
      bindings.push_back(b);
    }
  }
  record_import_declaration(p.module_record, d.span, specifier, bindings.data(), uint32_t(bindings.size()),
                            d.import_kind == ValueOrType::Type);
}

// Walks a binding pattern depth first and appends the bound names in source order. For `{ a, b:
// [c, , d = 1], ...e }` it adds a, c, d and e; the key `b` binds nothing, so only its value is
// visited. It appends without clearing, so the caller empties the vector.
void collect_pattern_names(const BindingPattern& pattern, std::vector<NameSpan>& out) {
  switch (pattern.tag) {
    case BindingPattern::BindingIdentifier: {
      auto* id = static_cast<BindingIdentifier*>(pattern.node);
      out.push_back(name_span(id->name.view(), id->span));
      break;
    }
    case BindingPattern::ObjectPattern: {
      auto* o = static_cast<ObjectPattern*>(pattern.node);
      for (const BindingProperty& prop : o->properties) collect_pattern_names(prop.value, out);
      if (o->rest) collect_pattern_names(o->rest->argument, out);
      break;
    }
    case BindingPattern::ArrayPattern: {
      auto* a = static_cast<ArrayPattern*>(pattern.node);
      for (const BindingPattern& el : a->elements) {
        // An elided element, as in `[a, , b]`, leaves an absent slot with no node to visit, so it
        // has to be skipped before recursing.
        if (slot_present(el)) collect_pattern_names(el, out);
      }
      if (a->rest) collect_pattern_names(a->rest->argument, out);
      break;
    }
    case BindingPattern::AssignmentPattern:
      // Only the left side of `x = value` binds names; the default value is an expression and is
      // left alone.
      collect_pattern_names(static_cast<AssignmentPattern*>(pattern.node)->left, out);
      break;
    default:
      break;
  }
}

// Collects the names a declaration exports into the parser's reusable export_names vector and
// hands them over in one call. One statement can give several names: `export const a = 1, { b } =
// c` records a and b.
void record_exported_declaration(Parser& p, const ExportedDeclaration& e) {
  std::vector<NameSpan>& names = p.export_names;
  names.clear();
  bool is_type = false;
  const Declaration& d = e.declaration;
  switch (d.tag) {
    case Declaration::VariableDeclaration: {
      auto* v = static_cast<VariableDeclaration*>(d.node);
      // A `declare` variable, function or class is recorded with the type flag set; for the
      // remaining declaration kinds ts_exported_declaration_names sets the flag through the
      // pointer.
      is_type = v->declare;
      for (const VariableDeclarator& decl : v->declarations) collect_pattern_names(decl.id, names);
      break;
    }
    case Declaration::FunctionDeclaration: {
      auto* f = static_cast<Function*>(d.node);
      if (f->id) names.push_back(name_span(f->id->name.view(), f->id->span));
      is_type = f->declare;
      break;
    }
    case Declaration::ClassDeclaration: {
      auto* c = static_cast<Class*>(d.node);
      if (c->id) names.push_back(name_span(c->id->name.view(), c->id->span));
      is_type = c->declare;
      break;
    }
    default:
      ts_exported_declaration_names(d, names, &is_type);
      break;
  }
  record_export_declaration(p.module_record, e.span, names.data(), uint32_t(names.size()), is_type);
}

// Finds the local name behind a default export, if there is one. `export default function f() {}`
// and `export default f` both give `f`, while an anonymous function or a call expression gives
// none and a null pointer is recorded.
void record_export_default_decl(Parser& p, const ExportDefaultDeclaration& e, Span default_span) {
  NameSpan local{};
  bool has_local = false;
  const ExportDefaultValue& v = e.declaration;
  if (v.tag == ExportDefaultValue::FunctionDeclaration) {
    auto* f = static_cast<Function*>(v.node);
    if (f->id) {
      local = name_span(f->id->name.view(), f->id->span);
      has_local = true;
    }
  } else if (v.tag == ExportDefaultValue::ClassDeclaration) {
    auto* c = static_cast<Class*>(v.node);
    if (c->id) {
      local = name_span(c->id->name.view(), c->id->span);
      has_local = true;
    }
  } else if (v.tag == ExportDefaultValue::TSInterfaceDeclaration) {
    has_local = ts_interface_name(v.node, &local);
  } else if (uint8_t(v.tag) == uint8_t(Expression::IdentifierReference)) {
    // An expression is stored in ExportDefaultValue by widening, so its tag is compared by number
    // with Expression::IdentifierReference. The two enums must keep the same numbering for this
    // test to hold.
    auto* id = static_cast<IdentifierReference*>(v.node);
    local = name_span(id->name.view(), id->span);
    has_local = true;
  }
  record_export_default(p.module_record, e.span, default_span, has_local ? &local : nullptr);
}

// Records one export list, with or without a source. A null source means the names are bindings of
// this module; otherwise they belong to the module named there. The type flag on a single
// specifier is kept apart from the one for the whole statement.
void record_specifiers(Parser& p, Span statement, const NameSpan* source, const ArenaVec<ExportSpecifier>& list,
                       ValueOrType kind) {
  std::vector<ExportSpecifierNames>& names = p.export_specifiers;
  names.clear();
  names.reserve(list.size());
  for (const ExportSpecifier& s : list) {
    names.push_back(ExportSpecifierNames{module_export_name_span(s.local), module_export_name_span(s.exported),
                                         s.export_kind == ValueOrType::Type});
  }
  record_export_specifiers(p.module_record, statement, source, names.data(), uint32_t(names.size()),
                           kind == ValueOrType::Type);
}

// Returns null when no attributes clause follows, which callers store as it is. `with` may start a
// new line, but `assert` must stand on the same line as the source, since on a new line it can
// begin a statement of its own, such as a call to a function named assert.
WithClause* parse_import_attributes(Parser& p) {
  AttributesKeyword keyword;
  if (at(p, K::With)) {
    keyword = AttributesKeyword::With;
  } else if (at(p, K::Assert) && !p.token.is_on_new_line) {
    keyword = AttributesKeyword::Assert;
  } else {
    return nullptr;
  }
  advance_keyword(p);
  // The start is taken after the keyword, so the clause's span begins at `{` and leaves out `with`
  // or `assert`.
  uint32_t start = cur_start(p);
  Span open = cur_span(p);
  expect(p, K::LCurly);
  ArenaVec<ImportAttribute> entries(p.arena);
  {
    CtxSave save(p);
    // The entries are parsed with all context flags cleared. The inner block confines this to the
    // list: the CtxSave goes out of scope before the closing brace is handled.
    p.ctx = 0;
    while (!at(p, K::RCurly) && !at(p, K::Eof) && !has_fatal(p)) {
      entries.push(parse_import_attribute(p));
      if (!expect_separator(p, K::Comma, K::RCurly, open)) break;
    }
  }
  expect(p, K::RCurly);
  // Each key is compared with the ones before it, using its text without quotes, so `type` and
  // `"type"` count as duplicates. The inner loop stops at the first match, giving one error per
  // repeated entry: for keys a, b, a the entry at i = 2 matches j = 0, and the error carries both
  // spans. Duplicates stay in the clause.
  for (uint32_t i = 0; i < entries.size(); ++i) {
    auto key_text = [](const ImportAttribute& a) {
      return a.key.tag == AttributeKey::StringLiteral ? a.key.string_literal.value.view()
                                                         : a.key.identifier_name.name.view();
    };
    auto key_span = [](const ImportAttribute& a) {
      return a.key.tag == AttributeKey::StringLiteral ? a.key.string_literal.span : a.key.identifier_name.span;
    };
    for (uint32_t j = 0; j < i; ++j) {
      if (key_text(entries[j]) == key_text(entries[i])) {
        push_error(p, redeclaration_error(ArenaStr(key_text(entries[i])), key_span(entries[j]), key_span(entries[i])));
        break;
      }
    }
  }
  auto* w = new_node<WithClause>(p, span_from(p, start));
  w->keyword = keyword;
  w->with_entries = entries;
  return w;
}

// When no string is present, this reports the token and returns an empty literal with the span 0
// to 0, so callers can finish building their node without a null check.
StringLiteral parse_module_source(Parser& p) {
  if (at(p, K::Str)) return *parse_string_literal_node(p);
  report_unexpected(p);
  StringLiteral s{};
  init_node(s, Span{0, 0});
  return s;
}

void expect_from(Parser& p) { expect(p, K::From); }

// One specifier of an import or export list.
struct Specifier {
  Span span;
  ValueOrType kind;
  ModuleExportName first;
  // Meaningful only when has_second is true; otherwise the specifier has one name, which serves as
  // both the outer and the local one.
  ModuleExportName second;
  bool has_second;
  // The span of the `type` word, filled in only when kind is Type; the error for a doubled type
  // modifier points at it.
  Span type_span;
  // The token kinds are read before each name is consumed, because a ModuleExportName keeps just
  // text and span and local_from_name needs the kind to reject reserved words.
  TokenKind first_kind;
  TokenKind second_kind;
};

// Parses one entry of an import or export list. In TypeScript a leading `type` may be a modifier
// or a name: `type` alone and `type as x` are value specifiers of the name `type`, while `type x`,
// `type x as y` and a bare `type as` are type specifiers. Outside TypeScript `type` is an ordinary
// name.
Specifier parse_specifier(Parser& p, bool is_export, bool type_only) {
  uint32_t start = cur_start(p);
  Specifier s = blank_value<Specifier>();
  s.kind = ValueOrType::Value;
  s.has_second = false;
  if (p.is_ts && at(p, K::Type)) {
    Span type_span = cur_span(p);
    Token next = peek(p);
    auto name_after = [&](TokenKind k) { return name_token(k) || k == K::Str; };
    if (next.kind == K::As) {
      // `type as ...`
      ParserSnapshot snap = checkpoint(p);
      // One token of lookahead cannot settle what follows `type as`, so the parser really moves
      // ahead and then rewinds. Every branch below must restore the snapshot before it parses
      // anything, or the names would be lost.
      bump(p);  // type
      bump(p);  // as
      TokenKind after = cur_kind(p);
      if (after == K::As) {
        bump(p);
        bool name_follows = name_after(cur_kind(p));
        restore(p, snap);
        if (name_follows) {
          // `type as as X`: a type specifier of `as` named X.
          advance_keyword(p);
          s.kind = ValueOrType::Type;
          s.type_span = type_span;
          // The kind has to be read first, since parsing the name moves the current token on. The
          // comma operator guarantees that order.
          s.first_kind = cur_kind(p), s.first = parse_module_export_name(p);
          advance_keyword(p);
          s.second_kind = cur_kind(p), s.second = parse_module_export_name(p);
          s.has_second = true;
        } else {
          // `type as as`: a value specifier of `type` named `as`.
          s.first_kind = cur_kind(p), s.first = parse_module_export_name(p);
          advance_keyword(p);
          s.second_kind = cur_kind(p), s.second = parse_module_export_name(p);
          s.has_second = true;
        }
      } else if (name_after(after)) {
        // `type as x`: the first word is the imported or exported name and `x` its new name, so
        // the kind stays Value.
        restore(p, snap);
        s.first_kind = cur_kind(p), s.first = parse_module_export_name(p);
        advance_keyword(p);
        s.second_kind = cur_kind(p), s.second = parse_module_export_name(p);
        s.has_second = true;
      } else {
        // `type as` followed by neither a name nor a string, as in `{ type as }`: here `type` is
        // the modifier and `as` is the name.
        restore(p, snap);
        advance_keyword(p);
        s.kind = ValueOrType::Type;
        s.type_span = type_span;
        s.first_kind = cur_kind(p), s.first = parse_module_export_name(p);
      }
    } else if (name_after(next.kind)) {
      advance_keyword(p);
      s.kind = ValueOrType::Type;
      s.type_span = type_span;
      s.first_kind = cur_kind(p), s.first = parse_module_export_name(p);
      if (at(p, K::As)) {
        advance_keyword(p);
        s.second_kind = cur_kind(p), s.second = parse_module_export_name(p);
        s.has_second = true;
      }
    } else {
      // `type` stands alone, as in `{ type }` or `{ type, x }`, and is the name itself.
      s.first_kind = cur_kind(p), s.first = parse_module_export_name(p);
    }
  } else {
    s.first_kind = cur_kind(p), s.first = parse_module_export_name(p);
    if (at(p, K::As)) {
      advance_keyword(p);
      s.second_kind = cur_kind(p), s.second = parse_module_export_name(p);
      s.has_second = true;
    }
  }
  // In `import type { type A }` the inner modifier is an error, but the specifier is kept as a
  // type and parsing goes on.
  if (s.kind == ValueOrType::Type && type_only) {
    push_error_kind(p, is_export ? EK::TypeModifierOnTypeExport : EK::TypeModifierOnTypeImport, s.type_span);
  }
  s.span = span_from(p, start);
  return s;
}

// Builds the local binding of an import from a name already parsed. A string such as `{ "a-b" }`
// without `as` cannot be a binding, and neither can a reserved word; both are reported, yet a
// binding with that text is still returned. The ranges depend on the numeric order of TokenKind,
// so reordering that enum changes which words are rejected.
BindingIdentifier local_from_name(Parser& p, const ModuleExportName& n, TokenKind kind_hint) {
  BindingIdentifier b{};
  Span span = export_name_span(n);
  init_node(b, span);
  if (n.tag == ModuleExportName::StringLiteral) {
    push_error_kind(p, EK::IdentifierExpected, span);
  } else if (kind_in(kind_hint, 5, 38) || kind_in(kind_hint, 88, 91)) {
    push_error(p, parse_error(EK::ReservedWordIdentifier, span, to_str(kind_hint)));
  }
  b.name = make_name(p, export_name_text(n));
  return b;
}

void parse_import_specifier_list(Parser& p, ArenaVec<ImportClauseItem>& list, bool type_only) {
  Span open = cur_span(p);
  expect(p, K::LCurly);
  {
    CtxSave save(p);
    p.ctx = 0;
    while (!at(p, K::RCurly) && !at(p, K::Eof) && !has_fatal(p)) {
      Specifier s = parse_specifier(p, false, type_only);
      // The reserved word check applies to the name that gets bound. In `{ default as x }` that is
      // `x`, so `default` is fine there; in `{ default }` it is `default` itself.
      TokenKind local_kind = s.has_second ? s.second_kind : s.first_kind;
      auto* n = new_blank_node<ImportSpecifier>(p, s.span);
      n->import_kind = s.kind;
      n->imported = s.first;
      n->local = local_from_name(p, s.has_second ? s.second : s.first, local_kind);
      list.push(mk<ImportClauseItem>(ImportClauseItem::ImportSpecifier, n));
      if (!expect_separator(p, K::Comma, K::RCurly, open)) break;
    }
  }
  expect(p, K::RCurly);
}

// Expects the current token to be `*`. The node's span runs from the star through the local name.
ImportNamespaceSpecifier* parse_namespace_import(Parser& p) {
  uint32_t start = cur_start(p);
  bump(p);  // *
  expect(p, K::As);
  BindingIdentifier* local = parse_binding_identifier(p);
  auto* n = new_node<ImportNamespaceSpecifier>(p, span_from(p, start));
  n->local = *local;
  return n;
}

// Expects `import` to be consumed already, with start at that keyword. It first settles whether a
// leading `source`, `defer` or `type` is a marker or the default binding, then tries the
// import-equals form, and only then reads the clause, the source and the attributes. With
// top_level false the node is built but not added to the module record.
Statement parse_import_declaration(Parser& p, uint32_t start, bool top_level) {
  ImportPhase phase = ImportPhase::None;
  ValueOrType import_kind = ValueOrType::Value;
  BindingIdentifier* default_binding = nullptr;
  // Set when telling the forms apart has already taken `from`; the clause code below then looks
  // for neither a comma nor a second `from`.
  bool from_consumed = false;
  Span t1 = cur_span(p);
  TokenKind k1 = cur_kind(p);

  auto take_default = [&]() { default_binding = parse_binding_identifier(p); };

  // None of these words is reserved, so each may also be a default binding, as in `import defer
  // from "m"`. The token after it decides.
  if (k1 == K::Source || k1 == K::Defer || (k1 == K::Type && p.is_ts)) {
    Token t2 = peek(p);
    if (k1 == K::Source) {
      if (t2.kind == K::From) {
        // `import source from ...`
        ParserSnapshot snap = checkpoint(p);
        bump(p);
        bump(p);
        TokenKind after = cur_kind(p);
        restore(p, snap);
        // `import source from from "m"` is a source phase import bound to `from`, while `import
        // source from "m"` is a plain default import bound to `source`.
        if (after == K::From) {
          advance_keyword(p);
          phase = ImportPhase::Source;
          take_default();
        } else if (after == K::Str) {
          take_default();
          expect_from(p);
          from_consumed = true;
        } else {
          take_default();
        }
      } else if (t2.kind == K::Star || t2.kind == K::LCurly) {
        // The source phase takes only a default binding. A namespace or named list is reported,
        // but the phase is kept and the clause is parsed as usual below.
        push_error_kind(p, EK::SourcePhaseImport, t1);
        advance_keyword(p);
        phase = ImportPhase::Source;
      } else if (is_binding_kind(t2.kind)) {
        advance_keyword(p);
        phase = ImportPhase::Source;
        take_default();
      } else {
        take_default();
      }
    } else if (k1 == K::Defer) {
      // The defer phase accepts only the namespace form, `import defer * as ns`. A default binding
      // or a named list after it is reported and still parsed.
      if (t2.kind == K::Star) {
        advance_keyword(p);
        phase = ImportPhase::Defer;
      } else if (is_binding_kind(t2.kind) && t2.kind != K::From && t2.kind != K::As) {
        push_error_kind(p, EK::DeferDefaultImport, t1);
        advance_keyword(p);
        phase = ImportPhase::Defer;
        take_default();
      } else if (t2.kind == K::LCurly) {
        push_error_kind(p, EK::DeferNamedImports, t1);
        advance_keyword(p);
        phase = ImportPhase::Defer;
      } else {
        take_default();
      }
    } else {
      if (t2.kind == K::Star || t2.kind == K::LCurly) {
        advance_keyword(p);
        import_kind = ValueOrType::Type;
      } else if (is_binding_kind(t2.kind)) {
        // `import type from "m"` binds the value default `type`, because a string follows `from`.
        // In `import type from from "m"` another `from` follows, so it is a type import whose
        // binding is `from`.
        if (t2.kind == K::From && lookahead_two_ahead_kind(p) == K::Str) {
          take_default();
          expect_from(p);
          from_consumed = true;
        } else {
          advance_keyword(p);
          import_kind = ValueOrType::Type;
          take_default();
          // `import type A = ...` leaves here at once, so the similar check further down handles
          // only value imports.
          if (at(p, K::Eq)) return parse_ts_import_equals(p, ValueOrType::Type, default_binding, start);
        }
      } else {
        take_default();
      }
    }
  } else if (is_binding_kind(k1)) {
    take_default();
  }
  // `import type = require("m")`, `import source = A.B`: the marker words are the bound names.
  if (default_binding && phase == ImportPhase::None && import_kind == ValueOrType::Value && !from_consumed &&
      !default_binding->name.view().empty() && at(p, K::Eq)) {
    // Plain `import A = ...` also leaves through here. The test for an empty name keeps a binding
    // without text from being taken as the left side of this form.
    return parse_ts_import_equals(p, ValueOrType::Value, default_binding, start);
  }

  ArenaVec<ImportClauseItem> specifiers(p.arena);
  // Keeps `import "m"`, whose specifiers stay unset, apart from `import {} from "m"`, which gets
  // an empty list.
  bool has_specifiers = true;
  if (at(p, K::Str) && !default_binding && !from_consumed) {
    has_specifiers = false;
  } else {
    {
      if (default_binding) {
        auto* d = new_node<ImportDefaultSpecifier>(p, default_binding->span);
        d->local = *default_binding;
        specifiers.push(mk<ImportClauseItem>(ImportClauseItem::ImportDefaultSpecifier, d));
        if (!from_consumed && eat(p, K::Comma)) {
          if (import_kind == ValueOrType::Type && (at(p, K::LCurly) || at(p, K::Star))) {
            // `import type A, { B } from "m"` is reported at the default binding, and the second
            // part is still parsed into the same list.
            push_error_kind(p, EK::TypeOnlyImportDefaultAndNamed, default_binding->span);
          }
          if (at(p, K::LCurly)) {
            parse_import_specifier_list(p, specifiers, import_kind == ValueOrType::Type);
          } else if (at(p, K::Star)) {
            specifiers.push(mk<ImportClauseItem>(ImportClauseItem::ImportNamespaceSpecifier, parse_namespace_import(p)));
          } else {
            report_unexpected(p);
          }
        }
      } else if (at(p, K::LCurly)) {
        parse_import_specifier_list(p, specifiers, import_kind == ValueOrType::Type);
      } else if (at(p, K::Star)) {
        specifiers.push(mk<ImportClauseItem>(ImportClauseItem::ImportNamespaceSpecifier, parse_namespace_import(p)));
      }
      if (!from_consumed) expect_from(p);
    }
  }
  StringLiteral source = parse_module_source(p);
  WithClause* with_clause = parse_import_attributes(p);
  check_semicolon(p);
  auto* n = new_node<ImportDeclaration>(p, span_from(p, start));
  n->phase = phase;
  n->import_kind = import_kind;
  if (has_specifiers) n->specifiers = specifiers;
  n->source = source;
  n->with_clause = with_clause;
  if (top_level) record_import(p, *n);
  return mk_stmt(Statement::ImportDeclaration, n);
}

// Despite its name this consumes the `type` keyword when it returns true, and leaves the parser
// untouched when it returns false.
bool is_type_only_export(Parser& p) {
  if (!at(p, K::Type)) return false;
  Token next = peek(p);
  bool consume = next.kind == K::Ident || kind_in(next.kind, 39, 79) || next.kind == K::Star ||
                 next.kind == K::LCurly;
  // `from` can be the name of a type as well as the start of a source, so this overrides the
  // general test with a look at the token after it.
  if (next.kind == K::From) consume = lookahead_two_ahead_from(p);
  if (!consume) return false;
  advance_keyword(p);
  return true;
}

// Whether `from` follows is known only after the closing brace, so the names are collected first
// and judged afterwards. `export { "a" as b } from "m"` is valid, whereas the same list without a
// source is an error.
Statement parse_export_list(Parser& p, uint32_t start, ValueOrType export_kind, bool top_level) {
  Span open = cur_span(p);
  expect(p, K::LCurly);
  ArenaVec<ExportSpecifier> specifiers(p.arena);
  // Runs parallel to specifiers: both are pushed once per turn of the loop, so index i means the
  // same entry in each.
  ArenaVec<TokenKind> local_kinds(p.arena);
  {
    CtxSave save(p);
    p.ctx = 0;
    while (!at(p, K::RCurly) && !at(p, K::Eof) && !has_fatal(p)) {
      TokenKind first_kind = cur_kind(p);
      Specifier s = parse_specifier(p, true, export_kind == ValueOrType::Type);
      ExportSpecifier e = blank_value<ExportSpecifier>();
      init_node(e, s.span);
      e.export_kind = s.kind;
      e.local = s.first;
      // Without `as`, the exported name repeats the local one, so consumers can read both fields
      // without checking for absence.
      e.exported = s.has_second ? s.second : s.first;
      specifiers.push(e);
      local_kinds.push(first_kind);
      if (!expect_separator(p, K::Comma, K::RCurly, open)) break;
    }
  }
  expect(p, K::RCurly);
  if (at(p, K::From)) {
    advance_keyword(p);
    StringLiteral source = parse_module_source(p);
    WithClause* with_clause = parse_import_attributes(p);
    check_semicolon(p);
    auto* n = new_node<ExportFromDeclaration>(p, span_from(p, start));
    n->export_kind = export_kind;
    n->specifiers = specifiers;
    n->source = source;
    n->with_clause = with_clause;
    if (top_level) {
      NameSpan src = name_span(n->source.value.view(), n->source.span);
      record_specifiers(p, n->span, &src, n->specifiers, export_kind);
    }
    return mk_stmt(Statement::ExportFromDeclaration, n);
  }
  // With no source, the left names refer to bindings of this module. Names that cannot refer to
  // one are reported, with both names shown in the message, and `let` is explicitly exempted from
  // the second range.
  for (uint32_t i = 0; i < specifiers.size(); ++i) {
    ExportSpecifier& e = specifiers[i];
    TokenKind lk = local_kinds[i];
    if (e.local.tag == ModuleExportName::StringLiteral) {
      push_error(p, parse_error(EK::ExportStringWithoutFrom, e.span, export_name_display(p, e.local),
                                export_name_display(p, e.exported)));
    } else if (kind_in(lk, 5, 38) || (kind_in(lk, 80, 91) && lk != K::Let)) {
      push_error(p, parse_error(EK::ExportReservedWithoutFrom, e.span, export_name_display(p, e.local),
                                export_name_display(p, e.exported)));
    }
    if (e.local.tag == ModuleExportName::IdentifierName) {
      // The name is copied out before the tag and the reference are written, so the text and span
      // survive even if the variants share storage. String names are left as they are.
      IdentifierName name = e.local.identifier_name;
      e.local.tag = ModuleExportName::IdentifierReference;
      e.local.identifier_reference = IdentifierReference{};
      init_node(e.local.identifier_reference, name.span);
      e.local.identifier_reference.name = name.name;
    }
  }
  check_semicolon(p);
  auto* n = new_node<ExportListDeclaration>(p, span_from(p, start));
  n->export_kind = export_kind;
  n->specifiers = specifiers;
  if (top_level) record_specifiers(p, n->span, nullptr, n->specifiers, export_kind);
  return mk_stmt(Statement::ExportListDeclaration, n);
}

// Handles `export * from "m"` and `export * as ns from "m"`, with the star as the current token
// and any `type` already consumed. Without `as` the exported slot stays blank and a null name is
// recorded, which sets a plain re-export of everything apart from a namespace export.
Statement parse_export_all(Parser& p, uint32_t start, ValueOrType export_kind, bool top_level) {
  bump(p);  // *
  ModuleExportName exported = blank_value<ModuleExportName>();
  bool has_exported = false;
  if (at(p, K::As)) {
    advance_keyword(p);
    exported = parse_module_export_name(p);
    has_exported = true;
  }
  expect_from(p);
  StringLiteral source = parse_module_source(p);
  WithClause* with_clause = parse_import_attributes(p);
  check_semicolon(p);
  auto* n = new_blank_node<ExportAllDeclaration>(p, span_from(p, start));
  n->export_kind = export_kind;
  if (has_exported) n->exported = exported;
  n->source = source;
  n->with_clause = with_clause;
  if (top_level) {
    NameSpan src = name_span(n->source.value.view(), n->source.span);
    NameSpan ex = has_exported ? module_export_name_span(exported) : NameSpan{};
    record_export_all(p.module_record, n->span, src, has_exported ? &ex : nullptr, export_kind == ValueOrType::Type);
  }
  return mk_stmt(Statement::ExportAllDeclaration, n);
}

// Decorators may stand before or after `export`, but not both. When both are present, each later
// one is reported, and the lists are still joined in source order so that the class keeps them
// all.
ArenaVec<Decorator> join_decorators(Parser& p, ArenaVec<Decorator> before, ArenaVec<Decorator> after) {
  if (!before.empty()) {
    for (const Decorator& d : after) push_error_kind(p, EK::DecoratorsBeforeAndAfterExport, d.span);
  }
  if (before.empty()) return after;
  for (const Decorator& d : after) before.push(d);
  return before;
}

// Expects `default` as the current token. Interfaces, classes and functions become declarations,
// and everything else is parsed as an assignment expression. The choice rests on one token of
// lookahead taken after any decorators.
Statement parse_export_default(Parser& p, uint32_t start, ArenaVec<Decorator> decorators, bool top_level) {
  Span default_span = cur_span(p);
  advance_keyword(p);
  ArenaVec<Decorator> later = parse_decorators(p);
  decorators = join_decorators(p, decorators, later);
  uint32_t decl_start = cur_start(p);
  // Read before any keyword is consumed, while the annotation is still pending at the first token
  // of the value; only the two function branches use it.
  AnnotationRange nse = pending_no_side_effects(p);
  ExportDefaultValue value;
  Token next = peek(p);
  // `interface`, `abstract` and `async` are ordinary identifiers when a line break follows.
  // `export default async`, a line break and then `function f() {}` therefore exports the value of
  // `async` and leaves the function as a separate statement.
  bool same_line = !next.is_on_new_line;
  // Decorators belong to classes only, so every branch that does not build a class calls this,
  // while the class branches pass the list on to parse_class.
  auto reject_decorators = [&]() {
    for (const Decorator& d : decorators) push_error_kind(p, EK::DecoratorsNotValid, d.span);
  };
  if (p.is_ts && at(p, K::Interface) && same_line) {
    reject_decorators();
    value = mk<ExportDefaultValue>(ExportDefaultValue::TSInterfaceDeclaration, parse_ts_interface(p, decl_start, ModifierList{}));
  } else if (at(p, K::Abstract) && same_line && next.kind == K::Class) {
    ModifierList modifiers = parse_modifiers(p, false, false);
    value = mk<ExportDefaultValue>(ExportDefaultValue::ClassDeclaration,
                                   parse_class(p, decl_start, ClassForm::ClassDeclaration, modifiers, decorators));
  } else if (at(p, K::Async) && same_line && next.kind == K::Function) {
    reject_decorators();
    advance_keyword(p);
    advance_keyword(p);
    bool generator = eat(p, K::Star);
    // Taken after the optional star, so it is the end of `*` in a generator and the end of
    // `function` otherwise.
    uint32_t kw_end = p.prev_token_end;
    // A default export may leave the function unnamed, so id is null when the next token, such as
    // `(`, cannot be a binding.
    BindingIdentifier* id = is_binding_kind(cur_kind(p)) ? parse_function_id(p, kFnDeclaration, true, generator) : nullptr;
    ModifierList none{};
    Function* f = parse_function(p, decl_start, id, true, generator, kw_end, kFnDeclaration,
                                 ParameterListKind::FunctionParameters, none);
    if (!range_empty(nse)) {
      f->no_side_effects = true;
      bind_no_side_effects(p, nse);
    }
    value = mk<ExportDefaultValue>(ExportDefaultValue::FunctionDeclaration, f);
  } else if (at(p, K::Class)) {
    ModifierList none{};
    value = mk<ExportDefaultValue>(ExportDefaultValue::ClassDeclaration,
                                   parse_class(p, decl_start, ClassForm::ClassDeclaration, none, decorators));
  } else {
    reject_decorators();
    if (at(p, K::Function)) {
      advance_keyword(p);
      bool generator = eat(p, K::Star);
      uint32_t kw_end = p.prev_token_end;
      BindingIdentifier* id =
          is_binding_kind(cur_kind(p)) ? parse_function_id(p, kFnDeclaration, false, generator) : nullptr;
      ModifierList none{};
      Function* f = parse_function(p, decl_start, id, false, generator, kw_end, kFnDeclaration,
                                   ParameterListKind::FunctionParameters, none);
      if (!range_empty(nse)) {
        f->no_side_effects = true;
        bind_no_side_effects(p, nse);
      }
      value = mk<ExportDefaultValue>(ExportDefaultValue::FunctionDeclaration, f);
    } else {
      Expression e = parse_assignment_expression_in(p);
      // Only the expression form ends with a semicolon check; the declaration forms need no
      // terminator.
      check_semicolon(p);
      value = widen<ExportDefaultValue>(e);
    }
  }
  auto* n = new_node<ExportDefaultDeclaration>(p, span_from(p, start));
  n->declaration = value;
  if (top_level) record_export_default_decl(p, *n, default_span);
  return mk_stmt(Statement::ExportDefaultDeclaration, n);
}

// Fallback for every export that is not a list, star, default or other special form. JavaScript
// goes through parse_ts_declaration too, with an empty modifier list.
Statement parse_export_with_declaration(Parser& p, uint32_t start, ArenaVec<Decorator> decorators, bool top_level) {
  uint32_t decl_start = cur_start(p);
  Declaration d;
  {
    CtxSave save(p);
    ModifierList modifiers{};
    if (p.is_ts) {
      modifiers = parse_modifiers_until_declaration(p);
      // `declare` has to switch on the ambient context before the declaration is parsed, since
      // that is when the flag matters. The CtxSave limits it to this one declaration.
      if (modifiers.contains(ModifierKind::Declare)) p.set_ctx(kCtxAmbient, true);
    }
    d = parse_ts_declaration(p, decl_start, modifiers, decorators);
  }
  auto* n = new_node<ExportedDeclaration>(p, span_from(p, start));
  n->declaration = d;
  if (top_level) record_exported_declaration(p, *n);
  return mk_stmt(Statement::ExportedDeclaration, n);
}

}  // namespace

// Must run while `import` or `export` is still the current token, because the wording of the
// message is read from it. TypeScript files are exempt. In module or unambiguous sources only a
// nested position is an error; in other kinds the syntax is rejected everywhere.
void check_module_placement(Parser& p, StatementContext context, Span keyword) {
  if (p.is_ts) return;
  std::string_view what = at(p, K::Import) ? "import statement" : "export statement";
  ModuleKind mk_ = p.source_type.module_kind;
  if (mk_ == ModuleKind::Module || mk_ == ModuleKind::Unambiguous) {
    if (context != kStmtTopLevel) push_error(p, parse_error(EK::TopLevelOnlyDeclaration, keyword, ArenaStr(what)));
  } else {
    push_error(p, parse_error(EK::ModuleOnlySyntax, keyword, ArenaStr(what)));
  }
}

Statement parse_import_declaration_statement(Parser& p, StatementContext context) {
  uint32_t start = cur_start(p);
  advance_keyword(p);
  // Both conditions are needed: the statement must sit in top-level position and the parser must
  // be in the top-level context. Unlike parse_export_declaration, this function makes no placement
  // check itself.
  return parse_import_declaration(p, start, context == kStmtTopLevel && p.has_ctx(kCtxTopLevel));
}

// Expects `export` as the current token, while start comes from the caller. Each special form
// returns from its own case; a case that breaks out has found an ordinary declaration, and the
// final call parses it.
Statement parse_export_declaration(Parser& p, uint32_t start, ArenaVec<Decorator> decorators, StatementContext context) {
  check_module_placement(p, context, cur_span(p));
  bool top_level = p.has_ctx(kCtxTopLevel) && context == kStmtTopLevel;
  advance_keyword(p);
  // A top-level `export` proves that an unambiguous source is a module, where top-level `await` is
  // allowed. The flag is not reset here, so it stays on for the code that follows.
  if (p.source_type.is_unambiguous() && top_level) p.set_ctx(kCtxAwait, true);
  switch (cur_kind(p)) {
    case K::Default:
      return parse_export_default(p, start, decorators, top_level);
    case K::Import: {
      uint32_t import_start = cur_start(p);
      advance_keyword(p);
      // Passing false keeps the inner import out of the module record; `export import A = B` is
      // recorded below as an exported declaration instead.
      Statement s = parse_import_declaration(p, import_start, false);
      // Only statements whose tag falls in this range can be wrapped as a declaration; others are
      // fatal. The cast below reuses the number as a Declaration tag, so both enums must agree
      // over the range.
      if (uint8_t(s.tag) < 32 || uint8_t(s.tag) > 41) {
        record_fatal_kind(p, EK::UnexpectedExport, slot_span(s));
        return placeholder_statement(p);
      }
      auto* n = new_node<ExportedDeclaration>(p, span_from(p, start));
      n->declaration.tag = Declaration::Tag(uint8_t(s.tag));
      n->declaration.node = s.node;
      if (top_level) record_exported_declaration(p, *n);
      return mk_stmt(Statement::ExportedDeclaration, n);
    }
    case K::As:
      if (p.is_ts && peek(p).kind == K::Namespace) {
        advance_keyword(p);
        advance_keyword(p);
        IdentifierName id = parse_identifier_name(p);
        check_semicolon(p);
        auto* n = new_node<TSNamespaceExportDeclaration>(p, span_from(p, start));
        n->id = id;
        // This form exports no binding to record, but it still marks the file as having module
        // syntax.
        if (top_level) set_module_syntax(p.module_record);
        return mk_stmt(Statement::TSNamespaceExportDeclaration, n);
      }
      break;
    case K::Type:
      if (p.is_ts && (next_may_begin_with(p, '{') || next_may_begin_with(p, '*'))) {
        // The check of the next character is a cheap filter that spares `export type A = ...` a
        // full peek; the peeked token then decides. When neither `{` nor `*` follows, `type` is
        // left unconsumed for the declaration parser.
        Token next = peek(p);
        if (next.kind == K::LCurly || next.kind == K::Star) {
          // Called for its effect: the next token is known to be `{` or `*`, so it consumes `type`
          // and the result needs no check.
          is_type_only_export(p);
          if (at(p, K::LCurly)) return parse_export_list(p, start, ValueOrType::Type, top_level);
          return parse_export_all(p, start, ValueOrType::Type, top_level);
        }
      }
      break;
    case K::LCurly:
      return parse_export_list(p, start, ValueOrType::Value, top_level);
    case K::Eq:
      if (p.is_ts) {
        bump(p);
        Expression e = parse_assignment_expression_in(p);
        check_semicolon(p);
        auto* n = new_node<TSExportAssignment>(p, span_from(p, start));
        n->expression = e;
        if (top_level) set_module_syntax(p.module_record);
        return mk_stmt(Statement::TSExportAssignment, n);
      }
      break;
    case K::Star:
      return parse_export_all(p, start, ValueOrType::Value, top_level);
    case K::At: {
      ArenaVec<Decorator> later = parse_decorators(p);
      decorators = join_decorators(p, decorators, later);
      // The class span starts at its first decorator, which after joining may be one written
      // before `export`.
      uint32_t class_start = decorators.empty() ? cur_start(p) : decorators[0].span.start;
      ModifierList modifiers = parse_modifiers(p, false, false);
      Class* c = parse_class(p, class_start, ClassForm::ClassDeclaration, modifiers, decorators);
      auto* n = new_node<ExportedDeclaration>(p, span_from(p, start));
      n->declaration = mk<Declaration>(Declaration::ClassDeclaration, c);
      if (top_level) record_exported_declaration(p, *n);
      return mk_stmt(Statement::ExportedDeclaration, n);
    }
    case K::Export:
      // In `export export const a = 1` the second keyword is reported as a repeated modifier and
      // skipped, and the rest is parsed as a normal declaration.
      push_error(p, modifier_error(EK::ModifierAlreadySeen, ModifierKind::Export, cur_start(p)));
      advance_keyword(p);
      break;
    default:
      break;
  }
  return parse_export_with_declaration(p, start, decorators, top_level);
}

// Expects `(` as the current token, with start at the beginning of the whole expression. It
// accepts a source, an optional options argument and a trailing comma; no argument, a spread or a
// third argument is fatal and yields a placeholder.
Expression parse_dynamic_import(Parser& p, uint32_t start, ImportPhase phase) {
  bump(p);  // (
  if (at(p, K::RParen)) {
    record_fatal_kind(p, EK::ImportWithoutSpecifier, Span{start, p.token.end});
    return placeholder_expression(p);
  }
  // Inside the parentheses the `in` operator is allowed even where the surrounding code forbids
  // it, such as a `for` initializer. The old flag must be put back on every way out from here on.
  bool saved_in = p.has_ctx(kCtxIn);
  p.set_ctx(kCtxIn, true);
  if (at(p, K::Dot3)) {
    record_fatal_kind(p, EK::DynamicImportSpread, cur_span(p));
    p.set_ctx(kCtxIn, saved_in);
    return placeholder_expression(p);
  }
  Expression source = parse_assignment_expression(p, true);
  Expression options = absent_slot<Expression>();
  // In `import(a,)` the comma is merely trailing, so options stays an absent slot.
  if (eat(p, K::Comma) && !at(p, K::RParen)) {
    if (at(p, K::Dot3)) {
      record_fatal_kind(p, EK::DynamicImportSpread, cur_span(p));
      p.set_ctx(kCtxIn, saved_in);
      return placeholder_expression(p);
    }
    options = parse_assignment_expression(p, true);
    eat(p, K::Comma);
  }
  p.set_ctx(kCtxIn, saved_in);
  // Anything left at this point, such as the `c` in `import(a, b, c)`, is one argument too many or
  // stray input.
  if (!at(p, K::RParen)) {
    record_fatal_kind(p, EK::DynamicImportArguments, span_from(p, start));
    return placeholder_expression(p);
  }
  bump(p);
  auto* n = new_node<ImportExpression>(p, span_from(p, start));
  n->phase = phase;
  n->source = source;
  n->options = options;
  // Recorded wherever the call appears, with no top-level test, because a dynamic import may stand
  // in any expression.
  add_dynamic_import(p.module_record, n->span, slot_span(source));
  return mk_expr(Expression::ImportExpression, n);
}

}  // namespace zeq
