// The FAT tools as the partition tool reaches them: the DOS tools menu, the fifteen tools for one
// partition of the partition list, and the boot sector fix of a moved or resized volume.
#pragma once

#include "partition/partition_list.h"

// Runs the menu for the record at the 1-based row of list until Esc, or until the partition
// size recovery changed the record (the list's modified state is then 1).
void DosToolsMenu(PartList* list, int row);

// Points a FAT boot sector's hidden and total sectors at the partition; for FAT32 also the
// backup boot sector and both FSInfo copies with a fresh free count, when the backup and its
// FSInfo copy lie behind sector 1 and inside the reserved area. A sector that is no FAT boot
// sector, and a FAT32 volume whose system area does not fit its partition, are left alone.
// Returns 0, or -1 when a write failed.
int FixBootSector(const PartInfo* record);
