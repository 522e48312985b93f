// --format N: the quick format of partition N of the working disk, typed by its system ID.
#include "batch/batch_steps.h"
#include "disk/drive_ops.h"
#include "fat/fat_format.h"

namespace {

// Carries the list and the zero-based row through the void pointer of WriteWithUndo.
struct FormatRun {
  PartList* list;
  int index;
};

// Every outcome but FORMAT_DONE becomes -1, which WriteWithUndo reports in the real run as a
// failed write with status 4.
int RunFormat(void* argument) {
  FormatRun* f = static_cast<FormatRun*>(argument);
  return FormatPartition(f->list, f->index, nullptr) == FORMAT_DONE ? 0 : -1;
}

}  // namespace

int FormatPartitionAction(const BatchRequest& request, PartList* list) {
  int n = request.partition;
  // found counts from 1, with 0 for none, so a result of 3 stands for entries[2].
  int found = FindByNumber(list, n);
  if (found == 0 || !IsUsed(&list->entries[found - 1])) {
    Complain("%s has no partition %d", request.diskPath.c_str(), n);
    return BATCH_REFUSED;
  }
  int index = found - 1;
  const PartInfo& r = list->entries[index];
  if (r.conflict) {
    Complain("partition %d overlaps another or lies past the disk's end: mend the table first", n);
    return BATCH_REFUSED;
  }
  if (!IsFat16Type(r.realSystemId) && !IsFat32Type(r.realSystemId)) {
    Complain("partition %d has type %x: the quick format takes the FAT types 1, 4, 6, b, c and e",
             n, r.realSystemId);
    return BATCH_REFUSED;
  }
  static uint8_t boot[SECTOR_SIZE];
  // This boot sector serves the size check only: a partition that its FAT type cannot cover is
  // refused here with status 1 and nothing written, while a failure inside RunFormat would come
  // out as a failed write.
  int type = BuildBootSector(list, index, boot);
  if (FormatClusters(boot, type, PartSectors(&r, list->drive)) == 0) {
    Complain("partition %d is not of a size that FAT%d takes: change its type first", n, type);
    return BATCH_REFUSED;
  }
  FormatRun run = {list, index};
  return WriteWithUndo(request, RunFormat, &run);
}
