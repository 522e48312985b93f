// The VGA registers that the screen programs itself: the graphics controller in write mode 2,
// with the bit mask register selected. Internal to the screen.
#pragma once

#include <stdint.h>

#include "platform/pc.h"

constexpr uint16_t VGA_GC_INDEX = 0x3CE;
constexpr uint16_t VGA_GC_DATA = 0x3CF;
constexpr uint8_t VGA_GC_MODE = 5;
constexpr uint8_t VGA_GC_BIT_MASK = 8;
constexpr uint16_t VGA_SEGMENT = 0xA000;
constexpr uint16_t VGA_BYTES_PER_ROW = 80;

// Write mode 2 in the mode register, then the bit mask register left selected.
void SelectWriteMode2();

inline FarPtr VideoAddress(int px, int py) {
  return MakeFar(VGA_SEGMENT,
                 static_cast<uint16_t>(py * VGA_BYTES_PER_ROW + static_cast<unsigned>(px) / 8));
}
