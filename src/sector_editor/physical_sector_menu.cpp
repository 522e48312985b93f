// The tools menu's way into the sector editor: the master boot record, or any sector by its
// cylinder, head and sector or its linear number.
#include "bios/keyboard.h"
#include "disk/drives.h"
#include "sector_editor/sector_editor.h"
#include "ui/input_dialogs.h"
#include "ui/menu.h"
#include "ui/panels.h"

namespace {

struct PhysicalMenuState {
  int choice = 1;
  uint32_t cylinder = 0, head = 0, sector = 1, linear = 0;
};

PhysicalMenuState gs_PhysicalMenu;

}  // namespace

void ResetPhysicalSectorMenu() {
  gs_PhysicalMenu = PhysicalMenuState{};
}

void PhysicalSectorMenu() {
  DrawPanel(23, 4, 47, 7, nullptr);
  gs_Menu.ClearFlags(0xFFFF);
  gs_Menu.SetFlags(MENU_WRAP | MENU_STAY);
  gs_Menu.SetColors(0x4F, 0x2E);
  gs_Menu.SetItemColor(0x4F);
  gs_Menu.AddItem(25, 5, "1.  顯 示 主 分 區 表", true);
  gs_Menu.AddItem(25, 6, "2.  顯 示 實 體 扇 區", true);
  int choice = gs_Menu.Run(gs_PhysicalMenu.choice);
  gs_Menu.SetColors(MENU_NORMAL_COLOR, MENU_BAR_COLOR);
  if (choice < 1) return;
  gs_PhysicalMenu.choice = choice;
  if (choice == 1) {
    SectorEditor(0, 0, 1, DISPLAY_HEX);
    return;
  }
  PhysicalMenuState& p = gs_PhysicalMenu;
  do {
    if (InputCHS(&p.cylinder, &p.head, &p.sector, &p.linear) == KEY_ESC) return;
  } while (!(p.linear < gs_WorkDrive->totalSectors));
  SectorEditor(p.cylinder, p.head, p.sector, DISPLAY_HEX);
}
