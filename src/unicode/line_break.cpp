#include "unicode/line_break.h"

#include <cstdint>

#include "unicode/properties.h"
#include "unicode/utf8.h"

namespace zeq {

namespace {

using C = LineBreakClass;

// A character after the combining-mark rule: a base with the marks and joiners it absorbed.
struct Unit {
  uint32_t offset;
  C cls;
  bool east_asian;
  bool pictographic_unassigned;
  bool dotted_circle;  // U+25CC, which the aksara rules treat like a base
  bool zwj_tail;       // ends in ZWJ: never a break after it
};

bool is_hard(C c) { return c == C::BK || c == C::CR || c == C::LF || c == C::NL; }
bool is_quote(C c) { return c == C::QU || c == C::QU_Pi || c == C::QU_Pf; }
bool is_alpha(C c) { return c == C::AL || c == C::HL; }
bool is_hyphen(C c) { return c == C::HY || c == C::HH; }
bool is_jamo(C c) {
  return c == C::JL || c == C::JV || c == C::JT || c == C::H2 || c == C::H3;
}
bool is_aksara(const Unit& u) { return u.cls == C::AK || u.cls == C::AS || u.dotted_circle; }

enum class Decision { Break, NoBreak, Mandatory };

}  // namespace

void find_line_breaks(std::string_view text, std::vector<LineBreakOpportunity>& out) {
  const size_t n = text.size();
  if (n == 0) return;

  // Characters with the combining-mark rule applied: X (CM | ZWJ)* is X, except after hard
  // breaks, spaces and ZW; a mark left over is alphabetic.
  std::vector<Unit> units;
  units.reserve(n);
  for (size_t i = 0; i < n;) {
    const Utf8Unit d = decode_utf8(text, i);
    LineBreakProps p{C::AL, false, false};
    if (d.valid) p = line_break_props(d.cp);
    const bool mark = p.cls == C::CM || p.cls == C::ZWJ;
    if (mark && !units.empty()) {
      Unit& base = units.back();
      if (!is_hard(base.cls) && base.cls != C::SP && base.cls != C::ZW) {
        base.zwj_tail = p.cls == C::ZWJ;
        i += d.len;
        continue;
      }
    }
    Unit u{uint32_t(i), mark ? C::AL : p.cls, p.east_asian, p.pictographic_unassigned,
           d.valid && d.cp == 0x25CC, p.cls == C::ZWJ};
    units.push_back(u);
    i += d.len;
  }

  const size_t count = units.size();
  size_t last_non_space = 0;  // the last unit before the boundary that is not SP
  size_t ri_run = 0;          // regional indicators in a row ending before the boundary
  // The previous unit ends a run NU (SY | IS)*; before that, whether unit j-2 did.
  bool number_run = false;
  bool number_run_before = false;

  auto cls_at = [&](size_t k) { return units[k].cls; };

  for (size_t j = 1; j < count; ++j) {
    const Unit& a = units[j - 1];
    const Unit& b = units[j];
    const C ac = a.cls;
    const C bc = b.cls;
    if (ac != C::SP) last_non_space = j - 1;
    ri_run = ac == C::RI ? ri_run + 1 : 0;
    number_run_before = number_run;
    number_run = ac == C::NU || ((ac == C::SY || ac == C::IS) && number_run);
    const C before_spaces = cls_at(last_non_space);
    const bool has_next = j + 1 < count;
    const C next = has_next ? cls_at(j + 1) : C::BK;  // only read when has_next

    Decision d;
    if (ac == C::BK) {
      d = Decision::Mandatory;  // LB4
    } else if (ac == C::CR && bc == C::LF) {
      d = Decision::NoBreak;  // LB5
    } else if (ac == C::CR || ac == C::LF || ac == C::NL) {
      d = Decision::Mandatory;  // LB5
    } else if (is_hard(bc) || bc == C::SP || bc == C::ZW) {
      d = Decision::NoBreak;  // LB6, LB7
    } else if (before_spaces == C::ZW) {
      d = Decision::Break;  // LB8: ZW SP* ÷
    } else if (a.zwj_tail) {
      d = Decision::NoBreak;  // LB8a
    } else if (ac == C::WJ || bc == C::WJ) {
      d = Decision::NoBreak;  // LB11
    } else if (ac == C::GL) {
      d = Decision::NoBreak;  // LB12
    } else if (bc == C::GL && ac != C::SP && ac != C::BA && !is_hyphen(ac)) {
      d = Decision::NoBreak;  // LB12a
    } else if (bc == C::CL || bc == C::CP || bc == C::EX || bc == C::SY) {
      d = Decision::NoBreak;  // LB13
    } else if (before_spaces == C::OP) {
      d = Decision::NoBreak;  // LB14: OP SP* ×
    } else if (before_spaces == C::QU_Pi &&
               (last_non_space == 0 || [&] {
                 const C q = cls_at(last_non_space - 1);
                 return is_hard(q) || q == C::OP || is_quote(q) || q == C::GL || q == C::SP ||
                        q == C::ZW;
               }())) {
      d = Decision::NoBreak;  // LB15a: opening quotation mark at a start, SP* ×
    } else if (bc == C::QU_Pf &&
               (!has_next || next == C::SP || next == C::GL || next == C::WJ || next == C::CL ||
                is_quote(next) || next == C::CP || next == C::EX || next == C::IS ||
                next == C::SY || is_hard(next) || next == C::ZW)) {
      d = Decision::NoBreak;  // LB15b: × closing quotation mark at an end
    } else if (ac == C::SP && bc == C::IS && has_next && next == C::NU) {
      d = Decision::Break;  // LB15c
    } else if (bc == C::IS) {
      d = Decision::NoBreak;  // LB15d
    } else if ((before_spaces == C::CL || before_spaces == C::CP) && bc == C::NS) {
      d = Decision::NoBreak;  // LB16
    } else if (before_spaces == C::B2 && bc == C::B2) {
      d = Decision::NoBreak;  // LB17
    } else if (ac == C::SP) {
      d = Decision::Break;  // LB18
    } else if (bc == C::QU || bc == C::QU_Pf || ac == C::QU || ac == C::QU_Pi) {
      d = Decision::NoBreak;  // LB19: × [QU - Pi], [QU - Pf] ×
    } else if ((is_quote(bc) && (!a.east_asian || !has_next || !units[j + 1].east_asian)) ||
               (is_quote(ac) && (!b.east_asian || j < 2 || !units[j - 2].east_asian))) {
      d = Decision::NoBreak;  // LB19a: quotation marks next to non-East-Asian text
    } else if (ac == C::CB || bc == C::CB) {
      d = Decision::Break;  // LB20
    } else if (is_hyphen(ac) && is_alpha(bc) &&
               (j < 2 || [&] {
                 const C q = cls_at(j - 2);
                 return is_hard(q) || q == C::SP || q == C::ZW || q == C::CB || q == C::GL;
               }())) {
      d = Decision::NoBreak;  // LB20a: a word-initial hyphen
    } else if (bc == C::BA || bc == C::HH || bc == C::HY || bc == C::NS || ac == C::BB) {
      d = Decision::NoBreak;  // LB21
    } else if (is_hyphen(ac) && j >= 2 && cls_at(j - 2) == C::HL && bc != C::HL) {
      d = Decision::NoBreak;  // LB21a
    } else if (ac == C::SY && bc == C::HL) {
      d = Decision::NoBreak;  // LB21b
    } else if (bc == C::IN) {
      d = Decision::NoBreak;  // LB22
    } else if ((is_alpha(ac) && bc == C::NU) || (ac == C::NU && is_alpha(bc))) {
      d = Decision::NoBreak;  // LB23
    } else if ((ac == C::PR && (bc == C::ID || bc == C::EB || bc == C::EM)) ||
               ((ac == C::ID || ac == C::EB || ac == C::EM) && bc == C::PO)) {
      d = Decision::NoBreak;  // LB23a
    } else if (((ac == C::PR || ac == C::PO) && is_alpha(bc)) ||
               (is_alpha(ac) && (bc == C::PR || bc == C::PO))) {
      d = Decision::NoBreak;  // LB24
    } else if (((bc == C::PO || bc == C::PR) &&
                (number_run || ((ac == C::CL || ac == C::CP) && number_run_before))) ||
               ((ac == C::PO || ac == C::PR) &&
                (bc == C::NU ||
                 (bc == C::OP && has_next &&
                  (next == C::NU ||
                   (next == C::IS && j + 2 < count && cls_at(j + 2) == C::NU))))) ||
               ((ac == C::HY || ac == C::IS) && bc == C::NU) ||
               (bc == C::NU && number_run)) {
      d = Decision::NoBreak;  // LB25: numbers
    } else if ((ac == C::JL && (bc == C::JL || bc == C::JV || bc == C::H2 || bc == C::H3)) ||
               ((ac == C::JV || ac == C::H2) && (bc == C::JV || bc == C::JT)) ||
               ((ac == C::JT || ac == C::H3) && bc == C::JT)) {
      d = Decision::NoBreak;  // LB26
    } else if ((is_jamo(ac) && bc == C::PO) || (ac == C::PR && is_jamo(bc))) {
      d = Decision::NoBreak;  // LB27
    } else if (is_alpha(ac) && is_alpha(bc)) {
      d = Decision::NoBreak;  // LB28
    } else if ((ac == C::AP && is_aksara(b)) ||
               (is_aksara(a) && (bc == C::VF || bc == C::VI)) ||
               (ac == C::VI && j >= 2 && is_aksara(units[j - 2]) &&
                (bc == C::AK || b.dotted_circle)) ||
               (is_aksara(a) && is_aksara(b) && has_next && next == C::VF)) {
      d = Decision::NoBreak;  // LB28a: aksaras
    } else if (ac == C::IS && is_alpha(bc)) {
      d = Decision::NoBreak;  // LB29
    } else if (((is_alpha(ac) || ac == C::NU) && bc == C::OP && !b.east_asian) ||
               (ac == C::CP && !a.east_asian && (is_alpha(bc) || bc == C::NU))) {
      d = Decision::NoBreak;  // LB30
    } else if (ac == C::RI && bc == C::RI && (ri_run & 1) != 0) {
      d = Decision::NoBreak;  // LB30a
    } else if (bc == C::EM && (ac == C::EB || a.pictographic_unassigned)) {
      d = Decision::NoBreak;  // LB30b
    } else {
      d = Decision::Break;  // LB31
    }
    if (d != Decision::NoBreak) out.push_back({b.offset, d == Decision::Mandatory});
  }
  out.push_back({n, true});  // LB3
}

}  // namespace zeq
