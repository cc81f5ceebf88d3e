/*
 * Checks the diagnostic as a value, before any frame is drawn: how it is built, how it turns into
 * text and how it is paired with a source. The builders take a diagnostic by value and return it,
 * so calls nest, and a variable is moved in and assigned from the result. What they set sits
 * behind inner, which the tests read directly. The last tests cover the view that renderers read
 * from, the shared ownership of a source and the sink that text is appended through.
 */
#include "diagnostics/diagnostic.h"

#include <gtest/gtest.h>

#include <vector>

#include "allocator/arena.h"
#include "allocator/arena_str.h"

namespace zeq {
namespace {

// Flattens labels into strings such as "b@3..4", with "-" for a label without text and a final "!"
// for a primary one, so a whole list can be compared at once, order included.
std::vector<std::string> label_texts(const ZeqDiagnostic& d) {
  std::vector<std::string> out;
  for (const LabeledSpan& l : d.inner->labels) {
    out.push_back((l.label ? *l.label : std::string("-")) + "@" + std::to_string(l.span.start) +
                  ".." + std::to_string(l.span.end) + (l.primary ? "!" : ""));
  }
  return out;
}

TEST(Diagnostic, NewErrorIsBare) {
  ZeqDiagnostic d = new_error("Oops");
  ASSERT_NE(d.inner, nullptr);
  EXPECT_EQ(d.inner->message.view(), "Oops");
  EXPECT_FALSE(d.inner->message.is_owned());
  EXPECT_EQ(d.inner->labels.size(), 0u);
  EXPECT_FALSE(d.inner->help);
  EXPECT_FALSE(d.inner->note);
  EXPECT_FALSE(d.inner->code.scope);
  EXPECT_FALSE(d.inner->code.number);
  EXPECT_FALSE(d.inner->url);
  EXPECT_EQ(d.inner->severity, Severity::Error);
  // The handle is a single pointer, which keeps passing it by value through the builders cheap.
  EXPECT_EQ(sizeof(ZeqDiagnostic), sizeof(void*));
}

TEST(Diagnostic, OwnedMessageIsCopied) {
  std::string text = "Identifier `a` has already been declared";
  ZeqDiagnostic d = new_error_owned(text);
  // Changing the string after the call shows that the diagnostic holds its own copy.
  text.assign("changed");
  EXPECT_EQ(display(d), "Identifier `a` has already been declared");
  EXPECT_TRUE(d.inner->message.is_owned());
}

TEST(Diagnostic, NewDiagnosticKeepsSeverity) {
  ZeqDiagnostic w = new_diagnostic(Severity::Warning, DiagnosticText::from_static("w"));
  ZeqDiagnostic a = new_diagnostic(Severity::Advice, DiagnosticText::from_owned("a"));
  EXPECT_EQ(w.inner->severity, Severity::Warning);
  EXPECT_EQ(a.inner->severity, Severity::Advice);
  // The numbers rise with severity, so reordering the enumerators would break this.
  EXPECT_EQ(static_cast<int>(Severity::Advice), 0);
  EXPECT_EQ(static_cast<int>(Severity::Warning), 1);
  EXPECT_EQ(static_cast<int>(Severity::Error), 2);
  EXPECT_EQ(severity_name(Severity::Warning), "Warning");
}

// A later call replaces the earlier text together with its ownership: static text set over owned
// text must read as not owned, and the other way round.
TEST(Diagnostic, HelpAndNoteReplace) {
  ZeqDiagnostic d = set_help_owned(new_error("m"), std::string("first"));
  d = set_help(std::move(d), "second");
  EXPECT_EQ(d.inner->help->view(), "second");
  EXPECT_FALSE(d.inner->help->is_owned());
  d = set_help_owned(std::move(d), DiagnosticText::from_owned("third"));
  EXPECT_EQ(d.inner->help->view(), "third");
  EXPECT_TRUE(d.inner->help->is_owned());
  d = set_note(set_note(std::move(d), "n1"), "n2");
  EXPECT_EQ(d.inner->note->view(), "n2");
}

// add_label appends, while the set_ builders drop whatever labels were there before. An empty
// optional therefore clears the list.
TEST(Diagnostic, LabelBuilders) {
  ZeqDiagnostic d = set_span_label(new_error("m"), Span{1, 2});
  EXPECT_EQ(label_texts(d), (std::vector<std::string>{"-@1..2"}));

  d = add_label(add_label(std::move(d), labeled_span("b", {3, 4})), labeled_span("c", {5, 6}));
  EXPECT_EQ(label_texts(d), (std::vector<std::string>{"-@1..2", "b@3..4", "c@5..6"}));
  // Three labels no longer fit in the inline storage; two do, as the end of this test shows.
  EXPECT_TRUE(d.inner->labels.spilled());

  d = set_labels(std::move(d), labeled_span("x", {7, 8}), labeled_span({9, 10}));
  EXPECT_EQ(label_texts(d), (std::vector<std::string>{"x@7..8", "-@9..10"}));

  // Keeps the order given, 2..3 before 0..1. Sorting by start happens when a frame is drawn, not
  // here.
  d = set_two_span_labels(std::move(d), {2, 3}, {0, 1});
  EXPECT_EQ(label_texts(d), (std::vector<std::string>{"-@2..3", "-@0..1"}));

  d = set_optional_label(std::move(d), labeled_span("only", {4, 4}));
  EXPECT_EQ(label_texts(d), (std::vector<std::string>{"only@4..4"}));
  d = set_optional_label(std::move(d), std::nullopt);
  EXPECT_TRUE(label_texts(d).empty());

  // Starts from a new diagnostic because d has already spilled.
  ZeqDiagnostic two = set_labels(new_error("m"), labeled_span({0, 1}), labeled_span({1, 2}));
  EXPECT_FALSE(two.inner->labels.spilled());
}

TEST(Diagnostic, TsBuilders) {
  ZeqDiagnostic d = new_ts_error("Bad thing", "1174");
  EXPECT_EQ(d.inner->code.scope->view(), "TS");
  EXPECT_EQ(d.inner->code.number->view(), "1174");
  EXPECT_EQ(display_code(d.inner->code), "TS(1174)");
  ZeqDiagnostic o = new_ts_error_owned(std::string("Owned"), "2300");
  EXPECT_EQ(display(o), "Owned");
  EXPECT_EQ(display_code(o.inner->code), "TS(2300)");
}

// Whether a part is set decides the form, not whether it has text: two empty strings still give
// "()", and only two unset parts give no code at all.
TEST(Diagnostic, CodeDisplay) {
  struct Case {
    const char* scope;
    const char* number;
    const char* expected;  // nullptr: no code
  };
  const Case cases[] = {
      {"TS", "1174", "TS(1174)"},
      {"TS", nullptr, "TS"},
      {nullptr, "1174", "1174"},
      {nullptr, nullptr, nullptr},
      {"", "", "()"},
  };
  for (const Case& c : cases) {
    ZeqCode code;
    if (c.scope) code.scope = DiagnosticText::from_static(c.scope);
    if (c.number) code.number = DiagnosticText::from_owned(c.number);
    std::optional<std::string> got = display_code(code);
    if (c.expected) {
      EXPECT_EQ(got, std::string(c.expected));
    } else {
      EXPECT_FALSE(got);
    }
  }
}

// An empty list and a list of warnings and advice both count as free of errors; a single error
// among them is enough.
TEST(Diagnostic, HasErrorDiagnostic) {
  std::vector<ZeqDiagnostic> list;
  EXPECT_FALSE(has_error_diagnostic(list));
  list.push_back(new_diagnostic(Severity::Warning, DiagnosticText::from_static("w")));
  list.push_back(new_diagnostic(Severity::Advice, DiagnosticText::from_static("a")));
  EXPECT_FALSE(has_error_diagnostic(list));
  list.push_back(new_error("e"));
  EXPECT_TRUE(has_error_diagnostic(list));
}

// Quotes and line ends inside texts come out escaped, and optional fields read Some(...) or None,
// so an unset help can be told from an empty one.
TEST(Diagnostic, DebugText) {
  ZeqDiagnostic d = add_label(set_help(new_ts_error("say \"hi\"\n", "1"), "h"),
                              labeled_span("x", {1, 2}));
  d = add_label(std::move(d), labeled_span({3, 3}));
  EXPECT_EQ(describe(d),
            "ZeqDiagnostic { inner: ZeqDiagnosticInner { message: \"say \\\"hi\\\"\\n\", labels: "
            "[LabeledSpan { label: Some(\"x\"), span: Span { start: 1, end: 2 }, primary: false }, "
            "LabeledSpan { label: None, span: Span { start: 3, end: 3 }, primary: false }], "
            "help: Some(\"h\"), note: None, severity: Error, code: ZeqCode { scope: Some(\"TS\"), "
            "number: Some(\"1\") }, url: None } }");
}

TEST(Diagnostic, RenderableView) {
  DiagnosticWithSource pair{make_diagnostic_source("let a;", "a.js"),
                            set_note(set_help(new_error("msg"), "help!"), "note!")};
  // The label is added before the view is made, so the view is taken of the finished pair.
  pair.diagnostic = add_label(std::move(pair.diagnostic), labeled_span("l", {4, 5}));
  RenderableDiagnostic r = renderable(pair);
  std::string out;
  // The message is written into a sink instead of being returned, unlike help and note.
  r.message(text_sink(out));
  EXPECT_EQ(out, "msg");
  EXPECT_FALSE(r.code());
  EXPECT_EQ(r.severity(), Severity::Error);
  EXPECT_EQ(r.help(), "help!");
  EXPECT_EQ(r.note(), "note!");
  EXPECT_FALSE(r.url());
  ASSERT_NE(r.source_code(), nullptr);
  EXPECT_EQ(r.source_code()->text(), "let a;");
  EXPECT_EQ(r.source_code()->name(), "a.js");
  ASSERT_EQ(r.labels().size(), 1u);
  EXPECT_EQ(r.labels()[0].span, (Span{4, 5}));
  EXPECT_EQ(r.describe(), describe(pair.diagnostic));
}

TEST(Diagnostic, SharedSourceOutlivesPairs) {
  SharedSource source = make_diagnostic_source("text", "f.ts");
  std::vector<DiagnosticWithSource> pairs;
  pairs.push_back({source, new_error("a")});
  pairs.push_back({source, new_error("b")});
  // One owner is the local variable and two are the pairs. The weak pointer below adds none, so
  // once the variable is reset and one pair popped, the other pair alone keeps the source alive.
  EXPECT_EQ(source.use_count(), 3);
  std::weak_ptr<const DiagnosticSource> watch = source;
  source.reset();
  pairs.pop_back();
  EXPECT_FALSE(watch.expired());
  pairs.clear();
  EXPECT_TRUE(watch.expired());
}

TEST(TextSink, AppendOperations) {
  std::string out;
  TextSink sink = text_sink(out);
  append_text(sink, "a");
  append_char(sink, 'b');
  // The next code points take two, three and four bytes of UTF-8. The last, 0xD800, is a surrogate
  // with no encoding of its own, so U+FFFD is written in its place.
  append_char(sink, 0xE9);
  append_char(sink, 0x4E2D);
  append_char(sink, 0x1F600);
  append_char(sink, 0xD800);
  append_formatted(sink, "[{}:{}] {}", {"x", "1", "y"});
  // With fewer arguments than placeholders, the ones left over stay in the text as they are.
  append_formatted(sink, "{}{}", {"only"});
  EXPECT_EQ(out, "ab\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBF\xBD[x:1] yonly{}");

  Arena arena;
  // The builder draws on the arena, which is declared first and so is destroyed after it.
  StringBuilder builder(arena);
  append_formatted(text_sink(builder), "{}: {}", {"TS(1)", "m"});
  EXPECT_EQ(builder.view(), "TS(1): m");
}

}  // namespace
}  // namespace zeq
