/*
 * Lets the user follow a cluster chain in the sector editor, save it to a file, or copy one FAT
 * over the other on the working drive. Each tool parses the boot sector into a FatLayout and goes
 * on only when that gives a FAT type. The chain tools share AskChainStart for the first cluster
 * and a ChainWalk for the rest; StartChain must come before StepChain, since it clears the table
 * of seen clusters. Failures travel up as negative codes, which the two Tool functions turn into
 * notices.
 */
#include "fat/fat_views.h"

#include <stdlib.h>

#include "bios/keyboard.h"
#include "disk/drive_ops.h"
#include "disk/sector_tools.h"
#include "disk/write_hold.h"
#include "dos/dos_files.h"
#include "partition/partition_save.h"
#include "partition/screen/partition_notices.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/message_box.h"
#include "ui/panels.h"

void (*gs_OpenSectorEditor)(uint32_t lba, int mode);

void OpenInSectorEditor(uint32_t lba, int mode) {
  if (gs_OpenSectorEditor != nullptr) gs_OpenSectorEditor(lba, mode);
}

namespace {

constexpr int CLUSTER_DIGITS = 10;
constexpr int CHAIN_FILE_WIDTH = 42;
constexpr uint32_t SAVE_CHUNK = 64;  // sectors read and written at once

// The root directory's clusters: 0 and 1 on FAT12/16, up to 2 on FAT32.
bool IsRootCluster(const FatLayout& layout, uint32_t cluster) {
  return cluster <= (layout.type == 32 ? 2u : 1u);
}

// Appends count sectors from lba to file: 0, FAT_READ_FAILED or SAVE_WRITE_FAILED.
int AppendSectors(std::FILE* file, uint32_t lba, uint32_t count) {
  // Static, which keeps 32 KiB (64 sectors of 512 bytes) off the stack. A count of 150 goes out in
  // runs of 64, 64 and 22.
  static uint8_t buffer[SAVE_CHUNK * SECTOR_SIZE];
  for (uint32_t done = 0; done < count; done += SAVE_CHUNK) {
    uint32_t n = count - done < SAVE_CHUNK ? count - done : SAVE_CHUNK;
    if (ReadSectors(lba + done, n, buffer) != 0) return FAT_READ_FAILED;
    if (FileWrite(buffer, SECTOR_SIZE, n, file) != n) return SAVE_WRITE_FAILED;
  }
  return 0;
}

// Writes the chain from first into file, run by run: 0, FAT_READ_FAILED or SAVE_WRITE_FAILED.
int WriteChain(std::FILE* file, const PartInfo* partition, const FatLayout& layout,
               uint32_t first) {
  uint32_t start = PartStartLba(partition, gs_WorkDrive);
  // The fixed root directory of FAT12/16 lies before cluster 2 and has no chain in the FAT, so its
  // length comes from rootSectors.
  if (layout.type != 32 && first < 2) {
    return AppendSectors(file, start + ClusterOffset(layout, first), layout.rootSectors);
  }
  ChainWalk walk;
  StartChain(&walk, partition, layout, first);
  // The first cluster is written before its FAT entry is looked up, so a one-cluster chain is
  // saved too. A looped chain 5, 6, 5 stops after 6, as StepChain refuses a cluster already seen.
  // On FAT32 a start of 0 or 1 saves just the first data cluster.
  do {
    int result =
        AppendSectors(file, start + ClusterOffset(layout, walk.cluster), layout.perCluster);
    if (result != 0) return result;
  } while (StepChain(&walk));
  return 0;
}

// The volume's layout and the cluster a chain tool starts from: 1 with both set; 0 when the user
// gave none; the boot sector's failure (negative) as ReadFatBootSector gives it.
int AskChainStart(const PartInfo* partition, FatLayout* layout, uint32_t* cluster) {
  uint8_t boot[SECTOR_SIZE];
  int type = ReadFatBootSector(partition, boot, layout);
  if (type < 0) return type;
  int asked = AskCluster(*layout, cluster);
  ShowMessageLine(nullptr);
  return asked ? 1 : 0;
}

// The copy itself, on a volume whose layout is known to hold two FATs or more.
int CopyFatOf(int from, int to, const PartInfo* partition, const FatLayout& layout) {
  DriveWriteHold hold;
  uint32_t fat = PartStartLba(partition, gs_WorkDrive) + layout.reserved;
  // FATs are numbered from 1 and lie back to back: with the first at sector 95 and perFat 100, FAT
  // 2 starts at 195.
  uint32_t source = fat + static_cast<uint32_t>(from - 1) * layout.perFat;
  uint32_t target = fat + static_cast<uint32_t>(to - 1) * layout.perFat;
  int failed = CopySectors(gs_WorkDrive, source, target, layout.perFat);
  if (FlushDrive(gs_WorkDrive) != 0) failed = 1;
  ShowMessageLine(nullptr);
  return failed ? FAT_READ_FAILED : 0;
}

}  // namespace

