// The console's text layer over the graphics text screen: colour, a cursor addressed in 1-based
// columns and rows, formatted printing with a hard length limit, rectangle save and restore,
// clearing and scrolling, and starting and stopping the screen.
#pragma once

#include <cstdarg>
#include <cstdint>

// Longest text that c_printf prints at once.
constexpr int FORMAT_LIMIT = 160;

uint8_t GetColor();
void MoveTo(int col, int row);  // 1-based
void PutStringTimes(const char* s, int n);

// Formats into a buffer of FORMAT_LIMIT characters and prints it at the cursor. A format or a
// result longer than FORMAT_LIMIT is a program fault: the "Found Bug" box, nothing printed, -1.
// Otherwise the number of bytes printed.
int c_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int c_printf_at(int col, int row, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int vc_printf(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

void ClearScreen();   // the cursor ends at the top-left corner
void ClearToEol();    // from the cursor to the end of its row; the cursor stays
uint16_t ReadCell();  // the cell under the cursor: attribute << 8 | character

// 1-based inclusive rectangles; buf holds the cell words row by row.
void SaveRect(int left, int top, int right, int bottom, void* buf);
void RestoreRect(int left, int top, int right, int bottom, const void* buf);

// 0-based inclusive rectangle: moves its rows n up and clears the n rows at its bottom in the
// current colour; n is cut to the height, and n <= 0 clears the whole rectangle.
void ScrollRectUp(int left, int top, int right, int bottom, int n);

// Sorts the glyph tables, enters the graphics screen and turns the text cursor off.
void ScreenStart();
void ScreenStop();
