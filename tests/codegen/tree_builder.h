// Small helpers for building syntax trees by hand in an arena, for printer tests.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "ast/ast.h"
#include "ast/builders.h"

namespace zeq::test {

// Builds nodes bottom up: each helper takes finished children, stores its node in the arena and
// returns a handle or a small value for the parent to hold. The tree points into the arena, so the
// builder must outlive every tree made with it. Text arguments are copied into the arena, so
// callers may pass temporaries. Spans left out keep their default value.
struct TreeBuilder {
  Arena arena;
  std::string source;  // spans point into it where a test needs them to

  template <typename T>
  ArenaVec<T> list(std::initializer_list<T> items) {
    // The array behind an initializer list usually dies with the caller's full expression, so the
    // items are copied into an arena vector. An empty list gives an empty vector.
    ArenaVec<T> v(arena);
    for (const T& x : items) v.push(x);
    return v;
  }

  // The text is copied first, so that the name refers to arena memory and not to the caller's
  // buffer.
  HashedName name(std::string_view text) { return make_name(arena_copy_str(arena, text)); }

  // ---- expressions
  Expression ident(std::string_view text, Span span = {}) {
    return Expression::from(new_identifier_reference(arena, span, name(text)));
  }
  // Returned by value for nodes that embed the reference; ident allocates a node and wraps it as
  // an expression instead.
  IdentifierReference ident_ref(std::string_view text, Span span = {}) {
    return IdentifierReference{.span = span, .name = name(text)};
  }
  BindingIdentifier binding_id(std::string_view text, Span span = {}) {
    return BindingIdentifier{.span = span, .name = name(text)};
  }
  BindingPattern binding(std::string_view text, Span span = {}) {
    return BindingPattern::from(new_binding_identifier(arena, span, name(text)));
  }
  IdentifierName id_name(std::string_view text, Span span = {}) { return IdentifierName{.span = span, .name = name(text)}; }
  Expression num(double v, Span span = {}) {
    return new_slot<Expression>(arena, NumericLiteral{.span = span, .value = v});
  }
  Expression bigint(std::string_view digits, Span span = {}) {
    return new_slot<Expression>(arena, BigIntLiteral{.span = span, .value = arena_copy_str(arena, digits)});
  }
  // Returned by value so that callers can place it in a node of their own, as str does.
  StringLiteral string_lit(std::string_view value, Span span = {}) {
    return StringLiteral{.span = span, .value = arena_copy_str(arena, value)};
  }
  Expression str(std::string_view value, Span span = {}) {
    return Expression::from(new_node(arena, string_lit(value, span)));
  }
  Expression boolean(bool v) { return new_slot<Expression>(arena, BooleanLiteral{.value = v}); }
  Expression null() { return new_slot<Expression>(arena, NullLiteral{}); }
  Expression this_expr() { return new_slot<Expression>(arena, ThisExpression{}); }
  // The flags are the raw bit set of the literal, not the letters written after the closing slash.
  Expression regexp(std::string_view pattern, uint8_t flags) {
    return new_slot<Expression>(arena, RegExpLiteral{.pattern = arena_copy_str(arena, pattern), .flags = {flags}});
  }
  Expression bin(BinaryOperator op, Expression l, Expression r) {
    return new_slot<Expression>(arena, BinaryExpression{.operator_ = op, .left = l, .right = r});
  }
  Expression logical(LogicalOperator op, Expression l, Expression r) {
    return new_slot<Expression>(arena, LogicalExpression{.operator_ = op, .left = l, .right = r});
  }
  Expression unary(UnaryOperator op, Expression arg) {
    return new_slot<Expression>(arena, UnaryExpression{.operator_ = op, .argument = arg});
  }
  // The operand is limited to a plain identifier, built directly as a simple target. The prefix
  // flag separates ++x from x++.
  Expression update(UpdateOperator op, bool prefix, std::string_view target) {
    SimpleTarget t = SimpleTarget::from(new_identifier_reference(arena, {}, name(target)));
    return new_slot<Expression>(arena, UpdateExpression{.operator_ = op, .prefix = prefix, .argument = t});
  }
  // Adds an explicit parenthesis node. The operator helpers add none, so bin(op, bin(...), x)
  // expresses grouping by nesting alone, and a printer has to work out the parentheses it needs.
  Expression paren(Expression e) {
    return Expression::from(new_single_child_expression<ParenthesizedExpression>(arena, {}, e));
  }
  Expression await_expr(Expression e) {
    return Expression::from(new_single_child_expression<AwaitExpression>(arena, {}, e));
  }
  Expression non_null(Expression e) { return new_slot<Expression>(arena, TSNonNullExpression{.expression = e}); }
  Expression sequence(std::initializer_list<Expression> items) {
    return Expression::from(new_sequence_expression(arena, {}, list(items)));
  }
  Expression conditional(Expression t, Expression c, Expression a) {
    return new_slot<Expression>(arena, ConditionalExpression{.test = t, .consequent = c, .alternate = a});
  }
  // The target must be an expression that converts to a simple target, because the converted value
  // is used at once. Any other kind of target has to be built as an AssignmentTarget and given to
  // assign_target.
  Expression assign(Expression target, Expression right, AssignmentOperator op = AssignmentOperator::Assign) {
    std::optional<SimpleTarget> t = simple_target_from_expression(target);
    return new_slot<Expression>(arena, AssignmentExpression{.operator_ = op, .left = *t, .right = right});
  }
  Expression assign_target(AssignmentTarget target, Expression right) {
    return new_slot<Expression>(arena, AssignmentExpression{.operator_ = AssignmentOperator::Assign, .left = target,
                                                            .right = right});
  }
  // Each expression is wrapped as an Argument, which is why list cannot be used: it keeps the
  // element type it is given.
  ArenaVec<Argument> args(std::initializer_list<Expression> items) {
    ArenaVec<Argument> v(arena);
    for (Expression e : items) v.push(Argument(e));
    return v;
  }
  Expression call(Expression callee, std::initializer_list<Expression> arguments = {}, Span span = {}) {
    return new_slot<Expression>(arena, CallExpression{.span = span, .callee = callee, .arguments = args(arguments)});
  }
  Expression new_expr(Expression callee, std::initializer_list<Expression> arguments = {}) {
    return Expression::from(new_new_expression(arena, {}, callee, nullptr, args(arguments)));
  }
  Expression member(Expression object, std::string_view property, bool optional = false) {
    return Expression::from(new_named_member_expression(arena, {}, object, id_name(property), optional));
  }
  Expression index(Expression object, Expression property) {
    return new_slot<Expression>(arena, BracketMemberExpression{.object = object, .expression = property});
  }
  // The key is always an identifier name node. A string, numeric or computed key has to be built
  // without this helper.
  ObjectLiteralElement prop(std::string_view key, Expression value) {
    PropertyKey k = PropertyKey::from(new_node(arena, id_name(key)));
    return ObjectLiteralElement::from(new_init_property(arena, {}, k, value, false));
  }
  Expression object(std::initializer_list<ObjectLiteralElement> props, Span span = {}) {
    return new_slot<Expression>(arena, ObjectExpression{.span = span, .properties = list(props)});
  }
  Expression array(std::initializer_list<Expression> items) {
    ArenaVec<ArrayLiteralElement> v(arena);
    for (Expression e : items) v.push(ArrayLiteralElement(e));
    return new_slot<Expression>(arena, ArrayExpression{.elements = v});
  }
  // Stands for a gap such as the middle of [a, , b]. It is an element and not an expression, so it
  // goes through array_elements rather than array.
  ArrayLiteralElement hole() { return new_slot<ArrayLiteralElement>(arena, Elision{}); }
  Expression array_elements(std::initializer_list<ArrayLiteralElement> items) {
    return new_slot<Expression>(arena, ArrayExpression{.elements = list(items)});
  }
  // The caller states the kind because the same node type serves several owners: arrow passes
  // ArrowParameters and function passes FunctionParameters. Each name becomes a plain identifier
  // binding with no default value.
  FormalParameters* params(std::initializer_list<std::string_view> names, ParameterListKind kind) {
    ArenaVec<FormalParameter> v(arena);
    for (std::string_view n : names) v.push(FormalParameter{.pattern = binding(n)});
    return new_node(arena, FormalParameters{.kind = kind, .parameters = v});
  }
  FunctionBody* body(std::initializer_list<Statement> statements, Span span = {}) {
    return new_node(arena, FunctionBody{.span = span, .directives = ArenaVec<Directive>(arena),
                                        .statements = list(statements)});
  }
  Expression arrow(std::initializer_list<std::string_view> names, Expression expression_body,
                   bool parenthesized = false) {
    // The expression's tag number is reused for the body, which relies on both tag enums giving
    // the same number to the same expression kind. A change to the numbering of one alone would
    // make the body read its node as another type.
    ConciseBody b(ConciseBody::Tag(uint8_t(expression_body.tag)), expression_body.node);
    return new_slot<Expression>(arena, ArrowFunctionExpression{.params = params(names, ParameterListKind::ArrowParameters),
                                                               .body = b,
                                                               .parenthesized = parenthesized});
  }
  Function* function(std::string_view id, std::initializer_list<std::string_view> names,
                     std::initializer_list<Statement> statements, FunctionForm form = FunctionForm::FunctionDeclaration) {
    Function f{.params = params(names, ParameterListKind::FunctionParameters), .body = body(statements), .form = form};
    // An empty name leaves the id unset, which is how an anonymous function is made.
    if (!id.empty()) f.id = binding_id(id);
    return new_node(arena, f);
  }
  Expression function_expr(std::string_view id, std::initializer_list<Statement> statements) {
    // One Function type serves declarations and expressions, so the tag is given explicitly and
    // has to agree with the form stored in the node.
    return Expression(Expression::FunctionExpression, function(id, {}, statements, FunctionForm::FunctionExpression));
  }
  // A template with n expressions needs n + 1 quasis, counting empty ones: `a${x}` takes "a" and
  // "". The counts are not compared here.
  Expression template_lit(std::initializer_list<std::string_view> quasis, std::initializer_list<Expression> exprs) {
    ArenaVec<TemplateElement> q(arena);
    size_t i = 0;
    for (std::string_view raw : quasis) {
      // Counting before the comparison makes the tail flag true for the last quasi only: with
      // three quasis, i is 1, 2, 3 and only the third equals the size.
      ++i;
      // The raw text also serves as the cooked text, so a backslash escape in a quasi is not
      // decoded.
      q.push(TemplateElement{.tail = i == quasis.size(), .raw = arena_copy_str(arena, raw),
                             .cooked = arena_copy_str(arena, raw)});
    }
    return new_slot<Expression>(arena, TemplateLiteral{.quasis = q, .expressions = list(exprs)});
  }

