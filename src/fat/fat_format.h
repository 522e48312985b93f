// Building a FAT volume's system area: the boot sector with its boot program, the FAT32 FSInfo
// and third sectors with their backups, the FAT heads, and the quick format that writes them.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

// Where the boot program goes and how long it is.
constexpr int BOOT_PROGRAM_FAT1X = 62;
constexpr int BOOT_PROGRAM_FAT32 = 90;
constexpr int BOOT_PROGRAM_SIZE = 128;

constexpr uint32_t FAT1X_RESERVED = 1;
constexpr uint32_t FAT32_RESERVED = 32;
constexpr uint32_t FAT1X_ROOT_SECTORS = 32;  // 512 entries
constexpr uint16_t FAT32_BACKUP = 6;

// Fills sector with a fresh boot sector for entries[index] of list, typed by its system ID:
// returns the FAT type, 12, 16 or 32. A partition too small for the type's system area gets
// sectors per FAT 0 (FormatClusters then refuses it).
int BuildBootSector(const PartList* list, int index, uint8_t* sector);

// Sectors per FAT for a volume of total sectors of which reserved + extra lie before the data
// area besides the FATs; 0 when they leave no data area.
uint32_t FatSectors(int type, uint32_t total, uint32_t reserved, uint32_t extra, uint32_t spc);

// The data clusters that the built boot sector gives a partition of sectors sectors, or 0 when
// its system area leaves no cluster or the count lies outside the range of the sector's FAT
// type (FAT12 below 4085, FAT16 4085-65524, FAT32 from 65525), where other systems would read
// the volume as another type or refuse it.
uint32_t FormatClusters(const uint8_t* bootSector, int type, uint32_t sectors);

// Writes the boot sector to the partition's first sector; FAT32 also the FSInfo sector (fresh,
// or counted from the FAT on disk) and the third boot sector behind it, each again at the
// backup position, as far as the reserved area holds them. 0, or -(k + 1) for the first sector
// k (0-2) whose write failed.
int WriteBootSectors(const PartInfo* partition, const uint8_t* bootSector, int type, int fresh);

// Writes the first sector of each FAT: the media byte and the marks of clusters 0 and 1 (and
// FAT32's root directory cluster 2). 0, or -1 when a write failed.
int WriteFatHeads(const PartInfo* partition, const uint8_t* bootSector, int type);

// Results of QuickFormat.
constexpr int FORMAT_DONE = 0;
constexpr int FORMAT_CANCELLED = 1;
constexpr int FORMAT_PENDING_EDIT = 2;  // refused: the list has unsaved changes
constexpr int FORMAT_WRONG_SIZE = 3;    // refused: the partition does not suit its type
constexpr int FORMAT_WRITE_FAILED = -2;

// The quick format's writes on entries[index], without a question: a fresh boot sector (its
// serial number the time now), the system area zeroed and the FAT heads. progress, unless null,
// hears the percentage done (below 100) after each run of zeroed sectors. FORMAT_DONE,
// FORMAT_WRONG_SIZE (nothing written) or FORMAT_WRITE_FAILED.
int FormatPartition(PartList* list, int index, void (*progress)(int percent));
// Menu item 2 on entries[index]: asks, then formats (FormatPartition). The refusals show their
// notice.
int QuickFormat(PartList* list, int index);
