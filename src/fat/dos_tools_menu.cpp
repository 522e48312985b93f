#include "fat/dos_tools_menu.h"

#include "fat/boot_tools.h"
#include "fat/fat_format.h"
#include "fat/fat_views.h"
#include "fat/sector_search.h"
#include "ui/error_box.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/save_stack.h"

namespace {

// The item last chosen, for the whole run.
int gs_DosToolsItem = 1;

// An action returns true when the menu must close.
struct DosTool {
  const char* text;
  int row;
  bool (*action)(PartList* list, int index);
};

bool RecoverSize(PartList* list, int index) {
  if (RecoverPartitionSize(list, index) == 0) return false;
  list->modified = MODIFIED_LAYOUT;
  return true;
}

bool Format(PartList* list, int index) {
  int result = QuickFormat(list, index);
  if (result == FORMAT_DONE) InfoBox("格 式 化 完 畢！");
  if (result == FORMAT_CANCELLED) NotifyCancelled();
  if (result == FORMAT_WRITE_FAILED) ShowError(ERR_SYSTEM_AREA_BAD);
  return false;
}

template <int AREA>
bool ShowArea(PartList* list, int index) {
  ShowFatArea(AREA, &list->entries[index]);
  return false;
}

bool ShowChain(PartList* list, int index) {
  int result = ShowClusterChain(&list->entries[index]);
  if (result == FAT_READ_FAILED) ShowError(ERR_DRIVE_IO);
  if (result < 0 && result != FAT_READ_FAILED) ShowError(ERR_NOT_DOS_BOOT);
  return false;
}

bool SaveChain(PartList* list, int index) {
  SaveClusterChainTool(&list->entries[index]);
  return false;
}

bool Rescue(PartList* list, int index) {
  RescueTool(list, index);
  return false;
}

bool Verify(PartList* list, int index) {
  VerifyTool(list, index);
  return false;
}

bool SearchBoot(PartList* list, int index) {
  SearchSectors(&list->entries[index], LooksLikeBootSector, nullptr, VIEW_BOOT_SECTOR);
  return false;
}

bool SearchName(PartList* list, int index) {
  SearchDirectoryName(&list->entries[index]);
  return false;
}

bool SearchFat(PartList* list, int index) {
  SearchSectors(&list->entries[index], LooksLikeFatStart, nullptr, VIEW_HEX);
  return false;
}

template <int FROM, int TO>
bool CopyOneFat(PartList* list, int index) {
  CopyFatTool(FROM, TO, &list->entries[index]);
  return false;
}

const DosTool DOS_TOOLS[] = {
    {"1.  分 區 參 考 復 原  ", 4, RecoverSize},
    {"2.  快 速 格 式 化     ", 5, Format},
    {"3.  顯 示 引 導 扇 區  ", 7, ShowArea<AREA_BOOT>},
    {"4.  顯 示 第 一 份 FAT ", 8, ShowArea<AREA_FAT1>},
    {"5.  顯 示 第 二 份 FAT ", 9, ShowArea<AREA_FAT2>},
    {"6.  顯 示 根 目 錄 區  ", 10, ShowArea<AREA_ROOT>},
    {"7.  顯 示 磁 簇 內 容  ", 11, ShowChain},
    {"8.  儲 存 磁 簇 鏈 結  ", 12, SaveChain},
    {"9.  挽 救 引 導 扇 區  ", 14, Rescue},
    {"A.  檢 驗 引 導 扇 區  ", 15, Verify},
    {"B.  搜 尋 引 導 扇 區  ", 16, SearchBoot},
    {"C.  搜 尋 目 錄 區     ", 17, SearchName},
    {"D.  搜 尋 疑 似 FAT 區 ", 18, SearchFat},
    {"E.  拷 貝 FAT1 到 FAT2 ", 19, CopyOneFat<1, 2>},
    {"F.  拷 貝 FAT2 至 FAT1 ", 20, CopyOneFat<2, 1>},
};

}  // namespace

void DosToolsMenu(PartList* list, int row) {
  int index = row - 1;
  if (index < 0 || index >= list->count) return;
  for (;;) {
    SaveScreen();
    DrawPanel(35, 3, 62, 21, nullptr);
    Menu menu(MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY, 0x4F);
    for (const DosTool& tool : DOS_TOOLS) menu.AddItem(37, tool.row, tool.text, true);
    int choice = menu.Run(gs_DosToolsItem);
    ShowMessageLine(nullptr);
    if (choice < 1) {
      RestoreScreen();
      return;
    }
    gs_DosToolsItem = choice;
    bool close = DOS_TOOLS[choice - 1].action(list, index);
    RestoreScreen();
    if (close) return;
  }
}
