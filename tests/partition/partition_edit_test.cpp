/*
 * Edits a partition list in memory and checks the records that result, mostly through their
 * one-line summary. Tests start from a blank disk, or from a table put on it, and make partitions
 * on the free blocks of the list. An edit can add, merge or renumber records, so an index holds
 * only until the next edit and is looked up again by number. The change mark in the list is reset
 * where a test needs to see the mark of one edit, because a pending layout change is not replaced
 * by a lesser one.
 */
#include "partition/partition_edit.h"

#include <gtest/gtest.h>

#include "partition/partition_disk.h"

namespace {

using EditTest = PartitionDisk;

struct TypeCase {
  uint32_t start, end;
  int fat32;
  uint16_t type;
};

// The type depends on the sector count, on the FAT32 switch and on whether the partition passes
// cylinder 1023. Cylinders 0-2 give 3 * 16065 - 63 = 48132 sectors, under 65536, hence 04.
// Cylinders 0-76 are about 604 MB and follow the switch, while 0-382 are about 3 GB, too big for
// FAT16, and get 0B even with it off. Past cylinder 1023 the LBA types 0E and 0C take over.
TEST_F(EditTest, NewPrimaryTypeFollowsSizeAndPosition) {
  Blank({1600, 255, 63});  // 16065 sectors (7.8 MB) a cylinder
  const TypeCase cases[] = {
      {0, 0, 1, 0x01},       {0, 2, 1, 0x04},       {0, 12, 1, 0x06},
      {0, 76, 1, 0x0B},      {0, 76, 0, 0x06},      {0, 382, 0, 0x0B},
      {1400, 1500, 0, 0x0E}, {1400, 1500, 1, 0x0C}, {1500, 1501, 1, 0x0E},
  };
  for (const TypeCase& c : cases) {
    Blank({1600, 255, 63});
    list.fat32Enabled = static_cast<uint16_t>(c.fat32);
    Create(0, c.start, c.end, KIND_PRIMARY);
    int i = Index(1);
    EXPECT_EQ(list.entries[i].systemId, c.type) << c.start << "-" << c.end << " fat32 " << c.fat32;
    EXPECT_EQ(list.entries[i].realSystemId, c.type);
    // At cylinder 0 the partition starts on head 1, which leaves the first track to the MBR.
    EXPECT_EQ(list.entries[i].startHead, c.start == 0 ? 1u : 0u);
    EXPECT_EQ(list.entries[i].isNew, 1);
    EXPECT_EQ(list.modified, MODIFIED_LAYOUT);
  }
  // 100 MB typed as a size: 204800 / 16065 = 12 whole cylinders after the first, 13 in all.
  Blank({1600, 255, 63});
  Create(0, 0, 12, KIND_PRIMARY);
  EXPECT_EQ(PartCylinders(&list.entries[0]), 13u);
  EXPECT_EQ(PartSectors(&list.entries[0], list.drive), 13u * 16065 - 63);
}

TEST_F(EditTest, ExtendedPartitionNeverStartsAtCylinderZero) {
  Blank();
  Create(0, 0, 499, KIND_EXTENDED);
  // Cylinder 0 gets no free record here, whereas a primary that starts at cylinder 1 leaves the
  // block 0:00:0-0.
  EXPECT_EQ(Summary(list), "1:05:1-499 -1:00:1-499");
  EXPECT_EQ(list.entries[0].startHead, 0u);
  // Numbers 1 to 4 belong to the MBR's own entries, so the first logical will be 5.
  EXPECT_EQ(list.lastNumber, 4);

  // A one-cylinder block at cylinder 0 cannot hold one: refused, nothing changes.
  Blank();
  Create(0, 1, 499, KIND_PRIMARY);
  ASSERT_EQ(Summary(list), "0:00:0-0 1:06:1-499");
  EXPECT_EQ(CreatePartition(&list, 0, 0, 0, KIND_EXTENDED), CREATE_REFUSED);
  EXPECT_EQ(Summary(list), "0:00:0-0 1:06:1-499");
  EXPECT_EQ(list.extStartCylinder, NO_EXTENDED);
  EXPECT_EQ(list.primaryCount, 1);
  EXPECT_EQ(CreatePartition(&list, 1, 1, 499, KIND_PRIMARY), CREATE_REFUSED);  // not a free block
}

// Numbers follow the order of creation, not the place on the disk: the logical at 100 is made
// first and is 5. The later one in front of it is 6, so its EBR is not the first of the chain and
// may not lie on the extended partition's first sector. It moves from cylinder 1 to 2.
TEST_F(EditTest, OnlyTheFirstLogicalSharesTheExtendedPartitionsFirstCylinder) {
  Blank();
  Create(0, 1, 499, KIND_EXTENDED);
  Create(1, 100, 199, KIND_LOGICAL);
  ASSERT_EQ(Summary(list), "1:05:1-499 -1:00:1-99 5:06:100-199 -1:00:200-499");
  Create(1, 1, 1, KIND_LOGICAL);  // a single cylinder moves whole
  EXPECT_EQ(Summary(list), "1:05:1-499 6:01:2-2 -1:00:3-99 5:06:100-199 -1:00:200-499");
  EXPECT_EQ(list.entries[1].startHead, 1u);
  EXPECT_EQ(list.lastNumber, 6);
  EXPECT_EQ(list.hasLogicals, 1);
}

TEST_F(EditTest, LogicalOnAnExtendedPartitionThatStartsMidCylinderStartsATrackAfterIt) {
  Attach(SMALL_DISK);
  // An extended partition from another tool starting at cylinder 10, head 5.
  Put(0, TableSector({{0x05, Lba(10, 5), Lba(500) - Lba(10, 5)}}));
  ASSERT_EQ(Read(), 0);
  // Record 2 is the free block inside the extended partition, after the free block before it and
  // the extended record itself.
  Create(2, 10, 99, KIND_LOGICAL);
  const PartInfo& logical = list.entries[2];
  // Head 5 of cylinder 10 holds the first EBR, so the logical begins one track on, at (160 + 6) *
  // 63 = 10458.
  EXPECT_EQ(PartStartLba(&logical, gs_WorkDrive), Lba(10, 6));
  EXPECT_EQ(ValidateList(&list), 0);
}

// The numbers of logicals stay without gaps: once 6 is gone, the old 7 becomes 6. Deleting the
// extended partition turns its whole range into one primary free block and sets the last number
// back to 4.
TEST_F(EditTest, DeletingLogicalsRenumbersAndDeletingTheExtendedDropsThemAll) {
  ThreeLogicals();
  DeletePartition(&list, Index(6));
  EXPECT_EQ(Summary(list),
            "1:06:0-99 2:05:100-499 5:06:100-199 -1:00:200-299 6:06:300-399 -1:00:400-499");
  EXPECT_EQ(list.lastNumber, 6);
  EXPECT_EQ(list.modified, MODIFIED_LAYOUT);  // a pending structural change stays

  DeletePartition(&list, Index(2));
  EXPECT_EQ(Summary(list), "1:06:0-99 0:00:100-499");
  EXPECT_EQ(list.hasLogicals, 0);
  EXPECT_EQ(list.lastNumber, 4);
  EXPECT_EQ(list.extStartCylinder, NO_EXTENDED);
  EXPECT_EQ(list.primaryCount, 1);
}

TEST_F(EditTest, ActiveFlagMovesAndToggles) {
  Blank();
  Create(0, 0, 99, KIND_PRIMARY);
  Create(1, 100, 199, KIND_PRIMARY);
  // Create leaves a layout mark, which would hide the weaker mark of the active flag.
  list.modified = MODIFIED_NONE;
  SetActive(&list, &list.entries[Index(1)], 1);
  SetActive(&list, &list.entries[Index(2)], 1);
  EXPECT_EQ(list.entries[Index(1)].boot, 0);
  EXPECT_EQ(list.entries[Index(2)].boot, ACTIVE);
  EXPECT_EQ(list.modified, MODIFIED_ACTIVE);
  SetActive(&list, &list.entries[Index(2)], 1);
  EXPECT_EQ(list.entries[Index(2)].boot, 0);
  SetActive(&list, &list.entries[Index(2)], 0);  // without toggle it only switches on
  SetActive(&list, &list.entries[Index(2)], 0);
  EXPECT_EQ(list.entries[Index(2)].boot, ACTIVE);
}

// FAT and NTFS types are hidden by adding 0x10, other types by 0x26. Since 0x26 alone does not
// tell what it replaced, realSystemId has to keep the old type for the second toggle to bring it
// back.
TEST_F(EditTest, HidingUsesTheStandardSchemeOrTheOwnType) {
  Blank();
  Create(0, 0, 99, KIND_PRIMARY);
  struct {
    uint16_t type, hidden;
  } const cases[] = {{0x0C, 0x1C}, {0x06, 0x16}, {0x07, 0x17},
                     {0x01, 0x11}, {0x83, 0x26}, {0x20, 0x26}};
  PartInfo& p = list.entries[0];
  for (const auto& c : cases) {
    p.systemId = p.realSystemId = c.type;
    list.modified = MODIFIED_NONE;
    ToggleHidden(&list, &p);
    EXPECT_EQ(p.systemId, c.hidden) << std::hex << c.type;
    EXPECT_EQ(p.realSystemId, c.type);
    EXPECT_EQ(list.modified, MODIFIED_TYPES);
    ToggleHidden(&list, &p);
    EXPECT_EQ(p.systemId, c.type);
  }
}

TEST_F(EditTest, SystemIdTurnsAPrimaryIntoTheExtendedPartitionAndBack) {
  Blank();
  Create(0, 0, 99, KIND_PRIMARY);
  // The extended partition gives up cylinder 0, so 0-99 becomes 1-99, with a free block for
  // logicals over the same range.
  EXPECT_EQ(SetSystemId(&list, 0, 0x05), SET_TYPE_BECAME_EXTENDED);
  EXPECT_EQ(Summary(list), "1:05:1-99 0:00:100-499 -1:00:1-99");
  EXPECT_EQ(PartStartLba(&list.entries[0], list.drive), Lba(1));  // the first EBR on head 0
  EXPECT_EQ(list.modified, MODIFIED_LAYOUT);

  Create(1, 100, 199, KIND_PRIMARY);
  EXPECT_EQ(SetSystemId(&list, Index(2), 0x0F), SET_TYPE_EXT_EXISTS);
  EXPECT_EQ(list.entries[Index(2)].systemId, 0x06);

  // The last record is the free block inside the extended partition, as the logical level follows
  // the primary one.
  Create(list.count - 1, 1, 50, KIND_LOGICAL);
  ASSERT_EQ(list.hasLogicals, 1);
  // Turning back into a primary drops the logical and takes cylinder 0 in again.
  EXPECT_EQ(SetSystemId(&list, Index(1), 0x83), 0);
  EXPECT_EQ(Summary(list), "1:83:0-99 2:06:100-199 0:00:200-499");
  EXPECT_EQ(list.hasLogicals, 0);
  EXPECT_GE(PartStartLba(&list.entries[0], list.drive), 63u);  // off the MBR's track

  // Type 0 deletes the partition, and its cylinders join the free block behind them.
  EXPECT_EQ(SetSystemId(&list, Index(2), 0x00), 0);
  EXPECT_EQ(Summary(list), "1:83:0-99 0:00:100-499");
  EXPECT_EQ(SetSystemId(&list, 0, 0x1C), 0);
  EXPECT_EQ(list.entries[0].realSystemId, 0x0C);
}

// Without cylinder 0 nothing of 0-0 would remain, so the change is refused and the record keeps
// its type.
TEST_F(EditTest, SystemIdRefusesAnExtendedPartitionWithoutRoomAfterCylinderZero) {
  Blank();
  Create(0, 0, 0, KIND_PRIMARY);
  EXPECT_EQ(SetSystemId(&list, 0, 0x05), SET_TYPE_BAD_START);
  EXPECT_EQ(Summary(list), "1:01:0-0 0:00:1-499");
  EXPECT_EQ(list.extStartCylinder, NO_EXTENDED);
}

// The first EBR sits at cylinder 1 head 0, the start of the extended partition. If the logical on
// 1-99 became number 6, its own EBR would need that same sector. Logicals 6 and 7 start at 100 and
// 200, clear of it, and can be swapped.
TEST_F(EditTest, SwapIsRefusedWhenAnEbrWouldLandOnTheFirstOne) {
  Blank();
  Create(0, 1, 499, KIND_EXTENDED);
  Create(1, 1, 99, KIND_LOGICAL);  // logical 5 on head 1 of the extended partition's cylinder
  Create(2, 100, 199, KIND_LOGICAL);
  Create(3, 200, 299, KIND_LOGICAL);
  ASSERT_EQ(Summary(list), "1:05:1-499 5:06:1-99 6:06:100-199 7:06:200-299 -1:00:300-499");
  EXPECT_EQ(CheckSwap(&list, Index(5), Index(6)), SWAP_BREAKS_CHAIN);
  EXPECT_EQ(CheckSwap(&list, Index(7), Index(5)), SWAP_BREAKS_CHAIN);
  EXPECT_EQ(CheckSwap(&list, Index(6), Index(7)), 0);
  EXPECT_EQ(CheckSwap(&list, Index(5), Index(5)), 0);

  // The indexes are taken before the swap, since a lookup by number would follow the number to the
  // other record.
  int six = Index(6), seven = Index(7);
  list.modified = MODIFIED_NONE;
  SwapNumbers(&list, six, seven);
  EXPECT_EQ(list.entries[six].number, 7);
  EXPECT_EQ(list.entries[seven].number, 6);
  EXPECT_EQ(list.modified, MODIFIED_TYPES);
}

}  // namespace
