/*
 * Builds the text of a diagnostic frame in a fixed order: a line end, the header, the snippet
 * blocks, then help and note. render_frame drives it for both render_code_frame forms; the series
 * form adds a shared reader and a running byte count. Labels are sorted by start and their nearby
 * contexts merged into groups before render_context_block draws each group. When a snippet fails,
 * the frame is returned as written so far, without help or note.
 */
#include "diagnostics/handlers/graphical/code_frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "diagnostics/handlers/graphical/block.h"
#include "diagnostics/source_impls.h"
#include "unicode/width.h"
#include "unicode/wrap.h"

namespace zeq {
namespace {

constexpr size_t kHeaderWidth = 78;
constexpr size_t kFooterWidth = 76;

// Text composed on the stack while short (the header), on the heap beyond that.
struct InlineText {
  char buffer[128];
  size_t size = 0;
  std::string heap;
  bool on_heap = false;

  // The move to the heap happens once: the bytes gathered so far are copied over and `buffer` is
  // not used again. A view taken earlier may dangle after another append.
  void append(std::string_view text) {
    if (!on_heap && size + text.size() <= sizeof(buffer)) {
      if (!text.empty()) std::memcpy(buffer + size, text.data(), text.size());
      size += text.size();
      return;
    }
    if (!on_heap) {
      heap.assign(buffer, size);
      on_heap = true;
    }
    heap.append(text);
  }
  std::string_view view() const { return on_heap ? std::string_view(heap) : std::string_view(buffer, size); }
};

TextSink text_sink(InlineText& text) {
  return TextSink{&text, [](void* target, std::string_view t) { static_cast<InlineText*>(target)->append(t); }};
}

// Length of the White_Space character ending at `end`, or 0.
size_t trailing_space_length(std::string_view text, size_t end) {
  unsigned char c = static_cast<unsigned char>(text[end - 1]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  // U+0085 and U+00A0, each encoded as 0xC2 and one more byte.
  if (end >= 2 && text[end - 2] == '\xC2' && (c == 0x85 || c == 0xA0)) return 2;
  if (end >= 3) {
    unsigned char a = static_cast<unsigned char>(text[end - 3]);
    unsigned char b = static_cast<unsigned char>(text[end - 2]);
    // Decoded before the byte pattern is checked; the next condition rejects bytes that do not
    // form a three-byte character. E3 80 80 gives 0x3000, the ideographic space.
    uint32_t cp = (uint32_t(a & 0x0F) << 12) | (uint32_t(b & 0x3F) << 6) | (c & 0x3F);
    if ((a & 0xF0) == 0xE0 && (b & 0xC0) == 0x80 && (c & 0xC0) == 0x80) {
      if (cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
          cp == 0x202F || cp == 0x205F || cp == 0x3000) {
        return 3;
      }
    }
  }
  return 0;
}

std::string_view trim_end(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    size_t n = trailing_space_length(text, end);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(0, end);
}

bool has_lf(std::string_view text) { return text.find('\n') != std::string_view::npos; }

std::string_view severity_icon(std::optional<Severity> severity) {
  switch (severity.value_or(Severity::Error)) {
    case Severity::Advice: return ">";
    case Severity::Warning: return "!";
    case Severity::Error: return "x";
  }
  return "x";
}

void render_header(std::string& out, const RenderableDiagnostic& diagnostic) {
  InlineText text;
  TextSink sink = text_sink(text);
  std::optional<std::string> code = diagnostic.code();
  if (code) {
    append_text(sink, *code);
    append_text(sink, ": ");
  }
  diagnostic.message(sink);
  std::string_view header = text.view();
  std::string_view icon = severity_icon(diagnostic.severity());
  // The 3 is the two leading spaces and the one after the icon. Sizes are in bytes, so with a
  // one-byte icon a header of 74 bytes is the longest that skips wrap_into.
  if (!has_lf(header) && icon.size() + header.size() + 3 <= kHeaderWidth) {
    out += "  ";
    out += icon;
    out += ' ';
    out += trim_end(header);
  } else {
    std::string initial = "  ";
    initial += icon;
    initial += ' ';
    std::string continuation = "  ";
    continuation += kFrameTheme.vertical;
    continuation += ' ';
    wrap_into(out, header, WrapSettings{kHeaderWidth, initial, continuation});
  }
  out += '\n';
}

struct Group {
  Span span;
  SpanContext context;
};

// The snippet blocks; false when the frame has to stop (no footers follow).
bool render_snippets(std::string& out, const RenderableDiagnostic& diagnostic, SourceReader& reader) {
  const DiagnosticSource& source = *diagnostic.source_code();
  std::span<const LabeledSpan> given = diagnostic.labels();

  std::vector<BlockLabel> labels;
  labels.reserve(given.size());
  for (const LabeledSpan& l : given) {
    std::optional<std::string_view> text;
    if (l.label) text = std::string_view(*l.label);
    labels.push_back(BlockLabel{text, l.span.start, l.span.end, l.primary});
  }
  // LineLabels relies on this order. Stable sorting keeps labels with the same start in the order
  // given.
  std::stable_sort(labels.begin(), labels.end(),
                   [](const BlockLabel& a, const BlockLabel& b) { return a.start < b.start; });

  std::vector<SpanContext> contexts;
  contexts.reserve(labels.size());
  for (const BlockLabel& label : labels) {
    std::optional<SpanContext> context = read_span_lines(reader, label.start, label.end);
    if (!context) return false;
    contexts.push_back(*context);
  }

  std::vector<Group> groups;
  // Needs at least one label, which render_frame checks.
  groups.push_back(Group{Span{labels[0].start, labels[0].end}, contexts[0]});
  for (size_t i = 1; i < labels.size(); ++i) {
    Group& last = groups.back();
    const SpanContext& next = contexts[i];
    if (uint64_t(last.context.line) + last.context.line_count >= next.line) {
      // An earlier label may reach further than this one, hence the larger end; the sorting
      // already makes the start the smallest.
      Span merged{last.span.start, std::max(last.span.end, labels[i].end)};
      std::optional<SpanContext> context = read_span_lines(reader, merged.start, merged.end);
      if (context) {
        last.span = merged;
        last.context = *context;
        continue;
      }
    }
    // Also reached when the merged span could not be read; the label then gets its own block.
    groups.push_back(Group{Span{labels[i].start, labels[i].end}, next});
  }

  for (const Group& group : groups) {
    if (!render_context_block(out, group.span, group.context, labels, source.name())) return false;
  }
  return true;
}

}  // namespace

size_t ansi_display_width(std::string_view text) {
  size_t width = 0;
  // Start of the text not yet measured. An escape sequence closes the stretch and the next one
  // begins after it, so "ab", a colour sequence and "cd" give 2 + 2.
  size_t run = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\x1B' || i + 1 >= text.size() || (text[i + 1] != '[' && text[i + 1] != ']')) {
      ++i;
      continue;
    }
    width += display_width(text.substr(run, i - run));
    size_t j = i + 2;
    if (text[i + 1] == '[') {
      while (j < text.size() && !(text[j] >= 0x40 && text[j] <= 0x7E)) ++j;
      j = std::min(j + 1, text.size());
    } else {
      while (j < text.size()) {
        if (text[j] == '\x07') {
          ++j;
          break;
        }
        if (text[j] == '\x1B' && j + 1 < text.size() && text[j + 1] == '\\') {
          j += 2;
          break;
        }
        ++j;
      }
    }
    i = j;
    run = j;
  }
  return width + display_width(text.substr(run));
}

