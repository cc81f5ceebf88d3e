// Statements, statement lists, blocks and variable declarations.
#include "codegen/printer_internal.h"
#include "codegen/string_escape.h"

namespace zeq {

namespace {

// Comments come first and indentation second, so a comment placed before the statement keeps its
// own place and the indentation lands directly before the statement's text.
void open_statement(CodePrinter& p, Span span) {
  print_comments_at(p, span.start);
  print_indent(p);
}

// For statements that start with a keyword. The mapping is added after the separator, so it marks
// the keyword itself and not a space put before it. print_if does the same two steps on its own,
// because an `else if` must get them without the comments and indentation of open_statement.
void open_keyword_statement(CodePrinter& p, Span span) {
  open_statement(p, span);
  print_word_separator(p);
  add_mapping(p, span);
}

// Loop, `with` and label bodies after `)` or `:`, and an `else` alternate.
void print_body(CodePrinter& p, Statement body, uint8_t ctx) {
  // The three cases differ in who ends the line. print_block_statement stops at its `}`, so the
  // newline is added here. An empty body is just `;` set against the `)` or `:`, as in `for
  // (;;);`. Any other body goes through print_statement, which ends its own line.
  switch (body.tag) {
    case Statement::BlockStatement:
      print_soft_space(p);
      print_block_statement(p, *body.as<BlockStatement>());
      print_newline(p);
      break;
    case Statement::EmptyStatement:
      // Written at once, not left as an owed semicolon: an owed one is dropped before a closing
      // `}`, and `while (a)` with no body at all would not parse.
      p.code.print_ascii_byte(';');
      print_newline(p);
      break;
    default:
      // No newline is printed here. The flag asks for the body to follow on the same line, and it
      // also makes print_statement call print_indent at indent level zero, where it would
      // otherwise skip that call for an expression.
      p.pending_space = true;
      print_statement(p, body, ctx);
      break;
  }
}

// Tells whether an `else` printed right after s would attach to an `if` inside s. It follows the
// statement that is printed last at each level: for `while (b) if (c) d;` it goes from the loop to
// its body, finds an `if` with no alternate and returns true. A do-while ends in its own `while
// (...)` and a block in `}`, so nothing can attach to them and they fall to the default.
bool ends_in_if_without_else(Statement s) {
  while (true) {
    switch (s.tag) {
      case Statement::IfStatement: {
        const auto* i = s.as<IfStatement>();
        if (!i->alternate) return true;
        // An `if` that has its `else` can take no second one, so only the alternate can still end
        // in an open `if`. The consequent needs no look here; print_if braces it when its turn
        // comes.
        s = i->alternate;
        break;
      }
      case Statement::ForStatement: s = s.as<ForStatement>()->body; break;
      case Statement::ForInStatement: s = s.as<ForInStatement>()->body; break;
      case Statement::ForOfStatement: s = s.as<ForOfStatement>()->body; break;
      case Statement::WhileStatement: s = s.as<WhileStatement>()->body; break;
      case Statement::WithStatement: s = s.as<WithStatement>()->body; break;
      case Statement::LabeledStatement: s = s.as<LabeledStatement>()->body; break;
      default: return false;
    }
  }
}

// Expects the caller to have printed comments and indentation. That lets it call itself straight
// after `else ` and keep a chain of `else if` on one level.
void print_if(CodePrinter& p, const IfStatement& s, uint8_t ctx) {
  print_word_separator(p);
  add_mapping(p, s.span);
  p.code.print_str("if");
  print_soft_space(p);
  p.code.print_ascii_byte('(');
  print_expression(p, s.test, Precedence::Lowest, 0);
  p.code.print_ascii_byte(')');
  Statement cons = s.consequent;
  bool braced = false;
  if (cons.tag == Statement::BlockStatement) {
    print_soft_space(p);
    print_block_statement(p, *cons.as<BlockStatement>());
    braced = true;
  } else if (ends_in_if_without_else(cons)) {
    // Braces that are not in the tree, added so that an `else` stays with its own `if`. For `if
    // (a) { if (b) c; } else d;` whose block was reduced to the inner `if`, plain printing would
    // give `if (a) if (b) c; else d;`, and the `else` would move to `if (b)`. The test does not
    // look at s.alternate, so the braces also appear when this `if` has no `else`.
    Span span = cons.span();
    print_soft_space(p);
    add_mapping(p, span);
    p.code.print_ascii_byte('{');
    print_newline(p);
    indent_more(p);
    print_statement(p, cons, ctx);
    // The `}` that follows ends the inner statement, so its owed semicolon is not needed. Left
    // set, it would come out later, after the brace.
    p.owed_semicolon = false;
    indent_less(p);
    print_indent(p);
    add_closing_mapping(p, span);
    p.code.print_ascii_byte('}');
    braced = true;
  } else if (cons.tag == Statement::EmptyStatement) {
    // Printed directly for the same reason as in print_body: an enclosing `}` may drop an owed
    // semicolon, but this one is the whole consequent.
    p.code.print_ascii_byte(';');
    print_newline(p);
  } else {
    p.pending_space = true;
    print_statement(p, cons, ctx);
  }
  // After a brace, `else` stays on the same line, as in `} else`, and without an `else` the line
  // ends here. An unbraced consequent puts `else` on a line of its own, which then needs
  // indentation.
  if (braced) {
    if (s.alternate)
      print_soft_space(p);
    else
      print_newline(p);
  } else if (s.alternate) {
    print_indent(p);
  }
  if (!s.alternate) return;
  // An `else` directly after an unbraced statement needs the semicolon: `if(a)b;else c` parses and
  // `if(a)b else c` does not. After a braced consequent the flag is already false, so nothing is
  // printed between `}` and `else`.
  flush_owed_semicolon(p);
  print_word_separator(p);
  p.code.print_str("else");
  Statement alt = s.alternate;
  if (alt.tag == Statement::IfStatement) {
    // A fixed space, not a soft one, since `else` and `if` are both words. Calling print_if
    // instead of print_statement avoids a line break and new indentation, so long chains do not
    // drift to the right.
    p.code.print_ascii_byte(' ');
    print_if(p, *alt.as<IfStatement>(), ctx);
    return;
  }
  print_body(p, alt, ctx);
}

// Prints the directive's text as it stands, without escaping it again, because a directive is
// recognised by its exact source characters. Only the quotes can change, so they have to be chosen
// to fit the text.
void print_directive(CodePrinter& p, const Directive& d) {
  open_statement(p, d.span);
  add_mapping(p, d.span);
  std::string_view raw = d.directive;
  uint8_t quote = p.quote;
  // Finds the first quote that is not escaped and takes the other kind. For the text `a"b` the
  // result is `'a"b'`. In `it\'s` the backslash makes the loop skip two characters, so nothing is
  // found and p.quote stays. The text comes from one quoted literal, so it cannot hold both kinds
  // unescaped and the first hit is enough.
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\') {
      ++i;
      continue;
    }
    if (raw[i] == '"') {
      quote = '\'';
      break;
    }
    if (raw[i] == '\'') {
      quote = '"';
      break;
    }
  }
  p.code.print_ascii_byte(quote);
  bool non_ascii = false;
  // Bytes from 0x80 up occur in UTF-8 only as parts of non-ASCII characters, so this scan is
  // enough to choose the escaping route. Pure ASCII text is copied unchanged even with the option
  // on.
  if (p.options.escape_non_ascii)
    for (char c : raw)
      if (uint8_t(c) >= 0x80) non_ascii = true;
  if (non_ascii)
    print_str_escaping_non_ascii(p.code, raw, NonAsciiMode::Directive);
  else
    p.code.print_str(raw);
  p.code.print_ascii_byte(quote);
  // Not left owed, so the first statement after the directives has nothing to flush.
  // print_statement_list counts on this when it skips the flush for index 0.
  p.code.print_ascii_byte(';');
  print_newline(p);
}

