/*
 * Each test builds a partition list in memory on a virtual disk, saves it with WriteTables and
 * compares the raw sectors that result. The usual path is a blank or prepared disk, Create or
 * SetActive on the fixture's list, the save, then Sector to see the bytes and sometimes Read to
 * prove that they parse back to the same list. The second argument of WriteTables asks for a
 * destructive save and the third for the boot sector fix. The fixture's list and disk, and globals
 * such as gs_TableChanged, are shared state, so sectors meant to exist beforehand must be put in
 * place before the save.
 */
#include "partition/partition_save.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "disk/drive_ops.h"
#include "partition/mbr_code.h"
#include "partition/partition_disk.h"
#include "partition/partition_edit.h"
#include "platform/virtual/virtual_disk.h"
#include "support/peer_command.h"

namespace {

// Copies the bytes in host order, so the expected values hold on a little-endian host; the caller
// must leave four bytes from the offset on.
uint32_t Dword(const std::vector<uint8_t>& s, int at) {
  uint32_t v;
  std::memcpy(&v, &s[at], 4);
  return v;
}

uint16_t Word(const std::vector<uint8_t>& s, int at) {
  return static_cast<uint16_t>(s[at] | s[at + 1] << 8);
}

class SaveTest : public PartitionDisk {
 protected:
  void TearDown() override {
    // A save that changes the layout sets this global to 1. Without the reset, a test that expects
    // 0 would depend on which test ran before it.
    gs_TableChanged = 0;
    PartitionDisk::TearDown();
  }
};

TEST_F(SaveTest, OnlyTheActiveFlagChangesOnlyTheBootBytes) {
  Attach(SMALL_DISK);
  Put(0, TableSector({{0x06, 63, Lba(100) - 63, ACTIVE}, {0x07, Lba(100), Lba(100)}}));
  ASSERT_EQ(Read(), 0);
  SetActive(&list, &list.entries[Index(2)], 1);
  // Whatever the MBR holds now stays, even without a signature.
  std::vector<uint8_t> before = Sector(0);
  // The list was already read from the good MBR, so this later change on the disk shows whether
  // the save rereads the sector or rebuilds it. The fill ends at 0x1B0, short of the table at
  // 0x1BE.
  std::memset(before.data(), 0x5A, 0x1B0);
  before[510] = before[511] = 0;
  Put(0, before);
  ASSERT_EQ(WriteTables(&list, 1, 1), 0);
  std::vector<uint8_t> after = Sector(0);
  for (int i = 0; i < 512; ++i) {
    // The boot indicators are the first bytes of entries 1 and 2, which lie 16 bytes apart.
    if (i == 0x1BE || i == 0x1CE) continue;
    EXPECT_EQ(after[i], before[i]) << "byte " << i;
  }
  EXPECT_EQ(after[0x1BE], 0);
  EXPECT_EQ(after[0x1CE], ACTIVE);
  EXPECT_EQ(list.modified, MODIFIED_NONE);
  EXPECT_EQ(gs_TableChanged, 0);
}

TEST_F(SaveTest, MbrWithoutSignatureGetsTheCodeTheEntryAndTheSignature) {
  Blank();
  Create(0, 0, 99, KIND_PRIMARY);
  ASSERT_EQ(WriteTables(&list, 0, 0), 0);
  std::vector<uint8_t> mbr = Sector(0);
  uint8_t code[512] = {};
  InstallMbrCode(code);
  EXPECT_EQ(std::memcmp(mbr.data(), code, MBR_CODE_AREA), 0);
  // Start head 1, sector 1, cylinder 0; type; end head 15, sector 63, cylinder 99. The top two
  // cylinder bits share the sector byte, and 99 >> 8 is 0, so that byte stays 63.
  const uint8_t entry[8] = {0x00, 1, 1, 0, 0x06, 15, 63 | (99 >> 8 << 6), 99};
  EXPECT_EQ(std::memcmp(&mbr[0x1BE], entry, 8), 0);
  EXPECT_EQ(Dword(mbr, 0x1C6), 63u);
  EXPECT_EQ(Dword(mbr, 0x1CA), Lba(100) - 63);
  EXPECT_EQ(mbr[SAVED_TYPES], 0x06);
  EXPECT_EQ(Word(mbr, 510), BOOT_SIGNATURE);
  EXPECT_EQ(list.modified, MODIFIED_NONE);
  EXPECT_EQ(list.entries[0].isNew, 0);
  EXPECT_EQ(gs_TableChanged, 1);
}

// A list read from the second disk stays that disk's, with its geometry, while the working drive
// points at the first: the edit, the layout and the save all take the list's disk.
TEST_F(SaveTest, TheListWorksOnTheDiskItWasReadFrom) {
  Attach(SMALL_DISK);
  const Geometry other{100, 8, 32};
  TempImage second(other.Sectors());
  ASSERT_TRUE(AttachHardDisk(second, other));
  // The drives are set up again so that the disk attached after the first setup is found as the
  // second one.
  FreeDrives();
  ASSERT_EQ(InitDrives(), 0);
  ASSERT_EQ(ReadPartitionTables(HardDisk(2), &list, 1), TABLE_INVALID);
  SetWorkDrive(HardDisk(1));
  EXPECT_EQ(Summary(list), "0:00:0-99");
  Create(0, 0, 9, KIND_PRIMARY);
  // Ten cylinders of 8 x 32 sectors less the first track: 2560 - 32 = 2528.
  EXPECT_EQ(PartSectors(&list.entries[0], list.drive), 10u * 8 * 32 - 32);
  ASSERT_EQ(WriteTables(&list, 1, 0), 0);
  const std::vector<uint8_t> mbr = second.Read(0, 1);
  EXPECT_EQ(Dword(mbr, 0x1C6), 32u) << "head 1 of a 32-sector track";
  EXPECT_EQ(Dword(mbr, 0x1CA), 10u * 8 * 32 - 32);
  EXPECT_EQ(mbr[0x1C3], 7) << "ends on the last of 8 heads";
  EXPECT_EQ(Word(mbr, 510), 0xAA55);
  EXPECT_TRUE(Sector(0) == std::vector<uint8_t>(512, 0)) << "the working drive is untouched";
  EXPECT_EQ(gs_WorkDrive, HardDisk(1));
  // The second image is local to this test, so the drives must let go of it before it is destroyed
  // here, ahead of TearDown.
  FreeDrives();
  vpc::RemoveDrives();
}

TEST_F(SaveTest, EmptyExtendedPartitionGetsAWipedFirstSector) {
  Blank();
  Put(Lba(1), TableSector({{0x06, 63, 1000}, {0x05, 2000, 1000}}));  // an old chain
  Create(0, 1, 499, KIND_EXTENDED);
  ASSERT_EQ(WriteTables(&list, 0, 0), 0);
  // The fill carries no boot signature, so the read that follows finds an empty extended partition
  // and not the two old entries.
  EXPECT_EQ(Sector(Lba(1)), std::vector<uint8_t>(512, 0xF6));
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(Summary(list), "1:05:1-499 -1:00:1-499");
}

TEST_F(SaveTest, ThreeLogicalsGetThreeEbrsOneTrackBeforeEachFurtherLogical) {
  ThreeLogicals();
  ASSERT_EQ(WriteTables(&list, 0, 0), 0);
  // The two start fields count from different bases. For the second EBR the logical's start is 63,
  // from that EBR, while the link is Lba(300) - Lba(100), from the extended partition, and not
  // Lba(300) - Lba(200).
  struct {
    uint32_t ebr;
    uint32_t next;  // 0: the last
  } const chain[] = {{Lba(100), Lba(200)}, {Lba(200), Lba(300)}, {Lba(300), 0}};
  for (const auto& link : chain) {
    std::vector<uint8_t> ebr = Sector(link.ebr);
    EXPECT_EQ(Word(ebr, 510), BOOT_SIGNATURE);
    EXPECT_EQ(ebr[0x1C2], 0x06);
    EXPECT_EQ(Dword(ebr, 0x1C6), 63u) << link.ebr;  // relative to its own EBR
    EXPECT_EQ(ebr[SAVED_TYPES], 0x06);
    EXPECT_EQ(ebr[0x1D2], link.next ? 0x05 : 0x00);
    EXPECT_EQ(Dword(ebr, 0x1D6),
              link.next ? link.next - Lba(100) : 0u);  // relative to the extended
    EXPECT_TRUE(std::all_of(ebr.begin(), ebr.begin() + 0x1AC, [](uint8_t b) { return b == 0; }));
  }
  // Taken before Read replaces the list, so that the comparison is between what was saved and what
  // the disk gives back.
  std::string written = Summary(list);
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(Summary(list), written);
}

TEST_F(SaveTest, ChsFieldsCapPrimariesAt1023AndWrapLogicals) {
  Blank({2100, 16, 63});
  Create(0, 1000, 2000, KIND_PRIMARY);
  ASSERT_EQ(WriteTables(&list, 0, 0), 0);
  std::vector<uint8_t> mbr = Sector(0);
  // A CHS cylinder has ten bits. Start 1000 is 0x3E8, giving 0xC0 in the sector byte and 0xE8
  // below it; end 2000 does not fit and is held at 1023, which makes both bytes 0xFF.
  const uint8_t capped[8] = {0x00, 0, 1 | 0xC0, 1000 & 0xFF, 0x0E, 15, 63 | 0xC0, 0xFF};
  EXPECT_EQ(std::memcmp(&mbr[0x1BE], capped, 8), 0);

  Blank({2100, 16, 63});
  Create(0, 1, 2099, KIND_EXTENDED);
  EXPECT_EQ(list.entries[0].systemId, 0x0F);
  Create(1, 1000, 2000, KIND_LOGICAL);
  ASSERT_EQ(WriteTables(&list, 0, 0), 0);
  std::vector<uint8_t> ebr = Sector(Lba(1));
  // The logical's end keeps only the low ten bits: 2000 - 1024 = 976, or 0x3D0, giving 0xC0 and
  // 0xD0. Its start is on head 1, where the primary above began on head 0.
  const uint8_t wrapped[8] = {0x00,      1, 1 | 0xC0, 1000 & 0xFF, 0x0E, 15, 63 | (976 >> 8 << 6),
                              976 & 0xFF};
  EXPECT_EQ(std::memcmp(&ebr[0x1BE], wrapped, 8), 0);
}

TEST_F(SaveTest, DestructiveSaveWipesTheFirstSectorAndBootRecordsBehindIt) {
  for (int destructive : {0, 1}) {
    Blank();
    const uint32_t s = 63;
    // Offsets 0 to 7 are the range examined. Both passes put down the same sectors, so the
    // destructive flag alone accounts for the difference.
    Put(s, SignedSector(0x33));
    Put(s + 3, std::vector<uint8_t>(512, 0x11));  // no signature: stays
    Put(s + 6, SignedSector(0x66));
    Put(s + 7, SignedSector(0x77));
    Put(s + 9, SignedSector(0x99));  // beyond the eight looked at
    Create(0, 0, 99, KIND_PRIMARY);
    ASSERT_EQ(WriteTables(&list, destructive, 0), 0);
    const std::vector<uint8_t> wiped(512, 0xF6);
    EXPECT_EQ(Sector(s) == wiped, destructive == 1);
    EXPECT_EQ(Sector(s + 6) == wiped, destructive == 1);
    EXPECT_EQ(Sector(s + 7) == wiped, destructive == 1);
    EXPECT_EQ(Sector(s + 3), std::vector<uint8_t>(512, 0x11));
    EXPECT_EQ(Sector(s + 9), SignedSector(0x99));
    FreeDrives();
  }
}

TEST_F(SaveTest, FailedWriteInTheMiddleReportsAndKeepsTheChangesPending) {
  ThreeLogicals();
  vpc::MarkBadSectors(0x80, Lba(200), 1);  // the second EBR
  EXPECT_EQ(WriteTables(&list, 0, 0), -1);
  EXPECT_NE(list.modified, MODIFIED_NONE);
  EXPECT_EQ(Sector(0)[0x1D2], 0x05);  // the MBR is still written
  EXPECT_EQ(Sector(Lba(100))[0x1C2], 0x06);
  EXPECT_EQ(list.entries[0].startCylinder, 0u);  // left sorted by start

  // Clears the EBR's fault first, so that the second failure can only come from the MBR's own
  // sector.
  vpc::ClearFaults(0x80);
  vpc::MarkBadSectors(0x80, 0, 1);
  EXPECT_EQ(WriteTables(&list, 0, 0), -1);
}

// A save inside an operation that holds Ctrl-Break off leaves it off until that operation ends.
TEST_F(SaveTest, TheBreakStaysHeldThroughASaveInsideAHold) {
  // Static because lambdas without captures can still reach it, as plain function pointers need;
  // it therefore has to be cleared by hand.
  static std::string calls;
  calls.clear();
  static const HoldControl control = {[] { calls += "I"; }, [] { calls += "R"; }};
  const HoldControl* saved = gs_BreakControl;
  gs_BreakControl = &control;
  ThreeLogicals();
  EXPECT_EQ(WriteTables(&list, 0, 0), 0);
  EXPECT_EQ(calls, "IR");
  // The outer hold adds one "I". The save nested in it adds nothing, and the "R" comes only with
  // the release below, so holds are counted and not simply switched.
  HoldBreak();
  EXPECT_EQ(WriteTables(&list, 0, 0), 0);
  EXPECT_EQ(calls, "IRI");
  ReleaseBreak();
  EXPECT_EQ(calls, "IRIR");
  gs_BreakControl = saved;
}

TEST_F(SaveTest, SyncThatFailsIsAFailedSave) {
  ThreeLogicals();
  // The sector writes themselves succeed here; the failing sync alone must make the save fail and
  // leave the list modified, so that the retry below has something to save.
  vpc::FailSyncs(0x80, EIO);
  EXPECT_EQ(WriteTables(&list, 0, 0), -1);
  EXPECT_NE(list.modified, MODIFIED_NONE);
  vpc::FailSyncs(0x80, 0);
  EXPECT_EQ(WriteTables(&list, 0, 0), 0);
  EXPECT_EQ(list.modified, MODIFIED_NONE);
}

// A synthetic FAT32 boot sector at the start of partition 1 (cylinders 0-99): one sector a
// cluster, 32 reserved sectors, two FATs of one sector whose first ten entries are in use.
class Fat32FixTest : public SaveTest {
 protected:
  static constexpr uint32_t S = 63;
  void Prepare(uint16_t backup, uint32_t perFat, int firstUsed = 0) {
    Blank();
    // A filler that no expected result contains, over the reserved area and the sectors just after
    // it, so that Untouched can detect a stray write.
    for (uint32_t k = 0; k < 40; ++k) Put(S + k, std::vector<uint8_t>(512, 0xEE));
    std::vector<uint8_t> boot(512, 0);
    boot[13] = 1;
    boot[14] = 32;
    boot[16] = 2;
    std::memcpy(&boot[36], &perFat, 4);
    boot[0x32] = static_cast<uint8_t>(backup);
    std::memcpy(&boot[82], "FAT32   ", 8);
    boot[510] = 0x55, boot[511] = 0xAA;
    Put(S, boot);
    std::vector<uint8_t> fat(512, 0);
    // Entries are four bytes wide, and a nonzero low byte is enough to mark one as used. A
    // firstUsed of 2 leaves entries 0 and 1 zero.
    for (int e = firstUsed; e < 10; ++e) fat[4 * e] = 0xFF;
    Put(S + 32, fat);
    Create(0, 0, 99, KIND_PRIMARY);
    list.entries[0].isNew = 0;
    ASSERT_EQ(WriteTables(&list, 0, 1), 0);
  }
  bool Untouched(uint32_t lba) { return Sector(lba) == std::vector<uint8_t>(512, 0xEE); }
};

TEST_F(Fat32FixTest, BackupAndFsInfoWrittenWhenTheBackupLiesInTheReservedArea) {
  Prepare(6, 1);
  std::vector<uint8_t> boot = Sector(S);
  EXPECT_EQ(Dword(boot, 0x1C), S);
  EXPECT_EQ(Dword(boot, 0x20), Lba(100) - S);
  EXPECT_EQ(Sector(S + 6), boot);
  // The info sector follows each boot sector: S + 1 for the main one, S + 7 for the backup at 6.
  // One FAT sector holds 512 / 4 = 128 entries, so 118 are free and the first free one is 10.
  for (uint32_t at : {S + 1, S + 7}) {
    std::vector<uint8_t> info = Sector(at);
    EXPECT_EQ(Dword(info, 0), 0x41615252u);
    EXPECT_EQ(Dword(info, 484), 0x61417272u);
    EXPECT_EQ(Dword(info, 488), 128u - 10) << "only the entries of the first FAT count";
    EXPECT_EQ(Dword(info, 492), 10u);
  }
  EXPECT_EQ(list.entries[0].fixBoot, 0);
}

// The first two FAT entries stand for no cluster. Counting them would give 120 free and a first
// free entry of 0.
TEST_F(Fat32FixTest, ZeroInTheFatsTwoFirstEntriesIsNoFreeCluster) {
  Prepare(6, 1, 2);
  for (uint32_t at : {S + 1, S + 7}) {
    std::vector<uint8_t> info = Sector(at);
    EXPECT_EQ(Dword(info, 488), 128u - 10);
    EXPECT_EQ(Dword(info, 492), 10u);
  }
}

TEST_F(Fat32FixTest, BackupOutsideTheReservedAreaIsLeftAlone) {
  // With 32 reserved sectors, 0 is the boot sector itself, 1 is the info sector's place, and 31
  // would put the info sector's copy at 32, on the first FAT. The start sector is still corrected
  // in each case.
  for (uint16_t backup : {0, 1, 31}) {
    Prepare(backup, 1);
    EXPECT_EQ(Dword(Sector(S), 0x1C), S);
    EXPECT_TRUE(Untouched(S + 1)) << backup;
    EXPECT_TRUE(Untouched(S + 2)) << backup;
    EXPECT_TRUE(Untouched(S + 6));
    EXPECT_TRUE(Untouched(S + 31));
    FreeDrives();
  }
}

TEST_F(Fat32FixTest, VolumeWhoseSystemAreaExceedsThePartitionIsNotTouched) {
  // Two FATs of 200000 sectors plus 32 reserved ones come to 400032 sectors, far more than 100
  // cylinders hold, so even the start sector field stays 0.
  Prepare(6, 200000);
  EXPECT_EQ(Dword(Sector(S), 0x1C), 0u);
  EXPECT_TRUE(Untouched(S + 1));
  EXPECT_TRUE(Untouched(S + 6));
}

TEST_F(SaveTest, BootSectorFixOnAFat16VolumeKeepsItCleanForFsck) {
  if (std::system("command -v mkfs.fat >/dev/null && command -v fsck.fat >/dev/null") != 0) {
    GTEST_SKIP() << "dosfstools missing";
  }
  Blank();
  Create(0, 10, 109, KIND_PRIMARY);
  const uint32_t s = Lba(10);
  const uint32_t sectors = PartSectors(&list.entries[Index(1)], list.drive);
  // The start field is formatted as 0 so that the fix has something to correct. The size is given
  // in blocks of 1024 bytes, hence half the sector count.
  std::string format = "mkfs.fat -F 16 -h 0 --offset " + std::to_string(s) + " " + image->path() +
                       " " + std::to_string(sectors / 2) + " >/dev/null 2>&1";
  int status;
  RunPeer(format, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Dword(Sector(s), 0x1C), 0u);
  ASSERT_EQ(WriteTables(&list, 0, 1), 0);
  std::vector<uint8_t> boot = Sector(s);
  EXPECT_EQ(Dword(boot, 0x1C), s);
  // The partition has more than 65535 sectors, so the 16-bit count is 0 and the 32-bit one at 0x20
  // holds the size.
  EXPECT_EQ(Word(boot, 0x13), 0);
  EXPECT_EQ(Dword(boot, 0x20), sectors);

  // The volume is copied to an image of its own, because fsck.fat is given no offset and expects
  // the boot sector at the start of the file.
  TempImage volume(sectors);
  volume.Write(0, image->Read(s, sectors));
  std::string check = "fsck.fat -n " + volume.path() + " >/dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0);
}

}  // namespace
