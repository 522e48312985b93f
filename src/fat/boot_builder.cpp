// The sectors of a fresh FAT system area: boot sector, FSInfo and third sector, FAT heads.
#include <string.h>
#include <time.h>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "embedded/FAT_BOOT_PROGRAM.h"
#include "fat/fat_format.h"
#include "fat/fs_info.h"

namespace {

constexpr int MESSAGE_OFFSET_LOW = 14;  // image byte: low byte of the message's offset
constexpr uint8_t MEDIA_FIXED_DISK = 0xF8;
constexpr uint32_t FAT16_MIN_SECTORS = 32768;  // 0Eh below this becomes FAT12
constexpr uint32_t FAT12_CLUSTER_LIMIT = 4085;
constexpr uint32_t FAT16_CLUSTER_LIMIT = 65525;
constexpr uint32_t FAT32_CLUSTER_LIMIT = 0x0FFFFFF6;

// Every id not listed counts as FAT12. Type 0Eh is decided by size: 16 from 32768 sectors (16 MB)
// on, else 12.
int TypeOfId(uint16_t id, uint32_t total) {
  switch (id) {
    case 0x04:
    case 0x06:
      return 16;
    case 0x0B:
    case 0x0C:
      return 32;
    case 0x0E:
      return total >= FAT16_MIN_SECTORS ? 16 : 12;
    default:
      return 12;
  }
}

// Sectors per cluster, from the first step whose limit lies above the size: 300 MB gives 16 for
// FAT16 and 8 for FAT32. Sizes past the last step get 64. The steps must stay in ascending order.
uint32_t ClusterSize(int type, uint32_t megabytes) {
  struct Step {
    uint32_t below;  // megabytes
    uint8_t perCluster;
  };
  static const Step FAT16_STEPS[] = {{33, 1}, {65, 2}, {128, 4}, {256, 8}, {512, 16}, {1024, 32}};
  static const Step FAT32_STEPS[] = {{259, 1}, {8192, 8}, {16384, 16}, {32768, 32}};
  if (type == 12) return 8;
  const Step* steps = type == 16 ? FAT16_STEPS : FAT32_STEPS;
  // The row counts of the two tables, to be changed along with them.
  int count = type == 16 ? 6 : 4;
  for (int i = 0; i < count; ++i) {
    if (megabytes < steps[i].below) return steps[i].perCluster;
  }
  return 64;
}

// The start of a logical partition is counted from the entry FindExtended gives: with that entry
// at 1000000, a start of 1000063 yields 63. Any other partition counts from the start of the disk.
uint32_t HiddenSectors(const PartList* list, const PartInfo* record) {
  uint32_t start = PartStartLba(record, gs_WorkDrive);
  if (!IsLogicalLevel(record)) return start;
  int ext = FindExtended(list);
  return ext < 0 ? start : start - PartStartLba(&list->entries[ext], gs_WorkDrive);
}

// FAT entries one FAT sector holds, times 3 for FAT12's one and a half bytes.
uint64_t FatRoom(int type, uint32_t perFat) {
  uint64_t sectors = perFat;
  // Multiplying before dividing keeps entries that straddle two sectors: 3 sectors hold 1024
  // entries, where 3 times the 341 of a single one would be 1023.
  if (type == 12) return sectors * SECTOR_SIZE * 2 / 3;
  return sectors * SECTOR_SIZE / (type == 16 ? 2 : 4);
}

}  // namespace

// Finds the length of one FAT by growing it until it covers the clusters left beside two of them.
// FAT16 with 100000 sectors, 1 reserved, 32 extra and 4 per cluster has 99967 for data, so it
// starts at 1 FAT sector and 24993 entries. After 49 rounds it has 99 sectors, room for 25344
// entries, against 24944 needed. 0 means that no space is left for data.
uint32_t FatSectors(int type, uint32_t total, uint32_t reserved, uint32_t extra, uint32_t spc) {
  if (spc == 0 || uint64_t{reserved} + extra >= total) return 0;
  uint32_t data = total - reserved - extra;
  // The sectors that fill no whole cluster go to the two FATs first, as they cost no cluster.
  uint32_t fat = data % spc / 2;
  // Entries 0 and 1 stand for no cluster. The third one on FAT32 is for the root directory's
  // cluster, which the caller has passed in extra.
  uint32_t clusters = data / spc + (type == 32 ? 3 : 2);
  // Half a cluster more for each of two FATs costs one cluster. With one sector per cluster, a
  // sector more for each costs two.
  uint32_t grow = spc > 1 ? spc / 2 : 1;
  uint32_t shrink = spc > 1 ? 1 : 2;
  uint64_t perSector = type == 12 ? 1024 : type == 16 ? 256 : 128;
  uint64_t divisor = type == 12 ? 3 : 1;
  while (uint64_t{fat} * perSector / divisor < clusters) {
    fat += grow;
    clusters -= shrink;
  }
  return fat;
}

