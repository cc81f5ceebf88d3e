#include "unicode/wrap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "unicode/grapheme.h"
#include "unicode/line_break.h"
#include "unicode/unicode.h"
#include "unicode/utf8.h"
#include "unicode/width.h"

namespace zeq {

namespace {

// Penalties of the optimal fit.
constexpr uint64_t kLineCost = 1000;
constexpr uint64_t kOverflowCost = 2500;  // per column past the target
constexpr uint64_t kShortLastLineCost = 25;
constexpr uint64_t kHyphenCost = 25;
// Targets past this are treated as this; keeps the squared gaps far from overflowing.
constexpr size_t kMaxTarget = size_t(1) << 20;
// The most fragments a line other than a whole paragraph prefix may hold.
constexpr size_t kMaxLineFragments = 1024;

// A chunk of a paragraph that a line may end after: a word and what follows it up to the next
// chunk (its trailing whitespace, or the hyphen of a hyphen split).
struct Fragment {
  size_t start;
  size_t word_end;
  size_t end;
  size_t word_width;
  size_t tail_width;
  bool hyphen;  // ends at a hyphen split: the tail is the hyphen, kept when a line ends here
};

bool is_space_byte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool is_word_char(uint32_t cp) { return is_id_continue(cp); }

// The hyphen at `pos`, or 0: '-' or U+2010 HYPHEN.
size_t hyphen_length(std::string_view text, size_t pos) {
  if (text[pos] == '-') return 1;
  if (text.substr(pos, 3) == "\xE2\x80\x90") return 3;
  return 0;
}

uint64_t add_saturating(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

uint64_t mul_saturating(uint64_t a, uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

struct Wrapper {
  std::string& out;
  const WrapOptions& options;
  size_t first_target;
  size_t rest_target;
  bool first_line_pending = true;
  bool any_line = false;
  std::vector<LineBreakOpportunity> breaks{};
  std::vector<size_t> hyphen_ends{};
  std::vector<Fragment> fragments{};
  std::vector<uint64_t> cost{};
  std::vector<size_t> from{};
  std::vector<size_t> prefix{};  // prefix[k]: widths of fragments before k, tails included
  std::vector<size_t> line_ends{};

  void paragraph(std::string_view text);
  void split(std::string_view text, size_t limit);
  void add_fragment(std::string_view text, size_t start, size_t end, bool hyphen, size_t limit);
  void emit_line(std::string_view text, size_t start, size_t end);
};

// Breaks the paragraph into fragments at line-break opportunities and hyphen splits, then
// breaks fragments wider than `limit`.
void Wrapper::split(std::string_view text, size_t limit) {
  fragments.clear();
  breaks.clear();
  hyphen_ends.clear();
  if (text.empty()) return;
  find_line_breaks(text, breaks);

  // Hyphen splits: after a hyphen with word characters on both sides.
  {
    bool prev_word = false;
    for (size_t i = 0; i < text.size();) {
      const size_t h = hyphen_length(text, i);
      if (h != 0 && prev_word && i + h < text.size()) {
        const Utf8Unit next = decode_utf8(text, i + h);
        if (next.valid && is_word_char(next.cp)) hyphen_ends.push_back(i + h);
      }
      const Utf8Unit u = decode_utf8(text, i);
      prev_word = u.valid && is_word_char(u.cp);
      i += u.len;
    }
  }

  size_t start = 0;
  size_t b = 0;
  size_t h = 0;
  while (start < text.size()) {
    // The next fragment end: the nearer of the next opportunity and the next hyphen split.
    while (b < breaks.size() && breaks[b].offset <= start) ++b;
    while (h < hyphen_ends.size() && hyphen_ends[h] <= start) ++h;
    size_t end = b < breaks.size() ? breaks[b].offset : text.size();
    bool hyphen = false;
    if (h < hyphen_ends.size() && hyphen_ends[h] <= end) {
      end = hyphen_ends[h];
      hyphen = true;
    }
    add_fragment(text, start, end, hyphen, limit);
    start = end;
  }
}

void Wrapper::add_fragment(std::string_view text, size_t start, size_t end, bool hyphen,
                           size_t limit) {
  size_t word_end = end;
  if (hyphen) {
    // The hyphen ends the fragment; find where it starts ('-' or U+2010).
    word_end = (end >= 3 && text.substr(end - 3, 3) == "\xE2\x80\x90") ? end - 3 : end - 1;
  } else {
    while (word_end > start && is_space_byte(text[word_end - 1])) --word_end;
  }
  const size_t tail_width = display_width(text.substr(word_end, end - word_end));
  size_t word_width = display_width(text.substr(start, word_end - start));
  // A word wider than a line is broken between grapheme clusters into chunks that fit.
  while (word_width > limit) {
    size_t chunk_end = start;
    size_t chunk_width = 0;
    while (chunk_end < word_end) {
      const size_t next = next_grapheme_boundary(text, chunk_end);
      const size_t w = cluster_display_width(text.substr(chunk_end, next - chunk_end));
      if (chunk_end > start && chunk_width + w > limit) break;
      chunk_width += w;
      chunk_end = next;
    }
    if (chunk_end >= word_end) break;  // one cluster left that is wider than the limit
    fragments.push_back({start, chunk_end, chunk_end, chunk_width, 0, false});
    start = chunk_end;
    word_width -= chunk_width;
  }
  fragments.push_back({start, word_end, end, word_width, tail_width, hyphen});
}

void Wrapper::emit_line(std::string_view text, size_t start, size_t end) {
  if (any_line) out.push_back('\n');
  any_line = true;
  const size_t line_start = out.size();
  out.append(first_line_pending ? options.initial_indent : options.subsequent_indent);
  first_line_pending = false;
  out.append(text.substr(start, end - start));
  size_t keep = out.size();
  while (keep > line_start && is_space_byte(out[keep - 1])) --keep;
  out.resize(keep);
}

void Wrapper::paragraph(std::string_view text) {
  const bool first = first_line_pending;
  const size_t first_target = first ? this->first_target : rest_target;
  const size_t target_max = std::max(first_target, rest_target);
  split(text, std::min(first_target, rest_target));
  const size_t n = fragments.size();
  if (n == 0) {
    emit_line(text, 0, 0);
    return;
  }

  prefix.assign(n + 1, 0);
  for (size_t k = 0; k < n; ++k) {
    prefix[k + 1] = prefix[k] + fragments[k].word_width + fragments[k].tail_width;
  }
  auto line_width = [&](size_t i, size_t j) {
    const Fragment& last = fragments[j - 1];
    return prefix[j] - prefix[i] - last.tail_width + (last.hyphen ? last.tail_width : 0);
  };
  auto line_cost = [&](size_t i, size_t j) {
    const size_t target = i == 0 ? first_target : rest_target;
    const size_t width = line_width(i, j);
    uint64_t c = kLineCost;
    if (width > target) {
      c = add_saturating(c, mul_saturating(kOverflowCost, width - target));
    } else if (j != n) {
      const uint64_t gap = target - width;
      c += gap * gap;
    } else if (j - i == 1 && width * 4 < target) {
      c += kShortLastLineCost;
    }
    if (fragments[j - 1].hyphen) c += kHyphenCost;
    return c;
  };

  // Optimal fit: cost[j] is the least cost of laying out fragments [0, j). Candidate lines are
  // the single fragment, the whole prefix, and every line of at most kMaxLineFragments
  // fragments that take at most three times the widest target: a line overflowing by more
  // than twice its target costs more than splitting it up for any practical width, and the
  // bounds keep the search linear in the number of fragments (also for runs of zero-width
  // fragments).
  // Ties: candidates are tried from the shortest last line to the longest, and only a strictly
  // cheaper one replaces the best so far, so on equal cost the layout that puts more text on
  // earlier lines wins.
  const size_t reach = 3 * target_max + 16;
  cost.assign(n + 1, UINT64_MAX);
  from.assign(n + 1, 0);
  cost[0] = 0;
  for (size_t j = 1; j <= n; ++j) {
    for (size_t i = j; i-- > 0;) {
      if (i + 1 < j && i != 0 && (prefix[j] - prefix[i] > reach || j - i > kMaxLineFragments)) {
        i = 0;
      }
      const uint64_t c = add_saturating(cost[i], line_cost(i, j));
      if (c < cost[j]) {
        cost[j] = c;
        from[j] = i;
      }
    }
  }

  line_ends.clear();
  for (size_t j = n; j > 0; j = from[j]) line_ends.push_back(j);
  size_t i = 0;
  for (size_t k = line_ends.size(); k-- > 0;) {
    const size_t j = line_ends[k];
    const Fragment& last = fragments[j - 1];
    emit_line(text, fragments[i].start, last.hyphen ? last.end : last.word_end);
    i = j;
  }
}

size_t target_for(size_t width, std::string_view indent) {
  const size_t w = display_width(indent);
  const size_t target = width > w ? width - w : 1;
  return std::min(target, kMaxTarget);
}

}  // namespace

void wrap_text(std::string& out, std::string_view text, const WrapOptions& options) {
  Wrapper wrapper{out, options, target_for(options.width, options.initial_indent),
                  target_for(options.width, options.subsequent_indent)};
  size_t start = 0;
  while (true) {
    const size_t lf = text.find('\n', start);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    wrapper.paragraph(text.substr(start, end - start));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
}

}  // namespace zeq
