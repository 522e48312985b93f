/*
 * Lays out MBR and EBR sectors on a small disk, reads them into a partition list and compares the
 * flags, the savable mark and the records. Most layouts are rows of one table that run through the
 * same test, while a looping chain, saved types and an invalid drive have tests of their own. A
 * row's sectors are written first and its bad sectors marked afterwards, just before the read.
 * Places are given as cylinder and head, so that a row can be held against the cylinder ranges in
 * its summary.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "disk/drive_ops.h"
#include "partition/partition_disk.h"
#include "partition/partition_list.h"
#include "platform/virtual/virtual_disk.h"
#include "support/case_name.h"

namespace {

// LBA of cylinder c, head h on SMALL_DISK.
constexpr uint32_t C(uint32_t c, uint32_t h = 0) {
  // C(0, 1) is 63, the first sector after the MBR's track, and C(100) is 100800.
  return (c * 16 + h) * 63;
}

struct Placed {
  uint32_t lba;
  std::vector<uint8_t> bytes;
};

// The strict flag comes last and defaults to 1, so only the lenient row has to give it. Sectors
// listed as bad fail when they are read.
struct ReadCase {
  const char* name;
  std::vector<Placed> sectors;
  std::vector<uint32_t> bad;
  uint16_t flags;
  int savable;
  const char* summary;  // null: not compared
  int strict = 1;
};

// A case shows as its name in test listings, not as a dump of its bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

// In an EBR the first entry's start counts from that EBR, while the link to the next one counts
// from the start of the extended partition. So the link C(200) - C(1), found in the EBR at C(100),
// leads to C(200). Ends must be worked out in more than 32 bits: 0xFFFFF000 + 0x2000 - 1 is
// 4294971391, which lies in cylinder 4260884, whereas a wrapped sum would give 4095 and cylinder
// 4.
const ReadCase READ_CASES[] = {
    {"single FAT16 partition",
     {{0, TableSector({{0x06, C(0, 1), C(100) - C(0, 1)}})}},
     {},
     0,
     1,
     "1:06:0-99 0:00:100-499"},
    {"extended alone, empty chain",
     {{0, TableSector({{0x05, C(1), C(500) - C(1)}})}},
     {},
     0,
     1,
     "1:05:1-499 -1:00:1-499"},
    {"first EBR wiped with F6h",
     {{0, TableSector({{0x05, C(1), C(500) - C(1)}})}, {C(1), std::vector<uint8_t>(512, 0xF6)}},
     {},
     0,
     1,
     "1:05:1-499 -1:00:1-499"},
    {"third EBR without signature cuts the chain",
     {{0, TableSector({{0x05, C(1), C(500) - C(1)}})},
      {C(1), TableSector({{0x06, 63, C(100) - C(1) - 63}, {0x05, C(100) - C(1), C(100)}})},
      {C(100), TableSector({{0x06, 63, C(100) - 63}, {0x05, C(200) - C(1), C(100)}})},
      {C(200), TableSector({{0x06, 63, C(100) - 63}}, false)}},
     {},
     TABLE_CUT,
     0,
     "1:05:1-499 5:06:1-99 6:06:100-199 -1:00:200-499"},
    {"a cut chain read leniently stays savable",
     {{0, TableSector({{0x05, C(1), C(500) - C(1)}})},
      {C(1), TableSector({{0x06, 63, C(100) - C(1) - 63}, {0x05, C(100) - C(1), C(100)}})},
      {C(100), TableSector({{0x06, 63, C(100) - 63}}, false)}},
     {},
     TABLE_CUT,
     1,
     "1:05:1-499 5:06:1-99 -1:00:100-499",
     0},
    {"an unreadable EBR cuts the chain",
     {{0, TableSector({{0x05, C(1), C(500) - C(1)}})},
      {C(1), TableSector({{0x06, 63, C(100) - C(1) - 63}, {0x05, C(100) - C(1), C(100)}})}},
     {C(100)},
     TABLE_IO_FAILED,
     0,
     "1:05:1-499 5:06:1-99 -1:00:100-499"},
    {"overlapping primaries: the first is marked",
     {{0, TableSector({{0x06, C(0, 1), C(101) - C(0, 1)}, {0x07, C(100), C(100)}})}},
     {},
     TABLE_OVERLAP,
     0,
     "1:06:0-100! 2:07:100-199 0:00:200-499"},
    {"two extended partitions: the second is marked",
     {{0, TableSector({{0x05, C(1), C(99)}, {0x05, C(200), C(100)}})}},
     {},
     TABLE_OVERLAP,
     0,
     "1:05:1-99 0:00:100-199 2:05:200-299! 0:00:300-499 -1:00:1-99"},
    {"a partition beyond the last cylinder is marked",
     {{0, TableSector({{0x06, C(400), C(200)}})}},
     {},
     TABLE_OVERLAP,
     0,
     "0:00:0-399 1:06:400-599!"},
    {"an entry far past the disk's end is marked and offers no space past the end",
     {{0, TableSector({{0x06, 0xF0000000, 2048}})}},
     {},
     TABLE_OVERLAP,
     0,
     "0:00:0-499 1:06:3994575-3994577!"},
    {"an entry that ends past 2^32 sectors keeps its end",
     {{0, TableSector({{0x07, 0xFFFFF000, 0x2000}})}},
     {},
     TABLE_OVERLAP,
     0,
     "0:00:0-499 1:07:4260876-4260884!"},
    {"an extended partition past the disk's end has no free block inside",
     {{0, TableSector({{0x06, C(0, 1), C(100) - C(0, 1)}, {0x05, C(600), C(100)}})}},
     {},
     TABLE_IO_FAILED | TABLE_OVERLAP,
     0,
     "1:06:0-99 0:00:100-499 2:05:600-699!"},
    {"blank disk: one free block, savable", {}, {}, TABLE_INVALID, 1, "0:00:0-499"},
    {"unreadable MBR is not taken for a blank disk",
     {},
     {0},
     TABLE_INVALID | TABLE_IO_FAILED,
     0,
     "0:00:0-499"},
    {"free blocks between primaries and between logicals",
     {{0, TableSector({{0x06, C(0, 1), C(100) - C(0, 1)}, {0x05, C(200), C(300)}})},
      {C(200), TableSector({{0x06, 63, C(50) - 63}, {0x05, C(100), C(50)}})},
      {C(300), TableSector({{0x83, 63, C(50) - 63}})}},
     {},
     0,
     1,
     "1:06:0-99 0:00:100-199 2:05:200-499 5:06:200-249 -1:00:250-299 6:83:300-349 "
     "-1:00:350-499"},
    {"a first logical one cylinder into the extended partition leaves no block before it",
     {{0, TableSector({{0x05, C(10), C(490)}})},
      {C(10), TableSector({{0x06, C(11, 1) - C(10), C(100) - C(11, 1)}})}},
     {},
     0,
     1,
     "0:00:0-9 1:05:10-499 5:06:11-99 -1:00:100-499"},
    {"a logical behind an EBR just after the first EBR keeps it, not one track before it",
     {{0, TableSector({{0x05, C(1), C(499)}})},
      {C(1), TableSector({{0x06, C(100, 1) - C(1), C(200) - C(100, 1)}, {0x05, 1, C(100)}})},
      {C(1) + 1, TableSector({{0x06, C(1, 1) - C(1) - 1, C(100) - C(1, 1)}})}},
     {},
     0,
     1,
     "1:05:1-499 6:06:1-99 5:06:100-199 -1:00:200-499"},
};

class ReadTest : public PartitionDisk, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, ListFlagsAndSavable) {
  const ReadCase& c = GetParam();
  Attach(SMALL_DISK);
  for (const Placed& s : c.sectors) Put(s.lba, s.bytes);
  // 0x80 is the BIOS number of the first hard disk, the one that Attach set up.
  for (uint32_t lba : c.bad) vpc::MarkBadSectors(0x80, lba, 1);
  EXPECT_EQ(Read(c.strict), c.flags);
  EXPECT_EQ(list.savable, c.savable);
  if (c.summary != nullptr) {
    EXPECT_EQ(Summary(list), c.summary);
  }
  // Reading also selects the disk as the work drive, even when the tables are damaged.
  EXPECT_EQ(gs_WorkDrive, disk);
}

// gtest allows only letters, digits and underscores in a test's name, so the descriptive text goes
// through CaseName.
INSTANTIATE_TEST_SUITE_P(Layouts, ReadTest, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) { return CaseName(info.param.name); });

class ReadEdgeTest : public PartitionDisk {
 protected:
  void SetUp() override { Attach(SMALL_DISK); }
};

// The link's start of 0 leads back to the first EBR, so each pass adds the same logical again,
// which also counts as an overlap. The reader stops when the list is full: one extended partition
// and MAX_PARTS - 1 logicals, numbered from 5 on. No entry is left over for a free block.
TEST_F(ReadEdgeTest, LoopingChainStopsAtTheListLimitWithoutFreeBlocks) {
  Put(0, TableSector({{0x05, C(1), C(499)}}));
  Put(C(1), TableSector({{0x06, 63, C(100) - 63}, {0x05, 0, C(100)}}));  // links to itself
  EXPECT_EQ(Read(), TABLE_TOO_MANY | TABLE_OVERLAP);
  EXPECT_EQ(list.count, MAX_PARTS);
  EXPECT_EQ(list.savable, 0);
  for (int i = 0; i < list.count; ++i) EXPECT_NE(list.entries[i].systemId, 0) << i;
  EXPECT_EQ(list.lastNumber, 4 + MAX_PARTS - 1);
}

// The type a 26h partition had before it was hidden is kept in the MBR, in one byte per slot, at
// either of two places. The four partitions lie in slot order without gaps, so record i is slot i.
// 1Ch needs no saved byte, because its real type 0Ch follows from the value.
TEST_F(ReadEdgeTest, RealTypeOfOwnHiddenTypeAndProtectiveGpt) {
  std::vector<uint8_t> mbr = TableSector({{0x26, C(0, 1), C(100) - C(0, 1)},
                                          {0x26, C(100), C(100)},
                                          {0x26, C(200), C(100)},
                                          {0xEE, C(300), C(100)}});
  mbr[OLD_SAVED_TYPES + 0] = 0x07;  // only the older byte
  mbr[OLD_SAVED_TYPES + 1] = 0x07;
  mbr[SAVED_TYPES + 1] = 0x83;  // the newer byte wins
  Put(0, mbr);
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(list.entries[0].realSystemId, 0x07);
  EXPECT_EQ(list.entries[1].realSystemId, 0x83);
  EXPECT_EQ(list.entries[2].realSystemId, 0x26);  // neither byte: the type itself
  EXPECT_EQ(list.protectiveGpt, 1);

  Put(0, TableSector({{0x1C, C(0, 1), C(100) - C(0, 1)}, {0x26, C(100), C(100)}}));
  std::vector<uint8_t> withExtended = Sector(0);
  withExtended[SAVED_TYPES + 1] = 0x05;  // a hidden extended partition still carries the chain
  Put(0, withExtended);
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(list.entries[0].realSystemId, 0x0C);
  EXPECT_EQ(list.extStartCylinder, 100u);
  // The same list is read into twice, so the mark left by the first table has to be cleared.
  EXPECT_EQ(list.protectiveGpt, 0);
}

// A zeroed DriveInfo is not a valid drive, so the read fails before a record is made, and not even
// a free block appears.
TEST_F(ReadEdgeTest, InvalidDriveReadsNothing) {
  DriveInfo none = {};
  EXPECT_EQ(ReadPartitionTables(&none, &list, 1), TABLE_DISK_FAILED);
  EXPECT_EQ(list.count, 0);
}

}  // namespace
