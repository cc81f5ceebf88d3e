// Result texts prepared for the host's string creation: ASCII text, and text made Latin-1 in
// place, becomes a one-byte string without decoding; other well-formed UTF-8 is decoded into
// UTF-16 beforehand. Either buffer can then be handed to the host as it is, without a copy. Text
// that is not well-formed stays UTF-8 for the host to decode and replace exactly as it does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zeq {

enum class TextForm : uint8_t { Utf8, Latin1, Utf16 };

struct JsText {
  TextForm form = TextForm::Utf8;
  std::unique_ptr<char16_t[]> wide;  // Utf16 only
  size_t wide_size = 0;
};

// Index of the first byte at or above 0x80, or the size when there is none.
size_t ascii_prefix(std::string_view text);

// Writes the UTF-8 form of `count` UTF-16 units to `out`, which has room for 3 bytes per unit, and
// returns its length. A surrogate that is not part of a pair becomes U+FFFD, as the host's own
// encoding makes it.
size_t utf16_to_utf8(const char16_t* units, size_t count, char* out);

// Fills `out` for `text`. Latin1 leaves the Latin-1 bytes in `text`; Utf16 leaves `text` empty and
// the units in `out` (whose buffer may be longer than `wide_size`).
void prepare_text(std::string& text, JsText& out);

}  // namespace zeq
