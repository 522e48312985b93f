/*
 * Reads a disk's partition tables into a list and keeps that list consistent: sorted, validated
 * and filled up with free blocks. The entries array holds the primary level first, up to
 * primaryLevelCount, and the logical level behind it up to count; a record with system ID 0 is
 * free space. Reading parses the MBR, follows the EBR chain, then sorts, validates and inserts the
 * free blocks, while RefreshList repeats the last steps after an edit. A record carries its
 * position both as cylinders and as the sectors read, and the sectors count only as long as the
 * cylinders still agree with them.
 */
#include "partition/partition_list.h"

#include <string.h>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"

PartList gs_PartList;

namespace {

void SwapRecords(PartInfo* a, PartInfo* b) {
  PartInfo t = *a;
  *a = *b;
  *b = t;
}

// The selection sort of one level, records first .. end - 1.
void SortLevel(PartList* list, int first, int end, int byNumber) {
  auto key = [list, byNumber](const PartInfo& r) -> int64_t {
    if (!byNumber) return static_cast<int64_t>(PartStartLba(&r, list->drive));
    return r.systemId == 0 ? INT64_MAX : r.number;
  };
  for (int i = first; i < end; ++i) {
    int best = i;
    for (int j = i + 1; j < end; ++j) {
      if (key(list->entries[j]) < key(list->entries[best])) best = j;
    }
    if (best != i) SwapRecords(&list->entries[i], &list->entries[best]);
  }
}

int HasExtendedRange(const PartList* list) {
  return list->extStartCylinder != NO_EXTENDED;
}

// The comparison is in whole cylinders with both ends included, so it cannot tell apart partitions
// that share a cylinder; FindRecordFault compares sectors instead.
int InsideExtended(const PartList* list, uint32_t start, uint32_t end) {
  return HasExtendedRange(list) && start >= list->extStartCylinder && end <= list->extEndCylinder;
}

// The LBA of a cylinder, head and sector in 64 bits: a record may lie past 2^32 sectors.
uint64_t Lba64(uint32_t cylinder, uint32_t head, uint32_t sector, const DriveInfo* d) {
  // Sectors count from 1, hence the final minus 1. With 255 heads and 63 sectors, cylinder 1, head
  // 0, sector 1 gives 16065.
  return (uint64_t{cylinder} * (d->lastHead + 1) + head) * d->sectorsPerTrack + sector - 1;
}

}  // namespace

// Slots count from 1 to 4, so slot 1 is the first entry of the table.
const uint8_t* EntryBytes(const uint8_t* sector, int slot) {
  return sector + TABLE_OFFSET + 16 * (slot - 1);
}

uint8_t EntryType(const uint8_t* sector, int slot) {
  return EntryBytes(sector, slot)[4];
}

// The value is relative: to the disk in the MBR, to the EBR itself for a logical, and to the
// extended partition's start for a link.
uint32_t EntryStart(const uint8_t* sector, int slot) {
  return ReadDword(EntryBytes(sector, slot) + 8);
}

int HasSignature(const uint8_t* sector) {
  return ReadWord(sector + SIGNATURE_OFFSET) == BOOT_SIGNATURE;
}

