// The text cursor: a bar in the fill rows of the cursor's cell, pixels 1-6, erased with the
// cell's background so that the glyph rows above it are never touched.
#include "screen/text_screen.h"
#include "screen/text_screen_vga.h"

namespace {

constexpr uint8_t BAR_BITS = 0x7E;

// Write mode 2 is in force: bit mask, a latch read, then the colour.
void PaintBar(uint8_t color) {
  int px = gs_CursorX * CELL_WIDTH;
  int top = gs_CursorY * CELL_HEIGHT + GLYPH_ROWS;
  outb(VGA_GC_INDEX, VGA_GC_BIT_MASK);
  for (int row = 0; row < FILL_ROWS; ++row) {
    FarPtr address = VideoAddress(px, top + row);
    outb(VGA_GC_DATA, BAR_BITS);
    FarPeek8(address);
    FarPoke8(address, static_cast<uint8_t>(color & 0x0F));
  }
}

}  // namespace

void ShowCursor() {
  if ((gs_CursorState & CURSOR_ENABLED) == 0 || (gs_CursorState & CURSOR_DRAWN) != 0) return;
  gs_CursorState |= CURSOR_DRAWN;
  PaintBar(gs_CursorColor);
}

void HideCursor() {
  if ((gs_CursorState & CURSOR_ENABLED) == 0 || (gs_CursorState & CURSOR_DRAWN) == 0) return;
  gs_CursorState &= static_cast<uint16_t>(~CURSOR_DRAWN);
  PaintBar(static_cast<uint8_t>(ScreenCells[gs_CursorY][gs_CursorX] >> 12));
}

// Any nonzero value turns the cursor on: keeping only bit 0 of `on` would leave a bar drawn
// while the cursor counts as off, and nothing would ever erase it.
void SetCursor(int on) {
  gs_CursorState |= CURSOR_ENABLED;
  if (on != 0) {
    ShowCursor();
  } else {
    HideCursor();
    gs_CursorState &= static_cast<uint16_t>(~CURSOR_ENABLED);
  }
}

int IsCursorOn() {
  return gs_CursorState & CURSOR_ENABLED;
}
