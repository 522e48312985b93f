// Start-up as far as the drives: the drive table is built and every drive opened and closed in
// the order the program uses them; the console screens attach here as they are built.
#include <cstdio>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "frame/entry.h"

namespace {

void ListDrives() {
  int total = gs_FloppyCount + gs_HardDiskCount;
  for (int i = 0; i < total; ++i) {
    const DriveInfo& d = gs_DriveTable[i];
    if (!IsDriveValid(&d)) {
      std::printf("drive %02Xh: not detected\n", d.driveNumber);
      continue;
    }
    std::printf("drive %02Xh: %u cylinders, %u heads, %u sectors per track, %.0f sectors%s\n",
                d.driveNumber, d.lastCylinder + 1, d.lastHead + 1, d.sectorsPerTrack,
                d.totalSectors, d.flags & DRIVE_EXTENDED ? ", extended services" : "");
  }
}

}  // namespace

int ProgramMain(int, char**) {
  if (InitDrives() != 0) {
    std::fprintf(stderr, "out of memory for the drive table\n");
    return 1;
  }
  int total = gs_FloppyCount + gs_HardDiskCount;
  for (int i = total - 1; i >= 0; --i) gs_DriveTable[i].ops->open(&gs_DriveTable[i]);
  ListDrives();
  std::printf("The console stops here: its screens are not built yet.\n");
  for (int i = total - 1; i >= 0; --i) gs_DriveTable[i].ops->close(&gs_DriveTable[i]);
  FreeDrives();
  return 0;
}