// Appends the logicals behind the primary level, numbered from 5 in chain order. The primary level
// must be complete by then, because primaryLevelCount decides where the first record goes. The
// flags returned tell why a chain ended early; records read up to that point are kept.
uint16_t ReadLogicalChain(PartList* list, uint64_t base) {
  static uint8_t sector[SECTOR_SIZE];
  DriveInfo* d = list->drive;
  if (base > UINT32_MAX || d->ops->readLba(d, static_cast<uint32_t>(base), 1, sector) != 0) {
    return TABLE_IO_FAILED;
  }
  // A first sector without a first entry, or with F6h bytes in its place, is an empty extended
  // partition and not a cut chain.
  if ((ReadWord(sector + TABLE_OFFSET) == 0xF6F6 &&
       ReadWord(sector + TABLE_OFFSET + 2) == 0xF6F6) ||
      EntryType(sector, 1) == 0) {
    return 0;
  }
  uint16_t flags = 0;
  int n = 5;
  int i = list->primaryLevelCount;
  uint64_t ebr = base;
  for (;;) {
    // This limit also ends a chain whose links run in a circle.
    if (i > MAX_PARTS - 1) {
      flags |= TABLE_TOO_MANY;
      break;
    }
    if (!HasSignature(sector)) {
      flags |= TABLE_CUT;
      break;
    }
    PartInfo* record = &list->entries[i];
    // The partition counts from its own EBR but the link from base: with base 1000 and a link of
    // 500 the next EBR is at 1500, and an entry start of 63 there means sector 1563.
    ParseEntry(ebr + EntryStart(sector, 1), record, sector, 1, d);
    record->number = static_cast<int16_t>(n);
    record->ebrLba = ebr;
    ++n;
    ++i;
    uint8_t link = EntryType(sector, 2);
    if (link == 0 || !IsExtendedType(link)) break;
    // A link past the sectors a 32-bit LBA reaches cannot be followed: it must not wrap round
    // to a sector near the start of the disk.
    ebr = base + EntryStart(sector, 2);
    if (ebr > UINT32_MAX || d->ops->readLba(d, static_cast<uint32_t>(ebr), 1, sector) != 0) {
      flags |= TABLE_IO_FAILED;
      break;
    }
  }
  // The list is touched only if the chain gave more records than it already holds.
  if (i > list->count) {
    list->hasLogicals = 1;
    list->lastNumber = static_cast<uint16_t>(n - 1);
    list->count = static_cast<uint16_t>(i);
  }
  return flags;
}

namespace {

uint16_t ReadPrimaries(PartList* list, const uint8_t* mbr) {
  if (!HasSignature(mbr)) return TABLE_INVALID;
  int extended = -1;
  for (int slot = 1; slot <= 4; ++slot) {
    uint8_t type = EntryType(mbr, slot);
    if (type == 0) continue;
    // Records are packed without gaps while number keeps the slot: entries in slots 1 and 3 become
    // records 0 and 1 with numbers 1 and 3.
    PartInfo* record = &list->entries[list->primaryCount];
    ParseEntry(EntryStart(mbr, slot), record, mbr, slot, list->drive);
    record->number = static_cast<int16_t>(slot);
    if (type == TYPE_GPT_PROTECTIVE) list->protectiveGpt = 1;
    // Only the first extended entry is followed; FindRecordFault marks a second one.
    if (extended < 0 && IsExtendedType(record->realSystemId)) extended = list->primaryCount;
    ++list->primaryCount;
    list->lastNumber = 4;
  }
  list->primaryLevelCount = list->count = list->primaryCount;
  uint16_t flags = 0;
  if (extended >= 0) {
    const PartInfo* ext = &list->entries[extended];
    list->extStartCylinder = ext->startCylinder;
    list->extEndCylinder = ext->endCylinder;
    flags = ReadLogicalChain(list, PartStartLba(ext, list->drive));
  }
  // Sorting waits until the chain is read, because extended and ext refer to the order of the
  // slots.
  SortList(list, 0);
  list->modified = MODIFIED_NONE;
  return flags;
}

// The lowest logical number in use: the logical the first EBR describes.
int FirstLogicalNumber(const PartList* list) {
  int first = 0;
  for (int i = list->primaryLevelCount; i < list->count; ++i) {
    const PartInfo& r = list->entries[i];
    if (r.systemId != 0 && r.number >= 5 && (first == 0 || r.number < first)) first = r.number;
  }
  return first;
}

}  // namespace

int IsFat16Type(uint16_t type) {
  return type == 0x01 || type == 0x04 || type == 0x06;
}

