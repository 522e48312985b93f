// The sector searches of the DOS tools: the partition scanned sector by sector, forward or
// backward, for boot sectors, FAT starts or a directory sector holding a name; every hit opens
// in the sector editor. Reads only.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

// A test of one sector with an optional argument: 1 for a hit.
using SectorTest = int (*)(const uint8_t* sector, const uint8_t* argument);

// Ends with 55AAh, its words at 0, 4 and 8 nonzero, and no FSInfo sector.
int LooksLikeBootSector(const uint8_t* sector, const uint8_t* unused = nullptr);
// Starts with F8 FF FF.
int LooksLikeFatStart(const uint8_t* sector, const uint8_t* unused = nullptr);
// One of the sector's 16 entries starts with the 11 bytes of pattern.
int HasDirectoryName(const uint8_t* sector, const uint8_t* pattern);

// The 11-byte name pattern of a typed file name: "." and ".." as they are, otherwise the name
// before the first dot and the extension after it, each cut to fit, blank-padded, upper case.
void MakeNamePattern(const char* input, uint8_t* pattern);

// The scan over the partition's sectors, never outside them, from its first sector forward;
// the user turns it around or stops it at each hit and on Esc.
void SearchSectors(const PartInfo* partition, SectorTest test, const uint8_t* argument, int mode);

// After a hit or Esc: 1 to stop, 0 to go on in *direction (+1 or -1).
int AskSearchDirection(int* direction);

// Menu item C: asks for a file name, then searches for it.
void SearchDirectoryName(const PartInfo* partition);
