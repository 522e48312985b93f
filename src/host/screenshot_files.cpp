// Screenshots as files: the VGA picture as a 4-bit PNG with the 16-colour palette, and the text.
// A screenshot only ever replaces a regular file that is no drive of the virtual PC.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/screenshot.h"
#include "host/write_failures.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_video.h"

namespace {

bool Fail(const std::string& message) {
  std::fprintf(stderr, "korvana: %s\n", message.c_str());
  NoteWriteFailure();
  return false;
}

bool ReportWriteError(const std::string& path) {
  return Fail("cannot write " + path + ": " + std::strerror(errno));
}

// Why a screenshot must not replace the file st describes; empty when it may.
std::string Refusal(const std::string& path, const struct stat& st) {
  std::string what;
  int drive = vpc::DriveOfFile(st);
  if (drive >= 0) {
    what = "it is drive " + vpc::DriveName(static_cast<uint8_t>(drive)) + " of the virtual PC";
  } else if (S_ISBLK(st.st_mode)) {
    what = "it is a block device";
  } else if (S_ISCHR(st.st_mode)) {
    what = "it is a character device";
  } else if (!S_ISREG(st.st_mode)) {
    what = "it is not a regular file";
  } else {
    return {};
  }
  return "refusing to write a screenshot to " + path + ": " + what;
}

std::string PathRefusal(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {};  // a file yet to be made, or an error to come
  return Refusal(path, st);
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

// Opens path for replacing: only a regular file that is no drive, checked on the open file
// itself (the name may have changed since it was checked), and emptied only then.
std::FILE* OpenForReplacing(const std::string& path) {
  std::string refusal = PathRefusal(path);
  if (!refusal.empty()) {
    Fail(refusal);
    return nullptr;
  }
  // Non-blocking, so that a FIFO without a reader is refused rather than waited for.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    ReportWriteError(path);
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    ReportWriteError(path);
    close(fd);
    return nullptr;
  }
  refusal = Refusal(path, st);
  if (!refusal.empty()) {
    Fail(refusal);
    close(fd);
    return nullptr;
  }
  std::FILE* file = ftruncate(fd, 0) == 0 ? fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    ReportWriteError(path);
    close(fd);
  }
  return file;
}

// Closes a file written in full (written false: it failed); a file that could not be written
// or flushed to its end is removed.
bool Finish(std::FILE* file, bool written, const std::string& path) {
  if (!written && errno == 0) errno = EIO;
  int saved = errno;
  if (std::fflush(file) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (std::fclose(file) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (written) return true;
  unlink(path.c_str());
  errno = saved;
  return ReportWriteError(path);
}

bool WritePng(const std::string& path) {
  std::FILE* file = OpenForReplacing(path);
  if (file == nullptr) return false;
  std::vector<png_byte> packed = PackedPicture();
  errno = 0;
  bool encoded = EncodePng(file, packed);
  return Finish(file, encoded && std::ferror(file) == 0, path);
}

bool WriteText(const std::string& path) {
  std::FILE* file = OpenForReplacing(path);
  if (file == nullptr) return false;
  std::string text = ScreenText();
  errno = 0;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return Finish(file, written, path);
}

}  // namespace

std::string ScreenshotRefusal(const std::string& path) {
  std::string refusal = PathRefusal(path);
  return refusal.empty() ? PathRefusal(path + ".txt") : refusal;
}

bool WriteScreenshot(const std::string& path) {
  // Neither file is touched when one of them is refused.
  std::string refusal = ScreenshotRefusal(path);
  if (!refusal.empty()) return Fail(refusal);
  return WritePng(path) && WriteText(path + ".txt");
}
