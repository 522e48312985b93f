// Fuzz target of the save's boot sector fix on any boot sector: the input's first byte sizes a
// partition on a small virtual disk (cylinder 1 to 1..15), the second names a bad sector in it
// (past the partition: none), the rest is the partition's first sectors. The fix changes nothing
// but the boot sector's own fields, its FAT32 backup and the two FSInfo sectors, always inside
// the partition; a sector that is no FAT boot sector is left alone; an FSInfo sector counts no
// more free clusters than the partition holds and names a next free one among them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "disk/byte_fields.h"
#include "disk/drives.h"
#include "fat/dos_tools_menu.h"
#include "fat/fs_info.h"
#include "fuzz_support.h"
#include "partition/partition_list.h"
#include "partition/partition_save.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"

namespace {

// 16 cylinders of one head and 16 sectors; the partition starts at cylinder 1.
constexpr uint32_t CYLINDERS = 16;
constexpr uint32_t SECTORS_PER_TRACK = 16;
constexpr uint32_t DISK_SECTORS = CYLINDERS * SECTORS_PER_TRACK;
constexpr uint32_t START = SECTORS_PER_TRACK;
constexpr size_t SECTOR = 512;
constexpr uint8_t OUTSIDE =
    0xC3;  // the sectors outside the partition; inside, zeros follow the input

const std::string& ImagePath() {
  static const std::string path = ScratchFile("korvana-fix-fuzz");
  return path;
}

// The data clusters that lie wholly inside the partition behind the system area a FAT32 boot
// sector states.
uint64_t ClustersInside(const uint8_t* boot, uint32_t sectors) {
  uint64_t system = uint64_t{ReadDword(boot + 36)} * boot[16] + ReadWord(boot + 14);
  if (boot[13] == 0 || system >= sectors) return 0;
  return (sectors - system) / boot[13];
}

// counted: the FAT's entries were counted, so no free cluster goes with no next free one.
void CheckFsInfo(const uint8_t* info, uint64_t clusters, bool counted, const char* which) {
  Check(ReadDword(info) == FSINFO_LEAD && ReadDword(info + 484) == FSINFO_STRUCT &&
            ReadWord(info + BOOT_SIGNATURE_AT) == 0xAA55,
        which);
  uint32_t freeCount = ReadDword(info + FSINFO_FREE_COUNT);
  uint32_t nextFree = ReadDword(info + FSINFO_NEXT_FREE);
  Check(freeCount <= clusters, "more free clusters than the partition holds");
  Check(nextFree == FSINFO_UNKNOWN || (nextFree >= 2 && nextFree < clusters + 2),
        "a next free cluster that is no data cluster");
  Check(!counted || (freeCount == 0) == (nextFree == FSINFO_UNKNOWN),
        "a free count and a next free cluster that disagree");
}

}  // namespace

int InstallMbrCode(uint8_t* sector);  // the console's code image is not part of this build

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint32_t endCylinder = 1 + data[0] % (CYLINDERS - 1);
  uint32_t sectors = endCylinder * SECTORS_PER_TRACK;
  static uint8_t before[DISK_SECTORS * SECTOR];
  static uint8_t after[DISK_SECTORS * SECTOR];
  std::memset(before, OUTSIDE, sizeof before);
  std::memset(before + START * SECTOR, 0, sectors * SECTOR);
  size_t body = size - 2 < sectors * SECTOR ? size - 2 : sectors * SECTOR;
  std::memcpy(before + START * SECTOR, data + 2, body);

  WriteScratch(ImagePath(), sizeof before, before, sizeof before);

  vpc::Reset();
  AddFuzzDisk(ImagePath(), CYLINDERS, 1, SECTORS_PER_TRACK);
  if (data[1] < sectors) vpc::MarkBadSectors(0x80, START + data[1], 1);
  if (InitDrives() != 0) std::abort();  // hard disk 1 is the work drive

  PartInfo partition{};
  partition.systemId = partition.realSystemId = 0x0C;
  partition.number = 1;
  partition.startCylinder = 1;
  partition.endCylinder = endCylinder;
  partition.startSector = 1;
  Check(PartStartLba(&partition, gs_WorkDrive) == START &&
            PartSectors(&partition, gs_WorkDrive) == sectors,
        "the fixture's partition");

  const uint8_t* boot = before + START * SECTOR;
  bool bootReadable = data[1] != 0;
  int type = bootReadable ? FatType(boot) : 0;
  uint64_t clusters = ClustersInside(boot, sectors);
  if (type == 32) {
    uint8_t info[SECTOR];
    if (BuildFsInfo(&partition, boot, info, 1) == 0)
      CheckFsInfo(info, clusters, false, "a fresh FSInfo");
  }
  FixBootSector(&partition);
  // The drive is closed first: what its cache holds back goes to the file.
  FreeDrives();
  vpc::RemoveDrives();

  int fd = open(ImagePath().c_str(), O_RDONLY);
  if (fd < 0 || pread(fd, after, sizeof after, 0) != static_cast<ssize_t>(sizeof after)) {
    std::abort();
  }
  close(fd);

  if (std::memcmp(before, after, sizeof before) == 0) return 0;
  Check(type != 0, "a sector that is no FAT boot sector was changed");
  uint32_t backup = ReadWord(boot + 0x32);
  for (uint32_t lba = 0; lba < DISK_SECTORS; ++lba) {
    const uint8_t* was = before + lba * SECTOR;
    const uint8_t* is = after + lba * SECTOR;
    if (std::memcmp(was, is, SECTOR) == 0) continue;
    Check(lba >= START && lba < START + sectors, "a write outside the partition");
    uint32_t at = lba - START;
    if (at == 0 || (type == 32 && at == backup && backup > 1)) {
      Check(ReadWord(is + 0x13) == 0 && ReadDword(is + 0x1C) == START &&
                ReadDword(is + 0x20) == sectors,
            "the boot sector's sizes are not the partition's");
      uint8_t expected[SECTOR];
      std::memcpy(expected, boot, SECTOR);
      std::memcpy(expected + 0x13, is + 0x13, 2);
      std::memcpy(expected + 0x1C, is + 0x1C, 8);
      Check(std::memcmp(expected, is, SECTOR) == 0, "the fix changed other fields");
    } else {
      Check(type == 32 && (at == 1 || at == backup + 1), "a write to no sector of the fix");
      CheckFsInfo(is, clusters, true, "an FSInfo sector without its signatures");
    }
  }
  return 0;
}
