// The boot sector field display: the BPB and extended fields of a FAT boot sector, one labelled
// line each, on rows 4 to 21 of the work area.
#pragma once

#include <stdint.h>

void PrintBootSectorFields(const uint8_t* sector);
