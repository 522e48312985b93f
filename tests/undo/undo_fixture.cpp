/*
 * Builds and takes apart UNDO files byte by byte, without using the recording code, and gives each
 * test two hard disks backed by images. SetUp attaches the images before it builds the drive table
 * and installs the undo hooks; TearDown ends an open recording before it frees the drives. Tests
 * can then compare whole disks, count the write calls, or run a body in a child process under a
 * file size limit.
 */
#include "undo/undo_fixture.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "partition/partition_save.h"
#include "platform/virtual/virtual_disk.h"
#include "undo/undo_file.h"
#include "undo/undo_menu.h"

namespace {

// Appends the low byte first: 0x2345 in two bytes becomes 45h 23h.
void PutLe(std::vector<uint8_t>& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> Sectors(uint32_t count, uint8_t fill) {
  return std::vector<uint8_t>(count * 512, fill);
}

std::vector<UndoRecordBytes> SectorRecords(const std::vector<uint8_t>& file,
                                           std::vector<size_t>* offsets) {
  std::vector<UndoRecordBytes> records;
  // A record takes 7 + 512 x count bytes. One with a count of 0 is stepped over, and one that runs
  // past the end of the file is left out and ends the loop.
  for (size_t at = 53; at + 7 <= file.size();) {
    uint32_t lba = file[at + 1] | file[at + 2] << 8 | file[at + 3] << 16 |
                   static_cast<uint32_t>(file[at + 4]) << 24;
    size_t size = 512u * (file[at + 5] | file[at + 6] << 8);
    if (size != 0 && at + 7 + size <= file.size()) {
      records.push_back({file[at], lba, {file.begin() + at + 7, file.begin() + at + 7 + size}});
      if (offsets != nullptr) offsets->push_back(at);
    }
    at += 7 + size;
  }
  return records;
}

// The sum starts at FFh and wraps at 256, so record bytes 01h 02h give 02h. Call it after the last
// change to the record area.
void FixChecksum(std::vector<uint8_t>& file) {
  uint8_t sum = 0xFF;
  for (size_t i = 53; i < file.size(); ++i) sum = static_cast<uint8_t>(sum + file[i]);
  file[52] = sum;
}

std::vector<uint8_t> UndoFileBytes(const std::vector<UndoRecordBytes>& records, uint16_t format,
                                   const std::vector<uint8_t>& extra) {
  std::vector<uint8_t> file = {'K', 'o', 'r', 'v', 'a', 'n', 'a', ' ', 'U',
                               'n', 'd', 'o', 'F', 'i', 'l', 'e', 0};
  PutLe(file, 0x2345, 2);
  PutLe(file, 0xAA55, 2);
  PutLe(file, format, 2);
  file.push_back(0x01);
  // Fills up the 24 bytes so far, which leaves byte 52 for the checksum and starts the records at
  // 53.
  file.resize(53, 0);
  for (const UndoRecordBytes& r : records) {
    file.push_back(r.drive);
    PutLe(file, r.lba, 4);
    PutLe(file, r.sectors.size() / 512, 2);
    file.insert(file.end(), r.sectors.begin(), r.sectors.end());
  }
  file.insert(file.end(), extra.begin(), extra.end());
  FixChecksum(file);
  return file;
}

void UndoTest::SetUp() {
  ConsoleFixture::SetUp();
  std::string message;
  ASSERT_TRUE(vpc::AddHardDisk(first.path(), {}, message)) << message;
  ASSERT_TRUE(vpc::AddHardDisk(second.path(), {}, message)) << message;
  ASSERT_EQ(InitDrives(), 0);
  // The restore refuses to run over unsaved edits that an earlier test left in the one list.
  ResetListState(&gs_PartList);
  InstallUndo();
  // Called only to clear the counts, so that a test does not see calls made during the setup.
  WritesSinceLastAsked();
}

void UndoTest::TearDown() {
  if (IsRecording()) UndoEnd();
  gs_UndoSink = nullptr;
  gs_UndoOffer = nullptr;
  gs_WriteEnabled = 1;
  FreeDrives();
  ConsoleFixture::TearDown();
}

bool UndoTest::Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

std::vector<uint8_t> UndoTest::Disks() const {
  std::vector<uint8_t> bytes = first.Read(0, DISK_SECTORS);
  std::vector<uint8_t> more = second.Read(0, DISK_SECTORS);
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

uint32_t UndoTest::WritesSinceLastAsked() {
  uint32_t writes = 0;
  for (uint8_t drive : {0x80, 0x81}) {
    writes += vpc::CallCount(drive, 0x03) + vpc::CallCount(drive, 0x43);
    vpc::ClearCallCounts(drive);
  }
  return writes;
}

int UndoTest::WithFileSizeLimit(uint64_t limit, int (*body)(UndoTest* test), UndoTest* test) {
  pid_t child = fork();
  if (child == 0) {
    int status = 90;
    try {
      // By default SIGXFSZ would kill the child at the limit; ignored, it lets the write fail with
      // an error the body can see.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit old;
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit small = {limit, old.rlim_max};
      setrlimit(RLIMIT_FSIZE, &small);
      status = body(test);
    } catch (...) {
      status = 91;
    }
    // Leaves without running exit handlers or flushing stdio buffers copied from the parent, and
    // never returns into the test runner.
    _exit(status);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
