/*
 * Writes text as quoted JavaScript strings and escapes non-ASCII characters in other printed text.
 * A quoted string takes a fast path when nothing in it needs a look; otherwise a table of byte
 * classes drives a loop that copies unchanged stretches as runs and writes escapes between them.
 * If the caller leaves the quote open, it is chosen at the first escape or quote-dependent byte,
 * or at the end, and printed ahead of the pending run. "</script" is written as "<\/script", so
 * that it cannot close a script element in an HTML page.
 */
#include "codegen/string_escape.h"

#include <array>
#include <cstring>

#include "base/fatal.h"

namespace zeq {

namespace {

// kCopy has to stay 0: the main loop ORs four classes and takes zero to mean that all four bytes
// are copied. Unset table entries rely on it too.
enum EscapeClass : uint8_t {
  kCopy = 0,
  kNul,
  kBel,
  kBackspace,
  kVerticalTab,
  kFormFeed,
  kLineFeed,
  kCarriageReturn,
  kEscape,
  kBackslash,
  kSingleQuote,
  kDoubleQuote,
  kBacktick,
  kDollar,
  kLessThan,
  kLeadE2,
  kLeadC2,
  kLeadEF,
  kNonAscii,
};

constexpr std::array<uint8_t, 256> make_class_table(bool escape_non_ascii) {
  std::array<uint8_t, 256> t{};
  t[0x00] = kNul;
  t[0x07] = kBel;
  t[0x08] = kBackspace;
  t[0x0B] = kVerticalTab;
  t[0x0C] = kFormFeed;
  t[0x0A] = kLineFeed;
  t[0x0D] = kCarriageReturn;
  t[0x1B] = kEscape;
  t[0x5C] = kBackslash;
  t[0x27] = kSingleQuote;
  t[0x22] = kDoubleQuote;
  t[0x60] = kBacktick;
  t[0x24] = kDollar;
  t[0x3C] = kLessThan;
  if (escape_non_ascii) {
    // Only lead bytes are marked. Continuation bytes 80 to BF stay kCopy, because handling a lead
    // byte consumes its whole character.
    for (int b = 0xC0; b <= 0xFF; ++b) t[b] = kNonAscii;
    // EF keeps its own class, since a lone-surrogate marker has to be recognised before the
    // character is escaped like the others.
    t[0xEF] = kLeadEF;
  } else {
    t[0xE2] = kLeadE2;
    t[0xC2] = kLeadC2;
    t[0xEF] = kLeadEF;
  }
  return t;
}

constexpr std::array<uint8_t, 256> kNormalClasses = make_class_table(false);
constexpr std::array<uint8_t, 256> kNonAsciiClasses = make_class_table(true);

constexpr char kUpperHex[] = "0123456789ABCDEF";

bool starts_with_script_tag(std::string_view text, size_t lt) {
  // text[lt] is '<'; matches "</script" in any letter case.
  static constexpr char kTag[] = "/script";
  // Eight bytes must be left for "</script". What follows them is not looked at, so "</scripts"
  // matches as well.
  if (lt + 8 > text.size()) return false;
  if (text[lt + 1] != '/') return false;
  for (size_t k = 1; k < 7; ++k) {
    char c = text[lt + 1 + k];
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (c != kTag[k]) return false;
  }
  return true;
}

// Decodes the UTF-8 character at text[i]; the text is valid UTF-8 by construction.
uint32_t decode_char(std::string_view text, size_t i, uint32_t* len) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  uint8_t b0 = p[i];
  uint32_t n = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  ZEQ_ASSERT(i + n <= text.size(), "text slice off a character boundary");
  uint32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (uint32_t k = 1; k < n; ++k) {
    ZEQ_ASSERT((p[i + k] & 0xC0) == 0x80, "text slice off a character boundary");
    cp = (cp << 6) | (p[i + k] & 0x3F);
  }
  *len = n;
  return cp;
}

void print_hex4(CodeBuffer& out, uint32_t unit) {
  char buf[6] = {'\\', 'u', kUpperHex[(unit >> 12) & 15], kUpperHex[(unit >> 8) & 15],
                 kUpperHex[(unit >> 4) & 15], kUpperHex[unit & 15]};
  out.print_str({buf, 6});
}

void flush_run(CodeBuffer& out, std::string_view text, size_t from, size_t to, NonAsciiMode mode) {
  if (from >= to) return;
  if (mode == NonAsciiMode::Template)
    print_str_escaping_script_tag(out, text.substr(from, to - from));
  else
    out.print_str(text.substr(from, to - from));
}

// The bytes from run_start up to the current position are accepted but not yet written. A quote of
// 0 means that none has been chosen or printed.
struct EscapeState {
  std::string_view value;
  size_t run_start = 0;
  uint8_t quote = 0;
  StringPrintSettings settings;
};

// Counting from `at` loses nothing: a quote character, a line feed or "${" in the earlier text
// would already have forced the choice. It must run before the pending run is flushed, or the
// quote would land inside the string.
void choose_if_unchosen(CodeBuffer& out, EscapeState& s, size_t at) {
  if (s.quote != 0) return;
  s.quote = choose_quote(s.value.substr(at), s.settings.allow_template);
  out.print_ascii_byte(s.quote);
}

// Flushes the run before `at`, writes the escape and restarts the run after `consumed` bytes.
void write_escape(CodeBuffer& out, EscapeState& s, size_t at, size_t consumed, std::string_view escape) {
  choose_if_unchosen(out, s, at);
  if (at > s.run_start) out.print_str(s.value.substr(s.run_start, at - s.run_start));
  out.print_str(escape);
  // A consumed count of 0 leaves the byte itself at the head of the next run, so escaping a quote
  // writes only the backslash here.
  s.run_start = at + consumed;
}

// Whether no byte of `value` needs a look under the quote `quote` (`"` or `'`): no control
// byte, backslash, that quote, `<` or non-ASCII byte. Other quotes, `$` and the control bytes
// that are copied as they are count as needing one too, which only sends such strings the
// general way. Eight bytes at a time; a shorter rest is read as overlapping pieces of the value
// (never past its end), padded with a plain letter.
bool is_plain_string(std::string_view value, uint8_t quote) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const uint64_t quotes = kOnes * quote;
  auto special = [&](uint64_t w) {
    auto zero_byte = [](uint64_t x) { return (x - kOnes) & ~x; };
    // A byte below 0x20 borrows in w - 0x20..; one at or above 0x80 shows in w itself.
    return (w | ((w - kOnes * 0x20) & ~w) | zero_byte(w ^ (kOnes * '\\')) | zero_byte(w ^ quotes) |
            zero_byte(w ^ (kOnes * '<'))) &
           kHighs;
  };
  const char* d = value.data();
  const size_t n = value.size();
  uint64_t w;
  if (n >= 8) {
    // Stops short of the last eight bytes, which the load after the loop covers even if it
    // overlaps: for n = 20 the loads start at 0, 8 and 12.
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&w, d + i, 8);
      if (special(w)) return false;
    }
    std::memcpy(&w, d + n - 8, 8);
    return special(w) == 0;
  }
  uint32_t lo = 0x61616161u, hi = 0x61616161u;
  // Five bytes are read as 0 to 3 and 1 to 4, three bytes as 0 to 1 and 1 to 2. An empty value
  // leaves only padding and counts as plain.
  if (n >= 4) {
    std::memcpy(&lo, d, 4);
    std::memcpy(&hi, d + n - 4, 4);
  } else if (n >= 2) {
    uint16_t a, b;
    std::memcpy(&a, d, 2);
    std::memcpy(&b, d + n - 2, 2);
    lo = 0x61610000u | a;
    hi = 0x61610000u | b;
  } else if (n == 1) {
    lo = 0x61616100u | uint8_t(d[0]);
  }
  w = uint64_t(lo) | (uint64_t(hi) << 32);
  return special(w) == 0;
}

}  // namespace

