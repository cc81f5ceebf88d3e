// Temporary stand-in for the text-wrapping facility until unicode/wrap.h is available: words are
// split at spaces only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "unicode/width.h"

namespace zeq {

// Wraps text to a column limit by choosing breaks that cost least over a whole paragraph. Each
// LF-separated paragraph is cut into words, a forward pass finds the cheapest way to reach every
// word boundary, and the chosen breaks are then walked back and written out. Output is appended,
// with LF between lines and none at the end.
struct WrapOptions {
  size_t width;
  std::string_view initial_indent;
  std::string_view subsequent_indent;
};

// Optimal fit over space-separated words; no hyphen splits, over-long words stay whole.
inline void wrap_text(std::string& out, std::string_view text, const WrapOptions& options) {
  bool first_line = true;
  size_t para_start = 0;
  while (true) {
    size_t lf = text.find('\n', para_start);
    std::string_view para = text.substr(para_start, lf == std::string_view::npos ? std::string_view::npos : lf - para_start);
    struct Word { std::string_view word; size_t trailing; };
    std::vector<Word> words;
    size_t i = 0;
    while (i < para.size()) {
      size_t s = i;
      while (i < para.size() && para[i] != ' ') ++i;
      size_t w = i - s;
      while (i < para.size() && para[i] == ' ') ++i;
      // Leading spaces yield an empty first word that carries them as trailing space.
      words.push_back({para.substr(s, w), i - s - w});
    }
    size_t n = words.size();
    auto target = [&](size_t line_start) {
      std::string_view indent = (first_line && line_start == 0) ? options.initial_indent : options.subsequent_indent;
      size_t dw = display_width(indent);
      return options.width > dw + 1 ? options.width - dw : size_t(1);
    };
    std::vector<uint64_t> cost(n + 1, UINT64_MAX);
    std::vector<size_t> from(n + 1, 0);
    cost[0] = 0;
    for (size_t a = 0; a < n; ++a) {
      if (cost[a] == UINT64_MAX) continue;
      size_t t = target(a);
      size_t width = 0;
      for (size_t b = a; b < n; ++b) {
        if (b > a) width += words[b - 1].trailing;
        width += words[b].word.size();
        // Each line costs 1000, so fewer lines win first, then less squared slack. At width 6
        // without indents, "aaa bb cc ddddd" breaks as 3, 5 and 5 columns (3010), not 6, 2 and 5
        // (3016).
        uint64_t c = 1000;
        if (width > t) c += 2500 * (width - t);
        else if (b + 1 < n) c += (t - width) * (t - width);
        else if (b == a && width * 4 < t) c += 25;
        if (cost[a] + c < cost[b + 1]) {
          cost[b + 1] = cost[a] + c;
          from[b + 1] = a;
        }
        if (width > t + 1000) break;
      }
    }
    std::vector<size_t> breaks;
    // Breaks are collected from last to first, hence the downward loop below.
    for (size_t e = n; e > 0; e = from[e]) breaks.push_back(from[e]);
    // An empty paragraph still produces one line.
    if (n == 0) breaks.push_back(0);
    size_t line_no = 0;
    for (size_t k = breaks.size(); k-- > 0;) {
      size_t a = breaks[k];
      size_t b = k == 0 ? n : breaks[k - 1];
      if (!(first_line && line_no == 0)) out += '\n';
      std::string line(first_line && line_no == 0 ? options.initial_indent : options.subsequent_indent);
      for (size_t j = a; j < b; ++j) {
        line += words[j].word;
        if (j + 1 < b) line.append(words[j].trailing, ' ');
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line;
      ++line_no;
    }
    first_line = false;
    if (lf == std::string_view::npos) break;
    para_start = lf + 1;
  }
}

}  // namespace zeq
