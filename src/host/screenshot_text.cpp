// The character cells as text: Big5 pairs drawn from their glyph become one wide character
// (converted with iconv), every other byte its BIOS font character, and a cell that still shows
// half of a wide character written over a blank.
#include <iconv.h>

#include "host/screenshot.h"
#include "platform/virtual/virtual_video.h"
#include "screen/glyph_cp437.h"
#include "screen/text_screen.h"

namespace {

const GlyphRecord* GlyphOf(uint16_t pair) {
  const GlyphRecord* glyph = SearchGlyphs(KernelGlyphs, KernelGlyphCount, pair);
  return glyph != nullptr ? glyph : SearchGlyphs(ConsoleGlyphs, ConsoleGlyphCount, pair);
}

// Whether the glyph rows of one cell show bits in the foreground colour of attr: those of the
// rows every step bytes from rows on.
bool CellShows(int x, int y, uint8_t attr, const uint8_t* rows, int step) {
  int fg = attr & 0x0F;
  if (fg == attr >> 4) return true;  // nothing to tell apart
  for (int row = 0; row < GLYPH_ROWS; ++row) {
    uint16_t offset = static_cast<uint16_t>((y * CELL_HEIGHT + row) * 80 + x);
    uint8_t bits = 0xFF;
    for (int plane = 0; plane < 4; ++plane) {
      uint8_t b = vpc::PlaneByte(plane, offset);
      bits &= (fg >> plane & 1) != 0 ? b : static_cast<uint8_t>(~b);
    }
    if (bits != rows[row * step]) return false;
  }
  return true;
}

// Cells hold no record of how they were paired: two cells written apart (a shade beside a frame
// corner) may form a pair that has a glyph although the screen shows two BIOS characters. The
// picture tells.
bool DrawnWide(int x, int y, uint16_t pair) {
  const GlyphRecord* glyph = GlyphOf(pair);
  if (glyph == nullptr) return false;
  uint8_t leftAttr = static_cast<uint8_t>(ScreenCells[y][x] >> 8);
  uint8_t rightAttr = static_cast<uint8_t>(ScreenCells[y][x + 1] >> 8);
  return CellShows(x, y, leftAttr, glyph->rows, 2) &&
         CellShows(x + 1, y, rightAttr, glyph->rows + 1, 2);
}

// The character of a cell that is no part of a wide character. A box drawn across a wide
// character writes over one of its cells and leaves the other half of the glyph on the screen,
// with its byte in the cell: that half shows no character, so it reads as a blank.
char32_t NarrowChar(int x, int y, uint16_t cell) {
  uint8_t b = static_cast<uint8_t>(cell);
  bool shown = CellShows(x, y, static_cast<uint8_t>(cell >> 8), &vpc::BIOS_FONT[b * 16], 1);
  return shown ? static_cast<char32_t>(CP437_UNICODE[b]) : U' ';
}

void AppendUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | c >> 18);
    s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t Big5ToUnicode(uint8_t lead, uint8_t trail) {
  static iconv_t decoder = iconv_open("UTF-32LE", "BIG5");
  if (decoder == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[4];
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = sizeof in;
  size_t outLeft = sizeof out;
  iconv(decoder, nullptr, nullptr, nullptr, nullptr);
  if (iconv(decoder, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
      outLeft != 0) {
    return 0;
  }
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
}

std::vector<ScreenChar> DecodeScreenRow(int row) {
  std::vector<ScreenChar> chars;
  const uint16_t* cells = ScreenCells[row];
  for (int x = 0; x < SCREEN_COLUMNS; ++x) {
    uint8_t b = static_cast<uint8_t>(cells[x]);
    uint8_t attr = static_cast<uint8_t>(cells[x] >> 8);
    if (x + 1 < SCREEN_COLUMNS && IsBig5Lead(b)) {
      uint8_t trail = static_cast<uint8_t>(cells[x + 1]);
      if (IsBig5Trail(trail) && DrawnWide(x, row, Big5Pair(b, trail))) {
        if (char32_t wide = Big5ToUnicode(b, trail)) {
          chars.push_back({wide, attr, 2});
          ++x;
          continue;
        }
      }
    }
    chars.push_back({NarrowChar(x, row, cells[x]), attr, 1});
  }
  return chars;
}

std::string ScreenRowText(int row) {
  std::string text;
  for (const ScreenChar& c : DecodeScreenRow(row)) AppendUtf8(text, c.ch);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenText() {
  std::string text;
  for (int row = 0; row < SCREEN_ROWS; ++row) text += ScreenRowText(row) + "\n";
  return text;
}
