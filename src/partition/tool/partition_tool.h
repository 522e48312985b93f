// The partition tool as the main screen starts it: the list of the working disk's partitions
// with the menus for one row and for the whole disk.
#pragma once

#include "partition/partition_list.h"

// The state remembered between calls back to its start: the disk last chosen, the list view,
// the bars of both menus.
void ResetPartitionTool();

// The tool from the main screen: 0, or -1 when the only hard disk is not a valid drive.
int PartitionTool(PartList* list);