bool holds_script_tag(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const void* hit = std::memchr(text.data() + i, '<', text.size() - i);
    if (hit == nullptr) return false;
    i = size_t(static_cast<const char*>(hit) - text.data());
    if (starts_with_script_tag(text, i)) return true;
  }
  return false;
}

void print_str_escaping_script_tag(CodeBuffer& out, std::string_view text) {
  size_t run = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const void* hit = std::memchr(text.data() + i, '<', n - i);
    if (hit == nullptr) break;
    i = size_t(static_cast<const char*>(hit) - text.data());
    if (starts_with_script_tag(text, i)) {
      out.print_str(text.substr(run, i + 1 - run));
      out.print_str("\\/");
      // The run up to and including '<' is out and the slash has been replaced, so copying resumes
      // at "script" in its own letter case.
      run = i + 2;
    }
    ++i;
  }
  out.print_str(text.substr(run));
}

void print_code_point_escape(CodeBuffer& out, uint32_t cp) {
  if (cp <= 0xFFFF) {
    print_hex4(out, cp);
    return;
  }
  char buf[12];
  uint32_t n = 0;
  buf[n++] = '\\';
  buf[n++] = 'u';
  buf[n++] = '{';
  char digits[8];
  uint32_t d = 0;
  while (cp != 0) {
    digits[d++] = kUpperHex[cp & 15];
    cp >>= 4;
  }
  while (d > 0) buf[n++] = digits[--d];
  buf[n++] = '}';
  out.print_str({buf, n});
}

