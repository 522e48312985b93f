#include "fat/fat_chain.h"

#include <string.h>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "fat/fs_info.h"

namespace {

// The first value of each type that is no cluster number: the bad mark and the end marks.
uint32_t FirstMark(int type) {
  if (type == 12) return 0xFF7;
  if (type == 16) return 0xFFF7;
  return 0x0FFFFFF7;
}

// Byte offset of a cluster's entry in the FAT, and the entry's size in bytes.
uint64_t EntryOffset(int type, uint32_t cluster) {
  if (type == 12) return uint64_t{cluster} * 3 / 2;
  return uint64_t{cluster} * (type == 16 ? 2 : 4);
}

uint32_t EntrySize(int type) {
  return type == 32 ? 4 : 2;
}

// The entry of cluster whose bytes start at p: FAT12 takes the 16-bit word there, the low 12
// bits for an even cluster and the high 12 for an odd one.
uint32_t DecodeEntry(int type, const uint8_t* p, uint32_t cluster) {
  if (type == 12) {
    uint32_t word = ReadWord(p);
    return cluster & 1 ? word >> 4 : word & 0xFFF;
  }
  return type == 16 ? ReadWord(p) : ReadDword(p);
}

// Reads count sectors of the FAT from sector on, from the first copy that can be read: 0 or -1.
int ReadFatSectors(const PartInfo* partition, const FatLayout& layout, uint32_t sector,
                   uint32_t count, uint8_t* buffer) {
  uint32_t fat = PartStartLba(partition, gs_WorkDrive) + layout.reserved;
  for (uint32_t copy = 0; copy < layout.fats; ++copy) {
    if (ReadSectors(fat + copy * layout.perFat + sector, count, buffer) == 0) return 0;
  }
  return -1;
}

// The entry of cluster through the walk's cache of FAT sectors; 0 when no copy can be read.
uint32_t CachedEntry(ChainWalk* walk, uint32_t cluster) {
  const FatLayout& layout = walk->layout;
  if (cluster < 2 || cluster >= layout.entries) return 0;
  uint64_t offset = EntryOffset(layout.type, cluster);
  uint32_t sector = static_cast<uint32_t>(offset / SECTOR_SIZE);
  uint32_t within = static_cast<uint32_t>(offset % SECTOR_SIZE);
  uint32_t count = within + EntrySize(layout.type) > SECTOR_SIZE ? 2 : 1;
  if (walk->cachedSector != sector || walk->cachedCount < count) {
    walk->cachedSector = NO_SECTOR;
    if (ReadFatSectors(walk->partition, layout, sector, count, walk->cache) != 0) return 0;
    walk->cachedSector = sector;
    walk->cachedCount = count;
  }
  return DecodeEntry(layout.type, walk->cache + within, cluster) & 0x0FFFFFFF;
}

// Clusters seen by the running walk, one bit per cluster number (FAT32's numbers have 28 bits).
uint8_t gs_ChainSeen[(1u << 28) / 8];

bool Seen(uint32_t cluster) {
  return gs_ChainSeen[cluster / 8] >> (cluster % 8) & 1;
}

void MarkSeen(uint32_t cluster) {
  gs_ChainSeen[cluster / 8] = static_cast<uint8_t>(gs_ChainSeen[cluster / 8] | 1 << (cluster % 8));
}

}  // namespace

int ParseFatLayout(const uint8_t* bootSector, uint32_t partitionSectors, FatLayout* layout) {
  FatLayout l{};
  l.type = FatType(bootSector);
  if (l.type == 0) return FAT_NOT_FAT;
  l.perCluster = bootSector[13];
  l.reserved = ReadWord(bootSector + 14);
  l.fats = bootSector[16];
  l.rootEntries = ReadWord(bootSector + 17);
  l.perFat = l.type == 32 ? ReadDword(bootSector + 36) : ReadWord(bootSector + 22);
  l.rootCluster = l.type == 32 ? ReadDword(bootSector + 44) : 0;
  l.rootSectors = l.type == 32 ? 0 : (l.rootEntries * 32 + SECTOR_SIZE - 1) / SECTOR_SIZE;
  if (l.perCluster == 0 || l.reserved == 0 || l.fats == 0 || l.perFat == 0) return FAT_NOT_FAT;

  uint32_t total = ReadWord(bootSector + 19);
  if (total == 0) total = ReadDword(bootSector + 32);
  uint32_t sectors = total != 0 && total < partitionSectors ? total : partitionSectors;
  uint64_t system = uint64_t{l.reserved} + uint64_t{l.fats} * l.perFat + l.rootSectors;
  if (system + l.perCluster > sectors) return FAT_NOT_FAT;
  l.dataStart = static_cast<uint32_t>(system);
  l.clusters = static_cast<uint32_t>((sectors - system) / l.perCluster);

  uint64_t room = l.type == 12   ? uint64_t{l.perFat} * 1024 / 3
                  : l.type == 16 ? uint64_t{l.perFat} * 256
                                 : uint64_t{l.perFat} * 128;
  uint64_t entries = uint64_t{l.clusters} + 2;
  if (entries > room) entries = room;
  if (entries > FirstMark(l.type)) entries = FirstMark(l.type);
  l.entries = static_cast<uint32_t>(entries);
  *layout = l;
  return l.type;
}

int ReadFatBootSector(const PartInfo* partition, uint8_t* buffer, FatLayout* layout) {
  if (ReadSectors(PartStartLba(partition, gs_WorkDrive), 1, buffer) != 0) return FAT_READ_FAILED;
  return ParseFatLayout(buffer, PartSectors(partition, gs_WorkDrive), layout);
}

uint32_t ClusterOffset(const FatLayout& layout, uint32_t cluster) {
  if (cluster < 2) return layout.dataStart - layout.rootSectors;
  return layout.dataStart + (cluster - 2) * layout.perCluster;
}

bool IsChainEnd(const FatLayout& layout, uint32_t next) {
  if (layout.type == 32) next &= 0x0FFFFFFF;
  return next < 2 || next >= FirstMark(layout.type) || next >= layout.entries;
}

uint32_t NextCluster(const PartInfo* partition, const FatLayout& layout, uint32_t cluster) {
  ChainWalk walk{};
  walk.partition = partition;
  walk.layout = layout;
  walk.cachedSector = NO_SECTOR;
  return CachedEntry(&walk, cluster);
}

void StartChain(ChainWalk* walk, const PartInfo* partition, const FatLayout& layout,
                uint32_t first) {
  walk->partition = partition;
  walk->layout = layout;
  walk->cluster = first;
  walk->cachedSector = NO_SECTOR;
  memset(gs_ChainSeen, 0, (layout.entries + 7) / 8);
  if (first < layout.entries) MarkSeen(first);
}

int StepChain(ChainWalk* walk) {
  uint32_t next = CachedEntry(walk, walk->cluster);
  if (IsChainEnd(walk->layout, next) || Seen(next)) return 0;
  MarkSeen(next);
  walk->cluster = next;
  return 1;
}

int IsDirectoryStart(uint32_t lba) {
  uint8_t sector[SECTOR_SIZE];
  if (ReadSectors(lba, 1, sector) != 0) return 0;
  return memcmp(sector, ".          ", 11) == 0 && memcmp(sector + 32, "..         ", 11) == 0;
}
