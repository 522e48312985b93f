// The surface test's text file: the bad tracks as they are found, and the result. A write that
// fails anywhere makes the whole file fail: it is removed when it is closed.
#pragma once

#include <cstdio>

#include "dos/dos_files.h"

class SurfaceReport {
 public:
  // False when the file cannot be created.
  bool Open(const char* name);
  bool IsOpen() const { return file_ != nullptr; }
  // Appends to the open file; nothing without one.
  void Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Puts the file on stable storage and closes it: false when any write failed (the partial file
  // is then gone). True without a file.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  WrittenFile written_;
  char name_[64] = {};
};
