// The partition tool's boot object screens: the search with its report file, pausing and
// stopping it, the removal and its refusals, and reloading a deleted chain.
#include <cstdio>
#include <string>
#include <vector>

#include "bios/keyboard.h"
#include "disk/drive_ops.h"
#include "partition/partition_edit.h"
#include "partition/partition_save.h"
#include "partition/tool/tool_dialogs.h"
#include "partition/tool_fixture.h"
#include "platform/virtual/virtual_disk.h"
#include "support/file_bytes.h"

namespace {

constexpr uint32_t CYLINDER = 16 * 63;

std::vector<uint8_t> BootSector(const std::string& oem) {
  std::vector<uint8_t> sector(512, 0);
  for (size_t i = 0; i < 8 && i < oem.size(); ++i) sector[3 + i] = static_cast<uint8_t>(oem[i]);
  sector[510] = 0x55, sector[511] = 0xAA;
  return sector;
}

class ToolBootObjects : public ToolTest {
 protected:
  // Primary 1 on cylinders 0-9 with its boot sector, and an old boot sector on head 0 of
  // cylinder `old`, whose OEM name holds bytes that are not shown.
  void Layout(uint32_t cylinders, uint32_t old) {
    Attach(cylinders, 16, 63);
    image->Write(0, TableSector({{0x06, 63, 10 * CYLINDER - 63}}));
    image->Write(63, BootSector("MSWIN4.1"));
    image->Write(old * CYLINDER, BootSector("AB\x01\xFF"
                                            "CD"));
    Read();
  }
  std::string ReportPath() const {
    std::string path = image->path();
    return path.substr(0, path.rfind('/') + 1) + "scan.txt";
  }
  // The menu's search item with a report file, then every head or not.
  void SearchKeys(bool everyHead) {
    Keys({'1', 'y'});
    Type(ReportPath());
    Keys({KEY_ENTER, static_cast<uint16_t>(everyHead ? 'y' : 'n')});
  }
  std::string ReportHead(uint32_t cylinders) const {
    char head[96];
    std::snprintf(head, sizeof head, "\nnHD(1),  CHS(%u, 16, 63),  Work_H.D(1)\n\n", cylinders);
    return head + std::string("磁柱位置   磁頭    種類        其它資訊\n") + std::string(50, '-') +
           "\n";
  }
};

TEST_F(ToolBootObjects, TheSearchListsEachObjectOnTheScreenAndInTheFile) {
  Layout(40, 20);
  SearchKeys(false);
  Keys({'x'});  // after "done"
  BootObjectsMenu(&list);
  EXPECT_EQ(KeysLeft(), 0u);
  const ScreenShot& done = Shots().back();
  EXPECT_EQ(done.Text(7, 4, 39), "磁柱位置   磁頭    種類        其它資訊");
  EXPECT_EQ(done.Text(3, 5, 51), std::string(50, '-') + " ");
  // Rows from column 9 on, the frame's right edge cut off.
  auto row = [&done](int r) { return done.Text(9, r, 70); };
  EXPECT_EQ(row(6), "   0 ---   0 --- 分區表   => [ 主要 ]" + std::string(33, ' '));
  EXPECT_EQ(done.Attr(40, 6), 0x1B);
  EXPECT_EQ(done.Attr(38, 6), 0x1F);
  EXPECT_EQ(row(7), "   0 ---   1 --- 引導扇區 => [ MSWIN4.1 ]" + std::string(29, ' '));
  EXPECT_EQ(row(8), "  20 ---   0 --- 引導扇區 => [ AB..CD.. ]" + std::string(29, ' '));
  EXPECT_EQ(row(9), std::string(70, ' ')) << "the counter is cleared";
  EXPECT_EQ(done.Text(13, 23, 14), "搜 尋 完 畢 ！");
  EXPECT_EQ(ReadFileText(ReportPath()), ReportHead(40) +
                                            "   0 ---   0 --- 分區表   => [ 主要 ]\n"
                                            "   0 ---   1 --- 引導扇區 => [ MSWIN4.1 ]\n"
                                            "  20 ---   0 --- 引導扇區 => [ AB..CD.. ]\n"
                                            "\n搜 尋 完 畢 ！\n");
}

TEST_F(ToolBootObjects, EnterPausesAndEscStopsTheSearch) {
  // 1100 cylinders of 16 heads: the key checks of an every-head search wait long enough for the
  // keyboard to count as watched, and the key comes before the last cylinder.
  struct Case {
    std::vector<uint16_t> keys;  // during the search and after it
    const char* shown;
    const char* ending;
  };
  const Case cases[] = {
      {{KEY_ENTER, 'x', 'z'}, "暫 停！ 按 任 意 鍵 繼 續．．．", "搜 尋 完 畢 ！"},
      {{KEY_ESC, KEY_ENTER}, "使 用 者 中 斷 ！", "* 使用者中斷 *"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    Layout(1100, 1099);
    SearchKeys(true);
    for (uint16_t k : c.keys) Keys({k});
    BootObjectsMenu(&list);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_TRUE(Shown(c.shown));
    std::string report = ReadFileText(ReportPath());
    std::string ending = std::string("\n") + c.ending + '\n';
    EXPECT_TRUE(report.ends_with(ending)) << report;
    bool stopped = c.keys[0] == KEY_ESC;
    EXPECT_EQ(report.find("1099 ---") == std::string::npos, stopped);
    TearDown();
    SetUp();
  }
}

TEST_F(ToolBootObjects, AReportThatCannotBeOpenedStopsBeforeTheSearch) {
  Layout(40, 20);
  vpc::ClearCallCounts(0x80);
  Keys({'1', 'y'});
  Type("/nonexistent-dir/scan.txt");
  Keys({KEY_ENTER, KEY_ENTER});
  BootObjectsMenu(&list);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(Shown("無法開啟或創建此檔！"));
  EXPECT_EQ(vpc::CallCount(0x80, 0x42), 0u);
}

TEST_F(ToolBootObjects, TheRemovalAsksFirstAndRefusesWhatItCannotTrust) {
  enum Setup { UNSAVED_CHANGE, NOTHING, UNSIGNED_EBR };
  struct Case {
    Setup setup;
    std::vector<uint16_t> keys;
    const char* shown;
  };
  const Case cases[] = {
      {UNSAVED_CHANGE, {'2', KEY_ENTER}, "您必須儲存或放棄目前狀態後才可進行！"},
      {NOTHING, {'2', 'n', KEY_ENTER}, "取 消 執 行．．．"},
      {UNSIGNED_EBR, {'2', 'y', KEY_ENTER}, "拒 絕 清 除 殘 餘 開 機 物 件 ！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Layout(40, 20);
    if (c.setup == UNSAVED_CHANGE) list.modified = MODIFIED_TYPES;
    if (c.setup == UNSIGNED_EBR) {
      // The extended partition over cylinders 10-29, its EBR without signature.
      image->Write(
          0, TableSector({{0x06, 63, 10 * CYLINDER - 63}, {0x05, 10 * CYLINDER, 20 * CYLINDER}}));
      std::vector<uint8_t> ebr = TableSector({{0x06, 63, 10 * CYLINDER - 63}});
      ebr[511] = 0;
      image->Write(10 * CYLINDER, ebr);
      Read();
    }
    for (uint16_t k : c.keys) Keys({k});
    BootObjectsMenu(&list);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_TRUE(Shown(c.shown));
    EXPECT_EQ(vpc::CallCount(0x80, 0x03) + vpc::CallCount(0x80, 0x43), 0u);
    EXPECT_EQ(image->Read(20 * CYLINDER, 1)[511], 0xAA);
    TearDown();
    SetUp();
  }
}

TEST_F(ToolBootObjects, TheRemovalClearsTheLeftoverAndSaysSo) {
  Layout(40, 20);
  Keys({'2', 'y', 'n', 'x'});
  BootObjectsMenu(&list);
  EXPECT_EQ(KeysLeft(), 0u);
  const ScreenShot& done = Shots().back();
  EXPECT_EQ(done.Text(9, 6, 54), "  20 ---   0 --- 引導扇區 => [ AB..CD.. ]   ︿已刪除︿");
  EXPECT_EQ(image->Read(20 * CYLINDER, 1)[511], 0);
  EXPECT_EQ(image->Read(63, 1)[511], 0xAA);
}

TEST_F(ToolBootObjects, ReloadingBringsBackADeletedLogicalOrSaysThereIsNoExtended) {
  Attach(100, 16, 63);
  Keys({'3', KEY_ENTER});
  BootObjectsMenu(&list);
  EXPECT_TRUE(Shown("擴充分區不存在！"));

  ASSERT_EQ(CreatePartition(&list, 0, 0, 9, KIND_PRIMARY), 0);
  ASSERT_EQ(CreatePartition(&list, 1, 10, 49, KIND_EXTENDED), 0);
  ASSERT_EQ(CreatePartition(&list, list.primaryLevelCount, 10, 49, KIND_LOGICAL), 0);
  ASSERT_EQ(WriteTables(&list, 0, 0), 0);
  Read();
  DeletePartition(&list, FindByNumber(&list, 5) - 1);
  ASSERT_EQ(FindByNumber(&list, 5), 0);
  Keys({'3', 'y'});
  BootObjectsMenu(&list);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_GT(FindByNumber(&list, 5), 0);
  EXPECT_EQ(list.modified, MODIFIED_LAYOUT);
}

TEST_F(ToolBootObjects, AnOldChainAtANewExtendedPartitionIsLoadedWhenTheUserWantsIt) {
  // An old EBR with one logical at cylinder 1, where a new extended partition begins.
  auto oldChain = [this] {
    Attach(100, 16, 63);
    std::vector<uint8_t> ebr = TableSector({{0x06, 63, 20 * CYLINDER - 63}});
    ebr[0x1BE + 1] = ebr[0x1BE + 2] = 1;
    image->Write(CYLINDER, ebr);
  };
  // From the create dialog: extended, the whole block, load it.
  oldChain();
  Keys({'2', 'y', 'y'});
  CreateDialog(&list, 0);
  EXPECT_EQ(KeysLeft(), 0u) << "no question about creating logicals";
  int logical = FindByNumber(&list, 5) - 1;
  ASSERT_GE(logical, 0);
  EXPECT_EQ(list.entries[logical].startCylinder, 1u);
  EXPECT_EQ(list.entries[logical].endCylinder, 20u);
  TearDown();
  SetUp();

  // From the system ID dialog: a primary on cylinders 1-99 becomes extended.
  oldChain();
  ASSERT_EQ(CreatePartition(&list, 0, 1, 99, KIND_PRIMARY), 0);
  int primary = FindByNumber(&list, 1) - 1;
  Keys({KEY_BACKSPACE, KEY_BACKSPACE, '0', '5', KEY_ENTER, 'y'});
  SystemIdDialog(&list, primary);
  EXPECT_EQ(KeysLeft(), 0u);
  logical = FindByNumber(&list, 5) - 1;
  ASSERT_GE(logical, 0);
  EXPECT_EQ(list.entries[logical].endCylinder, 20u);
}

}  // namespace
