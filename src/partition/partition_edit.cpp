/*
 * Changes a partition list in memory: free blocks become partitions, and partitions are deleted,
 * retyped, hidden, activated or renumbered. An edit that alters the layout keeps the counts,
 * lastNumber and the extended range in step by hand, then has the free blocks worked out anew by
 * CompactList and InsertFreeBlocks, directly or through RefreshList. Indexes and record pointers
 * taken before such an edit may therefore name other records after it. The list's modified field
 * collects what kind of change is pending.
 */
#include "partition/partition_edit.h"

namespace {

constexpr uint32_t CHS_LAST_CYLINDER = 1023;

// Types, order and deletions count as a change unless a structural one is already pending.
void MarkTypesChanged(PartList* list) {
  if (list->modified <= 0) list->modified = MODIFIED_TYPES;
}

// Anything but 0Bh becomes 0Eh, so the small types 01h, 04h and 06h share one LBA type.
uint16_t LbaVariant(uint16_t type) {
  return type == 0x0B ? 0x0C : 0x0E;
}

// Gaps in the numbering are filled first: with 1 and 3 taken the result is 2. 0 means that all
// four slots are in use.
int LowestFreePrimaryNumber(const PartList* list) {
  for (int n = 1; n <= 4; ++n) {
    int taken = 0;
    for (int i = 0; i < list->primaryLevelCount; ++i) {
      if (list->entries[i].number == n) taken = 1;
    }
    if (!taken) return n;
  }
  return 0;
}

// Both ends are set together, since HasExtendedRange tests the start alone.
void DropExtendedRange(PartList* list) {
  list->extStartCylinder = list->extEndCylinder = NO_EXTENDED;
}

// A logical on the extended partition's first cylinder starts one track after the first EBR,
// wherever in that cylinder the extended partition begins. False when the cylinders given
// leave no room for that.
bool PlaceAfterFirstTable(const PartList* list, PartInfo* r) {
  int ext = FindExtended(list);
  if (ext < 0) return true;
  const DriveInfo* d = list->drive;
  uint64_t after = PartStartLba(&list->entries[ext], d) + d->sectorsPerTrack;
  if (PartStartLba(r, d) >= after) return true;
  if (after > UINT32_MAX) return false;
  LbaToChs(static_cast<uint32_t>(after), &r->startCylinder, &r->startHead, &r->startSector, d);
  return r->startCylinder <= r->endCylinder;
}

}  // namespace

uint16_t NewPartitionType(const PartList* list, const PartInfo* record) {
  // 2048 sectors of 512 bytes make a megabyte, and the division rounds down. A record of 1,228,800
  // sectors counts as 600 and gets 0Bh with fat32Enabled, else 06h; if it reaches past cylinder
  // 1023 these turn into 0Ch and 0Eh.
  uint64_t megabytes = PartSectors(record, list->drive) / 2048;
  uint16_t type;
  if (megabytes < 16) {
    type = 0x01;
  } else if (megabytes < 32) {
    type = 0x04;
  } else if (megabytes > 2000 || (megabytes > 511 && list->fat32Enabled)) {
    type = 0x0B;
  } else {
    type = 0x06;
  }
  if (record->startCylinder > CHS_LAST_CYLINDER || record->endCylinder > CHS_LAST_CYLINDER) {
    type = LbaVariant(type);
  }
  return type;
}

