// The UNDO and backup file: a recording that turns every sector write into a record of the
// sectors' present contents, the walk that records every partition table and partition boot
// sector of all hard disks, and the restore that writes a file's records back.
//
// File layout (little-endian): a 53-byte header ("Korvana UndoFile" and a zero, 2345h, AA55h,
// the format number, 01h, 28 zero bytes, the checksum), then records back to back: the BIOS
// drive number, the LBA of the first sector, the sector count, the sectors' contents.
//
// The disks a file was made for. A file this program records also says which disk each drive
// number was and, for the file of an operation, what the operation wrote, in a form that a
// reader of the layout above takes as nothing:
// - Header bytes 24-27 hold "Disk" and byte 28 the file's kind: 1 the UNDO file of an operation,
//   2 a backup of the tables. The other reserved bytes stay zero.
// - Every record with a count of 0 carries one byte of a stream, as its LBA (0-255). A plain
//   reader writes nothing for such a record, and its LBA is never past the end of the disk of
//   its drive number (a file names disks only when every hard disk has 255 sectors or more).
//   A write of no sectors is not recorded in such a file.
// - Before a drive's first record the stream holds, carried by records of that drive: its size
//   in sectors (8 bytes), a byte n and n bytes of the name it was opened by (its last 255).
// - In the file of an operation, right behind each record of n sectors the stream holds, carried
//   by records of the same drive, 2 x n bytes: the 16-bit digest of each sector as the
//   operation wrote it (a fold of its 32-bit FNV-1a hash: the high half xor the low half).
// A restore refuses a file whose drive has another size now, or (the file of an operation) one
// of whose sectors holds neither the recorded contents nor data the operation wrote there: an
// operation that stopped half-way leaves each sector in one of those two states, a later change
// or another disk does not. A backup is put back after later changes: only the size counts.
// Files without the "Disk" mark restore as they always did.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
constexpr int UNDO_OTHER_DISK = -6;    // a drive is not the disk the file was made for

// The kinds of file as the header says them.
constexpr uint8_t UNDO_KIND_PLAIN = 0;  // names no disk
constexpr uint8_t UNDO_KIND_OPERATION = 1;
constexpr uint8_t UNDO_KIND_BACKUP = 2;

// A drive as a file remembers it.
struct UndoDisk {
  uint8_t drive;     // its BIOS number
  uint64_t sectors;  // its size then
  std::string name;  // the name it was opened by
};

struct UndoDisks {
  uint8_t kind;
  std::vector<UndoDisk> disks;  // in the order the file names them
};

// The open UNDO file while a recording runs, else null.
extern std::FILE* gs_UndoFile;

// 1 while a recording is open: the write gate then hands every write to UndoRecord.
int IsRecording();

// Creates the file and writes its header; from here on writes are recorded, not made. 0, or -1
// (a recording is already open, the name is a drive or no regular file, or the file cannot be
// created or its header written; a file created here is removed again).
int UndoBegin(const char* name);
// Appends one record: the drive, lba, count and the sectors' present contents; before the
// drive's first record its size and name, behind the record the digests of the count sectors at
// data (what the operation writes). 0, -1 (a file write failed) or -2 (a sector could not be
// read).
int UndoRecord(DriveInfo* d, uint32_t lba, uint32_t count, const void* data);
// Makes the open recording a backup: it keeps no digests, and its restore checks the sizes only.
void UndoMarkBackup();
// Writes the checksum of every byte recorded, makes the file durable and closes it; writes go to
// the disks again. 0, or -1 when any write of the recording, the flush or the close failed. With
// no recording open, 0.
int UndoEnd();
// Removes the file that the last recording wrote, when name still names that file.
void UndoRemoveFile(const char* name);

// Runs operation(argument) with its writes recorded into the file name, as one piece that a
// signal waits for. 0 with the file finished; -1 when the recording, the operation or the end
// failed (the file that this recording made is removed).
int RecordUndoFile(const char* name, int (*operation)(void* argument), void* argument);

// The checksum over the record area: 255 plus the sum of its bytes, low 8 bits.
uint8_t UndoChecksum(const uint8_t* bytes, size_t size, uint8_t sum = 0xFF);

// Records (as writes of each sector to its own place) the MBR and every EBR of every hard disk
// and the first sector of every partition they describe, as a backup. The argument is unused.
// 0, or -1 when a recorded write failed.
int BackupAllTables(void* argument);

// Checks the file and writes its records back (with gs_WriteEnabled 0: a dry run that makes
// every check and read and writes nothing). The dry run also checks the drives against the disks
// the file names, unless anyDisk: when one is not that disk, UNDO_OTHER_DISK (once every record
// passed) with that disk in *otherDisk. One of the UNDO_* results.
int UndoApply(const char* name, int anyDisk = 0, UndoDisk* otherDisk = nullptr);
// A dry run of the whole file first; only when it passes, the real run. The last result.
int UndoRestore(const char* name, int anyDisk = 0, UndoDisk* otherDisk = nullptr);
// The kind of the file and the disks it names, read without any check against the drives: an
// UNDO_* result (a plain file: UNDO_KIND_PLAIN and no disks).
int UndoReadDisks(const char* name, UndoDisks* disks);

// The number of the error message for a failed restore: 8, 10, 16 or 17.
int UndoErrorCode(int result);

// The recorder as the write gate calls it (installed as gs_UndoSink).
extern const UndoSink UNDO_RECORDER;
