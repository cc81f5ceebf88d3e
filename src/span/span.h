// Byte ranges of the source text and the four-byte description of a source file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zeq {

struct Span {
  uint32_t start = 0;
  uint32_t end = 0;

  constexpr uint32_t size() const { return end - start; }
  constexpr bool is_empty() const { return start == end; }
  constexpr Span merge(Span other) const {
    return {start < other.start ? start : other.start, end > other.end ? end : other.end};
  }
  friend constexpr bool operator==(Span a, Span b) = default;
};

inline constexpr Span kEmptySpan{0, 0};

// The slice [start, end) of `text`; a span outside the text or cutting a UTF-8 sequence is fatal.
std::string_view span_source_text(Span span, std::string_view text);

enum class SourceLanguage : uint8_t { JavaScript = 0, TypeScript = 1, TypeScriptDefinition = 2 };
enum class ModuleKind : uint8_t { Script = 0, Module = 1, Unambiguous = 2, CommonJs = 3 };
enum class SyntaxVariant : uint8_t { Standard = 0, Jsx = 1 };
enum class FileExtension : uint8_t { Js = 0, Mjs = 1, Cjs = 2, Jsx = 3, Ts = 4, Mts = 5, Cts = 6, Tsx = 7, None = 0xFF };

struct SourceType {
  SourceLanguage language = SourceLanguage::JavaScript;
  ModuleKind module_kind = ModuleKind::Module;
  SyntaxVariant variant = SyntaxVariant::Standard;
  FileExtension extension = FileExtension::None;

  constexpr bool is_typescript() const { return language != SourceLanguage::JavaScript; }
  constexpr bool is_typescript_definition() const { return language == SourceLanguage::TypeScriptDefinition; }
  constexpr bool is_jsx() const { return variant == SyntaxVariant::Jsx; }
  constexpr bool is_module() const { return module_kind == ModuleKind::Module; }
  constexpr bool is_script() const { return module_kind == ModuleKind::Script; }
  constexpr bool is_unambiguous() const { return module_kind == ModuleKind::Unambiguous; }
  constexpr bool is_commonjs() const { return module_kind == ModuleKind::CommonJs; }
  friend constexpr bool operator==(SourceType, SourceType) = default;
};
static_assert(sizeof(SourceType) == 4);

// Exact, case-sensitive; nullopt is the error "Unknown extension.".
std::optional<FileExtension> parse_file_extension(std::string_view text);
bool is_definition_file(FileExtension extension, std::string_view file_name);
SourceType source_type_from_path(std::string_view file_name);

// Levenshtein distance counted in code points.
uint32_t edit_distance(std::string_view a, std::string_view b);

}  // namespace zeq
