/*
 * Checks how partitions are resized, moved and given another start head, all on the list in
 * memory. A test lays out its partitions on a blank disk and clears the change mark, so that the
 * mark seen later comes from the operation tested. The limits and key steps only work out numbers,
 * whereas a resize or move rebuilds the records. Indexes are therefore looked up again afterwards,
 * by start cylinder, by number or as the extended partition.
 */
#include "partition/partition_resize.h"

#include <gtest/gtest.h>

#include <vector>

#include "bios/keyboard.h"
#include "partition/partition_disk.h"

namespace {

struct Part {
  uint32_t start, end;
  int kind;
};

class ResizeTest : public PartitionDisk {
 protected:
  // A blank small disk with the partitions made in order, each on the free block of its level
  // that holds its start.
  void Layout(const std::vector<Part>& parts) {
    Blank();
    for (const Part& p : parts) {
      // A logical needs a free block inside the extended partition, so that partition must come
      // earlier in the layout. The level matters because a cylinder there may lie in records of
      // both levels.
      int16_t level = p.kind == KIND_LOGICAL ? FREE_LOGICAL : FREE_PRIMARY;
      int block = -1;
      for (int i = 0; i < list.count; ++i) {
        const PartInfo& r = list.entries[i];
        // Free blocks of one level do not overlap, so at most one matches.
        if (r.systemId == 0 && r.number == level && r.startCylinder <= p.start &&
            p.start <= r.endCylinder) {
          block = i;
        }
      }
      ASSERT_GE(block, 0) << p.start;
      Create(block, p.start, p.end, p.kind);
    }
    list.modified = MODIFIED_NONE;
  }
  // The last partition that starts on the cylinder: a logical rather than its extended one.
  int At(uint32_t startCylinder) const {
    int found = -1;
    for (int i = 0; i < list.count; ++i) {
      if (list.entries[i].systemId != 0 && list.entries[i].startCylinder == startCylinder)
        found = i;
    }
    return found;
  }
};

// Free blocks 0-49 and 200-299 beside an extended partition, free 150-... inside it.
const std::vector<Part> EXTENDED_BETWEEN_FREE = {{50, 99, KIND_PRIMARY},
                                                 {100, 199, KIND_EXTENDED},
                                                 {100, 149, KIND_LOGICAL},
                                                 {300, 499, KIND_PRIMARY}};

// The limits are the lowest start and the highest end that a resize may choose. An extended
// partition on 100-199 between primaries that end at 49 and begin at 400 may use 50-399. An
// ordinary partition keeps its present range as the limit even with free space on both sides, and
// logical 5 gains room only towards lower cylinders.
TEST_F(ResizeTest, LimitsLetOnlyExtendedPartitionsAndTheFirstLogicalGrow) {
  struct Case {
    const char* what;
    std::vector<Part> layout;
    uint32_t at;  // the start cylinder of the partition resized
    uint32_t minStart, maxEnd;
  };
  const Case cases[] = {
      {"a FAT partition between free blocks only shrinks",
       {{100, 199, KIND_PRIMARY}},
       100,
       100,
       199},
      {"an extended partition reaches into the free blocks beside it",
       {{0, 49, KIND_PRIMARY}, {100, 199, KIND_EXTENDED}, {400, 499, KIND_PRIMARY}},
       100,
       50,
       399},
      {"logical 5 reaches down to the extended partition's start",
       {{100, 499, KIND_EXTENDED}, {200, 299, KIND_LOGICAL}, {300, 399, KIND_LOGICAL}},
       200,
       100,
       299},
      {"logical 6 does not",
       {{100, 499, KIND_EXTENDED}, {200, 299, KIND_LOGICAL}, {300, 399, KIND_LOGICAL}},
       300,
       300,
       399},
      {"nor does logical 5 when the extended partition starts at cylinder 1",
       {{1, 499, KIND_EXTENDED}, {200, 299, KIND_LOGICAL}},
       200,
       200,
       299},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout(c.layout);
    int i = At(c.at);
    ASSERT_GE(i, 0) << Summary(list);
    CylinderRange limits = ResizeLimits(&list, i);
    EXPECT_EQ(limits.start, c.minStart);
    EXPECT_EQ(limits.end, c.maxEnd);
  }
}

// Left and right step by 1, up and down by 10, and home and end go to the borders. Steps are cut
// at the range: 195 + 10 stops at 199. The values are unsigned, so 5 - 10 must not wrap; it ends
// at 1, which also stands in for a lower border of 0. Other keys leave the value as it is.
TEST(ResizeKeys, StepWithinTheRangeAndNeverToCylinderZero) {
  struct Case {
    uint16_t key;
    uint32_t value, low, high, result;
  };
  const Case cases[] = {
      {KEY_RIGHT, 150, 100, 199, 151}, {KEY_RIGHT, 199, 100, 199, 199},
      {KEY_LEFT, 150, 100, 199, 149},  {KEY_LEFT, 100, 100, 199, 100},
      {KEY_LEFT, 1, 0, 50, 1},         {KEY_DOWN, 150, 100, 199, 160},
      {KEY_DOWN, 195, 100, 199, 199},  {KEY_UP, 150, 100, 199, 140},
      {KEY_UP, 10, 0, 50, 1},          {KEY_UP, 105, 100, 199, 100},
      {KEY_UP, 5, 0, 50, 1},           {KEY_HOME, 150, 100, 199, 100},
      {KEY_HOME, 30, 0, 50, 1},        {KEY_END, 150, 100, 199, 199},
      {KEY_PGDN, 150, 100, 199, 150},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepCylinder(c.key, c.value, c.low, c.high), c.result)
        << std::hex << c.key << std::dec << " on " << c.value << " in " << c.low << "-" << c.high;
  }
}

