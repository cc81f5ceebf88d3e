/*
 * Builds diagnostic records, turns them into text and exposes them to a renderer as borrowed
 * views. A diagnostic is a handle that owns one heap record. Builders take the handle by value,
 * change the record through one checked accessor and hand the handle back, so a chain of calls
 * passes a single record along. Readers accept a handle whose record is gone and give an empty or
 * absent result, while the builders that alter a record stop on it. Text leaves either as new
 * strings or through a sink, a target pointer paired with an append function.
 */
#include "diagnostics/diagnostic.h"

#include <cstring>

#include "allocator/arena_str.h"
#include "base/fatal.h"
#include "str/utf8.h"

namespace zeq {

// Empty text allocates nothing and stays in the default state, pointing at a literal with `owned_`
// false. Otherwise the bytes are copied without a terminating zero, so readers must go by `len_`.
DiagnosticText DiagnosticText::from_owned(std::string_view text) {
  DiagnosticText t;
  if (text.empty()) return t;
  char* copy = new char[text.size()];
  std::memcpy(copy, text.data(), text.size());
  t.ptr_ = copy;
  t.len_ = text.size();
  t.owned_ = true;
  return t;
}

// Returns the object to its default state, so releasing twice, or destroying it after a release,
// frees nothing more.
void DiagnosticText::release() {
  if (owned_) delete[] ptr_;
  ptr_ = "";
  len_ = 0;
  owned_ = false;
}

std::string_view severity_name(Severity severity) {
  switch (severity) {
    case Severity::Advice: return "Advice";
    case Severity::Warning: return "Warning";
    case Severity::Error: return "Error";
  }
  // Reached only when the value matches no enumerator, for example after a cast from a stray
  // integer.
  fatal("invalid severity");
}

// Scope "TS" with number "1005" gives "TS(1005)". Presence is what counts, not content: a scope
// that is set but empty still takes the first branch and gives "(1005)".
std::optional<std::string> display_code(const ZeqCode& code) {
  if (code.scope && code.number) {
    std::string out(code.scope->view());
    out += '(';
    out += code.number->view();
    out += ')';
    return out;
  }
  if (code.scope) return std::string(code.scope->view());
  if (code.number) return std::string(code.number->view());
  return std::nullopt;
}

ZeqDiagnostic new_diagnostic(Severity severity, DiagnosticText message) {
  auto inner = std::make_unique<ZeqDiagnosticInner>();
  inner->message = std::move(message);
  inner->severity = severity;
  return ZeqDiagnostic{std::move(inner)};
}

ZeqDiagnostic new_error(std::string_view static_message) {
  return new_diagnostic(Severity::Error, DiagnosticText::from_static(static_message));
}

// `message` dies when this returns, so its bytes must be copied into the record rather than
// borrowed.
ZeqDiagnostic new_error_owned(std::string message) {
  return new_diagnostic(Severity::Error, DiagnosticText::from_owned(message));
}

// The accessor for builders that change an existing record. Moving a handle away leaves its
// `inner` null, so reusing a moved-from diagnostic in a builder trips this assertion.
static ZeqDiagnosticInner& record(ZeqDiagnostic& diagnostic) {
  ZEQ_ASSERT(diagnostic.inner != nullptr, "diagnostic used after it was released");
  return *diagnostic.inner;
}

// Assigning over an earlier help text releases it if it was owned. The new text is only borrowed.
ZeqDiagnostic set_help(ZeqDiagnostic diagnostic, std::string_view static_help) {
  record(diagnostic).help = DiagnosticText::from_static(static_help);
  return diagnostic;
}

ZeqDiagnostic set_help_owned(ZeqDiagnostic diagnostic, DiagnosticText help) {
  record(diagnostic).help = std::move(help);
  return diagnostic;
}

ZeqDiagnostic set_help_owned(ZeqDiagnostic diagnostic, std::string help) {
  return set_help_owned(std::move(diagnostic), DiagnosticText::from_owned(help));
}

ZeqDiagnostic set_note(ZeqDiagnostic diagnostic, std::string_view static_note) {
  record(diagnostic).note = DiagnosticText::from_static(static_note);
  return diagnostic;
}

// Replaces whatever labels were there; use `add_label` to keep them.
ZeqDiagnostic set_span_label(ZeqDiagnostic diagnostic, Span span) {
  LabelList& labels = record(diagnostic).labels;
  labels.clear();
  labels.push_back(labeled_span(span));
  return diagnostic;
}

// Without a label the list still ends up empty, so this also serves to remove labels.
ZeqDiagnostic set_optional_label(ZeqDiagnostic diagnostic, std::optional<LabeledSpan> label) {
  LabelList& labels = record(diagnostic).labels;
  labels.clear();
  if (label) labels.push_back(std::move(*label));
  return diagnostic;
}

ZeqDiagnostic set_labels(ZeqDiagnostic diagnostic, LabeledSpan first, LabeledSpan second) {
  LabelList& labels = record(diagnostic).labels;
  labels.clear();
  labels.push_back(std::move(first));
  labels.push_back(std::move(second));
  return diagnostic;
}

ZeqDiagnostic set_two_span_labels(ZeqDiagnostic diagnostic, Span first, Span second) {
  return set_labels(std::move(diagnostic), labeled_span(first), labeled_span(second));
}

// Unlike the `set_` builders, keeps the existing labels and puts the new one last.
ZeqDiagnostic add_label(ZeqDiagnostic diagnostic, LabeledSpan label) {
  record(diagnostic).labels.push_back(std::move(label));
  return diagnostic;
}

// Fills only the parts that are absent, so a scope or number set earlier survives. The number is
// borrowed, not copied.
static ZeqDiagnostic with_ts_code(ZeqDiagnostic diagnostic, std::string_view static_number) {
  ZeqCode& code = record(diagnostic).code;
  if (!code.scope) code.scope = DiagnosticText::from_static("TS");
  if (!code.number) code.number = DiagnosticText::from_static(static_number);
  return diagnostic;
}

ZeqDiagnostic new_ts_error(std::string_view static_message, std::string_view static_number) {
  return with_ts_code(new_error(static_message), static_number);
}

ZeqDiagnostic new_ts_error_owned(std::string message, std::string_view static_number) {
  return with_ts_code(new_error_owned(std::move(message)), static_number);
}

// A handle without a record counts as no error.
bool has_error_diagnostic(std::span<const ZeqDiagnostic> diagnostics) {
  for (const ZeqDiagnostic& d : diagnostics) {
    if (d.inner && d.inner->severity == Severity::Error) return true;
  }
  return false;
}

// The view points into the record and is valid only while that record lives and keeps its message.
std::string_view display(const ZeqDiagnostic& diagnostic) {
  return diagnostic.inner ? diagnostic.inner->message.view() : std::string_view();
}

// ---- debug text ----

static void debug_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up fail the `c < 0x20` test below
  // and are copied unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u{";
          if (c >= 0x10) out += kHex[c >> 4];
          out += kHex[c & 15];
          out += '}';
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}

