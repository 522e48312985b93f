// Installing the boot manager on a fresh virtual PC: hard disks of chosen geometries, the menu
// block a test changes put back after it, and the install record of a drive's first sector.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "bootmgr/installer.h"
#include "bootmgr/kernel_data.h"
#include "support/hard_disk.h"
#include "support/temp_image.h"

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Hard disks of the geometries, in order, and the drive table over them.
  void Attach(std::initializer_list<Geometry> geometries);

  std::vector<std::unique_ptr<TempImage>> images;
  BootMenuBlock saved;
};

// An install on the first sector of drive: the MBR (TARGET_MBR) or a floppy (TARGET_FLOPPY).
InstallRecord FirstSectorInstall(DriveInfo* drive, uint8_t target);
