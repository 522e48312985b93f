// The read window and the write-behind run of a virtual drive. A program that streams small
// requests (a sector copy moves ten sectors a call) would otherwise cost the host a pread or
// pwrite a request; here it costs one a block, as a disk's own cache would, and the blocks are
// read and written by lanes of their own (virtual_disk_lane.h) while the program goes on.
//
// The window holds the sectors last read, and every write updates it, so it never answers with
// old data. It is read only for a stream, a read that begins where the one before ended (or
// ends where it began), and then the block beyond it in that direction is read ahead, where the
// process has a processor for the reader lane; a request across the window's edge takes the rest
// from that block, and a write into it drops it. A stream's blocks hold a whole number of its
// requests, so that a stream of equal requests never crosses an edge, and a copy through one buffer
// writes every block out of the window it was read into. The block ahead is read in a few large
// preads, on the lane while the program goes on, and on the program's thread as well once it waits
// for it. A program that reads single sectors a steady step apart (the first sector of every
// track) reads a spread: a block of such sectors, read ahead by the lane and the program's thread
// alike, each by a pread of its own, so that the host reads two at a time; a write into one drops
// it. The run holds contiguous writes, and only where the file has its space already: on an image
// with holes (a sparse image) writes go straight to the file, so that a full host file system fails
// the very BIOS call. A run that a write leaves is written while the next one fills. What a read, a
// verify or a direct write could miss is on the file before it, and everything is at a sync and
// when the drive closes. A failed run is the drive's failed write, reported by its next sync like a
// failure of the page cache's own write-back.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_disk_internal.h"
#include "platform/virtual/virtual_disk_lane.h"

