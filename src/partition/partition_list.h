// A disk's partition list: the MBR and the chain of extended boot records read into one list of
// partitions and free blocks, and the rules that keep it sound. The list keeps the disk it was
// read from, and every function given the list works on that disk. A record read from a disk
// keeps its exact sectors and its entry as read; what the user creates, resizes and moves is laid
// out in whole cylinders. This is the model only: nothing here draws or asks; the tool's screens
// drive it.
#pragma once

#include <stdint.h>

#include "disk/drives.h"
#include "disk/partition_types.h"
#include "partition/gpt_disk.h"

// One 16-byte entry of a partition table sector, as stored (little-endian).
struct __attribute__((packed)) PartEntry {
  uint8_t boot;  // 0x80 active
  uint8_t startHead;
  uint8_t startSector;    // bits 0-5 sector, bits 6-7 cylinder bits 8-9
  uint8_t startCylinder;  // cylinder bits 0-7
  uint8_t systemId;
  uint8_t endHead;
  uint8_t endSector;
  uint8_t endCylinder;
  uint32_t startLba;
  uint32_t sectors;
};
static_assert(sizeof(PartEntry) == 16, "partition entry layout");

// Offsets inside a table sector (MBR or EBR).
constexpr int OLD_SAVED_TYPES = 0x1A0;  // older saved-type bytes, one per entry (read only)
constexpr int SAVED_TYPES = 0x1AC;      // saved-type bytes: the real type of an entry of type 26h
constexpr int TABLE_OFFSET = 0x1BE;     // four PartEntry
constexpr int DISK_ID_OFFSET = 0x1B8;   // the disk signature that other systems read
constexpr int SIGNATURE_OFFSET = 0x1FE;
constexpr uint16_t BOOT_SIGNATURE = 0xAA55;

constexpr uint8_t ACTIVE = 0x80;
constexpr uint8_t TYPE_GPT_PROTECTIVE = 0xEE;

// Problem bits of ReadPartitionTables, in the order the tool reports them.
constexpr uint16_t TABLE_CUT = 0x01;  // an EBR without signature: the rest of the chain was cut off
constexpr uint16_t TABLE_INVALID = 0x02;      // the MBR has no signature (or could not be read)
constexpr uint16_t TABLE_TOO_MANY = 0x04;     // partitions beyond the list's limit were cut off
constexpr uint16_t TABLE_DISK_FAILED = 0x08;  // the drive failed detection
constexpr uint16_t TABLE_IO_FAILED = 0x10;    // a table sector could not be read
constexpr uint16_t TABLE_OVERLAP = 0x20;      // validation found overlapping or broken records
// The problems after which the list says nothing about the disk.
constexpr uint16_t TABLE_UNREADABLE = TABLE_INVALID | TABLE_DISK_FAILED | TABLE_IO_FAILED;

// Record numbers of free blocks.
constexpr int16_t FREE_PRIMARY = 0;
constexpr int16_t FREE_LOGICAL = -1;

struct PartInfo {
  uint8_t boot;
  uint8_t conflict;  // 1: the last validation found this record at fault
  int16_t number;    // 1-4 primary slot, 5... logical in chain order, 0/-1 free block
  uint16_t systemId;
  uint16_t realSystemId;
  uint16_t isNew;    // created since the last read: a destructive save wipes its boot area
  uint16_t fixBoot;  // its DOS boot sector is adjusted at the next save
  uint32_t startCylinder;
  uint32_t endCylinder;  // the partition ends at the last sector of this cylinder
  uint32_t startHead;
  uint32_t startSector;  // 1-based
  // What the disk said, for a record read from a table (asRead 1): its first sector and size,
  // its entry as stored and, for a logical, the sector of its EBR. While the cylinder fields
  // still give the place these sectors lie in, the record's start (and, apart, its end) is the
  // one read, and an entry with both unchanged is written back as read.
  uint16_t asRead;
  uint64_t readStartLba;
  uint64_t readSectors;
  uint64_t ebrLba;
  uint8_t readEntry[16];
};

constexpr int MAX_PARTS = 99;
constexpr uint32_t NO_EXTENDED = 0xFFFFFFFF;

// Values of PartList::modified.
constexpr int16_t MODIFIED_NONE = 0;
constexpr int16_t MODIFIED_LAYOUT = 1;   // partitions created, resized or moved
constexpr int16_t MODIFIED_RESET = 2;    // the table was reset
constexpr int16_t MODIFIED_TYPES = -1;   // types, order or deletions changed
constexpr int16_t MODIFIED_ACTIVE = -2;  // only the active flag changed

struct PartList {
  PartInfo entries[MAX_PARTS];  // the primary level first, then the logical level
  uint16_t count;
  uint16_t primaryLevelCount;
  uint16_t primaryCount;
  uint16_t lastNumber;
  uint16_t hasLogicals;
  uint32_t extStartCylinder;
  uint32_t extEndCylinder;
  int16_t modified;
  uint16_t savable;
  uint16_t fat32Enabled;
  uint16_t protectiveGpt;  // the MBR as read holds an EEh entry: the disk is a GPT disk
  uint16_t lossyRead;      // a strict read lost records or sectors: unsavable until the next read
  GptDisk gpt;             // the GPT behind the protective entry, when one was found
  DriveInfo* drive;        // the disk the list was read from, whose geometry it is laid out in
  uint16_t setDiskId;      // 1: a layout save writes diskId as the MBR's disk signature
  uint32_t diskId;
};

// The one list of the program.
extern PartList gs_PartList;

