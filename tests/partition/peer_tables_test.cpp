// Tables that today's partitioners write (1 MiB aligned, ending where a size says, the last one
// perhaps in a cylinder the disk holds only part of) opened, edited and saved: every entry,
// EBR and partition nobody touched stays as it was, and sfdisk finds the result sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "disk/drive_ops.h"
#include "partition/partition_edit.h"
#include "partition/partition_save.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"
#include "support/case_name.h"
#include "support/hard_disk.h"
#include "support/peer_command.h"
#include "support/temp_image.h"

namespace {

constexpr uint64_t DISK_SECTORS = 400 * 2048;  // 400 MiB, not a whole number of cylinders

struct Dumped {
  uint64_t start;
  uint64_t size;
  unsigned type;
  bool operator==(const Dumped&) const = default;
};

std::map<int, Dumped> Dump(const std::string& path) {
  int status;
  std::string text = RunPeer("sfdisk --dump " + path + " 2>&1", &status);
  EXPECT_EQ(status, 0) << text;
  std::map<int, Dumped> parts;
  size_t at = 0;
  while ((at = text.find(path, at)) != std::string::npos) {
    int number;
    unsigned long long start, size;
    unsigned type;
    if (std::sscanf(text.c_str() + at + path.size(), "%d : start= %llu, size= %llu, type=%x",
                    &number, &start, &size, &type) == 4) {
      parts[number] = {start, size, type};
    }
    at += path.size();
  }
  return parts;
}

bool IsExtendedId(unsigned type) {
  return type == 0x05 || type == 0x0F || type == 0x85;
}

enum LogicalEdit { NO_LOGICAL_EDIT, ADD_LOGICAL, DELETE_LAST_LOGICAL };

struct PeerTable {
  const char* name;
  const char* command;  // run with IMG replaced by the image; null: this program makes the table
  LogicalEdit logical;
};

// A table shows as its name in test listings, not as a dump of its bytes.
void PrintTo(const PeerTable& table, std::ostream* out) {
  *out << table.name;
}

const PeerTable TABLES[] = {
    {"sfdisk defaults with logicals",
     "printf 'label: dos\\nIMG1: size=100M, type=83, bootable\\nIMG2: size=100M, type=7\\n"
     "IMG3: size=150M, type=5\\nIMG5: size=40M, type=83\\nIMG6: size=40M, type=83\\n' | "
     "sfdisk -q --no-reread --no-tell-kernel IMG",
     ADD_LOGICAL},
    {"fdisk defaults with logicals",
     "printf 'o\\nn\\np\\n1\\n\\n+100M\\na\\nn\\np\\n2\\n\\n+100M\\nn\\ne\\n3\\n\\n+150M\\n"
     "n\\nl\\n\\n+40M\\nn\\nl\\n\\n+40M\\nw\\n' | fdisk IMG",
     DELETE_LAST_LOGICAL},
    {"parted msdos",
     "parted -s IMG mklabel msdos mkpart primary 1MiB 65MiB mkpart primary 65MiB 165MiB "
     "mkpart extended 165MiB 315MiB mkpart logical 166MiB 230MiB set 1 boot on",
     ADD_LOGICAL},
    {"a last partition filling the disk",
     "printf 'label: dos\\n,100M,83,*\\n409600,,83\\n' | "
     "sfdisk -q --no-reread --no-tell-kernel IMG",
     NO_LOGICAL_EDIT},
    {"a table this program made", nullptr, DELETE_LAST_LOGICAL},
};

class PeerTablesTest : public ::testing::TestWithParam<PeerTable> {
 protected:
  void TearDown() override {
    FreeDrives();
    vpc::RemoveDrives();
  }
  void Attach() {
    FreeDrives();
    vpc::Reset();
    ASSERT_TRUE(AttachHardDisk(*image));
    ASSERT_EQ(InitDrives(), 0);
    disk = HardDisk(1);
    list = PartList{};
    list.fat32Enabled = 1;
  }
  int Index(int number) const { return FindByNumber(&list, number) - 1; }
  // The last free block of a level that a partition may be made on.
  int LastFreeBlock(int16_t level) const {
    for (int i = list.count - 1; i >= 0; --i) {
      if (!IsUsed(&list.entries[i]) && list.entries[i].number == level) return i;
    }
    return -1;
  }
  // This program's own layout: primaries 1 and 2, extended 3 with logicals 5 and 6, room after
  // them.
  void MakeOwnTable() {
    Attach();
    ASSERT_EQ(ReadPartitionTables(disk, &list, 1), TABLE_INVALID);
    ASSERT_EQ(CreatePartition(&list, 0, 0, 4, KIND_PRIMARY), 0);
    ASSERT_EQ(CreatePartition(&list, LastFreeBlock(FREE_PRIMARY), 5, 9, KIND_PRIMARY), 0);
    ASSERT_EQ(CreatePartition(&list, LastFreeBlock(FREE_PRIMARY), 10, 29, KIND_EXTENDED), 0);
    ASSERT_EQ(CreatePartition(&list, LastFreeBlock(FREE_LOGICAL), 10, 14, KIND_LOGICAL), 0);
    ASSERT_EQ(CreatePartition(&list, LastFreeBlock(FREE_LOGICAL), 15, 19, KIND_LOGICAL), 0);
    SetActive(&list, &list.entries[Index(1)], 0);
    ASSERT_EQ(WriteTables(&list, 1, 0), 0);
  }
  // Random bytes over the first and last sectors of every partition that holds data.
  void FillPartitions(const std::map<int, Dumped>& parts) {
    std::mt19937 random(7);
    for (const auto& [number, d] : parts) {
      if (IsExtendedId(d.type)) continue;
      std::vector<uint8_t> bytes(64 * 512);
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
      image->Write(d.start, bytes);
      image->Write(d.start + d.size - 64, bytes);
    }
  }
  // The EBR of each logical, by number, as the chain on the image links them.
  std::map<int, std::vector<uint8_t>> Chain(const std::map<int, Dumped>& parts) {
    std::map<int, std::vector<uint8_t>> ebrs;
    for (const auto& [number, d] : parts) {
      if (number > 4 || !IsExtendedId(d.type)) continue;
      uint64_t ebr = d.start;
      for (int n = 5; n < 64; ++n) {
        std::vector<uint8_t> sector = image->Read(ebr, 1);
        ebrs[n] = sector;
        const uint8_t* link = &sector[TABLE_OFFSET + 16];
        if (!IsExtendedId(link[4])) break;
        ebr = d.start + (link[8] | link[9] << 8 | link[10] << 16 | uint32_t{link[11]} << 24);
      }
    }
    return ebrs;
  }