// A first statement that is a bare string would read back as a directive.
bool print_leading_string_statement(CodePrinter& p, Statement s) {
  // Every `return false` comes before any output, so the caller can still hand the same statement
  // to print_statement without printing its comments twice.
  if (s.tag != Statement::ExpressionStatement) return false;
  const auto* es = s.as<ExpressionStatement>();
  // Parentheses in the tree do not matter, since the literal inside is what would be taken for a
  // directive. Only a bare string counts: in `"a".length` the tag is that of the member
  // expression, and the answer is false.
  Expression e = skip_parens(es->expression);
  if (e.tag != Expression::StringLiteral) return false;
  const StringLiteral& lit = *e.as<StringLiteral>();
  print_comments_at(p, es->span.start);
  if (p.indent_level > 0 || p.pending_space) {
    print_indent(p);
    add_mapping(p, es->span);
  }
  // Two ways to stop the string from being a directive. Normal output wraps it as `("a");`.
  // Compact output writes it as a template literal with backquotes, which is never a directive and
  // takes two characters fewer than the parentheses.
  if (!p.options.compact_output) {
    p.code.print_ascii_byte('(');
    print_string_literal(p, lit, true);
    p.code.print_str(");\n");
  } else {
    print_key_comments(p, lit.span.start);
    add_mapping(p, lit.span);
    StringPrintSettings settings;
    settings.quote = '`';
    settings.escape_non_ascii = p.options.escape_non_ascii;
    settings.lone_surrogates = lit.has_lone_surrogates;
    print_quoted_string(p.code, lit.value, settings);
    // The semicolon is only noted. The next statement flushes it, and a closing brace such as the
    // one in print_module_block drops it.
    p.owed_semicolon = true;
  }
  return true;
}

