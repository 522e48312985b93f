// The entry commands on the console's screens: the picker, guided and expert editing, insert
// with its undo, delete and move.
#include <cstring>
#include <string>
#include <vector>

#include "bios/keyboard.h"
#include "bootedit/boot_item_editor.h"
#include "bootedit/boot_menu_panel.h"
#include "bootedit/editor_fixture.h"
#include "bootedit/item_picker.h"
#include "bootedit/menu_state.h"
#include "ui/expert_mode.h"

namespace {

std::string Name(const BootItem& item) {
  return item.description;
}

TEST_F(EditorTest, ThePickerShowsADescriptionAsTypedAndStartsAgainOnOtherKeys) {
  Put(1, "100%s %d%n", 0x80, 1);
  Put(2, "Second", 0x80, 2);
  Keys({'x', KEY_ESC});
  EXPECT_EQ(PickBootItem(items, 2), 0);
  // The first shot waits for 'x', the second, after the menu started again, for Esc.
  ASSERT_EQ(Shots().size(), 2u);
  for (const ScreenShot& shot : Shots()) {
    EXPECT_EQ(shot.Text(10, 7, 10), "100%s %d%n");
    EXPECT_EQ(shot.Attr(10, 8), 0x2E) << "the bar stays on the initial entry";
  }
  // A hot letter moves the bar but does not choose.
  Keys({'1', KEY_ENTER});
  EXPECT_EQ(PickBootItem(items, 2), 1);
  EXPECT_EQ(Shots().back().Attr(10, 7), 0x2E);
}

TEST_F(EditorTest, ThePickerColoursTheDefaultOverAPassword) {
  Put(1, "Default", 0x80, 1).password.seed = 1;
  Put(2, "Locked", 0x80, 2).password.seed = 1;
  Put(3, "Plain", 0x80, 2);
  menu.defaultItem = 1;
  Keys({KEY_ESC});
  PickBootItem(items, 3);
  EXPECT_EQ(Shots()[0].Attr(10, 7), 0x1B);
  EXPECT_EQ(Shots()[0].Attr(10, 8), 0x1C);
  EXPECT_EQ(Shots()[0].Attr(10, 9), 0x2E);
}

TEST_F(EditorTest, GuidedAddNamesAFloppyEntryWithoutAPromptAndAsksForAPartitionsName) {
  AttachDisk();
  // The floppy line is above the first hard disk, where the bar starts.
  Keys({KEY_UP, KEY_ENTER});
  EXPECT_EQ(AddBootItem(items, &list), 0);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(Name(items[0]), "[第一部軟盤機]");
  EXPECT_EQ(items[0].bootDrive, 0);
  EXPECT_EQ(gs_RedrawMain, 0) << "the page was given back";

  // Hard disk 1, the second line of the list (partition 2); blanks are asked for again.
  Keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});
  Type("   ");
  Keys({KEY_ENTER});
  Type("Windows");
  Keys({KEY_ENTER});
  EXPECT_EQ(AddBootItem(items, &list), 0);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(menu.itemCount, 2);
  EXPECT_EQ(Name(items[1]), "Windows");
  EXPECT_EQ(items[1].bootDrive, 0x80);
  EXPECT_EQ(items[1].partition, 2);
  EXPECT_EQ(items[1].hideSameClass, 0);

  // Modifying the floppy entry asks for its name, starting with the one it has.
  // The field opens with the cursor on its first character.
  Keys({KEY_ENTER, KEY_ENTER, 'X', KEY_ENTER});
  EXPECT_EQ(ModifyBootItem(items, &list), 0);
  EXPECT_EQ(KeysLeft(), 0u);
  std::string renamed = "[第一部軟盤機]";
  renamed[0] = 'X';
  EXPECT_EQ(Name(items[0]), renamed);
}

