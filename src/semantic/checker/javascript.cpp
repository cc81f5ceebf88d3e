// Early errors of JavaScript: reserved words in strict code, `eval` and `arguments`, octal
// literals and escapes, directives, `delete`, `await` and `yield` in parameters, duplicate
// `__proto__`, `using`, jumps and labels, function declarations as statement bodies, `with`, loop
// heads, and the redeclarations that the binder lets through.
#include "ast/helpers.h"
#include "semantic/checker/checker.h"

namespace zeq {

namespace {

// The loop kinds that satisfy an unlabeled `break` or `continue`. `switch` is absent because it
// takes `break` but not `continue`, so check_jump tests for it separately. check_labeled_function
// uses the same set to recognise a loop body.
bool is_iteration(NodeKind kind) {
  switch (kind) {
    case NodeKind::DoWhileStatement:
    case NodeKind::WhileStatement:
    case NodeKind::ForStatement:
    case NodeKind::ForInStatement:
    case NodeKind::ForOfStatement: return true;
    default: return false;
  }
}

// Jumps and labels stop at these nodes. A static block counts although it is not a function: a
// `break` inside it cannot reach a loop around the class.
bool is_function_boundary(NodeKind kind) {
  return kind == NodeKind::Function || kind == NodeKind::ArrowFunctionExpression || kind == NodeKind::StaticBlock;
}

// The scope flags of the nearest function (arrows included) or static block scope.
ScopeFlags nearest_function_scope(const SemanticBuilder& b) {
  const Scoping& s = b.binder.scoping;
  for (ScopeId id = b.current_scope_id; id.is_some(); id = scope_parent_id(s, id)) {
    ScopeFlags flags = scope_flags(s, id);
    // The first match ends the walk, so a function nested in a static block hides that block from
    // in_static_block.
    if (has_any(flags, ScopeFlags::Function | ScopeFlags::ClassStaticBlock)) return flags;
  }
  // Outside any function or static block the result has no bits, so a has_any test on it fails.
  return ScopeFlags::None;
}

// Holds when the static block is nearer than any function. In `static { { await x; } }` the inner
// block scope is passed over and the answer is true; inside an arrow in that static block it is
// false.
bool in_static_block(const SemanticBuilder& b) {
  return has_any(nearest_function_scope(b), ScopeFlags::ClassStaticBlock);
}

void push(SemanticBuilder& b, ZeqDiagnostic d) { push_semantic_error(b, std::move(d)); }

// The record before the last of a symbol declared more than once.
const Redeclaration* previous_declaration(const SemanticBuilder& b, SymbolId symbol) {
  // Callers take the last record to be the declaration they are checking, so the one before it is
  // the earlier declaration to point at. With three records, index 1 is returned; a missing list
  // or a single record gives null.
  const ArenaVec<Redeclaration>* list = symbol_redeclarations(b.binder.scoping, symbol);
  if (list == nullptr || list->size() < 2) return nullptr;
  return &(*list)[list->size() - 2];
}

// Switching on the length first leaves at most two comparisons: a seven-letter name is tested
// against `package` and `private` alone. `await` is not in the list because it depends on module
// code and static blocks, and check_reserved_identifier handles it before asking here.
bool is_strict_reserved(std::string_view name) {
  switch (name.size()) {
    case 3: return name == "let";
    case 5: return name == "yield";
    case 6: return name == "public" || name == "static";
    case 7: return name == "package" || name == "private";
    case 9: return name == "interface" || name == "protected";
    case 10: return name == "implements";
    default: return false;
  }
}

// Shared by check_numeric_literal and check_string_literal, so `017` and `"\17"` get the same
// message, with the label on the whole literal.
void report_octal(SemanticBuilder& b, Span span) {
  push(b, set_help(set_span_label(new_error("'0'-prefixed octal literals and octal escape sequences are deprecated"), span),
                   "for octal literals use the '0o' prefix instead"));
}

// The labels of the labeled statements around the current node, innermost first.
std::vector<std::string_view> enclosing_labels(const SemanticBuilder& b) {
  std::vector<std::string_view> labels;
  // The walk stops at a function or static block because labels beyond it are no valid targets and
  // should not be suggested.
  for (Ancestors a(b); !a.done() && !is_function_boundary(a.kind()); a.next())
    if (a.kind() == NodeKind::LabeledStatement) labels.push_back(a.as<LabeledStatement>().label.name.view());
  return labels;
}

// Walks outward from the jump until something settles it: a fitting target, a matching label on a
// statement that is not a loop, a function boundary, or the end of the ancestors. The first three
// return from inside the loop.
void check_jump(SemanticBuilder& b, Span statement, const std::optional<LabelIdentifier>& label, bool is_continue) {
  auto illegal = [&] {
    if (is_continue) {
      push(b, set_help(set_span_label(new_error("Illegal continue statement: no surrounding iteration statement"), statement),
                       "A `continue` statement can only be used within an enclosing `for`, `while` or `do while` "));
    } else {
      push(b, set_help(set_span_label(new_error("Illegal break statement"), statement),
                       "A `break` statement can only be used within an enclosing iteration or switch statement."));
    }
  };
  Ancestors a(b);
  // The first entry is the jump statement itself, so the search starts one step further out.
  for (a.next(); !a.done(); a.next()) {
    NodeKind kind = a.kind();
    if (!label) {
      // A `continue` inside a `switch` walks on past it to the loop around it, while a `break`
      // stops at the `switch`.
      if (is_iteration(kind) || (!is_continue && kind == NodeKind::SwitchStatement)) return;
    } else if (kind == NodeKind::LabeledStatement) {
      const LabeledStatement& target = a.as<LabeledStatement>();
      if (is_same_identifier(target.label.name, label->name)) {
        // A labeled `break` may leave any labeled statement, a plain block included, so what the
        // label stands on does not matter.
        if (!is_continue) return;
        // `continue` needs a loop under the label. Stacked labels are peeled off first, so in `a:
        // b: for (;;) continue a;` the body of `a` is the labeled statement `b`, and the `for`
        // below it makes the jump legal.
        Statement body = target.body;
        while (body.tag == Statement::LabeledStatement) body = body.as<LabeledStatement>()->body;
        switch (body.tag) {
          case Statement::DoWhileStatement:
          case Statement::ForInStatement:
          case Statement::ForOfStatement:
          case Statement::ForStatement:
          case Statement::WhileStatement: return;
          default: break;
        }
        push(b, set_labels(new_error("A `continue` statement can only jump to a label of an enclosing `for`, `while` "
                                     "or `do while` statement."),
                           labeled_span(std::string("This is an non-iteration statement"), target.label.span),
                           labeled_span(std::string("for this label"), label->span)));
        // The nearest matching label decides even when it is unusable, so the walk does not look
        // further out for another.
        return;
      }
    }
    // The search ends here without checking whether the label exists outside. A label not found
    // within a function therefore gets the boundary message, and the undefined-label error below
    // is left to code outside functions and static blocks.
    if (is_function_boundary(kind)) {
      if (label) {
        push(b, set_span_label(new_error("Jump target cannot cross function boundary."), label->span));
      } else {
        illegal();
      }
      return;
    }
  }
  // No boundary and no target were met on the way to the root.
  if (!label) return illegal();
  ZeqDiagnostic d = set_span_label(new_error("Use of undefined label"), label->span);
  if (std::optional<std::string_view> suggestion = closest_name(label->name.view(), enclosing_labels(b)))
    d = set_help_owned(std::move(d), format_text("Did you mean '{}'?", {*suggestion}));
  push(b, std::move(d));
}

}  // namespace

void check_reserved_identifier(SemanticBuilder& b, std::string_view name, Span span) {
  // This branch returns whatever the outcome, so `await` does not reach the strict-mode list. In a
  // script outside a static block it is an ordinary name.
  if (name == "await") {
    if (checker_ambient(b)) return;
    if (b.source_type.is_module()) {
      push(b, set_note(set_span_label(new_error("The keyword 'await' is reserved"), span),
                       "The identifier `await` is reserved in module code"));
    } else if (has_any(scope_flags(b.binder.scoping, b.current_scope_id), ScopeFlags::ClassStaticBlock)) {
      push(b, set_span_label(new_error("Cannot use await in class static initialization block"), span));
    }
    return;
  }
  // The name list is tested first, so ordinary names leave before strictness is looked up. Ambient
  // declarations are exempt.
  if (!is_strict_reserved(name) || !checker_strict(b) || checker_ambient(b)) return;
  push(b, set_note(set_span_label(new_error_owned(format_text("The keyword '{}' is reserved", {name})), span),
                   strictness_note(b, "This identifier is reserved in strict mode code")));
}

// Applies two separate rules to a name being bound: `let` inside lexical declarations of sloppy
// code, and `eval` or `arguments` in strict code. Definition files are exempt from both.
void check_binding_identifier(SemanticBuilder& b, const BindingIdentifier& id) {
  if (b.source_type.is_typescript_definition()) return;
  std::string_view name = id.name.view();
  if (name == "let") {
    // In strict code `let` is a reserved word, which check_reserved_identifier covers.
    if (checker_strict(b)) return;
    // The declaration that binds the name decides, unless a function (or an arrow, whose
    // parameters may be named `let` as well) comes first.
    for (Ancestors a(b); !a.done(); a.next()) {
      if (a.kind() == NodeKind::Function || a.kind() == NodeKind::ArrowFunctionExpression) return;
      if (a.kind() != NodeKind::VariableDeclaration) continue;
      VariableKind kind = a.as<VariableDeclaration>().kind;
      // `var let = 1` is legal in sloppy code, whereas `const let = 1` falls through to the error
      // with `const` in its text.
      if (kind == VariableKind::Var) return;
      push(b, set_span_label(new_error_owned(format_text(
                                 "`let` cannot be declared as a variable name inside of a `{}` declaration", {enum_text(kind)})),
                             id.span));
      return;
    }
    return;
  }
  if ((name != "eval" && name != "arguments") || !checker_strict(b)) return;
  Ancestors a(b);
  // The parent's kind is saved before the condition below may advance the walk, because the
  // ambient branch still needs it.
  NodeKind parent = a.kind();
  bool error;
  // The comma expression steps to the grandparent, and does so only when the parent is a rest
  // element. It tells the rest parameter in `function f(...arguments)` from a rest inside a
  // destructuring pattern.
  if (parent == NodeKind::BindingRestElement && (a.next(), !a.done()) && a.kind() == NodeKind::FunctionRestParameter) {
    error = !checker_ambient(b);
  } else if (checker_ambient(b)) {
    // In ambient code an error needs one of these parents. `declare let eval` has a
    // VariableDeclarator as its parent and is reported; a parent outside the list is accepted.
    error = parent == NodeKind::VariableDeclarator || parent == NodeKind::AssignmentPattern ||
            parent == NodeKind::BindingProperty || parent == NodeKind::ArrayPattern ||
            parent == NodeKind::BindingRestElement;
  } else {
    error = true;
  }
  if (!error) return;
  push(b, set_note(set_span_label(new_error_owned(format_text("Cannot assign to '{}' in strict mode", {name})), id.span),
                   strictness_note(b, "This is strict mode code")));
}

// Runs two checks in turn: assignment to `eval` or `arguments` in strict code, then `arguments`
// inside class fields and static blocks. Once the first reports, the second is skipped, so a
// reference gets one error at most.
void check_identifier_reference(SemanticBuilder& b, const IdentifierReference& id) {
  if (b.source_type.is_typescript_definition()) return;
  std::string_view name = id.name.view();
  bool is_arguments = name == "arguments";
  if (!is_arguments && name != "eval") return;
  if (checker_strict(b)) {
    bool assigned = false;
    // Trails the walk by one node, so that comparing addresses tells which slot of the parent the
    // reference came from.
    const void* child = &id;
    for (Ancestors a(b); !a.done() && !assigned; child = a.node(), a.next()) {
      // `continue` in a case climbs to the next ancestor and also runs the loop's update of
      // `child`. `break` leaves just the switch and lands on the `break` after it, which ends the
      // walk with the name counted as read.
      switch (a.kind()) {
        case NodeKind::AssignmentExpression: {
          AssignmentTarget target = a.as<AssignmentExpression>().left;
          // The target must be the bare name. For `x = eval` the target is `x`, so nothing is
          // assigned here and the climb goes on in case an outer pattern or assignment matters.
          assigned = target.tag == AssignmentTarget::IdentifierReference &&
                     is_same_identifier(target.as<IdentifierReference>()->name, id.name);
          continue;
        }
        // Getting as far as an update or a pattern without an earlier stop means the name sits in
        // a target position, as in `eval++` or `[eval] = x`.
        case NodeKind::UpdateExpression:
        case NodeKind::ArrayAssignmentPattern:
        case NodeKind::ObjectAssignmentPattern: assigned = true; continue;
        // A default value or a computed key inside a pattern is read, not assigned.
        case NodeKind::ShorthandAssignmentProperty:
          // In `({ eval = 1 } = x)` the name is the binding and is assigned; in `({ a = eval } =
          // x)` it belongs to the default and is read.
          assigned = child == &a.as<ShorthandAssignmentProperty>().binding;
          if (!assigned) break;
          continue;
        case NodeKind::AssignmentTargetWithInitializer:
          // `[a = eval] = x` arrives from the initializer and stops; `[eval = 1] = x` arrives from
          // the target and climbs on to the array pattern.
          if (child == a.as<AssignmentTargetWithInitializer>().init.node) break;
          continue;
        case NodeKind::KeyedAssignmentProperty:
          // In `({ [eval]: a } = x)` the name is part of the key and is read.
          if (child == a.as<KeyedAssignmentProperty>().name.node) break;
          continue;
        // `arguments[0] = 1` writes to a property of the object and leaves the name itself
        // untouched, so the walk stops.
        case NodeKind::BracketMemberExpression:
        case NodeKind::DotMemberExpression:
        case NodeKind::PrivateMemberExpression: break;
        default: continue;
      }
      break;
    }
    if (assigned) {
      push(b, set_note(set_span_label(new_error_owned(format_text("Cannot assign to '{}' in strict mode", {name})), id.span),
                       strictness_note(b, "This is strict mode code")));
      return;
    }
  }
  if (!is_arguments) return;
  // Starts at the identifier itself, because in `x = arguments` the field's value node is this
  // very reference.
  const void* child = &id;
  for (Ancestors a(b); !a.done(); a.next()) {
    std::string_view where;
    // An ordinary function has its own `arguments`, which makes the use legal. Arrows have none,
    // so the walk passes through them and `x = () => arguments` in a class body is still reported.
    if (a.kind() == NodeKind::Function) return;
    // Comparing with the value leaves out a computed key, which is evaluated outside the
    // initializer.
    if (a.kind() == NodeKind::PropertyDefinition && a.as<PropertyDefinition>().value.node == child) {
      where = "class field initializer";
    } else if (a.kind() == NodeKind::StaticBlock) {
      where = "static initialization block";
    }
    if (!where.empty()) {
      push(b, set_help(set_span_label(new_error_owned(format_text("'arguments' is not allowed in {}", {where})), id.span),
                       "Assign the 'arguments' variable to a temporary variable outside"));
      return;
    }
    // Updated after the tests, so that they compare the field's value with the node one level
    // below the field.
    child = a.node();
  }
}

void check_numeric_literal(SemanticBuilder& b, const NumericLiteral& literal) {
  if (!literal.raw) return;
  std::string_view raw = literal.raw->view();
  // Lets through only a zero followed by another digit. `0`, `0.5`, `0x1F` and `0o17` leave here,
  // while `017` and `089` go on.
  if (raw.size() < 2 || raw[0] != '0' || raw[1] < '0' || raw[1] > '9' || !checker_strict(b)) return;
  // The `0o` form was already turned away by the digit test, so octal notation here means the old
  // form with a bare zero.
  if (literal.notation == NumberNotation::Octal) {
    report_octal(b, literal.span);
  } else if (literal.notation == NumberNotation::Decimal || literal.notation == NumberNotation::Float) {
    push(b, set_help(set_span_label(new_error("Decimals with leading zeros are not allowed in strict mode"), literal.span),
                     "remove the leading zero"));
  }
}

void check_string_literal(SemanticBuilder& b, const StringLiteral& literal) {
  if (!checker_strict(b)) return;
  // The source text is scanned because the decoded value no longer shows how a character was
  // written.
  std::string_view text = b.source_text.substr(literal.span.start, literal.span.end - literal.span.start);
  if (text.size() == literal.value.size()) return;
  // Visits one escape after another; the bound ensures that a character follows the backslash.
  // Stepping over both characters matters for a source text of two backslashes and a `1`: the pair
  // is consumed together, so the `1` is not read as an octal escape.
  for (size_t i = text.find('\\'); i != std::string_view::npos && i + 1 < text.size(); i = text.find('\\', i)) {
    char c = text[i + 1];
    // `\0` alone is the permitted NUL escape and becomes an error when a digit follows, as in
    // `\01` or `\08`. `\1` to `\7` are errors whatever comes next.
    if ((c == '0' && i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9') || (c >= '1' && c <= '7')) {
      report_octal(b, literal.span);
      // The first bad escape ends the scan, so a literal gets one error however many it contains.
      return;
    }
    if (c == '8' || c == '9') {
      push(b, set_help(set_span_label(new_error("Invalid escape sequence"), literal.span),
                       "\\8 and \\9 are not allowed in strict mode"));
      return;
    }
    i += 2;  // past the escaped character, an escaped backslash included
  }
}

void check_use_strict_directive(SemanticBuilder& b, const Directive& directive) {
  if (directive.directive.view() != "use strict") return;
  // A directive at the top of a program has no parameter list to check.
  if (!has_any(scope_flags(b.binder.scoping, b.current_scope_id), ScopeFlags::Function)) return;
  // Directives open a body, so the innermost function or arrow is the one whose scope is current.
  for (Ancestors a(b); !a.done(); a.next()) {
    const FormalParameters* params = nullptr;
    if (a.kind() == NodeKind::Function) params = a.as<Function>().params;
    else if (a.kind() == NodeKind::ArrowFunctionExpression) params = a.as<ArrowFunctionExpression>().params;
    else continue;
    // Defaults, rest and destructuring make a list non-simple, so `function f(a = 1) { "use
    // strict"; }` is reported. Such parameters would be evaluated before the body could switch
    // them to strict mode.
    if (!is_simple_parameter_list(*params)) {
      push(b, set_help(set_span_label(new_error("Illegal 'use strict' directive in function with non-simple parameter list"),
                                      directive.span),
                       "Wrap this function with an IIFE with a 'use strict' directive that returns this function"));
    }
    // Outer functions are not examined, since the directive belongs to the innermost one.
    return;
  }
}

void check_delete(SemanticBuilder& b, const UnaryExpression& unary) {
  if (unary.operator_ != UnaryOperator::Delete) return;
  // Wrappers are removed first, so that parentheses, as in `delete (x)`, do not hide the operand
  // from the switch.
  Expression operand = skip_expression_wrappers(unary.argument);
  constexpr std::string_view kPrivate = "The operand of a 'delete' operator cannot be a private identifier.";
  switch (operand.tag) {
    case Expression::IdentifierReference:
      if (checker_strict(b))
        push(b, set_span_label(new_error("Delete of an unqualified identifier in strict mode."), get_span(operand)));
      return;
    case Expression::PrivateMemberExpression: push(b, set_span_label(new_error(kPrivate), get_span(operand))); return;
    // `delete a?.#b` has a chain as its operand, with the private access one level inside, so the
    // element needs its own test. The label then covers the private field rather than the whole
    // operand.
    case Expression::ChainExpression: {
      ChainElement element = operand.as<ChainExpression>()->expression;
      if (element.tag == ChainElement::PrivateMemberExpression)
        push(b, set_span_label(new_error(kPrivate), element.as<PrivateMemberExpression>()->field.span));
      return;
    }
    default: return;
  }
}

void check_await_expression(SemanticBuilder& b, const AwaitExpression& await) {
  // The parameter check and the static block check are independent, and one expression can raise
  // both errors.
  if (in_formal_parameters(b)) {
    std::string text = format_text("{} expression not allowed in formal parameter", {"await"});
    // The same text serves as the message and as the label, hence the named string.
    push(b, add_label(new_error_owned(text), labeled_span(text, await.span)));
  }
  if (in_static_block(b))
    push(b, set_span_label(new_error("Cannot use await in class static initialization block"),
                           Span{await.span.start, await.span.start + 5}));
}

void check_yield_expression(SemanticBuilder& b, const YieldExpression& yield) {
  if (!in_formal_parameters(b)) return;
  std::string text = format_text("{} expression not allowed in formal parameter", {"yield"});
  push(b, add_label(new_error_owned(text), labeled_span(text, yield.span)));
}

void check_duplicate_proto(SemanticBuilder& b, const ObjectExpression& object) {
  if (object.properties.size() < 2) return;
  std::optional<Span> previous;
  for (ObjectLiteralElement element : object.properties) {
    if (element.tag != ObjectLiteralElement::Property) continue;
    const Property& p = *element.as<Property>();
    // Accessors and methods named `__proto__` define ordinary properties and do not set the
    // prototype, so they may repeat.
    if (p.kind != PropertyKind::Init || p.method) continue;
    std::optional<std::pair<ArenaStr, Span>> key = get_property_name_and_span(element);
    if (!key || key->first.view() != "__proto__") continue;
    if (previous) push(b, redeclaration_error("__proto__", *previous, key->second));
    // Moves on after an error too: with three such keys, the second is reported against the first
    // and the third against the second.
    previous = key->second;
  }
}

void check_using_declaration(SemanticBuilder& b, const VariableDeclaration& declaration) {
  if (declaration.kind != VariableKind::Using && declaration.kind != VariableKind::AwaitUsing) return;
  // Tests the current scope alone, so `{ using x = y; }` in a script is accepted: the block has
  // its own scope.
  if (b.source_type.is_script() && has_any(scope_flags(b.binder.scoping, b.current_scope_id), ScopeFlags::Top)) {
    push(b, set_help(set_span_label(new_error("'using' declarations are not allowed at the top level of a script"),
                                    declaration.span),
                     "Wrap this code in a block or use a module"));
  }
  if (declaration.kind == VariableKind::AwaitUsing && in_static_block(b))
    push(b, set_span_label(new_error("Cannot use 'await using' in class static initialization block"), declaration.span));
}

// Reports a `var` that follows a function of the same name where functions are block-level, as in
// `{ function f() {} var f; }`.
void check_var_declarator(SemanticBuilder& b, const VariableDeclaration& declaration, const VariableDeclarator& declarator) {
  if (declaration.kind != VariableKind::Var) return;
  ScopeFlags flags = scope_flags(b.binder.scoping, b.current_scope_id);
  // Directly in a function body or at the top of a script, a `var` may share its name with a
  // function. A module's top level is not exempt, because functions there are lexical
  // declarations.
  if (has_any(flags, ScopeFlags::Function) || (has_any(flags, ScopeFlags::Top) && !b.source_type.is_module())) return;
  // One declarator can bind several names through destructuring, and each is looked up on its own.
  for_each_binding_identifier(declarator.id, [&](const BindingIdentifier& id) {
    const Redeclaration* previous = previous_declaration(b, id.symbol_id);
    if (previous && has_any(previous->flags, SymbolFlags::Function))
      push(b, redeclaration_error(id.name.view(), previous->span, declarator.span));
  });
}

void check_function_declaration(SemanticBuilder& b, const Function& function) {
  if (!function.id) return;
  // A function expression binds its name for itself and cannot clash with the surrounding scope.
  if (function.form != FunctionForm::FunctionDeclaration && function.form != FunctionForm::TSDeclareFunction) return;
  const ArenaVec<Redeclaration>* list = symbol_redeclarations(b.binder.scoping, function.id->symbol_id);
  if (list == nullptr || list->size() < 2) return;
  bool strict = checker_strict(b);
  if (!strict) {
    Ancestors a(b);
    a.next();
    // Sloppy code allows `if (x) function f() {}`, which is treated as if the function stood in a
    // block of its own, so it does not clash here. The first entry is the function itself, hence
    // the extra step.
    if (!a.done() && a.kind() == NodeKind::IfStatement) return;
  }
  // The last record belongs to this function, so the one before it is what it redeclares.
  const Redeclaration& previous = (*list)[list->size() - 2];
  SymbolFlags f = previous.flags;
  if (has_any(f, SymbolFlags::BlockScopedVariable)) return;
  ScopeFlags scope = scope_flags(b.binder.scoping, b.current_scope_id);
  // Directly in a function body, a static block or a script, `function f() {} function f() {}` is
  // legal and the later one wins. The same pair at the top of a module continues to the error.
  if (has_any(f, SymbolFlags::FunctionScopedVariable | SymbolFlags::Function) &&
      (has_any(scope, ScopeFlags::Function | ScopeFlags::ClassStaticBlock) ||
       (has_any(scope, ScopeFlags::Top) && !b.source_type.is_module())))
    return;
  // Sloppy blocks may repeat a function provided that none of the declarations is async or a
  // generator. This one is tested here, the earlier ones in the loop below.
  if (!strict && !function.async && !function.generator && has_any(f, SymbolFlags::Function)) {
    bool earlier_async = false;
    // Writing the bound as `i + 1 < size` leaves out this function's own record. With three
    // records, indices 0 and 1 are examined.
    for (uint32_t i = 0; i + 1 < list->size(); ++i)
      if (has_any((*list)[i].flags, SymbolFlags::AsyncOrGenerator)) earlier_async = true;
    if (!earlier_async) return;
  }
  push(b, redeclaration_error(function.id->name.view(), previous.span, function.id->span));
}

void check_break(SemanticBuilder& b, const BreakStatement& jump) { check_jump(b, jump.span, jump.label, false); }

void check_continue(SemanticBuilder& b, const ContinueStatement& jump) { check_jump(b, jump.span, jump.label, true); }

void check_labeled_statement(SemanticBuilder& b, const LabeledStatement& statement) {
  Ancestors a(b);
  // Searches ancestors only, so neighbours such as `a: ; a: ;` may share a label, and a nested
  // function may reuse one from outside.
  for (a.next(); !a.done() && !is_function_boundary(a.kind()); a.next()) {
    if (a.kind() != NodeKind::LabeledStatement) continue;
    const LabeledStatement& outer = a.as<LabeledStatement>();
    if (!is_same_identifier(outer.label.name, statement.label.name)) continue;
    std::string_view name = statement.label.name.view();
    push(b, set_labels(new_error_owned(format_text("Label `{}` has already been declared", {name})),
                       labeled_span(format_text("`{}` has already been declared here", {name}), outer.label.span),
                       labeled_span(std::string("It can not be redeclared here"), statement.label.span)));
    return;
  }
}

void check_labeled_function(SemanticBuilder& b, const LabeledStatement& statement) {
  if (statement.body.tag != Statement::FunctionDeclaration) return;
  Span function = get_span(statement.body);
  // Strict code refuses a labeled function wherever it stands, so the surroundings need no
  // inspection.
  if (checker_strict(b)) return report_function_statement(b, function, true);
  Ancestors a(b);
  // Climbs past stacked labels to the statement that holds them: for `if (x) a: b: function f()
  // {}` it ends on the `if`. Labels in a block or at the top level end elsewhere and are accepted.
  for (a.next(); !a.done() && a.kind() == NodeKind::LabeledStatement; a.next()) {
  }
  if (a.done()) return;
  if (a.kind() == NodeKind::IfStatement || is_iteration(a.kind()) || a.kind() == NodeKind::WithStatement)
    report_function_statement(b, function, false);
}

void check_function_statement_body(SemanticBuilder& b, Statement body, bool if_body) {
  if (body.tag != Statement::FunctionDeclaration) return;
  bool strict = checker_strict(b);
  // Sloppy code tolerates a bare function as an `if` body but not as the body of the other
  // statements, so `while (x) function f() {}` is reported in either mode.
  if (if_body && !strict) return;
  report_function_statement(b, get_span(body), strict);
}

void check_with_statement(SemanticBuilder& b, const WithStatement& statement) {
  // TypeScript sources are refused `with` even in sloppy code. The label covers the four letters
  // of the keyword.
  if (!checker_strict(b) && !b.source_type.is_typescript()) return;
  push(b, set_span_label(new_error("'with' statements are not allowed"), Span{statement.span.start, statement.span.start + 4}));
}

namespace {

// The declaration of a loop head with a single declarator that has an initializer.
const VariableDeclaration* initialized_head(ForInOfLeft left) {
  if (left.tag != ForInOfLeft::VariableDeclaration) return nullptr;
  const VariableDeclaration& d = *left.as<VariableDeclaration>();
  // A head with several declarators gives null as well, so neither loop check reports an
  // initializer for it.
  if (d.declarations.size() != 1 || !d.declarations[0].init.is_present()) return nullptr;
  return &d;
}

void report_head_initializer(SemanticBuilder& b, std::string_view loop, Span declaration) {
  push(b, set_span_label(new_error_owned(format_text("{} loop variable declaration may not have an initializer", {loop})),
                         declaration));
}

}  // namespace

void check_for_in_head(SemanticBuilder& b, const ForInStatement& statement) {
  const VariableDeclaration* d = initialized_head(statement.left);
  // Sloppy code keeps the old form `for (var i = 0 in o)`, which strict code refuses. A
  // destructuring pattern with an initializer is refused in both modes.
  if (d && (d->declarations[0].id.tag != BindingPattern::BindingIdentifier ||
            (checker_strict(b) && d->kind == VariableKind::Var)))
    report_head_initializer(b, "for-in", d->span);
}

void check_for_of_head(SemanticBuilder& b, const ForOfStatement& statement) {
  if (statement.await && in_static_block(b))
    push(b, set_span_label(new_error("Cannot use 'for await' in class static initialization block"), statement.span));
  // Unlike for-in, no mode or declaration kind excuses an initializer: `for (var x = 1 of y)` is
  // an error in sloppy code too.
  if (const VariableDeclaration* d = initialized_head(statement.left)) report_head_initializer(b, "for-of", d->span);
}

// Covers `function C() {} class C {}`. The test looks at the record just before the class, and an
// anonymous class has no symbol to look up.
void check_class_function_redeclaration(SemanticBuilder& b, const Class& c) {
  if (!c.id) return;
  const Redeclaration* previous = previous_declaration(b, c.id->symbol_id);
  if (previous && has_any(previous->flags, SymbolFlags::Function))
    push(b, redeclaration_error(c.id->name.view(), previous->span, c.id->span));
}

}  // namespace zeq