void wrap_into(std::string& out, std::string_view text, const WrapSettings& settings) {
  const bool lf = has_lf(text);
  if (!lf) {
    size_t indent_width = ansi_display_width(settings.initial_indent);
    size_t room = settings.width > indent_width ? settings.width - indent_width : 0;
    // The byte comparison comes first as it is cheap. Display width is measured only when that
    // fails, since text with escape sequences can have more bytes than columns and still fit.
    if (settings.width >= text.size() + settings.initial_indent.size() ||
        room >= ansi_display_width(text)) {
      out += settings.initial_indent;
      out += trim_end(text);
      return;
    }
    if (text.size() < settings.width && settings.initial_indent.empty()) {
      out += trim_end(text);
      return;
    }
  }
  wrap_text(out, text, WrapOptions{settings.width, settings.initial_indent, settings.continuation_indent});
}

namespace {

// `reader` reads the diagnostic's source; without it (and with a source) the frame reads it alone.
// `header_only` stops the frame after its header.
std::string render_frame(const RenderableDiagnostic& diagnostic, SourceReader* reader, bool header_only) {
  std::string out = "\n";
  render_header(out, diagnostic);
  if (header_only) return out;
  if (diagnostic.source_code() && !diagnostic.labels().empty()) {
    const DiagnosticSource& source = *diagnostic.source_code();
    std::optional<SourceReader> own;
    // Compares addresses, not contents: a reader of another buffer with equal text is not used.
    // `own` lives until the snippets are drawn.
    if (!reader || reader->text.data() != source.text().data()) {
      reader = &own.emplace(source.text());
    }
    if (!render_snippets(out, diagnostic, *reader)) return out;
  }
  if (std::optional<std::string_view> help = diagnostic.help()) {
    if (!has_lf(*help) && help->size() + 8 <= kFooterWidth) {
      out += "  help: ";
      out += trim_end(*help);
    } else {
      wrap_into(out, *help, WrapSettings{kFooterWidth, "  help: ", "        "});
    }
    out += '\n';
  }
  if (std::optional<std::string_view> note = diagnostic.note()) {
    wrap_into(out, *note, WrapSettings{kFooterWidth, "  note: ", "           "});
    out += '\n';
  }
  return out;
}

}  // namespace

std::string render_code_frame(const RenderableDiagnostic& diagnostic) {
  return render_frame(diagnostic, nullptr, false);
}

std::string render_code_frame(const RenderableDiagnostic& diagnostic, FrameSeries& series) {
  // The check sees only the bytes of earlier frames, so the frame that passes the budget is still
  // whole. With a budget of 100 and frames of 60 bytes, the first two are full and the third is
  // cut.
  std::string out = render_frame(diagnostic, &series.reader, series.written > series.budget);
  series.written += out.size();
  return out;
}

}  // namespace zeq
