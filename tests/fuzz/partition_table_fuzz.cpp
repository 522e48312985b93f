// Fuzz target of the partition table reader: the input is a small disk (two geometry bytes, then
// the sectors) given to the virtual PC as drive 80h. A strict read must never leave a savable
// list that fails validation, and a savable list written back must read back the same. Reloading
// the logical level stays within the list, and removing the boot objects that a savable list
// does not account for leaves the tables reading as before.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "fuzz_support.h"
#include "partition/boot_objects.h"
#include "partition/partition_list.h"
#include "partition/partition_save.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"

namespace {

constexpr size_t MAX_SECTORS = 64;

const std::string& ImagePath() {
  static const std::string path = ScratchFile("korvana-fuzz");
  return path;
}

// The used records by number, the way the save sees them.
bool SameRecords(PartList a, PartList b) {
  SortList(&a, 1);
  SortList(&b, 1);
  auto used = [](const PartList& l, int i) { return i < l.count && l.entries[i].systemId != 0; };
  for (int i = 0; i < MAX_PARTS; ++i) {
    if (used(a, i) != used(b, i)) return false;
    if (!used(a, i)) continue;
    const PartInfo& x = a.entries[i];
    const PartInfo& y = b.entries[i];
    if (x.number != y.number || x.systemId != y.systemId || x.realSystemId != y.realSystemId ||
        x.boot != y.boot || x.startCylinder != y.startCylinder || x.endCylinder != y.endCylinder ||
        x.startHead != y.startHead || x.startSector != y.startSector) {
      return false;
    }
  }
  return true;
}

}  // namespace

int InstallMbrCode(uint8_t* sector);  // the console's code image is not part of this build

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint32_t heads = 1 + data[0] % 4;
  uint32_t sectorsPerTrack = 1 + data[1] % 16;
  uint32_t cylinders = MAX_SECTORS / (heads * sectorsPerTrack);
  if (cylinders < 2) cylinders = 2;
  size_t bytes = size_t{cylinders} * heads * sectorsPerTrack * 512;

  size_t body = size - 2 < bytes ? size - 2 : bytes;
  WriteScratch(ImagePath(), bytes, data + 2, body);

  vpc::Reset();
  AddFuzzDisk(ImagePath(), cylinders, heads, sectorsPerTrack);
  if (InitDrives() != 0) std::abort();
  DriveInfo* disk = HardDisk(1);

  static PartList list;
  list = PartList{};
  uint16_t flags = ReadPartitionTables(disk, &list, 1);
  Check(list.count <= MAX_PARTS && list.primaryLevelCount <= list.count, "list bounds");
  if (list.savable) {
    Check((flags & (TABLE_CUT | TABLE_TOO_MANY | TABLE_IO_FAILED | TABLE_OVERLAP)) == 0,
          "a lossy read left the list savable");
    PartList copy = list;
    Check(ValidateList(&copy) == 0, "a savable list fails validation");
  }
  static PartList reloaded;
  reloaded = list;
  ReloadLogicalLevel(&reloaded);
  Check(reloaded.count <= MAX_PARTS && reloaded.primaryLevelCount <= reloaded.count,
        "reloaded list bounds");

  if (list.savable) {
    const ScanObserver quiet{[](void*, uint32_t, uint32_t) { return SCAN_GO_ON; },
                             [](void*, const BootObject*) {}, nullptr};
    ScanBootObjectsOn(list.drive, &list, 1, &quiet);
    static PartList after;
    after = PartList{};
    Check(ReadPartitionTables(disk, &after, 1) == flags && SameRecords(list, after),
          "the removal of boot objects changed the tables");
  }
  bool savable = list.savable;
  RefreshList(&list);
  Check(list.savable == savable, "refreshing changed whether the list is savable");

  if (savable) {
    static PartList written;
    written = list;
    written.modified = MODIFIED_LAYOUT;
    Check(WriteTables(&written, 1, 1) == 0, "the save of a savable list failed");
    static PartList back;
    back = PartList{};
    uint16_t again = ReadPartitionTables(disk, &back, 1);
    Check(again == 0 && back.savable, "a saved list reads back with problems");
    Check(SameRecords(written, back), "a saved list reads back different");
  }
  FreeDrives();
  vpc::RemoveDrives();
  return 0;
}
