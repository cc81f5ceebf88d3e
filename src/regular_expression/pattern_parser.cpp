// The pattern grammar: disjunctions, terms, assertions, atoms, escapes, groups and quantifiers.
// Without unicode mode the grammar takes the web-compatibility additions (quantifiable
// lookaheads, legacy octal escapes, identity escapes of almost any character, braces as plain
// characters).
#include <cstring>

#include "regular_expression/pattern_parser.h"

namespace zeq::regular_expression {

namespace {

// Every bound of a braced quantifier must stay below 2^53.
constexpr uint64_t kMaxQuantifierBound = uint64_t(1) << 53;

// The characters that unicode mode lets a backslash escape to themselves; parse_character_escape
// adds "/" to them.
bool is_syntax_character(uint32_t c) {
  switch (c) {
    case '^': case '$': case '\\': case '.': case '*': case '+': case '?':
    case '(': case ')': case '[': case ']': case '{': case '}': case '|':
      return true;
    default:
      return false;
  }
}

Term term(TermKind kind, const void* node) { return Term{kind, node}; }
constexpr Term kNoTerm{TermKind::Character, nullptr};

// A run of decimal digits. `any` tells an absent number from a written 0, and once `overflow` is
// set `value` is no longer the number written.
struct Digits {
  uint64_t value = 0;
  bool any = false;
  bool overflow = false;
};

Digits read_digits(PatternParser& p) {
  Digits d;
  while (is_decimal_digit(peek(p))) {
    uint64_t digit = peek(p) - '0';
    // Tests before multiplying, so the 64-bit value never wraps. After an overflow the loop still
    // consumes the remaining digits, which lets the error span cover the whole number.
    if (d.value > (UINT64_MAX - digit) / 10) d.overflow = true;
    else d.value = d.value * 10 + digit;
    d.any = true;
    ++p.pos;
  }
  return d;
}

// The defaults already describe a greedy "*": from 0 with no upper bound. `max` means something
// only when `has_max` is set, so "{2,}" leaves it at 0.
struct QuantifierText {
  uint64_t min = 0;
  uint64_t max = 0;
  bool has_max = false;
  bool greedy = true;
};

// At *, +, ? or {: reads a quantifier. False when there is none (the position is unchanged) or
// when its numbers are refused (with the error).
bool read_quantifier(PatternParser& p, QuantifierText& q) {
  uint32_t start = p.pos;
  switch (peek(p)) {
    case '*':
      ++p.pos;
      break;
    case '+':
      ++p.pos;
      q.min = 1;
      break;
    case '?':
      ++p.pos;
      q.has_max = true;
      q.max = 1;
      break;
    case '{': {
      ++p.pos;
      Digits low = read_digits(p);
      Digits high;
      // Without a lower bound this is no quantifier: "{,5}" goes back to the brace and leaves its
      // meaning to the caller.
      if (!low.any) {
        p.pos = start;
        return false;
      }
      // "{3}" copies the lower bound, so min and max are both 3. "{2,}" leaves `high` without
      // digits, which later becomes has_max = false.
      if (eat(p, '}')) {
        high = low;
      } else if (eat(p, ',')) {
        if (!eat(p, '}')) {
          high = read_digits(p);
          if (!high.any || !eat(p, '}')) {
            p.pos = start;
            return false;
          }
        }
      } else {
        p.pos = start;
        return false;
      }
      // Only a complete quantifier gets here, so "{9" followed by something else is never refused
      // for its numbers. Overflow is tested first because the comparisons below need the true
      // values.
      if (low.overflow || high.overflow) {
        fail(p, PatternError::TooLargeNumberDigits, span_from(p, start), "decimal");
        return false;
      }
      if (low.value >= kMaxQuantifierBound || high.value >= kMaxQuantifierBound) {
        fail(p, PatternError::TooLargeNumberInBracedQuantifier, span_from(p, start));
        return false;
      }
      q.min = low.value;
      q.has_max = high.any;
      q.max = high.value;
      // "{5,2}" is refused, while "{2,2}" and "{5,}" pass, the latter because it has no upper
      // bound to compare.
      if (q.has_max && q.min > q.max) {
        fail(p, PatternError::BracedQuantifierOutOfOrder, span_from(p, start));
        return false;
      }
      break;
    }
    default:
      return false;
  }
  if (eat(p, '?')) q.greedy = false;
  return true;
}

// An optional quantifier after the atom that began at unit `start`.
Term quantify(PatternParser& p, uint32_t start, Term atom) {
  uint32_t c = peek(p);
  if (c != '*' && c != '+' && c != '?' && c != '{') return atom;
  QuantifierText q;
  // Two cases return the bare atom. For an incomplete brace the position is back at "{", which
  // parse_term then meets as the start of the next term; for refused numbers the error is set and
  // parse_alternative stops on it.
  if (!read_quantifier(p, q)) return atom;
  auto* node = new_node<Quantifier>(p);
  // The span starts at the atom, so for "ab{2}" the quantifier covers "b{2}".
  node->span = span_from(p, start);
  node->min = q.min;
  node->max = q.max;
  node->has_max = q.has_max;
  node->greedy = q.greedy;
  node->body = atom;
  return term(TermKind::Quantifier, node);
}

// Called once the position is past the assertion. The result does not go through quantify, so in
// "^*" the star starts a term of its own and is reported as a lone quantifier.
Term boundary(PatternParser& p, uint32_t start, BoundaryKind kind) {
  auto* node = new_node<BoundaryAssertion>(p);
  node->span = span_from(p, start);
  node->kind = kind;
  return term(TermKind::BoundaryAssertion, node);
}

Term character_term(PatternParser& p, const Character& c) {
  auto* node = new_node<Character>(p);
  *node = c;
  return term(TermKind::Character, node);
}

// The body of a group, lookaround or class nested one level deeper, then its ")".
bool parse_group_body(PatternParser& p, uint32_t start, Disjunction& body, std::string_view construct) {
  // A failed enter_nesting has already undone its own increment, so it must return before the
  // decrement below.
  if (!enter_nesting(p, start)) return false;
  parse_disjunction(p, body);
  --p.depth;
  if (failed(p)) return false;
  // parse_disjunction also stops at a unit that starts no term, so a body such as "(a]" in unicode
  // mode ends here as an unterminated group.
  if (!eat(p, ')')) {
    fail(p, PatternError::Unterminated, span_from(p, start), construct);
    return false;
  }
  return true;
}

// At "(?=", "(?!", "(?<=" or "(?<!".
Term parse_lookaround(PatternParser& p, LookAroundKind kind) {
  uint32_t start = p.pos;
  bool behind = kind == LookAroundKind::Lookbehind || kind == LookAroundKind::NegativeLookbehind;
  // Skips the opening, four units for "(?<=" and "(?<!" and three for "(?=" and "(?!".
  p.pos += behind ? 4 : 3;
  auto* node = new_node<LookAroundAssertion>(p);
  node->kind = kind;
  if (!parse_group_body(p, start, node->body, "lookaround assertion")) return kNoTerm;
  node->span = span_from(p, start);
  Term t = term(TermKind::LookAroundAssertion, node);
  // Only outside unicode mode, and only lookaheads, may be quantified.
  return !p.unicode && !behind ? quantify(p, start, t) : t;
}

// Reports a group name that did not read; `open` is the group's or reference's first unit.
void fail_group_name(PatternParser& p, uint32_t open, const GroupNameScan& s) {
  switch (s.status) {
    case GroupNameScan::Ok:
      return;
    case GroupNameScan::Empty:
      // The first two kinds of failure are labelled from the opening of the group or reference.
      // The two escape kinds below label just the offending character, from name_end to stop.
      fail(p, PatternError::EmptyGroupSpecifier, units_span(p, open, s.stop));
      return;
    case GroupNameScan::Unterminated:
      fail(p, PatternError::Unterminated, units_span(p, open, s.stop), "capturing group name");
      return;
    case GroupNameScan::BadEscape:
      fail(p, PatternError::InvalidUnicodeEscape, units_span(p, s.name_end, s.stop));
      return;
    case GroupNameScan::BadSurrogatePair:
      fail(p, PatternError::InvalidSurrogatePair, units_span(p, s.name_end, s.stop));
      return;
  }
}

// At "(?" not followed by "=", "!", "<": "(?:" or a modifier group.
Term parse_ignore_group(PatternParser& p) {
  uint32_t start = p.pos;
  uint32_t letters = start + 2;
  auto* node = new_node<IgnoreGroup>(p);
  node->has_modifiers = false;
  uint32_t i = letters;
  if (unit_at(p, i) != ':') {
    uint8_t enabling = 0, disabling = 0;
    bool dash = false;
    // Looks ahead with `i` and leaves the position at "(" until the modifiers are accepted.
    // Letters before the dash enable and letters after it disable: "(?im-s:" gives enabling i and
    // m, disabling s.
    for (;; ++i) {
      uint32_t c = unit_at(p, i);
      if (c == ':') break;
      uint8_t bit = c == 'i' ? kModifierI : c == 'm' ? kModifierM : c == 's' ? kModifierS : 0;
      if (bit != 0) {
        uint8_t& side = dash ? disabling : enabling;
        // Repeats are checked per side, so "(?ii:" fails here, while "(?i-i:" passes and is
        // refused after the loop as a contradiction.
        if (side & bit) {
          fail(p, PatternError::DuplicatedModifier, units_span(p, letters, i + 1));
          return kNoTerm;
        }
        side |= bit;
        continue;
      }
      if (c == '-' && !dash) {
        dash = true;
        continue;
      }
      // A second dash also lands here. At the end of the pattern there is no unit to include, so
      // the span stops at `i`.
      fail(p, PatternError::UnknownModifiers, units_span(p, letters, c == kNoUnit ? i : i + 1));
      return kNoTerm;
    }
    Span span = units_span(p, letters, i);
    // Only a bare "(?-:" is empty. A dash with letters on one side is accepted, as in "(?i-:".
    if (dash && enabling == 0 && disabling == 0) {
      fail(p, PatternError::EmptyModifiers, span);
      return kNoTerm;
    }
    if (enabling & disabling) {
      fail(p, PatternError::InvalidModifiers, span);
      return kNoTerm;
    }
    node->has_modifiers = true;
    node->modifiers = Modifiers{span, enabling, disabling};
  }
  // `i` is at the ":" on both paths, so the body starts right after it.
  p.pos = i + 1;
  if (!parse_group_body(p, start, node->body, "ignore group")) return kNoTerm;
  node->span = span_from(p, start);
  return quantify(p, start, term(TermKind::IgnoreGroup, node));
}

// At "(": a capturing group, named or not, or an ignore group.
Term parse_group(PatternParser& p) {
  uint32_t start = p.pos;
  auto* node = new_node<CapturingGroup>(p);
  node->has_name = false;
  if (peek(p, 1) == '?') {
    if (peek(p, 2) != '<') return parse_ignore_group(p);
    // parse_term has already taken "(?<=" and "(?<!" as lookbehinds, so "(?<" here must open a
    // name, which begins three units after the parenthesis.
    GroupNameScan s = scan_group_name(p, start + 3);
    if (s.status != GroupNameScan::Ok) {
      fail_group_name(p, start, s);
      return kNoTerm;
    }
    node->has_name = true;
    node->name = group_name_text(p, s);
    // For a name that read well, `stop` is past the ">", where the body begins.
    p.pos = s.stop;
  } else {
    ++p.pos;
  }
  if (!parse_group_body(p, start, node->body, "capturing group")) return kNoTerm;
  node->span = span_from(p, start);
  return quantify(p, start, term(TermKind::CapturingGroup, node));
}

// After "\" at `backslash`, at "k": a named back-reference.
Term parse_named_reference(PatternParser& p, uint32_t backslash) {
  ++p.pos;
  // Reached only when named_groups is set, so "\k" without "<" is an error here. With no named
  // group outside unicode mode, parse_character_escape has already taken it as a plain "k".
  if (peek(p) != '<') {
    fail(p, PatternError::EmptyGroupSpecifier, span_from(p, backslash));
    return kNoTerm;
  }
  GroupNameScan s = scan_group_name(p, p.pos + 1);
  if (s.status != GroupNameScan::Ok) {
    fail_group_name(p, backslash, s);
    return kNoTerm;
  }
  std::string_view name = group_name_text(p, s);
  p.pos = s.stop;
  // The names come from the scan made before parsing, so a reference may precede its group, as in
  // "\k<a>(?<a>b)". Both sides go through group_name_text, so a name written with escapes matches
  // its plain spelling.
  if (p.group_name_index.find(name) == p.group_name_index.end()) {
    fail(p, invalid_named_reference(span_from(p, backslash), p.group_names));
    return kNoTerm;
  }
  auto* node = new_node<NamedReference>(p);
  node->span = span_from(p, backslash);
  node->name = name;
  return quantify(p, backslash, term(TermKind::NamedReference, node));
}

// At "\" outside a class.
Term parse_atom_escape(PatternParser& p) {
  uint32_t backslash = p.pos;
  ++p.pos;
  uint32_t c = peek(p);
  if (c == kNoUnit) {
    if (p.unicode) fail(p, PatternError::ParseIncomplete, units_span(p, backslash, backslash));
    else fail(p, PatternError::InvalidExtendedAtomEscape, span_from(p, backslash));
    return kNoTerm;
  }
  if (c >= '1' && c <= '9') {
    uint32_t digits = p.pos;
    uint64_t value = 0;
    while (is_decimal_digit(peek(p))) {
      value = value * 10 + (peek(p) - '0');
      // Clamping keeps the next multiplication within 64 bits however many digits follow. The scan
      // refuses a pattern whose count reaches UINT32_MAX, so a clamped value still exceeds the
      // group count.
      if (value > UINT32_MAX) value = UINT32_MAX;
      ++p.pos;
    }
    // Outside unicode mode the group count decides the meaning. With twelve groups "\12" refers to
    // the twelfth; with one group the digits are read again as octal 12, the character 0x0A.
    if (p.unicode || value <= p.group_count) {
      if (value > p.group_count) {
        fail(p, invalid_indexed_reference(span_from(p, backslash), p.group_count));
        return kNoTerm;
      }
      auto* node = new_node<IndexedReference>(p);
      node->span = span_from(p, backslash);
      node->index = uint32_t(value);
      return quantify(p, backslash, term(TermKind::IndexedReference, node));
    }
    // Not a back-reference: read again as a character escape (legacy octal or identity).
    p.pos = digits;
  } else if (c == '0' && p.unicode && is_decimal_digit(peek(p, 1))) {
    // A leading 0 starts no back-reference, and unicode mode has no octal escapes.
    while (is_decimal_digit(peek(p))) ++p.pos;
    fail(p, PatternError::InvalidDecimalEscape, span_from(p, backslash));
    return kNoTerm;
  }
  // Must come before parse_character_escape, which outside unicode mode would take "\d" as the
  // letter "d".
  if (const CharacterClassEscape* e = parse_class_escape(p, backslash)) {
    return quantify(p, backslash, term(TermKind::CharacterClassEscape, e));
  }
  if (c == 'p' || c == 'P') {
    if (const UnicodePropertyEscape* e = parse_unicode_property_escape(p, backslash)) {
      return quantify(p, backslash, term(TermKind::UnicodePropertyEscape, e));
    }
    // A null result without an error falls through to the character escape, which outside unicode
    // mode yields the letter itself.
    if (failed(p)) return kNoTerm;
  }
  Character ch;
  if (parse_character_escape(p, backslash, ch)) return quantify(p, backslash, character_term(p, ch));
  if (failed(p)) return kNoTerm;
  if (p.named_groups && c == 'k') return parse_named_reference(p, backslash);
  // Unicode mode: no term; the backslash stays consumed and the pattern stops after it.
  if (p.unicode) return kNoTerm;
  // An incomplete control escape such as "\c1". The position is still at "c", so the backslash
  // becomes a term without a quantifier and "c1" is read next.
  if (c == 'c') {
    // "\" itself; the "c" is the next term.
    return character_term(p, Character{units_span(p, backslash, backslash + 1), CharacterKind::Symbol, '\\'});
  }
  fail(p, PatternError::InvalidExtendedAtomEscape, units_span(p, backslash, p.pos + 1));
  return kNoTerm;
}

// One term, or none when the unit at the position starts none.
Term parse_term(PatternParser& p) {
  uint32_t start = p.pos;
  uint32_t c = peek(p);
  switch (c) {
    case '^':
      ++p.pos;
      return boundary(p, start, BoundaryKind::Start);
    case '$':
      ++p.pos;
      return boundary(p, start, BoundaryKind::End);
    case '\\': {
      uint32_t n = peek(p, 1);
      // "\b" and the other boundaries are recognised before the general escape, because outside
      // unicode mode "\b" would otherwise become the letter "b".
      BoundaryKind kind;
      if (n == 'b') kind = BoundaryKind::WordBoundary;
      else if (n == 'B') kind = BoundaryKind::NegativeWordBoundary;
      else if (p.unicode && n == 'A') kind = BoundaryKind::InputStart;
      else if (p.unicode && n == 'z') kind = BoundaryKind::InputEnd;
      else if (p.unicode && n == 'Z') kind = BoundaryKind::InputEndBeforeNewline;
      else return parse_atom_escape(p);
      p.pos += 2;
      return boundary(p, start, kind);
    }
    case '(':
      if (peek(p, 1) == '?') {
        uint32_t n = peek(p, 2);
        if (n == '=') return parse_lookaround(p, LookAroundKind::Lookahead);
        if (n == '!') return parse_lookaround(p, LookAroundKind::NegativeLookahead);
        if (n == '<' && peek(p, 3) == '=') return parse_lookaround(p, LookAroundKind::Lookbehind);
        if (n == '<' && peek(p, 3) == '!') return parse_lookaround(p, LookAroundKind::NegativeLookbehind);
      }
      return parse_group(p);
    case '.': {
      ++p.pos;
      auto* node = new_node<Dot>(p);
      node->span = span_from(p, start);
      return quantify(p, start, term(TermKind::Dot, node));
    }
    case '[': {
      const CharacterClass* cls = parse_character_class(p);
      if (cls == nullptr) return kNoTerm;
      return quantify(p, start, term(TermKind::CharacterClass, cls));
    }
    case '*':
    case '+':
    case '?':
    case '{': {
      QuantifierText q;
      // No atom precedes a quantifier met here, so a complete one is an error. Outside unicode
      // mode "{2}" at the start of a term is refused, but "{a" falls through and yields the
      // character "{".
      if (read_quantifier(p, q)) {
        if (c == '{' && !p.unicode) fail(p, PatternError::InvalidBracedQuantifier, span_from(p, start));
        else fail(p, PatternError::LoneQuantifier, span_from(p, start), p.unicode ? "Atom" : "ExtendedAtom");
        return kNoTerm;
      }
      if (failed(p) || p.unicode) return kNoTerm;
      break;  // outside unicode mode an incomplete brace is a character
    }
    case ']':
    case '}':
      // Returns without moving, so the callers see the stray bracket: an enclosing group reports
      // itself unterminated, and at the top level the pattern is incomplete.
      if (p.unicode) return kNoTerm;
      break;
    default:
      break;
  }
  // Whatever was not claimed above stands for itself. Every character taken here consumes one
  // unit, which keeps parse_alternative moving forward.
  ++p.pos;
  return quantify(p, start, character_term(p, Character{span_from(p, start), CharacterKind::Symbol, c}));
}

// Stops before "|" or ")" and leaves it to the caller. It also stops without an error when
// parse_term gives no term, since only the callers know whether a closing parenthesis was still
// due.
void parse_alternative(PatternParser& p, Alternative& alternative) {
  while (!at_end(p)) {
    uint32_t c = peek(p);
    if (c == '|' || c == ')') break;
    Term t = parse_term(p);
    // The error is tested as well as the node, because quantify returns a valid atom when the
    // numbers of its quantifier were refused.
    if (failed(p) || t.node == nullptr) return;
    alternative.body.push(t);
  }
}

// After "\u" at `backslash` (the position at "u").
bool parse_unicode_escape(PatternParser& p, uint32_t backslash, Character& out) {
  uint32_t at_u = p.pos;
  ++p.pos;
  if (p.unicode && peek(p) == '{') {
    ++p.pos;
    uint64_t value = 0;
    uint32_t significant = 0;
    bool any = false;
    for (int h; (h = hex_value(peek(p))) >= 0; ++p.pos) {
      any = true;
      if (significant > 0 || h != 0) ++significant;
      if (significant <= 8) value = value * 16 + uint64_t(h);
    }
    if (!any || !eat(p, '}')) {
      fail(p, PatternError::InvalidUnicodeEscape, span_from(p, backslash));
      return false;
    }
    if (significant > 8) {
      fail(p, PatternError::TooLargeNumberDigits, span_from(p, backslash), "hex");
      return false;
    }
    if (value > 0x10FFFF) {
      fail(p, PatternError::InvalidUnicodeEscape, span_from(p, backslash));
      return false;
    }
    out = Character{span_from(p, backslash), CharacterKind::UnicodeEscape, uint32_t(value)};
    return true;
  }
  int v = hex4_at(p, p.pos);
  if (v < 0) {
    if (p.unicode) {
      fail(p, PatternError::InvalidUnicodeEscape, units_span(p, backslash, p.pos));
    } else {
      p.pos = at_u;  // the identity escape of "u"
    }
    return false;
  }
  p.pos += 4;
  uint32_t value = uint32_t(v);
  if (p.unicode && is_high_surrogate(value) && peek(p) == '\\' && peek(p, 1) == 'u') {
    int low = hex4_at(p, p.pos + 2);
    if (low >= 0 && is_low_surrogate(uint32_t(low))) {
      value = join_surrogates(value, uint32_t(low));
      p.pos += 6;
    }
  }
  out = Character{span_from(p, backslash), CharacterKind::UnicodeEscape, value};
  return true;
}

}  // namespace

// On success the caller owes one decrement of the depth; on failure the count is already restored
// and the error labels the opening unit.
bool enter_nesting(PatternParser& p, uint32_t opening) {
  if (++p.depth <= kMaxPatternNesting) return true;
  --p.depth;
  fail(p, PatternError::TooDeepNesting, units_span(p, opening, opening + 1));
  return false;
}

void parse_disjunction(PatternParser& p, Disjunction& out) {
  // Each nested group recurses through here, so the stack is checked on entry, before anything is
  // read. The call can then restart from the same position on a fresh stack.
  if (stack_low(p.stack)) [[unlikely]] {
    on_fresh_stack(p.stack, [&] {
      parse_disjunction(p, out);
      return 0;
    });
    return;
  }
  uint32_t start = p.pos;
  out.body = ArenaVec<Alternative>(p.arena);
  // Every "|" starts another alternative even if nothing follows it: "a|" gives two, the second
  // empty, and an empty pattern gives one empty alternative.
  for (;;) {
    uint32_t alternative_start = p.pos;
    Alternative alternative{Span{}, ArenaVec<Term>(p.arena)};
    parse_alternative(p, alternative);
    if (failed(p)) return;
    alternative.span = span_from(p, alternative_start);
    out.body.push(alternative);
    if (!eat(p, '|')) break;
  }
  out.span = span_from(p, start);
}

// Expects the position on the unit after the backslash. A false result comes either with an error
// or without one, so callers must test failed(p) before trying another reading.
bool parse_character_escape(PatternParser& p, uint32_t backslash, Character& out) {
  uint32_t c = peek(p);
  auto take = [&](uint32_t units, CharacterKind kind, uint32_t value) {
    p.pos += units;
    out = Character{span_from(p, backslash), kind, value};
    return true;
  };
  switch (c) {
    case 'f': return take(1, CharacterKind::SingleEscape, 0x0C);
    case 'n': return take(1, CharacterKind::SingleEscape, 0x0A);
    case 'r': return take(1, CharacterKind::SingleEscape, 0x0D);
    case 't': return take(1, CharacterKind::SingleEscape, 0x09);
    case 'v': return take(1, CharacterKind::SingleEscape, 0x0B);
    case 'c':
      // Keeps the low five bits, which makes case irrelevant: "J" (0x4A) and "j" (0x6A) both give
      // 0x0A.
      if (is_ascii_letter(peek(p, 1))) return take(2, CharacterKind::ControlLetter, peek(p, 1) & 0x1F);
      return false;  // never an identity escape
    case 'x': {
      // The second digit is looked at only if the first is one, so a valid `h2` implies a valid
      // `h1`. An incomplete "\x" falls through, to a plain "x" outside unicode mode and to a
      // refusal in it.
      int h1 = hex_value(peek(p, 1));
      int h2 = h1 < 0 ? -1 : hex_value(peek(p, 2));
      if (h2 >= 0) return take(3, CharacterKind::HexadecimalEscape, uint32_t(h1 * 16 + h2));
      break;
    }
    case '0':
      // With a digit after it, "\0" is not the null escape. Outside unicode mode it goes on to the
      // octal reading, where "\01" is 1 and "\08" is 0 followed by a separate "8".
      if (!is_decimal_digit(peek(p, 1))) return take(1, CharacterKind::Null, 0);
      break;
    case 'u':
      if (parse_unicode_escape(p, backslash, out)) return true;
      if (failed(p)) return false;
      break;
    default:
      break;
  }
  if (!p.unicode && c >= '0' && c <= '7') {
    uint32_t first = c - '0';
    uint32_t value = first;
    uint32_t digits = 1;
    auto octal = [&](uint32_t ahead) {
      uint32_t d = peek(p, ahead);
      return d >= '0' && d <= '7';
    };
    if (octal(1)) {
      value = value * 8 + (peek(p, 1) - '0');
      digits = 2;
      // A third digit is allowed only after a first digit up to 3, which caps the value at octal
      // 377, or 255. "\400" is therefore "\40", the character 32, followed by a plain "0".
      if (first <= 3 && octal(2)) {
        value = value * 8 + (peek(p, 2) - '0');
        digits = 3;
      }
    }
    CharacterKind kind = digits == 1 ? CharacterKind::Octal1 : digits == 2 ? CharacterKind::Octal2 : CharacterKind::Octal3;
    return take(digits, kind, value);
  }
  // Without this check the end of the pattern would be taken as an identity escape below.
  if (c == kNoUnit) return false;
  if (p.unicode) {
    if (is_syntax_character(c) || c == '/') return take(1, CharacterKind::Identifier, c);
    return false;
  }
  // Once named groups are in play "\k" must be a reference, so it is left for parse_atom_escape to
  // read.
  if (p.named_groups && c == 'k') return false;
  return take(1, CharacterKind::Identifier, c);
}

// Consumes the letter only on a match. A null result leaves the position unchanged and sets no
// error, so the caller can try the next kind of escape.
const CharacterClassEscape* parse_class_escape(PatternParser& p, uint32_t backslash) {
  ClassEscapeKind kind;
  switch (peek(p)) {
    case 'd': kind = ClassEscapeKind::D; break;
    case 'D': kind = ClassEscapeKind::NegativeD; break;
    case 's': kind = ClassEscapeKind::S; break;
    case 'S': kind = ClassEscapeKind::NegativeS; break;
    case 'w': kind = ClassEscapeKind::W; break;
    case 'W': kind = ClassEscapeKind::NegativeW; break;
    default: return nullptr;
  }
  ++p.pos;
  auto* node = new_node<CharacterClassEscape>(p);
  node->span = span_from(p, backslash);
  node->kind = kind;
  return node;
}

const Pattern* parse_regexp_pattern(PatternParser& p) {
  // Set before any parsing, because parse_disjunction measures its remaining stack against this
  // budget.
  p.stack = stack_budget_from_here();
  // The scan must finish before the grammar runs: the group count decides how decimal escapes
  // read, and the names decide how "\k" does. Text without a "(" skips it.
  if (std::memchr(p.text.data(), '(', p.text.size()) != nullptr) {
    scan_capturing_groups(p);
    if (failed(p)) return nullptr;
  }
  // Depends on the scan: a single named group anywhere makes "\k" a reference throughout the
  // pattern, even before that group.
  p.named_groups = p.unicode || !p.group_names.empty();
  auto* pattern = new_node<Pattern>(p);
  parse_disjunction(p, pattern->body);
  if (failed(p)) return nullptr;
  // The grammar stops early without an error at an unmatched ")" or at something that starts no
  // term, such as "]" in unicode mode. The label is empty and marks where reading stopped.
  if (!at_end(p)) {
    fail(p, PatternError::ParseIncomplete, units_span(p, p.pos, p.pos));
    return nullptr;
  }
  // Covers the whole text by its size in bytes, shifted to its place in the source, rather than
  // going through the units.
  pattern->span = Span{p.source_offset, p.source_offset + uint32_t(p.text.size())};
  return pattern;
}

}  // namespace zeq::regular_expression
