#include "bootedit/item_picker.h"

#include "bios/keyboard.h"
#include "ui/menu.h"
#include "ui/panels.h"

namespace {

constexpr int PICK_COLUMN = 10;
constexpr int FIRST_ENTRY_ROW = 6;  // entry n is on row 6 + n

// The menu engine prints item texts as formats; a description is the user's text and is
// printed as typed.
const char* AsMenuText(const char* description) {
  char* slot = gs_Menu.AllocSpace();
  int n = 0;
  for (int i = 0; i < DESCRIPTION_SIZE && description[i] != '\0'; ++i) {
    if (description[i] == '%') slot[n++] = '%';
    slot[n++] = description[i];
  }
  slot[n] = '\0';
  return slot;
}

uint16_t ItemColor(const BootItem& item, int number) {
  const BootMenu& menu = gs_MenuBlock.menu;
  if (!menu.lastIsDefault && number == menu.defaultItem) return 0x1B;
  if (menu.systemPassword.seed != 0 || item.password.seed != 0) return 0x1C;
  return 0x1F;
}

}  // namespace

int PickBootItem(const BootItem* entries, int initial) {
  if (gs_MenuBlock.menu.itemCount == 0) return 0;
  uint16_t flags = gs_Menu.Flags();
  gs_Menu.ClearFlags(MENU_HOT_ACCEPT | MENU_STAY);
  uint16_t color = gs_Menu.SetItemColor(0x1F);
  int chosen;
  for (;;) {
    for (int n = 1; n <= gs_MenuBlock.menu.itemCount; ++n) {
      gs_Menu.SetItemColor(ItemColor(entries[n - 1], n));
      gs_Menu.AddItem(PICK_COLUMN, FIRST_ENTRY_ROW + n, AsMenuText(entries[n - 1].description),
                      true);
    }
    chosen = gs_Menu.Run(initial);
    if (chosen > 0) break;
    if (chosen < 0 && gs_Menu.GetLastKey() == KEY_ESC) {
      chosen = 0;
      break;
    }
  }
  gs_Menu.SetItemColor(color);
  gs_Menu.SetFlags(flags);
  return chosen;
}

int PickChoice(const Choice* choices, int count) {
  ShowMessageLine(nullptr);
  for (int i = 0; i < count; ++i) gs_Menu.AddItem(choices[i].column, 23, choices[i].text, true);
  int chosen = gs_Menu.Run(1);
  return chosen > 0 ? chosen : 0;
}
