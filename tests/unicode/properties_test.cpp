#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "str/identifier.h"
#include "unicode/grapheme.h"
#include "unicode/unicode.h"
#include "unicode/width.h"

namespace zeq {
namespace {

struct IdCase {
  uint32_t cp;
  bool start;
  bool cont;
  bool part;  // is_identifier_part
};

TEST(IdentifierProperties, SpotChecks) {
  const IdCase cases[] = {
      {'a', true, true, true},
      {'Z', true, true, true},
      {'0', false, true, true},
      {'$', false, false, true},
      {'_', false, true, true},
      {'-', false, false, false},
      {' ', false, false, false},
      {0x00E9, true, true, true},     // é
      {0x0301, false, true, true},    // combining acute accent
      {0x00B7, false, true, true},    // middle dot (Other_ID_Continue)
      {0x0660, false, true, true},    // Arabic-Indic digit zero
      {0x2118, true, true, true},     // script capital P (Other_ID_Start)
      {0x2E2F, false, false, false},  // vertical tilde (Pattern_Syntax)
      {0x00A0, false, false, false},  // no-break space
      {0x200C, false, true, true},    // ZWNJ: in ID_Continue since Unicode 15.1
      {0x200D, false, true, true},    // ZWJ: likewise
      {0x30FB, false, true, true},    // katakana middle dot: likewise
      {0x4E00, true, true, true},
      {0x1F600, false, false, false},  // emoji
      {0x105C0, true, true, true},     // Todhri letter (Unicode 16)
      {0x10940, true, true, true},     // Sidetic letter (Unicode 17)
      {0x323B0, true, true, true},     // CJK extension J (Unicode 17)
      {0xE0100, false, true, true},    // variation selector 17
      {0x10FFFF, false, false, false},
      {0x110000, false, false, false},
      {0xFFFFFFFF, false, false, false},
  };
  for (const IdCase& c : cases) {
    EXPECT_EQ(is_id_start(c.cp), c.start) << std::hex << c.cp;
    EXPECT_EQ(is_id_continue(c.cp), c.cont) << std::hex << c.cp;
    EXPECT_EQ(is_identifier_part(c.cp), c.part) << std::hex << c.cp;
  }
}

TEST(IdentifierProperties, AsciiAgreesWithDefinition) {
  for (uint32_t cp = 0; cp < 0x80; ++cp) {
    const bool letter = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    const bool digit = cp >= '0' && cp <= '9';
    EXPECT_EQ(is_id_start(cp), letter) << cp;
    EXPECT_EQ(is_id_continue(cp), letter || digit || cp == '_') << cp;
    EXPECT_EQ(is_identifier_part(cp), letter || digit || cp == '_' || cp == '$') << cp;
  }
}

// The clusters of a text, separated by '|'.
std::string clusters(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t end = next_grapheme_boundary(text, i);
    EXPECT_GT(end, i);
    EXPECT_LE(end, text.size());
    if (!out.empty()) out += '|';
    out.append(text.substr(i, end - i));
    i = end;
  }
  return out;
}

struct ClusterCase {
  const char* text;
  const char* expected;
};

TEST(GraphemeClusters, Boundaries) {
  const ClusterCase cases[] = {
      {"abc", "a|b|c"},
      {"e\u0301x", "e\u0301|x"},                       // combining mark
      {"a\u0308\u0301b", "a\u0308\u0301|b"},           // two marks
      {"\r\n\n\r", "\r\n|\n|\r"},                      // CR LF, then LF, CR
      {"\r\u0301", "\r|\u0301"},                       // nothing extends a control
      {"\u1100\u1161\u11A8\u1100", "\u1100\u1161\u11A8|\u1100"},  // jamo L V T
      {"\uAC00\u11A8\uAC00", "\uAC00\u11A8|\uAC00"},   // LV T
      {"\uAC01\u1161", "\uAC01|\u1161"},               // LVT does not take V
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467!",  // family ZWJ sequence
       "\U0001F468\u200D\U0001F469\u200D\U0001F467|!"},
      {"\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FD"},  // skin tone modifier
      {"a\u200D\U0001F469", "a\u200D|\U0001F469"},      // ZWJ after a non-pictograph
      {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7|\U0001F1E9\U0001F1EA"},
      {"\U0001F1EB\U0001F1F7\U0001F1E9", "\U0001F1EB\U0001F1F7|\U0001F1E9"},
      {"\u0600" "1", "\u0600" "1"},                      // prepend
      {"\u0915\u093F", "\u0915\u093F"},                // spacing mark
      {"\u0915\u094D\u0937", "\u0915\u094D\u0937"},    // conjunct: consonant virama consonant
      {"\u0915\u0937", "\u0915|\u0937"},
      {"\xFF\x80" "a", "\xFF|\x80|a"},                 // invalid bytes stand alone
      {"a\xCC", "a|\xCC"},                             // truncated sequence
      {"\xE4\xB8", "\xE4|\xB8"},
      {"\xED\xA0\x80", "\xED|\xA0|\x80"},              // encoded surrogate
  };
  for (const ClusterCase& c : cases) EXPECT_EQ(clusters(c.text), c.expected) << c.text;
}

struct WidthCase {
  const char* text;
  size_t width;
};

TEST(DisplayWidth, Texts) {
  const WidthCase cases[] = {
      {"", 0},
      {"a", 1},
      {"hello, world", 12},
      {"\u4E2D", 2},                       // 中
      {"\u4E2D\u6587abc", 7},
      {"\u0301", 0},                       // lone combining mark
      {"e\u0301", 1},
      {"\uAC00", 2},                       // Hangul syllable
      {"\u1100\u1161\u11A8", 2},           // jamo syllable
      {"\U0001F600", 2},                   // emoji
      {"\u2764", 1},                       // text-style heart
      {"\u2764\uFE0F", 2},                 // with emoji presentation
      {"1\uFE0F\u20E3", 2},                // keycap
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 2},
      {"\U0001F1EB\U0001F1F7", 2},         // flag
      {"\uFF11", 2},                       // fullwidth digit
      {"\uFF71", 1},                       // halfwidth katakana
      {"\u3000", 2},                       // ideographic space
      {"\u200B", 0},                       // zero width space
      {"\u00AD", 1},                       // soft hyphen shows
      {"\t\n\x1B", 0},                     // controls are the caller's business
      {"\U000323B0", 2},                   // CJK extension J
      {"\xFF", 1},                         // an invalid byte shows as one replacement
      {"\u0915\u093F", 1},
  };
  for (const WidthCase& c : cases) EXPECT_EQ(display_width(c.text), c.width) << c.text;
}

TEST(DisplayWidth, ClusterWidths) {
  EXPECT_EQ(cluster_display_width(""), 0u);
  EXPECT_EQ(cluster_display_width("x"), 1u);
  EXPECT_EQ(cluster_display_width("\u4E2D"), 2u);
  EXPECT_EQ(cluster_display_width("a\u0301"), 1u);
  EXPECT_EQ(cluster_display_width("\u0301"), 0u);
  EXPECT_EQ(cluster_display_width("\r\n"), 0u);
}

}  // namespace
}  // namespace zeq
