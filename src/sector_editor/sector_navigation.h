// Walking the working drive in the sector editor: the view (sector, half, display, the sector
// shown before), the drive's extent in LBAs, and the navigation keys as one table. Nothing here
// draws or asks, so the moves can be checked on their own.
#pragma once

#include <stdint.h>

#include "disk/drives.h"
#include "fat/fat_views.h"

// Displays of a sector, numbered as the FAT tools open the editor.
constexpr int DISPLAY_BOOT = VIEW_BOOT_SECTOR;     // the boot sector's fields
constexpr int DISPLAY_DIRECTORY = VIEW_DIRECTORY;  // 16 directory entries
constexpr int DISPLAY_HEX = VIEW_HEX;              // half a sector in hexadecimal

// The most sectors a fill, save or restore handles at once.
constexpr uint32_t SECTOR_RUN_LIMIT = 4194303;  // 3FFFFFh

// The drive as the editor walks it.
struct SectorSpan {
  uint32_t last;      // the last usable sector: (last cylinder, last head, sectors per track)
  uint32_t track;     // sectors per track
  uint32_t cylinder;  // sectors per cylinder
};

struct SectorView {
  uint32_t lba;
  int half;  // 0 or 1: which 256 bytes the hexadecimal display shows
  int mode;  // DISPLAY_*
  uint32_t previous;
  bool hasPrevious;
};

// The span of a drive; a last sector beyond 32 bits is cut to the last 32-bit LBA.
SectorSpan SpanOf(const DriveInfo* d);

// Shows lba (cut to the last usable sector) in half; the sector left becomes the previous one
// when the sector changes.
void GoToSector(SectorView* v, uint32_t lba, int half, const SectorSpan& s);

// Applies a navigation key (arrows, PgUp, PgDn, Home, End, Backspace): false for any other key.
bool NavigateSector(uint16_t key, SectorView* v, const SectorSpan& s);

// The largest run from lba on: up to the last usable sector, at most SECTOR_RUN_LIMIT.
uint32_t LargestRun(uint32_t lba, const SectorSpan& s);

// Whether a typed address lies on drive d: cylinder, head and sector (from 1) within its geometry
// and linear below its total sector count.
bool IsOnDrive(uint32_t cylinder, uint32_t head, uint32_t sector, uint32_t linear,
               const DriveInfo* d);
