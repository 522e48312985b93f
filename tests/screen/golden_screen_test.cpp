// The test screen against the committed picture and text in tests/golden. To accept a changed
// screen, run the test with KORVANA_UPDATE_GOLDEN=1, look at the new files and commit them.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host/screenshot.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"
#include "support/file_bytes.h"
#include "support/test_screen.h"

namespace {

namespace fs = std::filesystem;

// Two parents up from this source, from tests/screen to tests, then into golden. A relative
// __FILE__ is resolved against the directory the test runs in.
const fs::path GOLDEN_DIR = fs::path(__FILE__).parent_path().parent_path() / "golden";

// Decodes a PNG into three bytes per pixel. A file libpng cannot read adds a failure and yields an
// empty vector, while a wrong picture size is reported and the pixels are still returned, so a
// caller has to check the length before indexing.
std::vector<uint8_t> ReadPngRgb(const fs::path& path) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  // Set before PNG_IMAGE_SIZE, which works out the buffer size from the format chosen here.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  EXPECT_EQ(image.width, static_cast<png_uint_32>(vpc::VGA_WIDTH));
  EXPECT_EQ(image.height, static_cast<png_uint_32>(vpc::VGA_HEIGHT));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  return pixels;
}

TEST(GoldenScreen, TestScreenLooksAsCommitted) {
  vpc::Reset();
  vpc::AttachVideo();
  gs_QuietMode = 0;
  gs_CursorColor = DEFAULT_CURSOR_COLOR;
  gs_CursorState = 0;
  DrawTestScreen();

  fs::path shot = fs::path(testing::TempDir()) / "test_screen.png";
  ASSERT_TRUE(WriteScreenshot(shot.string()));
  // The copy comes before the comparisons, so an update run compares the new files with
  // themselves.
  if (std::getenv("KORVANA_UPDATE_GOLDEN") != nullptr) {
    fs::copy_file(shot, GOLDEN_DIR / "test_screen.png", fs::copy_options::overwrite_existing);
    fs::copy_file(shot.string() + ".txt", GOLDEN_DIR / "test_screen.png.txt",
                  fs::copy_options::overwrite_existing);
  }

  std::vector<uint8_t> rgb(vpc::VGA_WIDTH * vpc::VGA_HEIGHT * 3);
  vpc::RenderRgb(rgb.data());
  EXPECT_TRUE(ReadPngRgb(shot) == rgb) << "the screenshot does not show the VGA picture";
  std::vector<uint8_t> golden = ReadPngRgb(GOLDEN_DIR / "test_screen.png");
  // Ends the test before the loop below, which indexes golden by the size of rgb.
  ASSERT_EQ(golden.size(), rgb.size());
  size_t differing = 0;
  // A pixel counts once, however many of its three channels differ.
  for (size_t i = 0; i < rgb.size(); i += 3)
    differing += golden[i] != rgb[i] || golden[i + 1] != rgb[i + 1] || golden[i + 2] != rgb[i + 2];
  EXPECT_EQ(differing, 0u) << "pixels differ from " << GOLDEN_DIR / "test_screen.png";

  EXPECT_EQ(ReadFileText(shot.string() + ".txt"), ScreenText());
  EXPECT_EQ(ScreenText(), ReadFileText(GOLDEN_DIR / "test_screen.png.txt"));
}

}  // namespace
