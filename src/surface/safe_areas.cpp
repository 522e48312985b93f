/*
 * Collects the longest runs of good cylinders and formats them for display. EndOfCylinder turns
 * the result of each cylinder into stretches, and KeepStretch ranks these by length. The ranking
 * relies on longest-first order, so the table is cleared before a scan and sorted by start only
 * after it.
 */
#include "surface/safe_areas.h"

#include <algorithm>
#include <cstdio>

#include "ui/size_format.h"

SafeArea gs_SafeAreaTable[SAFE_AREA_COUNT];

void ClearSafeAreas(SafeArea* table) {
  std::fill(table, table + SAFE_AREA_COUNT, SafeArea{0, 0});
}

int SafeAreaCount(const SafeArea* table) {
  int n = 0;
  while (n < SAFE_AREA_COUNT && table[n].cylinders != 0) ++n;
  return n;
}

void KeepStretch(SafeArea* table, uint32_t start, uint32_t cylinders) {
  for (int i = 0; i < SAFE_AREA_COUNT; ++i) {
    if (table[i].cylinders >= cylinders) continue;
    // The ranges overlap, so the copy runs backward; a forward one would repeat table[i] down to
    // the end.
    std::copy_backward(table + i, table + SAFE_AREA_COUNT - 1, table + SAFE_AREA_COUNT);
    table[i] = {start, cylinders};
    return;
  }
}

void EndOfCylinder(SafeArea* table, Stretch* stretch, uint32_t cylinder, bool bad, bool last) {
  if (!bad && !stretch->open) *stretch = {true, cylinder};
  if (!bad && !last) return;
  // A bad cylinder is left out and a good last one counted: with start 5, a bad 9 gives 4
  // cylinders, a good last 9 gives 5.
  if (stretch->open) KeepStretch(table, stretch->start, cylinder - stretch->start + (bad ? 0 : 1));
  stretch->open = false;
}

void SortSafeAreas(SafeArea* table) {
  std::stable_sort(table, table + SafeAreaCount(table), [](const SafeArea& a, const SafeArea& b) {
    return a.startCylinder < b.startCylinder;
  });
}

void FormatSafeArea(char* row, int number, const SafeArea& area, const DriveInfo* d) {
  // Starting in double keeps the product from overflowing 32 bits; two sectors make one KB.
  double kb = static_cast<double>(area.cylinders) * (d->lastHead + 1) * d->sectorsPerTrack / 2;
  const char* unit = nullptr;
  double size = ScaleSize(kb, UNIT_KB, &unit);
  std::snprintf(row, SAFE_AREA_ROW_SIZE, "%2d. %8lu%8lu%14.2f %s ", number,
                static_cast<unsigned long>(area.startCylinder),
                static_cast<unsigned long>(area.startCylinder + area.cylinders - 1), size, unit);
}
