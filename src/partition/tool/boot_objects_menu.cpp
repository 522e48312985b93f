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
#include "text/texts.h"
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

// Shared by the screen and the file so that their columns agree. Cylinder 12, head 3 gives "  12
// ---   3 --- ", 17 characters with a blank at the end.
const char* const COUNTER = "%4ld --- %3ld --- ";

// One scan as the screen and the file show it.
struct ScanView {
  // Null when the listing goes to the screen only; each use has to test it.
  std::FILE* file;
  // Once set it stays set: the scan runs on after a failed write, and CloseReport acts on it at
  // the end.
  bool fileFailed;
  // The row of the running counter and of the next object found, from FIRST_ROW to LAST_ROW.
  int row;
  WrittenFile written;  // the file behind file
};

// Takes a printf-style result, where a negative number means failure.
void Output(ScanView* view, int written) {
  if (written < 0) view->fileFailed = true;
}

void PrintCounter(int row, uint32_t cylinder, uint32_t head) {
  SetColor(NORMAL_COLOR);
  c_printf_at(COUNTER_COLUMN, row, COUNTER, static_cast<long>(cylinder), static_cast<long>(head));
}

// The scan calls this with its position, and the result tells it to go on or stop. Without a
// waiting key it returns at once, so the scan is not held up.
int Progress(void* context, uint32_t cylinder, uint32_t head) {
  auto* view = static_cast<ScanView*>(context);
  PrintCounter(view->row, cylinder, head);
  if (!DosKeyPressed()) return SCAN_GO_ON;
  uint16_t key = GetKey();
  if (key == KEY_ESC) {
    InfoBox(Text(PART_OBJECTS_USER_BREAK));
    return SCAN_STOP;
  }
  if (key == KEY_ENTER) {
    // The lines found so far leave the stream's buffer before a pause that may last; a failure is
    // only noted.
    if (view->file != nullptr && FileFlush(view->file) != 0) view->fileFailed = true;
    ShowMessageLine(Text(PART_OBJECTS_PAUSED));
    GetKey();
    ShowMessageLine(Text(PART_OBJECTS_SCANNING));
  }
  return SCAN_GO_ON;
}

void Found(void* context, const BootObject* object) {
  auto* view = static_cast<ScanView*>(context);
  std::FILE* file = view->file;
  auto cylinder = static_cast<long>(object->cylinder);
  auto head = static_cast<long>(object->head);
  // Shows the object's own position and leaves the cursor behind it; the prints that follow
  // continue from there.
  PrintCounter(view->row, object->cylinder, object->head);
  if (file != nullptr) Output(view, FilePrintf(file, COUNTER, cylinder, head));
  if (object->kind == OBJECT_BOOT_SECTOR) {
    c_printf(Text(PART_OBJECTS_BOOT_SECTOR));
    // The name is raw bytes from the disk, so it is printed by length and through a character
    // range instead of as a string.
    PrintFiltered(0x20, 0x80, object->oemName, sizeof object->oemName, nullptr);
    if (file != nullptr) {
      Output(view, FilePrintf(file, Text(PART_OBJECTS_BOOT_SECTOR)));
      PrintFiltered(0x20, 0x80, object->oemName, sizeof object->oemName, file);
    }
  } else {
    const char* kind =
        Text(object->kind == OBJECT_PRIMARY_TABLE ? PART_OBJECTS_PRIMARY : PART_OBJECTS_LOGICAL);
    c_printf(Text(PART_OBJECTS_TABLE));
    SetColor(KIND_COLOR);
    c_printf("%s", kind);
    SetColor(NORMAL_COLOR);
    if (file != nullptr) Output(view, FilePrintf(file, "%s%s", Text(PART_OBJECTS_TABLE), kind));
  }
  c_printf(" ]");
  if (file != nullptr) Output(view, FilePrintf(file, " ]\n"));
  // This goes to the screen alone: a scan that removes objects never has a report file.
  if (object->removal != REMOVAL_NONE) {
    c_printf_at(
        REMOVAL_COLUMN, view->row, "%s",
        Text(object->removal == REMOVAL_DONE ? PART_OBJECTS_REMOVED : PART_OBJECTS_NOT_REMOVED));
  }
  // Once row 21 is filled the listing scrolls up a line and the row stays at 21. The scroll call
  // counts from 0, so 5 to 20 are the printed rows 6 to 21.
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
  // Declining the file leaves this null and still returns 1, so the search runs on the screen
  // only.
  view->file = nullptr;
  if (!AskYesNo(BOX_DIALOGUE, Text(PART_OBJECTS_ASK_FILE))) return 1;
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
  Output(view, FilePrintf(f, Text(PART_OBJECTS_HEADING), Text(PART_OBJECTS_OTHER)));
  Output(view, FilePrintf(f, "\n"));
  // FilePutc returns a character or EOF, so its result is turned into the sign that Output tests.
  for (int i = 0; i < RULE_WIDTH; ++i) Output(view, FilePutc('-', f) == EOF ? -1 : 0);
  Output(view, FilePrintf(f, "\n"));
}

