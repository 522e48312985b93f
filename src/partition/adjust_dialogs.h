// The dialogs of "adjust partition": the small menu, resizing by cylinders, moving towards a
// free block (with the data or only the entry) and changing the start head.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

void AdjustMenu(PartList* list, int index);
void ResizeDialog(PartList* list, int index);
void MoveDialog(PartList* list, int index);
void StartHeadDialog(PartList* list, int index);

// Copies the partition at entries[index] from where old (its record before the move) lay to
// where it lies now, as many sectors as old held (or fewer, when the new place is smaller), then
// fixes its boot sector (a fix that fails marks the record for the table write's fix). The
// number of 10-sector chunks whose read or write failed (the copy goes on past them; an
// unreadable one is written as zeros).
uint32_t MovePartitionData(const PartInfo& old, PartList* list, int index);
