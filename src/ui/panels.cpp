/*
 * Draws framed panels and the message line, and prints centred or filtered text. The two drawing
 * routines set their own colour first and return to the normal one last; PrintCentered prints in
 * whatever colour is current.
 */
#include "ui/panels.h"

#include <cstdarg>
#include <cstring>

#include "dos/dos_files.h"
#include "screen/text_screen.h"
#include "ui/console_output.h"

namespace {

constexpr uint8_t PANEL_COLOR = 0x4F;
constexpr uint8_t MESSAGE_COLOR = 0x1E;
constexpr uint8_t NORMAL_COLOR = 0x1F;

// The message line in 0-based cells.
constexpr int MESSAGE_FIRST = 12, MESSAGE_LAST = 77, MESSAGE_ROW = 22;

}  // namespace

void DrawPanel(int left, int top, int right, int bottom, const int* dividers) {
  SetColor(PANEL_COLOR);
  // ClearArea counts cells from 0 and DrawFrame from 1, hence the shift: a panel at column 1
  // clears from cell 0.
  ClearArea(left - 1, top - 1, right - 1, bottom - 1);
  DrawFrame(left, top, right, bottom, dividers);
  SetColor(NORMAL_COLOR);
}

void ShowMessageLine(const char* fmt, ...) {
  SetColor(MESSAGE_COLOR);
  ClearArea(MESSAGE_FIRST, MESSAGE_ROW, MESSAGE_LAST, MESSAGE_ROW);
  if (fmt != nullptr) {
    va_list args;
    va_start(args, fmt);
    // No position is passed, so the text starts wherever ClearArea left the cursor.
    vc_printf(fmt, args);
    va_end(args);
  }
  SetColor(NORMAL_COLOR);
}

void PrintCentered(int row, const char* text) {
  int length = static_cast<int>(std::strlen(text));
  c_printf_at(length < SCREEN_COLUMNS ? (SCREEN_COLUMNS - length) / 2 : 1, row, text);
}

void PrintFiltered(uint8_t lo, uint8_t hi, const uint8_t* bytes, int count, std::FILE* file) {
  for (int i = 0; i < count; ++i) {
    // Both bounds are kept; with lo above hi every byte becomes a dot.
    uint8_t c = bytes[i] < lo || bytes[i] > hi ? '.' : bytes[i];
    if (file != nullptr) {
      FilePutc(c, file);
    } else {
      PutChar(c);
    }
  }
}
