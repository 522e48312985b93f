/*
 * Steps, resizes and moves the records of a partition list, in memory only. For a resize,
 * ResizeLimits gives the reachable cylinders, StepCylinder turns keys into a position within
 * bounds, and ResizePartition stores the chosen range. A move goes through CanMove, MoveLanding
 * and MovePartition, which rest on the same choice of neighbouring free block. The list's extended
 * range must change together with the extended record, and before the list is refreshed.
 */
#include "partition/partition_resize.h"

#include "bios/keyboard.h"
#include "partition/partition_edit.h"

namespace {

constexpr uint32_t BIG_STEP = 10;

bool IsFreePrimary(const PartInfo& r) {
  return r.systemId == 0 && r.number == FREE_PRIMARY;
}

void MarkLayoutChanged(PartList* list) {
  // Only zero and negative states are replaced, so a table reset already recorded stays
  // MODIFIED_RESET.
  if (list->modified <= 0) list->modified = MODIFIED_LAYOUT;
}

// The free block that a move of entries[index] fills, or -1.
int MoveBlock(const PartList* list, int index, int direction) {
  if (index < 0 || index >= list->count || !IsUsed(&list->entries[index])) return -1;
  // Where the primary level meets the logical one, the neighbouring entry can be a free block of
  // the other level, which must not be filled.
  int16_t level = IsLogicalLevel(&list->entries[index]) ? FREE_LOGICAL : FREE_PRIMARY;
  int block = direction == MOVE_TO_PREVIOUS ? index - 1 : index + 1;
  if (block < 0 || block >= list->count) return -1;
  const PartInfo& f = list->entries[block];
  return f.systemId == 0 && f.number == level ? block : -1;
}

}  // namespace

// Only an extended partition can grow into the free blocks beside it. Logical 5 may reach back to
// the extended partition's start, and any other record gets its present range as limits.
CylinderRange ResizeLimits(const PartList* list, int index) {
  const PartInfo& p = list->entries[index];
  CylinderRange limits = {p.startCylinder, p.endCylinder};
  if (IsExtendedType(p.realSystemId)) {
    if (index + 1 < list->primaryLevelCount && IsFreePrimary(list->entries[index + 1])) {
      limits.end = list->entries[index + 1].endCylinder;
    }
    if (index > 0 && IsFreePrimary(list->entries[index - 1])) {
      limits.start = list->entries[index - 1].startCylinder;
    }
  } else if (p.number == 5 && list->extStartCylinder != 1 &&
             p.startCylinder > list->extStartCylinder) {
    limits.start = list->extStartCylinder;
  }
  return limits;
}

uint32_t StepCylinder(uint16_t key, uint32_t value, uint32_t low, uint32_t high) {
  // Cylinder 0 is stepped over when there is room above it: with low 0, both 10 and 9 go to 1 on
  // KEY_UP. Distances are compared before adding or subtracting, so the unsigned values cannot
  // wrap.
  uint32_t home = low == 0 && high > 0 ? 1 : low;
  switch (key) {
    case KEY_RIGHT:
      return value < high ? value + 1 : value;
    case KEY_LEFT:
      return value > low && value > 1 ? value - 1 : value;
    case KEY_DOWN:
      return value >= high || high - value < BIG_STEP ? high : value + BIG_STEP;
    case KEY_UP:
      if (value < low || value - low < BIG_STEP) return home;
      return value - BIG_STEP == 0 ? 1 : value - BIG_STEP;
    case KEY_HOME:
      return home;
    case KEY_END:
      return high;
    default:
      return value;
  }
}

// The range is stored unchecked, so the caller must keep it within the limits.
int ResizePartition(PartList* list, int index, CylinderRange range) {
  PartInfo* p = &list->entries[index];
  if (range.start == p->startCylinder && range.end == p->endCylinder) return RESIZE_UNCHANGED;
  p->startCylinder = range.start;
  p->endCylinder = range.end;
  p->fixBoot = 1;
  if (IsExtendedType(p->realSystemId)) {
    list->extStartCylinder = range.start;
    list->extEndCylinder = range.end;
  }
  RefreshList(list);
  MarkLayoutChanged(list);
  return 0;
}