int IsFat32Type(uint16_t type) {
  return type == 0x0B || type == 0x0C || type == 0x0E;
}

int IsNtfsType(uint16_t type) {
  return type == 0x07;
}

// Most hidden types carry the real one in their low four bits, so 17h gives 07h. TYPE_HIDDEN_OWN
// does not, and its real type is looked up in the sector's saved bytes, SAVED_TYPES before
// OLD_SAVED_TYPES. If both are zero the hidden type stands for itself.
uint16_t RealTypeOf(const uint8_t* sector, int slot) {
  uint8_t type = EntryType(sector, slot);
  if (!IsHiddenType(type)) return type;
  if (type != TYPE_HIDDEN_OWN) return type & 0x0F;
  if (sector[SAVED_TYPES + slot - 1] != 0) return sector[SAVED_TYPES + slot - 1];
  if (sector[OLD_SAVED_TYPES + slot - 1] != 0) return sector[OLD_SAVED_TYPES + slot - 1];
  return type;
}

uint16_t ReadPartitionTables(DriveInfo* drive, PartList* list, int strict) {
  // The state is reset before the drive is tested, so that a failed drive leaves an empty list and
  // not the records of the disk before.
  ResetListState(list);
  list->drive = drive;
  if (!IsDriveValid(drive)) return TABLE_DISK_FAILED;
  SetWorkDrive(drive);
  memset(list->entries, 0, sizeof list->entries);

  static uint8_t mbr[SECTOR_SIZE];
  uint16_t flags;
  if (drive->ops->readLba(drive, 0, 1, mbr) != 0) {
    // Unlike a blank disk, an unreadable one is not known to be empty: saving would destroy
    // whatever table it still holds.
    flags = TABLE_INVALID | TABLE_IO_FAILED;
  } else {
    flags = ReadPrimaries(list, mbr);
    if (list->protectiveGpt) ReadGptDisk(&list->gpt, drive);
  }
  // Any loss of records or of sectors leaves a list that a save would make permanent; unlike
  // an overlap, which the user can mend, it stays until the disk is read again.
  constexpr uint16_t LOSSY = TABLE_CUT | TABLE_TOO_MANY | TABLE_IO_FAILED;
  // A missing signature alone is not lossy, so a blank disk can still be given a table. The mark
  // must be set before ValidateList, which works it into savable.
  if (strict && (flags & LOSSY)) list->lossyRead = 1;
  if (ValidateList(list)) flags |= TABLE_OVERLAP;
  InsertFreeBlocks(list);
  return flags;
}

// Fills a record from one table entry, with baseLba as the partition's absolute start. With 63
// sectors a track and 16065 a cylinder, a start of 63 and a size of 16002 give an end at 16064:
// cylinder 0 to 0, head 1, sector 1.
void ParseEntry(uint64_t baseLba, PartInfo* record, const uint8_t* sector, int slot,
                const DriveInfo* drive) {
  const uint8_t* entry = EntryBytes(sector, slot);
  record->boot = entry[0];
  record->systemId = entry[4];
  record->isNew = record->fixBoot = 0;
  record->startCylinder = record->endCylinder = 0;
  record->asRead = 0;
  record->ebrLba = 0;
  if (record->systemId == 0) {
    record->realSystemId = 0;
    return;
  }
  record->realSystemId = RealTypeOf(sector, slot);
  // Start and size are 32 bits each, so an entry may end past 2^32 sectors, and a logical's
  // start, counted from its EBR, may lie there too: the cylinders are found in 64 bits. An empty
  // entry ends just before its start, or on LBA 0 at the top of the 32-bit range.
  uint64_t sectors = ReadDword(entry + 12);
  uint64_t end = sectors > 0 ? baseLba + sectors - 1 : baseLba > 0 ? baseLba - 1 : UINT32_MAX;
  uint64_t perCylinder = drive->sectorsPerCylinder;
  record->endCylinder = CylinderOf(end, drive);
  record->startCylinder = CylinderOf(baseLba, drive);
  record->startHead = static_cast<uint32_t>(baseLba % perCylinder / drive->sectorsPerTrack);
  record->startSector = static_cast<uint32_t>(baseLba % drive->sectorsPerTrack + 1);
  // An empty entry has no extent of its own to keep: it lies on its cylinders.
  record->asRead = sectors > 0 ? 1 : 0;
  record->readStartLba = baseLba;
  record->readSectors = sectors;
  // The raw entry is kept beside the decoded values, so that bytes the record does not decode are
  // not lost.
  memcpy(record->readEntry, entry, sizeof record->readEntry);
}

