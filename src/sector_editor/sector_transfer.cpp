/*
 * Copies sectors between the working drive and a raw image file, one 512-byte record at a time.
 * SectorFileTransfer opens the file, runs the loop for the direction and closes the file again. A
 * save goes on after an unreadable sector, while a restore stops at the first failed write. Writes
 * to the drive happen under a hold that spans the whole restore.
 */
#include "sector_editor/sector_transfer.h"

#include <cstring>

#include "disk/drive_ops.h"
#include "disk/write_hold.h"
#include "dos/dos_files.h"
#include "ui/panels.h"

namespace {

constexpr uint32_t PROGRESS_EVERY = 2048;

void ShowProgress(uint32_t done, uint32_t count) {
  ShowMessageLine("%lu of %lu", static_cast<unsigned long>(done),
                  static_cast<unsigned long>(count));
}

int Restore(std::FILE* f, uint32_t first, uint32_t count, uint32_t last) {
  uint8_t sector[SECTOR_SIZE];
  for (uint32_t i = 0, lba = first; lba <= last && i < count; ++i, ++lba) {
    if (i % PROGRESS_EVERY == 0) ShowProgress(i, count);
    // A short read without a stream error means the file has run out: the restore ends as a
    // success, and the incomplete record is not written.
    if (FileRead(sector, 1, sizeof sector, f) < sizeof sector) {
      return std::ferror(f) ? TRANSFER_OPEN_FAILED : 0;
    }
    // Sectors written before the failure keep their new contents.
    if (WriteSectors(lba, 1, sector) != 0) return TRANSFER_DISK_ERROR;
    // Leaves before lba is incremented: with last at FFFFFFFFh it would wrap to 0 and pass the
    // loop test again.
    if (lba == last) break;
  }
  return 0;
}

int Save(std::FILE* f, uint32_t first, uint32_t count, uint32_t last) {
  uint8_t sector[SECTOR_SIZE];
  int result = 0;
  for (uint32_t i = 0, lba = first; lba <= last && i < count; ++i, ++lba) {
    if (i % PROGRESS_EVERY == 0) ShowProgress(i, count);
    if (ReadSectors(lba, 1, sector) != 0) {
      std::memset(sector, 0, sizeof sector);
      // Later good sectors do not reset this, so the caller still learns of the gap.
      result = TRANSFER_DISK_ERROR;
    }
    // A failed file write ends the save and takes the place of an earlier disk error.
    if (FileWrite(sector, 1, sizeof sector, f) < sizeof sector) return TRANSFER_WRITE_FAILED;
    if (lba == last) break;
  }
  return result;
}

}  // namespace

int SectorFileTransfer(uint32_t offset, uint32_t first, uint32_t count, uint32_t last,
                       const char* name, char direction) {
  bool save = direction == 'S';
  WrittenFile written;
  std::FILE* f = save ? FileOpenToWrite(name, "wb", &written) : FileOpen(name, "rb");
  if (f == nullptr) return TRANSFER_OPEN_FAILED;
  int result;
  if (save) {
    result = Save(f, first, count, last);
    // Records still in the stream's buffer are part of the file: a failed flush or close
    // means the file is not whole.
    if (FileSync(f) != 0) result = TRANSFER_WRITE_FAILED;
    if (FileClose(f) != 0) result = TRANSFER_WRITE_FAILED;
    // Runs after the close. A disk error alone keeps the file, because zeros fill the gaps and its
    // length is right.
    if (result == TRANSFER_WRITE_FAILED) RemovePartialFile(name, written);
    return result;
  }
  HoldDriveWrites();
  // A failed seek skips the restore but still reaches the release and the close below.
  result = offset > 0 && FileSeek(f, static_cast<long>(offset), SEEK_SET) != 0
               ? TRANSFER_OPEN_FAILED
               : Restore(f, first, count, last);
  ReleaseDriveWrites();
  FileClose(f);
  return result;
}
