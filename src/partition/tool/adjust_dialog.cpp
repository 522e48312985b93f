// The adjust menu, the resize dialog with its two cylinder fields, and the start head dialog.
#include "bios/keyboard.h"
#include "disk/drives.h"
#include "partition/partition_resize.h"
#include "partition/screen/tool_screen.h"
#include "partition/screen/tool_state.h"
#include "partition/tool/tool_dialogs.h"
#include "screen/text_screen.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/expert_mode.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/size_format.h"

namespace {

constexpr int START_ROW = 10, END_ROW = 14;
constexpr int VALUE_COLUMN = 27, VALUE_LAST_COLUMN = 39;

// Shows the working copy: both cylinder values, the active one highlighted, and its size.
void DrawResizeFields(const PartInfo& t, bool onStart) {
  auto field = [](int row, uint32_t value, uint8_t color) {
    SetColor(0x1F);
    ClearCells(VALUE_COLUMN, row, VALUE_LAST_COLUMN, row);
    SetColor(color);
    c_printf_at(VALUE_COLUMN, row, "%lu", static_cast<unsigned long>(value));
  };
  field(START_ROW, t.startCylinder, onStart ? 0x3F : gs_ExpertMode ? 0x1F : 0x37);
  field(END_ROW, t.endCylinder, onStart ? 0x1F : 0x3F);
  SetColor(0x1F);
  ClearCells(41, END_ROW, 78, END_ROW);
  c_printf_at(41, END_ROW, "此分區大小： ");
  SetColor(0x3F);
  PrintSize(nullptr, PartSectors(&t, gs_WorkDrive), false);
  SetColor(0x1F);
}

}  // namespace

void AdjustMenu(PartList* list, int index) {
  if (index < 0 || index >= list->count) return;
  const PartInfo& p = list->entries[index];
  bool extended = IsExtendedType(p.systemId);
  bool resizable = extended || p.endCylinder > p.startCylinder;
  DrawPanel(41, 12, 62, 16, nullptr);
  Menu menu(MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY, 0x4F);
  menu.AddItem(43, 13, "1.  調  整  容  量", resizable);
  menu.AddItem(43, 14, "2.  移  動  位  置", true);
  menu.AddItem(43, 15, "3.  調 整 啟 始 面", !extended);
  int choice = menu.Run(resizable ? 1 : 2);
  if (choice == 1) ResizeDialog(list, index);
  if (choice == 2) MoveDialog(list, index);
  if (choice == 3) StartHeadDialog(list, index);
}

void ResizeDialog(PartList* list, int index) {
  if (index < 0 || index >= list->count || !IsUsed(&list->entries[index])) return;
  const PartInfo& p = list->entries[index];
  PartInfo t = p;
  CylinderRange limits = ResizeLimits(list, index);
  if (!IsExtendedType(p.realSystemId)) {
    ClearWorkArea();
    PrintCentered(11, "為 了 防 止 分 區 內 資 料 被 切 掉");
    PrintCentered(13, "請 務 必 先 執 行 完 全 的 磁 盤 重 整 程 序");
    ShowMessageLine("按 任 意 鍵 繼 續．．．．．");
    GetKey();
  }
  ShowMessageLine("[←][→]:調整  [Home]:到磁柱頭  [End]:到磁柱尾  [Enter]:確認");
  ClearWorkArea();
  c_printf_at(16, START_ROW, "啟始磁柱： %lu", static_cast<unsigned long>(p.startCylinder));
  c_printf_at(16, END_ROW, "結束磁柱： %lu", static_cast<unsigned long>(p.endCylinder));
  SetColor(0x9F);
  PrintCentered(20, " ◎ 按 [Esc] 取消調整，專家模式下可按 [TAB] 調整啟始磁柱 ◎ ");
  SetColor(0x1F);
  bool onStart = false;
  uint16_t key;
  for (;;) {
    DrawResizeFields(t, onStart);
    key = GetKey();
    if (key == KEY_ESC || key == KEY_ENTER) break;
    if (key == KEY_TAB) {
      if (gs_ExpertMode) onStart = !onStart;
      continue;
    }
    if (!IsExtendedKey(key)) continue;
    if (onStart) {
      t.startCylinder = StepCylinder(key, t.startCylinder, limits.start, t.endCylinder);
    } else {
      t.endCylinder = StepCylinder(key, t.endCylinder, t.startCylinder, limits.end);
    }
  }
  ShowMessageLine(nullptr);
  if (key == KEY_ENTER) ResizePartition(list, index, {t.startCylinder, t.endCylinder});
}

void StartHeadDialog(PartList* list, int index) {
  if (index < 0 || index >= list->count || !IsUsed(&list->entries[index])) return;
  const PartInfo& p = list->entries[index];
  WarningBox("請 確 定 有 此 需 要 時 再 使 用 ！");
  uint32_t head = p.startHead;
  for (;;) {
    ShowMessageLine("按 [Esc]:取消/[+]:調大/[-]:調大/[Enter]:確認： %ld ", static_cast<long>(head));
    uint16_t key = GetKey();
    if (key == '+') head = StepStartHead(&p, head, 1, list->drive);
    if (key == '-') head = StepStartHead(&p, head, -1, list->drive);
    if (key == KEY_ENTER) {
      ShowMessageLine(nullptr);
      SetStartHead(list, index, head);
      return;
    }
    if (key == KEY_ESC) {
      ShowMessageLine(nullptr);
      NotifyCancelled();
      return;
    }
  }
}
