// Partition size recovery: the entry's end and system ID taken from the size that the volume's
// boot sector states. Only the list changes; the partition tool's save writes it.
#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "fat/boot_tools.h"
#include "fat/fs_info.h"
#include "text/texts.h"
#include "ui/error_box.h"
#include "ui/message_box.h"

namespace {

constexpr uint32_t CHS_LAST_CYLINDER = 1023;

uint16_t RecoveredType(int type, uint32_t sectors, bool beyondChs) {
  if (type == 32) return beyondChs ? 0x0C : 0x0B;
  if (beyondChs) return 0x0E;
  if (type == 12) return 0x01;
  return sectors / 2048 < 32 ? 0x04 : 0x06;
}

}  // namespace

int RecoverPartitionSize(PartList* list, int index) {
  if (!AskYesNo(BOX_DIALOGUE, Text(FAT_RECOVER_QUESTION))) {
    return 0;
  }
  PartInfo* record = &list->entries[index];
  static uint8_t boot[SECTOR_SIZE];
  uint32_t start = PartStartLba(record, gs_WorkDrive);
  if (ReadSectors(start, 1, boot) != 0) return 0;
  int type = FatType(boot);
  if (type == 0) {
    ShowError(ERR_NOT_DOS_BOOT);
    return 0;
  }
  uint32_t size = ReadWord(boot + 19);
  if (size == 0) size = ReadDword(boot + 32);
  // No stated size, or one that runs past the end of the LBA range, gives no end to take.
  if (size == 0 || uint64_t{start} + size > 0x100000000ULL) {
    ShowError(ERR_SYSTEM_SECTOR);
    return 0;
  }
  const DriveInfo* d = gs_WorkDrive;
  uint32_t diskEnd = ChsToLba(d->lastCylinder, d->lastHead, d->sectorsPerTrack, d);
  if (uint64_t{start} + size - 1 > diskEnd) size = diskEnd - start + 1;

  int number = record->number;
  bool primaryLevel = index < list->primaryLevelCount;
  uint32_t oldEnd = record->endCylinder;
  uint32_t endCylinder;
  LbaToChs(start + size - 1, &endCylinder, nullptr, nullptr, d);
  record->endCylinder = endCylinder;
  RefreshList(list);
  record = &list->entries[FindByNumber(list, number) - 1];
  bool changed = record->endCylinder != oldEnd;
  uint16_t id = RecoveredType(type, size, primaryLevel && record->endCylinder > CHS_LAST_CYLINDER);
  if (record->realSystemId != id) {
    record->systemId = record->realSystemId = id;
    changed = true;
  }
  if (!changed) {
    InfoBox(Text(FAT_SIZE_RIGHT));
    return 0;
  }
  if (list->savable) {
    InfoBox(Text(FAT_SIZE_ADJUSTED));
  } else {
    WarningBox(Text(FAT_SIZE_OVERLAP));
  }
  return 1;
}
