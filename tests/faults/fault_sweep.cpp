/*
 * Checks how a disk operation behaves when any one of its writes fails. Sweep lays out fresh
 * images, runs the operation once without a fault to count its writes, then runs it again for each
 * of them with that write failing. Each faulted run must report failure and leave sectors outside
 * the allowed areas alone, and where the operation has undo, the UNDO file must bring the images
 * back. The images, areas, restored and target belong to one operation, and DropDrives resets them
 * before the next.
 */
#include "faults/fault_sweep.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "partition/partition_save.h"
#include "partition/tool/partition_tool.h"
#include "platform/virtual/virtual_disk.h"
#include "support/hard_disk.h"
#include "undo/undo_file.h"
#include "undo/undo_menu.h"

int FaultSweep::s_Operations;
int FaultSweep::s_Faults;

namespace {

constexpr uint32_t SECTOR = 512;
constexpr uint64_t FLOPPY_SECTORS = 2880;

// Both call numbers are added up, so an operation that mixes them still gives one total, which
// Sweep uses as its last fault number.
uint32_t Writes(uint8_t drive) {
  return vpc::CallCount(drive, 0x03) + vpc::CallCount(drive, 0x43);
}

}  // namespace

void FaultSweep::SetUp() {
  ConsoleFixture::SetUp();
  undoFile = directory_.Path("sweep.und");
  ResetPartitionTool();
  gs_PartList = PartList{};
  gs_WriteEnabled = 1;
  InstallUndo();
}

void FaultSweep::TearDown() {
  if (IsRecording()) UndoEnd();
  DropDrives();
  gs_UndoSink = nullptr;
  gs_UndoOffer = nullptr;
  ConsoleFixture::TearDown();
}

// Drives go before the images they are attached to. Clearing restored and target here lets the
// next lay set them anew.
void FaultSweep::DropDrives() {
  FreeDrives();
  vpc::RemoveDrives();
  images_.clear();
  sectors_.clear();
  areas_.clear();
  now_.clear();
  restored.clear();
  target = 0x80;
}

void FaultSweep::AddHardDisk(uint32_t cylinders, uint32_t heads, uint32_t sectorsPerTrack,
                             uint8_t fill) {
  Geometry geometry{cylinders, heads, sectorsPerTrack};
  images_.push_back(std::make_unique<TempImage>(geometry.Sectors(), fill));
  sectors_.push_back(geometry.Sectors());
  ASSERT_TRUE(AttachHardDisk(*images_.back(), geometry));
}

void FaultSweep::AddFloppy(uint8_t fill) {
  images_.push_back(std::make_unique<TempImage>(FLOPPY_SECTORS, fill));
  sectors_.push_back(FLOPPY_SECTORS);
  std::string message;
  ASSERT_TRUE(vpc::AddFloppy(images_.back()->path(), false, message)) << message;
}

void FaultSweep::Start() {
  ASSERT_EQ(InitDrives(), 0);
}

void FaultSweep::Allow(int image, uint64_t first, uint64_t count) {
  areas_.push_back({image, first, count});
}

Images FaultSweep::Snapshot() const {
  Images all;
  for (size_t i = 0; i < images_.size(); ++i) {
    all.push_back(images_[i]->Read(0, static_cast<uint32_t>(sectors_[i])));
  }
  return all;
}

// Compares sector by sector and stops at the first stray change. An area with first 10 and count 2
// covers sectors 10 and 11.
bool FaultSweep::OutsideUnchanged(const Images& before, const Images& now) const {
  for (size_t i = 0; i < before.size(); ++i) {
    for (uint64_t s = 0; s < sectors_[i]; ++s) {
      const uint8_t* a = &before[i][s * SECTOR];
      const uint8_t* b = &now[i][s * SECTOR];
      if (std::equal(a, a + SECTOR, b)) continue;
      bool allowed = false;
      for (const Area& area : areas_) {
        allowed |=
            area.image == static_cast<int>(i) && s >= area.first && s < area.first + area.count;
      }
      if (!allowed) {
        ADD_FAILURE() << "image " << i << " sector " << s << " changed outside the operation";
        return false;
      }
    }
  }
  return true;
}

