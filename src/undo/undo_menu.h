// The interactive side of the UNDO file: making a file around an operation (the save's UNDO
// offer and the backup of all tables), the partition tool's backup menu and its restore item.
#pragma once

#include "partition/partition_list.h"
#include "undo/undo_file.h"

// Runs operation(argument) with its writes recorded into a file the user names. With ask, the
// user is asked first whether to make one at all (when the answer is no, declined, if given, may
// offer it once more: true makes it after all), and after a failure whether to stop. 1 when the
// caller must stop, 0 when it may go on (with a finished file, or without one).
using UndoOperation = int (*)(void* argument);
int MakeUndoFile(UndoOperation operation, void* argument, int ask, bool (*declined)() = nullptr);

// The partition tool's "backup and restore" item: backing up every table, or restoring a file.
void UndoMenu(PartList* list);
// Asks for a file and restores it, then reads the working drive's tables into list again. A file
// made for another disk is restored only after a second question.
void UndoRestoreDialog(PartList* list);
// Says that a file was made for disk, not for the drive of that number now.
void ShowOtherDisk(const UndoDisk& disk);

// At start-up: the recorder behind the write gate and the UNDO offer behind the partition save.
void InstallUndo();