static void debug_optional(std::string& out, const std::optional<DiagnosticText>& text) {
  if (!text) {
    out += "None";
    return;
  }
  out += "Some(";
  debug_quoted(out, text->view());
  out += ')';
}

// The field order is written out by hand, so a field added to the record has to be added here too.
std::string describe(const ZeqDiagnostic& diagnostic) {
  std::string out = "ZeqDiagnostic { inner: ";
  if (!diagnostic.inner) {
    out += "None }";
    return out;
  }
  const ZeqDiagnosticInner& d = *diagnostic.inner;
  out += "ZeqDiagnosticInner { message: ";
  debug_quoted(out, d.message.view());
  out += ", labels: [";
  bool first = true;
  for (const LabeledSpan& l : d.labels) {
    if (!first) out += ", ";
    first = false;
    out += "LabeledSpan { label: ";
    if (l.label) {
      out += "Some(";
      debug_quoted(out, *l.label);
      out += ')';
    } else {
      out += "None";
    }
    out += ", span: Span { start: ";
    out += std::to_string(l.span.start);
    out += ", end: ";
    out += std::to_string(l.span.end);
    out += " }, primary: ";
    out += l.primary ? "true" : "false";
    out += " }";
  }
  out += "], help: ";
  debug_optional(out, d.help);
  out += ", note: ";
  debug_optional(out, d.note);
  out += ", severity: ";
  out += severity_name(d.severity);
  out += ", code: ZeqCode { scope: ";
  debug_optional(out, d.code.scope);
  out += ", number: ";
  debug_optional(out, d.code.number);
  out += " }, url: ";
  debug_optional(out, d.url);
  // Closes two braces, the inner record's and the handle's.
  out += " } }";
  return out;
}

