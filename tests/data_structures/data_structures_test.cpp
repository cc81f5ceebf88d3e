#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_structures/code_buffer.h"
#include "data_structures/ordered_name_map.h"
#include "data_structures/stack.h"

namespace zeq {
namespace {

TEST(Stack, GrowsFromFourEntriesDoubling) {
  Stack<uint32_t> s;
  std::vector<size_t> sizes;
  for (uint32_t i = 0; i < 17; ++i) {
    s.push(i);
    if (sizes.empty() || sizes.back() != s.capacity_bytes()) sizes.push_back(s.capacity_bytes());
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{16, 32, 64, 128}));
  for (uint32_t i = 17; i-- > 0;) EXPECT_EQ(s.pop(), i);
}

TEST(Stack, GrowthStopsAtTheLimit) {
  Stack<uint32_t> s;
  s.push(1);  // 16 bytes
  s.grow_stack(40);
  EXPECT_EQ(s.capacity_bytes(), 32u);
  s.grow_stack(40);
  EXPECT_EQ(s.capacity_bytes(), 40u);
  EXPECT_DEATH(s.grow_stack(40), "Cannot grow beyond `Self::MAX_CAPACITY`");
  EXPECT_EQ(Stack<uint32_t>::kMaxBytes, 0x7FFFFFFCu);
  EXPECT_EQ(Stack<uint64_t>::kMaxBytes, 0x7FFFFFF8u);
}

TEST(CodeBuffer, BytesAndIndent) {
  CodeBuffer b;
  b.print_ascii_byte('x');
  b.print_str("\xC3\xA9");
  b.print_indent_chars(2);
  EXPECT_EQ(b.view(), "x\xC3\xA9\t\t");
  EXPECT_DEATH(b.print_ascii_byte(0xC3), "byte 195 is not ASCII");
}

// Keys that differ only in their middle bytes, past several doublings of the table: every one is
// found with its own value, a second entry of a key keeps the first value, and the entries stay
// in the order they were first entered.
TEST(OrderedNameMap, ManyKeysSharingTheirEnds) {
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) keys.push_back("prefix_" + std::to_string(i * 7919 % 3001) + "_suffix");
  OrderedNameMap<int> map;
  for (int i = 0; i < 3000; ++i) EXPECT_TRUE(map.try_emplace(keys[i], i).second);
  for (int i = 0; i < 3000; i += 7) {
    auto [entry, made] = map.try_emplace(keys[i], -1);
    EXPECT_FALSE(made);
    EXPECT_EQ(entry->second, i);
  }
  ASSERT_EQ(map.size(), 3000u);
  int at = 0;
  for (const auto& entry : map) {
    EXPECT_EQ(entry.first, keys[at]);
    EXPECT_EQ(map.find(entry.first)->second, at);
    ++at;
  }
  EXPECT_EQ(map.find("prefix_3001_suffix"), map.end());
  EXPECT_EQ(map.find(""), map.end());
}

}  // namespace
}  // namespace zeq
