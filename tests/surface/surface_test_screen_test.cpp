// The surface test's screens: the whole-disk and partition tests with their report files, bad
// tracks on screen and in the safe area table, Esc part way, and the refusals.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "bios/keyboard.h"
#include "partition/tool/tool_dialogs.h"
#include "partition/tool_fixture.h"
#include "platform/virtual/virtual_disk.h"
#include "support/file_bytes.h"
#include "surface/surface_screen.h"
#include "surface/surface_test.h"

namespace {

constexpr const char* REPORT = "bad.txt";
constexpr const char* HEADING = "損壞磁柱  盤面\n================\n";

class SurfaceTestScreen : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    ClearSafeAreas(gs_SafeAreaTable);
    char* cwd = getcwd(nullptr, 0);
    saved_ = cwd;
    free(cwd);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(saved_.c_str()), 0);
    ToolTest::TearDown();
  }
  // A disk whose report files go next to its image.
  void Disk(uint32_t cylinders, uint32_t heads) {
    heads_ = heads;
    Attach(cylinders, heads, 63);
    std::string dir = image->path().substr(0, image->path().rfind('/'));
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  void Bad(uint32_t cylinder, uint32_t head) {
    ASSERT_TRUE(vpc::MarkBadSectors(0x80, (uint64_t{cylinder} * heads_ + head) * 63 + 5, 1));
  }
  // The keys that start the whole-disk test from its menu and have the report written.
  static void StartWithReport() {
    Keys({'1', 'y', 'y'});
    Type(REPORT);
    Keys({KEY_ENTER});
  }
  // The screen as the first box after the scan waited for its key.
  const ScreenShot& ShotWith(const std::string& text) {
    for (const ScreenShot& shot : Shots()) {
      if (shot.Shows(text)) return shot;
    }
    ADD_FAILURE() << "never shown";
    return Shots().front();
  }

  uint32_t heads_ = 0;  // of the disk Disk() attached
  std::string saved_;
};

TEST_F(SurfaceTestScreen, CleanDiskOneSafeAreaTheWindowStaysUntilEsc) {
  Disk(100, 16);
  std::vector<uint8_t> before = image->Read(0, 100 * 16 * 63);
  StartWithReport();
  Keys({KEY_ENTER});  // the result box
  SurfaceTestMenu(gs_SafeAreaTable);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(ReadFileText(REPORT), std::string(HEADING) + "沒 有 發 現 損 壞 磁 軌 ！\n");
  EXPECT_EQ(image->Read(0, 100 * 16 * 63), before);
  EXPECT_EQ(vpc::CallCount(0x80, 0x43), 0u);
  ASSERT_EQ(SafeAreaCount(gs_SafeAreaTable), 1);
  EXPECT_EQ(gs_SafeAreaTable[0].startCylinder, 0u);
  EXPECT_EQ(gs_SafeAreaTable[0].cylinders, 100u);
  // No table at the end of a clean test, only the box.
  const ScreenShot& result = ShotWith("沒 有 發 現 損 壞 磁 軌 ！");
  EXPECT_EQ(result.Text(3, 2, 35), "檢查範圍：  第 0 磁柱 ～ 第 99 磁柱");
  EXPECT_EQ(result.Text(3, 19, 67), std::string(51, '-') + " 區塊 = 252 磁區");
  EXPECT_EQ(result.Row(6).find("安全區域容量"), std::string::npos);

  // The window of one entry stays through Enter and the arrows until Esc.
  Keys({'2', KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_ESC});
  size_t shown = Shots().size();
  SurfaceTestMenu(gs_SafeAreaTable);
  EXPECT_EQ(KeysLeft(), 0u);
  ASSERT_EQ(Shots().size(), shown + 5);
  for (size_t i = shown + 1; i < Shots().size(); ++i) {
    EXPECT_EQ(Shots()[i].Text(22, 6, 37), "編號    啟始    結束     安全區域容量");
    EXPECT_EQ(Shots()[i].Text(22, 8, 38), " 1.        0      99         49.22 MB ");
  }
}

TEST_F(SurfaceTestScreen, BadTracksOnScreenInTheReportAndTheTable) {
  Disk(400, 4);
  Bad(100, 1);
  Bad(300, 3);
  StartWithReport();
  Keys({KEY_ENTER, KEY_ESC});  // the warning, then the table
  SurfaceTestMenu(gs_SafeAreaTable);
  EXPECT_EQ(KeysLeft(), 0u);

  const ScreenShot& warning = ShotWith("發 現 損 壞 磁 軌 ！");
  EXPECT_EQ(warning.Text(66, 6, 14), "    100      1");
  EXPECT_EQ(warning.Text(66, 7, 14), "    300      3");
  EXPECT_EQ(warning.Text(66, 8, 14), std::string(14, ' '));
  EXPECT_EQ(warning.Text(55, 20, 14), "損壞磁軌數： 2");
  EXPECT_EQ(warning.Text(55, 21, 14), "Cyl: 399 / 399");
  // 1600 tracks, 4 to a block: the blocks of tracks 401 and 1203 are bad, the others tested.
  EXPECT_EQ(warning.Text(3 + 2 * (100 % 30), 4 + 100 / 30, 2), "Ｂ");
  EXPECT_EQ(warning.Attr(3 + 2 * (100 % 30), 4 + 100 / 30), 0x1C);
  EXPECT_EQ(warning.Text(3 + 2 * (300 % 30), 4 + 300 / 30, 2), "Ｂ");
  EXPECT_EQ(warning.Text(5, 4, 2), "■");
  EXPECT_EQ(warning.Attr(5, 4), 0x1F);
  EXPECT_GT(warning.bells, 0u);

  const ScreenShot& window = Shots().back();
  EXPECT_EQ(window.Text(22, 8, 38), " 1.        0      99         12.30 MB ");
  EXPECT_EQ(window.Text(22, 9, 38), " 2.      101     299         24.49 MB ");
  EXPECT_EQ(window.Text(22, 10, 38), " 3.      301     399         12.18 MB ");
  EXPECT_EQ(ReadFileText(REPORT), std::string(HEADING) +
                                      "    100      1\n"
                                      "    300      3\n"
                                      "\n\n------------- 安全區域表 -------------\n"
                                      "編號    啟始    結束     安全區域容量\n" +
                                      std::string(38, '-') +
                                      "\n 1.        0      99         12.30 MB "
                                      "\n 2.      101     299         24.49 MB "
                                      "\n 3.      301     399         12.18 MB ");
}

