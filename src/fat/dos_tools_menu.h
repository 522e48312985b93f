// The DOS tools menu: the fifteen FAT tools for one partition of the partition list.
#pragma once

#include "partition/partition_list.h"

// Runs the menu for the record at the 1-based row of list until Esc, or until the partition
// size recovery changed the record (the list's modified state is then 1).
void DosToolsMenu(PartList* list, int row);
