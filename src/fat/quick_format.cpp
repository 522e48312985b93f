// The quick format: a fresh system area (boot sectors, zeroed FATs and root directory, FAT
// heads) on one partition, typed by its system ID; the data area is not touched.
#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "disk/write_hold.h"
#include "fat/fat_format.h"
#include "partition/screen/partition_notices.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

constexpr uint32_t FILL_RUN = 32;
// One write a run: a 32 GiB FAT32 volume has 16 000 sectors of system area.
const uint8_t ZEROS[FILL_RUN * SECTOR_SIZE] = {};

// The sectors from the partition's first one that the format zeroes: the reserved area, the
// FATs and the root directory (FAT32: its first cluster).
uint32_t SystemArea(const uint8_t* boot, int type) {
  uint32_t perFat = type == 32 ? ReadDword(boot + 36) : ReadWord(boot + 22);
  uint32_t root = type == 32 ? boot[13] : ReadWord(boot + 17) * 32 / SECTOR_SIZE;
  return ReadWord(boot + 14) + boot[16] * perFat + root;
}

bool AskToFormat(uint32_t start) {
  if (!AskYesNo(BOX_ATTENTION, Text(FAT_FORMAT_QUESTION))) {
    return false;
  }
  static uint8_t old[SECTOR_SIZE];
  if (ReadSectors(start, 1, old) != 0 || old[510] != 0x55 || old[511] != 0xAA) return true;
  int key = MessageBox(Text(FAT_FORMAT_DANGER_TITLE), Text(FAT_FORMAT_HAS_FILES),
                       Text(FAT_FORMAT_DANGER_KEYS), false);
  return key == 'Y' || key == 'y';
}

void ShowProgress(int percent) {
  c_printf("%3d%%\b\b\b\b", percent);
}

}  // namespace

int FormatPartition(PartList* list, int index, void (*progress)(int percent)) {
  const PartInfo* record = &list->entries[index];
  static uint8_t boot[SECTOR_SIZE];
  int type = BuildBootSector(list, index, boot);
  if (FormatClusters(boot, type, PartSectors(record, gs_WorkDrive)) == 0) return FORMAT_WRONG_SIZE;
  uint32_t start = PartStartLba(record, gs_WorkDrive);
  DriveWriteHold hold;
  uint32_t system = SystemArea(boot, type);
  for (uint32_t done = 0; done < system; done += FILL_RUN) {
    uint32_t run = system - done < FILL_RUN ? system - done : FILL_RUN;
    if (WriteSectors(start + done, run, ZEROS) != 0) return FORMAT_WRITE_FAILED;
    if (progress != nullptr) progress(static_cast<int>(uint64_t{done} * 100 / system));
  }
  if (WriteBootSectors(record, boot, type, 1) != 0) return FORMAT_WRITE_FAILED;
  if (WriteFatHeads(record, boot, type) != 0) return FORMAT_WRITE_FAILED;
  if (FlushDrive(gs_WorkDrive) != 0) return FORMAT_WRITE_FAILED;
  return FORMAT_DONE;
}

int QuickFormat(PartList* list, int index) {
  if (CheckNoPendingEdit()) return FORMAT_PENDING_EDIT;
  const PartInfo* record = &list->entries[index];
  static uint8_t boot[SECTOR_SIZE];
  int type = BuildBootSector(list, index, boot);
  // The size decides the cluster size and the FAT's length; a partition that leaves its type
  // too few or too many clusters would become a volume that other systems read wrongly.
  if (FormatClusters(boot, type, PartSectors(record, gs_WorkDrive)) == 0) {
    WarningBox(Text(type == 32   ? FAT_FORMAT_NOT_FAT32
                    : type == 16 ? FAT_FORMAT_NOT_FAT16
                                 : FAT_FORMAT_NOT_FAT12));
    return FORMAT_WRONG_SIZE;
  }
  if (!AskToFormat(PartStartLba(record, gs_WorkDrive))) return FORMAT_CANCELLED;
  // The boot sector is built again there: its serial number is the time of the format itself.
  ShowMessageLine("%s", Text(FAT_FORMAT_PROGRESS));
  int result = FormatPartition(list, index, ShowProgress);
  ShowMessageLine(nullptr);
  return result;
}
