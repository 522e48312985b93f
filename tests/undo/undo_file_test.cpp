// The UNDO file's recording and its restore: header and checksum checks, the dry run that
// refuses a bad file before anything is written, and records made by the write gate.
#include "undo/undo_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "disk/sector_tools.h"
#include "frame/entry.h"
#include "platform/virtual/virtual_disk.h"
#include "ui/console_input.h"
#include "undo/undo_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The header holds its text and a NUL in bytes 0-16, words at 17, 19 and 21 (the format), a byte
// at 23 and the checksum at 52. The checksum covers only the bytes from 53 on, so changing an
// earlier byte does not upset it and each result comes from the header test alone.
TEST_F(UndoTest, HeaderWordsDecideAndTheTextIsNotTested) {
  struct Case {
    const char* what;
    int offset;  // a byte of the header set to value; -1: none
    uint8_t value;
    uint16_t format;
    int result;
  };
  const Case cases[] = {
      {"as written", -1, 0, 0x2000, UNDO_OK},
      {"other header text", 3, 'X', 0x2000, UNDO_OK},
      {"byte 23 not tested", 23, 0x07, 0x2000, UNDO_OK},
      {"a later format", -1, 0, 0x2001, UNDO_OK},
      {"an earlier format", -1, 0, 0x1FFF, UNDO_NOT_UNDO_FILE},
      {"word at 17", 17, 0x46, 0x2000, UNDO_NOT_UNDO_FILE},
      {"word at 19", 20, 0x00, 0x2000, UNDO_NOT_UNDO_FILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Put back for each case, since an accepted file leaves A5h in this sector.
    first.Write(100, Sectors(1, 0x11));
    Bytes file = UndoFileBytes({{0x80, 100, Sectors(1, 0xA5)}}, c.format);
    if (c.offset >= 0) file[c.offset] = c.value;
    WriteFileBytes(Path("f.und"), file);
    EXPECT_EQ(UndoRestore(Path("f.und").c_str()), c.result);
    EXPECT_EQ(first.Read(100, 1), Sectors(1, c.result == UNDO_OK ? 0xA5 : 0x11));
  }
}

TEST_F(UndoTest, ShortOrMissingFiles) {
  EXPECT_EQ(UndoRestore(Path("absent.und").c_str()), UNDO_CANNOT_OPEN);
  Bytes header = UndoFileBytes({});
  EXPECT_EQ(header[52], 0xFF) << "an empty record area sums to FFh";
  WriteFileBytes(Path("header.und"), header);
  EXPECT_EQ(UndoRestore(Path("header.und").c_str()), UNDO_OK);
  // Takes away the checksum byte, the last of the 53. An incomplete header is a read error, while
  // a complete one without records restores successfully.
  header.pop_back();
  WriteFileBytes(Path("short.und"), header);
  EXPECT_EQ(UndoRestore(Path("short.und").c_str()), UNDO_READ_ERROR);
  EXPECT_EQ(WritesSinceLastAsked(), 0u);
}

// Every bad file starts with a good record: the dry run must refuse the whole file before that
// record is written.
TEST_F(UndoTest, ABadFileWritesNothingAtAll) {
  const UndoRecordBytes good = {0x80, 10, Sectors(2, 0xA5)};
  struct Case {
    const char* what;
    Bytes file;
    int result;
  };
  Bytes changedByte = UndoFileBytes({good, {0x81, 7, Sectors(1, 0x5A)}});
  // Byte 100 of the first record's data, behind the file header and the 7-byte record header. It
  // is changed after the checksum was made, so the structure stays valid and only the sum
  // disagrees.
  changedByte[53 + 7 + 100] ^= 0x01;
  Bytes cutRecord = UndoFileBytes({good, {0x81, 7, Sectors(2, 0x5A)}});
  // The second record announces 1024 bytes and keeps 724. The checksum is then made again for the
  // shorter file, so that the missing data and not the sum is what refuses it.
  cutRecord.resize(cutRecord.size() - 300);
  FixChecksum(cutRecord);
  Bytes cutAtHeader = UndoFileBytes({good, {0x81, 7, Sectors(1, 0x5A)}});
  cutAtHeader.resize(53 + 7 + 1024 + 7);  // a record header with none of its sectors
  FixChecksum(cutAtHeader);
  const Case cases[] = {
      {"one data byte changed", changedByte, UNDO_BAD_CHECKSUM},
      {"checksum byte changed",
       [&] {
         Bytes f = UndoFileBytes({good});
         ++f[52];
         return f;
       }(),
       UNDO_BAD_CHECKSUM},
      {"a record cut short", cutRecord, UNDO_READ_ERROR},
      {"a record header without sectors", cutAtHeader, UNDO_READ_ERROR},
      {"a drive that does not exist", UndoFileBytes({good, {0x82, 7, Sectors(1, 0x5A)}}),
       UNDO_WRITE_FAILED},
      {"a floppy's number", UndoFileBytes({good, {0x00, 7, Sectors(1, 0x5A)}}), UNDO_WRITE_FAILED},
      {"past the end of the drive",
       UndoFileBytes({good, {0x81, DISK_SECTORS - 1, Sectors(2, 0x5A)}}), UNDO_WRITE_FAILED},
      {"an LBA that wraps", UndoFileBytes({good, {0x81, 0xFFFFFFFF, Sectors(2, 0x5A)}}),
       UNDO_WRITE_FAILED},
  };
  const Bytes before = Disks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(Path("bad.und"), c.file);
    EXPECT_EQ(UndoRestore(Path("bad.und").c_str()), c.result);
    // Counting write calls also catches a write that happened to leave the same bytes on the disk.
    EXPECT_EQ(WritesSinceLastAsked(), 0u);
  }
  EXPECT_TRUE(Disks() == before);
}

