// Panels of the console: a framed panel, the one-line message line, centred printing and a
// filtered byte printer.
#pragma once

#include <cstdint>
#include <cstdio>

// Clears the 1-based inclusive rectangle in colour 4Fh and draws a double frame on it, with
// divider lines at the rows of the 0-terminated list (or none); the colour ends at 1Fh.
void DrawPanel(int left, int top, int right, int bottom, const int* dividers);

// The message line: columns 13-78 of row 23 cleared in colour 1Eh, then fmt printed there when
// given; the colour ends at 1Fh.
void ShowMessageLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Prints text (used as a format) centred on the 1-based row.
void PrintCentered(int row, const char* text);

// Prints count bytes, each byte outside lo..hi as "."; into file when given, else on the screen.
void PrintFiltered(uint8_t lo, uint8_t hi, const uint8_t* bytes, int count, std::FILE* file);
