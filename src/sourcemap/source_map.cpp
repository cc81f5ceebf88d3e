/*
 * Turns a decoded source map into its serializable form, with the token list packed into the
 * mappings string as base64 VLQ deltas. Each token is written as differences from a running state,
 * so tokens must be encoded in order and a reader must apply the same deltas in the same order.
 * The whole list starts from zeros, or, when chunks are given, each chunk restarts from the state
 * saved in it and its text is appended in chunk order.
 */
#include "sourcemap/source_map.h"

#include <cstring>

namespace zeq {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Writes one base64 VLQ value (at most 13 digits for 64 bits) and returns the end.
char* write_base64_vlq(char* out, int64_t value) {
  // The sign moves to the lowest bit and the magnitude sits above it, so 3 becomes 6 and -3
  // becomes 7. Adding 1 before negating keeps the signed arithmetic from overflowing.
  uint64_t v = value < 0 ? ((uint64_t(-(value + 1)) + 1) << 1) | 1 : uint64_t(value) << 1;
  do {
    uint32_t digit = uint32_t(v & 31);
    v >>= 5;
    // Bit 32 says that more digits follow. For 16, v is 32: the low five bits are 0 and 1 is left
    // over, giving digits 32 and 1, or "gB".
    if (v != 0) digit |= 32;
    *out++ = kBase64[digit];
  } while (v != 0);
  return out;
}

struct EncodeState {
  uint32_t generated_line = 0;
  uint32_t generated_column = 0;
  uint32_t source_line = 0;
  uint32_t source_column = 0;
  uint32_t source_index = 0;
  uint32_t name_index = 0;
};

// Takes prev by value, so changes to the running state end with the call.
void encode_tokens(std::string& out, const std::vector<SourceMapToken>& tokens, uint32_t start,
                   uint32_t end, EncodeState prev) {
  // Tokens are built in a local block that goes into `out` whenever it may not hold one more:
  // one append per few hundred tokens instead of one per token.
  constexpr size_t kTokenMax = 1 + 5 * 13;  // a comma and five values
  char block[4096];
  char* w = block;
  char* const block_end = block + sizeof block;
  bool first_of_line = true;
  for (uint32_t i = start; i < end; ++i) {
    const SourceMapToken& t = tokens[i];
    if (t.generated_line != prev.generated_line) {
      // Lines never go backwards in a printed map; a smaller line starts a new line as well.
      uint32_t advance = t.generated_line > prev.generated_line ? t.generated_line - prev.generated_line : 1;
      // The room check counts the token after the semicolons too. A long gap, say 5000 lines, can
      // never fit the block and goes straight to out, after the pending bytes to keep the order.
      if (size_t(block_end - w) >= size_t(advance) + kTokenMax) {
        std::memset(w, ';', advance);
        w += advance;
      } else {
        out.append(block, size_t(w - block));
        w = block;
        out.append(advance, ';');
      }
      // Generated columns restart on each line, while source positions and name indexes keep
      // running across lines.
      prev.generated_column = 0;
      prev.generated_line = t.generated_line;
      first_of_line = true;
    }
    if (size_t(block_end - w) < kTokenMax) {
      out.append(block, size_t(w - block));
      w = block;
    }
    if (!first_of_line) *w++ = ',';
    first_of_line = false;
    w = write_base64_vlq(w, int64_t(t.generated_column) - int64_t(prev.generated_column));
    prev.generated_column = t.generated_column;
    // A token without a source is one value long and leaves the source state alone, so the next
    // mapped token is still measured from the last one written.
    if (t.source_index != kNoSourceMapIndex) {
      w = write_base64_vlq(w, int64_t(t.source_index) - int64_t(prev.source_index));
      w = write_base64_vlq(w, int64_t(t.source_line) - int64_t(prev.source_line));
      w = write_base64_vlq(w, int64_t(t.source_column) - int64_t(prev.source_column));
      prev.source_index = t.source_index;
      prev.source_line = t.source_line;
      prev.source_column = t.source_column;
      if (t.name_index != kNoSourceMapIndex) {
        w = write_base64_vlq(w, int64_t(t.name_index) - int64_t(prev.name_index));
        prev.name_index = t.name_index;
      }
    }
  }
  out.append(block, size_t(w - block));
}

}  // namespace

void append_base64_vlq(std::string& out, int64_t value) {
  char buf[13];
  out.append(buf, size_t(write_base64_vlq(buf, value) - buf));
}

SourceMapJson encode_source_map(const SourceMap& map) {
  SourceMapJson json;
  if (!map.tokens.empty())
    json.mappings.reserve(size_t(map.tokens.back().generated_line) + 12 * map.tokens.size());
  if (map.token_chunks) {
    for (const SourceMapTokenChunk& c : *map.token_chunks) {
      EncodeState s{c.prev_generated_line, c.prev_generated_column, c.prev_source_line,
                    c.prev_source_column, c.prev_source_index, c.prev_name_index};
      uint32_t end = c.end < map.tokens.size() ? c.end : uint32_t(map.tokens.size());
      encode_tokens(json.mappings, map.tokens, c.start, end, s);
    }
  } else {
    encode_tokens(json.mappings, map.tokens, 0, uint32_t(map.tokens.size()), EncodeState{});
  }
  json.names = map.names;
  json.sources = map.sources;
  json.file = map.file;
  json.source_root = map.source_root;
  // Contents are copied whole if at least one is present, which keeps their positions; otherwise
  // the field stays unset.
  for (const auto& content : map.sources_content) {
    if (content) {
      json.sources_content = map.sources_content;
      break;
    }
  }
  json.ignore_list = map.ignore_list;
  return json;
}

}  // namespace zeq
