// The partition tool's view of a GPT disk: its partitions, read-only, and why the tool leaves
// them alone.
#pragma once

#include "partition/partition_list.h"

// Shows the GPT of the list's disk in the work area until a key is pressed.
void ShowGptDisk(const PartList* list);
// While the list's GPT stands (not given up for a DOS table): shows it with the reason the edit
// is refused and returns 1, the caller must not go on; otherwise 0.
int RefuseGptEdit(const PartList* list);
