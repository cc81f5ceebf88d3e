/*
 * Turns parsed TypeScript types, members and expressions into short strings that tests compare
 * with literal text. The centre is a switch on a type's tag, which calls helpers for names,
 * parameters, members and tuple entries; those call back into it for nested types, so the output
 * follows the tree and not the spacing of the source. A second switch does the same for
 * expressions that can carry type arguments and leaves other kinds to dump_expression. The dumpers
 * only read the tree and share no state. The helpers at the end build a TypeScript source type,
 * wrap a type in a `let` declaration, parse it and dump the annotation found.
 */
#include "ts_type_dump.h"

#include <vector>

namespace zeq::test {

namespace {

// Makes an owning string, so the result can be concatenated and kept apart from the tree.
std::string text(const HashedName& n) { return std::string(n.view()); }

// The separator goes before each part but the first, so an empty list gives an empty string and
// callers print bare brackets such as `()` or `{}`.
std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// A qualified name nests to the left: `a.b.c` has `a.b` as its left side and `c` as its right, so
// the recursion yields "a.b" before ".c" is added.
std::string dump_entity_name(const TSEntityName& n) {
  switch (n.tag) {
    case TSEntityName::IdentifierReference: return text(n.as<IdentifierReference>()->name);
    case TSEntityName::ThisExpression: return "this";
    case TSEntityName::TSQualifiedName: {
      auto* q = n.as<TSQualifiedName>();
      return dump_entity_name(q->left) + "." + text(q->right.name);
    }
  }
  return "?";
}

// Only keys that are neither plain nor private names reach the bracket choice; the computed flag
// has no effect on the first two cases.
std::string dump_key(const PropertyKey& k, bool computed) {
  switch (k.tag) {
    case PropertyKey::IdentifierName: return text(k.as<IdentifierName>()->name);
    case PropertyKey::PrivateIdentifier: return "#" + text(k.as<PrivateIdentifier>()->name);
    default: {
      // The key is viewed again as an expression by reusing its tag number. This holds only while
      // both tag enums give the shared node kinds the same values.
      std::string inner = dump_expression(Expression(Expression::Tag(uint8_t(k.tag)), k.node));
      return computed ? "[" + inner + "]" : inner;
    }
  }
}

// Null gives an empty string, so callers can append the result without testing whether an
// annotation was written.
std::string dump_annotation(const TSTypeAnnotation* a) { return a ? ":" + dump_ts_type(a->type_annotation) : ""; }

// Destructuring patterns shrink to a placeholder and their contents are not compared: `{a}` and
// `{b}` both give `{..}`. A default value is dropped too, so `x = 1` gives `x=..`.
std::string dump_binding(const BindingPattern& p) {
  switch (p.tag) {
    case BindingPattern::BindingIdentifier: return text(p.as<BindingIdentifier>()->name);
    case BindingPattern::ObjectPattern: return "{..}";
    case BindingPattern::ArrayPattern: return "[..]";
    case BindingPattern::AssignmentPattern: return dump_binding(p.as<AssignmentPattern>()->left) + "=..";
  }
  return "?";
}

// The `this` and rest parameters are stored apart from the ordinary list, so source order is
// rebuilt here: `this` first, rest last. For example `(this: A, x?: B, ...r: C[])` becomes
// `(this:A,x?:B,...r:C[])`.
std::string dump_signature_params(const ThisParameter* this_param, const FormalParameters& params) {
  std::vector<std::string> parts;
  if (this_param) parts.push_back("this" + dump_annotation(this_param->type_annotation));
  for (const FormalParameter& fp : params.parameters) {
    parts.push_back(dump_binding(fp.pattern) + (fp.optional ? "?" : "") + dump_annotation(fp.type_annotation));
  }
  if (params.rest) parts.push_back("..." + dump_binding(params.rest->rest.argument) + dump_annotation(params.rest->type_annotation));
  return "(" + join(parts, ",") + ")";
}

// A return type is set off with `=>` where other annotations use a colon; a signature without one
// ends at its closing parenthesis.
std::string dump_return(const TSTypeAnnotation* a) { return a ? "=>" + dump_ts_type(a->type_annotation) : ""; }

std::string dump_tuple_entry(const TSTupleEntry& e) {
  switch (e.tag) {
    case TSTupleEntry::TSOptionalType: return dump_ts_type(e.as<TSOptionalType>()->type_annotation) + "?";
    case TSTupleEntry::TSRestType: return "..." + dump_ts_type(e.as<TSRestType>()->type_annotation);
    // An entry that is neither optional nor rest is an ordinary type, viewed again as a TSType
    // through its tag number. The two enums must agree on those values.
    default: return dump_ts_type(TSType(TSType::Tag(uint8_t(e.tag)), e.node));
  }
}

// Keeps the three written forms apart: `readonly`, `+readonly` and `-readonly` each print as such.
// An empty result means no modifier, which the mapped type case uses to decide whether a space is
// needed.
std::string mapped_modifier(TSMappedModifier m, std::string_view word) {
  switch (m) {
    case TSMappedModifier::Present: return std::string(word);
    case TSMappedModifier::Plus: return "+" + std::string(word);
    case TSMappedModifier::Minus: return "-" + std::string(word);
    default: return "";
  }
}

std::string dump_literal(const TSLiteralTypeValue& v) {
  switch (v.tag) {
    case TSLiteralTypeValue::BooleanLiteral: return v.as<BooleanLiteral>()->value ? "true" : "false";
    case TSLiteralTypeValue::NumericLiteral: return dump_expression(Expression(Expression::NumericLiteral, v.node));
    case TSLiteralTypeValue::BigIntLiteral: return dump_expression(Expression(Expression::BigIntLiteral, v.node));
    case TSLiteralTypeValue::StringLiteral: return dump_expression(Expression(Expression::StringLiteral, v.node));
    case TSLiteralTypeValue::TemplateLiteral: return dump_expression(Expression(Expression::TemplateLiteral, v.node));
    case TSLiteralTypeValue::UnaryExpression: {
      auto* u = v.as<UnaryExpression>();
      return "-" + dump_expression(u->argument);
    }
  }
  return "?";
}

// Prints the module, any options, the dotted qualifier and the type arguments in that order, so
// `import('m').a.b<T>` comes back unchanged.
std::string dump_import_type(const TSImportType& n) {
  std::string out = "import('" + std::string(n.argument.value.view()) + "'";
  if (n.options) out += "," + dump_expression(Expression(Expression::ObjectExpression, n.options));
  out += ")";
  std::vector<std::string> names;
  TSImportQualifier q = n.qualifier;
  // The outermost qualifier node holds the last name, so the walk meets names from right to left
  // and inserts each at the front. For `.a.b` it takes `b`, moves to the left side, takes `a` and
  // stops, leaving a, b. With no qualifier the loop does not run.
  while (q.is_present()) {
    if (q.tag == TSImportQualifier::IdentifierName) {
      names.insert(names.begin(), text(q.as<IdentifierName>()->name));
      break;
    }
    auto* qn = q.as<TSImportQualifiedName>();
    names.insert(names.begin(), text(qn->right.name));
    q = qn->left;
  }
  for (const std::string& s : names) out += "." + s;
  return out + dump_type_arguments(n.type_arguments);
}

}  // namespace

// Null, meaning no list at all, gives an empty string, while a list without entries would give
// `<>`. The header's declaration is what lets the helpers above call this before its definition.
std::string dump_type_arguments(const TSTypeParameterInstantiation* a) {
  if (!a) return "";
  std::vector<std::string> parts;
  for (const TSType& t : a->params) parts.push_back(dump_ts_type(t));
  return "<" + join(parts, ",") + ">";
}

// Modifiers print in the fixed order in, out, const, whatever order the source had, so this text
// cannot be used to test how they were arranged.
std::string dump_type_parameters(const TSTypeParameterDeclaration* d) {
  if (!d) return "";
  std::vector<std::string> parts;
  for (const TSTypeParameter& tp : d->params) {
    std::string s;
    if (tp.in) s += "in ";
    if (tp.out) s += "out ";
    if (tp.const_) s += "const ";
    s += text(tp.name.name);
    if (tp.constraint.is_present()) s += " extends " + dump_ts_type(tp.constraint);
    if (tp.default_.is_present()) s += " = " + dump_ts_type(tp.default_);
    parts.push_back(s);
  }
  return "<" + join(parts, ",") + ">";
}

// Call and construct signatures have no key, so they start with `call` or `new`. A method and a
// property of function type stay distinct: `m(): T` gives `m()=>T`, but `m: () => T` gives
// `m:fn()=>T`.
std::string dump_type_element(const TSTypeElement& m) {
  switch (m.tag) {
    case TSTypeElement::TSIndexSignature: {
      auto* s = m.as<TSIndexSignature>();
      // The explicit std::string makes the first operand a string object; without it the two
      // conditional expressions would be bare character pointers, which cannot be added.
      return std::string(s->static_ ? "static " : "") + (s->readonly ? "readonly " : "") + "[" +
             text(s->parameter.name) + dump_annotation(s->parameter.type_annotation) + "]" +
             dump_annotation(s->type_annotation);
    }
    case TSTypeElement::TSPropertySignature: {
      auto* s = m.as<TSPropertySignature>();
      return std::string(s->readonly ? "readonly " : "") + dump_key(s->key, s->computed) + (s->optional ? "?" : "") +
             dump_annotation(s->type_annotation);
    }
    case TSTypeElement::TSCallSignatureDeclaration: {
      auto* s = m.as<TSCallSignatureDeclaration>();
      return "call" + dump_type_parameters(s->type_parameters) + dump_signature_params(s->this_parameter, *s->params) +
             dump_return(s->return_type);
    }
    case TSTypeElement::TSConstructSignatureDeclaration: {
      auto* s = m.as<TSConstructSignatureDeclaration>();
      // Null is passed for the `this` parameter because a construct signature has none to show;
      // the same goes for constructor types below.
      return "new" + dump_type_parameters(s->type_parameters) + dump_signature_params(nullptr, *s->params) +
             dump_return(s->return_type);
    }
    case TSTypeElement::TSMethodSignature: {
      auto* s = m.as<TSMethodSignature>();
      std::string kind = s->kind == TSMethodKind::Get ? "get " : s->kind == TSMethodKind::Set ? "set " : "";
      return kind + dump_key(s->key, s->computed) + (s->optional ? "?" : "") + dump_type_parameters(s->type_parameters) +
             dump_signature_params(s->this_parameter, *s->params) + dump_return(s->return_type);
    }
  }
  return "?";
}

// Compound types such as unions, conditionals and operators carry their own parentheses, so
// grouping chosen by the parser is visible. Parentheses from the source are a separate node and
// print as `paren(...)`.
std::string dump_ts_type(const TSType& t) {
  // An absent type has no node to read, so it is answered before the tag is looked at, with a text
  // of its own.
  if (!t.is_present()) return "<none>";
  switch (t.tag) {
    case TSType::TSAnyKeyword: return "any";
    case TSType::TSBigIntKeyword: return "bigint";
    case TSType::TSBooleanKeyword: return "boolean";
    case TSType::TSIntrinsicKeyword: return "intrinsic";
    case TSType::TSNeverKeyword: return "never";
    case TSType::TSNullKeyword: return "null";
    case TSType::TSNumberKeyword: return "number";
    case TSType::TSObjectKeyword: return "object";
    case TSType::TSStringKeyword: return "string";
    case TSType::TSSymbolKeyword: return "symbol";
    case TSType::TSThisType: return "this";
    case TSType::TSUndefinedKeyword: return "undefined";
    case TSType::TSUnknownKeyword: return "unknown";
    case TSType::TSVoidKeyword: return "void";
    case TSType::TSQuestionType: return "?";
    case TSType::TSArrayType: return dump_ts_type(t.as<TSArrayType>()->element_type) + "[]";
    case TSType::TSIndexedAccessType: {
      auto* n = t.as<TSIndexedAccessType>();
      return dump_ts_type(n->object_type) + "[" + dump_ts_type(n->index_type) + "]";
    }
    // The parentheses show how a chain nests: `A extends B ? C : D extends E ? F : G` gives `(A
    // extends B ? C : (D extends E ? F : G))`.
    case TSType::TSConditionalType: {
      auto* n = t.as<TSConditionalType>();
      return "(" + dump_ts_type(n->check_type) + " extends " + dump_ts_type(n->extends_type) + " ? " +
             dump_ts_type(n->true_type) + " : " + dump_ts_type(n->false_type) + ")";
    }
    case TSType::TSFunctionType: {
      auto* n = t.as<TSFunctionType>();
      return "fn" + dump_type_parameters(n->type_parameters) + dump_signature_params(n->this_parameter, *n->params) +
             dump_return(n->return_type);
    }
    case TSType::TSConstructorType: {
      auto* n = t.as<TSConstructorType>();
      return std::string(n->abstract ? "abstract " : "") + "new" + dump_type_parameters(n->type_parameters) +
             dump_signature_params(nullptr, *n->params) + dump_return(n->return_type);
    }
    case TSType::TSImportType: return dump_import_type(*t.as<TSImportType>());
    // The constraint is kept inside the parentheses to show that it belongs to the inferred name
    // and not to an enclosing conditional type.
    case TSType::TSInferType: {
      auto* n = t.as<TSInferType>();
      std::string out = "(infer " + text(n->type_parameter->name.name);
      if (n->type_parameter->constraint.is_present()) out += " extends " + dump_ts_type(n->type_parameter->constraint);
      return out + ")";
    }
    case TSType::TSUnionType:
    case TSType::TSIntersectionType: {
      // Both kinds hold a list of types and differ only in the leading sign. `A | B & C` gives `(|
      // A (& B C))`, which shows that `&` binds tighter.
      bool u = t.tag == TSType::TSUnionType;
      const ArenaVec<TSType>& types = u ? t.as<TSUnionType>()->types : t.as<TSIntersectionType>()->types;
      std::vector<std::string> parts;
      for (const TSType& x : types) parts.push_back(dump_ts_type(x));
      return std::string(u ? "(| " : "(& ") + join(parts, " ") + ")";
    }
    case TSType::TSLiteralType: return dump_literal(t.as<TSLiteralType>()->literal);
    case TSType::TSMappedType: {
      auto* n = t.as<TSMappedType>();
      // The pieces follow source order: `{ -readonly [K in T as N]-?: V }` gives `{-readonly [K in
      // T as N]-?:V}`. The name type and the value type are each left out when absent.
      std::string ro = mapped_modifier(n->readonly, "readonly");
      std::string out = "{" + (ro.empty() ? "" : ro + " ") + "[" + text(n->key.name) + " in " + dump_ts_type(n->constraint);
      if (n->name_type.is_present()) out += " as " + dump_ts_type(n->name_type);
      out += "]" + mapped_modifier(n->optional, "?");
      if (n->type_annotation.is_present()) out += ":" + dump_ts_type(n->type_annotation);
      return out + "}";
    }
    case TSType::TSNamedTupleMember: {
      auto* n = t.as<TSNamedTupleMember>();
      return text(n->label.name) + (n->optional ? "?" : "") + ":" + dump_tuple_entry(n->element_type);
    }
    case TSType::TSTemplateLiteralType: {
      auto* n = t.as<TSTemplateLiteralType>();
      std::string out = "`";
      // A template has one more text piece than it has types, so type i follows piece i and the
      // last piece has none after it; the size test prevents a read past the end. For `a${T}b` the
      // pieces are a and b around the single type T.
      for (uint32_t i = 0; i < n->quasis.size(); ++i) {
        out += std::string(n->quasis[i].raw.view());
        if (i < n->types.size()) out += "${" + dump_ts_type(n->types[i]) + "}";
      }
      return out + "`";
    }
    case TSType::TSTupleType: {
      std::vector<std::string> parts;
      for (const TSTupleEntry& e : t.as<TSTupleType>()->element_types) parts.push_back(dump_tuple_entry(e));
      return "[" + join(parts, ", ") + "]";
    }
    case TSType::TSTypeLiteral: {
      std::vector<std::string> parts;
      for (const TSTypeElement& m : t.as<TSTypeLiteral>()->members) parts.push_back(dump_type_element(m));
      return "{" + join(parts, "; ") + "}";
    }
    // The operator encloses its whole operand, so `readonly unknown[]` prints as `(readonly
    // unknown[])`: the array is formed first.
    case TSType::TSTypeOperator: {
      auto* n = t.as<TSTypeOperator>();
      return "(" + std::string(enum_text(n->operator_)) + " " + dump_ts_type(n->type_annotation) + ")";
    }
    case TSType::TSTypePredicate: {
      auto* n = t.as<TSTypePredicate>();
      // The tag decides before the name is read, since a `this` subject is not an IdentifierName
      // node and has no name to fetch.
      std::string subject = n->parameter_name.tag == TSTypePredicateSubject::This
                                ? "this"
                                : text(n->parameter_name.as<IdentifierName>()->name);
      std::string out = std::string(n->asserts ? "asserts " : "") + subject;
      // An assertion may lack a type: `asserts x is T` prints whole, while `asserts x` stops after
      // the subject.
      if (n->type_annotation) out += " is " + dump_ts_type(n->type_annotation->type_annotation);
      return out;
    }
    case TSType::TSTypeQuery: {
      auto* n = t.as<TSTypeQuery>();
      // An import operand has its own node type; the other operands are entity names under a
      // different enum and are converted by tag number. Type arguments held by the query itself
      // are added after the operand.
      std::string operand = n->expr_name.tag == TSTypeQueryOperand::TSImportType
                                ? dump_import_type(*n->expr_name.as<TSImportType>())
                                : dump_entity_name(TSEntityName(TSEntityName::Tag(uint8_t(n->expr_name.tag)), n->expr_name.node));
      return "typeof " + operand + dump_type_arguments(n->type_arguments);
    }
    case TSType::TSTypeReference: {
      auto* n = t.as<TSTypeReference>();
      return dump_entity_name(n->type_name) + dump_type_arguments(n->type_arguments);
    }
    case TSType::TSParenthesizedType: return "paren(" + dump_ts_type(t.as<TSParenthesizedType>()->type_annotation) + ")";
    case TSType::TSNullableType: {
      auto* n = t.as<TSNullableType>();
      std::string inner = dump_ts_type(n->type_annotation);
      // The flag keeps apart the two places the mark can be written, `T?` and `?T`; the non-null
      // case below does the same with `!`.
      return n->postfix ? inner + "?" : "?" + inner;
    }
    case TSType::TSNonNullableType: {
      auto* n = t.as<TSNonNullableType>();
      std::string inner = dump_ts_type(n->type_annotation);
      return n->postfix ? inner + "!" : "!" + inner;
    }
  }
  return "?";
}

// Recursion goes through this function and not dump_expression, so type arguments deep inside
// operands, callees and call arguments are shown too. `f<T> in o` gives `(in inst(f<T>) o)`.
std::string dump_ts_expression(const Expression& e) {
  switch (e.tag) {
    case Expression::CallExpression: {
      auto* c = e.as<CallExpression>();
      std::vector<std::string> args;
      for (const Argument& a : c->arguments) {
        args.push_back(dump_ts_expression(Expression(Expression::Tag(uint8_t(a.tag)), a.node)));
      }
      return "call " + dump_ts_expression(c->callee) + (c->optional ? "?." : "") + dump_type_arguments(c->type_arguments) +
             "(" + join(args, ",") + ")";
    }
    case Expression::NewExpression: {
      auto* n = e.as<NewExpression>();
      // Only the number of arguments is printed, so `new C<T>()` ends in `(0)`.
      return "new " + dump_ts_expression(n->callee) + dump_type_arguments(n->type_arguments) + "(" +
             std::to_string(n->arguments.size()) + ")";
    }
    case Expression::TaggedTemplateExpression: {
      auto* t = e.as<TaggedTemplateExpression>();
      // The template is a member stored inside the tagged node, so its address is wrapped as an
      // expression before it can be dumped.
      return "tag " + dump_ts_expression(t->tag) + dump_type_arguments(t->type_arguments) +
             dump_expression(Expression(Expression::TemplateLiteral, &t->quasi));
    }
    case Expression::TSInstantiationExpression: {
      auto* i = e.as<TSInstantiationExpression>();
      return "inst(" + dump_ts_expression(i->expression) + dump_type_arguments(i->type_arguments) + ")";
    }
    case Expression::BinaryExpression: {
      auto* b = e.as<BinaryExpression>();
      return "(" + std::string(enum_text(b->operator_)) + " " + dump_ts_expression(b->left) + " " +
             dump_ts_expression(b->right) + ")";
    }
    case Expression::UnaryExpression: {
      auto* u = e.as<UnaryExpression>();
      return "(" + std::string(enum_text(u->operator_)) + " " + dump_ts_expression(u->argument) + ")";
    }
    case Expression::ChainExpression: {
      ChainElement el = e.as<ChainExpression>()->expression;
      // Calls and non-null expressions are mapped by name; the remaining kinds rely on their tag
      // numbers matching those of Expression.
      Expression inner = el.tag == ChainElement::CallExpression       ? Expression(Expression::CallExpression, el.node)
                         : el.tag == ChainElement::TSNonNullExpression ? Expression(Expression::TSNonNullExpression, el.node)
                                                                       : Expression(Expression::Tag(uint8_t(el.tag)), el.node);
      return "chain(" + dump_ts_expression(inner) + ")";
    }
    case Expression::TSAsExpression: {
      auto* a = e.as<TSAsExpression>();
      return "(" + dump_ts_expression(a->expression) + " as " + dump_ts_type(a->type_annotation) + ")";
    }
    case Expression::TSTypeAssertion: {
      auto* a = e.as<TSTypeAssertion>();
      return "(<" + dump_ts_type(a->type_annotation) + ">" + dump_ts_expression(a->expression) + ")";
    }
    default:
      return dump_expression(e);
  }
}

// A parse without errors gives an empty string, so one comparison covers both the valid and the
// failing rows of a table.
std::string all_errors(const Parsed& p) {
  std::string out;
  for (const ZeqDiagnostic& d : p.result.errors) {
    if (!out.empty()) out += " | ";
    out += describe_error(d);
  }
  return out;
}

// Starts from the JavaScript module settings and replaces only language and extension, so two
// results for different extensions differ in nothing else.
SourceType ts_source(FileExtension ext) {
  SourceType t = js_source(ModuleKind::Module);
  t.language = SourceLanguage::TypeScript;
  t.extension = ext;
  return t;
}

// Null covers an empty program, another kind of first statement, an empty declarator list and a
// declarator without annotation. The emptiness tests must come first, as they guard the indexing.
const TSTypeAnnotation* first_declarator_annotation(const Program& program) {
  if (program.body.empty() || program.body[0].tag != Statement::VariableDeclaration) return nullptr;
  const VariableDeclaration* d = program.body[0].as<VariableDeclaration>();
  if (d->declarations.empty()) return nullptr;
  return d->declarations[0].type_annotation;
}

// The caller owns the buffer, so the source text is still there after this returns and `out` lives
// on; a second call with the same buffer overwrites it. The prefix is seven characters long, so
// error offsets shift by seven: the brackets of `A<>` are reported at [8..10].
void parse_type_into(ParsedType& out, std::string_view type_text, std::string& source_buffer) {
  source_buffer = "let x: " + std::string(type_text) + ";";
  parse_into(out.parsed, source_buffer, ts_source());
  const TSTypeAnnotation* a = first_declarator_annotation(out.parsed.result.program);
  out.type = a ? dump_ts_type(a->type_annotation) : "";
}

}  // namespace zeq::test
