// What the advanced settings store: at most ten virtual keys with zero slots behind them, and
// passwords in the kernel's salted one-way form with a nonzero seed.
#include "bootedit/item_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bootmgr/kernel.h"

namespace {

TEST(VirtualKeys, TheEleventhKeyIsDroppedAndTheSlotsBehindAreZero) {
  BootItem item{};
  std::memset(item.keys, 0xFF, sizeof item.keys);  // keys of an earlier recording
  int count = 0;
  for (uint16_t word = 1; word <= MAX_VKEYS; ++word) {
    ASSERT_TRUE(AddVirtualKey(&item, &count, static_cast<uint16_t>(0x0100 * word)));
  }
  EXPECT_FALSE(AddVirtualKey(&item, &count, 0x011B));
  EXPECT_EQ(count, MAX_VKEYS);
  EndVirtualKeys(&item, count);
  EXPECT_EQ(item.keyCount, MAX_VKEYS);
  EXPECT_EQ(item.keys[9], 0x0A00);

  count = 0;
  ASSERT_TRUE(AddVirtualKey(&item, &count, 0x011B));  // Esc is a key like any other
  EndVirtualKeys(&item, count);
  EXPECT_EQ(item.keyCount, 1);
  EXPECT_EQ(item.keys[0], 0x011B);
  for (int i = 1; i < MAX_VKEYS; ++i) EXPECT_EQ(item.keys[i], 0) << i;
  EndVirtualKeys(&item, 0);
  EXPECT_EQ(item.keyCount, 0);
  EXPECT_EQ(item.keys[0], 0);
}

// Salts whose seed byte is 0, then a good one; then a source that fails.
const uint8_t DRAWS[][PASSWORD_SALT_SIZE] = {
    {1, 2, 3, 0}, {0, 0, 0, 0}, {0, 0, 0, 7}, {9, 9, 9, 9}};
int gs_Drawn;
bool NextDraw(uint8_t* bytes, int size) {
  std::memcpy(bytes, DRAWS[gs_Drawn++], size);
  return true;
}
bool Fails(uint8_t*, int) {
  return false;
}

TEST(Passwords, TheSeedByteOfTheSaltIsNeverZero) {
  gs_Drawn = 0;
  uint8_t salt[PASSWORD_SALT_SIZE];
  ASSERT_TRUE(PasswordSalt(salt, NextDraw));
  EXPECT_EQ(gs_Drawn, 3);
  EXPECT_EQ(salt[PASSWORD_SALT_SIZE - 1], 7);
  EXPECT_FALSE(PasswordSalt(salt, Fails));
}

TEST(Passwords, StoredStretchedPaddedToElevenBytesWithTheirSalt) {
  const uint8_t salt[PASSWORD_SALT_SIZE] = {0xA1, 0xB2, 0xC3, 0x42};
  PasswordBlock block;
  std::memset(&block, 0xEE, sizeof block);
  SetPasswordBlock(&block, "abc", salt);
  const uint8_t padded[PASSWORD_LEN] = {'a', 'b', 'c'};
  uint8_t expected[PASSWORD_DIGEST_SIZE];
  StretchPassword(padded, salt, expected);
  EXPECT_EQ(std::memcmp(block.digest, expected, PASSWORD_DIGEST_SIZE), 0);
  EXPECT_EQ(std::memcmp(block.salt, salt, 3), 0);
  EXPECT_EQ(block.seed, 0x42);
  EXPECT_TRUE(PasswordOpens(&block, padded));

  SetPasswordBlock(&block, "elevenchars", salt);
  StretchPassword(reinterpret_cast<const uint8_t*>("elevenchars"), salt, expected);
  EXPECT_EQ(std::memcmp(block.digest, expected, PASSWORD_DIGEST_SIZE), 0);
}

TEST(Passwords, ClearingKeepsTheOtherBytes) {
  const uint8_t salt[PASSWORD_SALT_SIZE] = {1, 2, 3, 0x99};
  PasswordBlock block;
  SetPasswordBlock(&block, "secret", salt);
  PasswordBlock before = block;
  EXPECT_EQ(ClearPasswordBlock(&block), 1);
  EXPECT_EQ(block.seed, 0);
  EXPECT_EQ(std::memcmp(&block, &before, PASSWORD_LEN), 0);
  EXPECT_EQ(ClearPasswordBlock(&block), 0) << "nothing to clear";
}

}  // namespace
