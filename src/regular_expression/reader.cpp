/*
 * Cuts UTF-8 text into units that keep their byte ranges, in one forward pass with a short path
 * for ASCII.
 */
#include "regular_expression/reader.h"

#include "unicode/utf8.h"

namespace zeq::regular_expression {

void read_literal_code_points(std::string_view text, bool unicode, std::vector<CodePointUnit>& out) {
  out.clear();
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t pos = 0;
  while (pos < text.size()) {
    uint32_t start = uint32_t(pos);
    if (bytes[pos] < 0x80) {
      out.push_back({start, start + 1, bytes[pos], 0});
      ++pos;
      continue;
    }
    Utf8Unit u = decode_utf8(text, pos);
    uint32_t end = start + u.len;
    uint32_t c = u.valid ? u.cp : 0xFFFD;
    if (!unicode && c >= 0x10000) {
      // U+1F600 gives 0xD83D, then 0xDE00. Both halves carry the whole character's byte range, so
      // a span may end on either.
      out.push_back({start, end, 0xD800 + ((c - 0x10000) >> 10), 0});
      out.push_back({start, end, 0xDC00 + (c & 0x3FF), 0});
    } else {
      out.push_back({start, end, c, 0});
    }
    pos = end;
  }
}

}  // namespace zeq::regular_expression
