// Result texts prepared for the host's string creation off the JavaScript thread: ASCII text,
// and text made Latin-1 in place, is copied into a string without decoding; other well-formed
// UTF-8 is decoded into UTF-16 beforehand, which the host copies as well. Text that is not
// well-formed stays UTF-8 for the host to decode and replace exactly as it does.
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

// Fills `out` for `text`. Latin1 leaves the Latin-1 bytes in `text`; Utf16 leaves `text` empty and
// the units in `out`. With `decode` off only ASCII is recognised (the synchronous entry: there the
// host decodes as fast as a decoding here would, without a second buffer).
void prepare_text(std::string& text, bool decode, JsText& out);

}  // namespace zeq
