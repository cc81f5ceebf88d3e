/*
 * Pins the exact text drawn for a diagnostic, from the header through the source snippet to help
 * and note, by comparing whole strings. Most tests build a diagnostic, hang labels on it as byte
 * ranges, pair it with a source and hand a view of the pair to render_code_frame. The FrameSeries
 * tests draw several diagnostics through one series, which carries the source reader and the
 * amount written from one call to the next, so there the order of calls can decide what comes out.
 * wrap_into, ansi_display_width and render_context_block are also called directly, with hand-made
 * widths, contexts and labels.
 */
#include "diagnostics/handlers/graphical/code_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/handlers/graphical/block.h"

namespace zeq {
namespace {

// A label as a half-open range of byte offsets. In "foo(\n  bar\n)\n" the range 0..12 runs from
// the f through the closing parenthesis at byte 11 and leaves out the last LF.
struct L {
  const char* text;  // nullptr: no label text
  uint32_t start, end;
};

// Moves the diagnostic through add_label once per entry, so labels are attached in list order,
// sorted or not. A null text has to take the overload without a label; it must not reach the one
// that expects a string.
ZeqDiagnostic with_labels(ZeqDiagnostic d, std::initializer_list<L> labels) {
  for (const L& l : labels) {
    d = add_label(std::move(d), l.text ? labeled_span(l.text, {l.start, l.end})
                                       : labeled_span({l.start, l.end}));
  }
  return d;
}

std::string frame(std::string_view source, ZeqDiagnostic d, std::string_view file = "a.js") {
  // The pair is a named local so that it outlives the view that renderable makes of it for the
  // call below.
  DiagnosticWithSource pair{make_diagnostic_source(std::string(source), std::string(file)),
                            std::move(d)};
  return render_code_frame(renderable(pair));
}

std::string frame(std::string_view source, std::string_view message, std::initializer_list<L> labels) {
  return frame(source, with_labels(new_error_owned(std::string(message)), labels));
}

// Lines "L1" .. "Ln", each ended by LF.
std::string numbered_lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "L" + std::to_string(i) + "\n";
  return s;
}

uint32_t line_offset(const std::string& source, int line) {
  size_t pos = 0;
  for (int i = 1; i < line; ++i) pos = source.find('\n', pos) + 1;
  return uint32_t(pos);
}

// The second line starts at byte 11, so 15..18 is "bar" and the location reads 2:5. The bar in ^|^
// marks the column that the label text hangs from, and one line of context is drawn on either
// side.
TEST(CodeFrame, WorkedExampleWithHelp) {
  ZeqDiagnostic d = set_help(with_labels(new_error("Oops"), {{"here", 15, 18}}), "Remove it");
  EXPECT_EQ(frame("let x = 1;\nfoo bar\nbaz\n", std::move(d)),
            "\n"
            "  x Oops\n"
            "   ,-[a.js:2:5]\n"
            " 1 | let x = 1;\n"
            " 2 | foo bar\n"
            "   :     ^|^\n"
            "   :      `-- here\n"
            " 3 | baz\n"
            "   `----\n"
            "  help: Remove it\n");
}

// A label that spans lines is drawn in a lane left of the code, which moves the code of all three
// rows four columns to the right. Its text hangs from the lane below the last row.
TEST(CodeFrame, WorkedExampleMultiLineLabel) {
  EXPECT_EQ(frame("foo(\n  bar\n)\n", "Bad call", {{"call", 0, 12}}),
            "\n"
            "  x Bad call\n"
            "   ,-[a.js:1:1]\n"
            " 1 | ,-> foo(\n"
            " 2 | |     bar\n"
            " 3 | |-> )\n"
            "   : `---- call\n"
            "   `----\n");
}

// Shared by the next two tests, so both label orders must give the same bytes. A label one column
// wide shows just the connector bar, with no caret beside it.
constexpr const char* kRedeclared =
    "\n"
    "  x Identifier `a` has already been declared\n"
    "   ,-[a.js:1:5]\n"
    " 1 | let a = 1;\n"
    "   :     |\n"
    "   :     `-- `a` has already been declared here\n"
    " 2 | let a = 2;\n"
    "   :     |\n"
    "   :     `-- It can not be redeclared here\n"
    "   `----\n";

TEST(CodeFrame, Redeclaration) {
  ZeqDiagnostic d = set_labels(new_error_owned("Identifier `a` has already been declared"),
                               labeled_span("`a` has already been declared here", {4, 5}),
                               labeled_span("It can not be redeclared here", {15, 16}));
  EXPECT_EQ(frame("let a = 1;\nlet a = 2;\n", std::move(d)), kRedeclared);
}

// Same labels as above, added in the opposite order. The location must still be 1:5, from the
// label at byte 4, although the one at byte 15 was added first.
TEST(CodeFrame, LabelsAreSortedByStart) {
  ZeqDiagnostic d = set_labels(new_error_owned("Identifier `a` has already been declared"),
                               labeled_span("It can not be redeclared here", {15, 16}),
                               labeled_span("`a` has already been declared here", {4, 5}));
  EXPECT_EQ(frame("let a = 1;\nlet a = 2;\n", std::move(d)), kRedeclared);
}

// Without labels no snippet is drawn even though a source is there. The sign before the message
// follows the severity, trailing spaces are dropped from a message, an empty message keeps the
// space after the sign, and help comes before note.
TEST(CodeFrame, HeaderOnly) {
  struct Case {
    ZeqDiagnostic diagnostic;
    const char* expected;
  };
  Case cases[] = {
      {new_error("Invalid `language` option: `rust`."), "\n  x Invalid `language` option: `rust`.\n"},
      {new_ts_error("Oops", "1174"), "\n  x TS(1174): Oops\n"},
      {new_diagnostic(Severity::Warning, DiagnosticText::from_static("careful")), "\n  ! careful\n"},
      {new_diagnostic(Severity::Advice, DiagnosticText::from_static("consider")), "\n  > consider\n"},
      {new_error("trailing   "), "\n  x trailing\n"},
      {new_error(""), "\n  x \n"},
      {set_note(set_help(new_error("m"), "h"), "n"), "\n  x m\n  help: h\n  note: n\n"},
  };
  // Takes the cases by non-const reference because each diagnostic is moved out of the table,
  // which can therefore be walked just once.
  for (Case& c : cases) {
    EXPECT_EQ(frame("let a;\n", std::move(c.diagnostic)), c.expected);
  }
}

// With one half of the code missing, the other stands alone before the colon; the parentheses of
// "TS(1174)" appear when both are set.
TEST(CodeFrame, CodeForms) {
  ZeqDiagnostic scope_only = new_error("m");
  scope_only.inner->code.scope = DiagnosticText::from_static("eslint");
  ZeqDiagnostic number_only = new_error("m");
  number_only.inner->code.number = DiagnosticText::from_static("42");
  EXPECT_EQ(frame("", std::move(scope_only)), "\n  x eslint: m\n");
  EXPECT_EQ(frame("", std::move(number_only)), "\n  x 42: m\n");
}

// With a null source the label is passed over and help is still drawn, unlike a label outside its
// source, which drops the help as well.
TEST(CodeFrame, NoSourceDrawsNoSnippet) {
  ZeqDiagnostic d = set_help(with_labels(new_error("m"), {{"l", 0, 1}}), "h");
  EXPECT_EQ(render_code_frame(renderable(d, nullptr)), "\n  x m\n  help: h\n");
}

TEST(CodeFrame, LabelBeyondTheSourceLeavesTheHeader) {
  const char* expected = "\n  x m\n";
  // The source is 7 bytes long, so both ends lie past it. The starts fall inside the line, on its
  // LF, at the end of the text and beyond it; 8..8 is the empty range among them.
  for (uint32_t start : {3u, 6u, 7u, 8u}) {
    for (uint32_t end : {8u, 100u}) {
      ZeqDiagnostic d = set_help(with_labels(new_error("m"), {{"l", start, end}}), "h");
      EXPECT_EQ(frame("let a;\n", std::move(d)), expected) << start << ".." << end;
    }
  }
  // One bad label among good ones stops the frame too.
  ZeqDiagnostic d = set_note(with_labels(new_error("m"), {{"ok", 0, 1}, {"bad", 2, 9}}), "n");
  // The valid label starts first, yet not even its part of the snippet may appear, so ranges have
  // to be settled before any row is written.
  EXPECT_EQ(frame("let a;\n", std::move(d)), expected);
  EXPECT_EQ(frame("let a;\n", "m", {{"empty", 9, 9}}), expected);
  EXPECT_EQ(frame("let a;\n", "m", {{"reversed", 4, 2}}), expected);
}

// The labels member does not own its elements. The arrays behind the braced lists live as long as
// the local table they initialise, so rows must not be copied out of the function that builds it.
struct FrameCase {
  const char* name;
  const char* source;
  std::initializer_list<L> labels;
  const char* expected;
};

// The location counts bytes while carets follow screen columns. In "ab\tcd" byte 3 gives 1:4, but
// the tab fills columns 3 and 4, so the caret stands in column 5. An empty range inside a line
// still gets one caret, and a range that covers the LF gets one caret for it. Of two texts under
// one row, the right one is written first so that the left connector can run past it. The gutter
// is as wide as the largest line number shown, which is why row 9 is padded beside rows 10 and 11.
TEST(CodeFrame, SnippetTable) {
  const FrameCase cases[] = {
      {"tab before the label", "ab\tcd\n", {{nullptr, 3, 5}},
       "\n  x m\n   ,-[a.js:1:4]\n 1 | ab  cd\n   :     ^^\n   `----\n"},
      {"leading tab", "\tx\n", {{"t", 1, 2}},
       "\n  x m\n   ,-[a.js:1:2]\n 1 |     x\n   :     |\n   :     `-- t\n   `----\n"},
      {"empty label", "let a = ;\n", {{"here", 8, 8}},
       "\n  x m\n   ,-[a.js:1:9]\n 1 | let a = ;\n   :         ^\n   :         `-- here\n   `----\n"},
      {"label over the line end", "ab\ncd\n", {{nullptr, 1, 3}},
       "\n  x m\n   ,-[a.js:1:2]\n 1 | ab\n   :  ^^\n 2 | cd\n   `----\n"},
      {"two labels on one line", "foo(bar, baz)\n", {{"A", 4, 7}, {"B", 9, 12}},
       "\n  x m\n   ,-[a.js:1:5]\n 1 | foo(bar, baz)\n   :     ^|^  ^|^\n"
       "   :      |    `-- B\n   :      `-- A\n   `----\n"},
      {"label text with a LF", "let a;\n", {{"one\ntwo", 4, 5}},
       "\n  x m\n   ,-[a.js:1:5]\n 1 | let a;\n   :     |\n   :     `-| one\n   :       | two\n   `----\n"},
      {"unlabelled multi-line", "foo(\n  bar\n)\n", {{nullptr, 0, 12}},
       "\n  x m\n   ,-[a.js:1:1]\n 1 | ,-> foo(\n 2 | |     bar\n 3 | `-> )\n   `----\n"},
      {"multi-line label with a two-line text", "foo(\n  bar\n)\n", {{"a\nb", 0, 12}},
       "\n  x m\n   ,-[a.js:1:1]\n 1 | ,-> foo(\n 2 | |     bar\n 3 | |-> )\n"
       "   : `--| a\n   :    | b\n   `----\n"},
      {"two multi-line labels", "a(\nb,\nc)\n", {{"x", 0, 8}, {"y", 4, 7}},
       "\n  x m\n   ,-[a.js:1:1]\n 1 | ,--> a(\n 2 | |,-> b,\n 3 | |--> c)\n"
       "   : `----- x\n   : `----- y\n   `----\n"},
      {"single-line label beside a multi-line one", "foo(\n  bar\n)\n", {{"call", 0, 12}, {"b", 7, 10}},
       "\n  x m\n   ,-[a.js:1:1]\n 1 | ,-> foo(\n 2 | |     bar\n   : |     ^|^\n   : |      `-- b\n"
       " 3 | |-> )\n   : `---- call\n   `----\n"},
      {"two-digit line numbers", "x\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\n", {{"t", 18, 19}},
       "\n  x m\n    ,-[a.js:10:1]\n  9 | x\n 10 | x\n    : |\n    : `-- t\n 11 | x\n    `----\n"},
      {"empty source", "", {{"here", 0, 0}}, "\n  x m\n   ,-[a.js:1:1]\n   `----\n"},
      {"last byte of the file", "let a", {{"a", 4, 5}},
       "\n  x m\n   ,-[a.js:1:5]\n 1 | let a\n   :     |\n   :     `-- a\n   `----\n"},
      // An empty label after the last byte touches no line, so only the location shows it.
      {"empty label at the end of the file", "let a", {{"end", 5, 5}},
       "\n  x m\n   ,-[a.js:1:6]\n 1 | let a\n   `----\n"},
      {"empty label after the final LF", "let a\n", {{"end", 6, 6}},
       "\n  x m\n   ,-[a.js:2:1]\n 1 | let a\n   `----\n"},
      // Only LF splits rows; a last row ending in a lone CR still gets the next number.
      {"lone CR after the last LF", "x\ny\r", {{"y", 2, 3}},
       "\n  x m\n   ,-[a.js:2:1]\n 1 | x\n 2 | y\r\n   : |\n   : `-- y\n   `----\n"},
      {"lone CR without any LF", "ab\r", {{nullptr, 0, 1}},
       "\n  x m\n   ,-[a.js:1:1]\n 1 | ab\r\n   : ^\n   `----\n"},
      {"CR LF line ends", "a = 1;\r\nb = ;\r\nc\r\n", {{"here", 12, 12}},
       "\n  x m\n   ,-[a.js:2:5]\n 1 | a = 1;\n 2 | b = ;\n   :     ^\n   :     `-- here\n 3 | c\n   `----\n"},
  };
  for (const FrameCase& c : cases) {
    EXPECT_EQ(frame(c.source, "m", c.labels), c.expected) << c.name;
  }
}

TEST(CodeFrame, CloseLabelsShareOneBlock) {
  std::string source = numbered_lines(45);
  uint32_t l3 = line_offset(source, 3), l5 = line_offset(source, 5);
  EXPECT_EQ(frame(source, "m", {{nullptr, l3, l3 + 2}, {nullptr, l5, l5 + 2}}),
            "\n  x m\n   ,-[a.js:3:1]\n 2 | L2\n 3 | L3\n   : ^^\n 4 | L4\n 5 | L5\n   : ^^\n"
            " 6 | L6\n   `----\n");
}

TEST(CodeFrame, FarLabelsGetTwoBlocks) {
  std::string source = numbered_lines(45);
  uint32_t l3 = line_offset(source, 3), l40 = line_offset(source, 40);
  EXPECT_EQ(frame(source, "m", {{nullptr, l3, l3 + 2}, {nullptr, l40, l40 + 3}}),
            "\n  x m\n   ,-[a.js:3:1]\n 2 | L2\n 3 | L3\n   : ^^\n 4 | L4\n   `----\n"
            "    ,-[a.js:40:1]\n 39 | L39\n 40 | L40\n    : ^^^\n 41 | L41\n    `----\n");
}

TEST(CodeFrame, LabelsTenLinesApartMerge) {
  std::string source = numbered_lines(45);
  uint32_t l11 = line_offset(source, 11), l21 = line_offset(source, 21);
  std::string expected = "\n  x m\n    ,-[a.js:11:1]\n";
  for (int line = 10; line <= 22; ++line) {
    // The fixed padding works because all the row numbers here have two digits.
    expected += " " + std::to_string(line) + " | L" + std::to_string(line) + "\n";
    if (line == 11 || line == 21) expected += "    : ^^^\n";
  }
  expected += "    `----\n";
  EXPECT_EQ(frame(source, "m", {{nullptr, l21, l21 + 3}, {nullptr, l11, l11 + 3}}), expected);
}

// The frames of one call share one reader of its source, asked in any order.
TEST(FrameSeries, LabelsInAnyOrderReadTheSharedSource) {
  SharedSource source = make_diagnostic_source(numbered_lines(12), "a.js");
  // A budget of 1 << 20 bytes is far above what these frames add up to, so none is cut to its
  // header.
  FrameSeries series(*source, size_t(1) << 20);
  auto next = [&](ZeqDiagnostic d) { return render_code_frame(renderable(d, source.get()), series); };
  EXPECT_EQ(next(with_labels(new_error("m"), {{"t", 31, 34}})),
            "\n  x m\n    ,-[a.js:11:1]\n 10 | L10\n 11 | L11\n    : ^|^\n    :  `-- t\n 12 | L12\n    `----\n");
  EXPECT_EQ(next(with_labels(new_error("m"), {{"u", 3, 5}})),
            "\n  x m\n   ,-[a.js:2:1]\n 1 | L1\n 2 | L2\n   : ^|\n   :  `-- u\n 3 | L3\n   `----\n");

  // Every span of a source with all three line ends, asked from the last to the first through
  // one series, reads as it does on its own.
  std::string mixed;
  // The first four pieces are "line\n", "ab\r\n", "line\n" and "c\r"; the whole source is 132
  // bytes.
  for (int i = 0; i < 30; ++i) mixed += (i % 5 == 1 ? "ab\r\n" : (i % 7 == 3 ? "c\r" : "line\n"));
  SharedSource shared = make_diagnostic_source(mixed, "m.js");
  FrameSeries backwards(*shared, size_t(1) << 20);
  // Compares before it decrements, so the body runs from the last byte down to 0 and the unsigned
  // counter never enters it wrapped.
  for (uint32_t start = uint32_t(mixed.size()); start-- > 0;) {
    for (uint32_t len : {0u, 1u, 9u}) {
      // A range past the end would leave a bare header on both sides and prove nothing about the
      // reader. For a length of 9 this skips the last eight starts.
      if (start + len > mixed.size()) continue;
      DiagnosticWithSource pair{shared, with_labels(new_error("m"), {{"x", start, start + len}})};
      EXPECT_EQ(render_code_frame(renderable(pair), backwards), render_code_frame(renderable(pair)))
          << start << "+" << len;
    }
  }
}

// Frames are drawn whole until those written so far pass the budget; every later one is cut
// after its header, its help included.
TEST(FrameSeries, BudgetCutsLaterFramesToTheirHeader) {
  const std::string full = "\n  x Oops\n   ,-[a.js:1:1]\n 1 | abc\n   : ^\n   `----\n  help: h\n";
  const std::string header = "\n  x Oops\n";
  ASSERT_EQ(full.size(), 61u);
  // budget -> frames drawn whole of four
  const std::pair<size_t, size_t> cases[] = {{0, 1}, {60, 1}, {61, 2}, {121, 2}, {122, 3}, {1000, 4}};
  SharedSource source = make_diagnostic_source("abc\n", "a.js");
  for (auto [budget, whole] : cases) {
    // The amount written belongs to the series, so each budget needs a new one.
    FrameSeries series(*source, budget);
    for (size_t i = 0; i < 4; ++i) {
      ZeqDiagnostic d = set_help(with_labels(new_error("Oops"), {{nullptr, 0, 1}}), "h");
      EXPECT_EQ(render_code_frame(renderable(d, source.get()), series), i < whole ? full : header)
          << "budget " << budget << ", frame " << i;
    }
  }
}

TEST(FrameSeries, DiagnosticOverAnotherSourceReadsItAlone) {
  SharedSource source = make_diagnostic_source("abc\n", "a.js");
  SharedSource other = make_diagnostic_source("x\ny\n", "b.js");
  FrameSeries series(*source, size_t(1) << 20);
  // Bytes 2..3 are valid in both sources: "c" at 1:3 in a.js and "y" at 2:1 in b.js. The expected
  // frame therefore shows which source was read.
  ZeqDiagnostic d = with_labels(new_error("Oops"), {{nullptr, 2, 3}});
  EXPECT_EQ(render_code_frame(renderable(d, other.get()), series),
            "\n  x Oops\n   ,-[b.js:2:1]\n 1 | x\n 2 | y\n   : ^\n   `----\n");
}

// A message may fill 74 columns after its four-column sign. Seven groups of ten bytes plus four
// letters make exactly 74; one more letter sends the whole last word to a row that starts with a
// bar. A LF in the message starts a new row as well, and a final LF leaves a bar with no trailing
// space.
TEST(CodeFrame, HeaderWrapping) {
  const std::string msg74 = [] {
    std::string s;
    for (int i = 0; i < 7; ++i) s += "aaaaaaaaa ";
    return s + "bbbb";
  }();
  const std::string msg75 = msg74 + "b";
  ASSERT_EQ(msg74.size(), 74u);
  const std::string line1 = "  x aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa";
  struct Case {
    std::string message;
    std::string expected;
  };
  const Case cases[] = {
      {msg74, "\n  x " + msg74 + "\n"},
      {msg75, "\n" + line1 + "\n  | bbbbb\n"},
      {"first line\nsecond line", "\n  x first line\n  | second line\n"},
      {"short\n", "\n  x short\n  |\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame("", new_error_owned(c.message)), c.expected) << c.message;
  }
}

// Help text has 68 columns after its eight-column prefix: 7 * 9 + 5 fits, and one more letter
// wraps the last word. Continuation rows of a note are indented further than those of help.
TEST(CodeFrame, FooterWrapping) {
  std::string help68, note83;
  for (int i = 0; i < 7; ++i) help68 += "cccccccc ";
  help68 += "ddddd";
  for (int i = 0; i < 7; ++i) note83 += "eeeeeeeeee ";
  note83 += "ffffff";
  ASSERT_EQ(help68.size(), 68u);
  const std::string help_line = "  help: cccccccc cccccccc cccccccc cccccccc cccccccc cccccccc cccccccc";
  struct Case {
    std::string help;
    std::string note;
    std::string expected;
  };
  const Case cases[] = {
      {help68, "", "\n  x m\n  help: " + help68 + "\n"},
      {help68 + "d", "", "\n  x m\n" + help_line + "\n        dddddd\n"},
      {"one\ntwo", "", "\n  x m\n  help: one\n        two\n"},
      {"", note83,
       "\n  x m\n  note: eeeeeeeeee eeeeeeeeee eeeeeeeeee eeeeeeeeee eeeeeeeeee eeeeeeeeee\n"
       "           eeeeeeeeee ffffff\n"},
      {"", "a\nb", "\n  x m\n  note: a\n           b\n"},
  };
  for (const Case& c : cases) {
    ZeqDiagnostic d = new_error("m");
    // An empty string in the table means that the field stays unset, not that it holds empty text.
    if (!c.help.empty()) d = set_help_owned(std::move(d), c.help);
    if (!c.note.empty()) d.inner->note = DiagnosticText::from_owned(c.note);
    EXPECT_EQ(frame("", std::move(d)), c.expected) << c.help << c.note;
  }
}

// All three texts fit, so the continuation indent is never used, but trailing spaces must still
// go. The coloured one is 23 bytes long yet takes 14 columns, 16 with the indent, and so stays
// within 20.
TEST(WrapInto, FitsAndShortcuts) {
  struct Case {
    const char* text;
    size_t width;
    const char* initial;
    const char* expected;
  };
  const Case cases[] = {
      {"fits   ", 20, "> ", "> fits"},
      // fits by display width once the escape sequences are skipped
      {"\x1b[31mred\x1b[0m words here", 20, "> ", "> \x1b[31mred\x1b[0m words here"},
      // shorter than the width without an indent
      {"no indent  ", 20, "", "no indent"},
  };
  for (const Case& c : cases) {
    std::string out;
    wrap_into(out, c.text, WrapSettings{c.width, c.initial, "  "});
    EXPECT_EQ(out, c.expected);
  }
}

// Colour sequences count nothing up to their final letter, and a link sequence counts nothing up
// to BEL or ESC backslash, which leaves the four letters of "link". A sequence cut off by the end
// of the text also counts 0.
TEST(WrapInto, AnsiDisplayWidth) {
  EXPECT_EQ(ansi_display_width("plain"), 5u);
  EXPECT_EQ(ansi_display_width("\x1b[1;31mred\x1b[0m"), 3u);
  EXPECT_EQ(ansi_display_width("\x1b]8;;http://x\x07link\x1b]8;;\x1b\\"), 4u);
  EXPECT_EQ(ansi_display_width("\x1b["), 0u);
}

// The label at 9 lies outside the context 0..4, so no line and column can be given for it. Text
// appended before the failure stays in out, and a caller that gets false has to deal with that.
TEST(ContextBlock, FailsWhenTheLocationIsOutsideTheContext) {
  SpanContext context{"abc\n", 0, 4, 0, 0, 1};
  BlockLabel labels[] = {{std::string_view("x"), 9, 10, false}};
  std::string out;
  EXPECT_FALSE(render_context_block(out, Span{0, 20}, context, labels, "a.js"));
  EXPECT_EQ(out, "   ,-");
}

TEST(ContextBlock, LabelBegunAboveTheContextRunsThroughIt) {
  SpanContext context{"cd\nef\n", 3, 9, 1, 0, 3};
  BlockLabel labels[] = {{std::string_view("x"), 0, 7, false}};
  std::string out;
  EXPECT_TRUE(render_context_block(out, Span{0, 9}, context, labels, "a.js"));
  EXPECT_EQ(out, "   ,-[a.js:2:1]\n 2 | |   cd\n 3 | |-> ef\n   : `---- x\n   `----\n");
}

// The flag outranks position: the label at byte 4 is primary and gives 1:5, although another
// starts at byte 0.
TEST(ContextBlock, PrimaryLabelNamesTheLocation) {
  SpanContext context{"abc def\n", 0, 8, 0, 0, 1};
  BlockLabel labels[] = {{std::nullopt, 0, 1, false}, {std::nullopt, 4, 5, true}};
  std::string out;
  EXPECT_TRUE(render_context_block(out, Span{0, 8}, context, labels, "f.ts"));
  EXPECT_EQ(out, "   ,-[f.ts:1:5]\n 1 | abc def\n   : ^   ^\n   `----\n");
}

}  // namespace
}  // namespace zeq