// Returns the first fault that applies, in the order tested, and sets other only where a second
// record is involved. Free blocks have no faults.
int FindRecordFault(const PartList* list, int index, int* other) {
  const PartInfo& r = list->entries[index];
  const DriveInfo* d = list->drive;
  *other = -1;
  if (r.systemId == 0) return FAULT_NONE;
  bool primary = index < list->primaryLevelCount;
  if (!primary && !HasExtendedRange(list)) return FAULT_NONE;
  // Past the disk's end, or starting after its end; overlaps are found in sectors, so that
  // partitions that share a cylinder without sharing a sector stand.
  if (PartStartLba(&r, d) > PartEndLba(&r, d)) return FAULT_PAST_END;
  // An end as read is judged by the sector, since it may lie in a last, incomplete cylinder; an
  // edited end is judged by whole cylinders.
  if (EndIsAsRead(&r, d) ? PartEndLba(&r, d) > LastUsableLba(d)
                         : r.endCylinder > LastUsableCylinder(d)) {
    return FAULT_PAST_END;
  }
  int levelEnd = primary ? list->primaryLevelCount : list->count;
  if (primary) {
    if (IsExtendedType(r.realSystemId)) {
      // Only earlier records are searched, so the first extended partition stays unmarked and the
      // later one gets the fault.
      for (int j = 0; j < index; ++j) {
        const PartInfo& earlier = list->entries[j];
        if (earlier.systemId != 0 && IsExtendedType(earlier.realSystemId)) {
          *other = j;
          return FAULT_SECOND_EXTENDED;
        }
      }
    }
    // A partition on LBA 0 would share its first sector with the MBR.
    if (PartStartLba(&r, d) == 0) return FAULT_ON_MBR;
  } else {
    int ext = FindExtended(list);
    bool inside = ext >= 0 && PartStartLba(&r, d) >= PartStartLba(&list->entries[ext], d) &&
                  PartEndLba(&r, d) <= PartEndLba(&list->entries[ext], d);
    if (!inside) return FAULT_OUTSIDE_EXTENDED;
    if (IsExtendedType(r.realSystemId)) return FAULT_EXTENDED_LOGICAL;
    if (!LogicalTableSpotIsSafe(list, &r, r.number == FirstLogicalNumber(list))) {
      return FAULT_TABLE_SPOT;
    }
  }
  uint64_t last = PartEndLba(&r, d);
  // Looking only at later records relies on the level being sorted by start. The earlier of two
  // overlapping records gets the mark, and other names the later one.
  for (int j = index + 1; j < levelEnd; ++j) {
    const PartInfo& later = list->entries[j];
    if (later.systemId != 0 && PartStartLba(&later, d) <= last) {
      *other = j;
      return FAULT_OVERLAP;
    }
  }
  return FAULT_NONE;
}

// Sets the conflict mark of each record anew and derives savable from the marks and lossyRead. The
// result is 1 when a record was marked, so a lossy read alone blocks saving but returns 0.
int ValidateList(PartList* list) {
  for (int i = 0; i < list->count; ++i) list->entries[i].conflict = 0;
  int marked = 0;
  for (int i = 0; i < list->count; ++i) {
    int other;
    if (FindRecordFault(list, i, &other) != FAULT_NONE) {
      list->entries[i].conflict = 1;
      marked = 1;
    }
  }
  list->savable = marked || list->lossyRead ? 0 : 1;
  return marked;
}

