/*
 * Decides which keywords are read as modifiers, records them with their source offsets, and
 * reports those that clash or that a construct does not allow. The reading predicates keep no
 * state: they judge a keyword by its token kind, the next token and the line break between them.
 * add_modifier then fills a ModifierList and checks each new keyword against those already in it,
 * so the outcome depends on reading order. The site checks run on the filled list, subtract the
 * allowed set and push one error per leftover kind, sorted by offset. The conflict table and the
 * site rules are constant data that these steps look up.
 */
#include "parser/modifiers.h"

#include "parser/errors/parse_error.h"
#include "parser/lexer/token.h"

namespace zeq {

namespace {

using MK = ModifierKind;

// At most one of these may be present. add_modifier tests this group as a whole, and private-named
// class elements disallow exactly this set.
constexpr ModifierSet kAccessibility = ModifierSet::of({MK::Private, MK::Protected, MK::Public});

// Row n belongs to ModifierKind n, so rows must stay in enum order. Every row contains its own
// kind, which makes a repeated keyword clash. An entry found in only one of two rows encodes
// order: the static row lists readonly but not the reverse, so `readonly static` clashes while
// `static readonly` passes. Pairs listed in both rows, such as private and abstract, clash
// whichever comes first.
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

// Ignores order, because either keyword of a forbidden pair may be the one read last.
constexpr bool is_pair(MK n, MK c, MK a, MK b) { return (n == a && c == b) || (n == b && c == a); }

// Stores the modifier both as text and as its numeric kind. Callers that need other names
// overwrite `texts` afterwards, while `modifier` and the span stay on the offending keyword.
ParseErrorRecord modifier_record(ParseErrorKind kind, MK modifier, Span span) {
  ParseErrorRecord r = parse_error(kind, span, modifier_kind_text(modifier));
  r.modifier = uint8_t(modifier);
  return r;
}

}  // namespace

// The span's end is derived from the keyword's length: `static` at offset 10 gives 10 to 16.
// ModifierKind::None has empty text and so yields an empty span.
ParseErrorRecord modifier_error(ParseErrorKind kind, ModifierKind modifier, uint32_t start) {
  return modifier_record(kind, modifier, Span{start, start + uint32_t(modifier_kind_text(modifier).size())});
}

// Works with any `Out` that has an `append` taking text. Walking the kinds by number makes the
// output independent of source order: a set of async and declare gives "declare, async", and an
// empty set appends nothing.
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
  // Gives StringBuilder the `append` name that append_set_text expects, holding a reference so the
  // text lands in the caller's builder.
  struct Sink {
    StringBuilder& b;
    void append(std::string_view t) { b.append_text(t); }
  } sink{out};
  append_set_text(set, sink);
}

void append_modifier_set_text(ModifierSet set, std::string& out) { append_set_text(set, out); }

ModifierSet modifier_conflicts(ModifierKind kind) {
  // ModifierKind::None is 255 and would index far past the 15 rows.
  ZEQ_ASSERT(uint8_t(kind) < kModifierKindCount, "not a modifier kind");
  return kConflicts[uint8_t(kind)];
}

