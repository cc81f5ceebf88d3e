// Functions, classes, binding patterns and assignment targets.
#include "codegen/printer_internal.h"

namespace zeq {

namespace {

// Prints one modifier keyword. The gap after it is left to the soft space, so code that prints
// next and could fuse with the keyword has to request its own word separator, as the following
// call to this function does.
void print_keyword_and_space(CodePrinter& p, std::string_view keyword) {
  print_word_separator(p);
  p.code.print_str(keyword);
  print_soft_space(p);
}

void print_accessibility(CodePrinter& p, AccessibilityModifier a) {
  if (a == AccessibilityModifier::None) return;
  print_keyword_and_space(p, token_text(a));
}

// Prints each decorator as `@` plus its expression, parenthesized when the expression is not a
// plain name or member chain. The list may be empty, in which case nothing is printed.
void print_decorators(CodePrinter& p, const ArenaVec<Decorator>& decorators) {
  for (const Decorator& d : decorators) {
    add_mapping(p, d.span);
    p.code.print_ascii_byte('@');
    Expression e = d.expression;
    // Calls are peeled off to find what is being called at the bottom. `@a.b(c)(d)` ends at `a.b`,
    // a dot member, and stays bare, while `@(a[b])` ends at a computed member and needs the
    // parentheses to parse as a decorator.
    Expression cur = e;
    while (cur.tag == Expression::CallExpression) cur = cur.as<CallExpression>()->callee;
    bool plain = cur.tag == Expression::IdentifierReference || cur.tag == Expression::DotMemberExpression ||
                 cur.tag == Expression::PrivateMemberExpression;
    if (!plain) p.code.print_ascii_byte('(');
    print_expression(p, e, Precedence::Lowest, 0);
    if (!plain) p.code.print_ascii_byte(')');
    print_soft_space(p);
    // Without a separator a compact `@dec` could run into the keyword or name that follows it and
    // become one longer identifier.
    print_word_separator(p);
  }
}

// Prints one parameter in the order TypeScript requires: decorators, accessibility, `override`,
// `readonly`, pattern, `?`, type, default value. The modifiers apply to constructor parameters
// that also declare a property.
void print_formal_parameter(CodePrinter& p, const FormalParameter& param, uint8_t ctx) {
  add_mapping(p, param.span);
  print_decorators(p, param.decorators);
  print_accessibility(p, param.accessibility);
  if (param.override) print_keyword_and_space(p, "override");
  if (param.readonly) print_keyword_and_space(p, "readonly");
  print_binding_pattern(p, param.pattern);
  if (param.optional) p.code.print_ascii_byte('?');
  if (param.type_annotation) print_ts_type_annotation(p, param.type_annotation, ctx);
  if (param.initializer) {
    print_soft_space(p);
    p.code.print_ascii_byte('=');
    print_soft_space(p);
    // Comma precedence asks for parentheses around a sequence expression, since in `(a = b, c)`
    // the bare comma would start a second parameter instead of continuing the default value.
    print_expression(p, param.initializer, Precedence::Comma, ctx);
  }
}

void print_binding_rest(CodePrinter& p, const BindingRestElement& rest) {
  add_mapping(p, rest.span);
  p.code.print_str("...");
  print_binding_pattern(p, rest.argument);
}

void print_function_rest_parameter(CodePrinter& p, const FunctionRestParameter& rest, uint8_t ctx) {
  add_mapping(p, rest.span);
  print_decorators(p, rest.decorators);
  // The decorators have added mappings of their own by now, so the parameter's start is mapped
  // again at the `...`.
  add_mapping(p, rest.span);
  p.code.print_str("...");
  print_binding_pattern(p, rest.rest.argument);
  if (rest.type_annotation) print_ts_type_annotation(p, rest.type_annotation, ctx);
}

void print_object_pattern(CodePrinter& p, const ObjectPattern& o) {
  add_mapping(p, o.span);
  // An empty pattern leaves early so that it prints as `{}` without the soft spaces that pad a
  // filled one.
  if (o.properties.size() == 0 && !o.rest) {
    p.code.print_str("{}");
    return;
  }
  p.code.print_ascii_byte('{');
  print_soft_space(p);
  for (uint32_t i = 0; i < o.properties.size(); ++i) {
    const BindingProperty& prop = o.properties[i];
    if (i > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    // Shorthand depends on the name as printed, not as written. For `{a}` with `a` still printed
    // as `a`, the key is dropped; once the binding prints as `b`, the result must be `{a: b}`, or
    // the wrong property would be read.
    bool shorthand = false;
    if (!prop.computed && prop.key.tag == PropertyKey::IdentifierName) {
      std::string_view key = prop.key.as<IdentifierName>()->name.view();
      BindingPattern v = prop.value;
      if (v.tag == BindingPattern::BindingIdentifier)
        shorthand = printed_name(p, *v.as<BindingIdentifier>()) == key;
      else if (v.tag == BindingPattern::AssignmentPattern) {
        // A default value does not prevent shorthand. `{a = 1}` compares `a` with the name on the
        // left of the `=`, and prints `a: b = 1` if that binding is renamed to `b`.
        BindingPattern left = v.as<AssignmentPattern>()->left;
        shorthand = left.tag == BindingPattern::BindingIdentifier && printed_name(p, *left.as<BindingIdentifier>()) == key;
      }
    }
    if (!shorthand) {
      print_property_key(p, prop.key, prop.computed);
      p.code.print_ascii_byte(':');
      print_soft_space(p);
    }
    print_binding_pattern(p, prop.value);
  }
  if (o.rest) {
    if (o.properties.size() > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    print_binding_rest(p, *o.rest);
  }
  print_soft_space(p);
  p.code.print_ascii_byte('}');
}

// Prints holes as nothing between commas, so the position of each element, and therefore which
// array index it reads, is kept.
void print_array_pattern(CodePrinter& p, const ArrayPattern& a) {
  add_mapping(p, a.span);
  p.code.print_ascii_byte('[');
  const uint32_t n = a.elements.size();
  for (uint32_t i = 0; i < n; ++i) {
    if (i > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    if (a.elements[i].is_present()) print_binding_pattern(p, a.elements[i]);
  }
  // A trailing hole needs one comma more, because JavaScript ignores a final comma. With the
  // elements `a` and a hole, the loop writes `[a,` and this adds the second comma, giving `[a,,]`.
  // The same comma separates the last element from a rest element; when the last element is a hole
  // and a rest follows, one comma serves both.
  if (n > 0 && (a.elements[n - 1].is_absent() || a.rest)) p.code.print_ascii_byte(',');
  if (a.rest) {
    print_soft_space(p);
    print_binding_rest(p, *a.rest);
  }
  p.code.print_ascii_byte(']');
}

// A simple target inside an assignment pattern.
void print_pattern_target(CodePrinter& p, AssignmentTarget t) {
  // Wrapped targets get their precedence here. As it is no longer Comma, print_assignment_target
  // leaves it alone, so `satisfies` is printed at Compare inside a pattern but at Postfix directly
  // on the left of `=`.
  Precedence prec = Precedence::Comma;
  if (t.tag == AssignmentTarget::TSAsExpression || t.tag == AssignmentTarget::TSSatisfiesExpression)
    prec = Precedence::Compare;
  else if (t.tag == AssignmentTarget::TSTypeAssertion)
    prec = Precedence::Prefix;
  print_assignment_target(p, t, prec, 0);
}

// Prints one element of a destructuring assignment, either a target with a default value or a bare
// target. Nested patterns come back through print_assignment_target, so the recursion follows the
// depth of the pattern.
void print_assignment_element(CodePrinter& p, AssignmentElement el) {
  if (el.tag == AssignmentElement::AssignmentTargetWithInitializer) {
    const auto* w = el.as<AssignmentTargetWithInitializer>();
    print_pattern_target(p, w->binding);
    print_soft_space(p);
    p.code.print_ascii_byte('=');
    print_soft_space(p);
    print_expression(p, w->init, Precedence::Comma, 0);
    return;
  }
  // An element without a default is reinterpreted as a target by carrying over its tag number and
  // node pointer. This relies on both enums giving the shared kinds the same numbers.
  print_pattern_target(p, AssignmentTarget(AssignmentTarget::Tag(uint8_t(el.tag)), el.node));
}

void print_assignment_rest(CodePrinter& p, const AssignmentRestElement& r) {
  add_mapping(p, r.span);
  p.code.print_str("...");
  print_pattern_target(p, r.target);
}

// Assignment counterpart of print_array_pattern: its elements are existing targets such as `a.b`
// or `c[0]`, not new bindings.
void print_array_assignment_pattern(CodePrinter& p, const ArrayAssignmentPattern& a) {
  add_mapping(p, a.span);
  p.code.print_ascii_byte('[');
  const uint32_t n = a.elements.size();
  for (uint32_t i = 0; i < n; ++i) {
    if (i > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    if (a.elements[i].is_present()) print_assignment_element(p, a.elements[i]);
  }
  // The comma rule is the one used for binding patterns: `[a,,] = x` keeps its trailing hole, and
  // `[a, ...r] = x` gets its separator here rather than in the loop.
  if (n > 0 && (a.elements[n - 1].is_absent() || a.rest)) p.code.print_ascii_byte(',');
  if (a.rest) {
    if (n > 0) print_soft_space(p);
    print_assignment_rest(p, *a.rest);
  }
  p.code.print_ascii_byte(']');
}

// Prints shorthand properties and keyed properties through separate paths. A shorthand may have to
// grow a key after a rename, while a keyed property may lose its key in compact output.
void print_object_assignment_pattern(CodePrinter& p, const ObjectAssignmentPattern& o) {
  add_mapping(p, o.span);
  p.code.print_ascii_byte('{');
  for (uint32_t i = 0; i < o.properties.size(); ++i) {
    if (i > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    AssignmentProperty prop = o.properties[i];
    if (prop.tag == AssignmentProperty::ShorthandAssignmentProperty) {
      const auto* sp = prop.as<ShorthandAssignmentProperty>();
      std::string_view own = sp->binding.name.view();
      if (printed_name(p, sp->binding) != own) {
        // Renamed: `{own: renamed}` keeps the property name.
        print_word_separator(p);
        p.code.print_str(own);
        p.code.print_ascii_byte(':');
        print_soft_space(p);
      }
      // The reference is printed under its current name whether or not a key came first, so `{a =
      // 1}` with `a` renamed to `b` becomes `{a: b = 1}`, with the default attached to the target.
      print_identifier_reference(p, sp->binding);
      if (sp->init) {
        print_soft_space(p);
        p.code.print_ascii_byte('=');
        print_soft_space(p);
        print_expression(p, sp->init, Precedence::Comma, 0);
      }
      continue;
    }
    const auto* kp = prop.as<KeyedAssignmentProperty>();
    // The key is dropped just in compact output, where `{a: a}` shrinks to `{a}`; other output
    // keeps the key as written. A target such as `a: x.a` keeps its key in both modes, because a
    // member expression has no shorthand form.
    bool omit_key = false;
    if (p.options.compact_output && kp->name.tag == PropertyKey::IdentifierName) {
      std::string_view key = kp->name.as<IdentifierName>()->name.view();
      AssignmentElement b = kp->binding;
      if (b.tag == AssignmentElement::IdentifierReference)
        omit_key = printed_name(p, *b.as<IdentifierReference>()) == key;
      else if (b.tag == AssignmentElement::AssignmentTargetWithInitializer) {
        // With a default, the target inside the wrapper decides. `{a: a = 1}` can become `{a =
        // 1}`, but `{a: [b] = []}` keeps its key because the target is a pattern, not a name.
        AssignmentTarget t = b.as<AssignmentTargetWithInitializer>()->binding;
        omit_key = t.tag == AssignmentTarget::IdentifierReference && printed_name(p, *t.as<IdentifierReference>()) == key;
      }
    }
    if (!omit_key) {
      PropertyKey key = kp->name;
      if (key.tag == PropertyKey::IdentifierName) {
        print_identifier_name(p, *key.as<IdentifierName>());
      } else if (key.tag == PropertyKey::PrivateIdentifier) {
        print_private_identifier(p, *key.as<PrivateIdentifier>());
      } else {
        print_property_key(p, key, kp->computed);
      }
      p.code.print_ascii_byte(':');
      print_soft_space(p);
    }
    print_assignment_element(p, kp->binding);
  }
  if (o.rest) {
    if (o.properties.size() > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    print_assignment_rest(p, *o.rest);
  }
  p.code.print_ascii_byte('}');
}

// Declared ahead because print_class_body calls it, while its definition follows the member
// printers it dispatches to.
void print_class_element(CodePrinter& p, ClassElement el);

// Prints the braces and the members between them. In compact output it may return with the last
// member's semicolon still owed, and print_class then discards it.
void print_class_body(CodePrinter& p, const ClassBody& body) {
  add_mapping(p, body.span);
  p.code.print_ascii_byte('{');
  if (body.body.size() > 0) {
    print_newline(p);
    indent_more(p);
    for (ClassElement el : body.body) {
      // In compact output the previous field's semicolon is written here, once another member is
      // known to follow. It has to come before this member's comments and text, or two fields
      // would run together.
      flush_owed_semicolon(p);
      print_comments_at(p, el.span().start);
      print_indent(p);
      print_class_element(p, el);
    }
    indent_less(p);
    print_indent(p);
  }
  add_closing_mapping(p, body.span);
  p.code.print_ascii_byte('}');
}

// Ends a field-like member. Compact output just records the debt, so `x=1` followed by `y=2`
// prints as `x=1;y=2}` with nothing before the brace. Otherwise the semicolon and the line break
// are written together, which is why the callers add no newline.
void print_member_end_semicolon(CodePrinter& p) {
  if (p.options.compact_output)
    p.owed_semicolon = true;
  else
    p.code.print_str(";\n");
}

void print_static_block(CodePrinter& p, const StaticBlock& b) {
  add_mapping(p, b.span);
  p.code.print_str("static");
  print_soft_space(p);
  // An empty block stays on one line unless a license comment is waiting to be printed before its
  // end, in which case the comment gets an indented line of its own.
  bool one_line = b.body.size() == 0 && !has_pending_license_before(p, b.span.end);
  p.code.print_ascii_byte('{');
  if (!one_line) {
    print_newline(p);
    indent_more(p);
  }
  const uint32_t count = b.body.size();
  for (uint32_t i = 0; i < count; ++i) {
    Statement s = b.body.ptr[i];
    prefetch_next(b.body, i);
    print_pending_license_comments(p, s.span().start);
    flush_owed_semicolon(p);
    print_statement(p, s, 0);
  }
  print_pending_license_comments(p, b.span.end);
  if (!one_line) {
    indent_less(p);
    print_indent(p);
  }
  add_closing_mapping(p, b.span);
  p.code.print_ascii_byte('}');
  // The closing brace already ends the last statement, so its owed semicolon is dropped. Left set,
  // it would be flushed before the next class member.
  p.owed_semicolon = false;
}

// Prints methods, getters, setters, constructors and abstract or overloaded signatures. The
// modifiers come from the member, but `async`, `*`, the parameters and the body come from the
// function it holds, which must not be null.
void print_method_definition(CodePrinter& p, const MethodDefinition& m) {
  add_mapping(p, m.span);
  print_decorators(p, m.decorators);
  print_accessibility(p, m.accessibility);
  // The order of these tests is the order of the output, and TypeScript rejects some other orders,
  // such as `override static`. `get`, `set`, `async` and `*` must stay directly before the key.
  if (m.form == MethodDefinitionForm::TSAbstractMethodDefinition) print_keyword_and_space(p, "abstract");
  if (m.static_) print_keyword_and_space(p, "static");
  if (m.override) print_keyword_and_space(p, "override");
  if (m.kind == MethodKind::Get) print_keyword_and_space(p, "get");
  if (m.kind == MethodKind::Set) print_keyword_and_space(p, "set");
  const Function& f = *m.value;
  if (f.async) print_keyword_and_space(p, "async");
  if (f.generator) p.code.print_ascii_byte('*');
  print_property_key(p, m.key, m.computed);
  if (m.optional) p.code.print_ascii_byte('?');
  if (f.type_parameters) print_ts_type_parameters(p, f.type_parameters, 0);
  p.code.print_ascii_byte('(');
  print_this_and_parameters(p, f.this_parameter, *f.params, 0);
  p.code.print_ascii_byte(')');
  if (f.return_type) print_ts_type_annotation(p, f.return_type, 0);
  if (f.body) {
    print_soft_space(p);
    print_function_body(p, *f.body, 0);
  } else {
    // A signature without a body ends in a semicolon that is written at once, even in compact
    // output, and not through owed_semicolon. The caller adds the newline, as it does after a
    // method with a body.
    p.code.print_ascii_byte(';');
  }
}

// Prints a field without its final semicolon, which print_class_element adds through
// print_member_end_semicolon.
void print_property_definition(CodePrinter& p, const PropertyDefinition& d) {
  add_mapping(p, d.span);
  print_decorators(p, d.decorators);
  if (d.declare) print_keyword_and_space(p, "declare");
  print_accessibility(p, d.accessibility);
  if (d.form == PropertyDefinitionForm::TSAbstractPropertyDefinition) print_keyword_and_space(p, "abstract");
  if (d.static_) print_keyword_and_space(p, "static");
  if (d.override) print_keyword_and_space(p, "override");
  if (d.readonly) print_keyword_and_space(p, "readonly");
  print_property_key(p, d.key, d.computed);
  if (d.optional) p.code.print_ascii_byte('?');
  // The `!` that asserts definite assignment belongs between the name and the type, as in `x!:
  // number`.
  if (d.definite) p.code.print_ascii_byte('!');
  if (d.type_annotation) print_ts_type_annotation(p, d.type_annotation, 0);
  if (d.value) {
    print_soft_space(p);
    p.code.print_ascii_byte('=');
    print_soft_space(p);
    print_expression(p, d.value, Precedence::Comma, 0);
  }
}

void print_accessor_property(CodePrinter& p, const AccessorProperty& a) {
  add_mapping(p, a.span);
  print_decorators(p, a.decorators);
  print_accessibility(p, a.accessibility);
  if (a.form == AccessorPropertyForm::TSAbstractAccessorProperty) print_keyword_and_space(p, "abstract");
  if (a.static_) print_keyword_and_space(p, "static");
  if (a.override) print_keyword_and_space(p, "override");
  print_word_separator(p);
  p.code.print_str("accessor");
  // The brackets of a computed key are printed here, so print_property_key is told the key is not
  // computed; passing the real flag would double them. A private name can follow directly in
  // compact output, as `accessor#x`, because `#` cannot continue an identifier. Other keys get a
  // real space, not a soft one.
  if (a.computed) {
    print_soft_space(p);
    p.code.print_ascii_byte('[');
  } else if (!(p.options.compact_output && a.key.tag == PropertyKey::PrivateIdentifier)) {
    p.code.print_ascii_byte(' ');
  }
  print_property_key(p, a.key, false);
  if (a.computed) p.code.print_ascii_byte(']');
  if (a.definite) p.code.print_ascii_byte('!');
  if (a.type_annotation) print_ts_type_annotation(p, a.type_annotation, 0);
  if (a.value) {
    print_soft_space(p);
    p.code.print_ascii_byte('=');
    print_soft_space(p);
    print_expression(p, a.value, Precedence::Comma, 0);
  }
}

// Picks the printer for a member and the way it ends. Blocks and methods need no semicolon and get
// a newline; fields, accessors and index signatures go through print_member_end_semicolon. An
// unknown tag is fatal, so a new kind of member must be added here.
void print_class_element(CodePrinter& p, ClassElement el) {
  switch (el.tag) {
    case ClassElement::StaticBlock:
      print_static_block(p, *el.as<StaticBlock>());
      print_newline(p);
      break;
    case ClassElement::MethodDefinition:
      print_method_definition(p, *el.as<MethodDefinition>());
      print_newline(p);
      break;
    case ClassElement::PropertyDefinition:
      print_property_definition(p, *el.as<PropertyDefinition>());
      print_member_end_semicolon(p);
      break;
    case ClassElement::AccessorProperty:
      print_accessor_property(p, *el.as<AccessorProperty>());
      print_member_end_semicolon(p);
      break;
    case ClassElement::TSIndexSignature:
      print_ts_index_signature(p, *el.as<TSIndexSignature>(), 0);
      print_member_end_semicolon(p);
      break;
    default: fatal("class element tag without a printer");
  }
}

}  // namespace

// TypeScript's `this` parameter is stored apart from the ordinary ones, so the comma after it is
// decided here: `(this: T)` gets none, `(this: T, a)` and `(this: T, ...r)` get one.
void print_this_and_parameters(CodePrinter& p, const ThisParameter* this_param, const FormalParameters& params,
                               uint8_t ctx) {
  if (this_param) {
    p.code.print_str("this");
    if (this_param->type_annotation) print_ts_type_annotation(p, this_param->type_annotation, ctx);
    if (params.parameters.size() > 0 || params.rest) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
  }
  print_formal_parameters(p, params, ctx);
}

void print_formal_parameters(CodePrinter& p, const FormalParameters& params, uint8_t ctx) {
  const uint32_t count = params.parameters.size();
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    print_formal_parameter(p, params.parameters.ptr[i], ctx);
  }
  if (params.rest) {
    // The rest parameter is not part of the list, so the loop wrote no comma for it; one is needed
    // if an ordinary parameter came before.
    if (params.parameters.size() > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    print_function_rest_parameter(p, *params.rest, ctx);
  }
}

// Prints function declarations and expressions. Both the name and the body may be null: a missing
// name gives an anonymous function, and a missing body gives a signature ending in `;`.
void print_function(CodePrinter& p, const Function& f, uint8_t ctx) {
  if (f.parenthesized) print_leading_comments(p, f.span.start);
  // The separator comes before the mapping so that the mapping lands on the function's first
  // character and not on a space in front of it.
  print_word_separator(p);
  add_mapping(p, f.span);
  if (f.declare) p.code.print_str("declare ");
  if (f.async) p.code.print_str("async ");
  p.code.print_str("function");
  if (f.generator) {
    p.code.print_ascii_byte('*');
    print_soft_space(p);
  }
  if (f.id) {
    print_word_separator(p);
    print_binding_identifier(p, *f.id);
  }
  if (f.type_parameters) print_ts_type_parameters(p, f.type_parameters, ctx);
  p.code.print_ascii_byte('(');
  print_this_and_parameters(p, f.this_parameter, *f.params, ctx);
  p.code.print_ascii_byte(')');
  if (f.return_type) print_ts_type_annotation(p, f.return_type, ctx);
  if (f.body) {
    print_soft_space(p);
    print_function_body(p, *f.body, ctx);
  } else {
    p.code.print_ascii_byte(';');
  }
}

void print_function_body(CodePrinter& p, const FunctionBody& body, uint8_t) {
  // The comments before the closing brace are held back while the body prints, and printed
  // after it.
  const uint32_t closing_offset = body.span.end - 1;
  bool closing = false;
  bool breaks = false;
  if (body.span.end != 0 && has_comments_at(p, closing_offset)) {
    // Taking the group out of the map keeps the statement printer from emitting it early. What is
    // needed later is copied into `closing` and `breaks`, and print_closing_comments puts the
    // group back just before printing it.
    const CommentGroup& g = take_comment_group(p, closing_offset);
    closing = g.count != 0;
    for (uint32_t i = 0; i < g.count; ++i)
      if (p.comment_map.comments[g.first + i].line_breaks != 0) breaks = true;
  }
  bool one_line = body.directives.size() == 0 && body.statements.size() == 0 &&
                  !has_pending_license_before(p, body.span.end) && !breaks;
  add_mapping(p, body.span);
  p.code.print_ascii_byte('{');
  auto print_closing_comments = [&] {
    if (!closing) return;
    restore_comment_group(p, closing_offset);
    print_comments_at(p, closing_offset);
  };
  if (one_line) {
    print_statement_list(p, body.directives, body.statements, body.span.end);
    print_closing_comments();
    // A space left pending after the comments is cancelled so that it does not appear before the
    // closing brace.
    p.pending_space = false;
  } else {
    print_newline(p);
    indent_more(p);
    print_statement_list(p, body.directives, body.statements, body.span.end);
    print_closing_comments();
    p.pending_space = false;
    indent_less(p);
    print_indent(p);
  }
  add_closing_mapping(p, body.span);
  p.code.print_ascii_byte('}');
  // As in a static block, the brace ends the last statement, and a semicolon still owed must not
  // leak into the code after the function.
  p.owed_semicolon = false;
}

void print_class(CodePrinter& p, const Class& c, uint8_t ctx) {
  print_decorators(p, c.decorators);
  print_word_separator(p);
  add_mapping(p, c.span);
  if (c.declare) p.code.print_str("declare ");
  if (c.abstract) p.code.print_str("abstract ");
  p.code.print_str("class");
  if (c.id) {
    p.code.print_ascii_byte(' ');
    print_binding_identifier(p, *c.id);
  }
  if (c.type_parameters) print_ts_type_parameters(p, c.type_parameters, ctx);
  if (c.super_class) {
    print_soft_space(p);
    print_word_separator(p);
    p.code.print_str("extends ");
    // The `extends` clause accepts just a left-hand-side expression, so Postfix precedence asks
    // for parentheses around looser ones, as in `extends (a, b)`.
    print_expression(p, c.super_class, Precedence::Postfix, 0);
    add_end_mapping(p, c.super_class.span());
    if (c.super_type_arguments) print_ts_type_arguments(p, c.super_type_arguments, ctx);
  }
  if (c.implements.size() > 0) {
    print_soft_space(p);
    print_word_separator(p);
    p.code.print_str("implements ");
    for (uint32_t i = 0; i < c.implements.size(); ++i) {
      if (i > 0) {
        p.code.print_ascii_byte(',');
        print_soft_space(p);
      }
      print_ts_entity_name(p, c.implements[i].expression);
      if (c.implements[i].type_arguments) print_ts_type_arguments(p, c.implements[i].type_arguments, ctx);
    }
  }
  print_soft_space(p);
  // Each class gets its own number, and the top of the stack is the class whose body is being
  // printed. The counter advances before the body, so with the counter at 5 this class gets 5 and
  // the first class nested in its body gets 6. A class inside the `extends` expression has been
  // printed already and took an earlier number.
  p.class_stack.push(p.class_counter);
  ++p.class_counter;
  print_class_body(p, *c.body);
  // Drops the semicolon owed by the last field, which the closing brace makes unnecessary. The pop
  // must match the push above, so an early return between them would leave inner numbering active
  // for the outer class.
  p.owed_semicolon = false;
  p.class_stack.pop();
}

// Dispatches on the kind of pattern. Nested patterns recurse through print_binding_pattern, and a
// default value is handled here as a pattern of its own, so `[a = 1]` and `{k: a = 1}` share this
// path.
void print_binding_pattern_general(CodePrinter& p, BindingPattern pattern) {
  switch (pattern.tag) {
    case BindingPattern::BindingIdentifier: print_binding_identifier(p, *pattern.as<BindingIdentifier>()); break;
    case BindingPattern::ObjectPattern: print_object_pattern(p, *pattern.as<ObjectPattern>()); break;
    case BindingPattern::ArrayPattern: print_array_pattern(p, *pattern.as<ArrayPattern>()); break;
    case BindingPattern::AssignmentPattern: {
      const auto* a = pattern.as<AssignmentPattern>();
      print_binding_pattern(p, a->left);
      print_soft_space(p);
      p.code.print_ascii_byte('=');
      print_soft_space(p);
      print_expression(p, a->right, Precedence::Comma, 0);
      break;
    }
    default: fatal("binding pattern tag without a printer");
  }
}

// Prints a target that is not a destructuring pattern. The caller's precedence decides whether a
// wrapped target gets parentheses, and Postfix also adds a mapping at the target's end.
void print_simple_target(CodePrinter& p, SimpleTarget t, Precedence prec, uint8_t ctx) {
  switch (t.tag) {
    case SimpleTarget::IdentifierReference: print_identifier_reference(p, *t.as<IdentifierReference>()); break;
    case SimpleTarget::TSNonNullExpression: {
      const auto* n = t.as<TSNonNullExpression>();
      print_expression(p, n->expression, Precedence::Postfix, ctx);
      add_end_mapping(p, n->expression.span());
      p.code.print_ascii_byte('!');
      // Records that the output now ends in a unary operator. The end position is read after the
      // `!` is written, so it points just past it.
      p.prev_op_kind = PrevOpKind::Unary;
      p.prev_op_value = 2;
      p.prev_op_end = p.code.len();
      break;
    }
    // The node is reprinted as an Expression by converting its tag. The three TypeScript wrappers
    // have their Expression numbers spelled out here, and the remaining kinds pass through
    // unchanged, so renumbering either enum means updating this conversion.
    default:
      // Members and the TypeScript wrappers print as the expressions they are.
      print_expression(p, Expression(Expression::Tag(t.tag == SimpleTarget::TSAsExpression          ? 35
                                                     : t.tag == SimpleTarget::TSSatisfiesExpression ? 36
                                                     : t.tag == SimpleTarget::TSTypeAssertion       ? 37
                                                                                                   : uint8_t(t.tag)),
                                     t.node),
                       prec, ctx);
      break;
  }
  if (prec == Precedence::Postfix) add_end_mapping(p, t.span());
}

// Entry point for the left side of an assignment and for targets nested in patterns. Names and
// patterns ignore the precedence; the rest are converted to SimpleTarget, again by reusing the tag
// number.
void print_assignment_target(CodePrinter& p, AssignmentTarget t, Precedence prec, uint8_t ctx) {
  switch (t.tag) {
    // Most targets are names, which end in no bracket that an end mapping would follow.
    case AssignmentTarget::IdentifierReference: print_identifier_reference(p, *t.as<IdentifierReference>()); break;
    case AssignmentTarget::ArrayAssignmentPattern:
      print_array_assignment_pattern(p, *t.as<ArrayAssignmentPattern>());
      break;
    case AssignmentTarget::ObjectAssignmentPattern:
      print_object_assignment_pattern(p, *t.as<ObjectAssignmentPattern>());
      break;
    default: {
      SimpleTarget s(SimpleTarget::Tag(uint8_t(t.tag)), t.node);
      // On the left of `=`: `as` at Compare, `satisfies` at Postfix, an assertion at Prefix.
      Precedence use = prec;
      // Comma stands for a caller with no precedence of its own to impose. A caller that passes
      // anything else, such as print_pattern_target for a wrapped target, keeps its choice.
      if (prec == Precedence::Comma) {
        if (s.tag == SimpleTarget::TSAsExpression) use = Precedence::Compare;
        if (s.tag == SimpleTarget::TSSatisfiesExpression) use = Precedence::Postfix;
        if (s.tag == SimpleTarget::TSTypeAssertion) use = Precedence::Prefix;
      }
      print_simple_target(p, s, use, ctx);
    }
  }
}

void print_arrow_function(CodePrinter& p, const ArrowFunctionExpression& a, Precedence, uint8_t ctx) {
  if (a.parenthesized) print_leading_comments(p, a.span.start);
  if (a.async) {
    print_word_separator(p);
    add_mapping(p, a.span);
    p.code.print_str("async");
    print_soft_space(p);
  }
  if (a.type_parameters) print_ts_type_parameters(p, a.type_parameters, ctx);
  const FormalParameters& params = *a.params;
  // Compact output drops the parentheses around a single plain name, giving `x=>x`. Anything
  // JavaScript or TypeScript cannot parse without them keeps them: a default as in `(x=1)=>x`, a
  // type, a pattern, a rest parameter, type parameters or a return type.
  bool bare = false;
  if (p.options.compact_output && params.parameters.size() == 1 && !params.rest && !a.type_parameters &&
      !a.return_type) {
    const FormalParameter& only = params.parameters[0];
    bare = only.pattern.tag == BindingPattern::BindingIdentifier && only.decorators.size() == 0 &&
           only.accessibility == AccessibilityModifier::None && !only.readonly && !only.override &&
           !only.optional && !only.type_annotation && !only.initializer;
  }
  if (bare) {
    print_formal_parameters(p, params, ctx);
  } else {
    p.code.print_ascii_byte('(');
    print_formal_parameters(p, params, ctx);
    p.code.print_ascii_byte(')');
  }
  if (a.return_type) print_ts_type_annotation(p, a.return_type, ctx);
  print_soft_space(p);
  p.code.print_str("=>");
  print_soft_space(p);
  if (a.body.tag == ConciseBody::FunctionBody) {
    print_function_body(p, *a.body.as<FunctionBody>(), ctx);
  } else {
    // After `=>` a `{` opens a function body, so an object literal at the start of an expression
    // body needs parentheses. The start position is recorded before the expression is printed,
    // while it is still the current output length.
    p.arrow_body_start = p.code.len();
    print_expression(p, Expression(Expression::Tag(uint8_t(a.body.tag)), a.body.node), Precedence::Comma, ctx);
  }
}

}  // namespace zeq
