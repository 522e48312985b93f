#include "partition/mbr_code.h"

#include <string.h>

#include "disk/drive_ops.h"
#include "disk/table_notice.h"
#include "disk/write_hold.h"
#include "embedded/STANDARD_MBR_CODE.h"

int InstallMbrCode(uint8_t* sector) {
  memcpy(sector, STANDARD_MBR_CODE, MBR_CODE_SIZE);
  memset(sector + MBR_CODE_SIZE, 0, MBR_CODE_AREA - MBR_CODE_SIZE);
  return MBR_CODE_SIZE;
}

int RebuildMbr(DriveInfo* drive) {
  uint8_t sector[SECTOR_SIZE];
  if (drive->ops->readChs(drive, 0, 0, 1, 1, sector) != 0) return -1;
  InstallMbrCode(sector);
  DriveWriteHold hold;
  int status = drive->ops->writeChs(drive, 0, 0, 1, 1, sector);
  // The entries stay as they were; a system that lost track of them reads them again.
  if (status == 0) NoteTableWritten(drive, false);
  return status;
}
