// The adjust menu's dialogs driven by keys: resizing, the start head, and moves with and without
// the data on a disk whose partition holds a pattern.
#include <string>
#include <vector>

#include "bios/keyboard.h"
#include "disk/byte_fields.h"
#include "partition/partition_disk.h"
#include "partition/partition_edit.h"
#include "partition/partition_save.h"
#include "partition/tool/tool_dialogs.h"
#include "partition/tool_fixture.h"
#include "platform/virtual/virtual_disk.h"
#include "ui/expert_mode.h"

namespace {

constexpr uint32_t CYLINDER = 1008;  // 16 heads x 63 sectors

class ToolAdjust : public ToolTest {
 protected:
  void TearDown() override {
    gs_ExpertMode = 0;
    ToolTest::TearDown();
  }
  // Primary 1 on cylinders first-last and, when given, primary 2 on second-99 of a 100-cylinder
  // disk, saved and read back; with fill, partition 1 holds a pattern that tells every sector
  // apart.
  void Layout(uint32_t first, uint32_t last, uint32_t second = 0, bool fill = true) {
    Attach(100, 16, 63);
    ASSERT_EQ(CreatePartition(&list, 0, first, last, KIND_PRIMARY), 0);
    if (second != 0) {
      ASSERT_EQ(CreatePartition(&list, list.count - 1, second, 99, KIND_PRIMARY), 0);
    }
    ASSERT_EQ(WriteTables(&list, 0, 0), 0);
    const PartInfo& p = list.entries[FindByNumber(&list, 1) - 1];
    if (fill) {
      std::vector<uint8_t> bytes(uint64_t{PartSectors(&p, gs_WorkDrive)} * 512);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 512);
      pattern = bytes;
      offset = p.startHead * 63;
      image->Write(PartStartLba(&p, gs_WorkDrive), bytes);
    }
    ASSERT_EQ(Read(), 0);
    vpc::ClearCallCounts(0x80);
  }
  std::vector<uint8_t> At(uint32_t cylinder) const {
    return image->Read(uint64_t{cylinder} * CYLINDER + offset,
                       static_cast<uint32_t>(pattern.size() / 512));
  }
  uint32_t Writes() const { return vpc::CallCount(0x80, 0x03) + vpc::CallCount(0x80, 0x43); }
  const PartInfo& First() const { return list.entries[FindByNumber(&list, 1) - 1]; }
  // The start LBA of partition 1 in the MBR on the disk.
  uint32_t TableStart() const {
    std::vector<uint8_t> mbr = image->Read(0, 1);
    return ReadDword(&mbr[TABLE_OFFSET + 8]);  // the first entry's start
  }
  void MoveWithData(uint16_t direction, bool ontoItself = false) {
    // Adjust menu: move; the direction; data too; sure; no UNDO file (asked twice for a copy
    // onto its own place).
    Keys({'2', direction, 'y', 'y', 'n'});
    if (ontoItself) Keys({'n'});
  }

  std::vector<uint8_t> pattern;
  uint32_t offset = 0;  // the partition's first sector in its first cylinder
};

