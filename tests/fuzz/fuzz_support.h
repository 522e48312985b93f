// What the fuzz targets share: an invariant check that stops the run with its name, a scratch
// file made once per run and removed at its end, its contents written anew for each input, and
// an image added as a hard disk of a given geometry.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/virtual/virtual_disk.h"

inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// The path of a new empty file under /tmp whose name starts with prefix. Each call makes one
// more; all of them are removed when the run ends.
inline std::string ScratchFile(const char* prefix) {
  static std::string made[4];
  static int count = 0;
  if (count == 4) std::abort();
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) std::abort();
  close(fd);
  made[count++] = pattern;
  if (count == 1) {
    std::atexit([] {
      for (int i = 0; i < count; ++i) unlink(made[i].c_str());
    });
  }
  return pattern;
}

// Makes the file at path length bytes long: zeros but for the size bytes of data at offset.
inline void WriteScratch(const std::string& path, size_t length, const void* data, size_t size,
                         size_t offset = 0) {
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(length)) != 0) std::abort();
  if (size > 0 &&
      pwrite(fd, data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  close(fd);
}

// After vpc::Reset: the image becomes hard disk 80h with cylinders x heads x sectorsPerTrack.
inline void AddFuzzDisk(const std::string& image, uint32_t cylinders, uint32_t heads,
                        uint32_t sectorsPerTrack, bool extensions = true) {
  vpc::DiskOptions options;
  options.cylinders = cylinders;
  options.heads = heads;
  options.sectorsPerTrack = sectorsPerTrack;
  options.extensions = extensions;
  std::string message;
  if (!vpc::AddHardDisk(image, options, message)) std::abort();
}
