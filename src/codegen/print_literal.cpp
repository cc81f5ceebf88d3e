// Literals: numbers in their shortest form, big integers, regular expressions, templates, and the
// escaped text of names.
#include <charconv>
#include <cmath>
#include <cstring>

#include "codegen/printer_internal.h"
#include "codegen/string_escape.h"
#include "ecmascript/number_text.h"

namespace zeq {

namespace {

inline uint8_t P(Precedence p) { return uint8_t(p); }
inline bool ge(Precedence a, Precedence b) { return uint8_t(a) >= uint8_t(b); }

// The shortest literal text of an integer below 2^53, built without the general double
// conversion: its decimal digits, unless the hexadecimal form is strictly shorter, or else a
// run of trailing zeros as an exponent when that is strictly shorter. Returns the length; sets
// `plain` when the text is the decimal digits.
uint32_t write_integer_literal(uint64_t value, char (&out)[24], bool& plain) {
  char digits[20];
  const char* d = write_decimal_digits_before(value, digits + sizeof digits);
  uint32_t n = uint32_t(digits + sizeof digits - d);
  plain = true;
  if (n > 3) {
    uint32_t hex_len = (64 - uint32_t(__builtin_clzll(value)) + 3) / 4;
    if (2 + hex_len < n) {
      plain = false;
      out[0] = '0';
      out[1] = 'x';
      for (uint32_t k = 0; k < hex_len; ++k)
        out[2 + k] = "0123456789abcdef"[(value >> (4 * (hex_len - 1 - k))) & 15];
      return 2 + hex_len;
    }
    uint32_t zeros = 0;
    while (zeros < n && d[n - 1 - zeros] == '0') ++zeros;
    uint32_t zeros_len = zeros >= 10 ? 2 : 1;
    if (zeros > 0 && (n - zeros) + 1 + zeros_len < n) {
      plain = false;
      uint32_t len = n - zeros;
      std::memcpy(out, d, len);
      out[len++] = 'e';
      if (zeros >= 10) out[len++] = char('0' + zeros / 10);
      out[len++] = char('0' + zeros % 10);
      return len;
    }
  }
  std::memcpy(out, d, n);
  return n;
}

// A fraction with at most eight decimals (.5, 1.25, 0.2126729, 1e-4): its shortest digits are
// those of the smallest scale 10^k at which it is a whole number m that reads back as the value.
// Below 2^49 / 10^K two numbers 10^-K apart never share a double and v * 10^K rounds to a whole
// number exactly, so one test at the largest such scale K (up to 8) finds every value with at
// most K decimals, as m * 10^(K - k): k is K less the trailing zeros of that number, and m is
// the one shortest candidate. The text is the positional form without its leading 0, or, below
// .001, the exponent form when strictly shorter; no other shorter form applies to such texts.
// Values that need more decimals, or more than five zeros after the point, return 0.
uint32_t write_short_fraction(double v, char (&out)[24]) {
  constexpr double kScales[9] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  constexpr double k2p49 = 562949953421312.0;
  constexpr double kBounds[9] = {k2p49,       k2p49 / 1e1, k2p49 / 1e2, k2p49 / 1e3, k2p49 / 1e4,
                                 k2p49 / 1e5, k2p49 / 1e6, k2p49 / 1e7, k2p49 / 1e8};
  uint32_t k = 8;
  while (!(v < kBounds[k]))
    if (--k == 0) return 0;
  const double scale = kScales[k];
  auto m = uint64_t(int64_t(v * scale + 0.5));
  if (double(m) / scale != v) return 0;
  while (k > 1 && m % 10 == 0) {
    m /= 10;
    --k;
  }
  char digits[20];
  const uint32_t i = uint32_t(write_decimal_digits_before(m, digits + sizeof digits) - digits);
  const uint32_t n = uint32_t(sizeof digits) - i;
  if (n > k) {
    copy_short_bytes(out, digits + i, n - k);
    uint32_t len = n - k;
    out[len++] = '.';
    copy_short_bytes(out + len, digits + i + (n - k), k);
    return len + k;
  }
  const uint32_t zeros = k - n;
  if (zeros > 5) return 0;  // the number text itself is in exponent form there
  // ".", the zeros and the digits, or the digits, "e-" and k when that is shorter.
  if (n + 3 < 1 + zeros + n) {
    copy_short_bytes(out, digits + i, n);
    out[n] = 'e';
    out[n + 1] = '-';
    out[n + 2] = char('0' + k);
    return n + 3;
  }
  uint32_t len = 0;
  out[len++] = '.';
  for (uint32_t z = 0; z < zeros; ++z) out[len++] = '0';
  copy_short_bytes(out + len, digits + i, n);
  return len + n;
}

[[gnu::noinline]] void print_general_number_text(CodePrinter& p, double v) {
  char buf[24];
  if (uint32_t n = write_short_fraction(v, buf)) {
    p.code.print_str({buf, n});
    return;
  }
  NumberLiteralText lit = format_number_literal(v);
  std::string_view text = lit.view();
  p.code.print_str(text);
  if (text.find_first_of(".ex") == std::string_view::npos) p.last_integer_end = p.code.len();
}

void print_number_text(CodePrinter& p, double v) {
  // Most literals are small integers: no digit search for those.
  if (v < 9007199254740992.0) {
    auto u = uint64_t(int64_t(v));
    if (double(u) == v) {
      if (u < 10) {
        p.code.print_ascii_byte(uint8_t('0' + u));
      } else if (u < 100) {
        p.code.print_str({kDigitPairs + 2 * u, 2});
      } else {
        char buf[24];
        bool plain;
        uint32_t n = write_integer_literal(u, buf, plain);
        p.code.print_str({buf, n});
        if (!plain) return;
      }
      p.last_integer_end = p.code.len();
      return;
    }
  }
  print_general_number_text(p, v);
}

[[gnu::noinline]] void print_numeric_literal_general(CodePrinter& p, const NumericLiteral& n, Precedence prec,
                                                     uint8_t ctx) {
  add_mapping(p, n.span);
  double v = n.value;
  if (ctx & kCtxTypeScript) {
    if (n.raw) {
      p.code.print_str(*n.raw);
    } else if (!std::isfinite(v)) {
      p.code.print_str(convert_number_to_string(v));
    } else {
      // The shortest digits that read back as the value, without an exponent.
      char buf[400];
      auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
      ZEQ_ASSERT(res.ec == std::errc(), "number text does not fit");
      p.code.print_str({buf, size_t(res.ptr - buf)});
    }
    return;
  }
  if (std::isnan(v)) {
    print_word_separator(p);
    p.code.print_str("NaN");
    return;
  }
  const bool compact = p.options.compact_output;
  if (std::isinf(v)) {
    bool negative = v < 0;
    bool wrap = (compact && ge(prec, Precedence::Multiplicative)) || (negative && ge(prec, Precedence::Prefix));
    if (wrap) p.code.print_ascii_byte('(');
    if (negative) {
      print_space_before_operator(p, PrevOpKind::Unary, 1);
      p.code.print_ascii_byte('-');
    } else {
      print_word_separator(p);
    }
    p.code.print_str(compact ? "1/0" : "Infinity");
    if (wrap) p.code.print_ascii_byte(')');
    return;
  }
  if (!std::signbit(v)) {
    print_word_separator(p);
    print_number_text(p, v);
    return;
  }
  if (!ge(prec, Precedence::Prefix)) {
    print_space_before_operator(p, PrevOpKind::Unary, 1);
    p.code.print_ascii_byte('-');
    print_number_text(p, -v);
  } else {
    p.code.print_str("(-");
    print_number_text(p, -v);
    p.code.print_ascii_byte(')');
  }
}

// A fraction between 0 and 1000, where the caller has checked everything else the integers below
// 1000 need: its short form goes out as one word, or else the general way.
[[gnu::noinline]] void print_short_fraction_literal(CodePrinter& p, const NumericLiteral& n, Precedence prec,
                                                    uint8_t ctx) {
  char text[24];
  const uint32_t count = write_short_fraction(n.value, text);
  if (count == 0 || !print_word_fast(p, std::string_view(text, count))) print_numeric_literal_general(p, n, prec, ctx);
}

bool has_non_ascii(std::string_view s) {
  for (char c : s)
    if (uint8_t(c) >= 0x80) return true;
  return false;
}

void print_template_raw(CodePrinter& p, std::string_view raw, bool tagged) {
  if (!p.options.compact_output) {
    if (!tagged && p.options.escape_non_ascii && has_non_ascii(raw))
      print_str_escaping_non_ascii(p.code, raw, NonAsciiMode::Template);
    else
      print_str_escaping_script_tag(p.code, raw);
    return;
  }
  if (tagged) {
    print_str_escaping_script_tag(p.code, raw);
    return;
  }
  auto print_piece = [&](std::string_view s) {
    if (p.options.escape_non_ascii && has_non_ascii(s))
      print_str_escaping_non_ascii(p.code, s, NonAsciiMode::Template);
    else
      print_str_escaping_script_tag(p.code, s);
  };
  size_t from = 0;
  for (size_t i = 0; i + 1 < raw.size(); ++i) {
    if (raw[i] != '\\' || raw[i + 1] != '$') continue;
    size_t k = i;
    while (k > 0 && raw[k - 1] == '\\') --k;
    bool escaped = (i - k) % 2 == 1;
    if (escaped) continue;
    bool brace = i + 2 < raw.size() && raw[i + 2] == '{';
    if (brace) {
      ++i;
      continue;
    }
    print_piece(raw.substr(from, i - from));
    from = i + 1;  // drop the backslash, keep the '$'
    ++i;
  }
  print_piece(raw.substr(from));
}

}  // namespace

// Most literals are integers below 1000 outside types and maps: the word separator and the
// digits go out with one capacity check, without a frame. Fractions below 1000 are most of the
// rest.
[[gnu::noinline]] void print_numeric_literal(CodePrinter& p, const NumericLiteral& n, Precedence prec,
                                             uint8_t ctx) {
  uint64_t bits;
  std::memcpy(&bits, &n.value, sizeof bits);
  CodeBuffer& b = p.code;
  const size_t len = b.length;
  // Sign bit clear and below 1000.0: +0 up to 999, never -0 or NaN.
  constexpr uint64_t kThousandBits = 0x408F400000000000u;
  if (p.sourcemap_builder || (ctx & kCtxTypeScript) || bits >= kThousandBits || len == 0 ||
      b.capacity - len < 4) [[unlikely]]
    return print_numeric_literal_general(p, n, prec, ctx);
  const auto u = uint32_t(n.value);
  char* dst = b.data() + len;
  const auto last = uint8_t(dst[-1]);
  if (last >= 0x80) [[unlikely]]
    return print_numeric_literal_general(p, n, prec, ctx);
  if (double(u) != n.value) return print_short_fraction_literal(p, n, prec, ctx);
  const size_t space = (len == p.last_word_end || kAsciiWordByte[last]) ? 1 : 0;
  dst[0] = ' ';
  dst += space;
  size_t digits = 1;
  if (u < 10) {
    dst[0] = char('0' + u);
  } else if (u < 100) {
    std::memcpy(dst, kDigitPairs + 2 * u, 2);
    digits = 2;
  } else {
    dst[0] = char('0' + u / 100);
    std::memcpy(dst + 1, kDigitPairs + 2 * (u % 100), 2);
    digits = 3;
  }
  b.length = len + space + digits;
  p.last_integer_end = b.length;
}

void print_bigint(CodePrinter& p, const BigIntLiteral& b, Precedence prec) {
  print_word_separator(p);
  add_mapping(p, b.span);
  std::string_view text = b.value;
  bool wrap = uint8_t(prec) > P(Precedence::Exponentiation) && text.starts_with("-");
  if (wrap) p.code.print_ascii_byte('(');
  p.code.print_str(text);
  p.code.print_ascii_byte('n');
  if (wrap) p.code.print_ascii_byte(')');
}

void print_regexp(CodePrinter& p, const RegExpLiteral& r) {
  add_mapping(p, r.span);
  std::string_view pattern = r.pattern;
  uint8_t last = p.code.last_byte();
  bool script = false;
  if (last == '<' && pattern.size() >= 6) {
    script = true;
    for (size_t i = 0; i < 6; ++i) {
      char c = pattern[i];
      if (c >= 'A' && c <= 'Z') c = char(c + 32);
      if (c != "script"[i]) script = false;
    }
  }
  if (!p.code.empty() && (last == '/' || script)) p.code.print_ascii_byte(' ');
  p.code.print_ascii_byte('/');
  if (p.options.escape_non_ascii && has_non_ascii(pattern))
    print_str_escaping_non_ascii(p.code, pattern, NonAsciiMode::RegExp);
  else
    p.code.print_str(pattern);
  p.code.print_ascii_byte('/');
  static constexpr struct {
    uint8_t bit;
    char letter;
  } kOrder[] = {{RegExpFlags::D, 'd'}, {RegExpFlags::G, 'g'}, {RegExpFlags::I, 'i'}, {RegExpFlags::M, 'm'},
                {RegExpFlags::S, 's'}, {RegExpFlags::U, 'u'}, {RegExpFlags::V, 'v'}, {RegExpFlags::Y, 'y'}};
  for (auto f : kOrder)
    if (r.flags.contains(f.bit)) p.code.print_ascii_byte(uint8_t(f.letter));
  p.last_word_end = p.code.len();
}

void print_template_literal(CodePrinter& p, const TemplateLiteral& t, uint8_t ctx) {
  ZEQ_ASSERT(t.quasis.size() > 0, "template literal without quasis");
  if (t.expressions.size() == 0) print_key_comments(p, t.span.start);
  add_mapping(p, t.span);
  p.code.print_ascii_byte('`');
  const bool tagged = (ctx & kCtxTaggedTemplate) != 0;
  print_template_raw(p, t.quasis[0].raw, tagged);
  for (uint32_t i = 1; i < t.quasis.size() && i - 1 < t.expressions.size(); ++i) {
    p.code.print_str("${");
    Expression e = t.expressions[i - 1];
    Expression level = e;
    while (true) {
      uint32_t start = level.span().start;
      if (has_comments_at(p, start)) {
        print_comments_at(p, start);
        if (p.code.last_byte() == '\n' || p.pending_space) print_indent(p);
      }
      if (level.tag != Expression::ParenthesizedExpression) break;
      level = level.as<ParenthesizedExpression>()->expression;
    }
    print_expression(p, e, Precedence::Lowest, 0);
    p.code.print_ascii_byte('}');
    add_mapping(p, t.quasis[i].span);
    print_template_raw(p, t.quasis[i].raw, tagged);
  }
  p.code.print_ascii_byte('`');
}

void print_template_text(CodePrinter& p, std::string_view raw) { print_template_raw(p, raw, false); }

void print_escaped_name_text(CodePrinter& p, std::string_view name) {
  if (has_non_ascii(name)) {
    print_str_escaping_non_ascii(p.code, name, NonAsciiMode::Identifier);
    p.last_word_end = p.code.len();
  } else {
    p.code.print_str(name);
  }
}

}  // namespace zeq