namespace vpc {
namespace {

// The longest request (a count byte) fits a window and a run.
constexpr uint32_t LONGEST_REQUEST = 255;
static_assert(WINDOW_SECTORS >= LONGEST_REQUEST && RUN_SECTORS >= LONGEST_REQUEST);

// The sectors a reader of a block ahead takes at a time: a block's in a few large preads, so that
// the program's thread, when it comes to wait for the block, reads the rest beside the lane; a
// spread's a few single sectors, so that the two readers seldom meet on the count.
constexpr uint32_t AHEAD_TURN = 256;
constexpr uint32_t SPREAD_TURN = 8;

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
  return count != 0 && otherCount != 0 && first < otherFirst + otherCount &&
         otherFirst < first + count;
}

bool Holds(uint64_t first, uint64_t count, uint64_t lba, uint64_t sectors) {
  return lba >= first && lba + sectors <= first + count;
}

// The sectors from the first of `count` sectors `step` apart to the last.
uint64_t Span(uint32_t count, uint64_t step) {
  return count == 0 ? 0 : (count - 1) * step + 1;
}

// Whether lba is one of `count` sectors `step` apart from first.
bool Among(uint64_t first, uint32_t count, uint64_t step, uint64_t lba) {
  return count != 0 && lba >= first && (lba - first) % step == 0 && (lba - first) / step < count;
}

// Where a block of `sectors` for [lba, lba + count) begins: at lba, or ending with the request
// when the stream runs down; inside the drive.
uint64_t PlaceBlock(const VirtualDrive& d, uint64_t lba, uint32_t count, uint32_t sectors,
                    bool down) {
  uint64_t first = down ? (lba + count > sectors ? lba + count - sectors : 0) : lba;
  uint64_t last = d.totalSectors > sectors ? d.totalSectors - sectors : 0;
  return std::min(first, last);
}

uint32_t SectorsFrom(const VirtualDrive& d, uint64_t first, uint32_t sectors) {
  return static_cast<uint32_t>(std::min<uint64_t>(sectors, d.totalSectors - first));
}

// The sectors of a block read for the stream: a whole number of its requests, so that the edges
// of the blocks fall between two requests of a stream of equal ones and none lies across two.
uint32_t StreamBlock(const DriveCache& c) {
  return WINDOW_SECTORS - WINDOW_SECTORS % c.lastCount;
}

void KeepInWindow(DriveCache& c, uint64_t lba, uint32_t count, const uint8_t* data) {
  if (!Overlaps(lba, count, c.windowFirst, c.windowCount)) return;
  uint64_t first = std::max(lba, c.windowFirst);
  uint64_t end = std::min(lba + count, c.windowFirst + c.windowCount);
  std::memcpy(c.window.data() + Bytes(first - c.windowFirst), data + Bytes(first - lba),
              Bytes(end - first));
}

// Copies sectors [from, to) of the request at lba, which the window holds, into its buffer.
void FromWindow(const DriveCache& c, uint64_t lba, uint64_t from, uint64_t to, uint8_t* buffer) {
  std::memcpy(buffer + Bytes(from - lba), c.window.data() + Bytes(from - c.windowFirst),
              Bytes(to - from));
}

// Copies the sector lba, which the spread holds, into buffer.
void FromSpread(const DriveCache& c, uint64_t lba, uint8_t* buffer) {
  std::memcpy(buffer, c.spread.data() + Bytes((lba - c.spreadFirst) / c.spreadStep), Bytes(1));
}

// Waits for the run in flight and takes its result.
void Land(VirtualDrive& d) {
  DriveCache& c = d.cache;
  if (c.flightCount == 0) return;
  int error = c.writer->Wait();
  c.flightCount = 0;
  if (error == 0) return;
  // What the window shows of the lost run never reached the drive.
  c.windowCount = 0;
  d.writeBehindFailed = true;
  if (d.syncFailure.empty()) {
    d.syncFailure = "the writes to " + d.path +
                    " did not all reach it: writing them failed: " + std::strerror(error);
  }
}

// Waits for the block being read ahead, helping to read it; false when there is none or it could
// not be read, for a spread none of it: it holds the sectors before the first that failed.
bool LandAhead(DriveCache& c) {
  if (c.aheadCount == 0) return false;
  c.reading->Read();
  c.reader->Wait();
  uint32_t failed = c.reading->failed;
  if (c.aheadStep != 1) {
    c.aheadCount = failed;
  } else if (failed != c.aheadCount) {
    c.aheadCount = 0;
  }
  return c.aheadCount != 0;
}

void DropAhead(DriveCache& c) {
  // What is left of it is not read.
  if (c.aheadCount != 0) c.reading->next = c.reading->sectors;
  LandAhead(c);
  c.aheadCount = 0;
}

// A lane of the drive's, made on first use.
Lane& LaneOf(std::unique_ptr<Lane>& lane) {
  if (lane == nullptr) lane = std::make_unique<Lane>();
  return *lane;
}

// The flying run starts on its way to the file.
void StartFlight(VirtualDrive& d) {
  DriveCache& c = d.cache;
  c.flightFirst = c.runFirst;
  c.flightCount = c.runCount;
  c.runCount = 0;
  c.runInWindow = false;
  int fd = d.fd;
  uint8_t* data = c.flying.data() + Bytes(c.flightFirst - c.runBase);
  size_t bytes = Bytes(c.flightCount);
  off_t offset = ByteOffset(c.flightFirst);
  LaneOf(c.writer).Start([=] {
    return MoveAll(fd, true, data, bytes, offset) ? 0 : errno != 0 ? errno : EIO;
  });
}

// The run starts on its way to the file once the one before it landed. A run in the window is
// copied out of it, since the window stays.
void HandOff(VirtualDrive& d) {
  DriveCache& c = d.cache;
  if (c.runCount == 0) return;
  Land(d);
  if (c.runInWindow) {
    c.flying.resize(Bytes(WINDOW_SECTORS));
    size_t at = Bytes(c.runFirst - c.runBase);
    std::memcpy(c.flying.data() + at, c.window.data() + at, Bytes(c.runCount));
  } else {
    std::swap(c.run, c.flying);
  }
  StartFlight(d);
}

// Before the window buffer takes other sectors: a run in it flies from it as it is, and the
// buffer of the run before becomes the window's.
void HandOffWindow(VirtualDrive& d) {
  DriveCache& c = d.cache;
  if (c.runCount == 0 || !c.runInWindow) return;
  Land(d);
  std::swap(c.window, c.flying);
  c.windowCount = 0;
  StartFlight(d);
}

// What a transfer of [first, first + count) at the file itself must come after.
void WriteOutOverlap(VirtualDrive& d, uint64_t first, uint64_t count) {
  DriveCache& c = d.cache;
  if (Overlaps(first, count, c.runFirst, c.runCount)) HandOff(d);
  if (Overlaps(first, count, c.flightFirst, c.flightCount)) Land(d);
}

// Starts reading `sectors` sectors `step` apart from first ahead, into the block ahead.
void StartAhead(VirtualDrive& d, uint64_t first, uint64_t step, uint32_t sectors, uint32_t turn) {
  DriveCache& c = d.cache;
  WriteOutOverlap(d, first, Span(sectors, step));
  c.aheadBlock.resize(Bytes(WINDOW_SECTORS));
  c.aheadFirst = first;
  c.aheadCount = sectors;
  c.aheadStep = step;
  c.reading = std::make_shared<AheadReading>(d.fd, c.aheadBlock.data(), first, step, sectors, turn);
  LaneOf(c.reader).Start([reading = c.reading] {
    reading->Read();
    return 0;
  });
}

// Reads ahead the block beyond the window's lower or upper edge.
void ReadAhead(VirtualDrive& d, bool down) {
  DriveCache& c = d.cache;
  // Without a processor for the reader lane beside the program's and the writer's, the reader
  // would only take turns with them, and cost the hand-offs besides: the stream's next block is
  // then read when the stream reaches it.
  if (!HasSpareProcessors()) return;
  uint64_t first;
  uint32_t sectors;
  uint32_t block = StreamBlock(c);
  if (down) {
    if (c.windowFirst == 0) return;
    first = c.windowFirst > block ? c.windowFirst - block : 0;
    sectors = static_cast<uint32_t>(c.windowFirst - first);
  } else {
    first = c.windowFirst + c.windowCount;
    if (first >= d.totalSectors) return;
    sectors = SectorsFrom(d, first, block);
  }
  StartAhead(d, first, 1, sectors, AHEAD_TURN);
}

// Reads ahead the spread from first on: as many sectors `step` apart as a window holds, up to
// the drive's end, each read alone, so that a failing one leaves those before it.
void ReadSpreadAhead(VirtualDrive& d, uint64_t first, uint64_t step) {
  if (first >= d.totalSectors) return;
  auto sectors = static_cast<uint32_t>(
      std::min<uint64_t>(WINDOW_SECTORS, (d.totalSectors - first - 1) / step + 1));
  StartAhead(d, first, step, sectors, SPREAD_TURN);
}

// Reads the sector lba, one step on from the single sector read before, from the spread read
// ahead when it holds it: that becomes the drive's spread, and the one beyond it is read ahead.
// Else the sector is read alone while the spread beyond it is read ahead. False when the system
// could not read it.
bool ReadStepped(VirtualDrive& d, uint64_t lba, uint64_t step, uint8_t* buffer) {
  DriveCache& c = d.cache;
  bool ahead = c.aheadStep == step && Among(c.aheadFirst, c.aheadCount, step, lba);
  if (!ahead || !LandAhead(c) || !Among(c.aheadFirst, c.aheadCount, step, lba)) {
    DropAhead(c);
    ReadSpreadAhead(d, lba + step, step);
    return ReadThrough(d, lba, 1, buffer);
  }
  std::swap(c.spread, c.aheadBlock);
  c.spreadFirst = c.aheadFirst;
  c.spreadCount = c.aheadCount;
  c.spreadStep = step;
  c.aheadCount = 0;
  ReadSpreadAhead(d, c.spreadFirst + c.spreadCount * step, step);
  FromSpread(c, lba, buffer);
  return true;
}

// Makes a window of [lba, lba + count) for a stream running up, or down: the block read ahead
// when it holds the request, else one read now; then reads ahead the next. False when the
// system could not read all of the window.
bool LoadWindow(VirtualDrive& d, uint64_t lba, uint32_t count, bool down) {
  DriveCache& c = d.cache;
  HandOffWindow(d);
  if (c.aheadStep == 1 && Holds(c.aheadFirst, c.aheadCount, lba, count) && LandAhead(c)) {
    std::swap(c.window, c.aheadBlock);
    c.windowFirst = c.aheadFirst;
    c.windowCount = c.aheadCount;
    c.aheadCount = 0;
  } else {
    DropAhead(c);
    uint32_t block = StreamBlock(c);
    uint64_t first = PlaceBlock(d, lba, count, block, down);
    uint32_t sectors = SectorsFrom(d, first, block);
    WriteOutOverlap(d, first, sectors);
    c.window.resize(Bytes(WINDOW_SECTORS));
    c.windowCount = 0;
    if (!MoveAll(d.fd, false, c.window.data(), Bytes(sectors), ByteOffset(first))) return false;
    c.windowFirst = first;
    c.windowCount = sectors;
  }
  ReadAhead(d, down);
  return true;
}

}  // namespace