TEST_F(EditorTest, ACancelledEditLeavesTheEntryAsItWas) {
  AttachDisk();
  BootItem& item = Put(1, "Linux", 0x80, 5);
  BootItem before = item;
  for (auto keys : {std::vector<uint16_t>{KEY_ESC},             // the disk
                    std::vector<uint16_t>{KEY_ENTER, KEY_ESC},  // the partition
                    std::vector<uint16_t>{KEY_ENTER, KEY_UP, KEY_ENTER, KEY_ESC}}) {  // name
    for (uint16_t k : keys) Keys({k});
    EXPECT_EQ(EditBootItem(items, &list, 1), -1);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_EQ(std::memcmp(&item, &before, sizeof item), 0);
  }
  // The partition list opened on the entry's own partition: the fourth used line.
  Keys({KEY_ENTER, KEY_ENTER});
  Type("Linux 2");
  Keys({KEY_ENTER});
  ASSERT_EQ(EditBootItem(items, &list, 1), 0);
  EXPECT_EQ(item.partition, 5);
}

TEST_F(EditorTest, ExpertModeStoresTypedNumbersUnchecked) {
  gs_ExpertMode = 1;
  Put(1, "Far", 0x80, 7);
  Keys({KEY_ENTER});
  Keys({KEY_BACKSPACE, KEY_BACKSPACE});
  Type("99");
  Keys({KEY_ENTER, KEY_BACKSPACE, KEY_BACKSPACE});
  Type("99");
  Keys({KEY_ENTER});
  ASSERT_EQ(EditBootItem(items, &list, 1), 0);
  EXPECT_EQ(items[0].bootDrive, 0xE2);
  EXPECT_EQ(items[0].partition, 99);
  // Disk 0 is the floppy and keeps the partition number.
  Keys({KEY_ENTER, KEY_BACKSPACE, KEY_BACKSPACE, '0', KEY_ENTER});
  ASSERT_EQ(EditBootItem(items, &list, 1), 0);
  EXPECT_EQ(items[0].bootDrive, 0);
  EXPECT_EQ(items[0].partition, 99);
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(EditorTest, InsertWithOneEntryGoesFirstAndACancelTakesTheSlotBack) {
  AttachDisk();
  Put(1, "One", 0x80, 1);
  menu.defaultItem = 1;
  menu.timer = 5;
  Keys({KEY_ESC});  // the disk chooser: no picker was asked first
  EXPECT_EQ(InsertBootItem(items, &list), -1);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(menu.itemCount, 1);
  EXPECT_EQ(menu.defaultItem, 1);
  EXPECT_EQ(Name(items[0]), "One");
  EXPECT_EQ(items[1].hideSameClass, 0);

  Keys({KEY_UP, KEY_ENTER});
  EXPECT_EQ(InsertBootItem(items, &list), 0);
  EXPECT_EQ(Name(items[0]), "[第一部軟盤機]");
  EXPECT_EQ(items[0].hideSameClass, 1);
  EXPECT_EQ(Name(items[1]), "One");
  EXPECT_EQ(menu.defaultItem, 2);
  // The inserted entry has no "*" mark, the added one has.
  DrawBootMenuPanel(items, menu.itemCount);
  EXPECT_EQ(Text(8, 7, 1), " ");
  EXPECT_EQ(Text(8, 8, 1), "*");
}

TEST_F(EditorTest, DeletingTheDefaultShowsNoDefaultAndNoCountdown) {
  Put(1, "One", 0x80, 1);
  Put(2, "Two", 0x80, 2);
  menu.defaultItem = 2;
  menu.timer = 0;
  Keys({KEY_DOWN, KEY_ENTER, 'n'});
  EXPECT_EQ(DeleteBootItem(items), -1);
  EXPECT_EQ(menu.itemCount, 2);
  Keys({KEY_DOWN, KEY_ENTER, 'y'});
  EXPECT_EQ(DeleteBootItem(items), 0);
  DrawBootMenuPanel(items, menu.itemCount);
  EXPECT_EQ(Text(53, 4, 27), "默認開機選項：  尚未設定   ");
  EXPECT_EQ(Text(53, 5, 27), "開機數秒設定：  不計時     ");
}

TEST_F(EditorTest, MovingOntoItsOwnPlaceIsACancel) {
  Put(1, "One", 0x80, 1);
  Put(2, "Two", 0x80, 2);
  Put(3, "Three", 0x80, 3);
  Keys({KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(MoveBootItem(items), -1);
  Keys({KEY_ENTER, KEY_END, KEY_ENTER});
  EXPECT_EQ(MoveBootItem(items), 0);
  EXPECT_EQ(Name(items[0]) + Name(items[1]) + Name(items[2]), "TwoThreeOne");
  EXPECT_EQ(KeysLeft(), 0u);
}

}  // namespace
