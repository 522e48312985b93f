// The navigation table on a small drive of 10 cylinders, 4 heads and 8 sectors per track: the
// first and last sector, the halves of the hexadecimal display, track and cylinder steps at
// their boundaries, the sector shown before, and the largest run with its cap.
#include "sector_editor/sector_navigation.h"

#include <gtest/gtest.h>

#include "bios/keyboard.h"

namespace {

// Ten cylinders of 32 sectors make 320, so the last LBA is 319; a track step is 8 sectors, a
// cylinder step 32.
constexpr SectorSpan SPAN = {319, 8, 32};

// A start state, the key pressed on it, and the sector and half expected afterwards.
struct NavCase {
  const char* name;
  uint16_t key;
  int mode;
  uint32_t lba;
  int half;
  uint32_t wantLba;
  int wantHalf;
};

// Steps past an end stop there: right from 315 would reach 323 and gives 319, and left from 7
// gives 0 instead of wrapping below zero. Track and cylinder steps keep the half, while home and
// end set it.
const NavCase CASES[] = {
    {"up at sector 0, first half", KEY_UP, DISPLAY_HEX, 0, 0, 0, 0},
    {"up from the second half", KEY_UP, DISPLAY_HEX, 5, 1, 5, 0},
    {"up from the first half", KEY_UP, DISPLAY_HEX, 5, 0, 4, 1},
    {"up in the boot display", KEY_UP, DISPLAY_BOOT, 5, 0, 4, 0},
    {"up at sector 0, directory", KEY_UP, DISPLAY_DIRECTORY, 0, 0, 0, 0},
    {"down at the last sector, second half", KEY_DOWN, DISPLAY_HEX, 319, 1, 319, 1},
    {"down to the second half", KEY_DOWN, DISPLAY_HEX, 319, 0, 319, 1},
    {"down from the second half", KEY_DOWN, DISPLAY_HEX, 5, 1, 6, 0},
    {"down at the last sector, directory", KEY_DOWN, DISPLAY_DIRECTORY, 319, 0, 319, 0},
    {"left inside the first track", KEY_LEFT, DISPLAY_HEX, 7, 1, 0, 1},
    {"left from sector 8", KEY_LEFT, DISPLAY_HEX, 8, 0, 0, 0},
    {"left from sector 9", KEY_LEFT, DISPLAY_HEX, 9, 0, 1, 0},
    {"right", KEY_RIGHT, DISPLAY_HEX, 0, 1, 8, 1},
    {"right near the end", KEY_RIGHT, DISPLAY_HEX, 315, 0, 319, 0},
    {"pgup inside the first cylinder", KEY_PGUP, DISPLAY_HEX, 31, 0, 0, 0},
    {"pgup from sector 33", KEY_PGUP, DISPLAY_HEX, 33, 0, 1, 0},
    {"pgdn", KEY_PGDN, DISPLAY_BOOT, 0, 0, 32, 0},
    {"pgdn near the end", KEY_PGDN, DISPLAY_HEX, 300, 1, 319, 1},
    {"home", KEY_HOME, DISPLAY_HEX, 100, 1, 0, 0},
    {"end, hexadecimal", KEY_END, DISPLAY_HEX, 100, 0, 319, 1},
    {"end, boot sector", KEY_END, DISPLAY_BOOT, 100, 0, 319, 0},
    {"backspace with no sector before", KEY_BACKSPACE, DISPLAY_HEX, 100, 0, 100, 0},
};

TEST(SectorNavigation, KeysMoveWithinTheDrive) {
  for (const NavCase& c : CASES) {
    SectorView v = {c.lba, c.half, c.mode, 0, false};
    // True means that the key was taken, even when nothing moves, as with up at sector 0.
    ASSERT_TRUE(NavigateSector(c.key, &v, SPAN)) << c.name;
    EXPECT_EQ(v.lba, c.wantLba) << c.name;
    EXPECT_EQ(v.half, c.wantHalf) << c.name;
    // A change of half alone, such as sector 5 from half 1 to half 0, must leave hasPrevious
    // false.
    EXPECT_EQ(v.hasPrevious, c.wantLba != c.lba) << c.name << ": only a new sector has one before";
    if (v.hasPrevious) {
      EXPECT_EQ(v.previous, c.lba) << c.name;
    }
  }
  SectorView v = {3, 0, DISPLAY_HEX, 0, false};
  EXPECT_FALSE(NavigateSector('E', &v, SPAN));
  EXPECT_FALSE(NavigateSector(KEY_F3, &v, SPAN));
}

TEST(SectorNavigation, BackspaceGoesBackAndForth) {
  SectorView v = {40, 0, DISPLAY_HEX, 0, false};
  NavigateSector(KEY_PGDN, &v, SPAN);
  NavigateSector(KEY_DOWN, &v, SPAN);  // the second half of the same sector: still 40 before
  ASSERT_EQ(v.lba, 72u);
  // Backspace swaps the current sector with the one before: the first press returns from 72 to 40
  // and keeps 72 for the next press.
  NavigateSector(KEY_BACKSPACE, &v, SPAN);
  EXPECT_EQ(v.lba, 40u);
  NavigateSector(KEY_BACKSPACE, &v, SPAN);
  EXPECT_EQ(v.lba, 72u);
  NavigateSector(KEY_BACKSPACE, &v, SPAN);
  EXPECT_EQ(v.lba, 40u);
}

TEST(SectorNavigation, SpanOfADrive) {
  DriveInfo d{};
  d.lastCylinder = 9, d.lastHead = 3, d.sectorsPerTrack = 8, d.sectorsPerCylinder = 32;
  SectorSpan s = SpanOf(&d);
  EXPECT_EQ(s.last, 319u);
  EXPECT_EQ(s.track, 8u);
  EXPECT_EQ(s.cylinder, 32u);

  // Beyond 32 bits the span ends at the last 32-bit LBA, and steps stop there without wrapping.
  d.lastCylinder = 300000, d.lastHead = 254, d.sectorsPerTrack = 63, d.sectorsPerCylinder = 16065;
  // 300001 cylinders of 16065 sectors make 4819516065, more than 32 bits can count.
  s = SpanOf(&d);
  EXPECT_EQ(s.last, UINT32_MAX);
  SectorView v = {UINT32_MAX - 10, 0, DISPLAY_HEX, 0, false};
  // Adding 16065 here in 32 bits would wrap round to sector 16054.
  NavigateSector(KEY_PGDN, &v, s);
  EXPECT_EQ(v.lba, UINT32_MAX);
}

TEST(SectorNavigation, LargestRunIsCut) {
  // The run includes its start sector: 319 - 0 + 1 = 320.
  EXPECT_EQ(LargestRun(0, SPAN), 320u);
  EXPECT_EQ(LargestRun(319, SPAN), 1u);
  SectorSpan big = {50000000, 63, 16065};
  EXPECT_EQ(LargestRun(0, big), SECTOR_RUN_LIMIT);
  // One sector more than the cap remains here; two sectors further on, one less than the cap
  // remains, so the drive's end decides.
  EXPECT_EQ(LargestRun(50000000 - SECTOR_RUN_LIMIT, big), SECTOR_RUN_LIMIT);
  EXPECT_EQ(LargestRun(50000000 - SECTOR_RUN_LIMIT + 2, big), SECTOR_RUN_LIMIT - 1);
  // From 0 to UINT32_MAX there are 2^32 sectors, a count that becomes 0 in 32 bits.
  EXPECT_EQ(LargestRun(0, SectorSpan{UINT32_MAX, 63, 16065}), SECTOR_RUN_LIMIT);
}

// Cylinder and head count from 0 but sector from 1, so 9/3/8 is (9 * 4 + 3) * 8 + 7 = 319. The
// last case fails on its linear address alone, which equals the total of 320.
TEST(SectorNavigation, TypedAddressMustLieOnTheDrive) {
  DriveInfo d{};
  d.lastCylinder = 9, d.lastHead = 3, d.sectorsPerTrack = 8, d.totalSectors = 320;
  struct {
    uint32_t c, h, s, linear;
    bool on;
  } cases[] = {
      {0, 0, 1, 0, true},   {9, 3, 8, 319, true},   {0, 0, 0, 0, false},   {0, 0, 9, 8, false},
      {0, 4, 1, 32, false}, {10, 0, 1, 320, false}, {9, 3, 8, 320, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsOnDrive(c.c, c.h, c.s, c.linear, &d), c.on) << c.c << "/" << c.h << "/" << c.s;
  }
}

}  // namespace