TEST_F(ResizeTest, AResizedExtendedPartitionTakesItsRangeAlongButLeavesItsLogicals) {
  Layout(EXTENDED_BETWEEN_FREE);
  ASSERT_EQ(Summary(list),
            "0:00:0-49 1:04:50-99 2:05:100-199 0:00:200-299 3:06:300-499 5:04:100-149 "
            "-1:00:150-199");
  int ext = FindExtended(&list);
  // Asking for the present range is reported as such and leaves no change mark, so there is
  // nothing to save.
  EXPECT_EQ(ResizePartition(&list, ext, {100, 199}), RESIZE_UNCHANGED);
  EXPECT_EQ(list.modified, MODIFIED_NONE);

  // The primary free block 200-299 is used up, and the free block for logicals grows from 150-199
  // to 150-299.
  ASSERT_EQ(ResizePartition(&list, ext, {100, 299}), 0);
  EXPECT_EQ(Summary(list),
            "0:00:0-49 1:04:50-99 2:05:100-299 3:06:300-499 5:04:100-149 -1:00:150-299");
  EXPECT_EQ(list.extEndCylinder, 299u);
  EXPECT_EQ(list.modified, MODIFIED_LAYOUT);
  // The index is looked up again, as the records were rebuilt by the resize.
  EXPECT_EQ(list.entries[FindExtended(&list)].fixBoot, 1);
  EXPECT_TRUE(list.savable);

  // Cut below its logical: the logical is marked, and the list may not be saved.
  ASSERT_EQ(ResizePartition(&list, FindExtended(&list), {120, 299}), 0);
  // Logical 5 stays on 100-149, so its cylinders 100-119 are now outside the extended partition.
  // The free block inside runs from 120 as if the logical in conflict were not there.
  EXPECT_EQ(Summary(list),
            "0:00:0-49 1:04:50-99 0:00:100-119 2:05:120-299 3:06:300-499 "
            "-1:00:120-299 5:04:100-149!");
  EXPECT_FALSE(list.savable);
}

