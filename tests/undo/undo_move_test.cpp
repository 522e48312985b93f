// The UNDO file offered before a partition moves with its data: it records the copy, the boot
// sector fix and the tables, and restoring it puts the disk back byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bios/keyboard.h"
#include "disk/drives.h"
#include "partition/partition_edit.h"
#include "partition/partition_list.h"
#include "partition/partition_save.h"
#include "partition/tool/tool_dialogs.h"
#include "undo/undo_file.h"
#include "undo/undo_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using UndoMoveTest = UndoTest;

TEST_F(UndoMoveTest, RestoringTheFileUndoesAMoveWithData) {
  PartList& list = gs_PartList;
  ASSERT_NE(ReadPartitionTables(HardDisk(1), &list, 1), TABLE_DISK_FAILED);
  ASSERT_EQ(CreatePartition(&list, 0, 4, 11, KIND_PRIMARY), 0);
  ASSERT_EQ(CreatePartition(&list, list.count - 1, 14, 19, KIND_PRIMARY), 0);
  ASSERT_EQ(WriteTables(&list, 0, 0), 0);
  // Partition 1 holds distinct sectors; cylinders 12-13 hold what the move will overwrite.
  Bytes data(8 * 1008 * 512);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i / 512 + i * 3);
  first.Write(4 * 1008, data);
  ASSERT_EQ(ReadPartitionTables(HardDisk(1), &list, 1), 0);
  const Bytes before = Disks();

  const std::string file = Path("move.und");
  // Adjust menu: move, forward, with the data, sure; an UNDO file, named, then go on.
  Keys({'2', '2', 'y', 'y', 'y'});
  Type(file);
  Keys({KEY_ENTER, 'y'});
  AdjustMenu(&list, FindByNumber(&list, 1) - 1);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(list.entries[FindByNumber(&list, 1) - 1].startCylinder, 6u);
  EXPECT_EQ(first.Read(6 * 1008, 8 * 1008), data);
  EXPECT_EQ(list.modified, MODIFIED_NONE);

  EXPECT_EQ(UndoRestore(file.c_str()), UNDO_OK);
  EXPECT_TRUE(Disks() == before);
}

// A move onto its own place that the user wants no UNDO file for: the warning says what an
// interruption would cost and offers the file again, Enter taking it.
TEST_F(UndoMoveTest, ADeclinedFileForAMoveOntoItselfIsOfferedAgain) {
  const char* const WARNING = "搬 移 中 若 斷 電 或 被 中 止 ，";
  struct Case {
    const char* what;
    std::vector<uint16_t> answer;  // to the second offer
    bool file;
  };
  const Case cases[] = {
      {"N goes on without a file", {'n'}, false},
      {"other keys are no answer, Enter makes the file", {KEY_ESC, ' ', KEY_ENTER}, true},
      {"Y makes the file", {'Y'}, true},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetKeysAndShots();
    first.Write(0, Sectors(DISK_SECTORS, 0x11));
    PartList& list = gs_PartList;
    ASSERT_NE(ReadPartitionTables(HardDisk(1), &list, 1), TABLE_DISK_FAILED);
    ASSERT_EQ(CreatePartition(&list, 0, 4, 11, KIND_PRIMARY), 0);
    ASSERT_EQ(CreatePartition(&list, list.count - 1, 14, 19, KIND_PRIMARY), 0);
    ASSERT_EQ(WriteTables(&list, 0, 0), 0);
    const Bytes before = Disks();

    const std::string file = Path("move" + std::to_string(++run) + ".und");
    // Move forward with the data, sure, no UNDO file; then the second offer.
    Keys({'2', '2', 'y', 'y', 'n'});
    for (uint16_t key : c.answer) Keys({key});
    if (c.file) {
      Type(file);
      Keys({KEY_ENTER, 'y'});
    }
    AdjustMenu(&list, FindByNumber(&list, 1) - 1);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_TRUE(Shown(WARNING));
    EXPECT_EQ(list.entries[FindByNumber(&list, 1) - 1].startCylinder, 6u);
    EXPECT_EQ(Exists(file), c.file);
    if (c.file) {
      EXPECT_EQ(UndoRestore(file.c_str()), UNDO_OK);
      EXPECT_TRUE(Disks() == before);
    }
  }

  // Backwards into the free block before it, four cylinders from its old place: no overlap
  // for a partition of three, no second offer.
  ForgetKeysAndShots();
  first.Write(0, Sectors(DISK_SECTORS, 0x11));
  PartList& list = gs_PartList;
  ASSERT_NE(ReadPartitionTables(HardDisk(1), &list, 1), TABLE_DISK_FAILED);
  ASSERT_EQ(CreatePartition(&list, 0, 5, 7, KIND_PRIMARY), 0);
  ASSERT_EQ(WriteTables(&list, 0, 0), 0);
  Keys({'2', '1', 'y', 'y', 'n'});
  AdjustMenu(&list, FindByNumber(&list, 1) - 1);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_FALSE(Shown(WARNING));
  EXPECT_EQ(list.entries[FindByNumber(&list, 1) - 1].startCylinder, 1u);
}

}  // namespace
