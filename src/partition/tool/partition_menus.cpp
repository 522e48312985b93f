// The tool's two menus as command tables: the partition menu for the chosen row and the tools
// menu for the whole disk. A command whose action is not part of the tool yet is shown but
// cannot be chosen.
#include "bios/keyboard.h"
#include "disk/drives.h"
#include "fat/dos_tools_menu.h"
#include "partition/mbr_code.h"
#include "partition/partition_edit.h"
#include "partition/screen/gpt_view.h"
#include "partition/screen/tool_screen.h"
#include "partition/screen/tool_state.h"
#include "partition/tool/tool_dialogs.h"
#include "screen/text_screen.h"
#include "sector_editor/sector_editor.h"
#include "surface/surface_test.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/expert_mode.h"
#include "ui/input_dialogs.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "undo/undo_menu.h"

namespace {

// ---- The partition menu: one record of the list.

struct RowCommand {
  const char* text;
  const char* otherText;  // shown instead when the record's state says so (see Other)
  bool (*allowed)(const PartList* list, const PartInfo& r);
  void (*action)(PartList* list, int index);
};

bool IsPrimary(const PartInfo& r) {
  return IsUsed(&r) && r.number >= 1 && r.number <= 4;
}

bool CanCreate(const PartList* list, const PartInfo& r) {
  if (IsUsed(&r)) return false;
  return r.number == FREE_LOGICAL || list->primaryCount < 4;
}
bool CanActivate(const PartList*, const PartInfo& r) {
  return IsPrimary(r) && (gs_ExpertMode || !IsExtendedType(r.realSystemId));
}
bool Used(const PartList*, const PartInfo& r) {
  return IsUsed(&r);
}
bool CanSwap(const PartList* list, const PartInfo& r) {
  if (!IsUsed(&r)) return false;
  return IsPrimary(r) ? list->primaryCount >= 2 : r.number >= 5 && list->lastNumber >= 6;
}
bool Anything(const PartList*, const PartInfo&) {
  return true;
}
bool CanHide(const PartList*, const PartInfo& r) {
  return IsUsed(&r) && (gs_ExpertMode || !IsExtendedType(r.realSystemId));
}
bool IsFat(const PartList*, const PartInfo& r) {
  return IsUsed(&r) && (IsFat16Type(r.realSystemId) || IsFat32Type(r.realSystemId));
}

void Create(PartList* list, int index) {
  CreateDialog(list, index);
}
void Activate(PartList* list, int index) {
  SetActive(list, &list->entries[index], 1);
}
void Retype(PartList* list, int index) {
  SystemIdDialog(list, index);
}
void Delete(PartList* list, int index) {
  if (AskYesNo(BOX_DIALOGUE, "確 定 要 刪 除 此 分 區 ？")) DeletePartition(list, index);
}
void Swap(PartList* list, int index) {
  SwapDialog(list, index);
}
void Verify(PartList* list, int index) {
  const PartInfo& r = list->entries[index];
  SurfaceTestSectors(r.startCylinder, r.endCylinder, PartStartLba(&r, list->drive),
                     PartEndLba(&r, list->drive));
}
void Hide(PartList* list, int index) {
  ToggleHidden(list, &list->entries[index]);
}
void Dump(PartList* list, int index) {
  const PartInfo& r = list->entries[index];
  SectorEditor(r.startCylinder, r.startHead, r.startSector, DISPLAY_HEX);
}

// The DOS shell would run in the middle of the FAT tools' disk work: its hot key waits.
void DosTools(PartList* list, int index) {
  EnableHotKey(KEY_F5, false);
  DosToolsMenu(list, index + 1);
  EnableHotKey(KEY_F5, true);
}

const RowCommand ROW_COMMANDS[] = {
    {"1. 創建分區", nullptr, CanCreate, Create},
    {"2. 設定活動", "2. 取消活動", CanActivate, Activate},
    {"3. 系統ＩＤ", nullptr, Used, Retype},
    {"4. 刪除分區", nullptr, Used, Delete},
    {"5. 調整分區", nullptr, Used, AdjustMenu},
    {"6. 互換分區", nullptr, CanSwap, Swap},
    {"7. 檢驗分區", nullptr, Anything, Verify},
    {"8. 傾印扇區", nullptr, Anything, Dump},
    {"9. 隱藏分區", "9. 解除隱藏", CanHide, Hide},
    {"0. DOS 工具", nullptr, IsFat, DosTools},
};

// Whether item i shows its other text for the record.
bool Other(int i, const PartInfo& r) {
  if (i == 1) return r.boot == ACTIVE;
  if (i == 8) return IsHiddenType(r.systemId);
  return false;
}

// ---- The tools menu: the whole disk.

struct DiskCommand {
  const char* text;
  bool (*allowed)(const PartList* list);
  void (*action)(PartList* list);
};

bool Always(const PartList*) {
  return true;
}
bool Savable(const PartList* list) {
  return list->savable != 0;
}
bool SeveralDisks(const PartList*) {
  return gs_HardDiskCount > 1;
}

void ResetTable(PartList* list) {
  if (!AskYesNo(BOX_DIALOGUE, "確 定 要 重 置 分 區 表 ？")) return;
  // The disk keeps its GPT until the save has been told about it; the GPT read stays, given up
  // for the table that the user makes now.
  uint16_t gpt = list->protectiveGpt;
  uint16_t gptFound = list->gpt.found;
  ResetListState(list);
  list->protectiveGpt = gpt;
  list->gpt.found = list->gpt.replace = gptFound;
  for (PartInfo& r : list->entries) InitPartInfo(&r);
  InsertFreeBlocks(list);
  list->modified = MODIFIED_RESET;
}

void ToggleExpert(PartList*) {
  gs_ExpertMode = !gs_ExpertMode;
}

void Fat32(PartList* list) {
  list->fat32Enabled = static_cast<uint16_t>(AskFat32());
}

void Rebuild(PartList*) {
  if (!AskYesNo(BOX_ATTENTION, "確定要重建目前工作盤的 ＭＢＲ ？")) {
    NotifyCancelled();
    return;
  }
  if (RebuildMbr(gs_WorkDrive) == 0) {
    InfoBox("重 製 完 成 ！");
  } else {
    ShowError(ERR_TABLE_IO);
  }
}

void Surface(PartList*) {
  SurfaceTestMenu(gs_SafeAreaTable);
}

void Undo(PartList* list) {
  UndoMenu(list);
}

void Save(PartList* list) {
  int result = SavePartitionTables(list);
  if (result == 0) list->modified = MODIFIED_NONE;
  if (result < 0) ShowError(ERR_TABLE_IO);
}

void Switch(PartList* list) {
  SwitchWorkDisk(list);
}

void SectorDump(PartList*) {
  PhysicalSectorMenu();
}

void BootObjects(PartList* list) {
  BootObjectsMenu(list);
}

const DiskCommand DISK_COMMANDS[] = {
    {"1. 傾印扇區內容", Always, SectorDump},   {"2. 重置分區資料", Always, ResetTable},
    {"3. 硬盤表面測試", Always, Surface},      {"4. 處理開機物件", Always, BootObjects},
    {"5. 專家模式切換", Always, ToggleExpert}, {"6. 支 援 FAT32", Always, Fat32},
    {"7. 重建 ＭＢＲ", Always, Rebuild},       {"8. 備份及回存", Always, Undo},
    {"9. 儲 存 分 區", Savable, Save},         {"0. 切換工作硬盤", SeveralDisks, Switch},
};

constexpr uint16_t PANEL_MENU_FLAGS = MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY;

}  // namespace

