// Sector transfers of the console: the write gate, and the wrappers that act on the working drive
// through the operation table every drive record points to (disk/drives.h).
#pragma once

#include <cstdint>

#include "disk/drives.h"

constexpr int SECTOR_SIZE = 512;
constexpr int TRANSFER_ATTEMPTS = 3;

// Function 2 (read), 3 (write) or 4 (verify), up to three attempts with a reset after each
// failure; 0 or the last BIOS status.
int TransferSectors(uint8_t function, DriveInfo* d, uint32_t head, uint32_t cylinder,
                    uint32_t sector, uint32_t count, void* buffer);

// The write gate. While an UNDO recording is open every write goes to the recorder instead of
// the disk, with its LBA (a CHS write's turned into one) and the data it would have written, and
// every read that succeeds is handed to the recorder too, which puts in what the recorded writes
// would have left there (null: reads stay as read); otherwise, with gs_WriteEnabled 0, writes
// report success and change nothing.
struct UndoSink {
  int (*isRecording)();
  int (*record)(DriveInfo* d, uint32_t lba, uint32_t count, const void* buffer);
  void (*overlay)(DriveInfo* d, uint32_t lba, uint32_t count, void* buffer);
};
extern const UndoSink* gs_UndoSink;  // installed by the UNDO recorder; null: none
extern uint16_t gs_WriteEnabled;
// Whether an UNDO recording is open, so that writes go to the recorder.
bool UndoRecording();

// On the working drive.
int ReadSectors(uint32_t lba, uint32_t count, void* buffer);
int WriteSectors(uint32_t lba, uint32_t count, const void* buffer);
int ReadSectorsChs(uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count, void* buffer);
int WriteSectorsChs(uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                    const void* buffer);
int VerifySectorsChs(uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                     void* buffer);
int ResetWorkDrive();

// Makes every write that reached the drive so far durable, for an operation whose later writes
// must not land before its earlier ones (a table before the pointer to it): 0, or the nonzero
// status of a failure, which means that those writes may be lost.
int FlushDrive(DriveInfo* d);
