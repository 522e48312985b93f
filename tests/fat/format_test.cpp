// Quick format: the boot sector built for each size class and type, the sizes refused, and the
// format itself on a small disk (refusals write nothing, a failed write is reported, nothing
// outside the partition changes).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "fat/fat_format.h"
#include "partition/partition_edit.h"
#include "partition/tool_fixture.h"
#include "platform/virtual/virtual_disk.h"
#include "support/peer_command.h"

namespace {

// A drive of one sector per cylinder: a partition of cylinders 1..n has exactly n sectors.
class BuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.sectorsPerCylinder = 1;
    drive.lastCylinder = 0xFFFFFFF0;
    drive.lastHead = 0;
    drive.sectorsPerTrack = 1;
    saved = gs_WorkDrive;
    gs_WorkDrive = &drive;
  }
  void TearDown() override { gs_WorkDrive = saved; }
  // Builds the boot sector of a primary partition of the type and size: its FAT type.
  int Build(uint16_t id, uint32_t sectors) {
    list = PartList{};
    InitPartInfo(&list.entries[0]);
    PartInfo& r = list.entries[0];
    r.number = 1;
    r.systemId = r.realSystemId = id;
    r.startCylinder = 1;
    r.endCylinder = sectors;
    list.count = list.primaryLevelCount = 1;
    return BuildBootSector(&list, 0, boot);
  }

  DriveInfo drive{};
  DriveInfo* saved = nullptr;
  PartList list{};
  uint8_t boot[512];
};

constexpr uint32_t MB = 2048;

TEST_F(BuildTest, TypeAndClusterSizeFollowTheIdAndTheSize) {
  struct Case {
    uint16_t id;
    uint32_t sectors;
    int type;
    int perCluster;
    bool formats;  // the cluster count lies in the type's range
  } cases[] = {
      {0x01, 10 * MB, 12, 8, true},     {0x0E, 32768, 16, 1, true},
      {0x0E, 32767, 12, 8, false},  // 4090 clusters: past FAT12's 4084
      {0x04, 20 * MB, 16, 1, true},     {0x06, 33 * MB, 16, 2, true},
      {0x06, 127 * MB, 16, 4, true},    {0x06, 128 * MB, 16, 8, true},
      {0x06, 1023 * MB, 16, 32, true},  {0x06, 1024 * MB, 16, 64, true},
      {0x0B, 258 * MB, 32, 1, true},    {0x0C, 259 * MB, 32, 8, true},
      {0x0B, 8192 * MB, 32, 16, true},  {0x0C, 16384 * MB, 32, 32, true},
      {0x0C, 32768 * MB, 32, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.id << std::dec << ", " << c.sectors);
    ASSERT_EQ(Build(c.id, c.sectors), c.type);
    EXPECT_EQ(boot[13], c.perCluster);
    // In range, the FAT also holds every cluster.
    EXPECT_EQ(FormatClusters(boot, c.type, c.sectors) != 0, c.formats);
    EXPECT_EQ(ReadDword(boot + 32), c.sectors);
    const uint8_t* text = boot + (c.type == 32 ? 82 : 54);
    const char* name = c.type == 12 ? "FAT12   " : c.type == 16 ? "FAT16   " : "FAT32   ";
    EXPECT_EQ(std::memcmp(text, name, 8), 0);
  }
}

