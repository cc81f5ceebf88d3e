// TypeScript printing entry points. Types, type parameters and TypeScript declarations print
// their source text until their own printers exist; the expression wrappers print in full.
#include "codegen/printer_internal.h"

namespace zeq {

namespace {

// Copies the span from the source as it stands. It prints nothing if there is no source text, if
// the span is empty or if it ends past the text; the mapping comes after these tests, so a skipped
// span leaves none behind.
void print_source_slice(CodePrinter& p, Span span) {
  if (!p.has_source_text || span.end > p.source_text.size() || span.is_empty()) return;
  add_mapping(p, span);
  p.code.print_str(span_source_text(span, p.source_text));
}

}  // namespace

// The type keeps its source spacing and line breaks, whatever the output options say.
void print_ts_type(CodePrinter& p, TSType t, uint8_t) { print_source_slice(p, t.span()); }

void print_ts_type_annotation(CodePrinter& p, const TSTypeAnnotation* annotation, uint8_t ctx) {
  if (!annotation) return;
  p.code.print_ascii_byte(':');
  print_soft_space(p);
  print_ts_type(p, annotation->type_annotation, ctx);
}

void print_ts_type_parameters(CodePrinter& p, const TSTypeParameterDeclaration* params, uint8_t) {
  // The angle brackets are taken from the slice, so the span has to include them.
  if (params) print_source_slice(p, params->span);
}

void print_ts_type_arguments(CodePrinter& p, const TSTypeParameterInstantiation* args, uint8_t) {
  if (args) print_source_slice(p, args->span);
}

void print_ts_entity_name(CodePrinter& p, TSEntityName name) { print_source_slice(p, name.span()); }

void print_ts_index_signature(CodePrinter& p, const TSIndexSignature& s, uint8_t) {
  Span span = s.span;
  // The member's own `;` is printed by the class body.
  if (p.has_source_text && span.end > span.start && span.end <= p.source_text.size() &&
      p.source_text[span.end - 1] == ';')
    span.end -= 1;
  // `span` is a local copy, shortened by one byte at most: for `[k: string]: T;` at 0 to 15, byte
  // 14 is the `;`, so 0 to 14 is printed.
  print_source_slice(p, span);
}

void print_ts_declaration(CodePrinter& p, Statement s, uint8_t) {
  print_comments_at(p, s.span().start);
  print_indent(p);
  print_source_slice(p, s.span());
  // A slice may already end in a line break; a second one would leave a blank line.
  if (p.code.last_byte() != '\n') print_newline(p);
}

void print_ts_expression(CodePrinter& p, Expression e, Precedence prec, uint8_t ctx) {
  switch (e.tag) {
    case Expression::TSAsExpression:
    case Expression::TSSatisfiesExpression: {
      bool as = e.tag == Expression::TSAsExpression;
      Expression inner = as ? e.as<TSAsExpression>()->expression : e.as<TSSatisfiesExpression>()->expression;
      TSType type = as ? e.as<TSAsExpression>()->type_annotation : e.as<TSSatisfiesExpression>()->type_annotation;
      // `as` and `satisfies` rank with the comparison operators, so a context that binds as
      // tightly or tighter needs parentheses: `(a as B).c`.
      bool wrap = uint8_t(prec) >= uint8_t(Precedence::Compare);
      if (wrap) p.code.print_ascii_byte('(');
      // The high precedence makes a looser operand, such as a sum, bring its own parentheses.
      print_expression(p, inner, Precedence::Exponentiation, ctx);
      p.code.print_str(as ? " as " : " satisfies ");
      print_ts_type(p, type, ctx);
      if (wrap) p.code.print_ascii_byte(')');
      break;
    }
    case Expression::TSTypeAssertion: {
      const auto* a = e.as<TSTypeAssertion>();
      // An assertion ranks as a prefix operator, so member access on its result gives `(<T>x).y`.
      bool wrap = uint8_t(prec) >= uint8_t(Precedence::Prefix);
      if (wrap) p.code.print_ascii_byte('(');
      p.code.print_ascii_byte('<');
      print_ts_type(p, a->type_annotation, ctx);
      p.code.print_ascii_byte('>');
      print_expression(p, a->expression, Precedence::Member, ctx);
      if (wrap) p.code.print_ascii_byte(')');
      break;
    }
    case Expression::TSInstantiationExpression: {
      const auto* i = e.as<TSInstantiationExpression>();
      // Strictly greater, unlike the two cases above: a context at Prefix level leaves it bare, a
      // tighter one wraps it, as in `(f<T>).x`.
      bool wrap = uint8_t(prec) > uint8_t(Precedence::Prefix);
      if (wrap) p.code.print_ascii_byte('(');
      print_expression(p, i->expression, Precedence::Postfix, ctx);
      print_ts_type_arguments(p, i->type_arguments, ctx);
      if (wrap) p.code.print_ascii_byte(')');
      // Keeps the closing `>` from joining what the caller prints next into `>>` or `>=`. With
      // parentheses the `)` already separates them.
      if (!wrap && p.options.compact_output) p.code.print_ascii_byte(' ');
      break;
    }
    default: fatal("TypeScript expression tag without a printer");
  }
}

}  // namespace zeq
