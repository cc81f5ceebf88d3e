#pragma once

#include <string>
#include <string_view>

namespace zeq {

// Text with ASCII upper-case letters lowered. Without any, `owned` stays empty and `text` is the
// input itself (no copy); otherwise `text` views `owned`.
struct LowercaseText {
  std::string_view text;
  std::string owned;
  bool is_copy = false;
};

inline LowercaseText lowercase_ascii(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && !(text[i] >= 'A' && text[i] <= 'Z')) ++i;
  LowercaseText r;
  if (i == text.size()) {
    r.text = text;
    return r;
  }
  r.owned.reserve(text.size());
  r.owned.append(text.substr(0, i));
  for (; i < text.size(); ++i) {
    char c = text[i];
    r.owned.push_back(c >= 'A' && c <= 'Z' ? char(c + 32) : c);
  }
  r.is_copy = true;
  r.text = r.owned;
  return r;
}

}  // namespace zeq
