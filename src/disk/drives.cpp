/*
 * Builds the table of BIOS drives at start-up and then serves lookups by 1-based number, the
 * working drive and the conversions between LBA and CHS. InitDrives counts both kinds of drive,
 * allocates one array with the floppies first, and runs open, detect and close on each record
 * through its operation table. DetectDrive fills in the geometry that LbaToChs divides by, so a
 * record needs a successful detection before its sectors are converted.
 */
#include "disk/drives.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "bios/bios_disk.h"
#include "disk/byte_fields.h"
#include "platform/pc.h"

DriveInfo* gs_DriveTable;
uint16_t gs_FloppyCount;
uint16_t gs_HardDiskCount;
DriveInfo* gs_WorkDrive;
uint16_t gs_TableChanged;

namespace {

// INT 13h function 08h: the drive count in DL when the carry comes back clear.
uint16_t CountDrives(uint8_t firstDrive) {
  RegisterBlock regs;
  BiosDiskParameters(firstDrive, &regs);
  return regs.carry ? 0 : regs.dl;
}

// Function 41h goes in with 55AAh in BX, and a BIOS that has the extensions swaps it to AA55h. Bit
// 0 of CX must be set too, since it stands for the calls that take a disk address packet.
bool HasExtensions(uint8_t drive) {
  RegisterBlock regs = {};
  regs.ah = 0x41;
  regs.bx = 0x55AA;
  regs.dl = drive;
  CallInterrupt(0x13, &regs, nullptr);
  return !regs.carry && regs.bx == 0xAA55 && (regs.cx & 0x0001) != 0;
}

}  // namespace

int InitDrives() {
  gs_FloppyCount = CountDrives(0x00);
  gs_HardDiskCount = CountDrives(0x80);
  if (gs_FloppyCount > MAX_DRIVES) gs_FloppyCount = MAX_DRIVES;
  // Floppies keep their places and hard disks give way: 2 floppies and 30 hard disks leave 26 hard
  // disks.
  if (gs_FloppyCount + gs_HardDiskCount > MAX_DRIVES) {
    gs_HardDiskCount = static_cast<uint16_t>(MAX_DRIVES - gs_FloppyCount);
  }
  int total = gs_FloppyCount + gs_HardDiskCount;
  gs_DriveTable = nullptr;
  if (total > 0) {
    gs_DriveTable = new (std::nothrow) DriveInfo[total];
    if (gs_DriveTable == nullptr) return -1;
  }
  for (int i = 0; i < total; ++i) {
    DriveInfo* d = &gs_DriveTable[i];
    *d = DriveInfo{};
    bool floppy = i < gs_FloppyCount;
    d->flags = floppy ? DRIVE_FLOPPY : DRIVE_HARDDISK;
    // BIOS numbers hard disks from 80h: with 2 floppies, index 3 becomes drive 81h.
    d->driveNumber = static_cast<uint16_t>(floppy ? i : 0x80 + (i - gs_FloppyCount));
    d->ops = &gs_DriveOps;
    d->ops->open(d);
    // The status is not looked at: a drive that fails keeps its record, so the numbers of the
    // drives after it do not shift.
    d->ops->detect(d);
    d->ops->close(d);
  }
  gs_TableChanged = 0;
  // Null without a hard disk, so there may be no working drive after a successful start.
  SetWorkDrive(HardDisk(1));
  return 0;
}

void FreeDrives() {
  delete[] gs_DriveTable;
  gs_DriveTable = nullptr;
  gs_FloppyCount = gs_HardDiskCount = 0;
  gs_WorkDrive = nullptr;
}

DriveInfo* FloppyDrive(int n) {
  if (n < 1 || n > gs_FloppyCount) return nullptr;
  return &gs_DriveTable[n - 1];
}

DriveInfo* HardDisk(int n) {
  if (n < 1 || n > gs_HardDiskCount) return nullptr;
  return &gs_DriveTable[gs_FloppyCount + n - 1];
}

void SetWorkDrive(DriveInfo* d) {
  gs_WorkDrive = d;
}

