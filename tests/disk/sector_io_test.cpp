#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "disk/fake_disk_bios.h"
#include "disk/sector_tools.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"
#include "support/temp_image.h"

namespace {

// One hard disk of 100 cylinders x 16 heads x 63 sectors, with or without the extensions.
class SectorIoTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    bios.AddDrive({.number = 0x80, .cylinders = 100, .heads = 16, .extensions = GetParam()});
    ASSERT_EQ(InitDrives(), 0);
    disk = HardDisk(1);
    ASSERT_TRUE(IsDriveValid(disk));
    bios.ClearLog();
  }
  void TearDown() override {
    FreeDrives();
    gs_WriteEnabled = 1;
    gs_UndoSink = nullptr;
    gs_CopyProgress = nullptr;
  }
  // Marks every sector with its own number so that moves can be traced.
  void Number(uint32_t first, uint32_t count) {
    for (uint32_t lba = first; lba < first + count; ++lba)
      bios.Sector(0x80, lba)[0] = static_cast<uint8_t>(lba);
  }
  uint8_t Mark(uint32_t lba) { return bios.Sector(0x80, lba)[0]; }
  // The LBAs at which the transfers of one function started, relative to base.
  std::vector<int> Starts(uint8_t function, uint32_t base) {
    std::vector<int> starts;
    for (const FakeCall& c : bios.Transfers(function)) starts.push_back(int(c.lba - base));
    return starts;
  }

  FakeDiskBios bios;
  DriveInfo* disk = nullptr;
};

INSTANTIATE_TEST_SUITE_P(ChsAndExtended, SectorIoTest, ::testing::Bool());

TEST_P(SectorIoTest, ReadsAndWritesReachTheSectorsTheyName) {
  uint8_t buffer[2 * 512] = {};
  buffer[0] = 0xAB;
  buffer[512] = 0xCD;
  ASSERT_EQ(disk->ops->writeLba(disk, 5000, 2, buffer), 0);
  EXPECT_EQ(Mark(5000), 0xAB);
  EXPECT_EQ(Mark(5001), 0xCD);
  uint8_t back[512] = {};
  uint32_t c, h, s;
  LbaToChs(5001, &c, &h, &s, disk);
  ASSERT_EQ(ReadSectorsChs(h, c, s, 1, back), 0);
  EXPECT_EQ(back[0], 0xCD);
  const uint8_t read = GetParam() ? 0x42 : 0x02;
  EXPECT_EQ(bios.CountOf(read), 1);
}

TEST_P(SectorIoTest, FailedTransferIsTriedThreeTimesWithAResetAfterEach) {
  uint8_t buffer[512];
  bios.FailNext(2, 0x10);
  EXPECT_EQ(ReadSectors(7, 1, buffer), 0);
  EXPECT_EQ(bios.CountOf(0x00), 2);

  bios.ClearLog();
  bios.MarkBad(9, 0x10);
  EXPECT_EQ(disk->ops->verifyLba(disk, 9, 1, buffer), 0x10);
  EXPECT_EQ(bios.Transfers(4).size(), 3u);
  EXPECT_EQ(bios.CountOf(0x00), 3);
}

TEST_P(SectorIoTest, WriteGate) {
  uint8_t buffer[512] = {0x55};
  Number(0, 4);

  gs_WriteEnabled = 0;
  EXPECT_EQ(disk->ops->writeLba(disk, 1, 1, buffer), 0);
  EXPECT_EQ(FillSectors(disk, 2, 2, 0x77), 0);
  EXPECT_EQ(Mark(1), 1);
  EXPECT_EQ(Mark(2), 2);
  EXPECT_TRUE(bios.Transfers(3).empty());
  // Reads still reach the disk.
  EXPECT_EQ(disk->ops->readLba(disk, 3, 1, buffer), 0);
  EXPECT_EQ(buffer[0], 3);

  // An open recording takes precedence over everything and writes nothing; the recorder gets
  // the data that the write would have written.
  static std::vector<std::vector<uint32_t>> records;
  records.clear();
  static const UndoSink sink = {[] { return 1; },
                                [](DriveInfo*, uint32_t lba, uint32_t n, const void* data) {
                                  records.push_back({lba, n, *static_cast<const uint8_t*>(data)});
                                  return 0;
                                },
                                nullptr};
  gs_UndoSink = &sink;
  gs_WriteEnabled = 1;
  EXPECT_EQ(FillSectors(disk, 1007, 3, 0xF6), 0);
  EXPECT_EQ(WriteSectorsChs(0, 0, 1, 1, buffer), 0);
  EXPECT_TRUE(bios.Transfers(3).empty());
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], (std::vector<uint32_t>{1007, 1, 0xF6}));
  EXPECT_EQ(records[1], (std::vector<uint32_t>{1008, 1, 0xF6}));
  EXPECT_EQ(records[3], (std::vector<uint32_t>{0, 1, buffer[0]}));
}

