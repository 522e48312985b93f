// The boot-time kernel's sector layer: one sector by LBA on any BIOS drive, through the CHS
// service below cylinder 1024 and the extended service above, with a one-drive geometry cache.
#pragma once

#include <stdint.h>

struct DiskRequest {
  uint32_t lba;
  uint32_t cylinder;  // filled in from lba
  uint16_t head;      // filled in from lba
  uint16_t sector;    // filled in from lba, 1-based
  uint8_t drive;
  uint8_t count;  // sectors on the extended path; the CHS path always moves one
};

enum KernelDiskOp : uint8_t {
  KDISK_RESET = 0x00,
  KDISK_READ = 0x02,
  KDISK_WRITE = 0x03,
  KDISK_PARAMETERS = 0x08,
  KDISK_EXTENDED_PARAMETERS = 0x48,
};

extern uint8_t gs_GeoDrive;  // the drive the cache describes, FFh = none
extern uint8_t gs_GeoValid;  // 0 = valid, FFh = invalid
extern uint16_t gs_GeoLastHead;
extern uint16_t gs_GeoSectors;

void ForgetDriveGeometry();
int GetDriveGeometry(uint8_t drive);

// The BIOS status, or -1 when the drive's geometry cannot be read.
int KernelDiskIo(uint8_t op, DiskRequest* request, void* buffer);

void SetFloppyParameters();
