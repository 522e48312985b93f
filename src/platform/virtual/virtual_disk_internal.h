// The drive records that the image, fault and INT 13h files of the virtual disk BIOS share.
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/virtual/virtual_disk_lane.h"

namespace vpc {

struct BadRange {
  uint64_t first;
  uint64_t count;
};

// The reading of a block ahead: `sectors` sectors `step` apart from first into data, which the
// drive's reader lane and the program's thread, when it comes to wait for them, take `turn`
// sectors at a time (virtual_disk_cache.cpp). Contiguous sectors (a step of 1) are read by one
// pread a turn, a spread's single sectors each by a pread of its own.
struct AheadReading {
  AheadReading(int fd, uint8_t* data, uint64_t first, uint64_t step, uint32_t sectors,
               uint32_t turn)
      : fd(fd),
        data(data),
        first(first),
        step(step),
        sectors(sectors),
        turn(turn),
        failed(sectors) {}

  int fd;
  uint8_t* data;
  uint64_t first;
  uint64_t step;
  uint32_t sectors;
  uint32_t turn;
  std::atomic<uint32_t> next{0};  // the first sector nobody took yet
  std::atomic<uint32_t> failed;   // the first sector of a read that failed; sectors: none did
  // Reads sectors until none is left to take.
  void Read();
};

// A drive's read window and write-behind run (virtual_disk_cache.cpp): a buffer of
// WINDOW_SECTORS sectors read, one more read ahead, and one of RUN_SECTORS collecting writes
// while another is written; for single sectors read at a steady step, a block of as many of
// them read, and the next one read ahead.
constexpr uint32_t WINDOW_SECTORS = 2048;
constexpr uint32_t RUN_SECTORS = 2048;
struct DriveCache {
  std::vector<uint8_t> window;  // sectors windowFirst.. as the drive holds them, writes included
  uint64_t windowFirst = 0;
  uint32_t windowCount = 0;  // 0: nothing held
  // Sectors aheadFirst, aheadFirst + aheadStep, ..., read (or being read) ahead: a step of 1
  // for the block beyond the window, a larger one for the next of the spread.
  std::vector<uint8_t> aheadBlock;
  uint64_t aheadFirst = 0;
  uint32_t aheadCount = 0;  // 0: none
  uint64_t aheadStep = 1;
  std::unique_ptr<Lane> reader;           // reads it
  std::shared_ptr<AheadReading> reading;  // how
  // Sectors spreadFirst, spreadFirst + spreadStep, ..., as the drive holds them.
  std::vector<uint8_t> spread;
  uint64_t spreadFirst = 0;
  uint32_t spreadCount = 0;  // 0: none
  uint64_t spreadStep = 0;
  std::vector<uint8_t> run;  // sectors runBase.., of which runFirst.. are written, not yet on
  uint64_t runBase = 0;      // the file
  uint64_t runFirst = 0;
  uint32_t runCount = 0;  // 0: none
  // The run's sectors are the window's own, which the program wrote elsewhere unchanged: they
  // lie in the window buffer from runBase on, and are written from it.
  bool runInWindow = false;
  std::vector<uint8_t> flying;  // the run before, being written: flightFirst.. at their place
  uint64_t flightFirst = 0;
  uint32_t flightCount = 0;      // 0: none
  std::unique_ptr<Lane> writer;  // writes it
  uint64_t lastFirst = 0;        // the last read, which tells a stream
  uint32_t lastCount = 0;
  uint64_t lastStep = 0;  // from the single sector read before it to the last, when it was one
  // The file has space for every sector already, so that writes may wait: a block device has,
  // and a file whose blocks hold its size (fstat's count, which also holds what a file system
  // keeps about the file, so a file with a hole smaller than that passes: its write that finds
  // the host full fails at the sync instead). Found when the drive opens; a file with holes is
  // written straight through.
  bool hasAllSpace = false;
};

struct VirtualDrive {
  std::string path;
  int fd = -1;
  // The same file or device opened for direct reads (O_DIRECT), which verifies use so that a
  // copy in the page cache never answers for the medium; -1 where the system allows none.
  int directFd = -1;
  uint32_t directAlign = 0;  // the offset, length and buffer alignment direct reads need
  dev_t device = 0;          // the file's identity: a file or device is one drive at most
  ino_t inode = 0;
  dev_t blockDevice = 0;  // a block device's number, however its node is reached; 0 for a file
  bool floppy = false;
  bool readOnly = false;
  std::string readOnlyReason;  // why a drive asked to be writable is read-only; else empty
  std::string unlockedReason;  // why an image file could not be locked; else empty
  bool written = false;        // written to since its last sync
  int syncFault = 0;           // a test fault: syncs fail with this errno
  std::string syncFailure;     // the first sync that failed, as a message; empty: none did
  bool extensions = false;
  uint64_t totalSectors = 0;
  uint32_t cylinders = 0;  // as function 08h reports them before its 1024 cap
  uint32_t heads = 0;
  uint32_t sectorsPerTrack = 0;
  uint32_t chsCylinders = 0;  // cylinders that CHS requests may address
  uint8_t floppyType = 0;     // function 08h's BL
  std::vector<BadRange> bad;
  std::map<uint64_t, uint32_t> flaky;  // sector -> failures still to come
  uint32_t writesToFailure = 0;        // FailWrite: write requests until the failing one; 0: none
  bool writeBad = false;               // the failing write came: writes to writeBadLba fail
  uint64_t writeBadLba = 0;
  std::array<uint32_t, 256> calls{};
  DriveCache cache;
  bool writeBehindFailed = false;  // a run failed since the last sync, which must report it
};

// The drive with BIOS number `number`, or null.
VirtualDrive* FindDrive(uint8_t number);
int FloppyCount();
int HardDiskCount();
// Every drive: the floppies, then the hard disks.
std::vector<VirtualDrive*> AllDrives();

// The first sector of [lba, lba + count) that fails this access, as an offset from lba (count
// when none does). A flaky sector that fails here uses up one of its failures.
uint64_t FirstFailure(VirtualDrive& d, uint64_t lba, uint64_t count);
// Whether the write request of count sectors from lba meets FailWrite's fault (counting it).
bool WriteFails(VirtualDrive& d, uint64_t lba, uint64_t count);

// Locks d.fd's image file as QEMU does (virtual_disk_locks.cpp): shared with readers, and with
// no other program that writes it, or with none at all for a writable drive. False, with a
// message, when another program's locks stand against it; a file system without such locks
// leaves the drive unlocked, and d.unlockedReason says why.
bool LockImage(VirtualDrive& d, std::string& message);

// Opens d.fd's file again for direct reads, when its file system or device allows them.
void OpenDirectReads(VirtualDrive& d);
// Reads bytes (at most 255 sectors) at offset straight from the medium: how many of them were
// read before the end of the file or a failing read, or -1 when the system refuses direct reads
// of the drive after all (it then has none: d.directFd is -1).
int64_t DirectRead(VirtualDrive& d, uint64_t offset, uint32_t bytes);

// Reads and writes of the drive's file through its cache; false (errno set) when the system
// failed the request's own transfer. ReadThrough reads the file itself, never the window.
// SettleWrites puts every write held back on the file (a failure is kept for the next sync);
// ForgetReads drops the window, so that the next read sees what another program may have
// changed.
bool CachedRead(VirtualDrive& d, uint64_t lba, uint32_t count, uint8_t* buffer);
bool CachedWrite(VirtualDrive& d, uint64_t lba, uint32_t count, const uint8_t* buffer);
bool ReadThrough(VirtualDrive& d, uint64_t lba, uint32_t count, uint8_t* buffer);
void SettleWrites(VirtualDrive& d);
void ForgetReads(VirtualDrive& d);

// The diskette parameter table that function 08h returns for floppy n (0 or 1).
FarPtr FloppyTableAddress(int floppy);

void InstallDiskBios();

}  // namespace vpc