void print_str_escaping_non_ascii(CodeBuffer& out, std::string_view text, NonAsciiMode mode) {
  size_t run = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (uint8_t(text[i]) < 0x80) {
      ++i;
      continue;
    }
    uint32_t len = 0;
    uint32_t cp = decode_char(text, i, &len);
    size_t run_end = i;
    bool escaped = false;
    if (mode != NonAsciiMode::Identifier) {
      // The run starts after the previous non-ASCII character, so every backslash right before
      // this one lies inside it.
      size_t k = i;
      while (k > run && text[k - 1] == '\\') --k;
      // An odd number of backslashes means the last one escapes this character. It is dropped,
      // since it would otherwise pair with the backslash of the new escape: of three, two stay and
      // the third goes.
      if ((i - k) % 2 == 1) {
        escaped = true;
        if (run_end > run) --run_end;
      }
    }
    flush_run(out, text, run, run_end, mode);
    if ((mode == NonAsciiMode::Template || mode == NonAsciiMode::Directive) && escaped &&
        (cp == 0x2028 || cp == 0x2029)) {
      // A backslash before U+2028 or U+2029 is a line continuation that adds nothing to the
      // string, so a backslash and a line feed can replace the pair with the same meaning.
      out.print_str("\\\n");
    } else if (mode == NonAsciiMode::RegExp) {
      if (cp > 0xFFFF) {
        uint32_t v = cp - 0x10000;
        print_hex4(out, 0xD800 + (v >> 10));
        print_hex4(out, 0xDC00 + (v & 0x3FF));
      } else {
        print_hex4(out, cp);
      }
    } else {
      print_code_point_escape(out, cp);
    }
    i += len;
    run = i;
  }
  flush_run(out, text, run, text.size(), mode);
}

// Counts what each quote would have to escape. A line feed lowers the backtick count, because a
// template can hold it raw. With templates allowed, a tie for the lowest count goes to the
// backtick if it takes part, so text without any of these characters gets backticks; otherwise
// double quotes win a tie.
uint8_t choose_quote(std::string_view rest, bool allow_template) {
  int64_t d = 0, s = 0, b = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') {
      ++d;
    } else if (c == '\'') {
      ++s;
    } else if (allow_template) {
      if (c == '`') ++b;
      else if (c == '$' && i + 1 < rest.size() && rest[i + 1] == '{') ++b;
      else if (c == '\n') --b;
    }
  }
  if (!allow_template) return d > s ? '\'' : '"';
  if (d < b) return s < d ? '\'' : '"';
  return s < b ? '\'' : '`';
}

