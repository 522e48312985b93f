// The boot sector fix that the partition save runs on a record marked for it: the FAT boot
// sector (and on FAT32 its backup and FSInfo copies) pointed at the partition it now lies in.
#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "fat/dos_tools_menu.h"
#include "fat/fs_info.h"
#include "partition/partition_save.h"

int FixBootSector(const PartInfo* record) {
  static uint8_t boot[SECTOR_SIZE];
  static uint8_t info[SECTOR_SIZE];
  uint32_t s = PartStartLba(record, gs_WorkDrive);
  if (ReadSectors(s, 1, boot) != 0) return 0;
  int type = FatType(boot);
  if (type == 0) return 0;
  bool fsInfo = false;
  uint16_t backup = ReadWord(boot + BPB_BACKUP_BOOT);
  if (type == 32) {
    // Counting frees walks the FAT that the boot sector describes; sizes that do not fit the
    // partition mean the sector describes some other volume.
    if (BuildFsInfo(record, boot, info, 0) != 0) return 0;
    uint16_t reserved = ReadWord(boot + BPB_RESERVED);
    // The backup and its FSInfo copy go behind the boot sector and FSInfo, into the reserved area.
    fsInfo = backup > 1 && backup + 1 < reserved;
  }
  WriteWord(boot + BPB_TOTAL_16, 0);
  WriteDword(boot + BPB_HIDDEN, s);
  WriteDword(boot + BPB_TOTAL_32, PartSectors(record, gs_WorkDrive));
  if (WriteSectors(s, 1, boot) != 0) return -1;
  if (fsInfo && (WriteSectors(s + backup, 1, boot) != 0 || WriteSectors(s + 1, 1, info) != 0 ||
                 WriteSectors(s + backup + 1, 1, info) != 0)) {
    return -1;
  }
  return 0;
}

namespace {

// The save reaches the fix through its hook, set before the program starts.
const bool FIX_INSTALLED = (gs_FixBootSector = FixBootSector, true);

}  // namespace
