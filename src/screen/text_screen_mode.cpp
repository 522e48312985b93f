// The screen's state and the switches between the graphics screen and the BIOS text mode.
#include "screen/text_screen.h"
#include "screen/text_screen_vga.h"

int16_t gs_CursorX;
int16_t gs_CursorY;
uint8_t gs_TextAttr = DEFAULT_ATTR;
uint8_t gs_CursorColor = DEFAULT_CURSOR_COLOR;
uint16_t gs_CursorState;
uint16_t gs_GraphicsOn;
PendingLead gs_PendingLead;
FarPtr gs_RomFont;
// Not in the kernel's data block, although the block keeps four bytes for it: the cache holds
// pointers, two of 4 bytes on metal and of 8 in the console, which the block's field cannot carry
// in either build. Both builds keep it here and the block's field stays zero.
const GlyphRecord* gs_GlyphCache[2];
uint16_t ScreenCells[SCREEN_ROWS][SCREEN_COLUMNS];

namespace {

constexpr uint8_t VIDEO_INT = 0x10;

void SetVideoMode(uint8_t mode) {
  RegisterBlock regs = {};
  regs.ah = 0x00;
  regs.al = mode;
  CallInterrupt(VIDEO_INT, &regs, nullptr);
}

FarPtr AskRomFont() {
  RegisterBlock regs = {};
  SegmentBlock sregs = {};
  regs.ax = 0x1130;
  regs.bh = 0x06;  // the 8x16 font
  CallInterrupt(VIDEO_INT, &regs, &sregs);
  return MakeFar(sregs.es, regs.bp);
}

}  // namespace

void InitGraphicsScreen() {
  gs_GlyphCache[0] = nullptr;
  gs_GlyphCache[1] = nullptr;
  gs_PendingLead.flag = 0;
  gs_RomFont = AskRomFont();
  SetVideoMode(0x12);
  SelectWriteMode2();
  gs_GraphicsOn = 1;
  gs_CursorState &= static_cast<uint16_t>(~(CURSOR_ENABLED | CURSOR_DRAWN));
  SetColor(DEFAULT_ATTR);
  ClearArea(0, 0, SCREEN_COLUMNS - 1, SCREEN_ROWS - 1);
}

void RestoreTextMode() {
  SetVideoMode(0x03);
  gs_TextAttr = DEFAULT_ATTR;
  gs_GraphicsOn = 0;
}

uint8_t SetColor(uint8_t attr) {
  gs_TextAttr = attr;
  return attr;
}
