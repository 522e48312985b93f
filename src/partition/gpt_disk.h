// A GPT disk as the partition tool sees it: the GPT behind a protective MBR entry read and
// checked by its CRC32s (the primary header, else the backup at the disk's last sector), its
// partitions kept for showing, and, when a DOS table replaces it, both copies erased. Model only:
// nothing here draws or asks.
#pragma once

#include <stdint.h>

#include "disk/drives.h"

constexpr int GPT_LISTED = 128;     // partitions kept for showing; the rest are only counted
constexpr int GPT_NAME_CHARS = 36;  // UTF-16 code units of an entry's name
constexpr int GPT_GUID_TEXT = 37;   // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" and its NUL
constexpr int GPT_ERASE_AREAS = 5;  // both headers, both arrays, a backup off the last sector

struct GptPartition {
  uint32_t number;  // the entry's place in the array, from 1
  uint8_t typeGuid[16];
  uint64_t firstLba;
  uint64_t lastLba;               // inclusive
  char name[GPT_NAME_CHARS + 1];  // printable ASCII kept, every other character as '?'
};

// A run of sectors that belongs to the GPT.
struct GptArea {
  uint64_t lba;
  uint32_t sectors;
};

struct GptDisk {
  uint16_t found;       // a header and entry array whose CRC32s hold were read
  uint16_t fromBackup;  // the primary was bad: the partitions come from the backup
  uint16_t replace;     // the user chose to replace the GPT by a DOS table
  uint16_t count;       // partitions kept in partitions[]
  uint32_t used;        // used entries of the array; more than count when it overflowed
  uint16_t areaCount;
  GptArea areas[GPT_ERASE_AREAS];  // what an erase clears: headers with a GPT signature and
                                   // the arrays that valid headers name
  GptPartition partitions[GPT_LISTED];
};

// Reads the drive's GPT into gpt (everything cleared first): 1 when one was found.
int ReadGptDisk(GptDisk* gpt, DriveInfo* drive);
// Fills every area of gpt with zeros on the drive through the write gate: 0, or -1 when a write
// failed or an area lies beyond the sectors a 32-bit LBA reaches.
int EraseGptDisk(const GptDisk* gpt, DriveInfo* drive);
// 1 while the disk's GPT stands and has not been given up for a DOS table: every edit of the
// MBR's entries must be refused.
int GptLocksTable(const GptDisk* gpt);
// A short name of a well-known partition type GUID, else the GUID written into text (at least
// GPT_GUID_TEXT bytes) as its usual text.
const char* GptTypeName(const uint8_t* guid, char* text);