// A partition keeps its length and goes to the far end of the free block beside it, and the
// cylinders it leaves join the free space behind it. Moving 100-199 back over the free block 50-99
// gives 50-149, and 150-199 merges with 200-499. Where the target cylinder's first track is taken
// by the MBR or the first EBR, the partition lands one cylinder higher, so 50-99 becomes 1-50 and
// not 0-49.
TEST_F(ResizeTest, MovesLandAgainstTheFarEdgeOfTheFreeBlock) {
  struct Case {
    const char* what;
    std::vector<Part> layout;
    uint32_t at;
    int direction;
    const char* after;
  };
  const Case cases[] = {
      {"back into 50-99",
       {{0, 49, KIND_PRIMARY}, {100, 199, KIND_PRIMARY}},
       100,
       MOVE_TO_PREVIOUS,
       "1:04:0-49 2:06:50-149 0:00:150-499"},
      {"forward into 200-499",
       {{100, 199, KIND_PRIMARY}},
       100,
       MOVE_TO_NEXT,
       "0:00:0-399 1:06:400-499"},
      {"back to cylinder 0 from head 0: one cylinder up",
       {{50, 99, KIND_PRIMARY}},
       50,
       MOVE_TO_PREVIOUS,
       "0:00:0-0 1:04:1-50 0:00:51-499"},
      {"an extended partition back to cylinder 0: one cylinder up",
       {{2, 99, KIND_EXTENDED}},
       2,
       MOVE_TO_PREVIOUS,
       "1:05:1-98 0:00:99-499 -1:00:1-98"},
      {"a logical back to the extended partition's start: one cylinder up",
       {{100, 499, KIND_EXTENDED}, {200, 299, KIND_LOGICAL}},
       200,
       MOVE_TO_PREVIOUS,
       "0:00:0-99 1:05:100-499 5:06:101-200 -1:00:201-499"},
      {"a logical forward to the extended partition's end",
       {{100, 499, KIND_EXTENDED}, {100, 199, KIND_LOGICAL}},
       100,
       MOVE_TO_NEXT,
       "0:00:0-99 1:05:100-499 -1:00:100-399 5:06:400-499"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout(c.layout);
    int i = At(c.at);
    ASSERT_GE(i, 0) << Summary(list);
    ASSERT_TRUE(CanMove(&list, i, c.direction)) << Summary(list);
    // The number is noted before the move because the record may end up at another index, which
    // MovePartition returns.
    int16_t number = list.entries[i].number;
    int moved = MovePartition(&list, i, c.direction);
    EXPECT_EQ(Summary(list), c.after);
    ASSERT_GE(moved, 0);
    EXPECT_EQ(list.entries[moved].number, number);
    EXPECT_EQ(list.modified, MODIFIED_TYPES);
    EXPECT_TRUE(list.savable);
  }
}

// All logicals shift by the same distance as their extended partition. The free block 450-499
// moves it up by 50 cylinders, so 150-249 becomes 200-299. The way back crosses the free block
// 100-199 and is 100 cylinders long, so it ends below where it began.
TEST_F(ResizeTest, AMovedExtendedPartitionCarriesItsLogicals) {
  Layout({{0, 99, KIND_PRIMARY},
          {150, 449, KIND_EXTENDED},
          {150, 249, KIND_LOGICAL},
          {250, 349, KIND_LOGICAL}});
  ASSERT_EQ(Summary(list),
            "1:06:0-99 0:00:100-149 2:05:150-449 0:00:450-499 5:06:150-249 "
            "6:06:250-349 -1:00:350-449");
  ASSERT_GE(MovePartition(&list, FindExtended(&list), MOVE_TO_NEXT), 0);
  EXPECT_EQ(Summary(list),
            "1:06:0-99 0:00:100-199 2:05:200-499 5:06:200-299 6:06:300-399 -1:00:400-499");
  EXPECT_EQ(list.extStartCylinder, 200u);
  EXPECT_EQ(list.extEndCylinder, 499u);
  for (int n : {5, 6}) EXPECT_EQ(list.entries[Index(n)].fixBoot, 1) << n;
  EXPECT_TRUE(list.savable);

  ASSERT_GE(MovePartition(&list, FindExtended(&list), MOVE_TO_PREVIOUS), 0);
  EXPECT_EQ(Summary(list),
            "1:06:0-99 2:05:100-399 0:00:400-499 5:06:100-199 6:06:200-299 -1:00:300-399");
  EXPECT_TRUE(list.savable);
}

TEST_F(ResizeTest, AMoveNeedsAFreeBlockOfItsOwnLevelBesideIt) {
  Layout({{0, 99, KIND_PRIMARY}, {100, 499, KIND_EXTENDED}, {100, 199, KIND_LOGICAL}});
  ASSERT_EQ(Summary(list), "1:06:0-99 2:05:100-499 5:06:100-199 -1:00:200-499");
  const std::string before = Summary(list);
  struct Case {
    int index;
    int direction;
  };
  // The extended partition, followed by its logical; the first record; the first logical, after
  // the primary level.
  const Case cases[] = {
      {FindExtended(&list), MOVE_TO_NEXT}, {0, MOVE_TO_PREVIOUS}, {Index(5), MOVE_TO_PREVIOUS}};
  for (Case c : cases) {
    int i = c.index;
    EXPECT_FALSE(CanMove(&list, i, c.direction)) << Summary(list) << " at " << i;
    // MovePartition makes the check itself, so a caller that did not ask CanMove gets -1 and an
    // unchanged list.
    EXPECT_EQ(MovePartition(&list, i, c.direction), -1);
    EXPECT_EQ(Summary(list), before);
  }
  Layout({{0, 99, KIND_PRIMARY}, {100, 499, KIND_PRIMARY}});
  // This is the last record, so there is no neighbour to look at.
  EXPECT_FALSE(CanMove(&list, At(100), MOVE_TO_NEXT));
  EXPECT_EQ(Summary(list), "1:06:0-99 2:06:100-499");
}

// Heads run from 0 to 15 on this disk and wrap at both ends. At cylinder 0 and for a logical, head
// 0 is left out because the MBR or the EBR has that track, so 15 + 1 gives 1 and 1 - 1 gives 15.
// The partition at cylinder 50 has no table in front of it and may use head 0.
TEST_F(ResizeTest, TheStartHeadWrapsAboveTheTracksThatTablesNeed) {
  Layout({{0, 49, KIND_PRIMARY},
          {50, 99, KIND_PRIMARY},
          {100, 499, KIND_EXTENDED},
          {100, 199, KIND_LOGICAL}});
  // These references point into the list, so they are used only before the list is changed below.
  const PartInfo& first = list.entries[At(0)];
  const PartInfo& second = list.entries[At(50)];
  const PartInfo& logical = list.entries[Index(5)];
  struct Case {
    const PartInfo* record;
    uint32_t head;
    int delta;
    uint32_t result;
  };
  const Case cases[] = {
      {&second, 15, 1, 0}, {&second, 0, -1, 15}, {&second, 3, 1, 4},    {&first, 15, 1, 1},
      {&first, 1, -1, 15}, {&logical, 15, 1, 1}, {&logical, 1, -1, 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepStartHead(c.record, c.head, c.delta, list.drive), c.result)
        << c.record->startCylinder << " head " << c.head << " " << c.delta;
  }
  SetStartHead(&list, At(50), 0);
  EXPECT_EQ(list.modified, MODIFIED_NONE) << "unchanged";
  SetStartHead(&list, At(50), 7);
  EXPECT_EQ(list.entries[At(50)].startHead, 7u);
  EXPECT_EQ(list.modified, MODIFIED_LAYOUT);
}

}  // namespace
