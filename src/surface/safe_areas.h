// The safe-area table: the longest stretches of cylinders without a bad track that the last
// whole-disk surface test found, kept as the test goes from cylinder to cylinder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "disk/drives.h"

struct SafeArea {
  uint32_t startCylinder;
  uint32_t cylinders;  // 0: the entry is not in use
};

constexpr int SAFE_AREA_COUNT = 10;
extern SafeArea gs_SafeAreaTable[SAFE_AREA_COUNT];

void ClearSafeAreas(SafeArea* table);
// Entries in use; they are always the first ones.
int SafeAreaCount(const SafeArea* table);

// A stretch takes the place of the first entry (from the top) that is shorter, and the entries
// from there on move down one place, the last falling out; a stretch that no entry is shorter
// than is not kept. So among equal lengths the one found first stays ahead.
void KeepStretch(SafeArea* table, uint32_t start, uint32_t cylinders);

// The stretch of good cylinders a test is in, if any.
struct Stretch {
  bool open = false;
  uint32_t start = 0;
};

// At the end of each tested cylinder: a good cylinder opens a stretch when none is open; a bad
// one, or the last of the range, ends the open stretch (the last one included when it is good)
// and the stretch goes to the table.
void EndOfCylinder(SafeArea* table, Stretch* stretch, uint32_t cylinder, bool bad, bool last);

// The kept entries in the order of their start cylinders.
void SortSafeAreas(SafeArea* table);

// An entry as the table shows it: its number (from 1), first and last cylinder and its size on
// drive d, "%2d. %8lu%8lu%14.2f %s ".
constexpr size_t SAFE_AREA_ROW_SIZE = 48;
void FormatSafeArea(char* row, int number, const SafeArea& area, const DriveInfo* d);
