// Starting an entry on the virtual PC: hiding and unhiding, the active flag, the hidden list and
// the chain walks, which end on a chain that links back to itself.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bios/kernel_disk.h"
#include "bootmgr/kernel.h"
#include "bootmgr/kernel_data.h"
#include "partition/partition_disk.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"
#include "support/temp_image.h"

namespace {

constexpr uint32_t DISK_SECTORS = 16384;

// Slots count from 0 here, while the kernel's partition numbers count from 1.
uint8_t Type(const std::vector<uint8_t>& sector, int slot) {
  return sector[TABLE_OFFSET + 16 * slot + 4];
}

// Each test starts from a reset virtual PC and a blank menu, and fills in the entries it needs.
class KernelBoot : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::Reset();
    ForgetDriveGeometry();
    gs_MenuBlock.menu = BootMenu{};
    std::memset(gs_MenuBlock.items, 0, sizeof gs_MenuBlock.items);
  }

  // Disks get 80h, 81h and so on in the order of the calls, and gs_KernelDisks is kept equal to
  // their number. The returned reference stays valid when another disk is added, because the
  // vector holds pointers and not the images.
  TempImage& AddDisk() {
    images_.push_back(std::make_unique<TempImage>(DISK_SECTORS));
    std::string message;
    EXPECT_TRUE(vpc::AddHardDisk(images_.back()->path(), {}, message)) << message;
    gs_KernelDisks = static_cast<uint8_t>(images_.size());
    return *images_.back();
  }

  static std::vector<uint8_t> Sector(const TempImage& image, uint64_t lba) {
    return image.Read(lba, 1);
  }

  std::vector<std::unique_ptr<TempImage>> images_;
};

// HideEntry returns the type it replaced and UnhideEntry the type it restored; both return 0 when
// they leave the slot alone. For 26h the type comes from the saved byte or, where that is 0, from
// the older one; a saved 16h loses its 10h and returns as 06h.
TEST(KernelTypes, HideAndUnhideEntries) {
  struct Case {
    uint8_t type, saved, older;
    int (*op)(uint8_t*, int);
    int result;
    uint8_t typeAfter, savedAfter;
  } cases[] = {
      {0x0B, 0, 0, HideEntry, 0x0B, 0x1B, 0},     // FAT32: + 10h
      {0x07, 0, 0, HideEntry, 0x07, 0x17, 0},     // NTFS: + 10h
      {0x83, 0, 0, HideEntry, 0x83, 0x26, 0x83},  // other types: 26h, real type saved
      {0x1B, 0, 0, HideEntry, 0, 0x1B, 0},        // hidden already
      {0x00, 0, 0, HideEntry, 0, 0x00, 0},        // an empty slot stays empty
      {0x1C, 0, 0, UnhideEntry, 0x0C, 0x0C, 0},   // standard scheme
      {0x26, 0x83, 0, UnhideEntry, 0x83, 0x83, 0x83},
      {0x26, 0, 0x07, UnhideEntry, 0x07, 0x07, 0},     // the older saved-type byte
      {0x26, 0x16, 0, UnhideEntry, 0x06, 0x06, 0x16},  // a saved hidden type comes back visible
      {0x26, 0, 0, UnhideEntry, 0, 0x26, 0},           // nothing saved: stays hidden
      {0x06, 0, 0, UnhideEntry, 0, 0x06, 0},           // not hidden
  };
  for (const Case& c : cases) {
    uint8_t table[512] = {};
    const int slot = 2;
    table[TABLE_OFFSET + 16 * slot + 4] = c.type;
    // Both saved types are kept per slot, for slot 2 at 1AEh and 1A2h.
    table[0x1AC + slot] = c.saved;
    table[0x1A0 + slot] = c.older;
    EXPECT_EQ(c.op(table, slot), c.result) << std::hex << int(c.type);
    EXPECT_EQ(table[TABLE_OFFSET + 16 * slot + 4], c.typeAfter) << std::hex << int(c.type);
    EXPECT_EQ(table[0x1AC + slot], c.savedAfter) << std::hex << int(c.type);
  }
}

