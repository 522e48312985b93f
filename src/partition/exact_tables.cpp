/*
 * Builds a partition list from extents given in sectors, reusing the records read from the disk
 * where start and level match. The calls go in a fixed order: StartExactList empties the list,
 * PlaceExactPartition appends one record at a time, and FinishExactList sorts and validates the
 * result. Until that last call the list has no extended range and no free blocks.
 */
#include "partition/exact_tables.h"

#include <string.h>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "partition/partition_save.h"

namespace {

const PartInfo* RecordAt(const PartList* disk, uint64_t start, bool logical) {
  if (disk == nullptr) return nullptr;
  for (int i = 0; i < disk->count; ++i) {
    const PartInfo& r = disk->entries[i];
    if (IsUsed(&r) && r.asRead && (r.number >= 5) == logical &&
        PartStartLba(&r, disk->drive) == start) {
      return &r;
    }
  }
  return nullptr;
}

}  // namespace

void StartExactList(PartList* list) {
  ResetListState(list);
  memset(list->entries, 0, sizeof list->entries);
}

int PlaceExactPartition(PartList* list, const PartList* disk, int number, uint64_t start,
                        uint64_t sectors, uint8_t type, uint8_t boot) {
  if (list->count >= MAX_PARTS) return -1;
  bool logical = number >= 5;
  uint64_t end = start + sectors - 1;
  PartInfo* record = &list->entries[list->count];
  // The entry as a table sector would hold it, read the way a table on the disk is read.
  static uint8_t table[SECTOR_SIZE];
  // The buffer is static, so the entry of the previous call has to be cleared first.
  memset(table, 0, sizeof table);
  uint8_t* entry = table + TABLE_OFFSET;
  EncodeExtent(entry, start, end, 0, !logical, list->drive);
  entry[0] = boot;
  entry[4] = type;
  const PartInfo* before = RecordAt(disk, start, logical);
  if (before == nullptr) {
    ParseEntry(start, record, table, 1, list->drive);
    record->isNew = record->fixBoot = 1;
  } else {
    *record = *before;
    if (record->systemId != type) {
      record->systemId = type;
      record->realSystemId = RealTypeOf(table, 1);
    }
    record->boot = boot;
    if (PartSectors(before, list->drive) != sectors) {
      // Bytes 8 to 11, the relative start, stay as read, because only the length differs.
      memcpy(record->readEntry + 1, entry + 1, 3);
      memcpy(record->readEntry + 5, entry + 5, 3);
      WriteDword(record->readEntry + 12, static_cast<uint32_t>(sectors));
      record->readSectors = sectors;
      // EndIsAsRead compares this cylinder with readSectors; if they disagreed, PartEndLba would
      // round the end up to a whole cylinder.
      record->endCylinder = CylinderOf(end, list->drive);
      record->fixBoot = 1;
    }
  }
  record->number = static_cast<int16_t>(number);
  ++list->count;
  if (!logical) {
    ++list->primaryLevelCount;
    ++list->primaryCount;
    list->lastNumber = 4;
  } else if (number > list->lastNumber) {
    list->lastNumber = static_cast<uint16_t>(number);
    list->hasLogicals = 1;
  }
  return list->count - 1;
}

void FinishExactList(PartList* list) {
  int ext = FindExtended(list);
  // The range must stand before RefreshList, which needs it to check the logicals and to offer
  // free space between them.
  if (ext >= 0) {
    list->extStartCylinder = list->entries[ext].startCylinder;
    list->extEndCylinder = list->entries[ext].endCylinder;
  }
  SortList(list, 0);
  RefreshList(list);
  list->modified = MODIFIED_LAYOUT;
}
