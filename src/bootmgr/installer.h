// Writing the boot manager to a disk: the loader sector, the kernel's data block and its code in
// one run of sectors, in the MBR track of a hard disk, in a primary partition of type 20h or on
// a floppy, with the checks that keep those sectors from landing on something else. Nothing here
// draws or asks; the install dialog (InstallBootManager) does.
#pragma once

#include <stdint.h>

#include "disk/drives.h"
#include "partition/partition_list.h"

// installTarget values beside the partition numbers 1-4.
constexpr uint8_t TARGET_FLOPPY = 0x00;
constexpr uint8_t TARGET_MBR = 0xFF;
constexpr uint8_t TYPE_BOOT_MANAGER = 0x20;

constexpr int LOADER_IMAGE_BYTES = 416;  // the loader's bytes at the front of its sector
constexpr int BOOT_DATA_SECTORS = 12;

// Sectors of the kernel's code, and of loader, data and code together.
int BootCodeSectors();
int BootTotalSectors();

struct InstallRecord {
  DriveInfo* drive;
  PartList* list;      // the partition list of a partition target
  PartInfo place;      // the install place's first sector: the partition, or cylinder 0 head 0
                       // sector 1 for an MBR or a floppy
  int saveTableFirst;  // 1: write the partition table first
  uint8_t installTarget;
  // Called before each data and code sector is written with the sectors still to go after it;
  // null: none.
  void (*progress)(int sectorsLeft);
};

// The LBA of the install place's first sector on the record's drive.
uint32_t InstallStart(const InstallRecord& record);
// A made-up place at the very first sector, for an MBR or a floppy install.
PartInfo FirstSectorPlace();

// Results of WriteBootManager and WriteBootImage.
constexpr int INSTALL_OK = 0;
constexpr int INSTALL_IO_FAILED = -1;
constexpr int INSTALL_NO_ROOM = -2;  // also: the MBR track holds a partition or a GPT
constexpr int INSTALL_TABLE_FAILED = -100;

// The partition table (when saveTableFirst is set), then the boot image.
int WriteBootManager(InstallRecord* record);
// The data block and the code first, then the loader sector that points at them, then (for a
// partition beyond cylinder 1023) the standard code in the MBR of the same disk; every sector
// flushed before the result says so. The header fields of the install are set in the boot menu
// first, so the written block carries them.
int WriteBootImage(InstallRecord* record);
// The loader sector for the install at LBA start: the loader image and its fields on top of
// sector (for an MBR target its bytes 416-509 stay; otherwise they become zero).
void BuildLoaderSector(uint8_t* sector, const InstallRecord& record, uint32_t start);

// The sectors the MBR track offers behind the MBR itself.
uint32_t MbrTrackRoom(const DriveInfo* drive);
// 1 when the MBR names no partition that starts inside the boot manager's sectors and no GPT
// (type EEh), whose header and entries live there.
int MbrTrackIsFree(const uint8_t* mbr);
// 1 when "LILO" or "GRUB", in any case, starts at one of the offsets 3-7 of the sector.
int LooksLikeLinuxLoader(const uint8_t* sector);
