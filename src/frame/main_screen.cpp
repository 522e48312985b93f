/*
 * Draws the boot-manager page and runs its main, edit and advanced menus, one pass per call. Each
 * menu builds a table of commands, lets RunCommands show it and read the choice, calls the chosen
 * action and returns the item for the bar. The actions reach the console loop through shared
 * state: SetScreen picks the menu that runs next, gs_RedrawMain asks for the whole page again, and
 * gs_MenuModified records unsaved changes, which are asked about before they are dropped.
 */
#include "frame/main_screen.h"

#include <cstring>

#include "bios/keyboard.h"
#include "bootedit/advanced_settings.h"
#include "bootedit/boot_item_editor.h"
#include "bootedit/install_dialog.h"
#include "bootedit/load_menu_dialog.h"
#include "bootmgr/boot_preview.h"
#include "bootmgr/menu_files.h"
#include "bootmgr/menu_record.h"
#include "disk/drives.h"
#include "frame/program_state.h"
#include "partition/partition_list.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/menu.h"
#include "ui/message_box.h"

namespace {

constexpr int MENU_COLUMN = 54;

int ItemCount() {
  return gs_MenuBlock.menu.itemCount;
}

bool Always() {
  return true;
}
bool HaveHardDisk() {
  return gs_HardDiskCount > 0;
}
bool HaveRoom() {
  return ItemCount() < MAX_BOOT_ITEMS;
}
bool HaveEntry() {
  return ItemCount() >= 1;
}
bool HaveEntryAndRoom() {
  return HaveEntry() && HaveRoom();
}
bool HaveTwoEntries() {
  return ItemCount() >= 2;
}

// One command of a menu. A command whose action is not part of the console yet is shown but
// cannot be chosen.
using Action = void (*)();
// A command's number is its place in the table, counted from 1, and not its screen row. The
// allowed test is called each time the menu is built, so it follows the current number of entries
// and disks.
struct Command {
  int row;
  uint8_t color;
  TextId text;
  bool (*allowed)();
  Action action;
};

// Runs the commands from cursor: the chosen one (1-based), or below 1 with *escape telling
// whether Escape left the menu.
template <int N>
int RunCommands(const Command (&commands)[N], int cursor, bool* escape) {
  Menu menu(MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY);
  for (const Command& c : commands) {
    menu.SetItemColor(c.color);
    // A command that is not allowed is still added, disabled, so that the menu's item numbers keep
    // matching the table's indexes.
    menu.AddItem(MENU_COLUMN, c.row, Text(c.text), c.allowed() && c.action != nullptr);
  }
  int r = menu.Run(cursor);
  *escape = menu.GetLastKey() == KEY_ESC;
  return r;
}

void BackToMain();

// The edit and advanced menus: the chosen command, or back to the main menu on Escape; the
// item chosen is where the bar stands next time.
template <int N>
int RunSubMenu(const Command (&commands)[N], int cursor) {
  bool escape;
  int r = RunCommands(commands, cursor, &escape);
  if (r < 1) {
    // The console loop sees the changed screen and replaces the cursor returned here with 3 or 4,
    // the main menu's item for the submenu just left.
    if (escape) BackToMain();
    return cursor;
  }
  commands[r - 1].action();
  return r;
}

void ToggleExpert() {
  gs_ExpertMode = !gs_ExpertMode;
  DrawExpertMark();
}

void ClearMenu() {
  if (AskYesNo(BOX_DIALOGUE, Text(FRAME_DISCARD_QUESTION))) {
    // The question has been answered, so the emptied menu counts as having no unsaved changes.
    gs_MenuModified = 0;
    ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
    gs_RedrawMain = 1;
  }
}

BootItem* Entries() {
  return gs_MenuBlock.items;
}

// The entry commands: a change carried out leaves the menu modified.
void MarkDone(int result) {
  // Any other result leaves the flag as it was, so an earlier unsaved change stays marked.
  if (result == 0) gs_MenuModified = 1;
}
void AddEntry() {
  MarkDone(AddBootItem(Entries(), &gs_PartList));
}
void ModifyEntry() {
  MarkDone(ModifyBootItem(Entries(), &gs_PartList));
}
void DeleteEntry() {
  // An empty menu has nothing left to save.
  if (DeleteBootItem(Entries()) == 0) gs_MenuModified = ItemCount() > 0 ? 1 : 0;
}
void InsertEntry() {
  MarkDone(InsertBootItem(Entries(), &gs_PartList));
}
void MoveEntry() {
  MarkDone(MoveBootItem(Entries()));
}

// The advanced settings; those that change what must be saved mark the menu themselves.
void SetTimer() {
  SetDefaultAndTimer(Entries());
}
void SetKeys() {
  RecordVirtualKeys(Entries());
}
void SetPassword() {
  // SetPasswords reports a change with a nonzero result, the reverse of the entry commands, so
  // MarkDone does not fit here.
  if (SetPasswords(Entries())) gs_MenuModified = 1;
}
void SetSwap() {
  SetDiskSwap(Entries());
}
void SetHidden() {
  EditHiddenPartitions(Entries(), &gs_PartList);
}
void SetSameClass() {
  SetHideSameClass(Entries());
}
void SetActiveKept() {
  SetKeepActive(Entries());
}

void EnterEditMenu() {
  SetScreen(SCREEN_EDIT);
  ClearMenuArea();
}

void EnterAdvancedMenu() {
  SetScreen(SCREEN_ADVANCED);
  ClearMenuArea();
}

void BackToMain() {
  SetScreen(SCREEN_MAIN);
  ClearMenuArea();
}

// Only switches the screen. The console loop then runs the tool, goes back to gs_PrevScreen, which
// is the menu it was called from, and redraws the page, so nothing is cleared here.
void EnterPartitionTool() {
  SetScreen(SCREEN_PARTITIONS);
}

// Gives the quit command a non-null action, without which RunCommands would disable it. MainMenu
// handles that item before any action is called.
void Nothing() {}

void Preview() {
  PreviewBootMenu();
  gs_RedrawMain = 1;
}

void Install() {
  InstallBootManager(&gs_PartList);
  gs_RedrawMain = 1;
}

void SaveFile() {
  int r = SaveMenuFile();
  // Only -1 brings up the error box. Any nonzero result keeps the menu marked as modified.
  if (r == -1) ShowError(ERR_FILE_OPEN);
  if (r == 0) gs_MenuModified = 0;
}

void LoadMenu() {
  if (gs_MenuModified && !AskYesNo(BOX_DIALOGUE, Text(FRAME_DISCARD_QUESTION))) return;
  // F5 opens the DOS shell, so it is held off until the load has ended, whether or not that
  // succeeded.
  EnableHotKey(KEY_F5, false);
  if (LoadMenuFrom(&gs_PartList) == 0) gs_MenuModified = 0;
  EnableHotKey(KEY_F5, true);
  gs_RedrawMain = 1;
}

// Places in MainMenu's table, counted from 1: quit is the eleventh command and saving to a file
// the seventh. They must change with the table.
enum MainItem { MAIN_Q = 11, MAIN_S = 7 };

}  // namespace

