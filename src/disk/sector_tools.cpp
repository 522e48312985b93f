/*
 * Fills and copies runs of sectors through the drive's operation table. CopySectors settles the
 * direction, then hands one chunk after another to CopyChunk and reports through gs_CopyProgress
 * if one is installed. A fill stops at its first failure, while a copy goes on and gathers the
 * statuses. Both work from static buffers, so neither may run twice at once.
 */
#include "disk/sector_tools.h"

#include <cstdio>
#include <cstring>

#include "disk/drive_ops.h"
#include "text/texts.h"

const CopyProgress* gs_CopyProgress;

namespace {

uint8_t gs_FillBuffer[SECTOR_SIZE];

void ShowMessage(const char* text) {
  if (gs_CopyProgress != nullptr) gs_CopyProgress->message(text);
}

// The total is never 0 here: the one caller is the loop in CopySectors, which runs only with more
// than COPY_CHUNK sectors.
void ShowPercent(uint32_t done, uint32_t total) {
  if (gs_CopyProgress == nullptr) return;
  char text[16];
  std::snprintf(text, sizeof text, "%6.2f%%", static_cast<double>(done) / total * 100);
  gs_CopyProgress->printAt(27, 23, text);
}

void ShowDone() {
  if (gs_CopyProgress != nullptr) gs_CopyProgress->print("100.00%");
}

// One chunk: read, then write, the read's failure written as zeros. The OR of both statuses.
int CopyChunk(DriveInfo* d, uint32_t source, uint32_t target, uint32_t count, uint8_t* buffer) {
  int read = d->ops->readLba(d, source, count, buffer);
  if (read != 0) std::memset(buffer, 0, count * SECTOR_SIZE);
  return read | d->ops->writeLba(d, target, count, buffer);
}

}  // namespace

int FillSectors(DriveInfo* d, uint32_t lba, uint32_t count, uint8_t fillByte) {
  // The first byte can speak for the whole buffer because only this line changes it, and always
  // all of it.
  if (gs_FillBuffer[0] != fillByte) std::memset(gs_FillBuffer, fillByte, sizeof gs_FillBuffer);
  for (uint32_t i = 0; i < count; ++i) {
    if (d->ops->writeLba(d, lba + i, 1, gs_FillBuffer) != 0) return -1;
  }
  return 0;
}

int CopySectors(DriveInfo* d, uint32_t sourceLba, uint32_t targetLba, uint32_t count,
                uint32_t* failedChunks) {
  static uint8_t buffer[COPY_CHUNK * SECTOR_SIZE];
  ShowMessage(Text(DISK_COPY_PROGRESS));
  uint32_t total = count;
  uint32_t remaining = count;
  bool backwards = sourceLba < targetLba;
  // Unsigned arithmetic wraps, so adding this step moves back by COPY_CHUNK.
  uint32_t step = backwards ? static_cast<uint32_t>(-COPY_CHUNK) : COPY_CHUNK;
  uint32_t source = backwards ? sourceLba + count - COPY_CHUNK : sourceLba;
  uint32_t target = backwards ? targetLba + count - COPY_CHUNK : targetLba;
  int result = 0;
  uint32_t failed = 0;
  auto copy = [&](uint32_t sectors) {
    int status = CopyChunk(d, source, target, sectors, buffer);
    result |= status;
    if (status != 0) ++failed;
  };
  // The last 1 to 10 sectors are left for the copy after the loop.
  while (remaining > COPY_CHUNK) {
    copy(COPY_CHUNK);
    source += step;
    target += step;
    // The count falls by 10 a round, so it meets a multiple of 256 at most once in 1280 sectors.
    if (remaining % 256 == 0) ShowPercent(total - remaining, total);
    remaining -= COPY_CHUNK;
  }
  if (remaining > 0) {
    // Going backwards, the start lies a full chunk below the part already copied and must move up
    // for a short one. Copying 25 sectors from 100 to 105 reads at 115 and 105, which leaves
    // source at 95 with 5 sectors to go, and adding 5 gives 100.
    if (backwards) {
      source += COPY_CHUNK - remaining;
      target += COPY_CHUNK - remaining;
    }
    copy(remaining);
  }
  if (failedChunks != nullptr) *failedChunks = failed;
  ShowDone();
  return result;
}
