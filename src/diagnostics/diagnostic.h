// The diagnostic record every stage reports problems with, its builders, and the read-only views
// through which the code-frame renderer sees a diagnostic and its source.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "diagnostics/small_vec.h"
#include "span/span.h"

namespace zeq {

struct StringBuilder;

// UTF-8 text that is either borrowed for the program's lifetime (the stages' message tables) or
// owned on the heap (formatted messages). Only owned text is released. Move-only.
class DiagnosticText {
 public:
  DiagnosticText() = default;
  // `text` must live as long as the program (a literal or a constant table entry).
  static DiagnosticText from_static(std::string_view text) {
    DiagnosticText t;
    t.ptr_ = text.data();
    t.len_ = text.size();
    return t;
  }
  static DiagnosticText from_owned(std::string_view text);

  DiagnosticText(const DiagnosticText&) = delete;
  DiagnosticText& operator=(const DiagnosticText&) = delete;
  DiagnosticText(DiagnosticText&& other) noexcept
      : ptr_(other.ptr_), len_(other.len_), owned_(other.owned_) {
    other.ptr_ = "";
    other.len_ = 0;
    other.owned_ = false;
  }
  DiagnosticText& operator=(DiagnosticText&& other) noexcept {
    if (this != &other) {
      release();
      ptr_ = other.ptr_;
      len_ = other.len_;
      owned_ = other.owned_;
      other.ptr_ = "";
      other.len_ = 0;
      other.owned_ = false;
    }
    return *this;
  }
  ~DiagnosticText() { release(); }

  std::string_view view() const { return {ptr_, len_}; }
  bool is_owned() const { return owned_; }
  friend bool operator==(const DiagnosticText& a, std::string_view b) { return a.view() == b; }

 private:
  void release();

  const char* ptr_ = "";
  size_t len_ = 0;
  bool owned_ = false;
};

enum class Severity : uint8_t { Advice = 0, Warning = 1, Error = 2 };
static_assert(sizeof(Severity) == 1);

// "Advice", "Warning" or "Error".
std::string_view severity_name(Severity severity);

struct LabeledSpan {
  std::optional<std::string> label;
  Span span;
  bool primary = false;
};

// Convenience constructors; both make a label that is not primary.
inline LabeledSpan labeled_span(Span span) { return LabeledSpan{std::nullopt, span, false}; }
inline LabeledSpan labeled_span(std::string label, Span span) {
  return LabeledSpan{std::move(label), span, false};
}

struct ZeqCode {
  std::optional<DiagnosticText> scope;
  std::optional<DiagnosticText> number;
};

// "{scope}({number})", the scope alone, the number alone, or nothing.
std::optional<std::string> display_code(const ZeqCode& code);

using LabelList = SmallVec<LabeledSpan, 2>;

struct ZeqDiagnosticInner {
  DiagnosticText message;
  LabelList labels;
  std::optional<DiagnosticText> help;
  std::optional<DiagnosticText> note;
  Severity severity = Severity::Error;
  ZeqCode code;
  std::optional<DiagnosticText> url;
};

// One pointer wide: lists of diagnostics stay small and moving one between stages moves the
// pointer. Destroying the handle releases the record with all of its owned texts.
struct ZeqDiagnostic {
  std::unique_ptr<ZeqDiagnosticInner> inner;
};
static_assert(sizeof(ZeqDiagnostic) == sizeof(void*));

// Builders: each takes the diagnostic by value and hands it back so that calls nest.
// "static" parameters must live as long as the program.
ZeqDiagnostic new_diagnostic(Severity severity, DiagnosticText message);
ZeqDiagnostic new_error(std::string_view static_message);
ZeqDiagnostic new_error_owned(std::string message);
ZeqDiagnostic set_help(ZeqDiagnostic diagnostic, std::string_view static_help);
ZeqDiagnostic set_help_owned(ZeqDiagnostic diagnostic, DiagnosticText help);
ZeqDiagnostic set_help_owned(ZeqDiagnostic diagnostic, std::string help);
ZeqDiagnostic set_note(ZeqDiagnostic diagnostic, std::string_view static_note);
ZeqDiagnostic set_span_label(ZeqDiagnostic diagnostic, Span span);
ZeqDiagnostic set_optional_label(ZeqDiagnostic diagnostic, std::optional<LabeledSpan> label);
ZeqDiagnostic set_labels(ZeqDiagnostic diagnostic, LabeledSpan first, LabeledSpan second);
ZeqDiagnostic set_two_span_labels(ZeqDiagnostic diagnostic, Span first, Span second);
ZeqDiagnostic add_label(ZeqDiagnostic diagnostic, LabeledSpan label);
// Error with the code scope "TS" and the given number (each only if still absent).
ZeqDiagnostic new_ts_error(std::string_view static_message, std::string_view static_number);
ZeqDiagnostic new_ts_error_owned(std::string message, std::string_view static_number);

// True when any diagnostic of the list is an error.
bool has_error_diagnostic(std::span<const ZeqDiagnostic> diagnostics);

// Releases the diagnostic and everything it owns.
inline void free_diagnostic(ZeqDiagnostic diagnostic) { diagnostic.inner.reset(); }

// Display form: the message alone.
std::string_view display(const ZeqDiagnostic& diagnostic);
// Debug form: record names and fields in declared order, absent values as None.
std::string describe(const ZeqDiagnostic& diagnostic);

// The text of one file and its name, shared (atomically counted) by every diagnostic of a call.
struct DiagnosticSource {
  std::string source_text;
  std::string file_name;

