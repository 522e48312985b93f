// The graphics text screen: an 80x25 character screen painted on the VGA in 640x480, 16 colours.
// Latin characters come from the video BIOS's 8x16 font, Big5 double-byte characters from two
// small embedded glyph tables. Shared with the boot-time kernel: freestanding, BIOS only.
//
// Cell (x, y) starts at pixel (8x, 19y): pixel rows 0-14 of a cell hold the glyph, rows 15-18 are
// the fill rows (the cursor bar, and the downward strokes of the box characters that join the
// row below). Screen coordinates count from 0 unless a name says otherwise.
#pragma once

#include <stdint.h>

#include "bios/kernel_block.h"
#include "platform/pc.h"

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int CELL_WIDTH = 8;
constexpr int CELL_HEIGHT = 19;
constexpr int GLYPH_ROWS = 15;
constexpr int FILL_ROWS = 4;

// Colour attribute: low nibble foreground, high nibble background, palette indices 0-15.
constexpr uint8_t DEFAULT_ATTR = 0x07;
constexpr uint8_t DEFAULT_CURSOR_COLOR = 0x0E;

// gs_CursorState bits.
constexpr uint16_t CURSOR_ENABLED = 0x0001;
constexpr uint16_t CURSOR_DRAWN = 0x0002;

// Big5 byte ranges: a lead byte followed by a trail byte is one double-width character.
inline bool IsBig5Lead(uint8_t b) {
  return b >= 0xA1 && b <= 0xFE;
}
inline bool IsBig5Trail(uint8_t b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}

// A Big5 character as the glyph tables compare it: the two bytes in text order read as a
// little-endian word, trail byte * 256 + lead byte.
inline uint16_t Big5Pair(uint8_t lead, uint8_t trail) {
  return static_cast<uint16_t>(lead | trail << 8);
}

// One 16x15 glyph: per pixel row the left 8 pixels, then the right 8 pixels; bit 7 is leftmost.
struct GlyphRecord {
  uint8_t code[2];  // lead byte, trail byte
  uint8_t reserved;
  uint8_t rows[GLYPH_ROWS * 2];
};
static_assert(sizeof(GlyphRecord) == 33, "glyph records are 33 bytes");

inline uint16_t GlyphCode(const GlyphRecord& g) {
  return Big5Pair(g.code[0], g.code[1]);
}

// The glyph tables, each sorted by ascending GlyphCode. KernelGlyphs travels with the boot-time
// kernel; ConsoleGlyphs holds the console's other characters (its count is 0 in the kernel, and
// the boot menu preview sets it to 0 while it runs). Built from the program's own texts.
// KernelGlyphs and its count live in the kernel's data block.
constexpr uint16_t KERNEL_GLYPH_COUNT = 79;
extern GlyphRecord (&KernelGlyphs)[KERNEL_GLYPH_COUNT];
extern KernelWord& KernelGlyphCount;
extern GlyphRecord ConsoleGlyphs[];
extern uint16_t ConsoleGlyphCount;

// A lead byte written at the cursor and waiting for its trail byte.
struct PendingLead {
  uint16_t flag;
  int16_t x;
  int16_t y;
  uint8_t attr;
  uint8_t byte;
};

extern int16_t gs_CursorX;
extern int16_t gs_CursorY;
extern uint8_t gs_TextAttr;      // colour of the next character, initially 07h
extern uint8_t gs_CursorColor;   // colour of the cursor bar (low nibble), initially 0Eh
extern uint16_t gs_CursorState;  // CURSOR_ENABLED | CURSOR_DRAWN
extern uint16_t gs_GraphicsOn;   // 1 while the graphics screen is active
extern PendingLead gs_PendingLead;
extern FarPtr gs_RomFont;                    // the BIOS 8x16 font, 256 characters x 16 bytes
extern const GlyphRecord* gs_GlyphCache[2];  // the last two glyphs found, newest first
extern KernelWord& gs_QuietMode;  // set: the bell character makes no sound; in the data block
extern uint16_t ScreenCells[SCREEN_ROWS][SCREEN_COLUMNS];  // attribute << 8 | character byte

// Mode switches.
void InitGraphicsScreen();  // mode 12h, write mode 2, the whole screen blank in colour 07h
void RestoreTextMode();     // mode 03h, gs_TextAttr = 07h, gs_GraphicsOn = 0

// The character writer.
uint8_t SetColor(uint8_t attr);  // returns attr
void GotoXY(int x, int y);       // columns past 79 wrap into the next rows; clamped to the screen
void GetXY(int* x, int* y);
// Writes the low byte of ch at the cursor. A Big5 lead byte waits for its trail byte and the
// pair is drawn from its glyph; without a glyph, without a trail byte, or when the lead byte is in
// the last column, the bytes are drawn as BIOS-font characters. Control characters: LF, CR, BS,
// TAB, and the bell (silent in quiet mode). Writing past the last column wraps; there is no
// scrolling.
void PutChar(uint16_t ch);
// The bell, through the teletype like any bell character: silent in quiet mode.
void Beep();
void PutString(const char* text);
int PutRepeat(uint16_t ch, int n);               // returns n, 0 for n <= 0
void ClearArea(int x1, int y1, int x2, int y2);  // corners included; the cursor ends at (x1, y1)
int FlushPendingLead();  // 1 when a waiting lead byte was drawn as a narrow character

// The cursor bar in the fill rows of the cursor's cell.
void SetCursor(int on);
int IsCursorOn();
void ShowCursor();
void HideCursor();

// Double-line frames from the BIOS font's box characters, in 1-based columns and rows. A middle
// or end character whose low byte is 0 stands for the first one.
void DrawHLine(int x, int y, int width, uint16_t left, uint16_t middle, uint16_t right);
void DrawVLine(int x, int y, int length, uint16_t top, uint16_t middle, uint16_t bottom);
void DrawFrame(int x1, int y1, int x2, int y2, const int* dividers);  // dividers: 0-terminated

// Drawing underneath the writer. FindGlyph returns null for a character without a glyph;
// SearchGlyphs is its binary search over one table, without the cache.
const GlyphRecord* FindGlyph(uint16_t code);
const GlyphRecord* SearchGlyphs(const GlyphRecord* table, uint16_t count, uint16_t code);
void DrawWideChar(uint16_t pair, int x, int y, uint8_t leftAttr, uint8_t rightAttr);
void DrawNarrowChar(uint8_t ch, int x, int y, uint8_t attr);
// count copies of ch in the cells from (x, y) on, all in the same row, painted as DrawNarrowChar
// paints each one.
void DrawNarrowRun(uint8_t ch, int x, int y, uint8_t attr, int count);
