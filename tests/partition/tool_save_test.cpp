/*
 * Runs the saving of partition tables against a virtual disk with scripted keys, then checks the
 * return code, the boxes shown and the BIOS writes counted. A test attaches the disk, fills the
 * list in memory or reads it from a prepared sector 0, and queues the keys before the call, in the
 * order in which the questions come. The results expected here are 0 for saved, 1 for refused or
 * declined and -1 for a failed write.
 */
#include <string>

#include "bios/keyboard.h"
#include "partition/partition_edit.h"
#include "partition/screen/tool_screen.h"
#include "partition/tool_fixture.h"
#include "platform/virtual/virtual_disk.h"

namespace {

class ToolSave : public ToolTest {
 protected:
  // Primary 1 (cylinders 0-9), the extended partition over 10-49 and logical 5 over all of it.
  void Layout(bool active) {
    Attach(100, 16, 63);
    ASSERT_EQ(CreatePartition(&list, 0, 0, 9, KIND_PRIMARY), 0);
    ASSERT_EQ(CreatePartition(&list, 1, 10, 49, KIND_EXTENDED), 0);
    ASSERT_EQ(CreatePartition(&list, list.primaryLevelCount, 10, 49, KIND_LOGICAL), 0);
    if (active) SetActive(&list, &list.entries[0], 1);
  }
};

TEST_F(ToolSave, AListThatMayNotBeWrittenIsRefusedWithoutAnotherQuestion) {
  Attach(100, 16, 63);
  list.savable = 0;
  list.modified = MODIFIED_LAYOUT;
  Keys({KEY_ENTER});
  EXPECT_EQ(SavePartitionTables(&list), 1);
  Keys({KEY_ENTER});
  EXPECT_EQ(OfferSave(&list), 1);
  ASSERT_EQ(Shots().size(), 2u);
  for (const ScreenShot& shot : Shots()) EXPECT_EQ(shot.Text(24, 12, 22), "分區狀態錯誤拒絕儲存！");
  // Functions 03h and 43h are the CHS and the extended write, so a zero sum rules out a write by
  // either way.
  EXPECT_EQ(vpc::CallCount(0x80, 0x03) + vpc::CallCount(0x80, 0x43), 0u);
}

TEST_F(ToolSave, DecliningAnyQuestionWritesNothing) {
  // The questions in order: unchanged table, no active partition, the target disk.
  for (auto keys : {std::vector<uint16_t>{'n'}, std::vector<uint16_t>{'y', 'n'},
                    std::vector<uint16_t>{'y', 'y', 'n'}}) {
    Attach(100, 16, 63);
    // A cylinder is 16 * 63 = 1008 sectors, so the entry runs from LBA 63 to 10079, the end of
    // cylinder 9.
    image->Write(0, TableSector({{0x06, 63, 10 * 1008 - 63}}));
    Read();
    for (uint16_t k : keys) Keys({k});
    Keys({KEY_ENTER});  // the cancel notice
    EXPECT_EQ(SavePartitionTables(&list), 1);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_TRUE(Shown("取 消 執 行．．．"));
    EXPECT_EQ(vpc::CallCount(0x80, 0x03) + vpc::CallCount(0x80, 0x43), 0u);
    // The framework runs these hooks once per test, not per round, so they are called by hand
    // between two key lists.
    TearDown();
    SetUp();
  }
}

TEST_F(ToolSave, AGptDiskAsksOnceMoreBeforeItsProtectiveTableIsOverwritten) {
  Attach(100, 16, 63);
  image->Write(0, TableSector({{0xEE, 1, 100 * 1008 - 1}}));
  Read();
  ASSERT_TRUE(list.protectiveGpt);
  Keys({'y', 'y', 'n', KEY_ENTER});  // force, no active, GPT: no
  EXPECT_EQ(SavePartitionTables(&list), 1);
  EXPECT_TRUE(Shown("此 硬 盤 使 用 GPT 分 區 表，"));
  EXPECT_EQ(vpc::CallCount(0x80, 0x03) + vpc::CallCount(0x80, 0x43), 0u);
}

TEST_F(ToolSave, AFailedTableWriteShowsErrorSixAndNeverTheSuccessBox) {
  Layout(true);
  // The first EBR, at the extended partition's first sector, cannot be written.
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, 10 * 1008, 1));
  // Save?, the target disk, destructive, then the error box.
  Keys({'y', 'y', 'y', KEY_ENTER});
  EXPECT_EQ(OfferSave(&list), -1);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(Shown("分區表存取失敗！"));
  EXPECT_FALSE(Shown("分區表現在已儲存完畢！"));
  EXPECT_NE(list.modified, MODIFIED_NONE) << "the changes are still to be saved";
}

TEST_F(ToolSave, ASavedLayoutSaysSoAndReadsBack) {
  Layout(true);
  Keys({'y', 'y', 'y', KEY_ENTER});
  EXPECT_EQ(OfferSave(&list), 0);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(Shown("分區表現在已儲存完畢！"));
  EXPECT_EQ(list.modified, MODIFIED_NONE);
  EXPECT_EQ(Read(), 0);
  // FindByNumber counts positions from 1, hence the - 1 for the index.
  EXPECT_EQ(list.entries[FindByNumber(&list, 1) - 1].boot, ACTIVE);
  EXPECT_EQ(list.entries[FindByNumber(&list, 5) - 1].endCylinder, 49u);
}

}  // namespace