// Fills sector for the entry at index and returns the FAT type, 12, 16 or 32, which the functions
// below take as their type. Nothing is written to the disk here.
int BuildBootSector(const PartList* list, int index, uint8_t* sector) {
  const PartInfo* record = &list->entries[index];
  uint32_t total = PartSectors(record, gs_WorkDrive);
  memset(sector, 0, SECTOR_SIZE);
  memcpy(sector + 3, "MSWIN4.1", 8);
  WriteWord(sector + 11, SECTOR_SIZE);
  sector[16] = 2;
  sector[21] = MEDIA_FIXED_DISK;
  WriteWord(sector + 24, gs_WorkDrive->sectorsPerTrack);
  WriteWord(sector + 26, gs_WorkDrive->lastHead + 1);
  WriteDword(sector + 28, HiddenSectors(list, record));
  // The 16-bit count at offset 19 stays 0, which sends readers to this 32-bit one even on a small
  // volume.
  WriteDword(sector + 32, total);
  sector[BOOT_SIGNATURE_AT] = 0x55;
  sector[BOOT_SIGNATURE_AT + 1] = 0xAA;

  int type = TypeOfId(record->realSystemId, total);
  uint32_t perCluster = ClusterSize(type, total / 2048);
  sector[13] = static_cast<uint8_t>(perCluster);
  uint32_t serial = static_cast<uint32_t>(time(nullptr));
  int program;
  if (type == 32) {
    WriteWord(sector + 14, FAT32_RESERVED);
    WriteDword(sector + 36, FatSectors(32, total, FAT32_RESERVED, perCluster, perCluster));
    WriteDword(sector + 44, 2);
    WriteWord(sector + 48, 1);
    WriteWord(sector + 50, FAT32_BACKUP);
    sector[64] = 0x80;
    // 29h announces that the serial number, the label and the type name follow.
    sector[66] = 0x29;
    WriteDword(sector + 67, serial);
    // 11 bytes of label and 8 of type name, with no terminating zero.
    memcpy(sector + 71, "NO NAME    FAT32   ", 19);
    program = BOOT_PROGRAM_FAT32;
  } else {
    WriteWord(sector + 14, FAT1X_RESERVED);
    // A directory entry takes 32 bytes, so each root sector holds 16.
    WriteWord(sector + 17, FAT1X_ROOT_SECTORS * SECTOR_SIZE / 32);
    uint32_t perFat = FatSectors(type, total, FAT1X_RESERVED, FAT1X_ROOT_SECTORS, perCluster);
    // A FAT too long for the 16-bit field is stored as 0: no volume rather than a wrong one.
    WriteWord(sector + 22, perFat > 0xFFFF ? 0 : perFat);
    sector[36] = 0x80;
    sector[38] = 0x29;
    WriteDword(sector + 39, serial);
    memcpy(sector + 43, type == 12 ? "NO NAME    FAT12   " : "NO NAME    FAT16   ", 19);
    program = BOOT_PROGRAM_FAT1X;
  }
  memcpy(sector + program, FAT_BOOT_PROGRAM, BOOT_PROGRAM_SIZE);
  // The program's message moves with the place it is copied to, so its offset is raised by that
  // place. Only the low byte is changed: a sum above 255 would lose its carry.
  sector[program + MESSAGE_OFFSET_LOW] =
      static_cast<uint8_t>(sector[program + MESSAGE_OFFSET_LOW] + program);
  sector[0] = 0xEB;
  // A short jump counts from the byte after its own two: a program at offset 62 needs 60.
  sector[1] = static_cast<uint8_t>(program - 2);
  sector[2] = 0x90;
  return type;
}

