// The GPT behind a protective entry against gdisk's sgdisk: the partitions it writes read back
// with their names, types and places, a bad primary falls back to the backup, and an erase
// leaves nothing that util-linux takes for a GPT.
#include "partition/gpt_disk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "disk/drive_ops.h"
#include "partition/partition_disk.h"
#include "support/peer_command.h"

namespace {

const uint64_t LAST = SMALL_DISK.Sectors() - 1;
const uint64_t BACKUP_ARRAY = LAST - 32;  // sgdisk's 128 entries of 128 bytes

struct Expected {
  uint32_t number;
  const char* name;
  const char* type;
  uint64_t first, last;
};

// Entry 4 is made before entry 3; its name has two non-ASCII characters, one of them outside
// the basic plane (a surrogate pair), given as UTF-8 bytes, and its type is one without a short
// name.
const Expected PARTITIONS[] = {
    {1, "EFI system", "EFI system", 2048, 4095},
    {2, "root", "Linux filesystem", 4096, 20479},
    {3, "", "Linux swap", 28672, 40959},
    {4, "D?t??", "516E7CB5-6ECF-11D6-8FF8-00022D09712B", 20480, 28671},
};

class GptDiskTest : public PartitionDisk {
 protected:
  void SetUp() override {
    if (std::system("command -v sgdisk >/dev/null") != 0) GTEST_SKIP() << "sgdisk missing";
    Attach(SMALL_DISK);
    Peer(
        "sgdisk -o -n 1:2048:4095 -t 1:ef00 -c '1:EFI system' -n 2:4096:20479 -t 2:8300 "
        "-c 2:root -n 4:20480:28671 -t 4:a502 -c '4:D\xC3\xA4t\xC3\xA4\xF0\x9F\x98\x80' -n "
        "3:28672:40959 -t 3:8200",
        0);
  }
  std::string Peer(const std::string& command, int expectedStatus) {
    int status;
    std::string out = RunPeer(command + " " + image->path() + " 2>&1", &status);
    EXPECT_EQ(status == 0, expectedStatus == 0) << command << ": " << out;
    return out;
  }
  void Flip(uint64_t lba, int offset) {
    std::vector<uint8_t> s = Sector(lba);
    s[offset] ^= 0x01;
    Put(lba, s);
  }
  void ExpectPartitions() {
    const GptDisk& gpt = list.gpt;
    ASSERT_EQ(gpt.count, 4);
    EXPECT_EQ(gpt.used, 4u);
    for (int i = 0; i < 4; ++i) {
      const GptPartition& p = gpt.partitions[i];
      const Expected& e = PARTITIONS[i];
      char guid[GPT_GUID_TEXT];
      EXPECT_EQ(p.number, e.number);
      EXPECT_STREQ(p.name, e.name) << e.number;
      EXPECT_STREQ(GptTypeName(p.typeGuid, guid), e.type) << e.number;
      EXPECT_EQ(p.firstLba, e.first) << e.number;
      EXPECT_EQ(p.lastLba, e.last) << e.number;
    }
  }
};

TEST_F(GptDiskTest, ThePartitionsSgdiskWroteReadWithNamesTypesAndPlaces) {
  Read();
  ASSERT_TRUE(list.protectiveGpt);
  ASSERT_TRUE(list.gpt.found);
  EXPECT_FALSE(list.gpt.fromBackup);
  ExpectPartitions();
}

TEST_F(GptDiskTest, ABadPrimaryFallsBackToTheBackupAndBothBadIsNoGpt) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint64_t, int>> flips;  // sector, byte
    bool found, fromBackup;
  } cases[] = {
      {"the primary header's disk GUID", {{1, 60}}, true, true},
      {"the primary array's first name", {{2, 56}}, true, true},
      {"the backup header", {{LAST, 60}}, true, false},
      {"both headers", {{1, 60}, {LAST, 60}}, false, false},
      {"the primary header and the backup array", {{1, 60}, {BACKUP_ARRAY, 56}}, false, false},
      {"the protective entry's type", {{0, 0x1BE + 4}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<uint8_t>> saved;
    for (auto [lba, offset] : c.flips) {
      saved.push_back(Sector(lba));
      Flip(lba, offset);
    }
    Read();
    EXPECT_EQ(list.gpt.found != 0, c.found);
    EXPECT_EQ(list.gpt.fromBackup != 0, c.fromBackup);
    if (c.found) ExpectPartitions();
    for (size_t i = 0; i < saved.size(); ++i) Put(c.flips[i].first, saved[i]);
  }
}

TEST_F(GptDiskTest, AnEraseClearsBothCopiesThroughTheWriteGateAndNothingElse) {
  // Sectors of partition 1 and of the free space just before the backup array.
  std::vector<uint8_t> data(512, 0x5A);
  Put(2048, data);
  Put(BACKUP_ARRAY - 1, data);
  std::vector<uint8_t> mbr = Sector(0);
  Read();
  ASSERT_TRUE(list.gpt.found);

  gs_WriteEnabled = 0;
  EXPECT_EQ(EraseGptDisk(&list.gpt, list.drive), 0);
  EXPECT_NE(Peer("wipefs --no-act", 0).find("gpt"), std::string::npos) << "the gate held it";
  gs_WriteEnabled = 1;

  EXPECT_EQ(EraseGptDisk(&list.gpt, list.drive), 0);
  ASSERT_EQ(FlushDrive(disk), 0);
  std::vector<uint8_t> zero(512, 0);
  for (uint64_t lba = 1; lba <= 33; ++lba) EXPECT_EQ(Sector(lba), zero) << lba;
  for (uint64_t lba = BACKUP_ARRAY; lba <= LAST; ++lba) EXPECT_EQ(Sector(lba), zero) << lba;
  EXPECT_EQ(Sector(0), mbr);
  EXPECT_EQ(Sector(2048), data);
  EXPECT_EQ(Sector(BACKUP_ARRAY - 1), data);
  EXPECT_EQ(Peer("wipefs --no-act", 0).find("gpt"), std::string::npos);
  Read();
  EXPECT_FALSE(list.gpt.found);
}

}  // namespace