TEST_F(SurfaceTestScreen, PartitionTestListsItsOwnTracksAndScrollsThePanel) {
  Disk(100, 16);
  image->Write(0, TableSector({{0x06, 20 * 1008, 40 * 1008}}));
  Read();
  ASSERT_EQ(list.entries[1].startCylinder, 20u);
  Bad(10, 0);
  for (uint32_t h = 0; h < 13; ++h) Bad(40, h);
  Bad(70, 0);
  Keys({'7', 'y', 'n', KEY_ENTER});  // no report; the warning
  PartitionMenu(&list, 2);
  EXPECT_EQ(KeysLeft(), 0u);
  const ScreenShot& warning = ShotWith("發 現 損 壞 磁 軌 ！");
  EXPECT_EQ(warning.Text(3, 2, 36), "檢查範圍：  第 20 磁柱 ～ 第 59 磁柱");
  EXPECT_EQ(warning.Text(66, 6, 14), "     40      1");  // the first line scrolled away
  EXPECT_EQ(warning.Text(66, 17, 14), "     40     12");
  EXPECT_EQ(warning.Text(55, 20, 15), "損壞磁軌數： 13");
  // No window without the table.
  EXPECT_EQ(Shots().back().Row(8).find("安全區域"), std::string::npos);
}

TEST_F(SurfaceTestScreen, EscPartWayKeepsTheLinesSoFarAndEmptiesTheTable) {
  gs_SafeAreaTable[0] = {0, 5};  // from an earlier test
  Disk(200, 16);
  Bad(2, 0);
  Bad(190, 0);
  StartWithReport();
  Keys({KEY_ESC, KEY_ENTER});  // Esc during the scan; the notice
  SurfaceTestMenu(gs_SafeAreaTable);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(Shown("使 用 者 中 斷 ！"));
  EXPECT_EQ(ReadFileText(REPORT), std::string(HEADING) + "      2      0\n");
  EXPECT_EQ(SafeAreaCount(gs_SafeAreaTable), 0);
  // The window's item is greyed again.
  Keys({KEY_ESC});
  SurfaceTestMenu(gs_SafeAreaTable);
  EXPECT_EQ(Shots().back().Attr(25, 9), 0x47);
}

TEST_F(SurfaceTestScreen, RefusalsAndAReportThatCannotBeWritten) {
  Disk(20, 16);
  Keys({'n'});
  SurfaceTest(0, 19, gs_SafeAreaTable);
  Keys({'y', 'y', KEY_ESC, KEY_ENTER});  // no name: cancelled
  SurfaceTest(0, 19, gs_SafeAreaTable);
  EXPECT_TRUE(Shown("取 消 執 行．．．"));
  Keys({'y', 'y'});
  Type("no/such/dir/r.txt");
  Keys({KEY_ENTER, KEY_ENTER});
  SurfaceTest(0, 19, gs_SafeAreaTable);
  EXPECT_TRUE(Shown("無法開啟或創建此檔！"));
  EXPECT_EQ(vpc::CallCount(0x80, 0x44), 0u);

  // A device is no report file: the name is asked again, and Escape then cancels.
  Keys({'y', 'y'});
  Type("/dev/full");
  Keys({KEY_ENTER, KEY_ENTER, KEY_ESC, KEY_ENTER});  // the refusal; no second name: cancelled
  SurfaceTest(0, 19, gs_SafeAreaTable);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(Shown("此 名 稱 不 是 一 般 檔 案，"));
  EXPECT_EQ(vpc::CallCount(0x80, 0x44), 0u);

  // No file may grow, so every write of the report fails: the test runs, the report is said to
  // have failed and is gone.
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit none = {0, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  Keys({'y', 'y'});
  Type(REPORT);
  Keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});  // the name; the result; the failure
  SurfaceTest(0, 19, gs_SafeAreaTable);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(vpc::CallCount(0x80, 0x44), 20u * 16);
  EXPECT_TRUE(Shown("檔 案 創 建 失 敗！"));
  struct stat st;
  EXPECT_NE(stat(REPORT, &st), 0);
}

}  // namespace
