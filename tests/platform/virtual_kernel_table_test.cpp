// The system's reading of a DOS table (numbers, extended partitions, the chain, the disk's end)
// and the partition-by-partition changes from one list of partitions to another.
#include "platform/virtual/virtual_kernel_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using vpc::KernelPartition;
using vpc::PartitionChange;

// A sparse disk: only sectors given an entry exist, and reading any other one fails.
struct Disk {
  std::map<uint64_t, std::vector<uint8_t>> sectors;
  // Adds one 16-byte entry at 0x1BE + 16 * slot, so slot 2 lands at 0x1DE. Entries written earlier
  // to the same sector survive. The memcpy calls store the host's byte order, which must be
  // little-endian to match the on-disk format.
  void Entry(uint64_t lba, int slot, uint8_t type, uint32_t start, uint32_t size) {
    std::vector<uint8_t>& s = sectors[lba];
    s.resize(512);
    s[510] = 0x55;
    s[511] = 0xAA;
    uint8_t* e = s.data() + 0x1BE + 16 * slot;
    e[4] = type;
    std::memcpy(e + 8, &start, 4);
    std::memcpy(e + 12, &size, 4);
  }
  // Returns the partitions found; known, when given, receives the success result of
  // TablePartitions.
  std::vector<KernelPartition> Read(uint64_t capacity, bool* known = nullptr) {
    std::vector<KernelPartition> found;
    bool ok = vpc::TablePartitions(
        [this](uint64_t lba, uint8_t* sector) {
          auto it = sectors.find(lba);
          if (it == sectors.end()) return false;
          std::memcpy(sector, it->second.data(), 512);
          return true;
        },
        capacity, &found);
    if (known != nullptr) *known = ok;
    return found;
  }
};

TEST(KernelTable, NumbersPrimariesBySlotAndLogicalsByChainAndCutsAtTheEnd) {
  Disk disk;
  disk.Entry(0, 0, 0x83, 63, 1000);
  disk.Entry(0, 2, 0x05, 2000, 5000);  // slot 3: the extended partition, shown as 2 sectors
  disk.Entry(0, 3, 0x83, 9000, 5000);  // reaches past the disk's end
  disk.Entry(2000, 0, 0x06, 63, 900);
  // The link counts from the start of the extended partition, so the next table is at 2000 + 1000
  // = 3000. A logical partition's start counts from its own table instead: 2000 + 63 = 2063, then
  // 3000 + 63 = 3063.
  disk.Entry(2000, 1, 0x05, 1000, 1000);
  disk.Entry(3000, 0, 0x0B, 63, 500);
  // Partition 4 would end at 14000, so it is cut to 10000 - 9000 = 1000 sectors. Logicals count
  // from 5 although slot 2 is empty.
  EXPECT_EQ(disk.Read(10000),
            (std::vector<KernelPartition>{
                {1, 63, 1000}, {3, 2000, 2}, {4, 9000, 1000}, {5, 2063, 900}, {6, 3063, 500}}));
  bool known = true;
  disk.Entry(0, 1, 0xEE, 1, 100);
  EXPECT_TRUE(disk.Read(10000, &known).empty());
  EXPECT_FALSE(known) << "a GPT's protective MBR is left to the system";
  // The 0xEE entry is still there, so this also shows that the signature is checked first.
  disk.sectors[0][510] = 0;
  EXPECT_TRUE(disk.Read(10000, &known).empty());
  EXPECT_TRUE(known) << "no signature: no partitions";
}

TEST(KernelTable, ChangesDeleteThenShrinkThenGrowThenAdd) {
  std::vector<KernelPartition> now = {
      {1, 63, 1000}, {2, 2000, 3000}, {3, 6000, 100}, {5, 9000, 10}};
  std::vector<KernelPartition> wanted = {
      {1, 63, 1500}, {2, 2000, 2000}, {3, 7000, 100}, {6, 9100, 5}};
  // Partition 3 keeps its number but starts elsewhere, so it is deleted and added again rather
  // than resized. Partition 2 shrinks before partition 1 grows, although 1 comes first in both
  // lists: a growing partition may need sectors that another gives up.
  EXPECT_EQ(vpc::PartitionChanges(now, wanted),
            (std::vector<PartitionChange>{{vpc::CHANGE_DELETE, {3, 6000, 100}},
                                          {vpc::CHANGE_DELETE, {5, 9000, 10}},
                                          {vpc::CHANGE_RESIZE, {2, 2000, 2000}},
                                          {vpc::CHANGE_RESIZE, {1, 63, 1500}},
                                          {vpc::CHANGE_ADD, {3, 7000, 100}},
                                          {vpc::CHANGE_ADD, {6, 9100, 5}}}));
  EXPECT_TRUE(vpc::PartitionChanges(wanted, wanted).empty());
}

}  // namespace
