/*
 * Checks ShowPartitionList by the screens it draws and the row it returns: paging, choosing, the
 * keys that leave it, and the text of its rows. Lists come either from FreeBlocks, where the start
 * cylinder shown equals the entry's index, or from table sectors written to the image and read
 * back. The tool keeps its view from one call to the next, so the order of calls within a test
 * matters.
 */
#include <string>

#include "bios/keyboard.h"
#include "partition/screen/tool_screen.h"
#include "partition/tool/partition_tool.h"
#include "partition/tool_fixture.h"

namespace {

class ToolListView : public ToolTest {
 protected:
  // The start cylinder shown on a 1-based screen row of a list of free blocks.
  static long StartOn(const ScreenShot& shot, int row) { return std::stol(shot.Text(16, row, 8)); }
};

TEST_F(ToolListView, PageDownMovesByAViewThenStopsAtTheLastThirteen) {
  Attach(100, 16, 63);
  struct Case {
    int records;
    std::vector<long> firstShown;  // before each PgDn and at the end
  };
  // The last view starts at records - 13: 30 gives 17 and 20 gives 7, where a second PgDn has
  // nowhere left to go.
  for (const Case& c : {Case{30, {0, 13, 17}}, Case{20, {0, 7, 7}}}) {
    SCOPED_TRACE(c.records);
    // Puts the view back at the top; it would otherwise open where the previous case left it.
    ResetPartitionTool();
    FreeBlocks(c.records);
    // Screens of both cases pile up in Shots(), so each case counts from here.
    size_t before = Shots().size();
    Keys({KEY_PGDN, KEY_PGDN, KEY_ESC});
    EXPECT_EQ(ShowPartitionList(&list, 0, 0, AnyRow), -1);
    for (size_t k = 0; k < c.firstShown.size(); ++k) {
      const ScreenShot& shot = Shots()[before + k];
      EXPECT_EQ(StartOn(shot, 6), c.firstShown[k]);
      EXPECT_EQ(StartOn(shot, 18), c.firstShown[k] + 12) << "thirteen rows";
      EXPECT_EQ(shot.Row(19).find("???"), std::string::npos);
    }
    const ScreenShot& top = Shots()[before];
    EXPECT_EQ(top.Text(73, 4, 6), "[\x19]   ") << "rows follow, none precede";
    const ScreenShot& last = Shots()[before + 2];
    EXPECT_EQ(last.Text(73, 4, 6), "   [\x18]");
  }
}

TEST_F(ToolListView, EnterChoosesTheRowAndTheViewIsKeptForTheNextCall) {
  Attach(100, 16, 63);
  FreeBlocks(30);
  Keys({KEY_PGDN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  // PgDn brings the bar to index 13 and two steps down to index 15, which is returned counting
  // from 1 as 16.
  EXPECT_EQ(ShowPartitionList(&list, 0, 0, AnyRow), 16);
  Keys({KEY_ENTER});
  EXPECT_EQ(ShowPartitionList(&list, 0, 0, AnyRow), 16) << "the bar stays on the chosen row";
  Keys({KEY_ENTER});
  // LIST_ADVANCE does not alter this call's answer; it moves the bar for the next one, which gives
  // 17.
  EXPECT_EQ(ShowPartitionList(&list, 0, LIST_ADVANCE, AnyRow), 16);
  Keys({KEY_ENTER});
  EXPECT_EQ(ShowPartitionList(&list, 0, 0, AnyRow), 17) << "advanced one row";
}

TEST_F(ToolListView, ASingleRowListStillWaitsForEscOrTab) {
  Attach(100, 16, 63);
  ASSERT_EQ(list.count, 1);
  for (uint16_t key : {KEY_ESC, KEY_TAB}) {
    Keys({key});
    EXPECT_EQ(ShowPartitionList(&list, 0, 0, AnyRow), -1);
    // Both keys return -1, so only LastListKey() tells them apart.
    EXPECT_EQ(LastListKey(), key);
  }
  Keys({KEY_ENTER});
  EXPECT_EQ(ShowPartitionList(&list, 0, 0, AnyRow), 1);
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(ToolListView, TheLogicalLabelStandsOnceAboveTheFirstLogicalLevelRow) {
  Attach(100, 16, 63);
  // Primary 1, the extended partition 2 with a free block, logical 5 and a free block in it,
  // and free space behind the extended partition.
  image->Write(0, TableSector({{0x06, 63, 10 * 1008 - 63, 0x80}, {0x05, 10 * 1008, 40 * 1008}}));
  // The start counts from this sector at cylinder 10, so the logical lies on cylinders 25-34, with
  // 10-24 and 35-49 free around it.
  image->Write(10 * 1008, TableSector({{0x83, 15 * 1008 + 63, 10 * 1008 - 63}}));
  Read();
  ASSERT_GE(list.count, 5);
  Keys({KEY_ESC});
  ShowPartitionList(&list, 0, 0, AnyRow);
  const ScreenShot& shot = Shots().back();
  int labels = 0, labelRow = 0;
  for (int row = 6; row <= 19; ++row) {
    if (shot.Row(row).find("[邏輯]") != std::string::npos) {
      ++labels;
      labelRow = row;
    }
  }
  EXPECT_EQ(labels, 1);
  EXPECT_EQ(labelRow, 9) << "after the three primary-level rows (1, 2, the free rest)";
  // The label takes a screen row of its own, so the free block on 10-24 comes on row 10 and the
  // logical on row 11.
  EXPECT_NE(shot.Row(10).find("<未配置>"), std::string::npos) << shot.Row(10);
  EXPECT_NE(shot.Row(11).find("Linux native"), std::string::npos) << shot.Row(11);
  EXPECT_NE(shot.Row(6).find("DOS FAT16 >=32M"), std::string::npos) << shot.Row(6);
  EXPECT_EQ(shot.Text(14, 6, 1), "\x03") << "the active mark";
}

TEST_F(ToolListView, AGptDiskShowsItsProtectiveEntryAsGpt) {
  Attach(100, 16, 63);
  // One 0xEE entry from sector 1 to the disk's end; no GPT header is written, so the entry alone
  // sets protectiveGpt.
  image->Write(0, TableSector({{0xEE, 1, 100 * 1008 - 1}}));
  Read();
  ASSERT_TRUE(list.protectiveGpt);
  Keys({KEY_ESC});
  ShowPartitionList(&list, 0, 0, AnyRow);
  EXPECT_TRUE(Shown("ee     GPT 分區表"));
}

TEST_F(ToolListView, SizesAreTheEntriesOwnAndCylindersAreWhereTheirSectorsLie) {
  // 1 MiB-aligned: 30 MiB from sector 2048, a neighbour that starts in the cylinder where the
  // first ends.
  Attach(100, 16, 63);
  // With 1008 sectors a cylinder, the first covers sectors 2048-63487, cylinders 2-62, and the
  // second 63488-83967, cylinders 62-83. Sharing cylinder 62 is no overlap, so Read() must give 0.
  image->Write(0, TableSector({{0x06, 2048, 30 * 2048}, {0x83, 63488, 10 * 2048}}));
  ASSERT_EQ(Read(), 0);
  Keys({KEY_ESC});
  ShowPartitionList(&list, 0, 0, AnyRow);
  // 61440 sectors are 30.00MB; counting whole cylinders 2-62 would give 30.02MB.
  EXPECT_TRUE(Shown("       2        62      30.00MB     06")) << Row(6);
  EXPECT_TRUE(Shown("      62        83      10.00MB     83")) << Row(7);
  EXPECT_TRUE(Shown("      84        99")) << Row(8);
}

}  // namespace
