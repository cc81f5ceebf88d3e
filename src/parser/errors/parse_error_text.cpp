/*
 * Lays out the message, labels, help and code of one error record from its catalogue entry. The
 * entry's shape selects the special cases, and the record's flags settle what varies within a
 * shape. Each template is filled from the start of the record's texts, so labels and help repeat
 * the message's first arguments.
 */
#include "parser/errors/parse_error_text.h"

#include "base/fatal.h"
#include "parser/errors/error_catalogue.h"
#include "parser/modifiers.h"

namespace zeq {

namespace {

ErrorText fill(const char* text, const ArenaStr* args, uint32_t arity) {
  ErrorText t;
  if (arity == 0) {
    t.fixed = text;
    return t;
  }
  t.owned = true;
  substitute_placeholders(t.filled, text, args, arity);
  return t;
}

ErrorText fixed_text(std::string_view text) {
  ErrorText t;
  t.fixed = text;
  return t;
}

void add_label(ParseErrorText& out, const ErrorLabelEntry& entry, Span span, const ArenaStr* args) {
  ErrorLabelText label;
  // An entry without text still yields a label, which then carries only a span.
  label.has_text = entry.text != nullptr;
  if (label.has_text) label.text = fill(entry.text, args, entry.arity);
  label.span = span;
  label.primary = entry.primary;
  out.labels.push_back(std::move(label));
}

void set_modifier_help(ParseErrorText& out, ModifierSet allowed) {
  out.has_help = true;
  const uint32_t n = allowed.count();
  if (n == 0) {
    out.help = fixed_text("No modifiers are allowed here.");
    return;
  }
  out.help.owned = true;
  if (n == 1) {
    out.help.filled = "Only '";
    // With one bit set, its index is the modifier kind: bits 0b1000 give kind 3. __builtin_ctz is
    // undefined for zero, which the early return for an empty set rules out.
    out.help.filled.append(modifier_kind_text(ModifierKind(__builtin_ctz(allowed.bits))));
    out.help.filled.append("' modifier is allowed here.");
    return;
  }
  out.help.filled = "Allowed modifiers are: ";
  append_modifier_set_text(allowed, out.help.filled);
}

}  // namespace

ParseErrorText parse_error_text(const ParseErrorRecord& record) {
  ZEQ_ASSERT(!parse_error_owns_diagnostic(record.kind), "a ready diagnostic has no catalogue texts");
  const ParseErrorEntry& entry = parse_error_entry(record.kind);
  ParseErrorText out;
  const ArenaStr* args = record.texts;

  if (entry.shape == ErrorShape::ForInOrOf) {
    // This word takes the place of the record's texts. It may be a local because the message is
    // substituted into an owned string before the block ends.
    const ArenaStr word((record.flags & kParseErrorFlagForIn) ? "in" : "of");
    out.message = fill(entry.message, &word, 1);
  } else {
    out.message = fill(entry.message, args, entry.arity);
  }

  // Labels.
  switch (entry.shape) {
    case ErrorShape::NoLabel:
      break;
    case ErrorShape::DiffMarker: {
      ErrorLabelEntry start{"between this marker and `=======` is the code that we're merging into", 0, true};
      add_label(out, start, record.spans[0], args);
      if (record.flags & kParseErrorFlagMiddleMarker) {
        add_label(out, ErrorLabelEntry{"between this marker and `>>>>>>>` is the incoming code"}, record.spans[1], args);
      }
      if (record.flags & kParseErrorFlagEndMarker) {
        add_label(out, ErrorLabelEntry{"this marker concludes the conflict region"}, record.spans[2], args);
      }
      break;
    }
    default:
      if (entry.label_count == 0) {
        // A kind without catalogue labels still has to point somewhere, so it gets one label on
        // the primary span.
        add_label(out, ErrorLabelEntry{}, record.spans[0], args);
      } else {
        // Label i sits on spans[i], so an entry can have at most three labels, the size of the
        // record's span array.
        for (uint32_t i = 0; i < entry.label_count; ++i) add_label(out, entry.labels[i], record.spans[i], args);
      }
      break;
  }

  // Help.
  switch (entry.shape) {
    case ErrorShape::HelpWhenFlag:
      if (record.flags & kParseErrorFlagA) {
        out.has_help = true;
        out.help = fill(entry.help, args, entry.help_arity);
      }
      break;
    case ErrorShape::HelpByFlag:
      out.has_help = true;
      // Neither alternative goes through substitution, so a `{}` in them would be shown as it
      // stands.
      out.help = fixed_text((record.flags & kParseErrorFlagA) ? entry.help : entry.help_alt);
      break;
    case ErrorShape::ModifierHelp:
    case ErrorShape::ModifierHelpWithoutAccessor:
      if (record.flags & kParseErrorFlagAllowedSet) {
        ModifierSet allowed{record.allowed_modifiers};
        // The accessor goes before the set is counted, because the wording depends on the count. A
        // set of accessor and one other modifier gives the "Only" sentence, and accessor alone
        // gives "No modifiers are allowed here."
        if (entry.shape == ErrorShape::ModifierHelpWithoutAccessor) allowed = allowed.without(ModifierKind::Accessor);
        set_modifier_help(out, allowed);
      }
      break;
    case ErrorShape::DiffMarker:
      // Without a middle marker the builder first gives the incomplete-marker help, but the
      // five-line help always replaces it: only that one reaches the diagnostic.
      out.has_help = true;
      out.help = fixed_text(entry.help);
      break;
    default:
      if (entry.help != nullptr) {
        out.has_help = true;
        out.help = fill(entry.help, args, entry.help_arity);
      }
      break;
  }

  // For this shape the code depends on the reserved name itself, so the pushing site must put that
  // name in texts[0].
  out.ts_code = entry.shape == ErrorShape::CodeByName ? reserved_type_name_code(args[0].view()) : entry.ts_code;
  return out;
}

}  // namespace zeq
