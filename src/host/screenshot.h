// The screen of the virtual PC as files: the VGA picture as a PNG and the character cells as
// UTF-8 text (25 lines; a Big5 pair that has a glyph and shows it on the screen is one wide
// character, every other byte its code page 437 character, a cell left showing half of a wide
// character a blank; trailing blanks removed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One character of a screen row: a Big5 pair drawn from its glyph covers two cells.
struct ScreenChar {
  char32_t ch;
  uint8_t attr;   // the attribute of its first cell
  uint8_t cells;  // 1 or 2
};

// The Unicode character of a Big5 pair; 0 when iconv does not know it.
char32_t Big5ToUnicode(uint8_t lead, uint8_t trail);

// The characters of row 0-24 of ScreenCells, left to right, covering all 80 cells.
std::vector<ScreenChar> DecodeScreenRow(int row);

std::string ScreenRowText(int row);  // UTF-8, trailing blanks removed
std::string ScreenText();            // the 25 rows, each ended by a newline

// Writes path (PNG, 640x480, the 16 colours) and path + ".txt". False, with a message on
// standard error, when a file cannot be written or is refused (below); then the failure is noted
// for the exit status (host/write_failures.h), and a file written in part is removed.
bool WriteScreenshot(const std::string& path);

// Why a screenshot must not go to path or path + ".txt", which would destroy what is there: one
// of them is a drive of the virtual PC (under any name), a device, or anything else that is not
// a regular file. Empty when both may be written (also when they do not exist yet).
std::string ScreenshotRefusal(const std::string& path);