// Expects a sorted list without free blocks, as a fresh read or CompactList leaves it. Gaps are
// measured in whole cylinders, first between the primaries, then inside the extended range.
void InsertFreeBlocks(PartList* list) {
  if (list->count >= MAX_PARTS) return;
  const DriveInfo* d = list->drive;
  uint32_t last = LastUsableCylinder(d);
  if (list->primaryCount == 0) {
    InsertFreeBlock(list, 0, 0, last);
    return;
  }

  // The primary level. A gap that lies inside the extended range can only come from records
  // that overlap it; it is left out rather than put among the primaries as a logical block.
  auto primaryGap = [list](int index, uint32_t start, uint32_t end) {
    if (InsideExtended(list, start, end)) return 0;
    return InsertFreeBlock(list, index, start, end);
  };
  int i = 0;
  if (list->primaryLevelCount > 0) {
    const PartInfo& first = list->entries[0];
    // Cylinder 0 alone before an extended partition is not offered.
    if (first.startCylinder > 0 && !(IsExtendedType(first.systemId) && first.startCylinder == 1)) {
      i += primaryGap(0, 0, first.startCylinder - 1);
    }
  }
  // Each insertion moves the following records up by one, so i advances by the number inserted to
  // stay on the same partition.
  for (; i + 1 < list->primaryLevelCount; ++i) {
    uint32_t end = list->entries[i].endCylinder;
    uint32_t next = list->entries[i + 1].startCylinder;
    // The first test keeps the unsigned difference from wrapping when records overlap. An end at
    // 99 and a next start at 101 leave the block 100 to 100.
    if (next > end && next - end > 1) i += primaryGap(i + 1, end + 1, next - 1);
  }
  if (list->primaryLevelCount > 0) {
    uint32_t end = list->entries[list->primaryLevelCount - 1].endCylinder;
    if (end < last) primaryGap(list->primaryLevelCount, end + 1, last);
  }

  if (!HasExtendedRange(list)) return;
  uint32_t extStart = list->extStartCylinder;
  uint32_t extEnd = list->extEndCylinder;
  // Only whole cylinders of the extended partition are offered: one that it ends inside is not.
  int ext = FindExtended(list);
  // With 16065 sectors a cylinder, an extended partition ending at sector 32000 stops short of
  // 32129, the end of cylinder 1, so cylinder 0 is the last one offered.
  if (ext >= 0 && EndIsAsRead(&list->entries[ext], d) &&
      PartEndLba(&list->entries[ext], d) != Lba64(extEnd, d->lastHead, d->sectorsPerTrack, d)) {
    if (extEnd == 0) return;
    --extEnd;
  }
  int firstNumber = FirstLogicalNumber(list);
  int previous = -1;  // the last logical-level record inside the range so far
  for (int k = list->primaryLevelCount; k < list->count; ++k) {
    const PartInfo& r = list->entries[k];
    if (r.systemId == 0 || !InsideExtended(list, r.startCylinder, r.endCylinder)) continue;
    // A further logical's EBR may lie cylinders before it: the space up to it is taken.
    uint32_t taken = r.startCylinder;
    // The first logical's EBR lies at the start of the extended partition, so it takes no space
    // right before the logical.
    if (r.number != firstNumber) {
      uint32_t table = CylinderOf(LogicalTableLba(list, &r, 0), d);
      if (table < taken) taken = table;
    }
    if (previous < 0) {
      // One cylinder between the extended start and the first logical is not offered, as it holds
      // the first EBR: from start 10, a logical at 12 leaves 10 to 11, one at 11 leaves nothing.
      // After the insertion r names the new block, so only k may be used.
      if (taken > extStart + 1) k += InsertFreeBlock(list, k, extStart, taken - 1);
    } else {
      uint32_t end = list->entries[previous].endCylinder;
      if (taken > end && taken - end > 1) k += InsertFreeBlock(list, k, end + 1, taken - 1);
    }
    previous = k;
  }
  if (previous < 0) {
    // Taking off an incomplete last cylinder may have left no range at all.
    if (extStart <= extEnd) InsertFreeBlock(list, list->primaryLevelCount, extStart, extEnd);
  } else if (list->entries[previous].endCylinder < extEnd) {
    InsertFreeBlock(list, previous + 1, list->entries[previous].endCylinder + 1, extEnd);
  }
}

