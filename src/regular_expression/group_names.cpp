// Capturing groups before the parse: their count (which decides what a decimal escape is), their
// names (which decide what \k is) and the refusal of a name that two groups of one match could
// both take.
#include <algorithm>

#include "allocator/arena_str.h"
#include "parser/lexer/unicode_classes.h"
#include "regular_expression/pattern_parser.h"

namespace zeq::regular_expression {

namespace {

// At "\" inside a group name: "\u" with four hex digits (two escapes of a surrogate pair join)
// or with a braced code point. `next` is past what was read, also on failure.
bool read_name_escape(const PatternParser& p, uint32_t i, uint32_t& cp, uint32_t& next) {
  next = i + 1;
  if (unit_at(p, i + 1) != 'u') return false;
  uint32_t j = i + 2;
  if (unit_at(p, j) == '{') {
    ++j;
    uint64_t value = 0;
    bool any = false;
    for (int h; (h = hex_value(unit_at(p, j))) >= 0; ++j) {
      any = true;
      if (value <= 0x10FFFF) value = value * 16 + uint64_t(h);
    }
    if (!any || unit_at(p, j) != '}' || value > 0x10FFFF) {
      next = j;
      return false;
    }
    next = j + 1;
    cp = uint32_t(value);
    return true;
  }
  int v = hex4_at(p, j);
  if (v < 0) {
    next = j;
    return false;
  }
  j += 4;
  cp = uint32_t(v);
  if (is_high_surrogate(cp) && unit_at(p, j) == '\\' && unit_at(p, j + 1) == 'u') {
    int low = hex4_at(p, j + 2);
    if (low >= 0 && is_low_surrogate(uint32_t(low))) {
      cp = join_surrogates(cp, uint32_t(low));
      j += 6;
    }
  }
  next = j;
  return true;
}

enum class NameChar : uint8_t { Plain, Escape, Pair };

// One character of a name at unit `i`: its code point, how it was written and the unit after it.
bool read_name_char(const PatternParser& p, uint32_t i, uint32_t& cp, uint32_t& next, NameChar& how) {
  uint32_t c = unit_at(p, i);
  if (c == '\\') {
    how = NameChar::Escape;
    return read_name_escape(p, i, cp, next);
  }
  if (!p.unicode && is_high_surrogate(c) && is_low_surrogate(unit_at(p, i + 1))) {
    how = NameChar::Pair;
    cp = join_surrogates(c, unit_at(p, i + 1));
    next = i + 2;
    return true;
  }
  how = NameChar::Plain;
  cp = c;
  next = i + 1;
  return true;
}

// The last group of each name: where its "(" is and the name's span.
struct NameOccurrence {
  uint32_t open;
  Span span;
};

// An open group (or the whole pattern, first): where it opened and where its current alternative
// began, as unit indices (-1 for the pattern).
struct OpenGroup {
  int64_t open;
  int64_t alternative;
};

// Two groups of one name exclude each other exactly when some disjunction holds them in two
// different alternatives. For the earlier one (its "(" at `open`) and one opening now, that
// disjunction can only be one of the groups open now: the innermost open group that was already
// open at `open`, which excludes the two when the earlier one lay in one of its earlier
// alternatives. (Checking the last group of the name suffices: if that one is excluded, so is
// every earlier one, since they exclude each other pairwise.)
bool exclusive_with_open(const std::vector<OpenGroup>& open_groups, uint32_t open) {
  auto it = std::upper_bound(open_groups.begin(), open_groups.end(), int64_t(open),
                             [](int64_t t, const OpenGroup& g) { return t <= g.open; });
  const OpenGroup& g = *(it - 1);  // the pattern itself opens at -1, before everything
  return int64_t(open) < g.alternative;
}

}  // namespace

GroupNameScan scan_group_name(const PatternParser& p, uint32_t after_angle) {
  GroupNameScan s{GroupNameScan::Ok, after_angle, after_angle, after_angle, false};
  uint32_t i = after_angle;
  for (bool first = true;; first = false) {
    uint32_t c = unit_at(p, i);
    if (c == kNoUnit) {
      s.status = GroupNameScan::Unterminated;
      s.name_end = s.stop = i;
      return s;
    }
    if (c == '>' && !first) {
      s.name_end = i;
      s.stop = i + 1;
      return s;
    }
    uint32_t cp = 0, next = i + 1;
    NameChar how;
    bool read = read_name_char(p, i, cp, next, how);
    if (how == NameChar::Escape) s.escaped = true;
    bool allowed = read && (first ? lex::cp_id_start(cp) : lex::cp_id_continue(cp));
    if (!allowed) {
      s.name_end = i;
      s.stop = next;
      if (how == NameChar::Escape) s.status = GroupNameScan::BadEscape;
      else if (how == NameChar::Pair) s.status = GroupNameScan::BadSurrogatePair;
      else if (first) s.status = GroupNameScan::Empty;
      else {
        s.status = GroupNameScan::Unterminated;
        s.stop = i;
      }
      return s;
    }
    i = next;
  }
}

std::string_view group_name_text(PatternParser& p, const GroupNameScan& scan) {
  uint32_t start = unit_offset(p, scan.name_start);
  uint32_t end = p.units[scan.name_end - 1].end;
  if (!scan.escaped) return p.text.substr(start, end - start);
  StringBuilder b = StringBuilder::with_capacity(p.arena, end - start);
  for (uint32_t i = scan.name_start; i < scan.name_end;) {
    uint32_t cp = 0, next = i + 1;
    NameChar how;
    read_name_char(p, i, cp, next, how);
    b.append_char(cp);
    i = next;
  }
  return b.finish().view();
}

void scan_capturing_groups(PatternParser& p) {
  std::vector<OpenGroup> open_groups{{-1, -1}};
  std::vector<NameOccurrence> last;  // by name index
  uint32_t count = 0;
  for (uint32_t i = 0; i < p.count;) {
    uint32_t c = p.units[i].value;
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == '[') {
      // A class holds no groups; with the v flag classes nest.
      uint32_t depth = 1;
      for (++i; i < p.count && depth > 0; ++i) {
        uint32_t d = p.units[i].value;
        if (d == '\\') ++i;
        else if (d == ']') --depth;
        else if (d == '[' && p.unicode_sets) ++depth;
      }
      continue;
    }
    if (c == '|') {
      open_groups.back().alternative = i;
    } else if (c == ')') {
      if (open_groups.size() > 1) open_groups.pop_back();
    } else if (c == '(') {
      bool capturing = unit_at(p, i + 1) != '?';
      if (!capturing && unit_at(p, i + 2) == '<') {
        uint32_t after = unit_at(p, i + 3);
        capturing = after != '=' && after != '!';
        GroupNameScan s = scan_group_name(p, i + 3);
        if (capturing && s.status == GroupNameScan::Ok) {
          std::string_view name = group_name_text(p, s);
          Span span = units_span(p, s.name_start, s.name_end);
          auto [it, fresh] = p.group_name_index.emplace(name, uint32_t(p.group_names.size()));
          if (fresh) {
            p.group_names.push_back(name);
            last.push_back({i, span});
          } else {
            NameOccurrence& earlier = last[it->second];
            if (!exclusive_with_open(open_groups, earlier.open)) {
              fail(p, duplicated_capturing_group_names(earlier.span, span));
              return;
            }
            earlier = {i, span};
          }
        }
      }
      if (capturing && ++count == UINT32_MAX) {
        fail(p, PatternError::TooManyCapturingGroups, units_span(p, 0, 0));
        return;
      }
      open_groups.push_back({int64_t(i), int64_t(i)});
    }
    ++i;
  }
  p.group_count = count;
}

}  // namespace zeq::regular_expression
