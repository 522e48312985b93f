// "L": where a boot menu is read from, and what the user is told when it cannot be.
#include "bootedit/load_menu_dialog.h"

#include "bootedit/place_menu.h"
#include "bootmgr/installer.h"
#include "bootmgr/menu_files.h"
#include "partition/screen/partition_notices.h"
#include "partition/screen/tool_screen.h"
#include "text/texts.h"
#include "ui/error_box.h"
#include "ui/panels.h"

namespace {

// The values follow the order of the items in LoadMenuFrom, since the menu returns a 1-based
// position.
enum Source { FROM_PARTITION = 1, FROM_MBR, FROM_FLOPPY, FROM_FILE };

// The filter for the partition list: a row needs a primary number, 1 to 4, as well as the type.
int BootManagerPartition(const PartList* list, int index) {
  const PartInfo& r = list->entries[index];
  return r.number >= 1 && r.number <= 4 && r.realSystemId == TYPE_BOOT_MANAGER;
}

// A failure other than -2 or -3 shows no error box here; the caller gets 1 for each of them.
int FromFile() {
  int r = LoadMenuFile();
  if (r == -2) ShowError(ERR_FILE_OPEN);
  if (r == -3) ShowError(ERR_FILE_FORMAT);
  return r == 0 ? 0 : 1;
}

// The disk and LBA of a boot manager in a type-20h partition: 0, or nonzero when none was
// chosen or the tables could not be read.
int ChoosePartition(PartList* list, DriveInfo** drive, uint32_t* lba) {
  // Reading the tables refills list, so this check has to come before it.
  if (CheckNoPendingEdit()) return 1;
  int disk = AskHardDisk(Text(EDIT_ASK_LOAD_DISK));
  if (disk < 1) return 1;
  *drive = HardDisk(disk);
  uint16_t problems = ReadPartitionTables(*drive, list, 1);
  if (problems != 0) ReportTableProblems(problems);
  // Other problems are reported, but the user may still choose a partition; only unreadable tables
  // end the dialog here.
  if (problems & TABLE_UNREADABLE) return -1;
  ShowMessageLine("%s", Text(EDIT_ASK_LOAD_PARTITION));
  int row = ShowPartitionList(list, 0, 0, BootManagerPartition);
  // Rows count from 1, so row 3 is entries[2]; anything lower means that no partition was chosen.
  if (row < 1) return 1;
  *lba = PartStartLba(&list->entries[row - 1], list->drive);
  return 0;
}

}  // namespace

int LoadMenuFrom(PartList* list) {
  ShowMessageLine("%s", Text(EDIT_LOAD_FROM));
  bool hardDisk = gs_HardDiskCount > 0;
  const RowItem items[] = {{26, EDIT_PLACE_PARTITION, hardDisk},
                           {48, EDIT_PLACE_MBR, hardDisk},
                           {61, EDIT_PLACE_FLOPPY, gs_FloppyCount > 0},
                           {72, EDIT_PLACE_FILE, true}};
  int source = ChooseOnMessageRow(items, 4);
  if (source < 1) return 1;
  if (source == FROM_FILE) return FromFile();

  DriveInfo* drive = nullptr;
  // LBA 0 stays in place for a floppy and an MBR; a chosen partition replaces it with its own
  // start.
  uint32_t lba = 0;
  // Without a hard disk the partition and MBR items are disabled, and whatever is not the file is
  // handled as a floppy.
  if (source == FROM_FLOPPY || !hardDisk) {
    int floppy = AskFloppyNumber(Text(EDIT_ASK_LOAD_FLOPPY));
    if (floppy < 1) return 1;
    drive = FloppyDrive(floppy);
  } else if (source == FROM_MBR) {
    int disk = AskHardDisk(Text(EDIT_ASK_LOAD_DISK));
    if (disk < 1) return 1;
    drive = HardDisk(disk);
  } else {
    int chosen = ChoosePartition(list, &drive, &lba);
    if (chosen != 0) return chosen;
  }
  ShowMessageLine(nullptr);
  int r = ReadMenuFromDisk(drive, lba);
  if (r == -1) ShowError(ERR_DRIVE_IO);
  if (r == -2) ShowError(ERR_NOT_BOOT_MENU);
  return r;
}
