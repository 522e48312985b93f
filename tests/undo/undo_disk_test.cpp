// The disks a file was made for: an operation's file goes back only onto a drive of the same
// size whose sectors hold the recorded contents or what the operation wrote, a backup onto a
// drive of the same size, and the restore dialog asks before it writes onto another disk.
#include <gtest/gtest.h>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "disk/sector_tools.h"
#include "partition/partition_list.h"
#include "platform/virtual/virtual_disk.h"
#include "ui/console_input.h"
#include "undo/undo_file.h"
#include "undo/undo_fixture.h"
#include "undo/undo_menu.h"

namespace {

using Bytes = std::vector<uint8_t>;

class UndoDiskTest : public UndoTest {
 protected:
  // The hard disks become these images, in order.
  void Attach(std::initializer_list<const TempImage*> images) {
    FreeDrives();
    vpc::RemoveDrives();
    for (const TempImage* image : images) {
      std::string message;
      ASSERT_TRUE(vpc::AddHardDisk(image->path(), {}, message)) << message;
    }
    ASSERT_EQ(InitDrives(), 0);
  }
  // The operation: sectors 100-102 of hard disk 1 filled with F6h, then 101 written again.
  static int Operation() {
    DriveInfo* d = HardDisk(1);
    const Bytes again = Sectors(1, 0x77);
    int result = FillSectors(d, 100, 3, 0xF6);
    return d->ops->writeLba(d, 101, 1, again.data()) != 0 ? -1 : result;
  }
  void Record(const std::string& name, int (*operation)(void*)) {
    ASSERT_EQ(UndoBegin(name.c_str()), 0);
    operation(nullptr);
    ASSERT_EQ(UndoEnd(), 0);
  }
  static int RunOperation(void*) { return Operation(); }
  static std::string BaseName(const TempImage& image) {
    return image.path().substr(image.path().find_last_of('/') + 1);
  }

