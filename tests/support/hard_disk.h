// Temporary images attached to the virtual PC as hard disks of a chosen geometry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "support/temp_image.h"

struct Geometry {
  uint32_t cylinders;
  uint32_t heads;
  uint32_t sectorsPerTrack;

  uint64_t Sectors() const { return uint64_t{cylinders} * heads * sectorsPerTrack; }
};

// Attaches image as the next hard disk (80h, 81h, ...) of that geometry; all three 0 leaves it
// to the one a BIOS derives from the size. A failure carries the virtual PC's message.
::testing::AssertionResult AttachHardDisk(const TempImage& image, Geometry geometry = {},
                                          bool readOnly = false);