// For partition 2, FAT32, the FAT16 and NTFS entries count as the same class and are hidden, while
// 83h stays. In the second table partition 3 is 83h, so the other 83h goes, with its type saved
// because 26h alone does not tell it.
TEST(KernelTypes, HideSameClassAndActiveFlag) {
  std::vector<uint8_t> t = TableSector({{0x06, 1, 1}, {0x0B, 2, 1}, {0x83, 3, 1}, {0x07, 4, 1}});
  EXPECT_NE(HideSameClass(2, t.data()), 0);
  EXPECT_EQ(SetActiveEntry(2, t.data()), 1);
  EXPECT_EQ(Type(t, 0), 0x16);
  EXPECT_EQ(Type(t, 1), 0x0B);
  EXPECT_EQ(Type(t, 2), 0x83);
  EXPECT_EQ(Type(t, 3), 0x17);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(t[TABLE_OFFSET + 16 * slot], slot == 1 ? 0x80 : 0);
  EXPECT_EQ(SetActiveEntry(2, t.data()), 0) << "nothing left to change";

  std::vector<uint8_t> sameType = TableSector({{0x83, 1, 1}, {0x06, 2, 1}, {0x83, 3, 1}});
  EXPECT_NE(HideSameClass(3, sameType.data()), 0);
  EXPECT_EQ(Type(sameType, 0), 0x26);
  EXPECT_EQ(sameType[0x1AC], 0x83);
  EXPECT_EQ(Type(sameType, 1), 0x06) << "another class stays";
}

// Logical partitions count from 5, so 6 is the one whose EBR lies at 4096 + 1024. The link of 1024
// counts from the start of the extended partition.
TEST_F(KernelBoot, HiddenListHidesEachPairWritingEachSectorOnce) {
  TempImage& first = AddDisk();
  TempImage& second = AddDisk();
  // Disk 80h: two primaries and an extended partition with two logicals.
  first.Write(0, TableSector({{0x06, 63, 1000}, {0x0B, 2048, 1000}, {0x05, 4096, 8192}}));
  first.Write(4096, TableSector({{0x83, 63, 500}, {0x05, 1024, 1024}}));
  first.Write(4096 + 1024, TableSector({{0x0C, 63, 500}}));
  second.Write(0, TableSector({{0x07, 63, 1000}}));
  vpc::ClearCallCounts(0x80);
  vpc::ClearCallCounts(0x81);

  BootItem item = {};
  item.hiddenList[0] = {0x80, 2};
  item.hiddenList[1] = {0x80, 6};
  item.hiddenList[2] = {0x81, 1};
  HideListed(&item);

  EXPECT_EQ(Type(Sector(first, 0), 1), 0x1B);
  EXPECT_EQ(Type(Sector(first, 0), 0), 0x06);
  EXPECT_EQ(Type(Sector(first, 4096), 0), 0x83);
  EXPECT_EQ(Type(Sector(first, 4096 + 1024), 0), 0x1C);
  EXPECT_EQ(Type(Sector(second, 0), 0), 0x17);
  // Function 03h is the BIOS disk write: on 80h one for the MBR and one for the second EBR, none
  // for the EBR of logical 5, which was only passed.
  EXPECT_EQ(vpc::CallCount(0x80, 0x03), 2u);
  EXPECT_EQ(vpc::CallCount(0x81, 0x03), 1u);
}

// The chain is walked forward only: once 6 has been reached, 5 lies behind and stays visible. The
// last pair names drive 85h where only 80h is attached.
TEST_F(KernelBoot, HiddenListStepsPastPairsThatMatchNothing) {
  TempImage& disk = AddDisk();
  disk.Write(0, TableSector({{0x06, 63, 1000}, {0x05, 4096, 8192}}));
  disk.Write(4096, TableSector({{0x83, 63, 500}, {0x05, 1024, 1024}}));
  disk.Write(4096 + 1024, TableSector({{0x0C, 63, 500}}));

  BootItem item = {};
  // Partition 0, an empty slot, a duplicate, an unsorted pair, logical 9 of two: each is
  // stepped past; only slot 1 and logical 6 are hidden.
  const HiddenRef pairs[] = {{0x80, 0}, {0x80, 1}, {0x80, 1}, {0x80, 3},
                             {0x80, 6}, {0x80, 5}, {0x80, 9}, {0x85, 1}};
  std::memcpy(item.hiddenList, pairs, sizeof pairs);
  HideListed(&item);
  std::vector<uint8_t> mbr = Sector(disk, 0);
  EXPECT_EQ(Type(mbr, 0), 0x16);
  EXPECT_EQ(Type(mbr, 2), 0x00) << "an empty slot stays empty";
  EXPECT_EQ(Type(Sector(disk, 4096), 0), 0x83) << "logical 5 came after 6 in the list";
  EXPECT_EQ(Type(Sector(disk, 4096 + 1024), 0), 0x1C);
}

