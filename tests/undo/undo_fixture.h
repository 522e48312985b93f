// Two hard disks on the virtual PC, the UNDO recorder installed, and UNDO files built byte by
// byte for the reader's checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/console_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_directory.h"
#include "support/temp_image.h"

struct UndoRecordBytes {
  uint8_t drive;
  uint32_t lba;
  std::vector<uint8_t> sectors;  // whole sectors; the count follows from the size
  bool operator==(const UndoRecordBytes&) const = default;
};

// A whole file: header with the format number, the records, then extra bytes; the checksum is
// right for everything behind the header.
std::vector<uint8_t> UndoFileBytes(const std::vector<UndoRecordBytes>& records,
                                   uint16_t format = 0x2000,
                                   const std::vector<uint8_t>& extra = {});
// Sets the checksum byte right for the bytes the file holds now.
void FixChecksum(std::vector<uint8_t>& file);
std::vector<uint8_t> Sectors(uint32_t count, uint8_t fill);
// The records of a file that hold sectors, in order, and where each starts; the records of no
// sectors (the disks' stream) are left out.
std::vector<UndoRecordBytes> SectorRecords(const std::vector<uint8_t>& file,
                                           std::vector<size_t>* offsets = nullptr);

class UndoTest : public ConsoleFixture {
 public:
  static constexpr uint32_t DISK_SECTORS = 20160;  // 20 cylinders of 16 heads and 63 sectors

  void SetUp() override;
  void TearDown() override;

  // A file in the test's own directory.
  std::string Path(const std::string& name) const { return directory_.Path(name); }
  static bool Exists(const std::string& path);

  // Both images, whole.
  std::vector<uint8_t> Disks() const;
  // Write requests (CHS and extended) that reached the drives since SetUp or the last call.
  uint32_t WritesSinceLastAsked();

  // Runs body in a child process whose files may not grow beyond limit bytes (writes past it
  // fail instead of raising a signal); the child's exit status, body's result.
  static int WithFileSizeLimit(uint64_t limit, int (*body)(UndoTest* test), UndoTest* test);

  TempImage first{DISK_SECTORS, 0x11};
  TempImage second{DISK_SECTORS, 0x22};

 private:
  TempDirectory directory_{"korvana-undo"};
};
