// The boot-object screens of the partition tool: the menu of its three rescue functions, the
// scan's listing on the screen and in a text file, and the reload of the logical partitions.
#include <cstdio>

#include "bios/keyboard.h"
#include "disk/drives.h"
#include "dos/dos_files.h"
#include "partition/boot_objects.h"
#include "partition/screen/partition_notices.h"
#include "partition/screen/tool_screen.h"
#include "partition/tool/tool_dialogs.h"
#include "screen/text_screen.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

constexpr int NAME_WIDTH = 42;
constexpr int FIRST_ROW = 6, LAST_ROW = 21;
constexpr int COUNTER_COLUMN = 9, REMOVAL_COLUMN = 53;
constexpr int RULE_WIDTH = 50;
constexpr uint8_t NORMAL_COLOR = 0x1F, KIND_COLOR = 0x1B;

const char* const HEADING = "磁柱位置   磁頭    種類%16s";
const char* const OTHER_INFO = "其它資訊";
const char* const COUNTER = "%4ld --- %3ld --- ";
const char* const SCAN_MESSAGE = "正在搜尋疑似分區的扇區，按 [Esc]:停止，[Enter]:暫停．．．";
const char* const DONE = "搜 尋 完 畢 ！";

// One scan as the screen and the file show it.
struct ScanView {
  std::FILE* file;
  bool fileFailed;
  int row;
  WrittenFile written;  // the file behind file
};

void Output(ScanView* view, int written) {
  if (written < 0) view->fileFailed = true;
}

void PrintCounter(int row, uint32_t cylinder, uint32_t head) {
  SetColor(NORMAL_COLOR);
  c_printf_at(COUNTER_COLUMN, row, COUNTER, static_cast<long>(cylinder), static_cast<long>(head));
}

int Progress(void* context, uint32_t cylinder, uint32_t head) {
  auto* view = static_cast<ScanView*>(context);
  PrintCounter(view->row, cylinder, head);
  if (!DosKeyPressed()) return SCAN_GO_ON;
  uint16_t key = GetKey();
  if (key == KEY_ESC) {
    InfoBox("使 用 者 中 斷 ！");
    return SCAN_STOP;
  }
  if (key == KEY_ENTER) {
    if (view->file != nullptr && FileFlush(view->file) != 0) view->fileFailed = true;
    ShowMessageLine("暫 停！ 按 任 意 鍵 繼 續．．．");
    GetKey();
    ShowMessageLine(SCAN_MESSAGE);
  }
  return SCAN_GO_ON;
}

void Found(void* context, const BootObject* object) {
  auto* view = static_cast<ScanView*>(context);
  std::FILE* file = view->file;
  auto cylinder = static_cast<long>(object->cylinder);
  auto head = static_cast<long>(object->head);
  PrintCounter(view->row, object->cylinder, object->head);
  if (file != nullptr) Output(view, FilePrintf(file, COUNTER, cylinder, head));
  if (object->kind == OBJECT_BOOT_SECTOR) {
    c_printf("引導扇區 => [ ");
    PrintFiltered(0x20, 0x80, object->oemName, sizeof object->oemName, nullptr);
    if (file != nullptr) {
      Output(view, FilePrintf(file, "引導扇區 => [ "));
      PrintFiltered(0x20, 0x80, object->oemName, sizeof object->oemName, file);
    }
  } else {
    const char* kind = object->kind == OBJECT_PRIMARY_TABLE ? "主要" : "邏輯";
    c_printf("分區表   => [ ");
    SetColor(KIND_COLOR);
    c_printf("%s", kind);
    SetColor(NORMAL_COLOR);
    if (file != nullptr) Output(view, FilePrintf(file, "%s%s", "分區表   => [ ", kind));
  }
  c_printf(" ]");
  if (file != nullptr) Output(view, FilePrintf(file, " ]\n"));
  if (object->removal != REMOVAL_NONE) {
    c_printf_at(REMOVAL_COLUMN, view->row, "%s",
                object->removal == REMOVAL_DONE ? "︿已刪除︿" : "︿刪除失敗︿");
  }
  if (view->row < LAST_ROW) {
    ++view->row;
  } else {
    SetColor(NORMAL_COLOR);
    ScrollRectUp(2, FIRST_ROW - 1, 75, LAST_ROW - 1, 1);
  }
}

// Asks whether the search goes into a file and opens it: 1 with the view's file open or null (no
// file), 0 when the search must not run.
int OpenReport(ScanView* view, char* name) {
  view->file = nullptr;
  if (!AskYesNo(BOX_DIALOGUE, "是 否 將 結 果 存 檔 ？")) return 1;
  if (!AskNameToWrite(name, NAME_WIDTH)) {
    NotifyCancelled();
    return 0;
  }
  view->file = FileOpenToWrite(name, "w", &view->written);
  if (view->file == nullptr) {
    ShowError(ERR_FILE_OPEN);
    return 0;
  }
  return 1;
}

