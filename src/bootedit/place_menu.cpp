/*
 * Asks the short questions about a place: an item on the message row, a floppy or a hard disk.
 */
#include "bootedit/place_menu.h"

#include "bios/keyboard.h"
#include "disk/drives.h"
#include "partition/screen/tool_screen.h"
#include "ui/input_dialogs.h"
#include "ui/menu.h"
#include "ui/panels.h"

namespace {

constexpr int MESSAGE_ROW = 23;

}  // namespace

int ChooseOnMessageRow(const RowItem* items, int count) {
  Menu menu(MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY | MENU_ALWAYS_RUN);
  int first = 0;
  // Counting down leaves the lowest enabled item in first: with only items 3 and 4 enabled it
  // becomes 4, then 3. Disabled items are still added, so each result keeps its position in items.
  for (int i = count - 1; i >= 0; --i) {
    if (items[i].enabled) first = i + 1;
  }
  for (int i = 0; i < count; ++i) {
    menu.AddItem(items[i].column, MESSAGE_ROW, Text(items[i].text), items[i].enabled);
  }
  return menu.Run(first > 0 ? first : 1);
}

int AskFloppyNumber(const char* prompt) {
  ShowMessageLine("%s", prompt);
  uint32_t number = 1;
  if (InputNumber(&number, 1, gs_FloppyCount, 2, INPUT_ESCAPE) == KEY_ESC) return 0;
  return static_cast<int>(number);
}

int AskHardDisk(const char* prompt) {
  ShowMessageLine("%s", prompt);
  return ChooseDisk(0, 0);
}
