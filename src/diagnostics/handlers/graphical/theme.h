// The characters a code frame is drawn with, and helpers for writing runs of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zeq {

struct FrameTheme {
  char horizontal = '-';
  char vertical = '|';
  char vertical_break = ':';
  char empty_marker = '^';
  char arrow_right = '>';
  char corner_top = ',';
  char corner_bottom = '`';
  char labelled_end = '|';
  char text_branch = '|';
  char label_marker = '|';
  char underline = '^';
};

inline constexpr FrameTheme kFrameTheme{};

// Appends `count` copies of `c`; the common fill characters come from constant runs.
inline void append_run(std::string& out, char c, size_t count) {
  static constexpr std::string_view kSpaces =
      "                                                                ";
  static constexpr std::string_view kDashes =
      "----------------------------------------------------------------";
  static constexpr std::string_view kCarets =
      "^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^";
  static_assert(kSpaces.size() == 64 && kDashes.size() == 64 && kCarets.size() == 64);
  std::string_view run = c == ' ' ? kSpaces : c == '-' ? kDashes : c == '^' ? kCarets : "";
  if (run.empty()) {
    out.append(count, c);
    return;
  }
  while (count > 0) {
    size_t n = count < run.size() ? count : run.size();
    out.append(run.data(), n);
    count -= n;
  }
}

}  // namespace zeq
