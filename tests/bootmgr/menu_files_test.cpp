// Menu files and installed menus read back: exact round trips, the files and records that are
// refused, and a disk read that fails or finds no boot manager leaving the menu as it was.
#include "bootmgr/menu_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bootmgr/install_fixture.h"
#include "bootmgr/installer.h"
#include "bootmgr/kernel_data.h"
#include "bootmgr/menu_record.h"
#include "disk/drive_ops.h"
#include "partition/mbr_code.h"
#include "partition/partition_disk.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"
#include "support/file_bytes.h"
#include "text/texts.h"

namespace {

// Copies the whole block as raw bytes, so a comparison also notices changes in fields that a test
// does not name.
std::vector<uint8_t> Bytes(const BootMenuBlock& b) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
  return std::vector<uint8_t>(p, p + sizeof b);
}

// The menu under test is the global gs_MenuBlock, and SetUp() fills it with the three entries.
// Tests save or install it, overwrite it by a reset or a new Three(), and read it back.
class MenuFiles : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    // Tests run side by side in processes of their own: a file of each test's own.
    path = ::testing::TempDir() + "menu_files_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".kvn";
    Three();
  }
  void TearDown() override {
    InstallTest::TearDown();
    // Some tests write no file; remove() then just fails, and its result is not looked at.
    std::remove(path.c_str());
  }
  // Three entries with keys, a password and hidden partitions.
  static void Three() {
    // Starts from a reset menu, as the lines below set just some of the fields and a test may call
    // this again over a menu it has changed.
    ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
    BootMenu& m = gs_MenuBlock.menu;
    m.itemCount = 3;
    m.defaultItem = 2;
    m.timer = 7;
    // Eight digest bytes, three salt bytes and the seed. The nonzero seed makes this a set
    // password.
    m.systemPassword = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11}, 0x5A};
    const char* names[] = {"DOS", "Windows", "Linux"};
    for (int i = 0; i < 3; ++i) {
      BootItem& item = gs_MenuBlock.items[i];
      std::strcpy(item.description, names[i]);
      item.bootDrive = 0x80;
      item.partition = static_cast<uint8_t>(i + 1);
    }
    gs_MenuBlock.items[0].keyCount = 2;
    gs_MenuBlock.items[0].keys[0] = 0x1E61;
    gs_MenuBlock.items[0].keys[1] = 0x1C0D;
    // The pairs ascend by drive and then by partition, which the reader demands. None of them is
    // partition 2 of drive 80h, the one this entry starts.
    gs_MenuBlock.items[1].hiddenList[0] = {0x80, 1};
    gs_MenuBlock.items[1].hiddenList[1] = {0x80, 5};
    gs_MenuBlock.items[1].hiddenList[2] = {0x81, 2};
  }
  // Needs a disk attached first. The menu goes to the disk from gs_MenuBlock, so a test sets up
  // the entries before it calls this.
  void InstallMbr() {
    InstallRecord r = FirstSectorInstall(HardDisk(1), TARGET_MBR);
    ASSERT_EQ(WriteBootImage(&r), INSTALL_OK);
  }

  std::string path;
};

TEST_F(MenuFiles, ThreeEntriesMakeA409ByteFileThatLoadsBackExactly) {
  std::vector<uint8_t> before = Bytes(gs_MenuBlock);
  ASSERT_EQ(WriteMenuFile(path.c_str()), 0);
  std::vector<uint8_t> file = ReadFileBytes(path);
  // The entries start at byte 91 and take 106 bytes each: 91 + 3 * 106 = 409.
  ASSERT_EQ(file.size(), 409u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 16), "KVN Boot Manager");
  // Bytes 61 to 90, between the header and the first entry, are filled with spaces.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 61, file.begin() + 91),
            std::vector<uint8_t>(30, ' '));
  // Empties the menu, so that the bytes compared below must have come from the file.
  ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
  ASSERT_EQ(ReadMenuFile(path.c_str()), 0);
  EXPECT_EQ(Bytes(gs_MenuBlock), before);

  // The format bytes are not read.
  file[21] = 0x77;
  WriteFileBytes(path, file);
  EXPECT_EQ(ReadMenuFile(path.c_str()), 0);
  EXPECT_EQ(Bytes(gs_MenuBlock), before);
}

