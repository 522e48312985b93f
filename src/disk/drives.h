// The drive table: one record per BIOS drive, floppies first, with the geometry the program uses
// and the operations that move its sectors.
#pragma once

#include <cstdint>

struct DriveOps;

constexpr uint16_t DRIVE_VALID = 0x0001;
constexpr uint16_t DRIVE_EXTENDED = 0x0002;
constexpr uint16_t DRIVE_FLOPPY = 0x0004;
constexpr uint16_t DRIVE_HARDDISK = 0x0008;
// The drive answered its last write with the write-protect status (03h): a read-only drive.
constexpr uint16_t DRIVE_WRITE_PROTECTED = 0x0010;

constexpr int MAX_DRIVES = 28;

struct DriveInfo {
  uint16_t flags;
  uint32_t sectorsPerCylinder;
  uint32_t lastCylinder;
  uint32_t lastHead;
  uint32_t sectorsPerTrack;
  double totalSectors;
  const DriveOps* ops;
  uint16_t driveNumber;
};

struct DriveOps {
  int (*open)(DriveInfo* d);
  int (*close)(DriveInfo* d);
  int (*reset)(DriveInfo* d);
  int (*detect)(DriveInfo* d);
  int (*readLba)(DriveInfo* d, uint32_t lba, uint32_t count, void* buffer);
  int (*writeLba)(DriveInfo* d, uint32_t lba, uint32_t count, const void* buffer);
  int (*verifyLba)(DriveInfo* d, uint32_t lba, uint32_t count, void* buffer);
  int (*readChs)(DriveInfo* d, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                 void* buffer);
  int (*writeChs)(DriveInfo* d, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                  const void* buffer);
  int (*verifyChs)(DriveInfo* d, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                   void* buffer);
};

// The operations every drive of the table points to (disk/drive_ops.cpp).
extern const DriveOps gs_DriveOps;

extern DriveInfo* gs_DriveTable;
extern uint16_t gs_FloppyCount;
extern uint16_t gs_HardDiskCount;
extern DriveInfo* gs_WorkDrive;
extern uint16_t gs_TableChanged;  // a partition table was written since start-up

// Counts, allocates and detects every drive; hard disk 1 becomes the working drive. 0, or -1
// when the table cannot be allocated.
int InitDrives();
// Releases the table (at exit, after every drive was closed).
void FreeDrives();

DriveInfo* FloppyDrive(int n);  // n from 1; null outside 1..gs_FloppyCount
DriveInfo* HardDisk(int n);     // n from 1; null outside 1..gs_HardDiskCount
void SetWorkDrive(DriveInfo* d);
int IsDriveValid(const DriveInfo* d);

// Any output may be null.
void LbaToChs(uint32_t lba, uint32_t* cylinder, uint32_t* head, uint32_t* sector,
              const DriveInfo* d);
// Wraps modulo 2^32: head 2^32 - 1 is the last track of the cylinder before.
uint32_t ChsToLba(uint32_t cylinder, uint32_t head, uint32_t sector, const DriveInfo* d);

int DetectDrive(DriveInfo* d);
