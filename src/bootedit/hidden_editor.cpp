// Choosing the partitions an entry hides at boot: the partition lists of the hard disks, one at a
// time, where Enter toggles a partition in the entry's hidden list.
#include "bios/keyboard.h"
#include "bootedit/advanced_settings.h"
#include "bootedit/hidden_list.h"
#include "bootedit/item_picker.h"
#include "bootedit/menu_state.h"
#include "partition/screen/tool_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/panels.h"

namespace {

// The entry being edited and its pair count, for the list's row tests.
BootItem* gs_Item;
int gs_Count;

uint8_t WorkDriveNumber() {
  return static_cast<uint8_t>(gs_WorkDrive->driveNumber);
}

bool Listed(const PartList* list, int index) {
  return IsHiddenRef(gs_Item, WorkDriveNumber(),
                     static_cast<uint8_t>(list->entries[index].number)) != 0;
}

int CanToggle(const PartList* list, int index) {
  const PartInfo& r = list->entries[index];
  if (!IsUsed(&r)) return 0;
  if (gs_Item->bootDrive == WorkDriveNumber() && gs_Item->partition == r.number) return 0;
  return Listed(list, index) || gs_Count < MAX_HIDDEN_REFS;
}

uint8_t Shade(const PartList* list, int index) {
  return Listed(list, index) ? 0x1B : 0x1F;
}

void ShowCount() {
  if (gs_Count < MAX_HIDDEN_REFS) {
    c_printf_at(69, 23, Text(EDIT_HIDDEN_COUNT), gs_Count);
  } else {
    c_printf_at(69, 23, "%s", Text(EDIT_HIDDEN_FULL));
  }
}

}  // namespace

void EditHiddenPartitions(BootItem* entries, PartList* list) {
  ShowMessageLine("%s", Text(EDIT_ASK_HIDDEN_ENTRY));
  int number = PickBootItem(entries, 1);
  if (number == 0) return;
  gs_RedrawMain = 1;
  gs_Item = &entries[number - 1];
  PruneHiddenList(gs_Item, list);
  gs_Count = CountHiddenRefs(gs_Item);
  uint16_t key = KEY_TAB;
  int preselect = 1;
  for (;;) {
    if (key == KEY_TAB) {
      list->modified = MODIFIED_NONE;
      // A disk that could not be read has been reported; the only one would fail again.
      if (SwitchWorkDisk(list) != 0) break;
      DrawToolScreen(1);
      ShowMessageLine("%s", Text(EDIT_HIDDEN_KEYS));
      preselect = 1;
    }
    ShowCount();
    int row = ShowPartitionList(list, preselect, LIST_ADVANCE | LIST_KEEP_FRAME, CanToggle, Shade);
    preselect = 0;
    key = LastListKey();
    if (row > 0) {
      gs_Count += ToggleHiddenRef(gs_Item, WorkDriveNumber(),
                                  static_cast<uint8_t>(list->entries[row - 1].number));
      gs_MenuModified = 1;
    } else if (key == KEY_ESC) {
      break;
    }
  }
  gs_Item = nullptr;
}
