#include "partition/partition_save.h"

#include <string.h>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "disk/sector_tools.h"
#include "disk/table_notice.h"
#include "disk/write_hold.h"
#include "fat/fs_info.h"
#include "partition/mbr_code.h"

const UndoOffer* gs_UndoOffer;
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
  if (gs_WriteEnabled != 1) return false;
  return gs_UndoSink == nullptr || !gs_UndoSink->isRecording();
}

uint8_t* EntryAt(uint8_t* sector, int slot) {
  return sector + TABLE_OFFSET + 16 * (slot - 1);
}

void PackChs(uint8_t* at, uint32_t cylinder, uint32_t head, uint32_t sector) {
  at[0] = static_cast<uint8_t>(head);
  at[1] = static_cast<uint8_t>((sector & 0x3F) | ((cylinder >> 8) & 0x03) << 6);
  at[2] = static_cast<uint8_t>(cylinder);
}

// The entry that links to the EBR of record next: it starts one track before it.
PartInfo LinkRecord(const PartInfo& next) {
  PartInfo q = next;
  if (q.startHead > 0) {
    --q.startHead;
  } else {
    --q.startCylinder;
    q.startHead = gs_WorkDrive->lastHead;
  }
  q.systemId = q.realSystemId = 0x05;
  return q;
}

}  // namespace

int EncodeEntry(PartEntry* entry, PartInfo* record, uint32_t baseLba, int fixBoot) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(entry);
  memset(bytes, 0, sizeof *entry);
  if (record->systemId == 0) return 0;
  bytes[0] = record->boot;
  bytes[4] = static_cast<uint8_t>(record->systemId);
  // Only a savable list is written, and its records end by LastUsableCylinder: both fit.
  WriteDword(bytes + 8, static_cast<uint32_t>(PartStartLba(record) - baseLba));
  WriteDword(bytes + 12, static_cast<uint32_t>(PartSectors(record)));
  uint32_t start = record->startCylinder;
  uint32_t end = record->endCylinder;
  if (record->number < 5) {
    if (start > CHS_LAST_CYLINDER) start = CHS_LAST_CYLINDER;
    if (end > CHS_LAST_CYLINDER) end = CHS_LAST_CYLINDER;
  }
  PackChs(bytes + 1, start, record->startHead, record->startSector);
  PackChs(bytes + 5, end, gs_WorkDrive->lastHead, gs_WorkDrive->sectorsPerTrack);
  if (fixBoot && record->fixBoot == 1) {
    if (FixBootSector(record) != 0) return -1;
    if (IsRealWrite()) record->fixBoot = 0;
  }
  return 0;
}

int WriteLogicalChain(PartList* list, uint32_t extStartLba, int destructive, int fixBoot) {
  static uint8_t sector[SECTOR_SIZE];
  memset(sector, 0, sizeof sector);
  WriteWord(sector + SIGNATURE_OFFSET, BOOT_SIGNATURE);
  uint32_t ebr = extStartLba;
  int result = 0;
  int index = list->primaryLevelCount;
  for (int n = 4; n < list->lastNumber; ++n, ++index) {
    if (index >= list->count || list->entries[index].systemId == 0) break;
    PartInfo* p = &list->entries[index];
    // A failed wipe or boot sector fix leaves the chain to be written all the same.
    if (EncodeEntry(reinterpret_cast<PartEntry*>(EntryAt(sector, 1)), p, ebr, fixBoot) != 0) {
      result = -1;
    }
    sector[SAVED_TYPES] = static_cast<uint8_t>(p->realSystemId);
    bool wiped = !(destructive && p->isNew) || WipeBootArea(p) == 0;
    if (!wiped) result = -1;
    bool more = n < list->lastNumber - 1 && index + 1 < list->count &&
                list->entries[index + 1].systemId != 0;
    PartInfo q;
    memset(EntryAt(sector, 2), 0, 3 * sizeof(PartEntry));
    if (more) {
      q = LinkRecord(list->entries[index + 1]);
      EncodeEntry(reinterpret_cast<PartEntry*>(EntryAt(sector, 2)), &q, extStartLba, 0);
    }
    if (WriteSectors(ebr, 1, sector) != 0) return -1;
    if (more) ebr = PartStartLba(&q);
    if (wiped && IsRealWrite()) p->isNew = 0;
  }
  return result;
}