void AheadReading::Read() {
  auto fail = [this](uint32_t at) {
    uint32_t before = failed;
    while (at < before && !failed.compare_exchange_weak(before, at)) {
    }
  };
  for (uint32_t at = next.fetch_add(turn); at < sectors; at = next.fetch_add(turn)) {
    uint32_t end = std::min(at + turn, sectors);
    if (step == 1) {
      if (!MoveAll(fd, false, data + Bytes(at), Bytes(end - at), ByteOffset(first + at))) fail(at);
      continue;
    }
    for (uint32_t i = at; i < end; ++i) {
      if (MoveAll(fd, false, data + Bytes(i), Bytes(1), ByteOffset(first + i * step))) continue;
      fail(i);
      break;
    }
  }
}

bool CachedRead(VirtualDrive& d, uint64_t lba, uint32_t count, uint8_t* buffer) {
  DriveCache& c = d.cache;
  bool up = c.lastCount != 0 && lba == c.lastFirst + c.lastCount;
  bool down = c.lastCount != 0 && lba + count == c.lastFirst;
  uint64_t step = count == 1 && c.lastCount == 1 && lba > c.lastFirst ? lba - c.lastFirst : 0;
  bool stepped = step > 1 && step == c.lastStep;
  c.lastFirst = lba;
  c.lastCount = count;
  c.lastStep = step;
  uint64_t first = lba;
  uint64_t end = lba + count;
  uint64_t windowEnd = c.windowFirst + c.windowCount;
  if (lba >= c.windowFirst && end <= windowEnd) {
    FromWindow(c, lba, lba, end, buffer);
    return true;
  }
  if (count == 1 && Among(c.spreadFirst, c.spreadCount, c.spreadStep, lba)) {
    FromSpread(c, lba, buffer);
    return true;
  }
  if (stepped) return ReadStepped(d, lba, step, buffer);
  // A stream's request that goes on past the window's edge: its part in the window first.
  if (down && end > c.windowFirst && end <= windowEnd) {
    FromWindow(c, lba, c.windowFirst, end, buffer);
    end = c.windowFirst;
  } else if (up && lba >= c.windowFirst && lba < windowEnd) {
    FromWindow(c, lba, lba, windowEnd, buffer);
    first = windowEnd;
  }
  uint32_t rest = static_cast<uint32_t>(end - first);
  if (!(up || down) || !LoadWindow(d, first, rest, down)) {
    // Not a stream (reads here and there, or with gaps, are better read alone), or the window
    // has a sector that the system cannot read: the request alone decides.
    return ReadThrough(d, first, rest, buffer + Bytes(first - lba));
  }
  FromWindow(c, lba, first, end, buffer);
  return true;
}