// kCtxForbidIn goes down to the expressions because a bare `in` operator in this place would make
// the head read as a for-in loop. The cast needs ForInit and Expression to give the same number to
// each expression kind; if one enum is reordered alone, nodes are read as the wrong type.
void print_for_init(CodePrinter& p, ForInit init) {
  if (init.tag == ForInit::VariableDeclaration)
    print_variable_declaration(p, *init.as<VariableDeclaration>(), kCtxForbidIn);
  else
    print_expression(p, Expression(Expression::Tag(uint8_t(init.tag)), init.node), Precedence::Lowest, kCtxForbidIn);
}

// As in print_for_init, the cast relies on ForInOfLeft and AssignmentTarget using equal tag values
// for the kinds they share.
void print_for_in_of_left(CodePrinter& p, ForInOfLeft left) {
  if (left.tag == ForInOfLeft::VariableDeclaration)
    print_variable_declaration(p, *left.as<VariableDeclaration>(), kCtxForbidIn);
  else
    print_assignment_target(p, AssignmentTarget(AssignmentTarget::Tag(uint8_t(left.tag)), left.node),
                            Precedence::Comma, 0);
}

// Whether a for-of left side starts with the identifier `let`.
bool starts_with_let(ForInOfLeft left) {
  // A declaration may begin with the keyword `let`, and a pattern begins with `[` or `{`, so
  // neither needs the parentheses.
  if (left.tag == ForInOfLeft::VariableDeclaration) return false;
  if (left.tag == ForInOfLeft::ArrayAssignmentPattern || left.tag == ForInOfLeft::ObjectAssignmentPattern) return false;
  // A placeholder. Each case below either returns or gives e a real node before the loop reads it.
  Expression e(Expression::Tag(0), nullptr);
  switch (left.tag) {
    case ForInOfLeft::IdentifierReference: return left.as<IdentifierReference>()->name.view() == "let";
    case ForInOfLeft::BracketMemberExpression: return false;  // already prints `(let)[...]`
    case ForInOfLeft::DotMemberExpression: e = left.as<DotMemberExpression>()->object; break;
    case ForInOfLeft::PrivateMemberExpression: e = left.as<PrivateMemberExpression>()->object; break;
    case ForInOfLeft::TSAsExpression: e = left.as<TSAsExpression>()->expression; break;
    case ForInOfLeft::TSSatisfiesExpression: e = left.as<TSSatisfiesExpression>()->expression; break;
    case ForInOfLeft::TSNonNullExpression: e = left.as<TSNonNullExpression>()->expression; break;
    case ForInOfLeft::TSTypeAssertion: e = left.as<TSTypeAssertion>()->expression; break;
    default: return false;
  }
  // Steps to the part that is printed first until it meets a name. For `let.a.b` the switch above
  // yields `let.a`, the loop then yields `let`, and the result is true, so the head prints as `for
  // ((let.a.b) of c)`. Without the parentheses the grammar refuses a for-of head that starts with
  // `let`.
  while (true) {
    switch (e.tag) {
      case Expression::IdentifierReference: return e.as<IdentifierReference>()->name.view() == "let";
      case Expression::DotMemberExpression: e = e.as<DotMemberExpression>()->object; break;
      case Expression::BracketMemberExpression: e = e.as<BracketMemberExpression>()->object; break;
      case Expression::PrivateMemberExpression: e = e.as<PrivateMemberExpression>()->object; break;
      case Expression::CallExpression: e = e.as<CallExpression>()->callee; break;
      case Expression::TaggedTemplateExpression: e = e.as<TaggedTemplateExpression>()->tag; break;
      case Expression::TSAsExpression: e = e.as<TSAsExpression>()->expression; break;
      case Expression::TSSatisfiesExpression: e = e.as<TSSatisfiesExpression>()->expression; break;
      case Expression::TSNonNullExpression: e = e.as<TSNonNullExpression>()->expression; break;
      case Expression::TSTypeAssertion: e = e.as<TSTypeAssertion>()->expression; break;
      case Expression::ParenthesizedExpression: return false;
      default: return false;
    }
  }
}

