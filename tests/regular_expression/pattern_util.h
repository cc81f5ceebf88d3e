// Helpers of the pattern validator's tests: a literal parsed on its own or inside a program, and
// the validator's diagnostic read back as plain values.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "allocator/arena.h"
#include "ast/ast.h"
#include "diagnostics/diagnostic.h"
#include "parser/parser.h"
#include "regular_expression/regular_expression.h"

namespace zeq::regular_expression::test {

// The validator's diagnostic, as plain values.
struct Failure {
  std::string message;
  std::string help;
  std::vector<Span> spans;
};

inline Failure failure_of(const ZeqDiagnostic& d) {
  Failure f;
  f.message = std::string(d.inner->message.view());
  f.help = d.inner->help ? std::string(d.inner->help->view()) : "<none>";
  for (const LabeledSpan& l : d.inner->labels) {
    EXPECT_FALSE(l.label.has_value()) << f.message;
    EXPECT_FALSE(l.primary) << f.message;
    f.spans.push_back(l.span);
  }
  EXPECT_EQ(d.inner->severity, Severity::Error);
  EXPECT_FALSE(d.inner->note.has_value());
  EXPECT_FALSE(d.inner->code.scope.has_value());
  EXPECT_FALSE(d.inner->url.has_value());
  return f;
}

// A literal given straight to the validator, its pattern at source offset `start` and its flags
// just after the closing slash.
struct Direct {
  Arena arena;
  RegExpLiteralResult result;

  Direct(std::string_view pattern, std::optional<std::string_view> flags, uint32_t start = 0) {
    uint32_t flags_start = start + uint32_t(pattern.size()) + 1;
    result = parse_regexp_literal(arena, pattern, start, flags, flags_start);
  }
  bool ok() const { return result.pattern != nullptr; }
  const Pattern& tree() const { return *result.pattern; }
};

// The prefix the program-level tests put before each literal: a string holding a two-byte
// character, so that every offset counts bytes. The pattern starts at byte 6.
inline constexpr std::string_view kProgramPrefix = "\"\xC3\xA9\";/";
inline constexpr uint32_t kPatternOffset = 6;

inline SourceType script() {
  return SourceType{SourceLanguage::JavaScript, ModuleKind::Script, SyntaxVariant::Standard, FileExtension::Js};
}

inline ParseOptions validating() {
  ParseOptions o;
  o.validate_regexp_patterns = 1;
  return o;
}

// The program `"é";/pattern/flags` parsed with pattern validation on.
struct InProgram {
  Arena arena;
  std::string source;
  ParseResult result;

  InProgram(std::string_view pattern, std::string_view flags, ParseOptions options = validating()) {
    source = std::string(kProgramPrefix) + std::string(pattern) + "/" + std::string(flags);
    result = parse_program(arena, source, script(), options);
  }
  // The diagnostics whose message starts with the validator's prefix.
  std::vector<const ZeqDiagnostic*> pattern_errors() const {
    std::vector<const ZeqDiagnostic*> out;
    for (const ZeqDiagnostic& d : result.errors)
      if (d.inner->message.view().starts_with("Invalid regular expression:")) out.push_back(&d);
    return out;
  }
  const RegExpLiteral* literal() const {
    // The string before the literal is a directive; the literal is the one statement.
    if (result.program.body.size() != 1) return nullptr;
    return result.program.body[0].as<ExpressionStatement>()->expression.as<RegExpLiteral>();
  }
};

}  // namespace zeq::regular_expression::test
