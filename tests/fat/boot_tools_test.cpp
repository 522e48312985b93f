// The boot sector tools on volumes mkfs.fat made: the field display against minfo, the verify
// (sound volumes untouched, broken sizes refused, the FAT32 backup only inside the reserved
// area, the ID class), partition size recovery and the rescue's refusals.
#include "fat/boot_tools.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "disk/byte_fields.h"
#include "fat/boot_sector_view.h"
#include "fat/dos_tools_menu.h"
#include "fat/views_volume.h"
#include "platform/virtual/virtual_disk.h"

namespace {

// FAT12 of larger clusters over more cylinders than the one the other tests make.
constexpr VolumeSpec FAT12_2K_CLUSTERS = {12, 0x01, 9, "-s 4"};

class BootToolsTest : public FatVolumeTest {
 protected:
  std::vector<uint8_t> Boot() { return Bytes(Start(), 1); }
  void PutBoot(const std::vector<uint8_t>& s) { image->Write(Start(), s); }
  std::vector<uint8_t> Disk() { return Bytes(0, DiskSectors()); }
  // The value printed for field i of the boot sector display.
  std::string Field(int i) {
    std::string text = Text(41, 4 + i, 40);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  std::string Minfo(const std::string& key) {
    std::smatch m;
    std::string info = Mtools("minfo", "::");
    std::regex line(key + (key.back() == '=' ? "" : ": *") + "([^\n]*)");
    return std::regex_search(info, m, line) ? m[1].str() : "(" + key + " missing)";
  }
};

class BootSectorOnEveryType : public BootToolsTest,
                              public ::testing::WithParamInterface<VolumeSpec> {};

TEST_P(BootSectorOnEveryType, FieldsAgreeWithMinfoAndTheVerifyWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(MakeVolume(GetParam()));
  std::vector<uint8_t> boot = Boot();
  PrintBootSectorFields(boot.data());
  auto first = [](const std::string& s) { return s.substr(0, s.find(' ')); };
  // minfo leaves out a size of 0, or shows it as 0.
  auto unused = [&](const std::string& s) {
    return first(s) == "0" || s[0] == '(' ? "未使用" : first(s);
  };
  bool fat32 = GetParam().fatType == 32;
  EXPECT_EQ(Field(0), Minfo("banner").substr(1, 8));
  EXPECT_EQ(first(Field(1)), first(Minfo("sector size")));
  EXPECT_EQ(first(Field(2)), first(Minfo("cluster size")));
  EXPECT_EQ(first(Field(3)), first(Minfo("reserved \\(boot\\) sectors")));
  EXPECT_EQ(first(Field(4)), Minfo("fats"));
  EXPECT_EQ(first(Field(5)), fat32 ? first(Minfo("cluster size"))
                                   : std::to_string(std::stoul(Minfo("max available root "
                                                                     "directory slots")) /
                                                    16));
  EXPECT_EQ(first(Field(6)), unused(Minfo("small size")));
  EXPECT_EQ(Field(7), "F8h");
  EXPECT_EQ(Minfo("media descriptor byte"), "0xf8");
  EXPECT_EQ(first(Field(8)), fat32 ? Minfo("Big fatlen=") : Minfo("sectors per fat"));
  EXPECT_EQ(first(Field(9)), Minfo("sectors per track"));
  EXPECT_EQ(first(Field(10)), Minfo("heads"));
  EXPECT_EQ(first(Field(11)), Minfo("hidden sectors"));
  EXPECT_EQ(first(Field(12)), unused(Minfo("big size")));
  EXPECT_EQ(Field(13), Minfo("physical drive id").substr(2) + "h");
  EXPECT_EQ("0x" + Field(14).substr(0, 2), Minfo("dos4="));
  std::string serial = Minfo("serial number");
  EXPECT_EQ(Field(15), serial.substr(0, 4) + "-" + serial.substr(4) + "(hex)");
  EXPECT_EQ(Minfo("disk label="), "\"NO NAME    \"");
  EXPECT_EQ(Field(16), "NO.NAME....");
  EXPECT_EQ(Field(17), "FAT" + std::to_string(GetParam().fatType) + "...");

  std::vector<uint8_t> before = Disk();
  EXPECT_EQ(VerifyBootSector(&list, 0), VERIFY_SOUND);
  EXPECT_EQ(Disk(), before);
  EXPECT_EQ(list.modified, MODIFIED_NONE);
}

INSTANTIATE_TEST_SUITE_P(Types, BootSectorOnEveryType,
                         ::testing::Values(FAT12_2K_CLUSTERS, FAT16, FAT32));

// Sizes no volume of the partition can have: each refused as no usable boot sector.
TEST_F(BootToolsTest, VerifyRefusesImpossibleSizes) {
  ASSERT_NO_FATAL_FAILURE(MakeVolume(FAT16));
  const std::vector<uint8_t> sound = Boot();
  struct Case {
    const char* what;
    int at;
    int size;
    uint32_t value;
  } cases[] = {
      {"no sectors per cluster", 13, 1, 0}, {"no FATs", 16, 1, 0},
      {"no sectors per FAT", 22, 2, 0},     {"reserved past the end", 14, 2, 0xFFFF},
      {"FATs past the end", 22, 2, 0xF000}, {"no signature", 510, 2, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> s = sound;
    if (c.size == 1) s[c.at] = static_cast<uint8_t>(c.value);
    if (c.size == 2) WriteWord(&s[c.at], c.value);
    PutBoot(s);
    std::vector<uint8_t> before = Disk();
    EXPECT_EQ(VerifyBootSector(&list, 0), VERIFY_NO_BOOT) << c.what;
    EXPECT_EQ(Disk(), before) << c.what;
  }
}

TEST_F(BootToolsTest, VerifyReportsABrokenFatHeadAndCorrectsTheIdClass) {
  ASSERT_NO_FATAL_FAILURE(MakeVolume(FAT16));
  FatLayout l = Layout();
  std::vector<uint8_t> head = Bytes(Start() + l.reserved, 1);
  head[1] = 0x00;
  image->Write(Start() + l.reserved, head);
  image->Write(Start() + l.reserved + l.perFat, head);
  EXPECT_EQ(VerifyBootSector(&list, 0), VERIFY_BAD_FAT2);
  EXPECT_EQ(list.entries[0].realSystemId, 0x06);

  // 01h and 04h are of the FAT16 volume's class; 0Bh is not and is corrected, in the list only.
  struct {
    uint16_t id;
    uint16_t after;
  } cases[] = {{0x01, 0x01}, {0x04, 0x04}, {0x0B, 0x06}};
  for (auto c : cases) {
    list.entries[0].systemId = list.entries[0].realSystemId = c.id;
    list.modified = MODIFIED_NONE;
    VerifyBootSector(&list, 0);
    EXPECT_EQ(list.entries[0].realSystemId, c.after) << c.id;
    EXPECT_EQ(list.modified, c.id == c.after ? MODIFIED_NONE : MODIFIED_TYPES) << c.id;
  }
}

TEST_F(BootToolsTest, VerifyOfAOneFatVolumeIsRefused) {
  ASSERT_NO_FATAL_FAILURE(MakeVolume(ONE_FAT));
  std::vector<uint8_t> before = Disk();
  Keys({KEY_ENTER});
  VerifyTool(&list, 0);
  EXPECT_TRUE(Shown("此 分 區 只 有 一 份 FAT，"));
  EXPECT_EQ(Disk(), before);
}

TEST_F(BootToolsTest, Fat32BackupIsRewrittenOnlyInsideTheReservedArea) {
  ASSERT_NO_FATAL_FAILURE(MakeVolume(FAT32));
  std::vector<uint8_t> boot = Boot();
  std::vector<uint8_t> other = boot;
  other[3] ^= 0x20;  // the backup differs in its OEM name
  image->Write(Start() + 6, other);
  EXPECT_EQ(VerifyBootSector(&list, 0), VERIFY_SOUND);
  EXPECT_EQ(Bytes(Start() + 6, 1), boot);

  // A backup number at or past the reserved area, or on the FSInfo sector, is never written.
  uint32_t reserved = Layout().reserved;
  for (uint32_t backup : {reserved, reserved + 5, 1u}) {
    std::vector<uint8_t> s = boot;
    WriteWord(&s[50], backup);
    PutBoot(s);
    std::vector<uint8_t> before = Disk();
    VerifyBootSector(&list, 0);
    EXPECT_EQ(Disk(), before) << backup;
  }
}

// Size recovery: the stated size decides the end cylinder (cut at the disk's end) and the ID;
// sizes that give no end are refused with error 26 and change nothing.
TEST_F(BootToolsTest, SizeRecoveryTakesTheStatedSizeOrRefusesIt) {
  ASSERT_NO_FATAL_FAILURE(MakeVolume(FAT16));
  const std::vector<uint8_t> sound = Boot();
  constexpr uint32_t CYLINDER = 16 * 63;
  struct Case {
    const char* what;
    uint32_t small;
    uint32_t big;
    int changed;
    uint32_t endCylinder;
    uint16_t id;
    const char* shown;
  } cases[] = {
      {"a cylinder less", 0, 39 * CYLINDER - 63, 1, 38, 0x04, "分區調整完畢，但尚未儲存！"},
      {"past the disk's end", 0, 100 * CYLINDER, 1, 40, 0x04, "分區調整完畢，但尚未儲存！"},
      {"the 16-bit size first", 9 * CYLINDER - 63, 100 * CYLINDER, 1, 8, 0x04, nullptr},
      {"as it is, but FAT16 under 32 MB", 0, 40 * CYLINDER - 63, 1, 39, 0x04, nullptr},
      {"no size at all", 0, 0, 0, 39, 0x06, "系統磁區資料不正確或者遺失！"},
      {"wrapping past 2^32", 0, 0xFFFFFFF0, 0, 39, 0x06, "系統磁區資料不正確或者遺失！"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Read(), 0);
    std::vector<uint8_t> s = sound;
    WriteWord(&s[19], c.small);
    WriteDword(&s[32], c.big);
    PutBoot(s);
    std::vector<uint8_t> before = Disk();
    Keys({'y', KEY_ENTER});
    EXPECT_EQ(RecoverPartitionSize(&list, 0), c.changed) << c.what;
    EXPECT_EQ(list.entries[0].endCylinder, c.endCylinder) << c.what;
    EXPECT_EQ(list.entries[0].realSystemId, c.id) << c.what;
    if (c.shown != nullptr) {
      EXPECT_TRUE(Shown(c.shown)) << c.what;
    }
    EXPECT_EQ(Disk(), before) << c.what;
  }
  // The stated size as it is, with the ID of its class: nothing to do.
  ASSERT_EQ(Read(), 0);
  std::vector<uint8_t> s = sound;
  WriteWord(&s[19], 0);
  WriteDword(&s[32], 40 * CYLINDER - 63);
  PutBoot(s);
  list.entries[0].systemId = list.entries[0].realSystemId = 0x04;
  Keys({'y', KEY_ENTER});
  EXPECT_EQ(RecoverPartitionSize(&list, 0), 0);
  EXPECT_TRUE(Shown("此分區容量已是正確的，不需調整！"));
}

TEST_F(BootToolsTest, TheMenuClosesAfterASizeRecovery) {
  ASSERT_NO_FATAL_FAILURE(MakeVolume(FAT16));
  std::vector<uint8_t> s = Boot();
  WriteWord(&s[19], 0);
  WriteDword(&s[32], 20 * 16 * 63 - 63);
  PutBoot(s);
  // Item 1, yes, the notice: no Esc is needed to leave the menu.
  Keys({'1', 'y', KEY_ENTER});
  DosToolsMenu(&list, 1);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(list.modified, MODIFIED_LAYOUT);
  EXPECT_EQ(list.entries[0].endCylinder, 19u);
}

// The rescue shows what happened: a list that may not be saved and Esc end it without the
// "done" notice; a FAT whose size belongs to another cluster size is refused before anything
// is written; copies beyond the partition's middle are not found.
TEST_F(BootToolsTest, RescueReportsOnlyWhatHappened) {
  ASSERT_NO_FATAL_FAILURE(MakeVolume(FAT16));
  PutBoot(std::vector<uint8_t>(512, 0));
  std::vector<uint8_t> before = Disk();

  list.savable = 0;
  Keys({'9', 'y', KEY_ENTER, KEY_ESC});
  DosToolsMenu(&list, 1);
  EXPECT_TRUE(Shown("分區狀態錯誤拒絕儲存！"));
  EXPECT_FALSE(Shown("嘗 試 修 復 完 畢！"));
  list.savable = 1;

  // mkfs.fat chose 4 sectors per cluster; the table gives this size 1.
  Keys({'9', 'y', KEY_ENTER, KEY_ESC});
  DosToolsMenu(&list, 1);
  EXPECT_TRUE(Shown("FAT 的大小與此分區的磁簇大小不符，"));
  EXPECT_FALSE(Shown("嘗 試 修 復 完 畢！"));
  EXPECT_EQ(Disk(), before);
}

TEST_F(BootToolsTest, EscStopsTheRescueScan) {
  // Without FAT heads the scan runs to the middle; it looks at the keys every 4096 sectors,
  // and the virtual keyboard hands a key over at the eighth look.
  ASSERT_NO_FATAL_FAILURE(MakeVolume({16, 0x06, 79, "-s 4"}));
  FatLayout l = Layout();
  PutBoot(std::vector<uint8_t>(512, 0));
  image->Write(Start() + l.reserved, std::vector<uint8_t>(512, 0));
  image->Write(Start() + l.reserved + l.perFat, std::vector<uint8_t>(512, 0));
  std::vector<uint8_t> before = Disk();
  Keys({'9', 'y', KEY_ESC, KEY_ENTER, KEY_ESC});
  DosToolsMenu(&list, 1);
  EXPECT_TRUE(Shown("使 用 者 中 斷 ！"));
  EXPECT_FALSE(Shown("嘗 試 修 復 完 畢！"));
  EXPECT_EQ(Disk(), before);
}

TEST_F(BootToolsTest, RescueFindsNoCopiesBeyondTheMiddle) {
  ASSERT_NO_FATAL_FAILURE(MakeVolume(FAT16));
  FatLayout l = Layout();
  PutBoot(std::vector<uint8_t>(512, 0));
  std::vector<uint8_t> head = Bytes(Start() + l.reserved, 1);
  image->Write(Start() + l.reserved, std::vector<uint8_t>(512, 0));
  uint32_t middle = Start() + (PartEndLba(Partition(), gs_WorkDrive) - Start()) / 2;
  image->Write(middle + 1, head);
  EXPECT_EQ(RescueBootSector(&list, 0), RESCUE_NOT_FOUND);
}

}  // namespace