TEST_P(SectorIoTest, FillWritesEverySectorAndStopsAtTheFirstFailure) {
  ASSERT_EQ(FillSectors(disk, 10, 3, 0xF6), 0);
  for (uint32_t lba = 10; lba < 13; ++lba) EXPECT_EQ(bios.Sector(0x80, lba)[511], 0xF6);
  EXPECT_EQ(bios.Transfers(3).size(), 3u);
  bios.ClearLog();
  bios.MarkBad(21, 0xCC);
  EXPECT_EQ(FillSectors(disk, 20, 5, 0x00), -1);
  EXPECT_EQ(bios.Transfers(3).size(), 1u + 3u);  // sector 20, then three tries of 21
}

TEST_P(SectorIoTest, CopyRunsBackwardsOnlyWhenTheTargetLiesAbove) {
  struct Case {
    uint32_t source, target, count;
    std::vector<int> reads;  // chunk starts relative to the source
  };
  const Case cases[] = {
      {1000, 1003, 25, {15, 5, 0}},
      {1003, 1000, 25, {0, 10, 20}},
      {1000, 2000, 7, {0}},
      {1000, 1000, 10, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << "->" << c.target << " x" << c.count);
    bios.ClearLog();
    Number(c.source, c.count);
    std::vector<uint8_t> expected;
    for (uint32_t i = 0; i < c.count; ++i) expected.push_back(Mark(c.source + i));
    EXPECT_EQ(CopySectors(disk, c.source, c.target, c.count), 0);
    EXPECT_EQ(Starts(2, c.source), c.reads);
    std::vector<uint8_t> copied;
    for (uint32_t i = 0; i < c.count; ++i) copied.push_back(Mark(c.target + i));
    EXPECT_EQ(copied, expected);
  }
}

TEST_P(SectorIoTest, CopyGoesOnPastFailuresAndReportsTheirStatuses) {
  bios.MarkBad(1012, 0x10);
  bios.MarkBad(2021, 0xCC);
  EXPECT_EQ(CopySectors(disk, 1000, 2000, 30), 0x10 | 0xCC);
  EXPECT_EQ(Starts(2, 1000).size(), 3u + 2u);  // three tries of the bad chunk
}

// Backwards, the unreadable chunk 10-19 follows chunk 20-29 in the buffer: it must land as
// zeros, not as a second copy of 20-29. The chunk whose write fails counts as well.
TEST_P(SectorIoTest, CopyWritesAnUnreadableChunkAsZerosAndCountsTheFailedChunks) {
  Number(1000, 30);
  for (uint32_t lba = 2000; lba < 2030; ++lba) bios.Sector(0x80, lba).assign(512, 0xEE);
  bios.MarkBad(1012, 0x10);
  bios.MarkBad(2025, 0xCC);
  uint32_t failed = 99;
  EXPECT_EQ(CopySectors(disk, 1000, 2000, 30, &failed), 0x10 | 0xCC);
  EXPECT_EQ(failed, 2u);
  for (uint32_t lba = 2010; lba < 2020; ++lba) {
    EXPECT_EQ(bios.Sector(0x80, lba), std::vector<uint8_t>(512, 0)) << lba;
  }
  for (uint32_t i : {0u, 9u}) EXPECT_EQ(Mark(2000 + i), Mark(1000 + i)) << i;
  EXPECT_EQ(CopySectors(disk, 2000, 3000, 9, &failed), 0);
  EXPECT_EQ(failed, 0u);
}

TEST_P(SectorIoTest, CopyShowsItsProgress) {
  static std::vector<std::string> shown;
  shown.clear();
  static const CopyProgress progress = {
      [](const char* text) { shown.push_back("msg:" + std::string(text)); },
      [](int x, int y, const char* text) {
        shown.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + text);
      },
      [](const char* text) { shown.push_back(text); }};
  gs_CopyProgress = &progress;
  EXPECT_EQ(CopySectors(disk, 0, 0, 0), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"msg:已 完 成 --->", "100.00%"}));
  shown.clear();
  // Of 2560 sectors copied in tens, only the remaining counts 2560 and 1280 are multiples of 256.
  EXPECT_EQ(CopySectors(disk, 0, 5000, 2560), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"msg:已 完 成 --->", "27,23:  0.00%", "27,23: 50.00%",
                                             "100.00%"}));
}

TEST(SectorIoChs, AddressBeyondTheChsRangeIsRefusedNotWrapped) {
  FakeDiskBios bios;
  bios.AddDrive({.number = 0x80, .cylinders = 1024, .heads = 255});
  ASSERT_EQ(InitDrives(), 0);
  DriveInfo* disk = HardDisk(1);
  uint8_t buffer[512] = {};
  bios.ClearLog();
  EXPECT_NE(disk->ops->writeLba(disk, 1024u * 255 * 63, 1, buffer), 0);
  // Addresses whose cylinder, head or sector field would drop bits onto another sector.
  struct Address {
    uint32_t head, cylinder, sector;
  };
  for (Address a : {Address{0, 1024, 1}, Address{256, 0, 1}, Address{0, 0, 65}}) {
    SCOPED_TRACE(testing::Message() << a.cylinder << "/" << a.head << "/" << a.sector);
    EXPECT_NE(disk->ops->writeChs(disk, a.head, a.cylinder, a.sector, 1, buffer), 0);
  }
  EXPECT_TRUE(bios.Transfers(3).empty());
  FreeDrives();
}

