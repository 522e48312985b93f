// The tool's screen and its main loop, the disk chooser and the change of working disk.
#include "partition/partition_tool.h"

#include <cstdio>

#include "bios/keyboard.h"
#include "disk/drives.h"
#include "partition/gpt_view.h"
#include "partition/partition_notices.h"
#include "partition/tool_state.h"
#include "screen/text_screen.h"
#include "sector_editor/sector_editor.h"
#include "ui/console_output.h"
#include "ui/expert_mode.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/size_format.h"

// The list view keeps its scroll place, bar and last key here too, so they survive from one call
// to the next until ResetPartitionTool.
ToolState gs_Tool;

namespace {

// Rows 3 and 22 separate the information line (2), the work area (4 to 21) and the message line
// (23); the clearing calls below stay between them.
const int FRAME_DIVIDERS[] = {3, 22, 0};

// Drive numbers of hard disks start at 0x80, so 0x80 gives 1 and 0x81 gives 2; 0 stands for no
// drive.
int DiskNumber(const DriveInfo* drive) {
  return drive != nullptr ? drive->driveNumber - 0x7F : 0;
}

// A table's 32-bit LBAs reach 2^32 sectors (2 TiB): a larger disk is told once a run that the
// rest of it stays out of reach.
void TellSpaceBeyondTable(const DriveInfo* drive, int disk) {
  constexpr double TABLE_SECTORS = 4294967296.0;
  // A disk of exactly 2^32 sectors is still fully reachable. The number must lie in 1 to 32
  // because it selects a bit of a 32-bit mask; outside that range the shift would be undefined.
  if (drive->totalSectors <= TABLE_SECTORS || disk < 1 || disk > 32) return;
  uint32_t bit = uint32_t{1} << (disk - 1);
  if (gs_Tool.toldBeyondTable & bit) return;
  gs_Tool.toldBeyondTable |= bit;
  InfoBox("硬 盤 超 過 2TB 的 空 間\n無 法 由 分 區 表 定 址 使 用 ！");
}

// One chooser item: its text in a slot of the menu's pool.
const char* DiskItemText(Menu& menu, int number, const DriveInfo* drive, bool floppy,
                         bool* enabled) {
  // The text belongs to the menu's pool, so it must not be used after the menu is gone.
  char* text = menu.AllocSpace();
  int n = std::snprintf(text, M_ITEM_SIZE, "  %2d.  ", number);
  if (floppy) {
    std::snprintf(text + n, M_ITEM_SIZE - n, "   第 一 部 軟 盤 機");
    *enabled = gs_FloppyCount > 0;
  } else if (IsDriveValid(drive)) {
    const char* unit;
    // Two 512-byte sectors make a KB: 2097152 sectors are passed on as 1048576 KB.
    double size = ScaleSize(drive->totalSectors / 2, UNIT_KB, &unit);
    std::snprintf(text + n, M_ITEM_SIZE - n, "%8lu %10.2f %s",
                  static_cast<unsigned long>(drive->lastCylinder + 1), size, unit);
    *enabled = true;
  } else {
    // A failed drive keeps its line, disabled, so that line numbers still match disk numbers.
    std::snprintf(text + n, M_ITEM_SIZE - n, "%21s", "< 偵測失敗 >");
    *enabled = false;
  }
  return text;
}

}  // namespace

void ClearCells(int left, int top, int right, int bottom) {
  // Callers count columns and rows from 1, ClearArea from 0.
  ClearArea(left - 1, top - 1, right - 1, bottom - 1);
}

void ResetPartitionTool() {
  gs_Tool = ToolState{};
  ResetPhysicalSectorMenu();
}

void ClearWorkArea() {
  SetColor(0x1F);
  ClearCells(2, 4, 79, 21);
}

void DrawToolScreen(int withGeometry) {
  SetColor(0x1F);
  ClearCells(2, 2, 79, 2);
  ClearCells(2, 4, 79, 21);
  // Just the label's cells are cleared on row 23: PartitionTool writes its message before it draws
  // the screen, and the text must survive.
  ClearCells(2, 23, 12, 23);
  DrawFrame(1, 1, 80, 24, FRAME_DIVIDERS);
  c_printf_at(3, 2, "硬盤機數：%2d", gs_HardDiskCount);
  const DriveInfo* d = gs_WorkDrive;
  if (!withGeometry || d == nullptr) {
    c_printf("%50c", ' ');
  } else {
    c_printf("   磁柱：%lu   磁頭：%lu   扇區：%lu",
             static_cast<unsigned long>(d->lastCylinder + 1),
             static_cast<unsigned long>(d->lastHead + 1),
             static_cast<unsigned long>(d->sectorsPerTrack));
    c_printf_at(64, 2, "工作硬盤： ");
    // The disk number changes colour while the list holds unsaved changes.
    SetColor(gs_PartList.modified == MODIFIED_NONE ? 0x2F : 0x5F);
    c_printf("%2d ", DiskNumber(d));
    SetColor(0x1F);
  }
  if (gs_ExpertMode) {
    SetColor(0xCF);
    c_printf_at(56, 2, "專家");
    SetColor(0x1F);
  }
  SetColor(0x4F);
  c_printf_at(25, 1, "◎ Korvana 分 區 工 具 管 理 介 面  ");
  SetColor(0x1F);
  c_printf_at(4, 23, "訊息列：");
}