void print_switch(CodePrinter& p, const SwitchStatement& s) {
  open_keyword_statement(p, s.span);
  p.code.print_str("switch");
  print_soft_space(p);
  p.code.print_ascii_byte('(');
  print_expression(p, s.discriminant, Precedence::Lowest, 0);
  p.code.print_ascii_byte(')');
  print_soft_space(p);
  add_mapping(p, s.span);
  p.code.print_ascii_byte('{');
  // A switch without cases prints as `{}` on one line.
  if (s.cases.size() > 0) {
    print_newline(p);
    indent_more(p);
    for (const SwitchCase& c : s.cases) {
      // The last statement of the previous case may still owe its semicolon, and `case` cannot
      // follow it without one. It has to come before open_statement so that it ends the old line
      // and not the new case's comments or indentation.
      flush_owed_semicolon(p);
      open_statement(p, c.span);
      add_mapping(p, c.span);
      if (c.test) {
        print_word_separator(p);
        p.code.print_str("case");
        p.code.print_ascii_byte(' ');
        print_expression(p, c.test, Precedence::Lowest, 0);
      } else {
        print_word_separator(p);
        p.code.print_str("default");
      }
      p.code.print_ascii_byte(':');
      // A single statement shares the line with its label, as in `case 1: return a;`. A license
      // comment waiting before it rules that out, and the indented form below is used. A case with
      // no statements also goes below, where it prints only its label line and falls through to
      // the next case.
      if (c.consequent.size() == 1 && !has_pending_license_before(p, c.consequent[0].span().start)) {
        Statement only = c.consequent[0];
        if (only.tag == Statement::BlockStatement) {
          print_soft_space(p);
          print_block_statement(p, *only.as<BlockStatement>());
          print_newline(p);
        } else if (only.tag == Statement::EmptyStatement) {
          p.code.print_ascii_byte(';');
          print_newline(p);
        } else {
          p.pending_space = true;
          print_statement(p, only, 0);
        }
        // An owed semicolon may stay set here. The next round flushes it, or the end of the switch
        // drops it.
        continue;
      }
      print_newline(p);
      indent_more(p);
      for (Statement st : c.consequent) {
        print_pending_license_comments(p, st.span().start);
        flush_owed_semicolon(p);
        print_statement(p, st, 0);
      }
      // Done before the indentation is taken back, so license comments at the end of a case line
      // up with its statements.
      print_pending_license_comments(p, c.span.end);
      indent_less(p);
    }
    indent_less(p);
    print_indent(p);
  }
  add_closing_mapping(p, s.span);
  p.code.print_ascii_byte('}');
  print_newline(p);
  // The closing brace has ended the last case's statement, so what it still owed must not reach
  // the statement after the switch.
  p.owed_semicolon = false;
}

// The line stays open from the first block to the last, because print_block_statement prints no
// newline after its `}`. This gives `} catch (e) {` and `} finally {`, with one newline at the
// very end whichever of the two clauses exist.
void print_try(CodePrinter& p, const TryStatement& t) {
  open_keyword_statement(p, t.span);
  p.code.print_str("try");
  print_soft_space(p);
  print_block_statement(p, *t.block);
  if (t.handler) {
    const CatchClause& c = *t.handler;
    print_soft_space(p);
    print_leading_comments(p, c.span.start);
    print_word_separator(p);
    p.code.print_str("catch");
    // The binding is optional in the language; without it the clause is `catch {` and has no
    // parentheses.
    if (c.param) {
      print_soft_space(p);
      p.code.print_ascii_byte('(');
      print_binding_pattern(p, c.param->pattern);
      if (c.param->type_annotation) print_ts_type_annotation(p, c.param->type_annotation, 0);
      p.code.print_ascii_byte(')');
    }
    print_soft_space(p);
    print_leading_comments(p, c.body->span.start);
    print_block_statement(p, *c.body);
  }
  if (t.finalizer) {
    print_soft_space(p);
    // No word separator is needed: the text before is the `}` of the try block or of the catch
    // body.
    p.code.print_str("finally");
    print_soft_space(p);
    print_block_statement(p, *t.finalizer);
  }
  print_newline(p);
}

}  // namespace

