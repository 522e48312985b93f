/*
 * Scans an attached virtual disk that has two bad sectors and checks what ScanSurface reports
 * through its observer, its result and the safe area table. The fixture plants the bad sectors and
 * resets the call counts before each test; Recorder then collects the callbacks and can end the
 * scan at a chosen track.
 */
#include "surface/surface_scan.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "partition/partition_disk.h"
#include "platform/virtual/virtual_disk.h"

namespace {

constexpr Geometry DISK = {1000, 2, 63};  // 2000 tracks: 5 to a block, 400 blocks

// Records what the scan reports; asks it to stop after stopAfter tracks (0: never).
class Recorder : public SurfaceObserver {
 public:
  void CylinderStarted(uint32_t c) override { cylinders.push_back(c); }
  void BadTrack(uint32_t c, uint32_t h) override { bad.push_back({c, h}); }
  void BlockDone(uint32_t block, bool isBad) override {
    // Blocks must be reported in order from 0 with no gap, so that the index in blocks is the
    // block's number.
    EXPECT_EQ(block, blocks.size());
    blocks.push_back(isBad);
  }
  // Counts before comparing, so the first call gives 1 and a stopAfter of 0 does not match.
  bool StopRequested() override { return ++tracks == stopAfter; }

  std::vector<uint32_t> cylinders;
  std::vector<std::pair<uint32_t, uint32_t>> bad;
  std::vector<bool> blocks;
  uint32_t tracks = 0;
  uint32_t stopAfter = 0;
};

class SurfaceScan : public PartitionDisk {
 protected:
  void SetUp() override {
    Attach(DISK);
    // One sector in the middle of track (100, 1), the last sector of track (300, 0).
    ASSERT_TRUE(vpc::MarkBadSectors(0x80, Lba(100, 1) + 17, 1));
    // Cylinder 301 starts one track of 63 sectors after head 1 of cylinder 300; one sector further
    // back is the end of head 0.
    ASSERT_TRUE(vpc::MarkBadSectors(0x80, Lba(301) - 63 - 1, 1));
    vpc::ClearCallCounts(0x80);
    // Leftover entries show that a scan replaces what the table held before.
    for (SafeArea& a : table) a = {7, 7};
  }
  SafeArea table[SAFE_AREA_COUNT];
};

TEST_F(SurfaceScan, WholeDiskFindsTheBadTracksAndTheSafeAreas) {
  Recorder r;
  ScanResult result = ScanSurface(0, 999, table, r);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.badTracks, 2u);
  EXPECT_EQ(r.bad, (std::vector<std::pair<uint32_t, uint32_t>>{{100, 1}, {300, 0}}));
  ASSERT_EQ(r.blocks.size(), 400u);
  // Track (100, 1) is number 201 and 201 / 5 = 40; track (300, 0) is number 600 and 600 / 5 = 120.
  for (uint32_t b = 0; b < 400; ++b) EXPECT_EQ(r.blocks[b], b == 40 || b == 120) << b;
  ASSERT_EQ(SafeAreaCount(table), 3);
  EXPECT_EQ(table[0].startCylinder, 0u);
  EXPECT_EQ(table[0].cylinders, 100u);
  EXPECT_EQ(table[1].startCylinder, 101u);
  EXPECT_EQ(table[1].cylinders, 199u);
  EXPECT_EQ(table[2].startCylinder, 301u);
  EXPECT_EQ(table[2].cylinders, 699u);
  // One extended verify per track, every one of them read from the image.
  EXPECT_EQ(vpc::CallCount(0x80, 0x44), 2000u + 2 * 2);
  EXPECT_EQ(r.cylinders.size(), 1000u);
}

TEST_F(SurfaceScan, PartitionRangeReportsOnlyItsOwnTracks) {
  Recorder r;
  // A scan may go without a table. The bad track on cylinder 100 lies outside this range and must
  // not be counted.
  ScanResult result = ScanSurface(200, 399, nullptr, r);
  EXPECT_EQ(result.badTracks, 1u);
  EXPECT_EQ(r.bad, (std::vector<std::pair<uint32_t, uint32_t>>{{300, 0}}));
  EXPECT_EQ(r.cylinders.front(), 200u);
  EXPECT_EQ(r.cylinders.back(), 399u);
  EXPECT_EQ(r.blocks.size(), 400u);  // 400 tracks, one block each
  EXPECT_EQ(r.tracks, 400u);
}

TEST_F(SurfaceScan, StopEndsAtThatTrackAndEmptiesTheTable) {
  Recorder r;
  r.stopAfter = 2 * 200 + 1;  // the second track of cylinder 200
  ScanResult result = ScanSurface(0, 999, table, r);
  EXPECT_TRUE(result.stopped);
  // The scan ends before cylinder 300, so only the first bad track is seen.
  EXPECT_EQ(r.bad, (std::vector<std::pair<uint32_t, uint32_t>>{{100, 1}}));
  EXPECT_EQ(r.cylinders.back(), 200u);
  EXPECT_EQ(SafeAreaCount(table), 0);
}

}  // namespace
