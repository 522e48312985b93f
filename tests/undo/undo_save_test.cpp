// The UNDO offer of the partition save, around the real table writer: the file it makes puts a
// destructive save of new partitions back byte for byte, from the console and from "/undo".
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <stdexcept>

#include "disk/drive_ops.h"
#include "frame/entry.h"
#include "partition/partition_edit.h"
#include "partition/partition_list.h"
#include "partition/partition_save.h"
#include "platform/virtual/virtual_disk.h"
#include "ui/console_input.h"
#include "undo/undo_file.h"
#include "undo/undo_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

int FreeBlock(const PartList& list, int number) {
  for (int i = 0; i < list.count; ++i) {
    if (list.entries[i].number == number) return i;
  }
  throw std::runtime_error("no free block");
}

class UndoSaveTest : public UndoTest {
 public:
  // Old boot records where the new partitions will start (the destructive save wipes them), and
  // a new primary, extended partition and logical in the list.
  void SetUp() override {
    UndoTest::SetUp();
    Bytes signedSector = Sectors(1, 0x5B);
    signedSector[510] = 0x55, signedSector[511] = 0xAA;
    for (uint32_t lba : {63u, 64u, 5040u, 5103u, 5105u}) first.Write(lba, signedSector);
    ReadPartitionTables(HardDisk(1), &list, 1);
    ASSERT_EQ(CreatePartition(&list, FreeBlock(list, FREE_PRIMARY), 0, 4, KIND_PRIMARY), 0);
    ASSERT_EQ(CreatePartition(&list, FreeBlock(list, FREE_PRIMARY), 5, 19, KIND_EXTENDED), 0);
    ASSERT_EQ(CreatePartition(&list, FreeBlock(list, FREE_LOGICAL), 5, 12, KIND_LOGICAL), 0);
    before = Disks();
  }
  int Offer() { return gs_UndoOffer->offer(WriteTables, &list, 1, 0); }
  void Answers(uint16_t create, const std::string& name, uint16_t goOn) {
    Keys({create});
    if (create != 'y') return;
    Type(name);
    Keys({KEY_ENTER, goOn});
  }
  static std::string Box() { return Shots().back().Row(11) + Shots().back().Row(12); }

  PartList list{};
  Bytes before;
};

TEST_F(UndoSaveTest, TheFileUndoesADestructiveSave) {
  const std::string file = Path("save.und");
  Answers('y', file, 'y');
  ASSERT_EQ(Offer(), 0);
  EXPECT_NE(Box().find("UNDO 檔 創 建 完 成 ！"), std::string::npos);
  EXPECT_EQ(WritesSinceLastAsked(), 0u);
  EXPECT_TRUE(Disks() == before);
  EXPECT_EQ(list.modified, MODIFIED_LAYOUT) << "the recording leaves the list as it was";

  ASSERT_EQ(WriteTables(&list, 1, 0), 0);
  EXPECT_FALSE(Disks() == before);
  EXPECT_EQ(first.Read(63, 1), Sectors(1, 0xF6)) << "the old boot record was wiped";
  EXPECT_EQ(UndoRestore(file.c_str()), UNDO_OK);
  EXPECT_TRUE(Disks() == before);

  // Once more, and the command line restores it.
  ASSERT_EQ(WriteTables(&list, 1, 0), 0);
  EXPECT_FALSE(Disks() == before);
  FreeDrives();
  Keys({KEY_ENTER});
  std::vector<std::string> arguments = {"korvana", "/UNDO", file};
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  EXPECT_EQ(ProgramMain(static_cast<int>(argv.size()), argv.data()), 0);
  EXPECT_NE(Box().find("UNDO 檔 或 備 份 檔 回 存 完 畢 ！"), std::string::npos);
  EXPECT_TRUE(Disks() == before);
}

TEST_F(UndoSaveTest, TheUsersAnswers) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;  // the name, when given, is typed after the first key
    const char* name;
    int result;
    bool fileKept;
  };
  const Case cases[] = {
      {"no file: the save goes on", {'n'}, nullptr, 0, false},
      {"Escape at the name: the save stops", {'y', KEY_ESC}, nullptr, 1, false},
      {"an empty name: the save stops", {'y', KEY_ENTER}, nullptr, 1, false},
      {"made, then stopped", {'y', KEY_ENTER, 'n'}, "made.und", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keys({c.keys[0]});
    if (c.name != nullptr) Type(Path(c.name));
    for (size_t i = 1; i < c.keys.size(); ++i) Keys({c.keys[i]});
    EXPECT_EQ(Offer(), c.result);
    EXPECT_EQ(KeysLeft(), 0u);
    if (c.name != nullptr) {
      EXPECT_EQ(Exists(Path(c.name)), c.fileKept);
    }
    EXPECT_EQ(WritesSinceLastAsked(), 0u);
  }
  EXPECT_TRUE(Disks() == before);
}

// The UNDO file's folder fills up while it is written (a file-size limit in a child process): the
// file is removed and, when the user stops, the disk is never touched; otherwise the save goes on
// without a file.
TEST_F(UndoSaveTest, AFullDiskWhileTheFileIsWritten) {
  for (uint16_t stop : {'y', 'n'}) {
    SCOPED_TRACE(stop == 'y' ? "stop" : "go on");
    static uint16_t s_Stop;
    s_Stop = stop;
    int status = WithFileSizeLimit(
        1500,
        [](UndoTest* t) {
          auto* test = static_cast<UndoSaveTest*>(t);
          const std::string file = test->Path("full.und");
          test->Answers('y', file, s_Stop);
          int result = test->Offer();
          bool asked = Box().find("UNDO 檔 創 建 失 敗 ！") != std::string::npos;
          rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
          setrlimit(RLIMIT_FSIZE, &none);
          if (result == 0 && WriteTables(&test->list, 1, 0) != 0) result = 2;
          return (asked ? 0 : 4) + (Exists(file) ? 8 : 0) + (KeysLeft() != 0 ? 16 : 0) +
                 (result == (s_Stop == 'y' ? 1 : 0) ? 0 : 32);
        },
        this);
    EXPECT_EQ(status, 0) << "4: no failure question, 8: file left, 16: keys left, 32: wrong result";
    EXPECT_EQ(Disks() == before, stop == 'y');
  }
}

}  // namespace
