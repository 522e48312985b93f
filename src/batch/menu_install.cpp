// The scripted install: the target and its place chosen without questions, the checks that "G"
// makes, the UNDO file when one is asked for, and the installer's write.
#include <cstdio>

#include "batch/menu_steps.h"
#include "bootedit/install_place.h"
#include "bootmgr/installer.h"
#include "disk/drives.h"
#include "partition/gpt_disk.h"

namespace {

// WriteBootManager in the shape that RecordUndoFirst calls. It must get the same InstallRecord as
// the real write in InstallMenu, or the UNDO file would not match what is overwritten.
int WriteRecord(void* record) {
  return WriteBootManager(static_cast<InstallRecord*>(record));
}

// The row of list that takes the boot manager: a type-20h primary with room, else the first free
// primary-level block with room behind cylinder 0, else the one in cylinder 0; -1 when none has.
int ChooseRow(const PartList* list) {
  uint64_t need = static_cast<uint64_t>(BootTotalSectors());
  auto reused = [](const PartInfo& r) { return r.realSystemId == TYPE_BOOT_MANAGER; };
  auto behindFirst = [](const PartInfo& r) { return !IsUsed(&r) && r.startCylinder > 0; };
  auto free = [](const PartInfo& r) { return !IsUsed(&r); };
  // One pass over the rows for each wish, so a better kind wins over a lower row number: with room
  // in all three, a free row 0 in cylinder 0, a free row 1 at cylinder 5 and a type-20h row 2 give
  // row 2, and without the type-20h row they give row 1. The unary plus turns the lambdas, each of
  // its own type, into function pointers that one list can hold.
  for (bool (*wanted)(const PartInfo&) : {+reused, +behindFirst, +free}) {
    for (int i = 0; i < list->primaryLevelCount; ++i) {
      // The room is part of the test, so a type-20h row that is too small is passed over and a
      // free block may still be taken.
      if (InstallRowUsable(list, i) && InstallRowRoom(list, i) >= need &&
          wanted(list->entries[i])) {
        return i;
      }
    }
  }
  return -1;
}

// The partition target on the working disk's list: false with a message when "G" would refuse.
bool PreparePartitionTarget(const MenuRequest& request, InstallRecord* record) {
  PartList* list = record->list;
  uint16_t problems = ReadPartitionTables(record->drive, list, 1);
  // Stricter than RunOnWorkingDisk, which looks at TABLE_DISK_FAILED alone: here one problem bit
  // of any kind is enough. The message can show code 00h, when no bit is set but the list is not
  // savable.
  if (problems != 0 || !list->savable) {
    Complain(
        "%s: its partition table has problems (code %02Xh); the partition tool shows "
        "them: nothing was written",
        request.diskPath.c_str(), problems);
    return false;
  }
  if (GptLocksTable(&list->gpt) || list->protectiveGpt) {
    Complain("%s holds a GPT: its DOS table is left alone", request.diskPath.c_str());
    return false;
  }
  int row = ChooseRow(list);
  if (row < 0) {
    Complain(
        "%s has no type-20h primary partition and no free primary block of %d sectors "
        "for the boot manager",
        request.diskPath.c_str(), BootTotalSectors());
    return false;
  }
  // record goes along for the chosen row: nothing in this function sets installTarget, which
  // InstallMenu later prints as the partition's number.
  if (!PrepareInstallPartition(list, row, PLACE_FRONT, record)) {
    Complain("%s: no partition for the boot manager could be made", request.diskPath.c_str());
    return false;
  }
  return true;
}

// The hard disk target of the request in record: false with a message when "G" would refuse.
bool PrepareHardDisk(const MenuRequest& request, InstallRecord* record) {
  record->drive = HardDisk(1);
  if (record->drive == nullptr) {
    Complain("no hard disk: give the working disk with --disk FILE");
    return false;
  }
  if (request.diskReadOnly) {
    Complain("%s is a read-only drive: nothing was written", request.diskPath.c_str());
    return false;
  }
  if (request.install == InstallTarget::MBR) {
    record->installTarget = TARGET_MBR;
    if (MbrTrackRoom(record->drive) < static_cast<uint32_t>(BootTotalSectors())) {
      Complain("%s: the MBR track has %u sectors behind the MBR, the boot manager needs %d",
               request.diskPath.c_str(), MbrTrackRoom(record->drive), BootTotalSectors());
      return false;
    }
  } else if (!PreparePartitionTarget(request, record)) {
    return false;
  }
  // Both hard disk targets come through this check, and only after record has its drive and its
  // target, since the place is judged from record alone.
  switch (CheckInstallPlace(*record)) {
    case PLACE_TAKEN:
      Complain("%s: a partition or a GPT lies in the MBR track: no room for the boot manager",
               request.diskPath.c_str());
      return false;
    case PLACE_LINUX_LOADER:
      Complain("%s: a LILO or GRUB loader is in the install place: nothing was written",
               request.diskPath.c_str());
      return false;
    case PLACE_CLEAR:
      break;
  }
  return true;
}

bool PrepareFloppy(const MenuRequest& request, InstallRecord* record) {
  record->drive = FloppyDrive(1);
  record->installTarget = TARGET_FLOPPY;
  if (record->drive == nullptr) {
    Complain("no floppy drive: give one with --floppy FILE");
    return false;
  }
  if (request.floppyReadOnly) {
    Complain("%s is a read-only drive: nothing was written", request.floppyPath.c_str());
    return false;
  }
  // Refused and not ignored, so that a script does not go on counting on an UNDO file that was
  // never made. It also means that RecordUndoFirst in InstallMenu gets an empty name for a floppy
  // and returns true at once.
  if (!request.undoFile.empty()) {
    Complain("an install on a floppy makes no UNDO file: leave out --undo-file");
    return false;
  }
  if (record->drive->totalSectors < BootTotalSectors()) {
    Complain("%s is too small for the boot manager", request.floppyPath.c_str());
    return false;
  }
  return true;
}

}  // namespace