namespace {

[[gnu::noinline]] uint8_t print_quoted_string_general(CodeBuffer& out, std::string_view value,
                                                      StringPrintSettings settings) {
  EscapeState s;
  s.value = value;
  s.settings = settings;
  // A quote of 0 in the settings leaves the choice open until an escape or the end of the value
  // needs it; a given quote is written at once.
  s.quote = settings.quote;
  if (s.quote != 0) out.print_ascii_byte(s.quote);
  const std::array<uint8_t, 256>& classes = settings.escape_non_ascii ? kNonAsciiClasses : kNormalClasses;
  const size_t n = value.size();
  size_t i = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
  while (i < n) {
    // Most of a string is copied as it is: skip such bytes four at a time.
    while (i + 4 <= n &&
           (classes[bytes[i]] | classes[bytes[i + 1]] | classes[bytes[i + 2]] | classes[bytes[i + 3]]) == 0)
      i += 4;
    if (i >= n) break;
    uint8_t byte = bytes[i];
    uint8_t cls = classes[byte];
    if (cls == kCopy) {
      ++i;
      continue;
    }
    switch (cls) {
      case kNul: {
        // \0 followed by a digit would read as an octal escape, so the bytes 00 31 become \x001
        // and not \01.
        bool digit_next = i + 1 < n && value[i + 1] >= '0' && value[i + 1] <= '9';
        write_escape(out, s, i, 1, digit_next ? "\\x00" : "\\0");
        break;
      }
      case kBel: write_escape(out, s, i, 1, "\\x07"); break;
      case kBackspace: write_escape(out, s, i, 1, "\\b"); break;
      case kVerticalTab: write_escape(out, s, i, 1, "\\v"); break;
      case kFormFeed: write_escape(out, s, i, 1, "\\f"); break;
      case kCarriageReturn: write_escape(out, s, i, 1, "\\r"); break;
      case kEscape: write_escape(out, s, i, 1, "\\x1B"); break;
      case kBackslash: write_escape(out, s, i, 1, "\\\\"); break;
      case kLineFeed:
        choose_if_unchosen(out, s, i);
        // In a template the line feed stays in the run and is copied raw.
        if (s.quote != '`') write_escape(out, s, i, 1, "\\n");
        break;
      case kSingleQuote:
      case kDoubleQuote:
      case kBacktick:
        choose_if_unchosen(out, s, i);
        if (s.quote == byte) write_escape(out, s, i, 0, "\\");
        break;
      case kDollar:
        // A dollar sign alone has no meaning in a template; only "${" opens a substitution.
        if (i + 1 < n && value[i + 1] == '{') {
          choose_if_unchosen(out, s, i);
          if (s.quote == '`') write_escape(out, s, i, 0, "\\");
        }
        break;
      case kLessThan:
        if (starts_with_script_tag(value, i)) {
          // Keep "<", write "\/", continue with "script" in its own letter case.
          write_escape(out, s, i + 1, 1, "\\/");
          i += 2;
          continue;
        }
        break;
      case kLeadE2:
        // Before ES2019, U+2028 and U+2029 ended the line inside a quoted string literal, so they
        // are written as escapes.
        if (i + 2 < n && uint8_t(value[i + 1]) == 0x80 && uint8_t(value[i + 2]) == 0xA8) {
          write_escape(out, s, i, 3, "\\u2028");
          i += 3;
          continue;
        }
        if (i + 2 < n && uint8_t(value[i + 1]) == 0x80 && uint8_t(value[i + 2]) == 0xA9) {
          write_escape(out, s, i, 3, "\\u2029");
          i += 3;
          continue;
        }
        break;
      case kLeadC2:
        if (i + 1 < n && uint8_t(value[i + 1]) == 0xA0) {
          write_escape(out, s, i, 2, "\\xA0");
          i += 2;
          continue;
        }
        break;
      case kLeadEF: {
        bool replacement = i + 2 < n && uint8_t(value[i + 1]) == 0xBF && uint8_t(value[i + 2]) == 0xBD;
        if (replacement && settings.lone_surrogates) {
          ZEQ_ASSERT(i + 7 <= n, "broken lone-surrogate marker");
          std::string_view code = value.substr(i + 3, 4);
          for (char c : code) ZEQ_ASSERT(uint8_t(c) < 0x80, "broken lone-surrogate marker");
          if (code == "fffd") {
            if (settings.escape_non_ascii) {
              write_escape(out, s, i, 7, "\\uFFFD");
            } else {
              // The genuine character: keep its three bytes, drop the marker digits.
              write_escape(out, s, i + 3, 4, "");
            }
          } else {
            char esc[6] = {'\\', 'u', code[0], code[1], code[2], code[3]};
            write_escape(out, s, i, 7, {esc, 6});
          }
          i += 7;
          continue;
        }
        if (settings.escape_non_ascii) {
          uint32_t len = 0;
          uint32_t cp = decode_char(value, i, &len);
          choose_if_unchosen(out, s, i);
          if (i > s.run_start) out.print_str(value.substr(s.run_start, i - s.run_start));
          print_code_point_escape(out, cp);
          s.run_start = i + len;
          i += len;
          continue;
        }
        break;
      }
      case kNonAscii: {
        uint32_t len = 0;
        uint32_t cp = decode_char(value, i, &len);
        choose_if_unchosen(out, s, i);
        if (i > s.run_start) out.print_str(value.substr(s.run_start, i - s.run_start));
        print_code_point_escape(out, cp);
        s.run_start = i + len;
        i += len;
        continue;
      }
      default:
        break;
    }
    ++i;
  }
  // If nothing forced a choice earlier, the rest passed on is empty, so the result is a backtick
  // where templates are allowed and a double quote otherwise.
  choose_if_unchosen(out, s, n);
  if (n > s.run_start) out.print_str(value.substr(s.run_start));
  out.print_ascii_byte(s.quote);
  return s.quote;
}

}  // namespace