int CreatePartition(PartList* list, int index, uint32_t startCylinder, uint32_t endCylinder,
                    int kind) {
  if (index < 0 || index >= list->count || startCylinder > endCylinder ||
      list->entries[index].systemId != 0) {
    return CREATE_REFUSED;
  }
  // The work is done on a copy, so that each refusal below leaves the list as it was.
  PartInfo r = list->entries[index];
  r.startCylinder = startCylinder;
  r.endCylinder = endCylinder;
  r.isNew = r.fixBoot = 1;
  bool logical = r.number == FREE_LOGICAL;
  if (logical) {
    // lastNumber is 4 while the extended partition is empty, so its first logical becomes 5.
    r.number = static_cast<int16_t>(list->lastNumber + 1);
  } else {
    r.number = static_cast<int16_t>(LowestFreePrimaryNumber(list));
    if (r.number == 0) return CREATE_REFUSED;
  }

  if (kind == KIND_EXTENDED) {
    r.systemId = r.realSystemId = endCylinder > CHS_LAST_CYLINDER ? 0x0F : 0x05;
    r.startHead = 0;
    // An extended partition never starts at cylinder 0; a one-cylinder block there cannot hold
    // one.
    if (r.startCylinder == 0) r.startCylinder = 1;
    if (r.startCylinder > r.endCylinder) return CREATE_REFUSED;
  } else if (kind == KIND_LOGICAL) {
    // Head 1 leaves the first track of the start cylinder to the EBR, which LogicalTableLba puts
    // one track before the partition.
    r.startHead = 1;
    if (r.startCylinder == list->extStartCylinder && r.number != 5) {
      // Only the first logical shares the extended partition's first cylinder with the first
      // EBR.
      if (r.startCylinder == r.endCylinder) ++r.endCylinder;
      // With the extended partition starting at cylinder 10, a logical 6 asked for at 10 to 12 is
      // placed at 11 to 12.
      ++r.startCylinder;
      if (r.endCylinder > list->extEndCylinder) return CREATE_REFUSED;
    }
    if (r.startCylinder == list->extStartCylinder && !PlaceAfterFirstTable(list, &r)) {
      return CREATE_REFUSED;
    }
  } else {
    // On cylinder 0 the first track belongs to the MBR; elsewhere a primary starts right on the
    // cylinder boundary.
    r.startHead = r.startCylinder == 0 ? 1 : 0;
  }
  // Nothing is made past the disk's end, nor where a table cannot address it.
  if (r.endCylinder > LastUsableCylinder(list->drive)) return CREATE_REFUSED;
  // The type depends on the size and the cylinders, so it is chosen only after the start and end
  // have settled.
  if (kind != KIND_EXTENDED) r.systemId = r.realSystemId = NewPartitionType(list, &r);

  if (logical) {
    list->lastNumber = static_cast<uint16_t>(r.number);
    list->hasLogicals = 1;
  } else {
    ++list->primaryCount;
  }
  // InsertFreeBlocks reads this range to offer the inside of the new partition as logical space.
  if (kind == KIND_EXTENDED) {
    list->extStartCylinder = r.startCylinder;
    list->extEndCylinder = r.endCylinder;
    list->lastNumber = 4;
  }
  list->entries[index] = r;
  if (list->modified <= 0) list->modified = MODIFIED_LAYOUT;
  // The free block inside a new extended partition comes from InsertFreeBlocks.
  CompactList(list);
  InsertFreeBlocks(list);
  return 0;
}

void DeletePartition(PartList* list, int index) {
  if (index < 0 || index >= list->count) return;
  PartInfo* p = &list->entries[index];
  if (p->systemId != 0) {
    if (p->number >= 1 && p->number <= 4) {
      --list->primaryCount;
      if (IsExtendedType(p->realSystemId)) {
        list->lastNumber = 4;
        // The logicals lie behind the primary level, so cutting the count here drops them all with
        // their extended partition.
        list->count = list->primaryLevelCount;
        DropExtendedRange(list);
      }
    } else if (p->number >= 5) {
      // The numbers of logicals stay without gaps: deleting 6 out of 5, 6 and 7 turns 7 into 6,
      // and lastNumber falls from 7 to 6.
      for (int i = list->primaryLevelCount; i < list->count; ++i) {
        if (list->entries[i].number > p->number) --list->entries[i].number;
      }
      --list->lastNumber;
    }
    if (list->lastNumber < 5) list->hasLogicals = 0;
    // Clearing the record has to come before FindExtended, which would otherwise find the deleted
    // extended partition again.
    InitPartInfo(p);
    if (list->extStartCylinder == NO_EXTENDED) {
      int ext = FindExtended(list);
      if (ext >= 0) {
        list->extStartCylinder = list->entries[ext].startCylinder;
        list->extEndCylinder = list->entries[ext].endCylinder;
      }
    }
  }
  MarkTypesChanged(list);
  RefreshList(list);
}

// At most one primary-level record is left active, because the others are cleared before the mark
// is set. With toggle 0 an active record stays active.
void SetActive(PartList* list, PartInfo* record, int toggle) {
  if (record->boot != ACTIVE) {
    for (int i = 0; i < list->primaryLevelCount; ++i) list->entries[i].boot = 0;
    record->boot = ACTIVE;
  } else if (toggle) {
    record->boot = 0;
  }
  if (list->modified == MODIFIED_NONE) list->modified = MODIFIED_ACTIVE;
}

