#include "partition/partition_save.h"

#include <string.h>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "disk/sector_tools.h"
#include "disk/table_notice.h"
#include "disk/write_hold.h"
#include "partition/mbr_code.h"

const UndoOffer* gs_UndoOffer;
int (*gs_FixBootSector)(const PartInfo* record);
const HoldControl* gs_BreakControl;

namespace {

NestedHold gs_BreakHolds;

}  // namespace

void HoldBreak() {
  gs_BreakHolds.Begin(gs_BreakControl);
}

void ReleaseBreak() {
  gs_BreakHolds.End(gs_BreakControl);
}

namespace {

constexpr uint32_t CHS_LAST_CYLINDER = 1023;
constexpr uint8_t WIPE_BYTE = 0xF6;
constexpr uint32_t WIPE_SCAN = 8;  // sectors after the first that are looked at

// A write that reaches the disk: neither gated off nor turned into an UNDO record. Only such a
// run may clear the marks that tell the next run what is still to do.
bool IsRealWrite() {
  return gs_WriteEnabled == 1 && !UndoRecording();
}

uint8_t* EntryAt(uint8_t* sector, int slot) {
  return sector + TABLE_OFFSET + 16 * (slot - 1);
}

bool IsZero(const PartEntry* entry) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(entry);
  for (size_t i = 0; i < sizeof *entry; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The CHS bytes of a sector, its cylinder held at CHS_LAST_CYLINDER when clamp is set (a
// cylinder past it keeps only its low 10 bits otherwise).
void PackChs(uint8_t* at, uint64_t lba, bool clamp, const DriveInfo* d) {
  uint64_t cylinder = lba / d->sectorsPerCylinder;
  uint32_t head = static_cast<uint32_t>(lba % d->sectorsPerCylinder / d->sectorsPerTrack);
  uint32_t sector = static_cast<uint32_t>(lba % d->sectorsPerTrack + 1);
  if (clamp && cylinder > CHS_LAST_CYLINDER) cylinder = CHS_LAST_CYLINDER;
  at[0] = static_cast<uint8_t>(head);
  at[1] = static_cast<uint8_t>((sector & 0x3F) | ((cylinder >> 8) & 0x03) << 6);
  at[2] = static_cast<uint8_t>(cylinder);
}

// The entry of an EBR that links to the next one, at ebr, whose logical is next.
void EncodeLink(uint8_t* bytes, uint64_t ebr, const PartInfo& next, uint64_t extStartLba,
                const DriveInfo* d) {
  memset(bytes, 0, sizeof(PartEntry));
  bytes[4] = 0x05;
  EncodeExtent(bytes, ebr, PartEndLba(&next, d), extStartLba, false, d);
}

}  // namespace

void EncodeExtent(uint8_t* bytes, uint64_t first, uint64_t last, uint64_t base, bool clamp,
                  const DriveInfo* d) {
  WriteDword(bytes + 8, static_cast<uint32_t>(first - base));
  WriteDword(bytes + 12, static_cast<uint32_t>(last - first + 1));
  PackChs(bytes + 1, first, clamp, d);
  PackChs(bytes + 5, last, clamp, d);
}

int EncodeEntry(PartEntry* entry, PartInfo* record, uint32_t baseLba, int fixBoot,
                const DriveInfo* drive) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(entry);
  memset(bytes, 0, sizeof *entry);
  if (record->systemId == 0) return 0;
  if (ExtentIsAsRead(record, drive)) {
    // The entry read goes back as it was; only the start may count from another EBR.
    memcpy(bytes, record->readEntry, sizeof *entry);
    WriteDword(bytes + 8, static_cast<uint32_t>(PartStartLba(record, drive) - baseLba));
  } else {
    EncodeExtent(bytes, PartStartLba(record, drive), PartEndLba(record, drive), baseLba,
                 record->number < 5, drive);
  }
  bytes[0] = record->boot;
  bytes[4] = static_cast<uint8_t>(record->systemId);
  if (fixBoot && record->fixBoot == 1 && gs_FixBootSector != nullptr) {
    if (gs_FixBootSector(record) != 0) return -1;
    if (IsRealWrite()) record->fixBoot = 0;
  }
  return 0;
}

int WriteLogicalChain(PartList* list, uint32_t extStartLba, int destructive, int fixBoot) {
  static uint8_t sector[SECTOR_SIZE];
  DriveInfo* d = list->drive;
  uint32_t ebr = extStartLba;
  int result = 0;
  int index = list->primaryLevelCount;
  for (int n = 4; n < list->lastNumber; ++n, ++index) {
    if (index >= list->count || list->entries[index].systemId == 0) break;
    PartInfo* p = &list->entries[index];
    // A logical that stays behind the EBR it was read from keeps that sector: only the entries
    // that changed are written into it. Any other gets a fresh one.
    bool kept = p->ebrLba == ebr && StartIsAsRead(p, d) &&
                d->ops->readLba(d, ebr, 1, sector) == 0 && HasSignature(sector);
    if (!kept) {
      memset(sector, 0, sizeof sector);
      WriteWord(sector + SIGNATURE_OFFSET, BOOT_SIGNATURE);
    }
    PartEntry entry;
    // A failed wipe or boot sector fix leaves the chain to be written all the same.
    if (EncodeEntry(&entry, p, ebr, fixBoot, d) != 0) result = -1;
    if (!kept || memcmp(&entry, EntryAt(sector, 1), sizeof entry) != 0) {
      memcpy(EntryAt(sector, 1), &entry, sizeof entry);
      sector[SAVED_TYPES] = static_cast<uint8_t>(p->realSystemId);
    }
    bool wiped = !(destructive && p->isNew) || WipeBootArea(p, d) == 0;
    if (!wiped) result = -1;
    bool more = n < list->lastNumber - 1 && index + 1 < list->count &&
                list->entries[index + 1].systemId != 0;
    uint32_t next = 0;
    if (more) {
      const PartInfo& q = list->entries[index + 1];
      next = static_cast<uint32_t>(LogicalTableLba(list, &q, 0));
      // A link that already leads to the next EBR, and a logical there as read, stay as read.
      uint8_t* link = EntryAt(sector, 2);
      bool linkKept = kept && IsExtendedType(link[4]) &&
                      extStartLba + EntryStart(sector, 2) == next && q.ebrLba == next &&
                      ExtentIsAsRead(&q, d);
      if (!linkKept) EncodeLink(link, next, q, extStartLba, d);
    } else {
      memset(EntryAt(sector, 2), 0, sizeof(PartEntry));
    }
    if (!kept) memset(EntryAt(sector, 3), 0, 2 * sizeof(PartEntry));
    if (d->ops->writeLba(d, ebr, 1, sector) != 0) return -1;
    if (more) ebr = next;
    if (wiped && IsRealWrite()) p->isNew = 0;
  }
  return result;
}

int WriteTables(PartList* list, int destructive, int fixBoot) {
  DriveWriteHold hold;
  HoldBreak();
  static uint8_t mbr[SECTOR_SIZE];
  DriveInfo* d = list->drive;
  int result = 0;
  if (d->ops->readLba(d, 0, 1, mbr) != 0) {
    ReleaseBreak();
    return -1;
  }
  SortList(list, 1);
  gs_TableTaken = 0;
  bool layout = list->modified != MODIFIED_ACTIVE;
  if (!layout) {
    for (int slot = 1; slot <= 4; ++slot) {
      int found = FindByNumber(list, slot);
      EntryAt(mbr, slot)[0] = found != 0 ? list->entries[found - 1].boot : 0;
    }
  } else {
    if (!HasSignature(mbr)) {
      InstallMbrCode(mbr);
      WriteWord(mbr + SIGNATURE_OFFSET, BOOT_SIGNATURE);
    }
    if (list->setDiskId) WriteDword(mbr + DISK_ID_OFFSET, list->diskId);
    uint32_t extStartLba = 0;
    int k = 0;
    for (int slot = 1; slot <= 4; ++slot) {
      PartEntry* entry = reinterpret_cast<PartEntry*>(EntryAt(mbr, slot));
      PartInfo* p = k < list->primaryLevelCount ? &list->entries[k] : nullptr;
      if (p == nullptr || p->systemId == 0 || p->number != slot) {
        if (!IsZero(entry)) {
          memset(entry, 0, sizeof *entry);
          mbr[SAVED_TYPES + slot - 1] = 0;
        }
        continue;
      }
      ++k;
      PartEntry before = *entry;
      if (EncodeEntry(entry, p, 0, fixBoot, d) != 0) result = -1;
      // A slot written back unchanged keeps its byte: in a table another program wrote it may
      // belong to the boot code.
      if (memcmp(&before, entry, sizeof before) != 0) {
        mbr[SAVED_TYPES + slot - 1] = static_cast<uint8_t>(p->realSystemId);
      }
      bool wiped = true;
      if (IsExtendedType(p->realSystemId)) {
        extStartLba = entry->startLba;
      } else if (p->isNew && destructive) {
        wiped = WipeBootArea(p, d) == 0;
        if (!wiped) result = -1;
      }
      if (wiped && IsRealWrite()) p->isNew = 0;
    }
    if (extStartLba != 0) {
      // Sorted by number, the logicals come first in their level.
      bool logicals = list->hasLogicals && list->count > list->primaryLevelCount &&
                      list->entries[list->primaryLevelCount].systemId != 0;
      int status = logicals ? WriteLogicalChain(list, extStartLba, destructive, fixBoot)
                            : FillSectors(d, extStartLba, 1, WIPE_BYTE);
      if (status != 0) result = -1;
    }
    // A table that replaces a GPT takes both of its copies with it, so that no tool takes the
    // disk for a GPT disk again.
    if (list->gpt.found && list->gpt.replace) {
      if (EraseGptDisk(&list->gpt, d) != 0) {
        result = -1;
      } else if (IsRealWrite()) {
        list->gpt.found = 0;
        list->protectiveGpt = 0;
      }
    }
  }
  // The chain and the wiped sectors reach the disk before the MBR that points at them, and the
  // MBR before the save says it is done: a sync that fails is a write that failed.
  if (FlushDrive(d) != 0) result = -1;
  if (d->ops->writeLba(d, 0, 1, mbr) != 0 || FlushDrive(d) != 0) result = -1;
  // Also after a failure: the system then sees as much of the table as reached the disk.
  if (layout) NoteTableWritten(d, true);
  SortList(list, 0);
  if (result == 0 && IsRealWrite()) list->modified = MODIFIED_NONE;
  ReleaseBreak();
  return result;
}

int WipeBootArea(const PartInfo* record, DriveInfo* drive) {
  uint32_t s = PartStartLba(record, drive);
  if (FillSectors(drive, s, 1, WIPE_BYTE) != 0) return -1;
  uint32_t scan = PartSectors(record, drive) - 1;
  if (scan > WIPE_SCAN) scan = WIPE_SCAN;
  static uint8_t sector[SECTOR_SIZE];
  int result = 0;
  for (uint32_t i = 1; i <= scan; ++i) {
    if (drive->ops->readLba(drive, s + i, 1, sector) != 0) {
      result = -1;
      continue;
    }
    if (HasSignature(sector) && FillSectors(drive, s + i, 1, WIPE_BYTE) != 0) {
      result = -1;
    }
  }
  return result;
}
