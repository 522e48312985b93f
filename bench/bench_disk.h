// What the benchmarks share about their disk: a failure that ends the run, and the image
// attached as the first hard disk and detected.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "disk/drives.h"
#include "platform/virtual/virtual_disk.h"

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

inline void AttachImage(const std::string& path) {
  std::string message;
  if (!vpc::AddHardDisk(path, {}, message)) Fail(message);
  if (InitDrives() != 0 || !IsDriveValid(HardDisk(1))) {
    Fail(path + " was not detected as a hard disk");
  }
}
