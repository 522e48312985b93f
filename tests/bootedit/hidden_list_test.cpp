// The hidden partition list: toggling keeps it sorted and closed by zero bytes; pruning drops the
// pairs that name no partition of this PC and keeps the rest in order.
#include "bootedit/hidden_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "partition/partition_disk.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"
#include "support/temp_image.h"

namespace {

// Lists the pairs up to the first zero drive, the drive in hex and the partition in decimal, as in
// "80:2 81:5". The bound on i comes first so that a full list is not read past its end.
std::string Pairs(const BootItem& item) {
  std::string s;
  for (int i = 0; i < MAX_HIDDEN_REFS && item.hiddenList[i].drive != 0; ++i) {
    char text[12];
    std::snprintf(text, sizeof text, "%s%02X:%d", s.empty() ? "" : " ", item.hiddenList[i].drive,
                  item.hiddenList[i].partition);
    s += text;
  }
  return s;
}

// Looks at both bytes of each slot after the counted ones, because Pairs stops at the first zero
// drive and would not show leftovers. hiddenEnd must be zero too, as it closes a list that fills
// every slot.
bool ZeroBehind(const BootItem& item) {
  int n = CountHiddenRefs(&item);
  for (int i = n; i < MAX_HIDDEN_REFS; ++i) {
    if (item.hiddenList[i].drive != 0 || item.hiddenList[i].partition != 0) return false;
  }
  return item.hiddenEnd == 0;
}

// Fills from slot 0 without sorting or a bounds check, so the caller gives the pairs in order and
// no more than MAX_HIDDEN_REFS of them.
void Set(BootItem* item, std::initializer_list<HiddenRef> refs) {
  int i = 0;
  for (const HiddenRef& r : refs) item->hiddenList[i++] = r;
}

TEST(HiddenList, ToggleInsertsInOrderAndRemoves) {
  BootItem item{};
  EXPECT_EQ(ToggleHiddenRef(&item, 0x81, 5), 1);
  EXPECT_EQ(ToggleHiddenRef(&item, 0x80, 2), 1);
  EXPECT_EQ(ToggleHiddenRef(&item, 0x81, 1), 1);
  EXPECT_EQ(ToggleHiddenRef(&item, 0x80, 6), 1);
  EXPECT_EQ(ToggleHiddenRef(&item, 0x82, 1), 1);
  EXPECT_EQ(Pairs(item), "80:2 80:6 81:1 81:5 82:1");
  // Toggling a pair that is already listed removes it; these three take one from the middle, the
  // front and the end.
  EXPECT_EQ(ToggleHiddenRef(&item, 0x80, 6), -1);
  EXPECT_EQ(ToggleHiddenRef(&item, 0x80, 2), -1);
  EXPECT_EQ(ToggleHiddenRef(&item, 0x82, 1), -1);
  EXPECT_EQ(Pairs(item), "81:1 81:5");
  EXPECT_TRUE(ZeroBehind(item));
}

TEST(HiddenList, AFullListRemovesButTakesNoMore) {
  BootItem item{};
  // Counting down makes each new pair sort before those present, so each insert has to shift the
  // whole list.
  for (int p = MAX_HIDDEN_REFS; p >= 1; --p) ASSERT_EQ(ToggleHiddenRef(&item, 0x80, p), 1);
  EXPECT_EQ(CountHiddenRefs(&item), MAX_HIDDEN_REFS);
  // A return of 0 means the pair was refused, and hiddenEnd shows that nothing spilled past the
  // last slot.
  EXPECT_EQ(ToggleHiddenRef(&item, 0x80, 30), 0);
  EXPECT_EQ(item.hiddenEnd, 0);
  EXPECT_EQ(ToggleHiddenRef(&item, 0x80, 1), -1);
  EXPECT_EQ(CountHiddenRefs(&item), MAX_HIDDEN_REFS - 1);
  // With partition 1 gone, slot i holds partition i + 2, so slot 18 holds 20.
  EXPECT_EQ(item.hiddenList[0].partition, 2);
  EXPECT_EQ(item.hiddenList[18].partition, 20);
  EXPECT_TRUE(ZeroBehind(item));
}

// Two hard disks: 80h with primaries 1 and 3 and logicals 5 and 6 in the extended 2, slot 4
// free; 81h with one primary.
class PruneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::Reset();
    first = std::make_unique<TempImage>(SECTORS);
    second = std::make_unique<TempImage>(SECTORS);
    uint32_t cyl = 1008;
    first->Write(0, TableSector({{0x06, 63, 10 * cyl - 63},
                                 {0x05, 10 * cyl, 30 * cyl},
                                 {0x83, 40 * cyl, 10 * cyl}}));
    // The link entry counts from the start of the extended partition: cylinder 10 + 10 = 20, where
    // the next table is written.
    first->Write(10 * cyl, TableSector({{0x06, 63, 10 * cyl - 63}, {0x05, 10 * cyl, 10 * cyl}}));
    first->Write(20 * cyl, TableSector({{0x06, 63, 10 * cyl - 63}}));
    second->Write(0, TableSector({{0x06, 63, 10 * cyl - 63}}));
    for (auto* image : {first.get(), second.get()})
      ASSERT_TRUE(AttachHardDisk(*image, {80, 16, 63}));
    ASSERT_EQ(InitDrives(), 0);
  }
  void TearDown() override { FreeDrives(); }

  static constexpr uint32_t SECTORS = 80 * 1008;
  std::unique_ptr<TempImage> first, second;
  PartList list{};
};

TEST_F(PruneTest, DropsWhatNamesNoPartitionAndKeepsTheRestInOrder) {
  ASSERT_EQ(ReadPartitionTables(HardDisk(1), &list, 0) & TABLE_INVALID, 0);
  ASSERT_EQ(list.lastNumber, 6);
  BootItem item{};
  // 80:3 is used by the MBR above; 80:4 is an empty slot; 80:7 is beyond the last logical.
  Set(&item, {{0x80, 1},
              {0x80, 3},
              {0x80, 4},
              {0x80, 5},
              {0x80, 6},
              {0x80, 7},
              {0x80, 8},
              {0x81, 1},
              {0x82, 1},
              {0x83, 2}});
  // Marked only after InitDrives and the first table read have succeeded, so 81:1 is dropped
  // although the partition exists on that disk.
  vpc::MarkBadSectors(0x81, 0, 1);  // its MBR cannot be read
  PruneHiddenList(&item, &list);
  EXPECT_EQ(Pairs(item), "80:1 80:3 80:5 80:6");
  EXPECT_TRUE(ZeroBehind(item));
}

TEST_F(PruneTest, NeverReadsADriveThisPcDoesNotHave) {
  BootItem item{};
  Set(&item, {{0x82, 1}, {0x85, 5}});
  // Starts as nonzero so that ZeroBehind can only pass if pruning clears it.
  item.hiddenEnd = 0x0102;
  PruneHiddenList(&item, &list);
  EXPECT_EQ(Pairs(item), "");
  EXPECT_TRUE(ZeroBehind(item));
  EXPECT_EQ(list.count, 0) << "no table was read into the list";
}

}  // namespace