// A standard type is hidden by adding 10h, so 07h becomes 17h. Other types become TYPE_HIDDEN_OWN,
// and realSystemId alone remembers what to restore.
void ToggleHidden(PartList* list, PartInfo* record) {
  if (record->systemId == 0) return;
  uint16_t before = record->systemId;
  if (IsHiddenType(record->systemId)) {
    record->systemId = record->realSystemId;
  } else {
    record->realSystemId = record->systemId;
    uint16_t t = record->systemId;
    bool standard = IsFat16Type(t) || IsFat32Type(t) || IsNtfsType(t);
    record->systemId = standard ? t + 0x10 : TYPE_HIDDEN_OWN;
  }
  // Showing a TYPE_HIDDEN_OWN record whose real type was not found gives the same type again,
  // which is no change.
  if (record->systemId != before) MarkTypesChanged(list);
}

int SetSystemId(PartList* list, int index, uint16_t type) {
  if (index < 0 || index >= list->count) return 0;
  PartInfo* p = &list->entries[index];
  if (p->systemId == 0 || type == p->systemId) return 0;
  if (type == 0) {
    DeletePartition(list, index);
    return 0;
  }
  // The real type the record will have: for 26h the one it has now travels on.
  uint16_t real = !IsHiddenType(type)       ? type
                  : type == TYPE_HIDDEN_OWN ? p->realSystemId
                                            : type & 0x0F;
  // The real types are compared, so hiding an extended partition does not count as giving it up,
  // and its logicals stay.
  bool wasExtended = IsExtendedType(p->realSystemId);
  bool becomesExtended = IsExtendedType(real);
  int result = 0;

  if (becomesExtended && !wasExtended) {
    int ext = FindExtended(list);
    if (list->extStartCylinder != NO_EXTENDED || (ext >= 0 && ext != index) || IsLogicalLevel(p)) {
      return SET_TYPE_EXT_EXISTS;
    }
    // Cylinder 0 holds the MBR, so the start moves up by one cylinder, which a partition ending on
    // cylinder 0 cannot do.
    if (p->startCylinder == 0) {
      // The first EBR then takes the first sector of cylinder 1.
      if (p->endCylinder == 0) return SET_TYPE_BAD_START;
      p->startCylinder = 1;
      p->startHead = 0;
      p->startSector = 1;
    }
    list->extStartCylinder = p->startCylinder;
    list->extEndCylinder = p->endCylinder;
    list->lastNumber = 4;
    result = SET_TYPE_BECAME_EXTENDED;
  } else if (wasExtended && !becomesExtended) {
    // InsertFreeBlocks does not offer cylinder 0 in front of an extended partition at cylinder 1,
    // so the retyped partition takes that cylinder over if no other primary starts there.
    if (p->startCylinder == 1) {
      bool cylinderZeroFree = true;
      for (int i = 0; i < list->primaryLevelCount; ++i) {
        const PartInfo& r = list->entries[i];
        if (i != index && r.systemId != 0 && r.startCylinder == 0) cylinderZeroFree = false;
      }
      if (cylinderZeroFree) {
        // Moved down, it keeps off the track of the MBR.
        p->startCylinder = 0;
        if (p->startHead == 0) {
          p->startHead = 1;
          p->startSector = 1;
        }
      }
    }
    list->count = list->primaryLevelCount;
    DropExtendedRange(list);
    list->lastNumber = 4;
    list->hasLogicals = 0;
  }
  p->systemId = type;
  p->realSystemId = real;
  MarkTypesChanged(list);
  RefreshList(list);
  return result;
}

// Only a pair of logicals can fail, since primaries have no EBR.
int CheckSwap(const PartList* list, int first, int second) {
  if (first == second) return 0;
  const PartInfo* a = &list->entries[first];
  const PartInfo* b = &list->entries[second];
  if (a->number < 5 || b->number < 5) return 0;
  // After the exchange each of the two stands where the other stood in the chain; only their
  // EBR spots move.
  int lowest = 0;
  for (int i = list->primaryLevelCount; i < list->count; ++i) {
    const PartInfo& r = list->entries[i];
    if (r.systemId != 0 && r.number >= 5 && (lowest == 0 || r.number < lowest)) lowest = r.number;
  }
  // Each record is tested with the other's place: swapping 5 and 7 tests the old 5 as a later
  // logical and the old 7 as the first.
  if (!LogicalTableSpotIsSafe(list, a, b->number == lowest) ||
      !LogicalTableSpotIsSafe(list, b, a->number == lowest)) {
    return SWAP_BREAKS_CHAIN;
  }
  return 0;
}

// The records keep their places in the list and on the disk; only the numbers move. Nothing is
// tested here, so CheckSwap has to be asked beforehand.
void SwapNumbers(PartList* list, int first, int second) {
  int16_t n = list->entries[first].number;
  list->entries[first].number = list->entries[second].number;
  list->entries[second].number = n;
  MarkTypesChanged(list);
}
