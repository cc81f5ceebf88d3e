/*
 * Makes binding names by keeping, per base name, the highest pair of leading underscores and
 * trailing counter seen, then handing out the next pair. Registering and generating cut a name the
 * same way, so `_foo` and `_foo7` share one entry. Names of the file have to be registered before
 * the first one is generated, since a later one could equal a name already handed out.
 */
#include "relay/unique_name.h"

#include <charconv>
#include <cstring>

#include "allocator/arena_str.h"
#include "base/fatal.h"

namespace zeq {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void record(UsedNames& names, Arena& arena, std::string_view base, uint32_t number, uint32_t underscores) {
  auto it = names.map.find(base);
  if (it == names.map.end()) {
    names.map.try_emplace(arena_copy_str(arena, base).view(), UsedNameEntry{number, underscores});
    return;
  }
  UsedNameEntry& e = it->second;
  // Underscores rank before the counter: with `__foo` and `_foo9` both seen, the entry is {1, 2}
  // and the next name is `__foo2`.
  if (underscores > e.underscores || (underscores == e.underscores && number > e.number)) e = {number, underscores};
}

}  // namespace

void register_used_name(UsedNames& names, Arena& arena, std::string_view n) {
  if (n.empty() || n[0] != '_') return;
  size_t u = 0;
  while (u < n.size() && n[u] == '_') ++u;
  std::string_view rest = n.substr(u);
  size_t digits_start = rest.size();
  while (digits_start > 0 && is_digit(rest[digits_start - 1])) --digits_start;
  std::string_view base = rest.substr(0, digits_start);
  std::string_view digits = rest.substr(digits_start);
  uint32_t number = 1;
  if (!digits.empty()) {
    // Generated counters have no leading zero and fit 32 bits, so `_foo07` can't collide with one;
    // the ten-digit limit also keeps `v` from overflowing.
    if (digits.size() > 10 || digits[0] == '0') return;
    uint64_t v = 0;
    for (char c : digits) v = v * 10 + uint64_t(c - '0');
    if (v > 0xFFFFFFFFu || v == 1) return;  // a generated name never ends in 1
    number = uint32_t(v);
  }
  record(names, arena, base, number, uint32_t(u));
}

HashedName generate_unique_name_in(UsedNames& names, Arena& arena, std::string_view wanted) {
  size_t b = 0;
  while (b < wanted.size() && wanted[b] == '_') ++b;
  size_t e = wanted.size();
  while (e > b && is_digit(wanted[e - 1])) --e;
  std::string_view base = wanted.substr(b, e - b);

  // The name is written straight into the arena: underscores, base, then the counter past 1.
  uint32_t underscores = 1;
  char digits[10];
  size_t digit_count = 0;
  auto it = names.map.find(base);
  if (it == names.map.end()) {
    // Counter 1 is written as no digits: the first request for `foo` gives `_foo`, the second
    // `_foo2`.
    names.map.try_emplace(arena_copy_str(arena, base).view(), UsedNameEntry{1, 1});
  } else {
    UsedNameEntry& entry = it->second;
    // After `_foo4294967295` comes `__foo2`.
    if (entry.number == 0xFFFFFFFFu) {
      entry.underscores += 1;
      entry.number = 2;
    } else {
      entry.number += 1;
    }
    underscores = entry.underscores;
    digit_count = size_t(std::to_chars(digits, digits + sizeof digits, entry.number).ptr - digits);
  }
  const size_t len = size_t(underscores) + base.size() + digit_count;
  if (len > 0x7FFFFFFFu) fatal("name too long");
  char* out = arena_alloc_array<char>(arena, len);
  std::memset(out, '_', underscores);
  if (!base.empty()) std::memcpy(out + underscores, base.data(), base.size());
  if (digit_count != 0) std::memcpy(out + underscores + base.size(), digits, digit_count);
  return HashedName::make(ArenaStr(out, uint32_t(len)));
}

}  // namespace zeq
