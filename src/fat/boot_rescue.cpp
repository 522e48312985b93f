// The boot sector rescue: the two FAT copies found by their heads in the partition's first half
// give the reserved area and the FAT size, from which a fresh boot sector is written.
#include <string.h>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "disk/sector_tools.h"
#include "disk/write_hold.h"
#include "fat/boot_tools.h"
#include "fat/fat_format.h"
#include "fat/sector_search.h"
#include "partition/partition_save.h"
#include "partition/screen/partition_notices.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

constexpr uint32_t CHS_LAST_CYLINDER = 1023;
constexpr uint32_t COUNTDOWN_STEP = 4096;
constexpr uint16_t FAT12_ID = 0x01;
constexpr uint32_t LARGEST_CLUSTER = 128;  // sectors

struct FoundFats {
  uint32_t reserved;
  uint32_t perFat;
  bool fat32;
};

// RESCUE_DONE with found filled, RESCUE_NOT_FOUND, or RESCUE_STOPPED after Esc.
int FindFats(const PartInfo* record, FoundFats* found) {
  static uint8_t first[SECTOR_SIZE];
  static uint8_t sector[SECTOR_SIZE];
  uint32_t start = PartStartLba(record, gs_WorkDrive);
  uint32_t middle = start + (PartEndLba(record, gs_WorkDrive) - start) / 2;
  ShowMessageLine("%lu ", static_cast<unsigned long>(middle - (start + 1)));
  uint32_t fatStart = 0;
  for (uint32_t s = start + 1; s <= middle && s > start; ++s) {
    if (s % COUNTDOWN_STEP == 0) {
      c_printf_at(13, 23, "%lu", static_cast<unsigned long>(middle - s));
      if (DosKeyPressed() && GetKey() == KEY_ESC) {
        // In a box: the menu's screen comes back over the message line at once.
        InfoBox(Text(SVC_STOPPED_BY_USER));
        return RESCUE_STOPPED;
      }
    }
    if (ReadSectors(s, 1, sector) != 0 || !LooksLikeFatStart(sector)) continue;
    if (fatStart == 0) {
      memcpy(first, sector, sizeof first);
      fatStart = s;
      found->reserved = s - start;
      found->fat32 = s != start + 1 && sector[4] == 0xFF && sector[5] == 0xFF && sector[6] == 0xFF;
    } else if (memcmp(first, sector, sizeof first) == 0) {
      found->perFat = s - fatStart;
      return RESCUE_DONE;
    }
  }
  return RESCUE_NOT_FOUND;
}

// Whether a volume of the sector's size, reserved area and FAT size has its cluster size: its
// FAT holds the clusters it gives, and half the cluster size would give more than it holds.
bool ClusterSizeFits(uint8_t* boot, int type, uint32_t sectors) {
  if (FormatClusters(boot, type, sectors) == 0) return false;
  uint8_t perCluster = boot[13];
  if (perCluster == 1) return true;
  boot[13] = static_cast<uint8_t>(perCluster / 2);
  bool smallerFits = FormatClusters(boot, type, sectors) != 0;
  boot[13] = perCluster;
  return !smallerFits;
}

// The cluster size of a 12-bit FAT of the sector's size: the size the builder chose where it
// fits, else the smallest that fits. A size fits when the FAT holds its clusters, fewer than a
// 12-bit FAT counts, and would not hold those of half the size (a FAT16 volume's FAT does).
// False, with the builder's size left, when none fits.
bool FindFat12ClusterSize(uint8_t* boot, uint32_t sectors) {
  uint8_t chosen = boot[13];
  uint32_t perFat = ReadWord(boot + 22);
  uint64_t room = uint64_t{perFat} * SECTOR_SIZE * 2 / 3;
  uint32_t areas = ReadWord(boot + 14) + boot[16] * perFat +
                   (ReadWord(boot + 17) * 32u + SECTOR_SIZE - 1) / SECTOR_SIZE;
  auto fits = [&](uint32_t perCluster) {
    boot[13] = static_cast<uint8_t>(perCluster);
    if (FormatClusters(boot, 12, sectors) == 0) return false;
    return perCluster == 1 || (sectors - areas) / (perCluster / 2) + 2 > room;
  };
  if (fits(chosen)) return true;
  for (uint32_t perCluster = 1; perCluster <= LARGEST_CLUSTER; perCluster *= 2) {
    if (fits(perCluster)) return true;
  }
  boot[13] = chosen;
  return false;
}

}  // namespace

