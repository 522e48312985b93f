// The backup of every partition table and partition boot sector, made and restored through the
// partition tool's backup menu.
#include <gtest/gtest.h>

#include <cstring>

#include "disk/drive_ops.h"
#include "partition/partition_list.h"
#include "ui/console_input.h"
#include "undo/undo_file.h"
#include "undo/undo_fixture.h"
#include "undo/undo_menu.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Entry {
  uint8_t type;
  uint32_t start;
  uint32_t sectors;
};

Bytes Table(std::initializer_list<Entry> entries, uint8_t fill = 0) {
  Bytes sector(512, fill);
  std::memset(&sector[0x1BE], 0, 64);
  int slot = 0;
  for (const Entry& e : entries) {
    uint8_t* p = &sector[0x1BE + 16 * slot++];
    p[4] = e.type;
    std::memcpy(p + 8, &e.start, 4);
    std::memcpy(p + 12, &e.sectors, 4);
  }
  sector[510] = 0x55, sector[511] = 0xAA;
  return sector;
}

// The records of a file: (drive, LBA) of each, in order.
std::vector<std::pair<int, uint32_t>> RecordsOf(const Bytes& file) {
  std::vector<std::pair<int, uint32_t>> records;
  for (const UndoRecordBytes& r : SectorRecords(file)) records.push_back({r.drive, r.lba});
  return records;
}

class UndoBackupTest : public UndoTest {
 protected:
  // Disk 1: a primary and two logicals, on whole cylinders of 1008 sectors. Disk 2: a chain of
  // three EBRs whose last links back to the second.
  void LayOutTables() {
    first.Write(0, Table({{0x06, 63, 4977}, {0x05, 5040, 15120}}, 0x33));
    first.Write(63, Sectors(1, 0x41));
    first.Write(5040, Table({{0x06, 63, 4977}, {0x05, 5040, 5040}}));
    first.Write(5103, Sectors(1, 0x42));
    first.Write(10080, Table({{0x0B, 63, 4977}}));
    first.Write(10143, Sectors(1, 0x43));
    second.Write(0, Table({{0x0F, 1008, 10080}}));
    second.Write(1008, Table({{0x07, 63, 100}, {0x05, 2016, 100}}));
    second.Write(3024, Table({{0x07, 63, 100}, {0x05, 4032, 100}}));
    second.Write(5040, Table({{0x07, 63, 100}, {0x05, 2016, 100}}));
  }
  // Keys for the menu: item 1 or 2, then the file name.
  void Choose(int item, const std::string& name) {
    if (item == 2) Keys({KEY_DOWN});
    Keys({KEY_ENTER});
    Type(name);
    Keys({KEY_ENTER});
  }
  PartList list{};
};

TEST_F(UndoBackupTest, EveryTableAndBootSectorOfBothDisksComesBack) {
  LayOutTables();
  const Bytes before = Disks();
  Choose(1, Path("all.bak"));
  Keys({KEY_ENTER});  // "檔 案 創 建 完 畢！"
  UndoMenu(&list);
  EXPECT_NE(Shots().back().Row(12).find("檔 案 創 建 完 畢！"), std::string::npos);
  EXPECT_EQ(WritesSinceLastAsked(), 0u);
  EXPECT_TRUE(Disks() == before);

  using R = std::pair<int, uint32_t>;
  const std::vector<R> expected = {{0x80, 0},    {0x80, 63},    {0x80, 5040},  {0x80, 5040},
                                   {0x80, 5103}, {0x80, 10080}, {0x80, 10143}, {0x81, 0},
                                   {0x81, 1008}, {0x81, 1008},  {0x81, 1071},  {0x81, 3024},
                                   {0x81, 3087}, {0x81, 5040},  {0x81, 5103}};
  EXPECT_EQ(RecordsOf(ReadFileBytes(Path("all.bak"))), expected);

  // The tables change on both disks, then the backup goes back.
  first.Write(0, Table({{0x0C, 63, 20000}}));
  first.Write(5040, Sectors(1, 0xF6));
  first.Write(63, Sectors(1, 0));
  second.Write(0, Sectors(1, 0));
  second.Write(3024, Sectors(1, 0xF6));
  Choose(2, Path("all.bak"));
  Keys({'y', KEY_ENTER});  // "確 定 要 回 存 UNDO 檔 ？", then "回存完畢..."
  list.count = 7;
  UndoMenu(&list);
  EXPECT_TRUE(Disks() == before);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(list.count, 5) << "the primary, the extended, two logicals and the free block";
}

