#include "ui/console_output.h"

#include <cstdio>
#include <cstring>

#include "screen/text_screen.h"
#include "ui/limit_report.h"
#include "ui/records.h"

namespace {

const char* const FORMAT_BUG = "c_printf() found a bug\nPlease press ctrl-c to terminate";

int CompareGlyphs(const void* a, const void* b) {
  uint16_t left = GlyphCode(*static_cast<const GlyphRecord*>(a));
  uint16_t right = GlyphCode(*static_cast<const GlyphRecord*>(b));
  return left > right ? 1 : left < right ? -1 : 0;
}

bool StartsPair(const uint16_t* cells, int x) {
  return x + 1 < SCREEN_COLUMNS && IsBig5Lead(static_cast<uint8_t>(cells[x])) &&
         IsBig5Trail(static_cast<uint8_t>(cells[x + 1]));
}

// Writes cells first..last of a row back through the character writer, so that double-byte
// characters form again.
void RepaintCells(const uint16_t* cells, int first, int last, int y) {
  GotoXY(first, y);
  for (int x = first; x <= last; ++x) {
    SetColor(static_cast<uint8_t>(cells[x] >> 8));
    PutChar(static_cast<uint8_t>(cells[x]));
  }
}

}  // namespace

uint8_t GetColor() {
  return gs_TextAttr;
}

void MoveTo(int col, int row) {
  GotoXY(col - 1, row - 1);
}

void PutStringTimes(const char* s, int n) {
  for (int i = 0; i < n; ++i) PutString(s);
}

// After a "Found Bug" box nothing is printed: the box has moved the cursor into the area it
// stood on, so the cut text would land there rather than where the caller meant it.
int vc_printf(const char* fmt, va_list args) {
  if (std::strlen(fmt) > FORMAT_LIMIT) {
    ReportBug(FORMAT_BUG);
    return -1;
  }
  char buffer[FORMAT_LIMIT + 1];
  int length = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  if (length < 0 || length > FORMAT_LIMIT) {
    ReportBug(FORMAT_BUG);
    return -1;
  }
  PutString(buffer);
  return length;
}

int c_printf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int length = vc_printf(fmt, args);
  va_end(args);
  return length;
}

int c_printf_at(int col, int row, const char* fmt, ...) {
  MoveTo(col, row);
  va_list args;
  va_start(args, fmt);
  int length = vc_printf(fmt, args);
  va_end(args);
  return length;
}

void ClearScreen() {
  ClearArea(0, 0, SCREEN_COLUMNS - 1, SCREEN_ROWS - 1);
}

void ClearToEol() {
  int x, y;
  GetXY(&x, &y);
  ClearArea(x, y, SCREEN_COLUMNS - 1, y);
}

uint16_t ReadCell() {
  int x, y;
  GetXY(&x, &y);
  return ScreenCells[y][x];
}

void SaveRect(int left, int top, int right, int bottom, void* buf) {
  auto* out = static_cast<uint8_t*>(buf);
  size_t rowBytes = static_cast<size_t>(right - left + 1) * sizeof(uint16_t);
  for (int row = top; row <= bottom; ++row) {
    std::memcpy(out, &ScreenCells[row - 1][left - 1], rowBytes);
    out += rowBytes;
  }
}

// A double-byte character cut by the rectangle's left or right edge is repainted whole, from
// its half outside the rectangle, so that no half of it is left drawn as a narrow character.
void RestoreRect(int left, int top, int right, int bottom, const void* buf) {
  uint8_t color = GetColor();
  const auto* in = static_cast<const uint8_t*>(buf);
  size_t rowBytes = static_cast<size_t>(right - left + 1) * sizeof(uint16_t);
  for (int row = top; row <= bottom; ++row) {
    uint16_t cells[SCREEN_COLUMNS];
    std::memcpy(cells, ScreenCells[row - 1], sizeof cells);
    std::memcpy(&cells[left - 1], in, rowBytes);
    in += rowBytes;
    int first = left - 1;
    int last = right - 1;
    for (int x = 0; x < first; x += StartsPair(cells, x) ? 2 : 1) {
      if (x + 1 == first && StartsPair(cells, x)) first = x;
    }
    for (int x = first; x <= last; x += StartsPair(cells, x) ? 2 : 1) {
      if (x == last && StartsPair(cells, x)) last = x + 1;
    }
    RepaintCells(cells, first, last, row - 1);
  }
  FlushPendingLead();
  SetColor(color);
}

void ScrollRectUp(int left, int top, int right, int bottom, int n) {
  int height = bottom - top + 1;
  if (n > height) n = height;
  if (n <= 0) {
    ClearArea(left, top, right, bottom);
    return;
  }
  uint8_t color = GetColor();
  for (int y = top + n; y <= bottom; ++y) {
    uint16_t cells[SCREEN_COLUMNS];
    std::memcpy(cells, ScreenCells[y], sizeof cells);
    RepaintCells(cells, left, right, y - n);
  }
  FlushPendingLead();
  SetColor(color);
  ClearArea(left, bottom - n + 1, right, bottom);
}

void ScreenStart() {
  SortRecords(KernelGlyphs, KernelGlyphCount, sizeof(GlyphRecord), CompareGlyphs);
  SortRecords(ConsoleGlyphs, ConsoleGlyphCount, sizeof(GlyphRecord), CompareGlyphs);
  InitGraphicsScreen();
  SetCursor(0);
}

void ScreenStop() {
  if (gs_GraphicsOn) RestoreTextMode();
}