TEST_F(ToolAdjust, ResizeMovesTheEndAndInExpertModeTheStart) {
  struct Case {
    const char* what;
    bool expert;
    std::vector<uint16_t> keys;  // after the warning's key
    uint32_t start, end;
  };
  const Case cases[] = {
      {"Left three times and Up", false, {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_UP, KEY_ENTER}, 10, 46},
      {"Right stops at the end it has", false, {KEY_RIGHT, KEY_END, KEY_ENTER}, 10, 59},
      {"Home goes to the start", false, {KEY_HOME, KEY_ENTER}, 10, 10},
      {"Escape keeps it", false, {KEY_HOME, KEY_ESC}, 10, 59},
      {"TAB is for experts only", false, {KEY_TAB, KEY_RIGHT, KEY_ENTER}, 10, 59},
      {"an expert raises the start", true, {KEY_TAB, KEY_RIGHT, KEY_DOWN, KEY_ENTER}, 21, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout(10, 59, 0, false);
    gs_ExpertMode = c.expert;
    Keys({'1', KEY_ENTER});
    for (uint16_t k : c.keys) Keys({k});
    AdjustMenu(&list, FindByNumber(&list, 1) - 1);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_EQ(First().startCylinder, c.start);
    EXPECT_EQ(First().endCylinder, c.end);
    bool changed = c.start != 10 || c.end != 59;
    EXPECT_EQ(list.modified, changed ? MODIFIED_LAYOUT : MODIFIED_NONE);
    EXPECT_EQ(First().fixBoot, changed ? 1 : 0);
    EXPECT_EQ(Writes(), 0u);
    EXPECT_TRUE(Shown("請 務 必 先 執 行 完 全 的 磁 盤 重 整 程 序"));
    TearDown();
    SetUp();
  }
}

TEST_F(ToolAdjust, TheStartHeadSkipsTheMbrTrackOnCylinderZero) {
  Layout(0, 9, 0, false);
  ASSERT_EQ(First().startHead, 1u);
  // The warning, then 1 -> 15 -> 1 (not 0) -> 2.
  Keys({'3', KEY_ENTER, '-', '+', '+', KEY_ENTER});
  AdjustMenu(&list, FindByNumber(&list, 1) - 1);
  EXPECT_EQ(First().startHead, 2u);
  EXPECT_EQ(list.modified, MODIFIED_LAYOUT);
  EXPECT_TRUE(Shown("按 [Esc]:取消/[+]:調大/[-]:調大/[Enter]:確認： 15"));
  Keys({'3', KEY_ENTER, '+', KEY_ESC, KEY_ENTER});
  AdjustMenu(&list, FindByNumber(&list, 1) - 1);
  EXPECT_EQ(First().startHead, 2u);
  EXPECT_TRUE(Shown("取 消 執 行．．．"));
}

// Ten cylinders moved up into an overlapping block of five: the copy must run from the end.
TEST_F(ToolAdjust, AMoveWithDataCopiesAndWritesTheTablesAtOnce) {
  Layout(10, 19, 25);
  MoveWithData('2', true);
  AdjustMenu(&list, FindByNumber(&list, 1) - 1);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(First().startCylinder, 15u);
  EXPECT_TRUE(At(15) == pattern);
  EXPECT_EQ(TableStart(), 15 * CYLINDER);
  EXPECT_EQ(list.modified, MODIFIED_NONE);
  EXPECT_FALSE(Shown("要 選 用 破 壞 性 儲 存 嗎 (y/n)？ "));
  EXPECT_TRUE(Shown("＜ 磁 柱  00010 移 至 磁 柱  00015， 計 有  00010  個 磁 柱 ＞"));
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(First().startCylinder, 15u);

  // And down to the free block at cylinder 0: a partition on head 0 lands one cylinder up.
  MoveWithData('1');
  AdjustMenu(&list, FindByNumber(&list, 1) - 1);
  EXPECT_EQ(First().startCylinder, 1u);
  EXPECT_TRUE(At(1) == pattern);
  EXPECT_EQ(TableStart(), CYLINDER);
}

TEST_F(ToolAdjust, UnreadableSourceSectorsAreReportedAndTheirChunksLandAsZeros) {
  Layout(10, 19);
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, 10 * CYLINDER + 5005, 1));
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, 10 * CYLINDER + 7777, 2));
  MoveWithData('2');
  Keys({KEY_ENTER});  // the error box
  AdjustMenu(&list, FindByNumber(&list, 1) - 1);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(Shown("磁盤機存取失敗！"));
  EXPECT_TRUE(Shown("共 2 個 區 塊 搬 移 失 敗 ！"));
  EXPECT_EQ(TableStart(), 90 * CYLINDER) << "the tables follow the data all the same";
  EXPECT_EQ(list.modified, MODIFIED_NONE);
  std::vector<uint8_t> expected = pattern;
  for (size_t chunk : {5000u, 7770u}) {
    std::fill(expected.begin() + chunk * 512, expected.begin() + (chunk + 10) * 512, 0);
  }
  EXPECT_TRUE(At(90) == expected);
}

TEST_F(ToolAdjust, AMoveWithDataIsRefusedWithoutWritingAnything) {
  struct Case {
    const char* what;
    void (*spoil)(PartList* list);
    const char* notice;
  };
  const Case cases[] = {
      {"other changes are pending", [](PartList* l) { SetActive(l, &l->entries[1], 1); },
       "您必須儲存或放棄目前狀態後才可進行！"},
      {"the list may not be saved",
       [](PartList* l) {
         l->lossyRead = 1;
         ValidateList(l);
       },
       "分區狀態錯誤拒絕儲存！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout(10, 19);
    c.spoil(&list);
    PartList before = list;
    Keys({'2', '2', 'y', 'y', KEY_ENTER});
    AdjustMenu(&list, FindByNumber(&list, 1) - 1);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_TRUE(Shown(c.notice));
    EXPECT_EQ(Summary(list), Summary(before)) << "the entry stays with its data";
    EXPECT_EQ(list.modified, before.modified);
    EXPECT_EQ(Writes(), 0u);
    TearDown();
    SetUp();
  }
  // Moving the entry alone is still allowed with changes pending.
  Layout(10, 19);
  SetActive(&list, &list.entries[1], 1);
  Keys({'2', '2', 'n'});
  AdjustMenu(&list, FindByNumber(&list, 1) - 1);
  EXPECT_EQ(First().startCylinder, 90u);
  EXPECT_EQ(list.modified, MODIFIED_TYPES);
  EXPECT_EQ(Writes(), 0u);
}

}  // namespace