// Writes the braces and what is between them, but no indentation before and no newline after,
// since callers go on differently: print_try adds `catch`, a do-while adds `while`. A plain block
// has no directives, so a string as its first statement needs none of the care that
// print_statement_list takes.
void print_block(CodePrinter& p, Span span, const ArenaVec<Statement>& body) {
  add_mapping(p, span);
  p.code.print_ascii_byte('{');
  // An empty body gives `{}` on one line unless a license comment is waiting before the block's
  // end. Then the long form is used, so the comment gets a line and indentation of its own.
  bool single = body.size() == 0 && !has_pending_license_before(p, span.end);
  if (single) {
    print_pending_license_comments(p, span.end);
  } else {
    print_newline(p);
    indent_more(p);
    const Statement* items = body.ptr;
    const uint32_t count = body.size();
    for (uint32_t i = 0; i < count; ++i) {
      Statement s = items[i];
      prefetch_next(body, i);
      print_pending_license_comments(p, s.span().start);
      flush_owed_semicolon(p);
      print_statement(p, s, 0);
    }
    print_pending_license_comments(p, span.end);
    indent_less(p);
    print_indent(p);
  }
  add_closing_mapping(p, span);
  p.code.print_ascii_byte('}');
  // Drops what the last statement owed, because `}` ends it. print_try relies on this, as it goes
  // on after the brace without flushing.
  p.owed_semicolon = false;
}

void print_block_statement(CodePrinter& p, const BlockStatement& b) { print_block(p, b.span, b.body); }

// Shared by statements and for heads, so it prints no semicolon and no newline; print_statement
// adds the statement end, and the for loop its own `;`. A for head passes kCtxForbidIn as ctx,
// which reaches the initializers.
void print_variable_declaration(CodePrinter& p, const VariableDeclaration& d, uint8_t ctx) {
  const std::string_view kind = table_text(kVariableKindText, uint8_t(d.kind));
  // The order of the tests matters: print_word_fast writes output, so it runs only when there is
  // no `declare` and fast words are on. If it returns false the keyword is printed by the general
  // route, so it must not have written anything by then.
  if (d.declare || !p.fast_words || !print_word_fast(p, kind)) {
    add_mapping(p, d.span);  // before the separator
    print_word_separator(p);
    if (d.declare) p.code.print_str("declare ");
    p.code.print_str(kind);
  }
  if (d.declarations.size() == 0) return;
  p.code.print_ascii_byte(' ');
  const uint32_t count = d.declarations.size();
  for (uint32_t i = 0; i < count; ++i) {
    const VariableDeclarator& v = d.declarations.ptr[i];
    if (i > 0) {
      p.code.print_ascii_byte(',');
      print_soft_space(p);
    }
    print_binding_pattern(p, v.id);
    // The `!` has to stand between the name and the type, as in `let x!: T`.
    if (v.definite) p.code.print_ascii_byte('!');
    if (v.type_annotation) print_ts_type_annotation(p, v.type_annotation, 0);
    if (v.init) {
      p.code.print_str(p.options.compact_output ? std::string_view("=") : std::string_view(" = "));
      // At Comma precedence a sequence keeps its parentheses. Without them `a = (b, c)` would
      // print as `a = b, c` and declare a second variable `c`.
      print_expression(p, v.init, Precedence::Comma, ctx);
    }
  }
}

