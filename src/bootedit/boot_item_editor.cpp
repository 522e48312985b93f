#include "bootedit/boot_item_editor.h"

#include <cstdio>

#include "bios/keyboard.h"
#include "bootedit/boot_menu_panel.h"
#include "bootedit/menu_state.h"
#include "partition/screen/partition_notices.h"
#include "partition/screen/tool_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/expert_mode.h"
#include "ui/input_dialogs.h"
#include "ui/panels.h"
#include "ui/save_stack.h"

namespace {

constexpr uint8_t FIRST_HARD_DISK = 0x80;
// A read that found one of these cannot give a partition to start.
constexpr uint16_t FATAL_PROBLEMS =
    TABLE_INVALID | TABLE_TOO_MANY | TABLE_DISK_FAILED | TABLE_IO_FAILED;

// The boot-manager page's command menu, kept while the partition screens cover the page.
constexpr int MENU_LEFT = 54, MENU_TOP = 9, MENU_RIGHT = 77, MENU_BOTTOM = 21;

int Row(int number) {
  return number + 6;
}

int DiskNumber(const BootItem& item) {
  return item.bootDrive < FIRST_HARD_DISK ? item.bootDrive : item.bootDrive - 127;
}

int UsedRow(const PartList* list, int index) {
  return IsUsed(&list->entries[index]);
}

void RestoreMenuArea() {
  RestoreRegion(MENU_LEFT, MENU_TOP, MENU_RIGHT, MENU_BOTTOM);
}

// Steps 1-5 of the guided edit: the disk and the partition of copy from the lists. False when
// cancelled; the page stays covered and is redrawn in full by the main loop.
bool ChooseFromLists(BootItem* copy, bool isNew, PartList* list) {
  ShowMessageLine("%s", Text(EDIT_ASK_BOOT_DISK));
  // Line 1 is the floppy, line k + 1 hard disk k.
  int preselect = isNew ? 2 : copy->bootDrive < FIRST_HARD_DISK ? 1 : DiskNumber(*copy) + 1;
  int choice = ChooseDisk(1, preselect);
  if (choice < 1) return false;
  if (choice == 1) {
    copy->bootDrive = 0;
    copy->partition = 0;
    return true;
  }
  int disk = choice - 1;
  copy->bootDrive = static_cast<uint8_t>(0x7F + disk);
  list->modified = MODIFIED_NONE;
  uint16_t problems = ReadPartitionTables(HardDisk(disk), list, 0);
  if (problems != 0) ReportTableProblems(problems);
  if (problems & FATAL_PROBLEMS) return false;
  ShowMessageLine("%s", Text(EDIT_ASK_BOOT_PARTITION));
  int at = isNew ? 1 : FindByNumber(list, copy->partition);
  int row = ShowPartitionList(list, at > 0 ? at : 1, 0, UsedRow);
  if (row < 1) return false;
  copy->partition = static_cast<uint8_t>(list->entries[row - 1].number);
  return true;
}

// Gives the page back after the lists: frame, command menu, panel, and the copy's line.
void ShowPageAgain(const BootItem* entries, const BootItem* copy, int number) {
  if (gs_DrawMainPage != nullptr) gs_DrawMainPage(true);
  RestoreMenuArea();
  gs_RedrawMain = 0;
  DrawBootMenuPanel(entries, gs_MenuBlock.menu.itemCount);
  MoveTo(8, Row(number));
  DrawBootItemLine(entries, 0, copy, true);
}

bool IsBlank(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text != ' ') return false;
  }
  return true;
}

bool InputDescription(BootItem* copy, int number) {
  ShowMessageLine("%s", Text(EDIT_ASK_DESCRIPTION));
  do {
    MoveTo(10, Row(number));
    if (InputLine(copy->description, DESCRIPTION_SIZE - 1,
                  INPUT_ESCAPE | INPUT_SPACE | INPUT_EDIT) == KEY_ESC) {
      return false;
    }
  } while (IsBlank(copy->description));
  return true;
}

// Expert mode: disk and partition typed in, unchecked.
bool InputNumbers(BootItem* copy, bool isNew, int number) {
  ShowMessageLine("%s", Text(EDIT_ASK_BOOT_DISK));
  c_printf("(0 = %s)", Text(EDIT_FLOPPY_NAME));
  uint32_t disk = isNew ? 0 : static_cast<uint32_t>(DiskNumber(*copy));
  MoveTo(29, Row(number));
  if (InputNumber(&disk, 0, 99, 2, INPUT_ESCAPE | (isNew ? 0 : INPUT_EDIT)) == KEY_ESC) {
    return false;
  }
  if (disk == 0) {
    copy->bootDrive = 0;
    return true;
  }
  ShowMessageLine("%s", Text(EDIT_ASK_BOOT_PARTITION));
  uint32_t partition = copy->partition;
  MoveTo(37, Row(number));
  if (InputNumber(&partition, 1, 99, 2, INPUT_ESCAPE | (isNew ? 0 : INPUT_EDIT)) == KEY_ESC) {
    return false;
  }
  copy->bootDrive = static_cast<uint8_t>(0x7F + disk);
  copy->partition = static_cast<uint8_t>(partition);
  return true;
}

}  // namespace

int EditBootItem(BootItem* entries, PartList* list, int number) {
  BootItem copy = entries[number - 1];
  bool isNew = copy.description[0] == '\0';
  bool guided = !gs_ExpertMode;
  if (guided) {
    gs_RedrawMain = 1;
    SaveRegion(MENU_LEFT, MENU_TOP, MENU_RIGHT, MENU_BOTTOM);
    if (!ChooseFromLists(&copy, isNew, list)) {
      RestoreMenuArea();
      return -1;
    }
    ShowPageAgain(entries, &copy, number);
  }
  if (guided && isNew && copy.bootDrive == 0) {
    std::snprintf(copy.description, sizeof copy.description, "%s", Text(EDIT_FLOPPY_NAME));
  } else if (!InputDescription(&copy, number)) {
    return -1;
  }
  if (!guided && !InputNumbers(&copy, isNew, number)) return -1;
  entries[number - 1] = copy;
  return 0;
}
