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

// One 8-pixel column of a cell, painted row by row in write mode 2 with the bit mask register
// selected. The column's top byte is first painted all background and read back, which leaves
// the background colour in every latch; each row then needs a single write of the foreground
// through the row's bits as the mask, the latches giving the background to every other pixel.
// The mask register is written only when a row's bits differ from the row above.
struct Column {
  FarPtr address;
  uint8_t foreground;
  uint8_t mask;
};

Column StartColumn(int px, int top, uint8_t attr) {
  FarPtr address = VideoAddress(px, top);
  outb(VGA_GC_DATA, 0xFF);
  FarPoke8(address, static_cast<uint8_t>(attr >> 4));
  FarPeek8(address);
  return {address, static_cast<uint8_t>(attr & 0x0F), 0xFF};
}

void PaintRow(Column& column, uint8_t bits) {
  if (bits != column.mask) {
    outb(VGA_GC_DATA, bits);
    column.mask = bits;
  }
  FarPoke8(column.address, column.foreground);
  column.address = FarAdd(column.address, VGA_BYTES_PER_ROW);
}

// A glyph column of 15 rows (every step-th byte from rows), then its fill rows: the last row's
// bits again when the character joins the row below, else background.
void PaintGlyphColumn(int px, int top, uint8_t attr, const uint8_t* rows, int step, bool joins) {
  Column column = StartColumn(px, top, attr);
  for (int row = 0; row < GLYPH_ROWS; ++row) PaintRow(column, rows[row * step]);
  uint8_t fill = joins ? rows[(GLYPH_ROWS - 1) * step] : 0;
  for (int row = 0; row < FILL_ROWS; ++row) PaintRow(column, fill);
}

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
  SelectWriteMode2();
  Column column = StartColumn(x * CELL_WIDTH, y * CELL_HEIGHT, attr);
  for (int row = 0; row < GLYPH_ROWS; ++row) {
    PaintRow(column, FarPeek8(FarAdd(glyph, static_cast<uint16_t>(row))));
  }
  bool joins = JoinsRowBelow(ch);
  for (int row = 0; row < FILL_ROWS; ++row) {
    PaintRow(column, joins ? FarPeek8(FarAdd(glyph, static_cast<uint16_t>(11 + row))) : 0);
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
  bool joins = pair == VERTICAL_LINE;
  SelectWriteMode2();
  PaintGlyphColumn(px, top, leftAttr, glyph->rows, 2, joins);
  PaintGlyphColumn(px + CELL_WIDTH, top, rightAttr, glyph->rows + 1, 2, joins);
}