TEST_F(UndoBackupTest, AChainWithoutEndStopsAtTheListsLimit) {
  // 120 EBRs, each linking to the next one track further on.
  first.Write(0, Table({{0x05, 63, 20000}}));
  for (uint32_t k = 0; k < 120; ++k)
    first.Write(63 + 63 * k, Table({{0x00, 0, 0}, {0x05, 63 * (k + 1), 63}}));
  ASSERT_EQ(UndoBegin(Path("loop.bak").c_str()), 0);
  EXPECT_EQ(BackupAllTables(nullptr), 0);
  ASSERT_EQ(UndoEnd(), 0);
  size_t tables = 0;
  for (const auto& r : RecordsOf(ReadFileBytes(Path("loop.bak")))) tables += r.first == 0x80;
  EXPECT_EQ(tables, 1u + 1u + MAX_PARTS) << "the MBR, the extended's first sector, 99 EBRs";
}

TEST_F(UndoBackupTest, NoHardDiskGivesAHeaderOnly) {
  FreeDrives();
  gs_HardDiskCount = 0;
  ASSERT_EQ(UndoBegin(Path("none.bak").c_str()), 0);
  EXPECT_EQ(BackupAllTables(nullptr), 0);
  ASSERT_EQ(UndoEnd(), 0);
  const Bytes file = ReadFileBytes(Path("none.bak"));
  ASSERT_EQ(file.size(), 53u);
  EXPECT_EQ(file[52], 0xFF);
}

TEST_F(UndoBackupTest, AFailedBackupRemovesItsFileAndSaysSo) {
  LayOutTables();
  // A file in a folder that does not exist cannot be created.
  Choose(1, Path("no-such-folder/x.bak"));
  Keys({KEY_ENTER});
  UndoMenu(&list);
  EXPECT_NE(Shots().back().Row(12).find("檔 案 創 建 失 敗！"), std::string::npos);
  // A sector that cannot be read is left out; a recorded write that fails ends the backup.
  ASSERT_EQ(UndoBegin(Path("x.bak").c_str()), 0);
  std::fclose(gs_UndoFile);
  gs_UndoFile = std::fopen("/dev/null", "rb");  // every write of the recording fails
  EXPECT_EQ(BackupAllTables(nullptr), -1);
  EXPECT_EQ(UndoEnd(), -1);
}

TEST_F(UndoBackupTest, TheRestoreDialogRefusesAndReports) {
  LayOutTables();
  const Bytes before = Disks();
  Bytes badSum = UndoFileBytes({{0x80, 0, Sectors(1, 0)}});
  ++badSum[52];
  WriteFileBytes(Path("sum.und"), badSum);
  WriteFileBytes(Path("old.und"), UndoFileBytes({{0x80, 0, Sectors(1, 0)}}, 0x1FFF));
  WriteFileBytes(Path("drive.und"),
                 UndoFileBytes({{0x80, 0, Sectors(1, 0)}, {0x83, 0, Sectors(1, 0)}}));
  struct Case {
    const char* what;
    const char* file;  // typed as the name; null: Escape at the name
    std::vector<uint16_t> keys;
    const char* box;  // on the screen at the last key; null: no box
  };
  const Case cases[] = {
      {"Escape at the name", nullptr, {}, nullptr},
      {"no such file", "absent.und", {KEY_ENTER}, "無法開啟或創建此檔！"},
      {"not confirmed", "sum.und", {'n', KEY_ENTER}, "取 消 執 行．．．"},
      {"a wrong checksum", "sum.und", {'y', KEY_ENTER}, "UNDO 檔總和值(Check SUM)不正確！"},
      {"an old format", "old.und", {'y', KEY_ENTER}, "檔案內容錯誤或版本不相容！"},
      {"a disk that is not there", "drive.und", {'y', KEY_ENTER}, "硬盤寫入失敗！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file == nullptr) {
      Keys({KEY_ESC});
    } else {
      Type(Path(c.file));
      Keys({KEY_ENTER});
    }
    for (uint16_t key : c.keys) Keys({key});
    size_t shots = Shots().size();
    UndoRestoreDialog(&list);
    EXPECT_EQ(KeysLeft(), 0u);
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += Shots().back().Row(row) + "\n";
    if (c.box != nullptr) {
      EXPECT_NE(screen.find(c.box), std::string::npos) << screen;
    } else {
      EXPECT_EQ(Shots().size(), shots + 1);
    }
  }
  // Unsaved changes in the partition list: nothing is asked.
  gs_PartList.modified = MODIFIED_LAYOUT;
  Keys({KEY_ENTER});
  UndoRestoreDialog(&list);
  gs_PartList.modified = MODIFIED_NONE;
  EXPECT_NE(Shots().back().Row(12).find("您必須儲存或放棄目前狀態後才可進行！"), std::string::npos);
  EXPECT_TRUE(Disks() == before);
}

}  // namespace
