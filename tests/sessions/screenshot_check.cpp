// Checks that a screenshot's picture and its text form show the same screen. Each character of
// FILE.txt is drawn as the screen would draw it, from the glyph tables (a wide character, two
// cells) or from the BIOS font (any other, one cell), and must be what the glyph rows of its
// cells in the picture FILE show, in one foreground and one background colour. A blank may also
// stand for a cell that shows half of a wide character, the half left when a box was drawn over
// the other one.
//
// Usage: screenshot_check FILE...
// Prints every cell where the two differ; exit status 0 when none does, 1 when some do, 2 when a
// file cannot be read.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/screenshot.h"
#include "platform/virtual/virtual_video.h"
#include "screen/glyph_cp437.h"
#include "screen/text_screen.h"

namespace {

// The glyph rows of one cell, bit 7 leftmost.
using CellBits = std::vector<uint8_t>;

// The picture as palette indices, one a pixel; empty when it cannot be read.
std::vector<uint8_t> ReadPicture(const std::string& path) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (image.width != vpc::VGA_WIDTH || image.height != vpc::VGA_HEIGHT ||
      png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return {};
  }
  std::vector<uint8_t> indices(rgb.size() / 3);
  for (size_t i = 0; i < indices.size(); ++i) {
    uint8_t index = 0xFF;
    for (int c = 0; c < 16; ++c) {
      const uint8_t* colour = vpc::DEFAULT_PALETTE[c];
      if (rgb[3 * i] == colour[0] && rgb[3 * i + 1] == colour[1] && rgb[3 * i + 2] == colour[2]) {
        index = static_cast<uint8_t>(c);
      }
    }
    indices[i] = index;
  }
  return indices;
}

// The text form's rows as Unicode characters.
std::vector<std::u32string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::u32string> rows;
  for (std::string line; std::getline(in, line);) {
    std::u32string row;
    for (size_t i = 0; i < line.size();) {
      auto b = static_cast<uint8_t>(line[i]);
      int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t c = length == 1 ? b : b & (0x7F >> length);
      for (int k = 1; k < length && i + k < line.size(); ++k) c = c << 6 | (line[i + k] & 0x3F);
      row += c;
      i += length;
    }
    rows.push_back(row);
  }
  return rows;
}

class Glyphs {
 public:
  Glyphs() {
    for (uint16_t i = 0; i < KernelGlyphCount; ++i) Add(KernelGlyphs[i]);
    for (uint16_t i = 0; i < ConsoleGlyphCount; ++i) Add(ConsoleGlyphs[i]);
    for (int b = 255; b >= 0; --b) narrow_[CP437_UNICODE[b]] = Font(static_cast<uint8_t>(b));
  }

  // The two halves of the wide character c; false when no glyph draws it.
  bool Wide(char32_t c, CellBits* left, CellBits* right) const {
    auto found = wide_.find(c);
    if (found == wide_.end()) return false;
    *left = Half(*found->second, 0);
    *right = Half(*found->second, 1);
    return true;
  }

  // The BIOS font character of c; false when the font has none.
  bool Narrow(char32_t c, CellBits* bits) const {
    auto found = narrow_.find(c);
    if (found == narrow_.end()) return false;
    *bits = found->second;
    return true;
  }

  const std::vector<CellBits>& Halves() const { return halves_; }

 private:
  static CellBits Half(const GlyphRecord& glyph, int half) {
    CellBits bits(GLYPH_ROWS);
    for (int row = 0; row < GLYPH_ROWS; ++row) bits[row] = glyph.rows[row * 2 + half];
    return bits;
  }

  static CellBits Font(uint8_t b) {
    return CellBits(&vpc::BIOS_FONT[b * 16], &vpc::BIOS_FONT[b * 16 + GLYPH_ROWS]);
  }

  void Add(const GlyphRecord& glyph) {
    if (char32_t c = Big5ToUnicode(glyph.code[0], glyph.code[1])) wide_[c] = &glyph;
    halves_.push_back(Half(glyph, 0));
    halves_.push_back(Half(glyph, 1));
  }

  std::map<char32_t, const GlyphRecord*> wide_;
  std::map<char32_t, CellBits> narrow_;
  std::vector<CellBits> halves_;
};

// Whether the glyph rows of cell (x, y) show bits: every pixel of a set bit in one colour, every
// other pixel in another one. A cell of one colour shows only a blank (or a full block).
bool Shows(const std::vector<uint8_t>& picture, int x, int y, const CellBits& bits) {
  int colour[2] = {-1, -1};
  for (int row = 0; row < GLYPH_ROWS; ++row) {
    const uint8_t* pixel = &picture[(y * CELL_HEIGHT + row) * vpc::VGA_WIDTH + x * CELL_WIDTH];
    for (int i = 0; i < CELL_WIDTH; ++i) {
      int set = bits[row] >> (7 - i) & 1;
      if (colour[set] < 0) colour[set] = pixel[i];
      if (colour[set] != pixel[i]) return false;
    }
  }
  return colour[0] != colour[1];
}

// A blank in the text: a cell of one colour, or half of a wide character.
bool ShowsBlank(const std::vector<uint8_t>& picture, int x, int y, const Glyphs& glyphs) {
  if (Shows(picture, x, y, CellBits(GLYPH_ROWS, 0))) return true;
  for (const CellBits& half : glyphs.Halves()) {
    if (Shows(picture, x, y, half)) return true;
  }
  return false;
}

std::string Describe(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// The cells of one screenshot where its picture and its text differ, described; false when the
// files cannot be read.
bool FindDifferences(const std::string& path, const Glyphs& glyphs,
                     std::vector<std::string>& differences) {
  std::vector<uint8_t> picture = ReadPicture(path);
  std::vector<std::u32string> rows = ReadText(path + ".txt");
  if (picture.empty() || rows.size() != SCREEN_ROWS) return false;
  for (int y = 0; y < SCREEN_ROWS; ++y) {
    std::u32string row = rows[y];
    int x = 0;
    for (char32_t c : row) {
      if (x >= SCREEN_COLUMNS) break;
      // A few characters are both a wide glyph and a BIOS one ("│", "■", ...): the picture
      // tells which of them the text stands for.
      CellBits left, right, bits;
      bool wide = x + 1 < SCREEN_COLUMNS && glyphs.Wide(c, &left, &right);
      if (wide && Shows(picture, x, y, left) && Shows(picture, x + 1, y, right)) {
        x += 2;
        continue;
      }
      bool narrow = glyphs.Narrow(c, &bits);
      bool shown =
          c == U' ' ? ShowsBlank(picture, x, y, glyphs) : narrow && Shows(picture, x, y, bits);
      if (!shown) {
        std::ostringstream what;
        what << "row " << y + 1 << ", column " << x + 1 << ": the text has " << Describe(c)
             << ", the picture shows something else";
        differences.push_back(what.str());
      }
      x += wide && !narrow ? 2 : 1;
    }
    for (; x < SCREEN_COLUMNS; ++x) {
      if (!ShowsBlank(picture, x, y, glyphs)) {
        std::ostringstream what;
        what << "row " << y + 1 << ", column " << x + 1
             << ": the text has a blank, the picture shows a character";
        differences.push_back(what.str());
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Glyphs glyphs;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<std::string> differences;
    if (!FindDifferences(argv[i], glyphs, differences)) {
      std::fprintf(stderr, "screenshot_check: cannot read %s and %s.txt\n", argv[i], argv[i]);
      return 2;
    }
    for (const std::string& difference : differences) {
      std::printf("%s: %s\n", argv[i], difference.c_str());
    }
    if (!differences.empty()) status = 1;
  }
  return status;
}
