/*
 * Offers the FAT tools in a menu and runs the chosen one on a single partition entry. DOS_TOOLS
 * ties each menu text and row to a small adapter that calls the tool, reports its result where the
 * tool does not, and says whether the menu must close. DosToolsMenu loops over drawing, choosing
 * and running, with the screen saved before each drawing and restored after each choice.
 */
#include "fat/dos_tools_menu.h"

#include "fat/boot_tools.h"
#include "fat/fat_format.h"
#include "fat/fat_views.h"
#include "fat/sector_search.h"
#include "text/texts.h"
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
  TextId text;
  int row;
  bool (*action)(PartList* list, int index);
};

// A changed entry sets the layout state over whatever state the list had, and is the one case in
// which a tool closes the menu.
bool RecoverSize(PartList* list, int index) {
  if (RecoverPartitionSize(list, index) == 0) return false;
  list->modified = MODIFIED_LAYOUT;
  return true;
}

bool Format(PartList* list, int index) {
  int result = QuickFormat(list, index);
  if (result == FORMAT_DONE) InfoBox(Text(FAT_FORMAT_DONE));
  if (result == FORMAT_CANCELLED) NotifyCancelled();
  if (result == FORMAT_WRITE_FAILED) ShowError(ERR_SYSTEM_AREA_BAD);
  return false;
}

// The table holds plain function pointers, which carry no extra data, so the area is a template
// argument and each area gets its own function.
template <int AREA>
bool ShowArea(PartList* list, int index) {
  ShowFatArea(AREA, &list->entries[index]);
  return false;
}

bool ShowChain(PartList* list, int index) {
  int result = ShowClusterChain(&list->entries[index]);
  if (result == FAT_READ_FAILED) ShowError(ERR_DRIVE_IO);
  // The read failure is excluded here so that one result cannot bring up two error boxes.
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

// The position gives the item number, so Rescue, the ninth entry, is choice 9. Inserting a tool
// renumbers those behind it; rows 6 and 13 stay empty as gaps between the groups.
const DosTool DOS_TOOLS[] = {
    {FAT_MENU_RECOVER_SIZE, 4, RecoverSize},      {FAT_MENU_QUICK_FORMAT, 5, Format},
    {FAT_MENU_SHOW_BOOT, 7, ShowArea<AREA_BOOT>}, {FAT_MENU_SHOW_FAT1, 8, ShowArea<AREA_FAT1>},
    {FAT_MENU_SHOW_FAT2, 9, ShowArea<AREA_FAT2>}, {FAT_MENU_SHOW_ROOT, 10, ShowArea<AREA_ROOT>},
    {FAT_MENU_SHOW_CLUSTERS, 11, ShowChain},      {FAT_MENU_SAVE_CHAIN, 12, SaveChain},
    {FAT_MENU_RESCUE_BOOT, 14, Rescue},           {FAT_MENU_VERIFY_BOOT, 15, Verify},
    {FAT_MENU_SEARCH_BOOT, 16, SearchBoot},       {FAT_MENU_SEARCH_NAME, 17, SearchName},
    {FAT_MENU_SEARCH_FAT, 18, SearchFat},         {FAT_MENU_COPY_FAT1, 19, CopyOneFat<1, 2>},
    {FAT_MENU_COPY_FAT2, 20, CopyOneFat<2, 1>},
};

}  // namespace

void DosToolsMenu(PartList* list, int row) {
  int index = row - 1;
  // A row outside the list, or any row of an empty list, returns before the screen is touched.
  if (index < 0 || index >= list->count) return;
  for (;;) {
    // Each pass saves once and restores once, on Esc as well as after a tool; a new way out of the
    // loop must keep that pairing.
    SaveScreen();
    DrawPanel(35, 3, 62, 21, nullptr);
    Menu menu(MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY, 0x4F);
    for (const DosTool& tool : DOS_TOOLS) menu.AddItem(37, tool.row, Text(tool.text), true);
    int choice = menu.Run(gs_DosToolsItem);
    ShowMessageLine(nullptr);
    if (choice < 1) {
      RestoreScreen();
      return;
    }
    // Stored before the tool runs, so the next pass or the next opening starts on this item.
    gs_DosToolsItem = choice;
    bool close = DOS_TOOLS[choice - 1].action(list, index);
    RestoreScreen();
    if (close) return;
  }
}