// Reports at most one error per keyword, however many earlier modifiers it clashes with, and
// records the keyword even then, so later conflict and site checks still see it.
void add_modifier(ModifierList& list, ModifierKind kind, uint32_t start, ParseErrorList& errors) {
  ZEQ_ASSERT(uint8_t(kind) < kModifierKindCount, "not a modifier kind");
  const Span span{start, start + uint32_t(modifier_kind_text(kind).size())};
  const ModifierSet present = list.present;
  const ModifierSet clash = present.intersect(kConflicts[uint8_t(kind)]);
  if (!clash.empty()) {
    // Tested before the plain duplicate case, so `public public` is reported the same way as
    // `private public`.
    if (kAccessibility.contains(kind) && !present.intersect(kAccessibility).empty()) {
      errors.push(modifier_record(ParseErrorKind::AccessibilityAlreadySeen, kind, span));
    } else if (present.contains(kind)) {
      errors.push(modifier_record(ParseErrorKind::ModifierAlreadySeen, kind, span));
    } else {
      // The keyword's own bit was ruled out above, so this is a different kind. With several
      // clashes the lowest kind number wins: `public` after `static readonly` clashes with kinds 4
      // and 5 and is reported against static.
      const MK c = MK(__builtin_ctz(clash.bits));
      // `declare` after `override` has its own error kind, and its text names override although
      // the record's span and modifier remain those of `declare`. The reverse order is handled as
      // a combination below.
      if (kind == MK::Declare && c == MK::Override) {
        ParseErrorRecord r = modifier_record(ParseErrorKind::ModifierInAmbient, kind, span);
        r.texts[0] = modifier_kind_text(MK::Override);
        errors.push(r);
      } else {
        // By default the error is about order, and the texts name the new keyword first as the one
        // that belongs earlier: `readonly static` yields static, then readonly.
        MK first = kind;
        MK second = c;
        ParseErrorKind error = ParseErrorKind::ModifierOrder;
        // For pairs that cannot be combined at all, the texts have a fixed order, so `private
        // abstract` and `abstract private` both name private first. Only the span tells which
        // keyword came second.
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
  // A repeated kind overwrites its earlier offset, so span_of and the sorting of site errors use
  // the last occurrence.
  list.starts[uint8_t(kind)] = start;
  list.present = list.present.with(kind);
}

namespace {

// Token kinds the reading rules look at.
constexpr uint8_t kTokIdent = kind_value(TokenKind::Ident);
// The keyword test is a range check, so it relies on TokenKind keeping all keywords contiguous
// from Await to Null. A keyword numbered outside that range would not count as a possible name
// after a modifier.
constexpr uint8_t kTokFirstKeyword = kind_value(TokenKind::Await);
constexpr uint8_t kTokLastKeyword = kind_value(TokenKind::Null);
constexpr uint8_t kTokConst = kind_value(TokenKind::Const);
constexpr uint8_t kTokEnum = kind_value(TokenKind::Enum);
constexpr uint8_t kTokGet = kind_value(TokenKind::Get);
constexpr uint8_t kTokSet = kind_value(TokenKind::Set);
constexpr uint8_t kTokAccessor = kind_value(TokenKind::Accessor);
constexpr uint8_t kTokStatic = kind_value(TokenKind::Static);
constexpr uint8_t kTokDot3 = kind_value(TokenKind::Dot3);
constexpr uint8_t kTokLBrack = kind_value(TokenKind::LBrack);
constexpr uint8_t kTokLCurly = kind_value(TokenKind::LCurly);
constexpr uint8_t kTokStar = kind_value(TokenKind::Star);
// Literals are likewise a contiguous range, from Decimal to Str.
constexpr uint8_t kTokFirstLiteral = kind_value(TokenKind::Decimal);
constexpr uint8_t kTokStr = kind_value(TokenKind::Str);
constexpr uint8_t kTokPrivateIdentifier = kind_value(TokenKind::PrivateIdentifier);

constexpr bool is_keyword(uint8_t k) { return k >= kTokFirstKeyword && k <= kTokLastKeyword; }
constexpr bool is_literal(uint8_t k) { return k >= kTokFirstLiteral && k <= kTokStr; }

// An identifier, a keyword, a literal, a private name, `[`, `{`, `*` or `...`.
constexpr bool can_follow_modifier(uint8_t k) {
  return k == kTokIdent || is_keyword(k) || is_literal(k) || k == kTokPrivateIdentifier || k == kTokLBrack ||
         k == kTokLCurly || k == kTokStar || k == kTokDot3;
}

}  // namespace

// A line break matters only in the default case. `const` counts solely before `enum`, and
// `static`, `get` and `set` may be separated from what follows by a new line.
bool modifier_follows(uint8_t token_kind, uint8_t next, bool next_on_new_line) {
  switch (token_kind) {
    case kTokConst:
      return next == kTokEnum;
    case kTokStatic:
      return can_follow_modifier(next);
    case kTokGet:
    case kTokSet:
      // Narrower than can_follow_modifier: `{`, `*` and `...` do not make `get` or `set` a
      // modifier.
      return next == kTokIdent || next == kTokPrivateIdentifier || next == kTokLBrack || is_literal(next) ||
             is_keyword(next);
    default:
      return !next_on_new_line && can_follow_modifier(next);
  }
}

// Here `const` may precede any token that can follow a modifier, not just `enum`, provided the
// caller allows it and no line break intervenes.
bool take_modifier(uint8_t token_kind, uint8_t next, bool next_on_new_line, ModifierSet present, bool allow_const,
                   bool stop_before_static_block) {
  switch (token_kind) {
    case kTokConst:
      return allow_const && !next_on_new_line && can_follow_modifier(next);
    case kTokStatic:
      // A second `static` is left untaken so that it can be read as something else, such as a
      // member name. Other repeated keywords are taken, and add_modifier reports them.
      if (present.contains(MK::Static)) return false;
      // With the flag set, `static {` opens a static block, so the keyword must stay unread for
      // the block's own parsing.
      if (next == kTokLCurly && stop_before_static_block) return false;
      return can_follow_modifier(next);
    default:
      // The kind test keeps out `get` and `set`, which modifier_follows accepts although they map
      // to no modifier.
      return modifier_kind_from_token(token_kind) != MK::None && modifier_follows(token_kind, next, next_on_new_line);
  }
}

// Differs from take_modifier in that `const` needs `enum` on the same line, and `accessor` as well
// as `static` may be followed by a line break.
bool take_modifier_until_declaration(uint8_t token_kind, uint8_t next, bool next_on_new_line) {
  if (modifier_kind_from_token(token_kind) == MK::None) return false;
  if (token_kind == kTokConst) return next == kTokEnum && !next_on_new_line;
  if (!can_follow_modifier(next)) return false;
  return !next_on_new_line || token_kind == kTokAccessor || token_kind == kTokStatic;
}

namespace {

constexpr ModifierSet kAll = ModifierSet::all();
constexpr ModifierSet kNone = ModifierSet::none();

// `with_help` is consulted only when `kind` is not None; otherwise per_modifier_record decides for
// each modifier whether the allowed set is attached.
struct SiteRule {
  ModifierSet allowed;
  ParseErrorKind kind;  // None: chosen per modifier
  bool with_help;
};

using EK = ParseErrorKind;

// A rule whose kind is None needs a matching branch in per_modifier_record for every modifier its
// set leaves out.
constexpr SiteRule site_rule(ModifierSite site) {
  switch (site) {
    case ModifierSite::ClassDeclaration: return {ModifierSet::of({MK::Declare, MK::Abstract}), EK::ModifierNotAllowed, true};
    case ModifierSite::FunctionDeclaration: return {ModifierSet::of({MK::Declare, MK::Async}), EK::ModifierNotAllowed, true};
    case ModifierSite::ObjectMember: return {kNone, EK::ModifierNotAllowed, true};
    case ModifierSite::ObjectMethod: return {ModifierSet::of({MK::Async}), EK::ModifierNotAllowed, true};
    case ModifierSite::ClassProperty: return {kAll.without(MK::Async), EK::ModifierNotAllowed, false};
    case ModifierSite::TsEnumDeclaration: return {ModifierSet::of({MK::Declare, MK::Const}), EK::ModifierNotAllowed, true};
    case ModifierSite::TsDeclaration: return {ModifierSet::of({MK::Declare}), EK::ModifierNotAllowed, true};
    case ModifierSite::TsInterfaceDeclaration: return {ModifierSet::of({MK::Declare}), EK::None, true};
    case ModifierSite::TsImportEquals: return {ModifierSet::of({MK::Export}), EK::None, true};
    case ModifierSite::ClassElementInJavaScript:
      return {ModifierSet::of({MK::Static, MK::Async, MK::Default, MK::Accessor, MK::Export}), EK::ModifierInJavaScript,
              false};
    case ModifierSite::ClassElement: return {kAll.without(MK::Export), EK::ModifierOnClassElement, false};
    case ModifierSite::ClassStaticBlock: return {kNone, EK::ModifiersNotAllowed, false};
    case ModifierSite::ClassIndexSignature:
      return {ModifierSet::of({MK::Static, MK::Readonly}), EK::ModifierOnIndexSignature, true};
    case ModifierSite::PrivateNamedClassElement:
      return {kAll.minus(kAccessibility), EK::AccessibilityOnPrivateName, false};
    case ModifierSite::ClassElementName:
      return {kAll.minus(ModifierSet::of({MK::Const, MK::In, MK::Out})), EK::None, false};
    case ModifierSite::AccessorProperty:
      return {ModifierSet::of({MK::Private, MK::Protected, MK::Public, MK::Static, MK::Abstract, MK::Override,
                               MK::Accessor}),
              EK::AccessorModifierCombination, true};
    case ModifierSite::ClassMethod:
    case ModifierSite::ClassConstructor:
      return {kAll.minus(ModifierSet::of({MK::Declare, MK::Readonly, MK::Accessor})), EK::None, false};
    case ModifierSite::ClassGetSetAccessor:
      return {kAll.minus(ModifierSet::of({MK::Declare, MK::Async, MK::Accessor})), EK::None, false};
    case ModifierSite::ParameterInJavaScript: return {kNone, EK::ParameterModifierInJavaScript, true};
    case ModifierSite::ConstructorParameter:
      return {ModifierSet::of({MK::Private, MK::Protected, MK::Public, MK::Readonly, MK::Override}),
              EK::ModifierOnParameter, true};
    case ModifierSite::Parameter: return {kNone, EK::ModifierOnParameter, true};
    case ModifierSite::PropertySignature: return {ModifierSet::of({MK::Readonly}), EK::ModifierOnTypeMember, true};
    // The inverse of the property rule: only `readonly` is reported here, and all other kinds pass
    // this check.
    case ModifierSite::OtherTypeMember: return {kAll.without(MK::Readonly), EK::ModifierOnlyOnProperty, false};
    case ModifierSite::TypeIndexSignature: return {ModifierSet::of({MK::Readonly}), EK::ModifierOnIndexSignature, true};
    case ModifierSite::DeclarationTypeParameter:
      return {ModifierSet::of({MK::Const, MK::In, MK::Out}), EK::ModifierOnTypeParameter, false};
    case ModifierSite::TypeParameter: return {ModifierSet::of({MK::Const}), EK::ModifierOnTypeParameter, false};
  }
  // A value outside the enumerators allows everything, so the check returns before the None kind
  // is ever looked at.
  return {kAll, EK::None, false};
}

// `help_set` is ignored unless `with_help` is true, which is why callers without help pass kNone.
ParseErrorRecord disallowed_record(ParseErrorKind kind, MK modifier, uint32_t start, bool with_help,
                                   ModifierSet help_set) {
  ParseErrorRecord r = modifier_error(kind, modifier, start);
  if (with_help) {
    r.flags |= kParseErrorFlagAllowedSet;
    r.allowed_modifiers = help_set.bits;
  }
  return r;
}

// The record for a disallowed modifier at sites whose error kind depends on the modifier.
ParseErrorRecord per_modifier_record(ModifierSite site, MK modifier, uint32_t start) {
  // Branches mirror the kinds that site_rule excludes for these sites. Extending an exclusion
  // there without adding a branch here ends in the fatal call below.
  switch (site) {
    case ModifierSite::ClassElementName:
      if (modifier == MK::Const) return disallowed_record(EK::ConstClassMember, modifier, start, false, kNone);
      if (modifier == MK::In || modifier == MK::Out) {
        return disallowed_record(EK::VarianceModifierPlacement, modifier, start, false, kNone);
      }
      break;
    case ModifierSite::ClassMethod:
      if (modifier == MK::Declare) {
        // The help lists fewer kinds than the site lets through: const, in, out, default and
        // export are not reported for methods, yet they are not suggested either.
        const ModifierSet help = ModifierSet::of(
            {MK::Private, MK::Protected, MK::Public, MK::Static, MK::Abstract, MK::Override, MK::Async});
        return disallowed_record(EK::ModifierOnClassElement, modifier, start, true, help);
      }
      if (modifier == MK::Readonly) return disallowed_record(EK::ModifierOnlyOnProperty, modifier, start, false, kNone);
      if (modifier == MK::Accessor) {
        return disallowed_record(EK::AccessorModifierPlacement, modifier, start, false, kNone);
      }
      break;
    case ModifierSite::ClassConstructor:
      if (modifier == MK::Declare) return disallowed_record(EK::DeclareConstructor, modifier, start, false, kNone);
      if (modifier == MK::Readonly) return disallowed_record(EK::ModifierOnlyOnProperty, modifier, start, false, kNone);
      if (modifier == MK::Accessor) {
        return disallowed_record(EK::AccessorModifierPlacement, modifier, start, false, kNone);
      }
      break;
    case ModifierSite::TsInterfaceDeclaration:
    case ModifierSite::TsImportEquals:
      if (modifier == MK::Abstract) return disallowed_record(EK::AbstractModifierPlacement, modifier, start, false, kNone);
      // The site test only separates the two shared cases in form, since an interface allows
      // `declare` and so does not get here with it.
      if (modifier == MK::Declare && site == ModifierSite::TsImportEquals) {
        return disallowed_record(EK::DeclareImport, modifier, start, false, kNone);
      }
      // Reading the set back from site_rule keeps the help in step with the check: declare for
      // interfaces, export for import-equals.
      return disallowed_record(EK::ModifierNotAllowed, modifier, start, true, site_rule(site).allowed);
    case ModifierSite::ClassGetSetAccessor:
      if (modifier == MK::Accessor) {
        return disallowed_record(EK::AccessorModifierPlacement, modifier, start, false, kNone);
      }
      if (modifier == MK::Declare || modifier == MK::Async) {
        return disallowed_record(EK::ModifierNotAllowed, modifier, start, false, kNone);
      }
      break;
    default:
      break;
  }
  fatal("modifier outside the set its site can report");
}

struct Present {
  MK kind;
  uint32_t start;
};

// The present modifiers outside `allowed`, by source offset (ties keep kind order).
uint32_t disallowed_in_order(const ModifierList& list, ModifierSet allowed, Present (&out)[kModifierKindCount]) {
  uint32_t n = 0;
  // Insertion sort, since kinds are visited by number rather than position. For `readonly static`
  // at offsets 0 and 9, static is placed first, then readonly shifts it right because 9 > 0. The
  // strict comparison preserves kind order on ties, and `out` has room for every kind.
  const ModifierSet bad = list.present.minus(allowed);
  for (uint32_t k = 0; k < kModifierKindCount; ++k) {
    if (!bad.contains(MK(k))) continue;
    Present p{MK(k), list.starts[k]};
    uint32_t i = n++;
    while (i > 0 && out[i - 1].start > p.start) {
      out[i] = out[i - 1];
      --i;
    }
    out[i] = p;
  }
  return n;
}

}  // namespace

ModifierSet modifier_site_allowed(ModifierSite site) { return site_rule(site).allowed; }

void check_modifiers_allowed(const ModifierList& list, ModifierSet allowed, ParseErrorKind kind, bool with_help,
                             ParseErrorList& errors) {
  // Only the first `n` entries are filled, so nothing beyond them may be read.
  Present bad[kModifierKindCount];
  const uint32_t n = disallowed_in_order(list, allowed, bad);
  for (uint32_t i = 0; i < n; ++i) errors.push(disallowed_record(kind, bad[i].kind, bad[i].start, with_help, allowed));
}

void check_site_modifiers(const ModifierList& list, ModifierSite site, ParseErrorList& errors) {
  const SiteRule rule = site_rule(site);
  // Returning here when nothing is disallowed skips the sorting, and also covers an empty list.
  if (list.present.minus(rule.allowed).empty()) return;
  if (rule.kind != EK::None) {
    check_modifiers_allowed(list, rule.allowed, rule.kind, rule.with_help, errors);
    return;
  }
  // Same ordered walk as the general form, but the error kind and the help can differ from one
  // modifier to the next.
  Present bad[kModifierKindCount];
  const uint32_t n = disallowed_in_order(list, rule.allowed, bad);
  for (uint32_t i = 0; i < n; ++i) errors.push(per_modifier_record(site, bad[i].kind, bad[i].start));
}

}  // namespace zeq
