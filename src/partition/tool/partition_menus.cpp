// The tool's two menus as command tables: the partition menu for the chosen row and the tools
// menu for the whole disk. A command whose action is not part of the tool yet is shown but
// cannot be chosen.
#include "bios/keyboard.h"
#include "disk/drives.h"
#include "fat/dos_tools_menu.h"
#include "partition/mbr_code.h"
#include "partition/partition_edit.h"
#include "partition/screen/gpt_view.h"
#include "partition/screen/partition_notices.h"
#include "partition/screen/tool_screen.h"
#include "partition/screen/tool_state.h"
#include "partition/tool/tool_dialogs.h"
#include "screen/text_screen.h"
#include "sector_editor/sector_editor.h"
#include "surface/surface_test.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/expert_mode.h"
#include "ui/input_dialogs.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "undo/undo_menu.h"

namespace {

// ---- The partition menu: one record of the list.

struct RowCommand {
  TextId text;
  TextId otherText;  // shown instead when the record's state says so (see Other)
  // Asked for each item every time PartitionMenu builds the menu, so the answer follows the
  // record's present state.
  bool (*allowed)(const PartList* list, const PartInfo& r);
  // Called with the entry's index from 0, once the item has been chosen and RefuseGptEdit has not
  // stopped it.
  void (*action)(PartList* list, int index);
};

bool IsPrimary(const PartInfo& r) {
  return IsUsed(&r) && r.number >= 1 && r.number <= 4;
}

// A free block marked FREE_LOGICAL can be filled even when four primaries exist, as a logical
// partition takes no primary slot. Any other free block needs primaryCount below 4.
bool CanCreate(const PartList* list, const PartInfo& r) {
  if (IsUsed(&r)) return false;
  return r.number == FREE_LOGICAL || list->primaryCount < 4;
}
// Logical partitions, numbered from 5, fail through IsPrimary. An extended one passes only in
// expert mode.
bool CanActivate(const PartList*, const PartInfo& r) {
  return IsPrimary(r) && (gs_ExpertMode || !IsExtendedType(r.realSystemId));
}
bool Used(const PartList*, const PartInfo& r) {
  return IsUsed(&r);
}
// A swap needs a partner on the same level: a second primary, or a logical partition besides
// number 5. With lastNumber 5 the only logical one is refused, with 6 both are allowed.
bool CanSwap(const PartList* list, const PartInfo& r) {
  if (!IsUsed(&r)) return false;
  return IsPrimary(r) ? list->primaryCount >= 2 : r.number >= 5 && list->lastNumber >= 6;
}
// Holds for free blocks too: Verify and Dump need only the record's place on the disk, not a
// partition in it.
bool Anything(const PartList*, const PartInfo&) {
  return true;
}
// Unlike CanActivate this lets logical partitions through, since no range of numbers is tested.
bool CanHide(const PartList*, const PartInfo& r) {
  return IsUsed(&r) && (gs_ExpertMode || !IsExtendedType(r.realSystemId));
}
bool IsFat(const PartList*, const PartInfo& r) {
  return IsUsed(&r) && (IsFat16Type(r.realSystemId) || IsFat32Type(r.realSystemId));
}

void Create(PartList* list, int index) {
  CreateDialog(list, index);
}
// One action serves both labels of the item. Other picks the label from the record's boot field.
void Activate(PartList* list, int index) {
  SetActive(list, &list->entries[index], 1);
}
void Retype(PartList* list, int index) {
  SystemIdDialog(list, index);
}
void Delete(PartList* list, int index) {
  if (AskYesNo(BOX_DIALOGUE, Text(PART_ASK_DELETE))) DeletePartition(list, index);
}
void Swap(PartList* list, int index) {
  SwapDialog(list, index);
}
// The range goes over twice, as cylinders and as absolute sectors, both taken from the same
// record.
void Verify(PartList* list, int index) {
  const PartInfo& r = list->entries[index];
  SurfaceTestSectors(r.startCylinder, r.endCylinder, PartStartLba(&r, list->drive),
                     PartEndLba(&r, list->drive));
}
void Hide(PartList* list, int index) {
  ToggleHidden(list, &list->entries[index]);
}
void Dump(PartList* list, int index) {
  const PartInfo& r = list->entries[index];
  SectorEditor(r.startCylinder, r.startHead, r.startSector, DISPLAY_HEX);
}

// The DOS shell would run in the middle of the FAT tools' disk work: its hot key waits.
void DosTools(PartList* list, int index) {
  EnableHotKey(KEY_F5, false);
  // The callee gets the row counted from 1, so entry 0 is passed as 1. The hot key is enabled
  // again only after this call, so a return added in between would leave it dead.
  DosToolsMenu(list, index + 1);
  EnableHotKey(KEY_F5, true);
}

// The order is fixed in three places: PartitionMenu runs entry choice - 1, gs_Tool remembers the
// position, and Other names items 1 and 8 by index. TEXT_COUNT fills otherText where Other returns
// false, so it never reaches Text.
const RowCommand ROW_COMMANDS[] = {
    {PART_MENU_CREATE, TEXT_COUNT, CanCreate, Create},
    {PART_MENU_ACTIVATE, PART_MENU_DEACTIVATE, CanActivate, Activate},
    {PART_MENU_SYSTEM_ID, TEXT_COUNT, Used, Retype},
    {PART_MENU_DELETE, TEXT_COUNT, Used, Delete},
    {PART_MENU_ADJUST, TEXT_COUNT, Used, AdjustMenu},
    {PART_MENU_SWAP, TEXT_COUNT, CanSwap, Swap},
    {PART_MENU_VERIFY, TEXT_COUNT, Anything, Verify},
    {PART_MENU_DUMP, TEXT_COUNT, Anything, Dump},
    {PART_MENU_HIDE, PART_MENU_UNHIDE, CanHide, Hide},
    {PART_MENU_DOS_TOOLS, TEXT_COUNT, IsFat, DosTools},
};

// Whether item i shows its other text for the record.
bool Other(int i, const PartInfo& r) {
  // Item 1 is the activate row and item 8 the hide row, counted from 0 in ROW_COMMANDS. Inserting
  // a row before either means changing these numbers too.
  if (i == 1) return r.boot == ACTIVE;
  if (i == 8) return IsHiddenType(r.systemId);
  return false;
}

// ---- The tools menu: the whole disk.

struct DiskCommand {
  TextId text;
  bool (*allowed)(const PartList* list);
  void (*action)(PartList* list);
};

bool Always(const PartList*) {
  return true;
}
bool Savable(const PartList* list) {
  return list->savable != 0;
}
bool SeveralDisks(const PartList*) {
  return gs_HardDiskCount > 1;
}

// Changes the list in memory and marks it as modified; nothing is written until a save.
void ResetTable(PartList* list) {
  if (!AskYesNo(BOX_DIALOGUE, Text(PART_ASK_RESET))) return;
  // The disk keeps its GPT until the save has been told about it; the GPT read stays, given up
  // for the table that the user makes now.
  uint16_t gpt = list->protectiveGpt;
  // Both GPT values are taken out before ResetListState and put back after it, so the order of
  // these lines matters.
  uint16_t gptFound = list->gpt.found;
  ResetListState(list);
  list->protectiveGpt = gpt;
  // replace becomes nonzero only if a GPT had been found; without one both fields stay 0.
  list->gpt.found = list->gpt.replace = gptFound;
  // Goes over the whole array, not just the first count entries, so that no old record is left
  // when the free blocks are worked out.
  for (PartInfo& r : list->entries) InitPartInfo(&r);
  InsertFreeBlocks(list);
  // Any value but MODIFIED_NONE makes PartitionTool offer a save before it ends.
  list->modified = MODIFIED_RESET;
}

// Takes effect at the next opening of the partition menu, where CanActivate and CanHide read the
// flag again.
void ToggleExpert(PartList*) {
  gs_ExpertMode = !gs_ExpertMode;
}

// Replaces the 1 that PartitionTool sets at its start.
void Fat32(PartList* list) {
  list->fat32Enabled = static_cast<uint16_t>(AskFat32());
}

// Acts on the working drive at once, apart from the list: list->modified is not touched here, so
// pending edits still wait for their own save.
void Rebuild(PartList*) {
  if (!AskYesNo(BOX_ATTENTION, Text(PART_ASK_REBUILD_MBR))) {
    NotifyCancelled();
    return;
  }
  if (RebuildMbr(gs_WorkDrive) == 0) {
    InfoBox(Text(PART_MBR_REBUILT));
  } else {
    ReportTableWriteFailure();
  }
}

void Surface(PartList*) {
  SurfaceTestMenu(gs_SafeAreaTable);
}

void Undo(PartList* list) {
  UndoMenu(list);
}

// Only 0 clears the modified mark and only a negative result is reported here. After a positive
// one the mark stays, so leaving the tool offers the save again.
void Save(PartList* list) {
  int result = SavePartitionTables(list);
  if (result == 0) list->modified = MODIFIED_NONE;
  if (result < 0) ReportTableWriteFailure();
}

void Switch(PartList* list) {
  SwitchWorkDisk(list);
}

void SectorDump(PartList*) {
  PhysicalSectorMenu();
}

void BootObjects(PartList* list) {
  BootObjectsMenu(list);
}

// Items count along each line and then down: dump is 1, reset 2, surface 3. ToolsMenu and the
// remembered toolsMenuItem depend on this order.
const DiskCommand DISK_COMMANDS[] = {
    {PART_TOOLS_DUMP, Always, SectorDump},     {PART_TOOLS_RESET, Always, ResetTable},
    {PART_TOOLS_SURFACE, Always, Surface},     {PART_TOOLS_BOOT_OBJECTS, Always, BootObjects},
    {PART_TOOLS_EXPERT, Always, ToggleExpert}, {PART_TOOLS_FAT32, Always, Fat32},
    {PART_TOOLS_REBUILD_MBR, Always, Rebuild}, {PART_TOOLS_UNDO, Always, Undo},
    {PART_TOOLS_SAVE, Savable, Save},          {PART_TOOLS_SWITCH, SeveralDisks, Switch},
};

constexpr uint16_t PANEL_MENU_FLAGS = MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY;

}  // namespace

