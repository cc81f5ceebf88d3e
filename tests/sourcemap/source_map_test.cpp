/*
 * Checks the path from recorded mappings to an encoded source map. A builder holds the source text
 * and gathers tokens, with each mapping given as the output printed so far plus a byte offset into
 * the source; it is then moved into a map and encoded. Some tests compare the mappings text
 * literally, others read it back through a small decoder defined here, and the encoder tests
 * bypass the builder and fill in tokens by hand. Byte offsets go in, while lines and columns come
 * out zero-based, with columns counted in UTF-16 units.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/sourcemap_builder.h"
#include "sourcemap/source_map.h"

namespace zeq {
namespace {

// Decodes a mappings text back into absolute tokens (source index and name left as decoded).
struct Decoded {
  uint32_t gen_line, gen_col, src_line, src_col;
  int32_t name;  // -1 = none
};

// Gives 0 to 63 in base64 alphabet order, or -1 for any other character, which decode_mappings
// turns into a test failure.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Every field in the text is a delta. The running totals live outside the loop, so source line,
// source column and name carry on across generated lines, and only the generated column restarts
// at each ';'.
std::vector<Decoded> decode_mappings(const std::string& text) {
  std::vector<Decoded> out;
  int64_t gen_line = 0, gen_col = 0, src = 0, src_line = 0, src_col = 0, name = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ';') {
      ++gen_line;
      gen_col = 0;
      ++i;
      continue;
    }
    if (text[i] == ',') {
      ++i;
      continue;
    }
    // Separators were consumed above, so at least one field is read here and fields[0] exists.
    std::vector<int64_t> fields;
    while (i < text.size() && text[i] != ',' && text[i] != ';') {
      int64_t value = 0;
      int shift = 0;
      while (true) {
        int d = base64_value(text[i++]);
        EXPECT_GE(d, 0);
        // A digit carries five data bits, lowest group first; its bit 32 says that another digit
        // follows.
        value |= int64_t(d & 31) << shift;
        shift += 5;
        if ((d & 32) == 0) break;
      }
      // The lowest bit is the sign. "gB" has digits 32 and 1, giving 1 << 5 = 32 and the field 16;
      // "hB" starts with 33, giving 33 and the field -16.
      fields.push_back((value & 1) ? -(value >> 1) : (value >> 1));
    }
    gen_col += fields[0];
    Decoded d{uint32_t(gen_line), uint32_t(gen_col), 0, 0, -1};
    // A one-field segment has no source: its source position stays zero and the running source
    // totals are left alone for the next segment.
    if (fields.size() >= 4) {
      src += fields[1];
      src_line += fields[2];
      src_col += fields[3];
      d.src_line = uint32_t(src_line);
      d.src_col = uint32_t(src_col);
    }
    if (fields.size() >= 5) {
      name += fields[4];
      d.name = int32_t(name);
    }
    out.push_back(d);
  }
  return out;
}

// The sign uses one of the first digit's five bits, so 15 is the largest magnitude that fits one
// character and 16 needs two. -2147483648 doubles to 2^32 before the sign bit is set, which takes
// seven digits and more than 32 bits.
TEST(Vlq, Values) {
  const struct {
    int64_t v;
    const char* text;
  } cases[] = {{0, "A"}, {1, "C"}, {-1, "D"}, {15, "e"}, {-15, "f"}, {16, "gB"}, {-16, "hB"},
               {8, "Q"}, {-8, "R"}, {1000, "w+B"}, {2147483647, "+/////D"}, {-2147483648, "hgggggE"}};
  for (auto& c : cases) {
    std::string s;
    append_base64_vlq(s, c.v);
    EXPECT_EQ(s, c.text) << c.v;
  }
}

// Records a mapping at every listed source offset, with the output cut at the given length.
struct Step {
  // Bytes of output printed before the mapping, so the token lands on the character just after
  // this prefix.
  uint32_t output_len;
  uint32_t source_offset;
};

// Runs builder, map and encoder in one go, without names. The builder is moved away at the end, so
// tests that look at its tokens make their own.
SourceMapJson build(std::string_view source, std::string_view output, const std::vector<Step>& steps) {
  SourcemapBuilder b = new_sourcemap_builder("a.js", source);
  for (const Step& s : steps) sourcemap_add_mapping(b, output.substr(0, s.output_len), s.source_offset, std::nullopt);
  return encode_source_map(into_source_map(std::move(b)));
}

TEST(SourceMapBuilder, TwoDeclarations) {
  std::string src = "let a = 1;\nlet b = a;\n";
  SourceMapJson json = build(src, src, {{0, 0}, {4, 4}, {8, 8}, {11, 11}, {15, 15}, {19, 19}});
  EXPECT_EQ(json.mappings, "AAAA,IAAI,IAAI;AACR,IAAI,IAAI");
  EXPECT_EQ(json.version, 3u);
  ASSERT_EQ(json.sources.size(), 1u);
  EXPECT_EQ(json.sources[0], "a.js");
  ASSERT_TRUE(json.sources_content.has_value());
  EXPECT_EQ(*(*json.sources_content)[0], src);
  EXPECT_TRUE(json.names.empty());
}

TEST(SourceMapBuilder, EmptyMap) {
  SourceMapJson json = build("", "", {});
  EXPECT_EQ(json.mappings, "");
}

TEST(SourceMapBuilder, OneLineHasNoSemicolon) {
  std::string src = "f(a, b);";
  SourceMapJson json = build(src, src, {{0, 0}, {2, 2}, {5, 5}});
  EXPECT_EQ(json.mappings.find(';'), std::string::npos);
}

// The last segment ends in E, +2, because the source column goes from 0 to 2 while the source
// stays on one line.
TEST(SourceMapBuilder, SkippedLinesAndRepeats) {
  std::string out = "x;\n\n\ny;";
  // Repeated offset 0 records one token; the third generated line is preceded by ";;;".
  SourceMapJson json = build("x;y;", out, {{0, 0}, {1, 0}, {5, 2}});
  EXPECT_EQ(json.mappings, "AAAA;;;AAAE");
}

struct PositionCase {
  const char* source;
  uint32_t offset;
  uint32_t line;
  uint32_t column;
};

// CR, LF, CRLF, U+2028 and U+2029 each end a line, and CRLF counts once. An offset between CR and
// LF still belongs to the earlier line: in "é\r\nx" offset 3 is column 2, one for é and one for
// CR. A four-byte character is two columns wide, and an offset equal to the text length is valid.
TEST(SourceMapBuilder, SourcePositions) {
  const PositionCase cases[] = {
      {"a\nb", 2, 1, 0},
      {"a\rb", 2, 1, 0},
      {"a\r\nb", 3, 1, 0},
      {"a\r\nb\r\nc", 6, 2, 0},
      {"a\xE2\x80\xA8" "b", 4, 1, 0},
      {"a\xE2\x80\xA9" "b", 4, 1, 0},
      {"\xC3\xA9x", 2, 0, 1},
      {"\xF0\x9F\x98\x80x", 4, 0, 2},
      {"ab\xF0\x9F\x98\x80x", 6, 0, 4},
      {"\xC3\xA9\r\nx", 4, 1, 0},
      {"\xC3\xA9\r\nx", 3, 0, 2},
      {"\xC3\xA9", 2, 0, 1},
      {"q\n\xE4\xB8\xADz", 5, 1, 1},
      {"q\n\xE4\xB8\xADz", 6, 1, 2},
  };
  for (const PositionCase& c : cases) {
    SourcemapBuilder b = new_sourcemap_builder("x", c.source);
    SourcePosition p = sourcemap_source_position(b, c.offset);
    EXPECT_EQ(p.line, c.line) << c.source << " @" << c.offset;
    EXPECT_EQ(p.column, c.column) << c.source << " @" << c.offset;
  }
}

TEST(SourceMapBuilder, ManyLinesLookupBothWays) {
  std::string src;
  for (int i = 0; i < 100; ++i) src += "x" + std::to_string(i) + ";\n";
  SourcemapBuilder b = new_sourcemap_builder("x", src);
  // The order jumps forward and back, so a lookup can't rely on offsets that only grow.
  for (int i : {0, 3, 50, 99, 98, 20, 2, 60, 61, 80}) {
    // The ';' in the search text keeps "x2" from matching "x20"; the + 1 steps past the 'x' to
    // column 1.
    uint32_t offset = uint32_t(src.find("x" + std::to_string(i) + ";")) + 1;
    SourcePosition p = sourcemap_source_position(b, offset);
    EXPECT_EQ(p.line, uint32_t(i));
    EXPECT_EQ(p.column, 1u);
  }
}

TEST(SourceMapBuilder, GeneratedColumnsAreUtf16) {
  // Output "é = '😀'; z" : z is at UTF-16 column 10 (é 1, emoji 2).
  std::string src = "\xC3\xA9 = '\xF0\x9F\x98\x80'; z";
  SourcemapBuilder b = new_sourcemap_builder("x", src);
  // z is the last byte, at offset 13. The 13 bytes before it are 10 UTF-16 units, and as one text
  // serves as both source and output, both columns must be 10.
  uint32_t z = uint32_t(src.size() - 1);
  sourcemap_add_mapping(b, src.substr(0, z), z, std::nullopt);
  ASSERT_EQ(b.tokens.size(), 1u);
  EXPECT_EQ(b.tokens[0].generated_column, 10u);
  EXPECT_EQ(b.tokens[0].source_column, 10u);
}

TEST(SourceMapBuilder, GeneratedPositionsOfCloseMappings) {
  // Mappings a few bytes apart after a long first line, across LF, a two-byte character and CRLF.
  std::string out = "abcdefghij\nk\xC3\xA9lm\r\nxyz";
  SourcemapBuilder b = new_sourcemap_builder("x", "0123456789");
  struct Expect {
    uint32_t len, line, column;
  };
  const Expect steps[] = {{3, 0, 3}, {9, 0, 9}, {11, 1, 0}, {12, 1, 1}, {14, 1, 2}, {16, 1, 4}, {18, 2, 0}, {20, 2, 2}};
  uint32_t offset = 0;
  // The source offset grows each time because a repeated one may add no token, and the count check
  // below needs one token per step.
  for (const Expect& e : steps) sourcemap_add_mapping(b, std::string_view(out).substr(0, e.len), offset++, std::nullopt);
  ASSERT_EQ(b.tokens.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(b.tokens[i].generated_line, steps[i].line) << steps[i].len;
    EXPECT_EQ(b.tokens[i].generated_column, steps[i].column) << steps[i].len;
  }
}

TEST(SourceMapBuilder, CrlfSourceDecodesToTokens) {
  // Source with CRLF line ends and a non-ASCII string; the output is printed with LF only.
  std::string src = "let \xC3\xA9 = 1;\r\nlet b = \xC3\xA9;\r\n";
  std::string out = "let \xC3\xA9 = 1;\nlet b = \xC3\xA9;\n";
  // Output offsets of the tokens and their source offsets.
  struct Tok {
    uint32_t out, src;
    const char* text;
  } toks[] = {{0, 0, "let"}, {4, 4, "\xC3\xA9"}, {9, 9, "1"}, {12, 13, "let"}, {16, 17, "b"}, {20, 21, "\xC3\xA9"}};
  SourcemapBuilder b = new_sourcemap_builder("in.js", src);
  for (const Tok& t : toks) sourcemap_add_mapping(b, std::string_view(out).substr(0, t.out), t.src, std::nullopt);
  SourceMapJson json = encode_source_map(into_source_map(std::move(b)));
  std::vector<Decoded> d = decode_mappings(json.mappings);
  ASSERT_EQ(d.size(), 6u);
  // Resolve each decoded source position back to a byte offset and check the token text there.
  std::vector<uint32_t> line_starts = {0, 13};
  for (size_t i = 0; i < d.size(); ++i) {
    uint32_t start = line_starts[d[i].src_line];
    // Walk UTF-16 columns forward over the line.
    uint32_t off = start, col = 0;
    while (col < d[i].src_col) {
      uint8_t c = uint8_t(src[off]);
      // The lead byte gives the UTF-8 length, and only four-byte characters take two columns. For
      // "1" at column 8, the two-byte é makes the walk end at byte 9.
      off += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      col += c >= 0xF0 ? 2 : 1;
    }
    EXPECT_EQ(src.compare(off, strlen(toks[i].text), toks[i].text), 0) << i;
  }
  EXPECT_EQ(d[2].gen_col, 8u);  // "1" after a two-byte character
  EXPECT_EQ(d[5].gen_line, 1u);
  EXPECT_EQ(d[5].gen_col, 8u);
}

// The fifth field is the change in name index: A for the first "foo", A again as the second reuses
// index 0, then C (+1) for "bar".
TEST(SourceMapBuilder, NamesAreShared) {
  std::string src = "foo; foo; bar;";
  SourcemapBuilder b = new_sourcemap_builder("x", src);
  std::string out = "a; a; b;";
  sourcemap_add_mapping(b, std::string_view(out).substr(0, 0), 0, "foo");
  sourcemap_add_mapping(b, std::string_view(out).substr(0, 3), 5, "foo");
  sourcemap_add_mapping(b, std::string_view(out).substr(0, 6), 10, "bar");
  SourceMapJson json = encode_source_map(into_source_map(std::move(b)));
  EXPECT_EQ(json.names, (std::vector<std::string>{"foo", "bar"}));
  std::vector<Decoded> d = decode_mappings(json.mappings);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].name, 0);
  EXPECT_EQ(d[1].name, 0);
  EXPECT_EQ(d[2].name, 1);
  EXPECT_EQ(json.mappings, "AAAAA,GAAKA,GAAKC");
}

// The second token has no source, so it is written as its generated column alone: G, +3. A content
// list that holds nothing but empty entries is left out of the result.
TEST(SourceMapEncoder, ContentOnlyWhenPresent) {
  SourceMap map;
  map.sources = {"a.js"};
  map.sources_content = {std::nullopt};
  map.tokens = {{0, 0, 0, 0, 0, kNoSourceMapIndex}, {0, 3, kNoSourceMapIndex, 0, kNoSourceMapIndex, kNoSourceMapIndex}};
  SourceMapJson json = encode_source_map(map);
  EXPECT_FALSE(json.sources_content.has_value());
  EXPECT_EQ(json.mappings, "AAAA,G");
}

// Tokens split over two chunks must still join into one text, with the ';' for the new line
// between them and the second segment's deltas counted from the first token's zeros.
TEST(SourceMapEncoder, Chunks) {
  SourceMap map;
  map.tokens = {{0, 0, 0, 0, 0, kNoSourceMapIndex}, {1, 4, 1, 2, 0, kNoSourceMapIndex}};
  map.token_chunks = std::vector<SourceMapTokenChunk>{{0, 1, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(encode_source_map(map).mappings, "AAAA;IACE");
}

TEST(SourceMapEncoder, LongOutputs) {
  // More text than one encoding block: a thousand tokens on a line, then a jump of 5000 lines.
  SourceMap many;
  for (uint32_t i = 0; i < 1000; ++i) many.tokens.push_back({0, i, 0, i, 0, kNoSourceMapIndex});
  std::string expected = "AAAA";
  for (int i = 1; i < 1000; ++i) expected += ",CAAC";
  EXPECT_EQ(encode_source_map(many).mappings, expected);

  SourceMap jump;
  jump.tokens = {{0, 0, 0, 0, 0, kNoSourceMapIndex}, {3, 0, 1, 0, 0, kNoSourceMapIndex},
                 {5003, 0, 2, 0, 0, kNoSourceMapIndex}};
  EXPECT_EQ(encode_source_map(jump).mappings, "AAAA;;;AACA" + std::string(5000, ';') + "AACA");
}

// The byte 0xFF can't occur in UTF-8, so it is replaced by U+FFFD, which is EF BF BD in bytes.
TEST(SourceMapBuilder, LossyPath) {
  SourcemapBuilder b = new_sourcemap_builder("a\xFF.js", "");
  EXPECT_EQ(b.source_path, "a\xEF\xBF\xBD.js");
}

}  // namespace
}  // namespace zeq
