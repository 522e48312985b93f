// FAT copy on volumes mkfs.fat made: a FAT2 spoiled by one byte is found by the verify and put
// right by the copy, with fsck.fat clean and no other byte of the disk changed; the refusals
// (unsaved changes, No, one FAT, no usable boot sector) and a write failing midway change
// nothing or say so.
#include <gtest/gtest.h>

#include "fat/boot_tools.h"
#include "fat/fat_views.h"
#include "fat/views_volume.h"
#include "platform/virtual/virtual_disk.h"

namespace {

class CopyTest : public FatVolumeTest {
 protected:
  void Fill() {
    PutFile("::A.BIN", 30000);
    Mtools("mmd", "::SUB");
    PutFile("::SUB/B.BIN", 5000);
  }
  uint32_t Fat(int n) {
    FatLayout l = Layout();
    return Start() + l.reserved + static_cast<uint32_t>(n - 1) * l.perFat;
  }
};

class CopyOnType : public CopyTest, public ::testing::WithParamInterface<VolumeSpec> {};

TEST_P(CopyOnType, ASpoiledFat2IsFoundAndTheCopyMendsOnlyIt) {
  MakeVolume(GetParam());
  Fill();
  std::vector<uint8_t> before = Bytes(0, DiskSectors());
  std::vector<uint8_t> spoiled = Bytes(Fat(2) + 1, 1);
  spoiled[7] ^= 0x40;
  image->Write(Fat(2) + 1, spoiled);
  EXPECT_EQ(VerifyBootSector(&list, 0), VERIFY_FATS_DIFFER);
  EXPECT_NE(Fsck(), 0);

  Keys({'Y', KEY_ENTER});
  CopyFatTool(1, 2, Partition());
  EXPECT_TRUE(Shown("拷貝完畢！"));
  EXPECT_EQ(VerifyBootSector(&list, 0), VERIFY_SOUND);
  std::string out;
  EXPECT_EQ(Fsck(&out), 0) << out;
  EXPECT_EQ(Bytes(0, DiskSectors()), before);
  // Both ways over equal FATs change nothing.
  EXPECT_EQ(CopyFat(2, 1, Partition()), 0);
  EXPECT_EQ(CopyFat(1, 2, Partition()), 0);
  EXPECT_EQ(Bytes(0, DiskSectors()), before);
}

INSTANTIATE_TEST_SUITE_P(Types, CopyOnType, ::testing::Values(FAT16, FAT32), FatTypeName);

struct Refusal {
  const char* name;
  VolumeSpec volume;
  enum { AS_MADE, UNSAVED_CHANGES, NO_FAT_COUNT } prepare;
  std::vector<uint16_t> keys;
  const char* shown;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.name;
}

class CopyRefusals : public CopyTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CopyRefusals, LeaveTheDiskAsItWas) {
  const Refusal& r = GetParam();
  MakeVolume(r.volume);
  Fill();
  std::vector<uint8_t> fat = Bytes(Fat(1), 1);
  fat[5] ^= 1;
  image->Write(Fat(1), fat);  // a copy over either FAT would change the disk
  if (r.prepare == Refusal::UNSAVED_CHANGES) gs_PartList.modified = MODIFIED_TYPES;
  if (r.prepare == Refusal::NO_FAT_COUNT) {
    std::vector<uint8_t> boot = Bytes(Start(), 1);
    boot[16] = 0;
    image->Write(Start(), boot);
  }
  std::vector<uint8_t> before = Bytes(0, DiskSectors());
  for (uint16_t key : r.keys) Keys({key});
  CopyFatTool(2, 1, Partition());
  EXPECT_TRUE(Shown(r.shown));
  EXPECT_FALSE(Shown("拷貝完畢！"));
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(Bytes(0, DiskSectors()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyRefusals,
    ::testing::Values(
        Refusal{"UnsavedChanges",
                FAT16,
                Refusal::UNSAVED_CHANGES,
                {KEY_ENTER},
                "您必須儲存或放棄目前狀態後才可進行！"},
        Refusal{"AnsweredNo", FAT16, Refusal::AS_MADE, {'N', KEY_ENTER}, "取 消 執 行．．．"},
        Refusal{"OneFat", ONE_FAT, Refusal::AS_MADE, {KEY_ENTER}, "此 分 區 只 有 一 份 FAT，"},
        Refusal{"NoFatCount",
                FAT16,
                Refusal::NO_FAT_COUNT,
                {KEY_ENTER},
                "這個引導扇區不是 MS-DOS 作業系統！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyTest, AWriteFailingMidwayIsReported) {
  MakeVolume(FAT16);
  Fill();
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, Fat(2) + 3, 1));
  Keys({'Y', KEY_ENTER});
  CopyFatTool(1, 2, Partition());
  EXPECT_TRUE(Shown("系統扇區的區域內有損壞！"));
  EXPECT_FALSE(Shown("拷貝完畢！"));
}

}  // namespace
