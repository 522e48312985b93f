/*
 * Checks drive enumeration, geometry detection and LBA/CHS conversion against a scripted INT 13h.
 * The enumeration tests add drives to the fixture's BIOS first and only then call InitDrives,
 * which fills the global counts, the numbered lookups and gs_WorkDrive. The detection table
 * instead runs DetectDrive on a hand-built DriveInfo, and the conversion tests need no BIOS at
 * all.
 */
#include "disk/drives.h"

#include <gtest/gtest.h>

#include "disk/drive_ops.h"
#include "disk/fake_disk_bios.h"

namespace {

// TearDown runs before the bios member is destroyed, so FreeDrives is called while the fake still
// answers.
class DrivesTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeDrives(); }
  FakeDiskBios bios;
};

// Fills just the fields that the conversions use. Last cylinder and head are zero-based, hence the
// minus one: 1024 x 255 x 63 gives 1023, 254 and 16065 sectors per cylinder.
DriveInfo Geometry(uint32_t cylinders, uint32_t heads, uint32_t sectors) {
  DriveInfo d = {};
  d.lastCylinder = cylinders - 1;
  d.lastHead = heads - 1;
  d.sectorsPerTrack = sectors;
  d.sectorsPerCylinder = heads * sectors;
  return d;
}

// The three floppies take their entries first, so 25 of the 27 hard disks fit, up to number 0x98.
// Lookups count from 1 while BIOS numbers count from 0 or 0x80.
TEST_F(DrivesTest, TableHoldsFloppiesFirstAndAtMost28Drives) {
  for (int i = 0; i < 3; ++i) bios.AddDrive({.number = static_cast<uint8_t>(i)});
  for (int i = 0; i < 27; ++i) bios.AddDrive({.number = static_cast<uint8_t>(0x80 + i)});
  ASSERT_EQ(InitDrives(), 0);
  EXPECT_EQ(gs_FloppyCount, 3);
  EXPECT_EQ(gs_HardDiskCount, 25);
  EXPECT_EQ(FloppyDrive(1)->driveNumber, 0);
  EXPECT_EQ(FloppyDrive(3)->flags & DRIVE_FLOPPY, DRIVE_FLOPPY);
  EXPECT_EQ(FloppyDrive(4), nullptr);
  EXPECT_EQ(HardDisk(1)->driveNumber, 0x80);
  EXPECT_EQ(HardDisk(25)->driveNumber, 0x80 + 24);
  EXPECT_EQ(HardDisk(26), nullptr);
  EXPECT_EQ(HardDisk(0), nullptr);
  EXPECT_EQ(gs_WorkDrive, HardDisk(1));
  EXPECT_TRUE(IsDriveValid(HardDisk(25)));
}

TEST_F(DrivesTest, NoHardDiskLeavesNoWorkDrive) {
  bios.AddDrive({.number = 0, .cylinders = 80, .heads = 2, .sectorsPerTrack = 18});
  ASSERT_EQ(InitDrives(), 0);
  EXPECT_EQ(gs_HardDiskCount, 0);
  EXPECT_EQ(gs_WorkDrive, nullptr);
  EXPECT_EQ(FloppyDrive(1)->totalSectors, 2880);
  // A floppy is never asked for the extensions.
  EXPECT_EQ(bios.CountOf(0x41), 0);
}

// A totalSectors of 0 means that the capacity is not compared; lastCylinder counts only for a
// valid or extended drive.
struct DetectCase {
  const char* name;
  FakeDrive drive;
  bool valid;
  bool extended;
  double totalSectors;
  uint32_t lastCylinder;
};

