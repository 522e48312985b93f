/*
 * Turns the entry array and rows of choices into menus and hands back 1-based numbers, with 0 for
 * no choice. The entry picker takes the count and the default from the menu in memory but the
 * descriptions from the caller's array, so the two must belong together. Its rows are built again
 * before each run.
 */
#include "bootedit/item_picker.h"

#include "bios/keyboard.h"
#include "ui/menu.h"
#include "ui/panels.h"

namespace {

constexpr int PICK_COLUMN = 10;
constexpr int FIRST_ENTRY_ROW = 6;  // entry n is on row 6 + n

// The menu engine prints item texts as formats; a description is the user's text and is
// printed as typed.
const char* AsMenuText(Menu& menu, const char* description) {
  char* slot = menu.AllocSpace();
  int n = 0;
  // A description may fill its 16 bytes without a zero, hence the bound. Doubling turns "50%" into
  // "50%%" and can need 32 characters plus the zero.
  for (int i = 0; i < DESCRIPTION_SIZE && description[i] != '\0'; ++i) {
    if (description[i] == '%') slot[n++] = '%';
    slot[n++] = description[i];
  }
  slot[n] = '\0';
  return slot;
}

uint16_t ItemColor(const BootItem& item, int number) {
  const BootMenu& menu = gs_MenuBlock.menu;
  // A fixed default keeps its color even when it has a password; a system password colors the
  // other entries alike.
  if (!menu.lastIsDefault && number == menu.defaultItem) return 0x1B;
  if (menu.systemPassword.seed != 0 || item.password.seed != 0) return 0x1C;
  return 0x1F;
}

}  // namespace

int PickBootItem(const BootItem* entries, int initial) {
  if (gs_MenuBlock.menu.itemCount == 0) return 0;
  Menu menu(MENU_WRAP | MENU_ANY_CASE);
  for (;;) {
    for (int n = 1; n <= gs_MenuBlock.menu.itemCount; ++n) {
      menu.SetItemColor(ItemColor(entries[n - 1], n));
      menu.AddItem(PICK_COLUMN, FIRST_ENTRY_ROW + n, AsMenuText(menu, entries[n - 1].description),
                   true);
    }
    int chosen = menu.Run(initial);
    if (chosen > 0) return chosen;
    if (chosen < 0 && menu.GetLastKey() == KEY_ESC) return 0;
  }
}

int PickChoice(const Choice* choices, int count) {
  ShowMessageLine(nullptr);
  Menu menu(MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY);
  for (int i = 0; i < count; ++i) menu.AddItem(choices[i].column, 23, Text(choices[i].text), true);
  int chosen = menu.Run(1);
  return chosen > 0 ? chosen : 0;
}
