// The virtual PC's BIOS drives: hard disks and floppies that are image files or block devices,
// answered through INT 13h as a BIOS with LBA-assist translation and the INT 13h extensions
// answers. Faults (bad and flaky sectors) and per-function call counts serve tests and the
// surface test. Host-only code.
//
// vpc::Reset() removes every drive and installs the disk BIOS with none: INT 13h, the diskette
// parameter table behind INT 1Eh (at F000h:EFC7h, where the PC BIOS keeps it) and the drive
// counts of the BIOS data area. Drives added afterwards update those counts.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vpc {

constexpr uint32_t DISK_SECTOR_SIZE = 512;
constexpr int MAX_FLOPPIES = 2;
constexpr int MAX_HARD_DISKS = 0x80;  // 80h-FFh

// Where the diskette parameter table lives and how long it is.
constexpr uint16_t DISKETTE_TABLE_SEGMENT = 0xF000;
constexpr uint16_t DISKETTE_TABLE_OFFSET = 0xEFC7;
constexpr int DISKETTE_TABLE_SIZE = 11;

struct DiskOptions {
  bool readOnly = false;   // writes answer status 03h
  bool extensions = true;  // hard disks: functions 41h-48h present
  uint32_t cylinders = 0;  // with heads and sectorsPerTrack, a given geometry;
  uint32_t heads = 0;      // all three 0: the geometry a BIOS derives from the size
  uint32_t sectorsPerTrack = 0;
};

// Opens FILE (an image file or a block device, the latter exclusively) as the next hard disk
// (80h, 81h, ...). An image file is locked as QEMU locks its drives' images: a writable drive
// shares it with no other program, a read-only one with other readers only. False, with a
// message naming the file, when it cannot be used, also when it is a drive already (the same
// file or device under any name) or another program's locks stand against it. A file that cannot be
// opened for writing becomes a read-only drive, and ReadOnlyReason says why.
bool AddHardDisk(const std::string& path, const DiskOptions& options, std::string& message);

// The next floppy (00h, 01h); its geometry follows from the size of a standard floppy image.
bool AddFloppy(const std::string& path, bool readOnly, std::string& message);

// Closes every drive; the BIOS then answers as one without drives.
void RemoveDrives();

// A BIOS drive number as messages write it: "80h".
std::string DriveName(uint8_t number);

// Why a drive that was not asked to be read-only became so (the system's reason for refusing
// to open its file for writing); empty for every other drive.
std::string ReadOnlyReason(uint8_t drive);

// Why a drive's image file is not locked against other programs (its file system keeps no
// such locks); empty for every other drive. Block devices are claimed instead, not locked.
std::string UnlockedReason(uint8_t drive);

// The BIOS number of the drive that is the file or device st describes (the same device and
// inode, or the same block device through another node), or -1.
int DriveOfFile(const struct stat& st);

// Writes reach a drive's file through a small write-behind buffer and the host's page cache;
// reads come through a block read ahead. A sync makes the writes since the last sync durable
// (written out, then fdatasync): SyncDrive for one drive (0, 01h for no such drive, CCh when the
// system reports a failure), SyncDrives for every written one (false when one failed). The
// virtual PC syncs every drive whenever the program asks for a key, and when it really waits for
// one it also releases the caches (below), so that the drives are read afresh after the wait; a
// drive's writes are written out when it is removed.
uint8_t SyncDrive(uint8_t drive);
bool SyncDrives();
// Before another program of the same process reads or changes a drive's file: every drive's
// writes held back are written out and what was read ahead is dropped (no sync).
void ReleaseCaches();
// A message for each drive of which a sync failed since it was added: its writes may be lost.
std::vector<std::string> SyncFailures();
// A fault for tests: the drive's syncs fail with the given errno (0: they work again).
bool FailSyncs(uint8_t drive, int error);

// Faults of a drive (by BIOS number; false when there is no such drive). Reads and verifies of a
// failing sector answer status 10h, writes CCh; a request stops at the first failing sector.
bool MarkBadSectors(uint8_t drive, uint64_t first, uint64_t count);
bool MarkFlakySector(uint8_t drive, uint64_t lba, uint32_t failures);  // fails, then works
// A sector that goes bad under a write: the k-th write request (CHS or extended, k >= 1) from
// now on fails without moving a sector, and from then on every write that touches its first
// sector fails as well; reads still work. k = 0 takes the fault back.
bool FailWrite(uint8_t drive, uint32_t k);
bool ClearFaults(uint8_t drive);  // every fault above

// INT 13h calls with AH = function that reached the drive since it was added or counted last.
uint32_t CallCount(uint8_t drive, uint8_t function);
void ClearCallCounts(uint8_t drive);

}  // namespace vpc
