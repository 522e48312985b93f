// The UNDO and backup file: a recording that turns every sector write into a record of the
// sectors' present contents, the walk that records every partition table and partition boot
// sector of all hard disks, and the restore that writes a file's records back.
//
// File layout (little-endian): a 53-byte header ("Korvana UndoFile" and a zero, 2345h, AA55h,
// the format number, 01h, 28 zero bytes, the checksum), then records back to back: the BIOS
// drive number, the LBA of the first sector, the sector count, the sectors' contents.
#pragma once

#include <cstdint>
#include <cstdio>

#include "disk/drive_ops.h"
#include "disk/drives.h"

constexpr int UNDO_HEADER_SIZE = 53;
constexpr int UNDO_CHECKSUM_OFFSET = 52;
constexpr int UNDO_RECORD_HEADER_SIZE = 7;
constexpr uint16_t UNDO_FORMAT = 0x2000;  // readers take any number from here up
constexpr int UNDO_NAME_WIDTH = 42;       // characters of the file-name input

// Results of UndoApply and UndoRestore.
constexpr int UNDO_OK = 0;
constexpr int UNDO_CANNOT_OPEN = -1;
constexpr int UNDO_READ_ERROR = -2;  // includes a record cut short
constexpr int UNDO_NOT_UNDO_FILE = -3;
constexpr int UNDO_BAD_CHECKSUM = -4;
constexpr int UNDO_WRITE_FAILED = -5;  // also: a record for no hard disk, or beyond its end

// The open UNDO file while a recording runs, else null.
extern std::FILE* gs_UndoFile;

// 1 while a recording is open: the write gate then hands every write to UndoRecord.
int IsRecording();

// Creates the file and writes its header; from here on writes are recorded, not made. 0, or -1
// (a recording is already open, the name is a drive or no regular file, or the file cannot be
// created or its header written; a file created here is removed again).
int UndoBegin(const char* name);
// Appends one record: the drive, the LBA of (cylinder, head, sector), count and the sectors'
// present contents. 0, -1 (a file write failed) or -2 (a sector could not be read).
int UndoRecord(DriveInfo* d, uint32_t cylinder, uint32_t head, uint32_t sector, uint32_t count);
// Writes the checksum of every byte recorded, makes the file durable and closes it; writes go to
// the disks again. 0, or -1 when any write of the recording, the flush or the close failed. With
// no recording open, 0.
int UndoEnd();
// Removes the file that the last recording wrote, when name still names that file.
void UndoRemoveFile(const char* name);

// The checksum over the record area: 255 plus the sum of its bytes, low 8 bits.
uint8_t UndoChecksum(const uint8_t* bytes, size_t size, uint8_t sum = 0xFF);

// Records (as writes of each sector to its own place) the MBR and every EBR of every hard disk
// and the first sector of every partition they describe. The argument is unused. 0, or -1 when
// a recorded write failed.
int BackupAllTables(void* argument);

// Checks the file and writes its records back (with gs_WriteEnabled 0: a dry run that makes
// every check and read and writes nothing). One of the UNDO_* results.
int UndoApply(const char* name);
// A dry run of the whole file first; only when it passes, the real run. The last result.
int UndoRestore(const char* name);

// The number of the error message for a failed restore: 8, 10, 16 or 17.
int UndoErrorCode(int result);

// The recorder as the write gate calls it (installed as gs_UndoSink).
extern const UndoSink UNDO_RECORDER;