  std::unique_ptr<TempImage> image;
  DriveInfo* disk = nullptr;
  PartList list{};
};

TEST_P(PeerTablesTest, AnEditedSaveLeavesEveryUntouchedEntryAndPartitionAsItWas) {
  const PeerTable& t = GetParam();
  image = std::make_unique<TempImage>(DISK_SECTORS);
  if (t.command != nullptr) {
    std::string command = t.command;
    std::string tool = command.substr(command.find('|') + 2);
    tool = tool.substr(0, tool.find(' '));
    if (command.rfind("parted", 0) == 0) tool = "parted";
    if (std::system(("command -v " + tool + " >/dev/null").c_str()) != 0) {
      GTEST_SKIP() << tool << " missing";
    }
    for (size_t at; (at = command.find("IMG")) != std::string::npos;) {
      command.replace(at, 3, image->path());
    }
    int status;
    std::string out = RunPeer(command + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
  } else {
    MakeOwnTable();
  }
  const std::map<int, Dumped> before = Dump(image->path());
  ASSERT_GE(before.size(), 2u);
  FillPartitions(before);
  const std::vector<uint8_t> mbrBefore = image->Read(0, 1);
  const std::map<int, std::vector<uint8_t>> chainBefore = Chain(before);
  const std::string copy = image->path() + ".before";
  int status;
  RunPeer("cp --sparse=always " + image->path() + " " + copy, &status);
  ASSERT_EQ(status, 0);

  Attach();
  ASSERT_EQ(ReadPartitionTables(disk, &list, 1), 0);
  ASSERT_EQ(list.savable, 1);
  for (const auto& [number, d] : before) {
    int i = Index(number);
    ASSERT_GE(i, 0) << number;
    EXPECT_EQ(PartStartLba(&list.entries[i], list.drive), d.start) << number;
    EXPECT_EQ(PartSectors(&list.entries[i], list.drive), d.size) << number;
  }

  // The edits: the active flag from 1 to 2, a primary in the last free block of the primary
  // level, and a logical added at the end of the chain or the last one deleted.
  std::set<int> touched;
  SetActive(&list, &list.entries[Index(2)], 0);
  int block = LastFreeBlock(FREE_PRIMARY);
  ASSERT_GE(block, 0);
  PartInfo free = list.entries[block];
  ASSERT_EQ(CreatePartition(&list, block, free.startCylinder, free.endCylinder, KIND_PRIMARY), 0);
  int lastLogical = list.lastNumber;
  if (t.logical == ADD_LOGICAL) {
    block = LastFreeBlock(FREE_LOGICAL);
    ASSERT_GE(block, 0);
    free = list.entries[block];
    ASSERT_EQ(CreatePartition(&list, block, free.startCylinder, free.endCylinder, KIND_LOGICAL), 0);
    // The EBR before the new one now links to it.
    touched.insert(-lastLogical);
  } else if (t.logical == DELETE_LAST_LOGICAL) {
    DeletePartition(&list, Index(lastLogical));
    touched.insert(lastLogical);
    touched.insert(-(lastLogical - 1));
  }
  ASSERT_EQ(list.savable, 1);
  ASSERT_EQ(WriteTables(&list, 1, 1), 0);

  std::string verify = RunPeer("sfdisk --verify " + image->path() + " 2>&1", &status);
  EXPECT_EQ(status, 0) << verify;
  EXPECT_EQ(verify.find("overlap"), std::string::npos) << verify;
  const std::map<int, Dumped> after = Dump(image->path());
  EXPECT_EQ(after.size(), before.size() + (t.logical == ADD_LOGICAL ? 2 : 1) -
                              (t.logical == DELETE_LAST_LOGICAL ? 1 : 0));
  const std::vector<uint8_t> mbrAfter = image->Read(0, 1);
  const std::map<int, std::vector<uint8_t>> chainAfter = Chain(after);
  for (const auto& [number, d] : before) {
    if (touched.count(number)) continue;
    SCOPED_TRACE("partition " + std::to_string(number));
    ASSERT_TRUE(after.count(number));
    EXPECT_EQ(after.at(number), d);
    if (number <= 4) {
      // Byte for byte, but for the boot indicator of the two whose flag moved.
      for (int k = number <= 2 ? 1 : 0; k < 16; ++k) {
        size_t at = TABLE_OFFSET + 16 * (number - 1) + k;
        EXPECT_EQ(mbrAfter[at], mbrBefore[at]) << "entry byte " << k;
      }
    } else {
      // Its EBR as it was; only the link of the last one may change with the chain.
      size_t end = touched.count(-number) ? TABLE_OFFSET + 16 : 512;
      std::vector<uint8_t> was(chainBefore.at(number).begin(),
                               chainBefore.at(number).begin() + end);
      std::vector<uint8_t> is(chainAfter.at(number).begin(), chainAfter.at(number).begin() + end);
      EXPECT_EQ(is, was);
    }
    if (IsExtendedId(d.type)) continue;
    std::string cmp = "cmp -n " + std::to_string(d.size * 512) + " -i " +
                      std::to_string(d.start * 512) + ":" + std::to_string(d.start * 512) + " " +
                      copy + " " + image->path() + " 2>&1";
    std::string out = RunPeer(cmp, &status);
    EXPECT_EQ(status, 0) << out;
  }
  std::remove(copy.c_str());
}

INSTANTIATE_TEST_SUITE_P(Tables, PeerTablesTest, ::testing::ValuesIn(TABLES),
                         [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
