/*
 * Checks the printer by feeding its output back through the parser, and checks source maps by
 * looking up both ends of each mapping in the two texts. Each check returns an empty string on
 * success and otherwise a message for the first problem it meets. Neither looks at the errors of
 * the initial parse, so callers should pass only text known to parse. The remaining helpers turn
 * line and column pairs into byte offsets, cut short excerpts for messages, and load source files
 * in a fixed order.
 */
#include "conformance/round_trip.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "codegen/printer.h"
#include "conformance/corpus.h"
#include "conformance/tree_compare.h"
#include "parser/parser.h"
#include "unicode/utf8.h"

namespace zeq::conformance {

// Both prints of a round trip go through here, so a difference between them cannot come from
// differing options. `generate` takes the printer by move, hence a new one for each call.
std::string print_as_transform(const Program& program) {
  PrintOptions options;
  options.license_comments = LicenseCommentMode::InPlace;
  options.keep_plain_comments = true;
  options.keep_jsdoc_comments = true;
  options.keep_annotation_comments = true;
  options.indent_width = 1;
  options.start_indent_level = 0;
  options.prefer_single_quote = false;
  options.compact_output = false;
  options.escape_non_ascii = false;
  options.indent_char = '\t';
  CodePrinter printer = new_code_printer();
  apply_options(printer, std::move(options));
  return generate(std::move(printer), program).code;
}

// Shows up to 60 bytes, starting 30 before `at`: for 100 it takes bytes 70 to 129, for 10 it
// starts at 0. `at` may equal the text's size, but a start beyond the end makes `substr` throw.
std::string excerpt(std::string_view text, size_t at) {
  size_t from = at > 30 ? at - 30 : 0;
  std::string out;
  for (char c : text.substr(from, 60)) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return "`" + out + "`";
}

std::string round_trip(std::string_view text, SourceType type, std::string& printed) {
  // One arena serves both parses because the comparison needs the two trees alive together.
  Arena arena;
  ParseResult first = parse_program(arena, text, type, ParseOptions{});
  printed = print_as_transform(first.program);
  ParseResult second = parse_program(arena, printed, type, ParseOptions{});
  if (has_error_diagnostic(second.errors)) {
    std::string error = first_error(second.errors);
    // Stays 0 when no error carries a label; the excerpt then shows the beginning of the printed
    // text.
    size_t at = 0;
    for (const ZeqDiagnostic& d : second.errors)
      if (d.inner && d.inner->severity == Severity::Error && !d.inner->labels.empty()) {
        at = d.inner->labels[0].span.start;
        break;
      }
    return "printed text does not parse: " + error + " near " + excerpt(printed, at);
  }
  if (auto d = compare_trees(first.program, second.program, {.printer_rewrites = true}))
    return "reparsed tree differs: " + d->to_string();
  // The tree comparison leaves out comments and spellings, so equal trees may still print
  // differently; comparing the two texts catches that.
  std::string again = print_as_transform(second.program);
  if (again != printed) {
    // Stops at the first unequal byte or at the end of the shorter text: "ab" against "abc" gives
    // 2, still a valid position for both excerpts.
    size_t at = 0;
    while (at < again.size() && at < printed.size() && again[at] == printed[at]) ++at;
    return "second print differs at byte " + std::to_string(at) + ": " + excerpt(printed, at) + " then " +
           excerpt(again, at);
  }
  return "";
}

bool is_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    Utf8Unit u = decode_utf8(text, i);
    if (!u.valid) return false;
    i += u.len;
  }
  return true;
}

namespace {

// Byte offsets of the starts of the lines of a text (LF, CR, CR LF, U+2028 and U+2029 end a line).
std::vector<size_t> line_starts(std::string_view text) {
  // The first line starts at 0 even in an empty text, so the list is never empty.
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      starts.push_back(i + 1);
    } else if (c == '\r') {
      // CR LF ends one line, not two: "a\r\nb" has the starts 0 and 3.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      starts.push_back(i + 1);
    } else if (uint8_t(c) == 0xE2 && i + 2 < text.size() && uint8_t(text[i + 1]) == 0x80 &&
               (uint8_t(text[i + 2]) == 0xA8 || uint8_t(text[i + 2]) == 0xA9)) {
      // Steps over the two remaining bytes of the three-byte separator, so that the next line
      // starts right behind it.
      i += 2;
      starts.push_back(i + 1);
    }
  }
  return starts;
}

// The byte offset of a UTF-16 column of a line, or npos when the column lies past the line's end.
size_t offset_of(std::string_view text, const std::vector<size_t>& starts, uint32_t line, uint32_t column) {
  // Lines and columns count from zero.
  if (line >= starts.size()) return std::string_view::npos;
  size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
  size_t i = starts[line];
  uint32_t units = 0;
  while (units < column) {
    if (i >= end) return std::string_view::npos;
    Utf8Unit u = decode_utf8(text, i);
    i += u.len;
    // Columns count UTF-16 units, so a code point above U+FFFF advances two columns while its
    // UTF-8 form takes four bytes.
    units += u.valid && u.cp > 0xFFFF ? 2 : 1;
  }
  // A column inside a surrogate pair overshoots: asking for column 1 of such a character ends with
  // 2 units and gives npos.
  return units == column && i <= end ? i : std::string_view::npos;
}

