// The quick format: a fresh system area (boot sectors, zeroed FATs and root directory, FAT
// heads) on one partition, typed by its system ID; the data area is not touched.
#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "disk/write_hold.h"
#include "fat/fat_format.h"
#include "partition/screen/partition_notices.h"
#include "ui/console_output.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

constexpr uint32_t FILL_RUN = 32;
// One write a run: a 32 GiB FAT32 volume has 16 000 sectors of system area.
const uint8_t ZEROS[FILL_RUN * SECTOR_SIZE] = {};

// The sectors from the partition's first one that the format zeroes: the reserved area, the
// FATs and the root directory (FAT32: its first cluster).
uint32_t SystemArea(const uint8_t* boot, int type) {
  uint32_t perFat = type == 32 ? ReadDword(boot + 36) : ReadWord(boot + 22);
  uint32_t root = type == 32 ? boot[13] : ReadWord(boot + 17) * 32 / SECTOR_SIZE;
  return ReadWord(boot + 14) + boot[16] * perFat + root;
}

bool AskToFormat(uint32_t start) {
  if (!AskYesNo(BOX_ATTENTION,
                "此 格 式 化 不 檢 查 損 壞 扇 區，\n您 確 定 要 進 行 格 式 化 ？")) {
    return false;
  }
  static uint8_t old[SECTOR_SIZE];
  if (ReadSectors(start, 1, old) != 0 || old[510] != 0x55 || old[511] != 0xAA) return true;
  int key =
      MessageBox("危  險", "此 分 區 早 有 存 在 檔 案 系 統 ！\n仍 確 定 要 進 行 格 式 化 ？",
                 "(Y)確定   (N)取消", false);
  return key == 'Y' || key == 'y';
}

void ShowProgress(int percent) {
  c_printf("%3d%%\b\b\b\b", percent);
}

}  // namespace

int FormatPartition(PartList* list, int index, void (*progress)(int percent)) {
  const PartInfo* record = &list->entries[index];
  static uint8_t boot[SECTOR_SIZE];
  int type = BuildBootSector(list, index, boot);
  if (FormatClusters(boot, type, PartSectors(record)) == 0) return FORMAT_WRONG_SIZE;
  uint32_t start = PartStartLba(record);
  DriveWriteHold hold;
  uint32_t system = SystemArea(boot, type);
  for (uint32_t done = 0; done < system; done += FILL_RUN) {
    uint32_t run = system - done < FILL_RUN ? system - done : FILL_RUN;
    if (WriteSectors(start + done, run, ZEROS) != 0) return FORMAT_WRITE_FAILED;
    if (progress != nullptr) progress(static_cast<int>(uint64_t{done} * 100 / system));
  }
  if (WriteBootSectors(record, boot, type, 1) != 0) return FORMAT_WRITE_FAILED;
  if (WriteFatHeads(record, boot, type) != 0) return FORMAT_WRITE_FAILED;
  if (FlushDrive(gs_WorkDrive) != 0) return FORMAT_WRITE_FAILED;
  return FORMAT_DONE;
}

int QuickFormat(PartList* list, int index) {
  if (CheckNoPendingEdit()) return FORMAT_PENDING_EDIT;
  const PartInfo* record = &list->entries[index];
  static uint8_t boot[SECTOR_SIZE];
  int type = BuildBootSector(list, index, boot);
  // The size decides the cluster size and the FAT's length; a partition that leaves its type
  // too few or too many clusters would become a volume that other systems read wrongly.
  if (FormatClusters(boot, type, PartSectors(record)) == 0) {
    WarningBox(type == 32   ? "分 區 容 量 不 適 用 FAT32，\n請 先 更 改 系 統 ID ！"
               : type == 16 ? "分 區 容 量 不 適 用 FAT16，\n請 先 更 改 系 統 ID ！"
                            : "分 區 容 量 不 適 用 FAT12，\n請 先 更 改 系 統 ID ！");
    return FORMAT_WRONG_SIZE;
  }
  if (!AskToFormat(PartStartLba(record))) return FORMAT_CANCELLED;
  // The boot sector is built again there: its serial number is the time of the format itself.
  ShowMessageLine("正 在 進 行 格 式 化， 已 完 成  ");
  int result = FormatPartition(list, index, ShowProgress);
  ShowMessageLine(nullptr);
  return result;
}
