/*
 * Keeps an entry's hidden pairs sorted by drive, then partition. Toggling uses that order to find
 * the one slot where a pair is or belongs, and pruning uses it to drop the rest of a disk's pairs
 * together. Both rewrite the item's own array and zero hiddenEnd.
 */
#include "bootedit/hidden_list.h"

#include <cstring>

namespace {

constexpr uint8_t FIRST_HARD_DISK = 0x80;

bool SortsBefore(const HiddenRef& ref, uint8_t drive, uint8_t partition) {
  return ref.drive < drive || (ref.drive == drive && ref.partition < partition);
}

}  // namespace

int CountHiddenRefs(const BootItem* item) {
  int n = 0;
  while (n < MAX_HIDDEN_REFS && item->hiddenList[n].drive != 0) ++n;
  return n;
}

int IsHiddenRef(const BootItem* item, uint8_t drive, uint8_t partition) {
  for (int i = 0; i < CountHiddenRefs(item); ++i) {
    if (item->hiddenList[i].drive == drive && item->hiddenList[i].partition == partition) return 1;
  }
  return 0;
}

int ToggleHiddenRef(BootItem* item, uint8_t drive, uint8_t partition) {
  // The list and its closing zero pair (hiddenEnd for a full list) as one array.
  HiddenRef pairs[MAX_HIDDEN_REFS + 1] = {};
  std::memcpy(pairs, item->hiddenList, sizeof item->hiddenList);
  // Counts the closing zero pair too: with three pairs used is 4, and inserting at index 1 moves 3
  // pairs, the closing one included.
  int used = CountHiddenRefs(item) + 1;
  int i = 0;
  while (pairs[i].drive != 0 && SortsBefore(pairs[i], drive, partition)) ++i;
  int result;
  if (pairs[i].drive == drive && pairs[i].partition == partition) {
    std::memmove(&pairs[i], &pairs[i + 1], sizeof(HiddenRef) * (used - i - 1));
    pairs[used - 1] = {0, 0};
    result = -1;
  } else {
    // A full list gives MAX_HIDDEN_REFS + 1 here, leaving no slot to shift into; the item stays
    // untouched.
    if (used > MAX_HIDDEN_REFS) return 0;
    std::memmove(&pairs[i + 1], &pairs[i], sizeof(HiddenRef) * (used - i));
    pairs[i] = {drive, partition};
    result = 1;
  }
  std::memcpy(item->hiddenList, pairs, sizeof item->hiddenList);
  item->hiddenEnd = 0;
  return result;
}

void PruneHiddenList(BootItem* item, PartList* list) {
  item->hiddenEnd = 0;
  int write = 0;
  int current = -1;  // the drive whose table was read last
  bool dropDrive = false;
  for (int read = 0; read < MAX_HIDDEN_REFS; ++read) {
    HiddenRef ref = item->hiddenList[read];
    if (ref.drive == 0) break;
    // Skipping a drive below the current one means no disk's table is read twice.
    if (ref.drive < FIRST_HARD_DISK || ref.drive < current) continue;
    if (ref.drive != current) {
      current = ref.drive;
      // The list is sorted: every pair from here on names a drive this PC does not have.
      if (current - FIRST_HARD_DISK >= gs_HardDiskCount) break;
      uint16_t problems = ReadPartitionTables(HardDisk(current - FIRST_HARD_DISK + 1), list, 0);
      dropDrive = (problems & TABLE_UNREADABLE) != 0;
    }
    if (dropDrive) continue;
    // Later pairs of this disk sort higher still, so they go too.
    if (ref.partition > list->lastNumber) {
      dropDrive = true;
      continue;
    }
    // Primary numbers can have gaps and need a lookup; with lastNumber 6, pair 5 stays unchecked.
    bool kept = ref.partition >= 5 || (ref.partition >= 1 && FindByNumber(list, ref.partition));
    // write never passes read, so no unread pair is overwritten.
    if (kept) item->hiddenList[write++] = ref;
  }
  std::memset(&item->hiddenList[write], 0, sizeof(HiddenRef) * (MAX_HIDDEN_REFS - write));
}