TEST_F(UndoTest, RecordsAreWrittenInOrderAndAShortRemainderIsIgnored) {
  Bytes sectors = Sectors(3, 0x30);
  sectors[512] = 0x31;
  sectors[1024] = 0x32;
  // A record header takes 7 bytes, so a remainder of up to 6 cannot start another record.
  // UndoFileBytes appends it before making the checksum, so these bytes count in the sum although
  // they are not restored.
  for (size_t remainder : {0, 1, 6}) {
    SCOPED_TRACE(remainder);
    first.Write(0, Sectors(8, 0x11));
    second.Write(DISK_SECTORS - 1, Sectors(1, 0x22));
    Bytes file = UndoFileBytes({{0x80, 5, sectors},
                                {0x80, 6, Sectors(1, 0x66)},  // a later record wins
                                {0x81, DISK_SECTORS - 1, Sectors(1, 0x77)}},
                               0x2000, Bytes(remainder, 0x80));
    WriteFileBytes(Path("f.und"), file);
    ASSERT_EQ(UndoRestore(Path("f.und").c_str()), UNDO_OK);
    // The read starts at LBA 4, one sector before the first record. Offset 1024 is therefore LBA
    // 6, where the second record's 66h has replaced the 31h of the first.
    Bytes disk = first.Read(4, 4);
    EXPECT_EQ(disk[0], 0x11);
    EXPECT_EQ(disk[512], 0x30);
    EXPECT_EQ(disk[1024], 0x66);
    EXPECT_EQ(disk[1536], 0x32);
    EXPECT_EQ(second.Read(DISK_SECTORS - 1, 1), Sectors(1, 0x77));
  }
}

TEST_F(UndoTest, AFailedWriteStopsTheRealRunAfterTheSectorsBeforeIt) {
  first.Write(0, Sectors(20, 0x11));
  // LBA 12 is the third of the record's four sectors. The dry run does not notice it, so 10 and 11
  // are already written when the real run stops, and 12 and 13 keep 11h.
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, 12, 1));
  WriteFileBytes(Path("f.und"), UndoFileBytes({{0x80, 10, Sectors(4, 0xA5)}}));
  EXPECT_EQ(UndoRestore(Path("f.und").c_str()), UNDO_WRITE_FAILED);
  Bytes disk = first.Read(10, 4);
  EXPECT_EQ(disk[0], 0xA5);
  EXPECT_EQ(disk[512], 0xA5);
  EXPECT_EQ(disk[1024], 0x11);
  EXPECT_EQ(disk[1536], 0x11);
}

