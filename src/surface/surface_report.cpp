/*
 * Writes formatted text to a file and gathers every failure in one flag, so that a caller need
 * only look at the result of Close.
 */
#include "surface/surface_report.h"

#include <cstdarg>
#include <cstring>

#include "dos/dos_files.h"

bool SurfaceReport::Open(const char* name) {
  file_ = FileOpenToWrite(name, "w", &written_);
  failed_ = false;
  std::snprintf(name_, sizeof name_, "%s", name);
  return file_ != nullptr;
}

void SurfaceReport::Printf(const char* fmt, ...) {
  if (file_ == nullptr) return;
  char text[256];
  va_list args;
  va_start(args, fmt);
  int n = std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  size_t length = std::strlen(text);
  // vsnprintf returns the length the whole text needs, so a text cut to fit the buffer (256
  // characters or more) counts as a failure, just as a short write does.
  if (n < 0 || static_cast<size_t>(n) != length || FileWrite(text, 1, length, file_) != length) {
    failed_ = true;
  }
}

bool SurfaceReport::Close() {
  if (file_ == nullptr) return true;
  if (FileSync(file_) != 0) failed_ = true;
  if (FileClose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) RemovePartialFile(name_, written_);
  return !failed_;
}
