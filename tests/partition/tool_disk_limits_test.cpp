// The tool at the limits of a table: sizes of records that reach past 2^32 sectors, entries past
// the disk's end, and disks larger than a table can address.
#include <cstdio>
#include <memory>
#include <string>

#include "bios/keyboard.h"
#include "disk/drives.h"
#include "partition/partition_edit.h"
#include "partition/partition_resize.h"
#include "partition/screen/tool_screen.h"
#include "partition/tool/tool_dialogs.h"
#include "partition/tool_fixture.h"
#include "platform/virtual/virtual_disk.h"

namespace {

// A 3 TB disk of 255 heads and 63 sectors a track: 2^32 sectors end inside cylinder 267349.
constexpr uint32_t BIG_CYLINDERS = 364729;
constexpr uint32_t BIG_PER_CYLINDER = 255 * 63;
constexpr uint32_t LAST_ADDRESSABLE = 267348;  // the last whole cylinder below 2^32 sectors

const char BEYOND_TABLE[] = "硬 盤 超 過 2TB 的 空 間";

class ToolDiskLimits : public ToolTest {
 protected:
  // The list's rows as the tool shows them.
  ScreenShot ShowList() {
    Keys({KEY_ESC});
    EXPECT_EQ(ShowPartitionList(&list, 0, 0, AnyRow), -1);
    return Shots().back();
  }
};

TEST_F(ToolDiskLimits, SizesOfRecordsNearTwoToTheThirtyTwoSectorsDoNotWrap) {
  Attach(BIG_CYLINDERS, 255, 63);
  struct Case {
    const char* name;
    TableEntry entry;
    int row;  // of the record or block looked at, 1 the first
    uint32_t end;
    const char* size;
  } const cases[] = {
      {"from LBA 2048, ending in the cylinder across 2^32",
       {0x0C, 2048, 4294965000},
       1,
       267349,
       "2.00TB"},
      {"ending past 2^32", {0x83, 0xF0000000, 0x20000000}, 2, 284058, "256.00GB"},
      {"the free block behind a small partition",
       {0x06, 63, 100 * BIG_PER_CYLINDER - 63},
       2,
       LAST_ADDRESSABLE,
       "2.00TB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image->Write(0, TableSector({c.entry}));
    Read();
    ScreenShot shot = ShowList();
    char expected[64];
    std::snprintf(expected, sizeof expected, " %9u %12s", c.end, c.size);
    EXPECT_NE(shot.Row(5 + c.row).find(expected), std::string::npos) << shot.Row(5 + c.row);
    ForgetKeysAndShots();
  }
}

TEST_F(ToolDiskLimits, AnEntryPastTheEndIsAnErrorAndNoSpacePastTheEndIsOffered) {
  Attach(130, 16, 63);  // 64 MiB
  image->Write(0, TableSector({{0x06, 0xF0000000, 2048}}));
  EXPECT_EQ(Read(), TABLE_OVERLAP);
  EXPECT_EQ(Summary(list), "0:00:0-129 1:06:3994575-3994577!");
  EXPECT_EQ(list.savable, 0);
  ScreenShot shot = ShowList();
  EXPECT_EQ(shot.Attr(5, 7), 0x1C) << "the entry is shown as an error";

  EXPECT_EQ(CreatePartition(&list, 0, 0, 130, KIND_PRIMARY), CREATE_REFUSED);
  PartInfo& block = list.entries[0];
  block.endCylinder = 200;  // a block that reached past the end would still give nothing past it
  EXPECT_EQ(CreatePartition(&list, 0, 100, 200, KIND_PRIMARY), CREATE_REFUSED);
  block.endCylinder = 129;
  Keys({'1', 'y'});  // a primary partition over the whole block
  CreateDialog(&list, 0);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(Summary(list), "2:06:0-129 1:06:3994575-3994577!");

  // Nor does a move land the entry past the end: it is longer than the free block before it.
  image->Write(0, TableSector({{0x06, 0xF0000000, 200 * 1008}}));
  Read();
  ASSERT_EQ(Summary(list), "0:00:0-129 1:06:3994575-3994775!");
  EXPECT_EQ(CanMove(&list, 1, MOVE_TO_PREVIOUS), 0);
  EXPECT_EQ(MovePartition(&list, 1, MOVE_TO_PREVIOUS), -1);
}

TEST_F(ToolDiskLimits, ADiskPastTwoTebibytesIsToldOnceARunThatTheRestIsOutOfReach) {
  std::string message;
  image = std::make_unique<TempImage>(uint64_t{BIG_CYLINDERS} * BIG_PER_CYLINDER);
  TempImage second(uint64_t{BIG_CYLINDERS} * BIG_PER_CYLINDER);
  TempImage small(100 * 16 * 63);
  for (const TempImage* disk : {image.get(), &second, &small}) {
    ASSERT_TRUE(vpc::AddHardDisk(disk->path(), {}, message)) << message;
  }
  ASSERT_EQ(InitDrives(), 0);
  struct Step {
    std::initializer_list<uint16_t> keys;  // the chooser, then the boxes that wait for a key
    int notices;                           // notices shown so far
  } const steps[] = {
      {{KEY_ENTER, KEY_ENTER, KEY_ENTER}, 1},            // disk 1: no table, then the notice
      {{KEY_ENTER, KEY_ENTER}, 1},                       // disk 1 again: no table only
      {{KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_ENTER}, 2},  // disk 2 has its own
      {{KEY_DOWN, KEY_ENTER, KEY_ENTER}, 2},             // disk 3 is small
  };
  int shown = 0;
  for (const Step& s : steps) {
    size_t before = Shots().size();
    Keys(s.keys);
    EXPECT_EQ(SwitchWorkDisk(&list), 0);
    EXPECT_EQ(KeysLeft(), 0u);
    for (size_t k = before; k < Shots().size(); ++k) shown += Shots()[k].Shows(BEYOND_TABLE);
    EXPECT_EQ(shown, s.notices);
  }
}

}  // namespace
