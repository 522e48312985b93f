// The boot manager's sectors on disk: the loader sector with its fields, the data block and the
// code, and the checks on the place they go to.
#include "bootmgr/installer.h"

#include <string.h>

#include "bootmgr/kernel_data.h"
#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "disk/write_hold.h"
#include "embedded/KERNEL_CODE_IMAGE.h"
#include "embedded/LOADER_IMAGE.h"
#include "partition/mbr_code.h"
#include "partition/partition_save.h"
#include "text/texts.h"

// The data block fills its sectors without reaching the code behind them.
static_assert(KERNEL_DATA_SIZE <= BOOT_DATA_SECTORS * 512, "the kernel's data block");

namespace {

// Loader sector fields.
constexpr int LOADER_CODE_SECTORS = 15;
constexpr int LOADER_DATA_SECTORS = 16;
constexpr int LOADER_DRIVE = 17;
constexpr int LOADER_CYLINDER = 18;
constexpr int LOADER_HEAD = 20;
constexpr int LOADER_SECTOR = 21;
constexpr int LOADER_LBA = 22;
constexpr uint32_t CHS_LAST_CYLINDER = 1023;

// Writes count sectors from bytes (the last one zero-filled) at lba onward, counting down.
int WritePiece(InstallRecord* record, uint32_t lba, const uint8_t* bytes, uint32_t size,
               int* left) {
  DriveInfo* d = record->drive;
  uint8_t sector[SECTOR_SIZE];
  for (uint32_t at = 0; at < size; at += SECTOR_SIZE, ++lba) {
    uint32_t n = size - at < SECTOR_SIZE ? size - at : SECTOR_SIZE;
    memset(sector, 0, sizeof sector);
    memcpy(sector, bytes + at, n);
    --*left;
    if (record->progress != nullptr) record->progress(*left);
    if (d->ops->writeLba(d, lba, 1, sector) != 0) return -1;
  }
  return 0;
}

// The header fields of the install, in the boot menu that is about to be written: the boot
// screens speak the language of the console that installs them.
void FillHeader(const InstallRecord& record, uint32_t start) {
  BootMenu& menu = gs_MenuBlock.menu;
  menu.loadDrive = static_cast<uint8_t>(record.drive->driveNumber);
  menu.installTarget = record.installTarget;
  menu.dataSectors = BOOT_DATA_SECTORS;
  menu.codeSectors = static_cast<uint8_t>(BootCodeSectors());
  menu.dataLba = start + 1;
  menu.codeLba = start + 1 + BOOT_DATA_SECTORS;
  menu.language = gs_Language;
}

}  // namespace

int BootCodeSectors() {
  return static_cast<int>((KERNEL_CODE_IMAGE_SIZE + SECTOR_SIZE - 1) / SECTOR_SIZE);
}

int BootTotalSectors() {
  return 1 + BOOT_DATA_SECTORS + BootCodeSectors();
}

PartInfo FirstSectorPlace() {
  PartInfo place;
  InitPartInfo(&place);
  place.startSector = 1;
  place.systemId = place.realSystemId = TYPE_BOOT_MANAGER;
  return place;
}

uint32_t InstallStart(const InstallRecord& record) {
  const PartInfo& p = record.place;
  return ChsToLba(p.startCylinder, p.startHead, p.startSector, record.drive);
}

uint32_t MbrTrackRoom(const DriveInfo* drive) {
  return drive->sectorsPerTrack > 0 ? drive->sectorsPerTrack - 1 : 0;
}

int MbrTrackIsFree(const uint8_t* mbr) {
  for (int slot = 0; slot < 4; ++slot) {
    const uint8_t* entry = mbr + TABLE_OFFSET + 16 * slot;
    uint8_t type = entry[4];
    if (type == TYPE_GPT_PROTECTIVE) return 0;
    if (type != 0 && ReadDword(entry + 8) < static_cast<uint32_t>(BootTotalSectors())) return 0;
  }
  return 1;
}

