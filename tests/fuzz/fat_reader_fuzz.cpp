// Fuzz target of the FAT readers: the input is the first sectors of a partition (its boot
// sector, FATs and directories) on a small virtual disk. A boot sector that is taken must give
// a layout whose every cluster lies inside the partition; every chain walk must end, visiting no
// cluster twice; the directory display must format any 32 bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "fat/directory_view.h"
#include "fat/fat_chain.h"
#include "fuzz_support.h"
#include "partition/partition_list.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"

namespace {

// One head, 16 sectors a track, 12 cylinders; the partition is cylinders 1 to 10.
constexpr uint32_t SECTORS_PER_TRACK = 16;
constexpr uint32_t CYLINDERS = 12;
constexpr uint32_t PARTITION_START = SECTORS_PER_TRACK;
constexpr uint32_t PARTITION_SECTORS = 10 * SECTORS_PER_TRACK;
constexpr uint32_t WALKS = 64;  // chains walked from the first clusters

const std::string& ImagePath() {
  static const std::string path = ScratchFile("korvana-fat-fuzz");
  return path;
}

void CheckLayout(const FatLayout& l) {
  Check(l.perCluster > 0 && l.fats > 0 && l.perFat > 0 && l.reserved > 0, "a zero size taken");
  Check(uint64_t{l.reserved} + uint64_t{l.fats} * l.perFat + l.rootSectors == l.dataStart,
        "the data area does not follow the system area");
  Check(uint64_t{l.dataStart} + uint64_t{l.clusters} * l.perCluster <= PARTITION_SECTORS,
        "clusters beyond the partition");
  Check(l.entries <= uint64_t{l.clusters} + 2, "more entries than clusters");
  for (uint32_t c = 0; c < l.entries; ++c) {
    uint32_t run = c < 2 && l.type != 32 ? l.rootSectors : l.perCluster;
    Check(uint64_t{ClusterOffset(l, c)} + run <= PARTITION_SECTORS,
          "a cluster beyond the partition");
  }
}

void WalkChains(const PartInfo* partition, const FatLayout& l) {
  for (uint32_t first = 0; first < l.entries && first < WALKS; ++first) {
    ChainWalk walk;
    StartChain(&walk, partition, l, first);
    uint32_t steps = 0;
    while (StepChain(&walk)) {
      Check(walk.cluster >= 2 && walk.cluster < l.entries, "a walk left the valid clusters");
      Check(++steps < l.entries, "a walk visited a cluster twice");
    }
    uint32_t next = NextCluster(partition, l, first);
    Check(first >= 2 || next == 0, "clusters 0 and 1 have an entry");
    IsDirectoryStart(PartStartLba(partition, gs_WorkDrive) + ClusterOffset(l, first));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t bytes = size_t{CYLINDERS} * SECTORS_PER_TRACK * 512;
  size_t body = size < PARTITION_SECTORS * 512 ? size : PARTITION_SECTORS * 512;
  WriteScratch(ImagePath(), bytes, data, body, PARTITION_START * 512);

  vpc::Reset();
  AddFuzzDisk(ImagePath(), CYLINDERS, 1, SECTORS_PER_TRACK);
  if (InitDrives() != 0) std::abort();  // hard disk 1 is the work drive

  PartInfo partition{};
  partition.systemId = partition.realSystemId = 0x06;
  partition.number = 1;
  partition.startCylinder = 1;
  partition.endCylinder = 10;
  partition.startSector = 1;
  Check(PartStartLba(&partition, gs_WorkDrive) == PARTITION_START &&
            PartSectors(&partition, gs_WorkDrive) == PARTITION_SECTORS,
        "the fixture's partition");

  uint8_t boot[512];
  FatLayout layout;
  int type = ReadFatBootSector(&partition, boot, &layout);
  Check(type == FAT_NOT_FAT || type == 12 || type == 16 || type == 32, "a FAT type");
  if (type > 0) {
    CheckLayout(layout);
    WalkChains(&partition, layout);
  }

  char line[DIRECTORY_LINE_SIZE];
  uint8_t color;
  for (size_t at = 0; at + 32 <= size && at < 16 * 512; at += 32) {
    FormatDirectoryEntry(data + at, line, &color);
    Check(std::strlen(line) < DIRECTORY_LINE_SIZE, "a directory row too long");
  }
  ShowDirectorySector(size >= 512 ? data : boot);

  FreeDrives();
  vpc::RemoveDrives();
  return 0;
}