TEST_F(UndoTest, RecordingTurnsWritesIntoRecordsOfThePresentContents) {
  Bytes old = Sectors(3, 0x11);
  // Makes LBA 1008 differ from its neighbours in its first byte, so that records in the wrong
  // order would show.
  old[512] = 0x12;
  first.Write(1007, old);
  second.Write(3, Sectors(1, 0x23));
  ASSERT_EQ(UndoBegin(Path("rec.und").c_str()), 0);
  EXPECT_EQ(IsRecording(), 1);
  // Real writing is off from UndoBegin to UndoEnd; meanwhile a write through the drive's ops
  // succeeds but only adds records to the file.
  EXPECT_EQ(gs_WriteEnabled, 0);
  DriveInfo* disk1 = HardDisk(1);
  DriveInfo* disk2 = HardDisk(2);
  EXPECT_EQ(FillSectors(disk1, 1007, 3, 0xF6), 0);
  Bytes buffer = Sectors(2, 0x99);
  uint32_t c, h, s;
  // The second disk is written by cylinder, head and sector, and its record must still carry the
  // linear address, 3.
  LbaToChs(3, &c, &h, &s, disk2);
  EXPECT_EQ(disk2->ops->writeChs(disk2, h, c, s, 1, buffer.data()), 0);
  EXPECT_EQ(UndoBegin(Path("second.und").c_str()), -1) << "one recording at a time";
  EXPECT_EQ(UndoEnd(), 0);
  EXPECT_EQ(IsRecording(), 0);
  EXPECT_EQ(gs_WriteEnabled, 1);
  EXPECT_EQ(WritesSinceLastAsked(), 0u);
  EXPECT_FALSE(Exists(Path("second.und")));

  Bytes sector12 = old;
  sector12.erase(sector12.begin(), sector12.begin() + 512);
  sector12.resize(512);
  // The single fill of three sectors gives three records of one sector each. They hold the bytes
  // found on the disk, not the F6h and 99h that were to be written.
  const std::vector<UndoRecordBytes> expected = {{0x80, 1007, Sectors(1, 0x11)},
                                                 {0x80, 1008, sector12},
                                                 {0x80, 1009, Sectors(1, 0x11)},
                                                 {0x81, 3, Sectors(1, 0x23)}};
  EXPECT_TRUE(SectorRecords(ReadFileBytes(Path("rec.und"))) == expected);

  // The writes are made for real; the file puts the old contents back.
  first.Write(1007, Sectors(3, 0xF6));
  // The values must be those of the recorded operation, F6h above and 99h here: a sector that
  // holds neither its recorded nor its written contents makes the restore answer UNDO_OTHER_DISK.
  second.Write(3, Sectors(1, 0x99));
  EXPECT_EQ(UndoRestore(Path("rec.und").c_str()), UNDO_OK);
  EXPECT_EQ(first.Read(1007, 3), old);
  EXPECT_EQ(second.Read(3, 1), Sectors(1, 0x23));
}

TEST_F(UndoTest, ARecordingWhoseSectorCannotBeReadIsNoGood) {
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, 51, 1));
  ASSERT_EQ(UndoBegin(Path("rec.und").c_str()), 0);
  Bytes buffer = Sectors(3, 0);
  // LBA 51 is in the middle of the three sectors. Its old contents cannot be recorded, so the
  // write itself must report failure to the operation.
  EXPECT_EQ(HardDisk(1)->ops->writeLba(HardDisk(1), 50, 3, buffer.data()), -2);
  // Even if the operation went on regardless, the file is not reported as finished.
  EXPECT_EQ(HardDisk(1)->ops->writeLba(HardDisk(1), 60, 1, buffer.data()), 0);
  EXPECT_EQ(UndoEnd(), -1);
  // A failed recording must also give real writing back when it ends.
  EXPECT_EQ(gs_WriteEnabled, 1);
}

