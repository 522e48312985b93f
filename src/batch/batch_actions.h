// The actions that run instead of the console's screens, for scripts: the working disk's table
// printed as sfdisk prints it, a table in sfdisk's input format written as the partition tool's
// save writes one, and the quick format of one partition. They work headless through the same
// model, write gate, UNDO recording and syncs as the screens, and say what they do on standard
// output and standard error.
#pragma once

#include <string>

enum class BatchAction { NONE, DUMP, JSON, APPLY, FORMAT };

struct BatchRequest {
  BatchAction action = BatchAction::NONE;
  std::string diskPath;   // the first --disk as given: the device of the dump
  bool readOnly = false;  // the first --disk is a read-only drive
  std::string tableFile;  // --apply FILE; "-" standard input
  bool noWipe = false;    // --no-wipe: neither the destructive wipe nor the boot sector fix
  std::string undoFile;   // --undo-file F: made before a writing action writes
  int partition = 0;      // --format N
};

// Exit statuses of an action.
constexpr int BATCH_DONE = 0;
constexpr int BATCH_REFUSED = 1;       // refused or bad input: the disk unchanged
constexpr int BATCH_WRITE_FAILED = 4;  // as a drive's writes that failed

// Runs the action on the virtual PC the host has set up (the first hard disk is the working
// disk): the exit status.
int RunBatchAction(const BatchRequest& request);
