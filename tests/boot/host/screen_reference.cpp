// Draws the test screen on the virtual PC and writes what the boot test compares a real BIOS
// against, into the directory given as the only argument:
//   cells.bin    ScreenCells, 80 x 25 little-endian words
//   picture.bin  the 640 x 480 picture, one palette index per pixel
//   palette.bin  the 16 colours of that palette, 3 bytes each (red, green, blue)
//   wide.txt     25 lines of 80 characters: W for a cell of a Big5 character drawn from the
//                glyph tables, . for a cell drawn from the BIOS font
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/screenshot.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"
#include "support/test_screen.h"

namespace {

bool WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (out.flush()) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

std::string WideCells() {
  std::string map;
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    for (const ScreenChar& c : DecodeScreenRow(row)) map.append(c.cells, c.cells == 2 ? 'W' : '.');
    map += '\n';
  }
  return map;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  vpc::Reset();
  vpc::AttachVideo();
  DrawTestScreen();

  std::vector<uint8_t> picture(vpc::VGA_WIDTH * vpc::VGA_HEIGHT);
  vpc::RenderIndices(picture.data());
  std::string wide = WideCells();
  bool written =
      WriteFile(dir + "/cells.bin", ScreenCells, sizeof ScreenCells) &&
      WriteFile(dir + "/picture.bin", picture.data(), picture.size()) &&
      WriteFile(dir + "/palette.bin", vpc::DEFAULT_PALETTE, sizeof vpc::DEFAULT_PALETTE) &&
      WriteFile(dir + "/wide.txt", wide.data(), wide.size());
  return written ? 0 : 1;
}
