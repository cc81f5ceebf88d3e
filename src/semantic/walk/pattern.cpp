// Patterns: declaring the names of a binding pattern, visiting binding patterns, and the
// assignment targets whose references are written.
#include "semantic/walk/walk.h"

namespace zeq {

// A `var` is handed to the binder with the current scope and node, and its symbol id is stored by
// hand. Clashes are reported right after that call. The exclusions in `d` matter only for the
// other modes.
void SemanticWalk::declare_pattern_name(BindingIdentifier& id, const PatternDeclaration& d) {
  if (d.mode == PatternMode::Var) {
    id.symbol_id = declare_var(b.binder, b.current_scope_id, id.span, id.name, d.flags, b.current_node_id);
    report_redeclarations();
  } else {
    declare_identifier(id, b.current_scope_id, d.flags, d.excludes);
  }
}

// This pass declares names and enters no nodes, so the current node stays the one the caller
// entered. Keys and default values are passed over: `{ a, b: [c, ...d] = x }` declares `a`, `c`
// and `d`. Running it before binding_pattern means every name of the pattern exists when the
// defaults are walked.
void SemanticWalk::declare_pattern(BindingPattern p, const PatternDeclaration& d) {
  if (stack_low(stack)) [[unlikely]] return on_fresh([this, p, &d] { declare_pattern(p, d); });
  switch (p.tag) {
    case BindingPattern::BindingIdentifier: declare_pattern_name(*p.as<BindingIdentifier>(), d); break;
    case BindingPattern::ObjectPattern: {
      ObjectPattern& o = *p.as<ObjectPattern>();
      for (BindingProperty& prop : o.properties) declare_pattern(prop.value, d);
      if (o.rest) declare_pattern(o.rest->argument, d);
      break;
    }
    case BindingPattern::ArrayPattern: {
      ArrayPattern& a = *p.as<ArrayPattern>();
      for (BindingPattern e : a.elements)
        if (e.is_present()) declare_pattern(e, d);
      if (a.rest) declare_pattern(a.rest->argument, d);
      break;
    }
    case BindingPattern::AssignmentPattern: declare_pattern(p.as<AssignmentPattern>()->left, d); break;
    default: fatal("binding pattern without a node");
  }
}

// The second pass enters the nodes and walks the keys and defaults that declare_pattern skipped.
// It declares no names itself, so that pass has to come first.
void SemanticWalk::binding_pattern(BindingPattern p) {
  if (stack_low(stack)) [[unlikely]] return on_fresh([this, p] { binding_pattern(p); });
  switch (p.tag) {
    case BindingPattern::BindingIdentifier: binding_identifier(*p.as<BindingIdentifier>()); return;
    case BindingPattern::ObjectPattern: {
      ObjectPattern& o = *p.as<ObjectPattern>();
      enter(o);
      for (BindingProperty& prop : o.properties) {
        enter(prop);
        // The key is visited before the value, and it can hold an expression of its own, as in `{
        // [k]: v }`.
        property_key(prop.key);
        binding_pattern(prop.value);
        leave();
      }
      if (o.rest) binding_rest(*o.rest);
      leave();
      return;
    }
    case BindingPattern::ArrayPattern: {
      ArrayPattern& a = *p.as<ArrayPattern>();
      enter(a);
      // A hole, as in `[, a]`, is an absent element without a node, so it is skipped, unlike the
      // holes of an array literal.
      for (BindingPattern e : a.elements)
        if (e.is_present()) binding_pattern(e);
      if (a.rest) binding_rest(*a.rest);
      leave();
      return;
    }
    case BindingPattern::AssignmentPattern: {
      AssignmentPattern& a = *p.as<AssignmentPattern>();
      enter(a);
      binding_pattern(a.left);
      operand(a.right);
      leave();
      return;
    }
    default: fatal("binding pattern without a node");
  }
}

void SemanticWalk::binding_rest(BindingRestElement& r) {
  enter(r);
  binding_pattern(r.argument);
  leave();
}

// The caller sets the pending flags and clears them afterwards. A member target goes through the
// dispatcher, where member_object turns a pending write into a mark on its object.
void SemanticWalk::simple_target(SimpleTarget t) {
  switch (t.tag) {
    case SimpleTarget::IdentifierReference: reference(*t.as<IdentifierReference>()); return;
    default: expression(expression_from_simple_target(t)); return;
  }
}

void SemanticWalk::assignment_target(AssignmentTarget t) {
  if (stack_low(stack)) [[unlikely]] return on_fresh([this, t] { assignment_target(t); });
  switch (t.tag) {
    case AssignmentTarget::ArrayAssignmentPattern: {
      ArrayAssignmentPattern& a = *t.as<ArrayAssignmentPattern>();
      enter(a);
      // Each element clears the flags when it is done, so the incoming ones are saved and set
      // again before every element. Without that, in `[a, b] = x` only `a` would count as written.
      RF outer = b.pending_reference_flags;
      for (AssignmentElement el : a.elements) {
        if (el.is_absent()) continue;
        b.pending_reference_flags = outer;
        set_write_pending();
        assignment_element(el);
      }
      // The rest element is stored outside the list and needs the same preparation.
      if (a.rest) {
        b.pending_reference_flags = outer;
        set_write_pending();
        assignment_rest(*a.rest);
      }
      b.pending_reference_flags = RF::None;
      leave();
      return;
    }
    case AssignmentTarget::ObjectAssignmentPattern: {
      ObjectAssignmentPattern& o = *t.as<ObjectAssignmentPattern>();
      enter(o);
      RF outer = b.pending_reference_flags;
      for (AssignmentProperty prop : o.properties) {
        if (prop.tag == AssignmentProperty::ShorthandAssignmentProperty) {
          ShorthandAssignmentProperty& s = *prop.as<ShorthandAssignmentProperty>();
          enter(s);
          // In `{ a = 1 } = x` the shorthand name is both key and target, so it is visited once,
          // as a write. Its default is an ordinary read and is walked after the flags are cleared.
          b.pending_reference_flags = RF::Write;
          reference(s.binding);
          b.pending_reference_flags = RF::None;
          if (s.init.is_present()) operand(s.init);
          leave();
        } else {
          KeyedAssignmentProperty& k = *prop.as<KeyedAssignmentProperty>();
          enter(k);
          // A computed key is evaluated, not assigned. In `{ [k]: a.b } = x` the flags are empty
          // for `k` and come back for the target, where `a` ends up with Read | MemberWriteTarget.
          b.pending_reference_flags = RF::None;
          property_key(k.name);
          b.pending_reference_flags = outer;
          set_write_pending();
          assignment_element(k.binding);
          b.pending_reference_flags = RF::None;
          leave();
        }
      }
      if (o.rest) {
        b.pending_reference_flags = outer;
        set_write_pending();
        assignment_rest(*o.rest);
      }
      b.pending_reference_flags = RF::None;
      leave();
      return;
    }
    // Whatever isn't a pattern is a simple target with the same tag value, and the pending flags
    // pass on to it untouched.
    default: simple_target(SimpleTarget(SimpleTarget::Tag(uint8_t(t.tag)), t.node)); return;
  }
}

// The target can itself be a pattern, as in `[...[a, b]] = x`, so this goes back through
// assignment_target with the write the caller has set.
void SemanticWalk::assignment_rest(AssignmentRestElement& r) {
  enter(r);
  assignment_target(r.target);
  b.pending_reference_flags = RF::None;
  leave();
}

void SemanticWalk::assignment_element(AssignmentElement el) {
  if (el.tag == AssignmentElement::AssignmentTargetWithInitializer) {
    AssignmentTargetWithInitializer& w = *el.as<AssignmentTargetWithInitializer>();
    enter(w);
    // The target takes the pending write first. In `[a = b] = c` the flags are then cleared, so
    // `b` is only read.
    assignment_target(w.binding);
    b.pending_reference_flags = RF::None;
    operand(w.init);
    leave();
    return;
  }
  assignment_target(AssignmentTarget(AssignmentTarget::Tag(uint8_t(el.tag)), el.node));
  b.pending_reference_flags = RF::None;
}

}  // namespace zeq
