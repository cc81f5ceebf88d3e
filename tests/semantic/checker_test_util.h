// Early-error checks over parsed sources: the diagnostics of a source analysed with the checks on,
// compared field by field with the expected ones.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser/parser.h"
#include "semantic/builder.h"

namespace zeq::test {

inline SourceType js_script() { return {SourceLanguage::JavaScript, ModuleKind::Script, SyntaxVariant::Standard, FileExtension::Js}; }
inline SourceType js_module() { return {SourceLanguage::JavaScript, ModuleKind::Module, SyntaxVariant::Standard, FileExtension::Mjs}; }
inline SourceType jsx_module() { return {SourceLanguage::JavaScript, ModuleKind::Module, SyntaxVariant::Jsx, FileExtension::Jsx}; }
inline SourceType ts_module() { return {SourceLanguage::TypeScript, ModuleKind::Module, SyntaxVariant::Standard, FileExtension::Ts}; }
inline SourceType ts_script() { return {SourceLanguage::TypeScript, ModuleKind::Script, SyntaxVariant::Standard, FileExtension::Ts}; }
inline SourceType dts_module() {
  return {SourceLanguage::TypeScriptDefinition, ModuleKind::Module, SyntaxVariant::Standard, FileExtension::Ts};
}

struct Checked {
  Arena arena;
  ParseResult parse;
  SemanticResult semantic;
};

struct CheckSettings {
  bool checks = true;
  bool class_table = false;
  bool enums = false;
  bool node_table = false;
};

inline std::unique_ptr<Checked> analyse_checked(std::string_view source, SourceType type, CheckSettings settings = {}) {
  auto c = std::make_unique<Checked>();
  ParseOptions options;
  options.keep_parentheses = 1;
  options.hash_identifier_names = 1;
  c->parse = parse_program(c->arena, source, type, options);
  SemanticBuilder b = new_semantic_builder();
  b.check_syntax_errors = settings.checks;
  b.build_class_table = settings.class_table;
  b.evaluate_enums = settings.enums;
  b.build_node_table = settings.node_table;
  c->semantic = build_semantic(std::move(b), c->parse.program);
  return c;
}

// The span of the `occurrence`-th appearance of `text` in `source`.
inline Span at(std::string_view source, std::string_view text, int occurrence = 0) {
  size_t from = 0;
  for (;;) {
    size_t i = source.find(text, from);
    if (i == std::string_view::npos) {
      ADD_FAILURE() << "`" << text << "` not found in " << source;
      return Span{0, 0};
    }
    if (occurrence-- == 0) return Span{uint32_t(i), uint32_t(i + text.size())};
    from = i + 1;
  }
}

struct Label {
  std::optional<std::string> text;
  Span span;
};

struct Expected {
  std::string message;
  std::vector<Label> labels;
  std::optional<std::string> help = std::nullopt;
  std::optional<std::string> note = std::nullopt;
  std::optional<std::string> ts_code = std::nullopt;  // the number of a "TS" code
};

inline void expect_same(const ZeqDiagnostic& d, const Expected& e) {
  const ZeqDiagnosticInner& in = *d.inner;
  EXPECT_EQ(in.severity, Severity::Error);
  EXPECT_EQ(in.message.view(), e.message);
  ASSERT_EQ(in.labels.size(), e.labels.size()) << e.message;
  for (size_t i = 0; i < e.labels.size(); ++i) {
    EXPECT_EQ(in.labels[i].label, e.labels[i].text) << e.message << ", label " << i;
    EXPECT_EQ(in.labels[i].span, e.labels[i].span) << e.message << ", label " << i;
    EXPECT_FALSE(in.labels[i].primary);
  }
  EXPECT_EQ(in.help ? std::optional<std::string>(std::string(in.help->view())) : std::nullopt, e.help) << e.message;
  EXPECT_EQ(in.note ? std::optional<std::string>(std::string(in.note->view())) : std::nullopt, e.note) << e.message;
  if (e.ts_code) {
    ASSERT_TRUE(in.code.scope && in.code.number) << e.message;
    EXPECT_EQ(in.code.scope->view(), "TS");
    EXPECT_EQ(in.code.number->view(), *e.ts_code);
  } else {
    EXPECT_FALSE(in.code.scope.has_value()) << e.message;
    EXPECT_FALSE(in.code.number.has_value()) << e.message;
  }
}

// One row: a source that parses without errors and the diagnostics the checks give it.
struct CheckCase {
  std::string source;
  SourceType type;
  std::vector<Expected> expected;
};

// The checks read the ancestry from the stack of open nodes, or from the node table when one is
// built: both give the same diagnostics.
inline void expect_checks(const CheckCase& c) {
  SCOPED_TRACE(c.source);
  for (bool node_table : {false, true}) {
    SCOPED_TRACE(node_table ? "with a node table" : "with the ancestry stack");
    CheckSettings settings;
    settings.node_table = node_table;
    std::unique_ptr<Checked> r = analyse_checked(c.source, c.type, settings);
    for (const ZeqDiagnostic& d : r->parse.errors) ADD_FAILURE() << "parse error: " << describe(d);
    ASSERT_EQ(r->semantic.errors.size(), c.expected.size()) << [&] {
      std::string all;
      for (const ZeqDiagnostic& d : r->semantic.errors) all += describe(d) + "\n";
      return all;
    }();
    for (size_t i = 0; i < c.expected.size(); ++i) expect_same(r->semantic.errors[i], c.expected[i]);
  }
}

// A row whose expectations are worked out from its own source text, and one that expects none.
template <typename F>
CheckCase row(std::string source, SourceType type, F&& expected) {
  std::vector<Expected> e = expected(std::string_view(source));
  return CheckCase{std::move(source), type, std::move(e)};
}
inline CheckCase clean(std::string source, SourceType type) { return CheckCase{std::move(source), type, {}}; }

// "Identifier `name` has already been declared" with its two labels.
inline Expected redeclared(std::string name, Span first, Span second) {
  return Expected{"Identifier `" + name + "` has already been declared",
                  {{"`" + name + "` has already been declared here", first}, {"It can not be redeclared here", second}}};
}

}  // namespace zeq::test
