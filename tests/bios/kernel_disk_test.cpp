/*
 * Exercises the kernel's disk routines against a fake BIOS that holds sectors and logs calls, so a
 * test can check which BIOS function ran as well as what came back. Before each test the fixture
 * attaches two hard disks and drops the cached geometry, which is global and would otherwise carry
 * over and change the call counts.
 */
#include "bios/kernel_disk.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bios/bios_disk.h"
#include "disk/fake_disk_bios.h"
#include "platform/pc.h"

namespace {

// A disk of 2000 cylinders as the BIOS sees it through the extensions; function 08h reports the
// first 1024 of them.
class KernelDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bios.AddDrive({.number = 0x80,
                   .cylinders = 1024,
                   .heads = 255,
                   .extensions = true,
                   .totalSectors = 2000ull * 255 * 63});
    bios.AddDrive({.number = 0x81, .cylinders = 100, .heads = 16});
    ForgetDriveGeometry();
  }
  FakeDiskBios bios;
};

// No drive 9Fh is attached, so the call fails. The values in SI and DI are markers that must come
// back unchanged.
TEST_F(KernelDiskTest, CallInterruptReportsTheCarryOfABadDrive) {
  RegisterBlock regs = {};
  regs.ah = 0x08;
  regs.dl = 0x9F;
  regs.si = 0x1111;
  regs.di = 0x2222;
  CallInterrupt(0x13, &regs, nullptr);
  EXPECT_EQ(regs.carry, 1);
  EXPECT_EQ(regs.flags & FLAG_CARRY, FLAG_CARRY);
  EXPECT_EQ(regs.si, 0x1111);
  EXPECT_EQ(regs.di, 0x2222);
}

TEST_F(KernelDiskTest, ChsPrimitivePacksTheHighCylinderBits) {
  uint8_t buffer[512];
  EXPECT_EQ(BiosDiskChs(0x02, 0x80, 0, 1023, 63, 1, buffer), 0);
  ASSERT_EQ(bios.Transfers(2).size(), 1u);
  // Head 0 of cylinder 1023, with sectors counted from 1: sector 63 adds 62, giving LBA 16434557.
  EXPECT_EQ(bios.Transfers(2)[0].lba, (1023u * 255) * 63 + 62);
  // Function 08h leaves CX and DX in the first two words of the buffer.
  uint16_t words[2];
  EXPECT_EQ(BiosDiskChs(0x08, 0x80, 0, 0, 0, 0, words), 0);
  EXPECT_EQ(words[0], 0xFFFF);  // CH = FFh, CL = FFh: cylinder 1023, 63 sectors
  EXPECT_EQ(words[1] >> 8, 254);
}

TEST_F(KernelDiskTest, GeometryIsCachedForOneDrive) {
  EXPECT_EQ(GetDriveGeometry(0x80), 0);
  EXPECT_EQ(GetDriveGeometry(0x80), 0);
  EXPECT_EQ(bios.CountOf(0x08), 1);
  EXPECT_EQ(gs_GeoLastHead, 254);
  EXPECT_EQ(GetDriveGeometry(0x81), 0);
  EXPECT_EQ(gs_GeoLastHead, 15);
  EXPECT_EQ(bios.CountOf(0x08), 2);
  // A failed query is not cached: both calls for the absent drive reach the BIOS, taking the count
  // from 2 to 4.
  EXPECT_NE(GetDriveGeometry(0x85), 0);
  EXPECT_EQ(gs_GeoValid, 0xFF);
  EXPECT_NE(GetDriveGeometry(0x85), 0);
  EXPECT_EQ(bios.CountOf(0x08), 4);
}

TEST_F(KernelDiskTest, ServiceChosenByTheCylinder) {
  uint8_t buffer[4 * 512];
  const uint32_t cylinder1024 = 1024u * 255 * 63;
  struct Case {
    uint32_t lba;
    uint8_t count;
    uint8_t function;
    uint32_t moved;
  };
  // The first request starts on the last sector of cylinder 1023, so function 02h moves 1 of its 4
  // sectors. From cylinder 1024 on, function 42h takes over and moves all 4.
  for (Case c : {Case{cylinder1024 - 1, 4, 0x02, 1}, Case{cylinder1024, 4, 0x42, 4},
                 Case{1999u * 255 * 63 + 7, 1, 0x42, 1}}) {
    bios.ClearLog();
    // The buffer is zeroed below, so 5Ah can only arrive through the read.
    bios.Sector(0x80, c.lba)[0] = 0x5A;
    DiskRequest request = {};
    request.lba = c.lba;
    request.drive = 0x80;
    request.count = c.count;
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(KernelDiskIo(KDISK_READ, &request, buffer), 0);
    EXPECT_EQ(buffer[0], 0x5A);
    EXPECT_EQ(request.cylinder, c.lba / (255 * 63));
    ASSERT_EQ(bios.Transfers(2).size(), 1u);
    EXPECT_EQ(bios.Transfers(2)[0].function, c.function);
    EXPECT_EQ(bios.Transfers(2)[0].lba, c.lba);
    EXPECT_EQ(bios.Transfers(2)[0].count, c.moved);
  }
}

TEST_F(KernelDiskTest, ExtendedParametersAndFailures) {
  uint8_t result[30];
  // The EEh fill shows that the zero expected in the last byte was written by the call.
  std::memset(result, 0xEE, sizeof result);
  DiskRequest request = {};
  request.drive = 0x80;
  EXPECT_EQ(KernelDiskIo(KDISK_EXTENDED_PARAMETERS, &request, result), 0);
  EXPECT_EQ(result[0], 0x1E);
  uint64_t total;
  std::memcpy(&total, result + 16, 8);
  EXPECT_EQ(total, 2000ull * 255 * 63);
  EXPECT_EQ(result[29], 0);

  request.drive = 0x85;
  EXPECT_EQ(KernelDiskIo(KDISK_READ, &request, result), -1);
  EXPECT_EQ(KernelDiskIo(KDISK_RESET, &request, result), 0);
}

TEST_F(KernelDiskTest, FloppyParametersFollowTheDrive) {
  bios.AddDrive({.number = 0x00, .cylinders = 80, .heads = 2, .sectorsPerTrack = 18});
  // Vector 1Eh points to the diskette parameter table, whose byte 4 is the sectors per track: here
  // the drive's 18.
  FarPtr table = MakeFar(0x0050, 0x0022);
  SetVector(0x1E, table);
  SetFloppyParameters();
  EXPECT_EQ(FarPeek8(FarAdd(table, 4)), 18);
  EXPECT_EQ(FarPeek8(FarAdd(table, 9)), 15);
  EXPECT_EQ(bios.CountOf(0x00), 1);
}

}  // namespace
