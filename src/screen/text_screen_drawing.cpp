// Painting characters: 8-pixel groups through VGA write mode 2, BIOS-font and Big5 characters.
#include "screen/text_screen.h"
#include "screen/text_screen_vga.h"

namespace {

// The BIOS characters whose strokes run downward: the shade and the double-line pieces that
// continue into the next row. Their font rows 11-14 are repeated in the fill rows.
bool JoinsRowBelow(uint8_t ch) {
  switch (ch) {
    case 0xB0:
    case 0xB9:
    case 0xBA:
    case 0xBB:
    case 0xC9:
    case 0xCB:
    case 0xCC:
    case 0xCE:
      return true;
    default:
      return false;
  }
}

constexpr uint16_t VERTICAL_LINE = 0x78A2;  // "│", A2h 78h

}  // namespace

void SelectWriteMode2() {
  outb(VGA_GC_INDEX, VGA_GC_MODE);
  uint8_t mode = inb(VGA_GC_DATA);
  outb(VGA_GC_DATA, static_cast<uint8_t>((mode & ~0x03) | 0x02));
  outb(VGA_GC_INDEX, VGA_GC_BIT_MASK);
}

void PlotByte(int px, int py, uint8_t attr, uint8_t bits) {
  FarPtr address = VideoAddress(px, py);
  SelectWriteMode2();
  outb(VGA_GC_DATA, bits);
  FarPeek8(address);
  FarPoke8(address, static_cast<uint8_t>(attr & 0x0F));
  outb(VGA_GC_DATA, static_cast<uint8_t>(~bits));
  FarPeek8(address);
  FarPoke8(address, static_cast<uint8_t>(attr >> 4));
}

void DrawNarrowChar(uint8_t ch, int x, int y, uint8_t attr) {
  FarPtr glyph = FarAdd(gs_RomFont, static_cast<uint16_t>(ch * 16));
  int px = x * CELL_WIDTH;
  int top = y * CELL_HEIGHT;
  for (int row = 0; row < GLYPH_ROWS; ++row) {
    PlotByte(px, top + row, attr, FarPeek8(FarAdd(glyph, static_cast<uint16_t>(row))));
  }
  bool joins = JoinsRowBelow(ch);
  for (int row = 0; row < FILL_ROWS; ++row) {
    uint8_t bits = joins ? FarPeek8(FarAdd(glyph, static_cast<uint16_t>(11 + row))) : 0;
    PlotByte(px, top + GLYPH_ROWS + row, attr, bits);
  }
}

void DrawWideChar(uint16_t pair, int x, int y, uint8_t leftAttr, uint8_t rightAttr) {
  const GlyphRecord* glyph = FindGlyph(pair);
  if (glyph == nullptr) {
    DrawNarrowChar(static_cast<uint8_t>(pair), x, y, leftAttr);
    DrawNarrowChar(static_cast<uint8_t>(pair >> 8), x + 1, y, rightAttr);
    return;
  }
  int px = x * CELL_WIDTH;
  int top = y * CELL_HEIGHT;
  for (int row = 0; row < GLYPH_ROWS; ++row) {
    PlotByte(px, top + row, leftAttr, glyph->rows[row * 2]);
    PlotByte(px + CELL_WIDTH, top + row, rightAttr, glyph->rows[row * 2 + 1]);
  }
  bool joins = pair == VERTICAL_LINE;
  uint8_t left = joins ? glyph->rows[(GLYPH_ROWS - 1) * 2] : 0;
  uint8_t right = joins ? glyph->rows[(GLYPH_ROWS - 1) * 2 + 1] : 0;
  for (int row = 0; row < FILL_ROWS; ++row) {
    PlotByte(px, top + GLYPH_ROWS + row, leftAttr, left);
    PlotByte(px + CELL_WIDTH, top + GLYPH_ROWS + row, rightAttr, right);
  }
}
