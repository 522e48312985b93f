// Where the boot manager goes on a hard disk, apart from the dialog that asks: the rows of a
// partition list that can take it, the room a row offers, the type-20h partition made or reused
// for it, and what the install place's first sector holds. The install dialog and the scripted
// install share these rules.
#pragma once

#include <stdint.h>

#include "bootmgr/installer.h"
#include "partition/partition_list.h"

// A primary of type 20h, or of the OS/2 boot manager's 0Ah, which the install may take over.
bool InstallRowReusable(const PartInfo& r);
// 1 when row index can hold the boot manager: a reusable primary, or a free primary-level block
// while fewer than four primaries exist.
int InstallRowUsable(const PartList* list, int index);
// The sectors the row offers; a free block at the very start of the disk offers none of the
// first track.
uint64_t InstallRowRoom(const PartList* list, int row);
// True when the free block at row is longer than the whole cylinders the boot manager takes, so
// that the new partition goes to its front or its back.
bool InstallNeedsPlacement(const PartList* list, int row);

enum InstallPlacement { PLACE_FRONT = 1, PLACE_BACK = 2 };

// The place of a partition install into record (saveTableFirst, installTarget, place): a new
// primary at the placement's end of the free block at row, or the partition at row itself; its
// type becomes 20h and it becomes the active partition. False when no partition long enough
// could be made there.
bool PrepareInstallPartition(PartList* list, int row, int placement, InstallRecord* record);

enum PlaceFinding { PLACE_CLEAR, PLACE_TAKEN, PLACE_LINUX_LOADER };
// What the first sector of a hard disk's install place holds: for an MBR target a partition or a
// GPT inside the boot manager's sectors (taken); a LILO or GRUB loader; else nothing in the way
// (also when it cannot be read: the write then reports it).
PlaceFinding CheckInstallPlace(const InstallRecord& record);