TEST_F(DrivesTest, Detection) {
  const DetectCase cases[] = {
      {"chs only", {.cylinders = 100, .heads = 16}, true, false, 100 * 16 * 63, 99},
      {"one cylinder", {.cylinders = 1}, false, false, 0, 0},
      {"no parameters", {.answersParameters = false}, false, false, 0, 0},
      {"no sectors per track", {.sectorsPerTrack = 0}, false, false, 0, 0},
      {"signature without fixed-disk access",
       {.cylinders = 10, .heads = 255, .extensions = true, .extensionBits = 0},
       true,
       false,
       10 * 255 * 63,
       9},
      {"extensions stretch the cylinders",
       {.cylinders = 1024, .heads = 255, .extensions = true, .totalSectors = 1ull << 32},
       true,
       true,
       4294967296.0,
       4294967296ull / (255 * 63) - 1},
      {"extended parameters fail",
       {.extensions = true, .parametersFail = true},
       false,
       false,
       0,
       0},
      {"capacity under two cylinders",
       {.cylinders = 2, .heads = 16, .extensions = true, .totalSectors = 16 * 63 + 5},
       false,
       true,
       16 * 63 + 5,
       0},
      {"capacity under one cylinder",
       {.cylinders = 1, .heads = 16, .extensions = true, .totalSectors = 100},
       false,
       true,
       100,
       0},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes over INT 13h from the fixture's bios, which no longer answers once this one has been
    // destroyed.
    FakeDiskBios fresh;
    fresh.AddDrive(c.drive);
    DriveInfo d = {};
    // Valid and extended start out set, so a case expecting either to be false proves that
    // detection clears it.
    d.flags = DRIVE_HARDDISK | DRIVE_VALID | DRIVE_EXTENDED;
    d.driveNumber = 0x80;
    d.ops = &gs_DriveOps;
    int result = DetectDrive(&d);
    EXPECT_EQ(result, c.valid ? 0 : -1);
    EXPECT_EQ(IsDriveValid(&d), c.valid);
    EXPECT_EQ((d.flags & DRIVE_EXTENDED) != 0, c.extended);
    if (c.totalSectors != 0) {
      EXPECT_EQ(d.totalSectors, c.totalSectors);
    }
    // With extensions the last cylinder comes from the capacity: 2^32 / 16065 is 267349 whole
    // cylinders, so the last is 267348. With 100 sectors there is no whole cylinder, and the
    // result must stay 0 rather than wrap below it.
    if (c.valid || c.extended) {
      EXPECT_EQ(d.lastCylinder, c.lastCylinder);
    }
  }
}

TEST(Geometry, LbaAndChsRoundTripAtCylinderEdges) {
  DriveInfo d = Geometry(1024, 255, 63);
  uint32_t c, h, s;
  // LBA 16064 ends cylinder 0: heads count from 0 but sectors from 1, giving 0/254/63.
  LbaToChs(d.sectorsPerCylinder - 1, &c, &h, &s, &d);
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(h, 254u);
  EXPECT_EQ(s, 63u);
  EXPECT_EQ(ChsToLba(c, h, s, &d), d.sectorsPerCylinder - 1);
  // Every output is optional.
  LbaToChs(d.sectorsPerCylinder, nullptr, &h, nullptr, &d);
  EXPECT_EQ(h, 0u);
  // The conversion is exact over the whole 32-bit range, as extended transfers need.
  for (uint32_t lba : {0u, 62u, 63u, 16064u, 16065u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    LbaToChs(lba, &c, &h, &s, &d);
    EXPECT_EQ(ChsToLba(c, h, s, &d), lba) << lba;
  }
}

// Head 0xFFFFFFFF acts as -1 in unsigned arithmetic. With 2 heads and 18 sectors, cylinder 1 gives
// 36 - 18 = 18; at cylinder 0 both sides wrap alike.
TEST(Geometry, HeadMinusOneIsTheTrackBeforeTheCylinder) {
  for (DriveInfo d : {Geometry(1024, 255, 63), Geometry(80, 2, 18), Geometry(500, 16, 63)}) {
    for (uint32_t cylinder : {0u, 1u, 37u}) {
      EXPECT_EQ(ChsToLba(cylinder, 0xFFFFFFFF, 1, &d),
                ChsToLba(cylinder, 0, 1, &d) - d.sectorsPerTrack);
    }
  }
}

}  // namespace
