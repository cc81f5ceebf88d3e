// The module record: the file's imports and exports in the shape of the ECMAScript module
// record, its requested modules and exported names, and whether it has module syntax. The
// grammar feeds the builder while it parses; finishing classifies the export entries and
// reports duplicate exports and multiple default exports.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "allocator/arena_str.h"
#include "data_structures/ordered_name_map.h"
#include "diagnostics/diagnostic.h"
#include "parser/errors/parse_error_text.h"
#include "span/span.h"

namespace zeq {

// A name with the span of its occurrence (text borrowed from the source or the arena).
struct NameSpan {
  ArenaStr text;
  Span span;
};

enum class ImportImportNameKind : uint8_t { Name, NamespaceObject, Default };

struct ImportImportName {
  ImportImportNameKind kind = ImportImportNameKind::Name;
  NameSpan name;  // Name: the imported name; otherwise the span of `*`/the default binding
};

struct ImportEntry {
  NameSpan module_request;
  ImportImportName import_name;
  NameSpan local_name;
};

enum class ExportImportNameKind : uint8_t { None, Name, All, AllButDefault };
enum class ExportExportNameKind : uint8_t { None, Name, Default };
enum class ExportLocalNameKind : uint8_t { None, Name, Default };

struct ExportImportName {
  ExportImportNameKind kind = ExportImportNameKind::None;
  NameSpan name;
};
struct ExportExportName {
  ExportExportNameKind kind = ExportExportNameKind::None;
  NameSpan name;  // Default: the span of `default`
};
struct ExportLocalName {
  ExportLocalNameKind kind = ExportLocalNameKind::None;
  NameSpan name;
};

struct ExportEntry {
  Span span;  // the statement
  bool has_module_request = false;
  NameSpan module_request;
  ExportImportName import_name;
  ExportExportName export_name;
  ExportLocalName local_name;
  bool is_type = false;

  // Exported as default: `export default ...` or an export named "default".
  bool is_default_export() const {
    return export_name.kind == ExportExportNameKind::Default ||
           (export_name.kind == ExportExportNameKind::Name && export_name.name.text == std::string_view("default"));
  }
};

struct RequestedModule {
  Span statement_span;
  bool is_type = false;
  bool is_import = false;
};

// The statements that request one module: nearly always one, kept in place (no allocation);
// any more go to a vector.
class RequestedModuleList {
 public:
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const RequestedModule& operator[](size_t i) const { return i == 0 ? first_ : more_[i - 1]; }
  void push_back(const RequestedModule& m) {
    if (count_ == 0) first_ = m;
    else more_.push_back(m);
    ++count_;
  }

 private:
  RequestedModule first_{};
  uint32_t count_ = 0;
  std::vector<RequestedModule> more_;
};

struct DynamicImport {
  Span span;            // the `import(...)` expression
  Span specifier_span;  // its first argument
};

struct ModuleRecord {
  bool has_module_syntax = false;
  std::vector<ImportEntry> import_entries;
  std::vector<ExportEntry> local_export_entries;
  std::vector<ExportEntry> indirect_export_entries;
  std::vector<ExportEntry> star_export_entries;
  // Module specifiers and exported names, in the order they were first entered.
  OrderedNameMap<RequestedModuleList> requested_modules;
  OrderedNameMap<Span> exported_bindings;
  std::vector<Span> import_metas;
  std::vector<DynamicImport> dynamic_imports;
};

struct ModuleRecordBuilder {
  ModuleRecord record;
  std::vector<ExportEntry> pending_exports;
  std::vector<NameSpan> duplicates;  // the earlier span of each repeated exported name
};

void set_module_syntax(ModuleRecordBuilder& b);
void add_import_entry(ModuleRecordBuilder& b, const ImportEntry& entry);
void add_requested_module(ModuleRecordBuilder& b, NameSpan specifier, Span statement_span, bool is_type,
                          bool is_import);
void add_export_entry(ModuleRecordBuilder& b, const ExportEntry& entry);
// Enters an exported name; a repeated name replaces the span and is remembered as a duplicate.
void add_exported_name(ModuleRecordBuilder& b, NameSpan name);
// `import.meta` is module syntax.
void add_import_meta(ModuleRecordBuilder& b, Span span);
// `import()` alone is not module syntax.
void add_dynamic_import(ModuleRecordBuilder& b, Span span, Span specifier_span);

// Forms the grammar reports (each sets has-module-syntax).
struct ImportBinding {
  ImportImportName import_name;
  NameSpan local_name;
};
// `import ... from "m"` (no bindings: `import "m"`).
void record_import_declaration(ModuleRecordBuilder& b, Span statement, NameSpan specifier,
                               const ImportBinding* bindings, uint32_t count, bool is_type);
// `export * from "m"` and `export * as x from "m"` (exported == nullptr for the first).
void record_export_all(ModuleRecordBuilder& b, Span statement, NameSpan specifier, const NameSpan* exported,
                       bool is_type);
struct ExportSpecifierNames {
  NameSpan local;     // the name before `as` (or the only one)
  NameSpan exported;  // the name after `as` (or the same)
  bool is_type = false;
};
// `export { a as b } from "m"` (specifier != nullptr) and `export { a as b }`.
void record_export_specifiers(ModuleRecordBuilder& b, Span statement, const NameSpan* specifier,
                              const ExportSpecifierNames* specifiers, uint32_t count, bool is_type);
// `export` with a declaration: one entry per declared name.
void record_export_declaration(ModuleRecordBuilder& b, Span statement, const NameSpan* names, uint32_t count,
                               bool is_type);
// `export default ...`; `local` is the name of a named declaration or of `export default ident`.
void record_export_default(ModuleRecordBuilder& b, Span statement, Span default_keyword, const NameSpan* local);

// The module-record diagnostics, laid out like the parse errors' texts.
struct ModuleRecordResult {
  ModuleRecord record;
  std::vector<ParseErrorText> errors;
};

ModuleRecordResult finish_module_record_texts(ModuleRecordBuilder&& b, SourceLanguage language);

struct FinishedModuleRecord {
  ModuleRecord record;
  std::vector<ZeqDiagnostic> diagnostics;
};

// Classifies the export entries and, for JavaScript, reports duplicate exports and then
// multiple default exports. The builder is left empty.
FinishedModuleRecord finish_module_record(ModuleRecordBuilder&& b, SourceLanguage language);

}  // namespace zeq
