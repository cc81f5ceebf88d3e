// Statements: the dispatcher, every statement form, `for` heads, and statement lists with their
// directive prologue.
#include "parser/js/grammar.h"
#include "parser/ts/ts.h"

namespace zeq {

using EK = ParseErrorKind;

namespace {

// The position of `(` is kept before it is consumed, so that a missing `)` can be reported
// together with the bracket it should match.
[[gnu::hot]] Expression parse_parenthesized_condition(Parser& p) {
  Span open = cur_span(p);
  expect(p, K::LParen);
  Expression e = parse_expression(p);
  expect_closing(p, K::RParen, open);
  return e;
}

// A label is recognised after the fact, without lookahead: `foo: x()` first parses `foo` as an
// expression, and the `:` behind a plain identifier then turns it into a label. With another token
// behind it, the same expression becomes an expression statement.
Statement parse_expression_or_labeled_statement(Parser& p) {
  uint32_t start = cur_start(p);
  Expression e = parse_expression(p);
  if (is_expr(e, Expression::IdentifierReference) && at(p, K::Colon)) {
    auto* id = as<IdentifierReference>(e);
    bump(p);
    Statement body = parse_statement(p, kStmtLabel);
    auto* n = new_node<LabeledStatement>(p, span_from(p, start));
    // A label is a different node type from an identifier reference, so the span and name are
    // carried over from the parsed reference.
    init_node(n->label, id->span);
    n->label.name = id->name;
    n->body = body;
    return mk_stmt(Statement::LabeledStatement, n);
  }
  // This comes before the span is taken, so that a semicolon consumed here lies inside the
  // statement.
  check_semicolon(p);
  auto* n = new_node<ExpressionStatement>(p, span_from(p, start));
  n->expression = e;
  return mk_stmt(Statement::ExpressionStatement, n);
}

// Returns true only when `out` has been filled. False covers both "no label" and "a token that
// cannot be a label", the latter after an error. A name on the next line is not a label: `break`
// followed by a line break and `foo` is two statements.
bool parse_optional_label(Parser& p, LabelIdentifier* out) {
  if (at(p, K::Eof) || at(p, K::RCurly) || at(p, K::Semicolon) || p.token.is_on_new_line) return false;
  TokenKind k = cur_kind(p);
  // `yield` and `await` can be labels only where their context flag is off.
  bool ok = k == K::Ident || kind_in(k, 39, 87) || (k == K::Yield && !p.has_ctx(kCtxYield)) ||
            (k == K::Await && !p.has_ctx(kCtxAwait));
  if (!ok) {
    report_unexpected(p);
    return false;
  }
  Span span = cur_span(p);
  check_reserved_binding_name(p, k, p.ctx, span);
  init_node(*out, span);
  out->name = make_name(p, cur_text(p));
  advance(p, K::Ident);
  return true;
}

// Both keywords share one grammar and differ in the node that is built. The label is copied only
// when one was read. Whether it names an enclosing statement is not examined here.
Statement parse_break_or_continue(Parser& p, bool is_break) {
  uint32_t start = cur_start(p);
  advance_keyword(p);
  LabelIdentifier label{};
  bool has_label = parse_optional_label(p, &label);
  check_semicolon(p);
  if (is_break) {
    auto* n = new_node<BreakStatement>(p, span_from(p, start));
    if (has_label) n->label = label;
    return mk_stmt(Statement::BreakStatement, n);
  }
  auto* n = new_node<ContinueStatement>(p, span_from(p, start));
  if (has_label) n->label = label;
  return mk_stmt(Statement::ContinueStatement, n);
}

Statement parse_return_statement(Parser& p) {
  uint32_t start = cur_start(p);
  // `return` has six letters, so a keyword at offset 10 gives 10..16. A misplaced `return` is
  // reported on this span, not on the whole statement.
  Span keyword{start, start + 6};
  advance_keyword(p);
  Expression argument = absent_slot<Expression>();
  // There are three cases. `return;` consumes the semicolon. A `}`, the end of input or a line
  // break ends the statement with no argument and nothing to consume. Otherwise an expression
  // follows, and it needs its own semicolon check.
  if (at(p, K::Semicolon)) {
    bump(p);
  } else if (!at(p, K::Eof) && !at(p, K::RCurly) && !p.token.is_on_new_line) {
    {
      CtxSave save(p);
      // Inside this scope `in` is an ordinary operator. The saved context comes back at the
      // closing brace, before the semicolon is checked.
      p.set_ctx(kCtxIn, true);
      argument = parse_expression(p);
    }
    check_semicolon(p);
  }
  // The check comes after the argument is parsed, and the node is still built, so parsing goes on
  // past a misplaced `return`. The new.target flag selects the static block message.
  if (!p.has_ctx(kCtxReturn)) {
    push_error_kind(p, p.has_ctx(kCtxNewTarget) ? EK::ReturnInStaticBlock : EK::ReturnOutsideFunction, keyword);
  }
  auto* n = new_node<ReturnStatement>(p, span_from(p, start));
  n->argument = argument;
  return mk_stmt(Statement::ReturnStatement, n);
}

[[gnu::noinline]] Statement parse_throw_statement(Parser& p) {
  uint32_t start = cur_start(p);
  Span keyword = cur_span(p);
  advance_keyword(p);
  // Unlike `return`, `throw` must have an argument, so a line break cannot end the statement. The
  // error is recorded and the expression on the next line is still read as the argument.
  if (p.token.is_on_new_line) {
    ParseErrorRecord r = parse_error2(EK::IllegalNewline, keyword, cur_span(p));
    r.texts[0] = ArenaStr("throw");
    push_error(p, r);
  }
  Expression argument = parse_expression(p);
  check_semicolon(p);
  auto* n = new_node<ThrowStatement>(p, span_from(p, start));
  n->argument = argument;
  return mk_stmt(Statement::ThrowStatement, n);
}

CatchClause* parse_catch_clause(Parser& p) {
  uint32_t start = cur_start(p);
  advance_keyword(p);
  // The node is made before its children, with an empty span at the keyword. The real span is set
  // at the end, once the body has been read.
  auto* n = new_node<CatchClause>(p, Span{start, start});
  // The parameter is optional, so `catch {` goes straight to the body.
  if (at(p, K::LParen)) {
    Span open = cur_span(p);
    bump(p);
    BindingPattern pattern = parse_binding_pattern(p);
    TSTypeAnnotation* type = nullptr;
    if (p.is_ts && at(p, K::Colon)) type = parse_type_annotation(p);
    // Read before `)` is consumed, so that the parameter ends with its pattern or type. In `(e:
    // any)` with `(` at 6, the parameter is 7..13 and the bracket at 13 stays outside.
    uint32_t param_end = p.prev_token_end;
    expect_closing(p, K::RParen, open);
    CatchParameter param{};
    init_node(param, Span{slot_span(pattern).start, param_end});
    param.pattern = pattern;
    param.type_annotation = type;
    n->param = param;
  }
  n->body = parse_block_statement(p);
  n->span = span_from(p, start);
  return n;
}

// The loops and the rarer statements are kept out of line (not inlined as routines called once),
// so that the dispatcher stays small.
[[gnu::noinline]] Statement parse_while_statement(Parser& p) {
  uint32_t start = cur_start(p);
  advance_keyword(p);
  Expression test = parse_parenthesized_condition(p);
  Statement body = parse_statement(p, kStmtWhile);
  auto* n = new_node<WhileStatement>(p, span_from(p, start));
  n->test = test;
  n->body = body;
  return mk_stmt(Statement::WhileStatement, n);
}

[[gnu::noinline]] Statement parse_with_statement(Parser& p) {
  uint32_t start = cur_start(p);
  advance_keyword(p);
  Expression object = parse_parenthesized_condition(p);
  Statement body = parse_statement(p, kStmtWith);
  auto* n = new_node<WithStatement>(p, span_from(p, start));
  n->object = object;
  n->body = body;
  return mk_stmt(Statement::WithStatement, n);
}

[[gnu::noinline]] Statement parse_do_while_statement(Parser& p) {
  uint32_t start = cur_start(p);
  advance_keyword(p);
  Statement body = parse_statement(p, kStmtDo);
  // `while` is required here, and so is the condition that follows the body.
  expect(p, K::While);
  Expression test = parse_parenthesized_condition(p);
  // The semicolon is optional even without a line break, so `do x(); while (y) z()` is accepted.
  // That is why check_semicolon is not used.
  eat(p, K::Semicolon);
  auto* n = new_node<DoWhileStatement>(p, span_from(p, start));
  n->body = body;
  n->test = test;
  return mk_stmt(Statement::DoWhileStatement, n);
}

[[gnu::noinline]] Statement parse_debugger_statement(Parser& p) {
  uint32_t start = cur_start(p);
  advance_keyword(p);
  check_semicolon(p);
  return mk_stmt(Statement::DebuggerStatement, new_node<DebuggerStatement>(p, span_from(p, start)));
}

[[gnu::noinline]] Statement parse_try_statement(Parser& p) {
  uint32_t start = cur_start(p);
  advance_keyword(p);
  BlockStatement* block = parse_block_statement(p);
  CatchClause* handler = nullptr;
  BlockStatement* finalizer = nullptr;
  if (at(p, K::Catch)) handler = parse_catch_clause(p);
  if (at(p, K::Finally)) {
    advance_keyword(p);
    finalizer = parse_block_statement(p);
  }
  // One of the two clauses must be there. The error is an empty span just behind the block: a
  // block ending at 12 gives 12..12. It does not stop the parse, and the node is built with both
  // clauses null.
  if (!handler && !finalizer) {
    push_error_kind(p, EK::MissingCatchOrFinally, Span{block->span.end, block->span.end});
  }
  auto* n = new_node<TryStatement>(p, span_from(p, start));
  n->block = block;
  n->handler = handler;
  n->finalizer = finalizer;
  return mk_stmt(Statement::TryStatement, n);
}

[[gnu::noinline]] Statement parse_switch_statement(Parser& p) {
  uint32_t start = cur_start(p);
  advance_keyword(p);
  Expression discriminant = parse_parenthesized_condition(p);
  Span open = cur_span(p);
  expect(p, K::LCurly);
  SlotList<SwitchCase> cases(p);
  // Kept so that a second `default` can be reported together with the place of the first.
  Span first_default{};
  bool seen_default = false;
  bool reported_default = false;
  // Testing for a fatal error and for the end of input lets the loop finish when no `}` ever
  // comes.
  while (!at(p, K::RCurly) && !at(p, K::Eof) && !has_fatal(p)) {
    uint32_t case_start = cur_start(p);
    Expression test = absent_slot<Expression>();
    if (at(p, K::Case)) {
      advance_keyword(p);
      test = parse_expression(p);
    } else if (at(p, K::Default)) {
      Span d = cur_span(p);
      advance_keyword(p);
      // A switch gets at most one duplicate error. For three `default:` clauses, the first sets
      // `first_default`, the second is reported against it, and the third passes silently. All
      // three are kept as cases.
      if (seen_default) {
        if (!reported_default) {
          push_error(p, parse_error2(EK::DuplicateDefaultClause, first_default, d));
          reported_default = true;
        }
      } else {
        seen_default = true;
        first_default = d;
      }
    } else {
      // Anything but `case` or `default` here is fatal. The break leaves before a case is pushed,
      // so the list holds just the clauses completed so far.
      record_fatal_kind(p, EK::ExpectedSwitchClause, cur_span(p));
      break;
    }
    expect(p, K::Colon);
    // The clause has no brackets of its own, so its statements run until the next `case`, the next
    // `default` or the closing `}`.
    SlotList<Statement> consequent(p);
    while (!at(p, K::Case) && !at(p, K::Default) && !at(p, K::RCurly) && !at(p, K::Eof) && !at(p, K::Undetermined) &&
           !has_fatal(p)) {
      Statement s = parse_statement(p, kStmtList);
      if (s.tag == Statement::VariableDeclaration) {
        auto* d = as<VariableDeclaration>(s);
        // `using` may not stand directly in a clause. In `case 1: { using x = y; }` the clause
        // holds a block statement, so this test does not see the declaration. The statement is
        // kept after the error.
        if (d->kind == VariableKind::Using) push_error_kind(p, EK::UsingInBareCase, d->span);
        if (d->kind == VariableKind::AwaitUsing) push_error_kind(p, EK::AwaitUsingInBareCase, d->span);
      }
      consequent.push(s);
    }
    SwitchCase c{};
    // The span is taken after the statements, so it reaches from `case` or `default` to the end of
    // the clause.
    init_node(c, span_from(p, case_start));
    c.test = test;
    c.consequent = consequent.finish();
    cases.push(c);
  }
  ArenaVec<SwitchCase> case_list = cases.finish();
  expect_closing(p, K::RCurly, open);
  auto* n = new_node<SwitchStatement>(p, span_from(p, start));
  n->discriminant = discriminant;
  n->cases = case_list;
  return mk_stmt(Statement::SwitchStatement, n);
}

// --- for ---

struct ForHead {
  // What is read before the kind of loop is known. parse_for_statement fills it and hands it to
  // whichever routine finishes the loop: `start` begins the node's span and `open` is matched with
  // the closing `)`.
  uint32_t start;
  Span open;
  bool is_await;
  Span await_span;
};

// `await` goes with `of` alone, so the classic and `in` loops call this and the `of` loop does
// not. It is called once `)` has been handled, so the span runs over the head from `for`.
void report_for_await_misuse(Parser& p, const ForHead& h) {
  if (h.is_await) push_error_kind(p, EK::ForAwaitWithoutOf, span_from(p, h.start));
}

Statement parse_for_loop_rest(Parser& p, const ForHead& h, ForInit init) {
  expect(p, K::Semicolon);
  // Initializers can be checked only now: `const x` without a value is fine before `of` but not
  // before `;`, and the kind of loop is not known while the declaration is being read.
  if (init.tag == ForInit::VariableDeclaration) {
    auto* d = static_cast<VariableDeclaration*>(init.node);
    for (const VariableDeclarator& decl : d->declarations) check_declarator_initializer(p, decl, d->kind);
  }
  Expression test = absent_slot<Expression>();
  Expression update = absent_slot<Expression>();
  {
    CtxSave save(p);
    // `in` is held back only in the first part of the head. The test and the update may use it as
    // an operator.
    p.set_ctx(kCtxIn, true);
    // Both parts may be left out, as in `for (;;)`, and stay absent. Stopping at `)` as well
    // avoids reading an expression where the head has already ended.
    if (!at(p, K::Semicolon) && !at(p, K::RParen)) test = parse_expression(p);
    expect(p, K::Semicolon);
    if (!at(p, K::RParen)) update = parse_expression(p);
  }
  expect_closing(p, K::RParen, h.open);
  report_for_await_misuse(p, h);
  Statement body = parse_statement(p, kStmtFor);
  auto* n = new_node<ForStatement>(p, span_from(p, h.start));
  n->init = init;
  n->test = test;
  n->update = update;
  n->body = body;
  return mk_stmt(Statement::ForStatement, n);
}

Statement parse_for_in_rest(Parser& p, const ForHead& h, ForInOfLeft left) {
  advance_keyword(p);  // `in`
  // A full expression is allowed, so `for (x in a, b)` takes `a, b` as its right side.
  Expression right = parse_expression(p);
  expect_closing(p, K::RParen, h.open);
  report_for_await_misuse(p, h);
  Statement body = parse_statement(p, kStmtFor);
  auto* n = new_node<ForInStatement>(p, span_from(p, h.start));
  n->left = left;
  n->right = right;
  n->body = body;
  return mk_stmt(Statement::ForInStatement, n);
}

Statement parse_for_of_rest(Parser& p, const ForHead& h, ForInOfLeft left) {
  advance_keyword(p);  // `of`
  // Narrower than for `in`: `of` takes one assignment expression, so in `for (x of a, b)` the
  // comma is left over and the check for `)` meets it.
  Expression right = parse_assignment_expression_in(p);
  expect_closing(p, K::RParen, h.open);
  Statement body = parse_statement(p, kStmtFor);
  auto* n = new_node<ForOfStatement>(p, span_from(p, h.start));
  n->left = left;
  n->right = right;
  n->body = body;
  n->await = h.is_await;
  return mk_stmt(Statement::ForOfStatement, n);
}

// Called with the declaration read and the next token undecided: `in` or `of` selects those loops,
// and anything else is treated as a classic loop, which then expects `;`.
Statement parse_for_declaration_rest(Parser& p, const ForHead& h, VariableDeclaration* d) {
  bool is_in = at(p, K::In);
  bool is_of = at(p, K::Of);
  if (!is_in && !is_of) {
    return parse_for_loop_rest(p, h, mk<ForInit>(ForInit::VariableDeclaration, d));
  }
  // `for (let a, b of c)` is reported once, over the whole declaration. The flag tells the message
  // which of the two loops it was. The loop is still built with all its declarators.
  if (d->declarations.size() > 1) {
    ParseErrorRecord r = parse_error(EK::ForLoopMultipleDeclarations, d->span);
    if (is_in) r.flags |= kParseErrorFlagForIn;
    push_error(p, r);
  }
  // `let` and `const` may have no initializer before `in`. `var` is left out of this test, so `for
  // (var i = 0 in x)` raises no error here.
  if (is_in && (d->kind == VariableKind::Let || d->kind == VariableKind::Const)) {
    for (const VariableDeclarator& decl : d->declarations) {
      if (slot_present(decl.init)) {
        push_error_kind(p, EK::ForInInitializer, d->span);
        // One error per head is enough, however many declarators have an initializer.
        break;
      }
    }
  }
  ForInOfLeft left = mk<ForInOfLeft>(ForInOfLeft::VariableDeclaration, d);
  return is_in ? parse_for_in_rest(p, h, left) : parse_for_of_rest(p, h, left);
}

// With `in` switched off, an initializer stops before it. Otherwise `for (var i = a in b)` would
// read `a in b` as one value and the loop keyword would be gone.
VariableDeclaration* parse_for_var_head(Parser& p, uint32_t start, VariableKind kind) {
  CtxSave save(p);
  p.set_ctx(kCtxIn, false);
  return parse_variable_declaration(p, start, kind, false, false, false);
}

// Looks at the token behind `let`. A name, `[` or `{` can begin a binding. `in` and `instanceof`
// are excluded because there `let` is itself an operand, as in `for (let in x)`.
bool is_let_declaration_start_kind(TokenKind k) {
  return k == K::Ident || (kind_in(k, 5, 91) && k != K::In && k != K::Instanceof) || k == K::LBrack ||
         k == K::LCurly;
}

[[gnu::noinline]] Statement parse_for_statement(Parser& p) {
  ForHead h{cur_start(p), {}, false, {}};
  advance_keyword(p);
  if (at(p, K::Await)) {
    h.is_await = true;
    h.await_span = cur_span(p);
    // A misplaced `for await` does not stop the parse. At the top level it also marks the source
    // as using top-level await, and the error is pushed as one that concerns scripts; elsewhere it
    // is an ordinary error.
    if (!p.has_ctx(kCtxAwait)) {
      ParseErrorRecord r = parse_error(EK::ForAwaitOutsideAsync, h.await_span);
      if (p.has_ctx(kCtxTopLevel)) {
        set_top_level_await(p);
        push_script_error(p, r);
      } else {
        push_error(p, r);
      }
    }
    advance_keyword(p);
  }
  h.open = cur_span(p);
  expect(p, K::LParen);
  uint32_t head_start = cur_start(p);
  TokenKind k = cur_kind(p);
  if (k == K::Var || k == K::Const) {
    advance_keyword(p);
    VariableDeclaration* d = parse_for_var_head(p, head_start, k == K::Var ? VariableKind::Var : VariableKind::Const);
    return parse_for_declaration_rest(p, h, d);
  }
  // Written with an escape, or followed by a token that begins no binding, `let` is an ordinary
  // name and is read as an expression further down.
  if (k == K::Let && !p.token.escaped && is_let_declaration_start_kind(peek(p).kind)) {
    advance_keyword(p);
    VariableDeclaration* d = parse_for_var_head(p, head_start, VariableKind::Let);
    return parse_for_declaration_rest(p, h, d);
  }
  // Both words are also valid names, so lookahead must confirm a declaration before anything is
  // consumed.
  if ((k == K::Await && is_await_using_start(p)) || (k == K::Using && lookahead_using_declaration(p))) {
    VariableDeclaration* d;
    {
      CtxSave save(p);
      p.set_ctx(kCtxIn, false);
      d = parse_using_declaration(p, kStmtFor);
    }
    // A `using` declaration cannot be the left side of `in`. The error is recorded here and the
    // loop is still parsed in the usual way.
    if (at(p, K::In)) {
      push_error_kind(p, d->kind == VariableKind::AwaitUsing ? EK::ForInAwaitUsing : EK::ForInUsing, d->span);
    }
    return parse_for_declaration_rest(p, h, d);
  }
  if (k == K::Semicolon) return parse_for_loop_rest(p, h, absent_slot<ForInit>());
  if (k == K::RParen) {
    // `for ()`: the classic loop reports the missing `;`.
    return parse_for_loop_rest(p, h, absent_slot<ForInit>());
  }
  // Noted before parsing, since the first token is gone once the expression has been read. An
  // escaped spelling does not count for either word.
  bool began_async = k == K::Async && !p.token.escaped;
  bool began_let = k == K::Let && !p.token.escaped;
  Expression e;
  {
    CtxSave save(p);
    // `in` must stay unread here too, or `for (x in y)` would be taken as a single expression.
    p.set_ctx(kCtxIn, false);
    e = parse_expression(p);
  }
  if (at(p, K::In) || at(p, K::Of)) {
    bool is_of = at(p, K::Of);
    if (is_of) {
      // `for (async of x)` is refused, while `for await (async of x)`, `for (async.y of x)` and
      // `for ((async) of x)` pass: the first has `await`, the second is no plain identifier, and
      // the third begins with `(`. For `let` the test is wider and covers any expression that
      // starts with it, such as `let.y`.
      if (began_async && !h.is_await && is_expr(e, Expression::IdentifierReference) &&
          as<IdentifierReference>(e)->name.view() == "async") {
        push_error_kind(p, EK::ForOfAsync, slot_span(e));
      } else if (began_let) {
        push_error_kind(p, EK::ForOfLet, slot_span(e));
      }
    }
    // The left side was read as an expression because `in` or `of` comes only after it. It is now
    // turned into a target, so that `[a, b]` becomes a pattern to assign to.
    AssignmentTarget target = expression_to_assignment_target(p, e);
    ForInOfLeft left;
    // The tag is carried over by number, so the target tags must have the same values in both
    // enums.
    left.tag = ForInOfLeft::Tag(uint8_t(target.tag));
    left.node = target.node;
    return is_of ? parse_for_of_rest(p, h, left) : parse_for_in_rest(p, h, left);
  }
  return parse_for_loop_rest(p, h, widen<ForInit>(e));
}

// Tests a range of tag numbers, both ends included. A new statement kind must be numbered with
// this in mind, and the same holds for the declaration range 32..41 below.
bool is_module_declaration_tag(Statement::Tag t) { return uint8_t(t) >= 64 && uint8_t(t) <= 71; }
bool is_declaration_tag(Statement::Tag t) { return uint8_t(t) >= 32 && uint8_t(t) <= 41; }

// Reports module syntax that a namespace body may not contain. The caller keeps the statement
// either way.
void check_namespace_statement(Parser& p, Statement s) {
  Span span = slot_span(s);
  switch (s.tag) {
    case Statement::ImportDeclaration: push_error_kind(p, EK::ImportModuleInNamespace, span); break;
    case Statement::ExportAllDeclaration:
    case Statement::ExportFromDeclaration:
      push_error_kind(p, EK::ExportInNamespace, span);
      break;
    case Statement::ExportDefaultDeclaration: push_error_kind(p, EK::DefaultExportNotEsModule, span); break;
    case Statement::TSExportAssignment: push_error_kind(p, EK::ExportAssignmentInNamespace, span); break;
    case Statement::TSNamespaceExportDeclaration: push_error_kind(p, EK::GlobalExportNotTopLevel, span); break;
    default:
      // Some imports cannot be told by the tag alone, so the remaining statements are put to a
      // separate test.
      if (ts_statement_imports_module(s)) push_error_kind(p, EK::ImportModuleInNamespace, span);
      break;
  }
}

// `@__NO_SIDE_EFFECTS__` in front of a declaration of a function.
void apply_statement_no_side_effects(Parser& p, Statement s, AnnotationRange range) {
  if (range_empty(range)) return;
  // Returns whether a flag was set. Only the expression itself counts: in `const f = wrap(() =>
  // 1)` the initializer is a call, so nothing is marked.
  auto mark_expr = [&](Expression e) {
    if (is_expr(e, Expression::FunctionExpression)) {
      as<Function>(e)->no_side_effects = true;
      return true;
    }
    if (is_expr(e, Expression::ArrowFunctionExpression)) {
      as<ArrowFunctionExpression>(e)->no_side_effects = true;
      return true;
    }
    return false;
  };
  // Takes a tag and a bare pointer so that it serves both a statement and the declaration inside
  // an export.
  auto mark_decl = [&](Statement::Tag tag, void* ptr) {
    if (tag == Statement::FunctionDeclaration) {
      static_cast<Function*>(ptr)->no_side_effects = true;
      return true;
    }
    if (tag == Statement::VariableDeclaration) {
      auto* d = static_cast<VariableDeclaration*>(ptr);
      // Limited to `const` and to the first declarator: in `const a = () => 1, b = () => 2` only
      // `a` is marked.
      if (d->kind == VariableKind::Const && !d->declarations.empty() && slot_present(d->declarations[0].init)) {
        return mark_expr(d->declarations[0].init);
      }
    }
    return false;
  };
  bool marked = false;
  if (s.tag == Statement::ExportedDeclaration) {
    Declaration d = as<ExportedDeclaration>(s)->declaration;
    // Declaration tags are read as statement tags by number, so the two enums must agree.
    marked = mark_decl(Statement::Tag(uint8_t(d.tag)), d.node);
  } else if (s.tag == Statement::ExportDefaultDeclaration) {
    ExportDefaultValue v = as<ExportDefaultDeclaration>(s)->declaration;
    if (v.tag == ExportDefaultValue::FunctionDeclaration) {
      static_cast<Function*>(v.node)->no_side_effects = true;
      // Tags below 64 are taken to be expressions with the same numbers as in Expression, which
      // allows the value to be rebuilt as one.
      marked = true;
    } else if (uint8_t(v.tag) < 64) {
      Expression e;
      e.tag = Expression::Tag(uint8_t(v.tag));
      e.node = v.node;
      marked = mark_expr(e);
    }
  } else {
    marked = mark_decl(s.tag, s.node);
  }
  // The annotation is bound only when a function took the flag. Otherwise it is left as it was.
  if (marked) bind_no_side_effects(p, range);
}

}  // namespace

[[gnu::hot]] BlockStatement* parse_block_statement(Parser& p) {
  uint32_t start = cur_start(p);
  ArenaVec<Statement> body = parse_block_body(p);
  auto* n = new_node<BlockStatement>(p, span_from(p, start));
  n->body = body;
  return n;
}

// Consumes both braces, so a caller that wants them in its span must note the start beforehand, as
// parse_block_statement does.
[[gnu::hot]] ArenaVec<Statement> parse_block_body(Parser& p) {
  Span open = cur_span(p);
  expect(p, K::LCurly);
  SlotList<Statement> body(p);
  while (!at(p, K::RCurly) && !at(p, K::Eof) && !has_fatal(p)) body.push(parse_statement(p, kStmtList));
  expect_closing(p, K::RCurly, open);
  return body.finish();
}

[[gnu::hot]] Statement parse_statement(Parser& p, StatementContext context) {
  // Nested statements recurse through here. When the stack runs low, the same call is repeated on
  // a new one. This happens before the guard is made, so the level is not counted twice.
  if (stack_low(p)) [[unlikely]] return on_fresh_stack(p, [&] { return parse_statement(p, context); });
  DepthGuard guard(p);
  uint32_t start = cur_start(p);
  // Read before the first token is consumed, while the annotation still belongs to this statement.
  // It is applied at the end, when the kind of statement is known.
  AnnotationRange nse = pending_no_side_effects(p);
  // Inlined: a statement otherwise pays two call levels before its first token is looked at.
  Statement s = [&]() __attribute__((always_inline)) -> Statement {
    switch (cur_kind(p)) {
      case K::LCurly:
        return mk_stmt(Statement::BlockStatement, parse_block_statement(p));
      case K::Semicolon: {
        Span span = cur_span(p);
        bump(p);
        return mk_stmt(Statement::EmptyStatement, new_node<EmptyStatement>(p, span));
      }
      case K::Var:
        advance_keyword(p);
        return mk_stmt(Statement::VariableDeclaration,
                       parse_variable_declaration(p, start, VariableKind::Var, true, false, true));
      case K::Const:
        // The test on the next character comes first, so that most `const` declarations need no
        // peek.
        if (p.is_ts && next_may_begin_with(p, 'e') && peek(p).kind == K::Enum) {
          // `const` before `enum` is a modifier even across a line break.
          ModifierList modifiers = parse_modifiers_until_declaration(p);
          Declaration d = parse_ts_enum(p, start, modifiers);
          return Statement(Statement::Tag(uint8_t(d.tag)), d.node);
        }
        advance_keyword(p);
        return parse_lexical_declaration(p, start, VariableKind::Const, context);
      case K::Let:
        // Leaving the switch means that the word is read as a name, at the start of an expression
        // or as a label. The other breaks below do the same.
        if (p.token.escaped) break;
        return parse_let_statement(p, context);
      case K::Using:
        if (is_using_binding_start(p)) return parse_variable_statement(p, context);
        break;
      case K::Await:
        if (is_await_using_start(p)) return parse_variable_statement(p, context);
        break;
      case K::Function:
        return parse_function_declaration(p, start, false, context);
      case K::Async: {
        Token next = peek(p);
        // A line break between the words separates them: `async` is then an expression statement
        // and `function` begins the next statement.
        if (next.kind == K::Function && !next.is_on_new_line) {
          advance_keyword(p);
          return parse_function_declaration(p, start, true, context);
        }
        if (p.is_ts && is_ts_declaration_start(p)) return parse_ts_declaration_statement(p, start, context);
        break;
      }
      case K::Class: {
        ModifierList none{};
        return parse_class_statement(p, start, context, none, ArenaVec<Decorator>(p.arena));
      }
      case K::At: {
        // Decorators may stand before `export` or before a class with modifiers, so they are read
        // first and handed on. Anything else behind them is an error and gives a placeholder.
        ArenaVec<Decorator> decorators = parse_decorators(p);
        if (at(p, K::Export)) return parse_export_declaration(p, start, decorators, context);
        ModifierList modifiers = parse_modifiers(p, false, false);
        if (!at(p, K::Class)) {
          report_unexpected(p);
          return placeholder_statement(p);
        }
        return parse_class_statement(p, start, context, modifiers, decorators);
      }
      case K::Import: {
        // `import.meta` and `import(x)` are expressions and may stand anywhere, so they leave
        // before the placement check for import declarations.
        if (next_may_begin_with(p, '.') || next_may_begin_with(p, '(')) {
          TokenKind next = peek(p).kind;
          if (next == K::Dot || next == K::LParen) break;
        }
        check_module_placement(p, context, cur_span(p));
        return parse_import_declaration_statement(p, context);
      }
      case K::Export:
        return parse_export_declaration(p, start, ArenaVec<Decorator>(p.arena), context);
      // These words are keywords only in front of a TypeScript declaration. In `type = 1` the
      // lookahead fails and the word is an ordinary name.
      case K::Enum: case K::Accessor: case K::Abstract: case K::Declare: case K::Module: case K::Namespace:
      case K::Readonly: case K::Type: case K::Global: case K::Interface: case K::Private: case K::Protected:
      case K::Public: case K::Static:
        if (p.is_ts && is_ts_declaration_start(p)) return parse_ts_declaration_statement(p, start, context);
        break;
      case K::If: {
        advance_keyword(p);
        Expression test = parse_parenthesized_condition(p);
        Statement consequent = parse_statement(p, kStmtIf);
        Statement alternate = absent_slot<Statement>();
        // The inner statement is parsed completely first, so an `else` goes to the nearest `if`:
        // in `if (a) if (b) x; else y;` it belongs to `b`.
        if (at(p, K::Else)) {
          advance_keyword(p);
          alternate = parse_statement(p, kStmtIf);
        }
        auto* n = new_node<IfStatement>(p, span_from(p, start));
        n->test = test;
        n->consequent = consequent;
        n->alternate = alternate;
        return mk_stmt(Statement::IfStatement, n);
      }
      case K::While:
        return parse_while_statement(p);
      case K::With:
        return parse_with_statement(p);
      case K::Do:
        return parse_do_while_statement(p);
      case K::Debugger:
        return parse_debugger_statement(p);
      case K::Break:
        return parse_break_or_continue(p, true);
      case K::Continue:
        return parse_break_or_continue(p, false);
      case K::Return:
        return parse_return_statement(p);
      case K::Throw:
        return parse_throw_statement(p);
      case K::Try:
        return parse_try_statement(p);
      case K::Switch:
        return parse_switch_statement(p);
      case K::For:
        return parse_for_statement(p);
      default:
        break;
    }
    return parse_expression_or_labeled_statement(p);
  }();
  apply_statement_no_side_effects(p, s, nse);
  return s;
}

// Reads statements until the end of input, a fatal error or, below the top level, a `}` that is
// left for the caller. Leading string statements go to the directives and the rest to the
// statements, both in source order.
[[gnu::hot]] StatementList parse_statement_list(Parser& p, bool is_namespace_body, bool top_level) {
  StatementList list{ArenaVec<Directive>(p.arena), ArenaVec<Statement>(p.arena)};
  SlotList<Statement> statements(p);
  bool in_prologue = true;
  bool ambient_reported = false;
  StatementContext context = top_level ? kStmtTopLevel : kStmtList;
  for (;;) {
    if (at(p, K::Eof) || at(p, K::Undetermined) || has_fatal(p)) break;
    // At the top level `}` closes nothing, so it goes on to parse_statement as an unexpected
    // token.
    if (!top_level && at(p, K::RCurly)) break;
    Statement s;
    if (top_level && p.source_type.is_unambiguous() && !p.has_ctx(kCtxAwait)) {
      // Once top-level await has been seen, the flag is switched on for the statements that
      // follow. As it then stays set, the enclosing test fails from the next round on and they
      // take the plain path.
      if (p.top_level_await) {
        p.set_ctx(kCtxAwait, true);
        s = parse_statement(p, context);
      } else {
        // Cleared for each statement, so that the flag tells about this one alone. If `await` was
        // read as a name, the statement might mean something else in a module, and a reparse is
        // requested. Module declarations are exempt.
        p.await_as_identifier = false;
        s = parse_statement(p, context);
        if (p.await_as_identifier && !is_module_declaration_tag(s.tag)) p.needs_module_reparse = true;
      }
    } else {
      s = parse_statement(p, context);
    }
    if (in_prologue) {
      if (s.tag == Statement::ExpressionStatement) {
        auto* es = as<ExpressionStatement>(s);
        // Equal starts rule out brackets: in `("use strict");` at offset 0 the literal starts at
        // 1, so it is no directive and the prologue ends there.
        if (is_expr(es->expression, Expression::StringLiteral) &&
            slot_span(es->expression).start == es->span.start) {
          auto* str = as<StringLiteral>(es->expression);
          Directive d{};
          init_node(d, es->span);
          d.expression = *str;
          // Cuts off the quotes: a literal at 0..12 gives 1..11. The test on the end keeps the
          // span from turning negative: 5..6 gives the empty 6..6. The text is the raw source,
          // with escapes left as written.
          Span inner{str->span.start + 1, str->span.end > str->span.start + 1 ? str->span.end - 1 : str->span.start + 1};
          d.directive = ArenaStr(span_text(p, inner));
          list.directives.push(d);
          // Skips the checks below and keeps the prologue open, so that several directives can
          // follow one another.
          continue;
        }
      }
      in_prologue = false;
    }
    if (is_namespace_body) check_namespace_statement(p, s);
    // One error per list: in an ambient namespace with `a(); b();` only `a();` is reported.
    // Declarations and module statements are allowed there.
    if (p.has_ctx(kCtxAmbient) && (top_level || is_namespace_body) && !ambient_reported &&
        !is_declaration_tag(s.tag) && !is_module_declaration_tag(s.tag)) {
      push_error_kind(p, EK::StatementInAmbientContext, slot_span(s));
      ambient_reported = true;
    }
    statements.push(s);
  }
  list.statements = statements.finish();
  return list;
}

}  // namespace zeq
