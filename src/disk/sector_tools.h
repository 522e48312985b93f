// Filling and copying runs of sectors on one drive.
#pragma once

#include <cstdint>

#include "disk/drives.h"

// Writes count sectors of fillByte from lba on, one at a time, through the write gate. 0, or -1
// at the first failure.
int FillSectors(DriveInfo* d, uint32_t lba, uint32_t count, uint8_t fillByte);

// Copies count sectors in 10-sector chunks, from the end backwards when the target lies above
// the source, so that overlapping moves never overwrite sectors not yet read. Every chunk is
// tried; a chunk whose read failed is written as zeros, never as what the buffer held before.
// The result is the OR of the statuses of every failed transfer; failedChunks, when given,
// receives the number of chunks whose read or write failed.
int CopySectors(DriveInfo* d, uint32_t sourceLba, uint32_t targetLba, uint32_t count,
                uint32_t* failedChunks = nullptr);

constexpr uint32_t COPY_CHUNK = 10;

// Where CopySectors shows its progress: the message line, a text at a 1-based position, a text
// at the cursor. The console's text interface installs it; null shows nothing.
struct CopyProgress {
  void (*message)(const char* text);
  void (*printAt)(int column, int row, const char* text);
  void (*print)(const char* text);
};
extern const CopyProgress* gs_CopyProgress;
