// "L": the dialog that loads the boot menu from where the user points.
#pragma once

#include "partition/partition_list.h"

// Asks for the source (a type-20h partition, an MBR, a floppy, a file) and loads the menu from
// it, reporting failures itself: 0 when a menu was loaded, nonzero otherwise. list receives the
// tables of a disk whose partition is read.
int LoadMenuFrom(PartList* list);
