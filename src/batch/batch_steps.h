// The steps the actions share and the actions themselves, behind RunBatchAction.
#pragma once

#include "batch/action_environment.h"
#include "batch/batch_actions.h"
#include "partition/partition_list.h"

// Runs write(argument) as a writing action does: first recorded into request.undoFile when it
// names one (nothing is written when that fails), then for real. An exit status.
int WriteWithUndo(const BatchRequest& request, int (*write)(void* argument), void* argument);

// Each action on the working disk, its tables read into list: an exit status.
int DumpTable(const BatchRequest& request, const PartList* list);
int ApplyTable(const BatchRequest& request, PartList* list);
int FormatPartitionAction(const BatchRequest& request, PartList* list);