// Rows count from 1 and entries from 0, so row 1 is entries[0]. A row outside the list returns
// before anything is drawn.
void PartitionMenu(PartList* list, int row) {
  int index = row - 1;
  if (index < 0 || index >= list->count) return;
  const PartInfo& r = list->entries[index];
  DrawPanel(63, 2, 78, 22, nullptr);
  Menu menu(PANEL_MENU_FLAGS, 0x4F);
  int i = 0;
  for (const RowCommand& c : ROW_COMMANDS) {
    // Items stand on every second line: the first on 3, the tenth on 3 + 2 * 9 = 21, just inside
    // the panel that ends at 22. An eleventh would fall outside.
    menu.AddItem(65, 3 + 2 * i, Text(Other(i, r) ? c.otherText : c.text),
                 c.action != nullptr && c.allowed(list, r));
    ++i;
  }
  int choice = menu.Run(gs_Tool.partitionMenuItem);
  if (choice < 1) return;
  // Stored before the GPT check, so the bar returns to this item even when the command is refused.
  gs_Tool.partitionMenuItem = choice;
  const RowCommand& command = ROW_COMMANDS[choice - 1];
  // On a GPT disk only the test and the dump, which do not touch the table, are carried out.
  if (command.action != Verify && command.action != Dump && RefuseGptEdit(list)) return;
  command.action(list, index);
}

void ToolsMenu(PartList* list) {
  DrawPanel(3, 2, 22, 22, nullptr);
  Menu menu(PANEL_MENU_FLAGS, 0x4F);
  int i = 0;
  for (const DiskCommand& c : DISK_COMMANDS) {
    // The same spacing as in PartitionMenu, and again ten items fill the panel.
    menu.AddItem(5, 3 + 2 * i, Text(c.text), c.action != nullptr && c.allowed(list));
    ++i;
  }
  int choice = menu.Run(gs_Tool.toolsMenuItem);
  // Without a choice the remembered item stays as it was.
  if (choice < 1) return;
  gs_Tool.toolsMenuItem = choice;
  DISK_COMMANDS[choice - 1].action(list);
}

int AskFat32() {
  ClearWorkArea();
  PrintCentered(11, Text(PART_FAT32_RULE));
  PrintCentered(14, Text(PART_FAT32_CAVEAT));
  int yes = AskYesNoOnLine(Text(PART_ASK_FAT32));
  ShowMessageLine(nullptr);
  return yes;
}