// Ends the report: a write, flush or close that failed loses the file, and says so.
void CloseReport(ScanView* view, const char* name, bool stopped) {
  Output(view, FilePrintf(view->file, "\n%s\n",
                          Text(stopped ? PART_OBJECTS_FILE_BREAK : PART_OBJECTS_DONE)));
  // Buffered text may fail to reach the disk only here, so both results count. The file is closed
  // even after a failed sync, and before it is removed.
  if (FileSync(view->file) != 0) view->fileFailed = true;
  if (FileClose(view->file) != 0) view->fileFailed = true;
  if (view->fileFailed) {
    RemovePartialFile(name, view->written);
    ShowError(ERR_NO_SPACE);
  }
}

// A null list means search only, with an optional report; a list means that the objects found are
// to be removed, without a report.
void ScanBootObjects(PartList* list) {
  if (list != nullptr && CheckRemovalAllowed(list) != 0) {
    InfoBox(Text(PART_OBJECTS_TABLE_BAD));
    return;
  }
  char name[NAME_WIDTH + 1] = "";
  ScanView view{nullptr, false, FIRST_ROW, {}};
  // From here on there is no early return, so a report that was opened always reaches CloseReport.
  if (list == nullptr && !OpenReport(&view, name)) return;
  int everyHead = AskYesNo(BOX_DIALOGUE, Text(PART_OBJECTS_ASK_EVERY_HEAD));

  DrawToolScreen(1);
  c_printf_at(7, 4, Text(PART_OBJECTS_HEADING), Text(PART_OBJECTS_OTHER));
  MoveTo(3, 5);
  PutStringTimes("-", RULE_WIDTH);
  if (view.file != nullptr) WriteReportHead(&view);
  ShowMessageLine(Text(PART_OBJECTS_SCANNING));

  // The observer points at the local view, so it is valid only during this call.
  const ScanObserver observer{Progress, Found, &view};
  int result = ScanBootObjectsOn(gs_WorkDrive, list, everyHead, &observer);
  if (result == SCAN_REFUSED) {
    // The disk changed between the check and the scan's own; nothing was written.
    ShowMessageLine(nullptr);
    InfoBox(Text(PART_OBJECTS_TABLE_BAD));
  }
  bool stopped = result == SCAN_STOPPED;
  if (view.file != nullptr) CloseReport(&view, name, stopped);
  SetColor(NORMAL_COLOR);
  // Wipes the counter left on the row after the last object; 16 blanks do, as the counter's 17th
  // character is a blank already.
  c_printf_at(COUNTER_COLUMN, view.row, "%16c", ' ');
  // A finished scan waits for a key so that the listing can be read; a stopped one has already
  // shown its box.
  if (result == SCAN_DONE) {
    ShowMessageLine(Text(PART_OBJECTS_DONE));
    GetKey();
  }
  ShowMessageLine(nullptr);
}

// The parameter is there only to fit ObjectCommand; the null passed on selects the search without
// removal.
void Search(PartList*) {
  ScanBootObjects(nullptr);
}

void Remove(PartList* list) {
  // Comes before the question, so nobody confirms a removal that is then refused.
  if (CheckNoPendingEdit()) return;
  if (!AskYesNo(BOX_ATTENTION, Text(PART_OBJECTS_ASK_REMOVE))) {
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
  if (!AskYesNo(BOX_DIALOGUE, Text(PART_OBJECTS_ASK_RELOAD))) {
    NotifyCancelled();
    return;
  }
  ReloadLogicals(list);
}

struct ObjectCommand {
  TextId text;
  void (*action)(PartList* list);
};

// The order is that of the menu items: choice 1 runs entry 0.
const ObjectCommand OBJECT_COMMANDS[] = {
    {PART_OBJECTS_SEARCH, Search},
    {PART_OBJECTS_REMOVE, Remove},
    {PART_OBJECTS_RELOAD, Reload},
};

}  // namespace

void BootObjectsMenu(PartList* list) {
  DrawPanel(23, 10, 54, 14, nullptr);
  Menu menu(MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY, 0x4F);
  int row = 11;
  for (const ObjectCommand& c : OBJECT_COMMANDS) menu.AddItem(25, row++, Text(c.text), true);
  int choice = menu.Run(1);
  if (choice >= 1) OBJECT_COMMANDS[choice - 1].action(list);
}

void ReloadLogicals(PartList* list) {
  // The word carries RELOAD_* bits next to the TABLE_* bits. A missing extended partition ends
  // this silently, as Reload has reported that case before calling; the rest goes to
  // ReportTableProblems, which looks at bits 0 to 5 only.
  uint16_t flags = ReloadLogicalLevel(list);
  if (flags & RELOAD_NO_EXTENDED) return;
  if (flags & RELOAD_NO_LOGICALS) ShowError(ERR_NO_LOGICAL);
  ReportTableProblems(flags);
}
