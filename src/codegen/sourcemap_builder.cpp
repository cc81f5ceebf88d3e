/*
 * Turns byte offsets in the source and the growing printed output into source map tokens with
 * zero-based lines and UTF-16 columns. The source line tables are built once, when the builder is
 * created; each new mapping looks up its source position there and scans only the output added
 * since the last recorded one. That scan state lives in the builder, so output already scanned
 * must not change between calls. The source text is held as a view and has to stay alive until the
 * finished map copies it.
 */
#include "codegen/sourcemap_builder.h"

#include <bit>
#include <cstring>

#include "base/fatal.h"

namespace zeq {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not valid.
uint32_t utf8_sequence_length(std::string_view s, size_t i, uint32_t* code_point) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const size_t n = s.size();
  uint8_t b0 = p[i];
  if (b0 < 0x80) {
    *code_point = b0;
    return 1;
  }
  uint32_t len, cp, min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > n) return 0;
  for (uint32_t k = 1; k < len; ++k) {
    if ((p[i + k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i + k] & 0x3F);
  }
  // A longer encoding than needed, a surrogate or a value past U+10FFFF counts as invalid: C0 80
  // decodes to 0, which is below the two-byte minimum of 0x80, so the result is 0.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *code_point = cp;
  return len;
}

bool is_line_separator(std::string_view s, size_t i) {
  return i + 2 < s.size() && uint8_t(s[i]) == 0xE2 && uint8_t(s[i + 1]) == 0x80 &&
         (uint8_t(s[i + 2]) == 0xA8 || uint8_t(s[i + 2]) == 0xA9);
}