int RescueBootSector(PartList* list, int index) {
  if (!CheckTableSavable()) return RESCUE_STOPPED;
  PartInfo* record = &list->entries[index];
  FoundFats found{};
  int search = FindFats(record, &found);
  if (search != RESCUE_DONE) return search;

  bool beyondChs = record->number < 5 && record->endCylinder > CHS_LAST_CYLINDER;
  uint16_t id = found.fat32 ? (beyondChs ? 0x0C : 0x0B) : (beyondChs ? 0x0E : 0x06);
  // The boot sector is built for the new ID and checked before anything is written.
  uint16_t oldSystemId = record->systemId;
  uint16_t oldRealId = record->realSystemId;
  record->systemId = record->realSystemId = id;
  static uint8_t boot[SECTOR_SIZE];
  int type = BuildBootSector(list, index, boot);
  WriteWord(boot + 14, found.reserved);
  if (type == 32) {
    WriteDword(boot + 36, found.perFat);
    // Without room for the copies at sector 6 the volume has no backup.
    if (found.reserved < FAT32_BACKUP + 3u) WriteWord(boot + 50, 0);
  } else {
    WriteWord(boot + 22, found.perFat > 0xFFFF ? 0 : found.perFat);
  }
  bool fits = ClusterSizeFits(boot, type, PartSectors(record, gs_WorkDrive));
  if (!fits && !found.fat32) {
    // A 12-bit FAT: the clusters it holds stay below the count of a 16-bit one.
    id = FAT12_ID;
    record->systemId = record->realSystemId = id;
    type = BuildBootSector(list, index, boot);
    WriteWord(boot + 14, found.reserved);
    WriteWord(boot + 22, found.perFat > 0xFFFF ? 0 : found.perFat);
    fits = type == 12 && FindFat12ClusterSize(boot, PartSectors(record, gs_WorkDrive));
  }
  if (!fits) {
    record->systemId = oldSystemId;
    record->realSystemId = oldRealId;
    return RESCUE_OTHER_CLUSTERS;
  }

  bool retyped = oldRealId != id;
  bool unsaved = list->modified != MODIFIED_NONE;
  if (!retyped) record->systemId = oldSystemId;  // a hidden partition stays hidden
  if (retyped && list->modified <= 0) list->modified = MODIFIED_TYPES;
  int number = record->number;
  DriveWriteHold hold;
  if ((retyped || unsaved) && WriteTables(list, 0, 0) != 0) return RESCUE_WRITE_FAILED;
  // WriteTables sorts the list again: the record is found by its number.
  record = &list->entries[FindByNumber(list, number) - 1];
  uint32_t start = PartStartLba(record, gs_WorkDrive);
  if (type == 32 && FillSectors(gs_WorkDrive, start, ReadWord(boot + 14), 0) != 0) {
    return RESCUE_WRITE_FAILED;
  }
  // FAT32's FSInfo counts the free clusters of the FAT that is on disk: the volume holds files.
  if (WriteBootSectors(record, boot, type, 0) != 0) return RESCUE_WRITE_FAILED;
  if (FlushDrive(gs_WorkDrive) != 0) return RESCUE_WRITE_FAILED;
  return RESCUE_DONE;
}

void RescueTool(PartList* list, int index) {
  if (CheckNoPendingEdit()) return;
  if (!AskYesNo(BOX_ATTENTION, Text(FAT_RESCUE_QUESTION))) {
    NotifyCancelled();
    return;
  }
  if (VerifyBootSector(list, index) == VERIFY_SOUND) {
    InfoBox(Text(FAT_BOOT_SOUND));
    return;
  }
  int result = RescueBootSector(list, index);
  if (result == RESCUE_DONE) InfoBox(Text(FAT_RESCUE_DONE));
  if (result == RESCUE_WRITE_FAILED) ShowError(ERR_SYSTEM_AREA_BAD);
  if (result == RESCUE_NOT_FOUND) ShowError(ERR_SYSTEM_SECTOR);
  if (result == RESCUE_OTHER_CLUSTERS) {
    WarningBox(Text(FAT_RESCUE_OTHER_CLUSTERS));
  }
}
