// The adjust menu, the resize dialog with its two cylinder fields, and the start head dialog.
#include "bios/keyboard.h"
#include "disk/drives.h"
#include "partition/partition_resize.h"
#include "partition/screen/tool_screen.h"
#include "partition/screen/tool_state.h"
#include "partition/tool/tool_dialogs.h"
#include "screen/text_screen.h"
#include "text/texts.h"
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
// Only these columns are rewritten at each key; the labels that ResizeDialog prints from column 16
// stay.
constexpr int VALUE_COLUMN = 27, VALUE_LAST_COLUMN = 39;

// Shows the working copy: both cylinder values, the active one highlighted, and its size.
void DrawResizeFields(const PartInfo& t, bool onStart) {
  auto field = [](int row, uint32_t value, uint8_t color) {
    SetColor(0x1F);
    ClearCells(VALUE_COLUMN, row, VALUE_LAST_COLUMN, row);
    SetColor(color);
    c_printf_at(VALUE_COLUMN, row, "%lu", static_cast<unsigned long>(value));
  };
  // Outside expert mode the start value gets a colour of its own, since TAB cannot move to it
  // there.
  field(START_ROW, t.startCylinder, onStart ? 0x3F : gs_ExpertMode ? 0x1F : 0x37);
  field(END_ROW, t.endCylinder, onStart ? 0x1F : 0x3F);
  SetColor(0x1F);
  ClearCells(41, END_ROW, 78, END_ROW);
  c_printf_at(41, END_ROW, Text(PART_RESIZE_SIZE));
  SetColor(0x3F);
  // The size comes from the working copy, so it follows each key before the list itself changes.
  PrintSize(nullptr, PartSectors(&t, gs_WorkDrive), false);
  SetColor(0x1F);
}

}  // namespace

void AdjustMenu(PartList* list, int index) {
  if (index < 0 || index >= list->count) return;
  const PartInfo& p = list->entries[index];
  bool extended = IsExtendedType(p.systemId);
  // A data partition inside a single cylinder cannot be resized: its item is disabled and the bar
  // starts on item 2. An extended partition can be resized at any length.
  bool resizable = extended || p.endCylinder > p.startCylinder;
  DrawPanel(41, 12, 62, 16, nullptr);
  Menu menu(MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY, 0x4F);
  menu.AddItem(43, 13, Text(PART_ADJUST_RESIZE), resizable);
  menu.AddItem(43, 14, Text(PART_ADJUST_MOVE), true);
  menu.AddItem(43, 15, Text(PART_ADJUST_START_HEAD), !extended);
  int choice = menu.Run(resizable ? 1 : 2);
  // No check for a used row is made here; ResizeDialog and StartHeadDialog return by themselves on
  // a free block.
  if (choice == 1) ResizeDialog(list, index);
  if (choice == 2) MoveDialog(list, index);
  if (choice == 3) StartHeadDialog(list, index);
}

void ResizeDialog(PartList* list, int index) {
  if (index < 0 || index >= list->count || !IsUsed(&list->entries[index])) return;
  const PartInfo& p = list->entries[index];
  // The keys change this copy alone, so Esc leaves nothing to undo; the list is touched only by
  // ResizePartition after Enter.
  PartInfo t = p;
  CylinderRange limits = ResizeLimits(list, index);
  if (!IsExtendedType(p.realSystemId)) {
    ClearWorkArea();
    PrintCentered(11, Text(PART_RESIZE_DATA_WARNING));
    PrintCentered(13, Text(PART_RESIZE_DEFRAG));
    ShowMessageLine(Text(PART_PRESS_ANY_KEY));
    GetKey();
  }
  ShowMessageLine(Text(PART_RESIZE_KEYS));
  ClearWorkArea();
  c_printf_at(16, START_ROW, Text(PART_RESIZE_START), static_cast<unsigned long>(p.startCylinder));
  c_printf_at(16, END_ROW, Text(PART_RESIZE_END), static_cast<unsigned long>(p.endCylinder));
  SetColor(0x9F);
  PrintCentered(20, Text(PART_RESIZE_HINT));
  SetColor(0x1F);
  // The end is active first, and only TAB in expert mode switches, so otherwise the start keeps
  // its value.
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
      // Each field is bounded by the other's current value, which keeps the start from passing the
      // end. With limits 10 to 50 and an end of 30, the start is given the range 10 to 30 and the
      // end may go up to 50.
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
  WarningBox(Text(PART_START_HEAD_WARNING));
  // A local value: + and - step it, Enter hands it to SetStartHead, and Esc drops it.
  uint32_t head = p.startHead;
  for (;;) {
    ShowMessageLine(Text(PART_START_HEAD_KEYS), static_cast<long>(head));
    uint16_t key = GetKey();
    // StepStartHead decides which head comes next, as it is given the record and the drive; this
    // loop checks no range itself.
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