  // ---- statements
  Statement expr_stmt(Expression e, Span span = {}) {
    return new_slot<Statement>(arena, ExpressionStatement{.span = span, .expression = e});
  }
  Statement block(std::initializer_list<Statement> body, Span span = {}) {
    return new_slot<Statement>(arena, BlockStatement{.span = span, .body = list(body)});
  }
  // A default Statement is the empty handle and means that there is no else branch.
  Statement if_stmt(Expression test, Statement cons, Statement alt = Statement()) {
    return new_slot<Statement>(arena, IfStatement{.test = test, .consequent = cons, .alternate = alt});
  }
  Statement empty() { return new_slot<Statement>(arena, EmptyStatement{}); }
  Statement ret(Expression e = Expression()) { return new_slot<Statement>(arena, ReturnStatement{.argument = e}); }
  // Makes exactly one declarator, which shares its span with the whole declaration; only the
  // identifier can have a span of its own. An empty init leaves the variable without an
  // initializer.
  Statement var(VariableKind kind, std::string_view id, Expression init = Expression(), Span span = {},
                Span id_span = {}) {
    ArenaVec<VariableDeclarator> d(arena);
    d.push(VariableDeclarator{.span = span, .id = binding(id, id_span), .init = init});
    return new_slot<Statement>(arena, VariableDeclaration{.span = span, .kind = kind, .declarations = d});
  }
  // Expects a function built with the declaration form, which is the default of function.
  Statement function_decl(Function* f) { return Statement(Statement::FunctionDeclaration, f); }

  Program program(std::initializer_list<Statement> body, std::initializer_list<Comment> comments = {}) {
    Program p;
    // The source must be filled in before this call, because its length and text are read now.
    // Left empty, it gives the span 0 to 0.
    p.span = {0, uint32_t(source.size())};
    p.source_text = ArenaStr(source);
    p.comments = list(comments);
    p.directives = ArenaVec<Directive>(arena);
    p.body = list(body);
    return p;
  }
};

}  // namespace zeq::test