void WriteReportHead(ScanView* view) {
  const DriveInfo* d = gs_WorkDrive;
  std::FILE* f = view->file;
  Output(view, FilePrintf(f, "\nnHD(%d),  CHS(%lu, %lu, %lu),  Work_H.D(%d)\n\n", gs_HardDiskCount,
                          static_cast<unsigned long>(d->lastCylinder + 1),
                          static_cast<unsigned long>(d->lastHead + 1),
                          static_cast<unsigned long>(d->sectorsPerTrack), d->driveNumber - 0x7F));
  Output(view, FilePrintf(f, HEADING, OTHER_INFO));
  Output(view, FilePrintf(f, "\n"));
  for (int i = 0; i < RULE_WIDTH; ++i) Output(view, FilePutc('-', f) == EOF ? -1 : 0);
  Output(view, FilePrintf(f, "\n"));
}

// Ends the report: a write, flush or close that failed loses the file, and says so.
void CloseReport(ScanView* view, const char* name, bool stopped) {
  Output(view, FilePrintf(view->file, "\n%s\n", stopped ? "* 使用者中斷 *" : DONE));
  if (FileSync(view->file) != 0) view->fileFailed = true;
  if (FileClose(view->file) != 0) view->fileFailed = true;
  if (view->fileFailed) {
    RemovePartialFile(name, view->written);
    ShowError(ERR_NO_SPACE);
  }
}

void ScanBootObjects(PartList* list) {
  if (list != nullptr && CheckRemovalAllowed(list) != 0) {
    InfoBox("分 區 表 不 完 整 或 有 錯 誤，\n拒 絕 清 除 殘 餘 開 機 物 件 ！");
    return;
  }
  char name[NAME_WIDTH + 1] = "";
  ScanView view{nullptr, false, FIRST_ROW, {}};
  if (list == nullptr && !OpenReport(&view, name)) return;
  int everyHead = AskYesNo(BOX_DIALOGUE, "是 否 搜 尋 磁 柱 的 每 一 個 面 ？");

  DrawToolScreen(1);
  c_printf_at(7, 4, HEADING, OTHER_INFO);
  MoveTo(3, 5);
  PutStringTimes("-", RULE_WIDTH);
  if (view.file != nullptr) WriteReportHead(&view);
  ShowMessageLine(SCAN_MESSAGE);

  const ScanObserver observer{Progress, Found, &view};
  int result = ScanBootObjectsOn(gs_WorkDrive, list, everyHead, &observer);
  if (result == SCAN_REFUSED) {
    // The disk changed between the check and the scan's own; nothing was written.
    ShowMessageLine(nullptr);
    InfoBox("分 區 表 不 完 整 或 有 錯 誤，\n拒 絕 清 除 殘 餘 開 機 物 件 ！");
  }
  bool stopped = result == SCAN_STOPPED;
  if (view.file != nullptr) CloseReport(&view, name, stopped);
  SetColor(NORMAL_COLOR);
  c_printf_at(COUNTER_COLUMN, view.row, "%16c", ' ');
  if (result == SCAN_DONE) {
    ShowMessageLine(DONE);
    GetKey();
  }
  ShowMessageLine(nullptr);
}

void Search(PartList*) {
  ScanBootObjects(nullptr);
}

void Remove(PartList* list) {
  if (CheckNoPendingEdit()) return;
  if (!AskYesNo(BOX_ATTENTION, "確 定 要 移 除 殘 餘 開 機 物 件？")) {
    NotifyCancelled();
    return;
  }
  ScanBootObjects(list);
}

void Reload(PartList* list) {
  if (FindExtended(list) < 0) {
    ShowError(ERR_NO_EXT);
    return;
  }
  if (!AskYesNo(BOX_DIALOGUE, "確 定 要 重 新 載 入 邏 輯 分 區？")) {
    NotifyCancelled();
    return;
  }
  ReloadLogicals(list);
}

struct ObjectCommand {
  const char* text;
  void (*action)(PartList* list);
};

const ObjectCommand OBJECT_COMMANDS[] = {
    {"1.   搜  尋  激  活  物  件", Search},
    {"2.   清  除  殘  餘  物  件", Remove},
    {"3.   重  載  邏  輯  分  區", Reload},
};

}  // namespace

void BootObjectsMenu(PartList* list) {
  DrawPanel(23, 10, 54, 14, nullptr);
  Menu menu(MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY, 0x4F);
  int row = 11;
  for (const ObjectCommand& c : OBJECT_COMMANDS) menu.AddItem(25, row++, c.text, true);
  int choice = menu.Run(1);
  if (choice >= 1) OBJECT_COMMANDS[choice - 1].action(list);
}

void ReloadLogicals(PartList* list) {
  uint16_t flags = ReloadLogicalLevel(list);
  if (flags & RELOAD_NO_EXTENDED) return;
  if (flags & RELOAD_NO_LOGICALS) ShowError(ERR_NO_LOGICAL);
  ReportTableProblems(flags);
}