TEST_F(BuildTest, TheFixedFieldsAndTheBootProgram) {
  time_t before = time(nullptr);
  for (uint16_t id : {0x06, 0x0C}) {
    bool fat32 = id == 0x0C;
    int type = Build(id, fat32 ? 600 * MB : 200 * MB);
    int program = fat32 ? 90 : 62;
    EXPECT_EQ(boot[0], 0xEB);
    EXPECT_EQ(boot[1], program - 2);
    EXPECT_EQ(boot[2], 0x90);
    EXPECT_EQ(std::memcmp(boot + 3, "MSWIN4.1", 8), 0);
    EXPECT_EQ(ReadWord(boot + 11), 512u);
    EXPECT_EQ(ReadWord(boot + 14), fat32 ? 32u : 1u);
    EXPECT_EQ(boot[16], 2);
    EXPECT_EQ(ReadWord(boot + 17), fat32 ? 0u : 512u);
    EXPECT_EQ(boot[21], 0xF8);
    EXPECT_EQ(ReadDword(boot + 28), 1u);  // hidden: the start of a primary partition
    // The boot program's message offset points at the message inside the sector.
    uint32_t message = ReadWord(boot + program + 14);
    EXPECT_EQ(message, fat32 ? 134u : 106u);
    EXPECT_EQ(std::memcmp(boot + message, "\r\nThe disk is Non-System disk !", 31), 0);
    EXPECT_EQ(boot[program + 127], 0);
    int serialAt = fat32 ? 67 : 39;
    EXPECT_GE(ReadDword(boot + serialAt), static_cast<uint32_t>(before));
    EXPECT_LE(ReadDword(boot + serialAt), static_cast<uint32_t>(time(nullptr)));
    EXPECT_EQ(std::memcmp(boot + serialAt + 4, "NO NAME    ", 11), 0);
    EXPECT_EQ(boot[510], 0x55);
    EXPECT_EQ(boot[511], 0xAA);
    if (fat32) {
      EXPECT_EQ(ReadDword(boot + 44), 2u);
      EXPECT_EQ(ReadWord(boot + 48), 1u);
      EXPECT_EQ(ReadWord(boot + 50), 6u);
    }
    EXPECT_EQ(type, fat32 ? 32 : 16);
  }
}

// Sizes outside a type's cluster range, and partitions smaller than the system area and one
// cluster, leave FormatClusters 0: the format refuses them.
TEST_F(BuildTest, SizesOutsideTheTypesRangeAreRefused) {
  struct Case {
    uint16_t id;
    uint32_t sectors;
  } cases[] = {
      {0x01, 17 * MB}, {0x06, 2049 * MB}, {0x0E, 4095 * MB}, {0x0B, 31 * MB}, {0x0C, 20 * MB},
      {0x04, 2 * MB},  {0x01, 30},        {0x06, 40},        {0x0B, 60},      {0x0E, 1},
  };
  for (const Case& c : cases) {
    int type = Build(c.id, c.sectors);
    EXPECT_EQ(FormatClusters(boot, type, c.sectors), 0u)
        << std::hex << c.id << " " << std::dec << c.sectors;
  }
  EXPECT_EQ(FatSectors(16, 32, 1, 32, 1), 0u);  // no data area: never a wrapped difference
}

// The format on a disk of 120 cylinders of 16 x 63: primary 1 of type id on cylinders 10-79,
// bait sectors on both sides.
class FormatTest : public ToolTest {
 protected:
  void Make(uint8_t id) {
    Attach(120, 16, 63);
    image->Write(0, TableSector({{id, 10 * CYL, 70 * CYL}}));
    for (uint32_t lba : {10 * CYL - 1, 80 * CYL})
      image->Write(lba, std::vector<uint8_t>(512, 0xA5));
    ASSERT_EQ(Read(), 0);
    before = image->Read(0, 120 * CYL);
  }
  // Every byte outside cylinders 10-79 is as it was.
  bool OutsideUnchanged() {
    std::vector<uint8_t> now = image->Read(0, 120 * CYL);
    return std::equal(now.begin(), now.begin() + 10 * CYL * 512, before.begin()) &&
           std::equal(now.begin() + 80 * CYL * 512, now.end(), before.begin() + 80 * CYL * 512);
  }
  int Index() const { return FindByNumber(&list, 1) - 1; }
  static constexpr uint32_t CYL = 16 * 63;
  std::vector<uint8_t> before;
};

TEST_F(FormatTest, FormatsAFat32VolumeWithItsBackupsAndFatHeads) {
  Make(0x0B);
  Keys({'y'});
  EXPECT_EQ(QuickFormat(&list, Index()), FORMAT_DONE);
  EXPECT_TRUE(OutsideUnchanged());
  std::vector<uint8_t> boot = image->Read(10 * CYL, 1);
  EXPECT_EQ(boot[13], 1);
  EXPECT_EQ(image->Read(10 * CYL + 6, 3), image->Read(10 * CYL, 3));
  uint32_t fat = 10 * CYL + 32;
  const uint8_t head[] = {0xF8, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF,
                          0x0F, 0xFF, 0xFF, 0xFF, 0x0F, 0};
  for (uint32_t at : {fat, fat + ReadDword(boot.data() + 36)}) {
    EXPECT_EQ(std::memcmp(image->Read(at, 1).data(), head, sizeof head), 0) << at;
  }
  EXPECT_EQ(list.entries[Index()].realSystemId, 0x0B);  // the type stays
}

