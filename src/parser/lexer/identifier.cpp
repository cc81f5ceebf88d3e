// Identifiers, keywords, private names and `\u` escapes in names.
#include <array>
#include <cstring>
#include <string_view>

#include "parser/lexer/lexer_internal.h"

namespace zeq {

using namespace lex;

namespace lex {

struct KeywordEntry {
  std::string_view text;
  TokenKind kind;
};

#include "parser/lexer/keyword_table.inc"

// Keywords are found by a perfect hash of the first two bytes, the last byte and the length,
// then one comparison: no branch on the letters, which a predictor cannot learn.
constexpr uint32_t kKeywordHashFactor = 0x9ececbffu;
constexpr uint32_t kKeywordHashBits = 9;
constexpr size_t kMinKeywordLength = 2;
constexpr size_t kMaxKeywordLength = 11;

constexpr uint32_t keyword_hash(uint8_t first, uint8_t second, uint8_t last, size_t n) {
  uint32_t key = uint32_t(first) | uint32_t(second) << 8 | uint32_t(last) << 16 | uint32_t(n) << 24;
  return (key * kKeywordHashFactor) >> (32 - kKeywordHashBits);
}

struct KeywordSlot {
  char text[16];  // zero-padded
  uint8_t len;    // 0: no keyword hashes here
  TokenKind kind;
};

constexpr std::array<KeywordSlot, 1u << kKeywordHashBits> make_keyword_slots() {
  std::array<KeywordSlot, 1u << kKeywordHashBits> slots{};
  for (const KeywordEntry& e : kKeywordEntries) {
    const std::string_view t = e.text;
    if (t.size() < kMinKeywordLength || t.size() > kMaxKeywordLength) throw "keyword length out of range";
    KeywordSlot& s = slots[keyword_hash(uint8_t(t[0]), uint8_t(t[1]), uint8_t(t.back()), t.size())];
    if (s.len != 0) throw "two keywords share a hash slot";
    for (size_t i = 0; i < t.size(); ++i) s.text[i] = t[i];
    s.len = uint8_t(t.size());
    s.kind = e.kind;
  }
  return slots;
}
constexpr std::array<KeywordSlot, 1u << kKeywordHashBits> kKeywordSlots = make_keyword_slots();

template <typename Word>
inline Word load(const void* p) {
  Word v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The kind of the name text [s, s + n): reads only those bytes, as two loads that overlap.
inline TokenKind keyword_kind(const uint8_t* s, size_t n) {
  if (n < kMinKeywordLength || n > kMaxKeywordLength) return TokenKind::Ident;
  const KeywordSlot& k = kKeywordSlots[keyword_hash(s[0], s[1], s[n - 1], n)];
  if (k.len != n) return TokenKind::Ident;
  bool same;
  if (n >= 8) {
    same = load<uint64_t>(s) == load<uint64_t>(k.text) && load<uint64_t>(s + n - 8) == load<uint64_t>(k.text + n - 8);
  } else if (n >= 4) {
    same = load<uint32_t>(s) == load<uint32_t>(k.text) && load<uint32_t>(s + n - 4) == load<uint32_t>(k.text + n - 4);
  } else {
    same = load<uint16_t>(s) == load<uint16_t>(k.text) && s[n - 1] == uint8_t(k.text[n - 1]);
  }
  return same ? k.kind : TokenKind::Ident;
}

namespace {

// One `\` escape inside a name, the cursor on the backslash.
void identifier_escape(Lexer& L, StringBuilder& sb, bool at_first) {
  const uint8_t* backslash = L.cur;
  ++L.cur;
  uint32_t err_start = L.offset();
  if (L.cur == L.source_end || *L.cur != 'u') {
    push_error(L, ParseErrorKind::InvalidUnicodeEscape, Span{err_start, L.offset()});
    return;
  }
  ++L.cur;
  uint32_t cp;
  bool braced;
  if (!read_unicode_escape_value(L, &cp, &braced)) {
    push_error(L, ParseErrorKind::InvalidUnicodeEscape, Span{err_start, L.offset()});
    return;
  }
  if (cp >= 0xD800 && cp <= 0xDFFF) {
    if (cp <= 0xDBFF && !braced) eat_low_surrogate(L);
    push_error(L, ParseErrorKind::InvalidUnicodeEscape, Span{err_start, L.offset()});
    return;
  }
  bool valid = at_first ? cp_id_start(cp) : cp_id_continue(cp);
  if (!valid) {
    // The character is not in the source as such: its text goes into the arena.
    StringBuilder ch = StringBuilder::with_capacity(*L.arena, 4);
    ch.append_char(cp);
    push_error(L, ParseErrorKind::InvalidCharacter, Span{L.offset(backslash), L.offset()}, ch.finish());
    return;
  }
  sb.append_char(cp);
}

// The cursor is on a `\` inside (or at the start of) a name beginning at `text_start`.
ArenaStr identifier_escape_path(Lexer& L, const uint8_t* text_start) {
  size_t so_far = size_t(L.cur - text_start);
  StringBuilder sb = StringBuilder::with_capacity(*L.arena, so_far * 2 < 16 ? 16 : so_far * 2);
  sb.append_text(std::string_view(reinterpret_cast<const char*>(text_start), so_far));
  bool at_first = so_far == 0;
  const uint8_t* end = L.source_end;
  while (L.cur < end) {
    uint8_t b = *L.cur;
    if (b == '\\') {
      identifier_escape(L, sb, at_first);
    } else if (b < 0x80) {
      if (!ascii_id_part(b)) break;
      sb.push_byte(char(b));
      ++L.cur;
    } else {
      uint32_t len;
      uint32_t cp = decode_utf8(L.cur, end, &len);
      if (!cp_id_continue(cp)) break;
      sb.append_text(std::string_view(reinterpret_cast<const char*>(L.cur), len));
      L.cur += len;
    }
    at_first = false;
  }
  ArenaStr text = sb.finish();
  record_decoded_text(L.strings, L.token_start, text);
  L.token_flags |= kTokenFlagEscaped;
  return text;
}

// Scans the rest of a name from the cursor. Returns true when escapes were decoded, with the
// decoded text in *decoded.
// Past the ASCII run: a backslash, a non-ASCII character, or the end of the name.
[[gnu::noinline]] bool scan_identifier_slow(Lexer& L, const uint8_t* text_start, ArenaStr* decoded) {
  const uint8_t* end = L.source_end;
  for (;;) {
    if (L.cur == end) return false;
    uint8_t b = *L.cur;
    if (b == '\\') {
      *decoded = identifier_escape_path(L, text_start);
      return true;
    }
    if (b < 0x80) return false;
    uint32_t len;
    uint32_t cp = decode_utf8(L.cur, end, &len);
    if (!cp_id_continue(cp)) return false;
    L.cur = skip_ascii_ident_part(L.cur + len, end);
  }
}

[[gnu::always_inline]] inline bool scan_identifier_rest(Lexer& L, const uint8_t* text_start, ArenaStr* decoded) {
  const uint8_t* end = L.source_end;
  const uint8_t* p = skip_ascii_ident_part(L.cur, end);
  L.cur = p;
  if (p == end || (*p != '\\' && *p < 0x80)) [[likely]]
    return false;
  return scan_identifier_slow(L, text_start, decoded);
}

// A name that goes on past its ASCII run: no decoded-text slot lives in the common path's frame.
[[gnu::noinline]] TokenKind keyword_letter_slow(Lexer& L, const uint8_t* start) {
  ArenaStr decoded;
  if (scan_identifier_slow(L, start, &decoded)) return match_keyword(decoded);
  return keyword_kind(start, size_t(L.cur - start));
}

}  // namespace

namespace {

// The kind of a name of n bytes (n < 16) that starts the block b: only its n bytes are compared.
inline TokenKind keyword_kind_in_block(const scan::Block& b, const uint8_t* s, uint32_t n) {
  const KeywordSlot& k = kKeywordSlots[keyword_hash(s[0], s[1], s[n - 1], n)];
  const uint32_t want = (1u << n) - 1;
  const bool same = k.len == n && (scan::equal_bytes(b, k.text) & want) == want;
  return same ? k.kind : TokenKind::Ident;
}

// Past the ASCII run at p: a backslash or a non-ASCII byte.
template <bool Keywords>
[[gnu::noinline]] TokenWords read_name_slow(Lexer& L, const uint8_t* start, const uint8_t* p) {
  L.cur = p;
  if constexpr (Keywords) {
    return finish_words(L, keyword_letter_slow(L, start));
  } else {
    ArenaStr decoded;
    scan_identifier_slow(L, start, &decoded);
    return finish_words(L, TokenKind::Ident);
  }
}

// A name of 16 bytes or more: longer than any keyword.
template <bool Keywords>
[[gnu::noinline]] TokenWords read_long_name(Lexer& L) {
  const uint8_t* start = L.cur;
  const uint8_t* end = L.source_end;
  const uint8_t* p = skip_ascii_ident_part(start + kBlockBytes, end);
  if (p != end && (*p == '\\' || *p >= 0x80)) return read_name_slow<Keywords>(L, start, p);
  L.cur = p;
  return finish_words(L, TokenKind::Ident);
}

// Bytes after an ASCII run that may go on with the name: an escape or a non-ASCII character. One
// table look spares telling the two apart on the common path.
inline constexpr ByteClass kNameGoesOnSlowly = make_class([](int c) { return c == '\\' || c >= 0x80; });

// The first block of the name decides: it holds the end of every name shorter than 16 bytes, and
// the whole of every keyword. `s` holds the block's bytes and `stops` marks its bytes that are
// not name bytes; only near the end can the name stop at the end of the source.
template <bool Keywords, bool NearEnd>
[[gnu::always_inline]] inline TokenWords read_name_in_block(Lexer& L, const scan::Block& b, const uint8_t* s,
                                                             uint32_t stops) {
  const uint8_t* start = L.cur;
  if (stops == 0) [[unlikely]]
    return read_long_name<Keywords>(L);
  const uint32_t n = uint32_t(__builtin_ctz(stops));
  const uint8_t* p = start + n;
  if ((!NearEnd || p != L.source_end) && kNameGoesOnSlowly[*p]) [[unlikely]]
    return read_name_slow<Keywords>(L, start, p);
  L.cur = p;
  return finish_words(L, Keywords ? keyword_kind_in_block(b, s, n) : TokenKind::Ident);
}

// Fewer than 16 bytes left: they are read from a zero-filled copy, where the zeros stop the name.
template <bool Keywords>
[[gnu::noinline]] TokenWords read_name_near_end(Lexer& L) {
  uint8_t copy[kBlockBytes] = {};
  std::memcpy(copy, L.cur, size_t(L.source_end - L.cur));
  const scan::Block b = scan::load_block(copy);
  return read_name_in_block<Keywords, true>(L, b, copy, scan::name_stops(b));
}

template <bool Keywords>
[[gnu::always_inline]] inline TokenWords read_name(Lexer& L) {
  const uint8_t* start = L.cur;
  if (L.source_end - start < kBlockBytes) [[unlikely]]
    return read_name_near_end<Keywords>(L);
  const scan::Block b = scan::load_block(start);
  return read_name_in_block<Keywords, false>(L, b, start, scan::name_stops(b));
}

#if ZEQ_LEXER_SSSE3
template <bool Keywords>
[[gnu::target("ssse3"), gnu::always_inline]] inline TokenWords read_name_ssse3(Lexer& L) {
  const uint8_t* start = L.cur;
  if (L.source_end - start < kBlockBytes) [[unlikely]]
    return read_name_near_end<Keywords>(L);
  const scan::Block b = scan::load_block(start);
  return read_name_in_block<Keywords, false>(L, b, start, ssse3::name_stops(b));
}
#endif

}  // namespace

TokenWords read_keyword_letter_token(Lexer& L) { return read_name<true>(L); }
TokenWords read_identifier_plain_token(Lexer& L) { return read_name<false>(L); }
#if ZEQ_LEXER_SSSE3
[[gnu::target("ssse3")]] TokenWords read_keyword_letter_token_ssse3(Lexer& L) { return read_name_ssse3<true>(L); }
[[gnu::target("ssse3")]] TokenWords read_identifier_plain_token_ssse3(Lexer& L) { return read_name_ssse3<false>(L); }
#endif

TokenKind handle_identifier_escape_start(Lexer& L) {
  ArenaStr decoded = identifier_escape_path(L, L.cur);
  return match_keyword(decoded);
}

TokenKind identifier_from_unicode_start(Lexer& L, uint32_t first_len) {
  const uint8_t* start = L.cur;
  L.cur += first_len;
  ArenaStr decoded;
  scan_identifier_rest(L, start, &decoded);
  return TokenKind::Ident;
}

TokenKind handle_private_name(Lexer& L) {
  const uint8_t* end = L.source_end;
  const uint8_t* name = L.cur + 1;
  if (name == end) {
    L.cur = end;
    push_error(L, ParseErrorKind::UnexpectedEnd, Span{L.offset(), L.offset()});
    return TokenKind::Undetermined;
  }
  uint8_t b = *name;
  ArenaStr decoded;
  if (ascii_id_start(b)) {
    L.cur = name + 1;
    scan_identifier_rest(L, name, &decoded);
    return TokenKind::PrivateIdentifier;
  }
  if (b == '\\') {
    L.cur = name;
    identifier_escape_path(L, name);
    return TokenKind::PrivateIdentifier;
  }
  if (b >= 0x80) {
    uint32_t len;
    uint32_t cp = decode_utf8(name, end, &len);
    if (cp_id_start(cp)) {
      L.cur = name + len;
      scan_identifier_rest(L, name, &decoded);
      return TokenKind::PrivateIdentifier;
    }
  }
  invalid_character_at(L, name);
  L.cur = end;
  return TokenKind::Eof;
}

}  // namespace lex

TokenKind match_keyword(std::string_view text) {
  return keyword_kind(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string_view token_string_value(const Lexer& L, const Token& t) {
  if (t.escaped) {
    const DecodedText* entry = find_by_start(L.strings, t.start);
    ZEQ_ASSERT(entry != nullptr, "no decoded text for an escaped token");
    return entry->text;
  }
  ZEQ_ASSERT(t.start <= t.end && t.end <= L.source_length(), "token outside the source");
  std::string_view text = L.source().substr(t.start, t.end - t.start);
  if (t.kind == TokenKind::PrivateIdentifier) return text.substr(1);
  if (t.kind == TokenKind::Str) {
    ZEQ_ASSERT(text.size() >= 2, "string token without quotes");
    return text.substr(1, text.size() - 2);
  }
  return text;
}

}  // namespace zeq
