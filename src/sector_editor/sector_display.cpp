/*
 * Draws the current sector in the display the mode selects, and supplies the row and byte drawing
 * that the byte editor reuses. Boot and directory displays are handed to their own printers, with
 * the position on the message line. The hexadecimal display is drawn here, one half of 256 bytes
 * at a time, with position and help rows below it. The drawing relies on the current colour, so
 * the routines set it before they print.
 */
#include "sector_editor/sector_display.h"

#include "disk/drives.h"
#include "fat/boot_sector_view.h"
#include "fat/directory_view.h"
#include "screen/text_screen.h"
#include "sector_editor/sector_navigation.h"
#include "sector_editor/sector_views.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/panels.h"

namespace {

// Control characters and FFh become a dot, so that a byte takes one cell in the character column.
uint8_t Shown(uint8_t byte) {
  return byte < 0x20 || byte > 0xFE ? '.' : byte;
}

void PrintPosition(uint32_t lba, bool onMessageLine) {
  uint32_t c, h, s;
  LbaToChs(lba, &c, &h, &s, gs_WorkDrive);
  auto C = static_cast<unsigned long>(c), H = static_cast<unsigned long>(h),
       S = static_cast<unsigned long>(s), L = static_cast<unsigned long>(lba);
  // In the hexadecimal display the message line holds the movement help, so the position goes to
  // row 20 instead.
  if (onMessageLine) {
    ShowMessageLine(Text(SECTOR_POSITION_LINE), C, H, S, L, L);
  } else {
    SetColor(0x1E);
    c_printf_at(3, 20, Text(SECTOR_POSITION_LINE), C, H, S, L, L);
    SetColor(0x1F);
  }
}

}  // namespace

void DrawHexByte(int position, uint8_t value, uint8_t color) {
  SetColor(color);
  // Position 421 (1A5h) lies in row 14 with j = 5, so its digits go to column 28 and its character
  // to column 67.
  int row = HexRow(position), j = position % 16;
  c_printf_at(HEX_COLUMN + 3 * j, row, "%02X", value);
  MoveTo(CHAR_COLUMN + j, row);
  PutChar(Shown(value));
  FlushPendingLead();
  SetColor(HEX_COLOR);
}

void DrawHelpRow(const char* text) {
  SetColor(0x3E);
  ClearArea(1, 20, 78, 20);  // row 21 inside the frame
  c_printf_at(3, 21, "%s", text);
}

void DrawHexHalf(const uint8_t* bytes, const uint8_t* reference, int half) {
  for (int r = 0; r < 16; ++r) {
    // Offsets count from the start of the sector, not of the half: half 1, row 2 is labelled
    // 120(288).
    int offset = 256 * half + 16 * r;
    SetColor(HEX_COLOR);
    c_printf_at(3, HEX_TOP_ROW + r, "%03X(%03d):", offset, offset);
    MoveTo(HEX_COLUMN, HEX_TOP_ROW + r);
    for (int j = 0; j < 16; ++j) {
      // Without a reference no byte is marked.
      bool changed = reference != nullptr && bytes[offset + j] != reference[offset + j];
      SetColor(changed ? CHANGED_COLOR : HEX_COLOR);
      c_printf("%02X", bytes[offset + j]);
      SetColor(HEX_COLOR);
      // These widths must agree with CHAR_COLUMN: byte 15 takes columns 58 and 59, " |" takes 60
      // and 61, and the characters follow at 62.
      c_printf(j == 7 ? "-" : j == 15 ? " |" : " ");
    }
    for (int j = 0; j < 16; ++j) {
      bool changed = reference != nullptr && bytes[offset + j] != reference[offset + j];
      SetColor(changed ? CHANGED_COLOR : HEX_COLOR);
      PutChar(Shown(bytes[offset + j]));
    }
    FlushPendingLead();
    SetColor(HEX_COLOR);
    PutChar(' ');
  }
}

void ShowSector(uint32_t lba, const uint8_t* buffer, int half, int mode) {
  SetColor(0x1F);
  // A mode that is neither of these two falls through to the hexadecimal display, the one place
  // where half matters.
  if (mode == DISPLAY_BOOT || mode == DISPLAY_DIRECTORY) {
    if (mode == DISPLAY_BOOT) {
      PrintBootSectorFields(buffer);
    } else {
      ShowDirectorySector(buffer);
    }
    PrintPosition(lba, true);
  } else {
    DrawHexHalf(buffer, nullptr, half);
    PrintPosition(lba, false);
    DrawHelpRow(Text(SECTOR_COMMAND_HELP));
    ShowMessageLine("%s", Text(SECTOR_MOVE_HELP));
  }
  MoveTo(78, 23);
}
