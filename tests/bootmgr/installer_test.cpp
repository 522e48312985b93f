// The installer's writes and refusals on the virtual PC: what lands in which sector, the loader's
// fields, the checks that keep the boot manager off a partition or a GPT, failures in the middle.
#include "bootmgr/installer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bootmgr/install_fixture.h"
#include "bootmgr/kernel_data.h"
#include "disk/drive_ops.h"
#include "embedded/KERNEL_CODE_IMAGE.h"
#include "embedded/LOADER_IMAGE.h"
#include "embedded/STANDARD_MBR_CODE.h"
#include "partition/partition_disk.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"

namespace {

// That is 45 sectors. The check of BootTotalSectors() below fails when a new kernel code image
// needs another number.
constexpr uint32_t TOTAL = 1 + 12 + 32;  // loader, data, code of the present kernel

// Install records and raw sector reads for the tests. Disk numbers count from 1, so disk 2 is
// images[1], and the reads go to the image itself.
class Installer : public InstallTest {
 protected:
  InstallRecord Mbr(int disk = 1) { return FirstSectorInstall(HardDisk(disk), TARGET_MBR); }
  // Takes the MBR record and moves it: cylinder and head count from 0, the sector from 1, and
  // target 1 makes it an install in a partition.
  InstallRecord Partition(int disk, uint32_t cylinder, uint32_t head = 0, uint32_t sector = 1) {
    InstallRecord r = Mbr(disk);
    r.place.startCylinder = cylinder;
    r.place.startHead = head;
    r.place.startSector = sector;
    r.installTarget = 1;
    return r;
  }
  std::vector<uint8_t> Sectors(int disk, uint32_t lba, uint32_t count) {
    return images[disk - 1]->Read(lba, count);
  }
};

std::vector<int> gs_Progress;
void Record(int left) {
  gs_Progress.push_back(left);
}

TEST_F(Installer, AnMbrInstallWritesLoaderDataAndCodeAndKeepsTheTable) {
  Attach({SMALL_DISK});
  std::vector<uint8_t> mbr = TableSector({{0x06, 1008, 1008, 0x80}});
  // Bytes 1A0h to 1BDh get the low byte of their own offset, so that one lost or moved by the
  // install shows in the comparison from byte 416 (1A0h) on.
  for (int i = 0x1A0; i < 0x1BE; ++i) mbr[i] = static_cast<uint8_t>(i);
  images[0]->Write(0, mbr);
  gs_Progress.clear();
  InstallRecord r = Mbr();
  r.progress = Record;
  ASSERT_EQ(WriteBootImage(&r), INSTALL_OK);

  ASSERT_EQ(BootTotalSectors(), static_cast<int>(TOTAL));
  // One sector more than installed is read, to show that the sector behind the code stays
  // untouched.
  std::vector<uint8_t> s = Sectors(1, 0, TOTAL + 1);
  // Bytes 15 to 43 are left out of the comparison with the image, as the installer fills in fields
  // there; those from 15 to 25 are checked by value below.
  EXPECT_EQ(std::memcmp(s.data(), LOADER_IMAGE, 15), 0);
  EXPECT_EQ(std::memcmp(s.data() + 44, LOADER_IMAGE + 44, LOADER_IMAGE_BYTES - 44), 0);
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + 416, s.begin() + 512),
            std::vector<uint8_t>(mbr.begin() + 416, mbr.end()));
  EXPECT_EQ(s[15], TOTAL - 13);
  EXPECT_EQ(s[16], 12);
  EXPECT_EQ(s[17], 0x80);
  const uint8_t fields[] = {0, 0, 0, 2, 1, 0, 0, 0};  // cylinder, head, sector 2, LBA 1
  EXPECT_EQ(std::memcmp(s.data() + 18, fields, sizeof fields), 0);

  KernelData written;
  std::memcpy(&written, s.data() + 512, sizeof written);
  EXPECT_EQ(static_cast<int>(written.atBoot), 1);
  EXPECT_EQ(static_cast<int>(gs_AtBoot), 0) << "the console's own flag is back";
  const BootMenu& m = written.menuBlock.menu;
  EXPECT_EQ(m.loadDrive, 0x80);
  EXPECT_EQ(m.installTarget, TARGET_MBR);
  EXPECT_EQ(m.dataSectors, 12);
  EXPECT_EQ(m.codeSectors, TOTAL - 13);
  EXPECT_EQ(static_cast<uint32_t>(m.dataLba), 1u);
  EXPECT_EQ(static_cast<uint32_t>(m.codeLba), 13u);
  EXPECT_EQ(std::memcmp(s.data() + 13 * 512, KERNEL_CODE_IMAGE, KERNEL_CODE_IMAGE_SIZE), 0);
  for (uint32_t i = 13 * 512 + KERNEL_CODE_IMAGE_SIZE; i < TOTAL * 512; ++i) ASSERT_EQ(s[i], 0);
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + TOTAL * 512, s.end()), std::vector<uint8_t>(512, 0));

  // The 44 calls count from 43 down to 0, which fits the 12 data and 32 code sectors without the
  // loader.
  ASSERT_EQ(gs_Progress.size(), TOTAL - 1);
  EXPECT_EQ(gs_Progress.front(), static_cast<int>(TOTAL) - 2);
  EXPECT_EQ(gs_Progress.back(), 0);
}

