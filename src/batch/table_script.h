// A partition table in sfdisk's input format: header lines ("label: dos", "label-id:",
// "unit: sectors", ...), then one partition a line, named ("NAME : start=..., size=...,
// type=.., bootable") or as unnamed fields ("start size type bootable", e.g. ",300M,83,*"). Read
// here into what each line asks for; the defaults of the missing fields come from the layout.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct ScriptLine {
  int line = 0;
  int number = 0;  // from the partition's name; 0: by its place among the lines
  bool hasStart = false;
  uint64_t start = 0;  // sectors
  bool hasSize = false;
  bool sizeInBytes = false;  // given with a suffix: aligned to whole MiB
  uint64_t size = 0;         // sectors
  uint16_t type = 0x83;
  bool bootable = false;
};

struct TableScript {
  bool hasLabelId = false;
  uint32_t labelId = 0;
  std::vector<ScriptLine> partitions;
};

// False with "line N: ..." in error for a line that is no header and no partition, an unknown
// header or field, a label other than dos, a unit other than sectors, a bad number or type.
bool ReadTableScript(std::istream& in, TableScript& script, std::string& error);

// A partition as the layout places it.
struct PlacedPartition {
  int line;
  int number;  // 1-4 its slot, 5... a logical
  uint64_t start;
  uint64_t sectors;
  uint8_t type;
  bool bootable;
};

// The script's partitions placed on a disk whose last usable sector is lastSector, the defaults
// as sfdisk takes them: a missing start at the first free 1 MiB boundary (a logical's one
// sector further on, for its EBR), a missing size up to the next partition or the end of the
// disk or of the extended partition, a size with a suffix ending on the nearest 1 MiB boundary.
// An unnamed line after the extended partition is a logical while it starts inside it. Sorted
// by number. False with "line N: ..." in error for a size of 0, a slot taken twice, a fifth
// primary, a logical without an extended partition, logicals not numbered 5, 6, ... and a
// partition past what a DOS table can hold.
bool PlaceScript(const TableScript& script, uint64_t lastSector,
                 std::vector<PlacedPartition>& placed, std::string& error);
