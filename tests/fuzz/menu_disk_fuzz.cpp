// Fuzz target of the menu readers around the record: the menu behind a loader sector read from a
// small virtual disk, and a menu file read from a file. The input's first byte is the loader's
// LBA (up to a few sectors past the disk's end), the second a bad sector (bit 7: a drive without
// the INT 13h extensions), the rest the disk's sectors and, whole, the menu file. A menu taken is
// sound and the one the bytes hold; a refused one leaves the menu as it was (a file: empty), a
// failed read names a sector that cannot be read, and nothing is ever written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bootmgr/menu_files.h"
#include "bootmgr/menu_record.h"
#include "disk/drives.h"
#include "fuzz_support.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"

namespace {

// 4 cylinders of 2 heads and 8 sectors.
constexpr uint32_t CYLINDERS = 4;
constexpr uint32_t HEADS = 2;
constexpr uint32_t SECTORS_PER_TRACK = 8;
constexpr uint32_t DISK_SECTORS = CYLINDERS * HEADS * SECTORS_PER_TRACK;
constexpr size_t SECTOR = 512;
constexpr uint32_t PAST_END = 6;

const std::string& ImagePath() {
  static const std::string path = ScratchFile("korvana-menu-fuzz-disk");
  return path;
}

const std::string& MenuPath() {
  static const std::string path = ScratchFile("korvana-menu-fuzz-file");
  return path;
}

void CheckDiskMenu(const uint8_t* disk, uint32_t lba, int64_t bad, bool extensions) {
  vpc::Reset();
  AddFuzzDisk(ImagePath(), CYLINDERS, HEADS, SECTORS_PER_TRACK, extensions);
  if (bad >= 0) vpc::MarkBadSectors(0x80, static_cast<uint64_t>(bad), 1);
  if (InitDrives() != 0) std::abort();

  BootMenuBlock before;
  std::memset(&before, 0xA5, sizeof before);
  gs_MenuBlock = before;
  int result = ReadMenuFromDisk(HardDisk(1), lba);
  Check(result == 0 || result == -1 || result == -2, "a result the caller does not know");
  if (result == 0) {
    Check(lba + 1 + INSTALLED_MENU_SECTORS <= DISK_SECTORS, "a menu from beyond the disk");
    Check(IsLoaderSector(disk + lba * SECTOR), "a menu without a loader sector");
    BootMenuBlock expected = before;
    Check(ParseInstalledMenu(disk + (lba + 1) * SECTOR, &expected) == 0 &&
              std::memcmp(&expected, &gs_MenuBlock, sizeof expected) == 0,
          "the menu taken is not the one on the disk");
    Check(MenuRecordIsSound(&gs_MenuBlock.menu, gs_MenuBlock.items), "an unsound menu taken");
  } else {
    Check(std::memcmp(&before, &gs_MenuBlock, sizeof before) == 0, "a refused menu changed");
  }
  if (result == -1) {
    bool unreadable = lba + 1 + INSTALLED_MENU_SECTORS > DISK_SECTORS ||
                      (bad >= lba && bad <= lba + INSTALLED_MENU_SECTORS);
    Check(unreadable, "a failed read where every sector can be read");
  }
  Check(vpc::CallCount(0x80, 0x03) == 0 && vpc::CallCount(0x80, 0x43) == 0, "a menu read wrote");
  FreeDrives();
  vpc::RemoveDrives();
}

void CheckMenuFile(const uint8_t* data, size_t size) {
  WriteScratch(MenuPath(), size, data, size);
  std::memset(&gs_MenuBlock, 0xA5, sizeof gs_MenuBlock);
  BootMenuBlock expected = gs_MenuBlock;
  bool sound = ParseMenuFile(data, size, &expected) == 0;
  int result = ReadMenuFile(MenuPath().c_str());
  Check(result == (sound ? 0 : -3), "the file reader and the record disagree");
  if (!sound) {
    ResetBootMenu(expected.items, &expected.menu);
  }
  Check(std::memcmp(&expected, &gs_MenuBlock, sizeof expected) == 0, "the menu read from a file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint32_t lba = data[0] % (DISK_SECTORS + PAST_END);
  uint32_t badByte = data[1] & 0x7F;
  int64_t bad = badByte < DISK_SECTORS ? badByte : -1;
  bool extensions = (data[1] & 0x80) == 0;

  static uint8_t disk[DISK_SECTORS * SECTOR];
  size_t body = size - 2 < sizeof disk ? size - 2 : sizeof disk;
  std::memset(disk, 0, sizeof disk);
  std::memcpy(disk, data + 2, body);
  WriteScratch(ImagePath(), sizeof disk, disk, sizeof disk);
  CheckDiskMenu(disk, lba, bad, extensions);
  CheckMenuFile(data, size);
  return 0;
}