int WriteTables(PartList* list, int destructive, int fixBoot) {
  DriveWriteHold hold;
  HoldBreak();
  static uint8_t mbr[SECTOR_SIZE];
  int result = 0;
  if (ReadSectors(0, 1, mbr) != 0) {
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
    uint32_t extStartLba = 0;
    int k = 0;
    for (int slot = 1; slot <= 4; ++slot) {
      PartEntry* entry = reinterpret_cast<PartEntry*>(EntryAt(mbr, slot));
      PartInfo* p = k < list->primaryLevelCount ? &list->entries[k] : nullptr;
      if (p == nullptr || p->systemId == 0 || p->number != slot) {
        memset(entry, 0, sizeof *entry);
        mbr[SAVED_TYPES + slot - 1] = 0;
        continue;
      }
      ++k;
      if (EncodeEntry(entry, p, 0, fixBoot) != 0) result = -1;
      mbr[SAVED_TYPES + slot - 1] = static_cast<uint8_t>(p->realSystemId);
      bool wiped = true;
      if (IsExtendedType(p->realSystemId)) {
        extStartLba = entry->startLba;
      } else if (p->isNew && destructive) {
        wiped = WipeBootArea(p) == 0;
        if (!wiped) result = -1;
      }
      if (wiped && IsRealWrite()) p->isNew = 0;
    }
    if (extStartLba != 0) {
      // Sorted by number, the logicals come first in their level.
      bool logicals = list->hasLogicals && list->count > list->primaryLevelCount &&
                      list->entries[list->primaryLevelCount].systemId != 0;
      int status = logicals ? WriteLogicalChain(list, extStartLba, destructive, fixBoot)
                            : FillSectors(gs_WorkDrive, extStartLba, 1, WIPE_BYTE);
      if (status != 0) result = -1;
    }
    // A table that replaces a GPT takes both of its copies with it, so that no tool takes the
    // disk for a GPT disk again.
    if (list->gpt.found && list->gpt.replace) {
      if (EraseGptDisk(&list->gpt) != 0) {
        result = -1;
      } else if (IsRealWrite()) {
        list->gpt.found = 0;
        list->protectiveGpt = 0;
      }
    }
  }
  // The chain and the wiped sectors reach the disk before the MBR that points at them, and the
  // MBR before the save says it is done: a sync that fails is a write that failed.
  if (FlushDrive(gs_WorkDrive) != 0) result = -1;
  if (WriteSectors(0, 1, mbr) != 0 || FlushDrive(gs_WorkDrive) != 0) result = -1;
  // Also after a failure: the system then sees as much of the table as reached the disk.
  if (layout) NoteTableWritten(gs_WorkDrive, true);
  SortList(list, 0);
  if (result == 0 && IsRealWrite()) list->modified = MODIFIED_NONE;
  ReleaseBreak();
  return result;
}

int WipeBootArea(const PartInfo* record) {
  uint32_t s = PartStartLba(record);
  if (FillSectors(gs_WorkDrive, s, 1, WIPE_BYTE) != 0) return -1;
  uint32_t scan = PartSectors(record) - 1;
  if (scan > WIPE_SCAN) scan = WIPE_SCAN;
  static uint8_t sector[SECTOR_SIZE];
  int result = 0;
  for (uint32_t i = 1; i <= scan; ++i) {
    if (ReadSectors(s + i, 1, sector) != 0) {
      result = -1;
      continue;
    }
    if (HasSignature(sector) && FillSectors(gs_WorkDrive, s + i, 1, WIPE_BYTE) != 0) {
      result = -1;
    }
  }
  return result;
}

int FixBootSector(const PartInfo* record) {
  static uint8_t boot[SECTOR_SIZE];
  static uint8_t info[SECTOR_SIZE];
  uint32_t s = PartStartLba(record);
  if (ReadSectors(s, 1, boot) != 0) return 0;
  int type = FatType(boot);
  if (type == 0) return 0;
  bool fsInfo = false;
  uint16_t backup = ReadWord(boot + 0x32);
  if (type == 32) {
    // Counting frees walks the FAT that the boot sector describes; sizes that do not fit the
    // partition mean the sector describes some other volume.
    if (BuildFsInfo(record, boot, info, 0) != 0) return 0;
    uint16_t reserved = ReadWord(boot + 0x0E);
    // The backup and its FSInfo copy go behind the boot sector and FSInfo, into the reserved area.
    fsInfo = backup > 1 && backup + 1 < reserved;
  }
  WriteWord(boot + 0x13, 0);
  WriteDword(boot + 0x1C, s);
  WriteDword(boot + 0x20, PartSectors(record));
  if (WriteSectors(s, 1, boot) != 0) return -1;
  if (fsInfo && (WriteSectors(s + backup, 1, boot) != 0 || WriteSectors(s + 1, 1, info) != 0 ||
                 WriteSectors(s + backup + 1, 1, info) != 0)) {
    return -1;
  }
  return 0;
}
