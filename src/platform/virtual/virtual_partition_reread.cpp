// Telling the system of a table written to a block device drive: BLKRRPART, and where that
// leaves the system's partitions unlike the table (a partition in use refuses the reread), the
// changed partitions one by one through BLKPG. The system's partitions are read from sysfs.
#include <dirent.h>
#include <linux/blkpg.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>

#include "platform/host_drives.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_disk_internal.h"
#include "platform/virtual/virtual_kernel_table.h"

namespace vpc {
namespace {

constexpr uint64_t SECTOR_BYTES = 512;

bool ReadNumber(const std::string& path, uint64_t* value) {
  std::ifstream in(path);
  return static_cast<bool>(in >> *value);
}

// The system's partitions of the device, from the directories of its sysfs node that hold a
// "partition" file; false when the node cannot be read.
bool SystemPartitions(dev_t device, std::vector<KernelPartition>* partitions) {
  partitions->clear();
  std::string node =
      "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  DIR* dir = opendir(node.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string at = node + "/" + name + "/";
    uint64_t number, start, size;
    if (ReadNumber(at + "partition", &number) && ReadNumber(at + "start", &start) &&
        ReadNumber(at + "size", &size)) {
      partitions->push_back({static_cast<uint32_t>(number), start, size});
    }
  }
  closedir(dir);
  std::sort(partitions->begin(), partitions->end(),
            [](const KernelPartition& a, const KernelPartition& b) { return a.number < b.number; });
  return true;
}

bool Matches(const VirtualDrive& d, const std::vector<KernelPartition>& wanted) {
  std::vector<KernelPartition> now;
  return SystemPartitions(d.blockDevice, &now) && now == wanted;
}

bool Apply(const VirtualDrive& d, const PartitionChange& change) {
  blkpg_partition part{};
  part.start = static_cast<long long>(change.partition.start * SECTOR_BYTES);
  part.length = static_cast<long long>(change.partition.size * SECTOR_BYTES);
  part.pno = static_cast<int>(change.partition.number);
  blkpg_ioctl_arg arg{};
  arg.op = change.kind == CHANGE_DELETE   ? BLKPG_DEL_PARTITION
           : change.kind == CHANGE_RESIZE ? BLKPG_RESIZE_PARTITION
                                          : BLKPG_ADD_PARTITION;
  arg.datalen = sizeof part;
  arg.data = &part;
  return ioctl(d.fd, BLKPG, &arg) == 0;
}

}  // namespace
}  // namespace vpc

int HostRereadPartitions(uint8_t drive) {
  using namespace vpc;
  VirtualDrive* d = FindDrive(drive);
  if (d == nullptr || d->blockDevice == 0) return HOST_TABLE_IMAGE;
  if (SyncDrive(drive) != 0) return HOST_TABLE_FAILED;
  std::vector<KernelPartition> wanted;
  SectorReader read = [d](uint64_t lba, uint8_t* sector) {
    return ReadThrough(*d, lba, 1, sector);
  };
  bool known = TablePartitions(read, d->totalSectors, &wanted);
  bool reread = ioctl(d->fd, BLKRRPART) == 0;
  if (reread && !known) return HOST_TABLE_REREAD;
  // A system without a reader of this table reads none; one with a partition in use refuses.
  std::vector<KernelPartition> now;
  if (!known || !SystemPartitions(d->blockDevice, &now)) return HOST_TABLE_FAILED;
  if (reread && now == wanted) return HOST_TABLE_REREAD;
  for (const PartitionChange& change : PartitionChanges(now, wanted)) {
    if (!Apply(*d, change)) return HOST_TABLE_FAILED;
  }
  return Matches(*d, wanted) ? HOST_TABLE_UPDATED : HOST_TABLE_FAILED;
}
