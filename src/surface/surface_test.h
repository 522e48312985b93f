// The surface test as the user meets it: from the partition menu over one partition's cylinders,
// and from the surface test menu over the whole disk, which also fills and shows the safe-area
// table.
#pragma once

#include <cstdint>

#include "surface/safe_areas.h"

// Verifies cylinders first to last of the working drive after asking, optionally writing the bad
// tracks to a text file; with a table (gs_SafeAreaTable) it keeps the safe areas found.
void SurfaceTest(uint32_t firstCylinder, uint32_t lastCylinder, SafeArea* table);
// Verifies one partition: the tracks of its cylinders, each only as far as its sectors reach.
void SurfaceTestSectors(uint32_t firstCylinder, uint32_t lastCylinder, uint64_t firstLba,
                        uint64_t lastLba);

// The menu of the whole-disk test and of the window with the table.
void SurfaceTestMenu(SafeArea* table);

// The table's entries in a window that stays until Esc.
void ShowSafeAreaTable(const SafeArea* table);

// Longest name of the report file.
constexpr int REPORT_NAME_WIDTH = 42;