uint32_t StepStartHead(const PartInfo* record, uint32_t head, int delta, const DriveInfo* drive) {
  // Head 0 is barred on cylinder 0, where the MBR lies, and for logicals, whose EBR may need the
  // track before them. Stepping wraps: with lastHead 254 and low 1, going up from 254 gives 1.
  uint32_t low = record->startCylinder == 0 || IsLogicalLevel(record) ? 1 : 0;
  uint32_t high = drive->lastHead;
  if (low > high) return head;
  if (delta > 0) return head >= high || head < low ? low : head + 1;
  return head <= low || head > high ? high : head - 1;
}

void SetStartHead(PartList* list, int index, uint32_t head) {
  PartInfo* p = &list->entries[index];
  if (head == p->startHead) return;
  p->startHead = head;
  MarkLayoutChanged(list);
  ValidateList(list);
}

int CanMove(const PartList* list, int index, int direction) {
  if (MoveBlock(list, index, direction) < 0) return 0;
  // A record that lies past the disk's end may be longer than the free block it would land on,
  // so long that its landing wraps round.
  CylinderRange landing = MoveLanding(list, index, direction);
  // With a span of 8 and a free block ending at 5, the start wraps to a huge number above the end,
  // which the first test refuses.
  return landing.start <= landing.end && landing.end <= LastUsableCylinder(list->drive) ? 1 : 0;
}

// Keeps the length and slides to the far side of the block: 100-149 with 40-99 free before it
// lands on 40-89.
CylinderRange MoveLanding(const PartList* list, int index, int direction) {
  const PartInfo& p = list->entries[index];
  int block = MoveBlock(list, index, direction);
  if (block < 0) return {p.startCylinder, p.endCylinder};
  const PartInfo& f = list->entries[block];
  uint32_t span = p.endCylinder - p.startCylinder;
  CylinderRange landing = direction == MOVE_TO_PREVIOUS
                              ? CylinderRange{f.startCylinder, f.startCylinder + span}
                              : CylinderRange{f.endCylinder - span, f.endCylinder};
  bool upOne = IsLogicalLevel(&p)
                   ? landing.start == list->extStartCylinder
                   : landing.start == 0 && (IsExtendedType(p.realSystemId) || p.startHead == 0);
  if (upOne) {
    ++landing.start;
    ++landing.end;
  }
  return landing;
}

int MovePartition(PartList* list, int index, int direction) {
  if (!CanMove(list, index, direction)) return -1;
  int block = MoveBlock(list, index, direction);
  CylinderRange landing = MoveLanding(list, index, direction);
  PartInfo moved = list->entries[index];
  // Signed, since a move down is negative: from 100 to 40 the shift is -60, and a logical at 110
  // goes to 50.
  int64_t shift = int64_t{landing.start} - moved.startCylinder;
  moved.startCylinder = landing.start;
  moved.endCylinder = landing.end;
  if (IsExtendedType(moved.realSystemId)) {
    list->extStartCylinder = landing.start;
    list->extEndCylinder = landing.end;
    // The logicals travel with it before the list is refreshed, so that the free blocks are
    // found inside the new range.
    for (int i = list->primaryLevelCount; i < list->count; ++i) {
      PartInfo& r = list->entries[i];
      r.startCylinder = static_cast<uint32_t>(r.startCylinder + shift);
      r.endCylinder = static_cast<uint32_t>(r.endCylinder + shift);
      r.fixBoot = 1;
    }
  }
  // The moved record takes the free block's place; the one left behind is dropped.
  list->entries[block] = moved;
  PartInfo* left = &list->entries[index];
  left->systemId = left->realSystemId = 0;
  DeletePartition(list, index);
  // Looked up by number because deleting may change the indexes; a number not found gives -1.
  return FindByNumber(list, moved.number) - 1;
}
