/*
 * Collects a module's imports and exports while the grammar parses, then sorts the exports into
 * local, indirect and star entries. Each record function turns one statement into entries through
 * the small add functions, all writing to one ModuleRecordBuilder. Exports wait in pending_exports
 * because an export may name a binding that is imported further down the source. Finishing must
 * therefore come after the last add: it moves the record out, classifies the waiting exports
 * against the full import list and builds the error texts, which finish_module_record turns into
 * diagnostics.
 */
#include "parser/module_record.h"

#include "base/fatal.h"
#include "parser/errors/parse_error_diagnostic.h"

namespace zeq {

void set_module_syntax(ModuleRecordBuilder& b) { b.record.has_module_syntax = true; }

// A module that imports or exports mostly does so several times: the lists start with room for
// a few entries rather than doubling up from one.
constexpr size_t kFirstEntryRoom = 16;

void add_import_entry(ModuleRecordBuilder& b, const ImportEntry& entry) {
  std::vector<ImportEntry>& entries = b.record.import_entries;
  // Reserving on the first entry means that a module without imports allocates nothing here.
  if (entries.capacity() == 0) entries.reserve(kFirstEntryRoom);
  entries.push_back(entry);
}

void add_requested_module(ModuleRecordBuilder& b, NameSpan specifier, Span statement_span, bool is_type,
                          bool is_import) {
  b.record.requested_modules[specifier.text.view()].push_back(RequestedModule{statement_span, is_type, is_import});
}

void add_export_entry(ModuleRecordBuilder& b, const ExportEntry& entry) {
  if (b.pending_exports.capacity() == 0) b.pending_exports.reserve(kFirstEntryRoom);
  b.pending_exports.push_back(entry);
}

void add_exported_name(ModuleRecordBuilder& b, NameSpan name) {
  // The map holds the latest span of a name and `duplicates` each earlier one. Three exports of
  // `x` at spans A, B and C leave C in the map and A, B in `duplicates`, which later gives two
  // errors, both pointing at C as the redeclaration.
  auto [it, inserted] = b.record.exported_bindings.try_emplace(name.text.view(), name.span);
  if (!inserted) {
    b.duplicates.push_back(NameSpan{name.text, it->second});
    it->second = name.span;
  }
}

void add_import_meta(ModuleRecordBuilder& b, Span span) {
  b.record.import_metas.push_back(span);
  b.record.has_module_syntax = true;
}

void add_dynamic_import(ModuleRecordBuilder& b, Span span, Span specifier_span) {
  b.record.dynamic_imports.push_back(DynamicImport{span, specifier_span});
}

void record_import_declaration(ModuleRecordBuilder& b, Span statement, NameSpan specifier,
                               const ImportBinding* bindings, uint32_t count, bool is_type) {
  set_module_syntax(b);
  for (uint32_t i = 0; i < count; ++i) {
    add_import_entry(b, ImportEntry{specifier, bindings[i].import_name, bindings[i].local_name});
  }
  // Outside the loop, so `import "m"`, which has no bindings, still requests its module.
  add_requested_module(b, specifier, statement, is_type, true);
}

void record_export_all(ModuleRecordBuilder& b, Span statement, NameSpan specifier, const NameSpan* exported,
                       bool is_type) {
  set_module_syntax(b);
  ExportEntry e;
  e.span = statement;
  e.has_module_request = true;
  e.module_request = specifier;
  e.is_type = is_type;
  // Only `export * as x` introduces a name of its own, so a plain `export *` enters nothing that
  // could count as a duplicate.
  if (exported) {
    e.import_name.kind = ExportImportNameKind::All;
    e.export_name = ExportExportName{ExportExportNameKind::Name, *exported};
    add_exported_name(b, *exported);
  } else {
    e.import_name.kind = ExportImportNameKind::AllButDefault;
  }
  add_export_entry(b, e);
  add_requested_module(b, specifier, statement, is_type, false);
}

void record_export_specifiers(ModuleRecordBuilder& b, Span statement, const NameSpan* specifier,
                              const ExportSpecifierNames* specifiers, uint32_t count, bool is_type) {
  set_module_syntax(b);
  for (uint32_t i = 0; i < count; ++i) {
    const ExportSpecifierNames& s = specifiers[i];
    ExportEntry e;
    e.span = statement;
    e.export_name = ExportExportName{ExportExportNameKind::Name, s.exported};
    e.is_type = is_type || s.is_type;
    // With a `from` clause the name before `as` belongs to the other module, so it becomes the
    // import name and the local name stays None. Without one it names a binding of this module,
    // and classify later checks whether that binding was imported.
    if (specifier) {
      e.has_module_request = true;
      e.module_request = *specifier;
      e.import_name = ExportImportName{ExportImportNameKind::Name, s.local};
    } else {
      e.local_name = ExportLocalName{ExportLocalNameKind::Name, s.local};
    }
    add_export_entry(b, e);
    add_exported_name(b, s.exported);
  }
  // Requested once per statement, however many specifiers it has, and also for `export {} from
  // "m"`.
  if (specifier) add_requested_module(b, *specifier, statement, is_type, false);
}

void record_export_declaration(ModuleRecordBuilder& b, Span statement, const NameSpan* names, uint32_t count,
                               bool is_type) {
  set_module_syntax(b);
  for (uint32_t i = 0; i < count; ++i) {
    ExportEntry e;
    e.span = statement;
    e.export_name = ExportExportName{ExportExportNameKind::Name, names[i]};
    e.local_name = ExportLocalName{ExportLocalNameKind::Name, names[i]};
    e.is_type = is_type;
    add_export_entry(b, e);
    add_exported_name(b, names[i]);
  }
}

// Does not enter `default` among the exported names, so repeated `export default` statements are
// found by the separate count of default exports when the record is finished.
void record_export_default(ModuleRecordBuilder& b, Span statement, Span default_keyword, const NameSpan* local) {
  set_module_syntax(b);
  ExportEntry e;
  e.span = statement;
  e.export_name = ExportExportName{ExportExportNameKind::Default, NameSpan{ArenaStr("default"), default_keyword}};
  if (local) e.local_name = ExportLocalName{ExportLocalNameKind::Name, *local};
  add_export_entry(b, e);
}

namespace {

// The first import whose local name is `local`, for telling which local exports re-export an
// import. Where searching every import for every export would take long, the imports are
// looked up in a table of their local names (first entry of each), so that many imports and
// exports stay linear; the usual few are searched.
struct ImportFinder {
  // The limit itself is still searched: 64 imports with 64 exports make 4096 and use the loop,
  // while 65 with 64 make 4160 and use the table.
  static constexpr size_t kMostSearched = 4096;  // imports times exports
  // Held by reference, and find returns pointers into its import_entries, so that list must not
  // change while a finder is in use; classify appends only to the export lists.
  const ModuleRecord& r;
  bool use_table;
  OrderedNameMap<uint32_t> by_local;

