#include "support/test_screen.h"

#include "screen/text_screen.h"

namespace {

constexpr uint8_t SHADE = 0xB0;

void PutAt(int x, int y, const char* text) {
  GotoXY(x, y);
  PutString(text);
}

}  // namespace

void DrawTestScreen() {
  InitGraphicsScreen();

  SetColor(0x36);
  for (int row = 0; row < 24; ++row) {
    GotoXY(0, row);
    PutRepeat(SHADE, SCREEN_COLUMNS);
  }
  SetColor(0x4F);
  ClearArea(0, 24, 79, 24);
  PutString("◎ Korvana 引 導 程 序 管 理 選 單 │ 版本編號：2000-3v │ 程序設計： Zarnel");

  SetColor(0x83);
  ClearArea(14, 4, 71, 14);
  SetColor(0x1F);
  ClearArea(12, 3, 69, 13);
  static const int dividers[] = {6, 0};
  DrawFrame(13, 4, 70, 14, dividers);
  PutAt(21, 4, "引 導 程 序");
  SetColor(0x1E);
  PutAt(48, 4, "管 理 選 單");

  SetColor(0x1F);
  PutAt(16, 6, "Korvana = Boot Manager + FDisk");

  // A vertical line of three rows, and a box of BIOS characters, both continuous.
  for (int row = 7; row <= 9; ++row) PutAt(40, row, "│");
  PutAt(50, 7, "\xC9\xCD\xCD\xCB\xCD\xBB");
  PutAt(50, 8, "\xBA  \xBA \xBA");
  PutAt(50, 9, "\xCC\xCD\xCD\xCE\xCD\xB9");
  PutAt(50, 10, "\xC8\xCD\xCD\xCA\xCD\xBC");

  // A wide character whose halves have different colours.
  const char* wide = "導";
  GotoXY(16, 8);
  SetColor(0x1E);
  PutChar(static_cast<uint8_t>(wide[0]));
  SetColor(0x4F);
  PutChar(static_cast<uint8_t>(wide[1]));

  // Every background with the opposite foreground.
  GotoXY(16, 11);
  for (int color = 0; color < 16; ++color) {
    SetColor(static_cast<uint8_t>(color << 4 | (15 - color)));
    PutString("Ab");
  }

  SetColor(0x1F);
  PutAt(16, 12, "版本編號：");
  SetCursor(1);
}
