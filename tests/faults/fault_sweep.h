// The fault sweep: an operation runs once to count its sector writes, then once for every k
// with the k-th write failing. Every faulty run must report a failure, change nothing outside
// the operation's own sectors, and leave an UNDO file that puts the disks back byte for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/console_fixture.h"
#include "support/temp_directory.h"
#include "support/temp_image.h"

class FaultSweep;

struct SweepOperation {
  const char* name;
  // Adds the drives with their contents and names the sectors the operation may change; the
  // state of the disks before every run.
  void (*lay)(FaultSweep& t);
  // One run from that state: true when the operation reported success. Unless it makes its
  // own UNDO file (ownUndo, at t.undoFile), the sweep records one around a first run.
  bool (*run)(FaultSweep& t);
  bool ownUndo = false;
  // UNDO files hold hard disk sectors only: a floppy's operation is swept without one.
  bool undo = true;
  // It writes the time of day (a volume serial number): its recorded run and its real run may
  // fall in different seconds and write different bytes, so the restore cannot tell its writes
  // by their digests and is made without the check of the disk.
  bool stampsTime = false;
};

using Images = std::vector<std::vector<uint8_t>>;

class FaultSweep : public ConsoleFixture {
 public:
  void SetUp() override;
  void TearDown() override;

  // Drives, before Start(): the next hard disk of cylinders x heads x sectors filled with fill,
  // a 1.44 MB floppy. Their images in the order added.
  void AddHardDisk(uint32_t cylinders, uint32_t heads, uint32_t sectorsPerTrack, uint8_t fill);
  void AddFloppy(uint8_t fill);
  void Start();  // the drive table over the drives added
  TempImage& Image(int n) { return *images_[static_cast<size_t>(n)]; }

  // Sectors the operation may change, of image n.
  void Allow(int image, uint64_t first, uint64_t count);
  // The drive whose writes are counted and failed.
  uint8_t target = 0x80;
  // Where the UNDO file goes; a restore operation lays its own there, then sets restored to the
  // images that file gives back (the sweep's other operations expect the images they began with).
  std::string undoFile;
  Images restored;

  Images Snapshot() const;

  // The whole sweep of one operation; adds to the counts the summary prints.
  void Sweep(const SweepOperation& operation);
  static int s_Operations;
  static int s_Faults;

 private:
  struct Area {
    int image;
    uint64_t first;
    uint64_t count;
  };
  bool RunOnce(const SweepOperation& operation, uint32_t failingWrite, uint32_t* writes);
  // The images as they are now, read into buffers kept from call to call.
  const Images& Current();
  bool OutsideUnchanged(const Images& before, const Images& now) const;
  void DropDrives();

  std::vector<std::unique_ptr<TempImage>> images_;
  std::vector<uint64_t> sectors_;
  std::vector<Area> areas_;
  Images now_;
  TempDirectory directory_{"korvana-faults"};
};
