// TypeScript types: every type form with the parentheses it needs, type parameter and argument
// lists, entity names, and the members of object types and interfaces.
#include "codegen/printer_internal.h"

namespace zeq {

namespace {

// Conditional, constructor, function, infer, intersection, type operator and union types: as an
// array element, an indexed object or an optional tuple element they need parentheses.
bool is_parenthesized_operand(TSType t) {
  // Without parentheses `(A | B)[]` would come out as `A | B[]`, a union whose second member is
  // the array. TSParenthesizedType is left out because print_type gives it its own pair.
  switch (t.tag) {
    case TSType::TSConditionalType:
    case TSType::TSConstructorType:
    case TSType::TSFunctionType:
    case TSType::TSInferType:
    case TSType::TSIntersectionType:
    case TSType::TSTypeOperator:
    case TSType::TSUnionType: return true;
    default: return false;
  }
}

// Whether the printed type starts with a punctuator, so that a keyword before it needs no
// space in compact output.
bool begins_with_punctuator(TSType t) {
  // Each turn replaces `t` by its leftmost child, so the answer is about the first byte that gets
  // printed. `{}[]` steps from the array to the type literal and answers true; `A[]` steps to the
  // reference and answers false.
  while (true) {
    switch (t.tag) {
      case TSType::TSArrayType: {
        TSType element = t.as<TSArrayType>()->element_type;
        // print_operand_type will open this element with `(`, so what lies inside it no longer
        // matters.
        if (is_parenthesized_operand(element)) return true;
        t = element;
        break;
      }
      case TSType::TSFunctionType:
      case TSType::TSMappedType:
      case TSType::TSTemplateLiteralType:
      case TSType::TSTupleType:
      case TSType::TSTypeLiteral:
      case TSType::TSParenthesizedType: return true;
      case TSType::TSUnionType:
      case TSType::TSIntersectionType: {
        const ArenaVec<TSType>& types =
            t.tag == TSType::TSUnionType ? t.as<TSUnionType>()->types : t.as<TSIntersectionType>()->types;
        // An empty list prints nothing and has no first member to look at; false makes the caller
        // keep its space.
        if (types.size() == 0) return false;
        t = types[0];
        break;
      }
      case TSType::TSLiteralType: {
        TSLiteralTypeValue v = t.as<TSLiteralType>()->literal;
        // A quote or backtick cannot merge with the keyword before it. A boolean or a number
        // would: `extends` and `true` would become the single word `extendstrue`.
        return v.tag == TSLiteralTypeValue::StringLiteral || v.tag == TSLiteralTypeValue::TemplateLiteral;
      }
      // False is the answer that keeps the space, so a type kind not listed here still prints
      // apart from the keyword.
      default: return false;
    }
  }
}

// Declared ahead because the helpers below and print_type call one another.
void print_type(CodePrinter& p, TSType t, uint8_t ctx);

// The caller decides `wrap`, since the need depends on the position and not on the type alone: a
// union is wrapped as an array element but printed bare as a type argument.
void print_type_in_parens_if(CodePrinter& p, TSType t, bool wrap, uint8_t ctx) {
  if (wrap) p.code.print_ascii_byte('(');
  print_type(p, t, ctx);
  if (wrap) p.code.print_ascii_byte(')');
}

// For positions where `[]`, `[K]` or `?` follows the type directly and would otherwise attach to
// its last part.
void print_operand_type(CodePrinter& p, TSType t, uint8_t ctx) {
  print_type_in_parens_if(p, t, is_parenthesized_operand(t), ctx);
}

// The kinds accepted here must match those that postfix_operand and print_postfix_suffix can take
// apart, because the chain walk calls both on whatever passes this test.
bool is_postfix_type(TSType t) { return t.tag == TSType::TSArrayType || t.tag == TSType::TSIndexedAccessType; }

// The type must satisfy is_postfix_type: a tag other than TSArrayType is read as an indexed access
// without a further check.
TSType postfix_operand(TSType t) {
  return t.tag == TSType::TSArrayType ? t.as<TSArrayType>()->element_type : t.as<TSIndexedAccessType>()->object_type;
}

// `A[]`, `A[K]` and chains of them (`A[K][]`): the innermost operand, then each `[]` or `[K]`
// outward. A chain is walked, not recursed into: the grammar puts no bound on its length.
void print_postfix_suffix(CodePrinter& p, TSType link, uint8_t ctx) {
  if (link.tag == TSType::TSArrayType) {
    p.code.print_str("[]");
  } else {
    p.code.print_ascii_byte('[');
    // The brackets delimit the index, so it needs no parentheses. Printing it can start another
    // chain walk on the same chain_stack; that walk pops back to its own mark, which leaves the
    // outer links in place.
    print_type(p, link.as<TSIndexedAccessType>()->index_type, ctx);
    p.code.print_ascii_byte(']');
  }
}

void print_postfix_types(CodePrinter& p, TSType t, uint8_t ctx) {
  TSType operand = postfix_operand(t);
  // A single suffix, as in `A[]`, is printed directly and leaves the stack alone.
  if (!is_postfix_type(operand)) {
    print_operand_type(p, operand, ctx);
    print_postfix_suffix(p, t, ctx);
    return;
  }
  // chain_stack is shared by nested walks, so the size on entry is the floor for this one. For
  // `A[K][]` the array is pushed first, then the indexed access, and the walk ends at `A`. After
  // `A` is printed the links pop in reverse order, giving `[K]` and then `[]`.
  const size_t mark = p.chain_stack.size();
  p.chain_stack.push({t.node, uint8_t(t.tag)});
  while (is_postfix_type(operand)) {
    p.chain_stack.push({operand.node, uint8_t(operand.tag)});
    operand = postfix_operand(operand);
  }
  // Parentheses can be needed just at the innermost operand: the links are arrays and indexed
  // accesses, and neither is in the list of is_parenthesized_operand.
  print_operand_type(p, operand, ctx);
  while (p.chain_stack.size() > mark) {
    // The link is copied off the stack before its suffix is printed, since an index type may push
    // onto the same stack. Node and tag together are enough to rebuild the TSType.
    ChainLink link = p.chain_stack.pop();
    print_postfix_suffix(p, TSType(TSType::Tag(link.tag), const_cast<void*>(link.node)), ctx);
  }
}

// Members print without parentheses because the commas already delimit them. There is no trailing
// comma, and an empty list prints nothing.
void print_type_list(CodePrinter& p, const ArenaVec<TSType>& types, uint8_t ctx) {
  for (uint32_t i = 0; i < types.size(); ++i) {
    if (i > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    print_type(p, types[i], ctx);
  }
}

// Union and intersection members: `is_union` picks the separator and the members that need
// parentheses (an intersection also wraps intersections of two or more).
void print_union_or_intersection(CodePrinter& p, const ArenaVec<TSType>& types, bool is_union, uint8_t ctx) {
  for (uint32_t i = 0; i < types.size(); ++i) {
    if (i > 0) {
      print_soft_space(p);
      p.code.print_ascii_byte(is_union ? '|' : '&');
      print_soft_space(p);
    }
    TSType member = types[i];
    bool wrap;
    switch (member.tag) {
      // These kinds extend as far to the right as they can. Bare, `(() => A) | B` would become a
      // function that returns `A | B`.
      case TSType::TSConditionalType:
      case TSType::TSConstructorType:
      case TSType::TSFunctionType:
      case TSType::TSInferType: wrap = true; break;
      // A union of one member prints no `|`, so there is nothing to enclose; the nested call still
      // wraps that member if its kind needs it. With two members, `(A | B) & C` would lose its
      // grouping without the parentheses.
      case TSType::TSUnionType: wrap = member.as<TSUnionType>()->types.size() >= 2; break;
      // `&` binds tighter than `|`, so `A & B | C` keeps its meaning inside a union without
      // parentheses.
      case TSType::TSIntersectionType: wrap = !is_union && member.as<TSIntersectionType>()->types.size() >= 2; break;
      default: wrap = false;
    }
    print_type_in_parens_if(p, member, wrap, ctx);
  }
}

void print_conditional_type(CodePrinter& p, const TSConditionalType& c, uint8_t ctx) {
  // A function or constructor type would draw `extends` into its return type, and a bare
  // conditional would draw it into its false branch, so these three are enclosed.
  TSType check = c.check_type;
  print_type_in_parens_if(p, check,
                          check.tag == TSType::TSConditionalType || check.tag == TSType::TSConstructorType ||
                              check.tag == TSType::TSFunctionType,
                          ctx);
  print_soft_space(p);
  // A check type may end in a name, and `A` followed directly by `extends` would read as one
  // identifier.
  print_word_separator(p);
  p.code.print_str("extends");
  TSType extends = c.extends_type;
  const bool nested = extends.tag == TSType::TSConditionalType;
  // Compact output drops the space if the next byte is a punctuator: either the `(` added for a
  // nested conditional, which begins_with_punctuator does not report, or the type's own first
  // byte. `extends{` still splits into two tokens, while `extendsB` would not.
  if (!p.options.compact_output || (!nested && !begins_with_punctuator(extends))) p.code.print_ascii_byte(' ');
  print_type_in_parens_if(p, extends, nested, ctx);
  print_soft_space(p);
  // `T?` followed by the conditional's `?` must not read as `??`.
  if (p.options.compact_output && p.code.last_byte() == '?') p.code.print_ascii_byte(' ');
  p.code.print_ascii_byte('?');
  TSType when_true = c.true_type;
  if (!p.options.compact_output ||
      (when_true.tag == TSType::TSNullableType && !when_true.as<TSNullableType>()->postfix))
    p.code.print_ascii_byte(' ');
  print_type(p, when_true, ctx);
  print_soft_space(p);
  p.code.print_ascii_byte(':');
  print_soft_space(p);
  // Neither branch is wrapped. A conditional in the false branch nests to the right by the
  // grammar, so `A extends B ? C : D extends E ? F : G` reads back with the same structure.
  print_type(p, c.false_type, ctx);
}

// Takes a reference, so the return type must exist; print_return_type is the counterpart for
// signatures that may omit it.
void print_arrow_and_return_type(CodePrinter& p, const TSTypeAnnotation& return_type, uint8_t ctx) {
  print_soft_space(p);
  p.code.print_str("=>");
  print_soft_space(p);
  print_type(p, return_type.type_annotation, ctx);
}

void print_ts_type_parameter(CodePrinter& p, const TSTypeParameter& t, uint8_t ctx) {
  // Modifiers come out in this fixed order whatever order the source used, each with its own
  // trailing space so that they can be combined, as in `const in out T`.
  if (t.const_) p.code.print_str("const ");
  if (t.in) p.code.print_str("in ");
  if (t.out) p.code.print_str("out ");
  print_binding_identifier(p, t.name);
  if (t.constraint) {
    // The space before `extends` is needed in compact output too, because a name stands in front
    // of it. The one after it depends on how the constraint begins.
    p.code.print_str(" extends");
    print_space_before_type(p, t.constraint);
    print_type(p, t.constraint, ctx);
  }
  if (t.default_) {
    print_soft_space(p);
    p.code.print_ascii_byte('=');
    print_soft_space(p);
    print_type(p, t.default_, ctx);
  }
}

void print_import_qualifier(CodePrinter& p, TSImportQualifier q) {
  // A qualified name nests to the left: `A.B.C` is `C` applied to `A.B`. The walk pushes the link
  // for `C`, then the one for `B`, and stops at `A`; popping then yields `.B` and `.C`. As in
  // print_postfix_types, `mark` protects links that belong to an enclosing walk.
  const size_t mark = p.chain_stack.size();
  while (q.tag == TSImportQualifier::TSImportQualifiedName) {
    // The tag is a filler 0: the links pushed here are all of one kind, and the loop below casts
    // them without looking at it.
    p.chain_stack.push({q.node, 0});
    q = q.as<TSImportQualifiedName>()->left;
  }
  print_name_text(p, q.as<IdentifierName>()->name.view());
  while (p.chain_stack.size() > mark) {
    p.code.print_ascii_byte('.');
    print_name_text(p, static_cast<const TSImportQualifiedName*>(p.chain_stack.pop().node)->right.name.view());
  }
}

void print_import_type(CodePrinter& p, const TSImportType& t, uint8_t ctx) {
  p.code.print_str("import(");
  print_fixed_quote_string(p, t.argument);
  if (t.options) {
    p.code.print_str(", ");
    print_expression(p, Expression::from(t.options), Precedence::Lowest, ctx);
  }
  p.code.print_ascii_byte(')');
  // The qualifier goes before the type arguments, so that in `import("m").A.B<T>` the arguments
  // apply to the whole path.
  if (t.qualifier) {
    p.code.print_ascii_byte('.');
    print_import_qualifier(p, t.qualifier);
  }
  if (t.type_arguments) print_ts_type_arguments(p, t.type_arguments, ctx);
}

void print_literal_type(CodePrinter& p, const TSLiteralType& t, uint8_t ctx) {
  TSLiteralTypeValue v = t.literal;
  switch (v.tag) {
    case TSLiteralTypeValue::BooleanLiteral: {
      const auto* b = v.as<BooleanLiteral>();
      add_mapping(p, b->span);
      // A literal type can directly follow a word, and `true` or `false` must not run into it.
      print_word_separator(p);
      p.code.print_str(b->value ? "true" : "false");
      break;
    }
    case TSLiteralTypeValue::StringLiteral: print_string_literal(p, *v.as<StringLiteral>(), true); break;
    default: {
      // Numbers, big integers, templates and `-1` through the expression printer: numbers print
      // as written under the type flag.
      constexpr Expression::Tag kExpressionTag[6] = {Expression::BooleanLiteral, Expression::NumericLiteral,
                                                     Expression::BigIntLiteral,  Expression::StringLiteral,
                                                     Expression::TemplateLiteral, Expression::UnaryExpression};
      // The table is indexed by the literal's own tag, so its order must follow the numbering of
      // TSLiteralTypeValue. The boolean and string entries are not reached from this branch but
      // hold their places; without them the later kinds would map to the wrong expression tag.
      ZEQ_ASSERT(uint8_t(v.tag) < 6, "literal type value without a printer");
      print_expression(p, Expression(kExpressionTag[uint8_t(v.tag)], v.node), Precedence::Lowest, ctx);
    }
  }
}

void print_template_literal_type(CodePrinter& p, const TSTemplateLiteralType& t, uint8_t ctx) {
  // The first text chunk is printed before the loop, so there must be at least one, even if it is
  // empty as in `${T}`.
  ZEQ_ASSERT(t.quasis.size() > 0, "template literal type without quasis");
  p.code.print_ascii_byte('`');
  print_template_text(p, t.quasis[0].raw);
  // Texts and types alternate, starting with a text. In `a${T}b` there are two quasis and one
  // type: `a` is printed above, then k = 1 prints types[0] and quasis[1].
  for (uint32_t k = 1; k < t.quasis.size(); ++k) {
    // Keeps `k - 1` within `types` if that list is shorter than the number of gaps; the remaining
    // texts are then printed one after another.
    if (k <= t.types.size()) {
      p.code.print_str("${");
      print_type(p, t.types[k - 1], ctx);
      p.code.print_ascii_byte('}');
    }
    print_template_text(p, t.quasis[k].raw);
  }
  p.code.print_ascii_byte('`');
}

void print_mapped_type(CodePrinter& p, const TSMappedType& m, uint8_t ctx) {
  p.code.print_ascii_byte('{');
  print_soft_space(p);
  // The bare and the `+` form mean the same in TypeScript but are kept apart, so the output
  // repeats the spelling that the tree records.
  switch (m.readonly) {
    case TSMappedModifier::Present: p.code.print_str("readonly"); break;
    case TSMappedModifier::Plus: p.code.print_str("+readonly"); break;
    case TSMappedModifier::Minus: p.code.print_str("-readonly"); break;
    default: break;
  }
  if (m.readonly != TSMappedModifier::None) print_soft_space(p);
  p.code.print_ascii_byte('[');
  print_binding_identifier(p, m.key);
  p.code.print_str(" in ");
  print_type(p, m.constraint, ctx);
  // The `as` clause renames the keys and belongs inside the brackets, after the constraint: `[K in
  // T as N]`.
  if (m.name_type) {
    p.code.print_str(" as ");
    print_type(p, m.name_type, ctx);
  }
  p.code.print_ascii_byte(']');
  switch (m.optional) {
    case TSMappedModifier::Present: p.code.print_ascii_byte('?'); break;
    case TSMappedModifier::Plus: p.code.print_str("+?"); break;
    case TSMappedModifier::Minus: p.code.print_str("-?"); break;
    default: break;
  }
  // The value type may be absent; the colon then goes with it, leaving `[K in T]`.
  if (m.type_annotation) {
    p.code.print_ascii_byte(':');
    print_soft_space(p);
    print_type(p, m.type_annotation, ctx);
  }
  print_soft_space(p);
  p.code.print_ascii_byte('}');
}

void print_tuple_entry(CodePrinter& p, TSTupleEntry e, uint8_t ctx) {
  switch (e.tag) {
    case TSTupleEntry::TSOptionalType:
      // The `?` would otherwise attach to the last member: `[(A | B)?]` must not become `[A |
      // B?]`.
      print_operand_type(p, e.as<TSOptionalType>()->type_annotation, ctx);
      p.code.print_ascii_byte('?');
      return;
    case TSTupleEntry::TSRestType:
      p.code.print_str("...");
      // No parentheses here, since a rest type runs to the next comma or the closing bracket.
      print_type(p, e.as<TSRestType>()->type_annotation, ctx);
      return;
    default:
      ZEQ_ASSERT(uint8_t(e.tag) < 64, "tuple entry tag without a printer");
      // The remaining entries are ordinary types. The cast relies on TSTupleEntry and TSType
      // giving the same number to the kinds they share, so the two enums have to be changed
      // together.
      print_type(p, TSType(TSType::Tag(uint8_t(e.tag)), e.node), ctx);
  }
}

// Indexed by the TSType tag, so the words must stand in tag order from 0 to 13.
constexpr std::string_view kKeywordTypeText[14] = {
    "any",    "bigint", "boolean", "intrinsic", "never", "null",      "number",
    "object", "string", "symbol",  "this",      "undefined", "unknown", "void",
};
// Pins three positions of the table to the enum: a tag inserted or removed ahead of `void` moves
// it off 13 and stops the build. The order of the other entries has to be kept in step by hand.
static_assert(TSType::TSVoidKeyword == 13 && TSType::TSThisType == 10 && TSType::TSIntrinsicKeyword == 3);

// Prints the type without judging whether its surroundings call for parentheses; callers settle
// that first, through print_type_in_parens_if or print_operand_type.
void print_type(CodePrinter& p, TSType t, uint8_t ctx) {
  // Keyword types occupy tags 0 to 13 and are fully described by the tag, so the node is not read.
  if (uint8_t(t.tag) < 14) {
    p.code.print_str(kKeywordTypeText[uint8_t(t.tag)]);
    return;
  }
  // References are most of the other types: they print through tail calls, before the frame
  // the other kinds need.
  if (t.tag == TSType::TSTypeReference) {
    const auto* r = t.as<TSTypeReference>();
    if (!r->type_arguments) return print_ts_entity_name(p, r->type_name);
    print_ts_entity_name(p, r->type_name);
    return print_ts_type_arguments(p, r->type_arguments, ctx);
  }
  switch (t.tag) {
    case TSType::TSArrayType:
    case TSType::TSIndexedAccessType: print_postfix_types(p, t, ctx); break;
    case TSType::TSTupleType: {
      const ArenaVec<TSTupleEntry>& entries = t.as<TSTupleType>()->element_types;
      p.code.print_ascii_byte('[');
      for (uint32_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
          p.code.print_ascii_byte(',');
          print_soft_space(p);
        }
        print_tuple_entry(p, entries[i], ctx);
      }
      p.code.print_ascii_byte(']');
      break;
    }
    case TSType::TSTypeLiteral: {
      const auto* l = t.as<TSTypeLiteral>();
      print_ts_type_members(p, l->span, l->members, ctx);
      break;
    }
    case TSType::TSUnionType: print_union_or_intersection(p, t.as<TSUnionType>()->types, true, ctx); break;
    case TSType::TSIntersectionType:
      print_union_or_intersection(p, t.as<TSIntersectionType>()->types, false, ctx);
      break;
    case TSType::TSConditionalType: print_conditional_type(p, *t.as<TSConditionalType>(), ctx); break;
    case TSType::TSFunctionType: {
      const auto* f = t.as<TSFunctionType>();
      if (f->type_parameters) print_ts_type_parameters(p, f->type_parameters, ctx);
      p.code.print_ascii_byte('(');
      print_this_and_parameters(p, f->this_parameter, *f->params, ctx);
      p.code.print_ascii_byte(')');
      print_arrow_and_return_type(p, *f->return_type, ctx);
      break;
    }
    case TSType::TSConstructorType: {
      const auto* c = t.as<TSConstructorType>();
      if (c->abstract) p.code.print_str("abstract ");
      p.code.print_str("new");
      print_soft_space(p);
      if (c->type_parameters) print_ts_type_parameters(p, c->type_parameters, ctx);
      p.code.print_ascii_byte('(');
      // Constructor types carry no `this` parameter, unlike function types, so the parameter list
      // is printed on its own.
      print_formal_parameters(p, *c->params, ctx);
      p.code.print_ascii_byte(')');
      print_arrow_and_return_type(p, *c->return_type, ctx);
      break;
    }
    case TSType::TSTypeQuery: {
      const auto* q = t.as<TSTypeQuery>();
      p.code.print_str("typeof ");
      // An import is printed by its own function. The other operand tags are cast to entity name
      // tags, which relies on both enums numbering those kinds alike.
      if (q->expr_name.tag == TSTypeQueryOperand::TSImportType)
        print_import_type(p, *q->expr_name.as<TSImportType>(), ctx);
      else
        print_ts_entity_name(p, TSEntityName(TSEntityName::Tag(uint8_t(q->expr_name.tag)), q->expr_name.node));
      if (q->type_arguments) print_ts_type_arguments(p, q->type_arguments, ctx);
      break;
    }
    case TSType::TSImportType: print_import_type(p, *t.as<TSImportType>(), ctx); break;
    case TSType::TSInferType:
      p.code.print_str("infer ");
      // Sharing the type parameter printer also covers a constrained form such as `infer U extends
      // string`.
      print_ts_type_parameter(p, *t.as<TSInferType>()->type_parameter, ctx);
      break;
    case TSType::TSTypeOperator: {
      const auto* o = t.as<TSTypeOperator>();
      p.code.print_str(token_text(o->operator_));
      TSType operand = o->type_annotation;
      // This list is shorter than that of is_parenthesized_operand: `infer` and another operator
      // may follow directly, as in `keyof keyof T`. An array operand stays bare as well, because
      // `keyof A[]` already applies the operator to the array.
      switch (operand.tag) {
        case TSType::TSConditionalType:
        case TSType::TSConstructorType:
        case TSType::TSFunctionType:
        case TSType::TSIntersectionType:
        case TSType::TSUnionType:
          // The operand starts with `(`, so the operator word needs no mandatory space after it.
          print_soft_space(p);
          print_type_in_parens_if(p, operand, true, ctx);
          break;
        default:
          print_space_before_type(p, operand);
          print_type(p, operand, ctx);
      }
      break;
    }
    case TSType::TSTypePredicate: {
      const auto* pr = t.as<TSTypePredicate>();
      // The two optional parts give three forms: `x is T`, `asserts x` and `asserts x is T`.
      if (pr->asserts) p.code.print_str("asserts ");
      if (pr->parameter_name.tag == TSTypePredicateSubject::This)
        p.code.print_str("this");
      else
        print_identifier_name(p, *pr->parameter_name.as<IdentifierName>());
      if (pr->type_annotation) {
        p.code.print_str(" is ");
        print_type(p, pr->type_annotation->type_annotation, ctx);
      }
      break;
    }
    case TSType::TSMappedType: print_mapped_type(p, *t.as<TSMappedType>(), ctx); break;
    case TSType::TSLiteralType: print_literal_type(p, *t.as<TSLiteralType>(), ctx); break;
    case TSType::TSTemplateLiteralType: print_template_literal_type(p, *t.as<TSTemplateLiteralType>(), ctx); break;
    case TSType::TSNamedTupleMember: {
      const auto* m = t.as<TSNamedTupleMember>();
      print_identifier_name(p, m->label);
      // In a named member the `?` belongs to the label, as in `[a?: T]`, and not to the type
      // behind the colon.
      if (m->optional) p.code.print_ascii_byte('?');
      p.code.print_ascii_byte(':');
      print_soft_space(p);
      print_tuple_entry(p, m->element_type, ctx);
      break;
    }
    case TSType::TSParenthesizedType:
      print_type_in_parens_if(p, t.as<TSParenthesizedType>()->type_annotation, true, ctx);
      break;
    case TSType::TSNullableType: {
      const auto* n = t.as<TSNullableType>();
      if (n->postfix) {
        print_type(p, n->type_annotation, ctx);
        p.code.print_ascii_byte('?');
      } else {
        if (p.code.last_byte() == '?') p.code.print_ascii_byte(' ');
        p.code.print_ascii_byte('?');
        print_type(p, n->type_annotation, ctx);
      }
      break;
    }
    case TSType::TSNonNullableType: {
      const auto* n = t.as<TSNonNullableType>();
      if (!n->postfix) p.code.print_ascii_byte('!');
      print_type(p, n->type_annotation, ctx);
      if (n->postfix) p.code.print_ascii_byte('!');
      break;
    }
    // Prints the same text as the `unknown` keyword type, so the output does not read back as this
    // kind.
    case TSType::TSQuestionType: p.code.print_str("unknown"); break;
    // A new type kind needs a case here, plus a decision in the parenthesis checks above, whose
    // defaults leave it bare.
    default: fatal("type tag without a printer");
  }
}

// Property and method signature keys.
void print_member_key(CodePrinter& p, PropertyKey key, bool computed, uint8_t ctx) {
  if (computed) {
    p.code.print_ascii_byte('[');
    print_property_key(p, key, false);
    p.code.print_ascii_byte(']');
    return;
  }
  switch (key.tag) {
    case PropertyKey::StringLiteral: print_fixed_quote_string(p, *key.as<StringLiteral>()); break;
    case PropertyKey::IdentifierName: print_identifier_name(p, *key.as<IdentifierName>()); break;
    case PropertyKey::PrivateIdentifier: print_private_identifier(p, *key.as<PrivateIdentifier>()); break;
    default:
      ZEQ_ASSERT(uint8_t(key.tag) < 64, "member key tag without a printer");
      // Keys of other kinds, such as numbers, are expressions. Their tags are cast to
      // Expression::Tag, so the two enums must agree on the numbers they share.
      print_expression(p, Expression(Expression::Tag(uint8_t(key.tag)), key.node), Precedence::Comma, ctx);
  }
}

// Null stands for an omitted type and prints nothing, colon included. Properties and index
// signatures use it too, as their types have the same `: T` shape.
void print_return_type(CodePrinter& p, const TSTypeAnnotation* return_type, uint8_t ctx) {
  if (!return_type) return;
  p.code.print_ascii_byte(':');
  print_soft_space(p);
  print_type(p, return_type->type_annotation, ctx);
}

// Leaves out the closing `;`, which print_ts_type_members adds after the member.
void print_type_element(CodePrinter& p, TSTypeElement el, uint8_t ctx) {
  switch (el.tag) {
    case TSTypeElement::TSIndexSignature: print_ts_index_signature(p, *el.as<TSIndexSignature>(), ctx); break;
    case TSTypeElement::TSPropertySignature: {
      const auto* s = el.as<TSPropertySignature>();
      if (s->readonly) p.code.print_str("readonly ");
      print_member_key(p, s->key, s->computed, ctx);
      if (s->optional) p.code.print_ascii_byte('?');
      print_return_type(p, s->type_annotation, ctx);
      break;
    }
    case TSTypeElement::TSCallSignatureDeclaration: {
      const auto* s = el.as<TSCallSignatureDeclaration>();
      if (s->type_parameters) print_ts_type_parameters(p, s->type_parameters, ctx);
      p.code.print_ascii_byte('(');
      print_this_and_parameters(p, s->this_parameter, *s->params, ctx);
      p.code.print_ascii_byte(')');
      print_return_type(p, s->return_type, ctx);
      break;
    }
    case TSTypeElement::TSConstructSignatureDeclaration: {
      const auto* s = el.as<TSConstructSignatureDeclaration>();
      p.code.print_str("new ");
      if (s->type_parameters) print_ts_type_parameters(p, s->type_parameters, ctx);
      p.code.print_ascii_byte('(');
      print_formal_parameters(p, *s->params, ctx);
      p.code.print_ascii_byte(')');
      print_return_type(p, s->return_type, ctx);
      break;
    }
    case TSTypeElement::TSMethodSignature: {
      const auto* s = el.as<TSMethodSignature>();
      // Accessors differ from methods by this prefix alone; the remaining kinds print none.
      if (s->kind == TSMethodKind::Get) p.code.print_str("get ");
      if (s->kind == TSMethodKind::Set) p.code.print_str("set ");
      print_member_key(p, s->key, s->computed, ctx);
      // The `?` follows the key and precedes the type parameters: `m?<T>()`.
      if (s->optional) p.code.print_ascii_byte('?');
      if (s->type_parameters) print_ts_type_parameters(p, s->type_parameters, ctx);
      p.code.print_ascii_byte('(');
      print_this_and_parameters(p, s->this_parameter, *s->params, ctx);
      p.code.print_ascii_byte(')');
      print_return_type(p, s->return_type, ctx);
      break;
    }
    default: fatal("type member tag without a printer");
  }
}

}  // namespace

// Meant to be called between a keyword and the print_type call for the same type. In compact
// output `keyof` before `{}` gets no space, while `keyof A` keeps it.
void print_space_before_type(CodePrinter& p, TSType t) {
  if (!p.options.compact_output || !begins_with_punctuator(t)) p.code.print_ascii_byte(' ');
}

// Sets kCtxTypeScript for the whole subtree; print_type passes ctx down unchanged, so entry points
// that bypass this one have to set the flag themselves.
void print_ts_type(CodePrinter& p, TSType t, uint8_t ctx) { print_type(p, t, uint8_t(ctx | kCtxTypeScript)); }

void print_ts_type_annotation(CodePrinter& p, const TSTypeAnnotation* annotation, uint8_t ctx) {
  // Null is accepted, so callers can hand over an optional annotation without testing it.
  if (!annotation) return;
  p.code.print_ascii_byte(':');
  print_soft_space(p);
  print_ts_type(p, annotation->type_annotation, ctx);
}

void print_ts_type_parameters(CodePrinter& p, const TSTypeParameterDeclaration* params, uint8_t ctx) {
  if (!params) return;
  ctx = uint8_t(ctx | kCtxTypeScript);
  const ArenaVec<TSTypeParameter>& list = params->params;
  const bool compact = p.options.compact_output;
  p.code.print_ascii_byte('<');
  // Two parameters in normal output take four lines: `<`, then `A,` and `B` indented, then `>`.
  // Compact output gives `<A,B>`.
  if (list.size() >= 2) {
    // One parameter per line.
    if (!compact) indent_more(p);
    for (uint32_t i = 0; i < list.size(); ++i) {
      if (i > 0) p.code.print_ascii_byte(',');
      if (!compact) {
        p.code.print_ascii_byte('\n');
        print_indent(p);
      }
      print_ts_type_parameter(p, list[i], ctx);
    }
    if (!compact) {
      p.code.print_ascii_byte('\n');
      // The indent must drop before it is printed, so that `>` lines up with the line that opened
      // the list.
      indent_less(p);
      print_indent(p);
    }
  } else {
    if (list.size() == 1) print_ts_type_parameter(p, list[0], ctx);
    // `<T,>`: in JSX a lone `<T>` before an arrow would read as a tag.
    if (p.jsx) p.code.print_ascii_byte(',');
  }
  p.code.print_ascii_byte('>');
}

void print_ts_type_arguments(CodePrinter& p, const TSTypeParameterInstantiation* args, uint8_t ctx) {
  if (!args) return;
  p.code.print_ascii_byte('<');
  // Arguments stay on one line however many there are, unlike type parameters.
  print_type_list(p, args->params, uint8_t(ctx | kCtxTypeScript));
  p.code.print_ascii_byte('>');
}

void print_ts_entity_name(CodePrinter& p, TSEntityName name) {
  // Most names are one identifier.
  if (name.tag == TSEntityName::IdentifierReference) return print_identifier_reference(p, *name.as<IdentifierReference>());
  // `A.B.C` is walked to `A` first: no length of it recurses.
  const size_t mark = p.chain_stack.size();
  while (name.tag == TSEntityName::TSQualifiedName) {
    p.chain_stack.push({name.node, 0});
    name = name.as<TSQualifiedName>()->left;
  }
  switch (name.tag) {
    case TSEntityName::IdentifierReference: print_identifier_reference(p, *name.as<IdentifierReference>()); break;
    // The leftmost part may be `this`, as in `typeof this.a`. It is a plain word here, so it needs
    // separating from a word before it.
    case TSEntityName::ThisExpression:
      print_word_separator(p);
      add_mapping(p, name.span());
      p.code.print_str("this");
      break;
    default: fatal("entity name tag without a printer");
  }
  // Links pop from the innermost outward, and each one contributes just its right-hand name; the
  // left side has been printed by then.
  while (p.chain_stack.size() > mark) {
    p.code.print_ascii_byte('.');
    print_identifier_name(p, static_cast<const TSQualifiedName*>(p.chain_stack.pop().node)->right);
  }
}

void print_ts_index_signature(CodePrinter& p, const TSIndexSignature& s, uint8_t ctx) {
  ctx = uint8_t(ctx | kCtxTypeScript);
  if (s.static_) p.code.print_str("static ");
  if (s.readonly) p.code.print_str("readonly ");
  p.code.print_ascii_byte('[');
  print_name_text(p, s.parameter.name.view());
  p.code.print_ascii_byte(':');
  print_soft_space(p);
  // The parameter's type is dereferenced without a test, so it must be present. The value type
  // below may be null.
  print_type(p, s.parameter.type_annotation->type_annotation, ctx);
  p.code.print_ascii_byte(']');
  print_return_type(p, s.type_annotation, ctx);
}

void print_ts_type_members(CodePrinter& p, Span span, const ArenaVec<TSTypeElement>& members, uint8_t ctx) {
  ctx = uint8_t(ctx | kCtxTypeScript);
  add_mapping(p, span);
  p.code.print_ascii_byte('{');
  // Without members the braces close up as `{}`, with no line break between them.
  if (members.size() > 0) {
    print_newline(p);
    indent_more(p);
    for (TSTypeElement el : members) {
      // Leading comments go out before the member's indent is written; in the reverse order they
      // would land between the indent and the member.
      print_comments_at(p, el.span().start);
      print_indent(p);
      print_type_element(p, el, ctx);
      // The last member gets its `;` as well, in compact output too.
      p.code.print_ascii_byte(';');
      print_newline(p);
    }
    indent_less(p);
    print_indent(p);
  }
  // The mapping has to be recorded before the brace is written, so that it refers to the position
  // of `}` and not to what follows.
  add_closing_mapping(p, span);
  p.code.print_ascii_byte('}');
}

}  // namespace zeq
