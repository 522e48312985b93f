// The partitions the system finds in a DOS partition table, worked out the way its own table
// reader works them out, and the changes that bring the system's list of a device's partitions
// to that table one partition at a time: for a device whose table the system will not read
// again while one of its partitions is in use.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vpc {

struct KernelPartition {
  uint32_t number;  // 1-4 the MBR's slots, 5.. the logicals in the order of their chain
  uint64_t start;   // in 512-byte sectors
  uint64_t size;
  bool operator==(const KernelPartition&) const = default;
};

// Reads the sector at lba into sector (512 bytes): false when it cannot.
using SectorReader = std::function<bool(uint64_t lba, uint8_t* sector)>;

// The partitions of the table on a device of `capacity` sectors, by number; false when the
// table is not one that this reading covers (a GPT's protective MBR) or its MBR cannot be read.
// An extended partition counts with its first two sectors only, as the system shows it.
bool TablePartitions(const SectorReader& read, uint64_t capacity,
                     std::vector<KernelPartition>* partitions);

constexpr int CHANGE_DELETE = 1;
constexpr int CHANGE_RESIZE = 2;
constexpr int CHANGE_ADD = 3;

struct PartitionChange {
  int kind;
  KernelPartition partition;  // for a delete only its number counts
  bool operator==(const PartitionChange&) const = default;
};

// The changes from the system's list `now` to `wanted`: the deletes first, then the partitions
// that shrink, then those that grow, then the adds, so that no step meets a partition that a
// later step moves out of its way. A partition whose start moves is deleted and added again.
std::vector<PartitionChange> PartitionChanges(const std::vector<KernelPartition>& now,
                                              const std::vector<KernelPartition>& wanted);

}  // namespace vpc