// The result is a buffer that the next call overwrites, so a state that must last is taken with
// Snapshot instead.
const Images& FaultSweep::Current() {
  vpc::ReleaseCaches();  // the drives stay attached: what they hold back belongs on the files
  now_.resize(images_.size());
  for (size_t i = 0; i < images_.size(); ++i) {
    now_[i].resize(sectors_[i] * SECTOR);
    int fd = open(images_[i]->path().c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t n = fd < 0 ? -1 : pread(fd, now_[i].data(), now_[i].size(), 0);
    if (fd >= 0) close(fd);
    if (n != static_cast<ssize_t>(now_[i].size())) throw std::runtime_error("cannot read image");
  }
  return now_;
}

// With undo but not ownUndo the operation runs twice: first without a fault while undoFile
// records, then with the fault. Counts are cleared in between, so writes and failingWrite both
// refer to the second run. A failingWrite of 0 means no fault.
bool FaultSweep::RunOnce(const SweepOperation& operation, uint32_t failingWrite, uint32_t* writes) {
  ForgetKeysAndShots();
  if (!operation.ownUndo && operation.undo) {
    unlink(undoFile.c_str());
    EXPECT_EQ(UndoBegin(undoFile.c_str()), 0);
    operation.run(*this);
    EXPECT_EQ(UndoEnd(), 0);
    ForgetKeysAndShots();
  }
  if (operation.ownUndo && restored.empty()) unlink(undoFile.c_str());
  vpc::ClearCallCounts(target);
  vpc::FailWrite(target, failingWrite);
  bool reported = operation.run(*this);
  // Cleared at once so that the later UndoRestore does not meet the fault.
  vpc::ClearFaults(target);
  *writes = Writes(target);
  ForgetKeysAndShots();
  return reported;
}

void FaultSweep::Sweep(const SweepOperation& operation) {
  SCOPED_TRACE(operation.name);
  DropDrives();
  operation.lay(*this);
  if (HasFatalFailure()) return;
  const Images before = Snapshot();
  // A layout that fills restored names the state the UNDO file leads back to; otherwise that is
  // the starting state.
  const Images expected = restored.empty() ? before : restored;

  uint32_t writes = 0;
  ASSERT_TRUE(RunOnce(operation, 0, &writes)) << "the run without a fault failed";
  ASSERT_GT(writes, 0u);
  ASSERT_TRUE(OutsideUnchanged(before, Current()));
  ++s_Operations;

  bool atStart = false;  // the images are those the operation starts from
  for (uint32_t k = 1; k <= writes; ++k) {
    SCOPED_TRACE(::testing::Message() << "write " << k << " of " << writes << " fails");
    // The run without a fault has changed the images, so the first pass rewrites them. Later
    // passes skip this only when an undo has just been shown to give back the starting state.
    if (!atStart) {
      for (size_t i = 0; i < before.size(); ++i) images_[i]->Write(0, before[i]);
    }
    uint32_t tried = 0;
    EXPECT_FALSE(RunOnce(operation, k, &tried)) << "success reported";
    ++s_Faults;
    // HasFailure covers the whole test, so after an earlier failure a later sweep in the same test
    // stops at its first fault.
    if (!OutsideUnchanged(before, Current()) || HasFailure()) return;  // one report per operation
    atStart = false;
    if (!operation.undo) continue;
    EXPECT_EQ(UndoRestore(undoFile.c_str(), operation.stampsTime ? 1 : 0), UNDO_OK);
    bool same = Current() == expected;
    EXPECT_TRUE(same) << "the UNDO file does not give the disks back";
    if (!same || HasFailure()) return;
    atStart = restored.empty();
  }
}
