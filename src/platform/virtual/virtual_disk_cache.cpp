// The read window and the write-behind run of a virtual drive. A program that streams small
// requests (a sector copy moves ten sectors a call) would otherwise cost the host a pread or
// pwrite a request; here it costs one per CACHE_SECTORS, as a disk's own cache would. Both
// follow a stream's direction: a request just below them places the next block below it.
//
// The window holds the sectors last read, and every write updates it, so it never answers with
// old data. The run holds contiguous writes, and only where the file has its space already: on
// an image with holes (a sparse image) writes go straight to the file, so that a full host file
// system fails the very BIOS call. The run is written out before a read or verify could miss
// it, when a write leaves it, at a sync and when the drive closes; a failure then is the
// drive's failed write, reported by its next sync like a failure of the page cache's own
// write-back.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_disk_internal.h"

namespace vpc {
namespace {

// pread or pwrite of every byte, repeated when the system moves less; false on a failure or
// the end of the file.
bool MoveAll(int fd, bool write, uint8_t* data, size_t total, off_t offset) {
  size_t moved = 0;
  while (moved < total) {
    ssize_t n = write ? pwrite(fd, data + moved, total - moved, offset + static_cast<off_t>(moved))
                      : pread(fd, data + moved, total - moved, offset + static_cast<off_t>(moved));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    moved += static_cast<size_t>(n);
  }
  return true;
}

off_t ByteOffset(uint64_t lba) {
  return static_cast<off_t>(lba * DISK_SECTOR_SIZE);
}

size_t Bytes(uint64_t sectors) {
  return static_cast<size_t>(sectors * DISK_SECTOR_SIZE);
}

bool Overlaps(uint64_t first, uint64_t count, uint64_t otherFirst, uint64_t otherCount) {
  return first < otherFirst + otherCount && otherFirst < first + count;
}

// Where a cache block for [lba, lba + count) begins: at lba, or ending with the request when the
// stream runs down from `before` (the block it leaves); inside the drive.
uint64_t PlaceBlock(const VirtualDrive& d, uint64_t lba, uint32_t count, bool down) {
  uint64_t first = down ? (lba + count > CACHE_SECTORS ? lba + count - CACHE_SECTORS : 0) : lba;
  uint64_t last = d.totalSectors > CACHE_SECTORS ? d.totalSectors - CACHE_SECTORS : 0;
  return std::min(first, last);
}

// Whether the file has space for every sector already: a block device does, a file whose blocks
// hold its size (fstat's count, which also holds what a file system keeps about the file, so a
// file with a hole smaller than that passes: its write that finds the host full fails at the
// sync instead). Asked once a drive, a hole search costing up to a walk of the file's pages; a
// file that had holes keeps writing straight through.
bool HasAllItsSpace(VirtualDrive& d) {
  DriveCache& c = d.cache;
  if (!c.spaceKnown) {
    struct stat st;
    c.spaceKnown = true;
    c.hasAllSpace = d.blockDevice != 0 ||
                    (fstat(d.fd, &st) == 0 && uint64_t(st.st_blocks) * 512 >= uint64_t(st.st_size));
  }
  return c.hasAllSpace;
}

void KeepInWindow(DriveCache& c, uint64_t lba, uint32_t count, const uint8_t* data) {
  if (c.windowCount == 0 || !Overlaps(lba, count, c.windowFirst, c.windowCount)) return;
  uint64_t first = std::max(lba, c.windowFirst);
  uint64_t end = std::min(lba + count, c.windowFirst + c.windowCount);
  std::memcpy(c.window.data() + Bytes(first - c.windowFirst), data + Bytes(first - lba),
              Bytes(end - first));
}

void WriteOutOverlap(VirtualDrive& d, uint64_t first, uint64_t count) {
  if (d.cache.runCount != 0 && Overlaps(first, count, d.cache.runFirst, d.cache.runCount))
    WriteBehind(d);
}

// Loads a window holding [lba, lba + count); false when the system could not read all of it.
bool LoadWindow(VirtualDrive& d, uint64_t lba, uint32_t count) {
  DriveCache& c = d.cache;
  uint64_t first = PlaceBlock(d, lba, count, c.windowCount != 0 && lba < c.windowFirst);
  uint32_t sectors =
      static_cast<uint32_t>(std::min<uint64_t>(CACHE_SECTORS, d.totalSectors - first));
  WriteOutOverlap(d, first, sectors);
  c.window.resize(Bytes(CACHE_SECTORS));
  c.windowCount = 0;
  if (!MoveAll(d.fd, false, c.window.data(), Bytes(sectors), ByteOffset(first))) return false;
  c.windowFirst = first;
  c.windowCount = sectors;
  return true;
}

}  // namespace

bool CachedRead(VirtualDrive& d, uint64_t lba, uint32_t count, uint8_t* buffer) {
  DriveCache& c = d.cache;
  bool held =
      c.windowCount != 0 && lba >= c.windowFirst && lba + count <= c.windowFirst + c.windowCount;
  if (!held && (count > CACHE_SECTORS || !LoadWindow(d, lba, count))) {
    // Too long for the window, or the window has a sector that the system cannot read: the
    // request alone decides.
    return ReadThrough(d, lba, count, buffer);
  }
  std::memcpy(buffer, c.window.data() + Bytes(lba - c.windowFirst), Bytes(count));
  return true;
}

bool ReadThrough(VirtualDrive& d, uint64_t lba, uint32_t count, uint8_t* buffer) {
  WriteOutOverlap(d, lba, count);
  return MoveAll(d.fd, false, buffer, Bytes(count), ByteOffset(lba));
}

bool CachedWrite(VirtualDrive& d, uint64_t lba, uint32_t count, const uint8_t* buffer) {
  DriveCache& c = d.cache;
  KeepInWindow(c, lba, count, buffer);
  bool joins = c.runCount != 0 && lba <= c.runFirst + c.runCount && c.runFirst <= lba + count &&
               lba >= c.runBase && lba + count <= c.runBase + CACHE_SECTORS;
  if (!joins) {
    bool down = c.runCount != 0 && lba < c.runFirst;
    WriteBehind(d);
    if (count > CACHE_SECTORS || !HasAllItsSpace(d)) {
      return MoveAll(d.fd, true, const_cast<uint8_t*>(buffer), Bytes(count), ByteOffset(lba));
    }
    c.run.resize(Bytes(CACHE_SECTORS));
    c.runBase = PlaceBlock(d, lba, count, down);
    c.runFirst = lba;
  }
  std::memcpy(c.run.data() + Bytes(lba - c.runBase), buffer, Bytes(count));
  uint64_t end = std::max(c.runFirst + c.runCount, lba + count);
  c.runFirst = std::min(c.runFirst, lba);
  c.runCount = static_cast<uint32_t>(end - c.runFirst);
  return true;
}

bool WriteBehind(VirtualDrive& d) {
  DriveCache& c = d.cache;
  if (c.runCount == 0) return true;
  bool written = MoveAll(d.fd, true, c.run.data() + Bytes(c.runFirst - c.runBase),
                         Bytes(c.runCount), ByteOffset(c.runFirst));
  c.runCount = 0;
  if (written) return true;
  // What the window shows of the lost run never reached the drive.
  c.windowCount = 0;
  d.writeBehindFailed = true;
  if (d.syncFailure.empty()) {
    d.syncFailure = "the writes to " + d.path +
                    " did not all reach it: writing them failed: " + std::strerror(errno);
  }
  return false;
}

void ForgetReads(VirtualDrive& d) {
  d.cache.windowCount = 0;
}

}  // namespace vpc
