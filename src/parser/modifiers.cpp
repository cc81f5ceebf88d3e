#include "parser/modifiers.h"

#include "parser/errors/parse_error.h"

namespace zeq {

namespace {

using MK = ModifierKind;

constexpr ModifierSet kAccessibility = ModifierSet::of({MK::Private, MK::Protected, MK::Public});

constexpr ModifierSet kConflicts[kModifierKindCount] = {
    /* declare */ ModifierSet::of({MK::Declare, MK::Override}),
    /* private */
    ModifierSet::of({MK::Private, MK::Protected, MK::Public, MK::Static, MK::Readonly, MK::Abstract, MK::Override,
                     MK::Async, MK::Accessor}),
    /* protected */
    ModifierSet::of({MK::Private, MK::Protected, MK::Public, MK::Static, MK::Readonly, MK::Abstract, MK::Override,
                     MK::Async, MK::Accessor}),
    /* public */
    ModifierSet::of({MK::Private, MK::Protected, MK::Public, MK::Static, MK::Readonly, MK::Abstract, MK::Override,
                     MK::Async, MK::Accessor}),
    /* static */ ModifierSet::of({MK::Static, MK::Readonly, MK::Abstract, MK::Override, MK::Async, MK::Accessor}),
    /* readonly */ ModifierSet::of({MK::Readonly}),
    /* abstract */ ModifierSet::of({MK::Private, MK::Static, MK::Abstract, MK::Override, MK::Async, MK::Accessor}),
    /* override */ ModifierSet::of({MK::Declare, MK::Readonly, MK::Override, MK::Async, MK::Accessor}),
    /* async */ ModifierSet::of({MK::Abstract, MK::Async}),
    /* const */ ModifierSet::of({MK::Const}),
    /* in */ ModifierSet::of({MK::In}),
    /* out */ ModifierSet::of({MK::Out}),
    /* default */ ModifierSet::of({MK::Default}),
    /* accessor */ ModifierSet::of({MK::Accessor}),
    /* export */ ModifierSet::of({MK::Declare, MK::Abstract, MK::Async, MK::Export}),
};

constexpr bool is_pair(MK n, MK c, MK a, MK b) { return (n == a && c == b) || (n == b && c == a); }

ParseErrorRecord modifier_record(ParseErrorKind kind, MK modifier, Span span) {
  ParseErrorRecord r = parse_error(kind, span, modifier_kind_text(modifier));
  r.modifier = uint8_t(modifier);
  return r;
}

}  // namespace

ParseErrorRecord modifier_error(ParseErrorKind kind, ModifierKind modifier, uint32_t start) {
  return modifier_record(kind, modifier, Span{start, start + uint32_t(modifier_kind_text(modifier).size())});
}

template <typename Out>
void append_set_text(ModifierSet set, Out& out) {
  bool first = true;
  for (uint32_t k = 0; k < kModifierKindCount; ++k) {
    if (!set.contains(MK(k))) continue;
    if (!first) out.append(", ");
    out.append(kModifierTexts[k]);
    first = false;
  }
}

void append_modifier_set_text(ModifierSet set, StringBuilder& out) {
  struct Sink {
    StringBuilder& b;
    void append(std::string_view t) { b.append_text(t); }
  } sink{out};
  append_set_text(set, sink);
}

void append_modifier_set_text(ModifierSet set, std::string& out) { append_set_text(set, out); }

ModifierKind modifier_kind_from_token(uint8_t token_kind) {
  switch (token_kind) {
    case 10: return MK::Const;
    case 13: return MK::Default;
    case 18: return MK::Export;
    case 25: return MK::In;
    case 39: return MK::Async;
    case 46: return MK::Accessor;
    case 49: return MK::Abstract;
    case 56: return MK::Declare;
    case 64: return MK::Out;
    case 65: return MK::Readonly;
    case 79: return MK::Override;
    case 84: return MK::Private;
    case 85: return MK::Protected;
    case 86: return MK::Public;
    case 87: return MK::Static;
    default: return MK::None;
  }
}

ModifierSet modifier_conflicts(ModifierKind kind) {
  ZEQ_ASSERT(uint8_t(kind) < kModifierKindCount, "not a modifier kind");
  return kConflicts[uint8_t(kind)];
}

void add_modifier(ModifierList& list, ModifierKind kind, uint32_t start, ParseErrorList& errors) {
  ZEQ_ASSERT(uint8_t(kind) < kModifierKindCount, "not a modifier kind");
  const Span span{start, start + uint32_t(modifier_kind_text(kind).size())};
  const ModifierSet present = list.present;
  const ModifierSet clash = present.intersect(kConflicts[uint8_t(kind)]);
  if (!clash.empty()) {
    if (kAccessibility.contains(kind) && !present.intersect(kAccessibility).empty()) {
      errors.push(modifier_record(ParseErrorKind::AccessibilityAlreadySeen, kind, span));
    } else if (present.contains(kind)) {
      errors.push(modifier_record(ParseErrorKind::ModifierAlreadySeen, kind, span));
    } else {
      const MK c = MK(__builtin_ctz(clash.bits));
      if (kind == MK::Declare && c == MK::Override) {
        ParseErrorRecord r = modifier_record(ParseErrorKind::ModifierInAmbient, kind, span);
        r.texts[0] = modifier_kind_text(MK::Override);
        errors.push(r);
      } else {
        MK first = kind;
        MK second = c;
        ParseErrorKind error = ParseErrorKind::ModifierOrder;
        if (is_pair(kind, c, MK::Private, MK::Abstract)) {
          first = MK::Private, second = MK::Abstract, error = ParseErrorKind::ModifierCombination;
        } else if (is_pair(kind, c, MK::Static, MK::Abstract)) {
          first = MK::Static, second = MK::Abstract, error = ParseErrorKind::ModifierCombination;
        } else if (is_pair(kind, c, MK::Async, MK::Abstract)) {
          first = MK::Async, second = MK::Abstract, error = ParseErrorKind::ModifierCombination;
        } else if (kind == MK::Override && c == MK::Declare) {
          first = MK::Override, second = MK::Declare, error = ParseErrorKind::ModifierCombination;
        }
        ParseErrorRecord r = modifier_record(error, kind, span);
        r.texts[0] = modifier_kind_text(first);
        r.texts[1] = modifier_kind_text(second);
        errors.push(r);
      }
    }
  }
  list.starts[uint8_t(kind)] = start;
  list.present = list.present.with(kind);
}

}  // namespace zeq
