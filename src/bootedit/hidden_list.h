// An entry's list of partitions to hide at boot: (BIOS drive, partition number) pairs in
// ascending order, ended by the first pair whose drive is 0, at most MAX_HIDDEN_REFS of them, and
// zero bytes up to and including hiddenEnd.
#pragma once

#include "bootmgr/boot_menu.h"
#include "partition/partition_list.h"

// Pairs in use, at most MAX_HIDDEN_REFS.
int CountHiddenRefs(const BootItem* item);
// 1 when (drive, partition) is in the list.
int IsHiddenRef(const BootItem* item, uint8_t drive, uint8_t partition);

// Removes (drive, partition) when it is listed (-1), else inserts it in its place (+1); a full
// list takes no more (0).
int ToggleHiddenRef(BootItem* item, uint8_t drive, uint8_t partition);

// Drops the pairs that no longer name a partition: those of drives this PC does not have (their
// tables are never read), of disks whose table cannot be read, of primary numbers the disk has no
// partition with, and of numbers above the disk's highest one. The kept pairs stay in order. Reads
// the tables of the named disks into list, so the working disk changes.
void PruneHiddenList(BootItem* item, PartList* list);