TEST(SectorIoUndetected, DriveWithoutGeometryRefusesLbaTransfers) {
  FakeDiskBios bios;
  bios.AddDrive({.number = 0x80});
  bios.AddDrive({.number = 0x81, .answersParameters = false});
  ASSERT_EQ(InitDrives(), 0);
  DriveInfo* disk = HardDisk(2);
  ASSERT_NE(disk, nullptr);
  ASSERT_FALSE(IsDriveValid(disk));
  uint8_t buffer[512] = {};
  bios.ClearLog();
  EXPECT_EQ(disk->ops->readLba(disk, 5, 1, buffer), 0x01);
  EXPECT_EQ(disk->ops->writeLba(disk, 5, 1, buffer), 0x01);
  EXPECT_TRUE(bios.Transfers(2).empty());
  EXPECT_TRUE(bios.Transfers(3).empty());
  FreeDrives();
}

}  // namespace

namespace {

// A flush reaches the virtual PC's drive through the seam: its writes are synced, and a failed
// sync is the flush's failure.
TEST(FlushDrive, SyncsTheDrivesWritesAndReportsAFailure) {
  TempImage image(16 * 63 * 4);
  vpc::Reset();
  std::string message;
  ASSERT_TRUE(vpc::AddHardDisk(image.path(), {}, message)) << message;
  ASSERT_EQ(InitDrives(), 0);
  DriveInfo* disk = HardDisk(1);
  uint8_t buffer[512] = {0x5A};
  EXPECT_NE(FlushDrive(nullptr), 0);
  ASSERT_EQ(disk->ops->writeLba(disk, 3, 1, buffer), 0);
  EXPECT_EQ(FlushDrive(disk), 0);
  vpc::FailSyncs(0x80, EIO);
  EXPECT_EQ(FlushDrive(disk), 0) << "nothing written since";
  ASSERT_EQ(disk->ops->writeLba(disk, 4, 1, buffer), 0);
  EXPECT_NE(FlushDrive(disk), 0);
  FreeDrives();
  vpc::RemoveDrives();
}

// A move on the virtual PC's drive, from the end backwards over several of the blocks that the
// drive reads and writes at a time, meets a sector that cannot be read, one that fails once and
// a write that fails: the unreadable chunk lands as zeros, the flaky one as its data on the second
// try, the failed write's chunk keeps what it held, and every other chunk reaches the file.
TEST(CopyOnVirtualDrive, EveryChunkLandsAsReadAndFailuresCount) {
  constexpr uint32_t SECTORS = 16 * 63 * 20;
  constexpr uint32_t SOURCE = 1000, TARGET = 9000, COUNT = 7005;
  constexpr uint8_t FILL = 0xEE;
  TempImage image(SECTORS, FILL);
  std::vector<uint8_t> expected = image.Read(0, SECTORS);
  for (uint32_t lba = SOURCE; lba < SOURCE + COUNT; ++lba) {
    for (int i = 0; i < 4; ++i) expected[lba * 512 + i] = static_cast<uint8_t>(lba >> (8 * i));
  }
  image.Write(0, expected);
  vpc::Reset();
  std::string message;
  ASSERT_TRUE(vpc::AddHardDisk(image.path(), {}, message)) << message;
  ASSERT_EQ(InitDrives(), 0);
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, 3333, 1));
  ASSERT_TRUE(vpc::MarkFlakySector(0x80, 5555, 1));
  // The 300th write goes to the chunk 300 from the end: 3 tries, then the copy goes on.
  ASSERT_TRUE(vpc::FailWrite(0x80, 300));
  uint32_t failedWrite = SOURCE + COUNT - 300 * COPY_CHUNK;
  uint32_t unreadable = SOURCE + COUNT - (SOURCE + COUNT - 3333 + 9) / 10 * COPY_CHUNK;
  uint32_t failed = 0;
  EXPECT_EQ(CopySectors(HardDisk(1), SOURCE, TARGET, COUNT, &failed), 0x10 | 0xCC);
  EXPECT_EQ(failed, 2u);
  for (uint32_t lba = SOURCE; lba < SOURCE + COUNT; ++lba) {
    uint8_t* to = &expected[(TARGET + lba - SOURCE) * 512];
    if (lba >= failedWrite && lba < failedWrite + COPY_CHUNK) continue;
    if (lba >= unreadable && lba < unreadable + COPY_CHUNK) {
      std::fill(to, to + 512, 0);
    } else {
      std::copy_n(&expected[lba * 512], 512, to);
    }
  }
  EXPECT_EQ(FlushDrive(HardDisk(1)), 0);
  EXPECT_TRUE(image.Read(0, SECTORS) == expected);
  FreeDrives();
  vpc::RemoveDrives();
}

}  // namespace
