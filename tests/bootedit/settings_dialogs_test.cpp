// The advanced settings on the console's screens: the timer's choices, passwords, virtual keys,
// the yes/no questions and the hidden partition editor.
#include <cstring>
#include <string>

#include "bios/keyboard.h"
#include "bootedit/advanced_settings.h"
#include "bootedit/editor_fixture.h"
#include "bootedit/hidden_list.h"
#include "bootedit/item_settings.h"
#include "bootedit/menu_state.h"
#include "bootmgr/kernel.h"
#include "platform/virtual/virtual_disk.h"

namespace {

// The three choices end in different sets of default entry, timer and last-is-default flag: 2, 15,
// 0 for the first, 1, 0, 1 for the second and 0, -1, 0 for the third. Each call reads keys queued
// before it, so one left unread shows in the KeysLeft check.
TEST_F(EditorTest, TimerChoicesStoreDefaultCountdownAndMode) {
  Put(1, "One", 0x80, 1);
  Put(2, "Two", 0x80, 2);
  Keys({'1', KEY_DOWN, KEY_ENTER, '1', '5', KEY_ENTER});
  SetDefaultAndTimer(items);
  EXPECT_EQ(menu.defaultItem, 2);
  EXPECT_EQ(menu.timer, 15);
  EXPECT_EQ(menu.lastIsDefault, 0);
  Keys({'2', KEY_ENTER});  // an empty field: no wait
  SetDefaultAndTimer(items);
  EXPECT_EQ(menu.defaultItem, 1);
  EXPECT_EQ(menu.timer, 0);
  EXPECT_EQ(menu.lastIsDefault, 1);
  Keys({'1', KEY_ENTER, KEY_ESC});  // Esc at the seconds changes nothing
  SetDefaultAndTimer(items);
  // Choice 1 stored 0 here in the first round, so a flag still at 1 proves that it is not stored
  // before the seconds are confirmed.
  EXPECT_EQ(menu.lastIsDefault, 1);
  Keys({'3'});
  SetDefaultAndTimer(items);
  EXPECT_EQ(menu.defaultItem, 0);
  EXPECT_EQ(menu.timer, -1);
  EXPECT_EQ(menu.lastIsDefault, 0);
  EXPECT_EQ(gs_MenuModified, 0);
  EXPECT_EQ(KeysLeft(), 0u);
}

// Setting returns 1 when both typings agree, while a mismatch, a cancel and even a successful
// clearing return 0. A zero seed marks a block without a password.
TEST_F(EditorTest, PasswordsAreSetTwiceTypedAndClearedByTheSeedAlone) {
  Put(1, "One", 0x80, 1);
  Put(2, "Two", 0x80, 2);
  Keys({'1'});
  Type("abc");
  Keys({KEY_ENTER});
  Type("abd");
  Keys({KEY_ENTER, KEY_ENTER});  // the error box
  EXPECT_EQ(SetPasswords(items), 0);
  EXPECT_EQ(menu.systemPassword.seed, 0);

  // An entry's password of the full 11 characters.
  Keys({'3', KEY_DOWN, KEY_ENTER});
  // Eleven characters fill PASSWORD_LEN with no zero padding, so the literal can later go to
  // PasswordOpens as it is.
  Type("elevenchars");
  Keys({KEY_ENTER});
  Type("elevenchars");
  Keys({KEY_ENTER});
  EXPECT_EQ(SetPasswords(items), 1);
  EXPECT_EQ(KeysLeft(), 0u);
  const PasswordBlock& block = items[1].password;
  ASSERT_NE(block.seed, 0);
  EXPECT_TRUE(PasswordOpens(&block, reinterpret_cast<const uint8_t*>("elevenchars")));
  // block is a reference into the items and follows the dialog's changes, so the comparison after
  // clearing needs this copy.
  const PasswordBlock set = block;

  Keys({'4', KEY_DOWN, KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(SetPasswords(items), 0);
  EXPECT_TRUE(Shown("完 成 解 除 通 行 碼 ！"));
  EXPECT_EQ(block.seed, 0);
  EXPECT_EQ(std::memcmp(&block, &set, PASSWORD_LEN), 0);
  Keys({'2', KEY_ENTER});
  EXPECT_EQ(SetPasswords(items), 0);
  EXPECT_TRUE(Shown("尚 未 設 定 通 行 碼 ！"));
  Keys({'1', KEY_ENTER});  // an empty password is a cancel
  EXPECT_EQ(SetPasswords(items), 0);
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(EditorTest, TheSamePasswordSetTwiceIsStoredDifferently) {
  Put(1, "One", 0x80, 1);
  Put(2, "Two", 0x80, 2);
  Keys({'1'});
  Type("same");
  Keys({KEY_ENTER});
  Type("same");
  Keys({KEY_ENTER});
  ASSERT_EQ(SetPasswords(items), 1);
  Keys({'3', KEY_DOWN, KEY_ENTER});
  Type("same");
  Keys({KEY_ENTER});
  Type("same");
  Keys({KEY_ENTER});
  ASSERT_EQ(SetPasswords(items), 1);
  const PasswordBlock& system = menu.systemPassword;
  const PasswordBlock& entry = items[1].password;
  // The salt lies directly behind the digest, and its last byte is the seed.
  auto salt = [](const PasswordBlock& block) {
    return std::string(reinterpret_cast<const char*>(&block) + PASSWORD_DIGEST_SIZE,
                       PASSWORD_SALT_SIZE);
  };
  EXPECT_NE(salt(system), salt(entry)) << "a salt of its own";
  EXPECT_NE(std::memcmp(system.digest, entry.digest, PASSWORD_DIGEST_SIZE), 0);
  const uint8_t same[PASSWORD_LEN] = {'s', 'a', 'm', 'e'};
  EXPECT_TRUE(PasswordOpens(&system, same));
  EXPECT_TRUE(PasswordOpens(&entry, same));
}

// Esc (011Bh) and Enter (1C0Dh) are recorded like other keys, and Alt+Z ends the recording. The
// queue holds eleven keystrokes before it: ten fill the slots, and 3062h is refused with a bell,
// which leaves 1E61h in slot 9.
TEST_F(EditorTest, VirtualKeysAreRawKeystrokesAndTheEleventhBeeps) {
  Put(1, "One", 0x80, 1);
  Keys({0x011B, 0x1C0D, 0x1E61, 0x3B00, 0x1E61, 0x1E61, 0x1E61, 0x1E61, 0x1E61, 0x1E61, 0x3062,
        KEYSTROKE_ALT_Z});
  RecordVirtualKeys(items);
  EXPECT_EQ(Bells(), 1u);
  EXPECT_EQ(items[0].keyCount, 10);
  EXPECT_EQ(items[0].keys[0], 0x011B);
  EXPECT_EQ(items[0].keys[1], 0x1C0D);
  EXPECT_EQ(items[0].keys[3], 0x3B00);
  EXPECT_EQ(items[0].keys[9], 0x1E61);
  EXPECT_EQ(gs_MenuModified, 1);
  Keys({KEYSTROKE_ALT_Z});
  RecordVirtualKeys(items);
  EXPECT_EQ(items[0].keyCount, 0);
  EXPECT_EQ(items[0].keys[0], 0);
}

TEST_F(EditorTest, YesNoSettingsStoreTheAnswer) {
  Put(1, "One", 0x80, 1);
  Put(2, "Two", 0x80, 2);
  Keys({KEY_DOWN, KEY_ENTER, 'n'});
  SetDiskSwap(items);
  // The field holds the opposite of the answer: n to swapping stores 1, y stores 0.
  EXPECT_EQ(items[1].noSwap, 1);
  Keys({KEY_DOWN, KEY_ENTER, 'y'});
  SetDiskSwap(items);
  EXPECT_EQ(items[1].noSwap, 0);
  Keys({KEY_ENTER, 'y'});
  SetKeepActive(items);
  EXPECT_EQ(items[0].keepActive, 1);
  Keys({KEY_ENTER, 'y', KEY_ENTER, 'n'});
  SetHideSameClass(items);
  EXPECT_EQ(items[0].hideSameClass, 1);
  SetHideSameClass(items);
  EXPECT_EQ(items[0].hideSameClass, 0);
  EXPECT_EQ(gs_MenuModified, 0);
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(EditorTest, HiddenPartitionsToggleButNeverTheEntrysOwn) {
  AttachDisk();
  Put(1, "Windows", 0x80, 2);
  // The list's items: 1, 2 (the entry's own: Enter does nothing), 3, free, 5, free. After a
  // choice the bar moves one line down.
  Keys({KEY_ENTER, KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_HOME, KEY_ENTER});
  // Traced: Enter adds 1 and the bar goes to 2, where Enter does nothing; one line down 3 is
  // added, then 5 past the free space, and Home with Enter takes 1 out again. That leaves 3 and 5.
  Keys({KEY_ESC});
  EditHiddenPartitions(items, &list);
  EXPECT_EQ(KeysLeft(), 0u);
  BootItem& item = items[0];
  EXPECT_EQ(CountHiddenRefs(&item), 2);
  EXPECT_EQ(IsHiddenRef(&item, 0x80, 3), 1);
  EXPECT_EQ(IsHiddenRef(&item, 0x80, 5), 1);
  EXPECT_EQ(gs_MenuModified, 1);
  EXPECT_EQ(gs_RedrawMain, 1);
  EXPECT_EQ(Shots().back().Text(69, 23, 10), "  隱藏: 2 ");
  EXPECT_EQ(Shots().back().Attr(9, 8), 0x1B) << "partition 3 is listed";
  // Row 6 is partition 1, taken out last; the bar has moved on to the next row, so the plain
  // colour shows.
  EXPECT_EQ(Shots().back().Attr(9, 6), 0x1F);
}

TEST_F(EditorTest, AFullHiddenListOffersOnlyItsOwnPartitions) {
  // 1 and 2 primaries, 3 extended with the 20 logicals 5-24 of two cylinders each.
  Attach(80, 16, 63);
  constexpr uint32_t CYL = 1008, EXT = 20 * CYL;
  image->Write(
      0,
      TableSector({{0x06, 63, 10 * CYL - 63}, {0x0B, 10 * CYL, 10 * CYL}, {0x05, EXT, 40 * CYL}}));
  for (uint32_t k = 0; k < 20; ++k) {
    // The logical's start counts from its own EBR, the link from the start of the extended
    // partition: for k = 0 the next EBR is 2 * 1008 = 2016 sectors into it.
    std::vector<uint8_t> ebr =
        TableSector({{0x83, 63, 2 * CYL - 63}, {0x05, (k + 1) * 2 * CYL, 2 * CYL}});
    // The last link would point 40 cylinders in, just behind the extended partition, so its slot
    // is zeroed to end the chain.
    if (k == 19) std::memset(&ebr[0x1BE + 16], 0, 16);
    image->Write(EXT + k * 2 * CYL, ebr);
  }
  ASSERT_EQ(Read(), 0);
  BootItem& item = Put(1, "Windows", 0x80, 2);
  for (int i = 0; i < MAX_HIDDEN_REFS; ++i)
    item.hiddenList[i] = {0x80, static_cast<uint8_t>(5 + i)};
  // Items: 1, 2, 3, free, 5, ...: Enter on 1 does nothing; on 5 it removes the pair.
  Keys({KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ESC});
  EditHiddenPartitions(items, &list);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(Shots()[1].Text(69, 23, 10), "  數量已滿");
  EXPECT_EQ(CountHiddenRefs(&item), MAX_HIDDEN_REFS - 1);
  EXPECT_EQ(IsHiddenRef(&item, 0x80, 1), 0);
  EXPECT_EQ(IsHiddenRef(&item, 0x80, 5), 0);
  EXPECT_EQ(Shots().back().Text(69, 23, 10), "  隱藏: 19");
}

TEST_F(EditorTest, HiddenEditorEndsWhenTheOnlyDiskIsNotAValidDrive) {
  AttachDisk();
  Put(1, "One", 0x00, 0);
  HardDisk(1)->flags &= static_cast<uint16_t>(~DRIVE_VALID);
  Keys({KEY_ENTER});  // the report of the failed read, once
  EditHiddenPartitions(items, &list);
  EXPECT_EQ(KeysLeft(), 0u);
  // One shot and no key left mean that the editor reported once and returned instead of trying the
  // drive again.
  EXPECT_EQ(Shots().size(), 1u);
  EXPECT_EQ(gs_RedrawMain, 1);
}

}  // namespace
