/*
 * Turns a syntax tree into one line of compact text, so that parser tests can compare whole trees
 * as strings, and holds the helpers that parse a source and check its tree or its errors.
 * dump_program joins its statements; dump_statement and dump_expression switch on a node's tag and
 * recurse through the helpers for patterns, targets, classes, JSX and TypeScript declarations. The
 * nodes are only read, and each dump returns a new string. parse_into fills a Parsed with the
 * result, the tree text and the error texts, and the two expect functions build on it. Expected
 * strings in tests depend on the exact spelling produced here, so a change of format changes them
 * too.
 */
#include <gtest/gtest.h>
#include "tree_dump.h"

namespace zeq::test {

namespace {

std::string name_of(const HashedName& n) { return std::string(n.view()); }

// Fallback text for slots whose contents are not spelled out; it works for any slot type with a
// kind() that node_kind_name accepts.
template <typename Slot>
std::string kind_name(const Slot& s) {
  return std::string(node_kind_name(s.kind()));
}

// The separator goes in front of every part but the first, so no parts give "" and a single part
// gets no separator. Parts "a" and "b" with "," give "a,b".
std::string join(const std::vector<std::string>& parts, std::string_view sep = " ") {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// Declared early because these functions call one another in cycles: a pattern can hold a default
// expression, which can hold a function, whose parameters are patterns again.
std::string dump_pattern(const BindingPattern& p);
std::string dump_target(const AssignmentTarget& t);
std::string dump_function(const Function& f, std::string_view kw);
std::string dump_class(const Class& c);
std::string brief_type(const TSType& t);

// Qualified names nest on the left, so the recursion prints the left part first. A.B.C is held as
// A.B with right name C and comes out as "A.B.C".
std::string dump_entity_name(const TSEntityName& n) {
  switch (n.tag) {
    case TSEntityName::IdentifierReference: return name_of(n.as<IdentifierReference>()->name);
    case TSEntityName::TSQualifiedName: {
      auto* q = n.as<TSQualifiedName>();
      return dump_entity_name(q->left) + "." + name_of(q->right.name);
    }
    case TSEntityName::ThisExpression: return "this";
  }
  return "?";
}

// A null list gives nothing, while a present one gets angle brackets even if it is empty. Calls
// brief_type for each argument, which comes back here for nested arguments such as A<B<number>>.
std::string dump_type_arguments(const TSTypeParameterInstantiation* args) {
  if (!args) return "";
  std::vector<std::string> parts;
  for (const TSType& t : args->params) parts.push_back(brief_type(t));
  return "<" + join(parts, ",") + ">";
}

// Type names and keywords by their text; every other type by its node kind.
std::string brief_type(const TSType& t) {
  switch (t.tag) {
    case TSType::TSTypeReference: {
      auto* r = t.as<TSTypeReference>();
      return dump_entity_name(r->type_name) + dump_type_arguments(r->type_arguments);
    }
    case TSType::TSAnyKeyword: return "any";
    case TSType::TSNumberKeyword: return "number";
    case TSType::TSStringKeyword: return "string";
    case TSType::TSBooleanKeyword: return "boolean";
    case TSType::TSVoidKeyword: return "void";
    case TSType::TSNeverKeyword: return "never";
    case TSType::TSUnknownKeyword: return "unknown";
    case TSType::TSIntrinsicKeyword: return "intrinsic";
    // Only the kind is shown for these types, not what they contain. Two types of the same kind
    // with different members therefore give the same text, and a tree comparison cannot tell them
    // apart.
    default: return kind_name(t);
  }
}

std::string dump_type_parameters(const TSTypeParameterDeclaration* params) {
  if (!params) return "";
  std::vector<std::string> parts;
  for (const TSTypeParameter& tp : params->params) {
    // Modifiers come out in the fixed order in, out, const, whatever their order in the source. A
    // const parameter T with constraint string and default any becomes "const T extends
    // string=any".
    std::string s = std::string(tp.in ? "in " : "") + (tp.out ? "out " : "") + (tp.const_ ? "const " : "") +
                    name_of(tp.name.name);
    if (tp.constraint.is_present()) s += " extends " + brief_type(tp.constraint);
    if (tp.default_.is_present()) s += "=" + brief_type(tp.default_);
    parts.push_back(s);
  }
  return "<" + join(parts, ",") + ">";
}

std::string declare_prefix(bool declare) { return declare ? "declare " : ""; }

// The computed flag matters only for keys that are expressions. Plain names print as they are and
// private names get a "#" in front, so the stored name is expected to lack it.
std::string dump_key(const PropertyKey& k, bool computed) {
  switch (k.tag) {
    case PropertyKey::IdentifierName: return name_of(k.as<IdentifierName>()->name);
    case PropertyKey::PrivateIdentifier: return "#" + name_of(k.as<PrivateIdentifier>()->name);
    default: {
      // The remaining key tags are turned into expression tags by number, and the node pointer is
      // reused as it is. This depends on PropertyKey and Expression giving the same number to the
      // same node type; renumbering one of them alone would make the dump read a node as the wrong
      // type.
      std::string inner = dump_expression(Expression(Expression::Tag(uint8_t(k.tag)), k.node));
      return computed ? "[" + inner + "]" : inner;
    }
  }
}

// The "ref:" prefix separates a name held as a reference from a plain name with the same text, so
// tests can see which one the parser chose. String names use their value inside single quotes,
// whichever quotes the source had.
std::string dump_export_name(const ModuleExportName& n) {
  switch (n.tag) {
    case ModuleExportName::IdentifierName: return name_of(n.identifier_name.name);
    case ModuleExportName::IdentifierReference: return "ref:" + name_of(n.identifier_reference.name);
    default: return "'" + std::string(n.string_literal.value.view()) + "'";
  }
}

// Parameters keep their order and the rest parameter, held apart from the list, goes last: (a, b =
// 1, ...c) gives "(a,b=1,...c)". Type annotations are not printed, so a test on this text does not
// check them.
std::string dump_params(const FormalParameters& params) {
  std::vector<std::string> parts;
  for (const FormalParameter& fp : params.parameters) {
    std::string s = dump_pattern(fp.pattern);
    if (fp.initializer.is_present()) s += "=" + dump_expression(fp.initializer);
    parts.push_back(s);
  }
  if (params.rest) parts.push_back("..." + dump_pattern(params.rest->rest.argument));
  return "(" + join(parts, ",") + ")";
}

// The braces belong to the format and do not prove that the source had a block; switch cases use
// this function too. No statements give "{}", two give "{a; b}".
std::string dump_body(const ArenaVec<Statement>& body) {
  std::vector<std::string> parts;
  for (const Statement& s : body) parts.push_back(dump_statement(s));
  return "{" + join(parts, "; ") + "}";
}

std::string dump_pattern(const BindingPattern& p) {
  switch (p.tag) {
    case BindingPattern::BindingIdentifier: return name_of(p.as<BindingIdentifier>()->name);
    case BindingPattern::AssignmentPattern: {
      auto* a = p.as<AssignmentPattern>();
      // A default inside a pattern prints just like a parameter's own initializer, as target, "="
      // and expression, although the tree keeps the two in different places.
      return dump_pattern(a->left) + "=" + dump_expression(a->right);
    }
    case BindingPattern::ArrayPattern: {
      auto* a = p.as<ArrayPattern>();
      std::vector<std::string> parts;
      // A hole is an absent element, which has to be caught before dump_pattern reads its tag. [a,
      // , b] becomes "[a,_,b]", so the position of each later element stays visible.
      for (const BindingPattern& el : a->elements) parts.push_back(el.is_present() ? dump_pattern(el) : "_");
      if (a->rest) parts.push_back("..." + dump_pattern(a->rest->argument));
      return "[" + join(parts, ",") + "]";
    }
    case BindingPattern::ObjectPattern: {
      auto* o = p.as<ObjectPattern>();
      std::vector<std::string> parts;
      for (const BindingProperty& prop : o->properties) {
        // With shorthand the value already carries the name and a possible default, so printing
        // the key as well would repeat it. {a = 1} gives "{a=1}", while {a: b} gives "{a:b}".
        parts.push_back(prop.shorthand ? dump_pattern(prop.value)
                                       : dump_key(prop.key, prop.computed) + ":" + dump_pattern(prop.value));
      }
      if (o->rest) parts.push_back("..." + dump_pattern(o->rest->argument));
      return "{" + join(parts, ",") + "}";
    }
  }
  return "?";
}

// An element is either a target with a default or a bare target. Array holes must be filtered out
// by the caller, as dump_target does before it calls this.
std::string dump_element(const AssignmentElement& e) {
  if (e.tag == AssignmentElement::AssignmentTargetWithInitializer) {
    auto* w = e.as<AssignmentTargetWithInitializer>();
    return dump_target(w->binding) + "=" + dump_expression(w->init);
  }
  // Without a default, the element is viewed as an assignment target by number over the same node,
  // so the two tag sets have to agree for these node types.
  return dump_target(AssignmentTarget(AssignmentTarget::Tag(uint8_t(e.tag)), e.node));
}

// The counterpart of dump_pattern for assignments to existing names, as in [a, b] = c. It uses the
// same notation for holes, defaults and rest, so a declaration and an assignment differ in the
// text around the pattern and not in the pattern itself.
std::string dump_target(const AssignmentTarget& t) {
  switch (t.tag) {
    case AssignmentTarget::ArrayAssignmentPattern: {
      auto* a = t.as<ArrayAssignmentPattern>();
      std::vector<std::string> parts;
      for (const AssignmentElement& el : a->elements) parts.push_back(el.is_present() ? dump_element(el) : "_");
      if (a->rest) parts.push_back("..." + dump_target(a->rest->target));
      return "[" + join(parts, ",") + "]";
    }
    case AssignmentTarget::ObjectAssignmentPattern: {
      auto* o = t.as<ObjectAssignmentPattern>();
      std::vector<std::string> parts;
      for (const AssignmentProperty& prop : o->properties) {
        if (prop.tag == AssignmentProperty::ShorthandAssignmentProperty) {
          auto* s = prop.as<ShorthandAssignmentProperty>();
          // The default of a shorthand property is kept on the property itself, not in a nested
          // element, so it is added here. {a = 1} on the left of an assignment gives "{a=1}".
          parts.push_back(name_of(s->binding.name) + (s->init.is_present() ? "=" + dump_expression(s->init) : ""));
        } else {
          auto* k = prop.as<KeyedAssignmentProperty>();
          parts.push_back(dump_key(k->name, k->computed) + ":" + dump_element(k->binding));
        }
      }
      if (o->rest) parts.push_back("..." + dump_target(o->rest->target));
      return "{" + join(parts, ",") + "}";
    }
    case AssignmentTarget::IdentifierReference: return name_of(t.as<IdentifierReference>()->name);
    // This tag and the next three name their Expression tag outright, so they do not need equal
    // numbers in both enums. The default branch does need them, as it casts the tag.
    case AssignmentTarget::TSAsExpression: return dump_expression(Expression(Expression::TSAsExpression, t.node));
    case AssignmentTarget::TSSatisfiesExpression:
      return dump_expression(Expression(Expression::TSSatisfiesExpression, t.node));
    case AssignmentTarget::TSNonNullExpression: return dump_expression(Expression(Expression::TSNonNullExpression, t.node));
    case AssignmentTarget::TSTypeAssertion: return dump_expression(Expression(Expression::TSTypeAssertion, t.node));
    default:
      return dump_expression(Expression(Expression::Tag(uint8_t(t.tag)), t.node));
  }
}

// Parentheses are printed even for an empty list, so new A and new A() both come out as "new A()".
// Arguments other than spreads are retagged as expressions by number.
std::string dump_args(const ArenaVec<Argument>& args) {
  std::vector<std::string> parts;
  for (const Argument& a : args) {
    if (a.tag == Argument::SpreadElement) {
      parts.push_back("..." + dump_expression(a.as<SpreadElement>()->argument));
    } else {
      parts.push_back(dump_expression(Expression(Expression::Tag(uint8_t(a.tag)), a.node)));
    }
  }
  return "(" + join(parts, ",") + ")";
}

std::string dump_template(const TemplateLiteral& t) {
  std::string out = "`";
  // Quasis and expressions alternate, starting and ending with a quasi, so there is one expression
  // fewer and the index check skips it after the last quasi. For a${x}b, step 0 writes "a${x}" and
  // step 1 writes "b". The raw text is used, so escapes show as they were written and cooked
  // values are not checked here.
  for (uint32_t i = 0; i < t.quasis.size(); ++i) {
    out += std::string(t.quasis[i].raw.view());
    if (i < t.expressions.size()) out += "${" + dump_expression(t.expressions[i]) + "}";
  }
  return out + "`";
}

// The "jsx:" and "ref:" prefixes show whether the parser took a tag name as a plain JSX name or as
// a reference to a variable, which the bare text would hide.
std::string dump_jsx_name(const JSXElementName& n) {
  switch (n.tag) {
    case JSXElementName::JSXIdentifier: return "jsx:" + std::string(n.as<JSXIdentifier>()->name.view());
    case JSXElementName::IdentifierReference: return "ref:" + name_of(n.as<IdentifierReference>()->name);
    case JSXElementName::ThisExpression: return "this";
    case JSXElementName::JSXNamespacedName: {
      auto* ns = n.as<JSXNamespacedName>();
      return std::string(ns->namespace_.name.view()) + ":" + std::string(ns->name.name.view());
    }
    case JSXElementName::JSXMemberExpression: {
      std::string out;
      auto* m = n.as<JSXMemberExpression>();
      std::vector<std::string> props;
      // The outermost member holds the last property, so the walk goes inwards and puts each name
      // at the front. For A.b.c it meets c, then b, then the base A; props ends as b, c and the
      // result is "ref:A.b.c".
      for (;;) {
        props.insert(props.begin(), std::string(m->property.name.view()));
        if (m->object.tag == JSXMemberBase::JSXMemberExpression) {
          m = m->object.as<JSXMemberExpression>();
          continue;
        }
        // The chain ends at this or at an identifier. Any base that is not this gets read as an
        // IdentifierReference, so a new kind of base needs its own branch here.
        out = m->object.tag == JSXMemberBase::ThisExpression ? "this"
                                                             : "ref:" + name_of(m->object.as<IdentifierReference>()->name);
        break;
      }
      for (auto& s : props) out += "." + s;
      return out;
    }
  }
  return "?";
}

// Elements and their children call each other, so one of the two has to be declared first.
std::string dump_jsx_children(const ArenaVec<JSXChild>& children);

// An element with name a and the text hi gives "<jsx:a>'hi'</jsx:a>" when the name is a
// JSXIdentifier. Attributes follow the opening name in source order, each with a space in front,
// and spreads use the form {...x}.
std::string dump_jsx_element(const JSXElement& el) {
  std::string out = "<" + dump_jsx_name(el.opening_element->name);
  for (const JSXAttributeOrSpread& a : el.opening_element->attributes) {
    if (a.tag == JSXAttributeOrSpread::JSXSpreadAttribute) {
      out += " {..." + dump_expression(a.as<JSXSpreadAttribute>()->argument) + "}";
      continue;
    }
    auto* attr = a.as<JSXAttribute>();
    if (attr->name.tag == JSXAttributeName::JSXIdentifier) {
      out += " " + std::string(attr->name.as<JSXIdentifier>()->name.view());
    } else {
      auto* ns = attr->name.as<JSXNamespacedName>();
      out += " " + std::string(ns->namespace_.name.view()) + ":" + std::string(ns->name.name.view());
    }
    if (attr->value.is_present()) {
      out += "=";
      switch (attr->value.tag) {
        // The raw text keeps the quotes of the source. It is dereferenced directly, so the
        // attribute's string must carry it.
        case JSXAttributeValue::StringLiteral: out += std::string(*attr->value.as<StringLiteral>()->raw); break;
        case JSXAttributeValue::JSXExpressionContainer: {
          auto* c = attr->value.as<JSXExpressionContainer>();
          // An empty container is handled before the cast, since JSXEmptyExpression is not dumped
          // as an expression; only the other tags are read as Expression tags.
          out += c->expression.tag == JSXContainedExpression::JSXEmptyExpression
                     ? "{}"
                     : "{" + dump_expression(Expression(Expression::Tag(uint8_t(c->expression.tag)), c->expression.node)) + "}";
          break;
        }
        case JSXAttributeValue::JSXElement: out += dump_jsx_element(*attr->value.as<JSXElement>()); break;
        // A fragment used as an attribute value is cut down to this marker and its children are
        // left out, unlike a fragment among children, which is printed in full.
        case JSXAttributeValue::JSXFragment: out += "<>"; break;
      }
    }
  }
  // A missing closing element means the self-closing form, so this returns before the children are
  // looked at. The closing name is dumped from its own node and not copied from the opening one.
  if (!el.closing_element) return out + "/>";
  return out + ">" + dump_jsx_children(el.children) + "</" + dump_jsx_name(el.closing_element->name) + ">";
}

std::string dump_jsx_children(const ArenaVec<JSXChild>& children) {
  std::string out;
  for (const JSXChild& c : children) {
    switch (c.tag) {
      // Quotes around the text keep spaces and line breaks at its edges visible, and since
      // children are joined without a separator they also show where the text ends.
      case JSXChild::JSXText: out += "'" + std::string(c.as<JSXText>()->value.view()) + "'"; break;
      case JSXChild::JSXElement: out += dump_jsx_element(*c.as<JSXElement>()); break;
      case JSXChild::JSXFragment: out += "<>" + dump_jsx_children(c.as<JSXFragment>()->children) + "</>"; break;
      case JSXChild::JSXExpressionContainer: {
        auto* e = c.as<JSXExpressionContainer>();
        out += e->expression.tag == JSXContainedExpression::JSXEmptyExpression
                   ? "{}"
                   : "{" + dump_expression(Expression(Expression::Tag(uint8_t(e->expression.tag)), e->expression.node)) + "}";
        break;
      }
      case JSXChild::JSXSpreadChild: out += "{..." + dump_expression(c.as<JSXSpreadChild>()->expression) + "}"; break;
    }
  }
  return out;
}

std::string dump_function(const Function& f, std::string_view kw) {
  std::string out(kw);
  // Prefixes are put in front one after the other, async first and declare second, so the outer
  // one ends up leftmost: "declare async function". The generator star follows the keyword, as in
  // "function* f(a){}".
  if (f.async) out = "async " + out;
  out = declare_prefix(f.declare) + out;
  if (f.generator) out += "*";
  if (f.id) out += " " + name_of(f.id->name);
  out += dump_type_parameters(f.type_parameters);
  out += dump_params(*f.params);
  // A missing body adds nothing, which keeps a bare signature such as "function f(a)" apart from a
  // function with an empty body, "function f(a){}". The return type is not shown in either case.
  if (f.body) out += dump_body(f.body->statements);
  return out;
}

// Prints the header and then one entry for each member, separated by "; ". A class A with a static
// field x = 1 and a getter y gives "class A{static field x=1; get y()}".
std::string dump_class(const Class& c) {
  std::string out = declare_prefix(c.declare) + (c.abstract ? "abstract class" : "class");
  if (c.id) out += " " + name_of(c.id->name);
  out += dump_type_parameters(c.type_parameters);
  if (c.super_class.is_present()) {
    // Type arguments of the superclass are stored on the class, apart from the superclass
    // expression, and are put back behind it here.
    out += " extends " + dump_expression(c.super_class) + dump_type_arguments(c.super_type_arguments);
  }
  if (!c.implements.empty()) {
    std::vector<std::string> names;
    for (const TSClassImplements& i : c.implements) {
      names.push_back(dump_entity_name(i.expression) + dump_type_arguments(i.type_arguments));
    }
    out += " implements " + join(names, ",");
  }
  std::vector<std::string> parts;
  for (const ClassElement& el : c.body->body) {
    switch (el.tag) {
      case ClassElement::StaticBlock: parts.push_back("static" + dump_body(el.as<StaticBlock>()->body)); break;
      case ClassElement::MethodDefinition: {
        auto* m = el.as<MethodDefinition>();
        std::string kind = m->kind == MethodKind::Constructor ? "ctor"
                           : m->kind == MethodKind::Get       ? "get"
                           : m->kind == MethodKind::Set       ? "set"
                                                              : "method";
        // Only the parameters of a method are shown, not its body, so statements inside methods
        // need a test of their own. A constructor prints both its kind and its key, for example
        // "ctor constructor(a)".
        parts.push_back(std::string(m->static_ ? "static " : "") + kind + " " + dump_key(m->key, m->computed) +
                        dump_params(*m->value->params));
        break;
      }
      case ClassElement::PropertyDefinition: {
        auto* d = el.as<PropertyDefinition>();
        parts.push_back(std::string(d->static_ ? "static " : "") + "field " + dump_key(d->key, d->computed) +
                        (d->value.is_present() ? "=" + dump_expression(d->value) : ""));
        break;
      }
      case ClassElement::AccessorProperty: {
        auto* d = el.as<AccessorProperty>();
        parts.push_back(std::string(d->static_ ? "static " : "") + "accessor " + dump_key(d->key, d->computed) +
                        (d->value.is_present() ? "=" + dump_expression(d->value) : ""));
        break;
      }
      // Members of other kinds appear by kind alone, so they still count in the member list
      // although their contents are not shown.
      default: parts.push_back(kind_name(el)); break;
    }
  }
  return out + "{" + join(parts, "; ") + "}";
}

// Used for statements and for the heads of for loops, so it adds no semicolon. Within a declarator
// the order is pattern, "!", type, initializer: let a!: number, b = 1 gives "let a!:number,b=1".
std::string dump_declaration_list(const VariableDeclaration& d) {
  std::vector<std::string> parts;
  for (const VariableDeclarator& decl : d.declarations) {
    parts.push_back(dump_pattern(decl.id) + (decl.definite ? "!" : "") +
                    (decl.type_annotation ? ":" + brief_type(decl.type_annotation->type_annotation) : "") +
                    (decl.init.is_present() ? "=" + dump_expression(decl.init) : ""));
  }
  return declare_prefix(d.declare) + std::string(enum_text(d.kind)) + " " + join(parts, ",");
}

// Brackets mark the computed forms, so the member names 'a' and ['a'] remain distinct. String
// names use the raw text with its quotes, which has to be present.
std::string dump_enum_member_name(const TSEnumMemberName& n) {
  switch (n.tag) {
    case TSEnumMemberName::Identifier: return name_of(n.as<IdentifierName>()->name);
    case TSEnumMemberName::String: return std::string(*n.as<StringLiteral>()->raw);
    case TSEnumMemberName::ComputedString: return "[" + std::string(*n.as<StringLiteral>()->raw) + "]";
    case TSEnumMemberName::TemplateString: return "[" + dump_template(*n.as<TemplateLiteral>()) + "]";
  }
  return "?";
}

std::string dump_module_block(const TSModuleBlock& b) {
  std::vector<std::string> parts;
  // Directives are kept in a list of their own and come first. The prefix tells them apart from an
  // expression statement that consists of a string.
  for (const Directive& d : b.directives) parts.push_back("directive:" + std::string(d.directive.view()));
  for (const Statement& st : b.body) parts.push_back(dump_statement(st));
  return "{" + join(parts, "; ") + "}";
}

// The TypeScript declarations, or "" for any other statement.
std::string dump_ts_declaration(const Statement& s) {
  switch (s.tag) {
    case Statement::TSTypeAliasDeclaration: {
      auto* d = s.as<TSTypeAliasDeclaration>();
      return declare_prefix(d->declare) + "type " + name_of(d->id.name) + dump_type_parameters(d->type_parameters) +
             "=" + brief_type(d->type_annotation);
    }
    case Statement::TSInterfaceDeclaration: {
      auto* d = s.as<TSInterfaceDeclaration>();
      std::string out = declare_prefix(d->declare) + "interface " + name_of(d->id.name) +
                        dump_type_parameters(d->type_parameters);
      std::vector<std::string> heritage;
      for (const TSInterfaceHeritage& h : d->extends) {
        heritage.push_back(dump_entity_name(h.expression) + dump_type_arguments(h.type_arguments));
      }
      if (!heritage.empty()) out += " extends " + join(heritage, ",");
      std::vector<std::string> members;
      // Interface members are listed by kind only, so names and types of members do not take part
      // in the comparison, but their number and order do.
      for (const TSTypeElement& m : d->body->body) members.push_back(kind_name(m));
      return out + "{" + join(members, ";") + "}";
    }
    case Statement::TSEnumDeclaration: {
      auto* d = s.as<TSEnumDeclaration>();
      std::vector<std::string> members;
      for (const TSEnumMember& m : d->body.members) {
        members.push_back(dump_enum_member_name(m.id) +
                          (m.initializer.is_present() ? "=" + dump_expression(m.initializer) : ""));
      }
      return declare_prefix(d->declare) + (d->const_ ? "const enum " : "enum ") + name_of(d->id.name) + "{" +
             join(members, ",") + "}";
    }
    case Statement::TSNamespaceDeclaration: {
      auto* d = s.as<TSNamespaceDeclaration>();
      std::string out = declare_prefix(d->declare) +
                        (d->keyword == TSNamespaceKeyword::Module ? "module " : "namespace ") + name_of(d->id.name);
      // A dotted name such as A.B.C is held as namespaces nested in one another. The loop follows
      // them down, adding ">B" and ">C", and leaves d at the innermost one, whose block is then
      // printed: "namespace A>B>C{}". The keyword and the declare prefix are taken from the
      // outermost node.
      while (d->body.tag == TSNamespaceBody::TSNamespaceDeclaration) {
        d = d->body.as<TSNamespaceDeclaration>();
        out += ">" + name_of(d->id.name);
      }
      return out + dump_module_block(*d->body.as<TSModuleBlock>());
    }
    case Statement::TSAmbientModuleDeclaration: {
      auto* d = s.as<TSAmbientModuleDeclaration>();
      std::string out = declare_prefix(d->declare) + "module " + std::string(*d->id.raw);
      // A module without a body ends in ";", so it differs from one with an empty block, which
      // ends in "{}".
      return out + (d->body ? dump_module_block(*d->body) : ";");
    }
    case Statement::TSGlobalAugmentation: {
      auto* d = s.as<TSGlobalAugmentation>();
      return declare_prefix(d->declare) + "global" + dump_module_block(d->body);
    }
    case Statement::TSImportEqualsDeclaration: {
      auto* d = s.as<TSImportEqualsDeclaration>();
      std::string out = std::string(d->import_kind == ValueOrType::Type ? "import type " : "import ") +
                        name_of(d->id.name) + "=";
      const TSImportEqualsReference& r = d->module_reference;
      switch (r.tag) {
        case TSImportEqualsReference::TSExternalModuleReference:
          return out + "require(" + std::string(*r.as<TSExternalModuleReference>()->expression.raw) + ")";
        case TSImportEqualsReference::IdentifierReference:
          return out + name_of(r.as<IdentifierReference>()->name);
        case TSImportEqualsReference::TSQualifiedName:
          // Wrapping the node as a TSEntityName lets the shared function print the dotted form, so
          // import A = B.C gives "import A=B.C".
          return out + dump_entity_name(TSEntityName(TSEntityName::TSQualifiedName, r.node));
      }
      return out;
    }
    case Statement::TSExportAssignment:
      return "export = " + dump_expression(s.as<TSExportAssignment>()->expression);
    case Statement::TSNamespaceExportDeclaration:
      return "export as namespace " + name_of(s.as<TSNamespaceExportDeclaration>()->id.name);
    default:
      // Every case above returns at least a keyword, so an empty string can only mean that the
      // statement is of another kind. dump_statement relies on this to choose its fallback.
      return "";
  }
}

}  // namespace

// Operators are written in front of their operands and in parentheses, which makes precedence and
// grouping visible: a + b * c gives "(+ a (* b c))". Member accesses and calls keep a form close
// to the source. Kinds without a case fall back to their node kind name.
std::string dump_expression(const Expression& e) {
  if (!e.is_present()) return "<none>";
  switch (e.tag) {
    case Expression::BooleanLiteral: return e.as<BooleanLiteral>()->value ? "true" : "false";
    case Expression::NullLiteral: return "null";
    // Literals show their source spelling, so 0x10 and 16 stay different. A node without raw text
    // gives "?" and does not stop the dump.
    case Expression::NumericLiteral: return std::string(e.as<NumericLiteral>()->raw.value_or(ArenaStr("?")).view());
    // Here the stored value is printed and not the source spelling, so the suffix has to be added.
    case Expression::BigIntLiteral: return std::string(e.as<BigIntLiteral>()->value.view()) + "n";
    case Expression::StringLiteral: return std::string(e.as<StringLiteral>()->raw.value_or(ArenaStr("?")).view());
    case Expression::RegExpLiteral: return std::string(e.as<RegExpLiteral>()->raw.value_or(ArenaStr("?")).view());
    case Expression::TemplateLiteral: return dump_template(*e.as<TemplateLiteral>());
    case Expression::IdentifierReference: return name_of(e.as<IdentifierReference>()->name);
    case Expression::Super: return "super";
    case Expression::ThisExpression: return "this";
    case Expression::ImportMeta: return "import.meta";
    case Expression::NewTarget: return "new.target";
    case Expression::ArrayExpression: {
      std::vector<std::string> parts;
      for (const ArrayLiteralElement& el : e.as<ArrayExpression>()->elements) {
        // A hole has a tag of its own here, while in patterns it is an absent element. Both print
        // as "_".
        if (el.tag == ArrayLiteralElement::Elision) {
          parts.push_back("_");
        } else if (el.tag == ArrayLiteralElement::SpreadElement) {
          parts.push_back("..." + dump_expression(el.as<SpreadElement>()->argument));
        } else {
          parts.push_back(dump_expression(Expression(Expression::Tag(uint8_t(el.tag)), el.node)));
        }
      }
      return "[" + join(parts, ",") + "]";
    }
    case Expression::ObjectExpression: {
      std::vector<std::string> parts;
      for (const ObjectLiteralElement& el : e.as<ObjectExpression>()->properties) {
        if (el.tag == ObjectLiteralElement::SpreadElement) {
          parts.push_back("..." + dump_expression(el.as<SpreadElement>()->argument));
          continue;
        }
        auto* prop = el.as<Property>();
        std::string key = dump_key(prop->key, prop->computed);
        // The order of the tests matters: shorthand first, then accessors, then methods, and a
        // plain value last. Accessors and methods show only their key, so {a, get b() {}, c() {},
        // d: 1} gives "{a,get b,method c,d:1}".
        if (prop->shorthand) {
          parts.push_back(key);
        } else if (prop->kind != PropertyKind::Init) {
          parts.push_back(std::string(prop->kind == PropertyKind::Get ? "get " : "set ") + key);
        } else if (prop->method) {
          parts.push_back("method " + key);
        } else {
          parts.push_back(key + ":" + dump_expression(prop->value));
        }
      }
      return "{" + join(parts, ",") + "}";
    }
    case Expression::ArrowFunctionExpression: {
      auto* a = e.as<ArrowFunctionExpression>();
      // An arrow body is either a function body or a bare expression. The braces keep them apart:
      // "arrow(x)=>{x}" has a statement, "arrow(x)=>x" returns the expression.
      std::string body = a->body.tag == ConciseBody::FunctionBody
                             ? dump_body(a->body.as<FunctionBody>()->statements)
                             : dump_expression(Expression(Expression::Tag(uint8_t(a->body.tag)), a->body.node));
      return std::string(a->async ? "async " : "") + "arrow" + dump_params(*a->params) + "=>" + body;
    }
    case Expression::AssignmentExpression: {
      auto* a = e.as<AssignmentExpression>();
      // The left side goes through dump_target, since it may be a destructuring pattern. Nesting
      // shows grouping to the right: a = b = c gives "(= a (= b c))".
      return "(" + std::string(enum_text(a->operator_)) + " " + dump_target(a->left) + " " + dump_expression(a->right) + ")";
    }
    case Expression::AwaitExpression: return "(await " + dump_expression(e.as<AwaitExpression>()->argument) + ")";
    case Expression::BinaryExpression: {
      auto* b = e.as<BinaryExpression>();
      return "(" + std::string(enum_text(b->operator_)) + " " + dump_expression(b->left) + " " + dump_expression(b->right) + ")";
    }
    case Expression::LogicalExpression: {
      auto* b = e.as<LogicalExpression>();
      return "(" + std::string(enum_text(b->operator_)) + " " + dump_expression(b->left) + " " + dump_expression(b->right) + ")";
    }
    case Expression::CallExpression: {
      auto* c = e.as<CallExpression>();
      // The optional mark sits between callee and type arguments, so a?.(b) gives "call a?.(b)".
      // The leading word sets a call apart from a parenthesized operand, and "pure" in front
      // reports the flag on the node.
      return std::string(c->pure ? "pure " : "") + "call " + dump_expression(c->callee) + (c->optional ? "?." : "") +
             dump_type_arguments(c->type_arguments) + dump_args(c->arguments);
    }
    case Expression::NewExpression: {
      auto* n = e.as<NewExpression>();
      return "new " + dump_expression(n->callee) + dump_type_arguments(n->type_arguments) + dump_args(n->arguments);
    }
    case Expression::ChainExpression: {
      ChainElement el = e.as<ChainExpression>()->expression;
      // Calls and non-null assertions name their Expression tag; the other chain elements are
      // converted by number. The wrapper printed below shows how far the optional chain reaches:
      // a?.b.c gives "chain(a?.b.c)", with the last access inside.
      Expression inner = el.tag == ChainElement::CallExpression       ? Expression(Expression::CallExpression, el.node)
                         : el.tag == ChainElement::TSNonNullExpression ? Expression(Expression::TSNonNullExpression, el.node)
                                                                       : Expression(Expression::Tag(uint8_t(el.tag)), el.node);
      return "chain(" + dump_expression(inner) + ")";
    }
    case Expression::ClassExpression: return dump_class(*e.as<Class>());
    case Expression::ConditionalExpression: {
      auto* c = e.as<ConditionalExpression>();
      return "(? " + dump_expression(c->test) + " " + dump_expression(c->consequent) + " " + dump_expression(c->alternate) + ")";
    }
    case Expression::FunctionExpression: return dump_function(*e.as<Function>(), "function");
    case Expression::ImportExpression: {
      auto* i = e.as<ImportExpression>();
      return "import(" + dump_expression(i->source) + (i->options.is_present() ? "," + dump_expression(i->options) : "") + ")";
    }
    // Parentheses of the source are shown only where the tree holds a node for them, under a name
    // that cannot be confused with the parentheses this dump adds around operators.
    case Expression::ParenthesizedExpression: return "paren(" + dump_expression(e.as<ParenthesizedExpression>()->expression) + ")";
    case Expression::SequenceExpression: {
      std::vector<std::string> parts;
      for (const Expression& x : e.as<SequenceExpression>()->expressions) parts.push_back(dump_expression(x));
      return "seq(" + join(parts, ",") + ")";
    }
    case Expression::TaggedTemplateExpression: {
      auto* t = e.as<TaggedTemplateExpression>();
      return "tag " + dump_expression(t->tag) + dump_type_arguments(t->type_arguments) + dump_template(t->quasi);
    }
    case Expression::UnaryExpression: {
      auto* u = e.as<UnaryExpression>();
      return "(" + std::string(enum_text(u->operator_)) + " " + dump_expression(u->argument) + ")";
    }
    case Expression::UpdateExpression: {
      auto* u = e.as<UpdateExpression>();
      // The operand is stored as something that can be assigned to, so it is converted and printed
      // by dump_target.
      std::string arg = dump_target(AssignmentTarget(u->argument));
      std::string op(enum_text(u->operator_));
      // The word beside the operator tells the two forms apart: ++a gives "(++pre a)" and a++
      // gives "(post++ a)".
      return u->prefix ? "(" + op + "pre " + arg + ")" : "(post" + op + " " + arg + ")";
    }
    case Expression::YieldExpression: {
      auto* y = e.as<YieldExpression>();
      return std::string(y->delegate ? "(yield* " : "(yield ") + dump_expression(y->argument) + ")";
    }
    case Expression::PrivateBrandCheckExpression: {
      auto* b = e.as<PrivateBrandCheckExpression>();
      // This is the test #x in o, which is not an ordinary binary expression because its left side
      // is a private name. The "#" is added here, as it is for private keys and members.
      return "(#" + name_of(b->left.name) + " in " + dump_expression(b->right) + ")";
    }
    case Expression::TSAsExpression: {
      auto* a = e.as<TSAsExpression>();
      return "(as " + dump_expression(a->expression) + " " + brief_type(a->type_annotation) + ")";
    }
    case Expression::TSSatisfiesExpression: {
      auto* a = e.as<TSSatisfiesExpression>();
      return "(satisfies " + dump_expression(a->expression) + " " + brief_type(a->type_annotation) + ")";
    }
    case Expression::TSTypeAssertion: {
      auto* a = e.as<TSTypeAssertion>();
      return "(<" + brief_type(a->type_annotation) + "> " + dump_expression(a->expression) + ")";
    }
    // Written behind the operand without parentheses, so a!.b reads as it does in the source.
    case Expression::TSNonNullExpression: return dump_expression(e.as<TSNonNullExpression>()->expression) + "!";
    case Expression::TSInstantiationExpression: {
      auto* a = e.as<TSInstantiationExpression>();
      return dump_expression(a->expression) + dump_type_arguments(a->type_arguments);
    }
    case Expression::JSXElement: return dump_jsx_element(*e.as<JSXElement>());
    case Expression::JSXFragment: return "<>" + dump_jsx_children(e.as<JSXFragment>()->children) + "</>";
    case Expression::BracketMemberExpression: {
      auto* m = e.as<BracketMemberExpression>();
      // The optional flag belongs to this one link, so only the access that has it shows "?.":
      // a?.[b].c has the mark on the bracket and a plain dot after it.
      return dump_expression(m->object) + (m->optional ? "?.[" : "[") + dump_expression(m->expression) + "]";
    }
    case Expression::DotMemberExpression: {
      auto* m = e.as<DotMemberExpression>();
      return dump_expression(m->object) + (m->optional ? "?." : ".") + name_of(m->property.name);
    }
    case Expression::PrivateMemberExpression: {
      auto* m = e.as<PrivateMemberExpression>();
      return dump_expression(m->object) + (m->optional ? "?.#" : ".#") + name_of(m->field.name);
    }
    default: return kind_name(e);
  }
}

// Handles the JavaScript statements itself and leaves the TypeScript ones to dump_ts_declaration.
// Compound statements put their parts inside one pair of parentheses, so the text shows which
// statement owns which body.
std::string dump_statement(const Statement& s) {
  if (!s.is_present()) return "<none>";
  switch (s.tag) {
    case Statement::BlockStatement: return dump_body(s.as<BlockStatement>()->body);
    case Statement::EmptyStatement: return "empty";
    case Statement::DebuggerStatement: return "debugger";
    case Statement::ExpressionStatement: return dump_expression(s.as<ExpressionStatement>()->expression);
    case Statement::VariableDeclaration: return dump_declaration_list(*s.as<VariableDeclaration>());
    case Statement::FunctionDeclaration: return dump_function(*s.as<Function>(), "function");
    case Statement::ClassDeclaration: return dump_class(*s.as<Class>());
    case Statement::ReturnStatement: return "return " + dump_expression(s.as<ReturnStatement>()->argument);
    case Statement::ThrowStatement: return "throw " + dump_expression(s.as<ThrowStatement>()->argument);
    case Statement::BreakStatement: {
      auto* b = s.as<BreakStatement>();
      return "break" + (b->label ? " " + name_of(b->label->name) : std::string());
    }
    case Statement::ContinueStatement: {
      auto* b = s.as<ContinueStatement>();
      return "continue" + (b->label ? " " + name_of(b->label->name) : std::string());
    }
    case Statement::LabeledStatement: {
      auto* l = s.as<LabeledStatement>();
      return name_of(l->label.name) + ": " + dump_statement(l->body);
    }
    case Statement::IfStatement: {
      auto* i = s.as<IfStatement>();
      // The closing parenthesis comes after both branches, which shows where an else belongs: if
      // (a) if (b) c; else d gives "if(a if(b c else d))".
      return "if(" + dump_expression(i->test) + " " + dump_statement(i->consequent) +
             (i->alternate.is_present() ? " else " + dump_statement(i->alternate) : "") + ")";
    }
    case Statement::WhileStatement: {
      auto* w = s.as<WhileStatement>();
      return "while(" + dump_expression(w->test) + " " + dump_statement(w->body) + ")";
    }
    case Statement::DoWhileStatement: {
      auto* w = s.as<DoWhileStatement>();
      return "do(" + dump_statement(w->body) + " " + dump_expression(w->test) + ")";
    }
    case Statement::WithStatement: {
      auto* w = s.as<WithStatement>();
      return "with(" + dump_expression(w->object) + " " + dump_statement(w->body) + ")";
    }
    case Statement::ForStatement: {
      auto* f = s.as<ForStatement>();
      // The initializer may be missing, a declaration, or an expression retagged by number. Both
      // semicolons are printed whatever is missing, so for (;;) x gives "for(;; x)".
      std::string init = !f->init.is_present() ? "" :
                         f->init.tag == ForInit::VariableDeclaration ? dump_declaration_list(*f->init.as<VariableDeclaration>())
                                                                    : dump_expression(Expression(Expression::Tag(uint8_t(f->init.tag)), f->init.node));
      return "for(" + init + ";" + (f->test.is_present() ? dump_expression(f->test) : "") + ";" +
             (f->update.is_present() ? dump_expression(f->update) : "") + " " + dump_statement(f->body) + ")";
    }
    case Statement::ForInStatement:
    case Statement::ForOfStatement: {
      // The two loops have separate node types with the same fields, so each field is read through
      // the type that matches the tag and copied to a local; the rest of the case then serves
      // both.
      bool of = s.tag == Statement::ForOfStatement;
      ForInOfLeft left = of ? s.as<ForOfStatement>()->left : s.as<ForInStatement>()->left;
      Expression right = of ? s.as<ForOfStatement>()->right : s.as<ForInStatement>()->right;
      Statement body = of ? s.as<ForOfStatement>()->body : s.as<ForInStatement>()->body;
      // Without a declaration the left side is an assignment target, so for ([a] of b) prints its
      // pattern as dump_target writes it.
      std::string l = left.tag == ForInOfLeft::VariableDeclaration
                          ? dump_declaration_list(*left.as<VariableDeclaration>())
                          : dump_target(AssignmentTarget(AssignmentTarget::Tag(uint8_t(left.tag)), left.node));
      // Only for-of nodes are asked for await; testing "of" first keeps a for-in node from being
      // read as the other type. for await (x of y) z gives "for-await(x of y z)".
      bool await = of && s.as<ForOfStatement>()->await;
      return std::string(await ? "for-await(" : "for(") + l + (of ? " of " : " in ") + dump_expression(right) + " " +
             dump_statement(body) + ")";
    }
    case Statement::SwitchStatement: {
      auto* sw = s.as<SwitchStatement>();
      std::vector<std::string> cases;
      for (const SwitchCase& c : sw->cases) {
        // An absent test stands for the default clause. The braces come from dump_body, so case 1:
        // a gives "case 1:{a}", and a clause that falls through without statements gives "case
        // 1:{}".
        cases.push_back((c.test.is_present() ? "case " + dump_expression(c.test) : "default") + ":" + dump_body(c.consequent));
      }
      return "switch(" + dump_expression(sw->discriminant) + " " + join(cases, " ") + ")";
    }
    case Statement::TryStatement: {
      auto* t = s.as<TryStatement>();
      std::string out = "try" + dump_body(t->block->body);
      // Handler and finalizer are each optional and print nothing when null. A catch without a
      // parameter has no parentheses, so "try{} catch{}" and "try{} catch(e){}" stay distinct.
      if (t->handler) {
        out += " catch";
        if (t->handler->param) out += "(" + dump_pattern(t->handler->param->pattern) + ")";
        out += dump_body(t->handler->body->body);
      }
      if (t->finalizer) out += " finally" + dump_body(t->finalizer->body);
      return out;
    }
    case Statement::ImportDeclaration: {
      auto* d = s.as<ImportDeclaration>();
      std::string out = d->import_kind == ValueOrType::Type ? "import type" : "import";
      if (d->phase == ImportPhase::Source) out += " source";
      if (d->phase == ImportPhase::Defer) out += " defer";
      // A missing list and an empty list are different trees: import "m" gives "import m", while
      // import {} from "m" gives "import {} m".
      if (d->specifiers) {
        std::vector<std::string> parts;
        for (const ImportClauseItem& item : *d->specifiers) {
          switch (item.tag) {
            case ImportClauseItem::ImportDefaultSpecifier:
              parts.push_back("default:" + name_of(item.as<ImportDefaultSpecifier>()->local.name));
              break;
            case ImportClauseItem::ImportNamespaceSpecifier:
              parts.push_back("*:" + name_of(item.as<ImportNamespaceSpecifier>()->local.name));
              break;
            case ImportClauseItem::ImportSpecifier: {
              auto* sp = item.as<ImportSpecifier>();
              // Named imports print as imported name, colon, local name, even when both are equal.
              // The type mark here belongs to a single specifier; the one on the whole declaration
              // is printed before the list.
              parts.push_back(std::string(sp->import_kind == ValueOrType::Type ? "type " : "") +
                              dump_export_name(sp->imported) + ":" + name_of(sp->local.name));
              break;
            }
          }
        }
        out += " {" + join(parts, ",") + "}";
      }
      out += " " + std::string(d->source.value.view());
      // Only the number of attributes is shown, for example " with1", so their keys and values are
      // not compared. Without a clause nothing is added, which differs from an empty clause, "
      // with0".
      if (d->with_clause) out += " with" + std::to_string(d->with_clause->with_entries.size());
      return out;
    }
    case Statement::ExportAllDeclaration: {
      auto* d = s.as<ExportAllDeclaration>();
      return std::string(d->export_kind == ValueOrType::Type ? "export type *" : "export *") +
             (d->exported ? " as " + dump_export_name(*d->exported) : std::string()) + " " +
             std::string(d->source.value.view());
    }
    case Statement::ExportListDeclaration:
    case Statement::ExportFromDeclaration: {
      bool from = s.tag == Statement::ExportFromDeclaration;
      // Both branches name a list of the same type inside the tree, so the reference binds to it
      // without a copy, and one loop serves exports with and without a source.
      const ArenaVec<ExportSpecifier>& list =
          from ? s.as<ExportFromDeclaration>()->specifiers : s.as<ExportListDeclaration>()->specifiers;
      std::vector<std::string> parts;
      for (const ExportSpecifier& sp : list) {
        // The local name is also run through dump_export_name, so the text shows whether the
        // parser stored it as a reference or as a plain name. Both names are printed even if the
        // source gave only one.
        parts.push_back(std::string(sp.export_kind == ValueOrType::Type ? "type " : "") + dump_export_name(sp.local) +
                        ":" + dump_export_name(sp.exported));
      }
      ValueOrType kind = from ? s.as<ExportFromDeclaration>()->export_kind : s.as<ExportListDeclaration>()->export_kind;
      return std::string(kind == ValueOrType::Type ? "export type {" : "export {") + join(parts, ",") + "}" +
             (from ? " " + std::string(s.as<ExportFromDeclaration>()->source.value.view()) : "");
    }
    case Statement::ExportDefaultDeclaration: {
      ExportDefaultValue v = s.as<ExportDefaultDeclaration>()->declaration;
      // Functions, classes and interfaces are picked out first because they are stored as
      // declarations. Whatever is left is taken as an expression and retagged by number, so a new
      // kind of declaration would need its own test before that line.
      if (v.tag == ExportDefaultValue::FunctionDeclaration) return "export default " + dump_function(*v.as<Function>(), "function");
      if (v.tag == ExportDefaultValue::ClassDeclaration) return "export default " + dump_class(*v.as<Class>());
      if (v.tag == ExportDefaultValue::TSInterfaceDeclaration) {
        return "export default " + dump_ts_declaration(Statement(Statement::TSInterfaceDeclaration, v.node));
      }
      return "export default " + dump_expression(Expression(Expression::Tag(uint8_t(v.tag)), v.node));
    }
    case Statement::ExportedDeclaration: {
      Declaration d = s.as<ExportedDeclaration>()->declaration;
      // The inner declaration is viewed as a statement by number and dumped in the usual way:
      // export const a = 1 gives "export const a=1". The Declaration and Statement tags must agree
      // for this.
      return "export " + dump_statement(Statement(Statement::Tag(uint8_t(d.tag)), d.node));
    }
    default: {
      // Statements unknown to both functions still leave their kind in the text, so they do not
      // vanish from the joined list.
      std::string ts = dump_ts_declaration(s);
      return ts.empty() ? kind_name(s) : ts;
    }
  }
}

// Directives go first under their own prefix, then the statements in order. An empty program gives
// "", and unlike dump_body no braces are put around the result.
std::string dump_program(const Program& program) {
  std::vector<std::string> parts;
  for (const Directive& d : program.directives) parts.push_back("directive:" + std::string(d.directive.view()));
  for (const Statement& s : program.body) parts.push_back(dump_statement(s));
  return join(parts, "; ");
}

// Variant and extension are both set from the jsx flag, so they agree with each other. The
// language is JavaScript in either case; a test of TypeScript syntax needs a SourceType built
// elsewhere.
SourceType js_source(ModuleKind kind, bool jsx) {
  SourceType t{};
  t.language = SourceLanguage::JavaScript;
  t.module_kind = kind;
  t.variant = jsx ? SyntaxVariant::Jsx : SyntaxVariant::Standard;
  t.extension = jsx ? FileExtension::Jsx : FileExtension::Js;
  return t;
}

void parse_into(Parsed& out, std::string_view source, SourceType type, bool dump) {
  // The tree is built with the arena held by the same Parsed, which keeps the two together for as
  // long as a test reads the result. Options are left at their defaults.
  out.result = parse_program(out.arena, source, type, ParseOptions{});
  // Deep trees are not dumped: the dump recurses on the caller's stack.
  if (dump) out.tree = dump_program(out.result.program);
  // Clearing first means that a Parsed used twice holds only the messages of the latest parse. The
  // tree text, in contrast, is not touched when dump is false. The diagnostics themselves stay in
  // result.errors, which describe_error needs for spans and help.
  out.errors.clear();
  for (const ZeqDiagnostic& d : out.result.errors) out.errors.push_back(std::string(display(d)));
}

// Builds message, labels and help in one string, so a test can pin all of them at once. A label
// from 2 to 5 with the text here adds " [2..5 here]"; without text it adds " [2..5]". Labels keep
// their stored order, and an absent help adds nothing.
std::string describe_error(const ZeqDiagnostic& d) {
  std::string out(display(d));
  for (const LabeledSpan& l : d.inner->labels) {
    out += " [" + std::to_string(l.span.start) + ".." + std::to_string(l.span.end);
    if (l.label) out += " " + *l.label;
    out += "]";
  }
  if (d.inner->help) out += " help: " + std::string(d.inner->help->view());
  return out;
}

void expect_first_error(std::string_view source, SourceType type, std::string_view error) {
  Parsed p;
  parse_into(p, source, type);
  // Stops before the first error is indexed. An assertion in a helper leaves only the helper, so
  // the calling test goes on with its next check. Errors after the first are not looked at.
  ASSERT_FALSE(p.result.errors.empty()) << source;
  EXPECT_EQ(describe_error(p.result.errors[0]), error) << source;
}

// Both checks are expectations, so a wrong tree and an unexpected error are reported together, and
// the first error message often explains the tree. The source is added to each failure because
// many cases can share one test.
void expect_shape(const ShapeCase& c, SourceType type) {
  Parsed p;
  parse_into(p, c.source, type);
  EXPECT_EQ(p.tree, c.tree) << c.source;
  EXPECT_TRUE(p.errors.empty()) << c.source << ": " << (p.errors.empty() ? "" : p.errors[0]);
}

}  // namespace zeq::test
