#include "surface/surface_test.h"

#include "disk/drives.h"
#include "screen/text_screen.h"
#include "surface/surface_report.h"
#include "surface/surface_scan.h"
#include "surface/surface_screen.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

constexpr const char* NO_BAD_TRACK = "沒 有 發 現 損 壞 磁 軌 ！";

void WriteSafeAreas(SurfaceReport& report, const SafeArea* table) {
  report.Printf("\n\n%s\n", "------------- 安全區域表 -------------");
  report.Printf("%-4s%8s%8s%17s\n", "編號", "啟始", "結束", "安全區域容量");
  report.Printf("--------------------------------------");
  for (int i = 0; i < SafeAreaCount(table); ++i) {
    char row[SAFE_AREA_ROW_SIZE];
    FormatSafeArea(row, i + 1, table[i], gs_WorkDrive);
    report.Printf("\n%s", row);
  }
}

void RunSurfaceTest(uint32_t firstCylinder, uint32_t lastCylinder, SafeArea* table,
                    uint64_t firstLba, uint64_t lastLba) {
  if (!AskYesNo(BOX_DIALOGUE, "確 定 要 進 行 檢 驗 ？")) return;
  SurfaceReport report;
  if (AskYesNo(BOX_DIALOGUE, "是 否 將 結 果 存 檔 ？")) {
    char name[REPORT_NAME_WIDTH + 1];
    if (!AskNameToWrite(name, REPORT_NAME_WIDTH)) {
      NotifyCancelled();
      return;
    }
    if (!report.Open(name)) {
      ShowError(ERR_FILE_OPEN);
      return;
    }
    report.Printf("%s\n================\n", "損壞磁柱  盤面");
  }

  SurfaceScreen screen(firstCylinder, lastCylinder, &report);
  screen.Draw();
  ScanResult result = ScanSurface(firstCylinder, lastCylinder, table, screen, firstLba, lastLba);
  ShowMessageLine(nullptr);
  bool withTable = table != nullptr && SafeAreaCount(table) > 0;
  if (!result.stopped && result.badTracks == 0) report.Printf("%s\n", NO_BAD_TRACK);
  if (!result.stopped && result.badTracks > 0 && withTable) WriteSafeAreas(report, table);
  bool written = report.Close();

  if (result.stopped) {
    InfoBox("使 用 者 中 斷 ！");
  } else if (result.badTracks == 0) {
    InfoBox(NO_BAD_TRACK);
  } else {
    Beep();
    WarningBox("發 現 損 壞 磁 軌 ！");
    if (withTable) ShowSafeAreaTable(table);
  }
  if (!written) InfoBox("檔 案 創 建 失 敗！");
}

}  // namespace

void SurfaceTest(uint32_t firstCylinder, uint32_t lastCylinder, SafeArea* table) {
  RunSurfaceTest(firstCylinder, lastCylinder, table, 0, UINT64_MAX);
}

void SurfaceTestSectors(uint32_t firstCylinder, uint32_t lastCylinder, uint64_t firstLba,
                        uint64_t lastLba) {
  RunSurfaceTest(firstCylinder, lastCylinder, nullptr, firstLba, lastLba);
}
