/*
 * Gives each editor test the same empty global menu, flags and colours, and clears the menu again
 * afterwards. The disks are separate: a test that needs them calls AttachDisk, and Put fills
 * entries directly in the global block.
 */
#include "bootedit/editor_fixture.h"

#include <cstdio>

#include "bootedit/menu_state.h"
#include "bootmgr/menu_record.h"
#include "platform/virtual/virtual_disk.h"
#include "support/shared_menu.h"
#include "ui/expert_mode.h"

void EditorTest::SetUp() {
  ToolTest::SetUp();
  ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
  gs_ExpertMode = 0;
  gs_MenuModified = 0;
  gs_RedrawMain = 0;
  gs_Menu.ClearFlags(0xFFFF);
  gs_Menu.SetFlags(MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY);
  gs_Menu.SetColors(0x1F, 0x2E);
}

void EditorTest::TearDown() {
  ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
  gs_ExpertMode = 0;
  ToolTest::TearDown();
  floppy.reset();
}

void EditorTest::AttachDisk() {
  floppy = std::make_unique<TempImage>(2880);
  std::string message;
  ASSERT_TRUE(vpc::AddFloppy(floppy->path(), false, message)) << message;
  Attach(80, 16, 63);
  constexpr uint32_t CYL = 1008;
  // One cylinder is 16 * 63 = 1008 sectors; partition 1 starts at 63 and ends where cylinder 10
  // begins.
  image->Write(
      0, TableSector(
             {{0x06, 63, 10 * CYL - 63}, {0x0B, 10 * CYL, 10 * CYL}, {0x05, 20 * CYL, 30 * CYL}}));
  // The start of 63 counts from this table's own sector, so the logical begins at 20 * 1008 + 63 =
  // 20223.
  image->Write(20 * CYL, TableSector({{0x83, 63, 10 * CYL - 63}}));
  ASSERT_EQ(Read(), 0);
}

BootItem& EditorTest::Put(int number, const char* name, uint8_t drive, uint8_t partition) {
  BootItem& item = items[number - 1];
  // The "%s" keeps percent signs in a name literal, and a long name is cut to fit.
  std::snprintf(item.description, sizeof item.description, "%s", name);
  item.bootDrive = drive;
  item.partition = partition;
  if (menu.itemCount < number) menu.itemCount = static_cast<uint8_t>(number);
  return item;
}