// The fast path needs a fixed single or double quote. A lone-surrogate marker goes the general
// way, because its non-ASCII bytes fail the plain test.
uint8_t print_quoted_string(CodeBuffer& out, std::string_view value, StringPrintSettings settings) {
  // Most strings need no escape: quote, bytes, quote.
  if ((settings.quote == '"' || settings.quote == '\'') && !settings.escape_non_ascii &&
      is_plain_string(value, settings.quote)) {
    const size_t n = value.size();
    // Makes room for the value and both quotes in one step. dst is computed only afterwards, since
    // it has to point into the storage that has that room.
    if (out.capacity - out.length < n + 2) out.grow(n + 2);
    char* dst = out.data() + out.length;
    dst[0] = char(settings.quote);
    if (n <= 16) {
      // Short values in at most two moves each way, as the buffer's own appends do.
      if (n >= 8) {
        std::memcpy(dst + 1, value.data(), 8);
        // The two moves may overlap: for n = 11 they copy bytes 0 to 7 and 3 to 10.
        std::memcpy(dst + 1 + n - 8, value.data() + n - 8, 8);
      } else if (n >= 4) {
        std::memcpy(dst + 1, value.data(), 4);
        std::memcpy(dst + 1 + n - 4, value.data() + n - 4, 4);
      } else {
        for (size_t i = 0; i < n; ++i) dst[1 + i] = value[i];
      }
    } else {
      std::memcpy(dst + 1, value.data(), n);
    }
    dst[n + 1] = char(settings.quote);
    out.length += n + 2;
    return settings.quote;
  }
  return print_quoted_string_general(out, value, settings);
}

}  // namespace zeq
