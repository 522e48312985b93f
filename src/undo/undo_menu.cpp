#include "undo/undo_menu.h"

#include <unistd.h>

#include <string>

#include "disk/drive_ops.h"
#include "dos/dos_files.h"
#include "partition/partition_save.h"
#include "partition/screen/partition_notices.h"
#include "text/texts.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "undo/undo_file.h"

namespace {

// The save's write with its arguments, as an operation of MakeUndoFile.
struct TableWrite {
  int (*write)(PartList*, int, int);
  PartList* list;
  int destructive;
  int fixBoot;
};

int RunTableWrite(void* argument) {
  const TableWrite* w = static_cast<const TableWrite*>(argument);
  return w->write(w->list, w->destructive, w->fixBoot);
}

int OfferUndo(int (*write)(PartList*, int, int), PartList* list, int destructive, int fixBoot) {
  TableWrite w = {write, list, destructive, fixBoot};
  return MakeUndoFile(RunTableWrite, &w, 1);
}

const UndoOffer UNDO_OFFER = {OfferUndo};

constexpr size_t BOX_LINE = 36;  // bytes of a message box's text row

// A disk's name on one row of a box: the end of a name too long for it.
std::string ShownName(const std::string& name) {
  if (name.size() <= BOX_LINE) return name;
  return "..." + name.substr(name.size() - (BOX_LINE - 3));
}

// The restore's question, with the disks the file names, if it names any: the one disk's name,
// or the last parts of the names of several.
std::string RestoreQuestion(const char* name) {
  std::string question = Text(UNDO_RESTORE_QUESTION);
  UndoDisks named;
  UndoReadDisks(name, &named);
  if (named.disks.empty()) return question;
  std::string disks;
  for (const UndoDisk& disk : named.disks) {
    if (named.disks.size() == 1) {
      disks = disk.name;
      break;
    }
    if (!disks.empty()) disks += ", ";
    disks += disk.name.substr(disk.name.find_last_of('/') + 1);
  }
  return question + "\n" + ShownName(disks);
}

// The note that a file was made for disk.
std::string OtherDiskNote(const UndoDisk& disk) {
  return Text(UNDO_OTHER_DISK_NOTE) + ShownName(disk.name);
}

// The second question for a file made for another disk: only Y restores it.
bool RestoreOnOtherDisk(const UndoDisk& disk) {
  int key = WarningBox(OtherDiskNote(disk).c_str(), Text(UNDO_RESTORE_ANYWAY));
  return key == 'y' || key == 'Y';
}

}  // namespace

int MakeUndoFile(UndoOperation operation, void* argument, int ask, bool (*declined)()) {
  if (ask && !AskYesNo(BOX_DIALOGUE, Text(UNDO_MAKE_QUESTION)) &&
      (declined == nullptr || !declined())) {
    return 0;
  }
  char name[UNDO_NAME_WIDTH + 1];
  if (!AskNameToWrite(name, UNDO_NAME_WIDTH)) return 1;
  ShowMessageLine("%s", Text(UNDO_MAKING));
  bool done = RecordUndoFile(name, operation, argument) == 0;
  ShowMessageLine(nullptr);
  if (!done) {
    if (!ask) {
      InfoBox(Text(SVC_FILE_NOT_CREATED));
      return 1;
    }
    return AskYesNo(BOX_ERROR, Text(UNDO_MAKE_FAILED)) ? 1 : 0;
  }
  if (!ask) {
    InfoBox(Text(UNDO_FILE_DONE));
    return 0;
  }
  return AskYesNo(BOX_DIALOGUE, Text(UNDO_MADE_GO_ON)) ? 0 : 1;
}

void UndoMenu(PartList* list) {
  DrawPanel(23, 13, 58, 16, nullptr);
  Menu menu(MENU_WRAP | MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY, 0x4F);
  menu.AddItem(25, 14, Text(UNDO_MENU_BACKUP), true);
  menu.AddItem(25, 15, Text(UNDO_MENU_RESTORE), true);
  switch (menu.Run(1)) {
    case 1:
      MakeUndoFile(BackupAllTables, nullptr, 0);
      break;
    case 2:
      UndoRestoreDialog(list);
      break;
    default:
      break;
  }
}

void UndoRestoreDialog(PartList* list) {
  if (CheckNoPendingEdit()) return;
  char name[UNDO_NAME_WIDTH + 1] = {};
  if (!InputFileName(name, UNDO_NAME_WIDTH)) return;
  if (FileExists(name, F_OK) == -1) {
    ShowError(UndoErrorCode(UNDO_CANNOT_OPEN));
    return;
  }
  if (!AskYesNo(BOX_ATTENTION, RestoreQuestion(name).c_str())) {
    NotifyCancelled();
    return;
  }
  ShowMessageLine("%s", Text(UNDO_RESTORING));
  UndoDisk other;
  int result = UndoRestore(name, 0, &other);
  ShowMessageLine(nullptr);
  if (result == UNDO_OTHER_DISK) {
    if (!RestoreOnOtherDisk(other)) {
      NotifyCancelled();
      return;
    }
    ShowMessageLine("%s", Text(UNDO_RESTORING));
    result = UndoRestore(name, 1);
    ShowMessageLine(nullptr);
  }
  if (result != UNDO_OK) {
    ShowError(UndoErrorCode(result));
    return;
  }
  InfoBox(Text(UNDO_RESTORED));
  uint16_t problems = ReadPartitionTables(gs_WorkDrive, list, 1);
  if (problems == 0) return;
  ReportTableProblems(problems);
}

void ShowOtherDisk(const UndoDisk& disk) {
  ErrorBox(OtherDiskNote(disk).c_str());
}

void InstallUndo() {
  gs_UndoSink = &UNDO_RECORDER;
  gs_UndoOffer = &UNDO_OFFER;
}