// Type classes beside those of disk/partition_types.h.
int IsFat16Type(uint16_t type);  // 01h, 04h, 06h (FAT12 and FAT16)
int IsFat32Type(uint16_t type);  // 0Bh, 0Ch, 0Eh
int IsNtfsType(uint16_t type);   // 07h
// The real type of entry slot (1-4) of a table sector, hiding undone.
uint16_t RealTypeOf(const uint8_t* sector, int slot);

// Reads the drive's MBR and chain into list, which keeps drive as its disk, and makes drive the
// working drive; strict reading leaves a cut, unreadable or inconsistent table unsavable (a blank
// disk, readable but without signature, stays savable). Behind a protective entry it reads the
// GPT into list->gpt. Returns the TABLE_* bits; an MBR that cannot be read gives TABLE_INVALID |
// TABLE_IO_FAILED.
uint16_t ReadPartitionTables(DriveInfo* drive, PartList* list, int strict);
// Reads the chain of EBRs that starts at base (the extended partition's first sector) into the
// logical level, from record primaryLevelCount on: the TABLE_* bits of what went wrong. An EBR
// beyond the sectors a 32-bit LBA reaches counts as unreadable.
uint16_t ReadLogicalChain(PartList* list, uint64_t base);
void ParseEntry(uint64_t baseLba, PartInfo* record, const uint8_t* sector, int slot,
                const DriveInfo* drive);
// Marks overlaps, misordered and doubled extended partitions, records beyond the last usable
// cylinder, and logicals whose EBR spot (see LogicalTableSpotIsSafe) is unsafe.
int ValidateList(PartList* list);
// What validation finds wrong with entries[index] (FAULT_NONE for a free block or a sound
// record); for an overlap and a second extended partition *other is the index of the record
// it clashes with, else -1.
enum RecordFault {
  FAULT_NONE,
  FAULT_PAST_END,          // ends past the last usable sector, or starts after its end
  FAULT_ON_MBR,            // starts on the MBR's sector
  FAULT_SECOND_EXTENDED,   // a primary-level extended partition after another
  FAULT_OVERLAP,           // shares sectors with the later record *other of its level
  FAULT_OUTSIDE_EXTENDED,  // a logical not wholly inside the extended partition
  FAULT_EXTENDED_LOGICAL,  // a logical of an extended type
  FAULT_TABLE_SPOT,        // a logical whose EBR would lie where it must not
};
int FindRecordFault(const PartList* list, int index, int* other);
void InsertFreeBlocks(PartList* list);
// Inserts a free block at index, cut at LastUsableCylinder: 1, or 0 when the list is full or
// the block lies wholly past that cylinder (nothing is inserted).
int InsertFreeBlock(PartList* list, int index, uint32_t startCylinder, uint32_t endCylinder);
void CompactList(PartList* list);
void RefreshList(PartList* list);
void SortList(PartList* list, int byNumber);
void InitPartInfo(PartInfo* record);
void ResetListState(PartList* list);

// Positions on the record's drive, in 64 bits: a record read from a table may end, or even
// start, past 2^32 sectors. Sector transfers take 32-bit LBAs; only a record that validation
// left unmarked is known to end by LastUsableLba and so within their reach. A record read from a
// table starts and ends where its entry says; any other, or an end the user moved, lies on the
// cylinder fields, ending at the last sector of endCylinder.
uint64_t PartStartLba(const PartInfo* record, const DriveInfo* drive);
uint64_t PartEndLba(const PartInfo* record, const DriveInfo* drive);
uint64_t PartSectors(const PartInfo* record, const DriveInfo* drive);
uint32_t PartCylinders(const PartInfo* record);
// The cylinder of drive that sector lba lies in, as a record's cylinder fields hold it: held at
// the largest cylinder number.
uint32_t CylinderOf(uint64_t lba, const DriveInfo* drive);
int StartIsAsRead(const PartInfo* record, const DriveInfo* drive);
int EndIsAsRead(const PartInfo* record, const DriveInfo* drive);
// Both ends as read: the entry read is still the record's own.
int ExtentIsAsRead(const PartInfo* record, const DriveInfo* drive);

int FindByNumber(const PartList* list, int number);  // index + 1, or 0
int FindExtended(const PartList* list);              // index, or -1
int IsOutsideExtended(const PartList* list, const PartInfo* record);
int IsUsed(const PartInfo* record);          // systemId nonzero
int IsLogicalLevel(const PartInfo* record);  // number >= 5 or -1
int LooksLikeLogicalTable(const uint8_t* sector);

// Reading a table sector: entry slot (1-4), its type and start LBA field, the signature.
const uint8_t* EntryBytes(const uint8_t* sector, int slot);
uint8_t EntryType(const uint8_t* sector, int slot);
uint32_t EntryStart(const uint8_t* sector, int slot);
int HasSignature(const uint8_t* sector);
int HasBootSignature(const PartInfo* record, DriveInfo* drive);

// The last cylinder that lies wholly on the drive and whose sectors a 32-bit LBA still reaches:
// nothing is made past it, and the free blocks end at it.
uint32_t LastUsableCylinder(const DriveInfo* drive);
// The last sector on the drive that a 32-bit LBA reaches: no record may end past it (a partition
// read from a table may end in a last cylinder that is not whole).
uint64_t LastUsableLba(const DriveInfo* drive);
// Where the save writes the EBR of record: for the first logical of the chain (the lowest
// number) the extended partition's first sector; for a further one the EBR it was read from
// while its start is as read and that sector lies after the extended partition's first and
// before its own, else one track before its first sector.
uint64_t LogicalTableLba(const PartList* list, const PartInfo* record, int first);
// 1 when the EBR sector of record (LogicalTableLba), as first or as further logical, lies
// inside the extended partition after its first sector (or on it, for the first) and outside
// every logical partition's sectors; else 0.
int LogicalTableSpotIsSafe(const PartList* list, const PartInfo* record, int first);
