// Sector image files: runs of sectors of the working drive saved to a raw file (one 512-byte
// record per sector, in ascending order, no header) and written back from one.
#pragma once

#include <stdint.h>

constexpr int TRANSFER_DISK_ERROR = -1;    // a sector could not be read ("S") or written ("R")
constexpr int TRANSFER_OPEN_FAILED = -2;   // also: reading the file failed ("R")
constexpr int TRANSFER_WRITE_FAILED = -3;  // the file could not be written whole; it is removed

// Moves count sectors from first on, never past last, between the working drive and the file.
// direction 'S' saves the sectors into the file; 'R' writes the file's records from byte offset
// on onto them, as many as the file holds whole. A sector that
// cannot be read is saved as zeros, so that later records keep their place, and the save goes
// on. 0 or one of the TRANSFER_* results.
int SectorFileTransfer(uint32_t offset, uint32_t first, uint32_t count, uint32_t last,
                       const char* name, char direction);