// Works out the cluster count from the boot sector's own fields, as a reader of the volume would.
// 100000 sectors less 1 reserved, two FATs of 99 and 32 root sectors leave 99769, or 24942
// clusters of 4. The result is 0 when the layout cannot hold a volume of this type, which includes
// a FAT length stored as 0.
uint32_t FormatClusters(const uint8_t* bootSector, int type, uint32_t sectors) {
  uint32_t perCluster = bootSector[13];
  uint32_t perFat = type == 32 ? ReadDword(bootSector + 36) : ReadWord(bootSector + 22);
  uint64_t rootSectors = (uint64_t{ReadWord(bootSector + 17)} * 32 + SECTOR_SIZE - 1) / SECTOR_SIZE;
  uint64_t system = ReadWord(bootSector + 14) + uint64_t{bootSector[16]} * perFat + rootSectors;
  if (perCluster == 0 || perFat == 0 || system >= sectors) return 0;
  uint32_t clusters = static_cast<uint32_t>((sectors - system) / perCluster);
  // The two extra entries are numbers 0 and 1, which take room in the FAT but have no cluster.
  if (FatRoom(type, perFat) < uint64_t{clusters} + 2) return 0;
  // Readers tell the FAT type by the cluster count, so a count outside the range would have the
  // volume read as another type.
  uint32_t low = type == 12 ? 1 : type == 16 ? FAT12_CLUSTER_LIMIT : FAT16_CLUSTER_LIMIT;
  uint32_t high = type == 12   ? FAT12_CLUSTER_LIMIT
                  : type == 16 ? FAT16_CLUSTER_LIMIT
                               : FAT32_CLUSTER_LIMIT;
  return clusters >= low && clusters < high ? clusters : 0;
}

int WriteBootSectors(const PartInfo* partition, const uint8_t* bootSector, int type, int fresh) {
  uint32_t start = PartStartLba(partition, gs_WorkDrive);
  if (type != 32) return WriteSectors(start, 1, bootSector) != 0 ? -1 : 0;
  static uint8_t info[SECTOR_SIZE];
  static uint8_t third[SECTOR_SIZE];
  // Built before the first write, so that a failure leaves the old boot sector in place.
  if (BuildFsInfo(partition, bootSector, info, fresh) != 0) return -2;
  memset(third, 0, sizeof third);
  third[BOOT_SIGNATURE_AT] = 0x55;
  third[BOOT_SIGNATURE_AT + 1] = 0xAA;
  const uint8_t* sectors[3] = {bootSector, info, third};
  uint32_t reserved = ReadWord(bootSector + 14);
  uint32_t backup = ReadWord(bootSector + 50);
  // Each copy only inside the reserved area, the backup only where it overlaps no original.
  bool backups = backup >= 3 && backup + 3 <= reserved;
  for (uint32_t k = 0; k < 3 && k < reserved; ++k) {
    int failed = WriteSectors(start + k, 1, sectors[k]);
    if (failed == 0 && backups) failed = WriteSectors(start + backup + k, 1, sectors[k]);
    // -1, -2 or -3 names the sector that failed, whether the original or its backup. -2 also
    // stands for an FSInfo sector that could not be built.
    if (failed != 0) return -static_cast<int>(k + 1);
  }
  return 0;
}

// Writes only the first sector of each FAT and leaves the others as they are.
int WriteFatHeads(const PartInfo* partition, const uint8_t* bootSector, int type) {
  static uint8_t head[SECTOR_SIZE];
  memset(head, 0, sizeof head);
  // After the media byte: the marks of clusters 0 and 1, and for FAT32 the end of the root
  // directory's chain at cluster 2.
  static const uint8_t FAT12_MARKS[] = {0xFF, 0xFF};
  static const uint8_t FAT16_MARKS[] = {0xFF, 0xFF, 0xFF};
  static const uint8_t FAT32_MARKS[] = {0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF,
                                        0x0F, 0xFF, 0xFF, 0xFF, 0x0F};
  // The first entry repeats the media byte of the boot sector. With F8h, the FAT12 bytes F8 FF FF
  // are the entries FF8h and FFFh.
  head[0] = bootSector[21];
  if (type == 12) memcpy(head + 1, FAT12_MARKS, sizeof FAT12_MARKS);
  if (type == 16) memcpy(head + 1, FAT16_MARKS, sizeof FAT16_MARKS);
  if (type == 32) memcpy(head + 1, FAT32_MARKS, sizeof FAT32_MARKS);
  uint32_t perFat = type == 32 ? ReadDword(bootSector + 36) : ReadWord(bootSector + 22);
  uint32_t fat = PartStartLba(partition, gs_WorkDrive) + ReadWord(bootSector + 14);
  for (uint32_t i = 0; i < bootSector[16]; ++i, fat += perFat) {
    if (WriteSectors(fat, 1, head) != 0) return -1;
  }
  return 0;
}