// Returns how many records were inserted, 0 or 1, so that callers can correct their index. The
// level of the block follows from its cylinders, and a primary block also moves the border between
// the levels.
int InsertFreeBlock(PartList* list, int index, uint32_t startCylinder, uint32_t endCylinder) {
  if (list->count >= MAX_PARTS || index < 0 || index > list->count) return 0;
  // Space past the disk's end, or past what a table can address, is never offered.
  uint32_t last = LastUsableCylinder(list->drive);
  if (startCylinder > last) return 0;
  if (endCylinder > last) endCylinder = last;
  // The last array element is overwritten, which loses nothing because count is below MAX_PARTS
  // here.
  memmove(&list->entries[index + 1], &list->entries[index],
          sizeof(PartInfo) * (MAX_PARTS - 1 - index));
  PartInfo* block = &list->entries[index];
  InitPartInfo(block);
  block->startCylinder = startCylinder;
  block->endCylinder = endCylinder;
  ++list->count;
  if (InsideExtended(list, startCylinder, endCylinder)) {
    block->number = FREE_LOGICAL;
  } else {
    block->number = FREE_PRIMARY;
    ++list->primaryLevelCount;
  }
  return 1;
}

// Moves the used records together without changing their order. The border is recounted from the
// old indexes, so it must not be updated until the loop is done.
void CompactList(PartList* list) {
  int kept = 0;
  int primaryKept = 0;
  for (int i = 0; i < list->count; ++i) {
    if (list->entries[i].systemId == 0) continue;
    if (kept != i) list->entries[kept] = list->entries[i];
    ++kept;
    if (i < list->primaryLevelCount) ++primaryKept;
  }
  for (int i = kept; i < list->count; ++i) InitPartInfo(&list->entries[i]);
  list->primaryLevelCount = static_cast<uint16_t>(primaryKept);
  list->count = static_cast<uint16_t>(kept);
}

// Validation comes before the free blocks are inserted, and old blocks go first so that their
// space is measured again.
void RefreshList(PartList* list) {
  CompactList(list);
  ValidateList(list);
  InsertFreeBlocks(list);
}

// The levels are sorted apart, so a record never crosses the border at primaryLevelCount.
void SortList(PartList* list, int byNumber) {
  SortLevel(list, 0, list->primaryLevelCount, byNumber);
  SortLevel(list, list->primaryLevelCount, list->count, byNumber);
}

void InitPartInfo(PartInfo* record) {
  memset(record, 0, sizeof *record);
  // Sectors count from 1; with 0 here Lba64 would land one sector too low.
  record->startSector = 1;
}

// The entries and the drive are left alone; with count 0 old entries no longer belong to the list.
void ResetListState(PartList* list) {
  list->extStartCylinder = list->extEndCylinder = NO_EXTENDED;
  list->modified = MODIFIED_NONE;
  list->lastNumber = list->count = list->primaryLevelCount = list->primaryCount = 0;
  list->hasLogicals = 0;
  list->savable = 1;
  list->protectiveGpt = 0;
  list->lossyRead = 0;
  list->gpt.found = list->gpt.replace = 0;
  list->setDiskId = 0;
}