SharedSource make_diagnostic_source(std::string source_text, std::string file_name) {
  return std::make_shared<const DiagnosticSource>(
      DiagnosticSource{std::move(source_text), std::move(file_name)});
}

// ---- text sinks ----

TextSink text_sink(std::string& out) {
  // The lambda captures nothing, which lets it convert to the plain function pointer the sink
  // holds. The sink keeps only the address of `out`, so the string must outlive it.
  return TextSink{&out, [](void* target, std::string_view text) {
                    static_cast<std::string*>(target)->append(text);
                  }};
}

TextSink text_sink(StringBuilder& out) {
  return TextSink{&out, [](void* target, std::string_view text) {
                    static_cast<StringBuilder*>(target)->append_text(text);
                  }};
}

void append_char(TextSink sink, uint32_t cp) {
  // Surrogates and values above U+10FFFF have no valid UTF-8 form. Replacing them first also
  // ensures that four bytes are enough for `buf`.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  char buf[4];
  append_text(sink, std::string_view(buf, write_utf8(cp, buf)));
}

// "a {} b {}" with the single argument "x" gives "a x b {}". Surplus arguments are ignored.
void append_formatted(TextSink sink, std::string_view format,
                      std::initializer_list<std::string_view> args) {
  const std::string_view* next = args.begin();
  size_t i = 0;
  while (i < format.size()) {
    size_t hole = format.find("{}", i);
    if (hole == std::string_view::npos || next == args.end()) {
      append_text(sink, format.substr(i));
      return;
    }
    append_text(sink, format.substr(i, hole - i));
    // The argument goes straight to the sink and the search resumes in `format`, so a "{}" inside
    // an argument is not filled in.
    append_text(sink, *next++);
    i = hole + 2;
  }
}

// ---- renderable view ----

std::string RenderableDiagnostic::describe() const { return zeq::describe(*diagnostic); }

void RenderableDiagnostic::message(TextSink sink) const { append_text(sink, display(*diagnostic)); }

// Absent both when there is no record and when the record has neither scope nor number.
std::optional<std::string> RenderableDiagnostic::code() const {
  if (!diagnostic->inner) return std::nullopt;
  return display_code(diagnostic->inner->code);
}

std::optional<Severity> RenderableDiagnostic::severity() const {
  if (!diagnostic->inner) return std::nullopt;
  return diagnostic->inner->severity;
}

// Keeps a text that is absent distinct from one that is present but empty. The view borrows from
// the record.
static std::optional<std::string_view> borrow(const std::optional<DiagnosticText>& text) {
  if (!text) return std::nullopt;
  return text->view();
}

std::optional<std::string_view> RenderableDiagnostic::help() const {
  return diagnostic->inner ? borrow(diagnostic->inner->help) : std::nullopt;
}

std::optional<std::string_view> RenderableDiagnostic::note() const {
  return diagnostic->inner ? borrow(diagnostic->inner->note) : std::nullopt;
}

std::optional<std::string_view> RenderableDiagnostic::url() const {
  return diagnostic->inner ? borrow(diagnostic->inner->url) : std::nullopt;
}

// The span points into the record's own list, so changing the labels or releasing the diagnostic
// may leave it dangling.
std::span<const LabeledSpan> RenderableDiagnostic::labels() const {
  if (!diagnostic->inner) return {};
  const LabelList& labels = diagnostic->inner->labels;
  return {labels.data(), labels.size()};
}

}  // namespace zeq
