/*
 * Checks the boot code image at fixed offsets, then its installation, first into a plain buffer
 * and then into sector 0 of a drive on a fake BIOS. The buffer test pins down which bytes
 * InstallMbrCode touches, so the drive tests can use it to work out the sector they expect. The
 * drive has to be added before InitDrives, and the log is cleared last so that the writes counted
 * are the rebuild's own.
 */
#include "partition/mbr_code.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "disk/fake_disk_bios.h"
#include "embedded/STANDARD_MBR_CODE.h"

namespace {

std::string TextAt(int offset, int length) {
  return std::string(reinterpret_cast<const char*>(STANDARD_MBR_CODE) + offset, length);
}

TEST(StandardMbrImage, HoldsThePacketAndTheTextsAtTheirOffsets) {
  ASSERT_EQ(STANDARD_MBR_CODE_SIZE, uint32_t(MBR_CODE_SIZE));
  const std::vector<uint8_t> packet(STANDARD_MBR_CODE + 0xF7, STANDARD_MBR_CODE + 0x107);
  std::vector<uint8_t> preset(16, 0);
  preset[0] = 0x10;
  EXPECT_EQ(packet, preset);
  // The first three lengths count a closing NUL, so each text ends where the next begins: 0x107 +
  // 25 = 0x120. The last text has no NUL.
  struct {
    int offset;
    std::string text;
  } texts[] = {
      {0x107, std::string("Invalid partition table!", 25)},
      {0x120, std::string("Error loading operating system!", 32)},
      {0x140, std::string("Missing operating system!", 26)},
      {0x15A, "Made in Korvana"},
  };
  for (const auto& t : texts)
    EXPECT_EQ(TextAt(t.offset, int(t.text.size())), t.text) << std::hex << t.offset;
  EXPECT_EQ(0x15A + 15, MBR_CODE_SIZE);
}

TEST(InstallMbrCode, ReplacesOnlyTheCodeArea) {
  uint8_t sector[512];
  memset(sector, 0xCC, sizeof sector);
  EXPECT_EQ(InstallMbrCode(sector), MBR_CODE_SIZE);
  EXPECT_EQ(memcmp(sector, STANDARD_MBR_CODE, MBR_CODE_SIZE), 0);
  for (int i = MBR_CODE_SIZE; i < MBR_CODE_AREA; ++i) ASSERT_EQ(sector[i], 0) << i;
  for (int i = MBR_CODE_AREA; i < 512; ++i) ASSERT_EQ(sector[i], 0xCC) << i;
}

class RebuildMbrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bios.AddDrive({.number = 0x80, .cylinders = 100, .heads = 16});
    ASSERT_EQ(InitDrives(), 0);
    disk = HardDisk(1);
    std::vector<uint8_t>& mbr = bios.Sector(0x80, 0);
    // 7 is odd, so 256 bytes in a row all differ and a byte shifted by a few places shows up.
    for (int i = 0; i < 512; ++i) mbr[i] = uint8_t(i * 7 + 1);
    before = mbr;
    bios.ClearLog();
  }
  void TearDown() override {
    FreeDrives();
    gs_WriteEnabled = 1;
  }

  FakeDiskBios bios;
  DriveInfo* disk = nullptr;
  std::vector<uint8_t> before;
};

TEST_F(RebuildMbrTest, RewritesTheCodeAreaOfSectorOne) {
  ASSERT_EQ(RebuildMbr(disk), 0);
  std::vector<uint8_t> expected = before;
  InstallMbrCode(expected.data());
  EXPECT_EQ(bios.Sector(0x80, 0), expected);
  ASSERT_EQ(bios.Transfers(3).size(), 1u);
  EXPECT_EQ(bios.Transfers(3)[0].lba, 0u);
}

TEST_F(RebuildMbrTest, FailedReadWritesNothing) {
  bios.MarkBad(0, 0x10);
  EXPECT_EQ(RebuildMbr(disk), -1);
  EXPECT_TRUE(bios.Transfers(3).empty());
  EXPECT_EQ(bios.Sector(0x80, 0), before);
}

TEST_F(RebuildMbrTest, WritesPassTheWriteGate) {
  gs_WriteEnabled = 0;
  // A closed gate still returns 0, so only the sector itself shows that nothing was written.
  EXPECT_EQ(RebuildMbr(disk), 0);
  EXPECT_EQ(bios.Sector(0x80, 0), before);
}

}  // namespace
