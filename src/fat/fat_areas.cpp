// The areas of a FAT volume as its boot sector places them, shown in the sector editor, and the
// comparison of two runs of sectors.
#include <string.h>

#include "disk/drive_ops.h"
#include "fat/boot_tools.h"
#include "fat/fat_chain.h"
#include "fat/fat_views.h"
#include "partition/screen/tool_screen.h"
#include "ui/error_box.h"

// Adds up the sizes in their order on disk. With 32 reserved sectors and two FATs of 1000, FAT 1
// lies 32 sectors into the partition, FAT 2 1032 and the area behind them 2032. On failure lba is
// left untouched.
int LocateFatArea(int area, uint32_t* lba, const PartInfo* partition) {
  static uint8_t boot[SECTOR_SIZE];
  FatLayout layout;
  int type = ReadFatBootSector(partition, boot, &layout);
  if (type == FAT_READ_FAILED) return AREA_READ_FAILED;
  if (type < 0 || (area == AREA_FAT2 && layout.fats < 2)) return AREA_NOT_FAT;
  uint32_t at = 0;
  if (area == AREA_FAT1) at = layout.reserved;
  if (area == AREA_FAT2) at = layout.reserved + layout.perFat;
  // On FAT32 this is the start of the data area; the root there is a cluster chain that may begin
  // elsewhere.
  if (area == AREA_ROOT) at = layout.reserved + layout.fats * layout.perFat;
  *lba = PartStartLba(partition, gs_WorkDrive) + at;
  return 0;
}

void ShowFatArea(int area, const PartInfo* partition) {
  uint32_t lba = 0;
  int found = LocateFatArea(area, &lba, partition);
  if (found == AREA_READ_FAILED) {
    ShowError(ERR_SYSTEM_AREA_BAD);
    return;
  }
  if (found != 0) {
    ShowError(ERR_NOT_DOS_BOOT);
    return;
  }
  // Indexed by area, so the order must follow the AREA_ constants 0 to 3.
  static const int MODES[] = {VIEW_BOOT_SECTOR, VIEW_HEX, VIEW_HEX, VIEW_DIRECTORY};
  DrawToolScreen(1);
  OpenInSectorEditor(lba, MODES[area]);
}

int CompareSectors(DriveInfo* drive, uint32_t first, uint32_t second, uint32_t count) {
  constexpr uint32_t RUN = 16;
  static uint8_t a[RUN * SECTOR_SIZE];
  static uint8_t b[RUN * SECTOR_SIZE];
  for (uint32_t done = 0; done < count; done += RUN) {
    // The last run is cut to what remains: 40 sectors are compared as 16, 16 and 8. A count of 0
    // reads nothing and counts as equal.
    uint32_t n = count - done < RUN ? count - done : RUN;
    if (drive->ops->readLba(drive, first + done, n, a) != 0) return -1;
    if (drive->ops->readLba(drive, second + done, n, b) != 0) return -1;
    if (memcmp(a, b, n * SECTOR_SIZE) != 0) return -1;
  }
  return 0;
}
