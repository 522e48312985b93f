// The rows of the hexadecimal display, shared by the display and the byte editor: a byte in
// both columns, and a whole half with the bytes that differ from a reference marked.
#pragma once

#include <stdint.h>

constexpr uint8_t HEX_COLOR = 0x1F;
constexpr uint8_t CHANGED_COLOR = 0x5F;

constexpr int HEX_TOP_ROW = 4;
constexpr int HEX_COLUMN = 13;   // byte j of a row at HEX_COLUMN + 3 j
constexpr int CHAR_COLUMN = 62;  // byte j of a row as a character at CHAR_COLUMN + j

// Rows of the half that holds byte position (0-511): 4 + (position / 16) % 16.
inline int HexRow(int position) {
  return HEX_TOP_ROW + position / 16 % 16;
}

// Draws the half (0 or 1) of bytes; with a reference, the bytes that differ from it in
// CHANGED_COLOR.
void DrawHexHalf(const uint8_t* bytes, const uint8_t* reference, int half);
// Draws one byte in both columns in color.
void DrawHexByte(int position, uint8_t value, uint8_t color);
// The help row below the display (row 21), in its colour, which stays set.
void DrawHelpRow(const char* text);
