// The boot sector verify: the FAT heads, the FAT copies compared, the FAT32 backup boot sector
// brought in line, and a system ID of the wrong class corrected in the list.
#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "disk/write_hold.h"
#include "fat/boot_tools.h"
#include "fat/fat_chain.h"
#include "fat/sector_search.h"
#include "text/texts.h"
#include "ui/error_box.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

constexpr uint32_t CHS_LAST_CYLINDER = 1023;

bool FatStartsWell(uint32_t lba) {
  static uint8_t sector[SECTOR_SIZE];
  return ReadSectors(lba, 1, sector) == 0 && LooksLikeFatStart(sector);
}

// The ID of the right class for a FAT type, or the record's own when it has that class.
uint16_t CorrectedType(const PartInfo* r, int type) {
  uint16_t id = r->realSystemId;
  bool beyondChs = r->endCylinder > CHS_LAST_CYLINDER;
  if (type == 32) return id == 0x0B || id == 0x0C ? id : beyondChs ? 0x0C : 0x0B;
  if (id == 0x01 || id == 0x04 || id == 0x06 || id == 0x0E) return id;
  return beyondChs ? 0x0E : 0x06;
}

}  // namespace

int VerifyBootSector(PartList* list, int index) {
  PartInfo* record = &list->entries[index];
  static uint8_t boot[SECTOR_SIZE];
  FatLayout layout;
  int type = ReadFatBootSector(record, boot, &layout);
  if (type < 0) return VERIFY_NO_BOOT;
  if (layout.fats < 2) return VERIFY_ONE_FAT;
  uint32_t start = PartStartLba(record, gs_WorkDrive);
  uint32_t fat1 = start + layout.reserved;
  ShowMessageLine("%s", Text(FAT_VERIFY_COMPARING));
  int result = VERIFY_SOUND;
  if (!FatStartsWell(fat1)) result = VERIFY_BAD_FAT1;
  if (!FatStartsWell(fat1 + layout.perFat)) result = VERIFY_BAD_FAT2;
  for (uint32_t k = 1; k < layout.fats; ++k) {
    if (CompareSectors(gs_WorkDrive, fat1, fat1 + k * layout.perFat, layout.perFat) != 0) {
      ShowMessageLine(nullptr);
      return VERIFY_FATS_DIFFER;
    }
  }
  ShowMessageLine(nullptr);
  if (type == 32) {
    // The backup is rewritten only where it cannot hit the FSInfo sector, a FAT or data.
    uint32_t backup = ReadWord(boot + 50);
    bool inside = backup > 0 && backup < layout.reserved && backup != ReadWord(boot + 48);
    DriveWriteHold hold;
    if (inside && CompareSectors(gs_WorkDrive, start, start + backup, 1) != 0 &&
        (WriteSectors(start + backup, 1, boot) != 0 || FlushDrive(gs_WorkDrive) != 0)) {
      result = VERIFY_BAD_FAT2;
    }
  }
  uint16_t id = CorrectedType(record, type);
  if (id != record->realSystemId) {
    record->systemId = record->realSystemId = id;
    if (list->modified <= 0) list->modified = MODIFIED_TYPES;
    ShowMessageLine("%s", Text(FAT_VERIFY_ID_CORRECTED));
  }
  return result;
}

void VerifyTool(PartList* list, int index) {
  int result = VerifyBootSector(list, index);
  if (result == VERIFY_SOUND) InfoBox(Text(FAT_BOOT_SOUND));
  if (result == VERIFY_BAD_FAT1 || result == VERIFY_BAD_FAT2) ShowError(ERR_FAT_ENTRY);
  if (result == VERIFY_FATS_DIFFER) ShowError(ERR_FAT_DIFFER);
  if (result == VERIFY_NO_BOOT) ShowError(ERR_SYSTEM_SECTOR);
  if (result == VERIFY_ONE_FAT) InfoBox(Text(FAT_ONE_FAT_NO_COMPARE));
}
