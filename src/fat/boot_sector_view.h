// The field display of a FAT boot sector, drawn by the sector editor in its boot sector view.
// It needs nothing but the sector's bytes.
#pragma once

#include <stdint.h>

// Prints the 18 fields of the sector's BPB and extended fields on rows 4 to 21, labels right-
// aligned to column 37, values in colour 1Eh. A sector of no FAT type is shown as FAT16.
void PrintBootSectorFields(const uint8_t* sector);
