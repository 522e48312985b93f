// Lines and double-line frames of box characters, in 1-based columns and rows.
#include "screen/text_screen.h"

namespace {

constexpr uint8_t BOX_TOP_LEFT = 0xC9;      // ╔
constexpr uint8_t BOX_HORIZONTAL = 0xCD;    // ═
constexpr uint8_t BOX_TOP_RIGHT = 0xBB;     // ╗
constexpr uint8_t BOX_VERTICAL = 0xBA;      // ║
constexpr uint8_t BOX_BOTTOM_LEFT = 0xC8;   // ╚
constexpr uint8_t BOX_BOTTOM_RIGHT = 0xBC;  // ╝
constexpr uint8_t BOX_LEFT_TEE = 0xCC;      // ╠
constexpr uint8_t BOX_RIGHT_TEE = 0xB9;     // ╣

// Only the low byte is tested: 0700h also selects first.
uint16_t OrFirst(uint16_t ch, uint16_t first) {
  return static_cast<uint8_t>(ch) == 0 ? first : ch;
}

// Cells between the two ends: 80 gives 78, and 2 or less gives 0, though both ends are still
// drawn.
int Inner(int n) {
  return n > 2 ? n - 2 : 0;
}

}  // namespace

void DrawHLine(int x, int y, int width, uint16_t left, uint16_t middle, uint16_t right) {
  GotoXY(x - 1, y - 1);
  PutChar(left);
  PutRepeat(OrFirst(middle, left), Inner(width));
  PutChar(OrFirst(right, left));
}

// PutChar moves the cursor right, so each row is addressed anew; that GotoXY also draws a box byte
// still waiting as a Big5 lead.
void DrawVLine(int x, int y, int length, uint16_t top, uint16_t middle, uint16_t bottom) {
  int row = y - 1;
  GotoXY(x - 1, row);
  PutChar(top);
  for (int i = Inner(length); i > 0; --i) {
    GotoXY(x - 1, ++row);
    PutChar(OrFirst(middle, top));
  }
  GotoXY(x - 1, ++row);
  PutChar(OrFirst(bottom, top));
}

// With rows 1 to 25, the left side covers 2 to 25 including its corner, the right side 2 to 24.
// Dividers come last so that their tees replace side characters.
void DrawFrame(int x1, int y1, int x2, int y2, const int* dividers) {
  DrawHLine(x1, y1, x2 - x1 + 1, BOX_TOP_LEFT, BOX_HORIZONTAL, BOX_TOP_RIGHT);
  DrawVLine(x1, y1 + 1, y2 - y1, BOX_VERTICAL, BOX_VERTICAL, BOX_BOTTOM_LEFT);
  DrawVLine(x2, y1 + 1, y2 - y1 - 1, BOX_VERTICAL, BOX_VERTICAL, BOX_VERTICAL);
  DrawHLine(x1 + 1, y2, x2 - x1, BOX_HORIZONTAL, BOX_HORIZONTAL, BOX_BOTTOM_RIGHT);
  if (dividers == nullptr) return;
  for (const int* row = dividers; *row != 0; ++row) {
    DrawHLine(x1, *row, x2 - x1 + 1, BOX_LEFT_TEE, BOX_HORIZONTAL, BOX_RIGHT_TEE);
  }
}
