/*
 * Helpers for source text and file names: cutting a checked slice out of the text, deriving
 * language, module kind and syntax variant from a path, and measuring how far apart two strings
 * are. The path route isolates the last component, parses what follows its last dot, then checks
 * the full component for a definition file name. Nothing here keeps state between calls.
 */
#include "span/span.h"

#include <algorithm>
#include <vector>

#include "base/fatal.h"

namespace zeq {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so an offset on one would split a character.
// The end of the text counts as a boundary and is tested first, since there is no byte to read
// there.
bool is_utf8_boundary(std::string_view text, uint32_t offset) {
  return offset == text.size() || (static_cast<uint8_t>(text[offset]) & 0xC0) != 0x80;
}

// The last path component with '/' as separator; empty for none (empty, root or "..").
std::string_view last_component(std::string_view path) {
  size_t end = path.size();
  for (;;) {
    while (end > 0 && path[end - 1] == '/') --end;
    if (end == 0) return {};
    size_t begin = path.rfind('/', end - 1);
    begin = begin == std::string_view::npos ? 0 : begin + 1;
    std::string_view comp = path.substr(begin, end - begin);
    // A "." component is dropped and the search goes on to its left: "a/b/./" yields "b".
    if (comp == ".") {
      end = begin;
      continue;
    }
    if (comp == "..") return {};
    return comp;
  }
}

// Expects valid UTF-8, as lead and continuation bytes are not verified. The k bound stops a
// cut-off last sequence from reading past the end.
std::vector<uint32_t> code_points(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    uint32_t cp;
    size_t n;
    if (b < 0x80) { cp = b; n = 1; }
    else if (b >= 0xF0) { cp = b & 0x07; n = 4; }
    else if (b >= 0xE0) { cp = b & 0x0F; n = 3; }
    else { cp = b & 0x1F; n = 2; }
    for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

std::string_view span_source_text(Span span, std::string_view text) {
  // The range tests come first because the boundary tests index into text and need offsets no
  // larger than its size.
  if (span.start > span.end || span.end > text.size() || !is_utf8_boundary(text, span.start) ||
      !is_utf8_boundary(text, span.end))
    fatal("span out of the source text");
  return text.substr(span.start, span.end - span.start);
}

std::optional<FileExtension> parse_file_extension(std::string_view t) {
  if (t == "js") return FileExtension::Js;
  if (t == "mjs") return FileExtension::Mjs;
  if (t == "cjs") return FileExtension::Cjs;
  if (t == "jsx") return FileExtension::Jsx;
  if (t == "ts") return FileExtension::Ts;
  if (t == "mts") return FileExtension::Mts;
  if (t == "cts") return FileExtension::Cts;
  if (t == "tsx") return FileExtension::Tsx;
  return std::nullopt;
}

bool is_definition_file(FileExtension e, std::string_view name) {
  switch (e) {
    case FileExtension::Ts:
      // For .ts the marker may sit anywhere in the name, so "a.d.css.ts" counts, while .mts and
      // .cts need the exact ending with something before it.
      return name.find(".d.") != std::string_view::npos;
    case FileExtension::Mts:
    case FileExtension::Cts: {
      std::string_view tail = e == FileExtension::Mts ? ".d.mts" : ".d.cts";
      return name.size() > tail.size() && name.substr(name.size() - tail.size()) == tail;
    }
    default:
      return false;
  }
}

SourceType source_type_from_path(std::string_view file_name) {
  const SourceType fallback{SourceLanguage::JavaScript, ModuleKind::Module, SyntaxVariant::Standard,
                            FileExtension::None};
  std::string_view comp = last_component(file_name);
  if (comp.empty()) return fallback;
  size_t dot = comp.rfind('.');
  // A leading dot alone marks a hidden file, not an extension, so ".ts" gets the fallback.
  if (dot == std::string_view::npos || dot == 0) return fallback;
  std::optional<FileExtension> ext = parse_file_extension(comp.substr(dot + 1));
  if (!ext) return fallback;
  FileExtension e = *ext;
  SourceType st;
  st.extension = e;
  bool ts = e == FileExtension::Ts || e == FileExtension::Mts || e == FileExtension::Cts || e == FileExtension::Tsx;
  // The definition check must precede the plain one, since "x.d.ts" satisfies both.
  st.language = is_definition_file(e, comp) ? SourceLanguage::TypeScriptDefinition
                : ts                         ? SourceLanguage::TypeScript
                                             : SourceLanguage::JavaScript;
  switch (e) {
    case FileExtension::Mjs:
    case FileExtension::Mts: st.module_kind = ModuleKind::Module; break;
    case FileExtension::Cjs:
    case FileExtension::Cts: st.module_kind = ModuleKind::CommonJs; break;
    default: st.module_kind = ModuleKind::Unambiguous; break;
  }
  st.variant = (e == FileExtension::Jsx || e == FileExtension::Tsx) ? SyntaxVariant::Jsx : SyntaxVariant::Standard;
  return st;
}

// Levenshtein distance over code points, so a multi-byte character costs one edit. A single table
// row suffices, sized by the shorter input.
uint32_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<uint32_t> ca = code_points(a), cb = code_points(b);
  const std::vector<uint32_t>& shorter = ca.size() <= cb.size() ? ca : cb;
  const std::vector<uint32_t>& longer = ca.size() <= cb.size() ? cb : ca;
  std::vector<uint32_t> row(shorter.size() + 1);
  for (size_t j = 0; j <= shorter.size(); ++j) row[j] = uint32_t(j);
  for (size_t i = 0; i < longer.size(); ++i) {
    // diag holds the previous row's value at j, which the loop has already overwritten in row. For
    // "ab" against "b" the row goes from 0,1 to 1,1 and then 2,1, giving 1.
    uint32_t diag = row[0];
    row[0] = uint32_t(i + 1);
    for (size_t j = 0; j < shorter.size(); ++j) {
      uint32_t up = row[j + 1];
      uint32_t cost = diag + (longer[i] == shorter[j] ? 0 : 1);
      uint32_t best = std::min({cost, up + 1, row[j] + 1});
      diag = up;
      row[j + 1] = best;
    }
  }
  return row[shorter.size()];
}

}  // namespace zeq
