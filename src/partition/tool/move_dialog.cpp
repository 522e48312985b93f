// Moving a partition into the free block before or after it: only its entry, or its data as
// well, in which case the sectors are copied at once and the tables written right after.
#include <cstdio>

#include "bios/keyboard.h"
#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "disk/sector_tools.h"
#include "disk/write_hold.h"
#include "fat/dos_tools_menu.h"
#include "partition/partition_resize.h"
#include "partition/partition_save.h"
#include "partition/screen/partition_notices.h"
#include "partition/screen/tool_screen.h"
#include "partition/tool/tool_dialogs.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "undo/undo_menu.h"

namespace {

// 0 when cancelled.
int AskDirection(const PartList* list, int index) {
  bool previous = CanMove(list, index, MOVE_TO_PREVIOUS);
  DrawPanel(7, 14, 38, 17, nullptr);
  Menu menu(MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY, 0x4F);
  menu.AddItem(9, 15, Text(PART_MOVE_TO_PREVIOUS), previous);
  menu.AddItem(9, 16, Text(PART_MOVE_TO_NEXT), CanMove(list, index, MOVE_TO_NEXT));
  int choice = menu.Run(previous ? 1 : 2);
  return choice == 1 ? MOVE_TO_PREVIOUS : choice == 2 ? MOVE_TO_NEXT : 0;
}

// The whole move on the disk, as one operation: also the one the UNDO file records first.
struct DataMove {
  PartList* list;
  int16_t number;  // of the moved partition
  PartInfo old;    // its record before the move
  uint32_t failedChunks;
  bool flushFailed;
};

int RunDataMove(void* argument) {
  // The copy, its sync and the tables as one: a copy onto its own source leaves the data whole
  // only once the tables point at the new place, so a signal waits until then.
  DriveWriteHold hold;
  DataMove* m = static_cast<DataMove*>(argument);
  m->failedChunks = MovePartitionData(m->old, m->list, FindByNumber(m->list, m->number) - 1);
  // The moved data are durable before the tables point at them.
  m->flushFailed = FlushDrive(gs_WorkDrive) != 0;
  return WriteTables(m->list, 0, 1);
}

// The sectors the move copies: the old record's, cut to the new place.
uint32_t CopiedSectors(const PartInfo& old, const PartInfo& p) {
  uint64_t from = PartSectors(&old, gs_WorkDrive);
  uint64_t to = PartSectors(&p, gs_WorkDrive);
  uint64_t sectors = from < to ? from : to;
  return static_cast<uint32_t>(sectors);
}

// Whether the new place overlaps the old one: the copy then writes over sectors it has yet to
// read, and nothing but an UNDO file holds the data while it runs.
bool CopiesOntoItself(const PartInfo& old, const PartInfo& p) {
  uint32_t source = PartStartLba(&old, gs_WorkDrive);
  uint32_t target = PartStartLba(&p, gs_WorkDrive);
  uint32_t distance = source < target ? target - source : source - target;
  return distance != 0 && distance < CopiedSectors(old, p);
}

// Asked when the user declined the UNDO file of a move onto its own place: Enter (or Y) makes one
// after all, N goes on without.
bool OfferUndoAgain() {
  for (;;) {
    int key = WarningBox(Text(PART_MOVE_RISK), Text(PART_MOVE_ASK_UNDO));
    if (key == KEY_ENTER || key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

void ReportCopyFailure(const DataMove& m) {
  if (m.failedChunks == 0) {
    ShowError(ERR_DRIVE_IO);
    return;
  }
  char text[96];
  std::snprintf(text, sizeof text, Text(PART_MOVE_FAILED_BLOCKS), ERROR_MESSAGES[ERR_DRIVE_IO],
                static_cast<unsigned long>(m.failedChunks));
  ErrorBox(text);
}

void MoveWithData(PartList* list, int index, const PartList& before, const PartInfo& old) {
  if (!CheckTableSavable()) {
    // The data have not moved: the list must not point anywhere else.
    *list = before;
    return;
  }
  DataMove m = {list, list->entries[index].number, old, 0, false};
  bool overlap = CopiesOntoItself(old, list->entries[index]);
  if (MakeUndoFile(RunDataMove, &m, 1, overlap ? OfferUndoAgain : nullptr) != 0) {
    *list = before;
    NotifyCancelled();
    return;
  }
  if (RunDataMove(&m) != 0) {
    ReportTableWriteFailure();
    list->modified = MODIFIED_LAYOUT;
  } else {
    list->modified = MODIFIED_NONE;
  }
  if (m.failedChunks != 0 || m.flushFailed) ReportCopyFailure(m);
}

}  // namespace

void MoveDialog(PartList* list, int index) {
  if (index < 0 || index >= list->count || !IsUsed(&list->entries[index])) return;
  int direction = AskDirection(list, index);
  if (direction == 0) return;
  bool withData = AskYesNo(BOX_DIALOGUE, Text(PART_ASK_MOVE_DATA));
  if (withData) {
    if (!AskYesNo(BOX_ATTENTION, Text(PART_ASK_MOVE))) {
      NotifyCancelled();
      return;
    }
    // The tables are written right after the copy, without the save's questions: other edits
    // must not ride along.
    if (CheckNoPendingEdit()) return;
  }
  HoldBreak();
  static PartList gs_Before;
  gs_Before = *list;
  const PartInfo old = list->entries[index];
  int moved = MovePartition(list, index, direction);
  if (moved >= 0 && withData) MoveWithData(list, moved, gs_Before, old);
  ReleaseBreak();
}

uint32_t MovePartitionData(const PartInfo& old, PartList* list, int index) {
  if (index < 0 || index >= list->count) return 0;
  const PartInfo& p = list->entries[index];
  uint32_t source = PartStartLba(&old, list->drive);
  uint32_t target = PartStartLba(&p, list->drive);
  if (source == target) return 0;
  ClearWorkArea();
  PrintCentered(9, Text(PART_MOVING));
  SetColor(0x4F);
  PrintCentered(12, Text(PART_MOVING_WARNING));
  SetColor(0x1F);
  c_printf_at(10, 18, Text(PART_MOVING_CYLINDERS), static_cast<unsigned long>(old.startCylinder),
              static_cast<unsigned long>(p.startCylinder),
              static_cast<unsigned long>(PartCylinders(&p)));
  uint32_t failed = 0;
  CopySectors(gs_WorkDrive, source, target, CopiedSectors(old, p), &failed);
  // A fix that failed is left to the table write that follows, which reports it if it fails again.
  if (FixBootSector(&p) != 0) list->entries[index].fixBoot = 1;
  ShowMessageLine(nullptr);
  return failed;
}