TEST_F(UndoTest, AFileCutAtARecordBoundaryFailsTheDryRun) {
  ASSERT_EQ(UndoBegin(Path("rec.und").c_str()), 0);
  EXPECT_EQ(FillSectors(HardDisk(1), 200, 2, 0), 0);
  ASSERT_EQ(UndoEnd(), 0);
  Bytes file = ReadFileBytes(Path("rec.und"));
  std::vector<size_t> offsets;
  ASSERT_EQ(SectorRecords(file, &offsets).size(), 2u);
  // Cuts the file where the second sector record begins. What remains consists of whole records,
  // so there is no read error and only the checksum tells that something is gone.
  file.resize(offsets[1]);
  WriteFileBytes(Path("rec.und"), file);
  // Puts in the zeros that the operation was to write. Had the restore gone ahead, the recorded
  // 11h would be back in both sectors.
  first.Write(200, Sectors(2, 0));
  EXPECT_EQ(UndoRestore(Path("rec.und").c_str()), UNDO_BAD_CHECKSUM);
  EXPECT_EQ(first.Read(200, 2), Sectors(2, 0));
}

TEST_F(UndoTest, AWriteFailingInTheMiddleOfARestoreFromTheCommandLine) {
  first.Write(0, Sectors(20, 0x11));
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, 12, 1));
  WriteFileBytes(Path("f.und"), UndoFileBytes({{0x80, 10, Sectors(4, 0xA5)}}));
  FreeDrives();  // the program builds its own drive table
  std::string file = Path("f.und");
  char program[] = "korvana", option[] = "/undo";
  char* argv[] = {program, option, file.data()};
  // Answers the box that reports the failed write; the program then ends with status 1.
  Keys({KEY_ENTER});
  EXPECT_EQ(ProgramMain(3, argv), 1);
  EXPECT_NE(Shots().back().Row(12).find("硬盤寫入失敗！"), std::string::npos);
  EXPECT_EQ(first.Read(11, 1), Sectors(1, 0xA5));
}

// The records fit the stream's buffer; the limit is only met when the file is flushed.
TEST_F(UndoTest, AFileThatCannotBeFlushedIsNoFinishedFile) {
  // Two records of 7 + 512 bytes behind the 53-byte header make at least 1091 bytes, more than the
  // 600 allowed. The body runs in a child process and returns 0 when UndoEnd reports the failure
  // and writing is enabled again; 1, 2 and 3 name the step that went wrong. It captures nothing,
  // because it is passed as a plain function pointer, and so gets the fixture as an argument.
  int status = WithFileSizeLimit(
      600,
      [](UndoTest* test) {
        if (UndoBegin(test->Path("rec.und").c_str()) != 0) return 1;
        if (FillSectors(HardDisk(1), 200, 2, 0) != 0) return 2;
        return UndoEnd() == -1 && gs_WriteEnabled == 1 ? 0 : 3;
      },
      this);
  EXPECT_EQ(status, 0);
}

TEST(UndoErrorCode, MapsEveryResultToItsMessage) {
  EXPECT_EQ(UndoErrorCode(UNDO_CANNOT_OPEN), 8);
  // A file that ends too early and one with wrong header words share code 10.
  EXPECT_EQ(UndoErrorCode(UNDO_READ_ERROR), 10);
  EXPECT_EQ(UndoErrorCode(UNDO_NOT_UNDO_FILE), 10);
  EXPECT_EQ(UndoErrorCode(UNDO_BAD_CHECKSUM), 16);
  EXPECT_EQ(UndoErrorCode(UNDO_WRITE_FAILED), 17);
}

}  // namespace
