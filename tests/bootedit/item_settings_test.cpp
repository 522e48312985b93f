// What the advanced settings store: at most ten virtual keys with zero slots behind them, and
// passwords in the kernel's one-way form with a nonzero seed.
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

// Values that are 0 modulo 256, then 7.
const int DRAWS[] = {0, 512, 256 + 7, 9};
int gs_Drawn;
int NextDraw() {
  return DRAWS[gs_Drawn++];
}

TEST(Passwords, TheSeedIsNeverZero) {
  gs_Drawn = 0;
  EXPECT_EQ(PasswordSeed(NextDraw), 7);
  EXPECT_EQ(gs_Drawn, 3);
}

TEST(Passwords, StoredScrambledPaddedToElevenBytes) {
  PasswordBlock block;
  std::memset(&block, 0xEE, sizeof block);
  SetPasswordBlock(&block, "abc", 0x42);
  const uint8_t padded[PASSWORD_LEN] = {'a', 'b', 'c'};
  uint8_t expected[PASSWORD_LEN];
  ScramblePassword(padded, 0x42, expected);
  EXPECT_EQ(std::memcmp(block.scrambled, expected, PASSWORD_LEN), 0);
  EXPECT_EQ(block.seed, 0x42);

  SetPasswordBlock(&block, "elevenchars", 0x42);
  ScramblePassword(reinterpret_cast<const uint8_t*>("elevenchars"), 0x42, expected);
  EXPECT_EQ(std::memcmp(block.scrambled, expected, PASSWORD_LEN), 0);
}

TEST(Passwords, ClearingKeepsTheScrambledBytes) {
  PasswordBlock block;
  SetPasswordBlock(&block, "secret", 0x99);
  PasswordBlock before = block;
  EXPECT_EQ(ClearPasswordBlock(&block), 1);
  EXPECT_EQ(block.seed, 0);
  EXPECT_EQ(std::memcmp(block.scrambled, before.scrambled, PASSWORD_LEN), 0);
  EXPECT_EQ(ClearPasswordBlock(&block), 0) << "nothing to clear";
}

}  // namespace
