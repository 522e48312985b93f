#include "partition/boot_objects.h"

#include <string.h>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "disk/write_hold.h"
#include "platform/pc.h"

namespace {

constexpr uint16_t LOST_RECORDS = TABLE_CUT | TABLE_TOO_MANY | TABLE_IO_FAILED;
constexpr uint16_t UNCLEAN_READ =
    LOST_RECORDS | TABLE_DISK_FAILED | TABLE_OVERLAP;  // what a removal cannot be guided by
constexpr int OEM_OFFSET = 3;

// The list as the disk holds it now, for the removal (a static object: the list is large).
PartList gs_DiskList;

bool SameRecord(const PartInfo& a, const PartInfo& b, const DriveInfo* d) {
  return a.boot == b.boot && a.number == b.number && a.systemId == b.systemId &&
         a.realSystemId == b.realSystemId && a.startCylinder == b.startCylinder &&
         a.endCylinder == b.endCylinder && a.startHead == b.startHead &&
         a.startSector == b.startSector && PartStartLba(&a, d) == PartStartLba(&b, d) &&
         PartEndLba(&a, d) == PartEndLba(&b, d);
}

// The sectors that a removal must leave alone beyond the cylinders where records start: the
// EBRs of the disk's chain, wherever the tool that wrote them put them.
struct ChainSectors {
  uint32_t lba[MAX_PARTS];
  int count;

  bool Holds(uint32_t sector) const {
    for (int i = 0; i < count; ++i) {
      if (lba[i] == sector) return true;
    }
    return false;
  }
};

// Follows the chain of list's extended partition as the table reader does, collecting each EBR
// read; a repeated link ends it.
void CollectChain(const PartList* list, ChainSectors* chain) {
  static uint8_t sector[SECTOR_SIZE];
  chain->count = 0;
  int ext = FindExtended(list);
  if (ext < 0) return;
  DriveInfo* d = list->drive;
  uint32_t base = PartStartLba(&list->entries[ext], d);
  uint32_t ebr = base;
  while (chain->count < MAX_PARTS && !chain->Holds(ebr)) {
    if (d->ops->readLba(d, ebr, 1, sector) != 0) return;
    chain->lba[chain->count++] = ebr;
    if (!HasSignature(sector) || !IsExtendedType(EntryType(sector, 2))) return;
    ebr = base + EntryStart(sector, 2);
  }
}

// 1 when a record of list starts on cylinder: its boot sector or EBR lies there.
bool RecordStartsOn(const PartList* list, uint32_t cylinder) {
  for (int i = 0; i < list->count; ++i) {
    if (list->entries[i].startCylinder == cylinder) return true;
  }
  return false;
}

// The low word of the BIOS timer tick counter.
uint16_t Ticks() {
  return FarPeek16(MakeFar(0x0040, 0x006C));
}

// When the next key check is due: after interval reads, adapted at each check.
struct PollClock {
  uint32_t interval = SCAN_FIRST_POLL_READS;
  uint32_t reads = SCAN_FIRST_POLL_READS;  // the first position is reported before it is read
  uint16_t lastCheck = Ticks();

  void Checked() {
    uint16_t now = Ticks();
    auto passed = static_cast<uint16_t>(now - lastCheck);
    lastCheck = now;
    reads = 0;
    if (passed <= 1 && interval < SCAN_MAX_POLL_READS) interval *= 2;
    if (passed >= 3 && interval > 1) interval /= 2;
  }
};

}  // namespace

int ClassifyBootObject(uint32_t cylinder, uint32_t head, const uint8_t* sector) {
  if (cylinder == 0 && head == 0) return OBJECT_PRIMARY_TABLE;
  return LooksLikeLogicalTable(sector) ? OBJECT_LOGICAL_TABLE : OBJECT_BOOT_SECTOR;
}

int CheckRemovalAllowed(const PartList* list) {
  if (list->modified != MODIFIED_NONE || !list->savable || list->lossyRead) return SCAN_REFUSED;
  if (!IsDriveValid(list->drive)) return SCAN_REFUSED;
  uint16_t flags = ReadPartitionTables(list->drive, &gs_DiskList, 1);
  if ((flags & UNCLEAN_READ) || !gs_DiskList.savable) return SCAN_REFUSED;
  if (gs_DiskList.count != list->count) return SCAN_REFUSED;
  for (int i = 0; i < list->count; ++i) {
    if (!SameRecord(gs_DiskList.entries[i], list->entries[i], list->drive)) return SCAN_REFUSED;
  }
  return 0;
}

int ScanBootObjectsOn(DriveInfo* d, const PartList* list, int everyHead,
                      const ScanObserver* observer) {
  static uint8_t sector[SECTOR_SIZE];
  static ChainSectors chain;
  const bool removal = list != nullptr;
  if (removal) {
    if (CheckRemovalAllowed(list) != 0) return SCAN_REFUSED;
    CollectChain(&gs_DiskList, &chain);
  }
  uint32_t lastCylinder = LastUsableCylinder(d);
  uint32_t lastHead = everyHead || d->lastHead < SCAN_FEW_HEADS ? d->lastHead : SCAN_FEW_HEADS - 1;
  PollClock poll;
  for (uint32_t c = 0; c <= lastCylinder; ++c) {
    // A removal reads only the cylinders whose sectors it may change.
    if (removal && (c == 0 || RecordStartsOn(list, c))) continue;
    for (uint32_t h = 0; h <= lastHead; ++h) {
      if (poll.reads >= poll.interval) {
        if (observer->progress(observer->context, c, h) == SCAN_STOP) return SCAN_STOPPED;
        poll.Checked();
      }
      ++poll.reads;
      if (d->ops->readChs(d, h, c, 1, 1, sector) != 0 || !HasSignature(sector)) continue;
      if (removal && chain.Holds(ChsToLba(c, h, 1, d))) continue;
      BootObject object{};
      object.cylinder = c;
      object.head = h;
      object.kind = ClassifyBootObject(c, h, sector);
      memcpy(object.oemName, sector + OEM_OFFSET, sizeof object.oemName);
      object.removal = REMOVAL_NONE;
      if (removal) {
        sector[SIGNATURE_OFFSET] = sector[SIGNATURE_OFFSET + 1] = 0;
        // Each removal on its own: the scan between them may stop for a question.
        HoldDriveWrites();
        object.removal =
            d->ops->writeChs(d, h, c, 1, 1, sector) == 0 ? REMOVAL_DONE : REMOVAL_FAILED;
        ReleaseDriveWrites();
      }
      observer->found(observer->context, &object);
    }
  }
  return SCAN_DONE;
}

uint16_t ReloadLogicalLevel(PartList* list) {
  int ext = FindExtended(list);
  if (ext < 0) return RELOAD_NO_EXTENDED;
  list->lastNumber = 4;
  list->count = list->primaryLevelCount;
  list->hasLogicals = 0;
  CompactList(list);
  for (int i = list->count; i < MAX_PARTS; ++i) InitPartInfo(&list->entries[i]);
  ext = FindExtended(list);
  uint16_t flags = ReadLogicalChain(list, PartStartLba(&list->entries[ext], list->drive));
  if (!list->hasLogicals) flags |= RELOAD_NO_LOGICALS;
  // The chain may list its logicals in any order; validation wants them by start.
  SortList(list, 0);
  list->lossyRead = (flags & TABLE_TOO_MANY) || (list->lossyRead && (flags & LOST_RECORDS)) ? 1 : 0;
  if (ValidateList(list)) flags |= TABLE_OVERLAP;
  InsertFreeBlocks(list);
  list->modified = MODIFIED_LAYOUT;
  return flags;
}
