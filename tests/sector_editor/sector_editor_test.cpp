// The sector editor driven by keys on the first disk of the UNDO fixture (20 cylinders of 16
// heads and 63 sectors, a pattern of its own in every sector used): the byte editor in both
// columns, the refusal to edit a sector that could not be read, fill, save and restore with their
// failures, the entry from the tools menu, and every write recorded while an UNDO file is made.
#include "sector_editor/sector_editor.h"

#include <gtest/gtest.h>

#include "bios/keyboard.h"
#include "disk/drives.h"
#include "partition/tool/partition_tool.h"
#include "platform/virtual/virtual_disk.h"
#include "sector_editor/sector_transfer.h"
#include "support/hard_disk.h"
#include "undo/undo_file.h"
#include "undo/undo_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(uint32_t lba, uint32_t count = 1) {
  Bytes bytes(count * 512);
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<uint8_t>((lba + i / 512) * 7 + i % 512 * 3);
  }
  return bytes;
}

// The lines of the message box in the middle of the screen.
std::string Box(const ScreenShot& shot) {
  return shot.Row(11) + shot.Row(12) + shot.Row(13);
}

class SectorEditorTest : public UndoTest {
 public:
  static constexpr uint32_t LAST = DISK_SECTORS - 1;
  static constexpr uint32_t PATTERNED = 1008;  // the first cylinder, and the last ten sectors

  void TearDown() override {
    EXPECT_EQ(KeysLeft(), 0u) << "keys the editor did not take";
    UndoTest::TearDown();
  }
  void SetUp() override {
    UndoTest::SetUp();
    ResetPartitionTool();
    first.Write(0, Pattern(0, PATTERNED));
    first.Write(LAST - 9, Pattern(LAST - 9, 10));
    before = Image();
  }
  // The editor on the first disk from lba in the hexadecimal display.
  static void EditAt(uint32_t lba) {
    uint32_t c, h, s;
    LbaToChs(lba, &c, &h, &s, HardDisk(1));
    SectorEditor(c, h, s, DISPLAY_HEX);
  }
  static void TypeLine(const std::string& text) {
    Type(text);
    Keys({KEY_ENTER});
  }
  Bytes Image() const { return first.Read(0, DISK_SECTORS); }
  // The first disk as it was, with the sectors from lba replaced by bytes.
  Bytes BeforeWith(uint32_t lba, const Bytes& bytes) const {
    Bytes want = before;
    std::copy(bytes.begin(), bytes.end(), want.begin() + lba * 512);
    return want;
  }

  Bytes before;
};

TEST_F(SectorEditorTest, BytesEditedInBothColumnsAreWrittenAfterTheQuestion) {
  // 41h typed in hex; F3, "B" in the character column; F3, "A" and Delete leave one digit: 0Ah.
  Keys({'E', '4', '1', KEY_F3, 'B', KEY_F3, 'A', KEY_DELETE, KEY_ENTER, KEY_ESC, 'y', KEY_ESC});
  EditAt(300);
  Bytes want = Pattern(300);
  want[0] = 0x41, want[1] = 'B', want[2] = 0x0A;
  EXPECT_EQ(first.Read(300, 1), want);
  EXPECT_EQ(Image(), BeforeWith(300, want)) << "only the edited sector changed";

  const ScreenShot& question = Shots()[10];
  EXPECT_NE(Box(question).find("是 否 要 儲 存 修 改 ？"), std::string::npos);
  EXPECT_EQ(question.Text(13, 4, 8), "41 42 0A");
  EXPECT_EQ(question.Text(62, 4, 2), "AB");
  for (int column : {13, 16, 19, 62, 63, 64}) EXPECT_EQ(question.Attr(column, 4), 0x5F) << column;
  EXPECT_EQ(question.Attr(22, 4), 0x1F) << "an unchanged byte";
  EXPECT_EQ(question.Attr(65, 4), 0x1F);
}

