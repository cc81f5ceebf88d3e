#include <gtest/gtest.h>

#include "str/compact_str.h"
#include "str/ident_hasher.h"
#include "str/lowercase.h"
#include "str/short_copy.h"

namespace zeq {
namespace {

TEST(HashIdentifier, WorkedValues) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"require", 0xC5B52CC8u}, {"a", 0x1CFD3F6Bu},         {"ab", 0x8CC4CC62u},
      {"graphql", 0x115DFB11u}, {"_FooQuery", 0x574E7827u}, {"abcdefghijklmnopq", 0x48AB6240u},
      {"", 0u},
  };
  for (auto [text, hash] : cases) EXPECT_EQ(hash_identifier(text), hash) << text;
}

TEST(HashIdentifier, ReadsOnlyTheSpecifiedBytes) {
  // Two-byte names read bytes 0, 1 and 1; a 3-byte name's middle byte matters.
  EXPECT_NE(hash_identifier("abc"), hash_identifier("axc"));
  // A 9-byte name reads words at 0, 2 and 5: byte 4 is inside word 2.
  EXPECT_NE(hash_identifier("aaaaXaaaa"), hash_identifier("aaaaaaaaa"));
  // 20-byte name: byte 10 lies outside every word read (0, 6, 13, 16), so it collides.
  EXPECT_EQ(hash_identifier("abcdefghijklmnopqrst"), hash_identifier("abcdefghijXlmnopqrst"));
}

TEST(IsSameIdentifier, ComparesBytesAfterHash) {
  HashedName a = HashedName::make(ArenaStr("abcdefghijklmnopqrst"));
  HashedName b = HashedName::make(ArenaStr("abcdefghijXlmnopqrst"));
  ASSERT_EQ(a.hash, b.hash);
  EXPECT_FALSE(is_same_identifier(a, b));
  EXPECT_TRUE(is_same_identifier(a, HashedName::make(ArenaStr("abcdefghijklmnopqrst"))));
  HashedName c{ArenaStr("x"), 7};
  EXPECT_FALSE(is_same_identifier(c, HashedName{ArenaStr("x"), 8}));
}

// Every length across the size classes: the bytes arrive in order and nothing around the
// destination is written.
TEST(CopyShortBytes, EveryLengthUpToPastTheLongestClass) {
  std::string src;
  for (int i = 0; i < 48; ++i) src += char('A' + i);
  for (size_t n = 0; n <= 40; ++n) {
    std::string dst(64, '.');
    copy_short_bytes(dst.data() + 8, src.data(), n);
    EXPECT_EQ(dst, std::string(8, '.') + src.substr(0, n) + std::string(56 - n, '.')) << n;
  }
}

TEST(LowercaseAscii, CopiesOnlyWhenNeeded) {
  std::string_view plain = "script";
  LowercaseText r = lowercase_ascii(plain);
  EXPECT_FALSE(r.is_copy);
  EXPECT_EQ(r.text.data(), plain.data());
  LowercaseText u = lowercase_ascii("\xC3\x89" "COLE");
  EXPECT_TRUE(u.is_copy);
  EXPECT_EQ(u.text, "\xC3\x89" "cole");
  EXPECT_EQ(lowercase_ascii("SCRIPT").text, "script");
}

TEST(CompactStr, InlineUpToTwelveBytes) {
  CompactStr a("twelve bytes");
  EXPECT_TRUE(a.is_inline());
  CompactStr b("thirteen byte");
  EXPECT_FALSE(b.is_inline());
  CompactStr c = b;
  EXPECT_EQ(c.view(), "thirteen byte");
  CompactStr d = std::move(a);
  EXPECT_EQ(d.view(), "twelve bytes");
}

}  // namespace
}  // namespace zeq