int AskCluster(const FatLayout& layout, uint32_t* cluster) {
  for (;;) {
    ShowMessageLine(Text(FAT_ASK_CLUSTER), static_cast<unsigned long>(layout.entries - 1));
    char text[CLUSTER_DIGITS + 1];
    uint16_t key = InputLine(text, CLUSTER_DIGITS, INPUT_ESCAPE | INPUT_DECIMAL);
    if (key == KEY_ESC || text[0] == '\0') return 0;
    // Ten digits can exceed 32 bits, so the wide value is compared before the cast: 4294967298 is
    // refused here instead of being cut to cluster 2.
    unsigned long long n = strtoull(text, nullptr, 10);
    if (n < layout.entries) {
      *cluster = static_cast<uint32_t>(n);
      return 1;
    }
  }
}

int ShowClusterChain(const PartInfo* partition) {
  FatLayout layout;
  uint32_t cluster;
  int asked = AskChainStart(partition, &layout, &cluster);
  if (asked <= 0) return asked;

  int mode = IsRootCluster(layout, cluster) ? VIEW_DIRECTORY : VIEW_HEX;
  ChainWalk walk;
  StartChain(&walk, partition, layout, cluster);
  for (;;) {
    uint32_t lba = PartStartLba(partition, gs_WorkDrive) + ClusterOffset(layout, walk.cluster);
    // Only a subdirectory's first cluster starts with the "." and ".." entries, so once the
    // directory mode is chosen it stays for the rest of the chain.
    if (mode == VIEW_HEX && IsDirectoryStart(lba)) mode = VIEW_DIRECTORY;
    OpenInSectorEditor(lba, mode);
    if (!StepChain(&walk)) {
      InfoBox(Text(FAT_CHAIN_END));
      return 0;
    }
    if (!AskYesNo(BOX_DIALOGUE, Text(FAT_CHAIN_NEXT_QUESTION))) return 0;
  }
}

int SaveClusterChain(const PartInfo* partition) {
  FatLayout layout;
  uint32_t cluster;
  int asked = AskChainStart(partition, &layout, &cluster);
  if (asked <= 0) return asked;

  char name[CHAIN_FILE_WIDTH + 1];
  if (!AskFileName(name, CHAIN_FILE_WIDTH, true)) {
    NotifyCancelled();
    return 0;
  }
  WrittenFile written;
  std::FILE* file = FileOpenToWrite(name, "wb", &written);
  if (file == nullptr) return SAVE_OPEN_FAILED;
  ShowMessageLine(nullptr);
  int result = WriteChain(file, partition, layout, cluster);
  // Sync and close run even after a failed write, but the first error is the one kept. Closing can
  // still report a failure of its own, and the removal waits until the file is closed.
  if (FileSync(file) != 0 && result == 0) result = SAVE_WRITE_FAILED;
  if (FileClose(file) != 0 && result == 0) result = SAVE_WRITE_FAILED;
  if (result != 0) RemovePartialFile(name, written);
  return result;
}

// SAVE_WRITE_FAILED and COPY_ONE_FAT are both -3, so a result can be read only with the codes of
// the function that gave it.
void SaveClusterChainTool(const PartInfo* partition) {
  switch (SaveClusterChain(partition)) {
    case FAT_READ_FAILED:
      ShowError(ERR_DRIVE_IO);
      break;
    case FAT_NOT_FAT:
      ShowError(ERR_NOT_DOS_BOOT);
      break;
    case SAVE_OPEN_FAILED:
      ShowError(ERR_FILE_OPEN);
      break;
    case SAVE_WRITE_FAILED:
      InfoBox(Text(SVC_FILE_NOT_CREATED));
      break;
    default:
      break;
  }
}

int CopyFat(int from, int to, const PartInfo* partition) {
  uint8_t boot[SECTOR_SIZE];
  FatLayout layout;
  int type = ReadFatBootSector(partition, boot, &layout);
  if (type < 0) return type;
  if (layout.fats < 2) return COPY_ONE_FAT;
  return CopyFatOf(from, to, partition, layout);
}

void CopyFatTool(int from, int to, const PartInfo* partition) {
  if (CheckNoPendingEdit()) return;
  uint8_t boot[SECTOR_SIZE];
  FatLayout layout;
  int result = ReadFatBootSector(partition, boot, &layout);
  // A positive result is the FAT type and means the question may be asked. CopyFatOf then replaces
  // it with 0 or a negative code, so the switch below never sees a type.
  if (result > 0 && layout.fats < 2) result = COPY_ONE_FAT;
  if (result > 0) {
    if (!AskYesNo(BOX_ATTENTION, Text(FAT_COPY_QUESTION))) {
      NotifyCancelled();
      return;
    }
    HoldBreak();
    result = CopyFatOf(from, to, partition, layout);
    ReleaseBreak();
  }
  switch (result) {
    case 0:
      InfoBox(Text(FAT_COPY_DONE));
      break;
    case FAT_READ_FAILED:
      ShowError(ERR_SYSTEM_AREA_BAD);
      break;
    case COPY_ONE_FAT:
      InfoBox(Text(FAT_ONE_FAT_NO_COPY));
      break;
    default:
      ShowError(ERR_NOT_DOS_BOOT);
      break;
  }
}
