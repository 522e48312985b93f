// FAT boot sector facts that the partition editor needs: the fields it rewrites, the file system
// a boot sector names, and the FAT32 FSInfo sector with a free-cluster count.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

// Boot sector fields.
constexpr int BPB_RESERVED = 14;  // 16 bits: the reserved sectors, the boot sector's own included
constexpr int BPB_TOTAL_16 = 19;  // 16 bits: the total sectors, 0 when BPB_TOTAL_32 holds them
constexpr int BPB_HIDDEN = 28;    // 32 bits: the sectors before the volume
constexpr int BPB_TOTAL_32 = 32;  // 32 bits: the total sectors
constexpr int BPB_BACKUP_BOOT = 50;  // 16 bits, FAT32: the backup boot sector
constexpr int BOOT_SIGNATURE_AT = 510;
constexpr int FAT1X_TYPE_TEXT = 54;  // "FAT12" or "FAT16"
constexpr int FAT32_TYPE_TEXT = 82;  // "FAT32"

constexpr uint32_t FSINFO_LEAD = 0x41615252;    // "RRaA" at 0
constexpr uint32_t FSINFO_STRUCT = 0x61417272;  // "rrAa" at 484
constexpr int FSINFO_FREE_COUNT = 488;
constexpr int FSINFO_NEXT_FREE = 492;
constexpr uint32_t FSINFO_UNKNOWN = 0xFFFFFFFF;

// 12, 16 or 32 by the type text of a sector that ends with 55AAh; else 0.
int FatType(const uint8_t* sector);

// The FSInfo sector of the FAT32 volume on partition whose boot sector is given, into buffer.
// fresh: every cluster but the root directory's first one free, the next free one 2 (a hint).
// Otherwise the entries of the first FAT are counted (those of every data cluster, never more
// than the FAT holds; an unreadable FAT sector counts as none free). 0, or -1 when the boot
// sector's sizes leave no data area in the partition (buffer is then untouched).
int BuildFsInfo(const PartInfo* partition, const uint8_t* bootSector, uint8_t* buffer, int fresh);