// The walks are bounded by MAX_CHAIN_LINKS, 99. Logicals 5 to 103 can therefore be found on this
// loop, all of them the same entry, and 104 is the first to fail.
TEST_F(KernelBoot, ChainThatLinksToItselfEndsEveryWalk) {
  TempImage& disk = AddDisk();
  disk.Write(0, TableSector({{0x06, 63, 1000}, {0x05, 4096, 8192}}));
  // The EBR's link points at the EBR itself, and its logical is hidden.
  disk.Write(4096, TableSector({{0x16, 63, 500}, {0x05, 0, 8192}}));

  uint8_t table[512];
  uint32_t base;
  EXPECT_EQ(LocatePartitionEntry(0x80, 5 + MAX_CHAIN_LINKS, &base, table), -1);
  EXPECT_EQ(LocatePartitionEntry(0x80, 40, &base, table), TABLE_OFFSET)
      << "the loop gives any number";

  vpc::ClearCallCounts(0x80);
  UnhideAllDisks();
  EXPECT_EQ(Type(Sector(disk, 4096), 0), 0x06);
  // One read of the MBR and one for each of the 99 links; function 02h is the BIOS disk read.
  EXPECT_EQ(vpc::CallCount(0x80, 0x02), 1u + MAX_CHAIN_LINKS);
  // Every link counts as one more logical partition: the primary and 99 logicals.
  EXPECT_EQ(Os2DriveLetter(0x80, 200), 0x7F + 1 + MAX_CHAIN_LINKS);

  BootItem item = {};
  item.hiddenList[0] = {0x80, 200};
  HideListed(&item);
  EXPECT_EQ(Type(Sector(disk, 4096), 0), 0x06) << "the walk gave up before logical 200";
  item.hiddenList[0] = {0x80, 60};
  HideListed(&item);
  EXPECT_EQ(Type(Sector(disk, 4096), 0), 0x16) << "the 56th link is logical 60";
}

// The flag stays put for keepActive, and for install target 1 when the load drive is 80h; with 81h
// the same target lets it move.
TEST_F(KernelBoot, ActiveFlagMovesUnlessTheManagerLivesInAPrimaryOfTheFirstDisk) {
  struct Case {
    uint8_t installTarget, loadDrive, keepActive;
    bool moves;
  } cases[] = {{0xFF, 0x80, 0, true},
               {0xFF, 0x80, 1, false},
               {1, 0x80, 0, false},
               {1, 0x81, 0, true},
               {0, 0x00, 0, true}};
  TempImage& disk = AddDisk();
  // PrepareBoot refuses an unsigned boot sector, so partition 2 gets a signed one.
  disk.Write(2048, SignedSector(0x90));
  for (const Case& c : cases) {
    // The table is written again for each case, since PrepareBoot can change it on the disk.
    std::vector<uint8_t> mbr = TableSector({{0x20, 63, 100}, {0x06, 2048, 1000}});
    mbr[TABLE_OFFSET] = 0x80;
    disk.Write(0, mbr);
    gs_MenuBlock.menu.installTarget = c.installTarget;
    gs_MenuBlock.menu.loadDrive = c.loadDrive;
    BootItem& item = gs_MenuBlock.items[0];
    item.bootDrive = 0x80;
    item.partition = 2;
    item.keepActive = c.keepActive;
    ASSERT_EQ(PrepareBoot(1), 0);
    std::vector<uint8_t> after = Sector(disk, 0);
    EXPECT_EQ(after[TABLE_OFFSET + 16], c.moves ? 0x80 : 0)
        << int(c.installTarget) << int(c.loadDrive);
    EXPECT_EQ(after[TABLE_OFFSET], c.moves ? 0 : 0x80) << int(c.installTarget) << int(c.loadDrive);
  }
}

// The four entries boot partitions 1 to 4 of the disk. The third has an ordinary signed sector and
// passes; slot 4 of the table is empty.
TEST_F(KernelBoot, BootSectorChecks) {
  TempImage& disk = AddDisk();
  disk.Write(0, TableSector({{0x06, 2048, 1000}, {0x06, 4096, 1000}, {0x06, 6144, 1000}}));
  std::vector<uint8_t> f6 = SignedSector(0x90);
  // The signature stays intact, so the four F6h bytes at the start alone cause the refusal.
  std::memset(f6.data(), 0xF6, 4);
  disk.Write(2048, f6);
  std::vector<uint8_t> unsigned_ = SignedSector(0x90);
  unsigned_[511] = 0;
  disk.Write(4096, unsigned_);
  disk.Write(6144, SignedSector(0x90));
  gs_MenuBlock.menu.installTarget = 0xFF;
  gs_MenuBlock.menu.itemCount = 4;
  for (int n = 1; n <= 4; ++n) {
    gs_MenuBlock.items[n - 1].bootDrive = 0x80;
    gs_MenuBlock.items[n - 1].partition = static_cast<uint8_t>(n);
  }
  EXPECT_EQ(PrepareBoot(1), -1) << "F6h filler";
  EXPECT_EQ(PrepareBoot(2), -1) << "no signature";
  EXPECT_EQ(PrepareBoot(3), 0);
  EXPECT_EQ(PrepareBoot(4), -1) << "no such partition";
}

}  // namespace
