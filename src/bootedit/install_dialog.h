// "G": the dialog that installs the boot manager with the boot menu in memory.
#pragma once

#include "partition/partition_list.h"

// Asks for the target (a type-20h primary partition, the MBR of a hard disk, a floppy), checks
// it, offers an UNDO file and writes; shows its own messages. list receives the tables of a
// partition target's disk. The console's page is redrawn (gs_DrawMainPage) once the target is
// chosen.
void InstallBootManager(PartList* list);
