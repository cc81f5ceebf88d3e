/*
 * Tests how import and export statements, recorded into a ModuleRecordBuilder, become a finished
 * module record and a list of error texts. Tests play the parser's part: they take names and spans
 * from a source string, call the record functions in source order, then move the builder into
 * finish_module_record_texts. That last step sorts exports into local, indirect and star entries
 * and reports duplicate names and repeated defaults. The source strings must outlive the results,
 * because the names are views into them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/module_record.h"

namespace zeq {
namespace {

// Returns the first match at or after `from`, even one inside a longer word. Where a test checks
// spans, `from` must therefore skip earlier matches: in "export { a }; export { a };" a start of
// 14 yields {23, 24}.
NameSpan name_at(std::string_view source, std::string_view text, uint32_t from = 0) {
  const size_t at = source.find(text, from);
  // An EXPECT is used because ASSERT macros need a void function. If the text is missing, substr
  // throws std::out_of_range right after this failure is recorded.
  EXPECT_NE(at, std::string_view::npos) << text;
  return NameSpan{source.substr(at, text.size()), Span{uint32_t(at), uint32_t(at + text.size())}};
}

// For specifiers without `as`, where the local and the exported name are one and the same text and
// span.
ExportSpecifierNames same(NameSpan n) { return ExportSpecifierNames{n, n, false}; }

TEST(ModuleRecord, DuplicatedExport) {
  const std::string_view src = "export { a }; export { a };";
  ModuleRecordBuilder b;
  ExportSpecifierNames first = same(name_at(src, "a"));
  ExportSpecifierNames second = same(name_at(src, "a", 14));
  record_export_specifiers(b, {0, 13}, nullptr, &first, 1, false);
  record_export_specifiers(b, {14, 27}, nullptr, &second, 1, false);
  // Finishing takes the builder by move, so nothing can be recorded in b afterwards.
  ModuleRecordResult r = finish_module_record_texts(std::move(b), SourceLanguage::JavaScript);
  EXPECT_TRUE(r.record.has_module_syntax);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].message.view(), "Duplicated export 'a'");
  ASSERT_EQ(r.errors[0].labels.size(), 2u);
  EXPECT_EQ(r.errors[0].labels[0].text.view(), "Export has already been declared here");
  EXPECT_EQ(r.errors[0].labels[0].span, (Span{9, 10}));
  EXPECT_EQ(r.errors[0].labels[1].text.view(), "It cannot be redeclared here");
  EXPECT_EQ(r.errors[0].labels[1].span, (Span{23, 24}));
  // The label on the earlier export is not primary.
  EXPECT_FALSE(r.errors[0].labels[0].primary);
  EXPECT_FALSE(r.errors[0].has_help);
  EXPECT_EQ(r.errors[0].ts_code, nullptr);
  // The duplicate is reported but not dropped: both specifiers stay in the record.
  EXPECT_EQ(r.record.local_export_entries.size(), 2u);
}

TEST(ModuleRecord, ThreeExportsOfOneName) {
  const std::string_view src = "export var a; export { a }; export { b as a };";
  ModuleRecordBuilder b;
  // The search starts at 11 to pass the `a` inside `var` at 8.
  NameSpan declared = name_at(src, "a", 11);
  record_export_declaration(b, {0, 13}, &declared, 1, false);
  ExportSpecifierNames second = same(name_at(src, "a", 14));
  record_export_specifiers(b, {14, 27}, nullptr, &second, 1, false);
  // The search starts at 40 to pass the `a` of `as` at 39 and reach the exported name at 42.
  ExportSpecifierNames third{name_at(src, "b"), name_at(src, "a", 40), false};
  record_export_specifiers(b, {28, 46}, nullptr, &third, 1, false);
  ModuleRecordResult r = finish_module_record_texts(std::move(b), SourceLanguage::JavaScript);
  // Three exports of one name give two errors, not three. Both earlier places are paired with the
  // last one: {11, 12} with {42, 43}, then {23, 24} with {42, 43}.
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].labels[0].span, (Span{11, 12}));
  EXPECT_EQ(r.errors[0].labels[1].span, (Span{42, 43}));
  EXPECT_EQ(r.errors[1].labels[0].span, (Span{23, 24}));
  EXPECT_EQ(r.errors[1].labels[1].span, (Span{42, 43}));
}

TEST(ModuleRecord, MultipleDefaultExports) {
  const std::string_view src = "export default 1; export { x as default };";
  // The same statements run for both languages with a fresh builder, since just JavaScript reports
  // the repeated default.
  for (SourceLanguage language : {SourceLanguage::JavaScript, SourceLanguage::TypeScript}) {
    ModuleRecordBuilder b;
    record_export_default(b, {0, 17}, {7, 14}, nullptr);
    ExportSpecifierNames entry{name_at(src, "x"), name_at(src, "default", 20), false};
    record_export_specifiers(b, {18, 42}, nullptr, &entry, 1, false);
    ModuleRecordResult r = finish_module_record_texts(std::move(b), language);
    if (language == SourceLanguage::TypeScript) {
      EXPECT_TRUE(r.errors.empty());
      continue;
    }
    // A default statement plus one specifier exported as default counts as a repeated default, not
    // as a duplicated name, so a single error is expected.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].message.view(), "A module cannot have multiple default exports.");
    ASSERT_EQ(r.errors[0].labels.size(), 2u);
    // These labels mark the places without words of their own, since the message already says what
    // is wrong.
    EXPECT_FALSE(r.errors[0].labels[0].has_text);
    EXPECT_EQ(r.errors[0].labels[0].span, (Span{7, 14}));
    EXPECT_FALSE(r.errors[0].labels[1].has_text);
    EXPECT_EQ(r.errors[0].labels[1].span, (Span{32, 39}));
    ASSERT_NE(r.errors[0].ts_code, nullptr);
    EXPECT_STREQ(r.errors[0].ts_code, "2528");
  }
}

TEST(ModuleRecord, DuplicatesComeBeforeTheDefaultError) {
  const std::string_view src = "export default a; export { a as default };";
  ModuleRecordBuilder b;
  NameSpan a = name_at(src, "a");
  record_export_default(b, {0, 17}, {7, 14}, &a);
  ExportSpecifierNames entry{name_at(src, "a", 18), name_at(src, "default", 20), false};
  // The two specifiers named default clash with each other, which is what adds the duplicate
  // error. The default statement alone would not, as the previous test shows.
  record_export_specifiers(b, {18, 42}, nullptr, &entry, 1, false);
  ExportSpecifierNames again{name_at(src, "a", 18), name_at(src, "default", 20), false};
  record_export_specifiers(b, {18, 42}, nullptr, &again, 1, false);
  ModuleRecordResult r = finish_module_record_texts(std::move(b), SourceLanguage::JavaScript);
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].message.view(), "Duplicated export 'default'");
  EXPECT_EQ(r.errors[1].message.view(), "A module cannot have multiple default exports.");
  // The default error gathers three places: the statement and both specifiers.
  EXPECT_EQ(r.errors[1].labels.size(), 3u);
}

TEST(ModuleRecord, ReExportOfAnImportIsIndirect) {
  const std::string_view src = "import { x } from \"m\"; import * as ns from \"m\"; import d from \"m\"; export { x, ns, d };";
  ModuleRecordBuilder b;
  const NameSpan m = name_at(src, "m");
  // An import binding pairs the name in the other module with the local name. They are equal here,
  // but for the namespace import below the first part is just `*`.
  ImportBinding named{{ImportImportNameKind::Name, name_at(src, "x")}, name_at(src, "x")};
  record_import_declaration(b, {0, 22}, m, &named, 1, false);
  ImportBinding ns{{ImportImportNameKind::NamespaceObject, name_at(src, "*")}, name_at(src, "ns")};
  record_import_declaration(b, {23, 47}, name_at(src, "m", 30), &ns, 1, false);
  ImportBinding def{{ImportImportNameKind::Default, name_at(src, "d", 50)}, name_at(src, "d", 50)};
  record_import_declaration(b, {48, 66}, name_at(src, "m", 50), &def, 1, false);
  // These specifiers name no module. Finishing has to find out from the imports that the names
  // came from elsewhere.
  ExportSpecifierNames specifiers[3] = {same(name_at(src, "x", 67)), same(name_at(src, "ns", 67)),
                                   same(name_at(src, "d", 78))};
  record_export_specifiers(b, {67, 88}, nullptr, specifiers, 3, false);
  ModuleRecordResult r = finish_module_record_texts(std::move(b), SourceLanguage::JavaScript);
  EXPECT_TRUE(r.errors.empty());
  // x and d leave the local entries and become re-exports of "m", while ns does not, so there are
  // two indirect entries.
  ASSERT_EQ(r.record.indirect_export_entries.size(), 2u);
  const ExportEntry& x = r.record.indirect_export_entries[0];
  EXPECT_TRUE(x.has_module_request);
  EXPECT_EQ(x.module_request.text, std::string_view("m"));
  EXPECT_EQ(x.import_name.kind, ExportImportNameKind::Name);
  EXPECT_EQ(x.import_name.name.text, std::string_view("x"));
  EXPECT_EQ(x.export_name.name.text, std::string_view("x"));
  // The local name d stands for the other module's default export, so the import name becomes
  // "default" while the export name stays d.
  const ExportEntry& d = r.record.indirect_export_entries[1];
  EXPECT_EQ(d.import_name.name.text, std::string_view("default"));
  EXPECT_EQ(d.export_name.name.text, std::string_view("d"));
  // A namespace import makes a new object in this module, so exporting it remains a local export.
  ASSERT_EQ(r.record.local_export_entries.size(), 1u);
  EXPECT_EQ(r.record.local_export_entries[0].local_name.name.text, std::string_view("ns"));
  ASSERT_EQ(r.record.requested_modules.count("m"), 1u);
  // The three imports gather under one key. The export statement has no module of its own and adds
  // no request.
  EXPECT_EQ(r.record.requested_modules["m"].size(), 3u);
  EXPECT_TRUE(r.record.requested_modules["m"][0].is_import);
  EXPECT_EQ(r.record.import_entries.size(), 3u);
}

// With enough imports and exports that searching every import for every export would take long,
// a local export is still matched with the first import of its name: a named import is
// re-exported indirectly (even where a later import has the same local name), a namespace import
// and a name of the module's own stay local.
TEST(ModuleRecord, ReExportAmongManyImports) {
  constexpr int kImports = 80;
  std::string src;
  for (int i = 0; i < kImports; ++i) src += "import { i" + std::to_string(i) + " } from \"m\"; ";
  src += "import { i7 } from \"n\"; import * as ns from \"n\"; export {";
  for (int i = 0; i < kImports; ++i) src += " i" + std::to_string(i) + ",";
  src += " ns, own };";
  ModuleRecordBuilder b;
  size_t at = 0;
  // The loop runs once past kImports: the extra round records the second import of i7, this time
  // from "n". Recording it last lets the test show that the earlier import wins.
  for (int i = 0; i <= kImports; ++i) {
    const std::string name = "i" + std::to_string(i == kImports ? 7 : i);
    NameSpan n = name_at(src, name, uint32_t(at));
    ImportBinding binding{{ImportImportNameKind::Name, n}, n};
    NameSpan module = name_at(src, i == kImports ? "n" : "m", uint32_t(n.span.end));
    // A statement ends after its semicolon, and the next one starts one space later, which is why
    // `at` becomes end + 1.
    const size_t end = src.find(';', at) + 1;
    record_import_declaration(b, {uint32_t(at), uint32_t(end)}, module, &binding, 1, false);
    at = end + 1;
  }
  ImportBinding ns{{ImportImportNameKind::NamespaceObject, name_at(src, "*")}, name_at(src, "ns")};
  const size_t ns_end = src.find(';', at) + 1;
  record_import_declaration(b, {uint32_t(at), uint32_t(ns_end)}, name_at(src, "n", uint32_t(src.find("ns") + 3)), &ns,
                            1, false);
  const size_t ex = src.find("export");
  std::vector<ExportSpecifierNames> specifiers;
  // The comma is part of the search so that "i1," cannot match the start of "i10,".
  for (int i = 0; i < kImports; ++i) specifiers.push_back(same(name_at(src, "i" + std::to_string(i) + ",", uint32_t(ex))));
  for (ExportSpecifierNames& specifier : specifiers) {
    // Takes the comma off again, from both the text and the span, before the exported name is
    // copied from the local one.
    specifier.local.text = ArenaStr(specifier.local.text.view().substr(0, specifier.local.text.len - 1));
    specifier.local.span.end -= 1;
    specifier.exported = specifier.local;
  }
  specifiers.push_back(same(name_at(src, "ns", uint32_t(ex))));
  specifiers.push_back(same(name_at(src, "own", uint32_t(ex))));
  record_export_specifiers(b, {uint32_t(ex), uint32_t(src.size())}, nullptr, specifiers.data(), uint32_t(specifiers.size()),
                           false);
  ModuleRecordResult r = finish_module_record_texts(std::move(b), SourceLanguage::JavaScript);
  EXPECT_TRUE(r.errors.empty());
  // 82 import entries: the 80 names, the second i7 and the namespace.
  ASSERT_EQ(r.record.import_entries.size(), size_t(kImports + 2));
  ASSERT_EQ(r.record.indirect_export_entries.size(), size_t(kImports));
  // Looks at the first, the last and the doubly imported name. Entry 7 must still ask for "m", not
  // "n".
  for (int i : {0, 7, kImports - 1}) {
    const ExportEntry& e = r.record.indirect_export_entries[size_t(i)];
    EXPECT_EQ(e.module_request.text, std::string_view("m")) << i;
    EXPECT_EQ(e.import_name.name.text.view(), "i" + std::to_string(i));
    EXPECT_EQ(e.export_name.name.text.view(), "i" + std::to_string(i));
  }
  // ns stays local as a namespace, and own because no import has that name.
  ASSERT_EQ(r.record.local_export_entries.size(), 2u);
  EXPECT_EQ(r.record.local_export_entries[0].local_name.name.text, std::string_view("ns"));
  EXPECT_EQ(r.record.local_export_entries[1].local_name.name.text, std::string_view("own"));
}

TEST(ModuleRecord, StarExports) {
  const std::string_view src = "export * from \"a\"; export * as y from \"b\";";
  ModuleRecordBuilder b;
  record_export_all(b, {0, 18}, name_at(src, "a"), nullptr, false);
  NameSpan y = name_at(src, "y");
  record_export_all(b, {19, 42}, name_at(src, "b"), &y, false);
  ModuleRecordResult r = finish_module_record_texts(std::move(b), SourceLanguage::JavaScript);
  // A plain star export has no name of its own and passes on everything except the default, so it
  // gets a separate list.
  ASSERT_EQ(r.record.star_export_entries.size(), 1u);
  EXPECT_EQ(r.record.star_export_entries[0].import_name.kind, ExportImportNameKind::AllButDefault);
  // With `as y` the star export becomes an ordinary named entry that stands for the whole
  // namespace.
  ASSERT_EQ(r.record.indirect_export_entries.size(), 1u);
  EXPECT_EQ(r.record.indirect_export_entries[0].import_name.kind, ExportImportNameKind::All);
  // Just y is a known exported name. What `export * from "a"` adds cannot be told from this module
  // alone.
  EXPECT_EQ(r.record.exported_bindings.size(), 1u);
  EXPECT_FALSE(r.record.requested_modules["a"][0].is_import);
}

// Enough names that the tables of exported names and requested modules grow several times: a
// name entered early is still found as a duplicate at the end, and statements of one module
// still gather under it.
TEST(ModuleRecord, ManyNamesAndModules) {
  std::string src;
  std::vector<Span> name_spans;
  // The names are all different, but i % 40 makes the modules repeat, so 100 statements ask for 40
  // modules.
  for (int i = 0; i < 100; ++i) {
    const std::string name = "n" + std::to_string(i);
    src += "export { " + name + " } from \"m" + std::to_string(i % 40) + "\"; ";
  }
  src += "export { n3 }; export { n77 };";
  ModuleRecordBuilder b;
  size_t at = 0;
  // Each search starts where the previous statement ended, so a short name such as n1 is found in
  // its own statement and not inside n10.
  for (int i = 0; i < 100; ++i) {
    const std::string name = "n" + std::to_string(i);
    const std::string module = "m" + std::to_string(i % 40);
    const size_t start = src.find("export", at);
    NameSpan n = name_at(src, name, uint32_t(at));
    NameSpan m = name_at(src, module, uint32_t(n.span.end));
    at = src.find(';', m.span.end) + 1;
    ExportSpecifierNames s = same(n);
    record_export_specifiers(b, {uint32_t(start), uint32_t(at)}, &m, &s, 1, false);
  }
  // These two repeat an early and a later name without a module, so a local export must clash with
  // a re-export of the same name.
  ExportSpecifierNames n3 = same(name_at(src, "n3", uint32_t(at)));
  record_export_specifiers(b, {uint32_t(at), uint32_t(at + 13)}, nullptr, &n3, 1, false);
  ExportSpecifierNames n77 = same(name_at(src, "n77", uint32_t(at + 13)));
  record_export_specifiers(b, {uint32_t(at + 14), uint32_t(src.size())}, nullptr, &n77, 1, false);
  ModuleRecordResult r = finish_module_record_texts(std::move(b), SourceLanguage::JavaScript);
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].message.view(), "Duplicated export 'n3'");
  // Searching for "n3 }" with the brace keeps n30 from matching, which gives the place of the
  // first n3.
  EXPECT_EQ(r.errors[0].labels[0].span, name_at(src, "n3", uint32_t(src.find("n3 }"))).span);
  EXPECT_EQ(r.errors[0].labels[1].span, n3.exported.span);
  EXPECT_EQ(r.errors[1].message.view(), "Duplicated export 'n77'");
  EXPECT_EQ(r.errors[1].labels[0].span, name_at(src, "n77", uint32_t(src.find("n77 }"))).span);
  EXPECT_EQ(r.errors[1].labels[1].span, n77.exported.span);
  // The two repeats add no binding, so the count stays at the 100 distinct names.
  EXPECT_EQ(r.record.exported_bindings.size(), 100u);
  EXPECT_EQ(r.record.exported_bindings.count("n99"), 1u);
  EXPECT_EQ(r.record.exported_bindings.count("n100"), 0u);
  ASSERT_EQ(r.record.requested_modules.size(), 40u);
  // m0 is asked for by n0, n40 and n80; m39 by n39 and n79.
  ASSERT_EQ(r.record.requested_modules["m0"].size(), 3u);
  // Requests under one module keep the order of their statements, from n0 at offset 0 to n80.
  EXPECT_EQ(r.record.requested_modules["m0"][0].statement_span.start, 0u);
  EXPECT_EQ(r.record.requested_modules["m0"][1].statement_span.start, uint32_t(src.find("export { n40 }")));
  EXPECT_EQ(r.record.requested_modules["m0"][2].statement_span.start, uint32_t(src.find("export { n80 }")));
  EXPECT_FALSE(r.record.requested_modules["m0"][2].is_import);
  EXPECT_EQ(r.record.requested_modules["m39"].size(), 2u);
  EXPECT_EQ(r.record.requested_modules.count("m40"), 0u);
}

TEST(ModuleRecord, ModuleSyntax) {
  {
    ModuleRecordBuilder b;
    // A dynamic import is also allowed in scripts, so it is recorded but does not mark the source
    // as a module.
    add_dynamic_import(b, {0, 11}, {7, 10});
    ModuleRecordResult r = finish_module_record_texts(std::move(b), SourceLanguage::JavaScript);
    EXPECT_FALSE(r.record.has_module_syntax);
    EXPECT_EQ(r.record.dynamic_imports.size(), 1u);
  }
  {
    ModuleRecordBuilder b;
    // import.meta is valid just in modules, so it is enough by itself.
    add_import_meta(b, {0, 11});
    ModuleRecordResult r = finish_module_record_texts(std::move(b), SourceLanguage::JavaScript);
    EXPECT_TRUE(r.record.has_module_syntax);
  }
  {
    ModuleRecordBuilder b;
    // Models an import for side effects: no bindings, passed as null with a count of 0. It makes
    // no import entry, but the module is still requested and the source counts as a module.
    record_import_declaration(b, {0, 11}, NameSpan{std::string_view("m"), {7, 10}}, nullptr, 0, false);
    ModuleRecordResult r = finish_module_record_texts(std::move(b), SourceLanguage::JavaScript);
    EXPECT_TRUE(r.record.has_module_syntax);
    EXPECT_TRUE(r.record.import_entries.empty());
    EXPECT_EQ(r.record.requested_modules.size(), 1u);
  }
}

}  // namespace
}  // namespace zeq
