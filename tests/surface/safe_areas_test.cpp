/*
 * Checks how good stretches of cylinders are collected into the safe area table, how a table row
 * is formatted and how tracks are shared out among map blocks. Keep plays the part of a scan: it
 * feeds cylinders in rising order to EndOfCylinder, sorts the table and returns it as pairs that
 * compare directly with the expected lists.
 */
#include "surface/safe_areas.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "surface/surface_scan.h"

namespace {

using Areas = std::vector<std::pair<uint32_t, uint32_t>>;  // start, cylinders

// The table a test of cylinders first..last keeps when the cylinders in bad have bad tracks.
Areas Keep(uint32_t first, uint32_t last, const std::set<uint32_t>& bad) {
  SafeArea table[SAFE_AREA_COUNT];
  ClearSafeAreas(table);
  Stretch stretch;
  for (uint32_t c = first; c <= last; ++c) {
    // The last argument marks the final cylinder, where a stretch still open has no bad cylinder
    // to end it.
    EndOfCylinder(table, &stretch, c, bad.count(c) != 0, c == last);
  }
  // The expected lists are in disk order, so the table is compared after sorting.
  SortSafeAreas(table);
  Areas areas;
  for (int i = 0; i < SafeAreaCount(table); ++i) {
    areas.push_back({table[i].startCylinder, table[i].cylinders});
  }
  return areas;
}

TEST(SafeAreas, StretchesBetweenBadCylinders) {
  struct Case {
    const char* what;
    std::set<uint32_t> bad;
    Areas kept;
  };
  const Case cases[] = {
      {"a clean disk", {}, {{0, 1000}}},
      {"bad on 100 and 300", {100, 300}, {{0, 100}, {101, 199}, {301, 699}}},
      {"bad on cylinder 0: nothing before it", {0, 500}, {{1, 499}, {501, 499}}},
      {"bad on the last cylinder", {999}, {{0, 999}}},
      {"the last cylinder alone is good", {998}, {{0, 998}, {999, 1}}},
      {"every cylinder bad", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<uint32_t> bad = c.bad;
    // An empty expectation stands for the case with every cylinder bad, whose set is filled here.
    if (c.kept.empty()) {
      for (uint32_t i = 0; i < 1000; ++i) bad.insert(i);
    }
    EXPECT_EQ(Keep(0, 999, bad), c.kept);
  }
}

TEST(SafeAreas, KeepsTheTenLongestAndTheFirstOfEqualOnes) {
  // Twelve bad cylinders make thirteen stretches of lengths 1, 2, ..., 13 in a shuffled order.
  const uint32_t lengths[] = {7, 1, 13, 4, 10, 2, 12, 5, 9, 3, 11, 6, 8};
  std::set<uint32_t> bad;
  uint32_t c = 0;
  Areas expected;
  for (uint32_t length : lengths) {
    // Ten of the thirteen stretches fit, so lengths 1, 2 and 3 drop out.
    if (length > 3) expected.push_back({c, length});
    c += length;
    bad.insert(c++);
  }
  // The lengths add up to 91 and the bad cylinders to 13, so the range is 0 to 103 and ends on a
  // bad one.
  EXPECT_EQ(Keep(0, c - 1, bad), expected);

  // Twelve stretches of 4: the first ten found are kept.
  bad.clear();
  expected.clear();
  for (uint32_t i = 0; i < 12; ++i) {
    if (i < 10) expected.push_back({5 * i, 4});
    bad.insert(5 * i + 4);
  }
  EXPECT_EQ(Keep(0, 59, bad), expected);
}

TEST(SafeAreas, RowShowsFirstAndLastCylinderAndSize) {
  DriveInfo d = {};
  d.lastHead = 15;
  d.sectorsPerTrack = 63;
  char row[SAFE_AREA_ROW_SIZE];
  // A cylinder has 16 * 63 = 1008 sectors, so 100 of them make 49.22 MB; the two below make 1008
  // KB, under 1 MB and so shown in KB.
  FormatSafeArea(row, 1, {0, 100}, &d);
  EXPECT_STREQ(row, " 1.        0      99         49.22 MB ");
  FormatSafeArea(row, 10, {301, 2}, &d);
  EXPECT_STREQ(row, "10.      301     302       1008.00 KB ");
}

TEST(SafeAreas, MapBlocksHoldOneTrackUpTo420Tracks) {
  struct Case {
    uint64_t tracks;
    uint32_t tracksPerBlock, blocks;
  };
  const Case cases[] = {
      {160, 1, 160}, {420, 1, 420}, {421, 2, 210}, {25500, 61, 418}, {66560, 159, 418},
  };
  for (const Case& c : cases) {
    // Tracks per block round up and blocks round down: 421 tracks need 2 to a block, which gives
    // 210 blocks with one track over.
    MapLayout map = LayoutMap(c.tracks);
    EXPECT_EQ(map.tracksPerBlock, c.tracksPerBlock) << c.tracks;
    EXPECT_EQ(map.blocks, c.blocks) << c.tracks;
  }
}

}  // namespace
