// Character classes: class ranges outside unicode-sets mode, class set expressions (unions,
// intersections, subtractions, nested classes and string disjunctions) within it.
#include "regular_expression/pattern_parser.h"

namespace zeq::regular_expression {

namespace {

ClassContent content(ClassContentKind kind, const void* node) { return ClassContent{kind, node}; }

// The character is copied into an arena node because ClassContent holds a bare pointer, while
// callers pass locals or temporaries that die when they return.
ClassContent character_content(PatternParser& p, const Character& c) {
  auto* node = new_node<Character>(p);
  *node = c;
  return content(ClassContentKind::Character, node);
}

// ---------------------------------------------------------------- class ranges

// One atom of a class outside unicode-sets mode: a character (`is_character`, `character`) or a
// class or property escape (`escape`).
struct ClassAtom {
  // Selects the meaningful field: `character` when true, `escape` when false. The character stays
  // a plain value so that a range can store it as an end without a node of its own.
  bool is_character = false;
  Character character{};
  ClassContent escape{};
};

// Reads one atom and advances past it; false means an error is recorded. The caller has ruled out
// the end of the pattern and a closing bracket, so any unit but a backslash, even "[", stands for
// itself.
bool parse_class_atom(PatternParser& p, ClassAtom& out) {
  uint32_t start = p.pos;
  uint32_t c = peek(p);
  if (c != '\\') {
    ++p.pos;
    out.is_character = true;
    out.character = Character{span_from(p, start), CharacterKind::Symbol, c};
    return true;
  }
  ++p.pos;
  uint32_t n = peek(p);
  // Moves `units` past the backslash before building the span, which therefore runs from the
  // backslash to the end of the escape.
  auto character = [&](uint32_t units, CharacterKind kind, uint32_t value) {
    p.pos += units;
    out.is_character = true;
    out.character = Character{span_from(p, start), kind, value};
    return true;
  };
  // Inside a class \b is backspace, U+0008, not a word boundary.
  if (n == 'b') return character(1, CharacterKind::SingleEscape, 0x08);
  if (n == '-' && p.unicode) return character(1, CharacterKind::Identifier, '-');
  if (const CharacterClassEscape* e = parse_class_escape(p, start)) {
    out.escape = content(ClassContentKind::CharacterClassEscape, e);
    return true;
  }
  if (n == 'p' || n == 'P') {
    if (const UnicodePropertyEscape* e = parse_unicode_property_escape(p, start)) {
      out.escape = content(ClassContentKind::UnicodePropertyEscape, e);
      return true;
    }
    // No node and no error means the text is not a property escape here, so it goes on to be tried
    // as a character escape.
    if (failed(p)) return false;
  }
  // Outside unicode mode a class also takes \c with a digit or "_" as a control character.
  if (n == 'c' && !p.unicode && (is_decimal_digit(peek(p, 1)) || peek(p, 1) == '_')) {
    // The value is read before the lambda moves the position. Keeping the low five bits turns \c1
    // (0x31) into 0x11 and \c_ (0x5F) into 0x1F.
    return character(2, CharacterKind::ControlLetter, peek(p, 1) & 0x1F);
  }
  if (parse_character_escape(p, start, out.character)) {
    out.is_character = true;
    return true;
  }
  if (failed(p)) return false;
  if (n == 'c' && !p.unicode) {
    // "\" itself; the "c" is the next atom.
    out.is_character = true;
    // The span covers the backslash alone, so `[\c!]` yields three contents: "\", "c" and "!".
    out.character = Character{units_span(p, start, start + 1), CharacterKind::Symbol, '\\'};
    return true;
  }
  // With nothing after the backslash, the span stops at the current position instead of one unit
  // past the end.
  fail(p, PatternError::InvalidClassAtom, units_span(p, start, n == kNoUnit ? p.pos : p.pos + 1));
  return false;
}

// Starts at "[" and returns null only after recording an error. Each pass reads an atom, then
// decides from the next two units whether a "-" makes it the lower end of a range. Classes do not
// nest here, so there is no recursion and no depth to count.
const CharacterClass* parse_class_ranges(PatternParser& p) {
  uint32_t start = p.pos;
  ++p.pos;
  auto* cls = new_node<CharacterClass>(p);
  cls->negative = eat(p, '^');
  cls->strings = false;
  cls->kind = ClassKind::Union;
  cls->body = ArenaVec<ClassContent>(p.arena);
  for (;;) {
    if (at_end(p)) {
      fail(p, PatternError::Unterminated, span_from(p, start), "character class");
      return nullptr;
    }
    if (eat(p, ']')) break;
    uint32_t first_start = p.pos;
    ClassAtom first;
    if (!parse_class_atom(p, first)) return nullptr;
    uint32_t after = peek(p, 1);
    // A "-" right before "]" or the end makes no range. In `[a-]` the "a" is pushed alone and the
    // next pass reads the "-" as an ordinary atom.
    if (peek(p) != '-' || after == ']' || after == kNoUnit) {
      cls->body.push(first.is_character ? character_content(p, first.character) : first.escape);
      continue;
    }
    uint32_t dash = p.pos;
    ++p.pos;
    ClassAtom second;
    if (!parse_class_atom(p, second)) return nullptr;
    if (first.is_character && second.is_character) {
      // Equal ends are accepted: `[a-a]` is a range of one character.
      if (first.character.value > second.character.value) {
        // `[a--b]` reads as a range from "a" (0x61) down to "-" (0x2D), which resembles a set
        // subtraction, so it gets the error whose help names the `v` flag. The kind test leaves
        // out escaped dashes, which get the general error.
        bool dash_itself = second.character.kind == CharacterKind::Symbol && second.character.value == '-';
        if (dash_itself) fail(p, PatternError::CharacterClassRangeOutOfOrder, span_from(p, first_start));
        else fail(p, PatternError::CharacterRangeOutOfOrder, span_from(p, first_start), "class atom");
        return nullptr;
      }
      auto* range = new_node<CharacterClassRange>(p);
      range->span = span_from(p, first_start);
      range->min = first.character;
      range->max = second.character;
      cls->body.push(content(ClassContentKind::CharacterClassRange, range));
      continue;
    }
    if (p.unicode) {
      fail(p, PatternError::CharacterClassRangeInvalidAtom, span_from(p, first_start));
      return nullptr;
    }
    // Outside unicode mode a range with a class escape is the three contents.
    cls->body.push(first.is_character ? character_content(p, first.character) : first.escape);
    // The dash takes its span from the saved position, since the second atom is already consumed.
    // `[\w-a]` becomes \w, "-" and "a".
    cls->body.push(character_content(p, Character{units_span(p, dash, dash + 1), CharacterKind::Symbol, '-'}));
    cls->body.push(second.is_character ? character_content(p, second.character) : second.escape);
  }
  cls->span = span_from(p, start);
  return cls;
}

// ---------------------------------------------------------------- class sets

bool is_class_set_syntax_character(uint32_t c) {
  // These cannot stand unescaped as a class set character. "-" is among them, which keeps it free
  // for ranges and "--".
  switch (c) {
    case '(': case ')': case '[': case ']': case '{': case '}': case '/': case '-': case '\\': case '|':
      return true;
    default:
      return false;
  }
}

// The characters whose doubling is reserved inside a class set.
bool is_class_set_reserved_double(uint32_t c) {
  switch (c) {
    case '&': case '!': case '#': case '$': case '%': case '*': case '+': case ',': case '.': case ':':
    case ';': case '<': case '=': case '>': case '?': case '@': case '^': case '`': case '~':
      return true;
    default:
      return false;
  }
}

// The punctuators that may follow a backslash inside a class set.
bool is_class_set_reserved_punctuator(uint32_t c) {
  // Not the same set as the doubles above: "-" is added, while $ * + . ? ^ are absent and their
  // escapes are left to parse_character_escape.
  switch (c) {
    case '&': case '-': case '!': case '#': case '%': case ',': case ':': case ';': case '<': case '=':
    case '>': case '@': case '`': case '~':
      return true;
    default:
      return false;
  }
}

bool at_pair(const PatternParser& p, uint32_t c) { return peek(p) == c && peek(p, 1) == c; }

// A class set character; false when the text is none (with no error, the position unchanged)
// or on an error.
bool parse_class_set_character(PatternParser& p, Character& out) {
  uint32_t start = p.pos;
  uint32_t c = peek(p);
  if (c == kNoUnit) return false;
  if (c == '\\') {
    uint32_t n = peek(p, 1);
    if (n == 'b' || is_class_set_reserved_punctuator(n)) {
      p.pos += 2;
      out = Character{span_from(p, start), n == 'b' ? CharacterKind::SingleEscape : CharacterKind::Identifier,
                      n == 'b' ? 0x08u : n};
      return true;
    }
    ++p.pos;
    if (parse_character_escape(p, start, out)) return true;
    // Restored so that the error span can begin at the backslash, which fail_class_set_atom looks
    // for when it picks a length of two.
    p.pos = start;
    return false;
  }
  if (is_class_set_syntax_character(c)) return false;
  // Refusing a doubled punctuator leaves "&&" in place for the expression parser to see as an
  // operator. A single one is an ordinary character, like the "&" in `[a&b]`.
  if (is_class_set_reserved_double(c) && peek(p, 1) == c) return false;
  ++p.pos;
  out = Character{span_from(p, start), CharacterKind::Symbol, c};
  return true;
}

// The error for a unit that starts no class set operand.
void fail_class_set_atom(PatternParser& p) {
  // An error already recorded by a deeper call is kept instead of this general one.
  if (failed(p)) return;
  uint32_t length = peek(p) == '\\' ? 2 : 1;
  // Clamps the span to the pattern: a backslash as the last unit gives length 1, and the end
  // itself gives an empty span.
  if (p.pos + length > p.count) length = p.count - p.pos;
  fail(p, PatternError::InvalidClassAtom, units_span(p, p.pos, p.pos + length));
}

// What an operand hands back to the expression. `strings` feeds the flag of the enclosing class,
// and `is_range` keeps a range from being the left side of "--" or "&&".
struct Operand {
  ClassContent content{};
  bool strings = false;
  bool is_range = false;
};

// Declared early because the two levels are mutually recursive: a class reads operands, and an
// operand starting with "[" reads a class.
const CharacterClass* parse_class_set(PatternParser& p, bool nested);

// At "\q{".
const ClassStringDisjunction* parse_class_string_disjunction(PatternParser& p) {
  uint32_t start = p.pos;
  p.pos += 3;
  auto* node = new_node<ClassStringDisjunction>(p);
  node->strings = false;
  node->body = ArenaVec<ClassString>(p.arena);
  // One pass per alternative. `\q{}` still makes one pass and yields a single empty string.
  for (;;) {
    uint32_t string_start = p.pos;
    ClassString s{Span{}, false, ArenaVec<Character>(p.arena)};
    while (peek(p) != '|' && peek(p) != '}') {
      Character c;
      if (!parse_class_set_character(p, c)) {
        if (!failed(p)) fail(p, PatternError::Unterminated, span_from(p, start), "class string disjunction");
        return nullptr;
      }
      s.body.push(c);
    }
    s.span = span_from(p, string_start);
    // In `\q{a|bc}` the "a" has size 1 and leaves the flag false, while "bc" has size 2 and sets
    // it for the whole node. An empty string sets it too.
    s.strings = s.body.size() != 1;
    node->strings = node->strings || s.strings;
    node->body.push(s);
    if (eat(p, '}')) break;
    // The inner loop stops only at "|" or "}", so a failed eat leaves "|" as the one possibility.
    ++p.pos;  // "|"
  }
  node->span = span_from(p, start);
  return node;
}

// One operand; a range only when `allow_range`. False on an error.
bool parse_class_set_operand(PatternParser& p, bool allow_range, Operand& out) {
  uint32_t start = p.pos;
  uint32_t c = peek(p);
  bool is_character = false;
  Character first{};
  if (c == '[') {
    const CharacterClass* cls = parse_class_set(p, true);
    if (cls == nullptr) return false;
    out.content = content(ClassContentKind::CharacterClass, cls);
    out.strings = cls->strings;
  } else if (c == '\\' && peek(p, 1) == 'q' && peek(p, 2) == '{') {
    const ClassStringDisjunction* d = parse_class_string_disjunction(p);
    if (d == nullptr) return false;
    out.content = content(ClassContentKind::ClassStringDisjunction, d);
    out.strings = d->strings;
  } else if (c == '\\' && (peek(p, 1) == 'p' || peek(p, 1) == 'P')) {
    ++p.pos;
    const UnicodePropertyEscape* e = parse_unicode_property_escape(p, start);
    // Unlike parse_class_atom, this has no fallback to a character escape: no node means the whole
    // class fails.
    if (e == nullptr) return false;
    out.content = content(ClassContentKind::UnicodePropertyEscape, e);
    out.strings = e->strings;
  } else {
    const CharacterClassEscape* e = nullptr;
    if (c == '\\') {
      ++p.pos;
      e = parse_class_escape(p, start);
      // Rewound because parse_class_set_character expects to start at the backslash itself.
      if (e == nullptr) p.pos = start;
    }
    if (e != nullptr) {
      out.content = content(ClassContentKind::CharacterClassEscape, e);
    } else if (parse_class_set_character(p, first)) {
      is_character = true;
    } else {
      fail_class_set_atom(p);
      return false;
    }
  }
  // A "--" is left for the expression parser. When ranges are not allowed, a single "-" is left
  // too, and the caller reports it.
  if (!allow_range || peek(p) != '-' || peek(p, 1) == '-') {
    // The node is made only now, because a range stores its ends by value and would leave it
    // unused.
    if (is_character) out.content = character_content(p, first);
    return true;
  }
  // "-" after an operand: a range of two class set characters.
  ++p.pos;
  Character second;
  // In this mode a "-" after a class, escape or string operand is an error, so `[\d-z]` fails
  // without reading the "z".
  if (!is_character || !parse_class_set_character(p, second)) {
    if (failed(p)) return false;
    // Extends the span over the unit at the current position, if there is one.
    uint32_t end = p.pos < p.count ? p.pos + 1 : p.pos;
    fail(p, PatternError::CharacterClassRangeInvalidAtom, units_span(p, start, end));
    return false;
  }
  if (first.value > second.value) {
    fail(p, PatternError::CharacterRangeOutOfOrder, span_from(p, start), "class set");
    return false;
  }
  auto* range = new_node<CharacterClassRange>(p);
  range->span = span_from(p, start);
  range->min = first;
  range->max = second;
  out.content = content(ClassContentKind::CharacterClassRange, range);
  out.is_range = true;
  return true;
}

// The contents of `cls` up to its "]". The first operand decides the form: "--" after it makes
// a subtraction, "&&" an intersection, anything else a union.
void parse_class_set_expression(PatternParser& p, CharacterClass& cls) {
  cls.kind = ClassKind::Union;
  cls.strings = false;
  if (peek(p) == ']') return;  // an empty class
  // An operator needs a left operand, so `[&&a]` stops here, and so does `[^&&a]`, whose "^" is
  // already consumed.
  if (at_pair(p, '&') || at_pair(p, '-')) {
    fail(p, PatternError::EmptyClassSetExpression, units_span(p, p.pos, p.pos + 2));
    return;
  }
  Operand first;
  if (!parse_class_set_operand(p, true, first)) return;
  cls.body.push(first.content);
  cls.strings = first.strings;
  // A range cannot be the left operand. `[a-z--b]` goes on as a union and fails at the first "-",
  // while `[[a-z]--b]` is a subtraction.
  bool subtraction = !first.is_range && at_pair(p, '-');
  bool intersection = !first.is_range && at_pair(p, '&');
  if (!subtraction && !intersection) {
    // A union does not switch form later: in `[ab--c]` the "--" is read as an operand and
    // rejected.
    while (!at_end(p) && peek(p) != ']') {
      Operand next;
      if (!parse_class_set_operand(p, true, next)) return;
      cls.body.push(next.content);
      cls.strings = cls.strings || next.strings;
    }
    return;
  }
  uint32_t op = subtraction ? '-' : '&';
  cls.kind = subtraction ? ClassKind::Subtraction : ClassKind::Intersection;
  while (at_pair(p, op)) {
    p.pos += 2;
    // Checked before the general test below so that `[a&&&b]` gets the error made for a third "&".
    if (intersection && peek(p) == '&') {
      fail(p, PatternError::UnexpectedAmpersand, units_span(p, p.pos, p.pos + 1));
      return;
    }
    // Catches a missing right operand, as in `[a&&]`, and two operators in a row, as in
    // `[a&&--b]`.
    if (at_end(p) || peek(p) == ']' || at_pair(p, '-') || at_pair(p, '&')) {
      fail(p, PatternError::EmptyClassSetExpression, units_span(p, p.pos - 2, p.pos));
      return;
    }
    Operand next;
    // Ranges are off here: `[a--b-c]` takes "b" and leaves "-c" for the check after the loop.
    if (!parse_class_set_operand(p, false, next)) return;
    cls.body.push(next.content);
    // An intersection may contain strings only when every operand may; a subtraction when its
    // first operand may.
    if (intersection) cls.strings = cls.strings && next.strings;
  }
  // Also reached when operators are mixed, as in `[a--b&&c]`. The end of the pattern is left to
  // parse_class_set, which reports it as unterminated.
  if (!at_end(p) && peek(p) != ']') {
    fail(p, PatternError::UnexpectedCharacter, units_span(p, p.pos, p.pos + 1),
         subtraction ? "class subtraction" : "class intersection");
  }
}

// At "[" in unicode-sets mode.
const CharacterClass* parse_class_set(PatternParser& p, bool nested) {
  // Nested classes recurse through here. The switch comes before any state changes, so the
  // repeated call starts from the same position and depth.
  if (stack_low(p.stack)) [[unlikely]] return on_fresh_stack(p.stack, [&] { return parse_class_set(p, nested); });
  uint32_t start = p.pos;
  if (!enter_nesting(p, start)) return nullptr;
  ++p.pos;
  auto* cls = new_node<CharacterClass>(p);
  cls->negative = eat(p, '^');
  cls->body = ArenaVec<ClassContent>(p.arena);
  parse_class_set_expression(p, *cls);
  // Done before the failure check so that the nesting count is given back on both paths.
  --p.depth;
  if (failed(p)) return nullptr;
  // Without an error the expression stops only at "]" or the end, so a missing "]" means the
  // pattern ran out.
  if (!eat(p, ']')) {
    fail(p, PatternError::Unterminated, span_from(p, start), nested ? "nested class" : "character class");
    return nullptr;
  }
  cls->span = span_from(p, start);
  // Tested only once all operands have settled `strings`. `[^\q{ab}]` fails here, so a negated
  // class that is returned cannot contain strings.
  if (cls->negative && cls->strings) {
    fail(p, nested ? PatternError::InvalidClassOperands : PatternError::InvalidClassWithStrings, cls->span);
    return nullptr;
  }
  return cls;
}

}  // namespace

// Called at "[". Passing false for `nested` affects only which errors the outermost class reports.
const CharacterClass* parse_character_class(PatternParser& p) {
  return p.unicode_sets ? parse_class_set(p, false) : parse_class_ranges(p);
}

}  // namespace zeq::regular_expression
