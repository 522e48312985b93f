/*
 * Runs a surface test from the first question to the result box. RunSurfaceTest hands a
 * SurfaceScreen to ScanSurface as its observer, so bad tracks reach the screen and the report
 * while the scan is still going. The result lines are added and the report closed before a result
 * box waits for the user. The two public functions differ only in the table and the sector limits
 * they pass on.
 */
#include "surface/surface_test.h"

#include "disk/drives.h"
#include "screen/text_screen.h"
#include "surface/surface_report.h"
#include "surface/surface_scan.h"
#include "surface/surface_screen.h"
#include "text/texts.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

void WriteSafeAreas(SurfaceReport& report, const SafeArea* table) {
  report.Printf("\n\n%s\n", Text(SURFACE_AREA_TITLE));
  report.Printf("%-4s%8s%8s%17s\n", Text(SURFACE_AREA_NUMBER), Text(SURFACE_AREA_START),
                Text(SURFACE_AREA_END), Text(SURFACE_AREA_SIZE));
  // No newline here, because each row below begins with one.
  report.Printf("--------------------------------------");
  for (int i = 0; i < SafeAreaCount(table); ++i) {
    char row[SAFE_AREA_ROW_SIZE];
    FormatSafeArea(row, i + 1, table[i], gs_WorkDrive);
    report.Printf("\n%s", row);
  }
}

void RunSurfaceTest(uint32_t firstCylinder, uint32_t lastCylinder, SafeArea* table,
                    uint64_t firstLba, uint64_t lastLba) {
  if (!AskYesNo(BOX_DIALOGUE, Text(SURFACE_QUESTION))) return;
  // Stays unopened when no file is wanted: Printf then does nothing and Close returns true, so the
  // calls below need no test.
  SurfaceReport report;
  if (AskYesNo(BOX_DIALOGUE, Text(SURFACE_SAVE_QUESTION))) {
    char name[REPORT_NAME_WIDTH + 1];
    if (!AskNameToWrite(name, REPORT_NAME_WIDTH)) {
      NotifyCancelled();
      return;
    }
    if (!report.Open(name)) {
      ShowError(ERR_FILE_OPEN);
      return;
    }
    report.Printf("%s\n================\n", Text(SURFACE_BAD_LIST_HEADING));
  }

  SurfaceScreen screen(firstCylinder, lastCylinder, &report);
  screen.Draw();
  ScanResult result = ScanSurface(firstCylinder, lastCylinder, table, screen, firstLba, lastLba);
  ShowMessageLine(nullptr);
  // The table is empty when every cylinder had a bad track; ShowSafeAreaTable would then show only
  // its message for an empty table.
  bool withTable = table != nullptr && SafeAreaCount(table) > 0;
  if (!result.stopped && result.badTracks == 0) report.Printf("%s\n", Text(SURFACE_NO_BAD_TRACK));
  if (!result.stopped && result.badTracks > 0 && withTable) WriteSafeAreas(report, table);
  // After a stop the file keeps the bad tracks found so far, without any result lines.
  bool written = report.Close();

  if (result.stopped) {
    InfoBox(Text(SVC_STOPPED_BY_USER));
  } else if (result.badTracks == 0) {
    InfoBox(Text(SURFACE_NO_BAD_TRACK));
  } else {
    Beep();
    WarningBox(Text(SURFACE_BAD_TRACKS_FOUND));
    if (withTable) ShowSafeAreaTable(table);
  }
  if (!written) InfoBox(Text(SVC_FILE_NOT_CREATED));
}

}  // namespace

void SurfaceTest(uint32_t firstCylinder, uint32_t lastCylinder, SafeArea* table) {
  // These limits cut no track short, so whole cylinders are verified.
  RunSurfaceTest(firstCylinder, lastCylinder, table, 0, UINT64_MAX);
}

void SurfaceTestSectors(uint32_t firstCylinder, uint32_t lastCylinder, uint64_t firstLba,
                        uint64_t lastLba) {
  // Without a table the safe areas of an earlier whole-disk test stay as they are.
  RunSurfaceTest(firstCylinder, lastCylinder, nullptr, firstLba, lastLba);
}
