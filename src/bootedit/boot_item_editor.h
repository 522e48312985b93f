// Editing the boot menu's entries: adding, modifying, deleting, inserting and moving one. Every
// operation changes the menu in memory only and returns 0 when it was carried out, -1 when it was
// cancelled. Those that read partition tables overwrite list and change the working disk.
#pragma once

#include "bootmgr/boot_menu.h"
#include "partition/partition_list.h"

// Edits entry number in place: guided (disk and partition chosen from lists) or, in expert mode,
// typed in. The entry changes only when the edit is completed.
int EditBootItem(BootItem* entries, PartList* list, int number);

// A new last entry; a cancelled edit leaves the menu as it was.
int AddBootItem(BootItem* entries, PartList* list);
int ModifyBootItem(BootItem* entries, PartList* list);
int DeleteBootItem(BootItem* entries);
// A new entry in front of a chosen one; a cancelled edit takes the opened slot back.
int InsertBootItem(BootItem* entries, PartList* list);
int MoveBootItem(BootItem* entries);
