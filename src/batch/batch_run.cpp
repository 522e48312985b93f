// The start of every action: the environment, the working disk and its tables, the refusals
// that the screens make too, and the end.
#include <cstdio>

#include "batch/batch_actions.h"
#include "batch/batch_steps.h"
#include "disk/drives.h"

// The same callback and argument go through twice when an UNDO file is named, first for the
// recorder and then for real, so a callback must leave its argument fit for a second run.
int WriteWithUndo(const BatchRequest& request, int (*write)(void* argument), void* argument) {
  if (!RecordUndoFirst(request.undoFile, write, argument)) return BATCH_REFUSED;
  // A nonzero result is status 4, not 1: status 1 promises an unchanged disk, which may no longer
  // hold once the real write has begun.
  if (write(argument) != 0) {
    Complain("writing %s failed", request.diskPath.c_str());
    return BATCH_WRITE_FAILED;
  }
  return BATCH_DONE;
}

namespace {

bool Writes(BatchAction action) {
  return action == BatchAction::APPLY || action == BatchAction::FORMAT;
}

int RunOnWorkingDisk(const BatchRequest& request) {
  DriveInfo* disk = HardDisk(1);
  if (disk == nullptr) {
    Complain("no hard disk: give the working disk with --disk FILE");
    return BATCH_REFUSED;
  }
  PartList* list = &gs_PartList;
  uint16_t problems = ReadPartitionTables(disk, list, 1);
  // Of the problem bits only this one ends the run here; a table with other problems still reaches
  // the action.
  if (problems & TABLE_DISK_FAILED) {
    Complain("%s cannot be used as a disk", request.diskPath.c_str());
    return BATCH_REFUSED;
  }
  if (GptLocksTable(&list->gpt) || list->protectiveGpt) {
    Complain("%s holds a GPT: its DOS table is left alone", request.diskPath.c_str());
    return BATCH_REFUSED;
  }
  // Asked only for APPLY and FORMAT, so DUMP and JSON go on with a read-only drive.
  if (Writes(request.action) && request.readOnly) {
    Complain("%s is a read-only drive: nothing is written", request.diskPath.c_str());
    return BATCH_REFUSED;
  }
  switch (request.action) {
    case BatchAction::DUMP:
    case BatchAction::JSON:
      return DumpTable(request, list);
    case BatchAction::APPLY:
      return ApplyTable(request, list);
    case BatchAction::FORMAT:
      return FormatPartitionAction(request, list);
    case BatchAction::NONE:
      break;
  }
  return BATCH_REFUSED;
}

}  // namespace

// The lambda captures nothing, so it converts to the plain function pointer that RunInEnvironment
// takes; the request travels beside it as a void pointer.
int RunBatchAction(const BatchRequest& request) {
  return RunInEnvironment(
      BATCH_REFUSED,
      [](const void* r) { return RunOnWorkingDisk(*static_cast<const BatchRequest*>(r)); },
      &request);
}