void ClearMenuArea() {
  ClearArea(52, 8, 77, 20);
}

void DrawExpertMark() {
  if (gs_ExpertMode) {
    SetColor(0xCF);
    c_printf_at(3, 4, Text(FRAME_EXPERT_MARK));
  } else {
    SetColor(0x1F);
    // An empty string padded to the mark's length prints just enough blanks to wipe it out.
    c_printf_at(3, 4, "%*s", static_cast<int>(std::strlen(Text(FRAME_EXPERT_MARK))), "");
  }
  SetColor(0x1F);
}

void DrawTitleLine() {
  SetColor(0x4F);
  c_printf_at(1, 25, Text(FRAME_TITLE_LINE));
  ClearToEol();
  SetColor(0x1F);
}

void DrawMainScreen(bool clear) {
  static const int DIVIDERS[] = {3, 22, 0};
  SetColor(0x1F);
  if (clear) ClearScreen();
  DrawTitleLine();
  DrawFrame(1, 1, 80, 24, DIVIDERS);
  // Rows 4 to 21 lie between the dividers at rows 3 and 22; the junctions at those two rows are
  // put in further down.
  for (int row = 4; row <= 21; ++row) {
    MoveTo(51, row);
    PutChar(0xBA);
  }
  // Entry n stands on row n + 6. Numbers from 10 start one column earlier so that the dots line
  // up: "9." is at column 5 of row 15, "10." at column 4 of row 16.
  for (int n = 1; n <= MAX_BOOT_ITEMS; ++n) c_printf_at(n < 10 ? 5 : 4, n + 6, "%d.", n);
  MoveTo(51, 3);
  PutChar(0xCB);
  MoveTo(51, 22);
  PutChar(0xCA);
  // Comes after the vertical bar because its left junction replaces the bar's character on row 8.
  // From column 51, 30 characters reach column 80, the right edge of the frame.
  DrawHLine(51, 8, 30, 0xCC, 0xCD, 0xB9);
  c_printf_at(22, 2, "Korvana = Boot Manager + FDisk");
  c_printf_at(10, 4, Text(FRAME_LIST_HEADING));
  MoveTo(3, 5);
  PutStringTimes("--", 24);
  c_printf_at(4, 23, Text(FRAME_MESSAGE_LABEL));
  DrawExpertMark();
}