  std::string_view text() const { return source_text; }
  std::string_view name() const { return file_name; }
};
using SharedSource = std::shared_ptr<const DiagnosticSource>;

SharedSource make_diagnostic_source(std::string source_text, std::string file_name);

struct DiagnosticWithSource {
  // Declared first so that it is dropped last: the diagnostic goes before the source reference.
  SharedSource source;
  ZeqDiagnostic diagnostic;
};

// Anything that accepts appended text: an owned string, an arena string builder, the renderer's
// inline buffer. `append` is the one entry every sink supplies; the other operations build on it.
struct TextSink {
  void* target = nullptr;
  void (*append)(void* target, std::string_view text) = nullptr;
};

TextSink text_sink(std::string& out);
TextSink text_sink(StringBuilder& out);

inline void append_text(TextSink sink, std::string_view text) { sink.append(sink.target, text); }
// Appends one code point as UTF-8 (an invalid code point appends U+FFFD).
void append_char(TextSink sink, uint32_t code_point);
// Replaces each "{}" of `format` by the next argument; surplus "{}" stay as they are.
void append_formatted(TextSink sink, std::string_view format,
                      std::initializer_list<std::string_view> args);

// The read-only view the renderer draws from. `source` may be absent (no code frame snippets).
struct RenderableDiagnostic {
  const ZeqDiagnostic* diagnostic = nullptr;
  const DiagnosticSource* source = nullptr;

  std::string describe() const;
  void message(TextSink sink) const;
  std::optional<std::string> code() const;
  std::optional<Severity> severity() const;
  std::optional<std::string_view> help() const;
  std::optional<std::string_view> note() const;
  std::optional<std::string_view> url() const;
  const DiagnosticSource* source_code() const { return source; }
  std::span<const LabeledSpan> labels() const;
};

inline RenderableDiagnostic renderable(const DiagnosticWithSource& pair) {
  return RenderableDiagnostic{&pair.diagnostic, pair.source.get()};
}
inline RenderableDiagnostic renderable(const ZeqDiagnostic& diagnostic,
                                       const DiagnosticSource* source) {
  return RenderableDiagnostic{&diagnostic, source};
}

}  // namespace zeq
