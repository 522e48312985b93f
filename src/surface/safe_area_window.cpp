// The surface test menu and the window that shows the safe-area table.
#include "screen/text_screen.h"
#include "surface/surface_test.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

int gs_SurfaceMenuItem = 1;  // the menu's bar, for the whole run

}  // namespace

void SurfaceTestMenu(SafeArea* table) {
  DrawPanel(23, 7, 54, 10, nullptr);
  Menu menu(MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY, 0x4F);
  menu.AddItem(25, 8, Text(SURFACE_MENU_TEST_ALL), true);
  menu.AddItem(25, 9, Text(SURFACE_MENU_SAFE_AREAS), table[0].cylinders != 0);
  int choice = menu.Run(gs_SurfaceMenuItem);
  if (choice < 1) return;
  gs_SurfaceMenuItem = choice;
  if (choice == 1) {
    int cursor = IsCursorOn();
    SetCursor(0);
    SurfaceTest(0, gs_WorkDrive->lastCylinder, table);
    SetCursor(cursor);
  } else {
    ShowSafeAreaTable(table);
  }
}

void ShowSafeAreaTable(const SafeArea* table) {
  int count = SafeAreaCount(table);
  if (count == 0) {
    InfoBox(Text(SURFACE_TEST_FIRST));
    return;
  }
  DrawPanel(20, 5, 61, 18, nullptr);
  SetColor(0x4F);
  c_printf_at(22, 6, "%-4s%8s%8s%17s", Text(SURFACE_AREA_NUMBER), Text(SURFACE_AREA_START),
              Text(SURFACE_AREA_END), Text(SURFACE_AREA_SIZE));
  MoveTo(22, 7);
  PutStringTimes("-", 38);
  char rows[SAFE_AREA_COUNT][SAFE_AREA_ROW_SIZE];
  for (int i = 0; i < count; ++i) FormatSafeArea(rows[i], i + 1, table[i], gs_WorkDrive);
  // A menu of one row would end at once: the window runs until the user leaves it with Esc.
  Menu menu(MENU_STAY | MENU_ALWAYS_RUN, 0x4F);
  int item = 1;
  do {
    for (int i = 0; i < count; ++i) menu.AddItem(22, 8 + i, rows[i], true);
    int choice = menu.Run(item);
    if (choice > 0) item = choice;
  } while (menu.GetLastKey() != KEY_ESC);
}
