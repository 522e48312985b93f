/*
 * Gives each installer test a reset virtual PC with writing enabled, builds the drive table once
 * all the test's disks are attached, and afterwards frees that table and puts back the menu block
 * saved at the start.
 */
#include "bootmgr/install_fixture.h"

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "platform/virtual/virtual_pc.h"

void InstallTest::SetUp() {
  vpc::Reset();
  gs_WriteEnabled = 1;
  gs_UndoSink = nullptr;
  saved = gs_MenuBlock;
}

void InstallTest::TearDown() {
  FreeDrives();
  gs_MenuBlock = saved;
}

void InstallTest::Attach(std::initializer_list<Geometry> geometries) {
  for (Geometry g : geometries) {
    images.push_back(std::make_unique<TempImage>(g.Sectors()));
    ASSERT_TRUE(AttachHardDisk(*images.back(), g));
  }
  ASSERT_EQ(InitDrives(), 0);
}

InstallRecord FirstSectorInstall(DriveInfo* drive, uint8_t target) {
  InstallRecord r{};
  r.drive = drive;
  r.place = FirstSectorPlace();
  r.installTarget = target;
  return r;
}
