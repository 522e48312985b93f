// The interactive side of the UNDO file: making a file around an operation (the save's UNDO
// offer and the backup of all tables), the partition tool's backup menu and its restore item.
#pragma once

#include <cstdint>

#include "partition/partition_list.h"

// Runs operation(argument) with its writes recorded into a file the user names. With ask, the
// user is asked first whether to make one at all, and after a failure whether to stop. 1 when
// the caller must stop, 0 when it may go on (with a finished file, or without one).
using UndoOperation = int (*)(void* argument);
int MakeUndoFile(UndoOperation operation, void* argument, int ask);

// The partition tool's "backup and restore" item: backing up every table, or restoring a file.
void UndoMenu(PartList* list);
// Asks for a file and restores it, then reads the working drive's tables into list again.
void UndoRestoreDialog(PartList* list);

// At start-up: the recorder behind the write gate, the UNDO offer behind the partition save, and
// the frame's reports that the restore uses, as the frame lives above this layer: the numbered
// error box, the refusal while the partition list holds unsaved changes (1: do not go on), the
// "cancelled" notice and the report of a table reader's problem bits.
void InstallUndo(int (*showError)(int), int (*checkNoPendingEdit)(), void (*notifyCancelled)(),
                 void (*reportTableProblems)(uint16_t));