int LooksLikeLinuxLoader(const uint8_t* sector) {
  char head[12];
  for (int i = 0; i < 11; ++i) {
    char c = static_cast<char>(sector[i]);
    head[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  head[11] = 0;
  for (int at = 3; at <= 7; ++at) {
    if (memcmp(head + at, "LILO", 4) == 0 || memcmp(head + at, "GRUB", 4) == 0) return 1;
  }
  return 0;
}

void BuildLoaderSector(uint8_t* sector, const InstallRecord& record, uint32_t start) {
  const DriveInfo* d = record.drive;
  memcpy(sector, LOADER_IMAGE, LOADER_IMAGE_BYTES);
  if (record.installTarget != TARGET_MBR) {
    memset(sector + LOADER_IMAGE_BYTES, 0, SECTOR_SIZE - LOADER_IMAGE_BYTES);
  }
  sector[510] = 0x55;
  sector[511] = 0xAA;
  sector[LOADER_CODE_SECTORS] = static_cast<uint8_t>(BootCodeSectors());
  sector[LOADER_DATA_SECTORS] = BOOT_DATA_SECTORS;
  sector[LOADER_DRIVE] = (d->flags & DRIVE_HARDDISK) ? static_cast<uint8_t>(d->driveNumber) : 0;
  // The CHS fields name the first data sector itself, not the sector after the place's start:
  // a place that starts on a track's last sector continues on the next head. The loader takes
  // its extended path for a cylinder above 1023, so the field gets one whenever any sector it
  // reads lies there.
  uint32_t cylinder, head, chsSector, lastCylinder;
  LbaToChs(start + 1, &cylinder, &head, &chsSector, d);
  LbaToChs(start + static_cast<uint32_t>(BootTotalSectors()) - 1, &lastCylinder, nullptr, nullptr,
           d);
  if (cylinder <= CHS_LAST_CYLINDER && lastCylinder > CHS_LAST_CYLINDER) cylinder = lastCylinder;
  WriteWord(sector + LOADER_CYLINDER, cylinder > 0xFFFF ? 0xFFFF : cylinder);
  sector[LOADER_HEAD] = static_cast<uint8_t>(head);
  sector[LOADER_SECTOR] = static_cast<uint8_t>(chsSector);
  WriteDword(sector + LOADER_LBA, start + 1);
}

int WriteBootImage(InstallRecord* record) {
  DriveInfo* d = record->drive;
  d->ops->reset(d);
  bool mbr = record->installTarget == TARGET_MBR;
  if (mbr && static_cast<uint32_t>(BootTotalSectors()) > MbrTrackRoom(d)) return INSTALL_NO_ROOM;
  uint32_t start = InstallStart(*record);
  uint8_t sector[SECTOR_SIZE];
  if (d->ops->readLba(d, start, 1, sector) != 0) return INSTALL_IO_FAILED;
  if (mbr && !MbrTrackIsFree(sector)) return INSTALL_NO_ROOM;
  BuildLoaderSector(sector, *record, start);
  FillHeader(*record, start);

  // The loader goes last: until it is written, the disk starts what it started before.
  int left = BOOT_DATA_SECTORS + BootCodeSectors();
  uint16_t atBoot = gs_AtBoot;
  gs_AtBoot = 1;
  int written = WritePiece(record, start + 1, reinterpret_cast<const uint8_t*>(&gs_KernelData),
                           KERNEL_DATA_SIZE, &left);
  gs_AtBoot = atBoot;
  if (written != 0) return INSTALL_IO_FAILED;
  if (WritePiece(record, start + 1 + BOOT_DATA_SECTORS, KERNEL_CODE_IMAGE, KERNEL_CODE_IMAGE_SIZE,
                 &left) != 0) {
    return INSTALL_IO_FAILED;
  }
  if (FlushDrive(d) != 0 || d->ops->writeLba(d, start, 1, sector) != 0) return INSTALL_IO_FAILED;
  // The standard code reads its partition's first sector by LBA; an MBR code that cannot would
  // not reach a place beyond cylinder 1023. Only the MBR of the same disk can start it.
  if (record->place.startCylinder > CHS_LAST_CYLINDER && RebuildMbr(d) != 0) {
    return INSTALL_IO_FAILED;
  }
  return FlushDrive(d) == 0 ? INSTALL_OK : INSTALL_IO_FAILED;
}

int WriteBootManager(InstallRecord* record) {
  DriveWriteHold hold;
  if (record->saveTableFirst && WriteTables(record->list, 0, 0) != 0) return INSTALL_TABLE_FAILED;
  return WriteBootImage(record);
}