// The boot screens' language travels in the header's first reserved byte: the console writes its
// own into every file it saves and every menu it installs; a menu read back keeps its byte.
TEST_F(MenuFiles, SavesAndInstallsTakeTheConsolesLanguageAndReadsKeepTheirs) {
  // The language is byte 29 of the header in both forms, but the header starts at 24 in a file and
  // at 9 in the block on disk, which gives 53 and 38.
  constexpr int FILE_LANGUAGE = 24 + 29;  // behind the magic and the format bytes
  constexpr int BLOCK_LANGUAGE = 9 + 29;  // behind the signature
  struct LanguageGuard {
    ~LanguageGuard() { gs_Language = LANGUAGE_ZH; }
  } guard;
  Attach({SMALL_DISK});
  images[0]->Write(0, TableSector({{0x06, 1008, 1008}}));
  for (uint8_t language : {LANGUAGE_EN, LANGUAGE_ZH}) {
    SCOPED_TRACE(language);
    uint8_t other = language == LANGUAGE_EN ? LANGUAGE_ZH : LANGUAGE_EN;
    // Menu and console disagree before the save, so the byte found in the file can only be the
    // console's.
    gs_MenuBlock.menu.language = other;
    gs_Language = language;
    ASSERT_EQ(WriteMenuFile(path.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(path)[FILE_LANGUAGE], language);
    // The console now has the other language, which shows that reading takes the byte from the
    // file and not from the console.
    gs_Language = other;
    ASSERT_EQ(ReadMenuFile(path.c_str()), 0);
    EXPECT_EQ(gs_MenuBlock.menu.language, language) << "a loaded file keeps its language";

    gs_MenuBlock.menu.language = other;
    gs_Language = language;
    InstallMbr();
    // The menu block of an MBR install starts at sector 1, right behind the boot sector.
    EXPECT_EQ(images[0]->Read(1, 1)[BLOCK_LANGUAGE], language);
    gs_MenuBlock.menu.language = other;
    ASSERT_EQ(ReadMenuFromDisk(HardDisk(1), 0), 0);
    EXPECT_EQ(gs_MenuBlock.menu.language, language) << "an installed menu reads back with it";
  }
}

TEST_F(MenuFiles, AFileThatIsNoSoundMenuIsRefusedAndLeavesAnEmptyMenu) {
  ASSERT_EQ(WriteMenuFile(path.c_str()), 0);
  const std::vector<uint8_t> good = ReadFileBytes(path);
  // Offsets in the file: the header, the first entry and the length of an entry. In the header,
  // byte 6 is the entry count and byte 7 the timer; in an entry, byte 18 is the key count and the
  // hidden list starts at 52.
  constexpr int HEADER = 24, ITEMS = 91, ITEM = 106;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  // The hidden list holds pairs of drive and partition, so 52 + 3 is the second pair's partition.
  // Setting it to 1 repeats the first pair, 80h and 1: the order must rise strictly, and
  // duplicates are refused as well.
  const Case cases[] = {
      {"one byte more", [](auto& f) { f.push_back(0); }},
      {"one byte less", [](auto& f) { f.pop_back(); }},
      {"the magic", [](auto& f) { f[18] ^= 1; }},
      {"16 entries", [](auto& f) { f[HEADER + 6] = 16; }},
      {"a header cut short", [](auto& f) { f.resize(70); }},
      {"11 virtual keys", [](auto& f) { f[ITEMS + 18] = 11; }},
      {"a description without its zero",
       [](auto& f) { std::memset(&f[ITEMS + ITEM], 'x', DESCRIPTION_SIZE); }},
      {"a timer of 100", [](auto& f) { f[HEADER + 7] = 100; }},
      {"a hidden partition 0", [](auto& f) { f[ITEMS + ITEM + 52 + 3] = 0; }},
      {"hidden partitions out of order", [](auto& f) { f[ITEMS + ITEM + 52 + 3] = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = good;
    c.spoil(file);
    WriteFileBytes(path, file);
    // Fills the menu again, so that finding it empty afterwards is the work of the refused read.
    Three();
    EXPECT_EQ(ReadMenuFile(path.c_str()), -3);
    EXPECT_EQ(gs_MenuBlock.menu.itemCount, 0);
    EXPECT_EQ(static_cast<int>(gs_MenuBlock.menu.timer), -1);
    EXPECT_EQ(gs_MenuBlock.items[0].description[0], 0);
  }
  std::remove(path.c_str());
  Three();
  // -2 means the file could not be opened, and the menu stays. -3 means it was read and refused,
  // and the menu is emptied.
  EXPECT_EQ(ReadMenuFile(path.c_str()), -2);
  EXPECT_EQ(gs_MenuBlock.menu.itemCount, 3) << "a file that cannot be opened changes nothing";
}

TEST_F(MenuFiles, AnInstalledMenuReadsBackAndANonInstallOrAFailedReadChangesNothing) {
  Attach({SMALL_DISK});
  images[0]->Write(0, TableSector({{0x06, 1008, 1008}}));
  InstallMbr();
  // Taken after the install, so that whatever the install puts into the block is part of the
  // comparison.
  std::vector<uint8_t> installed = Bytes(gs_MenuBlock);
  ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
  ASSERT_EQ(ReadMenuFromDisk(HardDisk(1), 0), 0);
  EXPECT_EQ(Bytes(gs_MenuBlock), installed);

  // want is -2 where the disk holds no sound menu of this boot manager and -1 where a sector
  // cannot be read.
  struct Case {
    const char* name;
    std::function<void(TempImage&)> spoil;
    int want;
  };
  const Case cases[] = {
      {"the standard MBR code", [](TempImage&) { RebuildMbr(HardDisk(1)); }, -2},
      {"format number A000h",
       [](TempImage& d) {
         std::vector<uint8_t> s = d.Read(0, 1);
         s[13] = 0x00;
         d.Write(0, s);
       },
       -2},
      {"no kernel signature",
       [](TempImage& d) {
         std::vector<uint8_t> s = d.Read(1, 1);
         s[0] = 'k';
         d.Write(1, s);
       },
       -2},
      {"an unsound entry on disk",
       [](TempImage& d) {
         std::vector<uint8_t> s = d.Read(1, 1);
         // In the block on disk the first entry starts at 46, behind the 9-byte signature and the
         // 37-byte header. Eleven keys are one more than an entry can hold.
         s[46 + 18] = 11;  // the first entry's key count
         d.Write(1, s);
       },
       -2},
      {"a bad fourth sector", [](TempImage&) { vpc::MarkBadSectors(0x80, 4, 1); }, -1},
  };
  // A fresh install undoes the damage of the case before. The last case fails at sector 4, the
  // fourth from the menu's start at sector 1, so a partly read menu must not reach gs_MenuBlock.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Three();
    InstallMbr();
    c.spoil(*images[0]);
    // Restores the plain entries before the snapshot, so the menu in memory is set up apart from
    // the install and the damage.
    Three();
    std::vector<uint8_t> before = Bytes(gs_MenuBlock);
    EXPECT_EQ(ReadMenuFromDisk(HardDisk(1), 0), c.want);
    EXPECT_EQ(Bytes(gs_MenuBlock), before);
    // Keeps a bad sector from outlasting its case.
    vpc::ClearFaults(0x80);
  }
}

TEST_F(MenuFiles, MenusReadBackFromAPartitionAndAFloppyInstall) {
  Attach({SMALL_DISK});
  // 2880 sectors make a 1.44 MB floppy.
  TempImage floppy(2880);
  std::string message;
  ASSERT_TRUE(vpc::AddFloppy(floppy.path(), false, message)) << message;
  // The drive list was built before the floppy was added, so it is freed and built again;
  // FloppyDrive(1) is needed further down.
  FreeDrives();
  ASSERT_EQ(InitDrives(), 0);

  InstallRecord r = FirstSectorInstall(HardDisk(1), 1);
  // A cylinder has 1008 sectors on this disk, so the partition starts at sector 10 * 1008 = 10080,
  // the place the read below is given.
  r.place.startCylinder = 10;
  ASSERT_EQ(WriteBootImage(&r), INSTALL_OK);
  std::vector<uint8_t> partition = Bytes(gs_MenuBlock);

  // Both installs start from the same three entries, and each snapshot is taken after its own
  // install.
  Three();
  r = FirstSectorInstall(FloppyDrive(1), TARGET_FLOPPY);
  ASSERT_EQ(WriteBootImage(&r), INSTALL_OK);
  std::vector<uint8_t> onFloppy = Bytes(gs_MenuBlock);
  EXPECT_EQ(floppy.Read(0, 1)[17], 0) << "no hard disk number for a floppy";

  ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
  ASSERT_EQ(ReadMenuFromDisk(HardDisk(1), 10 * 1008), 0);
  EXPECT_EQ(Bytes(gs_MenuBlock), partition);
  // Emptied again, or the menu just read from the partition could pass for the floppy's.
  ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
  ASSERT_EQ(ReadMenuFromDisk(FloppyDrive(1), 0), 0);
  EXPECT_EQ(Bytes(gs_MenuBlock), onFloppy);
}

}  // namespace
