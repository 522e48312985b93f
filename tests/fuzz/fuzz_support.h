// What the fuzz targets share: an invariant check that stops the run with its name, and a
// scratch file made once per run and removed at its end.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
