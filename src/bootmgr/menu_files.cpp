// Menu files and installed menus: the file and sector transfers behind them.
#include "bootmgr/menu_files.h"

#include "bootmgr/menu_record.h"
#include "disk/drive_ops.h"
#include "dos/dos_files.h"
#include "text/texts.h"
#include "ui/input_dialogs.h"

namespace {

// Moves the boot menu between gs_MenuBlock and a named file, and takes it from the sectors of an
// installed boot manager. The dialog functions ask for a name and pass it on. Layout and soundness
// are left to FormatMenuFile and the Parse functions; the code here deals with the transfer and
// its failures.
constexpr int NAME_WIDTH = 42;

}  // namespace

int WriteMenuFile(const char* name) {
  gs_MenuBlock.menu.language = gs_Language;
  uint8_t bytes[MENU_FILE_MAX_SIZE];
  size_t size = FormatMenuFile(&gs_MenuBlock, bytes);
  WrittenFile file;
  std::FILE* f = FileOpenToWrite(name, "wb", &file);
  if (f == nullptr) return -1;
  bool written = FileWrite(bytes, 1, size, f) == size;
  // The call stands before the flag so that sync, and then close, run even after a short write.
  written = FileSync(f) == 0 && written;
  written = FileClose(f) == 0 && written;
  if (!written) RemovePartialFile(name, file);
  return written ? 0 : -1;
}

int ReadMenuFile(const char* name) {
  std::FILE* f = FileOpen(name, "rb");
  if (f == nullptr) return -2;
  // Emptied here because ParseMenuFile leaves the block as it was when it refuses the bytes.
  ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
  // One byte more than the longest file shows a file that goes on behind its last entry.
  uint8_t bytes[MENU_FILE_MAX_SIZE + 1];
  size_t size = FileRead(bytes, 1, sizeof bytes, f);
  FileClose(f);
  return ParseMenuFile(bytes, size, &gs_MenuBlock) == 0 ? 0 : -3;
}

int SaveMenuFile() {
  char name[NAME_WIDTH + 1];
  if (!AskFileName(name, NAME_WIDTH, true)) return -2;
  return WriteMenuFile(name);
}

int LoadMenuFile() {
  char name[NAME_WIDTH + 1];
  if (!AskFileName(name, NAME_WIDTH, false)) return -1;
  return ReadMenuFile(name);
}

int ReadMenuFromDisk(DriveInfo* drive, uint32_t lba) {
  uint8_t sectors[INSTALLED_MENU_SECTORS * SECTOR_SIZE];
  if (drive->ops->readLba(drive, lba, 1, sectors) != 0) return -1;
  // The loader sector is needed for this test alone; the loop reads the menu over it, for lba 63
  // from sectors 64 to 67.
  if (!IsLoaderSector(sectors)) return -2;
  for (int i = 0; i < INSTALLED_MENU_SECTORS; ++i) {
    if (drive->ops->readLba(drive, lba + 1 + i, 1, sectors + i * SECTOR_SIZE) != 0) return -1;
  }
  return ParseInstalledMenu(sectors, &gs_MenuBlock) == 0 ? 0 : -2;
}