  TempImage bigger{DISK_SECTORS + 63, 0x11};  // first's contents, one track more
};

TEST_F(UndoDiskTest, AnOperationsFileGoesBackOnlyOntoItsOwnDisk) {
  const std::string file = Path("op.und");
  Record(file, RunOperation);
  WriteFileBytes(Path("plain.und"), UndoFileBytes({{0x80, 100, Sectors(3, 0x11)}}));
  struct Case {
    const char* what;
    const TempImage* drive;
    const char* file;
    int anyDisk;
    int result;
  };
  const Case cases[] = {
      {"another image of the same size", &second, "op.und", 0, UNDO_OTHER_DISK},
      {"an image of another size", &bigger, "op.und", 0, UNDO_OTHER_DISK},
      {"another image, restored anyway", &second, "op.und", 1, UNDO_OK},
      {"a file that names no disk", &second, "plain.und", 0, UNDO_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Attach({c.drive});
    const Bytes before = c.drive->Read(0, DISK_SECTORS);
    UndoDisk other{};
    EXPECT_EQ(UndoRestore(Path(c.file).c_str(), c.anyDisk, &other), c.result);
    Bytes expected = before;
    if (c.result == UNDO_OK) {
      std::fill(expected.begin() + 100 * 512, expected.begin() + 103 * 512, 0x11);
    } else {
      EXPECT_EQ(other.drive, 0x80);
      EXPECT_EQ(other.name, first.path());
      EXPECT_EQ(other.sectors, DISK_SECTORS);
    }
    EXPECT_TRUE(c.drive->Read(0, DISK_SECTORS) == expected);
  }

  // Its own disk, after the operation: byte for byte as before it.
  Attach({&first});
  const Bytes before = first.Read(0, DISK_SECTORS);
  ASSERT_EQ(Operation(), 0);
  EXPECT_EQ(UndoRestore(file.c_str()), UNDO_OK);
  EXPECT_TRUE(first.Read(0, DISK_SECTORS) == before);
}

// An operation that stopped half-way leaves each sector as it was or as written; a change made
// afterwards leaves one that is neither.
TEST_F(UndoDiskTest, EverySectorMustHoldTheRecordedOrAWrittenContents) {
  Attach({&first});
  const std::string file = Path("op.und");
  Record(file, RunOperation);
  const Bytes before = first.Read(0, DISK_SECTORS);
  struct Case {
    const char* what;
    uint32_t failingWrite;  // 0: none
    int changedSector;      // written afterwards; -1: none
    int result;
  };
  const Case cases[] = {
      {"the whole operation", 0, -1, UNDO_OK},
      {"the second write failed", 2, -1, UNDO_OK},
      {"the last write failed", 4, -1, UNDO_OK},
      {"a sector changed afterwards", 0, 102, UNDO_OTHER_DISK},
      {"a sector the operation never wrote", 0, 103, UNDO_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    first.Write(0, before);
    vpc::FailWrite(0x80, c.failingWrite);
    Operation();
    vpc::ClearFaults(0x80);
    if (c.changedSector >= 0) first.Write(c.changedSector, Sectors(1, 0x55));
    const Bytes now = first.Read(0, DISK_SECTORS);
    EXPECT_EQ(UndoRestore(file.c_str()), c.result);
    Bytes expected = c.result == UNDO_OK ? before : now;
    if (c.changedSector == 103)
      std::fill(expected.begin() + 103 * 512, expected.begin() + 104 * 512, 0x55);
    EXPECT_TRUE(first.Read(0, DISK_SECTORS) == expected);
  }
}

TEST_F(UndoDiskTest, ABackupIsCheckedOnItsSizeOnly) {
  const std::string file = Path("all.bak");
  Record(file, BackupAllTables);
  // Later changes on both disks: the backup puts the first sectors back.
  first.Write(0, Sectors(1, 0x99));
  second.Write(0, Sectors(1, 0x98));
  EXPECT_EQ(UndoRestore(file.c_str()), UNDO_OK);
  EXPECT_EQ(first.Read(0, 1), Sectors(1, 0x11));
  EXPECT_EQ(second.Read(0, 1), Sectors(1, 0x22));

  UndoDisks named;
  ASSERT_EQ(UndoReadDisks(file.c_str(), &named), UNDO_OK);
  EXPECT_EQ(named.kind, UNDO_KIND_BACKUP);
  ASSERT_EQ(named.disks.size(), 2u);
  EXPECT_EQ(named.disks[1].name, second.path());

  // The second drive is now an image of another size.
  Attach({&first, &bigger});
  bigger.Write(0, Sectors(1, 0x97));
  UndoDisk other{};
  EXPECT_EQ(UndoRestore(file.c_str(), 0, &other), UNDO_OTHER_DISK);
  EXPECT_EQ(other.name, second.path());
  EXPECT_EQ(bigger.Read(0, 1), Sectors(1, 0x97));
}

TEST_F(UndoDiskTest, TheDialogNamesTheDiskAndAsksAgainWithNoAsTheDefault) {
  const std::string file = Path("op.und");
  Record(file, RunOperation);
  Attach({&second});
  const Bytes before = second.Read(0, DISK_SECTORS);
  PartList list{};
  // The name, yes to the restore, then Enter (no) at the second question, and the notice.
  Type(file);
  Keys({KEY_ENTER, 'y', KEY_ENTER, KEY_ENTER});
  UndoRestoreDialog(&list);
  EXPECT_EQ(KeysLeft(), 0u);
  ASSERT_GE(Shots().size(), 3u);
  const ScreenShot& firstQuestion = Shots()[Shots().size() - 3];
  const ScreenShot& secondQuestion = Shots()[Shots().size() - 2];
  EXPECT_NE(firstQuestion.Row(13).find(BaseName(first)), std::string::npos);
  EXPECT_NE(secondQuestion.Row(12).find("此 UNDO 檔 屬 於 另 一 個 磁 盤"), std::string::npos);
  EXPECT_NE(secondQuestion.Row(13).find(BaseName(first)), std::string::npos);
  EXPECT_NE(Shots().back().Row(12).find("取 消 執 行．．．"), std::string::npos);
  EXPECT_TRUE(second.Read(0, DISK_SECTORS) == before);

  // Y restores it anyway.
  ForgetKeysAndShots();
  Type(file);
  Keys({KEY_ENTER, 'y', 'y', KEY_ENTER, KEY_ENTER});
  UndoRestoreDialog(&list);
  EXPECT_TRUE(Shown("回存完畢，按任意鍵重新讀取分區表！"));
  EXPECT_EQ(second.Read(100, 3), Sectors(3, 0x11));
}

}  // namespace