int IsDriveValid(const DriveInfo* d) {
  return d != nullptr && (d->flags & DRIVE_VALID) ? 1 : 0;
}

// Cylinders and heads count from 0, sectors from 1. With 63 sectors per track and 16 heads (1008
// per cylinder), LBA 2000 is cylinder 1, head 15, sector 48, and ChsToLba turns that back into (1
// * 16 + 15) * 63 + 48 - 1 = 2000.
void LbaToChs(uint32_t lba, uint32_t* cylinder, uint32_t* head, uint32_t* sector,
              const DriveInfo* d) {
  if (cylinder != nullptr) *cylinder = lba / d->sectorsPerCylinder;
  if (head != nullptr) *head = (lba % d->sectorsPerCylinder) / d->sectorsPerTrack;
  if (sector != nullptr) *sector = lba % d->sectorsPerTrack + 1;
}

uint32_t ChsToLba(uint32_t cylinder, uint32_t head, uint32_t sector, const DriveInfo* d) {
  return (cylinder * (d->lastHead + 1) + head) * d->sectorsPerTrack + sector - 1;
}

int DetectDrive(DriveInfo* d) {
  // Cleared before anything can fail, so that every early return leaves the drive marked not
  // valid.
  d->flags &= static_cast<uint16_t>(~(DRIVE_VALID | DRIVE_EXTENDED));
  uint8_t drive = static_cast<uint8_t>(d->driveNumber);
  d->ops->reset(d);

  RegisterBlock regs;
  BiosDiskParameters(drive, &regs);
  if (regs.carry) {
    d->ops->reset(d);
    return -1;
  }
  uint32_t lastHead = regs.dh;
  uint32_t sectorsPerTrack = regs.cl & 0x3F;
  // The top two bits of CL are bits 8 and 9 of the cylinder: CL FFh with CH FEh gives 63 sectors
  // and last cylinder 3FEh.
  uint32_t lastCylinder = static_cast<uint32_t>((regs.cl & 0xC0) << 2) | regs.ch;

  uint8_t parameters[EXTENDED_PARAMETERS_SIZE];
  bool extended = false;
  if (!(d->flags & DRIVE_FLOPPY) && HasExtensions(drive)) {
    // A failure here returns before the geometry is stored, so the record keeps the geometry it
    // had.
    if (BiosDiskExtendedParameters(drive, parameters) != 0) {
      d->ops->reset(d);
      return -1;
    }
    extended = true;
    d->flags |= DRIVE_EXTENDED;
  }

  d->lastCylinder = lastCylinder;
  d->lastHead = lastHead;
  d->sectorsPerTrack = sectorsPerTrack;
  d->sectorsPerCylinder = (lastHead + 1) * sectorsPerTrack;
  // Zero sectors per track would make the division below, and those of LbaToChs, divide by zero.
  if (d->sectorsPerCylinder == 0) return -1;

  if (!extended) {
    d->totalSectors = (static_cast<double>(lastCylinder) + 1) * d->sectorsPerCylinder;
  } else {
    // The 64-bit sector count lies in two dwords. The last cylinder is worked out anew from it,
    // because function 08h cannot report one above 1023. A partial cylinder at the end is dropped:
    // 2097152 sectors at 1008 per cylinder are 2080 whole ones, so the last is 2079.
    d->totalSectors = ReadDword(parameters + 16) + ReadDword(parameters + 20) * 4294967296.0;
    // A capacity below two cylinders leaves no last cylinder above 0: the drive is unusable,
    // and the subtraction must not wrap into a huge cylinder count.
    double cylinders = std::trunc(d->totalSectors / d->sectorsPerCylinder);
    d->lastCylinder = cylinders < 1              ? 0
                      : cylinders > 4294967296.0 ? 0xFFFFFFFF
                                                 : static_cast<uint32_t>(cylinders - 1);
  }
  if (d->lastCylinder == 0) return -1;
  if (d->totalSectors >= 1.0) {
    d->flags |= DRIVE_VALID;
    return 0;
  }
  return -1;
}
