// The install dialog: the target, the room it offers, the partition made or reused for it, the
// questions and the UNDO offer, then the write and its report.
#include "bootedit/install_dialog.h"

#include "bootedit/boot_menu_panel.h"
#include "bootedit/install_place.h"
#include "bootedit/menu_state.h"
#include "bootedit/place_menu.h"
#include "bootmgr/installer.h"
#include "bootmgr/kernel_data.h"
#include "partition/screen/partition_notices.h"
#include "partition/screen/tool_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/save_stack.h"
#include "undo/undo_menu.h"

namespace {

enum Target { TO_PARTITION = 1, TO_MBR, TO_FLOPPY };
struct Choice {
  InstallRecord record;
  int disk;       // 1-based number of the floppy or hard disk
  int row;        // partition targets: the chosen row of the list
  uint64_t room;  // sectors the place offers
  bool tablesRead;
  PartList fresh;  // the partition list as read, before the dialog changed it
};

bool ChooseFloppy(Choice* c) {
  c->disk = AskFloppyNumber(Text(EDIT_ASK_INSTALL_FLOPPY));
  if (c->disk < 1) return false;
  c->record.drive = FloppyDrive(c->disk);
  c->record.installTarget = TARGET_FLOPPY;
  c->room = static_cast<uint32_t>(c->record.drive->totalSectors);
  return true;
}

bool ChooseMbr(Choice* c) {
  c->disk = AskHardDisk(Text(EDIT_ASK_INSTALL_DISK));
  if (c->disk < 1) return false;
  c->record.drive = HardDisk(c->disk);
  c->record.installTarget = TARGET_MBR;
  c->room = MbrTrackRoom(c->record.drive);
  return true;
}

bool ChoosePartition(Choice* c, PartList* list) {
  c->disk = AskHardDisk(Text(EDIT_ASK_INSTALL_DISK));
  if (c->disk < 1) return false;
  c->record.drive = HardDisk(c->disk);
  uint16_t problems = ReadPartitionTables(c->record.drive, list, 1);
  if (problems != 0) {
    ReportTableProblems(problems);
    return false;
  }
  c->tablesRead = true;
  c->fresh = *list;
  if (!CheckTableSavable(list)) return false;
  ShowMessageLine(nullptr);
  bool any = false;
  for (int i = 0; i < list->primaryLevelCount; ++i) any = any || InstallRowUsable(list, i);
  if (!any) {
    ShowError(ERR_NO_PRIMARY_SLOT);
    return false;
  }
  ShowMessageLine("%s", Text(EDIT_ASK_INSTALL_PARTITION));
  c->row = ShowPartitionList(list, 0, 0, InstallRowUsable) - 1;
  if (c->row < 0) return false;
  c->room = InstallRowRoom(list, c->row);
  return true;
}

// Front (1) or back (2) of a free block longer than the boot manager needs; 0 after Escape.
int AskPlacement() {
  DrawPanel(26, 9, 52, 15, nullptr);
  Menu menu(MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY | MENU_ALWAYS_RUN, 0x4F);
  menu.AddItem(30, 11, Text(EDIT_PLACE_FRONT), true);
  menu.AddItem(30, 13, Text(EDIT_PLACE_BACK), true);
  int choice = menu.Run(1);
  return choice == 1 || choice == 2 ? choice : 0;
}

// The place of a partition target: a new partition in the free block or the chosen one. False,
// with the user told why, when there is none.
bool PreparePartition(Choice* c, PartList* list) {
  int placement = PLACE_FRONT;
  if (!IsUsed(&list->entries[c->row])) {
    ShowMessageLine(nullptr);
    if (InstallNeedsPlacement(list, c->row)) {
      placement = AskPlacement();
      if (placement == 0) {
        NotifyCancelled();
        return false;
      }
    }
  }
  if (!PrepareInstallPartition(list, c->row, placement, &c->record)) {
    ShowError(ERR_INSTALL_SPACE);
    return false;
  }
  return true;
}

// The checks and questions on a hard disk's install place: true to go on with the write.
bool ConfirmHardDisk(InstallRecord* record) {
  PlaceFinding finding = CheckInstallPlace(*record);
  if (finding == PLACE_TAKEN) {
    ShowError(ERR_INSTALL_SPACE);
    return false;
  }
  if (finding == PLACE_LINUX_LOADER && !AskYesNo(BOX_WARNING, Text(EDIT_LILO_FOUND))) {
    NotifyCancelled();
    return false;
  }
  if (!AskYesNo(BOX_DIALOGUE, Text(EDIT_CONFIRM_INSTALL))) {
    NotifyCancelled();
    return false;
  }
  if (MakeUndoFile([](void* r) { return WriteBootManager(static_cast<InstallRecord*>(r)); }, record,
                   1)) {
    NotifyCancelled();
    return false;
  }
  return true;
}

void ShowProgress(int sectorsLeft) {
  c_printf("%04d\b\b\b\b", sectorsLeft);
}

void ShowDescription(const Choice& c) {
  switch (c.record.installTarget) {
    case TARGET_FLOPPY:
      ShowMessageLine(Text(EDIT_TARGET_FLOPPY), Text(EDIT_INSTALL_TO), c.disk);
      break;
    case TARGET_MBR:
      ShowMessageLine(Text(EDIT_TARGET_MBR), Text(EDIT_INSTALL_TO), c.disk);
      break;
    default:
      ShowMessageLine(Text(EDIT_TARGET_PARTITION), Text(EDIT_INSTALL_TO), c.disk,
                      c.record.installTarget);
      break;
  }
}

void Report(int result) {
  switch (result) {
    case INSTALL_OK:
      InfoBox(Text(EDIT_INSTALL_DONE));
      break;
    case INSTALL_TABLE_FAILED:
      ShowError(ERR_TABLE_IO);
      break;
    case INSTALL_NO_ROOM:
      ShowError(ERR_INSTALL_SPACE);
      break;
    default:
      ShowError(ERR_DRIVE_IO);
      break;
  }
}

// Everything up to the write: false when the install does not go ahead.
bool Prepare(Choice* c, PartList* list) {
  ShowMessageLine("%s", Text(EDIT_INSTALL_TO));
  bool hardDisk = gs_HardDiskCount > 0;
  const RowItem items[] = {{27, EDIT_PLACE_PARTITION, hardDisk},
                           {49, EDIT_PLACE_MBR, hardDisk},
                           {62, EDIT_PLACE_FLOPPY, gs_FloppyCount > 0}};
  int target = ChooseOnMessageRow(items, 3);
  if (target < 1) return false;
  // Reading a disk's tables replaces the list.
  if (target == TO_PARTITION && hardDisk && CheckNoPendingEdit()) return false;
  SaveRegion(54, 9, 77, 21);
  if (!hardDisk) target = TO_FLOPPY;
  bool chosen = target == TO_FLOPPY ? ChooseFloppy(c)
                : target == TO_MBR  ? ChooseMbr(c)
                                    : ChoosePartition(c, list);
  if (chosen && static_cast<uint32_t>(BootTotalSectors()) > c->room) {
    ShowError(ERR_INSTALL_SPACE);
    chosen = false;
  }
  if (chosen && target == TO_PARTITION) chosen = PreparePartition(c, list);
  if (!chosen) {
    DropRegion();
    return false;
  }
  if (gs_DrawMainPage != nullptr) gs_DrawMainPage(true);
  RestoreRegion(54, 9, 77, 21);
  DrawBootMenuPanel(gs_MenuBlock.items, gs_MenuBlock.menu.itemCount);
  ShowDescription(*c);
  if (c->record.installTarget == TARGET_FLOPPY) {
    if (!AskYesNo(BOX_WARNING, Text(EDIT_FLOPPY_WARNING))) {
      NotifyCancelled();
      return false;
    }
    return true;
  }
  return ConfirmHardDisk(&c->record);
}

}  // namespace

void InstallBootManager(PartList* list) {
  static Choice c;
  c = Choice{};
  c.record.list = list;
  c.record.place = FirstSectorPlace();
  c.record.installTarget = TARGET_MBR;
  c.record.progress = ShowProgress;
  if (!Prepare(&c, list)) {
    // What the dialog changed in the list is dropped with the install.
    if (c.tablesRead) *list = c.fresh;
    return;
  }
  ShowMessageLine("%s", Text(EDIT_INSTALLING));
  int result = WriteBootManager(&c.record);
  ShowMessageLine(nullptr);
  Report(result);
}