void PartitionMenu(PartList* list, int row) {
  int index = row - 1;
  if (index < 0 || index >= list->count) return;
  const PartInfo& r = list->entries[index];
  DrawPanel(63, 2, 78, 22, nullptr);
  Menu menu(PANEL_MENU_FLAGS, 0x4F);
  int i = 0;
  for (const RowCommand& c : ROW_COMMANDS) {
    menu.AddItem(65, 3 + 2 * i, Other(i, r) ? c.otherText : c.text,
                 c.action != nullptr && c.allowed(list, r));
    ++i;
  }
  int choice = menu.Run(gs_Tool.partitionMenuItem);
  if (choice < 1) return;
  gs_Tool.partitionMenuItem = choice;
  const RowCommand& command = ROW_COMMANDS[choice - 1];
  // On a GPT disk only the test and the dump, which do not touch the table, are carried out.
  if (command.action != Verify && command.action != Dump && RefuseGptEdit(list)) return;
  command.action(list, index);
}

void ToolsMenu(PartList* list) {
  DrawPanel(3, 2, 22, 22, nullptr);
  Menu menu(PANEL_MENU_FLAGS, 0x4F);
  int i = 0;
  for (const DiskCommand& c : DISK_COMMANDS) {
    menu.AddItem(5, 3 + 2 * i, c.text, c.action != nullptr && c.allowed(list));
    ++i;
  }
  int choice = menu.Run(gs_Tool.toolsMenuItem);
  if (choice < 1) return;
  gs_Tool.toolsMenuItem = choice;
  DISK_COMMANDS[choice - 1].action(list);
}

int AskFat32() {
  ClearWorkArea();
  PrintCentered(11, "假如新創建的分區容量 ＞＝５１２ＭＢ 將設定為 FAT32 檔案系統");
  PrintCentered(14, "但是較早期的 Windows 95、 NT 及 MS-DOS 或一些磁盤工具將不支援該分區");
  int yes = AskYesNoOnLine("要 使 用 FAT32 檔 案 系 統 嗎 ？ ");
  ShowMessageLine(nullptr);
  return yes;
}
