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

// Where the 19 pixel rows of a cell take their bits from: the 15 glyph rows every `step` bytes
// from `rows`; the fill rows, when the character joins the row below, from `fill` bytes into
// rows on, every `fillStep` bytes; otherwise the fill rows are background.
struct CellBits {
  FarPtr rows;
  uint8_t step;
  uint8_t fill;
  uint8_t fillStep;
  bool joins;
};

// count cells side by side with the same bits, painted in write mode 2 with the bit mask register
// selected. The first cell's top byte is painted all background and read back, which leaves the
// background colour in every latch for all 8 pixels, whichever byte is written next: each pixel
// row then needs the row's bits as the mask and one string store of the foreground across the
// cells. The mask register is written only when a row's bits differ from the row above.
void PaintCells(int px, int top, uint8_t attr, const CellBits& bits, int count) {
  FarPtr address = VideoAddress(px, top);
  outb(VGA_GC_DATA, 0xFF);
  FarPoke8(address, static_cast<uint8_t>(attr >> 4));
  FarPeek8(address);
  uint8_t foreground = static_cast<uint8_t>(attr & 0x0F);
  uint8_t mask = 0xFF;
  for (int row = 0; row < CELL_HEIGHT; ++row) {
    uint8_t b = 0;
    if (row < GLYPH_ROWS) {
      b = FarPeek8(FarAdd(bits.rows, static_cast<uint16_t>(row * bits.step)));
    } else if (bits.joins) {
      b = FarPeek8(
          FarAdd(bits.rows, static_cast<uint16_t>(bits.fill + (row - GLYPH_ROWS) * bits.fillStep)));
    }
    if (b != mask) {
      outb(VGA_GC_DATA, b);
      mask = b;
    }
    FarFill8(address, foreground, static_cast<uint16_t>(count));
    address = FarAdd(address, VGA_BYTES_PER_ROW);
  }
}

}  // namespace

void SelectWriteMode2() {
  outb(VGA_GC_INDEX, VGA_GC_MODE);
  uint8_t mode = inb(VGA_GC_DATA);
  outb(VGA_GC_DATA, static_cast<uint8_t>((mode & ~0x03) | 0x02));
  outb(VGA_GC_INDEX, VGA_GC_BIT_MASK);
}

void DrawNarrowChar(uint8_t ch, int x, int y, uint8_t attr) {
  DrawNarrowRun(ch, x, y, attr, 1);
}

void DrawNarrowRun(uint8_t ch, int x, int y, uint8_t attr, int count) {
  // The BIOS font has 16 bytes a character; its rows 11-14 continue into the fill rows.
  CellBits bits = {FarAdd(gs_RomFont, static_cast<uint16_t>(ch * 16)), 1, 11, 1, JoinsRowBelow(ch)};
  SelectWriteMode2();
  PaintCells(x * CELL_WIDTH, y * CELL_HEIGHT, attr, bits, count);
}

void DrawWideChar(uint16_t pair, int x, int y, uint8_t leftAttr, uint8_t rightAttr) {
  const GlyphRecord* glyph = FindGlyph(pair);
  if (glyph == nullptr) {
    DrawNarrowChar(static_cast<uint8_t>(pair), x, y, leftAttr);
    DrawNarrowChar(static_cast<uint8_t>(pair >> 8), x + 1, y, rightAttr);
    return;
  }
  // Left and right halves interleaved; the last glyph row is repeated in the fill rows.
  constexpr uint8_t LAST_ROW = (GLYPH_ROWS - 1) * 2;
  CellBits left = {FarOf(glyph->rows), 2, LAST_ROW, 0, pair == VERTICAL_LINE};
  CellBits right = left;
  right.rows = FarAdd(left.rows, 1);
  int px = x * CELL_WIDTH;
  int top = y * CELL_HEIGHT;
  SelectWriteMode2();
  PaintCells(px, top, leftAttr, left, 1);
  PaintCells(px + CELL_WIDTH, top, rightAttr, right, 1);
}