uint32_t CylinderOf(uint64_t lba, const DriveInfo* drive) {
  uint64_t cylinder = lba / drive->sectorsPerCylinder;
  // Cylinders too large for 32 bits stop at the maximum and do not wrap to a small, plausible
  // number.
  return cylinder > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(cylinder);
}

// Tells whether the start was edited by working out the position again from the sector read, so an
// edit needs no flag of its own. With 255 heads and 63 sectors, a start read as 2048 matches
// cylinder 0, head 32, sector 33.
int StartIsAsRead(const PartInfo* record, const DriveInfo* drive) {
  if (!record->asRead) return 0;
  uint64_t start = record->readStartLba;
  uint32_t perCylinder = drive->sectorsPerCylinder;
  uint32_t perTrack = drive->sectorsPerTrack;
  return record->startCylinder == CylinderOf(start, drive) &&
                 record->startHead == start % perCylinder / perTrack &&
                 record->startSector == start % perTrack + 1
             ? 1
             : 0;
}

// Only the cylinder can be compared, since a record has no end head or sector. The subtraction is
// sound because asRead is set only for a size above 0.
int EndIsAsRead(const PartInfo* record, const DriveInfo* drive) {
  if (!record->asRead) return 0;
  uint64_t end = record->readStartLba + record->readSectors - 1;
  return record->endCylinder == CylinderOf(end, drive) ? 1 : 0;
}

int ExtentIsAsRead(const PartInfo* record, const DriveInfo* drive) {
  return StartIsAsRead(record, drive) && EndIsAsRead(record, drive) ? 1 : 0;
}

// The sector read wins while it still matches; after an edit the cylinder, head and sector decide.
uint64_t PartStartLba(const PartInfo* record, const DriveInfo* drive) {
  if (StartIsAsRead(record, drive)) return record->readStartLba;
  return Lba64(record->startCylinder, record->startHead, record->startSector, drive);
}

uint64_t PartEndLba(const PartInfo* record, const DriveInfo* drive) {
  if (EndIsAsRead(record, drive)) return record->readStartLba + record->readSectors - 1;
  // An edited partition ends on the last sector of its end cylinder.
  return Lba64(record->endCylinder, drive->lastHead, drive->sectorsPerTrack, drive);
}

uint64_t PartSectors(const PartInfo* record, const DriveInfo* drive) {
  uint64_t start = PartStartLba(record, drive);
  uint64_t end = PartEndLba(record, drive);
  // Taking the distance either way round keeps a record that ends before its start from giving a
  // huge wrapped size.
  return (end >= start ? end - start : start - end) + 1;
}

uint32_t PartCylinders(const PartInfo* record) {
  uint32_t s = record->startCylinder;
  uint32_t e = record->endCylinder;
  return (e >= s ? e - s : s - e) + 1;
}

// Returns the index plus 1, with 0 for not found, unlike FindExtended, which returns the index
// itself or -1.
int FindByNumber(const PartList* list, int number) {
  for (int i = 0; i < list->count; ++i) {
    if (list->entries[i].number == number) return i + 1;
  }
  return 0;
}

int FindExtended(const PartList* list) {
  for (int i = 0; i < list->primaryLevelCount; ++i) {
    // The real type is tested, so a hidden extended partition is found too.
    if (IsExtendedType(list->entries[i].realSystemId)) return i;
  }
  return -1;
}

int IsOutsideExtended(const PartList* list, const PartInfo* record) {
  return InsideExtended(list, record->startCylinder, record->endCylinder) ? 0 : 1;
}

int IsUsed(const PartInfo* record) {
  return record->systemId != 0;
}

int IsLogicalLevel(const PartInfo* record) {
  return record->number >= 5 || record->number == FREE_LOGICAL;
}