bool ReadThrough(VirtualDrive& d, uint64_t lba, uint32_t count, uint8_t* buffer) {
  WriteOutOverlap(d, lba, count);
  return MoveAll(d.fd, false, buffer, Bytes(count), ByteOffset(lba));
}

// Whether the write of [lba, lba + count) carries the sectors that the last read took from the
// window, unchanged, to a place outside it: a copy, which the window itself can write out.
bool CopiesWindow(const DriveCache& c, uint64_t lba, uint32_t count, const uint8_t* buffer) {
  return c.hasAllSpace && count == c.lastCount &&
         Holds(c.windowFirst, c.windowCount, c.lastFirst, count) &&
         !Overlaps(lba, count, c.windowFirst, c.windowCount) &&
         std::memcmp(buffer, c.window.data() + Bytes(c.lastFirst - c.windowFirst), Bytes(count)) ==
             0;
}

bool CachedWrite(VirtualDrive& d, uint64_t lba, uint32_t count, const uint8_t* buffer) {
  DriveCache& c = d.cache;
  bool copy = CopiesWindow(c, lba, count, buffer);
  // A run in the window needs its sectors there as they were until it is written. Its base is
  // where the window's first sector goes, and may lie below sector 0 (the sums wrap alike).
  uint64_t base = c.windowFirst + lba - c.lastFirst;
  if (c.runInWindow && Overlaps(lba, count, c.windowFirst, c.windowCount)) HandOff(d);
  KeepInWindow(c, lba, count, buffer);
  if (Overlaps(lba, count, c.aheadFirst, Span(c.aheadCount, c.aheadStep))) DropAhead(c);
  if (Overlaps(lba, count, c.spreadFirst, Span(c.spreadCount, c.spreadStep))) c.spreadCount = 0;
  bool touches = c.runCount != 0 && lba <= c.runFirst + c.runCount && c.runFirst <= lba + count;
  bool joins = touches && (copy ? c.runInWindow && c.runBase == base
                                : !c.runInWindow && Holds(c.runBase, RUN_SECTORS, lba, count));
  if (!joins) {
    bool down = c.runCount != 0 && lba < c.runFirst;
    HandOff(d);
    if (!c.hasAllSpace) {
      WriteOutOverlap(d, lba, count);
      if (MoveAll(d.fd, true, const_cast<uint8_t*>(buffer), Bytes(count), ByteOffset(lba))) {
        return true;
      }
      // The window shows what the drive did not take.
      c.windowCount = 0;
      return false;
    }
    c.runInWindow = copy;
    if (copy) {
      c.runBase = base;
    } else {
      c.run.resize(Bytes(RUN_SECTORS));
      c.runBase = PlaceBlock(d, lba, count, RUN_SECTORS, down);
    }
    c.runFirst = lba;
  }
  if (!copy) std::memcpy(c.run.data() + Bytes(lba - c.runBase), buffer, Bytes(count));
  uint64_t end = std::max(c.runFirst + c.runCount, lba + count);
  c.runFirst = std::min(c.runFirst, lba);
  c.runCount = static_cast<uint32_t>(end - c.runFirst);
  return true;
}

void SettleWrites(VirtualDrive& d) {
  HandOff(d);
  Land(d);
}

void ForgetReads(VirtualDrive& d) {
  DropAhead(d.cache);
  d.cache.windowCount = 0;
  d.cache.spreadCount = 0;
}

}  // namespace vpc
