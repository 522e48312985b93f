// The advanced boot settings: each a small dialog that stores fields of the boot menu's header or
// of one entry, which the boot-time kernel applies. The menu in memory changes only; only the
// virtual keys, the hidden partitions and a password that was set mark it as modified.
#pragma once

#include "bootmgr/boot_menu.h"
#include "partition/partition_list.h"

// Fixed default and countdown, the last choice as the default, or neither.
void SetDefaultAndTimer(BootItem* entries);
// Keys typed now, fed to the entry's system at boot; Alt-Z ends.
void RecordVirtualKeys(BootItem* entries);
// Sets or clears the system password or an entry's: 1 when a password was set.
int SetPasswords(BootItem* entries);
// One yes/no question about an entry each.
void SetDiskSwap(BootItem* entries);
void SetHideSameClass(BootItem* entries);
void SetKeepActive(BootItem* entries);
// The partitions an entry hides at boot, toggled in the partition lists of the hard disks;
// overwrites list and changes the working disk.
void EditHiddenPartitions(BootItem* entries, PartList* list);
