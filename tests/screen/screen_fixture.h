// A freshly initialised graphics screen on the virtual PC, and ways to look at its pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::Reset();
    vpc::AttachVideo();
    gs_QuietMode = 0;
    gs_CursorColor = DEFAULT_CURSOR_COLOR;
    gs_CursorState = 0;
    InitGraphicsScreen();
  }
};

inline uint8_t PixelColor(int px, int py) {
  uint16_t offset = static_cast<uint16_t>(py * 80 + px / 8);
  int bit = 7 - px % 8;
  uint8_t color = 0;
  for (int plane = 0; plane < 4; ++plane) {
    color = static_cast<uint8_t>(color | ((vpc::PlaneByte(plane, offset) >> bit) & 1) << plane);
  }
  return color;
}

// The pixels of the 8-pixel group at (px, py) that show color, bit 7 leftmost.
inline uint8_t BitsOfColor(int px, int py, uint8_t color) {
  uint8_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    if (PixelColor(px + i, py) == color) bits = static_cast<uint8_t>(bits | 0x80 >> i);
  }
  return bits;
}

// Pixel row `row` (0-18) of cell (x, y): the pixels in the foreground colour of attr, checked
// to be in its background colour everywhere else.
inline uint8_t CellRow(int x, int y, int row, uint8_t attr) {
  int px = x * CELL_WIDTH;
  int py = y * CELL_HEIGHT + row;
  uint8_t fg = BitsOfColor(px, py, attr & 0x0F);
  uint8_t bg = BitsOfColor(px, py, attr >> 4);
  EXPECT_EQ(fg | bg, 0xFF) << "cell " << x << "," << y << " row " << row
                           << " has pixels of other colours";
  return fg;
}

inline uint8_t FontRow(uint8_t ch, int row) {
  return vpc::BIOS_FONT[ch * 16 + row];
}

// The character bytes of row y, columns x .. x + n - 1.
inline std::string CellBytes(int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(ScreenCells[y][x + i] & 0xFF);
  return s;
}

inline void ExpectCursorAt(int x, int y) {
  int cx = -1;
  int cy = -1;
  GetXY(&cx, &cy);
  EXPECT_EQ(cx, x);
  EXPECT_EQ(cy, y);
}
