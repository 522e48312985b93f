// The character writer: the cursor position, Big5 pairing with the waiting lead byte, control
// characters, wrapping and clamping, and clearing areas.
#include "screen/text_screen.h"

namespace {

constexpr uint8_t BELL = 0x07;
constexpr uint8_t BACKSPACE = 0x08;
constexpr uint8_t TAB = 0x09;
constexpr uint8_t LINE_FEED = 0x0A;
constexpr uint8_t CARRIAGE_RETURN = 0x0D;
constexpr int LAST_COLUMN = SCREEN_COLUMNS - 1;
constexpr int LAST_ROW = SCREEN_ROWS - 1;

void StoreCell(int x, int y, uint8_t b) {
  ScreenCells[y][x] = static_cast<uint16_t>(gs_TextAttr << 8 | b);
}

void RingBell() {
  RegisterBlock regs = {};
  regs.ah = 0x0E;
  regs.al = BELL;
  regs.bx = 0;
  CallInterrupt(0x10, &regs, nullptr);
}

// Control characters move the cursor (or ring) and leave the cells alone. Returns false for
// bytes that are not control characters.
bool HandleControl(uint8_t b, int& x, int& y) {
  switch (b) {
    case LINE_FEED:
      if (y < LAST_ROW) ++y;
      x = 0;
      return true;
    case CARRIAGE_RETURN:
      x = 0;
      return true;
    case BACKSPACE:
      if (x > 0) --x;
      return true;
    case BELL:
      RingBell();
      return true;
    case TAB:
      x += PutRepeat(' ', (x + 8) / 8 * 8 - x);
      return true;
    default:
      return false;
  }
}

// How many of n copies of b, written from the cursor on, come out as BIOS-font characters side
// by side in the cursor's row, each in its own cell and the current colour, as PutChar would draw
// them one by one; 0 when the next one needs PutChar itself (a control character, a waiting
// lead byte). A Big5 lead byte that pairs with itself into a character without a glyph is drawn
// as two such characters, so whole pairs of it qualify.
int RunFromCursor(uint8_t b, int n) {
  if (gs_PendingLead.flag != 0) return 0;
  if (b <= CARRIAGE_RETURN) return 0;  // the control characters and the few bytes among them
  int run = SCREEN_COLUMNS - gs_CursorX;
  if (run > n) run = n;
  if (IsBig5Lead(b)) {
    if (FindGlyph(Big5Pair(b, b)) != nullptr) return 0;
    run &= ~1;
  }
  return run;
}

}  // namespace

void GotoXY(int x, int y) {
  HideCursor();
  if (gs_PendingLead.flag != 0 && (x - 1 != gs_PendingLead.x || y != gs_PendingLead.y)) {
    FlushPendingLead();
  }
  if (x < 0) x = 0;
  if (x > LAST_COLUMN) {
    y += x / SCREEN_COLUMNS;
    x %= SCREEN_COLUMNS;
  }
  if (y < 0) y = 0;
  if (y > LAST_ROW) y = LAST_ROW;
  gs_CursorX = static_cast<int16_t>(x);
  gs_CursorY = static_cast<int16_t>(y);
  ShowCursor();
}

void GetXY(int* x, int* y) {
  *x = gs_CursorX;
  *y = gs_CursorY;
}

void Beep() {
  PutChar(BELL);
}

void PutChar(uint16_t ch) {
  uint8_t b = static_cast<uint8_t>(ch);
  if (b == BELL && gs_QuietMode != 0) return;
  HideCursor();
  int x = gs_CursorX;
  int y = gs_CursorY;
  if (gs_PendingLead.flag != 0 && IsBig5Lead(gs_PendingLead.byte) && IsBig5Trail(b)) {
    gs_PendingLead.flag = 0;
    if (gs_PendingLead.x < LAST_COLUMN) {
      DrawWideChar(Big5Pair(gs_PendingLead.byte, b), gs_PendingLead.x, gs_PendingLead.y,
                   gs_PendingLead.attr, gs_TextAttr);
    } else {
      // A lead byte in the last column has no room for a wide character beside it: both bytes
      // are drawn as BIOS-font characters in their own cells.
      DrawNarrowChar(gs_PendingLead.byte, gs_PendingLead.x, gs_PendingLead.y, gs_PendingLead.attr);
      DrawNarrowChar(b, x, y, gs_TextAttr);
    }
    StoreCell(x, y, b);
    GotoXY(x + 1, y);
    return;
  }
  FlushPendingLead();
  if (IsBig5Lead(b)) {
    StoreCell(x, y, b);
    gs_PendingLead.flag = 1;
    gs_PendingLead.x = static_cast<int16_t>(x);
    gs_PendingLead.y = static_cast<int16_t>(y);
    gs_PendingLead.attr = gs_TextAttr;
    gs_PendingLead.byte = b;
    ++x;
  } else if (!HandleControl(b, x, y)) {
    StoreCell(x, y, b);
    DrawNarrowChar(b, x, y, gs_TextAttr);
    ++x;
  }
  GotoXY(x, y);
}

void PutString(const char* text) {
  while (*text != '\0') PutChar(static_cast<uint8_t>(*text++));
}

// A run that PutChar would paint cell by cell is painted a row at a time, one pixel row of all
// its cells in one go.
int PutRepeat(uint16_t ch, int n) {
  if (n <= 0) return 0;
  uint8_t b = static_cast<uint8_t>(ch);
  for (int left = n; left > 0;) {
    int run = RunFromCursor(b, left);
    if (run == 0) {
      PutChar(ch);
      --left;
      continue;
    }
    HideCursor();
    int x = gs_CursorX;
    int y = gs_CursorY;
    for (int i = 0; i < run; ++i) StoreCell(x + i, y, b);
    DrawNarrowRun(b, x, y, gs_TextAttr, run);
    GotoXY(x + run, y);
    left -= run;
  }
  return n;
}

void ClearArea(int x1, int y1, int x2, int y2) {
  for (int row = y1; row <= y2; ++row) {
    GotoXY(x1, row);
    PutRepeat(' ', x2 - x1 + 1);
  }
  GotoXY(x1, y1);
}

int FlushPendingLead() {
  if (gs_PendingLead.flag == 0) return 0;
  gs_PendingLead.flag = 0;
  DrawNarrowChar(gs_PendingLead.byte, gs_PendingLead.x, gs_PendingLead.y, gs_PendingLead.attr);
  return 1;
}
