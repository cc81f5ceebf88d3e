// Reading modifier keywords in front of declarations and members, and reporting the ones a
// construct does not allow.
#include "parser/js/grammar.h"

namespace zeq {

namespace {

// The next token can follow a modifier keyword used as a modifier.
bool can_follow_modifier(TokenKind k) {
  return is_name_kind(k) || is_literal_kind(k) || k == K::PrivateIdentifier || k == K::LBrack || k == K::LCurly ||
         k == K::Star || k == K::Dot3;
}

}  // namespace

bool modifier_follows(Parser& p) {
  Token next = peek(p);
  switch (cur_kind(p)) {
    case K::Static:
      return can_follow_modifier(next.kind);
    case K::Get:
    case K::Set:
      return is_name_kind(next.kind) || next.kind == K::PrivateIdentifier || next.kind == K::LBrack ||
             is_literal_kind(next.kind);
    case K::Const:
      return next.kind == K::Enum;
    default:
      return !next.is_on_new_line && can_follow_modifier(next.kind);
  }
}

ModifierList parse_modifiers_from(Parser& p, bool allow_const, bool stop_before_static_block) {
  ModifierList list{};
  for (;;) {
    if (has_fatal(p)) break;
    ModifierKind kind = modifier_kind_from_token(uint8_t(cur_kind(p)));
    if (kind == ModifierKind::None) break;
    Token next = peek(p);
    bool take;
    if (kind == ModifierKind::Const) {
      take = allow_const && !next.is_on_new_line && can_follow_modifier(next.kind);
    } else if (kind == ModifierKind::Static) {
      take = !list.contains(ModifierKind::Static) && !(stop_before_static_block && next.kind == K::LCurly) &&
             can_follow_modifier(next.kind);
    } else {
      take = modifier_follows(p);
    }
    if (!take) break;
    uint32_t start = cur_start(p);
    advance_keyword(p);
    add_modifier(list, kind, start, p.errors);
  }
  return list;
}

ModifierList parse_modifiers_until_declaration(Parser& p) {
  ModifierList list{};
  for (;;) {
    if (has_fatal(p)) break;
    ModifierKind kind = modifier_kind_from_token(uint8_t(cur_kind(p)));
    if (kind == ModifierKind::None) break;
    // `const` is a modifier only before `enum`; most `const` declarations show at their next byte
    // that they begin no enum.
    if (kind == ModifierKind::Const && !next_may_begin_with(p, 'e')) break;
    Token next = peek(p);
    bool take;
    if (kind == ModifierKind::Const) {
      take = next.kind == K::Enum;
    } else {
      bool line_ok = kind == ModifierKind::Accessor || kind == ModifierKind::Static || !next.is_on_new_line;
      take = line_ok && can_follow_modifier(next.kind);
    }
    if (!take) break;
    uint32_t start = cur_start(p);
    advance_keyword(p);
    add_modifier(list, kind, start, p.errors);
  }
  return list;
}

}  // namespace zeq
