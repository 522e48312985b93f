// The disk chooser and the change of working disk.
#include "partition/screen/tool_screen.h"

#include <cstdio>

#include "disk/drives.h"
#include "partition/screen/gpt_view.h"
#include "partition/screen/partition_notices.h"
#include "partition/screen/tool_state.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/size_format.h"

ToolState gs_Tool;

namespace {

// A table's 32-bit LBAs reach 2^32 sectors (2 TiB): a larger disk is told once a run that the
// rest of it stays out of reach.
void TellSpaceBeyondTable(const DriveInfo* drive, int disk) {
  constexpr double TABLE_SECTORS = 4294967296.0;
  if (drive->totalSectors <= TABLE_SECTORS || disk < 1 || disk > 32) return;
  uint32_t bit = uint32_t{1} << (disk - 1);
  if (gs_Tool.toldBeyondTable & bit) return;
  gs_Tool.toldBeyondTable |= bit;
  InfoBox(Text(PART_BEYOND_2TB));
}

// One chooser item: its text in a slot of the menu's pool.
const char* DiskItemText(Menu& menu, int number, const DriveInfo* drive, bool floppy,
                         bool* enabled) {
  char* text = menu.AllocSpace();
  int n = std::snprintf(text, M_ITEM_SIZE, "  %2d.  ", number);
  if (floppy) {
    std::snprintf(text + n, M_ITEM_SIZE - n, Text(PART_CHOOSER_FLOPPY));
    *enabled = gs_FloppyCount > 0;
  } else if (IsDriveValid(drive)) {
    const char* unit;
    double size = ScaleSize(drive->totalSectors / 2, UNIT_KB, &unit);
    std::snprintf(text + n, M_ITEM_SIZE - n, "%8lu %10.2f %s",
                  static_cast<unsigned long>(drive->lastCylinder + 1), size, unit);
    *enabled = true;
  } else {
    std::snprintf(text + n, M_ITEM_SIZE - n, "%21s", Text(PART_CHOOSER_FAILED));
    *enabled = false;
  }
  return text;
}

}  // namespace

int ChooseDisk(int withFloppy, int preselect) {
  int n = gs_HardDiskCount + (withFloppy ? 1 : 0);
  if (n < 2) return n;
  bool dense = n >= 15;
  int rows = dense ? 14 : 7;
  int spacing = dense ? 1 : 2;
  ClearWorkArea();
  c_printf_at(3, 4, Text(PART_CHOOSER_HEADING));
  if (n > rows) c_printf_at(43, 4, Text(PART_CHOOSER_HEADING));
  MoveTo(3, 5);
  PutStringTimes("-", 76);
  Menu menu(MENU_ANY_CASE | MENU_STAY | MENU_ALWAYS_RUN);
  for (int i = 0; i < n && i < 2 * rows; ++i) {
    bool floppy = withFloppy && i == 0;
    int disk = withFloppy ? i : i + 1;
    bool enabled = false;
    const char* text =
        DiskItemText(menu, disk, floppy ? nullptr : HardDisk(disk), floppy, &enabled);
    menu.AddItem(5 + 40 * (i / rows), 7 + (i % rows) * spacing, text, enabled);
  }
  // The chooser remembers a disk, not a line: with the floppy line first, line k is disk k - 1.
  int offset = withFloppy ? 1 : 0;
  if (preselect > 0) gs_Tool.lastDisk = preselect - offset;
  int initial = gs_Tool.lastDisk + offset;
  int choice = menu.Run(initial >= 1 && initial <= n ? initial : 1);
  if (choice > 0) gs_Tool.lastDisk = choice - offset;
  return choice;
}

int SwitchWorkDisk(PartList* list) {
  if (list->modified != MODIFIED_NONE && OfferSave(list) < 0) return -1;
  for (;;) {
    int choice = 1;
    if (gs_HardDiskCount > 1) {
      DrawToolScreen(0);
      ShowMessageLine(Text(PART_CHOOSE_DISK));
      choice = ChooseDisk(0, 0);
    }
    if (choice < 1) return SWITCH_CANCELLED;
    ShowMessageLine(Text(PART_READING_TABLES));
    uint16_t problems = ReadPartitionTables(HardDisk(choice), list, 1);
    ShowMessageLine(nullptr);
    // A GPT disk's protective entry fails the MBR's checks; the GPT itself says what it holds.
    if (list->gpt.found) problems &= ~TABLE_OVERLAP;
    if (problems != 0) ReportTableProblems(problems);
    if (list->gpt.found) ShowGptDisk(list);
    if (!(problems & TABLE_DISK_FAILED)) {
      TellSpaceBeyondTable(HardDisk(choice), choice);
      return 0;
    }
    if (gs_HardDiskCount <= 1) return SWITCH_ONLY_DISK_INVALID;
  }
}
