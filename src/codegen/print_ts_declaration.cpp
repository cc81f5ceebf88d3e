// TypeScript declarations (type aliases, interfaces, enums, ambient modules, namespaces, global
// augmentations, import-equals) and the expression forms `as`, `satisfies`, `<T>e` and `e<T>`.
#include "codegen/printer_internal.h"

namespace zeq {

namespace {

void print_declare(CodePrinter& p, bool declare) {
  if (declare) p.code.print_str("declare ");
}

// A reference spelled `intrinsic` at the start of an alias's type would read back as the
// keyword type: such a type prints in parentheses.
bool starts_with_intrinsic_reference(TSType t) {
  // Each step goes to the child that is printed first, so only the leftmost type decides. For
  // `intrinsic[]` the array leads to its element type, which is the reference, and the alias
  // prints as `type A = (intrinsic[])`.
  while (true) {
    switch (t.tag) {
      case TSType::TSArrayType: t = t.as<TSArrayType>()->element_type; break;
      case TSType::TSIndexedAccessType: t = t.as<TSIndexedAccessType>()->object_type; break;
      case TSType::TSConditionalType: t = t.as<TSConditionalType>()->check_type; break;
      case TSType::TSUnionType:
      case TSType::TSIntersectionType: {
        const ArenaVec<TSType>& types =
            t.tag == TSType::TSUnionType ? t.as<TSUnionType>()->types : t.as<TSIntersectionType>()->types;
        // An empty list has no first type to go on with, and types[0] below needs one.
        if (types.size() == 0) return false;
        t = types[0];
        break;
      }
      case TSType::TSTypeReference: {
        const auto* r = t.as<TSTypeReference>();
        // Only the plain name counts. With type arguments, or as the start of a qualified name
        // such as `intrinsic.A`, the answer is false and no parentheses are added.
        return !r->type_arguments && r->type_name.tag == TSEntityName::IdentifierReference &&
               r->type_name.as<IdentifierReference>()->name.view() == "intrinsic";
      }
      default: return false;
    }
  }
}

void print_type_alias(CodePrinter& p, const TSTypeAliasDeclaration& d, uint8_t ctx) {
  print_declare(p, d.declare);
  // No space is written here, unlike after `enum` and `interface`, so the name's own printer has
  // to keep the two words apart.
  p.code.print_str("type");
  print_binding_identifier(p, d.id);
  print_ts_type_parameters(p, d.type_parameters, ctx);
  print_soft_space(p);
  p.code.print_ascii_byte('=');
  print_soft_space(p);
  const bool wrap = starts_with_intrinsic_reference(d.type_annotation);
  if (wrap) p.code.print_ascii_byte('(');
  print_ts_type(p, d.type_annotation, ctx);
  if (wrap) p.code.print_ascii_byte(')');
}

void print_enum_member(CodePrinter& p, const TSEnumMember& m, uint8_t ctx) {
  TSEnumMemberName id = m.id;
  // String and ComputedString hold the same kind of node, a StringLiteral. Only the tag tells
  // whether the member is written `"a-b"` or `["a-b"]`, so it must be kept when a member is copied
  // or rebuilt.
  switch (id.tag) {
    case TSEnumMemberName::Identifier: print_identifier_name(p, *id.as<IdentifierName>()); break;
    case TSEnumMemberName::String: print_fixed_quote_string(p, *id.as<StringLiteral>()); break;
    case TSEnumMemberName::ComputedString:
      p.code.print_ascii_byte('[');
      print_fixed_quote_string(p, *id.as<StringLiteral>());
      p.code.print_ascii_byte(']');
      break;
    case TSEnumMemberName::TemplateString: {
      const auto* t = id.as<TemplateLiteral>();
      // Only the first text part is printed, so a name of this kind must be a template without
      // substitutions. The raw text is used, which keeps its escapes as they were written.
      ZEQ_ASSERT(t->quasis.size() > 0, "template enum member name without a text part");
      add_mapping(p, t->quasis[0].span);
      p.code.print_str("[`");
      print_template_text(p, t->quasis[0].raw);
      p.code.print_str("`]");
      break;
    }
    default: fatal("enum member name tag without a printer");
  }
  if (m.initializer) {
    print_soft_space(p);
    p.code.print_ascii_byte('=');
    print_soft_space(p);
    // At Comma: a sequence keeps its parentheses, or its second part would read as a member.
    print_expression(p, m.initializer, Precedence::Comma, ctx);
  }
}

void print_enum(CodePrinter& p, const TSEnumDeclaration& d, uint8_t ctx) {
  print_word_separator(p);
  // The modifiers have a fixed order in the language: `declare const enum`.
  print_declare(p, d.declare);
  if (d.const_) p.code.print_str("const ");
  p.code.print_str("enum ");
  print_binding_identifier(p, d.id);
  print_soft_space(p);
  const TSEnumBody& body = d.body;
  add_mapping(p, body.span);
  p.code.print_ascii_byte('{');
  const uint32_t n = body.members.size();
  // An enum without members prints as `{}` on one line.
  if (n > 0) {
    print_newline(p);
    indent_more(p);
    for (uint32_t i = 0; i < n; ++i) {
      const TSEnumMember& m = body.members[i];
      print_comments_at(p, m.span.start);
      print_indent(p);
      print_enum_member(p, m, ctx);
      // The comma goes between members and not after the last. With two members, i = 0 gives 1 < 2
      // and prints it, while i = 1 gives 2 < 2 and does not.
      if (i + 1 < n) p.code.print_ascii_byte(',');
      print_newline(p);
    }
    indent_less(p);
    print_indent(p);
  }
  add_closing_mapping(p, body.span);
  p.code.print_ascii_byte('}');
}

// Uses print_statement_list and not print_block, because a module body can carry directives, and a
// string as its first statement must not turn into one. An empty body prints as `{}`. The flag is
// cleared at the end because the list leaves the last statement's semicolon owed, and `}` has
// ended that statement.
void print_module_block(CodePrinter& p, const TSModuleBlock& b) {
  add_mapping(p, b.span);
  p.code.print_ascii_byte('{');
  if (b.directives.size() > 0 || b.body.size() > 0) {
    print_newline(p);
    indent_more(p);
    print_statement_list(p, b.directives, b.body, b.span.end);
    indent_less(p);
    print_indent(p);
  }
  add_closing_mapping(p, b.span);
  p.code.print_ascii_byte('}');
  p.owed_semicolon = false;
}

void print_ambient_module(CodePrinter& p, const TSAmbientModuleDeclaration& d) {
  print_declare(p, d.declare);
  p.code.print_str("module");
  print_word_separator(p);
  print_fixed_quote_string(p, d.id);
  if (d.body) {
    print_soft_space(p);
    print_module_block(p, *d.body);
  } else {
    // An ambient module may have no body, as in `declare module "a";`. The semicolon is written
    // here because the caller in print_other_statement adds only a newline after this kind.
    p.code.print_ascii_byte(';');
  }
  p.owed_semicolon = false;
}

void print_namespace(CodePrinter& p, const TSNamespaceDeclaration& d) {
  print_declare(p, d.declare);
  p.code.print_str(d.keyword == TSNamespaceKeyword::Module ? "module" : "namespace");
  print_word_separator(p);
  print_binding_identifier(p, d.id);
  // `A.B.C`: each further part is a nested declaration.
  TSNamespaceBody body = d.body;
  // For `namespace A.B.C {}` the first name is already printed; the loop prints `.B`, then `.C`,
  // and stops at the block. Only the names of the nested declarations are used: `declare` and the
  // keyword come from the outermost one. Whatever body ends the loop is taken as a TSModuleBlock
  // below without another test of its tag.
  while (body.tag == TSNamespaceBody::TSNamespaceDeclaration) {
    const auto* inner = body.as<TSNamespaceDeclaration>();
    p.code.print_ascii_byte('.');
    print_binding_identifier(p, inner->id);
    body = inner->body;
  }
  print_soft_space(p);
  print_module_block(p, *body.as<TSModuleBlock>());
  p.owed_semicolon = false;
}

void print_global_augmentation(CodePrinter& p, const TSGlobalAugmentation& d) {
  print_declare(p, d.declare);
  p.code.print_str("global");
  print_soft_space(p);
  print_module_block(p, d.body);
  p.owed_semicolon = false;
}

// Prints no semicolon; the caller finishes the line with print_statement_end, as it does for a
// type alias.
void print_import_equals(CodePrinter& p, const TSImportEqualsDeclaration& d) {
  p.code.print_str("import ");
  if (d.import_kind == ValueOrType::Type) p.code.print_str("type ");
  print_binding_identifier(p, d.id);
  print_soft_space(p);
  p.code.print_ascii_byte('=');
  print_soft_space(p);
  TSImportEqualsReference r = d.module_reference;
  switch (r.tag) {
    case TSImportEqualsReference::TSExternalModuleReference:
      p.code.print_str("require(");
      print_fixed_quote_string(p, r.as<TSExternalModuleReference>()->expression);
      p.code.print_ascii_byte(')');
      break;
    case TSImportEqualsReference::IdentifierReference:
      print_identifier_reference(p, *r.as<IdentifierReference>());
      break;
    case TSImportEqualsReference::TSQualifiedName:
      print_ts_entity_name(p, TSEntityName::from(r.as<TSQualifiedName>()));
      break;
    default: fatal("module reference tag without a printer");
  }
}

// `e as T` and `e satisfies T`.
void print_type_operator_expression(CodePrinter& p, Expression e, std::string_view keyword, TSType t, uint8_t ctx) {
  // An operand that binds less tightly than this level gets parentheses, so a sum prints as `(a +
  // b) as T`.
  print_expression(p, e, Precedence::Exponentiation, ctx);
  print_soft_space(p);
  // As with `in` and `of` in loop heads, the separator keeps the keyword apart from an operand
  // that ends in a name when the soft space prints nothing.
  print_word_separator(p);
  p.code.print_str(keyword);
  print_space_before_type(p, t);
  print_ts_type(p, t, ctx);
}

}  // namespace

void print_ts_interface(CodePrinter& p, const TSInterfaceDeclaration& d, uint8_t ctx) {
  print_word_separator(p);
  print_declare(p, d.declare);
  p.code.print_str("interface ");
  print_binding_identifier(p, d.id);
  print_ts_type_parameters(p, d.type_parameters, ctx);
  // The keyword depends on the list: `extends` with nothing after it would not parse.
  if (d.extends.size() > 0) {
    print_soft_space(p);
    print_word_separator(p);
    p.code.print_str("extends ");
    for (uint32_t i = 0; i < d.extends.size(); ++i) {
      if (i > 0) {
        p.code.print_ascii_byte(',');
        print_soft_space(p);
      }
      const TSInterfaceHeritage& h = d.extends[i];
      print_ts_entity_name(p, h.expression);
      print_ts_type_arguments(p, h.type_arguments, ctx);
    }
  }
  print_soft_space(p);
  print_ts_type_members(p, d.body->span, d.body->body, ctx);
}

// Prints the declaration alone. Comments, indentation and the end of the line are the caller's
// work, and print_other_statement ends the kinds differently: a statement end for aliases and
// import-equals, a newline for the rest. A new declaration kind needs a case here as well as one
// there.
void print_ts_declaration(CodePrinter& p, Declaration d, uint8_t ctx) {
  switch (d.tag) {
    case Declaration::TSTypeAliasDeclaration: print_type_alias(p, *d.as<TSTypeAliasDeclaration>(), ctx); break;
    case Declaration::TSInterfaceDeclaration: print_ts_interface(p, *d.as<TSInterfaceDeclaration>(), ctx); break;
    case Declaration::TSEnumDeclaration: print_enum(p, *d.as<TSEnumDeclaration>(), ctx); break;
    case Declaration::TSAmbientModuleDeclaration: print_ambient_module(p, *d.as<TSAmbientModuleDeclaration>()); break;
    case Declaration::TSNamespaceDeclaration: print_namespace(p, *d.as<TSNamespaceDeclaration>()); break;
    case Declaration::TSGlobalAugmentation: print_global_augmentation(p, *d.as<TSGlobalAugmentation>()); break;
    case Declaration::TSImportEqualsDeclaration: print_import_equals(p, *d.as<TSImportEqualsDeclaration>()); break;
    default: fatal("TypeScript declaration tag without a printer");
  }
}

void print_ts_as_expression(CodePrinter& p, const TSAsExpression& e, uint8_t ctx) {
  print_type_operator_expression(p, e.expression, "as", e.type_annotation, ctx);
}

void print_ts_satisfies_expression(CodePrinter& p, const TSSatisfiesExpression& e, uint8_t ctx) {
  print_type_operator_expression(p, e.expression, "satisfies", e.type_annotation, ctx);
}

void print_ts_type_assertion(CodePrinter& p, const TSTypeAssertion& e, uint8_t ctx) {
  // Neither `<<` nor `<<T>` may form.
  if (p.code.last_byte() == '<') p.code.print_ascii_byte(' ');
  p.code.print_ascii_byte('<');
  // The test looks only at the kind of type, so a function type without type parameters gets the
  // space too: `< () => void>e`. With them it is required, as in `< <T>(a: T) => void>e`.
  if (e.type_annotation.tag == TSType::TSFunctionType) p.code.print_ascii_byte(' ');
  print_ts_type(p, e.type_annotation, ctx);
  p.code.print_ascii_byte('>');
  print_expression(p, e.expression, Precedence::Exponentiation, ctx);
}

void print_ts_instantiation_expression(CodePrinter& p, const TSInstantiationExpression& e, uint8_t ctx) {
  // `f<A><B>` would read the second list as a comparison.
  const bool nested = skip_parens(e.expression).tag == Expression::TSInstantiationExpression;
  // The higher level makes an inner instantiation print in parentheses, giving `(f<A>)<B>`.
  // skip_parens above lets the test see through parentheses that are in the tree, so both shapes
  // are handled alike.
  print_expression(p, e.expression, nested ? Precedence::Postfix : Precedence::Prefix, ctx);
  print_ts_type_arguments(p, e.type_arguments, ctx);
}

}  // namespace zeq
