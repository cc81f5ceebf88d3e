#include "unicode/grapheme.h"

#include "unicode/properties.h"
#include "unicode/utf8.h"

namespace zeq {

namespace {

using G = GraphemeBreak;

bool is_control_like(G g) { return g == G::CR || g == G::LF || g == G::Control; }

}  // namespace

size_t next_grapheme_boundary(std::string_view text, size_t pos) {
  const size_t n = text.size();
  if (pos >= n) return n;
  const auto first = static_cast<unsigned char>(text[pos]);
  // ASCII fast path: a printable ASCII character followed by ASCII is a cluster by itself
  // (only CR LF and following extenders join ASCII characters).
  if (first < 0x80 && first != '\r' && (pos + 1 == n || static_cast<unsigned char>(text[pos + 1]) < 0x80)) {
    return pos + 1;
  }

  Utf8Unit u = decode_utf8(text, pos);
  if (!u.valid) return pos + 1;
  GraphemeProps prev = grapheme_props(u.cp);
  size_t end = pos + u.len;

  // Rule state carried along the cluster.
  // Emoji: 1 after ExtPict Extend*, 2 after ExtPict Extend* ZWJ.
  int emoji = prev.extended_pictographic ? 1 : 0;
  // Indic conjuncts: 1 after Consonant [Extend Linker]*, 2 once a Linker was seen in that run.
  int conjunct = prev.incb == IndicConjunct::Consonant ? 1 : 0;
  // Regional indicators in a row ending at the previous character.
  int ri_count = prev.gcb == G::RegionalIndicator ? 1 : 0;

  while (end < n) {
    const Utf8Unit v = decode_utf8(text, end);
    if (!v.valid) break;
    const GraphemeProps cur = grapheme_props(v.cp);
    const G a = prev.gcb;
    const G b = cur.gcb;

    bool join;
    if (a == G::CR && b == G::LF) {
      join = true;  // GB3
    } else if (is_control_like(a) || is_control_like(b)) {
      join = false;  // GB4, GB5
    } else if (a == G::L && (b == G::L || b == G::V || b == G::LV || b == G::LVT)) {
      join = true;  // GB6
    } else if ((a == G::LV || a == G::V) && (b == G::V || b == G::T)) {
      join = true;  // GB7
    } else if ((a == G::LVT || a == G::T) && b == G::T) {
      join = true;  // GB8
    } else if (b == G::Extend || b == G::ZWJ || b == G::SpacingMark || a == G::Prepend) {
      join = true;  // GB9, GB9a, GB9b
    } else if (conjunct == 2 && cur.incb == IndicConjunct::Consonant) {
      join = true;  // GB9c
    } else if (a == G::ZWJ && emoji == 2 && cur.extended_pictographic) {
      join = true;  // GB11
    } else if (a == G::RegionalIndicator && b == G::RegionalIndicator) {
      join = (ri_count & 1) != 0;  // GB12, GB13
    } else {
      join = false;  // GB999
    }
    if (!join) break;

    // Advance the rule state past `cur`.
    if (cur.extended_pictographic) {
      emoji = 1;
    } else if (b == G::Extend && emoji == 1) {
      emoji = 1;
    } else if (b == G::ZWJ && emoji == 1) {
      emoji = 2;
    } else {
      emoji = 0;
    }
    if (cur.incb == IndicConjunct::Consonant) {
      conjunct = 1;
    } else if (cur.incb == IndicConjunct::Linker && conjunct != 0) {
      conjunct = 2;
    } else if (cur.incb != IndicConjunct::Extend) {
      conjunct = 0;
    }
    ri_count = b == G::RegionalIndicator ? ri_count + 1 : 0;
    prev = cur;
    end += v.len;
  }
  return end;
}

}  // namespace zeq