void print_statement_list(CodePrinter& p, const ArenaVec<Directive>& directives, const ArenaVec<Statement>& body,
                          uint32_t end) {
  for (const Directive& d : directives) print_directive(p, d);
  const Statement* items = body.ptr;
  const uint32_t count = body.size();
  for (uint32_t i = 0; i < count; ++i) {
    Statement s = items[i];
    prefetch_next(body, i);
    print_pending_license_comments(p, s.span().start);
    // Only the first statement can be mistaken for a directive, also when real directives come
    // before it, since it would simply extend them. From index 1 on, the statement before has
    // already ended that run. The first statement skips the flush because each directive prints
    // its own semicolon. What the last statement owes is left to the caller.
    if (i == 0) {
      if (!print_leading_string_statement(p, s)) print_statement(p, s, 0);
    } else {
      flush_owed_semicolon(p);
      print_statement(p, s, 0);
    }
  }
  print_pending_license_comments(p, end);
}

namespace {

// The kinds that print_statement leaves to this one.
[[gnu::noinline]] void print_other_statement(CodePrinter& p, Statement s, uint8_t ctx) {
  switch (s.tag) {
    case Statement::BlockStatement:
      open_statement(p, s.span());
      print_block_statement(p, *s.as<BlockStatement>());
      p.owed_semicolon = false;
      print_newline(p);
      break;
    case Statement::BreakStatement:
    case Statement::ContinueStatement: {
      bool is_break = s.tag == Statement::BreakStatement;
      const std::optional<LabelIdentifier>& label =
          is_break ? s.as<BreakStatement>()->label : s.as<ContinueStatement>()->label;
      open_keyword_statement(p, s.span());
      p.code.print_str(is_break ? "break" : "continue");
      if (label) {
        print_soft_space(p);
        print_label(p, *label);
      }
      print_statement_end(p);
      break;
    }
    case Statement::DebuggerStatement:
      open_keyword_statement(p, s.span());
      p.code.print_str("debugger");
      print_statement_end(p);
      break;
    // The text goes on after the body, so each form must leave a point where `while` can follow: a
    // block stays on the line, and any other body that is not empty gets an indented line, with
    // `while` on the next one.
    case Statement::DoWhileStatement: {
      const auto* d = s.as<DoWhileStatement>();
      open_keyword_statement(p, d->span);
      p.code.print_str("do");
      if (d->body.tag == Statement::BlockStatement) {
        print_soft_space(p);
        print_block_statement(p, *d->body.as<BlockStatement>());
        print_soft_space(p);
      } else if (d->body.tag == Statement::EmptyStatement) {
        print_statement(p, d->body, ctx);
      } else {
        print_newline(p);
        indent_more(p);
        print_statement(p, d->body, ctx);
        // `do a;while(b)` needs this semicolon in front of `while`. It is flushed before the
        // indentation so that it closes the body's line.
        flush_owed_semicolon(p);
        indent_less(p);
        print_indent(p);
      }
      print_word_separator(p);
      p.code.print_str("while");
      print_soft_space(p);
      p.code.print_ascii_byte('(');
      print_expression(p, d->test, Precedence::Lowest, 0);
      p.code.print_ascii_byte(')');
      print_statement_end(p);
      break;
    }
    case Statement::EmptyStatement:
      open_statement(p, s.span());
      add_mapping(p, s.span());
      p.code.print_ascii_byte(';');
      print_newline(p);
      break;
    case Statement::ForStatement: {
      const auto* f = s.as<ForStatement>();
      open_keyword_statement(p, f->span);
      p.code.print_str("for");
      print_soft_space(p);
      p.code.print_ascii_byte('(');
      if (f->init) print_for_init(p, f->init);
      // Both semicolons belong to the head and are printed even when all three parts are absent,
      // as in `for (;;)`.
      p.code.print_ascii_byte(';');
      if (f->test) {
        print_soft_space(p);
        print_expression(p, f->test, Precedence::Lowest, 0);
      }
      p.code.print_ascii_byte(';');
      if (f->update) {
        print_soft_space(p);
        print_expression(p, f->update, Precedence::Lowest, 0);
      }
      p.code.print_ascii_byte(')');
      print_body(p, f->body, ctx);
      break;
    }
    case Statement::ForInStatement: {
      const auto* f = s.as<ForInStatement>();
      open_keyword_statement(p, f->span);
      p.code.print_str("for");
      print_soft_space(p);
      p.code.print_ascii_byte('(');
      print_for_in_of_left(p, f->left);
      // The soft space is only layout. The word separator is what keeps `in` apart from a left
      // side that ends in a name.
      print_soft_space(p);
      print_word_separator(p);
      p.code.print_str("in");
      print_soft_space(p);
      print_expression(p, f->right, Precedence::Lowest, 0);
      p.code.print_ascii_byte(')');
      print_body(p, f->body, ctx);
      break;
    }
    case Statement::ForOfStatement: {
      const auto* f = s.as<ForOfStatement>();
      open_keyword_statement(p, f->span);
      p.code.print_str("for");
      if (f->await) p.code.print_str(" await");
      print_soft_space(p);
      p.code.print_ascii_byte('(');
      // `for (async of x)` is not allowed by the grammar, because `async of` could begin an arrow
      // function, so the name is put in parentheses. With `for await` there is no such clash,
      // hence the test of f->await. A leading `let` is wrapped in both forms.
      bool wrap = starts_with_let(f->left) ||
                  (!f->await && f->left.tag == ForInOfLeft::IdentifierReference &&
                   f->left.as<IdentifierReference>()->name.view() == "async");
      if (wrap) p.code.print_ascii_byte('(');
      print_for_in_of_left(p, f->left);
      if (wrap) p.code.print_ascii_byte(')');
      print_soft_space(p);
      print_word_separator(p);
      p.code.print_str("of");
      print_soft_space(p);
      // for-of takes a single assignment expression on its right, so a sequence must keep its
      // parentheses. for-in accepts a full expression and therefore prints at Lowest.
      print_expression(p, f->right, Precedence::Comma, 0);
      p.code.print_ascii_byte(')');
      print_body(p, f->body, ctx);
      break;
    }
    case Statement::LabeledStatement: {
      const auto* l = s.as<LabeledStatement>();
      open_statement(p, l->span);
      print_label(p, l->label);
      p.code.print_ascii_byte(':');
      print_body(p, l->body, ctx);
      break;
    }
    case Statement::SwitchStatement: print_switch(p, *s.as<SwitchStatement>()); break;
    case Statement::ThrowStatement: {
      const auto* t = s.as<ThrowStatement>();
      open_keyword_statement(p, t->span);
      p.code.print_str("throw");
      // The argument has to begin on the same line: the language does not allow a line break after
      // `throw`.
      print_soft_space(p);
      print_expression(p, t->argument, Precedence::Lowest, 0);
      print_statement_end(p);
      break;
    }
    case Statement::TryStatement: print_try(p, *s.as<TryStatement>()); break;
    case Statement::WhileStatement: {
      const auto* w = s.as<WhileStatement>();
      open_keyword_statement(p, w->span);
      p.code.print_str("while");
      print_soft_space(p);
      p.code.print_ascii_byte('(');
      print_expression(p, w->test, Precedence::Lowest, 0);
      p.code.print_ascii_byte(')');
      print_body(p, w->body, ctx);
      break;
    }
    case Statement::WithStatement: {
      const auto* w = s.as<WithStatement>();
      open_keyword_statement(p, w->span);
      p.code.print_str("with(");
      print_expression(p, w->object, Precedence::Lowest, 0);
      p.code.print_ascii_byte(')');
      print_body(p, w->body, ctx);
      break;
    }
    case Statement::FunctionDeclaration: {
      const Function& f = *s.as<Function>();
      print_comments_at(p, f.span.start);
      // The annotation gets indentation of its own, and the function is indented again after it.
      if (f.no_side_effects && p.options.keep_annotation_comments) {
        print_indent(p);
        print_pure_annotation(p, f.span.start, AnnotationKind::NoSideEffects, true);
      }
      print_indent(p);
      bool expression_form =
          f.form == FunctionForm::FunctionExpression || f.form == FunctionForm::TSEmptyBodyFunctionExpression;
      // This node may hold a function expression, and at the start of a statement or of an export
      // default its `function` would read as a declaration. Equal lengths mean that nothing has
      // been written since that start was recorded, so the test must run before any parenthesis or
      // keyword is printed.
      bool wrap = expression_form && (p.code.len() == p.statement_start || p.code.len() == p.export_default_start ||
                                      f.parenthesized);
      if (wrap) p.code.print_ascii_byte('(');
      print_function(p, f, ctx);
      if (wrap) p.code.print_ascii_byte(')');
      print_newline(p);
      break;
    }
    case Statement::ClassDeclaration: {
      const Class& c = *s.as<Class>();
      open_statement(p, c.span);
      // The same test as for functions, except that parentheses noted on the node play no part.
      bool wrap = c.form == ClassForm::ClassExpression &&
                  (p.code.len() == p.statement_start || p.code.len() == p.export_default_start);
      if (wrap) p.code.print_ascii_byte('(');
      print_class(p, c, ctx);
      if (wrap) p.code.print_ascii_byte(')');
      print_newline(p);
      break;
    }
    case Statement::TSTypeAliasDeclaration:
    case Statement::TSImportEqualsDeclaration:
      // The indentation comes before the comments here; after a comment that ends its line the
      // leading-comment printer indents again.
      print_indent(p);
      print_leading_comments(p, s.span().start);
      // The cast relies on Statement and Declaration having the same tag values for these kinds,
      // here and in the cases below.
      print_ts_declaration(p, Declaration(Declaration::Tag(uint8_t(s.tag)), s.node), ctx);
      print_statement_end(p);
      break;
    // These end in `}` and take no semicolon, so they get only a newline, unlike the alias and
    // import-equals above.
    case Statement::TSInterfaceDeclaration:
    case Statement::TSEnumDeclaration:
      print_indent(p);
      print_leading_comments(p, s.span().start);
      print_ts_declaration(p, Declaration(Declaration::Tag(uint8_t(s.tag)), s.node), ctx);
      print_newline(p);
      break;
    case Statement::TSAmbientModuleDeclaration:
    case Statement::TSNamespaceDeclaration:
    case Statement::TSGlobalAugmentation:
      open_statement(p, s.span());
      print_ts_declaration(p, Declaration(Declaration::Tag(uint8_t(s.tag)), s.node), ctx);
      print_newline(p);
      break;
    case Statement::ImportDeclaration:
    case Statement::ExportAllDeclaration:
    case Statement::ExportDefaultDeclaration:
    case Statement::ExportedDeclaration:
    case Statement::ExportListDeclaration:
    case Statement::ExportFromDeclaration:
    case Statement::TSExportAssignment:
    case Statement::TSNamespaceExportDeclaration: print_module_declaration(p, s, ctx); break;
    default: fatal("statement tag without a printer");
  }
}

}  // namespace

