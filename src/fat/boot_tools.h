// The DOS tools that look at or repair a partition's boot sector and its entry: the areas of a
// FAT volume and their display, the comparison of sector runs, partition size recovery, the
// boot sector verify and the rescue that rebuilds a lost boot sector.
#pragma once

#include <stdint.h>

#include "disk/drives.h"
#include "partition/partition_list.h"

// Areas of a FAT volume.
constexpr int AREA_BOOT = 0;
constexpr int AREA_FAT1 = 1;
constexpr int AREA_FAT2 = 2;
constexpr int AREA_ROOT = 3;  // the sectors after the last FAT

// Results of LocateFatArea.
constexpr int AREA_READ_FAILED = -1;
constexpr int AREA_NOT_FAT = -2;  // no FAT boot sector, sizes it cannot have, or no second FAT

// The first sector (absolute LBA) of an area of the partition's volume: 0, or a failure.
int LocateFatArea(int area, uint32_t* lba, const PartInfo* partition);
// Menu items 3-6: the area in the sector editor, or its failure in the error box.
void ShowFatArea(int area, const PartInfo* partition);

// 0 when the runs of count sectors from first and second are equal, -1 at the first
// difference or read error.
int CompareSectors(DriveInfo* drive, uint32_t first, uint32_t second, uint32_t count);

// Menu item 1: makes entries[index]'s end and system ID agree with the size its boot sector
// states, after asking; the list is changed, nothing is written. 1 when the entry changed.
int RecoverPartitionSize(PartList* list, int index);

// Results of VerifyBootSector.
constexpr int VERIFY_SOUND = 0;
constexpr int VERIFY_NO_BOOT = -1;   // unreadable, no FAT type, or impossible sizes
constexpr int VERIFY_BAD_FAT1 = -2;  // the first FAT does not start with F8 FF FF
constexpr int VERIFY_BAD_FAT2 = -3;  // nor the second, or the FAT32 backup write failed
constexpr int VERIFY_FATS_DIFFER = -4;
constexpr int VERIFY_ONE_FAT = -5;  // a volume of one FAT has nothing to compare it with
// Checks the FATs' heads and compares the copies; on FAT32 the backup boot sector is
// rewritten from the boot sector when it differs (only inside the reserved area). A system ID
// of the wrong class is corrected in the list.
int VerifyBootSector(PartList* list, int index);
// Menu item A: the verify and its result.
void VerifyTool(PartList* list, int index);

// Results of RescueBootSector.
constexpr int RESCUE_DONE = 0;
constexpr int RESCUE_STOPPED = 1;  // Esc, or a list that may not be saved: the notice was shown
constexpr int RESCUE_WRITE_FAILED = -1;
constexpr int RESCUE_NOT_FOUND = -2;       // no two equal FAT heads in the first half
constexpr int RESCUE_OTHER_CLUSTERS = -3;  // the FATs' size fits no volume of the built size
// Finds the two FAT copies by their heads, and from their places writes a fresh boot sector
// with the reserved area and FAT size measured (FAT32 also FSInfo, counted, and the backups).
int RescueBootSector(PartList* list, int index);
// Menu item 9: refused with unsaved changes, asked, verified first, then rescued.
void RescueTool(PartList* list, int index);
