// Screenshots as files: the VGA picture as a 4-bit PNG with the 16-colour palette, and the text.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "host/screenshot.h"
#include "platform/virtual/virtual_video.h"

namespace {

void ReportWriteError(const std::string& path) {
  std::fprintf(stderr, "korvana: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
}

// Two 4-bit pixels per byte, left pixel in the high nibble.
std::vector<png_byte> PackedPicture() {
  std::vector<uint8_t> indices(vpc::VGA_WIDTH * vpc::VGA_HEIGHT);
  vpc::RenderIndices(indices.data());
  std::vector<png_byte> packed(indices.size() / 2);
  for (size_t i = 0; i < packed.size(); ++i) {
    packed[i] = static_cast<png_byte>(indices[2 * i] << 4 | indices[2 * i + 1]);
  }
  return packed;
}

bool EncodePng(std::FILE* file, std::vector<png_byte>& packed) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(vpc::VGA_HEIGHT);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, vpc::VGA_WIDTH, vpc::VGA_HEIGHT, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i] = {vpc::DEFAULT_PALETTE[i][0], vpc::DEFAULT_PALETTE[i][1],
                  vpc::DEFAULT_PALETTE[i][2]};
  }
  png_set_PLTE(png, info, palette, 16);
  for (int y = 0; y < vpc::VGA_HEIGHT; ++y) rows[y] = &packed[y * vpc::VGA_WIDTH / 2];
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    ReportWriteError(path);
    return false;
  }
  std::vector<png_byte> packed = PackedPicture();
  bool encoded = EncodePng(file, packed);
  if (std::fclose(file) != 0 || !encoded) {
    ReportWriteError(path);
    return false;
  }
  return true;
}

bool WriteScreenshot(const std::string& path) {
  if (!WritePng(path)) return false;
  std::string textPath = path + ".txt";
  std::ofstream text(textPath, std::ios::binary | std::ios::trunc);
  text << ScreenText();
  if (!text.flush()) {
    ReportWriteError(textPath);
    return false;
  }
  return true;
}
