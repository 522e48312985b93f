// The partition list against util-linux's sfdisk: tables it writes read into the list as it
// describes them, and tables the save writes pass its check and dump as the list describes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "partition/partition_disk.h"
#include "partition/partition_edit.h"
#include "partition/partition_save.h"
#include "support/peer_command.h"

namespace {

struct Described {
  uint32_t start;
  uint32_t size;
  unsigned type;
};

// The partitions of sfdisk --dump by number.
std::map<int, Described> Dump(const std::string& path) {
  int status;
  std::string text = RunPeer("sfdisk --dump " + path + " 2>&1", &status);
  EXPECT_EQ(status, 0) << text;
  std::map<int, Described> parts;
  size_t at = 0;
  while ((at = text.find(path, at)) != std::string::npos) {
    int number;
    Described d;
    // The path also occurs in the dump's header, where the text behind it does not match. Only a
    // line that yields all four fields is a partition, and the type is read as hexadecimal.
    if (std::sscanf(text.c_str() + at + path.size(), "%d : start= %u, size= %u, type=%x", &number,
                    &d.start, &d.size, &d.type) == 4) {
      parts[number] = d;
    }
    // Stepping over the path just found keeps the search from finding it again.
    at += path.size();
  }
  return parts;
}

class PeerTest : public PartitionDisk {
 protected:
  void SetUp() override {
    // The skip returns before a disk is attached, and gtest then leaves out the test body.
    if (std::system("command -v sfdisk >/dev/null") != 0) GTEST_SKIP() << "sfdisk missing";
    Attach(SMALL_DISK);
  }
  // Every partition sfdisk describes is in the list with that start, size and type, and no more.
  void ExpectListMatches(const std::map<int, Described>& parts) {
    // The count catches partitions that sfdisk does not know, and the loop below catches those the
    // list lacks or places elsewhere.
    int used = 0;
    for (int i = 0; i < list.count; ++i) used += IsUsed(&list.entries[i]);
    EXPECT_EQ(used, static_cast<int>(parts.size())) << Summary(list);
    for (const auto& [number, d] : parts) {
      int i = Index(number);
      ASSERT_GE(i, 0) << "no partition " << number << " in " << Summary(list);
      EXPECT_EQ(PartStartLba(&list.entries[i], list.drive), d.start) << number;
      EXPECT_EQ(PartSectors(&list.entries[i], list.drive), d.size) << number;
      EXPECT_EQ(list.entries[i].systemId, d.type) << number;
    }
  }
};

TEST_F(PeerTest, TablesWrittenBySfdiskReadAsItDescribesThem) {
  // The sizes end on cylinder borders of 1008 sectors: 63 + 100737 = 100800, where cylinder 100
  // and the extended partition begin. Each logical starts 63 sectors into its cylinder, leaving
  // the first track for its EBR.
  std::string script =
      "printf 'label: dos\\nunit: sectors\\n\\n"
      "start=63, size=100737, type=6, bootable\\nstart=100800, size=403200, type=5\\n"
      "start=100863, size=100737, type=83\\nstart=201663, size=100737, type=7\\n' | "
      "sfdisk -q --no-reread --no-tell-kernel " +
      image->path() + " >/dev/null 2>&1";
  int status;
  RunPeer(script, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(list.savable, 1);
  ExpectListMatches(Dump(image->path()));
  EXPECT_EQ(list.entries[Index(1)].boot, ACTIVE);
}

TEST_F(PeerTest, TablesTheSaveWritesPassSfdisksCheck) {
  // A blank disk reads as TABLE_INVALID yet yields one free block, on which the first partition is
  // made.
  ASSERT_EQ(Read(), TABLE_INVALID);
  ASSERT_EQ(CreatePartition(&list, 0, 0, 99, KIND_PRIMARY), 0);
  ASSERT_EQ(CreatePartition(&list, 1, 100, 499, KIND_EXTENDED), 0);
  // After each logical the rest of the free block is again the last record, so the next one is
  // made there.
  for (uint32_t start : {100u, 200u, 300u}) {
    ASSERT_EQ(CreatePartition(&list, list.count - 1, start, start + 99, KIND_LOGICAL), 0);
  }
  SetActive(&list, &list.entries[0], 0);
  ASSERT_EQ(WriteTables(&list, 1, 0), 0);
  int status;
  std::string verify = RunPeer("sfdisk --verify " + image->path() + " 2>&1", &status);
  EXPECT_EQ(status, 0) << verify;
  EXPECT_NE(verify.find("No errors detected"), std::string::npos) << verify;
  // The list is not read again after the save, so this compares the records in memory with what
  // reached the disk.
  ExpectListMatches(Dump(image->path()));
}

}  // namespace