TEST_F(SectorEditorTest, LeavingTheSector) {
  // Unchanged and moved out before byte 0: the notice, nothing written.
  Keys({'E', KEY_UP, KEY_ENTER, KEY_ESC});
  EditAt(300);
  EXPECT_TRUE(Shown("超過扇區範圍，結束編輯 ！"));

  // Down from the last row of the first half goes on in the second half, drawn in its turn;
  // out past byte 511 with a change asks instead, and No drops the change.
  size_t base = Shots().size();
  Keys({'E'});
  for (int i = 0; i < 16; ++i) Keys({KEY_DOWN});
  Keys({'7', '7'});
  for (int i = 0; i < 16; ++i) Keys({KEY_DOWN});
  Keys({'n', KEY_ESC});
  EditAt(300);
  EXPECT_EQ(Shots()[base + 17].Text(3, 4, 9), "100(256):");
  const ScreenShot& question = Shots()[base + 35];
  EXPECT_NE(Box(question).find("是 否 要 儲 存 修 改 ？"), std::string::npos);
  for (size_t i = base; i < Shots().size(); ++i) {
    EXPECT_EQ(Box(Shots()[i]).find("超過扇區範圍"), std::string::npos) << i;
  }
  EXPECT_EQ(WritesSinceLastAsked(), 0u);
  EXPECT_EQ(Image(), before);
}

TEST_F(SectorEditorTest, AnUnreadSectorCannotBeEdited) {
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, 301, 1));
  // Down twice from 300: 301 fails to read and the screen still holds 300's bytes.
  Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER, 'E', KEY_ENTER, '4', '1', KEY_ESC});
  EditAt(300);
  EXPECT_TRUE(Shown("磁盤機存取失敗！"));
  EXPECT_NE(Shots()[3].Row(20).find("(0000012Dh) 301"), std::string::npos);
  EXPECT_EQ(WritesSinceLastAsked(), 0u);
  EXPECT_EQ(Image(), before);
}

TEST_F(SectorEditorTest, EditingWaitsUntilTheSectorReads) {
  // 301 fails one read (three attempts), then reads: the E pressed before that is refused, the
  // next one edits 301's own bytes.
  ASSERT_TRUE(vpc::MarkFlakySector(0x80, 301, 3));
  Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER, 'E', 'E', '4', '1', KEY_ESC, 'y', KEY_ESC});
  EditAt(300);
  Bytes want = Pattern(301);
  want[0] = 0x41;
  EXPECT_EQ(Image(), BeforeWith(301, want));
}

TEST_F(SectorEditorTest, FillStopsAtAFailedWrite) {
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, 102, 1));
  Keys({'F'});
  TypeLine("5a");
  TypeLine("5");
  Keys({'y', KEY_ENTER, KEY_ESC});
  EditAt(100);
  EXPECT_TRUE(Shown("硬盤寫入失敗！"));
  vpc::ClearFaults(0x80);
  EXPECT_EQ(Image(), BeforeWith(100, Bytes(1024, 0x5A)));
}

TEST_F(SectorEditorTest, AnEditOnAWriteProtectedDiskIsNotTaken) {
  FreeDrives();
  vpc::RemoveDrives();
  ASSERT_TRUE(AttachHardDisk(first, {}, true));
  ASSERT_EQ(InitDrives(), 0);
  Keys({'E', '4', '1', KEY_ESC, 'y', KEY_ENTER, KEY_ESC});
  EditAt(300);
  EXPECT_NE(Box(Shots()[5]).find("硬盤寫入失敗！"), std::string::npos);
  EXPECT_EQ(Shots()[6].Text(13, 4, 5), "34 37") << "the sector as it is on the disk";
  EXPECT_EQ(Image(), before);
}

TEST_F(SectorEditorTest, SaveKeepsEveryRecordInPlace) {
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, 12, 1));
  const std::string file = Path("run.img");
  EXPECT_EQ(SectorFileTransfer(0, 10, 5, LAST, file.c_str(), 'S'), TRANSFER_DISK_ERROR);
  Bytes want = Pattern(10, 5);
  std::fill(want.begin() + 2 * 512, want.begin() + 3 * 512, 0);
  EXPECT_EQ(ReadFileBytes(file), want);

  // The run stops at the last usable sector, in both directions.
  EXPECT_EQ(SectorFileTransfer(0, LAST - 1, 5, LAST, file.c_str(), 'S'), 0);
  EXPECT_EQ(ReadFileBytes(file), Pattern(LAST - 1, 2));
  WriteFileBytes(file, Bytes(5 * 512, 0xC4));
  EXPECT_EQ(SectorFileTransfer(0, LAST - 1, 5, LAST, file.c_str(), 'R'), 0);
  EXPECT_EQ(Image(), BeforeWith(LAST - 1, Bytes(1024, 0xC4)));
}

