// The tools menu's way into the sector editor: the master boot record, or any sector by its
// cylinder, head and sector or its linear number.
#include "bios/keyboard.h"
#include "disk/drives.h"
#include "sector_editor/sector_editor.h"
#include "text/texts.h"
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
  Menu menu(MENU_WRAP | MENU_STAY, 0x4F);
  menu.AddItem(25, 5, Text(SECTOR_MENU_MBR), true);
  menu.AddItem(25, 6, Text(SECTOR_MENU_ANY), true);
  int choice = menu.Run(gs_PhysicalMenu.choice);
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