TEST_F(FormatTest, AnAlignedPartitionsVolumeEndsWithItsEntryAndSparesTheNextPartition) {
  // 20 MiB from sector 2048, ending inside cylinder 42; the next partition starts right after,
  // in the same cylinder, and holds random bytes.
  Attach(120, 16, 63);
  constexpr uint32_t START = 2048, SIZE = 20 * 2048, NEXT = START + SIZE, NEXT_SIZE = 10 * 2048;
  image->Write(0, TableSector({{0x06, START, SIZE}, {0x83, NEXT, NEXT_SIZE}}));
  std::vector<uint8_t> noise(NEXT_SIZE * 512);
  uint32_t seed = 1;
  for (uint8_t& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  image->Write(NEXT, noise);
  ASSERT_EQ(Read(), 0);
  Keys({'y'});
  EXPECT_EQ(QuickFormat(&list, Index()), FORMAT_DONE);
  std::vector<uint8_t> boot = image->Read(START, 1);
  uint32_t total =
      ReadWord(boot.data() + 19) != 0 ? ReadWord(boot.data() + 19) : ReadDword(boot.data() + 32);
  EXPECT_LE(total, SIZE);
  EXPECT_GT(total, SIZE - 1008) << "the volume fills its entry";
  EXPECT_EQ(image->Read(NEXT, NEXT_SIZE), noise);
  if (std::system("command -v fsck.fat >/dev/null") == 0) {
    std::string volume = image->path() + ".volume";
    std::string command = "dd if=" + image->path() + " of=" + volume +
                          " skip=" + std::to_string(START) + " count=" + std::to_string(SIZE) +
                          " status=none && fsck.fat -n " + volume + " 2>&1";
    int status;
    std::string out = RunPeer(command, &status);
    EXPECT_EQ(status, 0) << out;
    std::remove(volume.c_str());
  }
}

TEST_F(FormatTest, RefusalsAndCancelsWriteNothing) {
  Make(0x01);  // 34 MB: too large for FAT12
  Keys({KEY_ENTER});
  EXPECT_EQ(QuickFormat(&list, Index()), FORMAT_WRONG_SIZE);
  EXPECT_TRUE(Shown("分 區 容 量 不 適 用 FAT12，"));
  EXPECT_EQ(image->Read(0, 120 * CYL), before);

  list.entries[Index()].systemId = list.entries[Index()].realSystemId = 0x06;
  list.modified = MODIFIED_TYPES;
  Keys({KEY_ENTER});
  EXPECT_EQ(QuickFormat(&list, Index()), FORMAT_PENDING_EDIT);
  list.modified = MODIFIED_NONE;

  Keys({'n'});
  EXPECT_EQ(QuickFormat(&list, Index()), FORMAT_CANCELLED);
  // A volume is there already: anything but Y at the danger box cancels.
  image->Write(10 * CYL, std::vector<uint8_t>{0xEB, 0x3C, 0x90});
  std::vector<uint8_t> signed_ = image->Read(10 * CYL, 1);
  signed_[510] = 0x55;
  signed_[511] = 0xAA;
  image->Write(10 * CYL, signed_);
  before = image->Read(0, 120 * CYL);
  Keys({'y', 'n'});
  EXPECT_EQ(QuickFormat(&list, Index()), FORMAT_CANCELLED);
  EXPECT_TRUE(Shown("此 分 區 早 有 存 在 檔 案 系 統 ！"));
  EXPECT_EQ(image->Read(0, 120 * CYL), before);
}

TEST_F(FormatTest, AFailedWriteIsReported) {
  Make(0x06);
  vpc::MarkBadSectors(0x80, 10 * CYL + 40, 1);  // inside the zeroed area
  Keys({'y'});
  EXPECT_EQ(QuickFormat(&list, Index()), FORMAT_WRITE_FAILED);
  EXPECT_TRUE(OutsideUnchanged());
  vpc::ClearFaults(0x80);
  vpc::FailSyncs(0x80, 5);  // EIO: the writes may be lost
  Keys({'y'});
  EXPECT_EQ(QuickFormat(&list, Index()), FORMAT_WRITE_FAILED);
  vpc::FailSyncs(0x80, 0);
}

}  // namespace