// Tests whether a sector has the form of an EBR: a signature, no boot marks, a filled first entry,
// a second one that is empty or a link, and nothing in the last two.
int LooksLikeLogicalTable(const uint8_t* sector) {
  if (!HasSignature(sector)) return 0;
  const uint8_t* e1 = EntryBytes(sector, 1);
  const uint8_t* e2 = EntryBytes(sector, 2);
  if (e1[0] != 0 || e2[0] != 0) return 0;
  // 32 bytes from slot 3 cover slots 3 and 4.
  for (int i = 0; i < 32; ++i) {
    if (EntryBytes(sector, 3)[i] != 0) return 0;
  }
  for (int w = 0; w < 4; ++w) {
    if (ReadDword(e1 + 4 * w) == 0) return 0;
  }
  int e2Empty = 1;
  for (int i = 0; i < 16; ++i) {
    if (e2[i] != 0) e2Empty = 0;
  }
  return e2Empty || IsExtendedType(e2[4]) ? 1 : 0;
}

// A sector that cannot be read gives 0, the same as one without a signature.
int HasBootSignature(const PartInfo* record, DriveInfo* drive) {
  static uint8_t sector[SECTOR_SIZE];
  if (drive->ops->readChs(drive, record->startHead, record->startCylinder, record->startSector, 1,
                          sector) != 0) {
    return 0;
  }
  return HasSignature(sector);
}

uint32_t LastUsableCylinder(const DriveInfo* d) {
  if (d == nullptr || d->sectorsPerCylinder == 0) return 0;
  // The last cylinder that lies wholly below sector 2^32: with 16065 sectors a cylinder this is
  // 267349 - 1 = 267348.
  uint32_t reachable = static_cast<uint32_t>(0x100000000ULL / d->sectorsPerCylinder) - 1;
  return d->lastCylinder < reachable ? d->lastCylinder : reachable;
}

uint64_t LastUsableLba(const DriveInfo* d) {
  if (d == nullptr || d->totalSectors < 1.0) return 0;
  // The size is capped before the conversion, so the result fits in 32 bits.
  return d->totalSectors >= 4294967296.0 ? UINT32_MAX : static_cast<uint64_t>(d->totalSectors) - 1;
}

// Gives the sector for a logical's EBR. The first logical uses the start of the extended
// partition; a later one keeps the EBR it was read with while its start is unchanged, else gets
// one a track before it, as 16065 for a start at 16128.
uint64_t LogicalTableLba(const PartList* list, const PartInfo* record, int first) {
  const DriveInfo* d = list->drive;
  int ext = FindExtended(list);
  uint64_t extStart = ext >= 0 ? PartStartLba(&list->entries[ext], d) : 0;
  if (first) return extStart;
  uint64_t start = PartStartLba(record, d);
  // An EBR on the extended start does not qualify, so a former first logical that moves back in
  // the chain gets a spot of its own.
  if (record->ebrLba > extStart && record->ebrLba < start && StartIsAsRead(record, d)) {
    return record->ebrLba;
  }
  // 0 (the MBR's sector) for a start within the first track: never a spot for an EBR.
  return start < d->sectorsPerTrack ? 0 : start - d->sectorsPerTrack;
}

int LogicalTableSpotIsSafe(const PartList* list, const PartInfo* record, int first) {
  int ext = FindExtended(list);
  if (ext < 0) return 0;
  const DriveInfo* d = list->drive;
  uint64_t extStart = PartStartLba(&list->entries[ext], d);
  uint64_t extEnd = PartEndLba(&list->entries[ext], d);
  uint64_t spot = LogicalTableLba(list, record, first);
  // The extended partition's first sector is reserved for the first EBR.
  if (!first && spot <= extStart) return 0;
  if (spot > extEnd) return 0;
  // The record itself is among those tested, so a first logical that begins right on the extended
  // partition's first sector is refused as well.
  for (int i = list->primaryLevelCount; i < list->count; ++i) {
    const PartInfo& r = list->entries[i];
    if (r.systemId == 0) continue;
    if (spot >= PartStartLba(&r, d) && spot <= PartEndLba(&r, d)) return 0;
  }
  return 1;
}
