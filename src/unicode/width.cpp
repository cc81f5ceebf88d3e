#include "unicode/width.h"

#include "unicode/grapheme.h"
#include "unicode/properties.h"
#include "unicode/utf8.h"

namespace zeq {

namespace {

uint32_t ascii_width(unsigned char c) { return (c >= 0x20 && c < 0x7F) ? 1 : 0; }

}  // namespace

uint32_t cluster_display_width(std::string_view cluster) {
  if (cluster.empty()) return 0;
  if (cluster.size() == 1) {
    const auto c = static_cast<unsigned char>(cluster[0]);
    return c < 0x80 ? ascii_width(c) : 1;
  }
  // The widest character decides (a base with its marks, a Hangul syllable made of jamo, an
  // emoji sequence whose parts are all wide); a text-style emoji turns wide when U+FE0F asks for
  // emoji presentation, and a pair of regional indicators shows as one two-column flag.
  uint32_t width = 0;
  bool emoji_text_base = false;
  bool emoji_selector = false;
  size_t regional = 0;
  size_t count = 0;
  for (size_t i = 0; i < cluster.size();) {
    const Utf8Unit u = decode_utf8(cluster, i);
    i += u.len;
    ++count;
    uint32_t w;
    if (!u.valid) {
      w = 1;
    } else if (u.cp < 0x80) {
      w = ascii_width(static_cast<unsigned char>(u.cp));
      if (count == 1 && width_class(u.cp) == WidthClass::EmojiText) emoji_text_base = true;
    } else {
      if (u.cp == 0xFE0F) emoji_selector = true;
      if (u.cp >= 0x1F1E6 && u.cp <= 0x1F1FF) ++regional;
      switch (width_class(u.cp)) {
        case WidthClass::Zero: w = 0; break;
        case WidthClass::Wide: w = 2; break;
        case WidthClass::EmojiText:
          w = 1;
          if (count == 1) emoji_text_base = true;
          break;
        case WidthClass::Narrow:
        default: w = 1; break;
      }
    }
    if (w > width) width = w;
  }
  if (emoji_text_base && emoji_selector) width = 2;
  if (regional == 2 && count == 2) width = 2;
  return width > 2 ? 2 : width;
}

size_t display_width(std::string_view text) {
  size_t total = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    // Plain ASCII runs: one column per printable character.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80 && c != '\r' && (i + 1 == n || static_cast<unsigned char>(text[i + 1]) < 0x80)) {
      total += ascii_width(c);
      ++i;
      continue;
    }
    const size_t end = next_grapheme_boundary(text, i);
    total += cluster_display_width(text.substr(i, end - i));
    i = end;
  }
  return total;
}

}  // namespace zeq