int MainMenu(int cursor) {
  // Built anew on each call, since the second command is worded differently while the menu has no
  // entries.
  const Command commands[] = {
      {9, 0x1E, FRAME_PARTITION_TOOL, HaveHardDisk, EnterPartitionTool},
      {11, 0x1B, ItemCount() > 0 ? FRAME_ADD_ENTRY : FRAME_CREATE_MENU, HaveRoom, AddEntry},
      {12, 0x1F, FRAME_EDIT_MENU, HaveEntry, EnterEditMenu},
      {13, 0x1F, FRAME_ADVANCED, HaveEntry, EnterAdvancedMenu},
      {14, 0x1F, FRAME_PREVIEW, HaveEntry, Preview},
      {15, 0x1F, FRAME_INSTALL, HaveEntry, Install},
      {16, 0x1F, FRAME_SAVE_FILE, HaveEntry, SaveFile},
      {17, 0x1F, FRAME_LOAD_MENU, Always, LoadMenu},
      {18, 0x1F, FRAME_EXPERT_SWITCH, Always, ToggleExpert},
      {20, 0x1F, FRAME_CLEAR_MENU, HaveEntry, ClearMenu},
      {21, 0x1F, FRAME_QUIT, Always, Nothing},
  };
  bool escape;
  int r = RunCommands(commands, cursor, &escape);
  // Escape does not leave the program; it only moves the bar to the quit command.
  if (r < 1) return escape ? MAIN_Q : cursor;
  if (r == MAIN_Q) {
    // When the user declines to discard the changes, the bar goes to the save command.
    if (gs_MenuModified && !AskYesNo(BOX_DIALOGUE, Text(FRAME_DISCARD_QUESTION))) return MAIN_S;
    return -1;
  }
  commands[r - 1].action();
  // If the action changed the screen, the console loop puts the bar on item 2 instead.
  return r;
}

int EditMenu(int cursor) {
  const Command commands[] = {
      {10, 0x1E, FRAME_PARTITION_TOOL, HaveHardDisk, EnterPartitionTool},
      {12, 0x1B, FRAME_ADD_ENTRY, HaveRoom, AddEntry},
      {13, 0x1F, FRAME_MODIFY_ENTRY, HaveEntry, ModifyEntry},
      {14, 0x1F, FRAME_DELETE_ENTRY, HaveEntry, DeleteEntry},
      {15, 0x1F, FRAME_INSERT_ENTRY, HaveEntryAndRoom, InsertEntry},
      {16, 0x1F, FRAME_MOVE_ENTRY, HaveTwoEntries, MoveEntry},
      {17, 0x1F, FRAME_PREVIEW, HaveTwoEntries, Preview},
      {19, 0x1F, FRAME_CLEAR_MENU, HaveEntry, ClearMenu},
      {20, 0x1F, FRAME_EXPERT_SWITCH, Always, ToggleExpert},
      {21, 0x1F, FRAME_BACK_TO_MAIN, Always, BackToMain},
  };
  // The cursor counts places in this table, so 4 is the delete command here but the advanced menu
  // in MainMenu.
  return RunSubMenu(commands, cursor);
}

int AdvancedMenu(int cursor) {
  const Command commands[] = {
      {10, 0x1E, FRAME_PARTITION_TOOL, HaveHardDisk, EnterPartitionTool},
      {12, 0x1F, FRAME_SET_TIMER, Always, SetTimer},
      {13, 0x1F, FRAME_SET_KEYS, Always, SetKeys},
      {14, 0x1F, FRAME_SET_PASSWORD, Always, SetPassword},
      {16, 0x1F, FRAME_SET_SWAP, Always, SetSwap},
      {17, 0x1F, FRAME_SET_HIDDEN, HaveHardDisk, SetHidden},
      {18, 0x1F, FRAME_SET_SAME_CLASS, Always, SetSameClass},
      {20, 0x1F, FRAME_SET_KEEP_ACTIVE, Always, SetActiveKept},
      {21, 0x1F, FRAME_BACK_TO_MAIN, Always, BackToMain},
  };
  return RunSubMenu(commands, cursor);
}