int SaveOntoAFullDisk(UndoTest* test) {
  const std::string file = test->Path("full.img");
  UndoTest::Keys({'S'});
  UndoTest::Type(file);
  UndoTest::Keys({KEY_ENTER});
  UndoTest::Type("100");
  UndoTest::Keys({KEY_ENTER, KEY_ENTER, KEY_ESC});
  SectorEditorTest::EditAt(0);
  bool reported = false;
  for (const ScreenShot& shot : UndoTest::Shots()) {
    reported = reported || Box(shot).find("無法開啟或創建此檔！") != std::string::npos;
  }
  return (reported ? 0 : 1) | (UndoTest::Exists(file) ? 2 : 0);
}

TEST_F(SectorEditorTest, ASaveThatCannotBeWrittenWholeLeavesNoFile) {
  EXPECT_EQ(WithFileSizeLimit(10 * 512, SaveOntoAFullDisk, this), 0)
      << "1: error 8 not shown, 2: the partial file is left";
}

TEST_F(SectorEditorTest, RestoreTakesWholeRecordsOnly) {
  const std::string file = Path("back.img");
  // Four records and 100 bytes; from byte 512 on, "all" is three records.
  Bytes image = Bytes(4 * 512 + 100, 0x3C);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i / 512 + 0xA0);
  WriteFileBytes(file, image);
  Keys({'R'});
  TypeLine(file);
  TypeLine("512");
  Keys({'y'});
  TypeLine("0");
  Keys({KEY_ESC});
  EditAt(50);
  EXPECT_EQ(Image(), BeforeWith(50, Bytes(image.begin() + 512, image.begin() + 4 * 512)));

  // A file shorter than a sector, and one that is missing: refused before any question.
  WriteFileBytes(file, Bytes(511, 0x3C));
  Keys({'R'});
  TypeLine(file);
  Keys({KEY_ENTER, 'R'});
  TypeLine(Path("missing.img"));
  Keys({KEY_ENTER, KEY_ESC});
  EditAt(50);
  EXPECT_TRUE(Shown("此檔案長度不足一個扇區！"));
  EXPECT_TRUE(Shown("無法開啟或創建此檔！"));
  EXPECT_EQ(WritesSinceLastAsked(), 3u);
}

TEST_F(SectorEditorTest, PhysicalSectorMenuKeepsTheAddress) {
  // Choice 2: a linear sector past the disk is asked again; the next call starts on choice 2
  // with the address typed last.
  Keys({KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
  TypeLine("20160");
  Keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  TypeLine("1100");
  Keys({KEY_ESC});
  PhysicalSectorMenu();
  EXPECT_NE(Shots().back().Row(20).find("磁軌:0001  磁頭:001  扇區:30,  線性扇區:(0000044Ch) 1100"),
            std::string::npos);
  Keys({KEY_ENTER, KEY_ESC});
  PhysicalSectorMenu();
  EXPECT_NE(Shots().back().Row(10).find("磁　　柱： 1"), std::string::npos);
  EXPECT_NE(Shots().back().Row(14).find("扇　　區： 30"), std::string::npos);
}

TEST_F(SectorEditorTest, EveryWriteIsRecorded) {
  const std::string file = Path("back.img"), undo = Path("editor.und");
  WriteFileBytes(file, Bytes(2 * 512, 0xE7));
  auto keys = [&file] {
    Keys({'E', '4', '1', KEY_ESC, 'y', 'F'});
    TypeLine("5A");
    TypeLine("3");
    Keys({'y', 'R'});
    TypeLine(file);
    TypeLine("0");
    Keys({'y'});
    TypeLine("0");
    Keys({KEY_ESC});
  };
  ASSERT_EQ(UndoBegin(undo.c_str()), 0);
  keys();
  EditAt(400);
  ASSERT_EQ(UndoEnd(), 0);
  EXPECT_EQ(WritesSinceLastAsked(), 0u);
  EXPECT_EQ(Image(), before);
  // One record for the edit, three for the fill, two for the restore.
  EXPECT_EQ(SectorRecords(ReadFileBytes(undo)).size(), 6u);

  keys();
  EditAt(400);
  EXPECT_EQ(Image(), BeforeWith(400, [] {
              Bytes b(3 * 512, 0x5A);
              std::fill(b.begin(), b.begin() + 1024, 0xE7);
              return b;
            }()));
  EXPECT_EQ(UndoRestore(undo.c_str()), UNDO_OK);
  EXPECT_EQ(Image(), before);
}

}  // namespace