TEST_F(Installer, AnMbrInstallIsRefusedWhereItsSectorsWouldLandOnSomethingElse) {
  struct Case {
    const char* name;
    Geometry geometry;
    std::vector<uint8_t> mbr;
  };
  // The install needs sectors 0 to 44 on the first track, so 34 per track are too few, and a
  // partition starting at 44 shares just one sector with it.
  const Case cases[] = {
      {"a track of 34 sectors", {100, 16, 34}, TableSector({})},
      {"a partition that starts inside the sectors", SMALL_DISK, TableSector({{0x06, 40, 900}})},
      {"a partition on the last one", SMALL_DISK, TableSector({{0x83, TOTAL - 1, 900}})},
      {"a GPT disk", SMALL_DISK, TableSector({{0xEE, 1, 0xFFFFFFFF}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach({c.geometry});
    images[0]->Write(0, c.mbr);
    std::vector<uint8_t> before = Sectors(1, 0, 64);
    InstallRecord r = Mbr();
    EXPECT_EQ(WriteBootImage(&r), INSTALL_NO_ROOM);
    EXPECT_EQ(Sectors(1, 0, 64), before);
    // The fixture is run again by hand for the next case. The drive table is freed and the virtual
    // PC reset before the images go, and without the clear images[0] would still be the first
    // case's disk.
    TearDown();
    SetUp();
    images.clear();
  }
}

// Sector 5 lies in the data and 20 in the code. The old loader surviving both shows that sector 0
// is written after them; for the failed sync only the result is checked.
TEST_F(Installer, AFailedWriteOrSyncLeavesTheOldLoaderInPlaceAndIsReported) {
  for (int failure = 0; failure < 3; ++failure) {
    SCOPED_TRACE(failure);
    Attach({SMALL_DISK});
    images[0]->Write(0, SignedSector(0x33));
    if (failure == 0) vpc::MarkBadSectors(0x80, 5, 1);   // a data sector
    if (failure == 1) vpc::MarkBadSectors(0x80, 20, 1);  // a code sector
    if (failure == 2) vpc::FailSyncs(0x80, 5);
    InstallRecord r = Mbr();
    EXPECT_EQ(WriteBootImage(&r), INSTALL_IO_FAILED);
    if (failure < 2) {
      EXPECT_EQ(Sectors(1, 0, 1), SignedSector(0x33));
    }
    TearDown();
    SetUp();
    images.clear();
  }
}

TEST_F(Installer, APlaceBeyondCylinder1023RebuildsTheMbrOfItsOwnDisk) {
  Attach({SMALL_DISK, {1100, 16, 63}});
  images[0]->Write(0, SignedSector(0x11));
  images[1]->Write(0, SignedSector(0x22));
  InstallRecord r = Partition(2, 1099);
  ASSERT_EQ(WriteBootImage(&r), INSTALL_OK);
  EXPECT_EQ(Sectors(1, 0, 1), SignedSector(0x11)) << "the first disk is left alone";
  std::vector<uint8_t> mbr = Sectors(2, 0, 1);
  EXPECT_EQ(std::memcmp(mbr.data(), STANDARD_MBR_CODE, STANDARD_MBR_CODE_SIZE), 0);
  // The old MBR was filled with 22h, so this byte came from it and not from the standard code.
  EXPECT_EQ(mbr[0x1A0], 0x22) << "saved types and table stay";
  std::vector<uint8_t> loader = Sectors(2, 1099 * 1008, 1);
  EXPECT_EQ(loader[18] | loader[19] << 8, 1099);
  EXPECT_EQ(loader[17], 0x81);
  EXPECT_EQ(static_cast<uint32_t>(gs_MenuBlock.menu.dataLba), 1099u * 1008 + 1);
  EXPECT_EQ(gs_MenuBlock.menu.installTarget, 1);
}

// The fourth case starts at sector 40 of the last head, so 24 sectors fit into cylinder 1023 and
// the other 21 fall into 1024. The cylinder field is then 1024 although the first data sector lies
// in 1023, and the LBA field, 1032169, gives the true place.
TEST_F(Installer, TheLoaderFieldsNameTheFirstDataSectorAndChooseTheExtendedPathInTime) {
  struct Case {
    const char* name;
    uint32_t cylinder, head, sector;              // the place's first sector
    uint32_t wantCylinder, wantHead, wantSector;  // the loader's CHS fields
  };
  const Case cases[] = {
      {"a cylinder's start", 5, 0, 1, 5, 0, 2},
      {"a track's last sector: the data go on on the next head", 0, 0, 63, 0, 1, 1},
      {"cylinder 1023, all inside it: the CHS path", 1023, 0, 1, 1023, 0, 2},
      {"cylinder 1023, crossing into 1024: the extended path", 1023, 15, 40, 1024, 15, 41},
      {"cylinder 1500", 1500, 0, 1, 1500, 0, 2},
  };
  Attach({{2000, 16, 63}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallRecord r = Partition(1, c.cylinder, c.head, c.sector);
    uint8_t sector[512];
    // The filler gives the later check of 94 zero bytes its meaning: BuildLoaderSector has to
    // clear them itself.
    std::memset(sector, 0xCC, sizeof sector);
    uint32_t start = InstallStart(r);
    BuildLoaderSector(sector, r, start);
    EXPECT_EQ(sector[18] | sector[19] << 8, static_cast<int>(c.wantCylinder));
    EXPECT_EQ(sector[20], c.wantHead);
    EXPECT_EQ(sector[21], c.wantSector);
    uint32_t lba;
    std::memcpy(&lba, sector + 22, 4);
    EXPECT_EQ(lba, start + 1);
    EXPECT_EQ(std::vector<uint8_t>(sector + 416, sector + 510), std::vector<uint8_t>(94, 0));
    EXPECT_EQ(sector[510] | sector[511] << 8, 0xAA55);
  }
}

// Offsets 2 and 8 are the misses just outside the range, and LIL0 ends in a digit zero.
TEST_F(Installer, LinuxLoadersAreFoundInAnyCaseAtOffsetsThreeToSeven) {
  struct Case {
    const char* text;
    int at;
    int want;
  };
  const Case cases[] = {{"LILO", 6, 1}, {"grub", 3, 1}, {"GrUb", 7, 1},
                        {"LILO", 2, 0}, {"GRUB", 8, 0}, {"LIL0", 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.at));
    uint8_t sector[512] = {};
    std::memcpy(sector + c.at, c.text, 4);
    EXPECT_EQ(LooksLikeLinuxLoader(sector), c.want);
  }
}

}  // namespace