// Splits the text into lines and gives a column table only to lines with a non-ASCII byte outside
// their line break. In "aéb\n" the é sits at byte 1, so first_non_ascii is 1 and the columns are
// 1, 1, 2, 3 for the two bytes of é, the b and the line feed.
void build_line_tables(SourcemapBuilder& b) {
  std::string_view s = b.source_text;
  const size_t n = s.size();
  b.lines.reserve(n / 24 + 1);
  size_t i = 0;
  uint32_t line_start = 0;
  b.lines.push_back({0, 0});
  while (true) {
    // Fast path over the ASCII bytes of the line, eight at a time while none is a line break or
    // non-ASCII, then byte by byte.
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighs = 0x8080808080808080u;
    while (i + 8 <= n) {
      uint64_t v;
      std::memcpy(&v, s.data() + i, 8);
      uint64_t lf = v ^ (kOnes * '\n');
      uint64_t cr = v ^ (kOnes * '\r');
      if (((v | ((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs) != 0) break;
      i += 8;
    }
    while (i < n) {
      uint8_t c = uint8_t(s[i]);
      if (c >= 0x80 || c == '\n' || c == '\r') break;
      ++i;
    }
    if (i >= n) return;
    uint8_t c = uint8_t(s[i]);
    if (c == '\n' || c == '\r') {
      i += (c == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
      line_start = uint32_t(i);
      b.lines.push_back({line_start, 0});
      continue;
    }
    if (is_line_separator(s, i)) {
      i += 3;
      line_start = uint32_t(i);
      b.lines.push_back({line_start, 0});
      continue;
    }
    // A non-ASCII character: the rest of the line gets a column table.
    ColumnTable table;
    table.first_non_ascii = uint32_t(i) - line_start;
    uint32_t column = table.first_non_ascii;
    bool ended_line = false;
    while (i < n) {
      uint8_t ch = uint8_t(s[i]);
      if (ch == '\n') {
        // Line break bytes get entries too, so that an offset pointing at one still finds its
        // column.
        table.columns.push_back(column);
        ++i;
        ended_line = true;
        break;
      }
      if (ch == '\r') {
        table.columns.push_back(column);
        ++i;
        if (i < n && s[i] == '\n') {
          table.columns.push_back(column + 1);
          ++i;
        }
        ended_line = true;
        break;
      }
      if (is_line_separator(s, i)) {
        table.columns.insert(table.columns.end(), 3, column);
        i += 3;
        ended_line = true;
        break;
      }
      if (ch < 0x80) {
        // A run of ASCII bytes, one unit each: numbered in one pass.
        size_t j = i + 1;
        while (j < n && uint8_t(s[j]) < 0x80 && s[j] != '\n' && s[j] != '\r') ++j;
        size_t old_size = table.columns.size();
        table.columns.resize(old_size + (j - i));
        uint32_t* out = table.columns.data() + old_size;
        for (size_t k = 0; k < j - i; ++k) out[k] = column + uint32_t(k);
        column += uint32_t(j - i);
        i = j;
        continue;
      }
      uint32_t cp = 0;
      uint32_t len = utf8_sequence_length(s, i, &cp);
      if (len == 0) len = 1;  // a stray byte counts as one unit
      table.columns.insert(table.columns.end(), len, column);
      // Characters past U+FFFF take two UTF-16 units: U+1F600 at column 5 fills four entries with
      // 5, and the next character gets 7. For a stray byte cp is still 0, which counts one.
      column += cp > 0xFFFF ? 2 : 1;
      i += len;
    }
    if (!ended_line) table.columns.push_back(column);  // the end of the text
    b.column_tables.push_back(std::move(table));
    uint32_t index = uint32_t(b.column_tables.size());
    // Stores the complement of a one-based index, so that 0 stays free for lines without a table.
    // The first table is stored as ~1, and the lookup gets index 0 back from it.
    b.lines.back().column_table = ~index;
    if (!ended_line) return;
    line_start = uint32_t(i);
    b.lines.push_back({line_start, 0});
  }
}

// Returns the last line that starts at or before the offset. The search begins at the line of the
// previous lookup, which is quick when successive offsets are close together.
uint32_t find_line(SourcemapBuilder& b, uint32_t offset) {
  const uint32_t count = uint32_t(b.lines.size());
  uint32_t line = b.line_cache < count ? b.line_cache : 0;
  if (offset < b.lines[line].start) {
    while (line > 0 && b.lines[line].start > offset) --line;
    return line;
  }
  // Linear over the next few lines, then binary search over the rest.
  uint32_t limit = line + 16 < count ? line + 16 : count - 1;
  while (line < limit && b.lines[line + 1].start <= offset) ++line;
  // Past this return, the walk has used up its 16 steps and the line after it still starts at or
  // before the offset, which is what the binary search needs for lo.
  if (line < limit || line + 1 >= count || b.lines[line + 1].start > offset) return line;
  uint32_t lo = line + 1, hi = count - 1;  // lines[lo].start <= offset
  while (lo < hi) {
    // Rounded up so that lo = mid makes progress: with lo 4 and hi 5 the middle is 5, while
    // rounding down would give 4 again and loop forever.
    uint32_t mid = lo + (hi - lo + 1) / 2;
    if (b.lines[mid].start <= offset)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// Advances the generated position over the output written since the last mapping.
void scan_output(SourcemapBuilder& b, std::string_view output) {
  ZEQ_ASSERT(b.scanned_to <= output.size(), "output shrank under the source map");
  const char* base = output.data();
  size_t i = b.scanned_to;
  const size_t n = output.size();
  // Only text after the last line break affects the column, so the tail restarts at each break.
  // Without a break it covers all the new output and adds to the column left by the previous scan.
  size_t tail_start = i;
  bool tail_ascii = true;
  while (i < n) {
    // Up to eight bytes at once (mappings are usually only a few bytes apart, so the last, short
    // word is zero-padded; a zero byte is never flagged).
    size_t count = 8;
    uint64_t w = 0;
    if (n - i >= 8) {
      std::memcpy(&w, base + i, 8);
    } else if (n >= 8 && std::endian::native == std::endian::little) {
      // The last eight bytes of the output, with the ones already scanned shifted out.
      count = n - i;
      std::memcpy(&w, base + n - 8, 8);
      // With 20 bytes of output and i at 17, three bytes are new: the shift by 40 bits drops bytes
      // 12 to 16 and leaves 17 to 19 lowest, with zeros above.
      w >>= 8 * (8 - count);
    } else {
      count = n - i;
      for (size_t k = 0; k < count; ++k) w |= uint64_t(uint8_t(base[i + k])) << (8 * k);
    }
    // No byte >= 0x80 and no '\n' or '\r' among them.
    const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    uint64_t lf = w ^ (ones * '\n'), cr = w ^ (ones * '\r');
    uint64_t has_lf = (lf - ones) & ~lf & highs;
    uint64_t has_cr = (cr - ones) & ~cr & highs;
    uint64_t special = (w & highs) | has_lf | has_cr;
    if (special == 0) {
      i += count;
      continue;
    }
    // The lowest flagged byte is exact (borrows only run upwards): step straight to it.
    if constexpr (std::endian::native == std::endian::little) {
      i += size_t(std::countr_zero(special)) >> 3;
    } else {
      while (uint8_t(base[i]) < 0x80 && base[i] != '\n' && base[i] != '\r') ++i;
    }
    uint8_t c = uint8_t(base[i]);
    if (c == '\n' || c == '\r') {
      i += (c == '\r' && i + 1 < n && base[i + 1] == '\n') ? 2 : 1;
      ++b.generated_line;
      b.generated_column = 0;
      tail_start = i;
      tail_ascii = true;
      continue;
    }
    if (c >= 0x80) {
      if (is_line_separator(output, i)) {
        i += 3;
        ++b.generated_line;
        b.generated_column = 0;
        tail_start = i;
        tail_ascii = true;
        continue;
      }
      tail_ascii = false;
    }
    ++i;
  }
  std::string_view tail = output.substr(tail_start);
  if (tail_ascii) {
    b.generated_column += uint32_t(tail.size());
  } else {
    uint32_t units = 0;
    for (size_t k = 0; k < tail.size();) {
      uint32_t cp = 0;
      uint32_t len = utf8_sequence_length(tail, k, &cp);
      ZEQ_ASSERT(len != 0, "printed text is not valid UTF-8");
      units += cp > 0xFFFF ? 2 : 1;
      k += len;
    }
    b.generated_column += units;
  }
  b.scanned_to = uint32_t(n);
}

}  // namespace

// Replaces byte by byte where no valid sequence starts, so a cut-off E2 80 becomes two replacement
// characters and the result can be longer than the input.
std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    uint32_t cp = 0;
    uint32_t len = utf8_sequence_length(bytes, i, &cp);
    if (len == 0) {
      out.append("\xEF\xBF\xBD");
      ++i;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

SourcemapBuilder new_sourcemap_builder(std::string_view path, std::string_view source_text) {
  SourcemapBuilder b;
  b.source_path = utf8_lossy(path);
  b.source_text = source_text;
  ZEQ_ASSERT(source_text.size() / 4 < b.tokens.max_size(), "capacity overflow");
  b.tokens.reserve(source_text.size() / 4);
  b.names.reserve(source_text.size() / 64);
  build_line_tables(b);
  return b;
}

// Takes a non-const builder because the line found is remembered for the next lookup. The offset
// may equal the text size, which falls on the last line.
SourcePosition sourcemap_source_position(SourcemapBuilder& b, uint32_t offset) {
  uint32_t line = find_line(b, offset);
  b.line_cache = line;
  const SourceLine& entry = b.lines[line];
  uint32_t column = offset - entry.start;
  if (entry.column_table != 0) {
    const ColumnTable& table = b.column_tables[~entry.column_table - 1];
    if (column >= table.first_non_ascii) {
      uint32_t k = column - table.first_non_ascii;
      ZEQ_ASSERT(k < table.columns.size(), "source offset outside the column table");
      column = table.columns[k];
    }
  }
  return {line, column};
}

void sourcemap_add_mapping(SourcemapBuilder& b, std::string_view output, uint32_t source_offset,
                           std::optional<std::string_view> name) {
  // A repeat of the previous source offset adds no token. The output is not scanned either and
  // scanned_to stays put, so the next recorded mapping covers that text.
  if (b.has_last && b.last_source_offset == source_offset) return;
  SourcePosition src = sourcemap_source_position(b, source_offset);
  scan_output(b, output);
  uint32_t name_idx = kNoSourceMapIndex;
  if (name) {
    // A new name gets its position in names as its index, so the map and the vector must grow
    // together. A repeated name keeps its first index.
    auto [it, inserted] = b.name_index.try_emplace(std::string(*name), uint32_t(b.names.size()));
    if (inserted) b.names.emplace_back(*name);
    name_idx = it->second;
  }
  b.tokens.push_back({b.generated_line, b.generated_column, src.line, src.column, 0, name_idx});
  b.has_last = true;
  b.last_source_offset = source_offset;
}

// Moves the builder's parts out, so it must not be used for further mappings afterwards.
SourceMap into_source_map(SourcemapBuilder&& b) {
  SourceMap map;
  map.names = std::move(b.names);
  map.sources.push_back(std::move(b.source_path));
  map.sources_content.emplace_back(std::string(b.source_text));
  map.tokens = std::move(b.tokens);
  return map;
}

}  // namespace zeq
