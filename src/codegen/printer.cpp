// Printer core: options, generate, output primitives, source-map hooks and comments.
#include "codegen/printer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "codegen/printer_internal.h"
#include "codegen/string_escape.h"
#include "unicode/unicode.h"

namespace zeq {

namespace {

// `line_breaks` is a bit set: 1 marks a line break before the comment and 2 one after it, so 3
// means both.
bool comment_break_before(const Comment& c) { return (c.line_breaks & 1) != 0; }
bool comment_break_after(const Comment& c) { return (c.line_breaks & 2) != 0; }
bool comment_is_leading(const Comment& c) { return c.position == CommentPosition::Leading; }
bool comment_is_block(const Comment& c) { return c.kind == CommentKind::Block || c.kind == CommentKind::BlockMultiline; }
Span comment_text_span(const Comment& c) { return {c.start, c.end}; }

// `s` must not be empty and must end in a whole non-ASCII character; print_word_separator makes
// sure of both. Steps back over at most three continuation bytes to the lead byte, then decodes
// forwards: E2 80 8D gives 2, then 0x80, then 0x200D.
uint32_t decode_last_code_point(std::string_view s) {
  size_t i = s.size() - 1;
  while (i > 0 && (uint8_t(s[i]) & 0xC0) == 0x80 && s.size() - i < 4) --i;
  auto b0 = uint8_t(s[i]);
  uint32_t n = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  uint32_t cp = n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t k = i + 1; k < s.size(); ++k) cp = (cp << 6) | (uint8_t(s[k]) & 0x3F);
  return cp;
}

// JavaScript lets the joiners U+200C and U+200D continue a name, so they are tested apart from
// is_id_continue.
bool is_non_ascii_id_continue(uint32_t cp) { return cp == 0x200C || cp == 0x200D || is_id_continue(cp); }

// Unicode's white space, not JavaScript's: U+0085 counts and U+FEFF does not, so a byte order mark
// at the start of a comment line is kept.
bool is_unicode_white_space(uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

// The rest of `s` from `i` on past any other white space, non-ASCII included.
[[gnu::noinline]] std::string_view trim_start_white_space_from(std::string_view s, size_t i) {
  while (i < s.size()) {
    auto b = uint8_t(s[i]);
    if (b < 0x80) {
      if (!is_unicode_white_space(b)) break;
      ++i;
      continue;
    }
    uint32_t n = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the text stops the scan; decoding it would read past the
    // view.
    if (i + n > s.size()) break;
    uint32_t cp = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (uint32_t k = 1; k < n; ++k) cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
    if (!is_unicode_white_space(cp)) break;
    i += n;
  }
  return s.substr(i);
}

// Comment lines start with spaces and tabs, then an ASCII byte that is not white space: that
// case is inline, once per line.
[[gnu::always_inline]] inline std::string_view trim_start_white_space(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i < s.size()) {
    auto b = uint8_t(s[i]);
    if (b < 0x80 && b != ' ' && (b < 0x09 || b > 0x0D)) return {s.data() + i, s.size() - i};
  }
  // Also reached with `i` at the end, for a line of blanks alone: the loop there does nothing and
  // the result is an empty view.
  return trim_start_white_space_from(s, i);
}

// An IgnoreFile comment counts as well, so it is tracked in `pending_license_positions` and pulled
// ahead together with the licenses.
bool is_license_like(const Comment& c) {
  return c.annotation == CommentAnnotation::License || c.annotation == CommentAnnotation::JsdocLicense ||
         c.annotation == CommentAnnotation::IgnoreFile;
}

// The first byte at or after `i` that may end a comment line: a line feed, a carriage return or
// a non-ASCII byte (U+2028 and U+2029 start with one), eight bytes at a time.
size_t skip_plain_comment_bytes(std::string_view text, size_t i) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  while (i + 8 <= text.size()) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    // Multiplying by kOnes repeats the byte eight times, so the xor leaves a zero byte wherever
    // `w` holds that character.
    uint64_t lf = w ^ (kOnes * '\n'), cr = w ^ (kOnes * '\r');
    // Subtracting 1 from a zero byte sets its high bit, and `& ~lf` drops bytes whose high bit was
    // set before. `w` itself adds the high bit of each non-ASCII byte.
    uint64_t special = (w | ((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
    if (special != 0) {
      // Borrows only run upwards: the lowest flagged byte is a real one.
      if constexpr (std::endian::native == std::endian::little) i += size_t(std::countr_zero(special)) >> 3;
      // On a big-endian host `i` still points at the start of the word, and the caller then steps
      // through it byte by byte.
      return i;
    }
    i += 8;
  }
  // With fewer than eight bytes left, the byte at `i` need not end a line: the caller has to test
  // it and move on by one.
  return i;
}

// One line of a multi-line comment: indented unless it opens the comment, ended unless it closes
// it. A line known to hold no `<` needs no script-tag escape.
[[gnu::always_inline]] inline void print_block_comment_line(CodePrinter& p, std::string_view line,
                                                           bool may_hold_script_tag) {
  // Source indentation is replaced, not added to: at level 1 with the default single tab, `   *
  // note` becomes a tab and `* note`.
  if (!p.options.compact_output && !line.starts_with("/*")) print_indent(p);
  if (may_hold_script_tag)
    print_str_escaping_script_tag(p.code, trim_start_white_space(line));
  else
    p.code.print_str(trim_start_white_space(line));
  if (!line.ends_with("*/")) p.code.print_ascii_byte('\n');
}

void print_comment(CodePrinter& p, const Comment& c) {
  // A comment carries offsets, not text, so without the source there is nothing to print.
  if (!p.has_source_text) return;
  std::string_view text = span_source_text(comment_text_span(c), p.source_text);
  if (c.kind == CommentKind::BlockMultiline) {
    const char* data = text.data();
    const size_t n = text.size();
    // Most comments end their lines with line feeds alone and hold no script tag: their lines
    // are found by the library's byte search and copied as they are. Carriage returns, U+2028 and
    // U+2029 (their lead byte E2) and script tags take the general loop below.
    if (!std::memchr(data, '\r', n) && !std::memchr(data, 0xE2, n) && !holds_script_tag(text)) {
      size_t i = 0;
      while (i < n) {
        const void* lf = std::memchr(data + i, '\n', n - i);
        size_t j = lf ? size_t(static_cast<const char*>(lf) - data) : n;
        print_block_comment_line(p, std::string_view(data + i, j - i), false);
        i = lf ? j + 1 : n;
      }
      return;
    }
    // Here `j` ends the line's text and `next` starts the following line; they differ by the one
    // to three bytes of the line end. `next` keeps the text's size on the last line, which stops
    // the loop.
    size_t i = 0;
    while (i < text.size()) {
      size_t j = i;
      size_t next = text.size();
      while ((j = skip_plain_comment_bytes(text, j)) < text.size()) {
        char ch = text[j];
        if (ch == '\n') {
          next = j + 1;
          break;
        }
        if (ch == '\r') {
          // A carriage return and line feed are one line end; taken apart they would print an
          // extra empty line.
          next = (j + 1 < text.size() && text[j + 1] == '\n') ? j + 2 : j + 1;
          break;
        }
        // E2 also leads many ordinary characters, such as the dash E2 80 94, so the two bytes
        // after it decide.
        if (uint8_t(ch) == 0xE2 && j + 2 < text.size() && uint8_t(text[j + 1]) == 0x80 &&
            (uint8_t(text[j + 2]) == 0xA8 || uint8_t(text[j + 2]) == 0xA9)) {
          next = j + 3;
          break;
        }
        // The byte is ordinary text that merely stopped the fast search; without this step the
        // search would stop on it again for ever.
        ++j;
      }
      print_block_comment_line(p, text.substr(i, j - i), true);
      i = next;
    }
    return;
  }
  // `-->` opens a comment only at the start of a line. After other code, `a --> b` would read as
  // `a-- > b`, so unless just blanks precede it on the output line, the three bytes are swapped
  // for `//`.
  if (c.kind == CommentKind::HtmlClose) {
    std::string_view out = p.code.view();
    size_t lf = out.rfind('\n');
    size_t from = lf == std::string_view::npos ? 0 : lf + 1;
    bool alone = true;
    for (size_t k = from; k < out.size(); ++k)
      if (out[k] != ' ' && out[k] != '\t') alone = false;
    if (!alone) {
      p.code.print_str("//");
      print_str_escaping_script_tag(p.code, text.substr(3));
      return;
    }
  }
  print_str_escaping_script_tag(p.code, text);
}

// Prints a list of comments; `force_break_after` makes the last one count as followed by a line
// break.
void print_comment_list(CodePrinter& p, const Comment* list, size_t n, bool force_break_after) {
  // Needed before `list[n - 1]` below, and for callers that pass an empty vector's data.
  if (n == 0) return;
  const bool compact = p.options.compact_output;
  for (size_t i = 0; i < n; ++i) {
    const Comment& c = list[i];
    if (i == 0) {
      if (comment_break_before(c)) {
        uint8_t last = p.code.last_byte();
        // Empty output, or output ending in a tab, already stands where the comment may start, so
        // neither a line break nor indentation is added.
        if (p.code.empty() || last == '\t') {
        } else if (last == '\n') {
          print_indent(p);
        } else {
          p.code.print_ascii_byte('\n');
          if (!compact) print_indent(p);
        }
      } else if (p.pending_space) {
        // An earlier block comment left this space owed. The flag is cleared so that a later
        // print_indent does not write it a second time.
        p.code.print_ascii_byte(' ');
        p.pending_space = false;
      } else if (p.code.empty() || p.code.last_byte() == '\n') {
        print_indent(p);
      }
    } else if (comment_break_before(c)) {
      p.code.print_ascii_byte('\n');
      print_indent(p);
    } else if (comment_is_leading(c) && (c.annotation == CommentAnnotation::License ||
                                  c.annotation == CommentAnnotation::JsdocLicense)) {
      // A license with no break before it in the source still gets its own line, here without
      // indentation.
      p.code.print_ascii_byte('\n');
    } else {
      print_soft_space(p);
    }
    print_comment(p, c);
  }
  const Comment& last = list[n - 1];
  // A line comment gets the line feed whatever its flags say, since code printed after it would
  // become part of it. A block comment followed by no break only owes a space, which the next
  // print_indent or the leading-comment path settles.
  if (!force_break_after && !comment_break_after(last) && comment_is_block(last))
    p.pending_space = true;
  else
    p.code.print_ascii_byte('\n');
}

// Takes the comments attached at `offset` out of the store; false when there are none.
bool take_comments(CodePrinter& p, uint32_t offset, const Comment*& list, uint32_t& n) {
  // The group's bit is cleared before printing starts, so a group is printed once only. `list`
  // points into the store's vector and holds only while that vector is not resized; on false,
  // `list` and `n` stay unset.
  if (!has_comments_at(p, offset)) return false;
  const CommentGroup& g = take_comment_group(p, offset);
  list = p.comment_map.comments.data() + g.first;
  n = g.count;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- printer lifecycle

CodePrinter new_code_printer() { return CodePrinter{}; }

// Discards output already in the buffer. The buffer gets its own copies of the indentation width
// and character, which generate does not refresh, so changing them in `p.options` afterwards
// leaves those copies as they were.
CodePrinter& apply_options(CodePrinter& p, PrintOptions options) {
  p.options = std::move(options);
  p.quote = p.options.prefer_single_quote ? '\'' : '"';
  p.code.clear();
  p.code.indent_width = p.options.indent_width;
  p.code.indent_char = char(p.options.indent_char);
  return p;
}

namespace {

void print_program(CodePrinter& p, const Program& program) {
  p.jsx = program.source_type.is_jsx();
  print_comments_at(p, 0);
  if (program.hashbang) {
    p.code.print_str("#!");
    p.code.print_str(program.hashbang->value);
    p.code.print_ascii_byte('\n');
  }
  print_statement_list(p, program.directives, program.body, program.span.end);
  // In compact output print_statement_end only records a semicolon as owed. The last one is paid
  // here, ahead of the comments attached at the program's end, so that it stays next to its
  // statement.
  if (p.owed_semicolon) {
    p.code.print_ascii_byte(';');
    p.owed_semicolon = false;
  }
  print_comments_at(p, program.span.end);
}

}  // namespace

// The order matters: comments are gathered first because the printing routines only test the bits
// set there, the fast-path flags are set once the map builder exists, and closing licenses are
// handled before the buffer is taken. The printer's output is moved out, so the printer is spent
// afterwards.
PrintResult generate(CodePrinter&& p, const Program& program) {
  p.source_text = program.source_text;
  p.has_source_text = true;
  p.indent_level = p.options.start_indent_level;
  p.quote = p.options.prefer_single_quote ? '\'' : '"';
  // Printed code is mostly a little longer than its source (indentation, spaces around
  // operators, parentheses); a quarter more spares most files a copy of their output while it grows.
  const size_t source_size = program.source_text.size();
  // A source of 4000 bytes reserves 4000 + 1000 + 64 = 5064; the fixed 64 helps very short
  // sources.
  p.code.reserve(source_size + source_size / 4 + 64);
  const PrintOptions& o = p.options;
  // With all of these off the store stays empty, and has_comments_at answers false from
  // `live_words` being 0.
  if (o.keep_plain_comments || o.keep_jsdoc_comments || o.keep_annotation_comments ||
      o.license_comments != LicenseCommentMode::Drop)
    gather_comments(p, program);
  if (o.map_source_path) p.sourcemap_builder.emplace(new_sourcemap_builder(*o.map_source_path, program.source_text));
  // Must follow the emplace above: the fast path copies bytes without recording a mapping, so it
  // has to be off whenever a builder exists.
  p.fast_words = !p.sourcemap_builder && !o.escape_non_ascii;
  p.fast_names = p.fast_words && !p.scoping;
  print_program(p, program);
  PrintResult result;
  if (o.license_comments == LicenseCommentMode::AtEnd || o.license_comments == LicenseCommentMode::Linked ||
      o.license_comments == LicenseCommentMode::Returned)
    print_end_license_comments(p, program, result);
  result.code = p.code.take();
  if (p.sourcemap_builder) result.map = into_source_map(std::move(*p.sourcemap_builder));
  return result;
}

// ---------------------------------------------------------------- output primitives

void print_word_separator_non_ascii(CodePrinter& p) {
  // After `é`, the word `in` would run on as `éin`, so a space is needed; a character that cannot
  // continue a name needs none.
  if (is_non_ascii_id_continue(decode_last_code_point(p.code.view()))) p.code.print_ascii_byte(' ');
}

void print_space_after_operator(CodePrinter& p, PrevOpKind kind, uint8_t value) {
  // Operator values: binary + is 8, - is 9; unary + is 0, - is 1, ! is 2.
  auto prev_is = [&](uint8_t binary_value, uint8_t unary_value) {
    return (p.prev_op_kind == PrevOpKind::Binary && p.prev_op_value == binary_value) ||
           (p.prev_op_kind == PrevOpKind::Unary && p.prev_op_value == unary_value);
  };
  // For updates, 0 is `++` and 1 is `--`; they start with the same sign as the binary and unary
  // forms and can merge with it too.
  bool is_plus = (kind == PrevOpKind::Binary && value == 8) || (kind == PrevOpKind::Unary && value == 0) ||
                 (kind == PrevOpKind::Update && value == 0);
  bool is_minus = (kind == PrevOpKind::Binary && value == 9) || (kind == PrevOpKind::Unary && value == 1) ||
                  (kind == PrevOpKind::Update && value == 1);
  bool space = false;
  // `a+` followed by `+b` would read as `a++` and `b`, so it prints as `a+ +b`; `a+-b` needs no
  // space.
  if (is_plus && prev_is(8, 0)) space = true;
  if (is_minus && prev_is(9, 1)) space = true;
  bool after_non_null = p.prev_op_kind == PrevOpKind::Unary && p.prev_op_value == 2;
  if (after_non_null && kind == PrevOpKind::Binary && (value == 0 || value == 2)) space = true;
  // `<!--` opens an HTML-like comment, so `a<!--b` must print as `a<! --b`. `prev_op_end - 1` is
  // the `!` and `prev_op_end - 2` the byte before it, hence the check for at least 2.
  if (kind == PrevOpKind::Update && value == 1 && after_non_null && p.prev_op_end >= 2 &&
      p.code.view()[p.prev_op_end - 2] == '<')
    space = true;
  if (space) p.code.print_ascii_byte(' ');
}

// ---------------------------------------------------------------- source-map hooks

void record_mapping_at(CodePrinter& p, uint32_t offset) {
  if (!p.sourcemap_builder) return;
  // The generated position is the end of what has been printed so far, so this has to be called
  // before the token's own text is written.
  sourcemap_add_mapping(*p.sourcemap_builder, p.code.view(), offset, std::nullopt);
}

void record_mapping(CodePrinter& p, Span span) {
  if (!p.sourcemap_builder || span.is_empty()) return;
  sourcemap_add_mapping(*p.sourcemap_builder, p.code.view(), span.start, std::nullopt);
}

void record_named_mapping(CodePrinter& p, Span span, std::string_view printed_name) {
  if (!p.sourcemap_builder || span.is_empty()) return;
  std::string_view src = p.sourcemap_builder->source_text;
  // Stays unset when the printed name equals the source, or when the span does not fit the source
  // text; the mapping is still added, without a name. Source `count` printed as `a` records
  // `count`.
  std::optional<std::string_view> name;
  if (span.end <= src.size() && span.start < span.end) {
    // An offset at the end of the source counts as a boundary, so a name that closes the file
    // keeps its mapping name; one inside a multi-byte character would cut the name in half.
    auto on_boundary = [&](uint32_t off) { return off >= src.size() || (uint8_t(src[off]) & 0xC0) != 0x80; };
    if (on_boundary(span.start) && on_boundary(span.end)) {
      std::string_view original = src.substr(span.start, span.size());
      if (original != printed_name) name = original;
    }
  }
  sourcemap_add_mapping(*p.sourcemap_builder, p.code.view(), span.start, name);
}

void record_end_mapping(CodePrinter& p, Span span) {
  if (!p.sourcemap_builder || p.code.empty() || span.is_empty()) return;
  uint8_t last = p.code.last_byte();
  // Only a bracket just printed gets an end mapping, so call this straight after writing it.
  if (last != ')' && last != ']') return;
  if (p.has_source_text && span.end > p.source_text.size()) return;
  sourcemap_add_mapping(*p.sourcemap_builder, p.code.view(), span.end, std::nullopt);
}

void record_closing_mapping(CodePrinter& p, Span span) {
  if (!p.sourcemap_builder || span.is_empty() || span.end == 0) return;
  // The position is that of the span's last byte: 10 to 25 maps to 24, and the source must have at
  // least 25 bytes.
  if (p.has_source_text && span.end - 1 >= p.source_text.size()) return;
  sourcemap_add_mapping(*p.sourcemap_builder, p.code.view(), span.end - 1, std::nullopt);
}

// ---------------------------------------------------------------- comments

void gather_comments(CodePrinter& p, const Program& program) {
  const PrintOptions& o = p.options;
  CommentStore& store = p.comment_map;
  store.comments.reserve(program.comments.size());
  bool in_order = true;
  uint32_t last_offset = 0;
  for (const Comment& c : program.comments) {
    CommentAnnotation a = c.annotation;
    // These never enter the store: print_pure_annotation looks them up by offset. If two share an
    // offset, the later one wins.
    if (a == CommentAnnotation::PureBound || a == CommentAnnotation::NoSideEffectsBound) {
      if (comment_is_leading(c) && o.keep_annotation_comments) p.annotation_map[c.attached_to] = c;
      continue;
    }
    if (!comment_is_leading(c)) continue;
    bool keep;
    // In the other modes a plain license is dropped from its place, while a JsdocLicense follows
    // the jsdoc option below.
    if ((a == CommentAnnotation::License || a == CommentAnnotation::JsdocLicense) &&
        o.license_comments == LicenseCommentMode::InPlace) {
      keep = true;
    } else {
      switch (a) {
        case CommentAnnotation::License: keep = false; break;
        case CommentAnnotation::Jsdoc:
        case CommentAnnotation::JsdocLicense: keep = o.keep_jsdoc_comments; break;
        case CommentAnnotation::Plain: keep = o.keep_plain_comments; break;
        default: keep = o.keep_annotation_comments; break;
      }
    }
    if (!keep) continue;
    if (a == CommentAnnotation::Key) p.key_comment_seen = true;
    if (is_license_like(c)) {
      // Kept sorted and free of duplicates, since later lookups use binary search and test only
      // the front element.
      auto& v = p.pending_license_positions;
      auto it = std::lower_bound(v.begin(), v.end(), c.attached_to);
      if (it == v.end() || *it != c.attached_to) v.insert(it, c.attached_to);
    }
    // `last_offset` ends as the largest offset and sizes the bitmap. An offset below it asks for
    // the sort, which is stable so that comments at one offset keep their order.
    if (c.attached_to < last_offset) in_order = false;
    last_offset = std::max(last_offset, c.attached_to);
    store.comments.push_back(c);
  }
  if (store.comments.empty()) return;
  // Comments come in source order, and so do the tokens they attach to; the sort is a safeguard.
  if (!in_order)
    std::stable_sort(store.comments.begin(), store.comments.end(),
                     [](const Comment& x, const Comment& y) { return x.attached_to < y.attached_to; });
  // One bit per source offset: a largest offset of 130 needs (130 >> 6) + 1 = 3 words, and its own
  // bit is bit 2 of word 2.
  store.live.assign((size_t(last_offset) >> 6) + 1, 0);
  store.groups.reserve(store.comments.size());
  for (uint32_t i = 0; i < store.comments.size(); ++i) {
    uint32_t offset = store.comments[i].attached_to;
    // Equal offsets are adjacent after the ordering above, so comparing with the last group is
    // enough.
    if (!store.groups.empty() && store.groups.back().offset == offset) {
      ++store.groups.back().count;
      continue;
    }
    store.groups.push_back({offset, i, 1});
    store.live[offset >> 6] |= uint64_t(1) << (offset & 63);
  }
  // Taking and restoring groups write through this pointer, so `live` must not be resized from
  // here on.
  store.live_bits = store.live.data();
  store.live_words = store.live.size();
  store.live_groups = uint32_t(store.groups.size());
}

void print_comments_from_map(CodePrinter& p, uint32_t offset) {
  const Comment* list;
  uint32_t n;
  if (!take_comments(p, offset, list, n)) return;
  print_comment_list(p, list, n, false);
}

void print_leading_comments_from_map(CodePrinter& p, uint32_t offset) {
  const Comment* list;
  uint32_t n;
  if (!take_comments(p, offset, list, n)) return;
  print_comment_list(p, list, n, false);
  // Leaves the output ready for the token itself: indented on a new line, or with the owed space
  // settled at once. Compact output drops that space, as the comment already parts the tokens.
  if (p.code.last_byte() == '\n') {
    print_indent(p);
  } else if (p.pending_space) {
    print_soft_space(p);
    p.pending_space = false;
  }
}

bool print_comments_on_own_lines(CodePrinter& p, uint32_t offset) {
  const Comment* list;
  uint32_t n;
  if (!take_comments(p, offset, list, n) || n == 0) return false;
  // Each comment gets a new line whatever breaks the source had. The caller is left at the start
  // of an unindented line, and true tells it so.
  for (uint32_t i = 0; i < n; ++i) {
    p.code.print_ascii_byte('\n');
    print_indent(p);
    print_comment(p, list[i]);
  }
  p.code.print_ascii_byte('\n');
  return true;
}

void print_annotation_comments(CodePrinter& p, Expression e) {
  if (p.comment_map.live_groups == 0) return;
  // Goes one parenthesis deeper each turn: for `((x))` at offset 10 it looks at 10, 11 and 12.
  while (true) {
    // Comments of a parenthesized function stay in the store, still live for a later call.
    if (e.tag == Expression::ArrowFunctionExpression && e.as<ArrowFunctionExpression>()->parenthesized) return;
    if (e.tag == Expression::FunctionExpression && e.as<Function>()->parenthesized) return;
    uint32_t start = e.span().start;
    if (has_comments_at(p, start)) {
      const CommentGroup& g = comment_group_at(p, start);
      bool annotated = false;
      for (uint32_t i = 0; i < g.count; ++i) {
        CommentAnnotation a = p.comment_map.comments[g.first + i].annotation;
        if (a != CommentAnnotation::Plain && a != CommentAnnotation::License && a != CommentAnnotation::Jsdoc &&
            a != CommentAnnotation::JsdocLicense)
          annotated = true;
      }
      // One annotation is enough to print the whole group, its plain comments included.
      if (annotated) print_leading_comments(p, start);
    }
    if (e.tag != Expression::ParenthesizedExpression) return;
    e = e.as<ParenthesizedExpression>()->expression;
  }
}

void print_license_comments_before(CodePrinter& p, uint32_t offset) {
  auto& positions = p.pending_license_positions;
  // Positions equal to `offset` stay pending; only those strictly before it are handled.
  auto cut = std::lower_bound(positions.begin(), positions.end(), offset);
  // Holds copies, because the loop below overwrites the group's entries as it closes the gaps.
  std::vector<Comment> taken;
  for (auto it = positions.begin(); it != cut; ++it) {
    if (!has_comments_at(p, *it)) continue;
    CommentGroup& g = comment_group_at(p, *it);
    // The rest of the group stays, in order, at the front of its range.
    Comment* items = p.comment_map.comments.data() + g.first;
    // For license, plain, license, two are taken and the plain one moves to the front, leaving a
    // count of 1. Such a group stays live and prints later; one left empty is taken out.
    uint32_t rest = 0;
    for (uint32_t i = 0; i < g.count; ++i) {
      if (comment_is_leading(items[i]) && is_license_like(items[i]))
        taken.push_back(items[i]);
      else
        items[rest++] = items[i];
    }
    g.count = rest;
    if (rest == 0) take_comment_group(p, *it);
  }
  positions.erase(positions.begin(), cut);
  print_comment_list(p, taken.data(), taken.size(), true);
}

bool has_license_comments_before(const CodePrinter& p, uint32_t offset) {
  for (uint32_t pos : p.pending_license_positions) {
    if (pos >= offset) break;
    // A position can outlive its group when another routine has printed the comments, so the bit
    // is checked as well.
    if (has_comments_at(p, pos)) return true;
  }
  return false;
}

void print_key_comments_from_map(CodePrinter& p, uint32_t offset) {
  if (!has_comments_at(p, offset)) return;
  const CommentGroup& g = comment_group_at(p, offset);
  for (uint32_t i = 0; i < g.count; ++i) {
    const Comment& c = p.comment_map.comments[g.first + i];
    if (comment_is_leading(c) && c.annotation == CommentAnnotation::Key) {
      print_leading_comments(p, offset);
      // Printing has taken the whole group, so the search must end here.
      return;
    }
  }
}

void print_pure_annotation(CodePrinter& p, uint32_t start, AnnotationKind kind, bool own_line) {
  CommentAnnotation bound =
      kind == AnnotationKind::Pure ? CommentAnnotation::PureBound : CommentAnnotation::NoSideEffectsBound;
  if (p.has_source_text) {
    auto it = p.annotation_map.find(start);
    if (it != p.annotation_map.end() && it->second.annotation == bound) {
      // Copied because erasing the entry destroys what `it` points to. Erasing keeps the comment
      // from being printed again for another node with the same start.
      Comment c = it->second;
      if (comment_is_block(c)) {
        p.annotation_map.erase(it);
        p.code.print_str(span_source_text(comment_text_span(c), p.source_text));
        p.code.print_ascii_byte(own_line ? '\n' : ' ');
        return;
      }
      // A line comment would swallow code placed after it on the line, so it is reused only with a
      // line of its own; otherwise the standard block form is printed and the entry stays.
      if (own_line) {
        p.annotation_map.erase(it);
        p.code.print_str(span_source_text(comment_text_span(c), p.source_text));
        p.code.print_ascii_byte('\n');
        return;
      }
    }
  }
  if (kind == AnnotationKind::Pure)
    p.code.print_str(own_line ? "/* @__PURE__ */\n" : "/* @__PURE__ */ ");
  else
    p.code.print_str(own_line ? "/* @__NO_SIDE_EFFECTS__ */\n" : "/* @__NO_SIDE_EFFECTS__ */ ");
}

void print_end_license_comments(CodePrinter& p, const Program& program, PrintResult& result) {
  std::vector<Comment> list;
  std::vector<std::string> keys;
  for (const Comment& c : program.comments) {
    if (!comment_is_leading(c)) continue;
    if (c.annotation != CommentAnnotation::License && c.annotation != CommentAnnotation::JsdocLicense) continue;
    std::string_view text = span_source_text(comment_text_span(c), p.source_text);
    std::string key;
    if (c.kind == CommentKind::BlockMultiline) {
      size_t i = 0;
      while (i <= text.size()) {
        size_t j = i;
        size_t next = text.size() + 1;
        while (j < text.size()) {
          if (text[j] == '\n') {
            next = j + 1;
            break;
          }
          if (text[j] == '\r') {
            next = (j + 1 < text.size() && text[j + 1] == '\n') ? j + 2 : j + 1;
            break;
          }
          if (uint8_t(text[j]) == 0xE2 && j + 2 < text.size() && uint8_t(text[j + 1]) == 0x80 &&
              (uint8_t(text[j + 2]) == 0xA8 || uint8_t(text[j + 2]) == 0xA9)) {
            next = j + 3;
            break;
          }
          ++j;
        }
        std::string_view line = text.substr(i, j - i);
        if (!line.starts_with("/*")) key.push_back('\t');
        key.append(trim_start_white_space(line));
        if (!line.ends_with("*/")) key.push_back('\n');
        // Either no line end was found, and `next` is one past the size, or the line end closes
        // the text; no line follows in both cases.
        if (next >= text.size()) break;
        i = next;
      }
    } else {
      key = std::string(text);
    }
    // The first copy is kept, so the list follows source order.
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    keys.push_back(std::move(key));
    list.push_back(c);
  }
  if (list.empty()) return;
  switch (p.options.license_comments) {
    case LicenseCommentMode::AtEnd:
      p.code.print_ascii_byte('\n');
      // A space still owed would be written by print_indent in place of the indentation of a
      // multi-line comment's second line.
      p.pending_space = false;
      for (const Comment& c : list) {
        print_comment(p, c);
        p.code.print_ascii_byte('\n');
      }
      break;
    case LicenseCommentMode::Linked:
      p.code.print_ascii_byte('\n');
      p.code.print_str("/*! For license information please see ");
      p.code.print_str(p.options.license_link_path);
      p.code.print_str(" */");
      break;
    case LicenseCommentMode::Returned:
      // The caller gets comments that refer to the source by offset, so it needs the source text
      // to read them.
      result.license_comments = std::move(list);
      break;
    default:
      // generate calls this only for the three modes above.
      fatal("internal error: entered unreachable code");
  }
}

}  // namespace zeq
