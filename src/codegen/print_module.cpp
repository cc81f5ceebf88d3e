// Import and export declarations.
#include "codegen/printer_internal.h"

namespace zeq {

namespace {

// Gives the bare text for comparing two names and prints nothing. References are taken as they
// will be printed, and strings come without quotes, so `a` and `"a"` compare equal, as they name
// the same export.
std::string_view module_export_name_text(const CodePrinter& p, const ModuleExportName& n) {
  switch (n.tag) {
    case ModuleExportName::IdentifierName: return n.as<IdentifierName>().name.view();
    case ModuleExportName::IdentifierReference: return printed_name(p, n.as<IdentifierReference>());
    case ModuleExportName::StringLiteral: return n.as<StringLiteral>().value;
  }
  fatal("module export name without a member");
}

// The printing counterpart of module_export_name_text: here a string literal keeps its quotes,
// which a name such as `"a-b"` needs because it is no identifier.
void print_module_export_name(CodePrinter& p, const ModuleExportName& n) {
  switch (n.tag) {
    case ModuleExportName::IdentifierName: print_identifier_name(p, n.as<IdentifierName>()); break;
    case ModuleExportName::IdentifierReference: print_identifier_reference(p, n.as<IdentifierReference>()); break;
    case ModuleExportName::StringLiteral: print_fixed_quote_string(p, n.as<StringLiteral>()); break;
  }
}

void print_with_clause(CodePrinter& p, const WithClause& w) {
  add_mapping(p, w.span);
  // The keyword follows the tree: Assert gives `assert`, and any other value gives `with`.
  p.code.print_str(w.keyword == AttributesKeyword::Assert ? "assert" : "with");
  print_soft_space(p);
  p.code.print_ascii_byte('{');
  // An empty clause is still printed, as a bare pair of braces without inner spacing.
  if (w.with_entries.size() > 0) {
    print_soft_space(p);
    for (uint32_t i = 0; i < w.with_entries.size(); ++i) {
      const ImportAttribute& a = w.with_entries[i];
      if (i > 0) {
        p.code.print_ascii_byte(',');
        print_soft_space(p);
      }
      // A quoted key stays quoted and an identifier key stays bare; neither is turned into the
      // other form.
      if (a.key.tag == AttributeKey::StringLiteral) {
        print_fixed_quote_string(p, a.key.as<StringLiteral>());
      } else {
        print_name_text(p, a.key.as<IdentifierName>().name.view());
      }
      p.code.print_ascii_byte(':');
      print_soft_space(p);
      print_fixed_quote_string(p, a.value);
    }
    print_soft_space(p);
  }
  p.code.print_ascii_byte('}');
}

void print_import(CodePrinter& p, const ImportDeclaration& d) {
  // Leading comments and the indent go out before the mapping is added, so that the mapping points
  // at the `import` keyword and not at a comment above it.
  print_comments_at(p, d.span.start);
  print_indent(p);
  add_mapping(p, d.span);
  print_word_separator(p);
  p.code.print_str("import");
  if (d.import_kind == ValueOrType::Type) p.code.print_str(" type");
  if (d.phase == ImportPhase::Defer) p.code.print_str(" defer");
  if (d.phase == ImportPhase::Source) p.code.print_str(" source");
  // No specifier list at all means `import "x"`, while a list of length zero means `import {} from
  // "x"`. The two are kept apart: the first goes on to the shared ending below, the second
  // finishes the statement itself and returns.
  if (!d.specifiers) {
    print_soft_space(p);
    print_fixed_quote_string(p, d.source);
  } else if (d.specifiers->size() == 0) {
    print_soft_space(p);
    p.code.print_str("{}");
    print_soft_space(p);
    p.code.print_str("from");
    print_soft_space(p);
    print_fixed_quote_string(p, d.source);
    if (d.with_clause) {
      p.code.print_ascii_byte(' ');
      print_with_clause(p, *d.with_clause);
    }
    print_statement_end(p);
    return;
  } else {
    const ArenaVec<ImportClauseItem>& items = *d.specifiers;
    // `open` is true while a brace started by a named specifier is still unclosed. For `import a,
    // { b, c } from "x"`, `a` leaves it false, `b` writes the comma and the brace and sets it, `c`
    // adds only a comma, and the code after the loop closes the brace.
    bool open = false;
    // Used when a default or namespace item follows named ones. It writes the separating comma
    // along with the brace, so the caller must not add another.
    auto close_brace = [&] {
      print_soft_space(p);
      p.code.print_str("},");
      open = false;
    };
    for (uint32_t i = 0; i < items.size(); ++i) {
      ImportClauseItem item = items[i];
      bool last = i + 1 == items.size();
      switch (item.tag) {
        case ImportClauseItem::ImportDefaultSpecifier: {
          if (open) {
            close_brace();
          } else if (i == 0) {
            // `import` and the binding are both words, so a first default specifier needs a real
            // space in compact output too.
            p.code.print_ascii_byte(' ');
          } else {
            p.code.print_ascii_byte(',');
            print_soft_space(p);
          }
          print_binding_identifier(p, item.as<ImportDefaultSpecifier>()->local);
          // The last default binding is followed directly by `from` and needs a real space.
          // Otherwise the next item brings its own comma.
          if (last) p.code.print_ascii_byte(' ');
          break;
        }
        case ImportClauseItem::ImportNamespaceSpecifier: {
          if (open) {
            close_brace();
          } else if (i > 0) {
            p.code.print_ascii_byte(',');
          }
          if (!open) print_soft_space(p);
          // `*` can touch the word before it, but `as`, the binding and `from` are words in a row,
          // so fixed spaces separate those, as in `import*as ns from"x"`.
          p.code.print_ascii_byte('*');
          print_soft_space(p);
          p.code.print_str("as ");
          print_binding_identifier(p, item.as<ImportNamespaceSpecifier>()->local);
          p.code.print_ascii_byte(' ');
          break;
        }
        case ImportClauseItem::ImportSpecifier: {
          const auto* s = item.as<ImportSpecifier>();
          if (open) {
            p.code.print_ascii_byte(',');
          } else {
            // The first name of a group opens the brace, after a comma if a default or other item
            // came before it.
            if (i > 0) p.code.print_ascii_byte(',');
            print_soft_space(p);
            p.code.print_ascii_byte('{');
          }
          print_soft_space(p);
          if (s->import_kind == ValueOrType::Type) p.code.print_str("type ");
          // The comparison uses the local name as printed. If `a` is printed as `e`, then `import
          // { a }` has to become `import { a as e }`, or the import would ask for the wrong
          // export.
          std::string_view local = printed_name(p, s->local);
          std::string_view imported = module_export_name_text(p, s->imported);
          // `"a" as a` says the same as plain `a`, so the string is dropped and only the binding
          // is printed.
          if (s->imported.tag == ModuleExportName::StringLiteral && imported == local) {
            print_binding_identifier(p, s->local);
          } else {
            print_module_export_name(p, s->imported);
            if (imported != local) {
              print_soft_space(p);
              // `as` must not merge with an identifier before it, while after a closing quote it
              // can follow at once, as in `"a-b"as c`. The separator is requested here to cover
              // the first case.
              print_word_separator(p);
              p.code.print_str("as");
              print_soft_space(p);
              print_binding_identifier(p, s->local);
            }
          }
          open = true;
          break;
        }
        default: fatal("import clause item without a printer");
      }
    }
    // Only a named group is still unfinished here. Default and namespace items have already
    // written the space before `from`, and after `}` a soft one is enough.
    if (open) {
      print_soft_space(p);
      p.code.print_ascii_byte('}');
      print_soft_space(p);
    }
    p.code.print_str("from");
    print_soft_space(p);
    print_fixed_quote_string(p, d.source);
  }
  // Reached by the form without specifiers and by the one with at least one; the empty-list form
  // has returned by now.
  if (d.with_clause) {
    print_soft_space(p);
    print_with_clause(p, *d.with_clause);
  }
  print_statement_end(p);
}

void print_export_specifier(CodePrinter& p, const ExportSpecifier& s) {
  if (s.export_kind == ValueOrType::Type) p.code.print_str("type ");
  uint32_t local_start = s.local.span().start;
  // Comments before a name stay inside the specifier. The soft space after them takes the place of
  // any pending space, which is cleared so that it is not written as well.
  if (has_comments_at(p, local_start)) {
    print_comments_at(p, local_start);
    print_soft_space(p);
    p.pending_space = false;
  }
  print_module_export_name(p, s.local);
  // Equal names need no `as` part: `a as a` becomes `a`. The test is on printed text, so a local
  // `a` that prints as `e` gives `e as a` and the exported name stays what importers expect.
  if (module_export_name_text(p, s.local) == module_export_name_text(p, s.exported)) return;
  print_soft_space(p);
  print_word_separator(p);
  p.code.print_str("as");
  print_soft_space(p);
  uint32_t exported_start = s.exported.span().start;
  if (has_comments_at(p, exported_start)) {
    print_comments_at(p, exported_start);
    print_soft_space(p);
    p.pending_space = false;
  }
  print_module_export_name(p, s.exported);
}

// Serves both `export { a }` and `export { a } from "x"`. It stops after the closing brace, so the
// caller must add any `from` part and end the statement.
void print_export_list(CodePrinter& p, Span span, ValueOrType kind, const ArenaVec<ExportSpecifier>& specifiers) {
  print_comments_at(p, span.start);
  print_indent(p);
  add_mapping(p, span);
  print_word_separator(p);
  p.code.print_str("export");
  if (kind == ValueOrType::Type) p.code.print_str(" type");
  print_soft_space(p);
  p.code.print_ascii_byte('{');
  // An empty list still prints its braces, since `export {}` has a meaning of its own: it makes
  // the source a module.
  if (specifiers.size() > 0) {
    print_soft_space(p);
    for (uint32_t i = 0; i < specifiers.size(); ++i) {
      if (i > 0) {
        p.code.print_ascii_byte(',');
        print_soft_space(p);
      }
      print_export_specifier(p, specifiers[i]);
    }
    print_soft_space(p);
  }
  p.code.print_ascii_byte('}');
}

void print_export_all(CodePrinter& p, const ExportAllDeclaration& d) {
  print_comments_at(p, d.span.start);
  print_indent(p);
  add_mapping(p, d.span);
  print_word_separator(p);
  p.code.print_str("export");
  if (d.export_kind == ValueOrType::Type) p.code.print_str(" type");
  print_soft_space(p);
  p.code.print_ascii_byte('*');
  // With a name this is `export * as ns from "x"`, and the name needs a fixed space before `from`.
  // Without one, `from` follows the `*`, where a soft space will do.
  if (d.exported) {
    print_soft_space(p);
    p.code.print_str("as");
    print_soft_space(p);
    print_module_export_name(p, *d.exported);
    p.code.print_ascii_byte(' ');
  } else {
    print_soft_space(p);
  }
  p.code.print_str("from");
  print_soft_space(p);
  print_fixed_quote_string(p, d.source);
  if (d.with_clause) {
    p.code.print_ascii_byte(' ');
    print_with_clause(p, *d.with_clause);
  }
  print_statement_end(p);
}

// A function expression that begins a statement or an export default value would be read back as a
// declaration, so it is wrapped. The position test compares output lengths: if statement_start is
// 40 and the output is 40 bytes long, nothing has been printed since. Call this before writing
// anything of the function, even its `(`. A function marked as parenthesized is wrapped wherever
// it stands.
bool function_needs_parens(CodePrinter& p, const Function& f) {
  bool expression_form =
      f.form == FunctionForm::FunctionExpression || f.form == FunctionForm::TSEmptyBodyFunctionExpression;
  size_t len = p.code.len();
  return (expression_form && (len == p.statement_start || len == p.export_default_start)) || f.parenthesized;
}

void print_export_default_value(CodePrinter& p, ExportDefaultValue v, uint8_t ctx) {
  // The flag belongs to an enclosing expression and must not reach into the body of a function or
  // class printed here.
  ctx = uint8_t(ctx & ~kCtxForbidCall);
  switch (v.tag) {
    case ExportDefaultValue::FunctionDeclaration: {
      const Function& f = *v.as<Function>();
      bool wrap = function_needs_parens(p, f);
      if (wrap) p.code.print_ascii_byte('(');
      print_function(p, f, ctx);
      if (wrap) p.code.print_ascii_byte(')');
      // A declaration ends at its closing brace and takes a newline, where the expression case at
      // the bottom goes through print_statement_end.
      print_newline(p);
      break;
    }
    case ExportDefaultValue::ClassDeclaration: {
      const Class& c = *v.as<Class>();
      size_t len = p.code.len();
      // The same position test as in function_needs_parens, for classes: only the expression form
      // is wrapped, and a declaration stays bare.
      bool wrap = c.form == ClassForm::ClassExpression && (len == p.statement_start || len == p.export_default_start);
      if (wrap) p.code.print_ascii_byte('(');
      print_class(p, c, ctx);
      if (wrap) p.code.print_ascii_byte(')');
      print_newline(p);
      break;
    }
    case ExportDefaultValue::TSInterfaceDeclaration:
      print_ts_interface(p, *v.as<TSInterfaceDeclaration>(), ctx);
      print_newline(p);
      break;
    default:
      // Tags below 64 are taken to be numbered like Expression tags, which the cast below depends
      // on. A new declaration kind needs a case of its own above.
      ZEQ_ASSERT(uint8_t(v.tag) < 64, "export default value without a printer");
      // Must be set directly before the expression is printed. In `export default (function ()
      // {})()` the function is the leftmost part of a call, and this offset is how
      // function_needs_parens finds out that it must keep its parentheses.
      p.export_default_start = p.code.len();
      print_expression(p, Expression(Expression::Tag(uint8_t(v.tag)), v.node), Precedence::Comma, 0);
      print_statement_end(p);
  }
}

void print_export_default(CodePrinter& p, const ExportDefaultDeclaration& d, uint8_t ctx) {
  print_comments_at(p, d.span.start);
  // The annotation goes between the leading comments and the `export` keyword, so it has to be
  // written here, before print_function is reached.
  if (d.declaration.tag == ExportDefaultValue::FunctionDeclaration && d.declaration.as<Function>()->no_side_effects &&
      p.options.keep_annotation_comments)
    print_pure_annotation(p, d.span.start, AnnotationKind::NoSideEffects, true);
  print_indent(p);
  add_mapping(p, d.span);
  print_word_separator(p);
  p.code.print_str("export default");
  print_soft_space(p);
  print_export_default_value(p, d.declaration, ctx);
}

void print_exported_declaration(CodePrinter& p, const ExportedDeclaration& d, uint8_t ctx) {
  print_comments_at(p, d.span.start);
  Declaration decl = d.declaration;
  if (decl.tag == Declaration::FunctionDeclaration && decl.as<Function>()->no_side_effects &&
      p.options.keep_annotation_comments)
    print_pure_annotation(p, d.span.start, AnnotationKind::NoSideEffects, true);
  print_indent(p);
  add_mapping(p, d.span);
  print_word_separator(p);
  p.code.print_str("export");
  // `@` cannot merge with `export`, so compact output drops the space before a decorator. Every
  // other declaration starts with a word and keeps it.
  bool decorated_class = decl.tag == Declaration::ClassDeclaration && decl.as<Class>()->decorators.size() > 0;
  if (!(p.options.compact_output && decorated_class)) p.code.print_ascii_byte(' ');
  switch (decl.tag) {
    case Declaration::VariableDeclaration:
      // The context is passed on whole here, while the function and class cases below clear
      // kCtxForbidCall first.
      print_variable_declaration(p, *decl.as<VariableDeclaration>(), ctx);
      print_statement_end(p);
      return;
    case Declaration::FunctionDeclaration: {
      const Function& f = *decl.as<Function>();
      bool wrap = function_needs_parens(p, f);
      if (wrap) p.code.print_ascii_byte('(');
      print_function(p, f, uint8_t(ctx & ~kCtxForbidCall));
      if (wrap) p.code.print_ascii_byte(')');
      break;
    }
    case Declaration::ClassDeclaration:
      print_class(p, *decl.as<Class>(), uint8_t(ctx & ~kCtxForbidCall));
      break;
    // These two forms end like a variable declaration, through print_statement_end, and return so
    // that the newline at the bottom is not added too.
    case Declaration::TSTypeAliasDeclaration:
    case Declaration::TSImportEqualsDeclaration:
      print_ts_declaration(p, decl, ctx);
      print_statement_end(p);
      return;
    default: print_ts_declaration(p, decl, ctx); break;
  }
  print_newline(p);
  // Declarations that get here end with a newline instead of a semicolon, so one still marked as
  // owed is cancelled before the next statement.
  p.owed_semicolon = false;
}

}  // namespace

// Accepts only the import and export statement tags; any other tag is fatal, so the caller must
// have sorted statements beforehand.
void print_module_declaration(CodePrinter& p, Statement s, uint8_t ctx) {
  switch (s.tag) {
    case Statement::ImportDeclaration: print_import(p, *s.as<ImportDeclaration>()); break;
    case Statement::ExportAllDeclaration: print_export_all(p, *s.as<ExportAllDeclaration>()); break;
    case Statement::ExportDefaultDeclaration: print_export_default(p, *s.as<ExportDefaultDeclaration>(), ctx); break;
    case Statement::ExportedDeclaration: print_exported_declaration(p, *s.as<ExportedDeclaration>(), ctx); break;
    case Statement::ExportListDeclaration: {
      const auto* d = s.as<ExportListDeclaration>();
      print_export_list(p, d->span, d->export_kind, d->specifiers);
      print_statement_end(p);
      break;
    }
    case Statement::ExportFromDeclaration: {
      const auto* d = s.as<ExportFromDeclaration>();
      print_export_list(p, d->span, d->export_kind, d->specifiers);
      // The list ends in `}`, so `from` and then the quoted source can follow without a real
      // space, as in `export{a}from"x"`.
      print_soft_space(p);
      p.code.print_str("from");
      print_soft_space(p);
      print_fixed_quote_string(p, d->source);
      if (d->with_clause) {
        print_soft_space(p);
        print_with_clause(p, *d->with_clause);
      }
      print_statement_end(p);
      break;
    }
    case Statement::TSExportAssignment: {
      const auto* d = s.as<TSExportAssignment>();
      print_indent(p);
      print_comments_at(p, d->span.start);
      p.code.print_str("export = ");
      // At Comma: `export = (a, b)` without its parentheses would not read back.
      print_expression(p, d->expression, Precedence::Comma, ctx);
      print_statement_end(p);
      break;
    }
    case Statement::TSNamespaceExportDeclaration: {
      const auto* d = s.as<TSNamespaceExportDeclaration>();
      print_indent(p);
      print_comments_at(p, d->span.start);
      // These are all words, so the spaces are fixed and stay in compact output as well.
      p.code.print_str("export as namespace ");
      print_identifier_name(p, d->id);
      print_statement_end(p);
      break;
    }
    default: fatal("module declaration tag without a printer");
  }
}

}  // namespace zeq
