// Reading a FAT volume's own structures without drawing anything: the layout a boot sector
// states, checked against its partition, the position of a cluster, FAT entries and the walk
// along a cluster chain with its ends and loops.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

// The layout of a FAT volume as its boot sector states it; positions count from the
// partition's first sector.
struct FatLayout {
  int type;  // 12, 16 or 32
  uint32_t perCluster;
  uint32_t reserved;
  uint32_t fats;
  uint32_t rootEntries;
  uint32_t rootSectors;  // FAT12/16: the fixed root directory; FAT32: 0
  uint32_t perFat;
  uint32_t rootCluster;  // FAT32
  uint32_t dataStart;    // the first sector of cluster 2
  uint32_t clusters;     // data clusters inside both the partition and the stated size
  uint32_t entries;  // valid cluster numbers are below it (the FAT's room, at most clusters + 2)
};

// Results of ParseFatLayout and ReadFatBootSector beyond the FAT type.
constexpr int FAT_READ_FAILED = -1;
constexpr int FAT_NOT_FAT = -2;  // no FAT type, or sizes no volume can have in this partition

// The layout bootSector states for a partition of partitionSectors sectors: the FAT type, or
// FAT_NOT_FAT when the sector has no FAT type, no reserved sector, no sectors per cluster, no
// FAT, no sectors per FAT, or a system area that leaves no cluster inside the partition.
int ParseFatLayout(const uint8_t* bootSector, uint32_t partitionSectors, FatLayout* layout);

// Reads the partition's first sector into buffer (512 bytes) and parses it: the FAT type, or
// FAT_READ_FAILED, or FAT_NOT_FAT.
int ReadFatBootSector(const PartInfo* partition, uint8_t* buffer, FatLayout* layout);

// The first sector of cluster, from the partition's first sector. FAT12/16: clusters 0 and 1
// are the root directory; FAT32: clusters 0 to 2 are the first data cluster.
uint32_t ClusterOffset(const FatLayout& layout, uint32_t cluster);

// Whether next, the entry of a chain's cluster, ends the chain: a free or reserved value
// (below 2), the type's bad and end-of-chain marks (FF7h, FFF7h, 0FFFFFF7h and up, FAT32's top
// four bits masked), or a cluster number not below the layout's entries.
bool IsChainEnd(const FatLayout& layout, uint32_t next);

// The FAT entry of cluster, read from the partition's first FAT, a sector that cannot be read
// from the next FAT copy instead; 0 for clusters 0 and 1, clusters not below entries, and when
// no copy can be read. FAT32 entries come with their top four bits masked.
uint32_t NextCluster(const PartInfo* partition, const FatLayout& layout, uint32_t cluster);

// A walk along one chain, reading each FAT sector once while the chain stays in it. Only one
// walk runs at a time: the clusters seen are kept in one table of the program.
struct ChainWalk {
  const PartInfo* partition;
  FatLayout layout;
  uint32_t cluster;       // the current cluster
  uint32_t cachedSector;  // the FAT sector (from the FAT's start) in cache, or NO_SECTOR
  uint32_t cachedCount;   // 1, or 2 with the sector after it (a FAT12 entry may span both)
  uint8_t cache[2 * 512];
};
constexpr uint32_t NO_SECTOR = 0xFFFFFFFF;

// Starts a walk at first (below the layout's entries).
void StartChain(ChainWalk* walk, const PartInfo* partition, const FatLayout& layout,
                uint32_t first);
// Moves to the next cluster: 1, or 0 when the chain ended there (IsChainEnd, or the next
// cluster was seen before in this walk).
int StepChain(ChainWalk* walk);

// 1 when the partition's sector at lba (absolute) starts with the "." and ".." entries of a
// subdirectory; 0, also when it cannot be read.
int IsDirectoryStart(uint32_t lba);