// Counting every byte from 0x80 up as part of a word keeps identifiers with non-ASCII letters in
// one piece.
bool is_word_byte(char c) {
  auto b = uint8_t(c);
  return b >= 0x80 || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '$' ||
         b == '_';
}

// Reads forward only, so a position in the middle of a word gives just its tail; at punctuation or
// the end of the text the result is empty.
std::string_view word_at(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && is_word_byte(text[end])) ++end;
  return text.substr(at, end - at);
}

}  // namespace

std::string check_source_map(std::string_view text, SourceType type, size_t& mappings) {
  Arena arena;
  ParseResult parsed = parse_program(arena, text, type, ParseOptions{});
  PrintOptions options;
  options.map_source_path = "input";
  CodePrinter printer = new_code_printer();
  apply_options(printer, std::move(options));
  PrintResult result = generate(std::move(printer), parsed.program);
  if (!result.map) return "no map";
  const SourceMap& map = *result.map;
  mappings = map.tokens.size();
  const std::string& out = result.code;
  std::vector<size_t> out_lines = line_starts(out), source_lines = line_starts(text);
  uint32_t last_line = 0, last_column = 0;
  for (size_t k = 0; k < map.tokens.size(); ++k) {
    const SourceMapToken& t = map.tokens[k];
    std::string where = "mapping " + std::to_string(k) + " (" + std::to_string(t.generated_line) + ":" +
                        std::to_string(t.generated_column) + " -> " + std::to_string(t.source_line) + ":" +
                        std::to_string(t.source_column) + ")";
    // Positions compare by line, then column, and equal ones are allowed: 2:5 may be followed by
    // 2:5 or 3:0, not by 2:4.
    if (t.generated_line < last_line || (t.generated_line == last_line && t.generated_column < last_column))
      return where + " comes before the one ahead of it";
    last_line = t.generated_line;
    last_column = t.generated_column;
    if (t.source_index != 0) return where + " has no source";
    size_t g = offset_of(out, out_lines, t.generated_line, t.generated_column);
    size_t s = offset_of(text, source_lines, t.source_line, t.source_column);
    if (g == std::string_view::npos) return where + " lies outside the output";
    if (s == std::string_view::npos) return where + " lies outside the source";
    std::string_view printed_word = word_at(out, g);
    // Punctuation and quotes give an empty word, and a number may be spelled differently in the
    // output, so neither is compared as a word.
    if (printed_word.empty() || (printed_word[0] >= '0' && printed_word[0] <= '9')) continue;
    std::string_view source_word = word_at(text, s);
    std::string_view expected = printed_word;
    // With a name attached, the source must show that name instead of the printed word: output `b`
    // carrying the name `a` passes where the source reads `a`.
    if (t.name_index != kNoSourceMapIndex) {
      if (t.name_index >= map.names.size()) return where + " names no entry of the names";
      expected = map.names[t.name_index];
    }
    if (source_word != expected)
      return where + " maps `" + std::string(printed_word) + "` to `" + std::string(source_word) + "`" + " near " +
             excerpt(out, g);
  }
  return "";
}

std::vector<SourceFile> read_source_files(const std::filesystem::path& root, std::string_view label,
                                          std::initializer_list<std::string_view> suffixes, bool recursive) {
  namespace fs = std::filesystem;
  std::vector<fs::path> paths;
  auto consider = [&](const fs::directory_entry& e) {
    std::string name = e.path().filename().string();
    for (std::string_view suffix : suffixes)
      if (e.is_regular_file() && name.size() >= suffix.size() && name.ends_with(suffix)) {
        paths.push_back(e.path());
        // Stops at the first matching suffix, so a file that fits two of them is listed once.
        break;
      }
  };
  std::error_code ec;
  if (recursive) {
    // Advancing with `increment(ec)` ends the walk on an error without throwing; the paths
    // collected so far are kept.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (ec) break;
      consider(*it);
    }
  } else {
    for (const auto& e : fs::directory_iterator(root, ec)) consider(e);
  }
  std::sort(paths.begin(), paths.end());
  std::vector<SourceFile> files;
  for (const fs::path& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // `generic_string` writes forward slashes on each platform: with label `ts`, the file `a/b.ts`
    // under the root is named `ts/a/b.ts`.
    files.push_back({std::string(label) + "/" + fs::relative(p, root).generic_string(), text.str()});
  }
  return files;
}

}  // namespace zeq::conformance