int ChooseDisk(int withFloppy, int preselect) {
  int n = gs_HardDiskCount + (withFloppy ? 1 : 0);
  // Nothing to choose: a single line is taken without asking, and no disk at all gives 0, which
  // callers treat as cancelled.
  if (n < 2) return n;
  // Both layouts fit rows 7 to 20: 7 lines two rows apart end at 19, 14 adjacent ones at 20. Two
  // columns hold 14 or 28 lines.
  bool dense = n >= 15;
  int rows = dense ? 14 : 7;
  int spacing = dense ? 1 : 2;
  ClearWorkArea();
  c_printf_at(3, 4, "硬盤編號   總磁柱       容 量");
  if (n > rows) c_printf_at(43, 4, "硬盤編號   總磁柱       容 量");
  MoveTo(3, 5);
  PutStringTimes("-", 76);
  Menu menu(MENU_ANY_CASE | MENU_STAY | MENU_ALWAYS_RUN);
  for (int i = 0; i < n && i < 2 * rows; ++i) {
    bool floppy = withFloppy && i == 0;
    int disk = withFloppy ? i : i + 1;
    bool enabled = false;
    const char* text =
        DiskItemText(menu, disk, floppy ? nullptr : HardDisk(disk), floppy, &enabled);
    // Lines fill the left column first. With 10 disks, i = 9 lands in column 45, row 11.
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
  // Only a failed save stops the switch. After a refusal or a cancelled save it goes on to read
  // the chosen disk's tables into the list.
  if (list->modified != MODIFIED_NONE && OfferSave(list) < 0) return -1;
  for (;;) {
    int choice = 1;
    if (gs_HardDiskCount > 1) {
      DrawToolScreen(0);
      ShowMessageLine("切 換 到 那 一 部 硬 盤 ？");
      choice = ChooseDisk(0, 0);
    }
    if (choice < 1) return SWITCH_CANCELLED;
    ShowMessageLine("正 在 讀 取 分 區 表， 請 稍 等．．．");
    uint16_t problems = ReadPartitionTables(HardDisk(choice), list, 1);
    ShowMessageLine(nullptr);
    // A GPT disk's protective entry fails the MBR's checks; the GPT itself says what it holds.
    if (list->gpt.found) problems &= ~TABLE_OVERLAP;
    if (problems != 0) ReportTableProblems(problems);
    if (list->gpt.found) ShowGptDisk(list);
    // Other problems are reported but the disk is still accepted; only a failed disk sends the
    // user back to the chooser.
    if (!(problems & TABLE_DISK_FAILED)) {
      TellSpaceBeyondTable(HardDisk(choice), choice);
      return 0;
    }
    // With a single disk the loop would try the same failing disk forever.
    if (gs_HardDiskCount <= 1) return SWITCH_ONLY_DISK_INVALID;
  }
}

int PartitionTool(PartList* list) {
  list->fat32Enabled = 1;
  // Cleared before the switch, so that SwitchWorkDisk does not offer to save; its -1 therefore
  // cannot come back here.
  list->modified = MODIFIED_NONE;
  int switched = SwitchWorkDisk(list);
  if (switched == SWITCH_CANCELLED) return 0;
  if (switched == SWITCH_ONLY_DISK_INVALID) return -1;
  for (;;) {
    ShowMessageLine("[Esc]:回激活管理選單， [TAB]:功能選單， [\x18][\x19] \x11\xD9:處理分區");
    DrawToolScreen(1);
    int row = ShowPartitionList(list, 0, 0, AnyRow);
    if (row > 0) {
      PartitionMenu(list, row);
      continue;
    }
    if (LastListKey() == KEY_TAB) {
      ToolsMenu(list);
      continue;
    }
    // Esc leaves at once when nothing is unsaved or the save succeeded. After a refused, cancelled
    // or failed save the user must confirm; a no returns to the list with its changes kept.
    if (list->modified == MODIFIED_NONE) break;
    if (OfferSave(list) == 0) break;
    if (AskYesNo(BOX_DIALOGUE, "是 否 要 離 開 分 區 工 具 ？")) break;
  }
  return 0;
}