  ImportFinder(const ModuleRecord& record, size_t exports)
      : r(record), use_table(record.import_entries.size() * exports > kMostSearched) {
    if (!use_table) return;
    // try_emplace keeps the first index for a repeated local name, so the table gives the same
    // answer as the front-to-back search.
    for (uint32_t i = 0; i < r.import_entries.size(); ++i) by_local.try_emplace(r.import_entries[i].local_name.text.view(), i);
  }

  const ImportEntry* find(std::string_view local) const {
    if (use_table) {
      const auto* e = by_local.find(local);
      return e == by_local.end() ? nullptr : &r.import_entries[e->second];
    }
    for (const ImportEntry& i : r.import_entries) {
      if (i.local_name.text == local) return &i;
    }
    return nullptr;
  }
};

// Puts one export into exactly one of the three lists. An entry with a module request is a star
// entry if it is a plain `export *`, otherwise indirect. The rest are local unless their local
// name is an import that can be forwarded.
void classify(ModuleRecord& r, const ImportFinder& imports, const ExportEntry& e) {
  if (e.has_module_request) {
    if (e.import_name.kind == ExportImportNameKind::AllButDefault) {
      r.star_export_entries.push_back(e);
    } else {
      r.indirect_export_entries.push_back(e);
    }
    return;
  }
  if (e.local_name.kind != ExportLocalNameKind::Name) {
    r.local_export_entries.push_back(e);
    return;
  }
  const ImportEntry* import = imports.find(e.local_name.name.text.view());
  // A namespace import stands for the whole module object rather than one export of it, so
  // exporting it stays local.
  if (import == nullptr || import->import_name.kind == ImportImportNameKind::NamespaceObject) {
    r.local_export_entries.push_back(e);
    return;
  }
  // The copy keeps the span, export name and type flag. `import { a as b } from "m"; export { b as
  // c }` becomes an indirect entry requesting `a` from "m" and exporting `c`, with the local name
  // cleared.
  ExportEntry indirect = e;
  indirect.has_module_request = true;
  indirect.module_request = import->module_request;
  if (import->import_name.kind == ImportImportNameKind::Default) {
    // A default import is marked by its kind, so the name `default` is supplied here, with the
    // span of the import's binding.
    indirect.import_name =
        ExportImportName{ExportImportNameKind::Name, NameSpan{ArenaStr("default"), import->import_name.name.span}};
  } else {
    indirect.import_name = ExportImportName{ExportImportNameKind::Name, import->import_name.name};
  }
  indirect.local_name = ExportLocalName{};
  r.indirect_export_entries.push_back(indirect);
}

ErrorText fixed(std::string_view text) {
  ErrorText t;
  t.fixed = text;
  return t;
}

ErrorLabelText label(std::string_view text, Span span) {
  ErrorLabelText l;
  // Empty text makes a label that only marks a span, as the multiple-default error uses.
  l.has_text = !text.empty();
  l.text = fixed(text);
  l.span = span;
  return l;
}

}  // namespace

ModuleRecordResult finish_module_record_texts(ModuleRecordBuilder&& b, SourceLanguage language) {
  ModuleRecordResult out;
  out.record = std::move(b.record);
  ModuleRecord& r = out.record;
  if (!b.pending_exports.empty()) {
    // Most exports are local: their list is sized once.
    r.local_export_entries.reserve(r.local_export_entries.size() + b.pending_exports.size());
    // Built after the record has moved into `out`, since the finder refers to the record it is
    // given.
    const ImportFinder imports(r, b.pending_exports.size());
    for (const ExportEntry& e : b.pending_exports) classify(r, imports, e);
  }
  b.pending_exports.clear();

  if (language == SourceLanguage::JavaScript) {
    for (const NameSpan& dup : b.duplicates) {
      auto it = r.exported_bindings.find(dup.text.view());
      // Holds because add_exported_name remembers a duplicate only when the name is already in the
      // map, and nothing here removes names.
      ZEQ_ASSERT(it != r.exported_bindings.end(), "duplicate export missing from the exported names");
      ParseErrorText t;
      t.message.owned = true;
      t.message.filled = "Duplicated export '";
      t.message.filled.append(dup.text.view());
      t.message.filled.append("'");
      t.labels.push_back(label("Export has already been declared here", dup.span));
      t.labels.push_back(label("It cannot be redeclared here", it->second));
      out.errors.push_back(std::move(t));
    }
    // Gathered from the local list and then the indirect one, so the labels follow that order
    // rather than the source. Star entries carry no export name and are not looked at.
    std::vector<Span> defaults;
    for (const ExportEntry& e : r.local_export_entries) {
      if (e.is_default_export()) defaults.push_back(e.export_name.name.span);
    }
    for (const ExportEntry& e : r.indirect_export_entries) {
      if (e.is_default_export()) defaults.push_back(e.export_name.name.span);
    }
    // One error covers all the defaults, with a label for each, unlike duplicate names, which get
    // one error per repeat.
    if (defaults.size() > 1) {
      ParseErrorText t;
      t.message = fixed("A module cannot have multiple default exports.");
      for (Span s : defaults) t.labels.push_back(label("", s));
      t.ts_code = "2528";
      out.errors.push_back(std::move(t));
    }
  }
  b.duplicates.clear();
  return out;
}

FinishedModuleRecord finish_module_record(ModuleRecordBuilder&& b, SourceLanguage language) {
  ModuleRecordResult texts = finish_module_record_texts(std::move(b), language);
  FinishedModuleRecord out;
  out.record = std::move(texts.record);
  out.diagnostics.reserve(texts.errors.size());
  for (ParseErrorText& t : texts.errors) out.diagnostics.push_back(error_text_to_diagnostic(std::move(t)));
  return out;
}

}  // namespace zeq