// The most common kinds are here, with little to keep across their calls; the rest, with
// the frame they need, in print_other_statement.
void print_statement(CodePrinter& p, Statement s, uint8_t ctx) {
  switch (s.tag) {
    case Statement::ExpressionStatement: {
      const auto* es = s.as<ExpressionStatement>();
      print_comments_at(p, es->span.start);
      // At the top level with no space pending there is no indentation to print, so the call is
      // skipped. Compact output skips it in all cases.
      if (!p.options.compact_output && (p.indent_level > 0 || p.pending_space)) {
        print_indent(p);
        add_mapping(p, es->span);
      }
      // Recorded after comments and indentation, directly before the expression.
      // print_other_statement compares it with the current length to see whether a function or
      // class would come first in the statement, so nothing may be written between this line and
      // the call below.
      p.statement_start = p.code.len();
      print_expression(p, es->expression, Precedence::Lowest, 0);
      print_statement_end(p);
      return;
    }
    case Statement::VariableDeclaration:
      open_statement(p, s.span());
      print_variable_declaration(p, *s.as<VariableDeclaration>(), ctx);
      print_statement_end(p);
      return;
    case Statement::ReturnStatement: {
      const auto* r = s.as<ReturnStatement>();
      open_keyword_statement(p, r->span);
      p.code.print_str("return");
      if (r->argument) {
        print_soft_space(p);
        print_expression(p, r->argument, Precedence::Lowest, 0);
      }
      print_statement_end(p);
      return;
    }
    case Statement::IfStatement:
      // open_statement and not open_keyword_statement, because print_if adds the separator and the
      // mapping itself.
      open_statement(p, s.span());
      print_if(p, *s.as<IfStatement>(), ctx);
      return;
    case Statement::ImportDeclaration:
    case Statement::ExportAllDeclaration:
    case Statement::ExportDefaultDeclaration:
    case Statement::ExportedDeclaration:
    case Statement::ExportListDeclaration:
    case Statement::ExportFromDeclaration:
    case Statement::TSExportAssignment:
    case Statement::TSNamespaceExportDeclaration: print_module_declaration(p, s, ctx); return;
    default: print_other_statement(p, s, ctx); return;
  }
}

}  // namespace zeq
