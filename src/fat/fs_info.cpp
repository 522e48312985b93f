#include "fat/fs_info.h"

#include <string.h>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"

namespace {

constexpr uint32_t ENTRIES_PER_SECTOR = SECTOR_SIZE / 4;

}  // namespace

int FatType(const uint8_t* sector) {
  if (sector[BOOT_SIGNATURE_AT] != 0x55 || sector[BOOT_SIGNATURE_AT + 1] != 0xAA) return 0;
  if (memcmp(sector + FAT1X_TYPE_TEXT, "FAT12", 5) == 0) return 12;
  if (memcmp(sector + FAT1X_TYPE_TEXT, "FAT16", 5) == 0) return 16;
  if (memcmp(sector + FAT32_TYPE_TEXT, "FAT32", 5) == 0) return 32;
  return 0;
}

int BuildFsInfo(const PartInfo* partition, const uint8_t* bootSector, uint8_t* buffer, int fresh) {
  uint32_t perCluster = bootSector[13];
  uint32_t reserved = ReadWord(bootSector + 14);
  uint32_t fats = bootSector[16];
  uint32_t perFat = ReadDword(bootSector + 36);
  uint64_t system = uint64_t{perFat} * fats + reserved;
  uint32_t sectors = PartSectors(partition, gs_WorkDrive);
  // The data area holds at least one cluster, and every whole cluster in it counts.
  if (perCluster == 0 || system + perCluster > sectors) return -1;
  uint32_t clusters = static_cast<uint32_t>((sectors - system) / perCluster);

  // A fresh volume has every cluster free but the root directory's first one.
  uint32_t freeCount = clusters - 1;
  uint32_t nextFree = 2;
  if (!fresh) {
    freeCount = 0;
    nextFree = FSINFO_UNKNOWN;
    // The data clusters are numbered from 2: the FAT's first two entries name none.
    uint64_t entries = uint64_t{clusters} + 2;
    uint64_t fatEntries = uint64_t{perFat} * ENTRIES_PER_SECTOR;
    if (entries > fatEntries) entries = fatEntries;
    uint32_t fatLba = PartStartLba(partition, gs_WorkDrive) + reserved;
    static uint8_t fat[SECTOR_SIZE];
    for (uint64_t first = 0; first < entries; first += ENTRIES_PER_SECTOR) {
      if (ReadSectors(fatLba + static_cast<uint32_t>(first / ENTRIES_PER_SECTOR), 1, fat) != 0) {
        continue;
      }
      uint64_t end = entries - first < ENTRIES_PER_SECTOR ? entries - first : ENTRIES_PER_SECTOR;
      // Entries 0 and 1 name no cluster: zero there is no free cluster.
      for (uint32_t k = first == 0 ? 2 : 0; k < end; ++k) {
        if (ReadDword(fat + 4 * k) != 0) continue;
        ++freeCount;
        if (nextFree == FSINFO_UNKNOWN) nextFree = static_cast<uint32_t>(first + k);
      }
    }
  }
  memset(buffer, 0, SECTOR_SIZE);
  WriteDword(buffer, FSINFO_LEAD);
  WriteDword(buffer + 484, FSINFO_STRUCT);
  WriteDword(buffer + FSINFO_FREE_COUNT, freeCount);
  WriteDword(buffer + FSINFO_NEXT_FREE, nextFree);
  buffer[BOOT_SIGNATURE_AT] = 0x55;
  buffer[BOOT_SIGNATURE_AT + 1] = 0xAA;
  return 0;
}