int InstallMenu(const MenuRequest& request) {
  static InstallRecord record;
  // The record is static and keeps the last call's values, so it is cleared first; list must then
  // be set before the preparation, as PreparePartitionTarget reads the tables into it.
  record = InstallRecord{};
  record.list = &gs_PartList;
  record.place = FirstSectorPlace();
  bool floppy = request.install == InstallTarget::FLOPPY;
  if (!(floppy ? PrepareFloppy(request, &record) : PrepareHardDisk(request, &record))) {
    return MENU_ACTION_REFUSED;
  }
  const std::string& path = floppy ? request.floppyPath : request.diskPath;
  if (!RecordUndoFirst(request.undoFile, WriteRecord, &record)) return MENU_ACTION_REFUSED;
  // No room counts as a refusal with status 1. A failed table write and the remaining codes give
  // 4, as the disk may be changed by then.
  switch (WriteBootManager(&record)) {
    case INSTALL_OK:
      break;
    case INSTALL_NO_ROOM:
      Complain("%s has no room for the boot manager", path.c_str());
      return MENU_ACTION_REFUSED;
    case INSTALL_TABLE_FAILED:
      Complain("writing the partition table of %s failed", path.c_str());
      return MENU_ACTION_WRITE_FAILED;
    default:
      Complain("writing the boot manager to %s failed", path.c_str());
      return MENU_ACTION_WRITE_FAILED;
  }
  // Outside these two values installTarget is a partition number. The message goes to standard
  // error because Run may print the menu's text on standard output next.
  if (record.installTarget == TARGET_MBR || record.installTarget == TARGET_FLOPPY) {
    std::fprintf(stderr, "korvana: the boot manager is installed in the %s of %s\n",
                 record.installTarget == TARGET_MBR ? "MBR track" : "first sectors", path.c_str());
  } else {
    std::fprintf(stderr, "korvana: the boot manager is installed in partition %d of %s\n",
                 record.installTarget, path.c_str());
  }
  return MENU_ACTION_DONE;
}
